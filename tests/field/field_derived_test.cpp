// Derived field functions (leakage, leakage error, flux across a line,
// measured heads) and the grid callbacks against the field functions.
#include <cmath>
#include <complex>
#include <numbers>

#include "aquifer/zones.h"
#include "command/main_menu.h"
#include "density/density.h"
#include "draw/plot_blocks.h"
#include "field/field.h"
#include "framework/core_state.h"
#include "framework/elements_fixture.h"
#include "framework/field.h"
#include "given/given.h"
#include "given/reference.h"
#include "linesinks/linesinks.h"
#include "wells/wells.h"

namespace {

using FieldDerived = ElementsTest;

// An aquitard zone over the square -100..100 of the layer with one data
// point of `kind` at the origin, fitted.
void aquitard_data(int kind, int layer, int place, double value) {
  const PointDp square[] = {{-100, -100}, {100, -100}, {100, 100}, {-100, 100}};
  const int polygon = bn_store_polygon(square, nullptr, 4, "AQ" + std::to_string(kind) + std::to_string(place));
  poly_store_finish();
  const int zone = aquitard_add_zone(layer, polygon);
  ASSERT_GT(aquitard_store_point(kind, layer, place, zone, PointDp(0, 0), 0.0, value, nullptr, nullptr, 0, nullptr), 0);
  int error = 0;
  aquitard_fit(core_work().dwork, kDoubleWorkLength, kMaxEquations, error, 1);
  ASSERT_EQ(error, 0);
}
constexpr double kPi = std::numbers::pi;

// The stream function of uniform flow Q0 in direction a.
double uniform_psi(double q0, double a, PointDp z) { return -q0 * (z.imag() * std::cos(a) - z.real() * std::sin(a)); }

TEST_F(FieldDerived, FluxAcrossASegmentInUniformFlow) {
  ASSERT_TRUE(given_uniform_flow_set(1, 2.0f, 0.0f));
  float error = -1.0f;
  // Flow in +x across (0,0)-(0,1): the water crosses from left to right.
  EXPECT_NEAR(field_flux_across_line(1, PointSp(0, 0), PointSp(0, 1), 1e-5f, 1e-6f, error, 10), -2.0f, 1e-5f);
  EXPECT_GE(error, 0.0f);
  ASSERT_TRUE(given_uniform_flow_set(1, 1.5f, 35.0f));
  const double a = 35.0 * kPi / 180.0;
  struct Segment {
    PointSp z1, z2;
  };
  for (Segment g : {Segment{{0, 0}, {10, 0}}, Segment{{-3, 4}, {7, -2}}, Segment{{50, 50}, {20, 80}}}) {
    const double expected = uniform_psi(1.5, a, widen(g.z2)) - uniform_psi(1.5, a, widen(g.z1));
    EXPECT_NEAR(field_flux_across_line(1, g.z1, g.z2, 1e-5f, 1e-6f, error, 12), expected, 1e-4 * (1 + std::fabs(expected)));
  }
  // A segment of no length: zero after the first pass.
  EXPECT_EQ(field_flux_across_line(1, PointSp(1, 1), PointSp(1, 1), 1e-5f, 1e-6f, error, 10), 0.0f);
}

TEST_F(FieldDerived, FluxEqualsTheStreamFunctionDifferenceBesideALinesink) {
  core_run("LINE\nGIVE\n-10 0 10 0 0.5\nRETU\n");
  ASSERT_EQ(linesink_count_get(), 1);
  // A segment well off the element and its branch cut (which leaves -10
  // toward -x): Psi is continuous there.
  const PointSp z1(-5.0f, 3.0f), z2(8.0f, 12.0f);
  float error = 0.0f;
  const float flux = field_flux_across_line(1, z1, z2, 1e-5f, 1e-7f, error, 16);
  const double psi = field_omega_dp(1, widen(z2)).imag() - field_omega_dp(1, widen(z1)).imag();
  EXPECT_NEAR(flux, psi, 1e-4);
  // Around the whole element, counter-clockwise (the element on the left),
  // the total extraction 0.5 * 20 crosses from the right to the left.
  float total = 0.0f;
  const PointSp c[] = {{-15, -5}, {15, -5}, {15, 5}, {-15, 5}};
  for (int i = 0; i < 4; ++i) total += field_flux_across_line(1, c[i], c[(i + 1) % 4], 1e-5f, 1e-7f, error, 16);
  EXPECT_NEAR(total, 10.0f, 2e-3f);
}

// The interior points lie a hundred-thousandth of the segment's length to
// its left, off elements on it; the flux is still the segment's own where
// the discharge along it differs at its ends (a well 80 m beyond one end
// of a segment of 500 m that the flow runs along: the shifted segment's
// flux was 1e-2 off a flux of 5, in either direction the same way).
TEST_F(FieldDerived, FluxIsTheSegmentsOwnWhereTheFlowAlongItDiffersAtItsEnds) {
  ASSERT_TRUE(given_uniform_flow_set(1, 0.5f, 0.0f));
  core_run("WELL\nGIVE\n580 3 1000 0.3\nRETU\n");
  struct Segment {
    PointSp z1, z2;
  };
  for (Segment g : {Segment{{0, 0}, {500, 0}}, Segment{{500, 0}, {0, 0}}, Segment{{100, -40}, {560, -1}},
                    Segment{{560, -2}, {560, -60}}}) {
    float error = 0.0f;
    const float flux = field_flux_across_line(1, g.z1, g.z2, 1e-5f, 1e-7f, error, 18);
    const double psi = field_omega_dp(1, widen(g.z2)).imag() - field_omega_dp(1, widen(g.z1)).imag();
    EXPECT_NEAR(flux, psi, 2e-5 * (1.0 + std::fabs(psi))) << g.z1 << " to " << g.z2;
  }
}

TEST_F(FieldDerived, LeakageSumsTheFamiliesWithAreaSinks) {
  ASSERT_TRUE(given_rain_set(0.002f, PointSp(0, 0), 10.0f, 10.0f, 0.0f));
  ASSERT_TRUE(given_pond_add(PointSp(50, 0), 5.0f, 0.01f));
  EXPECT_FLOAT_EQ(field_leakage_sp(1, 1, PointSp(0, 0), 0.0f), -0.002f);
  EXPECT_NEAR(field_leakage_dp(1, 1, PointDp(51, 1), 0.0), 0.01 - 0.002, 1e-9);
  EXPECT_EQ(field_leakage_dp(1, 2, PointDp(51, 1), 0.0), 0.0);
  // Without solved area elements or resistance varels the given sum is all.
  EXPECT_EQ(field_leakage_given_dp(1, 1, PointDp(51, 1), 0.0), field_leakage_dp(1, 1, PointDp(51, 1), 0.0));
  EXPECT_EQ(field_leakage_given_sp(1, 1, PointSp(3, 3), 0.0f), field_leakage_sp(1, 1, PointSp(3, 3), 0.0f));
  // No aquitard data: the leakage error is exactly 0.
  EXPECT_EQ(field_leakage_error_dp(1, 1, PointDp(51, 1), 0.0), 0.0);
  EXPECT_EQ(field_zero_omega(3, PointDp(1, 1)), 0.0);
  EXPECT_EQ(field_zero_omega_sp(3, PointSp(1, 1)), 0.0f);
}

TEST_F(FieldDerived, LeakageErrorAgainstTheAquitardAboveLayerOne) {
  // k = 1, H = 10, base 0: the constant 1000 is the head 105 everywhere.
  ref_constant_set(1, 1000.0f);
  ASSERT_TRUE(given_rain_set(0.002f, PointSp(0, 0), 10.0f, 10.0f, 0.0f));
  aquitard_data(kRres, 1, 1, 100.0);
  aquitard_data(kFhea, 1, 1, 105.0);
  const PointDp z(0, 0);  // the rain's centre: its potential is 0 there
  ASSERT_NEAR(aquitard_resistance(1, 1, z), 100.0, 1e-9);
  // The head equals the fixed head above: nothing is expected to leak, the
  // error is the computed leakage, -N.
  EXPECT_NEAR(field_leakage_error_dp(1, 1, z, 0.0), -0.002, 1e-6);
  // Five below the layer's head: (105 - 100) / 100 = 0.05 upward.
  aquitard_reset();
  aquitard_data(kRres, 1, 1, 100.0);
  aquitard_data(kFhea, 1, 1, 100.0);
  EXPECT_NEAR(field_leakage_error_dp(1, 1, z, 0.0), -0.002 - 0.05, 1e-6);
  // The grid's aquitard callbacks read the same look-ups.
  EXPECT_FLOAT_EQ(field_grid_rres(PointSp(0, 0)), 100.0f);
  EXPECT_FLOAT_EQ(field_grid_fhea(PointSp(0, 0)), 100.0f);
  aquitard_reset();
}

TEST_F(FieldDerived, LeakageErrorAcrossASeparatingBoundary) {
  // A leakage resistance of 50 between layers 1 and 2, whose constants
  // give them different heads.
  aquitard_data(kLres, 1, 1, 50.0);
  ASSERT_EQ(aquifer_layer_count(), 2);
  ref_constant_set(1, 1000.0f);
  ref_constant_set(2, 500.0f);
  const PointDp z(1, 1);
  const double h1 = field_head_dp(1, z), h2 = field_head_dp(2, z);
  ASSERT_NE(h1, h2);
  // At the bottom of layer 1 and at the top of layer 2 the expected
  // leakage is (head below - head above) / 50; no area sinks leak.
  EXPECT_NEAR(field_leakage_error_dp(1, 2, z, 0.0), -(h2 - h1) / 50.0, 1e-9);
  EXPECT_NEAR(field_leakage_error_dp(2, 2, z, 0.0), -(h2 - h1) / 50.0, 1e-9);
  EXPECT_EQ(field_leakage_error_dp(2, 3, z, 0.0), 0.0);
  aquifer_layer_set_current(2);
  EXPECT_FLOAT_EQ(field_grid_lres(PointSp(1, 1)), 50.0f);
  EXPECT_FLOAT_EQ(field_grid_leakage_error(PointSp(1, 1)), static_cast<float>(-(h2 - h1) / 50.0));
  aquitard_reset();
}

TEST_F(FieldDerived, MeasuredHeadErrorIsTheHeadLessTheSurface) {
  ref_constant_set(1, 1000.0f);
  const PointDp z(2, 3);
  EXPECT_EQ(field_head_error_dp(1, z), field_head_dp(1, z) - field_measured_head(1, z));
}

TEST_F(FieldDerived, CallbacksEqualTheFieldFunctionsAtNodes) {
  aquifer_check_layer(2);
  ref_constant_set(2, 30.0f);
  ASSERT_TRUE(well_put(2, 1, kWellGiven, PointDp(0, 0), 0.3, 5.0, codes("").data()));
  ASSERT_TRUE(given_uniform_flow_set(2, 0.2f, 120.0f));
  ASSERT_TRUE(given_rain_set(0.001f, PointSp(0, 0), 10.0f, 10.0f, 0.0f));
  aquifer_layer_set_current(2);
  for (PointSp z : {PointSp(3, 4), PointSp(-7, 1), PointSp(20, -20)}) {
    EXPECT_EQ(field_grid_phi(z), field_omega_sp_fn(2, z));
    EXPECT_EQ(field_grid_psi(z), field_omega_sp_a(2, z));
    EXPECT_EQ(field_grid_head(z), zone_head_of_potential_sp(2, field_omega_sp_fn(2, z), z));
    EXPECT_EQ(field_grid_sat_top(z), field_sat_top_sp(2, z));
    EXPECT_EQ(field_grid_base(z), zone_base_sp2(2, z));
    EXPECT_EQ(field_grid_leakage(z), field_leakage_sp(2, 2, z, 0.0f));
    EXPECT_EQ(field_grid_head_error(z), static_cast<float>(field_head_error_dp(2, widen(z))));
    EXPECT_EQ(field_grid_density(z), 1000.0f);
  }
  // The leakage boundary follows the switch: the rain leaves layer 1
  // through its top only.
  aquifer_layer_set_current(1);
  EXPECT_FLOAT_EQ(field_grid_leakage(PointSp(1, 1)), -0.001f);
  layer_set_leakage_boundary(false);
  EXPECT_EQ(field_grid_leakage(PointSp(1, 1)), 0.0f);
  // The nine functions that GRID receives, in their order.
  const FieldGridFunction* f = field_grid_functions();
  const FieldGridFunction expected[9] = {field_grid_head, field_grid_phi,  field_grid_psi,  field_grid_sat_top,
                                         field_grid_base, field_grid_leakage, field_grid_rres, field_grid_lres,
                                         field_grid_fhea};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(f[i], expected[i]) << i;
}

TEST_F(FieldDerived, FreshWaterHeadMovesAnElevationIntoTheLayerAndSaysSo) {
  ref_constant_set(1, 18.0f);  // head 6 in k = 1, H = 10, base 0
  plot_word_set_flag(kPwAboveTop, false);
  plot_word_set_flag(kPwBelowBase, false);
  field_set_grid_elevation(50.0f, false, false);
  EXPECT_NEAR(field_grid_freshwater_head(PointSp(0, 0)), 6.0f, 1e-5f);
  EXPECT_TRUE(plot_word_flag(kPwAboveTop));
  EXPECT_FALSE(plot_word_flag(kPwBelowBase));
  field_set_grid_elevation(-50.0f, false, false);
  field_grid_freshwater_head(PointSp(0, 0));
  EXPECT_TRUE(plot_word_flag(kPwBelowBase));
  plot_word_set_flag(kPwAboveTop, false);
  plot_word_set_flag(kPwBelowBase, false);
  field_set_grid_elevation(4.0f, false, false);
  field_grid_freshwater_head(PointSp(0, 0));
  EXPECT_FALSE(plot_word_flag(kPwAboveTop));
  EXPECT_FALSE(plot_word_flag(kPwBelowBase));
}

}  // namespace
