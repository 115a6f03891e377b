// Stand-ins for the families of this subsystem that are not built yet.
#include "command/command_line.h"
#include "elements/elements.h"

// Gives callers inert definitions to link against. The sums return a value-initialised complex
// number, which is zero, so adding one to a total leaves it unchanged. Draws, resets and marks
// return at once and keep nothing, while the two input routines answer through the shared command
// flags.
PointSp well_omega_box(int, int, PointSp) { return {}; }
PointSp well_discharge_box(int, int, PointSp) { return {}; }
PointSp linesink_omega_box(int, int, PointSp) { return {}; }
PointSp linesink_discharge_box(int, int, PointSp) { return {}; }

// Raises the illegal flag and returns without reading further input, so the command is marked as
// refused rather than silently accepted.
void droot_input() { cmd_flags().illegal = true; }
PointSp droot_omega(int, PointSp) { return {}; }
PointSp droot_discharge(int, PointSp) { return {}; }
void droot_reset() {}
void droot_draw(int) {}

void doublet_input() { cmd_flags().illegal = true; }
PointDp doublet_omega_sum(int, PointDp) { return {}; }
PointDp doublet_discharge_sum(int, PointDp) { return {}; }
PointSp doublet_omega_box(int, int, PointSp) { return {}; }
PointSp doublet_discharge_box(int, int, PointSp) { return {}; }
void doublet_draw(int) {}
void doublet_changed_set(bool) {}
void doublet_zero_strengths() {}

void droot_layout_records(int, int) {}
void doublet_layout_records(int, int) {}
void doublet_reset() {}
void doublet_count_by_layer() {}
void doublet_add_element(PointDp, PointDp, int, int, int, int) {}
