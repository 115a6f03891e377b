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

void doublet_input() { cmd_flags().illegal = true; }
PointDp doublet_omega_sum(int, PointDp) { return {}; }
PointDp doublet_discharge_sum(int, PointDp) { return {}; }
PointSp doublet_omega_box(int, int, PointSp) { return {}; }
PointSp doublet_discharge_box(int, int, PointSp) { return {}; }
void doublet_draw(int) {}
void doublet_changed_set(bool) {}
void doublet_zero_strengths() {}
void doublet_reset() {}
void doublet_count_by_layer() {}
void doublet_add_element(PointDp, PointDp, int, int, int, int) {}

float field_leakage_sp(int, int, PointSp, float) { return 0.0f; }
float field_atar_a_sp(int, int, PointSp, float) { return 0.0f; }
float field_atar_b_sp(int, int, PointSp, float) { return 0.0f; }
float field_flux_across_line(int, PointSp, PointSp, float, float, float& error, int) {
  error = 0.0f;
  return 0.0f;
}
