// The console program's answers to the bridge's front-end entries.
#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>

#include "bridge/frontend.h"
#include "bridge/gui.h"
#include "console/canvas.h"
#include "console/headless_console.h"

namespace {

// Answers the core's calls to its front end for a program without a window. Text crosses the
// bridge as arrays of integer codes, which are turned into strings and passed to the one headless
// console, which also supplies input lines, flags and picked points. Drawing calls are recorded in
// one shared canvas: a batch is begun, the pen is moved and drawn with, and the batch is ended,
// after which its lines stay until cleared. Requests to refresh a model or show progress do
// nothing.
std::string text_of(const int32_t* ints, int n) {
  std::string s;
  // The mask keeps the low byte, so a code that arrives negative gives the right character: -28 &
  // 0xff is 228. With n = 0 the text is empty.
  for (int i = 0; i < n; ++i) s.push_back(static_cast<char>(ints[i] & 0xff));
  return s;
}

HeadlessConsole& console() { return headless_console(); }

// The lowest open batch wins: with batches 0 and 2 both open, lines go to 0. The answer -1 must be
// tested before it is used as an index.
int first_open_batch() {
  const Canvas& c = console_canvas();
  for (int b = 0; b < 3; ++b)
    if (c.open[b]) return b;
  return -1;
}

}  // namespace

Canvas& console_canvas() {
  static Canvas canvas;
  return canvas;
}

void fe_read_line(int32_t* ints, int& n) {
  // n carries the room in ints on entry and the length of the line on return, so the capacity is
  // saved before n is overwritten.
  const int capacity = n;
  std::string line = console().read_line_for_core();
  // A line that fills the room exactly is accepted: with room for 80, a line of 80 passes and one
  // of 81 is refused.
  if (static_cast<int>(line.size()) > capacity) {
    // The incoming length: the line's own, of which a line's worth is
    // shown.  A line cut short is never run: the core gets an empty line.
    console().show_error("The line is longer than " + std::to_string(capacity) + " characters (" +
                         std::to_string(console().incoming_length()) + ")\n\n" + line +
                         "\n\nand was not run.");
    line.clear();
  }
  n = static_cast<int>(line.size());
  // Bytes above 127 go out as negative codes, 228 as -28, whatever the signedness of plain char;
  // text_of turns them back.
  for (int i = 0; i < n; ++i) ints[i] = static_cast<signed char>(line[i]);
}

void fe_set_reentry_text(const int32_t* ints, int n) { console().set_context(text_of(ints, n)); }
void fe_console_write_string(const int32_t* ints, int n) { console().add_core_line(text_of(ints, n)); }
void fe_console_write_error(const int32_t* ints, int n) { console().add_error_line(text_of(ints, n)); }
// A carriage return (13) is passed on as a line feed (10); other codes go through unchanged.
void fe_console_put_char(int code) { console().put_char(code == 13 ? 10 : code); }
void fe_console_clear() {}
void fe_show_error(const int32_t* ints, int n) { console().show_error(text_of(ints, n)); }
void fe_fatal_error(const int32_t* ints, int n) { console().fatal_error(text_of(ints, n)); }
std::vector<std::string>& console_model_lines() {
  static std::vector<std::string> lines;
  return lines;
}

void fe_write_model_line(const int32_t* ints, int n) { console_model_lines().push_back(text_of(ints, n)); }
void fe_write_failed(const int32_t* name, int n, const int32_t* reason, int m) {
  console().report_write_failure(text_of(name, n), text_of(reason, m));
}
void fe_read_failed(const int32_t* name, int n, const int32_t* reason, int m) {
  console().report_read_failure(text_of(name, n), text_of(reason, m));
}

bool fe_parse_real(const int32_t* ints, int n, double& value) {
  // Leading blanks are skipped and reading stops after the number, so "12.5 abc" gives 12.5 and
  // true. Empty or blank text fails and sets the value to 0.
  std::istringstream in(text_of(ints, n));
  double v = 0.0;
  if (!(in >> v)) {
    value = 0.0;
    return false;
  }
  value = v;
  return true;
}

void fe_send_run_file_name() { console().send_run_file_name(); }
int fe_is_one_shot() { return console().one_shot(); }
// The console program's input runs as a command file runs, but for a
// terminal, at which a user types the lines.
bool fe_lines_typed() { return console().lines_typed(); }
bool fe_is_running_file() { return console().running_file(); }
bool fe_quit_requested() { return console().quit_requested(); }
int fe_batch_running() { return 0; }
void fe_count_error() { console().count_error(); }

void fe_request_coordinate(float& x, float& y) {
  // On success the console has filled in x and y. Otherwise the user is told and the point becomes
  // the origin, which the caller cannot tell from a picked (0, 0); fe_tool_has_point lets it ask
  // beforehand.
  if (console().take_picked_point(x, y)) return;
  console().show_error(
      "This command requires a coordinate. Please select a tool, for example the 'CR' (Cross) tool, "
      "and use it to select a point.");
  x = y = 0.0f;
}
bool fe_tool_has_point() { return console().tool_has_point(); }
void fe_clear_picked_point() { console().clear_picked_point(); }
void fe_busy_begin() {}
void fe_busy_end() {}
void fe_keep_alive() {}
bool fe_long_run_active() { return console().long_run_active(); }
void fe_begin_model_update() {}
// The console program keeps no element model of its own: the core's tables
// are the model, so there is nothing to send or read back.
void fe_refresh_atards() {}
void fe_refresh_varels() {}
void fe_refresh_curvi() {}
void fe_refresh_density() {}
void fe_refresh_warels() {}
void fe_sync_model() {}
void fe_refresh_all() {}
void fe_refresh_everything() {}
void fe_refresh_wells() {}
void fe_refresh_aquifers() {}
void fe_set_console_flag(int bit, bool on) { console().set_flag(bit, on); }
bool fe_get_console_flag(int bit) { return console().flag(bit); }
bool fe_get_aquifer_auto() { return console().auto_doublets; }
int fe_get_aquifer_order() { return console().doublet_order; }
int fe_get_aquifer_overspec() { return console().doublet_overspec; }
void fe_set_aquifer_auto(bool on) { console().auto_doublets = on; }
void fe_set_aquifer_order(int order) { console().doublet_order = order; }
void fe_set_aquifer_overspec(int overspec) { console().doublet_overspec = overspec; }
void fe_set_grid_quantity(int) {}

namespace {
// The console program keeps the bounding polygon the core hands over, so
// that the core can ask for it again.
struct BoundingPolygon {
  int count = 0;
  // Two doubles for each point, so count = 5 uses the first 10.
  double xy[2 * kBoundingMaxPoints] = {};
  int key_length = 0;
  int32_t key[kBoundingMaxKey] = {};
} g_bounding;
}  // namespace

void fe_set_bounding_polygon(const double* xy, int count, const int32_t* key, int key_length, int) {
  g_bounding.count = count;
  std::copy(xy, xy + 2 * count, g_bounding.xy);
  g_bounding.key_length = key_length;
  std::copy(key, key + key_length, g_bounding.key);
}

// The caller's arrays must have room for everything kept, since count and key_length are only set
// here, not read as limits. Before a polygon has been handed over both are 0 and nothing is
// copied.
void fe_get_bounding_polygon(double* xy, int& count, int32_t* key, int& key_length, int& flag) {
  count = g_bounding.count;
  std::copy(g_bounding.xy, g_bounding.xy + 2 * count, xy);
  key_length = g_bounding.key_length;
  std::copy(g_bounding.key, g_bounding.key + key_length, key);
  flag = 0;
}
void fe_request_stop() { console().request_quit(); }
void fe_hot_key(HotKey) {}
bool fe_in_results_mode() { return false; }

void fe_begin_batch(CanvasBatch batch, int pen_level) {
  Canvas& c = console_canvas();
  // Beginning a batch does not empty it: new lines follow those already there. The pen level
  // belongs to the whole canvas, so it also applies to lines of another batch that is still open,
  // and ending a batch does not put the old level back.
  c.open[static_cast<int>(batch)] = true;
  c.pen_level = pen_level;
}
void fe_end_batch(CanvasBatch batch) { console_canvas().open[static_cast<int>(batch)] = false; }
void fe_clear_batch(CanvasBatch batch) { console_canvas().batches[static_cast<int>(batch)].clear(); }
void fe_set_pen_colour(int code) { console_canvas().pen_colour = code; }

void fe_move_to(double x, double y) {
  // Without an open batch the move is ignored too, so the pen stays where it last was.
  if (first_open_batch() < 0) return;
  Canvas& c = console_canvas();
  c.current_x = static_cast<float>(x);
  c.current_y = static_cast<float>(y);
}

void fe_line_to(double x, double y) {
  const int b = first_open_batch();
  if (b < 0) return;
  Canvas& c = console_canvas();
  const float nx = static_cast<float>(x), ny = static_cast<float>(y);
  c.batches[b].push_back({c.current_x, c.current_y, nx, ny, c.pen_colour, c.pen_level});
  // The end of this line is the start of the next: a move to (0, 0) and lines to (3, 0) and (3, 4)
  // store two segments, the second from (3, 0) to (3, 4).
  c.current_x = nx;
  c.current_y = ny;
}

// Only the flag changes; lines are recorded in a hidden batch as well.
void fe_show_batch(CanvasBatch batch, bool on) { console_canvas().shown[static_cast<int>(batch)] = on; }
void fe_set_canvas_setting(int value) { console_canvas().setting = value; }
void fe_draw_marker(double x, double y, int pixels, char marker) {
  // Markers need no open batch and keep full double precision, unlike lines.
  console_canvas().markers.push_back({x, y, pixels, marker});
}
void fe_draw_point(float x, float y, float size) {
  // A point of size 0 leaves no trace; otherwise the size is stored as the circle's radius.
  if (size != 0.0f) console_canvas().circles.push_back({x, y, size});
}

void fe_set_canvas_window(float x1, float y1, float x2, float y2) {
  Canvas& c = console_canvas();
  // Equal edges count as bad too, since the window would have no width or height.
  if (x1 >= x2 || y1 >= y2) gui_fatal_error("Bad canvas coordinates in CanvasCoordinates::Set.");
  c.window[0] = x1, c.window[1] = y1, c.window[2] = x2, c.window[3] = y2;
  c.has_window = true;
}

void fe_save_window(int slot) {
  Canvas& c = console_canvas();
  // Slots are 1 and 2; the arrays have three places so that the slot can index them directly, and
  // place 0 stays unused.
  if (slot < 1 || slot > 2) return;
  std::copy(c.window, c.window + 4, c.saved_window[slot]);
  c.saved[slot] = true;
}

void fe_restore_window(int slot) {
  Canvas& c = console_canvas();
  if (slot < 1 || slot > 2 || !c.saved[slot]) return;
  std::copy(c.saved_window[slot], c.saved_window[slot] + 4, c.window);
  // A saved window can be restored once: a second restore of the slot does nothing until it is
  // saved again.
  c.saved[slot] = false;
}

void fe_fit_window_to_canvas() {}

float fe_pick_tolerance() {
  const Canvas& c = console_canvas();
  // Seven pixels in map units at the nominal canvas width: a window from x = 0 to 2000 gives 7 *
  // 2000 / 1000 = 14. Only the width counts, not the height.
  return 7.0f * (c.window[2] - c.window[0]) / Canvas::kPixels;
}
