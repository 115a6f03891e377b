// The line-sink equation group: its unknowns and rows, and the solved
// model: heads at the control points of head line-sinks, the resistance
// condition of resistance line-sinks, and the accuracy report.
#include <cmath>
#include <string>
#include <vector>

#include "framework/elements_fixture.h"
#include "framework/equation_group.h"
#include "framework/field.h"
#include "framework/kernel_variants.h"
#include "linesinks/linesinks.h"
#include "positions/model_origin.h"
#include "solve/assembly.h"

namespace {

using LinesinkEquations = ElementsTest;

const EqGroup& group() { return linesink_eq_group(); }

// |(h - h*)/c - sigma/w - N| of a resistance line-sink in layer 1, with h
// the computed head at its mid point and N the given leakage there.
double resistance_mismatch(int n, float c) {
  const PointSp zm = linesink_zmid(n);
  const double h = field_head_dp(1, widen(zm));
  const double leakage = field_leakage_given_sp(1, 1, zm, field_sat_top_sp(1, zm));
  return std::fabs((h - linesink_head(n)) / c - linesink_strength(n) / linesink_width(n) - leakage);
}

TEST_F(LinesinkEquations, UnknownsFollowLayersThenKindsAndOnlyTheirLayerSeesThem) {
  aquifer_check_layer(2);
  core_run("LINE\nLAYE 2\nRESI\n0 50 10 50 1 5 1\n0 60 10 60 1 5 1\nLAYE 1\nHEAD\n0 0 10 0 1\n0 10 10 10 2\n"
           "0 20 10 20 3\nGIVE\n0 30 10 30 9\nRETU\n");
  ASSERT_EQ(group().control_count(), 5);
  EqSystem& s = solve_system();
  s.layers = 2;
  s.nblock = 1;
  s.brow[1] = s.bunk[1] = 1;
  int count = 0;
  group().setup(s, 1, 2, count);
  ASSERT_EQ(count, 5);
  const double y[] = {0, 10, 20, 50, 60};
  for (int i = 1; i <= 5; ++i) {
    EXPECT_EQ(s.z1[i], PointDp(5, y[i - 1])) << i;
    EXPECT_EQ(s.l1[i], i <= 3 ? 1 : 2);
    EXPECT_EQ(s.kind[i], 1);
  }
  EXPECT_EQ(s.nblock, 2);
  EXPECT_EQ(s.brow[2], 6);
  EXPECT_EQ(s.bunk[2], 6);
  // A potential row of another family in layer 2: the columns of layer 1
  // are 0, those of layer 2 the unit potentials there.
  const int row = 6;
  s.z1[row] = PointDp(30, 55);
  s.l1[row] = 2;
  s.kind[row] = 1;
  s.z2[row] = PointDp();
  double d = 0.0;
  count = 0;
  group().row(s, row, count, d);
  ASSERT_EQ(count, 5);
  for (int j = 1; j <= 3; ++j) EXPECT_EQ(eq_row_columns().inf1[j], 0.0) << j;
  EXPECT_EQ(eq_row_columns().inf1[4], linesink_omega_unit(PointSp(30, 55), PointSp(0, 50), PointSp(10, 50)).real());
  EXPECT_FALSE(s.rowflag[row]);
  EXPECT_EQ(d, 0.0);
}

// The rows of the potential and of the stream function take their
// columns from the vector kernels, many line-sinks at once: at map
// coordinates, on an element's own control point, beside its ends and far
// away, in a list whose entries do not follow each other (given
// line-sinks between them) and runs past a block of 64, every column is
// the unit function of linesink_omega_of bit for bit, with the jump of the
// cut in a row of the flow across a segment, in every vector variant.
TEST_F(LinesinkEquations, PotentialRowsAreTheUnitFunctionsBitForBitInEveryVariant) {
  std::string model = "LINE\n";
  for (int k = 0; k < 150; ++k) {
    const double x = 500000.0 + 37.0 * (k % 15), y = 6000000.0 + 41.0 * (k / 15);
    model += std::string(k % 4 == 3 ? "GIVE\n" : "HEAD\n") + std::to_string(x) + " " + std::to_string(y) + " " +
             std::to_string(x + 20.0 + k % 7) + " " + std::to_string(y + 3.0 * (k % 5)) + " 1\n";
  }
  core_run(model + "RETU\n");
  const int m = linesink_count_of(kLinesinkHead, 1);
  ASSERT_GT(m, 64);
  EqSystem& s = solve_system();
  s.layers = 1;
  eq_start_list(s);
  int count = 0;
  group().setup(s, 1, 1, count);
  group().before_rows(s);
  const int* list = linesink_list(kLinesinkHead, 1);
  const int n = list[5];
  const PointSp end = linesink_z1(n);
  const PointDp points[] = {widen(linesink_zmid(n)), widen(end) + PointDp(1e-3, 0.0), widen(end) + PointDp(0.0, 2.0),
                            position_query(PointDp(500300.0, 6000200.0)),
                            position_query(PointDp(520000.0, 5990000.0))};
  const int row = kEqMaxRows + 1;
  for (const KernelVariant v : {KernelVariant::baseline, KernelVariant::avx2, KernelVariant::avx512}) {
    if (!kernel_variant_runs(v)) continue;
    const KernelVariant before = kernel_variant();
    ASSERT_TRUE(kernel_variant_set(v));
    for (const PointDp z : points)
      for (const int kind : {int{kEqPotential}, int{kEqStream}, -int{kEqStream}}) {
        SCOPED_TRACE(std::string(kernel_variant_name(v)) + ", kind " + std::to_string(kind) + " at " + xy(z));
        s.z1[row] = z;
        s.z2[row] = points[3];
        s.l1[row] = s.l2[row] = 1;
        s.f1[row] = s.f2[row] = 1.0;
        s.kind[row] = kind;
        double d = 0.0;
        count = 0;
        group().row(s, row, count, d);
        ASSERT_EQ(count, m);
        const PointSp z1(s.z1[row]), z2(s.z2[row]);
        for (int j = 1; j <= m; ++j) {
          const LinesinkShape& shape = linesink_shapes()[list[j]];
          const PointSp at1 = linesink_omega_of(z1, shape), at2 = linesink_omega_of(z2, shape);
          double inf1 = kind == kEqPotential ? at1.real() : at1.imag();
          if (kind < 0) inf1 += linesink_psi_cut_of(z2, z1, shape);
          ASSERT_EQ(eq_row_columns().inf1[j], inf1) << j;
          ASSERT_EQ(eq_row_columns().inf2[j], kind < 0 ? static_cast<double>(at2.imag()) : 0.0) << j;
        }
      }
    kernel_variant_set(before);
  }
}

TEST_F(LinesinkEquations, GivenLinesinksAddNoUnknownsAndNoReport) {
  core_run("LINE\nGIVE\n0 0 10 0 1\nRETU\n");
  EXPECT_EQ(group().control_count(), 0);
  bool ok = false;
  core_output_take();
  group().report(ok, 1e-8);
  EXPECT_TRUE(ok);
  EXPECT_EQ(core_output_take(), "");
}

TEST_F(LinesinkEquations, SolvedModelMeetsTheHeadAndResistanceConditions) {
  // k = 1, H = 10, base 0: heads near 12 to 16 keep the aquifer confined.
  const std::string out = core_run(
      "REFE\n0 500 14\nRETU\n"
      "GIVE\nUNIF 0.05 30\nRAIN 0.0005 0 0 400 300 10\nRETU\n"
      "WELL\nGIVE\n-60 80 40\nRETU\n"
      "LINE\nHEAD\n-50 0 50 0 15\n100 -30 100 30 12 [east]\n"
      "RESI\n0 100 40 150 10 16 2\n"
      "MRES\n-100 -100 -60 -120 5 20 13 14 3\n"
      "RETU\nSOLV\nITER 1e-5 10\n");
  ASSERT_EQ(linesink_count_get(), 4);
  // The head at each head line-sink's control point is its head.
  EXPECT_NEAR(field_head_dp(1, widen(linesink_zmid(1))), 15.0, 1e-4);
  EXPECT_NEAR(field_head_dp(1, widen(linesink_zmid(2))), 12.0, 1e-4);
  EXPECT_NEAR(field_head_dp(1, PointDp(0, 500)), 14.0, 1e-4);
  // The resistance conditions: head difference over the resistance equals
  // the strength density plus the given leakage (RES1 of the
  // multi-resistance line-sink while its head is not above 13).
  const double h4 = field_head_dp(1, widen(linesink_zmid(4)));
  const float c4 = h4 <= 13.0 ? 5.0f : 20.0f;
  const double scale = std::fabs(linesink_strength(3) / 2.0) + std::fabs(linesink_strength(4) / 3.0);
  EXPECT_LT(resistance_mismatch(3, 10.0f), 1e-4 * scale);
  EXPECT_LT(resistance_mismatch(4, c4), 1e-4 * scale);
  EXPECT_NE(linesink_strength(3), 0.0f);
  // Every pass reports the resistance conditions in one line: the text,
  // the accuracy and the largest mismatch, both as 1PE13.5; the last pass
  // met the accuracy.
  EXPECT_NE(out.find("LS REQUIRED ACCURACY,(DISCH-COMP.DISCH)/AVG.DISCH  5.00000E-02"), std::string::npos);
  const std::string head = "LS REQUIRED ACCURACY,(DISCH-COMP.DISCH)/AVG.DISCH  1.00000E-05";
  const size_t at = out.rfind(head);
  ASSERT_NE(at, std::string::npos) << out;
  const std::string worst = out.substr(at + head.size(), 14);
  EXPECT_EQ(worst.size(), 14u);
  EXPECT_EQ(worst[13], '\n');
  EXPECT_EQ(worst.substr(3, 1), ".");
  EXPECT_EQ(worst.substr(9, 1), "E");
  EXPECT_LT(std::stod(worst), 1e-5);
  EXPECT_EQ(out.find("+++MAXIMUM ITERATIONS"), std::string::npos);
  EXPECT_TRUE(linesink_nonlinear());
}

TEST_F(LinesinkEquations, ReportFailsAboveTheAccuracy) {
  core_run("REFE\n0 500 14\nRETU\nLINE\nRESI\n0 0 20 0 10 12 1\nRETU\n");
  linesink_strength_set(1, 0.3f);  // not a solution
  bool ok = true;
  core_output_take();
  group().report(ok, 1.0e-8);
  EXPECT_FALSE(ok);
  const std::string out = core_output_take();
  EXPECT_EQ(out.rfind("LS REQUIRED ACCURACY,(DISCH-COMP.DISCH)/AVG.DISCH  1.00000E-08", 0), 0u) << out;
  // The text, two numbers of 13 characters and the line end.
  EXPECT_EQ(out.size(), std::string("LS REQUIRED ACCURACY,(DISCH-COMP.DISCH)/AVG.DISCH").size() + 26u + 1u);
}

}  // namespace
