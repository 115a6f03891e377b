// Control calls of the core: tools, busy state, refreshes, console flags,
// doublet settings, hot keys and the calls without effect.
#include <algorithm>

#include "bridge/frontend.h"
#include "bridge/gui.h"

// Passes the core's control calls on to the front end, nearly all as a single call of an fe_
// function with the same arguments. No state is kept here: tool points, console flags, doublet
// settings and the bounding polygon are held beyond the fe_ calls, so a getter asks there anew
// each time. The exceptions do some work or none: the polygon calls limit their counts, two
// retired commands show a message, and the last group does nothing or answers a constant.
void gui_request_coordinate(float& x, float& y) { fe_request_coordinate(x, y); }
bool gui_tool_has_point() { return fe_tool_has_point(); }
void gui_clear_picked_point() { fe_clear_picked_point(); }

void gui_busy_begin() { fe_busy_begin(); }
void gui_busy_end() { fe_busy_end(); }
void gui_keep_alive() { fe_keep_alive(); }
bool gui_long_run_active() { return fe_long_run_active(); }
void gui_begin_model_update() { fe_begin_model_update(); }

void gui_refresh_atards() { fe_refresh_atards(); }
void gui_refresh_varels() { fe_refresh_varels(); }
void gui_refresh_curvi() { fe_refresh_curvi(); }
void gui_refresh_density() { fe_refresh_density(); }
void gui_refresh_warels() { fe_refresh_warels(); }
void gui_sync_model() { fe_sync_model(); }
void gui_refresh_all() { fe_refresh_all(); }
void gui_refresh_everything() { fe_refresh_everything(); }
void gui_refresh_wells() { fe_refresh_wells(); }
void gui_refresh_aquifers() { fe_refresh_aquifers(); }
// Leads to the same front-end refresh as gui_refresh_aquifers, so a change to fe_refresh_aquifers
// reaches the callers of both names.
void gui_refresh_aquifers2() { fe_refresh_aquifers(); }

namespace {
// These numbers themselves go to the front end as flag indexes, so they must agree with its
// numbering; renumbering them here alone would make a call reach another flag.
enum ConsoleFlag { kModuleInput = 0, kTraceRepeat = 1, kTraceFlag2 = 2, kSectionInput = 3, kSectionMode = 4 };
}

void gui_set_console_flag0(bool on) { fe_set_console_flag(kModuleInput, on); }
bool gui_get_console_flag0() { return fe_get_console_flag(kModuleInput); }
void gui_set_trace_repeat(bool on) { fe_set_console_flag(kTraceRepeat, on); }
bool gui_get_trace_repeat() { return fe_get_console_flag(kTraceRepeat); }
// Has no setter beside it, unlike the other four flags: this side can only read the flag.
bool gui_get_trace_flag2() { return fe_get_console_flag(kTraceFlag2); }
void gui_set_section_input(bool on) { fe_set_console_flag(kSectionInput, on); }
bool gui_get_section_input() { return fe_get_console_flag(kSectionInput); }
void gui_set_section_mode(bool on) { fe_set_console_flag(kSectionMode, on); }
bool gui_get_section_mode() { return fe_get_console_flag(kSectionMode); }

bool gui_get_aquifer_auto() { return fe_get_aquifer_auto(); }
int gui_get_aquifer_order() { return fe_get_aquifer_order(); }
int gui_get_aquifer_overspec() { return fe_get_aquifer_overspec(); }
void gui_set_aquifer_auto(bool on) { fe_set_aquifer_auto(on); }
void gui_set_aquifer_order(int order) { fe_set_aquifer_order(order); }
void gui_set_aquifer_overspec(int overspec) { fe_set_aquifer_overspec(overspec); }

int gui_get_view_state() { return 0; }
void gui_set_grid_quantity(int code) { fe_set_grid_quantity(code); }

// Counts outside the limits are cut without a message: a count of -3 is sent as 0, and one above
// kBoundingMaxPoints is sent as kBoundingMaxPoints, which drops the points after it.
void gui_set_bounding_polygon(const double* xy, int count, const int32_t* key, int key_length, int flag) {
  fe_set_bounding_polygon(xy, std::clamp(count, 0, kBoundingMaxPoints), key, std::clamp(key_length, 0, kBoundingMaxKey),
                          flag);
}

void gui_get_bounding_polygon(double* xy, int& count, int32_t* key, int& key_length, int& flag) {
  fe_get_bounding_polygon(xy, count, key, key_length, flag);
  // The limits are applied after the call, so they bound the counts the caller goes on to use, not
  // what has been written to the arrays.
  count = std::clamp(count, 0, kBoundingMaxPoints);
  key_length = std::clamp(key_length, 0, kBoundingMaxKey);
  // The caller gets 0 whatever the front end answered, so a flag given to gui_set_bounding_polygon
  // does not come back here.
  flag = 0;
}

void gui_request_stop() { fe_request_stop(); }
void gui_toggle_input_tools() { fe_hot_key(HotKey::input_tools); }
void gui_toggle_results_tools() { fe_hot_key(HotKey::results_tools); }
void gui_toggle_console() { fe_hot_key(HotKey::console); }
void gui_toggle_shortcuts() { fe_hot_key(HotKey::shortcuts); }
void gui_toggle_demo_window() { fe_hot_key(HotKey::demo_window); }
void gui_toggle_basemap() { fe_hot_key(HotKey::basemap); }
void gui_toggle_menu_bar() { fe_hot_key(HotKey::menu_bar); }
void gui_capture_frame() { fe_hot_key(HotKey::capture_frame); }
void gui_hide_windows() { fe_hot_key(HotKey::hide_windows); }
void gui_hide_windows_all() { fe_hot_key(HotKey::hide_windows_all); }

void gui_font_unsupported() { gui_show_error("The command <FONT> is no longer supported"); }
void gui_logs_unsupported() { gui_show_error("It is no longer necessary to set the text log size."); }

void gui_noop_device_open() {}
// The arguments stay untouched, so the caller's variables must hold usable values before the call.
void gui_noop_device_size(int&, int&) {}
void gui_noop_device_extent(int&) {}
void gui_noop_device_reset() {}
void gui_noop_device_clear() {}
void gui_noop_trace() {}
void gui_noop_layer(int) {}
void gui_noop_layout(int) {}
void gui_noop_sync_begin() {}
void gui_noop_sync_end() {}
// Path components on this host are separated by "/".
int gui_path_style() { return 0; }
float gui_zero_real() { return 0.0f; }
int gui_return_one() { return 1; }
int gui_return_zero() { return 0; }
bool gui_in_results_mode() { return fe_in_results_mode(); }
