// Wells, line-sinks, doublets and superposition: the services the rest of
// the core calls.
#pragma once

#include <string_view>

#include "command/types.h"

// Command modules.
void given_input();
void well_input();
void linesink_input();
void droot_input();
void doublet_input();
// REFE: `hand_back` is set when the line it stopped on is a top-level
// command that the caller must look up again.
void reference_input(bool& hand_back);

// The core-wide current layer (1 after initialisation).
int layer_get_current();
// Makes `layer` current after checking it against the layers in use.
void layer_set_current(int layer);
// true: the upper boundary of the layer is used for leakage; false: lower.
void layer_set_leakage_boundary(bool upper);

// Model time and time steps.
void time_set_current(double time);
double time_get_current();
void time_advance(int step);
void time_set_step(int step);
void time_set_step_length(double length);
double time_get_step_length();
void time_set_step_count(int count);
int time_get_step_count();
void time_set_save_file(int length, std::string_view name);

// Resets every element module and the solution state.
void field_reset_all();
void field_draw_layout(int layer);
// Lets the front end send its changed elements before a solve.
void cmd_sync_with_front_end();
void doublet_zero_strengths();

// Grid point functions: each evaluates one quantity at the node in the
// current layer (leakage and aquitard quantities at the boundary that the
// leakage switch selects, three-dimensional ones at the grid elevation).
float field_grid_head(PointSp z);
float field_grid_phi(PointSp z);
float field_grid_psi(PointSp z);
float field_grid_sat_top(PointSp z);
float field_grid_base(PointSp z);
float field_grid_leakage(PointSp z);
float field_grid_rres(PointSp z);
float field_grid_lres(PointSp z);
float field_grid_fhea(PointSp z);
float field_grid_leakage_error(PointSp z);
float field_grid_measured_head(PointSp z);
float field_grid_head_error(PointSp z);
float field_grid_density(PointSp z);
float field_grid_freshwater_head(PointSp z);
float field_grid_qx(PointSp z);
float field_grid_qy(PointSp z);
float field_grid_qz(PointSp z);
float field_grid_mres(PointSp z);
float field_grid_mfhe(PointSp z);
// The nine point functions that the interpreter hands to GRID, in the
// order HEAD, POTE, PSI, SURF, BOTT, LEAK, RRES, LRES, FHEA.
using FieldGridFunction = float (*)(PointSp z);
const FieldGridFunction* field_grid_functions();

// The grid elevation: a value with its top and base choices; the switch is
// set by the first store.  The getter returns the switch; without it the
// value is the layer's default top, top = true and base = false.
void field_set_grid_elevation(float elevation, bool top, bool base);
bool field_grid_elevation_get(float& elevation, bool& top, bool& base);

// Layout-list records of the current layer's elements on a text unit.
void well_layout_records(int layer, int unit);
void linesink_layout_records(int layer, int unit);
void droot_layout_records(int layer, int unit);
void doublet_layout_records(int layer, int unit);
// Doublets: empties the store and restores the module's settings; recounts
// the elements of each layer; adds one element from `start` to `end` in
// `layer` with order a, overspecification b and their product (refused
// with the module's own message when the store is full).
void doublet_reset();
void doublet_count_by_layer();
void doublet_add_element(PointDp start, PointDp end, int layer, int a, int b, int ab);

// The complex potential (discharge potential + i stream function) summed
// over every element family, and the head from the current solution.
PointSp field_omega_sp_fn(int layer, PointSp z);
double field_head_dp(int layer, PointDp z);

// Reference data of each layer 1..6: point, head and the layer's constant.
float ref_head_get(int layer);
// Sets the point and head of the layer; its constant becomes 0.
void ref_point_set(int layer, PointSp point, float head);
void ref_point_get(int layer, PointSp& point, float& head);
// The five time values at the head of a solution file: model time,
// solution-file time value, number of steps, current step, step length.
void time_header_transfer(int mode, int unit, int& error);
// Marks every table that the front end mirrors as changed by the core.
void field_set_changed_all(bool changed);
