// Curvilinear elements: the services the rest of the core calls.
#pragma once

#include "command/types.h"
#include "curvi/strings.h"
#include "records/record_layer.h"

// CURE, SD: the curvilinear-element command module.
void curvi_input();
// ZSOL: the solved strengths (all but those of given strings) to zero.
void curvi_zero_strengths();

// The arc of a curvilinear element from its two end angles t1 and t2
// (radians): with u = tan t1 and v = tan t2, ((u - v)/(2(u + v)),
// u v/(u + v)); (0, 0) when both angles are 0 or u + v is 0 (no arc).
PointDp curvi_angles_to_arc(double t1, double t2);
// Layout-list records of the layer's elements on a text unit: per element
// "curvilinear element" "" -2 (straight) or -201 (curved) and its points;
// with the nodal-point switch on, the string's control points.
void curvi_listing_lines(int layer, int unit);

// The curvilinear elements' terms of the field functions in a layer:
// complex potential and discharge of the given-strength group (no suffix)
// and of the solved group (_b); _c sums every element of the layer (the box
// is not read).  Safe from any number of threads while the tables do not
// change.
PointDp curvi_potential_sum(int layer, PointDp z);
PointDp curvi_potential_sum_b(int layer, PointDp z);
PointDp curvi_potential_sum_c(int box, int layer, PointDp z);
PointDp curvi_discharge_sum(int layer, PointDp z);
PointDp curvi_discharge_sum_b(int layer, PointDp z);
PointDp curvi_discharge_sum_c(int box, int layer, PointDp z);
// The discharge function of string s alone (its elements and its
// discharge term) at z.
PointDp curvi_string_discharge(int s, PointDp z);
// The jumps of the stream function of the layer's given (or solved)
// strings across the straight segment za-zb (Family::psi_cut): those of
// the point sinks of their discharge terms.
double curvi_psi_cut(int layer, PointDp za, PointDp zb, StrengthGroup group);
// Family::flow: the curvilinear elements' terms of the group (the
// potential and discharge sums above), and the places where their stream
// function does not count their flow: where a segment crosses an element of
// a string of the layer (a string takes in, gives off or passes on water
// along its line).
struct FlowPlaces;
PointDp curvi_group_omega(int layer, PointDp z, StrengthGroup group);
PointDp curvi_group_discharge(int layer, PointDp z, StrengthGroup group);
void curvi_flow_places(int layer, StrengthGroup group, FlowPlaces& places);
// The superblock's box routine of the curvilinear elements: they are always
// summed directly, so it lists nothing and expands nothing.
void curvi_box_assign(int layer, int box, PointSp centre, float local_scale, float far_scale, int terms,
                      PointDp* work, PointDp* coefficients, int& error);
// The module reset: no strings, empty pools, the multi-resistance heads
// not yet solved, the changed flag raised, the solution invalid.
void curvi_reset();
// After the front end has sent all its strings: no geometry string is
// selected for the curvilinear command any more, and the solution is out
// of date.
void curvi_input_done();
void curvi_draw_layout(int layer);
void string_draw();
// The changed marks that the front end reads.
void string_changed_set(bool changed);
void curvi_changed_set(bool changed);
int curvi_get_changed();
void curvi_set_changed(int value);

// The settings of the CURE module as the program starts with them (they
// outlive the module reset): default degree of freedom 2 and
// overspecification 2.0, nodal points not drawn, SBFA 0.65, SBTR 15.
void curvi_settings_reset();
// Settings of the CURE module kept with the model.
bool curvi_draw_nodes();
void curvi_set_draw_nodes(bool on);
float& curvi_sbfar();
float& curvi_factor();
inline constexpr float kCurviSbfarStart = 0.65f;
inline constexpr float kCurviFactorStart = 15.0f;
// The resistance conditions take their heads from the solution: set by the
// accuracy report of a pass and by the first pass of a re-iteration,
// cleared by a solve of a changed model before its first pass.
bool curvi_heads_solved();
void curvi_set_heads_solved(bool on);
// The selection of the curvilinear check: words 1 kind, 2 first, 3 last,
// 4 layer (1, 1, 0, 1 after the module reset).
int curvi_range_word(int i);
void curvi_set_range_word(int i, int value);

// The solution-file section and the layout-file section (the drawing records of one layer): each moves the tables
// through the record layer in `mode` (kIoWrite, kIoRead) and checks every count it reads against its table before it
// uses it; a failed check sets `error`.
void curvi_restart_io(IoMode mode, int unit, int& error);
void curvi_layout_io(IoMode mode, int unit, int& error, int layer);
