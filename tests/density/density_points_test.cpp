// The density table: storing and reading points, the kernel, the density
// functions, the duplicate test, the model-file lines, reset and clear.
#include <vector>

#include "console/canvas.h"
#include "density/density_fixture.h"
#include "plot/plot.h"

namespace {

using DensityPoints = DensityTest;

TEST_F(DensityPoints, PointsAreReadBackLayerByLayer) {
  ASSERT_TRUE(vden_add_point(3, {1, 2}, 1010, -4, false));
  ASSERT_TRUE(vden_add_point(1, {5, 6}, 1020, -7, true));
  ASSERT_TRUE(vden_add_point(3, {8, 9}, 1030, -1, false));
  EXPECT_EQ(vden_point_count(), 3);
  // The first point read is the first of the lowest layer with points.
  int layer = 0;
  PointDp xy;
  double density = 0, z = 0;
  bool off = false;
  ASSERT_TRUE(vden_get_point(1, layer, xy, density, z, off));
  EXPECT_EQ(layer, 1);
  EXPECT_EQ(xy, PointDp(5, 6));
  EXPECT_EQ(density, 1020);
  EXPECT_EQ(z, -7);
  EXPECT_TRUE(off);
  ASSERT_TRUE(vden_get_point(3, layer, xy, density, z, off));
  EXPECT_EQ(layer, 3);
  EXPECT_EQ(xy, PointDp(8, 9));
  EXPECT_FALSE(vden_get_point(4, layer, xy, density, z, off));
  EXPECT_FALSE(vden_get_point(0, layer, xy, density, z, off));
  EXPECT_TRUE(vden_layer_on(3));
  EXPECT_TRUE(vden_layer_on(1));
  EXPECT_FALSE(vden_layer_on(2));
  // The relative density is fixed when the point is stored.
  EXPECT_DOUBLE_EQ(vden_table().relative[0], 0.01);
  EXPECT_EQ(vden_layer_active_points(1), 0);
  EXPECT_EQ(vden_layer_active_points(3), 2);
}

TEST_F(DensityPoints, TheThousandAndFirstPointIsRefused) {
  for (int i = 0; i < kVdenCapacity; ++i) ASSERT_TRUE(vden_add_point(1, {double(i), 0}, 1000, 0, false));
  core_output_take();
  EXPECT_FALSE(vden_add_point(2, {1, 1}, 1000, 0, false));
  EXPECT_EQ(core_output_take(), "+++maximum number of density points ( 1000 )exceeded+++\n");
  EXPECT_EQ(vden_point_count(), kVdenCapacity);
  EXPECT_FALSE(vden_layer_on(2));
}

TEST_F(DensityPoints, CubicKernelMeetsTheRootWithEqualValueAndSlope) {
  set_kernel(1, 1.0, 2.0, false);
  const double R = 2.0;
  // On the vertical of the centre, o = 1e-5 + dz^2.
  const auto k = [](double dz) { return vden_kernel(1, 0, 0, dz, 0, 0, 0); };
  const double at = std::sqrt(R * R - 1.0e-5);
  EXPECT_NEAR(k(at), R, 1e-12);
  const double h = 1e-6;
  EXPECT_NEAR((k(at + h) - k(at - h)) / (2 * h), at / R, 1e-6);
  // At the centre itself the floor holds w at 1e-5.
  EXPECT_DOUBLE_EQ(k(0.0), R / 3 + (1 / R - std::sqrt(1.0e-5) / (3 * R * R)) * 1.0e-5);
  // Outside the zone, the plain root.
  EXPECT_DOUBLE_EQ(vden_kernel(1, 3, 4, 0, 0, 0, 0), 5.0);
  // A radius of 0 or less has no cubic zone.
  set_kernel(1, 1.0, -1.0, false);
  EXPECT_DOUBLE_EQ(vden_kernel(1, 0.3, 0.4, 0, 0, 0, 0), 0.5);
}

TEST_F(DensityPoints, LinearKernelAddsDeltaAndKeepsTheFloor) {
  set_kernel(1, 4.0, 3.0, true);
  EXPECT_DOUBLE_EQ(vden_kernel(1, 1, 0, 2, 0, 0, 0), std::sqrt(4.0 + 9.0 + 4.0));
  set_kernel(1, 1.0, 0.0, true);
  EXPECT_DOUBLE_EQ(vden_kernel(1, 0, 0, 0.5, 0, 0, 0), std::sqrt(1.0e-5 + 0.25));
  EXPECT_DOUBLE_EQ(vden_kernel_horizontal(1, 0, 0, 0, 0), 1.0e-5);
}

TEST_F(DensityPoints, DensityFollowsTheActivePointsOnly) {
  set_kernel(1, 1.0, 1.0, true);
  set_function(1, 0.02, {{0, 0, 0, 0.5}, {10, 0, 0, -0.5}});
  const double k1 = vden_kernel(1, 3, 4, 1, 0, 0, 0), k2 = vden_kernel(1, 3, 4, 1, 10, 0, 0);
  EXPECT_DOUBLE_EQ(vden_relative_density_at(1, 3, 4, 1), 0.02 + 0.5 * k1 - 0.5 * k2);
  EXPECT_DOUBLE_EQ(vden_density_at(1, 3, 4, 1), (1.02 + 0.5 * k1 - 0.5 * k2) * 1000.0);
  vden_table().off[1] = true;
  EXPECT_DOUBLE_EQ(vden_relative_density_at(1, 3, 4, 1), 0.02 + 0.5 * k1);
  vden_table().off[0] = true;
  // All points off: the constant alone; the list still holds them.
  EXPECT_DOUBLE_EQ(vden_density_at(1, 3, 4, 1), 1020.0);
  EXPECT_EQ(vden_layer_active_points(1), 0);
  EXPECT_EQ(vden_table().layer_count[0], 2);
}

TEST_F(DensityPoints, DuplicateToleranceBecomesAbsoluteAtFirstUse) {
  plot_window_set(0, 0, 400, 400);
  vden_add_point(1, {100, 100}, 1000, -5, false);
  vden_add_point(1, {200, 100}, 1000, -5, true);
  // 1e-4 times the diagonal 565.69.
  EXPECT_TRUE(vden_is_duplicate(1, 100.05, 100, -5));
  EXPECT_NEAR(vden_table().tolerance, 0.0565685, 1e-6);
  EXPECT_FALSE(vden_is_duplicate(1, 100.06, 100, -5));
  EXPECT_FALSE(vden_is_duplicate(2, 100.05, 100, -5));
  // A switched-off point does not count.
  EXPECT_FALSE(vden_is_duplicate(1, 200.01, 100, -5));
  // Later window changes leave the tolerance alone.
  plot_window_set(0, 0, 4000, 4000);
  EXPECT_FALSE(vden_is_duplicate(1, 100.06, 100, -5));
  plot_window_reset();
}

// The clear (the front end sends its points again after it) keeps the
// settings and the functions the points are fitted with; the reset leaves
// no point, and the density of a model that never had one.
TEST_F(DensityPoints, ResetLeavesTheDensityOfAModelWithoutPointsClearKeepsTheFunctions) {
  set_function(2, 0.03, {{0, 0, 0, 0.1}});
  vden_add_point(2, {1, 1}, 1010, 0, false);
  VdenTable& t = vden_table();
  t.tolerance = 0.5;
  t.suspend = true;
  t.kernel_linear = false;
  vden_clear();
  EXPECT_EQ(t.count, 0);
  EXPECT_EQ(t.layer_count[1], 0);
  EXPECT_EQ(t.tolerance, 0.5);
  EXPECT_TRUE(t.suspend);
  EXPECT_TRUE(vden_layer_on(2));
  EXPECT_DOUBLE_EQ(vden_relative_density_at(2, 5, 5, 5), 0.03);
  vden_add_point(2, {1, 1}, 1010, 0, false);
  vden_reset();
  EXPECT_EQ(t.count, 0);
  EXPECT_EQ(t.tolerance, -1.0e-4);
  EXPECT_FALSE(t.suspend);
  EXPECT_EQ(t.hscale[1], -1.0);
  EXPECT_EQ(t.delta_sq[1], 1.0);
  EXPECT_EQ(t.layer_cell, -1);
  // Every layer off with a density of 1000, the coefficients gone; the
  // kernel switch stays.
  EXPECT_FALSE(vden_layer_on(2));
  EXPECT_DOUBLE_EQ(vden_relative_density_at(2, 5, 5, 5), 0.0);
  EXPECT_DOUBLE_EQ(vden_density_at(2, 5, 5, 5), 1000.0);
  EXPECT_EQ(t.coef[0], 0.0);
  EXPECT_FALSE(t.kernel_linear);
}

}  // namespace
