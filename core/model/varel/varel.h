// Vertical area elements (varels): the services the rest of the core calls.
//
// A varel contour is a polygon of the polygon store on one boundary of one
// layer (or a separating boundary for the leaky kind) over which a vertical
// flux density is spread: gamma0 + sum_j a_j |z - z_j|/P inside the
// polygon, 0 outside (z_j the contour's varel points, P the perimeter).
// Kinds: 1 given strength, 2 resistance, 3 multi-resistance, 4 leaky,
// 5 storage.  The family's tables are described in varel_tables.h.
#pragma once

#include <cstdint>

#include "command/types.h"
#include "records/record_layer.h"

// ---------------------------------------------------------------------------
// Command module, reset, set-up
// ---------------------------------------------------------------------------

// VARE, MLAR: the varel command module.
void varel_input(double* dwork, int equations, int32_t* iwork, int half);
// Tables and settings back to their values after a reset.
void varel_reset();
// The settings and module state that varel_reset keeps back to their
// start values: the drawing switches off, the superblock factor, the
// default thickness and porosity of entries, the parameter estimation and
// PUTA's registration, the module's entry mode and kind (the core-wide
// reset only).
void varel_module_reset();
// Tables emptied, settings kept (before a solution file's varels).
void varel_clear();
// The tables emptied of every contour but those whose strengths
// parameter-estimation points fix and the storage contours, settings kept
// (before the front end sends its varels, which have no room for the
// estimation nor for storage varels).  A storage contour stays while its
// polygon does, with every varel and its series of yields and rates (their
// records numbered 1, 2, ... in their order).  Those contours
// stay whole: their varels with every value, their estimation points, the
// points' filing by contour; they take the numbers 1, 2, ... in their
// order, and their varels too.  The contours and varels the front end then
// sends take their numbers around them: sent in the order they were
// entered, each stands again under the number it had, the kept ones too.
// A contour is kept while its polygon is one the front end still holds
// (varel_follow_polygons) and it keeps a varel the front end still holds
// (varel_keep_estimation_varels) or an estimation point.
void varel_clear_ordinary();
// The front end sent its polygons again: polygon p of the store before is
// polygon new_number[p - 1] now (1 <= p <= old_count; 0, or beyond
// old_count, where it went).  Every contour follows its polygon; one whose
// polygon went is dropped, with its varels and estimation points, by the
// clear before the front end's varels (as the front end drops a polygon's
// members with it).
void varel_follow_polygons(const int* new_number, int old_count);
// The front end's varels of the estimation contours, named for the next
// varel_clear_ordinary by their ranks (1, 2, ... in varel order) among the
// varels of those contours: the clear keeps only those named.
void varel_keep_estimation_varels(const int* ranks, int n);
// The number of varels on estimation contours (the ranks above run to it).
int varel_estimation_varel_count();
// The set-up of every derived table, the given strengths and sums, with
// the core's work storage (the front end's, the solver's and CHECK's entry;
// `equations` is not read: the capacity follows from the work array).
void varel_prepare(double* dwork, int equations, int32_t* iwork, int half);
// varel_prepare on the core's work storage (command/work_storage.h).
void varel_prepare_with_core_work();
// The number of varel equations of the solver's count.
int varel_equation_count();
// ZSOL: the strengths of the resistance, multi-resistance and leaky varels
// and of their contours become 0.
void varel_zero_strengths();
// The varels' heads back to those of the data (Family::linearisation_restart):
// they follow the potential of the solution again once a pass of the
// changed model completes.
void varel_linearisation_restart();
// The resistances (and heads) that resistance and leaky varels entered
// without values took from the aquitard data at their points, taken again
// from the data as they stand (Family::retake_entry_data), so that data
// entered anew after the varels give the varels what the model entered
// once gives them.  Where the data no longer give a resistance there, the
// varel keeps the one it has.
void varel_retake_entry_data();
// The integral of the strength over the parts of every contour polygon
// inside polygon p (real part; imaginary part 0).
PointDp varel_contour_flow_in_polygon(int polygon);

// PUTA: the computed resistances of the extra-term contours' points into
// the aquitard data (the first transfer of a run registers; every later
// one withdraws the earlier points first).
void varel_put_aquitard();

// The layer word: the current layer of the varel input (-1 after a reset
// and during VARE), which the front end reads as the changed mark of the
// varels and the area elements.
void varel_layer_set(int layer);
int varel_layer_get();
// The changed mark as the family-wide dispatch sets it (-1 or 0).
void varel_changed_set(bool changed);
// Whether the number of time steps may become `steps`: always without
// storage elements; with them, 0 to 75 (what their series hold, and what a
// solution file with storage elements may carry).  False with the error
// lines otherwise.
bool varel_step_count_allowed(int steps);
bool varel_no_contours();

// ---------------------------------------------------------------------------
// Field functions (any thread; the tables are read only)
// ---------------------------------------------------------------------------

// The varels' terms of the field functions in a layer: the constant
// entries and given-strength varels (given), the resistance,
// multi-resistance, leaky and storage varels (resist); _r4 in single
// precision.
PointDp varel_potential_given(int layer, PointDp z);
// Whether the sums of the varels may give a term (Family::field_terms): the
// tables are derived and hold a given, resistance or constant entry.
bool varel_field_terms(int layer);
PointDp varel_potential_resist(int layer, PointDp z);
PointSp varel_potential_given_r4(int layer, PointSp z);
PointSp varel_potential_resist_r4(int layer, PointSp z);
PointDp varel_discharge_given(int layer, PointDp z);
PointDp varel_discharge_resist(int layer, PointDp z);
PointSp varel_discharge_given_r4(int layer, PointSp z);
PointSp varel_discharge_resist_r4(int layer, PointSp z);
// Leakage (positive upward) through the boundary of the layer named by the
// layer below it (boundary = layer: the top): constant entries, given and
// storage varels; resistance, multi-resistance and leaky varels.  The time
// is not read.
double varel_leakage_given(int layer, int boundary, PointDp z, double time);
double varel_leakage_resist(int layer, int boundary, PointDp z, double time);
// Unit potential and discharge of varel v's cone part and of contour c's
// constant part (inside terms included).
PointDp varel_unit_potential(PointDp z, int v);
PointDp varel_unit_contour_potential(PointDp z, int c);
PointDp varel_unit_discharge(PointDp z, int v);
PointDp varel_unit_contour_discharge(PointDp z, int c);
// The stream function's jumps across the cut of the contours' vertex
// logarithms (the ray from the polygon's first vertex along -x): the
// amount that makes Psi(zb) - Psi(za) the flow across the straight segment
// za-zb, of the layer's given (or solved) varels (Family::psi_cut), of
// varel v's cone part and of contour c's constant part at unit strength.
double varel_psi_cut(int layer, PointDp za, PointDp zb, StrengthGroup group);
// Family::flow: the varels' terms of the group (given strengths, or the
// solved ones), and the places where their stream function does not count
// their flow: the part of a segment inside each contour that acts in the
// layer (water enters or leaves the layer through it) and its sides.
struct FlowPlaces;
PointDp varel_group_omega(int layer, PointDp z, StrengthGroup group);
PointDp varel_group_discharge(int layer, PointDp z, StrengthGroup group);
void varel_flow_places(int layer, StrengthGroup group, FlowPlaces& places);
double varel_unit_psi_cut(PointDp za, PointDp zb, int v);
double varel_unit_contour_psi_cut(PointDp za, PointDp zb, int c);

// Porosity of the leaky varel of separating boundary -n (n <= 0) whose
// polygon contains the point; 0 when there is none or n >= 0.
float varel_boundary_porosity_sp(int n, PointSp z);

// ---------------------------------------------------------------------------
// Files, drawing
// ---------------------------------------------------------------------------

// The varel section of the solution file: the file transfer's arguments,
// the double work array and the integer work array in four quarters.
void varel_restart_transfer(IoMode mode, int unit, int& error, double* dwork, int equations, int32_t* q1,
                            int32_t* q2, int32_t* q3, int32_t* q4);
// Layout-list records of the layer's varels on a text unit.
void varel_list_lines(int layer, int unit);
void varel_draw(int layer);

// The sides of the varel contours that act in the layer (on its top or
// bottom, a leaky one on the boundary above or below it): the curvature of
// the potential steps across each, and a zone side that one crosses is cut
// there (Family::kinked_lines).
void varel_kinked_lines(int layer, void (*take)(PointDp a, PointDp b, void* context), void* context);
// ---------------------------------------------------------------------------
// The tables' invariants, which varel_tables_check states as rules once the
// set-up has made the derived tables of the varels entered (a solution
// file's tables meet them all):
// - at most 2000 varels, 300 constant entries, 300 contours, 500
//   estimation points and 1000 storage records;
// - every list of a layer, boundary or separating boundary naming stored
//   varels (constant entries), the lists summing to the varels and the
//   constant entries, the given and the other kinds' totals to the varels;
// - every varel of a stored contour and a kind 1..5; every contour of a
//   stored polygon with its number of sides, of a layer, a constant entry
//   and estimation points of the tables, the running sums of the sides
//   those of the contours; every estimation point of a layer and a stored
//   contour;
// - term counts within their tables; in the approximate mode a degree
//   2..10, the summed side coefficients those of every side, the contours'
//   kinds and boundaries of the tables.
// ---------------------------------------------------------------------------
class TableCheck;
void varel_tables_check(TableCheck& check);

// The solution-file section and the layout-file section (the drawing records of one layer): each moves the tables
// through the record layer in `mode` (kIoWrite, kIoRead) and checks every count it reads against its table before it
// uses it; a failed check sets `error`. The varels' section, with the core's work storage (varel_restart_transfer).
void varel_restart_io(IoMode mode, int unit, int& error);
void varel_layout_io(IoMode mode, int unit, int& error, int layer);
