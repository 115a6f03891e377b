// Grids, contours, grid files, the plot settings, the plot recording and
// the background map: the plot's results, which the rest of the core calls.
//
// They draw and keep their state through the drawing service beneath the
// model (draw/): the device and its pens (plot_device.h), the window
// (plot_window.h), the grid and plot blocks (plot_blocks.h), the grid's
// records (grid_records.h) and its default file (grid_default.h), which
// this header brings along.
#pragma once

#include <cstdint>
#include <string_view>

#include "command/types.h"
#include "draw/grid_default.h"
#include "draw/grid_records.h"
#include "draw/plot_blocks.h"
#include "draw/plot_device.h"
#include "draw/plot_window.h"
#include "records/record_layer.h"

// ---------------------------------------------------------------------------
// The model a grid was made of
// ---------------------------------------------------------------------------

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
// The present grid, as a new one: the plot device restarted and the pen
// defaults, its values to the default grid file (grid_default_save), the
// serial advanced and the contour plot marked as cleared.
void grid_default_write();
// grid_default_write; with no grid, the start-up grid (the base elevation
// over the window) is computed first.
void grid_default_write_computed();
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

// Each routine moves its part of a grid through the record layer in `mode`
// (kIoWrite writes, kIoRead reads) on `unit`; `max_dimension` is M of the value
// storage (grids of at most M * M nodes).
// A whole grid file, with its own record stream, and the model origin its
// positions count from after it (positions/model_origin.h); read back, the
// grid is brought to the origin in force.
void grid_file_write(float* values, int max_dimension, IoMode mode, int unit, int& status);
// The grid section inside a stream the caller began and ends.
void grid_file_read(float* values, int max_dimension, IoMode mode, int unit, int& status);
// grid_file_read without the kind line: the core's own snapshots of the
// model, which the user never sees as a file being read.
void grid_snapshot_transfer(float* values, int max_dimension, IoMode mode, int unit, int& status);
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
