// The solve and the grid of heads of a model of 50 curvilinear strings at
// map coordinates: 25 impermeable walls and 25 rivers of given head in a
// window of 2000 by 2000 m, each string two tips of 20 m and four elements
// of 50 m (every other one an arc), DOF 2, or with the argument 12 every
// tenth string of DOF 12 (the solve's control points allow no more such),
// in a uniform flow.  The grid has 100 by 100 nodes over the
// window.  Both run on one thread, so that the times are those of the
// kernels and not of the machine's load.
//
// Run with an argument of the form --benchmark_filter=Solve to time one.
#include <benchmark/benchmark.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "bench_console.h"
#include "command/main_menu.h"
#include "command/parallel.h"
#include "console/headless_console.h"
#include "draw/plot_blocks.h"
#include "field/field.h"
#include "framework/field.h"
#include "plot/grid.h"
#include "plot/plot.h"
#include "positions/model_origin.h"

namespace {

constexpr double kX0 = 500000.0, kY0 = 6000000.0, kSide = 2000.0;
constexpr int kNodes = 100;

std::string model(int dof) {
  std::ostringstream s;
  s.precision(10);
  s << "AQUI\nPERM 20\nTHIC 30\nBASE 0\nRETU\nGIVE\nUNIF 0.2 30\nRETU\nREFE\n" << kX0 - 3000.0 << " " << kY0
    << " 60\nRETU\n";
  for (int k = 0; k < 50; ++k) {
    const double cx = kX0 + 200.0 + 400.0 * (k % 5), cy = kY0 + 100.0 + 200.0 * (k / 5);
    const double angle = 0.3 * std::sin(1.7 * k), c = std::cos(angle), sn = std::sin(angle);
    auto at = [&](double u, double v) {
      std::ostringstream p;
      p.precision(10);
      p << cx + u * c - v * sn << " " << cy + u * sn + v * c << "\n";
      return p.str();
    };
    s << "STRING\nINPUT s" << k << "\nTIP\n" << at(-120.0, 0.0) << at(-100.0, 0.0);
    for (int e = 0; e < 4; ++e) {
      const double u0 = -100.0 + 50.0 * e;
      s << "CU\n" << at(u0 + 25.0, e % 2 == 1 ? 6.0 : 0.0) << at(u0 + 50.0, 0.0);
    }
    s << "TIP\n" << at(120.0, 0.0) << "RETURN\nRETURN\nCURE\nSTRI s" << k << "\nDOF " << (k % 10 == 0 ? dof : 2) << "\n";
    if (k % 2 == 0)
      s << "IMPE\nBOUNDARY\n" << at(-120.0, 0.0).substr(0, at(-120.0, 0.0).size() - 1) << " 1\n";
    else
      s << "HEAD\nBOUNDARY\n" << at(-120.0, 0.0).substr(0, at(-120.0, 0.0).size() - 1) << " " << 40.0 + 0.1 * k
        << " 1\n";
    s << "RETURN\nRETURN\n";
  }
  return s.str();
}

std::ostringstream& output() {
  static std::ostringstream s;
  return s;
}

std::ostringstream& sink() {
  output().str("");
  return output();
}

void run(const std::string& commands) {
  headless_console().set_output(&sink());
  bench_feed(commands);
}

// The model of `dof` entered once, unsolved.
void build(int dof) {
  static int built = -1;
  if (built == dof) return;
  if (built < 0) headless_console().init_core();
  built = dof;
  par_thread_count_set(1);
  core_reset();
  run(model(dof));
}

void BM_Solve(benchmark::State& state) {
  build(static_cast<int>(state.range(0)));
  for (auto _ : state) run("SOLV\n");
  // A solve the tables refuse times nothing.
  if (output().str().find("WILL EXCEED THE MAXIMUM") != std::string::npos) state.SkipWithError("the solve was refused");
}
BENCHMARK(BM_Solve)->Arg(2)->Arg(12)->Unit(benchmark::kMillisecond);

void BM_HeadGrid(benchmark::State& state) {
  build(static_cast<int>(state.range(0)));
  run("SOLV\n");
  const PointDp low = position_query(PointDp(kX0, kY0));
  const float x1 = static_cast<float>(low.real()), y1 = static_cast<float>(low.imag());
  plot_window_store(x1, y1, x1 + static_cast<float>(kSide), y1 + static_cast<float>(kSide));
  std::vector<float> values(kGridMaxNodes);
  for (auto _ : state) {
    int leading = 0;
    const GridSizing s = grid_sizing(kNodes - 1, static_cast<float>(kSide), static_cast<float>(kSide), kGridMaxNodes);
    grid_prepare(values.data(), leading, s);
    grid_evaluate_pass(values.data(), leading, field_grid_head);
    benchmark::DoNotOptimize(values.data());
  }
  state.SetItemsProcessed(state.iterations() * kNodes * kNodes);
}
BENCHMARK(BM_HeadGrid)->Arg(2)->Arg(12)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
