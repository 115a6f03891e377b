// A grid of heads with superblocks on against off, for a model of about a
// thousand area elements: a window of 1000 by 1000 cut into 10 by 10
// boxes with 196 area elements inside it (quadrilaterals of about 4 by 4
// on a jittered lattice, given and recharge strengths) and 800 more in a
// ring from 1500 to 6000 from its centre.  The grid has 100 by 100 nodes
// over the window.  With superblocks on a node costs the few area elements
// near its box and a series of 20 terms; off, every element's closed form.
// The program ends with the ratio of the two times and the largest head
// difference between the two grids.  Two more runs time the discharge with
// superblocks on: at the nodes of the same grid, and at points within 0.4
// of the corners of the elements inside the window, where the boxes take
// the closed form of the element.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "arel/arel.h"
#include "arel/arel_tables.h"
#include "framework/field.h"
#include "given/given.h"
#include "given/reference.h"
#include "superblock_grid.h"

namespace {

using superblock_grid::kNodes;
using superblock_grid::scatter;

void add_element(double x, double y, double size, double strength) {
  int32_t label[16];
  std::fill(label, label + 16, static_cast<int32_t>(' '));
  const double a = size * (1.0 + 0.2 * scatter(static_cast<int>(x * 7 + y), 9));
  arel_add_element(1, 1, 1, 1, {}, PointDp(x, y), PointDp(x + a, y + 0.3), PointDp(x + a - 0.2, y + size),
                   PointDp(x - 0.3, y + size - 0.1), 0, 0, 0, 0, 0, 0, 0, strength, label);
}

// The model and the superblocks, built once.
void build_model() {
  static bool built = false;
  if (built) return;
  built = true;
  ref_constant_set(1, 5000.0f);
  given_uniform_flow_set(1, 0.02f, 20.0f);
  int n = 0;
  for (int i = 0; i < 14; ++i)
    for (int j = 0; j < 14; ++j, ++n)
      add_element(20.0 + 70.0 * i + 10.0 * scatter(n, 1), 20.0 + 70.0 * j + 10.0 * scatter(n, 2), 4.0,
                  0.01 * scatter(n, 3));
  for (int k = 0; k < 800; ++k, ++n) {
    const double r = 1500.0 + 4500.0 * (0.5 + 0.5 * scatter(n, 4));
    const double a = 6.2831853 * (0.5 + 0.5 * scatter(n, 5));
    add_element(500.0 + r * std::cos(a), 500.0 + r * std::sin(a), 20.0, 0.001 * scatter(n, 6));
  }
  arel_prepare(1);
  superblock_grid::build_superblocks();
}

void BM_HeadGrid(benchmark::State& state) { superblock_grid::head_grid(state, build_model); }
BENCHMARK(BM_HeadGrid)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The evaluation points of the discharge runs: 0 the grid's nodes, 1 eight
// points around each corner of each element inside the window.
std::vector<PointSp> discharge_points(int set) {
  std::vector<PointSp> points;
  if (set == 0) {
    for (int i = 0; i < kNodes; ++i)
      for (int j = 0; j < kNodes; ++j)
        points.emplace_back(1000.0f * static_cast<float>(i) / (kNodes - 1), 1000.0f * static_cast<float>(j) / (kNodes - 1));
    return points;
  }
  const ArelTables& t = arel_tables();
  for (int n = 1; n <= t.count; ++n) {
    for (int c = 0; c < 4; ++c) {
      const PointSp corner = t.corner[c][n];
      if (corner.real() < 0.0f || corner.real() > 1000.0f || corner.imag() < 0.0f || corner.imag() > 1000.0f) continue;
      for (int k = 0; k < 8; ++k) {
        const float r = 0.05f * static_cast<float>(k + 1), a = 0.785398f * static_cast<float>(k) + 0.3f;
        points.push_back(corner + PointSp(r * std::cos(a), r * std::sin(a)));
      }
    }
  }
  return points;
}

void BM_Discharge(benchmark::State& state) {
  std::ostringstream sink;
  headless_console().set_output(&sink);
  build_model();
  sblock_set_on(true);
  const std::vector<PointSp> points = discharge_points(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    PointSp sum{};
    for (const PointSp& z : points) sum += field_discharge_sp(1, z);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(points.size()));
  state.SetLabel(state.range(0) == 0 ? "discharge, grid nodes" : "discharge, next to corners");
  sblock_set_on(false);
}
BENCHMARK(BM_Discharge)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return superblock_grid::run(argc, argv); }
