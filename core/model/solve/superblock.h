// Superblocks: the far fields of distant elements summed by box expansions.
//
// A rectangular box window is cut into a grid of square boxes, numbered row
// by row from the lower left: box (i, j) of column i and row j is
// i + (j - 1) * columns.  Box m + 1 (m = columns * rows) is the infinity
// box, the plane outside the window.  For every layer and box each element
// family either lists an element with the box (its near list, summed
// exactly at points in the box) or adds it to the box's expansion, a
// truncated series about the box centre zc with N complex coefficients:
//
//   ordinary box:  Omega = sum_{k=0}^{N-1} c_k ((z - zc)/r)^k,
//                  r = half the diagonal of a box;
//   infinity box:  Omega = c_0 ln(z - zc) + sum_{k=0}^{N-2} c_{k+1} (R/(z - zc))^k,
//                  zc the window centre, R half the window diagonal.
//
// While the switch is on and the expansions of the present grid are
// complete, the field functions sum the near elements of the point's box
// and add the box's far field.  The expansions hold the strengths of the
// moment they were built: a solve rebuilds them, and so do BOXS and the
// SUPERBLOCK command's SOLVE; a change of the grid or of its settings that
// gives up built expansions builds them again as the command is left.
//
// Capacities: 10 columns, 10 rows, 100 ordinary boxes, 50 terms, 6 layers.
// A grid that would pass them is refused with a "+++" line and emptied.
#pragma once

#include "command/types.h"
#include "framework/box_routines.h"
#include "framework/capacities.h"
#include "records/record_layer.h"

struct Family;

// ---------------------------------------------------------------------------
// Switch and boxes
// ---------------------------------------------------------------------------

// SUPERBLOCK: the command module that sets the box window, the columns, the
// terms, the tolerance, drawing and the switch; returns on RETURN.
void sblock_input();
bool sblock_get_on();
void sblock_switch_off();
void sblock_set_on(bool on);
// The switch is on, the present grid was built and its expansions are
// complete: what the field functions ask before they use the boxes.
bool sblock_in_use();

// m, the number of ordinary boxes, and m + 1.
int sblock_box_count();
int sblock_box_count_all();
// The box that holds z: the first column and row whose centre lies within
// half a box plus the tolerance (strictly), so that a point on the margin
// of two boxes goes to the lower-numbered one; m + 1 when none does.  The
// tolerance counts as at least eight units of the last place of the
// window's coordinates, so that a point on a border or on the window's
// edge is not lost to rounding.
int sblock_box_of_point(PointSp z);

// Near and far tests of the families.  A point element of far factor f and
// radius a is far from an ordinary box when its distance from the centre
// exceeds r + f a; a line element of length L when its mid-point's does
// r + max(f L, L/2) (no part of it inside the box's circle, where the
// series would not converge).  From the infinity box an element is far
// when it lies well inside the window (shrunk by f a, or by 2 f L for a
// line element) and inside the circle inscribed in the window shrunk the
// same way, so that the series converges everywhere outside the window.
bool sblock_point_is_far(int box, PointSp z, float far_factor, float radius);
bool sblock_segment_is_far(int box, PointSp z1, PointSp z2, float far_factor, float length);
// A polygon (n vertices, closed implicitly) with its reference point and
// inner and outer radii against box `box`: true when an edge crosses a side
// of the box (square of the box's size about its centre); otherwise false
// with `inside` (the polygon lies inside the box) and `cover` (the box lies
// inside the polygon) set as found.
bool sblock_polygon_vs_box(int box, int n, const PointSp* vertices, PointSp reference, float inner_radius,
                           float outer_radius, bool& inside, bool& cover);

// The far field of box `box` in `layer` at z: potential and W = -dOmega/dz
// (W = Qx - iQy), summed in double precision and rounded; the fringe
// elements whose series fails at z exactly.
PointSp sblock_omega_far(int box, int layer, PointSp z);
PointSp sblock_discharge_far(int box, int layer, PointSp z);
// The same in double precision, not rounded, at z held in single precision
// (as the field functions hold positions): the field adds the far field as
// it adds the layer constant, on its own.  Rounded, a far field of large
// terms of both signs (a far ring of line-sinks, millions) would step the
// heads by a rounding of itself wherever it crosses one.
PointDp sblock_omega_far_dp(int box, int layer, PointDp z);
PointDp sblock_discharge_far_dp(int box, int layer, PointDp z);

// For the families' fringe routines, during a build: whether a far element
// of `box` whose singular points lie from `nearest` to `farthest` from the
// box centre belongs to the fringe of the box.
bool sblock_fringe_wants(int box, double nearest, double farthest);
// Enters such an element in the fringe of the layer and box being built:
// `family` evaluates it (Family::fringe_omega, fringe_discharge, given
// `element` and `parts`), `strength` is its signed strength, `jump` the jump
// of its unit stream function across the cuts of its logarithms (0: none),
// `unit` its N series coefficients of unit strength, as its box routine
// added them.  False when the box does not want it or the tables are full.
bool sblock_fringe_add(const Family& family, int element, int parts, double strength, double jump, double nearest,
                       double farthest, const PointDp* unit);
// The number of fringe elements of (box, layer) in the present build.
int sblock_fringe_count(int box, int layer);
// Whether the fringe of (box, layer) did not fit the tables in the present
// build: the field functions then sum every element directly at its
// points, as with superblocks off, and the build ends with the warning
// "+++WARNING: THE SUPERBLOCK FRINGE TABLE IS FULL; n BOXES ARE SUMMED
// DIRECTLY+++".
bool sblock_box_summed_directly(int box, int layer);

// Builds the near lists and expansions of every family for every layer in
// use and every box, with "--INITIALIZING SUPERBLOCK DATA--" and a progress
// line per layer.  A family's list overflow stops it; the expansions then
// count as incomplete and the field functions sum directly.
void sblock_init();
// The model's elements changed (added, deleted, moved, or their strengths
// or parameters edited): the expansions hold elements that are gone or
// miss new ones, so they count as not built and the field functions sum
// every element directly until the next build (a solve, BOXS, the
// SUPERBLOCK command's SOLVE).  Superblocks on and off then give the same
// answer for one model state.
void sblock_expansions_outdated();
// A change of the grid or of its settings (a new lay-out, the number of
// terms, the tolerance) gave up the expansions that were built on the grid
// before, and the switch is on over a grid built: the SUPERBLOCK command
// builds them again (sblock_init) as it is left, so that the change takes
// effect at once.  False when no expansions were given up so (a model
// change leaves them to its solve).
bool sblock_rebuild_due();
// After a solution file was read whole: the expansions it restored hold
// its elements again (the families' sections read after the superblock's
// mark them outdated as they replace their tables).
void sblock_expansions_read();
// Builds the box grid from the window and the requested columns; on success
// `error` = 0, the window's upper right corner is moved to whole boxes (and
// reported) and the switch is on.  A grid laid out anew gives up the
// expansions (sblock_rebuild_due) and empties the families' near lists,
// which were of the boxes before; a build with the window and columns of
// the present grid keeps the grid and its expansions as they are.  On a failure
// `error` = -1 with the error line written; a grid that would pass the
// tables is emptied.
void sblock_build_grid(int& error);
// Draws the grid (while drawing is on) with the layout.
void sblock_draw();
// The defaults of the model reset: switch off, no grid, tolerance 1e-5, 20
// terms, drawing off.  The window is kept.
void sblock_defaults();
// The grid and its settings as at start: the window (0, 0)-(1, 1) and
// the defaults above (the core-wide reset).
void sblock_start_values();
// The SUPERBLOCK module's first-entry and off marks back to their start
// values (the core-wide reset).
void sblock_module_reset();

// ---------------------------------------------------------------------------
// Settings (the SUPERBLOCK command)
// ---------------------------------------------------------------------------

void sblock_window_get(float& x1, float& y1, float& x2, float& y2);
// False, with "+++THE WINDOW DEFINES A NEGATIVE AREA TO BE BOXED; PLEASE
// RE-ENTER+++", when the window has no positive width and height; the
// previous window then stays.
bool sblock_window_set(float x1, float y1, float x2, float y2);
// The number of columns the next grid build uses.
void sblock_columns_set(int columns);
int sblock_columns_requested();
int sblock_columns();
int sblock_rows();
// Margin of the box look-up; a negative value is taken, at the next grid
// build, as that fraction of the plot window's diagonal.
void sblock_tolerance_set(float tolerance);
float sblock_tolerance();
// N; values above 50 are set to 50 with the two-line message; false (value
// unchanged) for N < 1.  A new N gives the expansions up (see
// sblock_rebuild_due).
bool sblock_nterms_set(int terms);
int sblock_nterms();
void sblock_draw_on_set(bool on);
bool sblock_draw_on();
PointSp sblock_box_centre(int box);
float sblock_box_size();
float sblock_box_radius();
float sblock_far_radius();

// ---------------------------------------------------------------------------
// The superblock section of the solution file
// ---------------------------------------------------------------------------

// The state that the solution file keeps, in its own units.  The file's
// blocks of m column and row centres carry only `nx` and `ny` values that
// mean anything; the rest is filler.
struct SblockGrid {
  // The switch.  As sblock_grid_get gives it: on only while the expansions
  // are complete, so that a file never restores a switch without the
  // expansions behind it.
  bool on = false;
  float window[4] = {0.0f, 0.0f, 1.0f, 1.0f};  // X1, Y1, X2, Y2
  int nbox = 0;                                // m
  float tolerance = 1.0e-5f;
  int nx = 0, ny = 0;                          // columns and rows
  float box_size = 1.0f;
  float half_size = 0.5f;
  PointSp centre[kSblockMaxBoxes + 2] = {};    // 1..m + 1, the infinity box last
  float box_radius = 0.0f;                     // r
  float far_radius = 0.0f;                     // R
  float column_x[kSblockMaxColumns + 1] = {};  // 1..nx
  float row_y[kSblockMaxRows + 1] = {};        // 1..ny
  bool draw_on = false;
  int nterms = 20;                             // N
};
void sblock_grid_get(SblockGrid& grid);
// The read checks of the section: m > 100, then columns > 10, then rows >
// 10, then N > 50, each with its error line ("+++NUMBER OF BOXES, ... ON
// FILE IS GREATER THAN MAX OF ..." and the others); false on the first that
// fails.  Call it as soon as the four counts are read.
bool sblock_file_counts_check(int boxes, int columns, int rows, int terms);
// The checking setter of a read: the counts as above, and a grid that holds
// together (m = nx * ny, no negative count, at least one term, a positive
// box size).  false, with an error line, leaves the state as it
// was; true takes the whole grid (its expansions count as complete when the
// switch is on; the coefficients follow with sblock_coefficients_set).
bool sblock_grid_set(const SblockGrid& grid);
// The switch as it is set, in a block of its own at the end of a solution
// stream (mark "TVS2", then the switch): the section's switch is on only
// while the expansions are complete, and a model saved with the switch on
// before its expansions were built again (a change after the solve) would
// come back with it off.  Reading such a block turns the switch on over
// the grid the section gave, its expansions left to the next build; a
// stream without the block (a file of an earlier version) keeps the
// section's switch.
void sblock_switch_transfer(IoMode mode, int unit, int& error);
// The N coefficients of (box, layer); false for a box outside 1..m + 1 or a
// layer outside 1..6.
bool sblock_coefficients_get(int box, int layer, PointDp* coefficients);
bool sblock_coefficients_set(int box, int layer, const PointDp* coefficients);

// The state's invariants, which sblock_tables_check states as rules: at
// most 10 columns and 10 rows, the boxes their product; 1..50 terms; a grid
// of boxes of positive size exactly when it has boxes; the fringe's entries
// and pool within their tables; once built, every range of the fringe
// within its entries and every coefficient finite.
class TableCheck;
void sblock_tables_check(TableCheck& check);

// The solution-file section: each moves the tables through the
// record layer in `mode` (kIoWrite, kIoRead) and checks every count it
// reads against its table before it uses it; a failed check sets `error`.
void sblock_restart_io(IoMode mode, int unit, int& error);
