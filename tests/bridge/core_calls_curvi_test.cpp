// Geometry strings and a curvilinear string sent through the front end's
// stubs alone, read back through them and compared with the core's tables;
// read-backs outside the strings leave their outputs alone.
#include <numbers>

#include "bridge/core_calls_curvi.h"
#include "bridge_fixture.h"
#include "curvi/chord_geometry.h"
#include "curvi/curvi.h"
#include "curvi/curvi_tables.h"
#include "curvi/strings.h"

namespace {

// Geometry string "RIVER": one straight segment from (0, 0) to (100, 0);
// over it a head-specified string (kind 6) with one data point.
void send_river() {
  core_invalidate_solution();
  core_curvi_reset();
  core_string_clear();
  const int32_t key[5] = {'R', 'I', 'V', 'E', 'R'};
  ASSERT_EQ(core_string_begin(key, 5, true), 1);
  PointDp start(0.0, 0.0), middle(50.0, 0.0);
  ASSERT_EQ(core_string_input(false, start, {100.0, 0.0}, middle), 1);
  ASSERT_EQ(core_curvi_element_begin(1, 6, 1, 0.0), 1);
  ASSERT_EQ(core_curvi_element_values(2, 2.0), 1);
  ASSERT_EQ(core_curvi_check_element_number(1, 3, 2.0), 1);
  ASSERT_EQ(core_curvi_element_end(), 1);
  PointDp z(20.0, 0.0);
  ASSERT_EQ(core_curvi_set_boundary_condition(z, 0.0, 0.0, 1.0, 0.3, 0.0, 0.0, 15.0, 0.0), 1);
  ASSERT_EQ(core_curvi_element_finish(), 1);
  core_curvi_input_done();
  core_curvi_changed_set(0);
  core_string_changed_set(0);
}

}  // namespace

TEST_F(BridgeTest, CurvilinearStringsComeBackAsTheCoreHoldsThem) {
  send_river();
  int count = 0;
  EXPECT_EQ(core_string_count(count), 1);
  EXPECT_EQ(count, 1);
  int32_t key[kCorePolygonKeyCapacity] = {};
  int key_length = 0, segments = 0;
  bool open = false;
  double tolerance = 0.0;
  core_string_data(1, key, key_length, open, tolerance, segments);
  EXPECT_EQ(text(key, key_length), "RIVER");
  EXPECT_TRUE(open);
  EXPECT_EQ(segments, 1);
  bool tip = true;
  PointDp a, b, m;
  core_string_node(1, 1, tip, a, b, m);
  EXPECT_FALSE(tip);
  EXPECT_EQ(a, PointDp(0.0, 0.0));
  EXPECT_EQ(b, PointDp(100.0, 0.0));
  EXPECT_EQ(core_string_segment_test(a, m, b), 1);
  EXPECT_EQ(core_string_segment_test(a, {50.0, 30.0}, b), 0);

  core_curvi_string_count(count);
  EXPECT_EQ(count, 1);
  int g = 0, kind = 0, layer = 0, sd = 0, cp = 0;
  double discharge = -1.0;
  core_curvi_string_get(1, g, kind, layer, discharge, sd, cp);
  EXPECT_EQ(g, 1);
  EXPECT_EQ(kind, 6);
  EXPECT_EQ(layer, 1);
  EXPECT_EQ(sd, 1);
  EXPECT_EQ(cp, curvi_get_string_cp_count(1));
  EXPECT_GT(cp, 0);
  EXPECT_TRUE(core_curvi_string_open_type(1));
  int dof = 0;
  double overspec = 0.0;
  core_curvi_element_dof(1, 1, dof, overspec);
  EXPECT_EQ(dof, 3);
  EXPECT_EQ(overspec, 2.0);
  PointDp z;
  double r1, r2, width, porosity, t, q, head = 0.0, sep;
  core_curvi_read_data_point(1, 1, z, r1, r2, width, porosity, t, q, head, sep);
  EXPECT_EQ(head, 15.0);
  EXPECT_EQ(head, curvi_get_sd_head(curvi_get_string_first_sd(1)));
  EXPECT_NEAR(z.imag(), 0.0, 1e-12);

  // The marks were cleared after the send; a command that changes the
  // strings raises them.
  EXPECT_EQ(core_curvi_changed(), 0);
  EXPECT_EQ(core_string_changed(), 0);
  core_curvi_reset();
  EXPECT_EQ(core_curvi_changed(), 1);
}

TEST_F(BridgeTest, CurvilinearReadBacksOutsideTheStringsLeaveTheirOutputs) {
  send_river();
  for (const auto& [s, k] : {std::pair{0, 1}, {2, 1}, {1, 0}, {1, 99}, {-5, 1}}) {
    SCOPED_TRACE(std::to_string(s) + " " + std::to_string(k));
    int dof = 77;
    double overspec = 7.0;
    core_curvi_element_dof(s, k, dof, overspec);
    EXPECT_EQ(dof, 77);
    PointDp z(9.0, 9.0);
    double r1 = 9, r2 = 9, width = 9, porosity = 9, t = 9, q = 9, head = 9, sep = 9;
    core_curvi_read_data_point(s, k == 1 ? 2 : k, z, r1, r2, width, porosity, t, q, head, sep);
    EXPECT_EQ(head, 9.0);
    bool tip = true;
    PointDp a(9.0, 9.0), b, m;
    core_string_node(s, k == 1 ? 2 : k, tip, a, b, m);
    EXPECT_EQ(a, PointDp(9.0, 9.0));
  }
  int g = 77, kind = 77, layer = 77, sd = 77, cp = 77;
  double discharge = 7.0;
  core_curvi_string_get(3, g, kind, layer, discharge, sd, cp);
  EXPECT_EQ(g, 77);
  int32_t key[kCorePolygonKeyCapacity];
  int key_length = 77, segments = 77;
  bool open = false;
  double tolerance = 7.0;
  core_string_data(2, key, key_length, open, tolerance, segments);
  EXPECT_EQ(key_length, 77);
  // Element numbers outside the new string are refused with the message.
  core_output_take();
  const int32_t k2[1] = {'S'};
  ASSERT_EQ(core_string_begin(k2, 1, true), 1);
  PointDp start(0.0, 10.0), middle(5.0, 10.0);
  ASSERT_EQ(core_string_input(false, start, {10.0, 10.0}, middle), 1);
  ASSERT_EQ(core_curvi_element_begin(2, 6, 1, 0.0), 1);
  ASSERT_EQ(core_curvi_element_values(2, 2.0), 1);
  EXPECT_EQ(core_curvi_check_element_number(5, 2, 2.0), 0);
  EXPECT_NE(core_output_take().find("ELEMENT NUMBER OUT OF RANGE"), std::string::npos);
  EXPECT_EQ(core_curvi_element_begin(99, 6, 1, 0.0), 0);
}

TEST_F(BridgeTest, CurvilinearLimitsAndChordGeometry) {
  EXPECT_EQ(core_curvi_max_strings(), kCoreCurviMaxStrings);
  EXPECT_EQ(core_curvi_max_string_nodes(), kCoreCurviMaxStringNodes);
  EXPECT_EQ(core_curvi_max_element_strings(), kCoreCurviMaxElementStrings);
  EXPECT_EQ(core_curvi_max_element_nodes(), kCoreCurviMaxElementNodes);
  EXPECT_EQ(core_curvi_max_data_points(), kCoreCurviMaxDataPoints);

  const PointDp z1(0.0, 0.0), z2(10.0, 0.0);
  // A straight element (b = 0): the point of local coordinate a.
  PointDp r(3.0, 3.0);
  EXPECT_EQ(core_curvi_complex_eval(r, {0.5, 0.0}, {0.0, 0.0}, 1.0, z1, z2), &r);
  EXPECT_NEAR(std::abs(r - PointDp(7.5, 0.0)), 0.0, 1e-12);
  EXPECT_EQ(r, curvi_arc_point({0.5, 0.0}, {0.0, 0.0}, 1.0, z1, z2));
  PointDp foot;
  EXPECT_EQ(core_curvi_extend_point({12.0, 3.0}, z1, z2, foot), 1);
  EXPECT_NEAR(std::abs(foot - PointDp(12.0, 0.0)), 0.0, 1e-12);
  EXPECT_EQ(core_curvi_extend_point({8.0, 3.0}, z1, z2, foot), 0);
  EXPECT_EQ(core_curvi_geometry(z1, z2, {1.0, 1.0}, {5.0, 1.0}), 5);  // along the chord
  EXPECT_EQ(core_curvi_geometry(z1, z2, {1.0, 1.0}, {1.0, 5.0}), 3);  // straight up
  EXPECT_EQ(core_curvi_geometry(z1, z2, {1.0, 1.0}, {1.0, 1.0}), 1);

  // The end angles of the apex of a right isosceles triangle over the
  // chord: 45 degrees at either end.
  PointDp h;
  double value = 0.0, t1 = 0.0, t2 = 0.0;
  core_curvi_arc_point(z1, {5.0, 5.0}, z2, h, value, t1, t2);
  EXPECT_NEAR(t1, std::numbers::pi / 4.0, 1e-12);
  EXPECT_NEAR(t2, std::numbers::pi / 4.0, 1e-12);
  // Straight above z2 the angle with the chord is a right angle.
  EXPECT_EQ(core_curvi_arc_test({10.0, 4.0}, z1, z2, std::numbers::pi / 2.0 - 1e-9), 1);
  EXPECT_EQ(core_curvi_arc_test({10.0, 4.0}, z1, z2, std::numbers::pi / 2.0 + 1e-3), 0);
  // A straight element: the nearest point is the foot on the chord.
  PointDp nearest;
  double distance = 0.0;
  EXPECT_EQ(core_curvi_arc_point_test({4.0, 3.0}, z1, z2, {0.0, 0.0}, 1.0, nearest, distance, 3.5), 1);
  EXPECT_NEAR(std::abs(nearest - PointDp(4.0, 0.0)), 0.0, 1e-12);
  EXPECT_NEAR(distance, 3.0, 1e-12);
  EXPECT_EQ(core_curvi_arc_point_test({4.0, 3.0}, z1, z2, {0.0, 0.0}, 1.0, nearest, distance, 2.5), 0);
}
