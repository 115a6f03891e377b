// Area elements: the tables of the family and the routines of its own
// modules (command, preparation, influence, leakage, boxes, equations,
// file sections).  The rest of the core calls only arel/arel.h.
//
// An area element is a quadrilateral through which water leaves (positive
// strength) or enters a layer uniformly over its area; its strength is
// that flux per unit area.  Kinds:
//
//   1  given             strength SIGMA given
//   2  resistance        RESISTANCE, HEAD, THICKNESS; strength unknown
//   3  multi-resistance  RES1, RES2, S.HEAD, HD1, HD2, THICK; unknown
//   4  leaky             RESISTANCE, POROSITY; unknown
//
// Kinds 1 to 3 lie on the top (side 1) or the bottom (side 2) of a layer;
// a leaky element on separating boundary b = 1..5, between layers b and
// b + 1.  One table holds all 3000 elements in order of entry (numbered
// from 1); a list per kind and place holds their numbers in that order.
// Elements are removed only all at once (reset, clear).
//
// Corners are kept counter-clockwise with the side from corner 1 to corner
// 2 a longest one (arel_quad_order).  Everything is single precision, as
// the influence functions are.
#pragma once

#include <cstdint>

#include "arel/arel.h"
#include "command/types.h"
#include "framework/capacities.h"
#include "solve/superblock.h"

inline constexpr int kArelCapacity = 3000;
inline constexpr int kArelLayers = kModelMaxLayers;
inline constexpr int kArelBoundaries = kModelMaxBoundaries;
inline constexpr int kArelFarCoefs = 10;
// Terms of each side's far series in the superblock form (T(0)..T(10)),
// and the room each side has for them.
inline constexpr int kArelFarTerms = 11;
inline constexpr int kArelSideSeriesRoom = 12;
inline constexpr int kArelSideCoefs = 5;
inline constexpr int kArelParts = 5;
// Superblock boxes: every ordinary box and the infinity box.
inline constexpr int kArelBoxes = kSblockMaxBoxes + 1;
inline constexpr int kArelBoxNear = 10;
inline constexpr int kArelDrawSwitches = 8;
// Start values of the settings that the reset keeps: the superblock far
// factor and, per separating boundary, the default thickness and porosity.
inline constexpr float kArelSbfarStart = 1.0f;
// The far factor of the elements' series a run starts with (and a reset
// returns to).
inline constexpr float kArelFarFactorStart = 1.5f;
inline constexpr float kArelDefaultThickness = 1.0f;
inline constexpr float kArelDefaultPorosity = 0.3f;

enum ArelKind : int { kArelGiven = 1, kArelResistance = 2, kArelMultiResistance = 3, kArelLeaky = 4 };

// One near record of a superblock box.
struct ArelNearRecord {
  int32_t signed_element = 0;  // element number times its sign in the layer
  int32_t part_count = 0;
  int32_t parts[kArelParts] = {};  // near parts, ascending (1..4 sides, 5 net sink)
  bool overlap = false;            // the element may hold points of the box
  bool box_inside = false;         // the box lies inside the element
};

// The near lists of the boxes: count[b][0] all layers of box b, count[b][L]
// those of layer L (records grouped by layer in increasing order).
struct ArelBoxTables {
  int32_t count[kArelBoxes + 1][kArelLayers + 1] = {};
  ArelNearRecord near[kArelBoxes + 1][kArelBoxNear + 1];
  ArelNearRecord infinity[kArelCapacity + 1];
};

// The state that the solution file keeps, and the settings.  Arrays per
// element are indexed 1..count; list positions from 1.
struct ArelFileState {
  int32_t count = 0;
  int32_t len[4][kArelLayers + 1][3] = {};                // kinds 1..3, layer, side
  int32_t list[4][kArelLayers + 1][3][kArelCapacity + 1];
  int32_t leaky_len[kArelBoundaries + 1] = {};
  int32_t leaky_list[kArelBoundaries + 1][kArelCapacity + 1];
  PointSp corner[4][kArelCapacity + 1];  // corners 1..4 as [0..3]
  float tolerance = 0.001f;
  float far_factor = kArelFarFactorStart;
  float strength[kArelCapacity + 1] = {};
  float resistance[kArelCapacity + 1] = {};
  float resistance2[kArelCapacity + 1] = {};
  float sep_head[kArelCapacity + 1] = {};
  float head1[kArelCapacity + 1] = {};
  float head2[kArelCapacity + 1] = {};
  float ctrl_head[2][kArelCapacity + 1] = {};  // columns 1 and 2 as [0], [1]
  float thickness[kArelCapacity + 1] = {};
  float porosity[kArelCapacity + 1] = {};
  bool use_solved_head = false;
  char label[kArelCapacity + 1][16];
  bool leaky_up = false;
  bool top = true;
  bool draw_switch[kArelDrawSwitches] = {};
  PointSp side_coef[kArelCapacity + 1][4][kArelSideCoefs];
  PointSp side_series[kArelCapacity + 1][4][kArelSideSeriesRoom];
  float side_length[kArelCapacity + 1][4];
  int32_t layer[kArelCapacity + 1] = {};
  float sbfar = kArelSbfarStart;
  bool convex[kArelCapacity + 1] = {};
  ArelBoxTables boxes;
  bool box_listed[kArelCapacity + 1] = {};  // near the last box assigned
  int32_t kind[kArelCapacity + 1] = {};
  int32_t boundary[kArelCapacity + 1] = {};
  int32_t box_sign[kArelCapacity + 1] = {};
  float r_inner[kArelCapacity + 1] = {};
  float r_outer[kArelCapacity + 1] = {};
};

// The prepared local geometry of one element (arel_prepare).  Local
// coordinate Z = (z - z1)/(z2 - z1): corner 1 at 0, corner 2 at 1.
struct ArelGeometry {
  PointSp zc;                 // control point, the corner average
  PointSp loc_z3, loc_z4;     // Z3, Z4
  PointSp loc_zc;             // (1 + Z3 + Z4)/4
  PointSp side_fac[3];        // Re(e)/e of e2 = Z3 - 1, e3 = Z4 - Z3, e4 = -Z4
  PointSp far_coef[kArelFarCoefs];
  float trap_a = 0.0f;        // (1 - x3) y3
  float trap_b = 0.0f;        // (x3 - x4)(y3 + y4) + x4 y4
  float area_scale = 0.0f;    // |z2 - z1|^2/(4 pi)
  // What the field kernels take (arel_kernels.h): corner 1, 1/(z2 - z1) in
  // double, |z2 - z1|, T = trap_a + trap_b, area_scale/(z2 - z1) and the
  // far coefficients times their index k (1..10).
  PointSp z1;
  PointDp inverse_d;
  float length = 0.0f;
  float net = 0.0f;
  PointSp discharge_scale;
  PointSp far_slope_coef[kArelFarCoefs];
};

// The field kernels' constants of the prepared geometry column by column,
// entry n of each (1..count), so that a block of consecutive elements is
// read into vector registers in place (arel_kernels.h).
struct ArelKernelColumns {
  static constexpr int kStride = kArelCapacity + 1;
  float z1x[kStride], z1y[kStride];
  double inverse_dx[kStride], inverse_dy[kStride];
  float zcx[kStride], zcy[kStride];
  float area_scale[kStride], net[kStride];
  float discharge_fx[kStride], discharge_fy[kStride];
  float far_re[kArelFarCoefs][kStride], far_im[kArelFarCoefs][kStride];
  float slope_re[kArelFarCoefs][kStride], slope_im[kArelFarCoefs][kStride];
};

// The whole family: the file state, the prepared geometry, the module's
// defaults per separating boundary.
struct ArelTables : ArelFileState {
  ArelGeometry geo[kArelCapacity + 1];
  ArelKernelColumns columns;
  float default_thickness[kArelBoundaries + 1] = {0.0f, kArelDefaultThickness, kArelDefaultThickness,
                                                  kArelDefaultThickness, kArelDefaultThickness,
                                                  kArelDefaultThickness};
  float default_porosity[kArelBoundaries + 1] = {0.0f, kArelDefaultPorosity, kArelDefaultPorosity,
                                                 kArelDefaultPorosity, kArelDefaultPorosity, kArelDefaultPorosity};
  // The accuracy report's last ratio of each kind with unknowns
  // (resistance, multi-resistance, leaky).
  float report_ratio[3] = {};
  // The family's changed mark, which the front end reads with the
  // vertical-area elements' layer word as one mark of both families.
  bool changed = false;
};

// The family's tables, read-only for everyone but the family's modules.
const ArelTables& arel_tables();
ArelTables& arel_tables_mut();

// ---------------------------------------------------------------------------
// Tables (arel_tables.cpp)
// ---------------------------------------------------------------------------

// Unknowns of the layers in use: resistance and multi-resistance elements
// of layers 1..N, leaky ones of boundaries 1..N-1.
int arel_equation_count();

// Counter-clockwise order with a longest first side: reversed (p2, p1, p4,
// p3) when the angles about the corner average sum to at most 1, then
// rotated to the first longest side.
void arel_quad_order(PointSp* corners);
// True when no corner k+2 lies more than `tolerance` (relative to half the
// side) to the right of side k.
bool arel_quad_convex(const PointSp* corners, float tolerance);
// The quadrilateral is usable: its corners are distinct and its area is
// not zero (relative to the square of its longest side).
bool arel_quad_proper(const PointSp* corners);

// Orders the corners and appends the element; false when the table is full
// or the place is outside the tables (nothing stored, no message).  Kinds
// 2 to 4 mark the solution as changed.
bool arel_store(const ArelEntry& entry);

// A point within `radius` of `corner` moved out onto the circle of that
// radius about it (a hair beyond, so that it counts as clear), along the
// ray from the corner through it (+x from the corner itself); other
// points as they are.  The discharge's closed form divides by the
// distance to a corner while its limit there is finite: inside the circle
// the discharge is that of its rim, and it takes no step across it.
PointSp arel_corner_rim(PointSp z, PointSp corner, float radius);

// Settings.
void arel_far_factor_set(float factor);
void arel_sbfar_set(float value);

// Whole-table access for the solution file.
void arel_file_state_get(ArelFileState& state);
// Takes the state when it holds together (the tables' invariants below,
// its near lists those of the grid in force); false, with nothing changed,
// otherwise.  The elements are prepared afresh.
bool arel_file_state_set(const ArelFileState& state);

// The tables' invariants, which arel_tables_check states as rules:
// - at most 3000 elements, each in exactly one list, that of its kind,
//   layer and side (of its boundary for a leaky one), the lists summing to
//   the count; its corners distinct and enclosing an area, its strength
//   and values finite;
// - while the superblocks are in use, the near lists those of the grid's
//   boxes: each naming stored elements and parts 1..5, its layers summing
//   to its count, at most 10 records (the infinity box: 3000), the boxes
//   past the grid empty.
class TableCheck;
void arel_tables_check(TableCheck& check);

// ---------------------------------------------------------------------------
// Geometry and influence (arel_prepare.cpp, arel_influence.cpp)
// ---------------------------------------------------------------------------

// Unit-strength complex potential and W = Qx - iQy of element n at z.
PointSp arel_omega_unit(PointSp z, int n);
PointSp arel_discharge_unit(PointSp z, int n);
// The amount that makes Psi(zb) - Psi(za) of element n with unit strength
// the flow across the straight segment za-zb: the jump of its logarithm of
// the net extraction, whose cut leaves corner 1 away from corner 2 (near
// the element) or the corner average the same way (far from it), for every
// time the segment crosses it; 0 for an end within the tolerance of
// corner 1.  The cuts of the sides' logarithms lie on the element itself.
double arel_psi_cut_unit(PointSp za, PointSp zb, int n);
// z lies in element n (a point on a side counts as inside).
bool arel_point_in_element(PointSp z, int n);

// ---------------------------------------------------------------------------
// Heads (arel_heads.cpp)
// ---------------------------------------------------------------------------

// The head at the control point of element n (kind 2, 3 or 4) for its
// equation in layer L (side s: 1 top, 2 bottom of L for kinds 2 and 3; a
// leaky element's side in L), stored as its control head; the result is
// the transmissivity at that head.
float arel_control_head(int layer, int n, int kind, int side);
// The control heads back to the given heads (Family::linearisation_restart):
// the multi-resistance elements choose RES1/HD1 or RES2/HD2 by HD1 again
// until a pass of the changed model completes.
void arel_linearisation_restart();

// ---------------------------------------------------------------------------
// Superblock form (arel_boxes.cpp)
// ---------------------------------------------------------------------------

// Potential and discharge of part j (1..4 sides, 5 net sink) of element i
// at unit strength; the potential raises `corner` when z is within the
// tolerance of a corner handled by a corner rule.
PointSp arel_part_potential(int part, PointSp z, int i, bool& corner);
PointSp arel_part_discharge(int part, PointSp z, int i);
// Expansion of part j of element i about the box centre into `work` (n
// entries; n + 1 for the infinity box).
void arel_part_expansion(int i, int part, int box, PointSp centre, float local_scale, float far_scale, PointDp* work,
                         int n);
// The interior term x'^2/2 of element i at z (rotated frame about the
// control point), and its W.
float arel_interior_potential(PointSp z, int i);
PointSp arel_interior_discharge(PointSp z, int i);
