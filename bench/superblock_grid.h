// What the superblock benchmarks share: a window of 1000 by 1000 cut into
// 10 by 10 boxes, a grid of heads of 100 by 100 nodes over it with the
// superblocks on and off, and a closing line with the ratio of the two
// times and the largest head difference between the two grids.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <vector>

#include "console/headless_console.h"
#include "draw/plot_blocks.h"
#include "field/field.h"
#include "framework/field.h"
#include "plot/grid.h"
#include "plot/plot.h"
#include "solve/superblock.h"

namespace superblock_grid {

inline constexpr int kNodes = 100;

// A repeatable scatter in [-1, 1].
inline double scatter(int i, int salt) { return std::sin(12.9898 * i + 78.233 * salt); }

// The superblocks over the window, once the model stands.
inline void build_superblocks() {
  sblock_window_set(0.0f, 0.0f, 1000.0f, 1000.0f);
  sblock_columns_set(10);
  int error = 0;
  sblock_build_grid(error);
  sblock_init();
  if (error != 0 || !sblock_in_use()) std::fprintf(stderr, "the superblocks were not built\n");
}

inline std::vector<float>& grid_values(bool superblocks) {
  static std::vector<float> values[2] = {std::vector<float>(kGridMaxNodes), std::vector<float>(kGridMaxNodes)};
  return values[superblocks ? 1 : 0];
}

// The grid of heads over the window of the model `build` makes (once),
// with the superblocks on (range 1) or off (range 0).
inline void head_grid(benchmark::State& state, void (*build)()) {
  std::ostringstream sink;
  headless_console().set_output(&sink);
  build();
  const bool superblocks = state.range(0) != 0;
  sblock_set_on(superblocks);
  plot_window_store(0.0f, 0.0f, 1000.0f, 1000.0f);
  std::vector<float>& values = grid_values(superblocks);
  for (auto _ : state) {
    int leading = 0;
    const GridSizing s = grid_sizing(kNodes - 1, 1000.0f, 1000.0f, kGridMaxNodes);
    grid_prepare(values.data(), leading, s);
    grid_evaluate_pass(values.data(), leading, field_grid_head);
    benchmark::DoNotOptimize(values.data());
    sink.str("");
  }
  state.SetItemsProcessed(state.iterations() * kNodes * kNodes);
  state.SetLabel(superblocks ? "superblocks on" : "superblocks off");
  sblock_set_on(false);
}

// Keeps the times of the runs for the closing line.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) times_.push_back(r.GetAdjustedRealTime());
    ConsoleReporter::ReportRuns(runs);
  }
  const std::vector<double>& times() const { return times_; }

 private:
  std::vector<double> times_;
};

// Runs the benchmarks; where the two grids ran first, off then on, ends
// with the ratio of their times and how far their heads lie apart.
inline int run(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const std::vector<double>& t = reporter.times();
  if (t.size() >= 2 && t[1] > 0.0) {
    // Both grids hold the same heads where both runs ran.
    const std::vector<float>& off = grid_values(false);
    const std::vector<float>& on = grid_values(true);
    double worst = 0.0, low = off[0], high = off[0];
    for (int i = 0; i < kNodes * kNodes; ++i) {
      worst = std::max(worst, std::fabs(double(on[i]) - double(off[i])));
      low = std::min(low, double(off[i]));
      high = std::max(high, double(off[i]));
    }
    std::printf("speed-up with superblocks: %.1f; heads %.2f to %.2f, largest difference %.2e\n", t[0] / t[1], low,
                high, worst);
  }
  benchmark::Shutdown();
  return 0;
}

}  // namespace superblock_grid
