// Measured heads: the store, the fit against its closed form, the surface
// and the zone constants.
#include <cmath>
#include <vector>

#include "aquifer/aquifer_fixture.h"
#include "command/main_menu.h"
#include "given/reference.h"
#include "solve/solve.h"

namespace {

class MeasuredHeads : public AquiferTest {
 protected:

  static bool fit(int nmax = kMatrixSide) {
    bool error = false;
    mhead_fit(core_work().dwork, kDoubleWorkLength, nmax, error);
    return error;
  }
};

TEST_F(MeasuredHeads, TwoPointFitMatchesTheClosedForm) {
  const int p = square(-50, -50, 100, "Z");
  // Values A, B at distance D: coefficients (B - A)/(2D) and (A - B)/(2D),
  // constant (A + B)/2.
  struct Case {
    PointDp z1, z2;
    double a, b;
  } cases[] = {{{0, 0}, {10, 0}, 1.0, 3.0}, {{-3, 4}, {5, -2}, 7.5, -2.25}, {{1, 1}, {1, 2}, 4.0, 4.0}};
  for (const Case& c : cases) {
    mhead_clear();
    const int g = mhead_group_open(p, 1);
    const int i1 = mhead_add_point(g, c.z1, c.a, 0.0, nullptr);
    const int i2 = mhead_add_point(g, c.z2, c.b, 0.0, nullptr);
    ASSERT_FALSE(fit());
    const double d = std::abs(c.z2 - c.z1);
    EXPECT_NEAR(mhead_coefficient(i1), (c.b - c.a) / (2 * d), 1e-12);
    EXPECT_NEAR(mhead_coefficient(i2), (c.a - c.b) / (2 * d), 1e-12);
    EXPECT_NEAR(mhead_group_constant(g), (c.a + c.b) / 2, 1e-12);
    EXPECT_NEAR(mhead_surface(1, c.z1), c.a, 1e-12);
    EXPECT_NEAR(mhead_surface(1, c.z2), c.b, 1e-12);
  }
  EXPECT_NE(core_output_take().find("solving for measured head data points;      3 equations"), std::string::npos);
}

TEST_F(MeasuredHeads, OnePointGivesAConstantSurfaceInsideItsPolygon) {
  const int p = square(0, 0, 10, "Z");
  const int g = mhead_group_open(p, 1);
  const int i = mhead_add_point(g, {5, 5}, 7.0, 0.0, nullptr);
  ASSERT_FALSE(fit());
  EXPECT_EQ(mhead_coefficient(i), 0.0);
  EXPECT_NEAR(mhead_group_constant(g), 7.0, 1e-12);
  EXPECT_NEAR(mhead_surface(1, {1, 9}), 7.0, 1e-12);
  EXPECT_EQ(mhead_surface(1, {20, 20}), 0.0);
  EXPECT_EQ(mhead_surface(2, {1, 9}), 0.0);
}

TEST_F(MeasuredHeads, AGroupWithoutPolygonCoversItsLayer) {
  const int g = mhead_group_open(0, 2);
  mhead_add_point(g, {0, 0}, 2.0, 0.0, nullptr);
  aquifer_check_layer(2);
  ASSERT_FALSE(fit());
  EXPECT_NEAR(mhead_surface(2, {1000, -1000}), 2.0, 1e-12);
}

TEST_F(MeasuredHeads, ManyPointsAreReproduced) {
  const int p = square(-100, -100, 200, "Z");
  const int g = mhead_group_open(p, 1);
  std::vector<PointDp> z;
  std::vector<double> h;
  for (int k = 0; k < 40; ++k) {
    z.emplace_back(20 * std::cos(0.7 * k) + k, 15 * std::sin(1.3 * k));
    h.push_back(10 + 0.1 * k - 0.01 * k * k);
    ASSERT_GT(mhead_add_point(g, z.back(), h.back(), 0.0, nullptr), 0);
  }
  ASSERT_FALSE(fit());
  double sum = 0;
  for (int i = 1; i <= mhead_count(); ++i) sum += mhead_coefficient(i);
  EXPECT_NEAR(sum, 0.0, 1e-9);
  for (size_t k = 0; k < z.size(); ++k) EXPECT_NEAR(mhead_surface(1, z[k]), h[k], 1e-8);
}

// The groups made over one polygon in one layer are one surface through
// all their points, however the points were grouped; a group over another
// polygon inside it adds its own surface there, and the same polygon in
// another layer has a surface of its own.
TEST_F(MeasuredHeads, TheGroupsOfOnePolygonAndLayerShareOneSurfaceThroughAllTheirPoints) {
  aquifer_check_layer(2);
  const int dom = square(-1000, -1000, 2000, "DOM");
  const struct {
    PointDp z;
    double h;
  } points[] = {{{0, 0}, 20}, {{500, 0}, 19}, {{0, 500}, 21}, {{-300, -300}, 10}};
  // The same points in one group, and in two.
  std::vector<double> one, two;
  for (const int split : {4, 3}) {
    mhead_clear();
    int g = mhead_group_open(dom, 1);
    for (int k = 0; k < 4; ++k) {
      if (k == split) g = mhead_group_open(dom, 1);
      ASSERT_GT(mhead_add_point(g, points[k].z, points[k].h, 0.0, nullptr), 0);
    }
    const int other = mhead_group_open(dom, 2);
    ASSERT_GT(mhead_add_point(other, {0, 0}, 5.0, 0.0, nullptr), 0);
    core_output_take();
    ASSERT_FALSE(fit());
    // One fit of four points in layer 1, one of one point in layer 2.
    EXPECT_NE(core_output_take().find("solving for measured head data points;      5 equations"), std::string::npos);
    for (const auto& p : points) EXPECT_NEAR(mhead_surface(1, p.z), p.h, 1e-9) << p.z;
    EXPECT_NEAR(mhead_surface(2, {-300, -300}), 5.0, 1e-12);
    std::vector<double>& values = split == 4 ? one : two;
    for (const PointDp z : {PointDp(250, 250), PointDp(-900, 800), PointDp(700, -650)})
      values.push_back(mhead_surface(1, z));
  }
  for (std::size_t k = 0; k < one.size(); ++k) EXPECT_NEAR(two[k], one[k], 1e-9) << k;
  EXPECT_EQ(mhead_group_constant(2), 0.0);
  // A group over a polygon within adds its surface there.
  const int lens = square(-400, -400, 200, "LENS");
  const int g = mhead_group_open(lens, 1);
  ASSERT_GT(mhead_add_point(g, {-350, -350}, 1.0, 0.0, nullptr), 0);
  ASSERT_FALSE(fit());
  EXPECT_NEAR(mhead_surface(1, {-300, -300}), 11.0, 1e-9);
  EXPECT_NEAR(mhead_surface(1, {0, 0}), 20.0, 1e-9);
}

// Every point stored or taken away moves the count of the measured heads
// (the grids made of them are of the heads before); a fit, or a point that
// is refused, does not.
TEST_F(MeasuredHeads, EveryChangeOfThePointsMovesTheirCount) {
  const int p = square(0, 0, 10, "Z");
  unsigned long count = solve_measured_heads_revision();
  const auto moved = [&count] {
    const bool m = solve_measured_heads_revision() != count;
    count = solve_measured_heads_revision();
    return m;
  };
  const int g = mhead_group_open(p, 1);
  EXPECT_FALSE(moved());
  ASSERT_GT(mhead_add_point(g, {1, 1}, 3.0, 0.0, nullptr), 0);
  EXPECT_TRUE(moved());
  EXPECT_EQ(mhead_add_point(g, {1, 1}, 4.0, 0.0, nullptr), 0);
  EXPECT_FALSE(fit());
  EXPECT_FALSE(moved());
  mhead_group_open(p, 1);
  mhead_group_drop_last();
  EXPECT_FALSE(moved());
  mhead_add_point(mhead_group_open(p, 1), {2, 2}, 3.0, 0.0, nullptr);
  moved();
  mhead_group_drop_last();
  EXPECT_TRUE(moved());
  mhead_clear();
  EXPECT_TRUE(moved());
  mhead_clear();
  EXPECT_FALSE(moved());
  core_output_take();
}

TEST_F(MeasuredHeads, TwoPointsAtOnePlaceAreRefused) {
  const int g = mhead_group_open(0, 1);
  EXPECT_GT(mhead_add_point(g, {1, 2}, 5.0, 0.0, nullptr), 0);
  EXPECT_EQ(mhead_add_point(g, {1, 2}, 6.0, 0.0, nullptr), 0);
  EXPECT_EQ(core_output_take(), "+++MEASURED HEAD POINT COINCIDES WITH POINT NR      1; LAST ENTRY VOID +++\n");
  // Another group over the same polygon and layer is fitted with the first:
  // not there either.  A group of another layer may have a point there.
  const int g2 = mhead_group_open(0, 1);
  EXPECT_EQ(mhead_add_point(g2, {1, 2}, 6.0, 0.0, nullptr), 0);
  EXPECT_EQ(core_output_take(), "+++MEASURED HEAD POINT COINCIDES WITH POINT NR      1; LAST ENTRY VOID +++\n");
  aquifer_check_layer(2);
  const int g3 = mhead_group_open(0, 2);
  EXPECT_GT(mhead_add_point(g3, {1, 2}, 6.0, 0.0, nullptr), 0);
  EXPECT_FALSE(fit());
  EXPECT_EQ(mhead_count(), 2);
}

TEST_F(MeasuredHeads, CapacitiesOfPointsAndGroups) {
  const int g = mhead_group_open(0, 1);
  for (int i = 1; i <= kMheadMaxPoints; ++i) ASSERT_EQ(mhead_add_point(g, {double(i), 0}, 1.0, 0.0, nullptr), i);
  core_output_take();
  EXPECT_EQ(mhead_add_point(g, {-1, 0}, 1.0, 0.0, nullptr), 0);
  EXPECT_EQ(core_output_take(), "+++NUMBER OF DATA POINTS EXCEEDS MAX. (4000); LAST ENTRY VOID +++\n");
  EXPECT_EQ(mhead_count(), kMheadMaxPoints);
  for (int k = 2; k <= kMheadMaxGroups; ++k) ASSERT_EQ(mhead_group_open(0, 1), k);
  EXPECT_EQ(mhead_group_open(0, 1), 0);
  EXPECT_EQ(core_output_take(), "+++MAXIMUM NUMBER OF MEASURED-HEAD GROUPS ( 100) EXCEEDED+++\n");
  // The reset of the zones empties the store.
  zone_reset();
  EXPECT_EQ(mhead_count(), 0);
  EXPECT_EQ(mhead_group_count(), 0);
}

TEST_F(MeasuredHeads, AFitErrorInAnyLayerIsReported) {
  aquifer_check_layer(2);
  const int g1 = mhead_group_open(0, 1);
  for (int i = 0; i < 3; ++i) mhead_add_point(g1, {double(i), 0}, 1.0, 0.0, nullptr);
  const int g2 = mhead_group_open(0, 2);
  mhead_add_point(g2, {0, 0}, 4.0, 0.0, nullptr);
  // Layer 1 needs 4 equations, layer 2 only 2: the error of layer 1 stays.
  EXPECT_TRUE(fit(3));
  EXPECT_NE(core_output_take().find("+++maximum number of measured-head eqs,      3 exceeded+++"), std::string::npos);
  EXPECT_NEAR(mhead_surface(2, {5, 5}), 4.0, 1e-12);
  EXPECT_EQ(mhead_group_constant(g1), 0.0);
}

TEST_F(MeasuredHeads, ZoneConstantsFromTheReferenceHead) {
  const int outer = square(0, 0, 100, "OUT");
  const int inner = square(40, 40, 10, "IN");
  const int zo = aquifer_add_zone(1, outer);
  aquifer_put_entry(kConductivity, 1, zo, 2.0, {1, 1});
  const int zi = aquifer_add_zone(1, inner);
  aquifer_put_entry(kConductivity, 1, zi, 4.0, {45, 45});
  zone_rebuild_entry_lists();
  zone_build_hierarchy();
  ref_point_set(1, {0, 0}, 5.0f);
  ref_zone_constants_take();
  // k = 1 outside: 12.5 at head 5; 25 with k = 2; 50 with k = 4.
  EXPECT_DOUBLE_EQ(zone_constant(zo), 25.0 - 12.5);
  EXPECT_DOUBLE_EQ(zone_constant(zi), 50.0 - 25.0);
  PointDp value;
  zone_constants_potential(value, 1, {45, 45});
  EXPECT_DOUBLE_EQ(value.real(), 50.0 - 12.5);
  EXPECT_EQ(value.imag(), 0.0);
  zone_constants_potential2(value, 1, {10, 10});
  EXPECT_DOUBLE_EQ(value.real(), 12.5);
  zone_constants_potential(value, 1, {500, 10});
  EXPECT_EQ(value, PointDp(0, 0));
  EXPECT_DOUBLE_EQ(zone_constant_at(zi, {45, 45}), 25.0);
  EXPECT_EQ(zone_constant_at(zi, {10, 10}), 0.0);
  mhead_solve_set(false);
  zone_constants_potential(value, 1, {45, 45});
  EXPECT_EQ(value, PointDp(0, 0));
  zone_constants_clear();
  EXPECT_EQ(zone_constant(zo), 0.0);
}

}  // namespace
