// Calls of the core into its front end.
//
// Every call that the core makes to whichever front end runs it (the
// console program `tavro-core` or the desktop program `tavro`) is declared
// here, once.  Each routine forwards to one front-end entry of frontend.h,
// after converting text to bridge text (one character per 32-bit integer,
// with a length).  Calls that need no front end (constants, no-ops, the
// printed-equality tests) are answered here.
//
// The core runs on the front end's one thread; any of these calls may run
// a nested event loop of the front end before it returns.
#pragma once

#include <cstdint>
#include <string_view>

// ---------------------------------------------------------------------------
// Text exchange
// ---------------------------------------------------------------------------

// Integer text of `text` with its trailing blank run removed: the kept text
// ends at the first blank followed by ten more blanks (or the end), that
// blank included.  On entry `n` is the capacity of `ints`, on return the
// number of characters stored.  A text longer than the capacity is cut and
// reported in an error box.
void CONVERTASTRINGTOISTRING(std::string_view text, int32_t* ints, int& n);
void chars_to_ints(const char* text, int32_t* ints, int n);
void chars_from_ints(const int32_t* ints, char* text, int n);

// The next command line of the front end's console, blank-padded to 80
// characters.  `length` must be 80: anything else is an internal fault and
// ends the program through gui_fatal_error.
void READGUIALINE(char* line, int length);

// The command path that leads back into the module that is reading (for
// example "well#"); empty from the top-level interpreter.
void gui_set_reentry_text(std::string_view text);

// A console output line: shown only while the console feeds the core the
// user's lines (write_string), or as an error line.
void gui_console_write_string(const int32_t* text, int n);
void gui_console_write_error(const int32_t* text, int n);
// One character onto the console's last line; 13 ends the line.
void gui_console_put_char(int code);
void gui_console_clear();

// A box titled "Error" with the text (shown only when the front end has a
// visible view; the console program prints it).
void gui_show_error(std::string_view text);
// The fatal stop: the text goes to standard output and an error box, the
// front end's exit status becomes 1 and it is asked to end.  The call
// returns; the core unwinds through its line reads.
void gui_fatal_error(std::string_view text);
// One line into the model file that the front end is writing.
void gui_write_model_line(std::string_view text);
// A file that the core makes could not be written (made, written, put on
// the disk or closed): its name and the system's reason for it.  The front
// end tells its user outside the core's own lines (the console program on
// standard error) and remembers that a write of the run failed.
void gui_write_failed(std::string_view name, std::string_view reason);
// A file that a command file (or input that no user types) names for the
// core to read could not be opened, and the command that wanted it was
// given up: its name and the reason.  The front end tells its user outside
// the core's own lines and remembers that a read of the run failed.
void gui_read_failed(std::string_view name, std::string_view reason);
void gui_discard_text(std::string_view text);

// Reads one double from the start of the text (at most 80 characters) the
// way a formatted stream extraction does; false and 0 when there is none.
bool gui_parse_real(std::string_view text, double& value);

// The front end hands the path of the command file it runs to the core
// (through core_set_file_name).
void gui_send_run_file_name();

// 1 while the console replays stored text or unwinds the core (the core
// then returns to the front end after each command), 0 while it feeds the
// user's lines.
int gui_is_one_shot();
// True while the core reads the lines a user types at the console, line by
// line (not a command file, a pipe, nor a dialog's command): a question is
// then answered by the user, who may be asked again.
bool gui_lines_typed();
bool gui_is_running_file();
bool gui_is_present();
bool gui_quit_requested();
// 1 while the front end works through a queue of commands from a dialog.
int gui_batch_running();
void gui_count_error();

// ---------------------------------------------------------------------------
// Control calls
// ---------------------------------------------------------------------------

// The current tool's point (single precision); (0, 0) and an error box when
// no tool gives one.
void gui_request_coordinate(float& x, float& y);
bool gui_tool_has_point();
void gui_clear_picked_point();

void gui_busy_begin();
void gui_busy_end();
void gui_keep_alive();
bool gui_long_run_active();
void gui_begin_model_update();

// Bring the front end's element model and the core's tables into line.
void gui_refresh_atards();
void gui_refresh_varels();
void gui_refresh_curvi();
void gui_refresh_density();
void gui_refresh_warels();
void gui_sync_model();
void gui_refresh_all();
void gui_refresh_everything();
void gui_refresh_wells();
void gui_refresh_aquifers();
void gui_refresh_aquifers2();

// Console flags kept by the front end for the TRACE and SECTION modules.
void gui_set_console_flag0(bool on);
bool gui_get_console_flag0();
void gui_set_trace_repeat(bool on);
bool gui_get_trace_repeat();
bool gui_get_trace_flag2();
void gui_set_section_input(bool on);
bool gui_get_section_input();
void gui_set_section_mode(bool on);
bool gui_get_section_mode();

// Zone-boundary doublet settings of the front end's aquifer model.
bool gui_get_aquifer_auto();
int gui_get_aquifer_order();
int gui_get_aquifer_overspec();
void gui_set_aquifer_auto(bool on);
void gui_set_aquifer_order(int order);
void gui_set_aquifer_overspec(int overspec);

int gui_get_view_state();

// The bounding polygon that the front end keeps: up to 100 points (each
// node followed by its companion point) and its key as bridge text of up
// to 80 characters.  A count of 0 deletes it; the getter answers count 0
// and key length 0 when there is none, and its flag is 0.
inline constexpr int kBoundingMaxPoints = 100;
inline constexpr int kBoundingMaxKey = 80;
void gui_set_bounding_polygon(const double* xy, int count, const int32_t* key, int key_length, int flag);
void gui_get_bounding_polygon(double* xy, int& count, int32_t* key, int& key_length, int& flag);
void gui_set_grid_quantity(int code);

// Hot-key words typed as commands.
void gui_request_stop();
void gui_toggle_input_tools();
void gui_toggle_results_tools();
void gui_toggle_console();
void gui_toggle_shortcuts();
void gui_toggle_demo_window();
void gui_toggle_basemap();
void gui_toggle_menu_bar();
void gui_capture_frame();
void gui_hide_windows();
void gui_hide_windows_all();

// FONT and LOGS, which this system does not support: each shows an error
// box that says so.
void gui_font_unsupported();
void gui_logs_unsupported();

// Calls without effect and constant calls.
void gui_noop_device_open();
void gui_noop_device_size(int& a, int& b);
void gui_noop_device_extent(int& a);
void gui_noop_device_reset();
void gui_noop_device_clear();
void gui_noop_trace();
void gui_noop_layer(int layer);
void gui_noop_layout(int layer);
void gui_noop_sync_begin();
void gui_noop_sync_end();
// The host's path style: 1 backslash, anything else slash.
int gui_path_style();
float gui_zero_real();
int gui_return_one();
int gui_return_zero();
bool gui_in_results_mode();

// ---------------------------------------------------------------------------
// Drawing calls
// ---------------------------------------------------------------------------

// Line-style code to pen level: code + 2 inside -2..7, 2 otherwise.
int gui_line_style_to_pen(int code);

void gui_begin_contour_batch(int line_style);
void gui_end_contour_batch();
void gui_clear_contour_batch();
void gui_begin_overlay_batch(int line_style);
void gui_end_overlay_batch();
void gui_clear_overlay_batch();
void gui_begin_path_batch(int line_style);
void gui_end_path_batch();
void gui_clear_path_batch();
void gui_set_pen_colour(int code);
void gui_move_to(double x, double y);
void gui_line_to(double x, double y);
void gui_set_canvas_flag(bool on);
void gui_set_trace_canvas_flag(bool on);
void gui_set_canvas_setting(int value);

// A marker of trunc(size * 0.5) pixels drawn by its character.
void gui_draw_marker(double x, double y, int size, char marker);
// A circle of radius `size` (world units) around the point.
void gui_draw_point(float x, float y, float size);

void gui_set_canvas_window(float x1, float y1, float x2, float y2);
void gui_save_device_window();
void gui_restore_device_window();
void gui_save_canvas_window();
void gui_restore_canvas_window();
void gui_fit_window_to_canvas();
// Seven canvas pixels in world units.
float gui_pick_tolerance();
void gui_get_canvas_size(int& width, int& height);

// Printed equality: the two values print the same with "%.5le" (singles)
// or "%.15le" (doubles).
bool gui_reals_equal5(float a, float b);
bool gui_doubles_equal16(double a, double b);
bool gui_points_equal16(double px, double py, double qx, double qy);
