// The well equation group against closed forms (Thiem between a
// head-specified well and the reference point; a multi-aquifer well in two
// equal layers), its rows and its accuracy report.
//
// The well table, the layer constants and the unit kernels are single
// precision: a solved discharge is the closed form rounded to a float (one
// unit in the last place, 1.2e-7 relative).  The heads at the control
// points meet their conditions to 1e-9, since the system is solved in
// double precision with the very kernels that the head evaluates; the head
// at a multi-aquifer screen, taken from layer constants of single
// precision, to 1e-7.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
#include <string>

#include "aquifer/aquifer.h"
#include "command/command_line.h"
#include "command/main_menu.h"
#include "framework/equation_group.h"
#include "framework/family.h"
#include "framework/field.h"
#include "given/reference.h"
#include "registry/dispatch.h"
#include "solve/fake_groups.h"
#include "solve/iteration.h"
#include "solve/solve.h"
#include "solve/solve_state.h"
#include "support/core_session.h"
#include "wells/well_equations.h"
#include "wells/wells.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kFloatUlp = 1.0 / (1 << 23);

class WellEquations : public ::testing::Test {
 protected:
  void SetUp() override { reset(); }
  void TearDown() override { reset(); }
  static void reset() {
    core_reset();
    keep_transient_saves_in_temp();
    cmd_set_input_line("");
    cmd_tokenize();
    cmd_clear_flags();
    solve_output();
  }
  static const int32_t* no_label() {
    static std::array<int32_t, 16> blank = [] {
      std::array<int32_t, 16> b{};
      b.fill(' ');
      return b;
    }();
    return blank.data();
  }
  // Confined layers of k = 1 and H = 10: Phi(h) = 10 (h - base) - 50.
  static void layers(int n) {
    aquifer_check_layer(n);
    for (int layer = 1; layer <= n; ++layer) {
      aquifer_set_layer_default(kConductivity, layer, 1.0);
      aquifer_set_layer_default(kThickness, layer, 10.0);
      aquifer_set_layer_default(kBase, layer, -20.0 * (layer - 1));
    }
    zone_caches_clear();
  }
  static void solve(const std::string& line = "SOLV") {
    cmd_set_input_line(line);
    cmd_clear_flags();
    cmd_tokenize();
    solve_iterate_with(eq_groups(), core_work(), line == "SOLV");
  }
  static PointDp at(PointSp z) { return PointDp(z.real(), z.imag()); }
};

// Thiem between the well's screen and the reference point:
// Q = 2 pi k H (h_ref - h_well) / ln(R / r_w).
TEST_F(WellEquations, HeadWellAndReferencePointGiveThiem) {
  layers(1);
  const PointDp zw(10.0, 20.0);
  constexpr double kRadius = 0.5, kHead = 20.0, kRefHead = 25.0, kR = 200.0;
  ref_point_set(1, PointSp(static_cast<float>(zw.real() + kR), static_cast<float>(zw.imag())), kRefHead);
  ASSERT_TRUE(well_put(1, 1, kWellHead, zw, kRadius, kHead, no_label()));
  solve_run_with(eq_groups(), core_work());
  solve();
  EXPECT_EQ(solve_pass_count(), 1);  // linear: the first pass satisfies every report
  const double q = 2 * kPi * 10.0 * (kRefHead - kHead) / std::log(kR / kRadius);
  EXPECT_NEAR(well_discharge(1), q, kFloatUlp * q);
  EXPECT_NEAR(field_head_dp(1, zw + PointDp(kRadius, 0.0)), kHead, 1e-9 * kHead);
  EXPECT_NEAR(field_head_dp(1, zw + PointDp(kR, 0.0)), kRefHead, 1e-9 * kRefHead);
  // Between the two, the head follows the logarithm.
  const double r = 30.0;
  EXPECT_NEAR(field_head_dp(1, zw + PointDp(0.0, r)), kHead + q / (2 * kPi * 10.0) * std::log(r / kRadius), 1e-5);
}

TEST_F(WellEquations, MultiAquiferWellSplitsEvenlyBetweenEqualLayers) {
  layers(2);
  const PointDp zw(-40.0, 5.0);
  constexpr double kRadius = 0.3, kTotal = 100.0, kRefHead = 20.0, kR = 150.0;
  const PointSp zref(static_cast<float>(zw.real() + kR), static_cast<float>(zw.imag()));
  ref_point_set(1, zref, kRefHead);
  ref_point_set(2, zref, kRefHead);
  ASSERT_TRUE(well_put(1, 2, kWellMultiAquifer, zw, kRadius, kTotal, no_label()));
  solve_run_with(eq_groups(), core_work());
  solve();
  EXPECT_NEAR(well_discharge(1), kTotal / 2, kFloatUlp * kTotal / 2);
  EXPECT_NEAR(well_discharge(2), kTotal / 2, kFloatUlp * kTotal / 2);
  const PointDp zc = zw + PointDp(kRadius, 0.0);
  const double screen = kRefHead - kTotal / 2 / (2 * kPi * 10.0) * std::log(kR / kRadius);
  EXPECT_NEAR(field_head_dp(1, zc), screen, 1e-7 * screen);
  EXPECT_NEAR(field_head_dp(2, zc), screen, 1e-7 * screen);
  EXPECT_NEAR(field_head_dp(1, zc), field_head_dp(2, zc), 1e-7 * screen);
  const std::string out = solve_output();
  EXPECT_NE(out.find("\n     1 MAQ-WELLS:\nMAX ERR, RQRD ACC, AV ERR "), std::string::npos) << out;
  EXPECT_NE(out.find("  5.00000E-02"), std::string::npos) << out;
}

// In unequal layers the discharges split by transmissivity.
TEST_F(WellEquations, MultiAquiferWellSplitsByTransmissivity) {
  layers(2);
  aquifer_set_layer_default(kConductivity, 2, 3.0);
  zone_caches_clear();
  const PointDp zw(0.0, 0.0);
  const PointSp zref(120.0f, 0.0f);
  ref_point_set(1, zref, 20.0f);
  ref_point_set(2, zref, 20.0f);
  ASSERT_TRUE(well_put(1, 2, kWellMultiAquifer, zw, 0.25, 80.0, no_label()));
  solve_run_with(eq_groups(), core_work());
  solve();
  EXPECT_NEAR(well_discharge(1), 20.0, 2e-5);
  EXPECT_NEAR(well_discharge(2), 60.0, 6e-5);
}

TEST_F(WellEquations, MultiAquiferControlValue) {
  layers(3);
  ref_point_set(2, PointSp(50.0f, 0.0f), 12.0f);
  ref_point_set(3, PointSp(50.0f, 0.0f), -30.0f);
  ASSERT_TRUE(well_put(2, 2, kWellMultiAquifer, PointDp(0.0, 0.0), 0.3, 10.0, no_label()));
  // Before any solution: the mean of the reference heads of layers 2 and
  // 3, and each entry's transmissivity at it: layer 2 (base -20) is
  // confined at -9, layer 3 (base -40) has k (h - base) = 31.
  well_maq_control_value(1, 2);
  EXPECT_FLOAT_EQ(well_maq_head(1), -9.0f);
  EXPECT_FLOAT_EQ(well_maq_head(2), -9.0f);
  EXPECT_FLOAT_EQ(well_maq_transmissivity(1), 10.0f);
  EXPECT_FLOAT_EQ(well_maq_transmissivity(2), 10.0f);
  // Below a layer's base its transmissivity is 0.
  ref_point_set(2, PointSp(50.0f, 0.0f), -60.0f);
  ref_point_set(3, PointSp(50.0f, 0.0f), -50.0f);
  well_maq_control_value(1, 2);
  EXPECT_FLOAT_EQ(well_maq_head(1), -55.0f);
  EXPECT_FLOAT_EQ(well_maq_transmissivity(1), 0.0f);
  EXPECT_FLOAT_EQ(well_maq_transmissivity(2), 0.0f);
  EXPECT_FALSE(well_maq_computed_heads());
  // Once a pass of the model as it stands completed, the heads come from
  // the solution: potential 32 gives head -12 in layer 2 (unconfined, 8
  // above its base -20), potential 8 head -36 in layer 3 (4 above its base
  // -40).  At the mean, -24, layer 2 is dry and layer 3 confined.
  solve_passes_begin_after_change();
  solve_pass_completed();
  ref_constant_set(2, 32.0f);
  ref_constant_set(3, 8.0f);
  well_maq_control_value(1, 2);
  EXPECT_TRUE(well_maq_computed_heads());
  EXPECT_NEAR(well_maq_head(1), -24.0f, 1e-5);
  EXPECT_FLOAT_EQ(well_maq_transmissivity(1), 0.0f);
  EXPECT_FLOAT_EQ(well_maq_transmissivity(2), 10.0f);
  // A solve after a change of the model starts again from the reference
  // heads, whatever the passes before it, until a pass of the changed
  // model completes.
  solve_mark_changed();
  ASSERT_TRUE(solve_passes_begin_after_change());
  family_linearisation_restart();
  EXPECT_FALSE(well_maq_computed_heads());
  well_maq_control_value(1, 2);
  EXPECT_FALSE(well_maq_computed_heads());
  EXPECT_FLOAT_EQ(well_maq_head(1), -55.0f);
  solve_pass_completed();
  well_maq_control_value(1, 2);
  EXPECT_TRUE(well_maq_computed_heads());
  EXPECT_NEAR(well_maq_head(1), -24.0f, 1e-5);
  solve_pass_counter_set(0);
}

// Two head wells and a multi-aquifer well over three layers: five unknowns
// and five rows in the order of the group.
TEST_F(WellEquations, UnknownsAndRowsInTheirOrder) {
  layers(3);
  ASSERT_TRUE(well_put(1, 1, kWellHead, PointDp(0.0, 0.0), 0.5, 20.0, no_label()));
  ASSERT_TRUE(well_put(1, 1, kWellHead, PointDp(100.0, 0.0), 0.5, 21.0, no_label()));
  ASSERT_TRUE(well_put(1, 3, kWellMultiAquifer, PointDp(50.0, 50.0), 0.2, 30.0, no_label()));
  EXPECT_EQ(well_control_count(), 3);
  auto system = std::make_unique<EqSystem>();
  EqSystem& s = *system;
  s.layers = 3;
  eq_start_list(s);
  int count = 0;
  const EqGroup& g = well_eq_group();
  g.setup(s, 1, 3, count);
  ASSERT_EQ(count, 5);
  EXPECT_EQ((std::array<int, 5>{s.kind[1], s.kind[2], s.kind[3], s.kind[4], s.kind[5]}),
            (std::array<int, 5>{1, 1, -1, -1, 5}));
  EXPECT_EQ(s.l1[3], 1);
  EXPECT_EQ(s.l1[4], 2);
  EXPECT_EQ(s.l2[3], 3);
  EXPECT_EQ(s.z1[1], PointDp(0.5, 0.0));
  EXPECT_EQ(s.z1[5], PointDp(50.0, 50.0));
  EXPECT_EQ(s.nblock, 2);
  EXPECT_EQ(s.bunk[2], 6);
  int first = 0, last = 0;
  well_eq_rows_get(first, last);
  EXPECT_EQ(first, 5);
  EXPECT_EQ(last, 5);

  // The total-discharge row: 1 in the columns of the well's entries.
  count = 0;
  double d = 0.0;
  g.row(s, 5, count, d);
  ASSERT_EQ(count, 5);
  EXPECT_EQ((std::array<double, 5>{eq_row_columns().inf1[1], eq_row_columns().inf1[2], eq_row_columns().inf1[3], eq_row_columns().inf1[4], eq_row_columns().inf1[5]}),
            (std::array<double, 5>{0, 0, 1, 1, 1}));
  // A potential row of layer 2 sees only the layer-2 entry; its second
  // point (layer 3) only the layer-3 entry.
  count = 0;
  g.row(s, 4, count, d);
  EXPECT_EQ(eq_row_columns().inf1[1], 0.0);
  EXPECT_EQ(eq_row_columns().inf1[2], 0.0);
  EXPECT_EQ(eq_row_columns().inf1[3], 0.0);
  EXPECT_NE(eq_row_columns().inf1[4], 0.0);
  EXPECT_EQ(eq_row_columns().inf1[5], 0.0);
  EXPECT_NE(eq_row_columns().inf2[5], 0.0);
  EXPECT_EQ(eq_row_columns().inf2[4], 0.0);
  EXPECT_EQ(d, 0.0);
}

// The report compares the head of every layer of a screen with the head of
// its bottom layer; a layer dry at the well counts by its distance to the
// base.  Layer 1 (base 0): potential 150 is head 20, potential 0 its base;
// layer 2 (base -20): potential 400 is head 25.
TEST_F(WellEquations, ReportOfTheMultiAquiferWells) {
  layers(2);
  ASSERT_TRUE(well_put(1, 2, kWellMultiAquifer, PointDp(0.0, 0.0), 0.3, 10.0, no_label()));
  ref_constant_set(2, 400.0f);
  struct Case {
    float constant1;
    double accuracy;
    bool ok;
    const char* line;
  };
  const Case cases[] = {
      {150.0f, 0.05, false, "MAX ERR, RQRD ACC, AV ERR   5.00000E+00  5.00000E-02  5.00000E+00"},
      {150.0f, 5.0, true, "MAX ERR, RQRD ACC, AV ERR   5.00000E+00  5.00000E+00  5.00000E+00"},
      {0.0f, 0.05, true, "MAX ERR, RQRD ACC, AV ERR   0.00000E+00  5.00000E-02  0.00000E+00"},
  };
  for (const Case& c : cases) {
    ref_constant_set(1, c.constant1);
    bool ok = !c.ok;
    well_eq_report(ok, c.accuracy);
    EXPECT_EQ(ok, c.ok) << c.line;
    EXPECT_EQ(solve_output(), std::string("     1 MAQ-WELLS:\n") + c.line + "\n");
  }
}

TEST_F(WellEquations, OnlyGivenWellsAddNothing) {
  layers(1);
  ASSERT_TRUE(well_put(1, 1, kWellGiven, PointDp(0.0, 0.0), 0.5, 20.0, no_label()));
  EXPECT_EQ(well_control_count(), 0);
  bool ok = false;
  well_eq_report(ok, 0.05);
  EXPECT_TRUE(ok);
  EXPECT_EQ(solve_output(), "");
}

// Two multi-aquifer wells: each total-discharge row holds its own well's
// entries only.
TEST_F(WellEquations, TotalDischargeRowsKeepToTheirWell) {
  layers(2);
  ref_point_set(1, PointSp(300.0f, 0.0f), 20.0f);
  ref_point_set(2, PointSp(300.0f, 0.0f), 20.0f);
  ASSERT_TRUE(well_put(1, 2, kWellMultiAquifer, PointDp(0.0, 0.0), 0.3, 60.0, no_label()));
  ASSERT_TRUE(well_put(1, 2, kWellMultiAquifer, PointDp(0.0, 40.0), 0.3, 20.0, no_label()));
  solve_run_with(eq_groups(), core_work());
  solve();
  EXPECT_NEAR(well_discharge(1) + well_discharge(2), 60.0, 1e-4);
  EXPECT_NEAR(well_discharge(3) + well_discharge(4), 20.0, 1e-4);
}

}  // namespace
