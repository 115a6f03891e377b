// Measured heads: the store, the fit against its closed form, the surface
// and the zone constants.
#include <cmath>
#include <vector>

#include "aquifer/aquifer_fixture.h"
#include "command/main_menu.h"
#include "elements/elements.h"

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

TEST_F(MeasuredHeads, TwoPointsAtOnePlaceAreRefused) {
  const int g = mhead_group_open(0, 1);
  EXPECT_GT(mhead_add_point(g, {1, 2}, 5.0, 0.0, nullptr), 0);
  EXPECT_EQ(mhead_add_point(g, {1, 2}, 6.0, 0.0, nullptr), 0);
  EXPECT_EQ(core_output_take(), "+++MEASURED HEAD POINT COINCIDES WITH POINT NR      1; LAST ENTRY VOID +++\n");
  // Another group may have a point there.
  const int g2 = mhead_group_open(0, 1);
  EXPECT_GT(mhead_add_point(g2, {1, 2}, 6.0, 0.0, nullptr), 0);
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
  zone_constants_from_reference();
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
