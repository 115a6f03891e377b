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
