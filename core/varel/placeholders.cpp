// Stand-ins for the varel modules until they are built: each answers as
// the family does with no element (a command module as a missing one
// does), under the name the built routine will have.  A built routine
// replaces its stand-in here.
#include "check/check.h"
#include "command/command_line.h"
#include "solve/equation_group.h"
#include "solve/file_sections.h"
#include "varel/varel.h"

void varel_input(double*, int, int32_t*, int) { cmd_flags().illegal = true; }
void varel_zero_strengths() {}
float varel_boundary_porosity_sp(int, PointSp) { return 0.0f; }
void varel_restart_transfer(int, int, int&, double*, int, int32_t*, int32_t*, int32_t*, int32_t*) {}
void varel_prepare(double*, int, int32_t*, int) {}
void varel_list_lines(int, int) {}

PointDp varel_potential_given(int, PointDp) { return {}; }
PointDp varel_potential_resist(int, PointDp) { return {}; }
PointSp varel_potential_given_r4(int, PointSp) { return {}; }
PointSp varel_potential_resist_r4(int, PointSp) { return {}; }
PointDp varel_discharge_given(int, PointDp) { return {}; }
PointDp varel_discharge_resist(int, PointDp) { return {}; }
PointSp varel_discharge_given_r4(int, PointSp) { return {}; }
PointSp varel_discharge_resist_r4(int, PointSp) { return {}; }
void varel_reset() {}
void varel_draw(int) {}
void varel_changed_set(bool) {}
double varel_leakage_given(int, int, PointDp, double) { return 0.0; }
double varel_leakage_resist(int, int, PointDp, double) { return 0.0; }

// The layout section moves nothing; the equation group has no control
// points, no unknowns and no report; the check module is missing.
void varel_layout_io(int, int, int&, int) {}
const EqGroup& varel_eq_group() {
  static const EqGroup group;
  return group;
}
void check_varel() { cmd_flags().illegal = true; }
