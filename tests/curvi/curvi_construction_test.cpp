// The tables, the geometry strings and the construction of curvilinear
// strings: capacities, segment shapes, element links, unknowns, data-point
// order, control-point placement and interpolation, given strings.
#include <cmath>

#include "curvi/curvi_geometry.h"
#include "curvi_fixture.h"

namespace {

// A straight geometry string through the points (CU segments with their
// middle points on the chords), open or closed.
int polyline(const std::string& key, const std::vector<PointDp>& points, bool open = true) {
  std::vector<Segment> segments;
  for (size_t i = 1; i < points.size(); ++i) segments.push_back({false, points[i], 0.5 * (points[i - 1] + points[i])});
  return CurviTest::geometry(key, points[0], segments, open);
}

}  // namespace

// ---------------------------------------------------------------------------
// Tables
// ---------------------------------------------------------------------------

TEST_F(CurviTest, CapacitiesOfTheTablesAreTheLastIndexStored) {
  EXPECT_TRUE(curvi_set_node_z(2500, {1, 2}));
  EXPECT_FALSE(curvi_set_node_z(2501, {1, 2}));
  EXPECT_TRUE(curvi_set_sd_z(5000, {1, 2}));
  EXPECT_FALSE(curvi_set_sd_z(5001, {1, 2}));
  EXPECT_TRUE(curvi_set_cp_z(110000, {1, 2}));
  EXPECT_FALSE(curvi_set_cp_z(110001, {1, 2}));
  EXPECT_TRUE(curvi_set_string_key(250, "k"));
  EXPECT_FALSE(curvi_set_string_key(251, "k"));
  EXPECT_TRUE(curvi_set_string_count(250));
  EXPECT_FALSE(curvi_set_string_count(251));
  EXPECT_EQ(curvi_get_string_count(), 250);
  EXPECT_TRUE(curvi_set_string_count(0));
  EXPECT_FALSE(curvi_set_real_param_total(500001));
  EXPECT_FALSE(curvi_set_complex_param_total(1000001));
  const std::string out = core_output_take();
  EXPECT_NE(out.find("+++ERROR DURING ALLOCATION OF MEMORY FOR 'CURVILINEAR ELEMENTS+++"), std::string::npos) << out;
  // Entries never written read as zero; any flag but 1 selects the second
  // table of a pair.
  EXPECT_EQ(curvi_get_sd_head(4999), 0.0);
  EXPECT_EQ(curvi_get_gamma(2499), PointDp(0, 0));
  ASSERT_TRUE(curvi_set_node_strength(1, 7, 1.5));
  ASSERT_TRUE(curvi_set_node_strength(3, 7, 2.5));
  for (int flag : {0, 2, 3}) EXPECT_EQ(curvi_get_node_strength(flag, 7), 2.5) << flag;
  EXPECT_EQ(curvi_get_node_strength(1, 7), 1.5);
}

// The four superblock writers: 32767 is stored silently; 32768 is reported
// with the table's name through the range message, stored all the same and
// the write succeeds.
TEST_F(CurviTest, SuperblockWritersReportValuesAbove32767AndStoreThem) {
  struct Writer {
    const char* name;
    bool (*set)(int value);
    int (*get)();
  };
  const Writer writers[] = {
      {"jcusbptr", [](int v) { return curvi_set_jcusbptr(10, 101, v); }, [] { return curvi_get_jcusbptr(10, 101); }},
      {"mcusbtot", [](int v) { return curvi_set_mcusbtot(3, v); }, [] { return curvi_get_mcusbtot(3); }},
      {"mcusb", [](int v) { return curvi_set_mcusb(101, 6, v); }, [] { return curvi_get_mcusb(101, 6); }},
      {"jcusbptrfar", [](int v) { return curvi_set_jcusbptrfar(2500, v); }, [] { return curvi_get_jcusbptrfar(2500); }},
  };
  core_output_take();
  for (const Writer& w : writers) {
    EXPECT_TRUE(w.set(32767)) << w.name;
    EXPECT_EQ(w.get(), 32767) << w.name;
    EXPECT_EQ(core_output_take(), "") << w.name;
    EXPECT_TRUE(w.set(32768)) << w.name;
    EXPECT_EQ(w.get(), 32768) << w.name;
    const std::string out = core_output_take();
    EXPECT_NE(out.find(std::string("+++Maximum size for variable \"") + w.name + "\" exceeded+++"), std::string::npos)
        << w.name << ": " << out;
    EXPECT_TRUE(w.set(-5)) << w.name;
    EXPECT_EQ(core_output_take(), "") << w.name;
    w.set(0);
  }
}

TEST_F(CurviTest, AFillCopiesAtMostItsCapacity) {
  const double values[4] = {1, 2, 3, 4};
  ASSERT_TRUE(curvi_store_rcoef_a(4, 1, 9, values));
  double copy[4] = {};
  EXPECT_TRUE(curvi_fill_rcoef_a(4, 1, 9, copy, 4));
  EXPECT_EQ(copy[3], 4.0);
  double small[3] = {-1, -1, -1};
  EXPECT_FALSE(curvi_fill_rcoef_a(4, 1, 9, small, 3));
  EXPECT_EQ(small[0], -1.0);
  core_output_take();
}

// ---------------------------------------------------------------------------
// Geometry strings
// ---------------------------------------------------------------------------

TEST_F(CurviTest, SegmentsAreTipsStraightOrCurved) {
  string_tolerance() = 0.0001;
  ASSERT_EQ(geometry("K1", {0, 0}, {{true, {10, 0}, {}}}), 1);
  EXPECT_EQ(string_get_node_count(1), 2);
  EXPECT_EQ(string_get_segment_count(1), 1);
  EXPECT_TRUE(string_get_node_kind(1));
  EXPECT_TRUE(string_get_node_flag(1));
  EXPECT_EQ(string_get_node_z2(1), PointDp(5, 0));
  // A middle point 0.0001 off the chord: straight, moved onto the chord.
  geometry("K2", {0, 0}, {{false, {10, 0}, {5, 0.0001}}});
  const int n2 = string_get_node_first(2);
  EXPECT_TRUE(string_get_node_flag(n2));
  EXPECT_EQ(string_get_node_z2(n2), PointDp(5, 0));
  // One unit off: curved, gamma = 0.1 i, height 5 - sqrt 24.
  geometry("K3", {0, 0}, {{false, {10, 0}, {5, 1}}});
  const int n3 = string_get_node_first(3);
  EXPECT_FALSE(string_get_node_flag(n3));
  EXPECT_LT(std::abs(string_get_node_z3(n3) - PointDp(0, 0.1)), 1e-15);
  EXPECT_NEAR(string_get_node_tolerance(n3), 5.0 - std::sqrt(24.0), 1e-14);
}

TEST_F(CurviTest, DegenerateSegmentsAreRefusedAndTheStringKeepsItsState) {
  geometry("A", {0, 0}, {{true, {10, 0}, {}}});
  core_output_take();
  PointDp start(10, 0), middle{};
  // Zero length.
  EXPECT_FALSE(string_add_segment(true, start, PointDp(10, 0), middle));
  // A middle point farther than half the chord from its midpoint.
  middle = {15, 9};
  EXPECT_FALSE(string_add_segment(false, start, PointDp(20, 0), middle));
  EXPECT_EQ(core_output_take(), "+++ILLEGAL OR MISSING PARAMETERS IN STRING+++\n"
                                "+++ILLEGAL OR MISSING PARAMETERS IN STRING+++\n");
  EXPECT_EQ(string_get_segment_count(1), 1);
  EXPECT_EQ(string_get_node_count(1), 2);
}

// A string past the capacities (250 strings, 2500 nodes over all strings)
// is refused with the limit it met, and none of its lines runs as a
// command of the STRING module or of the main menu.
TEST_F(CurviTest, AStringPastTheLimitsNamesTheLimitAndIsNotEntered) {
  struct Case {
    int strings, segments;  // already stored: strings of `segments` segments each
    const char* limit;
  };
  const Case cases[] = {
      {kStringMaxStrings, 1, "+++THE LIMIT OF  250 STRINGS IS REACHED; STRING NOT ENTERED+++\n"},
      {1, kStringMaxNodes - 2, "+++THE LIMIT OF 2500 NODES OF ALL STRINGS IS REACHED; STRING NOT ENTERED+++\n"},
  };
  for (const Case& c : cases) {
    reset_all();
    for (int s = 1; s <= c.strings; ++s) {
      const std::vector<int32_t> key{'k', static_cast<int32_t>('0' + s % 10), static_cast<int32_t>('a' + s / 10 % 26)};
      ASSERT_TRUE(string_create(key.data(), 3, true));
      PointDp start(0, 0), middle{};
      for (int i = 1; i <= c.segments; ++i) {
        PointDp a = start;
        ASSERT_TRUE(string_add_segment(true, a, PointDp(i, 0), middle));
        start = PointDp(i, 0);
      }
    }
    core_output_take();
    const std::string out =
        core_run("STRING\nINPUT extra\nTIP\n0 0\n1 0\nCU\n1.5 0.5\n2 0\nRETURN\nRETURN\nGIVE\nRETURN\n");
    EXPECT_NE(out.find("ERROR DURING ALLOCATION OF MEMORY FOR STRINGS\n" + std::string(c.limit)), std::string::npos)
        << out;
    EXPECT_EQ(string_get_count(), c.strings);
    EXPECT_EQ(out.find("ILLEGAL COMMAND"), std::string::npos) << out;
    // The STRING module's own RETURN, then GIVE from the main menu.
    EXPECT_NE(out.find("RETURN\n\\\\\\ Main Menu"), std::string::npos) << out;
    EXPECT_NE(out.find("Module=GIVEN"), std::string::npos) << out;
  }
}

TEST_F(CurviTest, TheFrontEndReadsKeysAndTheTolerance) {
  const std::string key32(32, 'x');
  geometry(key32, {0, 0}, {{true, {1, 0}, {}}});
  int32_t key[32];
  int length = 0, segments = 0;
  bool open = false;
  double stol = 0.0;
  string_report_string(1, key, length, open, stol, segments);
  EXPECT_EQ(length, 32);
  EXPECT_EQ(key[31], 'x');
  string_reset();
  string_report_string(1, key, length, open, stol, segments);
  EXPECT_EQ(stol, -0.0001);
  string_fix_tolerance();
}

// ---------------------------------------------------------------------------
// Construction
// ---------------------------------------------------------------------------

TEST_F(CurviTest, StringsFollowOneAnotherInTheTables) {
  const int g = polyline("a", {{0, 0}, {10, 0}, {20, 0}, {30, 0}});
  const int s1 = build(g, kCurviHead);
  EXPECT_EQ(curvi_get_string_first_element(s1), 1);
  EXPECT_EQ(curvi_get_string_first_sd(s1), 1);
  EXPECT_EQ(curvi_get_string_first_cp(s1), 1);
  EXPECT_EQ(curvi_get_string_element_count(s1), 3);
  EXPECT_EQ(curvi_get_string_node_count(s1), 4);
  EXPECT_EQ(curvi_get_element_prev(1), 0);
  EXPECT_EQ(curvi_get_element_next(4), 0);
  EXPECT_EQ(curvi_get_element_prev(3), 2);
  EXPECT_EQ(curvi_get_element_next(3), 3);
  EXPECT_DOUBLE_EQ(curvi_get_element_arclength(2), curvi_get_chord_length(2));
  const int closed = polyline("b", {{0, 0}, {10, 0}, {10, 10}, {0, 0}}, false);
  const int s2 = build(closed, kCurviImpermeable);
  const int f2 = curvi_get_string_first_element(s2);
  EXPECT_EQ(f2, 5);
  EXPECT_EQ(curvi_get_string_real_param_ptr(s2), curvi_get_string_real_param_ptr(s1) + 3 * 4);
  EXPECT_EQ(curvi_get_element_prev(f2), f2 + 2);
  EXPECT_EQ(curvi_get_element_next(f2 + 3), f2);
}

// Unknown switches by kind and position, and the string's total discharge.
TEST_F(CurviTest, NodeUnknownsFollowTheKindAndTheEnds) {
  const int g = geometry("t", {0, 0}, {{true, {10, 0}, {}}, {false, {20, 0}, {15, 0}}, {true, {30, 0}, {}}});
  for (int kind = 1; kind <= 10; ++kind) {
    const int s = build(g, kind, 0, kind == kCurviQDrain ? 5.0 : 0.0);
    const int f = curvi_get_string_first_element(s);
    const bool one_sided = kind >= kCurviLeftDischarge;
    const bool given = kind == kCurviGiven;
    EXPECT_FALSE(curvi_get_node_unknown(1, f)) << kind;
    EXPECT_EQ(curvi_get_node_unknown(2, f), !given && !one_sided) << kind;
    EXPECT_EQ(curvi_get_node_unknown(1, f + 1), !given) << kind;
    EXPECT_FALSE(curvi_get_node_unknown(1, f + 3)) << kind;
    EXPECT_EQ(curvi_get_node_unknown(2, f + 3), !given && !one_sided) << kind;
    EXPECT_EQ(curvi_get_string_q_unknown(s), kind == 6 || kind == 8 || kind == 9 || kind == 10) << kind;
    // The first element is a tip: the discharge rides on the second.
    EXPECT_EQ(curvi_get_string_q_element(s), f + 1);
  }
  const int closed = polyline("c", {{0, 0}, {10, 0}, {10, 10}, {0, 0}}, false);
  const int s = build(closed, kCurviDrain);
  const int f = curvi_get_string_first_element(s);
  EXPECT_FALSE(curvi_get_node_unknown(1, f));
  EXPECT_TRUE(curvi_get_node_unknown(2, f));
  EXPECT_FALSE(curvi_get_node_unknown(1, f + 3));
  EXPECT_FALSE(curvi_get_node_unknown(2, f + 3));
  // A drain's first element counts its reference control point.
  EXPECT_EQ(curvi_element_unknown_count(s, 1), 1 + 1);
}

TEST_F(CurviTest, ElementInputChecksTheNumberAndHoldsTheDegreeOfFreedomInRange) {
  const int g = polyline("a", {{0, 0}, {10, 0}, {20, 0}});
  ASSERT_TRUE(curvi_new_string(g, kCurviHead, 1, 0.0));
  curvi_build_elements(2, 2.0);
  EXPECT_FALSE(curvi_element_input(3, 1, 1.0));
  EXPECT_EQ(core_output_take(), "ELEMENT NUMBER OUT OF RANGE; INPUT OF THE CURVILINEAR ELEMENT IS ABORTED\n");
  // Beyond the range the coefficient generation takes, from entry on: a
  // negative degree is 0, one above 12 is 12 with the message.
  EXPECT_TRUE(curvi_element_input(1, -2, 0.5));
  EXPECT_EQ(curvi_get_element_dof(curvi_get_string_first_element(1)), 0);
  EXPECT_EQ(core_output_take(), "");
  EXPECT_TRUE(curvi_element_input(2, 20, 0.5));
  EXPECT_EQ(curvi_get_element_dof(curvi_get_string_first_element(1) + 1), 12);
  EXPECT_EQ(core_output_take(), "DEGREE OF FREEDOM FOR THIS ELEMENT IS SET TO THE MAXIMUM,  12\n");
}

TEST_F(CurviTest, NewStringsThatDoNotFitAreRefusedWithNothingChanged) {
  // 2499 nodes used: a string of two segments needs three more.
  const int big = polyline("big", {{0, 0}, {1, 0}});
  ASSERT_TRUE(curvi_new_string(big, kCurviHead, 1, 0.0));
  ASSERT_TRUE(curvi_set_string_node_count(1, 2499));
  const int g = polyline("g", {{0, 0}, {10, 0}, {20, 0}});
  core_output_take();
  EXPECT_FALSE(curvi_new_string(g, kCurviHead, 2, 0.0));
  EXPECT_EQ(curvi_get_string_count(), 1);
  EXPECT_EQ(curvi_get_layer_kind_count(2, kCurviHead), 0);
  EXPECT_NE(core_output_take().find("INPUT OF THIS CURVILINEAR ELEMENT IS ABORTED"), std::string::npos);
  // A geometry string without segments, or none at all.
  std::vector<int32_t> key = {'e'};
  ASSERT_TRUE(string_create(key.data(), 1, true));
  EXPECT_FALSE(curvi_new_string(string_get_count(), kCurviHead, 1, 0.0));
  EXPECT_FALSE(curvi_new_string(99, kCurviHead, 1, 0.0));
  EXPECT_EQ(curvi_get_string_count(), 1);
  core_output_take();
}

TEST_F(CurviTest, DataPointsSnapToNodesAndKeepArcLengthOrder) {
  const int g = polyline("a", {{0, 0}, {10, 0}, {20, 0}});
  build(g, kCurviHead);
  // Within 1e-3 chord lengths of the interior node: on the element that
  // starts there.
  PointDp z(10.005, 0.001);
  ASSERT_TRUE(curvi_add_boundary_condition(z, 0, 0, 1, 0, 0, 0, 5, 0));
  EXPECT_EQ(z, PointDp(10, 0));
  EXPECT_EQ(curvi_get_sd_element(1), 2);
  EXPECT_DOUBLE_EQ(curvi_get_sd_arclength(1), 10.0);
  // The same arc length again: reported, dropped, and still true.
  PointDp again(10, -1);
  core_output_take();
  EXPECT_TRUE(curvi_add_boundary_condition(again, 0, 0, 1, 0, 0, 0, 6, 0));
  EXPECT_EQ(curvi_get_string_sd_count(1), 1);
  EXPECT_EQ(core_output_take(), "+++CURVILINEAR ELEMENT BOUNDARY CONDITION,    2, IS IGNORED;\n"
                                "   THIS BOUNDARY CONDITION IS CLOSER TO THE START' OF THE STRING\n"
                                "   THAN A PREVIOUS BOUNDARY CONDITION FOR THIS STRING+++\n");
}

// ---------------------------------------------------------------------------
// Control points
// ---------------------------------------------------------------------------

TEST_F(CurviTest, ControlPointsAreEvenInArcLengthAndCappedAt100) {
  const int g = geometry("a", {0, 0}, {{false, {120, 0}, {60, 0}}, {false, {240, 0}, {180, 30}}});
  const int s = build(g, kCurviLeaky, 1);
  const int f = curvi_get_string_first_element(s);
  // Element 1 of a leaky string: node 1 (switch 1 off on an open string,
  // switch 2 on) and one order: 2 unknowns.
  ASSERT_EQ(curvi_element_unknown_count(s, 1), 2);
  PointDp z(0, 0);
  ASSERT_TRUE(curvi_add_boundary_condition(z, 1, 0, 1, 0.3, 0, 0, 0, 0));
  curvi_set_element_overspec(f, 3.0);     // 6 points
  curvi_set_element_overspec(f + 1, 30);  // 30 x 4 unknowns: 100 points
  ASSERT_EQ(curvi_element_unknown_count(s, 2), 4);
  ASSERT_TRUE(curvi_place_control_points());
  ASSERT_EQ(curvi_get_string_cp_count(s), 106);
  for (int i = 1; i <= 6; ++i) {
    EXPECT_NEAR(curvi_get_cp_arclength(i), (2 * i - 1) * 120.0 / 12.0, 1e-9) << i;
    EXPECT_LT(std::abs(curvi_get_cp_z(i) - PointDp((2 * i - 1) * 10.0, 0)), 1e-9) << i;
  }
  // On the arc: evenly spaced along it, every one on the element.
  const double L = curvi_get_element_arclength(f + 1);
  for (int i = 7; i <= 106; ++i) {
    EXPECT_NEAR(curvi_get_cp_arclength(i), 120.0 + (2 * (i - 6) - 1) * L / 200.0, 2e-3 * L / 100.0) << i;
    EXPECT_EQ(curvi_get_cp_element(i), f + 1);
  }
}

TEST_F(CurviTest, ControlPointValuesAreInterpolatedInArcLength) {
  // Open: SDs at arc lengths 10 and 30.
  const int g = polyline("a", {{0, 0}, {20, 0}, {40, 0}});
  const int s = build(g, kCurviMultiResistance);
  PointDp a(10, 0), b(30, 0);
  ASSERT_TRUE(curvi_add_boundary_condition(a, 1, 10, 2, 0.1, 7, 0.5, 20, 15));
  ASSERT_TRUE(curvi_add_boundary_condition(b, 3, 30, 4, 0.3, 9, 1.5, 22, 17));
  struct Case {
    double x, r1, head;
  };
  for (Case c : {Case{20, 2, 21}, Case{5, 1, 20}, Case{40, 3, 22}}) {
    ASSERT_TRUE(curvi_set_cp_arclength(1, c.x));
    curvi_interpolate_cp(s, 1);
    EXPECT_DOUBLE_EQ(curvi_get_cp_resistance(1, 1), c.r1) << c.x;
    EXPECT_DOUBLE_EQ(curvi_get_cp_head(1), c.head) << c.x;
  }
  EXPECT_DOUBLE_EQ(curvi_get_cp_separating_head(1), 17.0);
  // Closed, of length 100: SDs at 10 and 80; across the start the last and
  // the first share.
  const int sq = polyline("sq", {{0, 0}, {25, 0}, {25, 25}, {0, 25}, {0, 0}}, false);
  const int c = build(sq, kCurviHead);
  PointDp p(10, 0), q(0, 20);
  ASSERT_TRUE(curvi_add_boundary_condition(p, 0, 0, 1, 0, 0, 0, 10, 0));
  ASSERT_TRUE(curvi_add_boundary_condition(q, 0, 0, 1, 0, 0, 0, 16, 0));
  ASSERT_DOUBLE_EQ(curvi_get_sd_arclength(curvi_get_string_first_sd(c) + 1), 80.0);
  for (auto [x, head] : {std::pair{90.0, 16.0 * 2 / 3 + 10.0 / 3}, std::pair{5.0, 16.0 / 6 + 10.0 * 5 / 6}}) {
    ASSERT_TRUE(curvi_set_cp_arclength(2, x));
    curvi_interpolate_cp(c, 2);
    EXPECT_NEAR(curvi_get_cp_head(2), head, 1e-12) << x;
  }
}

// ---------------------------------------------------------------------------
// Given strings
// ---------------------------------------------------------------------------

TEST_F(CurviTest, GivenStringsPlaceTheirControlPointsAtNodesAndMiddles) {
  for (bool open : {true, false}) {
    reset_all();
    const int g = open ? polyline("a", {{0, 0}, {10, 0}, {20, 0}, {30, 0}})
                       : polyline("a", {{0, 0}, {10, 0}, {10, 10}, {0, 0}}, false);
    const int s = build(g, kCurviGiven, 3);
    PointDp z(0, 0);
    ASSERT_TRUE(curvi_add_boundary_condition(z, 0, 0, 1, 0, 0, 0.25, 0, 0));
    ASSERT_TRUE(curvi_given_strengths());
    EXPECT_EQ(curvi_get_string_cp_count(s), open ? 5 : 6) << open;
    const int f = curvi_get_string_first_element(s);
    for (int e = f; e < f + 3; ++e) {
      EXPECT_EQ(curvi_get_element_dof(e), 0);
      EXPECT_EQ(curvi_get_element_overspec(e), 1.0);
    }
  }
}

TEST_F(CurviTest, AGivenStringOfOneElement) {
  const int g = polyline("a", {{0, 0}, {10, 0}});
  const int s = build(g, kCurviGiven);
  PointDp z(0, 0);
  ASSERT_TRUE(curvi_add_boundary_condition(z, 0, 0, 1, 0, 0, 0.4, 0, 0));
  ASSERT_TRUE(curvi_given_strengths());
  ASSERT_EQ(curvi_get_string_cp_count(s), 1);
  const int f = curvi_get_string_first_element(s);
  EXPECT_DOUBLE_EQ(curvi_get_node_strength(2, f), -0.4);
  EXPECT_DOUBLE_EQ(curvi_get_node_strength(2, f + 1), -0.4);
  EXPECT_EQ(curvi_get_node_strength(1, f + 1), 0.0);
  // The total is the discharge over the length.
  EXPECT_NEAR(curvi_get_string_discharge(s), 4.0, 1e-12);
  // Flagged closed with one element: its one node lies between the
  // element and itself, the sweep has nothing to march on; refused and
  // removed.
  const int loop = polyline("b", {{0, 0}, {10, 0}}, false);
  build(loop, kCurviGiven);
  PointDp w(5, 0);
  ASSERT_TRUE(curvi_add_boundary_condition(w, 0, 0, 1, 0, 0, 0.4, 0, 0));
  core_output_take();
  EXPECT_FALSE(curvi_given_strengths());
  EXPECT_EQ(core_output_take(), "+++ILLEGAL OR MISSING PARAMETERS IN SD/CUREL+++\n");
  EXPECT_EQ(curvi_get_string_count(), 1);
}

TEST_F(CurviTest, ResetEmptiesTheStringsAndRaisesTheChangedFlag) {
  const int g = polyline("a", {{0, 0}, {10, 0}});
  build(g, kCurviHead);
  curvi_set_changed(0);
  curvi_reset();
  EXPECT_EQ(curvi_get_string_count(), 0);
  EXPECT_EQ(curvi_get_real_param_total(), 0);
  EXPECT_EQ(curvi_get_layer_kind_count(1, kCurviHead), 0);
  EXPECT_EQ(curvi_get_changed(), -1);
}

// Every refusal inside the CURE dialogue removes the string being built:
// the string count, both pool totals and the count of its layer and kind
// are as before the kind keyword.
TEST_F(CurviTest, ARefusedDialogueLeavesTheTablesAsTheyWere) {
  core_run(
      "STRING\nINPUT a\nCU\n0 0\n5 0\n10 0\nCU\n20 5\n30 0\nCU\n35 0\n40 0\nRETURN\nRETURN\n"
      "CURE\nSTRI a\nDOF 3\nHEAD\nBOUNDARY\n0 0 10 1\nRETURN\nRETURN\n");
  ASSERT_EQ(curvi_get_string_count(), 1);
  const int reals = curvi_get_real_param_total(), complexes = curvi_get_complex_param_total();
  const int heads = curvi_get_layer_kind_count(1, kCurviHead);
  const char* const kRefused[] = {
      "HEAD\nELEMENT 4 1 1\n",                         // element number out of range
      "HEAD\nELEMENT 1 x 1\n",                         // unreadable element line
      "HEAD\nBOUNDARY\nRETURN\n",                      // no boundary condition
      "HEAD\nBOUNDARY\n0 0 abc\n",                     // unreadable boundary condition
      "HEAD\nBOUNDARY\n0 0 10 1\nXYZ\n",               // a word other than RETURN
      "RESI\nBOUNDARY\n0 0 1 10 0\n",                  // resistance string of no width
      "MRES\nBOUNDARY\n0 0 1 2 10 11 -1\n",            // nor of negative width
  };
  for (const char* lines : kRefused) {
    const std::string out = core_run(std::string("CURE\nSTRI a\n") + lines + "RETURN\n");
    EXPECT_EQ(curvi_get_string_count(), 1) << lines << out;
    EXPECT_EQ(curvi_get_real_param_total(), reals) << lines;
    EXPECT_EQ(curvi_get_complex_param_total(), complexes) << lines;
    EXPECT_EQ(curvi_get_layer_kind_count(1, kCurviHead), heads) << lines;
    EXPECT_EQ(curvi_get_layer_kind_count(1, kCurviResistance), 0) << lines;
    EXPECT_EQ(curvi_get_layer_kind_count(1, kCurviMultiResistance), 0) << lines;
    EXPECT_TRUE(out.find("+++") != std::string::npos || out.find("IS ABORTED") != std::string::npos) << lines << out;
  }
}
