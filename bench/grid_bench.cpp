// The grid computation over 200 by 200 nodes with the head of one well as
// the point function: the cost of the grid loop itself, without the
// element sums a model adds to each evaluation.
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <sstream>
#include <vector>

#include "console/headless_console.h"
#include "draw/plot_blocks.h"
#include "plot/grid.h"

namespace {

float well_head(PointSp z) {
  const double r = std::hypot(z.real() - 30.0, z.imag() + 20.0);
  return static_cast<float>(20.0 + 500.0 / (2.0 * std::numbers::pi * 100.0) * std::log(r / 1000.0));
}

void BM_Grid200x200(benchmark::State& state) {
  std::ostringstream sink;
  headless_console().set_output(&sink);
  std::vector<float> values(kGridMaxNodes);
  plot_window_store(-200.0f, -200.0f, 200.0f, 200.0f);
  for (auto _ : state) {
    int leading = 0;
    const GridSizing s = grid_sizing(199, 400.0f, 400.0f, kGridMaxNodes);
    grid_prepare(values.data(), leading, s);
    grid_evaluate_pass(values.data(), leading, well_head);
    grid_value_range_update(values.data(), leading);
    benchmark::DoNotOptimize(values.data());
    sink.str("");
  }
  state.SetItemsProcessed(state.iterations() * 200 * 200);
}
BENCHMARK(BM_Grid200x200)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
