// Wells, line-sinks, doublets and superposition: the services the rest of
// the core calls.
//
//   core_state.h  current layer, leakage boundary, model time, time steps,
//                 transient-save name, grid elevation
//   field.h       the field functions: potential, discharge and head at a
//                 point summed over every element family
//   wells.h       wells and the WELL command
//   given.h       uniform flow, rain, ponds and the GIVEN command
//   reference.h   reference points and the REFERENCE command
#pragma once

#include "command/types.h"
#include "elements/core_state.h"
#include "elements/field.h"
#include "elements/given.h"
#include "elements/reference.h"
#include "elements/wells.h"

// ---------------------------------------------------------------------------
// Family-wide dispatch
// ---------------------------------------------------------------------------

// Draws every family's elements of the layer, from the base pen back to it.
void field_draw_layout(int layer);
// The model reset: current layer 1, leakage at the upper boundary (with its
// line), then the reset of every module and of the solution state.  The
// time settings, the transient-save name and the grid elevation stay.
void field_reset_all();
// Passes the flag to the changed mark of every module whose tables the
// front end mirrors (after a solution file was read).
void field_set_changed_all(bool changed);
// Lets the front end send its changed elements to the core's tables and
// reads the default grid file, before a computation.
void cmd_sync_with_front_end();
// The element counts of the tracer: wells; line-sinks, double-root
// elements and zone edges; curvilinear elements.
int trace_count_point_elements();
int trace_count_line_elements();
int trace_count_curvi_elements();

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

// ---------------------------------------------------------------------------
// Families of this subsystem that are not built yet (stand-ins).
// ---------------------------------------------------------------------------

// Line-sinks.
void linesink_input();
PointSp linesink_omega_given(int layer, PointSp z);
PointSp linesink_omega_solved(int layer, PointSp z);
PointSp linesink_discharge_given(int layer, PointSp z);
PointSp linesink_discharge_solved(int layer, PointSp z);
void linesink_reset();
void linesink_draw(int layer);
int linesink_count_get();

// Superblock boxes of the wells and line-sinks: the elements near box
// `box` (the rest is in the box's far-field expansion).
PointSp well_omega_box(int box, int layer, PointSp z);
PointSp well_discharge_box(int box, int layer, PointSp z);
PointSp linesink_omega_box(int box, int layer, PointSp z);
PointSp linesink_discharge_box(int box, int layer, PointSp z);

// Double-root elements.
void droot_input();
PointSp droot_omega(int layer, PointSp z);
PointSp droot_discharge(int layer, PointSp z);
void droot_reset();
void droot_draw(int layer);
// Layout-list records of the layer's line-sinks, double-root elements and
// doublets on a text unit.
void linesink_layout_records(int layer, int unit);
void droot_layout_records(int layer, int unit);
void doublet_layout_records(int layer, int unit);

// Doublets: the sums of a layer (the box forms are zero: doublets take no
// part while superblocks are on); the store is emptied with the module's
// settings restored; the elements of each layer recounted; one element
// added from `start` to `end` in `layer` with order a, overspecification b
// and their product (refused with the module's own message when the store
// is full).
void doublet_input();
PointDp doublet_omega_sum(int layer, PointDp z);
PointDp doublet_discharge_sum(int layer, PointDp z);
PointSp doublet_omega_box(int box, int layer, PointSp z);
PointSp doublet_discharge_box(int box, int layer, PointSp z);
void doublet_draw(int layer);
void doublet_changed_set(bool changed);
void doublet_zero_strengths();
void doublet_reset();
void doublet_count_by_layer();
void doublet_add_element(PointDp start, PointDp end, int layer, int a, int b, int ab);

// Derived field functions (not built yet).  Leakage through boundary B of
// the layer (B = layer: its top; layer + 1: its bottom), positive upward;
// the aquitard resistance and leakage resistance there; the flux across
// the segment z1-z2 with the sideways offset a, tolerance eps, its last
// relative change out and at most m halvings.
float field_leakage_sp(int layer, int boundary, PointSp z, float time);
float field_atar_a_sp(int layer, int boundary, PointSp z, float time);
float field_atar_b_sp(int layer, int boundary, PointSp z, float time);
float field_flux_across_line(int layer, PointSp z1, PointSp z2, float a, float eps, float& error, int m);
