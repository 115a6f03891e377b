// Area elements: the services the rest of the core calls.
#pragma once

#include <cstdint>

#include "command/types.h"
#include "records/record_layer.h"

// AREL: the area-element command module.
void arel_input();

// Layout-list records of the layer's elements of this family on a text unit.
void arel_write_layout(int layer, int unit);
// Porosity of the leaky area element of separating boundary -n (n <= 0)
// whose polygon contains the point; 0 when there is none.
float arel_boundary_porosity(int n, PointSp z);

// The area elements' terms of the field functions in a layer: complex
// potential and discharge W = Qx - iQy of the elements of given and of
// solved strength, and of the elements near superblock box `box`.  Within
// a tenth of its longest side of a corner of an element, the box discharge
// takes that element's closed form (less its parts expanded in the box).
// Family::flow: the area elements' terms of the group, and the places where
// their stream function does not count their flow: the part of a segment
// over each element that acts in the layer (it takes water from the layer
// or gives it over its area: no stream function there) and its sides.
struct FlowPlaces;
PointDp arel_group_omega(int layer, PointDp z, StrengthGroup group);
PointDp arel_group_discharge(int layer, PointDp z, StrengthGroup group);
void arel_flow_places(int layer, StrengthGroup group, FlowPlaces& places);
// Each term in single precision, their sum in double precision.
PointDp arel_omega_given(int layer, PointSp z);
PointDp arel_omega_solved(int layer, PointSp z);
PointDp arel_discharge_given(int layer, PointSp z);
PointDp arel_discharge_solved(int layer, PointSp z);
PointSp arel_omega_box(int box, int layer, PointSp z);
PointSp arel_discharge_box(int box, int layer, PointSp z);
// The jumps of the stream function of the layer's given (or solved) area
// elements across the straight segment za-zb (Family::psi_cut).
double arel_psi_cut(int layer, PointDp za, PointDp zb, StrengthGroup group);
// The superblock's box routine of the area elements (the contract of
// SblockBoxRoutine, solve/superblock.h) and the preparation of their
// expansions, called once before the builder's layer loop.
void arel_box_assign(int layer, int box, PointSp centre, float local_scale, float far_scale, int terms,
                     PointDp* work, PointDp* coefficients, int& error);
void arel_box_expand();
// The near lists of the boxes emptied (a grid laid out anew).
void arel_box_lists_clear();
// The area elements' fringe routine (SblockFringeRoutine): an element
// enters with the mask of its parts that the box's series holds (bit p - 1
// for part p: sides 1 to 4, net sink 5), and the sum of those parts at a
// point is its unit potential and discharge there.
void arel_box_fringe(int layer, int box, PointSp centre, float local_scale, float far_scale, int terms,
                     PointDp* work);
PointSp arel_fringe_omega(int i, int parts, PointSp z);
PointSp arel_fringe_discharge(int i, int parts, PointSp z);
// Empties the tables and restores the defaults (tolerance 0.001, far
// factor 1.5, TOP on, LKUP off); the solution is out of date and the
// family's changed mark is raised.  The drawing
// switches, the superblock far factor and the module's default thickness
// and porosity stay.
void arel_reset();
// The family's changed mark (Family::changed_set).  The front end reads it
// together with the vertical-area elements' layer word, as one mark.
void arel_changed_set(bool changed);
bool arel_changed_get();
// The settings that arel_reset keeps back to their start values: the
// drawing switches off, the superblock far factor 1, the default
// thickness 1 and porosity 0.3 of every separating boundary (the
// core-wide reset only).
void arel_module_reset();
void arel_draw(int layer);
// The sum of the strengths of the given (and of the solved) area elements
// at the top (boundary = layer) or the bottom of the layer that contain
// the point; neither reads its fourth argument.
float arel_rate_given(int layer, int boundary, PointSp z, float time);
float arel_rate_solved(int layer, int boundary, PointSp z, float unused);

// ---------------------------------------------------------------------------
// Front-end entries.  A full send is arel_clear, one arel_add_element per
// element, then arel_prepare(1).  Points and values cross in double
// precision and are kept in single precision; a label crosses as 16
// character codes ("[" text "]", at most 14 characters, "_" a blank).
// ---------------------------------------------------------------------------

// Empties the tables without touching the settings.
void arel_clear();
// Prepares elements first..count (control points at the corner averages,
// local geometry, far coefficients); nothing when first > count.
void arel_prepare(int first);
// Totals per kind over all layers and boundaries, and the capacity (3000).
int arel_given_count();
int arel_resis_count();
int arel_mres_count();
int arel_leaky_count();
int arel_max_elements();
// Stores one element of kind 1 given (layer, side 1 top / 2 bottom,
// strength), 2 resistance (layer, side, resistance, head, thickness), 3
// multi-resistance (layer, side, resistance, RES2, S.HEAD, head, HD2,
// thickness) or 4 leaky (layer, separating boundary 1..5, resistance,
// porosity); the other values are not read.  The corners are ordered
// counter-clockwise with a longest first side.  false, with nothing
// stored, when the table is full ("+++MAXIMUM NUMBER OF AREA ELEMENTS
// ( 3000) EXCEEDED+++"), the kind or place is outside the tables, or the
// corners coincide or enclose no area ("+++ILLEGAL OR MISSING PARAMETERS IN
// AREL+++").
bool arel_add_element(int kind, int layer, int side, int boundary, PointDp control, PointDp c1, PointDp c2,
                      PointDp c3, PointDp c4, double porosity, double thickness, double resistance,
                      double resistance2, double sep_head, double head, double head2, double strength,
                      const int32_t* label);
// The i-th element (i from 1) of a kind, counting layer by layer (top
// before bottom) or, for leaky elements, boundary by boundary.  On return
// i is its position in its list; the kind's values (given: strength;
// resistance: resistance, head, thickness; multi-resistance: resistance,
// RES2, S.HEAD, head, HD2, thickness; leaky: resistance, porosity), the
// control point, corners and layer are set; `top` (1 or 0) for kinds 1 to
// 3, `boundary` for leaky ones; `label` receives 16 character codes and
// `length` 16.  false, with nothing set, for a kind or position outside
// the tables.
bool arel_get_element(int kind, int& layer, int& top, int& boundary, int& i, PointDp& control, PointDp& c1,
                      PointDp& c2, PointDp& c3, PointDp& c4, double& porosity, double& thickness,
                      double& resistance, double& resistance2, double& sep_head, double& head, double& head2,
                      double& strength, int32_t* label, int& length);
// A quadrilateral the user draws: true, with its corner average as the
// control point, unless its corners coincide or enclose no area, or it is
// not convex and the average lies outside it.
bool arel_quad_control_point(PointDp c1, PointDp c2, PointDp c3, PointDp c4, PointDp& control);

// ---------------------------------------------------------------------------
// What the area-element check reads and sets
// ---------------------------------------------------------------------------

// The AREL command's switches: elements of kinds 1 to 3 on the top of the
// layer (else its bottom), leaky elements on the separating boundary above
// it (else below).
bool arel_top_side();
void arel_top_side_set(bool top);
bool arel_leaky_upper();
void arel_leaky_upper_set(bool up);
int arel_count();
// The list of kind 1..3 at (layer, side), or the leaky list of boundary b
// (kind 4, `layer` read as b): its length (0 outside the tables), and the
// element at position i (1..length).
int arel_list_length(int kind, int layer, int side);
int arel_list_element(int kind, int layer, int side, int i);
// One element: as the command module and the front end hand it to the
// tables, and as arel_element_entry gives a stored one back.  Kinds: 1
// given, 2 resistance, 3 multi-resistance, 4 leaky.
struct ArelEntry {
  int kind = 1;
  int layer = 1;
  int side = 1;      // kinds 1..3
  int boundary = 1;  // kind 4
  PointSp corner[4];
  PointSp control;   // kept until the element is prepared
  float strength = 0.0f;
  float resistance = 0.0f;
  float resistance2 = 0.0f;
  float sep_head = 0.0f;
  float head1 = 0.0f;
  float head2 = 0.0f;
  float thickness = 0.0f;
  float porosity = 0.0f;
  bool has_label = false;
  char label[16];
};
// Element n (1..arel_count()) as stored: the prepared control point, the
// strength given or solved, the 16 characters of its label.
void arel_element_entry(int n, ArelEntry& entry);
// The element's prepared size factor and two area terms: its area is
// 2 pi size (term1 + term2).
void arel_element_area_terms(int n, float& size, float& term1, float& term2);
// The area elements of `layer` near superblock box `box` (1 .. boxes + 1);
// 0 outside the tables.
int arel_box_element_count(int box, int layer);

// The sides of the area elements that act in the layer (an element on the
// top or bottom of the layer, a leaky one on the boundary above or below
// it): the potential's curvature steps across each side, and a zone side
// that one crosses is cut there (Family::kinked_lines).
void arel_kinked_lines(int layer, void (*take)(PointDp a, PointDp b, void* context), void* context);

// The solution-file section and the layout-file section (the drawing records of one layer): each moves the tables
// through the record layer in `mode` (kIoWrite, kIoRead) and checks every count it reads against its table before it
// uses it; a failed check sets `error`.
void arel_restart_io(IoMode mode, int unit, int& error);
void arel_layout_io(IoMode mode, int unit, int& error, int layer);
