// The layer constant in double precision.  In a regional model the
// constant is the size of the far field at the reference point (5.7e6 in a
// ring of head line-sinks 15 to 60 km out), where single precision steps
// by 0.5, half a centimetre of head in a layer of transmissivity 100: held
// so, every head of the layer carried that rounding (the ring's line-sinks
// missed their heads by 2 to 7 mm, always high, the reference point by
// 2.1 mm; with the superblocks on every head of the window was a multiple
// of 5 mm).  A model saved and read back gives the heads it gave; a file
// written before the trailer held the constants reads as it always did.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "aquifer/zones.h"
#include "framework/elements_fixture.h"
#include "framework/field.h"
#include "given/reference.h"
#include "linesinks/linesinks.h"
#include "positions/model_origin.h"
#include "records/record_layer.h"
#include "support/scratch_files.h"

namespace {

// The regional ring model of tests/support/regional_ring.dat up to its
// SOLV, its reference point and line-sinks moved by (x0, y0).
std::string ring_model(double x0, double y0) {
  std::ifstream in(std::string(TAVRO_TEST_SOURCE_DIR) + "/support/regional_ring.dat");
  std::string line, model;
  bool reference = false;
  while (std::getline(in, line) && line != "SOLV") {
    std::istringstream words(line);
    std::vector<double> v;
    double d = 0.0;
    while (words >> d) v.push_back(d);
    char text[160];
    if (reference && v.size() == 3) {
      std::snprintf(text, sizeof text, "%.1f %.1f %g", v[0] + x0, v[1] + y0, v[2]);
      line = text;
    } else if (v.size() == 5) {
      std::snprintf(text, sizeof text, "%.1f %.1f %.1f %.1f %.3f", v[0] + x0, v[1] + y0, v[2] + x0, v[3] + y0, v[4]);
      line = text;
    }
    reference = line == "REFE" || (reference && line != "RETU");
    model += line + "\n";
  }
  EXPECT_FALSE(model.empty()) << "the ring model is in tests/support";
  return model;
}

struct Misses {
  double largest = 0.0, median = 0.0, reference = 0.0;
  int count = 0;
};

// How far the heads at the head line-sinks' control points (their
// midpoints) and at the reference point lie from what was given there.
Misses misses() {
  Misses m;
  std::vector<double> all;
  for (int i = 1; i <= linesink_count_of(kLinesinkHead, 1); ++i) {
    const int n = linesink_list_of(kLinesinkHead, i, 1);
    all.push_back(std::fabs(field_head_dp(1, PointDp(linesink_zmid(n))) - linesink_head(n)));
  }
  m.count = static_cast<int>(all.size());
  if (all.empty()) return m;
  m.largest = *std::max_element(all.begin(), all.end());
  std::nth_element(all.begin(), all.begin() + all.size() / 2, all.end());
  m.median = all[all.size() / 2];
  m.reference = std::fabs(field_head_dp(1, PointDp(ref_point(1))) - ref_head_get(1));
  return m;
}

// At map coordinates.
constexpr double kX0 = 500000.0, kY0 = 6000000.0;

// Heads at the line-sinks' control points and over the window.
std::vector<double> heads() {
  std::vector<double> h;
  for (int i = 1; i <= linesink_count_of(kLinesinkHead, 1); ++i)
    h.push_back(field_head_dp(1, PointDp(linesink_zmid(linesink_list_of(kLinesinkHead, i, 1)))));
  for (double x = 0.0; x <= 10000.0; x += 2500.0)
    for (double y = 0.0; y <= 10000.0; y += 2500.0) h.push_back(field_head_dp(1, position_query({kX0 + x, kY0 + y})));
  return h;
}

class LayerConstant : public ElementsTest, protected ScratchFiles {
 protected:
  LayerConstant() : ScratchFiles("tavro_layer_constant_") {}
  void SetUp() override {
    ElementsTest::SetUp();
    core_run("SWIT\nOVER ON\nRETU\n");
  }
  void solve_ring(double x0 = kX0, double y0 = kY0) {
    ASSERT_EQ(first_error_line(core_run(ring_model(x0, y0) + "SOLV\n")), "");
    ASSERT_EQ(linesink_count_of(kLinesinkHead, 1), 460);
  }
  // The place in the file of the trailer's constants block (its mark,
  // "TVS4"), or npos.
  static std::size_t constants_block(const std::vector<char>& file) {
    const char mark[4] = {'T', 'V', 'S', '4'};
    const auto at = std::search(file.begin(), file.end(), mark, mark + 4);
    return at == file.end() ? std::string::npos : static_cast<std::size_t>(at - file.begin());
  }
};

TEST_F(LayerConstant, RegionalRingMeetsItsHeads) {
  // As the file has it (the constant 5711881.8, 0.24 from its single
  // precision), and at map coordinates (5719650.8).
  for (const double x0 : {0.0, kX0}) {
    SCOPED_TRACE(x0);
    reset_all();
    solve_ring(x0, x0 == 0.0 ? 0.0 : kY0);
    // Far beyond what single precision holds of it.
    const double constant = ref_constant_get(1);
    EXPECT_GT(constant, 1.0e6);
    EXPECT_NE(constant, static_cast<double>(static_cast<float>(constant)));
    const Misses m = misses();
    RecordProperty(x0 == 0.0 ? "line_sinks_median_largest_reference" : "at_map_coordinates",
                   std::to_string(m.median) + " / " + std::to_string(m.largest) + " / " + std::to_string(m.reference));
    // Held in single precision, in the file's model: 2.0 to 7.0 mm at every
    // line-sink, 2.1 mm at the reference point.  What is left is the single
    // precision of the line-sinks' strengths and terms, which counts two
    // and a half times where the layer is thin (heads 4 m above its base in
    // the south).  At map coordinates the positions count from the origin
    // the first line-sink chooses, 28 km west of the window (the reference
    // point entered before it chooses none).  The misses are the rounding
    // of 460 strengths of a nearly singular system: a change of the knowns
    // by a rounding (the given potential taken in double precision) moves
    // the largest between 0.9 and 1.8 mm.
    EXPECT_LT(m.median, 4e-4);
    EXPECT_LT(m.largest, 2.2e-3);
    EXPECT_LT(m.reference, 1e-6);
  }
}

TEST_F(LayerConstant, FarReferencePointIsMet) {
  // Five wells at map coordinates in a layer of transmissivity 5, the
  // reference point 100 km away: the constant is some 8e3 (its single
  // precision 4e-4 m of head).
  core_run("AQUI\nPERM 0.5\nTHIC 10\nBASE 0\nRETU\nREFE\n600000 6000000 40\nRETU\nWELL\nGIVE\n"
           "500000 6000000 1500 0.3\n500400 6000100 1300 0.3\n499700 6000300 -200 0.3\nHEAD\n"
           "500100 5999600 30 0.3\n499900 6000700 31 0.3\nRETU\n");
  ASSERT_EQ(first_error_line(core_run("SOLV\n")), "");
  const double miss = std::fabs(field_head_dp(1, PointDp(ref_point(1))) - 40.0);
  RecordProperty("reference_miss", std::to_string(miss));
  EXPECT_LT(miss, 1e-7);
}

TEST_F(LayerConstant, SuperblocksDoNotRoundTheHeads) {
  solve_ring();
  core_run("SUPE\nBWIN 500000 6000000 510000 6010000\nXBOX 10\nRETU\nBOXS\n");
  ASSERT_TRUE(sblock_in_use());
  // The heads at 100 points of the window: in single precision the
  // constant rounded the sum of the direct terms, and every head was a
  // multiple of 5 mm.
  int multiples = 0;
  for (int i = 0; i < 100; ++i) {
    const double h = field_head_dp(1, position_query({kX0 + 100.0 + 97.3 * i, kY0 + 9000.0 - 83.1 * i}));
    const double steps = h / 0.005;
    if (std::fabs(steps - std::round(steps)) < 1e-4) ++multiples;
  }
  EXPECT_LT(multiples, 10);
  RecordProperty("multiples_of_5mm", std::to_string(multiples));
  // Across the borders between boxes, 1 cm apart: the field's slope over
  // the centimetre (a few 1e-6 m).  With the box series rounded to single
  // precision they stepped by its roundings (0.5 of 5.7e6, 5 mm).
  double largest = 0.0;
  for (int k = 1; k <= 9; ++k) {
    for (double t = 50.0; t < 10000.0; t += 250.0) {
      const double b = 1000.0 * k;
      const double across[2] = {std::fabs(field_head_dp(1, position_query({kX0 + b + 5e-3, kY0 + t})) -
                                          field_head_dp(1, position_query({kX0 + b - 5e-3, kY0 + t}))),
                                std::fabs(field_head_dp(1, position_query({kX0 + t, kY0 + b + 5e-3})) -
                                          field_head_dp(1, position_query({kX0 + t, kY0 + b - 5e-3})))};
      largest = std::max({largest, across[0], across[1]});
    }
  }
  RecordProperty("largest_step", std::to_string(largest));
  EXPECT_LT(largest, 1e-4);
}

TEST_F(LayerConstant, SavedAndReadGivesTheSameHeads) {
  solve_ring();
  const double constant = ref_constant_get(1);
  const std::vector<double> before = heads();
  ASSERT_NE(save("ring.sol").find("SOLUTION FILE HAS BEEN WRITTEN"), std::string::npos);
  // A fresh model read from the file.
  reset_all();
  ASSERT_NE(read("ring.sol").find("SOLUTION FILE HAS BEEN READ"), std::string::npos);
  EXPECT_EQ(ref_constant_get(1), constant);
  EXPECT_EQ(heads(), before);
  // The same after a change of the model and no solve: what the file holds
  // is what the session held, solved or not.
  core_run("WELL\nGIVE\n505000 6005000 100 0.3\nRETU\n");
  const std::vector<double> changed = heads();
  ASSERT_NE(save("ring.sol").find("SOLUTION FILE HAS BEEN WRITTEN"), std::string::npos);
  reset_all();
  ASSERT_NE(read("ring.sol").find("SOLUTION FILE HAS BEEN READ"), std::string::npos);
  EXPECT_EQ(heads(), changed);
}

TEST_F(LayerConstant, FileWithoutTheConstantsBlockReadsAsBefore) {
  solve_ring();
  ASSERT_NE(save("ring.sol").find("SOLUTION FILE HAS BEEN WRITTEN"), std::string::npos);
  std::vector<char> file = bytes("ring.sol");
  const std::size_t block = constants_block(file);
  ASSERT_NE(block, std::string::npos) << "the trailer holds the constants";
  // A file written before the block existed holds the zeros of its last
  // record's padding there: the constant is the reference section's.
  std::vector<char> old = file;
  std::memset(&old[block], 0, 4);
  write_bytes("old.sol", old);
  reset_all();
  ASSERT_NE(read("old.sol").find("SOLUTION FILE HAS BEEN READ"), std::string::npos);
  const double single = ref_constant_get(1);
  EXPECT_EQ(single, static_cast<double>(static_cast<float>(single)));
  // A block whose constant is not the one of the reference section is a
  // damaged file: refused, and the model stays as it was.
  const std::vector<double> kept = heads();
  ASSERT_LE(block % (kIoRecordBytes + 8) + 12, static_cast<std::size_t>(kIoRecordBytes + 4))
      << "the first constant within the mark's record";
  double other = single + 1000.0;
  std::vector<char> damaged = file;
  std::memcpy(&damaged[block + 4], &other, 8);
  write_bytes("damaged.sol", damaged);
  const std::string out = read("damaged.sol");
  EXPECT_NE(out.find("+++DATA OF MODULE REFERENCE READ FROM RESTART FILE ARE INCONSISTENT"),
            std::string::npos)
      << out;
  EXPECT_EQ(ref_constant_get(1), single);
  EXPECT_EQ(heads(), kept);
}

}  // namespace
