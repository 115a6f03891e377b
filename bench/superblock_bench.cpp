// A grid of heads with superblocks on against off, for a model of 2900
// elements: a window of 1000 by 1000 cut into 10 by 10 boxes, 36 wells and
// 36 line-sinks inside it, and 1400 wells and 1428 line-sinks of a
// regional model around it (a ring from 1500 to 6000 from its centre).
// The grid has 100 by 100 nodes over the window.  With superblocks on a
// node costs the few elements near its box and a series of 20 terms; off,
// every element.  The program ends with the ratio of the two times and the
// largest head difference between the two grids.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "given/given.h"
#include "given/reference.h"
#include "linesinks/linesinks.h"
#include "superblock_grid.h"
#include "wells/wells.h"

namespace {

using superblock_grid::kNodes;
using superblock_grid::scatter;

void add_well(double x, double y, double q) {
  int32_t label[16];
  std::fill(label, label + 16, static_cast<int32_t>(' '));
  well_put(1, 1, kWellGiven, PointDp(x, y), 0.3, q, label);
}

void add_linesink(double x, double y, double half, double angle, float rate) {
  LinesinkEntry e;
  const double dx = half * std::cos(angle), dy = half * std::sin(angle);
  e.z1 = PointSp(static_cast<float>(x - dx), static_cast<float>(y - dy));
  e.z2 = PointSp(static_cast<float>(x + dx), static_cast<float>(y + dy));
  e.rate = rate;
  linesink_append(e);
}

// The model and the superblocks, built once.
void build_model() {
  static bool built = false;
  if (built) return;
  built = true;
  ref_constant_set(1, 5000.0f);
  given_uniform_flow_set(1, 0.02f, 20.0f);
  int n = 0;
  for (int i = 0; i < 6; ++i) {
    for (int j = 0; j < 6; ++j, ++n) {
      add_well(50.0 + 180.0 * i + 40.0 * scatter(n, 1), 50.0 + 180.0 * j + 40.0 * scatter(n, 2), 40.0);
      add_linesink(140.0 + 180.0 * i, 140.0 + 180.0 * j, 20.0, 3.0 * scatter(n, 3), 0.2f);
    }
  }
  for (int k = 0; k < 1400; ++k, ++n) {
    const double r = 1500.0 + 4500.0 * (0.5 + 0.5 * scatter(n, 4));
    const double a = 6.2831853 * (0.5 + 0.5 * scatter(n, 5));
    add_well(500.0 + r * std::cos(a), 500.0 + r * std::sin(a), 20.0);
  }
  for (int k = 0; k < 1428; ++k, ++n) {
    const double r = 1500.0 + 4500.0 * (0.5 + 0.5 * scatter(n, 6));
    const double a = 6.2831853 * (0.5 + 0.5 * scatter(n, 7));
    add_linesink(500.0 + r * std::cos(a), 500.0 + r * std::sin(a), 30.0, scatter(n, 8) * 3.0, 0.05f);
  }
  superblock_grid::build_superblocks();
}

void BM_HeadGrid(benchmark::State& state) { superblock_grid::head_grid(state, build_model); }
BENCHMARK(BM_HeadGrid)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return superblock_grid::run(argc, argv); }
