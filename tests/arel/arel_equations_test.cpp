// The area-element equations: resistance, multi-resistance and leaky
// elements solve so that their leakage meets the resistance condition at
// the control point, and the accuracy report says so.
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "command/units.h"

#include "arel_fixture.h"
#include "framework/field.h"

namespace {

using ArelEquations = ArelTest;

// The strengths come out of the solve, but head and leakage are then evaluated afresh at each
// control point through the field functions, so the condition is checked against the whole model
// and not against the solver's own figures.
TEST_F(ArelEquations, AResistanceElementOverAFixedHeadMeetsItsCondition) {
  core_run("AQUI\nPERM 10\nTHIC 10\nBASE 0\nRETU\nREFE\n2000 0 30\nRETU\n");
  core_run("AREL\nRESI\n0 0 100 0 100 100 0 100 50 25\nBOTT\nRESI\n300 0 400 0 400 80 300 80 80 40\nRETU\n");
  ASSERT_EQ(arel_equation_count(), 2);
  const std::string out = core_run("SOLV\n");
  EXPECT_NE(out.find("RESISTANCE ELEMENTS WITH GIVEN HEAD:"), std::string::npos) << out;
  EXPECT_NE(out.find("(DIFF IN HEAD/RESISTANCE-LEAKAGE)/AVERAGE LEAKAGE="), std::string::npos) << out;
  const ArelTables& t = arel_tables();
  for (int n = 1; n <= 2; ++n) {
    const PointSp zc = t.geo[n].zc;
    const double h = field_head_dp(1, widen(zc));
    // Positive strength is upward flow, so the difference turns with the side: at the top
    // (boundary 1) water leaves when the head is above head1, at the bottom it enters when head1
    // is the higher. A head of 27 over the first element's 25 with resistance 50 would give (27 -
    // 25) / 50 = 0.04.
    const double dh = t.boundary[n] == 1 ? h - t.head1[n] : t.head1[n] - h;
    const double leakage = field_leakage_dp(1, t.boundary[n], widen(zc), 0.0);
    EXPECT_NE(t.strength[n], 0.0f);
    EXPECT_NEAR(leakage, t.strength[n], 1e-6 * std::fabs(t.strength[n]));
    EXPECT_NEAR(dh / t.resistance[n], t.strength[n], 1e-5 * std::fabs(t.strength[n])) << n;
  }
  EXPECT_LT(t.report_ratio[0], 1e-5f);
}

// The layer 2 well stands at (150, 50), the centre of the leaky element, and so draws the heads of
// the two layers apart just where the leaky condition is checked.
TEST_F(ArelEquations, LeakyAndMultiResistanceElementsInTwoLayers) {
  core_run("AQUI\nLAYE 2\nPERM 5\nTHIC 10\nBASE -20\nLAYE 1\nPERM 10\nTHIC 10\nBASE 0\nRETU\n"
           "REFE\n2000 0 30\nRETU\nWELL\nLAYE 2\nGIVE\n150 50 300 0.3\nRETU\n");
  core_run("AREL\nLAYE 1\nLEAK\n100 0 200 0 200 100 100 100 20\nMRES\n-200 0 -100 0 -100 100 -200 100 30 60 29 28 31\nRETU\n");
  ASSERT_EQ(arel_equation_count(), 2);
  core_run("SOLV\nITER 5\n");
  const ArelTables& t = arel_tables();
  const int leaky = t.leaky_list[1][1];
  const PointDp zl = widen(t.geo[leaky].zc);
  const double dh = field_head_dp(2, zl) - field_head_dp(1, zl);
  EXPECT_NE(t.strength[leaky], 0.0f);
  EXPECT_NEAR(dh / 20.0, t.strength[leaky], 1e-4 * std::fabs(t.strength[leaky]));
  // The leaky element takes from layer 2 what it gives layer 1.
  EXPECT_NEAR(field_leakage_dp(1, 2, zl, 0.0), t.strength[leaky], 1e-6);
  const int multi = t.list[kArelMultiResistance][1][1][1];
  const PointDp zm = widen(t.geo[multi].zc);
  const double h = field_head_dp(1, zm);
  // The solved head itself picks the pair: above the separating head 29 resistance 60 acts towards
  // head 31, otherwise 30 towards 28. At 29.5 the strength is (29.5 - 31) / 60 = -0.025, at 28.6
  // it is (28.6 - 28) / 30 = 0.02.
  const double c = h > 29.0 ? 60.0 : 30.0, hstar = h > 29.0 ? 31.0 : 28.0;
  // The added 1e-7 keeps the tolerance above zero when the head comes out close to the given one
  // and the strength nearly vanishes.
  EXPECT_NEAR((h - hstar) / c, t.strength[multi], 1e-4 * std::fabs(t.strength[multi]) + 1e-7);
}

// A given element has a known strength, so it adds no unknown and must leave the equation count at
// 0.
TEST_F(ArelEquations, NoAreaElementsNoRowsAndNoReport) {
  core_run("AQUI\nPERM 10\nTHIC 10\nBASE 0\nRETU\nREFE\n2000 0 30\nRETU\nAREL\nGIVE\n0 0 10 0 10 10 0 10 0.01\nRETU\n");
  EXPECT_EQ(arel_equation_count(), 0);
  const std::string out = core_run("SOLV\n");
  EXPECT_EQ(out.find("RESISTANCE ELEMENTS WITH GIVEN HEAD:"), std::string::npos);
  EXPECT_EQ(out.find("+++"), std::string::npos) << out;
}

TEST_F(ArelEquations, ControlHeadOfALeakyElementBeforeAnySolution) {
  core_run("AQUI\nLAYE 2\nPERM 5\nTHIC 10\nBASE -20\nLAYE 1\nPERM 10\nTHIC 8\nBASE 0\nRETU\n");
  ASSERT_TRUE(add(kArelLeaky, 1, 1, square(0, 0, 10)));
  // With no solution yet, the control head starts at the top of the layer: 0 + 8 = 8 in layer 1
  // and -20 + 10 = -10 in layer 2. The returned values equal permeability times thickness, 10 * 8
  // = 80 and 5 * 10 = 50.
  EXPECT_FLOAT_EQ(arel_control_head(1, 1, kArelLeaky, 1), 80.0f);
  EXPECT_FLOAT_EQ(arel_tables().ctrl_head[0][1], 8.0f);
  EXPECT_FLOAT_EQ(arel_control_head(2, 1, kArelLeaky, 2), 50.0f);
  EXPECT_FLOAT_EQ(arel_tables().ctrl_head[1][1], -10.0f);
}

}  // namespace

namespace {

// The tables are filled through the front end's entry with identical squares, which shows that
// duplicates are accepted, and the typed command then has to refuse one more.
TEST_F(ArelTest, TheCommandRefusesTheElementPastTheCapacity) {
  for (int n = 0; n < kArelCapacity; ++n)
    ASSERT_TRUE(arel_add_element(kArelGiven, 1, 1, 1, {}, {0, 0}, {1, 0}, {1, 1}, {0, 1}, 0, 0, 0, 0, 0, 0, 0, 1,
                                 codes("").data()));
  const std::string out = core_run("AREL\nGIVE\n0 0 10 0 10 10 0 10 5\nRETU\n");
  EXPECT_NE(out.find("+++NUMBER OF ELEMENTS EXCEEDS MAX. (3000); LAST ENTRY VOID +++"), std::string::npos) << out;
  EXPECT_EQ(arel_count(), kArelCapacity);
}

TEST_F(ArelTest, EntryFormsStoreOrderedCornersLabelsAndDefaults) {
  // The first element is typed clockwise on one line, the second corner by corner with its label
  // on the value line; the first RESI gives a thickness and the second leaves it out.
  core_run("AREL\nGIVE\n0 0 0 10 10 10 10 0 5\n0 0\n10 0\n10 10\n0 10\n5 [A_1]\n"
           "RESI\n0 0 10 0 10 10 0 10 50 25 3\n0 0 10 0 10 10 0 10 50 25\n"
           "LKUP OFF\nLEAK\n0 0 10 0 10 10 0 10 20\nRETU\n");
  const ArelTables& t = arel_tables();
  ASSERT_EQ(arel_count(), 5);
  EXPECT_EQ(t.corner[0][1], PointSp(0, 10));
  EXPECT_EQ(t.corner[1][1], PointSp(0, 0));
  // The underscore typed in a label is stored as a blank, and the label is padded to 16 characters
  // without a terminator, hence the explicit length.
  EXPECT_EQ(std::string(t.label[2], 16), "[A 1]           ");
  EXPECT_EQ(t.strength[2], 5.0f);
  EXPECT_EQ(t.thickness[3], 3.0f);
  EXPECT_EQ(t.thickness[4], 3.0f);  // the default became 3
  EXPECT_EQ(t.porosity[5], 0.3f);
  EXPECT_EQ(t.boundary[5], 1);
  // The leaky element at the bottom of layer 1 raised the layers in use.
  EXPECT_EQ(aquifer_layer_count(), 2);
  EXPECT_EQ(t.geo[5].zc, PointSp(5, 5));  // prepared at RETU
}

TEST_F(ArelTest, LayoutRecordsOfALayer) {
  for (bool& on : arel_tables_mut().draw_switch) on = true;
  ASSERT_TRUE(add(kArelGiven, 1, 1, {PointDp(-12.5, 300), PointDp(0, 300), PointDp(0, 310), PointDp(-12.5, 310)}));
  ASSERT_TRUE(add(kArelGiven, 1, 1, square(0, 0, 10)));
  ASSERT_TRUE(add(kArelResistance, 1, 2, square(0, 0, 10)));
  ASSERT_TRUE(add(kArelGiven, 2, 1, square(0, 0, 10)));
  const std::string name = std::string(::testing::TempDir()) + "arel_layout.txt";
  constexpr int kUnit = 92;
  ASSERT_EQ(unit_open(kUnit, name, UnitForm::formatted, UnitStatus::replace), 0);
  arel_write_layout(1, kUnit);
  unit_close(kUnit);
  std::ifstream in(name);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  // Each element writes a header and five points, six lines in all. Layer 1 holds three elements,
  // so 3 * 6 = 18; the one in layer 2 is left out. The fifth point repeats the first to close the
  // outline.
  ASSERT_EQ(lines.size(), 18u);
  EXPECT_EQ(lines[0], "\"arel given\" \"\" 5");
  EXPECT_EQ(lines[1], " -1.250000000000000D+01  3.000000000000000D+02");
  EXPECT_EQ(lines[5], lines[1]);
  EXPECT_EQ(lines[12], "\"arel resis\" \"\" 5");
}

}  // namespace
