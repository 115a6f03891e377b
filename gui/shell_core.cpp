/*
 * Passes the shell's requests on to the core's free functions and converts between the types of
 * the two sides. Most calls go straight through; the grid range, quantity name and contour levels
 * pass through local copies. Nothing is stored here between calls.
 */
#include "gui/shell_core.h"

#include <algorithm>
#include <cstdint>

#include "command/entries.h"
#include "command/main_menu.h"
#include "plot/plot.h"
#include "solve/solve.h"
#include "trace/trace_engine.h"

namespace aem::shell_core {

namespace {
constexpr int kGridNameCapacity = 200;
}

void GridQuantitySelect(int kind) { grid_quantity_select(kind); }
bool GridIsMissing() { return grid_is_missing(); }

void GridRange(double& minimum, double& maximum) {
  float lo = 0.0f, hi = 0.0f;
  grid_value_range_get(lo, hi);
  minimum = lo;
  maximum = hi;
}

std::string GridQuantityName() {
  int32_t text[kGridNameCapacity] = {};
  int length = 0;
  grid_quantity_name(text, length);
  std::string name;
  // Each element gives one character from its low byte. The clamp keeps the loop inside the
  // buffer: a length of 250 reads 200 elements, and -1 gives an empty name.
  for (int i = 0; i < std::clamp(length, 0, kGridNameCapacity); ++i) name.push_back(static_cast<char>(text[i] & 0xff));
  return name;
}

// The contour routine works in single precision: the three levels cross
// as floats and come back widened.
void PlotContours(bool automatic, int& levels, double& first, double& increment, double& last, bool& error,
                  int given) {
  float f = static_cast<float>(first), i = static_cast<float>(increment), l = static_cast<float>(last);
  int status = 0;
  entry_contour_auto(automatic, levels, f, i, l, status, given);
  // Copied back even after an error, so a caller's 0.1 returns as about 0.1000000015 although the
  // core left it alone.
  first = f;
  increment = i;
  last = l;
  error = status != 0;
}

bool PlotAutoClear() { return plot_autoclear_get(); }
void SetPlotAutoClear(bool on) { plot_autoclear_set(on); }
bool GridChanged() { return plot_cleared_get(); }
void SetPlotCleared(bool cleared) { plot_cleared_set(cleared); }
long long GridSerial() { return grid_serial_get(); }
bool SolutionAborted() { return solve_solution_aborted(); }
bool TraceCursorOn() { return trace_get_cursor_on(); }
void ResetCore() { core_reset(); }

}  // namespace aem::shell_core
