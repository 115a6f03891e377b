// Calls into the core for the geometry strings, the curvilinear strings and their chord
// geometry.
#include "bridge/core_calls_curvi.h"

#include "core_calls_adapt.h"
#include "curvi/chord_geometry.h"
#include "curvi/curvi.h"
#include "curvi/curvi_construction.h"
#include "curvi/curvi_tables.h"
#include "curvi/strings.h"

// Forwards string and curvilinear-element calls to the core, changing coordinates where a point is
// stored or read back. Points that go into the tables become model coordinates through
// bridge_in_dp, and points read from them come back in map coordinates; the arc and chord calls at
// the end compute on the caller's points as they stand. String, segment and data point numbers
// start at 1. The assertions stop the build when a limit published by the bridge differs from the
// core's, so callers can size arrays by the bridge's constants.
static_assert(kCoreCurviMaxStrings == kStringMaxStrings);
static_assert(kCoreCurviMaxStringNodes == kStringMaxNodes);
static_assert(kCoreCurviMaxElementStrings == kCurviMaxStrings);
static_assert(kCoreCurviMaxElementNodes == kCurviMaxNodes);
static_assert(kCoreCurviMaxDataPoints == kCurviMaxSd);

void core_string_clear() { string_clear(); }
int core_string_begin(const int32_t* key, int key_length, bool open) {
  return bridge_0_1(string_create(key, key_length, open));
}
// The core works on converted copies. Start and middle are then written back whether or not the
// segment was added, so the caller's variables may differ after a 0 too; end is taken by value and
// stays as it was.
int core_string_input(bool tip, PointDp& start, PointDp end, PointDp& middle) {
  PointDp s = bridge_in_dp(start), e = bridge_in_dp(end), m = bridge_in_dp(middle);
  const int added = bridge_0_1(string_add_segment(tip, s, e, m));
  start = position_out(s);
  middle = position_out(m);
  return added;
}
int core_string_count(int& count) { return string_report_count(count); }
void core_string_data(int s, int32_t* key, int& key_length, bool& open, double& tolerance, int& segments) {
  string_report_string(s, key, key_length, open, tolerance, segments);
}
// Out-of-range numbers return with every output untouched, so the caller must give them values
// first or stay within the counts. The test of s stands before string_get_segment_count(s), which
// is therefore not asked about a string that does not exist: with 2 strings, s = 3 ends there.
void core_string_node(int s, int i, bool& tip, PointDp& start, PointDp& end, PointDp& middle) {
  int strings = 0;
  string_report_count(strings);
  if (s < 1 || s > strings || i < 1 || i > string_get_segment_count(s)) return;
  string_report_segment(s, i, tip, start, end, middle);
  for (PointDp* z : {&start, &end, &middle}) bridge_out_dp(*z);
}
int core_string_changed() { return bridge_0_1(string_get_changed()); }
void core_string_changed_set(int value) { string_set_changed(value); }
int core_string_segment_test(PointDp start, PointDp middle, PointDp end) {
  return bridge_0_1(string_segment_is_straight(start, middle, end));
}

// The kind is tested against the geometry string first, so a misfit returns 0 before any
// curvilinear string is created.
int core_curvi_element_begin(int g, int kind, int layer, double discharge) {
  if (!curvi_kind_fits_geometry(g, kind)) return 0;
  return bridge_0_1(curvi_new_string(g, kind, layer, discharge));
}
int core_curvi_element_values(int dof, double overspec) { return bridge_0_1(curvi_build_elements(dof, overspec)); }
int core_curvi_check_element_number(int k, int dof, double overspec) {
  return bridge_0_1(curvi_element_input(k, dof, overspec));
}
int core_curvi_element_end() { return bridge_0_1(curvi_string_setup()); }
// As in core_string_input, z is replaced by the core's version of the point even when the result
// is 0.
int core_curvi_set_boundary_condition(PointDp& z, double r1, double r2, double width, double porosity,
                                      double transmissivity, double discharge, double head, double sep_head) {
  PointDp model = bridge_in_dp(z);
  const int added = bridge_0_1(
      curvi_add_boundary_condition(model, r1, r2, width, porosity, transmissivity, discharge, head, sep_head));
  z = position_out(model);
  return added;
}
int core_curvi_element_finish() { return bridge_0_1(curvi_place_control_points()); }
bool core_curvi_element_finish_given() { return curvi_given_strengths(); }
void core_curvi_input_done() { curvi_input_done(); }
void core_curvi_reset() { curvi_reset(); }
int core_curvi_changed() { return bridge_0_1(curvi_get_changed()); }
void core_curvi_changed_set(int value) { curvi_set_changed(value); }
int core_curvi_max_data_points() { return curvi_max_sd(); }
int core_curvi_max_element_nodes() { return curvi_max_nodes(); }
int core_curvi_max_element_strings() { return curvi_max_strings(); }
int core_curvi_max_string_nodes() { return string_max_nodes(); }
int core_curvi_max_strings() { return string_max_strings(); }
void core_curvi_string_count(int& count) { curvi_send_string_count(count); }
void core_curvi_string_get(int s, int& g, int& kind, int& layer, double& discharge, int& sd_count, int& cp_count) {
  curvi_send_string(s, g, kind, layer, discharge, sd_count, cp_count);
}
void core_curvi_element_dof(int s, int k, int& dof, double& overspec) { curvi_send_element(s, k, dof, overspec); }
// A string or data point number outside 1 to its count leaves all outputs unchanged, z included; z
// is converted only after the core has filled it.
void core_curvi_read_data_point(int s, int k, PointDp& z, double& r1, double& r2, double& width, double& porosity,
                                double& transmissivity, double& discharge, double& head, double& sep_head) {
  if (s < 1 || s > curvi_get_string_count() || k < 1 || k > curvi_get_string_sd_count(s)) return;
  curvi_send_boundary_condition(s, k, z, r1, r2, width, porosity, transmissivity, discharge, head, sep_head);
  bridge_out_dp(z);
}
bool core_curvi_string_open_type(int s) { return curvi_get_string_open_flag(s); }

// No point is converted here or in the arc calls below: all points of one call must share a
// coordinate system.
void core_curvi_arc_point(PointDp z1, PointDp z, PointDp z2, PointDp& h, double& s, double& t1, double& t2) {
  curvi_end_angles(z1, z, z2, h, s, t1, t2);
}
int core_curvi_arc_point_test(PointDp z, PointDp z1, PointDp z2, PointDp b, double o, PointDp& p, double& d,
                              double tolerance) {
  return bridge_0_1(curvi_nearest_arc_point(z, z1, z2, b, o, p, d, tolerance));
}
int core_curvi_arc_test(PointDp z, PointDp z1, PointDp z2, double angle) {
  return bridge_0_1(curvi_end_angle_test(z, z1, z2, angle));
}
PointDp* core_curvi_complex_eval(PointDp& result, PointDp a, PointDp b, double o, PointDp z1, PointDp z2) {
  return bridge_complex(result, curvi_arc_point_into, a, b, o, z1, z2);
}
int core_curvi_extend_point(PointDp z, PointDp z1, PointDp z2, PointDp& p) {
  return bridge_0_1(curvi_project_beyond_end(z, z1, z2, p));
}
// The sector is returned as the core numbers it, not reduced by bridge_0_1 like the tests above.
int core_curvi_geometry(PointDp z1, PointDp z2, PointDp za, PointDp zb) {
  return curvi_direction_sector(z1, z2, za, zb);
}
