// Stand-ins for the area-element modules until they are built: each
// answers as the family does with no element (a command module as a
// missing one does), under the name the built routine will have.  A built
// routine replaces its stand-in here.
#include "arel/arel.h"
#include "check/check.h"
#include "command/command_line.h"
#include "solve/equation_group.h"
#include "solve/file_sections.h"

void arel_input() { cmd_flags().illegal = true; }
void arel_write_layout(int, int) {}
float arel_boundary_porosity(int, PointSp) { return 0.0f; }

PointSp arel_omega_given(int, PointSp) { return {}; }
PointSp arel_omega_solved(int, PointSp) { return {}; }
PointSp arel_discharge_given(int, PointSp) { return {}; }
PointSp arel_discharge_solved(int, PointSp) { return {}; }
PointSp arel_omega_box(int, int, PointSp) { return {}; }
PointSp arel_discharge_box(int, int, PointSp) { return {}; }
void arel_box_assign(int, int, PointSp, float, float, int, PointDp*, PointDp*, int&) {}
void arel_box_expand() {}
void arel_reset() {}
void arel_draw(int) {}
float arel_rate_given(int, int, PointSp, float) { return 0.0f; }
float arel_rate_solved(int, int, PointSp, float) { return 0.0f; }

// The file sections move nothing; the equation group has no control
// points, no unknowns and no report; the check module is missing.
void arel_restart_io(int, int, int&) {}
void arel_layout_io(int, int, int&, int) {}
const EqGroup& arel_eq_group() {
  static const EqGroup group;
  return group;
}
void check_arel() { cmd_flags().illegal = true; }
