// Walls that meet (wall_joints.h).
#include "framework/wall_joints.h"

#include <algorithm>
#include <cmath>

#include "curvi/curvi_geometry.h"
#include "curvi/curvi_tables.h"
#include "droot/droot.h"
#include "framework/wall_zones.h"
#include "numeric/numeric.h"

namespace {

// The distance of p from element e of a curvilinear string, along its
// chord or its arc.
double element_distance(PointDp p, int e) {
  const PointDp a = curvi_get_node_z(e), b = curvi_get_node_z(e + 1);
  if (curvi_get_element_tip(e) || curvi_get_element_straight(e)) return num_segment_distance(p, a, b);
  // On the arc zeta is real; the arc's point at Re zeta (clamped onto the
  // element) is the one nearest p where p lies on it.
  PointDp zeta(curvi_zeta(num_line_local(p, a, b), e).real(), 0.0);
  return std::abs(p - curvi_point_at_zeta(zeta, e));
}

bool droot_wall(int kind) { return kind == kDrootLeakyWall || kind == kDrootImpermeable; }

bool curvi_wall(int string) {
  const int type = curvi_get_string_sink_type(string);
  return type == kCurviLeaky || type == kCurviImpermeable;
}

// Whether the point `end` of the layer lies within `reach` of a leaky or
// impermeable wall of the layer other than the end's own (double-root
// element `own_droot`, curvilinear string `own_string`; 0 for none), or is
// an end of an open string whose two ends meet; `at_end` says whether it
// lies within `reach` of one of that wall's ends.
bool wall_end_on_wall(int layer, PointDp end, double reach, int own_droot, int own_string, bool& at_end) {
  at_end = false;
  bool on = false;
  for (int n = 1; n <= droot_count(); ++n) {
    const DrootElement& el = droot_element(n);
    if (n == own_droot || el.layer != layer || !droot_wall(el.kind)) continue;
    const PointDp a(el.z1.real(), el.z1.imag()), b(el.z2.real(), el.z2.imag());
    if (num_segment_distance(end, a, b) > reach) continue;
    on = true;
    at_end = at_end || std::abs(end - a) <= reach || std::abs(end - b) <= reach;
  }
  for (int s = 1; s <= curvi_get_string_count(); ++s) {
    if (curvi_get_string_layer(s) != layer || !curvi_wall(s)) continue;
    const int first = curvi_get_string_first_element(s), count = curvi_get_string_element_count(s);
    if (s == own_string) {
      // An open string whose two ends meet.
      if (curvi_get_string_open_flag(s) && count >= 2 &&
          std::abs(curvi_get_node_z(first) - curvi_get_node_z(first + count)) <= reach)
        on = at_end = true;
      continue;
    }
    for (int e = first; e < first + count; ++e) {
      if (element_distance(end, e) > reach) continue;
      on = true;
      // A closed string has no ends.
      if (curvi_get_string_open_flag(s))
        at_end = at_end || std::abs(end - curvi_get_node_z(first)) <= reach ||
                 std::abs(end - curvi_get_node_z(first + count)) <= reach;
    }
  }
  return on;
}

// The solve's message that wall `number` (`wall` its kind's words) of the
// layer ends on another wall at `at`.
void wall_joint_report(const char* wall, int number, int layer, PointDp at, bool end_to_end) {
  wall_place_report(wall, number, layer, "ENDS ON A WALL", at,
                    "   ITS POTENTIAL JUMP VANISHES AT ITS END: WATER PASSES THE WALLS THERE",
                    end_to_end ? "   ONE CURVILINEAR STRING THROUGH THE JOINT HOLDS THERE+++" : nullptr);
}

}  // namespace

void wall_ends_report(const char* wall, int number, int layer, PointDp a, PointDp b, double length, int own_droot,
                      int own_string) {
  // An end counts as on a wall within a thousandth of its wall's length.
  const double reach = 1.0e-3 * length;
  for (const PointDp end : {a, b}) {
    bool end_to_end = false;
    if (wall_end_on_wall(layer, end, reach, own_droot, own_string, end_to_end)) {
      wall_joint_report(wall, number, layer, end, end_to_end);
      return;
    }
  }
}

bool wall_end_meets_wall(int layer, PointDp end, double reach, int own_droot, int own_string) {
  bool at_end = false;
  return wall_end_on_wall(layer, end, reach, own_droot, own_string, at_end);
}
