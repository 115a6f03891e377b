// The solution file carries the whole model: a model of two layers with
// every family built so far survives SAVE and READ, table for table and in
// the potential it computes.
#include <algorithm>
#include <cstring>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "arel/arel.h"
#include "doublets/doublets.h"
#include "droot/droot.h"
#include "framework/field.h"
#include "given/given.h"
#include "linesinks/linesinks.h"
#include "registry/dispatch.h"
#include "sections_fixture.h"
#include "solve/superblock.h"
#include "wells/wells.h"

namespace {

using SolutionFileRoundTrip = SectionsTest;

const PointDp kTestPoints[] = {{50, 50}, {-150, -75}, {350, 20}, {-700, 10}, {1000, 900}};

std::vector<PointDp> potentials() {
  std::vector<PointDp> values;
  for (int layer = 1; layer <= 2; ++layer)
    for (PointDp z : kTestPoints) {
      values.push_back(field_omega_dp(layer, z));
      values.push_back(field_discharge_dp(layer, z));
    }
  return values;
}

TEST_F(SolutionFileRoundTrip, EveryTableAndThePotentialSurvive) {
  build_aquifer();
  build_elements();
  core_run("SOLV\n");
  ASSERT_EQ(aquifer_layer_count(), 2);
  const std::vector<PointDp> before = potentials();
  const int doublets = doublet_count(), atar_points = aquitard_data_count();
  ASSERT_GT(doublets, 0);
  ASSERT_GT(atar_points, 2);
  const std::string saved = save("a.sol");
  ASSERT_NE(saved.find("SOLUTION FILE HAS BEEN WRITTEN"), std::string::npos) << saved;

  field_reset_all();
  ASSERT_EQ(well_count(), 0);
  const std::string out = read("a.sol");
  ASSERT_NE(out.find("SOLUTION FILE HAS BEEN READ"), std::string::npos) << out;
  EXPECT_EQ(out.find("+++"), std::string::npos) << out;

  EXPECT_EQ(potentials(), before);
  // Written again, the model read back gives the same file: every item of
  // every section came back as it was.
  save("b.sol");
  const std::vector<char> a = bytes("a.sol"), b = bytes("b.sol");
  ASSERT_EQ(a.size(), b.size());
  const auto diff = std::mismatch(a.begin(), a.end(), b.begin());
  EXPECT_TRUE(diff.first == a.end()) << "first difference at byte " << (diff.first - a.begin());
  // A few tables by name, against what was built.
  EXPECT_EQ(well_count(), 6);
  EXPECT_EQ(well_total_maq(), 1);
  EXPECT_EQ(well_label(1), "[g1]            ");
  EXPECT_EQ(linesink_count_of(kLinesinkMultiResistance, 2), 1);
  EXPECT_EQ(linesink_label(4), "[mres]          ");
  EXPECT_EQ(given_pond_count(), 2);
  EXPECT_EQ(droot_count(), 2);
  EXPECT_EQ(doublet_count(), doublets);
  EXPECT_EQ(zone_count(), 1);
  EXPECT_EQ(mhead_count(), 2);
  EXPECT_EQ(aquitard_data_count(), atar_points);
  EXPECT_EQ(bn_polygon_count(), 2);
}

TEST_F(SolutionFileRoundTrip, SuperblocksOnEvaluateAsBeforeTheSave) {
  // 30 boxes, whose file blocks of column and row centres carry 30 values
  // although 6 and 5 of them mean anything.
  solve_on_superblocks();
  ASSERT_EQ(sblock_box_count(), 30);
  const std::vector<PointDp> before = potentials();
  save("a.sol");
  field_reset_all();
  ASSERT_FALSE(sblock_in_use());
  const std::string out = read("a.sol");
  ASSERT_NE(out.find("SOLUTION FILE HAS BEEN READ"), std::string::npos) << out;
  EXPECT_TRUE(sblock_in_use());
  EXPECT_EQ(sblock_box_count(), 30);
  EXPECT_EQ(sblock_columns(), 6);
  EXPECT_EQ(sblock_rows(), 5);
  EXPECT_EQ(potentials(), before);
  save("b.sol");
  EXPECT_EQ(bytes("a.sol"), bytes("b.sol"));
  // And with the superblocks switched off the direct sums agree too.
  sblock_set_on(false);
  const std::vector<PointDp> direct = potentials();
  field_reset_all();
  read("a.sol");
  sblock_set_on(false);
  EXPECT_EQ(potentials(), direct);
}

TEST_F(SolutionFileRoundTrip, ReadReplacesADifferentModel) {
  build_aquifer();
  build_elements();
  core_run("SOLV\n");
  const std::vector<PointDp> before = potentials();
  save("a.sol");
  // Another model in the tables: more wells, other flow, other polygons.
  field_reset_all();
  well_put(1, 1, kWellGiven, {5, 5}, 0.3, 7, nullptr);
  well_put(1, 1, kWellGiven, {6, 5}, 0.3, 7, nullptr);
  given_uniform_flow_set(1, 3, 90);
  core_run("POLY\nINPU Q\n0 0\n1 0\n1 1\nRETURN\n");
  read("a.sol");
  EXPECT_EQ(potentials(), before);
  EXPECT_EQ(well_count(), 6);
  EXPECT_EQ(bn_polygon_count(), 2);
}

TEST_F(SolutionFileRoundTrip, CrackInLayerTwoKeepsItsData) {
  build_aquifer();
  build_elements();
  save("a.sol");
  field_reset_all();
  read("a.sol");
  ASSERT_EQ(droot_count(), 2);
  // Sorted by layer: the canal of layer 1 first, the crack second.
  EXPECT_EQ(droot_element(1).kind, kDrootCanal);
  EXPECT_EQ(droot_element(1).head, 13.0f);
  const DrootElement& crack = droot_element(2);
  EXPECT_EQ(crack.kind, kDrootCrack);
  EXPECT_EQ(crack.layer, 2);
  EXPECT_EQ(crack.transmissivity, 4.0f);
  EXPECT_EQ(crack.width, 0.2f);
  EXPECT_EQ(crack.porosity, 0.35f);
}

TEST_F(SolutionFileRoundTrip, UniformFlowAnglesOfAllSixLayersSurvive) {
  aquifer_check_layer(6);
  const float angles[] = {0, 10, -20, 30, 135, -150, 75};
  for (int layer = 1; layer <= 6; ++layer) given_uniform_flow_set(layer, 0.1f * layer, angles[layer]);
  save("a.sol");
  field_reset_all();
  aquifer_check_layer(2);
  read("a.sol");
  ASSERT_EQ(aquifer_layer_count(), 6);
  for (int layer = 1; layer <= 6; ++layer) {
    double q0 = 0, angle = 0;
    given_uniform_flow_get(layer, q0, angle);
    EXPECT_FLOAT_EQ(static_cast<float>(q0), 0.1f * layer) << layer;
    // Layers 5 and 6 take their angles from the directions in the file.
    EXPECT_NEAR(angle, angles[layer], 1e-4) << layer;
  }
}

TEST_F(SolutionFileRoundTrip, AquitardPolygonsBeyondTheDataPointsKeepTheirLayers) {
  // Three aquitard polygons in three layers and a single data point: the
  // layers of the polygons travel in the places of the data points.
  aquifer_check_layer(3);
  core_run("POLY\nINPU P1\n0 0\n10 0\n10 10\nRETURN\nPOLY\nINPU P2\n20 0\n30 0\n30 10\nRETURN\n"
           "POLY\nINPU P3\n40 0\n50 0\n50 10\nRETURN\n");
  aquitard_add_zone(1, 1);
  aquitard_add_zone(2, 2);
  const int g = aquitard_add_zone(3, 3);
  aquitard_store_point(kRres, 3, 1, g, {45, 3}, 0.0, 50.0, nullptr, nullptr, 0, nullptr);
  save("a.sol");
  field_reset_all();
  read("a.sol");
  ASSERT_EQ(aquitard_zone_count(), 3);
  EXPECT_EQ(aquitard_zone_layer(1), 1);
  EXPECT_EQ(aquitard_zone_layer(2), 2);
  EXPECT_EQ(aquitard_zone_layer(3), 3);
}

TEST_F(SolutionFileRoundTrip, EmptyModelWritesCountsAndReadsBack) {
  const std::string out = save("empty.sol");
  ASSERT_NE(out.find("SOLUTION FILE HAS BEEN WRITTEN"), std::string::npos);
  well_put(1, 1, kWellGiven, {5, 5}, 0.3, 7, nullptr);
  const std::string in = read("empty.sol");
  ASSERT_NE(in.find("SOLUTION FILE HAS BEEN READ"), std::string::npos) << in;
  EXPECT_EQ(well_count(), 0);
}

// The near lists of the superblock boxes name wells and line-sinks; after
// the model reset they name none, or the empty model's file would not read.
TEST_F(SolutionFileRoundTrip, AResetAfterASuperblockSolveWritesAFileThatReadsBack) {
  solve_on_superblocks();
  core_run("RESET\nY\n");
  ASSERT_EQ(well_count(), 0);
  ASSERT_NE(save("reset.sol").find("SOLUTION FILE HAS BEEN WRITTEN"), std::string::npos);
  const std::string in = read("reset.sol");
  EXPECT_NE(in.find("SOLUTION FILE HAS BEEN READ"), std::string::npos) << in;
  EXPECT_EQ(in.find("+++"), std::string::npos) << in;
}

// Eleven elements of one family near a box of the second layer stop a
// superblock build there.  Every box was started afresh in the first layer:
// what a family listed in the second layer in the build before goes with
// the rest of the box's counts, or the file written next holds counts that
// do not add up and does not read back.  One row a family listed before
// (the area element, the line-sinks, the wells) and the family that stops
// the build.
struct StoppedBuildCase {
  const char* name;
  const char* listed;  // entered before the first build, in layer 2
  bool wells_stop;     // eleven wells stop the second build, else line-sinks
};

std::string eleven_line_sinks() {
  // Across the window, near every box.
  std::string lines = "LINE\nLAYE 2\nGIVE\n";
  for (int i = 0; i < 11; ++i) {
    const int y = 900 - 100 * i;
    lines += "-900 " + std::to_string(-y) + " 900 " + std::to_string(y) + " 0.1\n";
  }
  return lines + "RETU\n";
}

std::string eleven_wells() {
  // In one box.
  std::string lines = "WELL\nLAYE 2\nGIVE\n";
  for (int i = 0; i < 11; ++i) lines += std::to_string(-600 + 20 * i) + " -600 5 0.3\n";
  return lines + "RETU\n";
}

TEST_F(SolutionFileRoundTrip, ASuperblockBuildStoppedInALowerLayerWritesAFileThatReadsBack) {
  const StoppedBuildCase cases[] = {
      {"area element", "AREL\nLAYE 2\nTOP\nGIVE\n-50 -50 50 -50 50 50 -50 50 0.001 [sq a]\nTOP\nRETU\n", false},
      {"area element, wells stop", "AREL\nLAYE 2\nTOP\nGIVE\n-50 -50 50 -50 50 50 -50 50 0.001\nTOP\nRETU\n", true},
      {"line-sink", "LINE\nLAYE 2\nGIVE\n-900 900 900 -900 0.2 [diag]\nRETU\n", true},
      {"wells", "WELL\nLAYE 2\nGIVE\n500 500 3 0.3\n-500 500 3 0.3\n500 -500 3 0.3\nRETU\n", false},
  };
  for (const StoppedBuildCase& c : cases) {
    SCOPED_TRACE(c.name);
    field_reset_all();
    core_run(
        "AQUI\nLAYE 1\nPERM 10\nTHIC 20\nBASE 0\nLAYE 2\nPERM 8\nTHIC 12\nBASE -20\nLAYE 1\nRETU\n"
        "REFE\nLAYE 1\n-2000 0 25\nLAYE 2\n-2000 0 24\nRETU\n" +
        std::string(c.listed) + "SUPE\nBWIN -1000 -1000 1000 1000\nXBOX 2\nRETU\nSOLV\n");
    ASSERT_TRUE(sblock_in_use());
    ASSERT_EQ(sblock_box_count(), 4);
    const std::string stopped = core_run((c.wells_stop ? eleven_wells() : eleven_line_sinks()) + "SOLV\n");
    ASSERT_NE(stopped.find(c.wells_stop ? "+++THE NUMBER OF WELLS IN BOX NR    1 EXCEEDS"
                                        : "+++THE NUMBER OF LINESINKS IN BOX NR    1 EXCEEDS"),
              std::string::npos)
        << stopped;
    ASSERT_FALSE(sblock_in_use());
    for (int box = 1; box <= 5; ++box) EXPECT_EQ(arel_box_element_count(box, 2), 0) << box;

    ASSERT_NE(save("stopped.sol").find("SOLUTION FILE HAS BEEN WRITTEN"), std::string::npos);
    const int wells = well_count(), line_sinks = linesink_count_get(), areas = arel_count();
    field_reset_all();
    const std::string in = read("stopped.sol");
    EXPECT_NE(in.find("SOLUTION FILE HAS BEEN READ"), std::string::npos) << in;
    EXPECT_EQ(in.find("+++"), std::string::npos) << in;
    EXPECT_EQ(well_count(), wells);
    EXPECT_EQ(linesink_count_get(), line_sinks);
    EXPECT_EQ(arel_count(), areas);
    save("again.sol");
    EXPECT_EQ(bytes("stopped.sol"), bytes("again.sol"));
  }
}

TEST_F(SolutionFileRoundTrip, ANotANumberInTheFileIsRefusedAndTheModelStays) {
  build_aquifer();
  build_elements();
  well_put(1, 1, kWellGiven, {70, -30}, 0.3, 123.25, nullptr);
  core_run("SOLV\n");
  save("a.sol");
  // The well's discharge, found by its bytes, becomes a NaN.
  std::vector<char> file = bytes("a.sol");
  const float discharge = 123.25f;
  char pattern[4];
  std::memcpy(pattern, &discharge, 4);
  const auto at = std::search(file.begin(), file.end(), pattern, pattern + 4);
  ASSERT_NE(at, file.end());
  const float nan = std::numeric_limits<float>::quiet_NaN();
  std::memcpy(&*at, &nan, 4);
  {
    std::ofstream out(path("bad.sol"), std::ios::binary);
    out.write(file.data(), static_cast<std::streamsize>(file.size()));
  }
  const std::vector<PointDp> before = potentials();
  const int wells = well_count();
  const std::string out = read("bad.sol");
  EXPECT_NE(out.find("+++I/O ERROR OCCURRED, PLEASE TRY AGAIN+++"), std::string::npos) << out;
  EXPECT_EQ(out.find("SOLUTION FILE HAS BEEN READ"), std::string::npos) << out;
  EXPECT_EQ(well_count(), wells);
  EXPECT_EQ(potentials(), before);
}

// The file carries TERM far-field terms of each doublet; just beyond the
// far-field distance the functions use up to MINT + TERM of them, which a
// READ builds again from the coefficients as the solve did.  At map
// coordinates, at points just beyond each doublet's far circle, the
// discharge and potential read back are those of the session.
TEST_F(SolutionFileRoundTrip, DoubletsReadBackGiveTheFarFieldOfTheSession) {
  for (const char* terms : {"18", "0", "200"}) {
    field_reset_all();
    core_run(std::string("POLY\nINPU Z1\n500000 6000000\n500100 6000000\n500100 6000100\n500000 6000100\nRETURN\n"
             "AQUI\nPERM 10\nTHIC 20\nBASE 0\nPOLY Z1\nPERM 500050 6000050 2\nRETU\n"
             "GIVE\nUNIF 0.5 30\nRETU\nREFE\n499000 6000000 25\nRETU\nDOUB\nTERM ") +
             terms + "\nMINT 5\nRETU\nSOLV\n");
    ASSERT_GT(doublet_count(), 0) << terms;
    ASSERT_EQ(doublet_far_term_count(), std::stoi(terms));
    // Points at 2.1 and 2.2 half-lengths from each doublet's centre, along
    // it and across it: beyond the far-field distance 2, where more than
    // TERM terms are used.
    std::vector<PointDp> points;
    for (int n = 1; n <= doublet_count(); ++n) {
      const PointDp centre = 0.5 * (doublet_z1(n) + doublet_z2(n)), half = 0.5 * (doublet_z2(n) - doublet_z1(n));
      for (double r : {2.1, 2.2})
        for (PointDp direction : {PointDp(1, 0), PointDp(0, 1), PointDp(-0.6, 0.8)}) points.push_back(centre + r * half * direction);
    }
    const auto values = [&points] {
      std::vector<PointDp> v;
      for (PointDp z : points) {
        v.push_back(field_omega_dp(1, z));
        v.push_back(field_discharge_dp(1, z));
      }
      return v;
    };
    const std::vector<PointDp> before = values();
    save("doublets.sol");
    field_reset_all();
    ASSERT_EQ(doublet_count(), 0);
    const std::string out = read("doublets.sol");
    ASSERT_NE(out.find("SOLUTION FILE HAS BEEN READ"), std::string::npos) << out;
    const std::vector<PointDp> after = values();
    ASSERT_EQ(after.size(), before.size());
    for (size_t k = 0; k < after.size(); ++k) ASSERT_EQ(after[k], before[k]) << "TERM " << terms << ", value " << k;
  }
}

}  // namespace
