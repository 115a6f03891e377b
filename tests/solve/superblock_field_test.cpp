// Superblocks on against off: the field functions and the solution of a
// model of dozens of wells and line-sinks agree to the accuracy of the box
// expansions, inside the boxes and outside the window, and every family of
// the direct sums keeps its share.
//
// The measure: potential differences against the potential's range over
// the lattice, discharge differences against the median discharge (a
// pointwise relative error means nothing near a stagnation point).  The
// direct sums are single precision: about 1e-7 of the potential (3000
// here, 2e-6 of its range of 150) is their own rounding.
#include <algorithm>
#include <cmath>
#include <vector>

#include "draw/plot_blocks.h"
#include "field/field.h"
#include "framework/field.h"
#include "linesinks/linesinks.h"
#include "plot/grid.h"
#include "solve/superblock_fixture.h"
#include "wells/wells.h"

namespace {

using SuperblockField = SuperblockTest;

struct Sample {
  PointDp z;
  double phi;
  PointDp w;
};

// Potential and discharge on a lattice of 41 by 41 over the window 0..1000
// and a margin of 200 around it (the infinity box), in the state of the
// switch.
std::vector<Sample> lattice_values() {
  std::vector<Sample> out;
  for (int i = 0; i <= 40; ++i) {
    for (int j = 0; j <= 40; ++j) {
      const PointDp z(-200.0 + 35.0 * i + 0.37, -200.0 + 35.0 * j + 0.61);
      out.push_back({z, field_omega_dp(1, z).real(), field_discharge_dp(1, z)});
    }
  }
  return out;
}

struct Agreement {
  double phi = 0.0;  // worst |dPhi| / range of Phi
  double w = 0.0;    // worst |dW| / median |W|
  int infinity_points = 0;
};

// Compares the lattice values with the switch on against `off`; only the
// points for which `take` holds.
template <typename Take>
Agreement compare(const std::vector<Sample>& off, Take take) {
  const std::vector<Sample> on = lattice_values();
  double phi_min = off[0].phi, phi_max = off[0].phi;
  std::vector<double> w;
  for (const Sample& s : off) {
    phi_min = std::min(phi_min, s.phi);
    phi_max = std::max(phi_max, s.phi);
    w.push_back(std::abs(s.w));
  }
  std::nth_element(w.begin(), w.begin() + w.size() / 2, w.end());
  const double w_scale = w[w.size() / 2];
  Agreement a;
  for (size_t i = 0; i < off.size(); ++i) {
    const PointSp z(static_cast<float>(off[i].z.real()), static_cast<float>(off[i].z.imag()));
    const int box = sblock_box_of_point(z);
    if (!take(box)) continue;
    if (box == sblock_box_count_all()) ++a.infinity_points;
    a.phi = std::max(a.phi, std::fabs(on[i].phi - off[i].phi) / (phi_max - phi_min));
    a.w = std::max(a.w, std::abs(on[i].w - off[i].w) / w_scale);
  }
  return a;
}

void expansions_on_grid_of(int columns, int terms) {
  ASSERT_TRUE(sblock_nterms_set(terms));
  sblock_window_set(0, 0, 1000, 1000);
  sblock_columns_set(columns);
  int error = 1;
  sblock_build_grid(error);
  ASSERT_EQ(error, 0);
  sblock_init();
  core_output_take();
  ASSERT_TRUE(sblock_in_use());
}

TEST_F(SuperblockField, PotentialAndDischargeAgreeWithTheDirectSums) {
  regional_model();
  core_run("SOLV\n");
  const std::vector<Sample> off = lattice_values();
  // 40 terms: the infinity box's series converges slowly just outside the
  // window (the elements it holds reach to 0.76 of the distance there).
  expansions_on_grid_of(10, 40);
  const Agreement all = compare(off, [](int) { return true; });
  EXPECT_GT(all.infinity_points, 500);
  EXPECT_LT(all.phi, 1e-5);
  EXPECT_LT(all.w, 1e-5);
}

TEST_F(SuperblockField, TwentyTermsHoldInsideTheWindow) {
  regional_model();
  core_run("SOLV\n");
  const std::vector<Sample> off = lattice_values();
  expansions_on_grid_of(10, 20);
  const int boxes = 100;
  const Agreement inside = compare(off, [](int box) { return box <= boxes; });
  EXPECT_LT(inside.phi, 1e-5);
  EXPECT_LT(inside.w, 1e-5);
  // Outside, close to the window, twenty terms leave errors of 1e-3: the
  // price of the default, not a failure of the sums.
  const Agreement outside = compare(off, [](int box) { return box > boxes; });
  EXPECT_LT(outside.phi, 1e-4);
  EXPECT_LT(outside.w, 1e-3);
}

TEST_F(SuperblockField, TheSolutionIsTheSameWithSuperblocksOn) {
  regional_model();
  core_run("SOLV\n");
  std::vector<float> off_strengths;
  for (int k = 1; k <= well_count(); ++k) off_strengths.push_back(well_discharge(k));
  for (int n = 1; n <= linesink_count_get(); ++n) off_strengths.push_back(linesink_strength(n));
  const std::vector<Sample> off = lattice_values();

  reset_all();
  regional_model();
  expansions_on_grid_of(10, 40);
  core_run("SOLV\n");
  // The solve switched superblocks off and back on and rebuilt them.
  ASSERT_TRUE(sblock_in_use());
  size_t i = 0;
  for (int k = 1; k <= well_count(); ++k, ++i) EXPECT_EQ(well_discharge(k), off_strengths[i]) << "well " << k;
  for (int n = 1; n <= linesink_count_get(); ++n, ++i)
    EXPECT_EQ(linesink_strength(n), off_strengths[i]) << "line-sink " << n;
  // The expansions carry the new strengths: the heads at the control points
  // meet their conditions with superblocks on too.
  ASSERT_GT(linesink_count_of(kLinesinkHead, 1), 5);
  for (int j = 1; j <= linesink_count_of(kLinesinkHead, 1); ++j) {
    const int n = linesink_list_of(kLinesinkHead, j, 1);
    EXPECT_NEAR(field_head_dp(1, widen(linesink_zmid(n))), linesink_head(n), 2e-4) << "line-sink " << n;
  }
  const Agreement all = compare(off, [](int) { return true; });
  EXPECT_LT(all.phi, 1e-5);
  EXPECT_LT(all.w, 1e-5);
}

}  // namespace

// A grid whose nodes lie on the box borders and on the window's edges (a
// tolerance of 1e-5 is below the rounding of coordinates near 1000): every
// node belongs to an ordinary box, and its head is that of the direct sums.
TEST_F(SuperblockField, GridNodesOnTheBoxBordersBelongToABox) {
  regional_model();
  core_run("SOLV\n");
  plot_window_store(0.0f, 0.0f, 1000.0f, 1000.0f);
  std::vector<float> off(kGridMaxNodes), on(kGridMaxNodes);
  int leading = 0;
  const GridSizing sizing = grid_sizing(10, 1000.0f, 1000.0f, kGridMaxNodes);
  ASSERT_EQ(sizing.nx, 11);
  ASSERT_EQ(sizing.ny, 11);
  grid_prepare(off.data(), leading, sizing);
  grid_evaluate_pass(off.data(), leading, field_grid_head);
  expansions_on_grid_of(10, 40);
  grid_prepare(on.data(), leading, sizing);
  grid_evaluate_pass(on.data(), leading, field_grid_head);
  core_output_take();
  for (int k = 0; k <= 10; ++k) {
    for (int i = 0; i <= 10; ++i) {
      const PointSp z(grid_x_table()[i], grid_y_table()[k]);
      EXPECT_LE(sblock_box_of_point(z), sblock_box_count()) << z;
      // A few units of the last place of heads near 290.
      EXPECT_NEAR(on[k * leading + i], off[k * leading + i], 5e-4) << z;
    }
  }
}
