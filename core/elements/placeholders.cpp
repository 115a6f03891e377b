// Stand-ins for the families of this subsystem that are not built yet.
#include "command/command_line.h"
#include "elements/elements.h"

void linesink_input() { cmd_flags().illegal = true; }
PointSp linesink_omega_given(int, PointSp) { return {}; }
PointSp linesink_omega_solved(int, PointSp) { return {}; }
PointSp linesink_discharge_given(int, PointSp) { return {}; }
PointSp linesink_discharge_solved(int, PointSp) { return {}; }
void linesink_reset() {}
void linesink_draw(int) {}
int linesink_count_get() { return 0; }

PointSp well_omega_box(int, int, PointSp) { return {}; }
PointSp well_discharge_box(int, int, PointSp) { return {}; }
PointSp linesink_omega_box(int, int, PointSp) { return {}; }
PointSp linesink_discharge_box(int, int, PointSp) { return {}; }

void droot_input() { cmd_flags().illegal = true; }
PointSp droot_omega(int, PointSp) { return {}; }
PointSp droot_discharge(int, PointSp) { return {}; }
void droot_reset() {}
void droot_draw(int) {}
