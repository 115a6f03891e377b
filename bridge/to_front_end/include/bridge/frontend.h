// Entries that a front end supplies to the bridge.
//
// The routines of gui.h forward to these.  The console program and the
// desktop program each define all of them; the core never calls them
// directly.  Text arrives as bridge text: one character per 32-bit integer
// (the low byte counts), with a length.
#pragma once

#include <complex>
#include <cstdint>

// Batches of the canvas that keep the core's drawing between frames.
enum class CanvasBatch { contour = 0, overlay = 1, path = 2 };

// Hot keys that the core's keyword matcher hands over.
enum class HotKey {
  input_tools, results_tools, console, shortcuts, demo_window, basemap, menu_bar,
  capture_frame, hide_windows, hide_windows_all
};

// Text.  fe_read_line: on entry `n` is the capacity, on return the length.
void fe_read_line(int32_t* ints, int& n);
void fe_set_reentry_text(const int32_t* ints, int n);
void fe_console_write_string(const int32_t* ints, int n);
void fe_console_write_error(const int32_t* ints, int n);
void fe_console_put_char(int code);
void fe_console_clear();
void fe_show_error(const int32_t* ints, int n);
void fe_fatal_error(const int32_t* ints, int n);
void fe_write_model_line(const int32_t* ints, int n);
void fe_write_failed(const int32_t* name, int n, const int32_t* reason, int m);
void fe_read_failed(const int32_t* name, int n, const int32_t* reason, int m);
bool fe_parse_real(const int32_t* ints, int n, double& value);
void fe_send_run_file_name();
int fe_is_one_shot();
bool fe_lines_typed();
bool fe_is_running_file();
bool fe_quit_requested();
int fe_batch_running();
void fe_count_error();

// Control.
void fe_request_coordinate(float& x, float& y);
bool fe_tool_has_point();
void fe_clear_picked_point();
void fe_busy_begin();
void fe_busy_end();
void fe_keep_alive();
bool fe_long_run_active();
void fe_begin_model_update();
void fe_refresh_atards();
void fe_refresh_varels();
void fe_refresh_curvi();
void fe_refresh_density();
void fe_refresh_warels();
void fe_sync_model();
void fe_refresh_all();
void fe_refresh_everything();
void fe_refresh_wells();
void fe_refresh_aquifers();
// Console flags: bit 0 module input, 1 trace repeat, 2 reserved, 3 section
// input, 4 section mode.
void fe_set_console_flag(int bit, bool on);
bool fe_get_console_flag(int bit);
bool fe_get_aquifer_auto();
int fe_get_aquifer_order();
int fe_get_aquifer_overspec();
void fe_set_aquifer_auto(bool on);
void fe_set_aquifer_order(int order);
void fe_set_aquifer_overspec(int overspec);
void fe_set_grid_quantity(int code);
// The bounding polygon: `xy` holds x, y of each point in turn.
void fe_set_bounding_polygon(const double* xy, int count, const int32_t* key, int key_length, int flag);
void fe_get_bounding_polygon(double* xy, int& count, int32_t* key, int& key_length, int& flag);
void fe_request_stop();
void fe_hot_key(HotKey key);
bool fe_in_results_mode();

// Drawing.
void fe_begin_batch(CanvasBatch batch, int pen_level);
void fe_end_batch(CanvasBatch batch);
void fe_clear_batch(CanvasBatch batch);
void fe_set_pen_colour(int code);
void fe_move_to(double x, double y);
void fe_line_to(double x, double y);
void fe_show_batch(CanvasBatch batch, bool on);
void fe_set_canvas_setting(int value);
void fe_draw_marker(double x, double y, int pixels, char marker);
void fe_draw_point(float x, float y, float size);
void fe_set_canvas_window(float x1, float y1, float x2, float y2);
void fe_save_window(int slot);
void fe_restore_window(int slot);
void fe_fit_window_to_canvas();
float fe_pick_tolerance();

// The varel store (the front end's aem::MLStorage_c): tables 1..48 in the
// store's order (bridge/varel_store.h).  Reads and writes grow a table to
// the index; a table that cannot grow answers its fill value, and its
// setter then returns 0 (else 1).  The row forms address column j of row i.
double fe_varel_get_real(int table, int i);
int fe_varel_set_real(int table, int i, double value);
void fe_varel_get_complex(int table, int i, std::complex<double>& value);
int fe_varel_set_complex(int table, int i, std::complex<double> value);
void fe_varel_get_row_entry(int table, int j, int i, std::complex<double>& value);
int fe_varel_set_row_entry(int table, int j, int i, std::complex<double> value);
// Entries first..last of a real table, or columns first..last of row i of a
// row table, grown into existence and contiguous; nullptr when the table
// cannot grow that far.
double* fe_varel_real_run(int table, int first, int last);
std::complex<double>* fe_varel_row_run(int table, int i, int first, int last);
