// Drawing calls of the core onto the front end's canvas.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "bridge/frontend.h"
#include "bridge/gui.h"

// Strokes are grouped into contour, overlay and path batches, and the state between calls is held
// by the front end, not here. A begin call names the batch and its pen level; move and line calls
// name no batch, so their order relative to begin and end matters. Styles -2 to 7 give levels 0 to
// 9, and an outside style such as 8 falls back to 2, the level of style 0. The equality tests work
// on printed text and need no front end.
int gui_line_style_to_pen(int code) { return (code >= -2 && code <= 7) ? code + 2 : 2; }

void gui_begin_contour_batch(int line_style) { fe_begin_batch(CanvasBatch::contour, gui_line_style_to_pen(line_style)); }
void gui_end_contour_batch() { fe_end_batch(CanvasBatch::contour); }
void gui_clear_contour_batch() {
  // The plots of one command-file run accumulate.
  if (!fe_long_run_active()) fe_clear_batch(CanvasBatch::contour);
}
void gui_begin_overlay_batch(int line_style) { fe_begin_batch(CanvasBatch::overlay, gui_line_style_to_pen(line_style)); }
void gui_end_overlay_batch() { fe_end_batch(CanvasBatch::overlay); }
void gui_clear_overlay_batch() { fe_clear_batch(CanvasBatch::overlay); }
void gui_begin_path_batch(int line_style) { fe_begin_batch(CanvasBatch::path, gui_line_style_to_pen(line_style)); }
void gui_end_path_batch() { fe_end_batch(CanvasBatch::path); }
void gui_clear_path_batch() { fe_clear_batch(CanvasBatch::path); }
void gui_set_pen_colour(int code) { fe_set_pen_colour(code); }
void gui_move_to(double x, double y) { fe_move_to(x, y); }
void gui_line_to(double x, double y) { fe_line_to(x, y); }
// Shows or hides the contour batch only; the overlay has its own switch below.
void gui_set_canvas_flag(bool on) { fe_show_batch(CanvasBatch::contour, on); }
void gui_set_trace_canvas_flag(bool on) { fe_show_batch(CanvasBatch::overlay, on); }
void gui_set_canvas_setting(int value) { fe_set_canvas_setting(value); }

// Halving truncates toward zero: size 5 gives 2 pixels, and size 1 gives 0.
void gui_draw_marker(double x, double y, int size, char marker) {
  fe_draw_marker(x, y, static_cast<int>(std::trunc(size * 0.5)), marker);
}
void gui_draw_point(float x, float y, float size) { fe_draw_point(x, y, size); }

void gui_set_canvas_window(float x1, float y1, float x2, float y2) { fe_set_canvas_window(x1, y1, x2, y2); }
// Slot 1 is for the device window and slot 2 for the canvas window, so each restore must use its
// own save's slot.
void gui_save_device_window() { fe_save_window(1); }
void gui_restore_device_window() { fe_restore_window(1); }
void gui_save_canvas_window() { fe_save_window(2); }
void gui_restore_canvas_window() { fe_restore_window(2); }
void gui_fit_window_to_canvas() { fe_fit_window_to_canvas(); }
float gui_pick_tolerance() { return fe_pick_tolerance(); }
void gui_get_canvas_size(int& width, int& height) {
  width = 1;
  height = 1;
}

bool gui_reals_equal5(float a, float b) {
  char sa[32], sb[32];
  std::snprintf(sa, sizeof sa, "%.5le", static_cast<double>(a));
  std::snprintf(sb, sizeof sb, "%.5le", static_cast<double>(b));
  return std::strcmp(sa, sb) == 0;
}

// Sixteen significant digits can merge neighbouring doubles, which need up to 17 to be told apart.
bool gui_doubles_equal16(double a, double b) {
  char sa[40], sb[40];
  std::snprintf(sa, sizeof sa, "%.15le", a);
  std::snprintf(sb, sizeof sb, "%.15le", b);
  return std::strcmp(sa, sb) == 0;
}

bool gui_points_equal16(double px, double py, double qx, double qy) {
  return gui_doubles_equal16(px, qx) && gui_doubles_equal16(py, qy);
}
