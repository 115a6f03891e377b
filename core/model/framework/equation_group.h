// The equation-group protocol: how an element family adds its equations to
// the global system.
//
// The strengths of all elements with unknown strength come from one dense
// system: one row per control point, one column per unknown.  Each family
// with unknowns has one equation group, an EqGroup of routines that the
// assembly calls in four phases, always for all families in the fixed
// family order of EqFamily:
//
//   A  setup   appends the family's control points of layers first..last
//              (eq_add_control_point) and closes one block for every group
//              of rows that determines a group of its unknowns
//              (eq_close_block, eq_close_square_block);
//   B  known   the known value of each of its rows, in the order of phase A
//              (eq_put_known);
//   C  row     for one row i of the whole system (any family's), the
//              influence of each of its unknowns on row i's condition, in
//              the order of phase D (eq_put_column); it may add to the
//              diagonal term d and set s.rowflag[i]; the rows are formed
//              on several threads at once (see EqGroup::row);
//   D  store   takes its unknowns from the solution (eq_take_solution) and
//              stores them as its element strengths;
//
// then, after each pass, the iteration driver asks for its accuracy report.
// Every phase raises the running count by the number of rows, values or
// unknowns it handled; the assembly checks that the families agree on the
// totals.  Rows, unknowns and blocks are numbered from 1, as the arrays are
// indexed (element 0 of each array is not used).
//
// The condition of row i, by its kind s.kind[i] (absolute value, an
// EqCondition below).  A negative kind is a difference condition: the
// quantity at (z1, l1) minus the same at (z2, l2).  A difference of the stream function in one
// layer with one factor (eq_row_is_flow_across) stands for the flow across
// the segment z2-z1: every family with unknowns adds to the first
// influence of each unknown the jump of its branch cuts between the two
// points (Family::psi_cut, for the unknown's unit strength, from z2 to z1),
// and the assembly adds the flow across the places where a family's stream
// function does not count it at all (eq_flow_corrections).  The row the
// solver receives is
//   a(j) = f1[i] inf1[j]   (inf1[j] alone when rowflag[i] and colflag[j])
//        - f2[i] inf2[j]   (for a difference condition)
//        + d               (on the diagonal of row i's block),
//   a(n + 1) = rhs[i].
// A block with more rows than unknowns is overspecified and enters the
// solver through the equations of its least-squares fit, its rows turned
// by reflections (solve/assembly.cpp).
//
// How a family joins: its group routines in a file of its own, its
// accessor below (`const EqGroup& linesink_eq_group()` and the like)
// returning a static EqGroup, and the accessor in its entry
// (framework/family.h); eq_groups() takes the groups from the entries in
// the order of EqFamily.  No other family's code changes.  A group's `row`
// routine answers a probe row (an index above kEqMaxRows, any condition
// code, the point and direction in z1 and z2) as a row of another family:
// the influences of its unknowns there, without the terms of its own rows.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "command/types.h"
#include "command/work_storage.h"

// The conditions of the rows, the absolute values of EqSystem::kind.
enum EqCondition : int {
  kEqNone = 0,             // no condition: a probe row that counts a family's columns
  kEqPotential = 1,        // the real potential at (z1, l1)
  kEqStream = 2,           // the stream function (imaginary part of the complex potential)
  kEqDischargeNormal = 3,  // the imaginary part of the discharge function times z2 (z2 a direction)
  kEqDischargeAlong = 4,   // its real part
  kEqSum = 5,              // a family's sum or closure condition (never examined for
                           // coinciding control points)
};

// Capacities of the system.
inline constexpr int kEqMaxUnknowns = kMaxEquations;     // 2500 columns
inline constexpr int kEqMaxRows = kSolveCapacity;        // 10000 control points
inline constexpr int kEqMaxBlockRows = kSolveCapacity2;  // 5000 rows of one overspecified block
// Probe rows: the per-row arrays have this many places after row
// kEqMaxRows, rows of no family, in which eq_flow_corrections asks a group
// for the influences of its unknowns on a condition at a point of its
// choosing; the tasks that run at the same time each have their own.
inline constexpr int kEqProbeRows = 64;
inline constexpr int kEqRowSlots = kEqMaxRows + 1 + kEqProbeRows;

// The families in the order in which every phase visits them.
enum EqFamily : int {
  kEqVarel,
  kEqCurvi,
  kEqReference,
  kEqWell,
  kEqLinesink,
  kEqArel,
  kEqDroot,
  kEqDoublet,
  kEqFamilyCount
};

// The arrays of the global system, shared by the assembly and the groups.
struct EqSystem {
  int layers = 0;  // the number of layers of the current pass

  // Per control point, rows 1..kEqMaxRows (phase A fills them), then the
  // probe rows.
  PointDp z1[kEqRowSlots] = {};
  int32_t l1[kEqRowSlots] = {};
  double f1[kEqRowSlots] = {};
  double v1[kEqRowSlots] = {};  // a value of the varel group at the first point
  int32_t c1[kEqRowSlots] = {};  // the curvilinear element of the control point
  PointDp z2[kEqRowSlots] = {};
  int32_t l2[kEqRowSlots] = {};
  double f2[kEqRowSlots] = {};
  double v2[kEqRowSlots] = {};
  int32_t kind[kEqRowSlots] = {};
  double rhs[kEqRowSlots] = {};    // phase B
  bool rowflag[kEqRowSlots] = {};  // phase C
  // Rows asked for by phase A; may exceed kEqMaxRows, in which case the
  // rows beyond it were not stored and the assembly refuses the pass.
  int rows_requested = 0;

  // Blocks 1..nblock: block b owns rows brow[b] .. brow[b + 1] - 1 and
  // unknowns bunk[b] .. bunk[b + 1] - 1; nblock is the open block after the
  // last closed one.
  int32_t brow[kEqMaxUnknowns + 2] = {};
  int32_t bunk[kEqMaxUnknowns + 2] = {};
  int nblock = 1;
  int unknowns_requested = 0;   // unknowns of all blocks asked to close
  bool block_overflow = false;  // more blocks or unknowns than the capacity
  // A group could not form its rows from the model as it stands (it wrote
  // why): the pass is abandoned.
  bool setup_refused = false;
  // Phase A lists the control points only: their places, layers, kinds
  // and blocks, which the check of coinciding control points takes, and
  // after which the rows are set up again in full.  A group may then leave
  // the factors of its conditions (f1, f2) as they come, and skip what it
  // computes only for them (the doublets the field at their points).
  bool listing = false;
  // A report of the pass met an error that is not a number
  // (eq_report_not_a_number).
  bool report_not_a_number = false;

  // The corrections of the rows that stand for the flow across a segment
  // (eq_flow_corrections): per row its place in flow_value or -1, and per
  // place the amounts of columns 1..flow_columns.
  std::vector<int32_t> flow_row;
  std::vector<double> flow_value;
  int flow_columns = 0;

  // The solution of the pass, unknowns 1..n (phase D).
  double solution[kEqMaxUnknowns + 2] = {};

  // The dense solver's work storage, for a group that solves a system of
  // its own before phase A (the varels' given strengths): the packed
  // matrix, a row of n + 1 values, a scratch vector of n + 1 values and the
  // two maps of n + 1 integers (numeric.h, num_solve_rowwise).
  double* matrix = nullptr;
  int64_t matrix_size = 0;
  double* work_row = nullptr;
  double* work_scratch = nullptr;
  int32_t* work_column_map = nullptr;
  int32_t* work_position_map = nullptr;
};

// One control point as phase A appends it.
struct EqControlPoint {
  PointDp z1{};
  int l1 = 1;
  double f1 = 1.0;
  double v1 = 0.0;
  PointDp z2{};
  int l2 = 1;
  double f2 = 1.0;
  double v2 = 0.0;
  int kind = kEqPotential;  // an EqCondition, negative for a difference
  int c1 = 0;
};

// The condition of row i, and whether it is a difference (the quantity at
// (z1, l1) minus the same at (z2, l2)).
inline EqCondition eq_condition(const EqSystem& s, int i) { return static_cast<EqCondition>(std::abs(s.kind[i])); }
inline bool eq_is_difference(const EqSystem& s, int i) { return s.kind[i] < 0; }

// The routines of one family.  A null routine is skipped (and counts
// nothing).
struct EqGroup {
  // Number of conditions the family will set, counted against the capacity
  // of unknowns before the pass (the varels' count is reported only).
  int (*control_count)() = nullptr;
  // Before phase A of every pass (again when the pass restarts after a
  // coincidence check): the varels solve their given strengths here.
  void (*prepare_pass)(EqSystem& s) = nullptr;
  // Phase A for layers first..last.
  void (*setup)(EqSystem& s, int first_layer, int last_layer, int& count) = nullptr;
  // Phase B.
  void (*known)(EqSystem& s, int& count) = nullptr;
  // Once before the rows of phase C, on one thread: whatever a row would
  // otherwise write to the family's tables.
  void (*before_rows)(EqSystem& s) = nullptr;
  // Phase C for row i.  Rows run on several threads at once (in any
  // order): a row reads the tables and the rows' arrays, and writes only
  // its columns (eq_put_column), d and s.rowflag[i].
  void (*row)(EqSystem& s, int i, int& count, double& d) = nullptr;
  // The solution of the group's unknowns (`row`, n values in its columns'
  // order) adjusted before phase D stores it, where the layer constants are
  // solved alone (SOLUT after a full reset).
  void (*solution_adjust)(const EqSystem& s, double* row, int n) = nullptr;
  // Phase D.
  void (*store)(const EqSystem& s, int& count) = nullptr;
  // Once after every group stored its strengths: what the group's tables
  // take from the field of the new strengths.
  void (*after_store)() = nullptr;
  // The accuracy report after a pass: ok false when the family's
  // conditions are not met within `accuracy`.
  void (*report)(bool& ok, double accuracy) = nullptr;
  // Once after the layer constants were fixed following a full reset.
  void (*after_layer_constants)() = nullptr;
  // Once per solve command, before its passes: what the family's conditions
  // cannot meet in the model as it stands, said with a message.
  void (*report_before)() = nullptr;
  // Once per solve command, after its last pass: what the family's
  // conditions left unmet between its control points, said with a message.
  void (*report_after)() = nullptr;
  // The check of coinciding control points (COIN), for a pair of points of
  // one layer within the check distance whose conditions are of one kind
  // (not kEqSum): whether the family's point i and point j of the group
  // `other` make the system singular or contradictory.  The check asks the
  // group of the earlier point, so `other` is this group or one after it
  // in EqFamily order.  Null: the family's points conflict with none.
  bool (*coincides)(const EqSystem& s, int i, EqFamily other, int j) = nullptr;
  // The words that name the family's point p, its `number`-th of the
  // layer, in the check's report, before the point's position ("WELL NR
  // 3 AT ", with the number in four columns).  Null: "AT ".
  std::string (*describe_point)(const EqSystem& s, int p, int number) = nullptr;
};

// Phase C's columns of one row: per unknown, columns 1..kEqMaxUnknowns,
// the influences at the first and the second point and the column flag.
// Rows are formed on several threads at once, each row on one thread, and
// each thread has its own columns: eq_put_column fills the calling
// thread's.
struct EqRowColumns {
  double inf1[kEqMaxUnknowns + 1] = {};
  double inf2[kEqMaxUnknowns + 1] = {};
  bool colflag[kEqMaxUnknowns + 1] = {};
};
EqRowColumns& eq_row_columns();

// The groups of the families, each defined by its family.
const EqGroup& varel_eq_group();
const EqGroup& curvi_eq_group();
const EqGroup& ref_eq_group();
const EqGroup& well_eq_group();
const EqGroup& linesink_eq_group();
const EqGroup& arel_eq_group();
const EqGroup& droot_eq_group();
const EqGroup& doublet_eq_group();

// The groups in family order.
struct EqGroupTable {
  const EqGroup* group[kEqFamilyCount];
};
EqGroupTable eq_groups();

// An empty control-point list with one open block (block 1 from row 1 and
// unknown 1).
void eq_start_list(EqSystem& s);
// Phase A: appends `p` as row count + 1 and raises count by one.  A row
// beyond kEqMaxRows is counted in s.rows_requested but not stored.
void eq_add_control_point(EqSystem& s, int& count, const EqControlPoint& p);
// Phase A: closes the open block after row `count` with `unknowns`
// unknowns; nothing when no row was added since the block opened.
void eq_close_block(EqSystem& s, int count, int unknowns);
// Phase A: the same with as many unknowns as rows (a square block).
void eq_close_square_block(EqSystem& s, int count);
// Phase B: the known value of row count + 1; count grows by one.
void eq_put_known(EqSystem& s, int& count, double value);
// Whether row i is the condition that the steps of the walls and of the
// zone sides' doublets at a crossing (in z1 of the row) cancel: kind 5 in
// no layer (l1 = 0), so that no other family's unknowns act on it; the
// layer of the crossing is -l2, and only the walls and doublets of that
// layer take part (a wall in another layer may cross a side of the same
// polygon at the same point).
bool eq_row_is_step(const EqSystem& s, int i);
int eq_step_layer(const EqSystem& s, int i);
// How near a step must lie to z1 of such a row to be its crossing.
double eq_step_reach(const EqSystem& s, int i);
// The boundary of control point p of an area element or varel, which
// coinciding points must share to conflict: a leaky point (a difference of
// the potential) lies on the boundary numbered by its layer, a resistance
// point on the top of its layer, or on the bottom when its factor is not
// positive.
int eq_point_boundary(const EqSystem& s, int p);
// The words that name such a point in the check's report (EqGroup::
// describe_point): "LK BNDRY    1 AREL NR    2 AT" for the family's second
// point, a leaky point on boundary 1 ("RS" a resistance point).
std::string eq_boundary_point_words(const EqSystem& s, int p, const char* family, int number);
// Whether row i is a difference of the stream function in one layer with
// one factor: the flow across the segment from z2 to z1.
bool eq_row_is_flow_across(const EqSystem& s, int i);
// The rows that stand for the flow across a segment (a wall's rows: from
// the wall's first end to each control point).  The stream function's
// difference counts the flow of a family's unknowns only where it is their
// stream function; at the places that the family states (Family::flow) the
// flow of each unknown across the place is taken from its discharge across
// the segment and what its stream function counts there is taken out, both
// asked of the group's own `row` routine in a probe row (a condition of kind
// 3 at a point, a difference of the stream function between two points).
// So no family's rows need to know the places of another.  The rows of one
// wall share their start and their line: each place is integrated once for
// all of them.  eq_flow_corrections finds the amounts per row and column
// before the rows are formed (phase C; the walls and families on several
// threads, each in a probe row of its own); eq_add_flow_correction adds row
// i's to the first influences of the calling thread's columns 1..count.
void eq_flow_corrections(const EqGroupTable& groups, EqSystem& s, int rows, int n);
void eq_add_flow_correction(const EqSystem& s, int i, int count);
// Phase C: the influences of unknown count + 1 at the first and the second
// point of the row and its column flag; count grows by one.
void eq_put_column(EqSystem& s, int& count, double inf1, double inf2, bool colflag = false);
// The same for the n unknowns count + 1 .. count + n at once.
void eq_put_columns(EqSystem& s, int& count, const double* inf1, const double* inf2, const bool* colflag, int n);
// Phase D: the solved value of unknown count + 1; count grows by one.
double eq_take_solution(const EqSystem& s, int& count);
// Reports: the mismatch `r` of a condition, or 0 when it lies within
// round-off of the terms it is formed from (`scale`, the sum of their
// magnitudes, held to the relative precision `epsilon`).  An element that
// carries no flow has a mismatch of round-off, and so has the mean flow
// the reports divide by: met to round-off, its condition counts as met.
double eq_mismatch_beyond_round_off(double r, double scale, double epsilon);
