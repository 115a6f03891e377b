// The solve and the grid of heads of a model of 50 curvilinear strings at
// map coordinates: 25 impermeable walls and 25 rivers of given head in a
// window of 2000 by 2000 m, each string two tips of 20 m and four elements
// of 50 m (every other one an arc), DOF 2, in a uniform flow.  The grid
// has 100 by 100 nodes over the window.  Both run on one thread, so that
// the times are those of the kernels and not of the machine's load.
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
#include "elements/field.h"
#include "plot/grid.h"
#include "plot/plot.h"
#include "positions/model_origin.h"

namespace {

constexpr double kX0 = 500000.0, kY0 = 6000000.0, kSide = 2000.0;
constexpr int kNodes = 100;

std::string model() {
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
    s << "TIP\n" << at(120.0, 0.0) << "RETURN\nRETURN\nCURE\nSTRI s" << k << "\nDOF 2\n";
    if (k % 2 == 0)
      s << "IMPE\nBOUNDARY\n" << at(-120.0, 0.0).substr(0, at(-120.0, 0.0).size() - 1) << " 1\n";
    else
      s << "HEAD\nBOUNDARY\n" << at(-120.0, 0.0).substr(0, at(-120.0, 0.0).size() - 1) << " " << 40.0 + 0.1 * k
        << " 1\n";
    s << "RETURN\nRETURN\n";
  }
  return s.str();
}

std::ostringstream& sink() {
  static std::ostringstream s;
  s.str("");
  return s;
}

void run(const std::string& commands) {
  headless_console().set_output(&sink());
  bench_feed(commands);
}

// The model entered once, unsolved.
void build() {
  static bool built = false;
  if (built) return;
  built = true;
  headless_console().init_core();
  par_thread_count_set(1);
  core_reset();
  run(model());
}

void BM_Solve(benchmark::State& state) {
  build();
  for (auto _ : state) run("SOLV\n");
}
BENCHMARK(BM_Solve)->Unit(benchmark::kMillisecond);

void BM_HeadGrid(benchmark::State& state) {
  build();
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
BENCHMARK(BM_HeadGrid)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
