// Stand-ins for the curvilinear modules until they are built: each
// answers as the family does with no element (a command module as a
// missing one does), under the name the built routine will have.  A built
// routine replaces its stand-in here.
#include "check/check.h"
#include "command/command_line.h"
#include "curvi/curvi.h"
#include "solve/equation_group.h"
#include "solve/file_sections.h"

void curvi_input() { cmd_flags().illegal = true; }
void string_input() { cmd_flags().illegal = true; }
void curvi_zero_strengths() {}
double& string_tolerance() {
  static double tolerance = 0.0;
  return tolerance;
}
void curvi_listing_lines(int, int) {}

PointDp curvi_potential_sum(int, PointDp) { return {}; }
PointDp curvi_potential_sum_b(int, PointDp) { return {}; }
PointDp curvi_potential_sum_c(int, int, PointDp) { return {}; }
PointDp curvi_discharge_sum(int, PointDp) { return {}; }
PointDp curvi_discharge_sum_b(int, PointDp) { return {}; }
PointDp curvi_discharge_sum_c(int, int, PointDp) { return {}; }
void curvi_box_assign(int, int, PointSp, float, float, int, PointDp*, PointDp*, int&) {}
void curvi_reset() {}
void string_reset() {}
void curvi_draw_layout(int) {}
void string_draw() {}
void string_changed_set(bool) {}
void curvi_changed_set(bool) {}

// The file sections move nothing; the equation group has no control
// points, no unknowns and no report; the check modules are missing.
void curvi_restart_io(int, int, int&) {}
void string_restart_io(int, int, int&) {}
void curvi_layout_io(int, int, int&, int) {}
const EqGroup& curvi_eq_group() {
  static const EqGroup group;
  return group;
}
void check_curvi() { cmd_flags().illegal = true; }
void check_string() { cmd_flags().illegal = true; }
