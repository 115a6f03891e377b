// The grid computation and the plot and grid state around it.
#include "plot/grid.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "bridge/gui.h"
#include "command/command_line.h"
#include "command/fortran_format.h"
#include "command/messages.h"
#include "command/parallel.h"
#include "command/work_storage.h"
#include "draw/grid_default.h"
#include "draw/plot_blocks.h"
#include "draw/plot_device.h"
#include "draw/plot_window.h"
#include "field/field.h"
#include "framework/field.h"
#include "trace/trace.h"

namespace {

// One row per quantity. Rows are addressed as code - 1, and `own` is null where the evaluator
// comes from the caller's function list instead.
struct Quantity {
  int flag_word;
  const char* kind;  // empty: binary grid files report no kind
  const char* name;
  GridPointFunction own;  // the evaluator of quantities 10..19
};

// The order of the rows is the quantity code itself, so a row moved or inserted renumbers the
// codes that the keywords, evaluators and kind check use. The first kGridKinds rows are the ones
// searched for a kind.
const Quantity kQuantities[kGridQuantities] = {
    {kPwHead, "GRID OF HEADS; SIZE ", "Hydraulic Head", nullptr},
    {kPwPotential, "GRID OF POTENTIALS; SIZE ", "Potential", nullptr},
    {kPwStream, "GRID OF STREAM FUNCTION; SIZE ", "Stream Function", nullptr},
    {kPwSurface, "GRID OF SURFACE; SIZE ", "Surface", nullptr},
    {kPwBase, "GRID OF BASE ELEVATION; SIZE ", "Base", nullptr},
    {kPwLeakage, "GRID OF LEAKAGE; SIZE ", "Leakage", nullptr},
    {kPwRResistance, "GRID OF HEAD-RESISTIVITY; SIZE ", "R-Resistance", nullptr},
    {kPwLResistance, "GRID OF LEAKAGE-RESISTIVITY; SIZE ", "L-Resistance", nullptr},
    {kPwFixedHead, "GRID OF GIVEN HEAD FOR RESISTIVITY ELEMENTS; SIZE ", "Surface Head (fistar)", nullptr},
    {kPwLeakageError, "GRID OF ERROR IN LEAKAGE; SIZE ", "Leakage Error", field_grid_leakage_error},
    {kPwMeasuredHead, "GRID OF MEASURED HEADS; SIZE ", "Measured Head", field_grid_measured_head},
    {kPwHeadError, "GRID OF DIFF. BETWEEN MEASURED AND EXPECTED HEADS; SIZE ", "Error in Head",
     field_grid_head_error},
    {kPwDensity, "GRID OF DENSITY; SIZE ", "Density", field_grid_density},
    {kPwFreshHead, "GRID OF FRESH WATER HEAD; SIZE ", "Fresh Water Head", field_grid_freshwater_head},
    {kPwQx, "", "qx", field_grid_qx},
    {kPwQy, "", "qy", field_grid_qy},
    {kPwQz, "", "qz", field_grid_qz},
    {kPwMResistance, "", "M-Resistance", field_grid_mres},
    {kPwMHead, "", "M-Head", field_grid_mfhe},
};

// plot_settings_reset replaces this whole struct, so a member added here is reset with the model;
// what must outlive a reset belongs outside it.
struct GridState {
  bool window_synced = true;
  bool cleared = false;
} g_grid;

// Outside the grid state, which a model reset starts afresh.
long long g_grid_serial = 0;

constexpr int kMaxAxis = kGridAxisCapacity;

long long clamp_axis(long long n) { return std::clamp<long long>(n, 2, kMaxAxis); }

// NX = nint(9999 W / H + 1) in 2..10000, for a window too tall for 10000
// rows at the asked spacing.
long long tall_nx(float width, float height) {
  // A window 100 wide and 400 high gives 9999 * 100 / 400 + 1 = 2500.75, so 2501 columns.
  return clamp_axis(plot_nint(9999.0f * width / height + 1.0f));
}

// The reduction: NX * NY close to P with (NY - 1) / (NX - 1) close to the
// window's aspect r = H / W; NYq is the positive root of
// NY^2 - (1 - r) NY - r P = 0.
void reduce(float width, float height, long long max_nodes, long long& nx, long long& ny) {
  // The quadratic comes from putting NX = P / NY into NY - 1 = r (NX - 1). For a square window, r
  // = 1, and P = 10000 the root is sqrt(40000) / 2 = 100, giving 100 by 100 nodes.
  const double r = static_cast<double>(height) / static_cast<double>(width);
  const double root = ((1.0 - r) + std::sqrt((1.0 - r) * (1.0 - r) + 4.0 * static_cast<double>(max_nodes) * r)) / 2.0;
  // A root that is not finite (a degenerate window) counts as too many rows.
  const long long nyq = std::isfinite(root) ? static_cast<long long>(std::min(root, 1.0e9)) : kMaxAxis + 1;
  // A very flat window would get one row or none. Two are the least that leave a spacing, and this
  // branch also keeps a zero out of the division below.
  if (nyq <= 1) {
    ny = 2;
    nx = max_nodes / 2;
  } else if (nyq <= kMaxAxis) {
    ny = nyq;
    nx = max_nodes / nyq;
  } else {
    nx = tall_nx(width, height);
    ny = kMaxAxis;
  }
  // Lowering NX can only lower the node count, so this cap never breaks the limit P.
  nx = std::min<long long>(nx, kMaxAxis);
}

}  // namespace

int grid_quantity_flag_word(int code) {
  return (code >= 1 && code <= kGridQuantities) ? kQuantities[code - 1].flag_word : 0;
}

// Flag words are numbered from 1, hence w - 1 in the raw block. When several flags are set, the
// lowest code wins.
int grid_kind_of(const int32_t* plot_words) {
  for (int code = 1; code <= kGridKinds; ++code) {
    const int w = kQuantities[code - 1].flag_word;
    if (plot_words ? plot_words[w - 1] != 0 : plot_word_flag(w)) return code;
  }
  return 0;
}

const char* grid_kind_text(int code) { return (code >= 1 && code <= kGridKinds) ? kQuantities[code - 1].kind : ""; }

// The asked increments fix DX, and the rows follow from the same spacing so that cells come out
// nearly square. Then the limits apply: 199 increments over 400 by 400 with P = 10000 ask for 200
// by 200 nodes, only 50 rows fit, and the reduction gives 100 by 100 with DX = 400 / 99.
GridSizing grid_sizing(long long increments, float width, float height, long long max_nodes) {
  GridSizing s;
  long long nx = increments + 1, ny = 0;
  // 9999 increments still fit, as 10000 columns. Zero or negative increments become two columns,
  // which keeps the division for DX below from being by zero.
  if (increments >= kMaxAxis) {
    nx = kMaxAxis;
    s.changed = true;
  } else if (nx <= 1) {
    nx = 2;
    s.changed = true;
  }
  float dx = width / static_cast<float>(nx - 1);
  const long long row_limit = max_nodes / nx;
  ny = static_cast<long long>(plot_nint(height / dx)) + 1;
  if (ny <= kMaxAxis && ny <= row_limit) {
    // A window lower than half a spacing rounds to a single row, and DY divides by ny - 1. This
    // raise alone does not count as a change, so it gives no message.
    ny = std::max<long long>(ny, 2);
  } else {
    bool reduce_rows = true;
    if (ny > kMaxAxis) {
      nx = tall_nx(width, height);
      ny = kMaxAxis;
      s.changed = true;
      // row_limit still belongs to the column count before tall_nx replaced it. That count is at
      // least as large, so the test is the stricter one.
      reduce_rows = row_limit < kMaxAxis;
    }
    if (reduce_rows) {
      reduce(width, height, max_nodes, nx, ny);
      s.changed = true;
    }
  }
  // The tall-window branch of the reduction can pass P: with 10000 rows
  // and an aspect just above 32.06 it gives NX = 313, 3,130,000 nodes.
  // NX is then lowered to what P leaves for the rows.
  if (nx * ny > max_nodes) {
    // With P = 3,128,000 and an aspect of 32.08 the reduction gives 313 by 10000, and this lowers
    // NX to 312. The rows give way only when two columns are still too many; 2 by 2 is the floor
    // even for a P below 4.
    nx = std::max<long long>(max_nodes / ny, 2);
    if (nx * ny > max_nodes) ny = std::max<long long>(max_nodes / nx, 2);
    s.changed = true;
  }
  // DX must follow the final NX, or the last column would miss the window's right edge. DY is
  // taken from the final NY in either case, so it can differ a little from DX.
  if (s.changed) dx = width / static_cast<float>(nx - 1);
  s.nx = static_cast<int>(nx);
  s.ny = static_cast<int>(ny);
  s.dx = dx;
  s.dy = height / static_cast<float>(ny - 1);
  return s;
}

// `changed` lets a caller that already adjusted the count ask for the message, since grid_sizing
// sees only the adjusted value.
GridSizing grid_size_window(long long increments, long long max_nodes, bool changed) {
  float x1, y1, x2, y2;
  plot_window_get(x1, y1, x2, y2);
  GridSizing s = grid_sizing(increments, x2 - x1, y2 - y1, max_nodes);
  s.changed = s.changed || changed;
  if (s.changed) {
    msg_put(1, "NUMBER OF INCREMENTS IS SET TO " + fmt_i(s.nx, 6) + " IN X-DIRECTION AND TO");
    msg_put(2, std::string(31, ' ') + fmt_i(s.ny, 6) + " IN Y-DIRECTION");
    msg_write(kMsgMessage, 2);
  }
  return s;
}

// Must run before any evaluation pass: it sets the size and coordinate tables that the pass reads
// back. `values` must have room for NX * NY entries.
void grid_prepare(float* values, int& leading, const GridSizing& s) {
  leading = s.nx;
  grid_size_set(s.nx, s.ny);
  grid_note_model();
  // The passes add to the storage, so old values would otherwise leak into the new grid.
  std::fill_n(values, static_cast<long long>(s.nx) * s.ny, 0.0f);
  float x1, y1, x2, y2;
  plot_window_get(x1, y1, x2, y2);
  float* gx = grid_x_table();
  float* gy = grid_y_table();
  // Each coordinate is computed from the window corner, not from its neighbour, so rounding does
  // not build up across the grid.
  for (int i = 0; i < s.nx; ++i) gx[i] = x1 + static_cast<float>(i) * s.dx;
  for (int k = 0; k < s.ny; ++k) gy[k] = y1 + static_cast<float>(k) * s.dy;
  plot_word_set_real(kPwGridX1, x1);
  plot_word_set_real(kPwGridY1, y1);
  plot_word_set_real(kPwGridX2, x2);
  plot_word_set_real(kPwGridY2, y2);
  plot_word_set_real(kPwGridDX, s.dx);
  plot_word_set_real(kPwGridDY, s.dy);
}

// The columns are the tasks of a parallel pass (each node's value depends
// on the node alone, and a column's nodes are added to their own entries),
// with one progress step per finished column.
void grid_evaluate_pass(float* values, int leading, GridPointFunction evaluator) {
  // The size comes from the shared grid state, not from arguments, so `values` and `leading` must
  // belong to the grid last prepared.
  const int nx = grid_nx(), ny = grid_ny();
  const float* gx = grid_x_table();
  const float* gy = grid_y_table();
  // The pass numbers its columns from 0 on a line of its own, whatever
  // display ran before it: the solver's elimination and the superblock
  // set-up leave their counts standing when they end.
  msg_progress_reset();
  // The evaluator may run for several columns at once, so it must not change state shared between
  // calls.
  par_for(
      nx,
      [&](int64_t column) {
        const int i = static_cast<int>(column);
        for (int k = 0; k < ny; ++k)
          values[static_cast<long long>(k) * leading + i] += evaluator(PointSp(gx[i], gy[k]));
      },
      [] { msg_progress_dot(10); });
  bool show = false;
  msg_progress_begin(show);
}

void grid_value_range_update(const float* values, int leading) {
  // The comparisons pass over NaN values. A grid without nodes leaves the minimum above the
  // maximum.
  float maximum = -1.0e20f, minimum = 1.0e20f;
  const int nx = grid_nx(), ny = grid_ny();
  for (int k = 0; k < ny; ++k) {
    for (int i = 0; i < nx; ++i) {
      const float v = values[static_cast<long long>(k) * leading + i];
      maximum = std::max(maximum, v);
      minimum = std::min(minimum, v);
    }
  }
  grid_value_range_set(minimum, maximum);
}

// When several quantities are selected, their values are summed into one grid; when none is, the
// grid is all zeros. The range is taken after the last pass and before the grid is saved.
void grid_compute_increments(float* values, int& leading, int max_dimension, long long increments,
                             const GridPointFunction* functions) {
  gui_busy_begin();
  const GridSizing s = grid_size_window(increments, grid_max_nodes(max_dimension), false);
  grid_prepare(values, leading, s);
  for (int code = 1; code <= kGridQuantities; ++code) {
    if (!plot_word_flag(kQuantities[code - 1].flag_word)) continue;
    const GridPointFunction f = code <= kGridPassedFunctions ? functions[code - 1] : kQuantities[code - 1].own;
    grid_evaluate_pass(values, leading, f);
  }
  grid_value_range_update(values, leading);
  grid_default_write();
  plot_bell();
  gui_busy_end();
}

// Keeps the current column count: 20 columns are passed as 19 increments. The clamp hides a bad
// count from the sizing, so `outside` carries it on to the message.
void grid_prepare_empty(float* values, int& leading, int max_dimension) {
  const int nx = grid_nx();
  const bool outside = nx < 2 || nx > kMaxAxis;
  grid_prepare(values, leading, grid_size_window(std::clamp(nx, 2, kMaxAxis) - 1, grid_max_nodes(max_dimension), outside));
}

// Computes one quantity whatever the plot flags select, and leaves them as they are. Saving the
// result is left to the caller.
void grid_compute(float* values, int quantity, int max_dimension) {
  int leading = 0;
  grid_prepare_empty(values, leading, max_dimension);
  const int code = (quantity >= 1 && quantity <= kGridQuantities) ? quantity : 1;
  const GridPointFunction f = code <= kGridPassedFunctions ? field_grid_functions()[code - 1] : kQuantities[code - 1].own;
  grid_evaluate_pass(values, leading, f);
  grid_value_range_update(values, leading);
}

// Leaves exactly one flag set. The front end is given the code as passed, before an unknown one
// falls back to 1.
void grid_quantity_select(int code) {
  gui_set_grid_quantity(code);
  if (code < 1 || code > kGridQuantities) code = 1;
  for (int q = 1; q <= kGridQuantities; ++q) plot_word_set_flag(kQuantities[q - 1].flag_word, q == code);
}

// Here the last selected quantity wins, unlike in grid_kind_of. One character goes into each word
// with no terminator, so `text` needs room for the longest name, 21 words.
void grid_quantity_name(int32_t* text, int& length) {
  length = 0;
  const char* name = nullptr;
  for (const Quantity& q : kQuantities)
    if (plot_word_flag(q.flag_word)) name = q.name;
  if (!name) return;
  for (; name[length] != '\0'; ++length) text[length] = static_cast<unsigned char>(name[length]);
}

void plot_window_reset() {
  grid_title_set("                ");
  plot_window_store(-200.0f, -200.0f, 200.0f, 200.0f);
  plot_window_placed_clear();
  plot_world_scale_set(0.0f);
  plot_word_set_real(kPwViewSize, 1.0f);
  // No rows yet, but the 20 columns are what grid_prepare_empty later takes as the asked size.
  grid_size_set(20, 0);
  plot_word_set_int(kPwExtentX, 32767);
  plot_word_set_int(kPwExtentY, 32767);
  plot_clip_box_reset();
  plot_word_set_int(kPwOffsetX, 0);
  plot_word_set_int(kPwOffsetY, 0);
  plot_word_set_int(kPwViewportX, 32767);
  plot_word_set_int(kPwViewportY, 32767);
  grid_quantity_select(1);
  plot_figure_factor_set(PointSp(1.0f, 0.0f));
  section_state_reset();
  // Comes last, so that the window is applied with the values stored above.
  plot_window_apply();
}

void grid_fit_window_set(bool on) {
  if (on) {
    g_grid.window_synced = true;
    gui_fit_window_to_canvas();
    msg_text(kMsgOutput, "TAVRO WINDOW WILL BE SYNCRONIZED TO FIT GUI CANVAS");
    return;
  }
  // Only switching off is refused after a bad parameter; the flag stays set for the caller.
  if (cmd_flags().illegal) return;
  g_grid.window_synced = false;
  msg_text(kMsgOutput, "TAVRO WINDOW WILL REMAIN FIXED (IT WILL NOT BE FIT TO GUI CANVAS)");
}

bool grid_window_synced_get() { return g_grid.window_synced; }
long long grid_serial_get() { return g_grid_serial; }
void grid_serial_advance() { ++g_grid_serial; }
bool plot_cleared_get() { return g_grid.cleared; }
void plot_cleared_set(bool cleared) { g_grid.cleared = cleared; }

// Expects a finished grid with its range already set. Advancing the serial marks the default grid
// as replaced.
void grid_default_write() {
  DRAWIN();
  plot_defaults_reset();
  grid_default_save();
  grid_serial_advance();
  plot_cleared_set(true);
}

void grid_default_write_computed() {
  if (!grid_is_missing()) {
    grid_default_write();
    return;
  }
  // The start-up grid: quantity 5, the base elevation.
  constexpr int kQuantityDefault = 5;
  // The window is applied first because grid_compute sizes the grid and places its nodes from it.
  plot_window_apply();
  grid_compute(core_work().swork, kQuantityDefault, cmd_grid_capacity());
  grid_default_save();
  grid_serial_advance();
  plot_cleared_set(true);
}

void plot_settings_reset() {
  plot_blocks_start_values();
  plot_device_start_values();
  plot_clip_box_reset();
  // Turns window fitting back on and drops the cleared mark; the grid serial keeps counting.
  g_grid = GridState{};
  contour_levels_reset();
  section_state_reset();
}
