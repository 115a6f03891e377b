// Calls into the core for the command reader's files and settings, the plot device, the
// grid, the layers, tracing and the solution.
#include <algorithm>

#include "aquifer/zones.h"
#include "bridge/core_calls.h"
#include "command/command_line.h"
#include "command/console_device.h"
#include "command/files.h"
#include "command/staging.h"
#include "command/str_utils.h"
#include "command/units.h"
#include "core_calls_adapt.h"
#include "draw/plot_driver.h"
#include "droot/droot.h"
#include "framework/core_state.h"
#include "linesinks/linesinks.h"
#include "plot/plot.h"
#include "registry/dispatch.h"
#include "solve/solve.h"
#include "trace/trace_engine.h"

// Gives callers access to the core's file names and settings, plot device, grid, layers and
// solution state, mostly by direct forwarding. What is added here is a change of form: fixed
// buffers and int32_t text become std::string, floats become doubles, and plot points go through
// canvas coordinates instead of the map conversion used for elements. The assertions keep the
// buffer sizes seen by callers equal to those the core writes to.
static_assert(kCoreFileNameCapacity == kFileNameLength);
static_assert(kCorePrefixCapacity == kFileNameLength + 1);
static_assert(kCoreMaxLayers == kAquiferMaxLayers);
static_assert(kCoreLineCapacity == kUnitTextMax);
static_assert(kCoreLineDiscard == kUnitTextDiscard);

void core_file_prefix(int32_t* text, int kind, int& length) { file_prefix_text(text, kind, length); }
std::string core_file_prefix_directory(int kind) { return std::string(file_prefix(kind)); }
void core_set_file_name(const int32_t* text, int n) { cmd_set_file_name(text, n); }
bool core_file_name_is_console(std::string_view name) { return file_name_is_console(name); }
bool core_switch_replace_get() { return switch_get_overwrite(); }
void core_switch_replace_set(bool on) { switch_set_overwrite(on ? 1 : 0); }
int core_stage_open(std::string_view name, StagedFile& file) { return stage_open(name, file); }
int core_stage_finish(StagedFile& file, std::FILE* stream, bool whole) { return stage_finish(file, stream, whole); }

// The title is a fixed field of 16 characters, not a terminated string: the size is given
// explicitly, so the result is always 16 long, with whatever padding the core put in.
// grid_title_get must fill the whole array, which is not initialised here.
std::string core_model_title() {
  char title[16];
  grid_title_get(title);
  return std::string(title, sizeof title);
}

double core_model_time() { return time_get_current(); }

std::string core_model_line(std::string_view head, std::span<const double> numbers, std::string_view tail) {
  return str_model_line(head, numbers, tail);
}

std::string core_label_written(std::string_view label) { return str_label_written(label); }

void core_bell() { plot_bell(); }
void core_draw_layout(int layer) { field_draw_layout(layer); }
void core_drawin() { DRAWIN(); }
void core_droot_draw(int layer) { droot_draw(layer); }
void core_linesink_draw(int layer) { linesink_draw(layer); }
void core_map_draw() { map_draw(); }
bool core_plot_auto_clear_get() { return plot_autoclear_get(); }
void core_plot_auto_clear_set(bool on) { plot_autoclear_set(on); }
void core_plot_init() { plot_defaults_reset(); }
void core_plot_line_type(int type) { plot_drv_line_type_set_fe(type); }
// The point is in canvas coordinates, the same that core_plot_window_get and core_set_window use,
// and is turned into a plot point first.
void core_plot_move_draw(PointDp point, int pen) { plot_move_draw(plot_point_of_canvas(point.real(), point.imag()), pen); }
void core_plot_window_get(float& x1, float& y1, float& x2, float& y2) { plot_window_canvas_get(x1, y1, x2, y2); }
void core_set_window(float x1, float y1, float x2, float y2) { plot_window_canvas_set(x1, y1, x2, y2); }

// Reads the plot's cleared mark, which core_plot_cleared_set writes; setting that to false also
// resets this answer.
int core_grid_changed() { return bridge_0_1(plot_cleared_get()); }
int core_grid_is_missing() { return bridge_0_1(grid_is_missing()); }

std::string core_grid_quantity_name() {
  int32_t text[kCoreGridNameCapacity] = {};
  int length = 0;
  grid_quantity_name(text, length);
  std::string name;
  // The clamp keeps the loop inside text whatever length is reported: -1 gives an empty name, and
  // a length beyond the capacity stops at its end. Only the low byte of each code is kept, so 321
  // becomes 65, the letter A.
  for (int i = 0; i < std::clamp(length, 0, kCoreGridNameCapacity); ++i) name.push_back(static_cast<char>(text[i] & 0xff));
  return name;
}

void core_grid_quantity_select(int code) { grid_quantity_select(code); }

// The core fills single-precision values, so locals are needed before widening to the caller's
// doubles. Widening is exact but adds no digits: a single 0.1 arrives as about 0.100000001.
void core_grid_range(double& minimum, double& maximum) {
  float lo = 0.0f, hi = 0.0f;
  grid_value_range_get(lo, hi);
  minimum = lo;
  maximum = hi;
}

int core_grid_window_synced() { return bridge_0_1(grid_window_synced_get()); }
void core_plot_cleared_set(bool cleared) { plot_cleared_set(cleared); }
long long core_grid_serial() { return grid_serial_get(); }

int core_current_layer() { return layer_get_current(); }
int core_layer_count() { return aquifer_layer_count(); }
int core_leakage_boundary() { return bridge_0_1(layer_get_leakage_boundary()); }
int core_max_layers() { return aquifer_max_layers(); }
int core_trace_flag() { return bridge_0_1(trace_get_cursor_on()); }
void core_invalidate_solution() { solve_reset(); }
int core_solution_aborted() { return bridge_0_1(solve_solution_aborted()); }
