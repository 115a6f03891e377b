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

namespace {
float zero_field(PointSp) { return 0.0f; }
}  // namespace

float field_grid_head(PointSp z) { return zero_field(z); }
float field_grid_phi(PointSp z) { return zero_field(z); }
float field_grid_psi(PointSp z) { return zero_field(z); }
float field_grid_sat_top(PointSp z) { return zero_field(z); }
float field_grid_base(PointSp z) { return zero_field(z); }
float field_grid_leakage(PointSp z) { return zero_field(z); }
float field_grid_rres(PointSp z) { return zero_field(z); }
float field_grid_lres(PointSp z) { return zero_field(z); }
float field_grid_fhea(PointSp z) { return zero_field(z); }
float field_grid_leakage_error(PointSp z) { return zero_field(z); }
float field_grid_measured_head(PointSp z) { return zero_field(z); }
float field_grid_head_error(PointSp z) { return zero_field(z); }
float field_grid_density(PointSp z) { return zero_field(z); }
float field_grid_freshwater_head(PointSp z) { return zero_field(z); }
float field_grid_qx(PointSp z) { return zero_field(z); }
float field_grid_qy(PointSp z) { return zero_field(z); }
float field_grid_qz(PointSp z) { return zero_field(z); }
float field_grid_mres(PointSp z) { return zero_field(z); }
float field_grid_mfhe(PointSp z) { return zero_field(z); }

const FieldGridFunction* field_grid_functions() {
  static constexpr FieldGridFunction kFunctions[9] = {
      field_grid_head, field_grid_phi,     field_grid_psi,  field_grid_sat_top, field_grid_base,
      field_grid_leakage, field_grid_rres, field_grid_lres, field_grid_fhea};
  return kFunctions;
}

void linesink_layout_records(int, int) {}
void droot_layout_records(int, int) {}
void doublet_layout_records(int, int) {}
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
