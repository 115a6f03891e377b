// The field functions against closed forms: a given well (Thiem), uniform
// flow, ponds and rain; the sum forms, the evaluation counter, the head
// functions, and the families the sums pass over.
#include <cmath>
#include <complex>
#include <numbers>
#include <set>
#include <string>

#include "field/field.h"
#include "framework/elements_fixture.h"
#include "framework/family.h"
#include "framework/field.h"
#include "given/given.h"
#include "given/reference.h"
#include "wells/wells.h"

namespace {

using Field = ElementsTest;
constexpr double kPi = std::numbers::pi;

// -dOmega/dz of the real potential by central differences: W = Qx - iQy
// with Q = -grad Phi.
PointDp numeric_w(int layer, PointDp z, double h) {
  const double dx = field_omega_dp(layer, z + PointDp(h, 0)).real() - field_omega_dp(layer, z - PointDp(h, 0)).real();
  const double dy = field_omega_dp(layer, z + PointDp(0, h)).real() - field_omega_dp(layer, z - PointDp(0, h)).real();
  return PointDp(-dx / (2 * h), dy / (2 * h));
}

TEST_F(Field, EmptyModelGivesTheLayerConstantAndNoDischarge) {
  ref_constant_set(2, 12.5f);
  const PointDp z(3.0, -4.0);
  EXPECT_EQ(field_omega_dp(2, z), PointDp(12.5, 0.0));
  EXPECT_EQ(field_omega_dp(1, z), PointDp(0.0, 0.0));
  EXPECT_EQ(field_discharge_dp(2, z), PointDp(0.0, 0.0));
  EXPECT_EQ(field_omega_given_dp(2, z), PointDp(0.0, 0.0));
}

TEST_F(Field, GivenWellFollowsThiem) {
  constexpr float kQ = 100.0f, kRadius = 0.5f;
  const PointDp zw(10.0, 20.0);
  ASSERT_TRUE(well_put(1, 1, kWellGiven, zw, kRadius, kQ, codes("[a]").data()));
  // Confined flow: a layer constant that keeps the potential above k H^2/2.
  ref_constant_set(1, 1000.0f);
  for (double r : {1.0, 7.0, 40.0, 300.0}) {
    for (double angle : {0.3, 2.0, -1.2}) {
      const PointDp z = zw + std::polar(r, angle);
      const PointDp omega = field_omega_dp(1, z);
      EXPECT_NEAR(omega.real(), 1000.0 + kQ / (2 * kPi) * std::log(r / kRadius), 2e-4 * (1 + std::log(r))) << r;
      EXPECT_NEAR(omega.imag(), kQ / (2 * kPi) * angle, 2e-4) << r;
      const PointDp w = field_discharge_dp(1, z);
      const PointDp expected = -static_cast<double>(kQ) / (2 * kPi * (z - zw));
      EXPECT_NEAR(std::abs(w - expected), 0.0, 1e-6 * std::abs(expected)) << r;
    }
  }
  // The drawdown between two radii in a confined aquifer of T = k H = 10.
  const double h1 = field_head_dp(1, zw + PointDp(2.0, 0.0));
  const double h2 = field_head_dp(1, zw + PointDp(50.0, 0.0));
  EXPECT_NEAR(h2 - h1, kQ / (2 * kPi * 10.0) * std::log(25.0), 1e-5);
}

TEST_F(Field, WellContributesNothingOnAndInsideItsRadius) {
  const PointDp zw(0.0, 0.0);
  ASSERT_TRUE(well_put(1, 1, kWellGiven, zw, 2.0, 50.0, codes("").data()));
  for (PointDp z : {PointDp(0, 0), PointDp(1.0, 1.0), PointDp(0.0, 2.0)}) {
    EXPECT_EQ(field_omega_dp(1, z), PointDp(0, 0)) << z;
  }
  // Strictly inside: no discharge; on the screen it is the well's.
  EXPECT_EQ(field_discharge_dp(1, PointDp(1.0, 1.0)), PointDp(0, 0));
  EXPECT_NEAR(field_discharge_dp(1, PointDp(2.0, 0.0)).real(), -50.0 / (2 * kPi * 2.0), 1e-5);
}

TEST_F(Field, UniformFlowActsInItsLayerOnly) {
  aquifer_check_layer(3);
  ASSERT_TRUE(given_uniform_flow_set(2, 1.0f, 90.0f));
  const PointDp z(4.0, 7.0);
  EXPECT_NEAR(field_omega_dp(2, z).real(), -7.0, 1e-5);
  const PointDp w = field_discharge_dp(2, z);
  EXPECT_NEAR(w.real(), 0.0, 1e-6);
  EXPECT_NEAR(w.imag(), -1.0, 1e-6);
  EXPECT_EQ(field_omega_dp(1, z), PointDp(0, 0));
  EXPECT_EQ(field_omega_dp(3, z), PointDp(0, 0));
  // Any direction: Phi = -Q0 (x cos a + y sin a), the flow along a.
  ASSERT_TRUE(given_uniform_flow_set(1, 2.5f, 30.0f));
  const double a = 30.0 * kPi / 180.0;
  EXPECT_NEAR(field_omega_dp(1, z).real(), -2.5 * (4.0 * std::cos(a) + 7.0 * std::sin(a)), 1e-4);
  EXPECT_NEAR(std::abs(field_discharge_dp(1, z) - 2.5 * std::polar(1.0, -a)), 0.0, 1e-6);
}

TEST_F(Field, PondIsContinuousAtItsEdgeAndLeaksItsRate) {
  constexpr float kRadius = 20.0f, kRate = 0.002f;
  const PointDp zc(100.0, -50.0);
  ASSERT_TRUE(given_pond_add(PointSp(100.0f, -50.0f), kRadius, kRate));
  // Inside: -p (R^2 - r^2)/4; outside: p R^2/2 ln(r/R).
  EXPECT_NEAR(field_omega_dp(1, zc + PointDp(10, 0)).real(), -kRate * (400.0 - 100.0) / 4, 1e-7);
  EXPECT_NEAR(field_omega_dp(1, zc + PointDp(0, 80)).real(), kRate * 200.0 * std::log(4.0), 1e-6);
  for (double angle : {0.0, 1.0, 2.5, -2.0}) {
    const PointDp in = zc + std::polar(kRadius * (1 - 1e-6), angle);
    const PointDp out = zc + std::polar(kRadius * (1 + 1e-6), angle);
    EXPECT_NEAR(field_omega_dp(1, in).real(), field_omega_dp(1, out).real(), 1e-6);
    EXPECT_NEAR(std::abs(field_discharge_dp(1, in) - field_discharge_dp(1, out)), 0.0, 1e-6);
    // At the edge the discharge is the pond's rate times R/2, radial.
    EXPECT_NEAR(std::abs(field_discharge_dp(1, out)), kRate * kRadius / 2, 1e-6);
  }
  EXPECT_NEAR(given_leakage(1, 1, PointSp(105.0f, -50.0f)), kRate, 1e-9);
  EXPECT_EQ(given_leakage(1, 1, PointSp(0.0f, 0.0f)), 0.0f);
  EXPECT_EQ(given_leakage(2, 2, PointSp(105.0f, -50.0f)), 0.0f);
  // Ponds act in layer 1 only.
  aquifer_check_layer(2);
  EXPECT_EQ(field_omega_dp(2, zc), PointDp(0, 0));
}

TEST_F(Field, RainIsAParaboloidWithLaplacianMinusN) {
  constexpr float kN = 0.001f;
  // Circular: -N r^2/4 about the centre whatever the angle.
  ASSERT_TRUE(given_rain_set(kN, PointSp(5.0f, 5.0f), 30.0f, 30.0f, 37.0f));
  EXPECT_NEAR(field_omega_dp(1, PointDp(5.0 + 6.0, 5.0 + 8.0)).real(), -kN * 100.0 / 4, 1e-7);
  // Elliptic, turned by 30 degrees: constant on the ellipse, Laplacian -N,
  // discharge the negative gradient.
  ASSERT_TRUE(given_rain_set(kN, PointSp(0.0f, 0.0f), 200.0f, 100.0f, 30.0f));
  const double a = 30.0 * kPi / 180.0;
  const PointDp axis_a = std::polar(200.0, a), axis_b = std::polar(100.0, a + kPi / 2);
  EXPECT_NEAR(field_omega_dp(1, axis_a).real(), field_omega_dp(1, axis_b).real(), 1e-5);
  const PointDp z(40.0, -70.0);
  const double h = 1.0;
  const double lap = (field_omega_dp(1, z + PointDp(h, 0)).real() + field_omega_dp(1, z - PointDp(h, 0)).real() +
                      field_omega_dp(1, z + PointDp(0, h)).real() + field_omega_dp(1, z - PointDp(0, h)).real() -
                      4 * field_omega_dp(1, z).real()) /
                     (h * h);
  EXPECT_NEAR(lap, -kN, 2e-5);
  EXPECT_NEAR(std::abs(field_discharge_dp(1, z) - numeric_w(1, z, 0.5)), 0.0, 1e-5);
  EXPECT_NEAR(given_leakage(1, 1, PointSp(1.0f, 1.0f)), -kN, 1e-9);
}

TEST_F(Field, DischargeIsMinusTheDerivativeOfTheSum) {
  ASSERT_TRUE(well_put(1, 1, kWellGiven, PointDp(0, 0), 0.3, 80.0, codes("").data()));
  ASSERT_TRUE(well_put(1, 1, kWellGiven, PointDp(60, 10), 0.3, -30.0, codes("").data()));
  ASSERT_TRUE(given_uniform_flow_set(1, 0.8f, 200.0f));
  ASSERT_TRUE(given_pond_add(PointSp(-40.0f, 30.0f), 15.0f, 0.01f));
  ASSERT_TRUE(given_rain_set(0.0005f, PointSp(10.0f, 10.0f), 300.0f, 150.0f, -20.0f));
  for (PointDp z : {PointDp(25, 5), PointDp(-45, 33), PointDp(70, -40), PointDp(-100, -100)}) {
    const PointDp w = field_discharge_dp(1, z);
    // Single-precision terms: steps of 0.2 keep the rounding of the
    // potentials out of the differences.
    EXPECT_NEAR(std::abs(w - numeric_w(1, z, 0.2)), 0.0, 1e-4) << z;
  }
}

TEST_F(Field, FunctionFormsAgreeWithTheComplexForm) {
  ASSERT_TRUE(well_put(1, 1, kWellGiven, PointDp(1, 1), 0.3, 10.0, codes("").data()));
  ASSERT_TRUE(given_uniform_flow_set(1, 0.1f, 10.0f));
  const PointSp z(7.5f, -3.25f);
  const PointSp omega = field_omega_sp(1, z);
  EXPECT_EQ(field_omega_sp_fn(1, z), omega.real());
  EXPECT_EQ(field_omega_sp_a(1, z), omega.imag());
  EXPECT_EQ(field_omega_dp_fn(1, widen(z)), field_omega_dp(1, widen(z)).real());
  EXPECT_NEAR(std::abs(widen(field_discharge_sp(1, z)) - field_discharge_dp(1, widen(z))), 0.0, 1e-6);
  // Given-strength sums: everything here is of given strength.
  EXPECT_NEAR(std::abs(field_omega_given_dp(1, widen(z)) - field_omega_dp(1, widen(z))), 0.0, 1e-12);
  EXPECT_EQ(field_omega_given_sp(1, z), omega);
  EXPECT_NEAR(std::abs(field_discharge_given_dp(1, widen(z)) - field_discharge_dp(1, widen(z))), 0.0, 1e-12);
}

TEST_F(Field, HeadSpecifiedWellIsNotOfGivenStrength) {
  ASSERT_TRUE(well_put(1, 1, kWellHead, PointDp(0, 0), 0.5, 20.0, codes("").data()));
  well_discharge_set(1, 40.0f);
  const PointDp z(10.0, 0.0);
  EXPECT_NEAR(field_omega_dp(1, z).real(), 40.0 / (2 * kPi) * std::log(20.0), 1e-4);
  EXPECT_EQ(field_omega_given_dp(1, z), PointDp(0, 0));
}

TEST_F(Field, EvaluationCounterCountsPotentialEvaluationsOnly) {
  ASSERT_TRUE(given_rain_set(0.001f, PointSp(0, 0), 1.0f, 1.0f, 0.0f));
  for (bool superblocks : {false, true}) {
    sblock_set_on(superblocks);
    const uint32_t start = solve_get_eval_count();
    field_omega_sp(1, PointSp(1, 2));
    field_omega_dp_fn(1, PointDp(1, 2));
    field_omega_sp_a(1, PointSp(1, 2));
    EXPECT_EQ(solve_get_eval_count() - start, 3u);
    field_discharge_sp(1, PointSp(1, 2));
    field_discharge_dp(1, PointDp(1, 2));
    field_omega_given_dp(1, PointDp(1, 2));
    field_omega_given_sp(1, PointSp(1, 2));
    field_discharge_given_dp(1, PointDp(1, 2));
    EXPECT_EQ(solve_get_eval_count() - start, 3u);
  }
  sblock_set_on(false);
}

TEST_F(Field, SuperblockBranchKeepsTheDirectTerms) {
  ref_constant_set(1, 7.0f);
  ASSERT_TRUE(given_uniform_flow_set(1, 1.0f, 0.0f));
  sblock_set_on(true);
  EXPECT_NEAR(field_omega_dp(1, PointDp(2, 0)).real(), 5.0, 1e-6);
  EXPECT_NEAR(field_discharge_dp(1, PointDp(2, 0)).real(), 1.0, 1e-6);
  sblock_set_on(false);
}

TEST_F(Field, SaturatedTopIsTheZoneTopWhereTheHeadIsAbove) {
  // k = 1, H = 10, base 0: a potential of 1000 is the head 105.
  ref_constant_set(1, 1000.0f);
  const PointDp z(0, 0);
  EXPECT_NEAR(field_head_dp(1, z), 105.0, 1e-9);
  EXPECT_EQ(field_sat_top_dp(1, z), 10.0);
  EXPECT_EQ(field_sat_top_sp(1, PointSp(0, 0)), 10.0f);
  EXPECT_NEAR(field_head_sp(1, PointSp(0, 0)), 105.0f, 1e-4f);
  EXPECT_NEAR(field_head_at_elevation_dp(1, z, 3.0), 105.0, 1e-9);
  // Unconfined: Phi = k h^2 / 2 below the critical potential.
  ref_constant_set(1, 18.0f);
  EXPECT_NEAR(field_head_dp(1, z), 6.0, 1e-9);
  EXPECT_NEAR(field_sat_top_dp(1, z), 6.0, 1e-9);
}

// The sums pass over a family whose tables give the layer no term
// (Family::field_terms): in a model without elements every family of the
// sums is passed over in every layer; with an element of every family in
// layer 1 (a uniform flow, and a layer constant from the solve) none is
// there, and the wells and line-sinks, which the sums follow layer by
// layer, are taken in layer 2 once they have an element there.
TEST_F(Field, FamiliesWithoutTermsInTheLayerArePassedOver) {
  std::set<const Family*> tested;
  for (FieldSum sum :
       {FieldSum::omega_given, FieldSum::omega_solved, FieldSum::omega_direct, FieldSum::omega_box,
        FieldSum::discharge_given, FieldSum::discharge_solved, FieldSum::discharge_direct, FieldSum::discharge_box})
    for (const Family* f : field_sum_families(sum))
      if (f->field_terms) tested.insert(f);
  EXPECT_GE(tested.size(), 9u);
  for (const Family* f : tested)
    for (int layer = 1; layer <= 6; ++layer) EXPECT_FALSE(f->field_terms(layer)) << f->name << " " << layer;
  aquifer_check_layer(2);
  const std::string out = core_run(
      "AQUI\nPERM 10\nTHIC 10\nBASE 0\nLAYE 2\nPERM 10\nTHIC 10\nBASE -20\nLAYE 1\nRETU\nREFE\n-2000 500 40\nLAYE "
      "2\n-2000 500 30\nLAYE 1\nRETU\nGIVE\nUNIF 0.1 30\nRETU\n"
      "WELL\nGIVE\n100 100 10 0.2\nRETU\nLINE\nGIVE\n300 0 360 40 0.1\nRETU\n"
      "DROO\nIMPE\n600 100 640 100\nRETU\n"
      "AREL\nTOP\nGIVE\n800 800\n850 800\n850 840\n800 845\n0.001\nRETU\n"
      "POLY\nINPU V\n1000 0\n1050 0\n1050 50\n1000 50\nRETU\nVARE\nPOLY V\nGIVE CONS\n1025 25 -0.001\nRETU\n"
      "STRING\nINPUT s\nTIP\n1200 0\n1220 0\nCU\n1245 0\n1270 0\nTIP\n1290 0\nRETURN\nRETURN\n"
      "CURE\nSTRI s\nDOF 2\nIMPE\nBOUNDARY\n1200 0 1\nRETURN\nRETURN\n"
      "WARE\nMANU\nLAMB 100\nBOUN\n1400 0\n1500 0\n1500 100\n1400 100\nGIVE\n1450 50 30 0.5\nRETU\nRETU\n"
      "POLY\nINPU W\n1400 300\n1500 300\n1500 400\n1400 400\nRETURN\n"
      "WARE\nLAYE 1\nPOLY W\nWELL\n1450 350 30 0.3\nRESI 100\nBOUN 1\nRETU\nRETU\n"
      "AQUI\nPOLY\nINPU Z\n1600 0\n1680 0\n1680 80\n1600 80\nRETURN\nPERM 1640 40 20\nRETU\nSOLV\n");
  ASSERT_EQ(first_error_line(out), "") << out;
  for (const Family* f : tested) {
    if (!f->deepest_layer || f->deepest_layer() == 0) {
      ADD_FAILURE() << f->name << " has no element in the model";
      continue;
    }
    EXPECT_TRUE(f->field_terms(1)) << f->name;
  }
  EXPECT_FALSE(kWellFamily.field_terms(2));
  EXPECT_FALSE(kLinesinkFamily.field_terms(2));
  ASSERT_EQ(first_error_line(core_run("WELL\nLAYE 2\nHEAD\n0 0 30 0.2\nRETU\nLINE\nLAYE 2\nGIVE\n0 0 10 0 1\nRETU\n")),
            "");
  EXPECT_TRUE(kWellFamily.field_terms(2));
  EXPECT_TRUE(kLinesinkFamily.field_terms(2));
}

}  // namespace
