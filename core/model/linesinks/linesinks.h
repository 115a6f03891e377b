// Line-sinks: straight line elements of one layer that extract water (a
// negative strength injects) uniformly along their length.
//
//   kind 1  given        the extraction rate is given
//   kind 2  head         the head at the element is given
//   kind 3  resistance   a resistance, the head beyond it and a width
//   kind 4  multi-resistance  two resistances, a separating head, the head
//                        and a width
//
// The strength sigma is the discharge per unit length (positive =
// extraction); that of kinds 2 to 4 is an unknown of the solution, found
// at the element's mid point (its control point).  The table holds 1500
// line-sinks, numbered from 1 in order of entry and never deleted one by
// one.  Positions and values are single precision.  Resistances are times
// (length / conductivity), heads elevations, widths lengths.
//
// Failures are "+++" error lines through the message writer; a refused
// entry leaves the tables as they were.
#pragma once

#include <string_view>

#include "command/types.h"
#include "framework/capacities.h"
#include "records/record_layer.h"

inline constexpr int kLinesinkCapacity = 1500;
inline constexpr int kLinesinkLayers = kModelMaxLayers;

enum LinesinkKind : int {
  kLinesinkGiven = 1,
  kLinesinkHead = 2,
  kLinesinkResistance = 3,
  kLinesinkMultiResistance = 4,
};

// ---------------------------------------------------------------------------
// LINE-SINK command module
// ---------------------------------------------------------------------------

// LINE: the command module of the top-level interpreter; returns on RETURN.
void linesink_input();
// Parses the current (tokenized) line as one line-sink of `kind` (1..4) in
// `layer`, reading the further lines of the multi-line form, and appends
// it; writes its own error lines.
void linesink_input_element(int layer, int kind);

// ---------------------------------------------------------------------------
// Tables
// ---------------------------------------------------------------------------

// One line-sink as the command module hands it to the table.  The values a
// kind does not use are ignored.
struct LinesinkEntry {
  int layer = 1;
  int kind = kLinesinkGiven;
  PointSp z1, z2;
  float rate = 0.0f;         // kind 1
  float head = 0.0f;         // kinds 2 to 4
  float resistance = 0.0f;   // kind 3; RES1 of kind 4
  float resistance2 = 0.0f;  // RES2 of kind 4
  float sep_head = 0.0f;     // kind 4
  float width = 0.0f;        // kinds 3 and 4
  bool has_label = false;
  char label[16];
};
// Appends the line-sink; false, with the error line, when the table is
// full, its end points coincide (no length), or a width or resistance of a
// kind 3 or 4 is not positive.
bool linesink_append(const LinesinkEntry& entry);
// FCHA: new end points and head of a head-specified line-sink; false, with
// the error line, when the end points coincide.
bool linesink_change_head(int n, PointSp z1, PointSp z2, float head);
// Empties the tables (RESET and the model reset): no line-sinks, strengths
// 0, labels blank, layers 1, far factor 1.5; then the solution is out of
// date.
void linesink_reset();
// The LINE-SINK module's layer back to 1 (the core-wide reset).
void linesink_module_reset();
// SBFA: the far factor of the superblock near test becomes r * 0.5.
void linesink_sbfar_set(float r);

int linesink_count_get();
int linesink_count_of(int kind, int layer);
// Line-sink number of position i (1..count) of the kind's list in the layer.
int linesink_list_of(int kind, int i, int layer);
PointSp linesink_z1(int n);
PointSp linesink_z2(int n);
PointSp linesink_zmid(int n);
float linesink_length(int n);
int linesink_layer(int n);
float linesink_strength(int n);
void linesink_strength_set(int n, float strength);
float linesink_head(int n);
float linesink_resistance(int n);
float linesink_resistance2(int n);
float linesink_sep_head(int n);
float linesink_width(int n);
// The head at which the conductance of a resistance line-sink was last
// evaluated (linesink_control_value).
float linesink_extra_value(int n);
void linesink_extra_value_set(int n, float head);
// The constants of one line-sink that every evaluation of its influence
// uses, computed when its end points are set (not per point): the
// difference d = z2 - z1 widened from single precision, its conjugate and
// squared modulus (the local coordinate Z = (2z - z1 - z2) conj(d)/|d|^2),
// the potential's factor s L/2 and constant term 2 ln(d/2), and the
// discharge's factor s L/d, each rounded as the influence functions round
// them.
struct LinesinkShape {
  PointSp z1, z2;
  PointDp conj_d;
  double norm_d = 1.0;
  double inverse_norm_d = 1.0;  // 1/|d|^2: the local coordinate takes a product
  float omega_factor = 0.0f;
  PointSp omega_constant;
  PointSp discharge_factor;
};
LinesinkShape linesink_shape_of(PointSp z1, PointSp z2);
// The stored shapes, strengths and lists, read-only, for the sums of the
// influence functions: entry n of the first two (1..count), entries
// 1..linesink_count_of(kind, layer) of the list.
const LinesinkShape* linesink_shapes();
// The same constants column by column, entry n of each (1..count), so that
// a block of line-sinks is gathered into vector registers.
struct LinesinkShapeColumns {
  float z1x[kLinesinkCapacity + 1], z1y[kLinesinkCapacity + 1];
  float z2x[kLinesinkCapacity + 1], z2y[kLinesinkCapacity + 1];
  double conj_dx[kLinesinkCapacity + 1], conj_dy[kLinesinkCapacity + 1];
  double inverse_norm_d[kLinesinkCapacity + 1];
  float omega_factor[kLinesinkCapacity + 1];
  float omega_cx[kLinesinkCapacity + 1], omega_cy[kLinesinkCapacity + 1];
  float discharge_fx[kLinesinkCapacity + 1], discharge_fy[kLinesinkCapacity + 1];
};
const LinesinkShapeColumns& linesink_shape_columns();
const float* linesink_strengths();
const int* linesink_list(int kind, int layer);
// Once set (by the accuracy report of a pass, and by the first pass of a
// re-iteration), the resistance conditions use the computed head; cleared
// by a solve of a changed model before its first pass
// (Family::linearisation_restart) and by the line-sinks' reset.
bool linesink_nonlinear();
void linesink_nonlinear_set();
// The switch as a solution file carries it: the model read back goes on
// with the form of the resistance conditions of the run that saved it.
void linesink_nonlinear_take(bool nonlinear);
float linesink_sbfar();
std::string_view linesink_label(int n);
// Every line-sink of the layer, whatever its kind, as its two end points
// (Family::kinked_lines): its potential has a kink across its line and a
// singular point at each end.
void linesink_kinked_lines(int layer, void (*take)(PointDp a, PointDp b, void* context), void* context);

// ---------------------------------------------------------------------------
// Influence functions (single precision at the interfaces)
// ---------------------------------------------------------------------------

// 1/(2 pi): the factor of every line-sink influence function.
inline constexpr float kLinesinkStrengthScale = 0.15915494f;

// Complex potential at z of a unit-strength line-sink from z1 to z2:
//   Omega = (s L/2) [(Z+1) ln(Z+1) - (Z-1) ln(Z-1) + 2 ln((z2-z1)/2) - 2],
// Z = (2z - z1 - z2)/(z2 - z1); finite at the end points, far away the
// potential s L ln(z - zm) of a well of discharge L at the mid point.
PointSp linesink_omega_unit(PointSp z, PointSp z1, PointSp z2);
// Complex discharge W = Qx - iQy of the same: (s L/(z2 - z1)) [ln(Z-1) -
// ln(Z+1)].  A point within 1e-5 of an end point is evaluated 1e-5 (or
// twice that) further in +x; the caller's point is not changed.
PointSp linesink_discharge_unit(PointSp z, PointSp z1, PointSp z2);
// The same two functions of a line-sink's stored shape (bit for bit the
// values of the two above for its end points).
PointSp linesink_omega_of(PointSp z, const LinesinkShape& shape);
PointSp linesink_discharge_of(PointSp z, const LinesinkShape& shape);
// linesink_omega_of at z for each line-sink of the kind's list in the layer,
// in list order, into re[0..count-1] and im[0..count-1] (count the kind's
// count in the layer): the columns of a row of the solve, formed many at
// once in vector registers.
void linesink_omega_units_of(int kind, int layer, PointSp z, float* re, float* im);
// The stream function of a line-sink of unit strength jumps by its length
// across the ray that leaves z1 away from z2, and across the element by an
// amount falling linearly from the length at z1 to 0 at z2.  The amount
// that makes Psi(zb) - Psi(za) the stream function's change along the
// straight segment za-zb (the flow across it): minus the jump where the
// segment crosses from the right bank (of z1 -> z2) to the left one, plus
// it the other way.  A point on the line itself belongs to the bank that
// the sign of its rounded local coordinate gives the logarithms.
double linesink_psi_cut_of(PointSp za, PointSp zb, const LinesinkShape& shape);
// The same, times the strengths, over the layer's given line-sinks (the
// given group) or over its head, resistance and multi-resistance line-sinks
// (the solved group), the points rounded as the line-sinks' terms round
// them (Family::psi_cut).
double linesink_psi_cut(int layer, PointDp za, PointDp zb, StrengthGroup group);
// Sums over the layer's given line-sinks and over its head, resistance and
// multi-resistance line-sinks (in that order) with their strengths: each
// term in single precision, their sum in double precision (the terms of a
// regional model are large, and their sum's rounding would show in every
// head).
PointDp linesink_omega_given(int layer, PointSp z);
PointDp linesink_omega_solved(int layer, PointSp z);
// The real parts of the two, bit for bit, without the stream function's
// work (the heads).
double linesink_phi_given(int layer, PointSp z);
double linesink_phi_solved(int layer, PointSp z);
PointDp linesink_discharge_given(int layer, PointSp z);
PointDp linesink_discharge_solved(int layer, PointSp z);
// The conductance factor C of resistance line-sink n (kind 3 or 4; 0 for
// any other kind): resistance times transmissivity at the control point,
// or, once the conditions are nonlinear and the potential there is
// positive, resistance times the secant slope dPhi/dh between the head of
// the previous pass and the present one.  kConductanceKeepHead keeps the
// present head for the next pass, kConductanceOnly does not.
enum LinesinkConductanceMode : int { kConductanceOnly = 1, kConductanceKeepHead = 2 };
float linesink_control_value(int layer, int n, int kind, LinesinkConductanceMode mode);
// One stroke per line-sink of the layer.
void linesink_draw(int layer);
// The layer's line-sinks in the layout listing on a formatted unit: a
// header record with the kind's name, then the two end points.
void linesink_layout_records(int layer, int unit);

// ---------------------------------------------------------------------------
// The whole line-sink state as the solution file moves it (line-sinks
// 1..count; kinds 1..4 and layers 1..6 index the lists).
// ---------------------------------------------------------------------------

struct LinesinkFileState {
  int count = 0;
  int kind_count[5][kLinesinkLayers + 1] = {};
  int kind_list[5][kLinesinkLayers + 1][kLinesinkCapacity + 1] = {};
  PointSp z1[kLinesinkCapacity + 1], z2[kLinesinkCapacity + 1], zmid[kLinesinkCapacity + 1];
  float strength[kLinesinkCapacity + 1] = {};
  float length[kLinesinkCapacity + 1] = {};
  float resistance[kLinesinkCapacity + 1] = {};
  float resistance2[kLinesinkCapacity + 1] = {};
  float sep_head[kLinesinkCapacity + 1] = {};
  float head[kLinesinkCapacity + 1] = {};
  float extra_value[kLinesinkCapacity + 1] = {};
  float width[kLinesinkCapacity + 1] = {};
  char label[kLinesinkCapacity + 1][16];
  float sbfar = 0.0f;
  int layer[kLinesinkCapacity + 1] = {};
};
void linesink_file_state_get(LinesinkFileState& state);
// Replaces the tables by `state` (a solution file read back).  False, with
// nothing changed, when it breaks the tables' invariants (below; the mid
// points, lengths and shapes are made from the end points read).
bool linesink_file_state_set(const LinesinkFileState& state);

// ---------------------------------------------------------------------------
// The tables' invariants, which linesink_tables_check states as rules:
// - at most 1500 line-sinks, each of a layer 1..6, its end points finite
//   and apart, its strength and heads finite;
// - every line-sink in exactly one list of its kind and layer, each list
//   in order of entry: the lists sum to the count;
// - a resistance line-sink of positive width and resistance, a
//   multi-resistance one of a positive second resistance too (as
//   linesink_append requires);
// - its mid point, length and shape those of its end points, bit for bit;
// - while the superblocks are in use, the near lists those of the grid's
//   boxes (element_boxes.h, near_box_tables_valid).
// ---------------------------------------------------------------------------
class TableCheck;
void linesink_tables_check(TableCheck& check);

// ---------------------------------------------------------------------------
// Exports to the front end and the tracer
// ---------------------------------------------------------------------------

// The line-sink block of the model file, line by line through
// gui_write_model_line: "linesink", per kind (given, head, resistance,
// multi-resistance) and layer with elements a layer line and each element
// in the LINE-SINK command's multi-line form with its label, "  return".
// Nothing without line-sinks.  Read back as commands it enters every
// line-sink again (the strengths of solved kinds are not written).
void linesink_model_block();

// Appends every line-sink (layers 1 to 6, within a layer the given, head,
// resistance and multi-resistance lists) to the tracer's line buffers at
// index n, n + 1, ... (n raised by one per element): end points, the
// aquifer top at the mid point, flag 1, layer, length |z2 - z1|, angle
// atan2(y2 - y1, x2 - x1) in radians, width (0 for kinds 1 and 2), extra 0.
// The buffers hold `capacity` entries: false, with the line-sinks that fit
// appended, when they are full.
struct TraceLineBuffers {
  float* x1;
  float* y1;
  float* x2;
  float* y2;
  float* top;
  int* flag;
  int* layer;
  float* length;
  float* angle;
  float* width;
  int* extra;
  int capacity;
};
bool linesink_trace_ends(int& n, const TraceLineBuffers& buffers);

// Whether p lies within `tolerance` of the segment q-r (a segment of no
// length, as printed to five digits, is the point q): true with the foot
// point and the distance.  A point beyond an end (|Re Z| >= 1) is never
// near, and its distance and foot point are not set.
bool linesink_point_near_segment(PointDp p, PointDp q, PointDp r, PointDp& foot, double& distance, double tolerance);

// The solution-file section and the layout-file section (the drawing records of one layer): each moves the tables
// through the record layer in `mode` (kIoWrite, kIoRead) and checks every count it reads against its table before it
// uses it; a failed check sets `error`.
void linesink_restart_io(IoMode mode, int unit, int& error);
void linesink_layout_io(IoMode mode, int unit, int& error, int layer);
// The marks of the equation groups that no section carries, moved in the
// marks block of the trailer (io_solution_trailer_transfer): whether the
// resistance line-sinks' conditions take the computed heads (the switch
// a pass sets and the first solve after a change of the model clears).
void linesink_marks_io(IoMode mode, int unit, int& error);
