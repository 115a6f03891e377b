// Double-root elements: straight line elements of one layer whose influence
// is written in a plane of their own, the circle plane, in which the element
// is the circle |Z| = RAD.  The complex potential of an element is a series
// in 1/Z plus expansions about poles inside the circle (each with its
// mirror image in the real axis of Z); every coefficient is an unknown of
// the solution.
//
//   kind 1  crack             given transmissivity (K * width), width and
//                             porosity; the flow along the crack balances
//                             the water it carries
//   kind 2  canal             given head along the element
//   kind 3  leaky wall        given resistance (width / K), width and
//                             porosity; the flow across passes the
//                             resistance
//   kind 4  drain             one potential all along the element
//   kind 5  impermeable wall  no flow across the element
//
// The table holds 10 elements of all kinds and layers together, numbered
// from 1.  Entries are appended in order of entry; when the DOUBLE-ROOT
// command returns, they are sorted by layer and, within a layer, by kind
// (stable), and the group and coefficient indices are rebuilt: the tables
// are read by the field functions and the equations only in that state.
// Coefficients live in two stores of 100 entries (98 given out), element
// after element.  Points, lengths and values are single precision.
//
// Failures are "+++" lines through the message writer; a refused entry or
// setting leaves the tables as they were.
#pragma once

#include <string_view>

#include "command/types.h"
#include "framework/capacities.h"
#include "records/record_layer.h"

inline constexpr int kDrootCapacity = 10;
inline constexpr int kDrootCoefCapacity = 100;
// The stores give out entries up to this index.
inline constexpr int kDrootCoefLimit = 99;
inline constexpr int kDrootMaxPolyTerms = 9;
// The most unknowns one element can have: its polynomial terms and two
// per pole slot of the store.
inline constexpr int kDrootMaxUnknowns = kDrootMaxPolyTerms + 2 * kDrootCoefCapacity;
inline constexpr int kDrootKinds = 5;
inline constexpr int kDrootLayers = kModelMaxLayers;

enum DrootKind : int {
  kDrootCrack = 1,
  kDrootCanal = 2,
  kDrootLeakyWall = 3,
  kDrootDrain = 4,
  kDrootImpermeable = 5,
};

// ---------------------------------------------------------------------------
// DOUBLE-ROOT command module
// ---------------------------------------------------------------------------

// DOUBLE-ROOT: the command module of the top-level interpreter; returns on
// RETURN (after sorting and indexing the tables).
void droot_input();
// Parses the current (tokenized) line as one element of `kind` (1..5) in
// `layer` and appends it; writes its own messages.  A line holding only a
// comment is ignored.  `npole` is the module's number of poles: 1 becomes 2
// (also when the element is then refused).
void droot_input_element(int layer, int kind, int default_ncp, int& npole, int order, float delta);

// ---------------------------------------------------------------------------
// Tables
// ---------------------------------------------------------------------------

// One element as the parser hands it to the table.  `ncp` control points
// (= unknowns), `npole` poles (0, or 2 and more) of order `order`; the
// kind's values as the kind reads them (transmissivity, head or
// resistance in `value`; width and porosity for kinds 1 and 3).
struct DrootEntry {
  int layer = 1;
  int kind = kDrootDrain;
  PointSp z1, z2;
  int ncp = 1;
  int npole = 0;
  int order = 1;
  float delta = 0.5f;
  float value = 0.0f;
  float width = 1.0f;
  float porosity = 0.3f;
  bool has_label = false;
  char label[16] = {};
};
// Appends the element after the capacity and storage checks; false, with
// the module's error lines, when it is refused.  Marks the solution as
// changed when stored.
bool droot_append(const DrootEntry& entry);
// The step taken whenever the command module returns: when an element was
// added or the tables were emptied since the last time, sorts the elements
// by layer, then kind (keeping the order of entry within a group), rebuilds
// the group and coefficient indices, zeroes the coefficients and marks the
// solution as changed.  Tables left as they were keep their solved
// coefficients.
void droot_sort_and_index();
// Empties the tables: no elements, TOL 0.001, RAD 2.0, poles not drawn,
// transmissivities, heads, resistances and reserved values 0, widths 1.0,
// porosities 0.3, layers 1, labels empty; then the solution is out of date.
void droot_reset();
// The DOUBLE-ROOT module's settings back to their start values: layer 1,
// POLE 0 1, CONT 1, DELT 0.5 (the core-wide reset).
void droot_module_reset();

// Settings of the table block.  The setters refuse (false) values that make
// the mapping degenerate: RAD must be a positive parameter
// (cmd_positive_parameter, readers.h), TOL within (0, 0.5).  Both travel
// in the solution file's settings block (solution_file.h).
// The RAD and DELT a session starts with (a reset returns RAD to it).
inline constexpr float kDrootRadiusStart = 2.0f;
inline constexpr float kDrootDeltaStart = 0.5f;
// The pole radius an element takes at its entry under RAD and DELT.
inline float droot_pole_radius(float radius, float delta) { return (1.0f - delta) * radius; }
float droot_radius();
bool droot_radius_set(float radius);
float droot_tol();
bool droot_tol_set(float tol);
// RAD and TOL as a solution file holds them, with the strengths solved for
// them: both taken, or neither when one is out of range; no change marked.
bool droot_settings_take(float radius, float tol);
bool droot_pole_draw();
void droot_pole_draw_set(bool on);

// ---------------------------------------------------------------------------
// Table access: elements 1..droot_count(); kind 1..5, layer 1..6.
// ---------------------------------------------------------------------------

struct DrootElement {
  PointSp z1, z2;
  int kind = 0;
  int layer = 1;
  int ncp = 0;
  int npoly = 0;
  int npole = 0;
  int order = 0;
  float pole_radius = 0.0f;
  float transmissivity = 0.0f;
  float reserved = 0.0f;
  float head = 0.0f;
  float resistance = 0.0f;
  float width = 1.0f;
  float porosity = 0.3f;
  int poly_first = 1;  // index of coefficient a_1 in the polynomial store
  int pole_first = 1;  // index of c_{1,1} in the pole store
  char label[16] = {};
};

int droot_count();
// Element n (1..droot_count()); element 1 for a number out of range is an
// internal fault reported through gui_fatal_error.
const DrootElement& droot_element(int n);
std::string_view droot_label(int n);
// The elements of a kind in a layer are numbers first .. first + count - 1
// (after the sort).  0 outside the ranges.
int droot_group_first(int kind, int layer);
int droot_group_count(int kind, int layer);
int droot_poly_total();
int droot_pole_total();
// The sum of the control points of all elements: the family's number of
// equations.
int droot_control_count();

// The coefficient stores (index 1..100).  The pointers give the element's
// own coefficients in order: a_1 .. a_NPOLY, and per pole p the ORDER
// coefficients c_{p,1} .. c_{p,ORDER}.
const float* droot_poly_coefs(int n);
const PointSp* droot_pole_coefs(int n, int p);
void droot_poly_coef_set(int index, float value);
void droot_pole_coef_set(int index, PointSp value);

// ---------------------------------------------------------------------------
// Influence functions (droot_influence.cpp).  Omega = Phi + i Psi; W = Qx -
// iQy = -dOmega/dz.  Single precision throughout.
// ---------------------------------------------------------------------------

// The circle-plane point of z under element n: Z = RAD (w + sqrt(w - 1)
// sqrt(w + 1)), w the local coordinate; |Z| > RAD off the element, the left
// bank of z1 -> z2 on the upper half of the circle.
PointSp droot_circle_point(int n, PointSp z);
// dZ/dz of element n at the circle-plane point Z.
// The physical point whose circle-plane image under element n is Z.
PointSp droot_circle_to_plane(int n, PointSp Z);
// A canal's term a_N log(Z)/(2 pi) has its branch cut where Z is negative
// real: the line of the canal beyond z1 (w < -1).  Its stream function
// jumps by a_N there.  The amount that makes Psi(zb) - Psi(za) of canal n's
// log term with a_N = 1 the flow across the straight segment za-zb: -1
// where the segment crosses the cut from the right bank of z1 -> z2 to the
// left one, +1 the other way, 0 otherwise and for any other element.  The
// banks of the end points are those the logarithm takes (the sign of Im Z).
double droot_canal_psi_cut_unit(int n, PointSp za, PointSp zb);
// The same times a_N over the canals of the layer (Family::psi_cut; the
// solved group only: every coefficient is an unknown).
double droot_psi_cut(int layer, PointDp za, PointDp zb, StrengthGroup group);
// Family::flow: the elements' terms of the group (all are solved: the
// given group has none), and the places where their stream function does
// not count their flow: the lines of the cracks, canals and drains of the
// layer, across which it jumps by the water they carry or take in (the
// walls' stream function is continuous across them).
struct FlowPlaces;
PointDp droot_group_omega(int layer, PointDp z, StrengthGroup group);
PointDp droot_group_discharge(int layer, PointDp z, StrengthGroup group);
void droot_flow_places(int layer, StrengthGroup group, FlowPlaces& places);
// Pole p (1..NPOLE) of element n in the circle plane, rho exp(i (p - 1) pi
// / (NPOLE - 1)).  A pole number above NPOLE or an element of one pole is
// an internal fault (gui_fatal_error); the result is then 0.
PointSp droot_pole_position(int n, int p);

// Omega and W of all elements of the layer at z (0 without elements).
PointSp droot_omega(int layer, PointSp z);
PointSp droot_discharge(int layer, PointSp z);
// The same sums in double precision (each element's term in single).
PointDp droot_omega_sum(int layer, PointSp z);
PointDp droot_discharge_sum(int layer, PointSp z);
// Omega and W of element n alone at z (the sums add these terms in the
// order of the groups).
PointSp droot_element_omega(int n, PointSp z);
PointSp droot_element_discharge(int n, PointSp z);

// The influence of unknown j (1..NCP) of element n: in kDrootDischargeMode
// its discharge function, in kDrootFunctionMode its value in the element's
// function F_n (without the factor -i of the walls).  With `given_z` 0, Z
// is computed from z, z1 and z2 and returned; otherwise the Z passed in is
// used and z is not looked at.  Unknowns: a_1 .. a_NPOLY, the real parts of
// pole 1, the real and imaginary parts of the inner poles (order by order),
// the real parts of the last pole.
enum DrootInfluenceMode : int { kDrootFunctionMode = 0, kDrootDischargeMode = 1 };
PointSp CFDRDL(int mode, int n, int j, PointSp z, PointSp z1, PointSp z2, PointSp& Z, int given_z);
// Pole unknown j (NPOLY < j <= NCP) of element n: the pole (1..NPOLE), the
// order m of its term and whether it is the imaginary part of c_{pole,m}.
// Its F is Zp (Z - Zp)^-m + conj(Zp) (Z - conj Zp)^-m, or i times their
// difference for an imaginary part.
void droot_pole_unknown(const DrootElement& el, int j, int& pole, int& m, bool& imaginary);
// The value of unknown j (1..NCP) of element n as the store holds it: a_j,
// or the real or imaginary part of a pole coefficient.
double droot_unknown_value(int n, int j);

// Lines of the elements of the layer, and markers at their poles and image
// poles while PDRAW is on.
void droot_draw(int layer);
// The elements' records of the layout listing on a formatted unit: per
// element a header and its two end points; with PDRAW on, per pole a pole
// and an image-pole record.
void droot_layout_records(int layer, int unit);

// ---------------------------------------------------------------------------
// The whole double-root state as the solution file moves it (elements
// 1..count, sorted and indexed; [kind][layer] from 1).  The settings TOL,
// RAD and PDRAW are not part of it.
// ---------------------------------------------------------------------------

struct DrootFileState {
  int count = 0;
  int group_first[kDrootKinds + 1][kDrootLayers + 1] = {};
  int group_count[kDrootKinds + 1][kDrootLayers + 1] = {};
  int poly_total = 0;
  int pole_total = 0;
  DrootElement element[kDrootCapacity + 1];
  float poly_coef[kDrootCoefCapacity + 1] = {};
  PointSp pole_coef[kDrootCoefCapacity + 1] = {};
};
void droot_file_state_get(DrootFileState& state);
// Replaces the tables by `state` (a solution file read back).  False, with
// nothing changed, when it breaks the invariants of the sorted and indexed
// tables (below).
bool droot_file_state_set(const DrootFileState& state);

// ---------------------------------------------------------------------------
// The tables' invariants, which droot_tables_check states as rules:
// - at most 10 elements, each of a kind 1..5 and a layer 1..6, its end
//   points finite and apart, 1 to 9 polynomial terms, no poles or two and
//   more, unknowns that add up (NCP = NPOLY + 2 ORDER (NPOLE - 1)), a
//   positive transmissivity of a crack and resistance of a leaky wall;
// - each group count the number of elements of its kind and layer, the
//   groups summing to the count;
// - sorted and indexed (always, but between the entries of one call of
//   the DOUBLE-ROOT module): each group a run from its first element, each
//   element's coefficients after those of the one before, the totals
//   ending with the last, every coefficient finite; unindexed, the slots
//   of the elements within the stores' limit.
// ---------------------------------------------------------------------------
class TableCheck;
void droot_tables_check(TableCheck& check);

// ---------------------------------------------------------------------------
// Steps of the walls at zone sides (droot_steps.cpp).
//
// Where a leaky or impermeable wall, with poles or without, crosses the
// side of an aquifer zone across which the transmissivity changes from
// T(k-1) to Tk, the head on either bank is continuous across the zone side
// and the flow along the wall is too: the potential jump of the wall (that
// of each of its unknowns) steps there by (Tk/T(k-1) - 1) times its value
// just before, while its slope goes on, and its curvature steps in the same
// ratio (the jump's even part about the crossing changes with the
// transmissivity, its odd part goes on).
// The wall then carries, besides its function F, a line doublet from each
// crossing c_k to z2 whose strength starts with those steps and falls to
// zero at z2 as the wall's own jump does.  The zone sides are cut
// at the crossing (their doublets end there), and the solve keeps the steps
// of the wall and of the zone sides' doublets at the crossing equal and
// opposite, so that the flow stays finite there.
// ---------------------------------------------------------------------------

inline constexpr int kDrootMaxSteps = 8;
inline constexpr int kDrootStepNodes = 24;

inline constexpr int kDrootStepShapeTerms = 4;

struct DrootStep {
  PointDp at;          // the crossing
  double w = 0.0;      // its local coordinate on the wall (-1 at z1, +1 at z2)
  double phi = 0.0;    // acos(w): the angle of the upper bank's circle point
  // The two shapes of the step on the wall beyond it, each a sum of
  // coefficient x sin(i p), i = 1..kDrootStepShapeTerms, in the angle p of
  // the upper bank: `value_shape` is 1 at p = phi with its first three
  // derivatives in w zero there, `curvature_shape` has a second derivative
  // of 1 in w there and its value and its first and third derivatives zero.
  // Within half a radian of an end of the circle the value shape is one of two
  // terms with its first derivative zero, and there is no curvature shape.
  int terms = kDrootStepShapeTerms;  // the shapes' terms: 4, or 2 without curvature
  double value_shape[kDrootStepShapeTerms + 1] = {};
  double curvature_shape[kDrootStepShapeTerms + 1] = {};
  // The step of the jump per unit of each unknown of the wall (1..NCP):
  // its polynomial coefficients and its poles' parts; and the step of the
  // jump's second derivative in w (the jump's even part about the crossing
  // changes in the ratio of the transmissivities, its odd part goes on).
  double size[kDrootMaxUnknowns + 1] = {};
  double curvature[kDrootMaxUnknowns + 1] = {};
  // Gauss-Legendre nodes over 0..phi: cos of each node, and weight x
  // sin(i node) x sin(node) for i = 1..kDrootStepShapeTerms.
  double node_cos[kDrootStepNodes] = {};
  double node_term[kDrootStepNodes][kDrootStepShapeTerms + 1] = {};
};

// The steps of every wall from the zones of the aquifer as they are: called
// before a solve and when a solution is read.  A wall at a crossing where
// no zone doublet ends, or with more crossings than steps, takes no step
// (the solve says so).
void droot_steps_update();
// Where the thickness or base changes across the side, the step's ratio is
// that of the transmissivities at the mean head of the wall's banks at the
// crossing (wall_zones.h): each pass of a solve takes those heads from the
// field of the last (and the steps anew), once for each pass number
// `pass` (0: each call), and the updates between passes keep them.
// Forgotten with the model.
void droot_steps_take_heads(int pass = 0);
void droot_steps_forget_heads();
// The number of steps of element n (0 for all but walls that cross zone
// sides), and step k (1..count).
int droot_step_count(int n);
const DrootStep& droot_step(int n, int k);
// True when the wall n would need a step that it cannot take.
bool droot_step_missing(int n);
// Control points (droot_control.cpp): those of element n as the equations
// and the check take them, into z[1..ncp] (z holds kDrootMaxUnknowns + 1
// entries); returns their count.  Walls and cracks at the spacing of the
// Chebyshev points: with u = (i - 1/2) / ncp for a crack and a leaky wall,
// i / ncp for an impermeable wall (the last at z2), at (1 - cos(pi u)) / 2
// of the element, for a crack and a leaky wall mapped onto the fraction
// TOL .. 1 - TOL; towards a wall's end that lies on another leaky or
// impermeable wall of its layer within a thousandth of its length (a joint,
// wall_joints.h) they do not crowd: sin(pi u / 2) with z1 on a wall,
// 1 - cos(pi u / 2) with z2, u with both.  Canals from z1 to z2 inclusive
// (a single point at the middle), drains at z1 + i (z2 - z1) / ncp.  Each
// point moved off a place where terms are each unbounded
// (droot_control_point, the spacing the distance to the nearer neighbour,
// a lone point's half the element; a canal's and a drain's the even
// spacing).
int droot_control_points(int n, PointDp* z);
// Control point z of element n, its neighbour `spacing` away, as the
// equations and the check take it: where terms there are each unbounded it
// is moved off that place by a fiftieth of the spacing towards z1.  Such
// places are a step of the wall, and, for an element whose condition takes
// the discharge (a crack, a leaky wall), an end of another double-root
// element or of a line-sink of its layer (a T).
PointDp droot_control_point(int n, PointDp z, PointDp spacing);
// Within this share of a wall's length of either end a step's shape has to
// fall to zero in the short piece beyond the crossing, and the wall's
// polynomial jump cannot follow it there: of the flow against a wall of 9
// points crossed square, 5e-2 passes near a crossing at 0.84 of its length,
// 6e-2 to 9e-2 at 0.85 to 0.9, 0.35 at 0.925, the whole flow and more
// within the last twentieth (2e-2 at a quarter, a half and three quarters,
// 3e-2 at four fifths).
inline constexpr double kDrootStepEndPiece = 0.16;
// A crossing within this share of a wall's length of an end counts as the
// wall's end on the side: the wall takes no step there and the side is not
// cut there, as where the end lies on the side itself.  The jump vanishes at
// the end as the square root of the distance, and a step so close to it has
// a shape of terms that grow as the inverse cube of the angle left to the
// end of the circle, which the solve cannot balance: a wall of nine points
// and 212 m whose end lay 1 cm inside a zone five times less permeable
// (crossed at 45 degrees) stopped the zone's iteration from converging and
// put heads 300 m away 6 m off; 1.4 m from its end, 1.8 times the ambient
// flow passed near the end, with three poles of order 2 1.1 times it on
// average along the whole wall.  Without the step 6e-2 of that flow passes
// near the end and 7e-3 on average, and the head across the side near the
// end stays within 0.2 m of continuous, as next to a wall that ends on the
// side (0.14 m).
inline constexpr double kDrootStepAtEnd = 1.0e-2;
// True when wall n takes a step within kDrootStepEndPiece of its length of
// an end; `at` then holds the first such crossing.
bool droot_step_near_end(int n, PointDp& at);
// The terms of the steps of element n for unknowns 1..NCP at the
// circle-plane point Z (out holds kDrootMaxUnknowns + 1 entries): in value
// mode their part of F_j, in discharge mode their part of -dF_j/dz.  Zero
// for an element without steps.
void droot_step_terms(int n, PointSp Z, bool discharge, PointDp* out);
// The step of the potential jump of element n at its step k per unit of
// its unknown j.
double droot_step_jump(int n, int k, int j);

// The layer's canals and drains: the double-root potential has a kink
// across them and a singular point at their ends, and a zone side that one
// crosses or ends on is cut there (Family::kinked_lines).  The walls cut
// the sides through their own steps; a crack's field is all but smooth
// across the side.
void droot_kinked_lines(int layer, void (*take)(PointDp a, PointDp b, void* context), void* context);

// The steps of the layer's walls at zone sides, each handed to `take` with
// the length of its wall (Family::wall_steps).
void droot_wall_steps(int layer, void (*take)(PointDp at, double length, void* context), void* context);

// The solution-file section and the layout-file section (the drawing records of one layer): each moves the tables
// through the record layer in `mode` (kIoWrite, kIoRead) and checks every count it reads against its table before it
// uses it; a failed check sets `error`.
void droot_restart_io(IoMode mode, int unit, int& error);
void droot_layout_io(IoMode mode, int unit, int& error, int layer);
// Settings of the solution that no section carries, moved in the block
// after the grid (io_solution_settings_transfer, solution_file.h): the
// double-root elements' RAD and TOL, read back through their setters (a
// value they refuse is the module's inconsistency message).
void droot_settings_io(IoMode mode, int unit, int& error);
// The heads at the double-root walls' crossings of zone sides that the
// steps in force were made of (the last pass of a solve took them): read
// back, the steps are those of the run that saved the file, not of the
// heads of its final solution.  An element count or a count of crossings
// that does not fit is the module's inconsistency message, nothing taken.
void droot_steps_heads_io(IoMode mode, int unit, int& error);
