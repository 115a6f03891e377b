// Stand-ins for the element modules until they are built.
#include <string>

#include "command/command_line.h"
#include "elements/elements.h"
#include "solve/record_layer.h"

namespace {
struct TimeState {
  int layer = 1;
  double time = 0.0, previous = 0.0, step_length = 0.0, file_time = 1.0;
  int step = 0, step_count = 0;
  bool transient = false;
  std::string save_file;
  PointSp ref_point[7];
  float ref_head[7] = {};
  float ref_constant[7] = {};
} g_state;
}  // namespace

void given_input() { cmd_flags().illegal = true; }
void well_input() { cmd_flags().illegal = true; }
void linesink_input() { cmd_flags().illegal = true; }
void droot_input() { cmd_flags().illegal = true; }
void doublet_input() { cmd_flags().illegal = true; }
void reference_input(bool& hand_back) {
  hand_back = false;
  cmd_flags().illegal = true;
}
int layer_get_current() { return g_state.layer; }
void layer_set_current(int layer) {
  if (layer >= 1) g_state.layer = layer;
}
void layer_set_leakage_boundary(bool) {}
void time_set_current(double time) {
  g_state.previous = g_state.time;
  g_state.time = time;
}
double time_get_current() { return g_state.time; }
void time_advance(int step) {
  g_state.step = step;
  g_state.transient = true;
  time_set_current(g_state.time + g_state.step_length);
}
void time_set_step(int step) { g_state.step = step; }
void time_set_step_length(double length) { g_state.step_length = length; }
double time_get_step_length() { return g_state.step_length; }
void time_set_step_count(int count) { g_state.step_count = count; }
int time_get_step_count() { return g_state.step_count; }
void time_set_save_file(int length, std::string_view name) {
  g_state.save_file = std::string(name.substr(0, length > 0 ? length : 0));
}
void field_reset_all() {}
void field_draw_layout(int) {}
void cmd_sync_with_front_end() {}
void doublet_zero_strengths() {}

namespace {
struct GridElevation {
  bool set = false;
  float value = 0.0f;
  bool top = false, base = false;
} g_elevation;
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

void field_set_grid_elevation(float elevation, bool top, bool base) {
  g_elevation = GridElevation{true, elevation, top, base};
}

bool field_grid_elevation_get(float& elevation, bool& top, bool& base) {
  if (!g_elevation.set) {
    elevation = 0.0f;
    top = true;
    base = false;
    return false;
  }
  elevation = g_elevation.value;
  top = g_elevation.top;
  base = g_elevation.base;
  return true;
}

void well_layout_records(int, int) {}
void linesink_layout_records(int, int) {}
void droot_layout_records(int, int) {}
void doublet_layout_records(int, int) {}
void doublet_reset() {}
void doublet_count_by_layer() {}
void doublet_add_element(PointDp, PointDp, int, int, int, int) {}
PointSp field_omega_sp_fn(int, PointSp) { return {}; }
double field_head_dp(int, PointDp) { return 0.0; }
float ref_head_get(int layer) { return (layer >= 1 && layer <= 6) ? g_state.ref_head[layer] : 0.0f; }
void ref_point_set(int layer, PointSp point, float head) {
  if (layer < 1 || layer > 6) return;
  g_state.ref_point[layer] = point;
  g_state.ref_head[layer] = head;
  g_state.ref_constant[layer] = 0.0f;
}
void ref_point_get(int layer, PointSp& point, float& head) {
  point = {};
  head = 0.0f;
  if (layer < 1 || layer > 6) return;
  point = g_state.ref_point[layer];
  head = g_state.ref_head[layer];
}
void time_header_transfer(int mode, int unit, int& error) {
  io_rec_xfer8b(g_state.time, unit, mode, error);
  io_rec_xfer8b(g_state.file_time, unit, mode, error);
  io_rec_xfer4b(g_state.step_count, unit, mode, error);
  io_rec_xfer4b(g_state.step, unit, mode, error);
  io_rec_xfer8b(g_state.step_length, unit, mode, error);
}
void field_set_changed_all(bool) {}
