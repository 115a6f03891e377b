// Stand-ins for the area-element modules until they are built.
#include "arel/arel.h"
#include "command/command_line.h"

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
