// The VARE command module and the varel entry: the loops' undo of a single
// given point, estimation points, default thickness, storage limits, the
// layout listing and the working heads.
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "command/units.h"
#include "framework/core_state.h"
#include "framework/field.h"
#include "support/core_session.h"
#include "varel_fixture.h"

namespace {

const char* const kTwoSquares =
    "AQUI\nPERM 10\nTHIC 10\nBASE 0\nRETU\n"
    "POLY\nINPU A\n0 0\n10 0\n10 10\n0 10\nRETU\n"
    "POLY\nINPU B\n20 0\n30 0\n30 10\n20 10\nRETU\n";

struct Counters {
  int count, given_total, given_count, node_total, contour_total, const_total;
  bool operator==(const Counters&) const = default;
};

Counters counters() {
  const VarelTables& t = vt();
  return {t.count, t.given_total, t.given_count[1][1], t.node_total, t.contour_total, t.const_total};
}

using VarelCommandTest = VarelTest;

TEST_F(VarelCommandTest, OnePointGiveUndoesOnlyWhatItsLoopAdded) {
  core_run(kTwoSquares);
  core_run("VARE\nPOLY A\nGIVE\n2 2 1\n8 8 2\nRETU\n");
  ASSERT_EQ(vt().count, 2);
  const Counters before = counters();
  const double s1 = varel_strength_get(1), s2 = varel_strength_get(2), g1 = varel_given_strength_get(1);
  const double gamma0 = varel_contour_strength_get(1);
  const PointDp phi = varel_potential_given(1, {5, 3});

  // A contour opened by POLY and a one-point loop on it: the point goes,
  // the contour opened by the command stays (it was there before the loop).
  const std::string out = core_run("VARE\nPOLY B\nGIVE\n25 5 3\nRETU\n");
  EXPECT_NE(out.find("+++ELEMENTS OF GIVEN STRENGTH MUST HAVE MORE THAN 1 CONTROL POINT\n"
                     "THIS ENTRY HAS BEEN IGNORED+++"),
            std::string::npos)
      << out;
  Counters after = counters();
  EXPECT_EQ(after.contour_total, 2);
  after.contour_total = before.contour_total;
  EXPECT_EQ(after, before);
  EXPECT_EQ(varel_strength_get(1), s1);
  EXPECT_EQ(varel_strength_get(2), s2);
  EXPECT_EQ(varel_given_strength_get(1), g1);
  EXPECT_EQ(varel_contour_strength_get(1), gamma0);
  EXPECT_EQ(varel_potential_given(1, {5, 3}), phi);

  // A keyed line opens its own contour: the one-point loop takes that back
  // too.
  core_run("VARE\nGIVE POLY\n/B 25 5 3\nRETU\n");
  EXPECT_EQ(counters().contour_total, 2);
  EXPECT_EQ(vt().count, 2);
  EXPECT_EQ(varel_potential_given(1, {5, 3}), phi);
}

// Entries of another kind, layer or boundary after those of the current
// contour, on its polygon: they open a contour of their own there (a
// contour's varels are of one kind on one boundary of one layer), and the
// first keeps its kind.
TEST_F(VarelCommandTest, AnotherKindOnThePolygonOpensAContourOfItsOwn) {
  struct Case {
    const char* name;
    const char* entries;
    int second_kind;
  };
  const Case cases[] = {
      {"storage after given", "GIVE\n2 2 1\n8 8 2\nSTOR\n5 5\n0.3 0\n0.3 0.001\n", kVarelStorage},
      {"resistance after given", "GIVE\n2 2 1\n8 8 2\nRESI\n5 5 100 5\n", kVarelResistance},
      {"given at the bottom after given at the top", "GIVE\n2 2 1\n8 8 2\nBOTT\nGIVE\n5 5 1\n3 7 1\n", kVarelGiven},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reset_all();
    core_run(std::string(kTwoSquares) + "NSTE 1\n");
    core_run(std::string("VARE\nPOLY A\n") + c.entries + "RETU\n");
    const VarelTables& t = vt();
    ASSERT_GE(t.count, 3);
    ASSERT_EQ(t.contour_total, 2);
    EXPECT_EQ(t.contour_kind[1], kVarelGiven);
    EXPECT_EQ(t.contour_kind[2], c.second_kind);
    EXPECT_EQ(t.jmlbnptrcont[2], t.jmlbnptrcont[1]);
    EXPECT_EQ(t.jmlcont[1], 1);
    EXPECT_EQ(t.jmlcont[2], 1);
    EXPECT_EQ(t.jmlcont[3], 2);
  }
}

TEST_F(VarelCommandTest, SettingsAndWhenReturnSetsTheVarelsUp) {
  core_run(kTwoSquares);
  core_run("VARE\nPOLY A\nGIVE\n2 2 1\n8 8 2\nRETU\n");
  const std::string line = "solving for given varel strengths;      3 equations";
  // Nothing changed: no set-up.
  EXPECT_EQ(core_run("VARE\nRETU\n").find(line), std::string::npos);
  EXPECT_NE(core_run("VARE\nROOT 1 5\nRETU\n").find(line), std::string::npos);
  // FCTE above 50 stores 50 without the change mark.
  std::string out = core_run("VARE\nFCTE 60\nRETU\n");
  EXPECT_EQ(out.find(line), std::string::npos) << out;
  EXPECT_EQ(vset().contour_far_terms, 50);
  out = core_run("VARE\nFTER 60\nRETU\n");
  EXPECT_NE(out.find("+++THE MAXIMUM NUMBER OF TERMS IN THE FAR FIELD IS     50+++"), std::string::npos);
  EXPECT_NE(out.find(line), std::string::npos);
  EXPECT_EQ(vset().far_terms, 50);
  EXPECT_NE(core_run("VARE\nFTER 30\nRETU\n").find(line), std::string::npos);
  EXPECT_EQ(vset().far_terms, 30);
  core_run("VARE\nAPTE 11\nSBFA 3\nRETU\n");
  EXPECT_EQ(vset().approx_degree, 10);
  EXPECT_EQ(vset().sbfa_half, 1.5);
  // Refused values leave the settings.
  out = core_run("VARE\nAPTE 2\nFTER 2\nRETU\n");
  EXPECT_EQ(vset().approx_degree, 10);
  EXPECT_EQ(vset().far_terms, 30);
  vt().settings.sbfa_half = 1.0;  // a reset keeps it
}

TEST_F(VarelCommandTest, GiveConsAddsAConstantEntryAndNoVarel) {
  core_run(kTwoSquares);
  core_run("VARE\nPOLY A\nGIVE CONS\n5 5 2.5\nRETU\n");
  EXPECT_EQ(vt().count, 0);
  EXPECT_EQ(vt().const_total, 1);
  EXPECT_EQ(varel_const_strength_get(1), 2.5);
  // The same contour refuses points afterwards.
  const std::string out = core_run("VARE\nGIVE\n2 2 1\nRETU\n");
  EXPECT_NE(out.find("+++ILLEGAL OR MISSING PARAMETERS IN VAREL+++"), std::string::npos) << out;
  EXPECT_EQ(vt().count, 0);
}

TEST_F(VarelCommandTest, EstimationPointsAreCounted) {
  core_run(kTwoSquares);
  core_run("VARE\nPARE ON\nPOLY A\nRESI\nEXTR ON\n5 5 20\n3 3\nRETU\nVARE\nPARE OFF\nRETU\n");
  const VarelTables& t = vt();
  EXPECT_EQ(t.pa_total, 2);
  EXPECT_EQ(t.pa_count[1][1], 2);
  EXPECT_EQ(t.count, 0);
  EXPECT_EQ(t.pa_point[1], PointDp(5, 5));
  EXPECT_EQ(t.pa_value[1], 20.0);
}

// In estimation mode with EXTR, LAYE in the resistance and in the leaky
// loop names the layer whose measured heads the next points take and the
// loop goes on: the points after it are taken, the current layer stays,
// in the leaky loop as in the resistance loop.
TEST_F(VarelCommandTest, LayeInAnEstimationLoopSetsTheEstimationLayerAndStaysInTheLoop) {
  for (const char* loop : {"RESI", "LEAK"}) {
    SCOPED_TRACE(loop);
    reset_all();
    core_run(kTwoSquares);
    const std::string out =
        core_run(std::string("VARE\nPARE ON\nPOLY A\n") + loop + "\nEXTR ON\n5 5 20\nLAYE 2\n3 3 18\n4 4 17\nRETU\n");
    EXPECT_EQ(out.find("+++ILLEGAL COMMAND IN VAREL+++"), std::string::npos) << out;
    const VarelTables& t = vt();
    ASSERT_EQ(t.pa_total, 3) << out;
    EXPECT_EQ(t.pa_layer[1], 1);
    EXPECT_EQ(t.pa_layer[2], 2);
    EXPECT_EQ(t.pa_layer[3], 2);
    EXPECT_EQ(t.pa_point[3], PointDp(4, 4));
    // Entered on the current layer, which LAYE left.
    EXPECT_EQ(t.pa_count[1][1], 3);
    EXPECT_EQ(layer_get_current(), 1);
    core_run("VARE\nPARE OFF\nRETU\n");
  }
}

TEST_F(VarelCommandTest, ResistanceThicknessDefaultsToTheLastEntered) {
  core_run(kTwoSquares);
  const std::string out = core_run("VARE\nPOLY A\nRESI\n2 2 200 12.5 3\n8 8 200 12.5\nRETU\n");
  ASSERT_EQ(vt().count, 2) << out;
  EXPECT_EQ(varel_resistance_get(1, 1), 200.0);
  EXPECT_EQ(varel_head_get(1, 1), 12.5);
  EXPECT_EQ(varel_thickness_get(1), 3.0);
  EXPECT_EQ(varel_thickness_get(2), 3.0);
}

TEST_F(VarelCommandTest, StorageEntriesStopAtTheirCapacities) {
  core_run(kTwoSquares);
  time_set_step_count(76);
  std::string out = core_run("VARE\nPOLY A\nSTOR\n5 5\nRETU\n");
  EXPECT_NE(out.find("+++THE NUMBER OF TIMESTEPS (    76) EXCEEDS THE MAXIMUM OF     75\nFOR STORAGE ELEMENTS; LAST ENTRY VOID+++"),
            std::string::npos)
      << out;
  EXPECT_EQ(vt().count, 0);

  time_set_step_count(1);
  vt().storage_records = kVarelRecordCapacity;
  out = core_run("VARE\nSTOR\n5 5\n0.1 1\n0.1 1\nRETU\n");
  EXPECT_NE(out.find("+++NUMBER OF STORAGE ELEMENTS EXCEEDS MAX. (  1000); LAST ENTRY VOID +++"), std::string::npos)
      << out;
  EXPECT_EQ(vt().count, 0);
  vt().storage_records = 0;

  out = core_run("VARE\nSTOR\n5 5\n0.1 1\n0.2 2\nRETU\n");
  ASSERT_EQ(vt().count, 1) << out;
  EXPECT_EQ(vt().storage_records, 1);
  EXPECT_EQ(vt().storage_yield[1][1], 0.2);
  EXPECT_EQ(vt().storage_rate[0][1], 1.0);
}

TEST_F(VarelCommandTest, StorageHeadsReadThePreviousStepOnlyAfterStepZero) {
  core_run(kTwoSquares);
  time_set_step_count(2);
  core_run("VARE\nPOLY A\nSTOR\n5 5\n0.1 1\n0.1 1\n0.1 1\nRETU\n");
  ASSERT_EQ(vt().count, 1);
  // A previous-step head that would show if it were read.
  for (int i = 0; i <= kVarelStepCapacity; ++i) vt().storage_head[i][1] = 1000.0;
  time_set_step(0);
  const double T0 = varel_head_transmissivity(1, 1, 1, kVarelStorage, 1, {5, 5});
  EXPECT_EQ(T0, zone_transmissivity(1, {5, 5}, varel_head_potential_get(1, 1)));
  time_set_step(1);
  const double T1 = varel_head_transmissivity(1, 1, 1, kVarelStorage, 1, {5, 5});
  EXPECT_EQ(T1, zone_transmissivity(1, {5, 5}, 0.5 * (varel_head_potential_get(1, 1) + 1000.0)));
  time_set_step(0);
}

TEST_F(VarelCommandTest, ListingWritesEachPolygonOncePerRunAndThePoints) {
  core_run(kTwoSquares);
  // Contours on A, B and A again: polygon A is written for its two runs.
  core_run("VARE\nDRAW ON\nPOLY A\nRESI\n2 2 100 5\n3 3 100 5\nPOLY B\nRESI\n25 5 100 5\nPOLY A\nRESI\n7 7 100 5\n"
           "POLY B\nGIVE CONS\n25 5 1\nRETU\n");
  ASSERT_EQ(vt().count, 4);
  const std::string name =
      (std::filesystem::temp_directory_path() / ("tavro_varel_list_" + std::to_string(::getpid()) + ".txt")).string();
  constexpr int kUnit = 71;
  ASSERT_EQ(unit_open(kUnit, name, UnitForm::formatted, UnitStatus::replace), 0);
  varel_list_lines(1, kUnit);
  unit_close(kUnit);
  std::ifstream in(name);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  std::filesystem::remove(name);
  std::vector<std::string> headers;
  for (const std::string& l : lines)
    if (l.rfind("\"polygon\"", 0) == 0) headers.push_back(l.substr(0, 13));
  // The constant entry's polygon B (no point), then A, B, A of the
  // resistance varels.
  ASSERT_EQ(headers.size(), 4u) << ::testing::PrintToString(lines);
  EXPECT_EQ(headers[0], "\"polygon\" \"B ");
  EXPECT_EQ(headers[1], "\"polygon\" \"A ");
  EXPECT_EQ(headers[2], "\"polygon\" \"B ");
  EXPECT_EQ(headers[3], "\"polygon\" \"A ");
  int points = 0;
  for (size_t i = 0; i < lines.size(); ++i)
    if (lines[i] == "\"varel point\" \"resistance\" 1") {
      ++points;
      ASSERT_LT(i + 1, lines.size());
      EXPECT_EQ(lines[i + 1].size(), 46u);
    }
  EXPECT_EQ(points, 4);
  EXPECT_NE(std::find(lines.begin(), lines.end(), "  2.000000000000000D+00  2.000000000000000D+00"), lines.end())
      << ::testing::PrintToString(lines);
}

}  // namespace
