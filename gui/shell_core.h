// The shell's calls into the core for its dialogs, tools and menus: the
// grid and its quantity, the contour plot, the auto-clear setting, the
// TRACE module's cursor switch and the core-wide reset.
//
// Each call reaches exactly one routine of the core; each is named after
// the bridge's front-end entry it stands for (core_grid_quantity_select,
// core_plot_contours, ...), so that its body becomes a one-line call of
// that entry once the bridge declares it.
#pragma once

#include <string>

namespace aem::shell_core {

// Selects the grid quantity by its kind code 1..19 (core_grid_quantity_select).
void GridQuantitySelect(int kind);
// No grid has been computed (core_grid_is_missing).
bool GridIsMissing();
// The smallest and largest value of the current grid (core_grid_range).
void GridRange(double& minimum, double& maximum);
// The name of the selected grid quantity, at most 200 characters
// (core_grid_quantity_name).
std::string GridQuantityName();
// Contours of the current grid into the canvas's contour batch
// (core_plot_contours): `automatic` asks for `levels` default levels;
// otherwise `given` (1 start, 2 start and increment, 3 also the end) says
// which of the values hold.  The levels used come back in the four values;
// `error` is set when there is no grid.
void PlotContours(bool automatic, int& levels, double& first, double& increment, double& last, bool& error,
                  int given);
// The core's setting that empties the contour batch before new contours
// are drawn (core_plot_auto_clear_get, core_plot_auto_clear_set).
bool PlotAutoClear();
void SetPlotAutoClear(bool on);
// The core's mark that a new grid was written (the contour plot cleared),
// and its reset (core_grid_changed, core_plot_cleared_set).
bool GridChanged();
void SetPlotCleared(bool cleared);
// The count of grids made so far, which names the present grid
// (core_grid_serial).
long long GridSerial();
// The last solve was aborted: the strengths solve no model
// (core_solution_aborted).
bool SolutionAborted();
// The TRACE module's cursor switch is on (core_trace_flag).
bool TraceCursorOn();
// Every module of the core back to its state after initialisation: the
// front end's "new model" (core_reset).
void ResetCore();

}  // namespace aem::shell_core
