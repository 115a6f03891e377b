// Plotting, contouring, grids and maps: the services the rest of the core
// calls.
//
// Drawing is in world units (the model's x-y plane, 32-bit reals): every
// drawing module moves the pen, draws lines and plots markers through
// plot_move_draw, and the canvas maps its world window (set from the plot
// window) to the screen.  Colour, line-type and marker selections take
// indices 1..10 (negative for a temporary choice), which four ten-entry
// tables turn into driver values.
#pragma once

#include <cstdint>
#include <string_view>

#include "command/types.h"
#include "solve/record_layer.h"

// ---------------------------------------------------------------------------
// Title, grid state and window (the grid and plot blocks)
// ---------------------------------------------------------------------------

// The model title: the first 16 characters of `text`, blank-padded.
void grid_title_set(std::string_view text);
// Writes "PROJECT:  " and the title as a message.
void grid_title_print();
// NX = NY = 0 (the interpreter calls it after every solve).
void grid_invalidate();
// True when NX <= 0 or NY <= 0.
bool grid_is_missing();
// Whether the default grid file holds the values of the current grid, as
// this run wrote them there: set or cleared by every write of the default
// file (a new computation, a grid read from a file, DIFGRID), cleared when
// the grid's size changes (a grid header read without values, the grid
// invalidated).  The default file is read back only while it is set, so
// that no grid takes the values of another grid or of a file that another
// run left behind.
bool grid_values_saved();
void grid_values_saved_set(bool saved);
void grid_value_range_get(float& minimum, float& maximum);
// A grid is a snapshot of the model it was made of.  A computation and a
// grid read from a file note the model as it stands (its revision,
// solve_model_revision); every change of the model after that (an element
// added, moved, edited or deleted, aquifer data, a reset, a new solve, a
// solution read) leaves the grid as it was, of the model before the change.
// A grid of measured heads, or of the heads' difference from them, notes
// the measured heads as well (solve_measured_heads_revision): a measured
// head stored or taken away after it leaves it of the heads before.
void grid_note_model();
// True when there is a grid and the model (or, for a grid that reads them,
// the measured heads) changed since it was made.
bool grid_model_changed();
// Whatever writes or contours the grid calls it once per command: while
// the model changed since the grid was made it writes the two-line
// warning "+++WARNING: THE MODEL CHANGED AFTER THIS GRID WAS MADE; THE GRID
// IS THAT OF" / "   THE MODEL BEFORE THE CHANGE: GRID AGAIN+++".
void grid_model_changed_warning();
// What a snapshot of the grid in a scratch file (its blocks and values)
// leaves out: whether the default grid file holds its values and the model
// it was made of.  Taken before the snapshot is written and given back
// after it was read: the default file holds the values again only when
// nothing wrote it in between; the grid is of the model as it stands when
// it was so when taken and the model is the same again (nothing changed
// it in between, or `model_restored`: the caller put back the model of
// that time).
struct GridKept {
  bool values_saved = false;
  unsigned long saves = 0;
  unsigned long grid_revision = 0;
  unsigned long model_revision = 0;
  // The same of the measured heads, for a grid whose quantity reads them.
  bool reads_measured_heads = false;
  unsigned long grid_heads_revision = 0;
  unsigned long heads_revision = 0;
};
GridKept grid_kept();
void grid_kept_restore(const GridKept& kept, bool model_restored);

void plot_window_get(float& x1, float& y1, float& x2, float& y2);
// Keep and restore the window (no check, no canvas call).
void plot_window_save();
void plot_window_restore();

// ---------------------------------------------------------------------------
// Window and viewport
// ---------------------------------------------------------------------------

// WIND: without values prints the window and applies it; with X1 Y1 X2 Y2
// stores and applies them (a zero base or height asks for a new line).
void plot_window_input();
// The same in a section view: distances and elevations, as typed.
void plot_section_window_input();
// VIEW [size [fx fy]]: the view size factor and the figure offsets as
// fractions of the device extent.
void plot_view_input();
// A point of the plot window as the canvas takes it: the map point of a
// plan's model point, a section's point as it is; and back.
PointDp plot_canvas_point(PointSp point);
PointSp plot_point_of_canvas(double x, double y);
// Hands the stored window to the canvas and sets the scale to 1 when its
// base and height are positive; otherwise writes the window errors and
// changes nothing else.
void plot_window_apply();
// True when the stored window has a positive base and height; otherwise
// writes the window errors (zero or negative base or height) and answers
// false.
bool plot_window_check();
// Stores the four values, then applies them.
void plot_window_set(float x1, float y1, float x2, float y2);
// The window as the front end's canvas has it (a plan's at map
// coordinates), and the front end's entry that sets it so.
void plot_window_canvas_get(float& x1, float& y1, float& x2, float& y2);
void plot_window_canvas_set(double x1, double y1, double x2, double y2);
// "WINDOW X1 Y1 X2 Y2 =" and the four values as a message.
void plot_window_print();
float plot_window_diagonal();
// f times the window diagonal: the default distances of the core.
float plot_window_scaled(float f);
float plot_window_per_diagonal(float f);
// X1 <= x <= X2 and Y1 <= y <= Y2.
bool plot_point_in_window(PointSp point);
// Nearest integer, halves away from zero (2.5 gives 3, -2.5 gives -3);
// values beyond the integer range give its ends, NaN gives 0.
int plot_nint(float value);

// ---------------------------------------------------------------------------
// Device layer
// ---------------------------------------------------------------------------

// Starts or restarts the plot device; keeps the canvas's view window.
void DRAWIN();
// PAGE: records the page, restarts the device, clears the page, resets the
// pens; the second form keeps the pens.
void plot_new_page();
void plot_new_page_keep_pens();
// Colour and line type back to index 1; the text area back to its start.
void plot_defaults_reset();
void plot_colour_set(int index);
void plot_line_type_set(int index);
// 1 colour, 2 line type, 12 both: positive restores the base values,
// negative the current values.
void plot_pen_set(int code);
void plot_marker_type_set(int index);
void plot_marker_size_set(int index);
// Pen 0 moves to the point, 1 draws a line to it, -1 plots a marker at it;
// the point becomes current whatever the pen.
void plot_move_draw(PointSp point, int pen);
void plot_move_draw_xy(int pen, float x, float y);
// A dot: a circle of radius `size` (world units) around the point.
void plot_dot(PointSp point, float size);
// Rings the console bell unless a command file is running.
void plot_bell();
// PSET AUTOCLEAR: the contour batch is emptied before new contours.
bool plot_autoclear_get();
void plot_autoclear_set(bool on);

// ---------------------------------------------------------------------------
// GRID
// ---------------------------------------------------------------------------

// A point function of the grid: one quantity at the node (x, y) in the
// current layer.
using GridPointFunction = float (*)(PointSp node);
inline constexpr int kGridPassedFunctions = 9;

// GRID: the grid command module.  `values` is the value storage (at least
// max_dimension^2 reals); `leading` receives the grid's NX; `functions` are
// the point functions of quantities 1..9 (HEAD, POTE, PSI, SURF, BOTT, LEAK,
// RRES, LRES, FHEA).  Quantities 10..19 use the field functions directly.
void grid_input(float* values, int& leading, int max_dimension, const GridPointFunction* functions);
// Selects quantity `code` (1..19; anything else selects the head).
void grid_quantity_select(int code);
// The name of the selected quantity for the front end (one character per
// integer); length 0 when none is selected.
void grid_quantity_name(int32_t* text, int& length);
// The plot and grid part of the model reset.
void plot_window_reset();
// Every plot, grid, contour and section setting back to its start value
// (the core-wide reset): the plot and grid blocks, the device tables, the
// clip box, the contour levels and the section settings.
void plot_settings_reset();
void contour_levels_reset();
// FITW ON/OFF.
void grid_fit_window_set(bool on);
bool grid_window_synced_get();
bool plot_cleared_get();
void plot_cleared_set(bool cleared);
// Counts the grids that became the present grid (computed, read from a
// file, subtracted), at every write of the default grid file; a reset of
// the model does not restart it.  The front end tells by it whether the
// grid is another than the one whose contours it last saw drawn or cleared.
long long grid_serial_get();
void grid_serial_advance();
// Sizes a grid over the window with NX from the grid block (brought into
// 2..10000) and fills coordinates and geometry, values 0, no evaluation.
void grid_prepare_empty(float* values, int& leading, int max_dimension);
// grid_prepare_empty, then one pass of quantity `quantity` and the range.
void grid_compute(float* values, int quantity, int max_dimension);

// ---------------------------------------------------------------------------
// Contours
// ---------------------------------------------------------------------------

// PLOT: the contour dialogue; then the contours of the current grid.  Of
// a grid made before a change of the model, the contours are drawn with
// the warning that it is (grid_model_changed_warning), here and in
// plot_contour_auto.
void plot_contour_input(float* values, int32_t* marks);
void plot_contours_draw(float* values, int32_t* marks);
// Contours for the front end's contour dialog (see contour_plot.h).
void plot_contour_auto(float* values, int32_t* marks, bool automatic, int& count, float& first,
                       float& increment, float& last, int& error, int mode);

// ---------------------------------------------------------------------------
// Binary grid files
// ---------------------------------------------------------------------------

// Pen 0 moves the current plot position to the point, 1 draws a line to
// it, -1 puts the selected marker symbol there; the point becomes the
// current position.
void plot_move_draw(PointSp point, int pen);
// Selects the marker symbol drawn by pen -1 (8 is the symbol "Q").
void plot_marker_type_set(int marker);
// Each routine moves its part of a grid through the record layer in `mode`
// (kIoWrite writes, kIoRead reads) on `unit`; `max_dimension` is M of the value
// storage (grids of at most M * M nodes).
// A whole grid file, with its own record stream, and the model origin its
// positions count from after it (elements/model_origin.h); read back, the
// grid is brought to the origin in force.
void grid_file_write(float* values, int max_dimension, IoMode mode, int unit, int& status);
// The grid's positions (grid window, coordinate tables, and with `window`
// the plot window), read from a file or set while their positions counted
// from `saved`, counted from the origin in force; with `warn` a position
// whose typed digits are lost there is said (position_from).
void grid_positions_from(PointDp saved, bool window, bool warn = true);
// The grid section inside a stream the caller began and ends.
void grid_file_read(float* values, int max_dimension, IoMode mode, int unit, int& status);
// grid_file_read without the kind line: the core's own snapshots of the
// model, which the user never sees as a file being read.
void grid_snapshot_transfer(float* values, int max_dimension, IoMode mode, int unit, int& status);
// The grid block and the plot block alone.  A header read back brings the
// settings (title, window, quantity, grid window) of a grid whose values
// the file does not hold: the grid is missing afterwards.
void grid_header_transfer(IoMode mode, int unit, int& status);
// The grid values alone (the default grid file).
void grid_values_transfer(float* values, int max_dimension, IoMode mode, int unit, int& status);
// DIFGRID: reads a grid file and subtracts it from the current grid.
void grid_difgrid_read(float* values, int max_dimension, int unit, int& status);

// ---------------------------------------------------------------------------
// Plot settings, plot recording and the background map
// ---------------------------------------------------------------------------

// FIPL: the plot recording command (RECO ON/OFF).
void fiplot_input();
// Ends an open plot recording (the program's stop).
void fiplot_close();
// MAP: the background-map command module.
void map_input();
// Draws the background map when its plot switch is on (curves in line type
// 4 and colour 4, point series as markers of type 2 and size 2).
void map_draw();
// Empties the map store and switches its plot off (the model reset); the
// map window and the coordinate values stay.
void map_reset();
// PSET: the plot-settings dialogue.
void DRAWSET();
