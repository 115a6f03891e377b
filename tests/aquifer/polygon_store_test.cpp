// The polygon store: set-up, orientation, capacities, keys and layout
// records.
#include <unistd.h>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "aquifer/aquifer_fixture.h"
#include "bridge/gui.h"
#include "command/units.h"
#include "console/canvas.h"

namespace {

using PolygonStore = AquiferTest;

// Pads with blanks, or cuts, to the full label width, so that the result can be copied into a
// label field byte for byte and compared with what bn_vertex_label returns, trailing blanks
// included.
std::string label16(const std::string& text) {
  std::string s = text;
  s.resize(kBnLabelWidth, ' ');
  return s;
}

TEST_F(PolygonStore, ClockwiseEntryComesBackCounterClockwiseWithVertexOneAndLabelsKept) {
  // Clockwise square: (0,0) (0,10) (10,10) (10,0), each node labelled.
  const PointDp v[4] = {{0, 0}, {0, 10}, {10, 10}, {10, 0}};
  char labels[4][kBnLabelWidth];
  const char* names[4] = {"[A]", "[B]", "[C]", "[D]"};
  // The label fields are fixed-width and carry no terminating null, so exactly kBnLabelWidth bytes
  // are copied.
  for (int i = 0; i < 4; ++i) std::memcpy(labels[i], label16(names[i]).data(), kBnLabelWidth);
  const int p = bn_store_polygon(v, labels, 4, "CW");
  ASSERT_EQ(p, 1);
  EXPECT_GT(bn_signed_area(p), 0.0);
  // The order of entry encloses -100; reversing it gives +100.
  EXPECT_DOUBLE_EQ(bn_signed_area(p), 100.0);
  // Vertex 1 stays; the others run the other way.
  const PointDp expected[4] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  // Each label moves with its node: [B] was entered second at (0,10) and is now vertex 4, at the
  // same point.
  const char* expected_labels[4] = {"[A]", "[D]", "[C]", "[B]"};
  for (int i = 1; i <= 4; ++i) {
    EXPECT_EQ(bn_vertex(i, p), expected[i - 1]) << "vertex " << i;
    EXPECT_EQ(std::string(bn_vertex_label(i, p)), label16(expected_labels[i - 1])) << "vertex " << i;
  }
}

TEST_F(PolygonStore, SetUpComputesSidesAnglesPerimeterAndTolerances) {
  // A right triangle 3-4-5.
  const int p = polygon({{0, 0}, {4, 0}, {0, 3}}, "T");
  // Side i runs from vertex i to the next one, and the last side closes on vertex 1: side 2 joins
  // (4,0) and (0,3), side 3 joins (0,3) and (0,0).
  EXPECT_DOUBLE_EQ(bn_side_length(1, p), 4.0);
  EXPECT_DOUBLE_EQ(bn_side_length(2, p), 5.0);
  EXPECT_DOUBLE_EQ(bn_side_length(3, p), 3.0);
  EXPECT_DOUBLE_EQ(bn_perimeter(p), 12.0);
  const double pi = std::acos(-1.0);
  EXPECT_NEAR(bn_vertex_angle(1, p), pi / 2, 1e-6);
  EXPECT_NEAR(bn_vertex_angle(2, p), std::atan2(3.0, 4.0), 1e-6);
  EXPECT_NEAR(bn_vertex_angle(3, p), std::atan2(4.0, 3.0), 1e-6);
  EXPECT_NEAR(bn_vertex_angle(1, p) + bn_vertex_angle(2, p) + bn_vertex_angle(3, p), pi, 1e-6);
  EXPECT_DOUBLE_EQ(bn_area(p), 6.0);
  double box[4];
  // The box comes back as smallest x, smallest y, largest x, largest y.
  bn_extents(p, box);
  EXPECT_EQ(box[0], 0.0);
  EXPECT_EQ(box[1], 0.0);
  EXPECT_EQ(box[2], 4.0);
  EXPECT_EQ(box[3], 3.0);
  // The node tolerance is the factor times the mean side length.
  bn_cache_prime(PointDp(4.0 + 3.9e-7, 0.0));
  // The mean side is 12 / 3 = 4, and the offsets 3.9e-7 and 4.1e-7 lie either side of a tolerance
  // of 4e-7, which pins the factor at 1e-7. The cache is primed with the same point just before
  // each question.
  EXPECT_TRUE(bn_vertex_cache_flag(PointDp(4.0 + 3.9e-7, 0.0), p));
  bn_cache_prime(PointDp(4.0 + 4.1e-7, 0.0));
  EXPECT_FALSE(bn_vertex_cache_flag(PointDp(4.0 + 4.1e-7, 0.0), p));
  bn_cache_release();
}

TEST_F(PolygonStore, AccessorsWrapVertexNumbers) {
  const int p = polygon({{0, 0}, {4, 0}, {4, 4}, {0, 4}}, "Q");
  // Number 0 stands for the last vertex and n + 1 for the first. Wrapping holds beyond one turn: 9
  // = 2 * 4 + 1 is vertex 1 again.
  EXPECT_EQ(bn_vertex(0, p), PointDp(0, 4));
  EXPECT_EQ(bn_vertex(5, p), PointDp(0, 0));
  EXPECT_EQ(bn_vertex_sp(9, p), PointSp(0, 0));
  EXPECT_EQ(bn_vertex_sp(3, p), PointSp(4, 4));
  EXPECT_EQ(bn_vertex_wrap(5, p), 1);
  EXPECT_EQ(bn_vertex_wrap(4, p), 4);
  EXPECT_DOUBLE_EQ(bn_side_length(0, p), 4.0);
  EXPECT_EQ(bn_vertex_average(p), PointDp(2, 2));
  // The bisector of a convex corner points inward.
  const PointDp b = bn_bisector_point(1, p, std::sqrt(2.0));
  // A distance of sqrt(2) along the diagonal from the corner (0,0) ends at (1,1).
  EXPECT_NEAR(b.real(), 1.0, 1e-12);
  EXPECT_NEAR(b.imag(), 1.0, 1e-12);
}

TEST_F(PolygonStore, CapacitiesAreCheckedForEveryWrite) {
  // 2500 polygons of 100 vertices fill both the polygon and point tables.
  std::vector<PointDp> ring(kBnMaxVertices);
  for (int i = 0; i < kBnMaxVertices; ++i) {
    // Equal steps round the unit circle, counter-clockwise; the last index stops one step short of
    // a full turn, so the first point is not repeated.
    const double t = 2 * std::acos(-1.0) * i / kBnMaxVertices;
    ring[i] = PointDp(std::cos(t), std::sin(t));
  }
  for (int p = 1; p <= kBnMaxPolygons; ++p)
    ASSERT_EQ(bn_store_polygon(ring.data(), nullptr, kBnMaxVertices, "K" + std::to_string(p)), p);
  EXPECT_EQ(bn_point_total(), kBnMaxPoints);
  // Empties the output gathered so far, so that the search below can find only the message of the
  // refused polygon.
  core_output_take();
  // The 2501st polygon is refused, also from the front end.
  const int32_t key[3] = {'N', 'E', 'W'};
  EXPECT_FALSE(bn_add_polygon(ring.data(), 3, key, 3));
  EXPECT_EQ(bn_polygon_count(), kBnMaxPolygons);
  EXPECT_NE(core_output_take().find("+++YOU WILL EXCEEED THE MAXIMUM NUMBER, = 2500 OF POLYGONS STORED;"),
            std::string::npos);
  // Taking the last polygon back keeps its points: the point table is full.
  bn_delete_last();
  EXPECT_EQ(bn_polygon_count(), kBnMaxPolygons - 1);
  // With 2499 polygons there is room for one more, so this refusal can come from the points alone.
  // A refused store returns 0, which is no polygon's number, as they count from 1.
  EXPECT_EQ(bn_store_polygon(ring.data(), nullptr, 3, "NEW"), 0);
  EXPECT_NE(core_output_take().find("+++YOU ARE ABOUT TO EXCEED THE MAXIMUM ALLOWABLE TOTAL NUMBER OF SIDES"),
            std::string::npos);
  EXPECT_EQ(bn_polygon_count(), kBnMaxPolygons - 1);
  // The key of the polygon taken back is free again; the last key stays.
  EXPECT_EQ(bn_find_key("K2500"), 0);
  EXPECT_EQ(bn_find_key("K2499"), 2499);
}

TEST_F(PolygonStore, FrontEndPolygonsAreCheckedBeforeTheyAreStored) {
  std::vector<PointDp> many(kBnMaxVertices + 1, PointDp(0, 0));
  // One point more than a polygon may have. The steps of 0.06 reach 6.0 radians, less than a full
  // turn, so the points are all distinct.
  for (int i = 0; i <= kBnMaxVertices; ++i) many[i] = PointDp(std::cos(0.06 * i), std::sin(0.06 * i));
  const int32_t key[2] = {'P', '1'};
  EXPECT_FALSE(bn_add_polygon(many.data(), kBnMaxVertices + 1, key, 2));
  EXPECT_FALSE(bn_add_polygon(many.data(), 0, key, 2));
  EXPECT_EQ(bn_polygon_count(), 0);
  EXPECT_EQ(bn_point_total(), 0);
  // Keys that would break the word list of keys.
  const int32_t blank_key[3] = {'A', ' ', 'B'};
  EXPECT_FALSE(bn_add_polygon(many.data(), 3, blank_key, 3));
  EXPECT_FALSE(bn_add_polygon(many.data(), 3, key, 0));
  EXPECT_EQ(bn_polygon_count(), 0);
  EXPECT_NE(core_output_take().find("+++A POLYGON KEY MUST BE ONE WORD"), std::string::npos);
  ASSERT_TRUE(bn_add_polygon(many.data(), 3, key, 2));
  // bn_get_polygon is given no array sizes, so both arrays have room for the largest polygon and
  // the longest key.
  PointDp back[kBnMaxVertices];
  int n = 0, length = 0;
  int32_t key_back[kBnKeyWidth];
  bn_get_polygon(back, n, key_back, length, 1);
  EXPECT_EQ(n, 3);
  EXPECT_EQ(length, 2);
  EXPECT_EQ(key_back[0], 'P');
  EXPECT_EQ(key_back[1], '1');
  // The key's field is filled with blanks beyond the returned length.
  EXPECT_EQ(key_back[2], ' ');
}

TEST_F(PolygonStore, KeysAreLookedUpByWordWithUpperCaseMatching) {
  square(0, 0, 1, "ALPHA");
  square(0, 0, 1, "beta");
  square(0, 0, 1, "Gamma12");
  EXPECT_EQ(bn_find_key("ALPHA"), 1);
  EXPECT_EQ(bn_find_key("alpha"), 1);  // a key character matches the upper-case token character
  EXPECT_EQ(bn_find_key("beta"), 2);
  // The stored "b" is compared with "B" and its upper case, again "B", so a lower-case key needs a
  // lower-case token.
  EXPECT_EQ(bn_find_key("BETA"), 0);
  EXPECT_EQ(bn_find_key("gamma12"), 3);
  EXPECT_EQ(bn_find_key("GAMMA12"), 0);  // "a" matches neither "A" nor its upper case
  EXPECT_EQ(bn_find_key("Gamma12"), 3);
  EXPECT_EQ(bn_find_key("ALPH"), 0);  // no abbreviation
  char buffer[kBnKeyWidth];
  // The length returned leaves out the padding: 7 characters, then 25 blanks to fill 32.
  EXPECT_EQ(bn_polygon_key(kBnKeyWidth, buffer, 3), 7);
  EXPECT_EQ(std::string(buffer, kBnKeyWidth), "Gamma12" + std::string(25, ' '));
  EXPECT_EQ(bn_polygon_key(kBnKeyWidth, buffer, 4), 0);
}

TEST_F(PolygonStore, UnknownKeyTokenGivesOuterRegionOrNothing) {
  square(0, 0, 1, "ZONE1");
  // The number is 0 for the outer region and -1 for nothing; both come with the illegal flag.
  // Upper-case INF alone gives -1, while the lower-case tokens that contain inf give 0.
  struct Case {
    const char* line;
    int polygon;
    bool illegal;
  } cases[] = {{"POLY ZONE1", 1, false}, {"POLY zone1", 1, false}, {"POLY xinf", 0, true},
               {"POLY -infinity", 0, true}, {"POLY INF", -1, true}, {"POLY other", -1, true}};
  for (const Case& c : cases) {
    cmd_set_input_line(c.line);
    cmd_tokenize();
    // No case expects 99, so a call that left the number alone would fail.
    int p = 99;
    bn_read_polygon_key(2, p);
    EXPECT_EQ(p, c.polygon) << c.line;
    EXPECT_EQ(cmd_flags().illegal, c.illegal) << c.line;
    // Otherwise an illegal flag from one line would still stand for the next.
    cmd_clear_flags();
  }
}

class LayoutFile : public PolygonStore {
 protected:
  void TearDown() override {
    // write() leaves the unit open, so it is closed here, before the base fixture's own tear-down.
    unit_close(71, true);
    PolygonStore::TearDown();
  }
  std::string write(int p) {
    // The process number in the name keeps test runs going on at the same time out of each other's
    // file.
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("tavro_layout_" + std::to_string(::getpid()) + ".txt")).string();
    EXPECT_EQ(unit_open(71, path, UnitForm::formatted, UnitStatus::replace), 0);
    bn_write_polygon(p, 71);
    // The file is read through a second stream while the unit is still open, so the records must
    // reach it first.
    unit_flush(71);
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
};

TEST_F(LayoutFile, PolygonRecordsAreByteExact) {
  const int p = polygon({{1.5, -2}, {1234.5, -2}, {0.001, 7.25e10}}, "WELLFIELD");
  // The count is 4 for three vertices because the first is written again to close the ring.
  // Numbers take 23 columns, and a minus sign uses one of the leading blanks.
  EXPECT_EQ(write(p),
            "\"polygon\" \"WELLFIELD                       \"       4\n"
            "  1.500000000000000D+00 -2.000000000000000D+00\n"
            "  1.234500000000000D+03 -2.000000000000000D+00\n"
            "  1.000000000000000D-03  7.250000000000000D+10\n"
            "  1.500000000000000D+00 -2.000000000000000D+00\n");
}

TEST_F(LayoutFile, AKeyOfThirtyTwoCharactersFillsItsField) {
  const std::string key(32, 'K');
  const int p = square(0, 0, 1, key);
  const std::string text = write(p);
  EXPECT_EQ(text.substr(0, text.find('\n')), "\"polygon\" \"" + key + "\"       5");
}

}  // namespace

namespace {

class PolygonDrawing : public AquiferDrawingTest {
 protected:
  // Gathers the lines of every batch in order, so the counts below cover all that is on the
  // canvas.
  static std::vector<CanvasLine> lines() {
    std::vector<CanvasLine> all;
    for (const auto& batch : console_canvas().batches) all.insert(all.end(), batch.begin(), batch.end());
    return all;
  }
};

TEST_F(PolygonDrawing, PolygonsAreDrawnAsClosedOrOpenLines) {
  const int p = polygon({{0, 0}, {4, 0}, {4, 3}}, "T");
  bn_draw_polygon(p);
  std::vector<CanvasLine> l = lines();
  ASSERT_EQ(l.size(), 3u);
  EXPECT_EQ(l[0].x1, 0.0f);
  EXPECT_EQ(l[0].x2, 4.0f);
  EXPECT_EQ(l[1].y2, 3.0f);
  EXPECT_EQ(l[2].x2, 0.0f);
  EXPECT_EQ(l[2].y2, 0.0f);
  // Clears what was drawn, so that the next count is of the next call alone.
  console_canvas().batches[1].clear();
  bn_draw_open(p);
  EXPECT_EQ(lines().size(), 2u);
  console_canvas().batches[1].clear();
  square(10, 10, 1, "S");
  bn_draw_all();
  // bn_draw_all draws nothing until the switch is set; then it draws the triangle's 3 sides and
  // the square's 4.
  EXPECT_EQ(lines().size(), 0u);
  poly_draw_switch_set(true);
  bn_draw_all();
  EXPECT_EQ(lines().size(), 7u);
}

}  // namespace
