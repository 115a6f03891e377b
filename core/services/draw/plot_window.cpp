// The plot window and viewport: WIND, VIEW, the window's checks and its
// hand-over to the canvas, and the small routines other modules use.
#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <string>

#include "bridge/gui.h"
#include "command/command_line.h"
#include "command/fortran_format.h"
#include "command/messages.h"
#include "command/readers.h"
#include "draw/plot_blocks.h"
#include "draw/plot_recording.h"
#include "draw/plot_window.h"
#include "positions/model_origin.h"

namespace {

constexpr int32_t kCodeWindow = 103;
constexpr const char* kZeroBase = "+++ WINDOW OF ZERO BASE, PLEASE RE-ENTER+++";
constexpr const char* kZeroHeight = "+++ WINDOW OF ZERO HEIGHT, PLEASE RE-ENTER+++";

struct ClipBox {
  float box[4] = {0.0f, 0.0f, 32767.0f, 32767.0f};
} g_clip;

std::string window_values() {
  float w[4];
  plot_window_get(w[0], w[1], w[2], w[3]);
  std::string s;
  // A plan's window at map coordinates, a section's as it is.
  const PointDp low = plot_canvas_point(PointSp(w[0], w[1])), high = plot_canvas_point(PointSp(w[2], w[3]));
  for (double v : {low.real(), low.imag(), high.real(), high.imag()}) s += fmt_e(v, 13, 5, 1);
  return s;
}

bool flags_set() { return cmd_flags().missing || cmd_flags().illegal; }

// Reads X1, Y1, X2, Y2 from words 2 to 5: the corners of a plan as
// positions, a section's as they are.
void read_window(float* v, bool section) {
  if (!section) {
    cmd_get_window(v, 2, false);
    return;
  }
  for (int i = 0; i < 4; ++i) cmd_get_real(v[i], i + 2);
}

void window_input(bool section) {
  if (!cmd_token_exists(2)) {
    plot_window_print();
    plot_window_apply();
    return;
  }
  float v[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  read_window(v, section);
  // A zero base or height asks for a new line as often as needed; a value
  // that is missing or unreadable ends the command, so that no line of
  // the re-entry loop can repeat it forever.
  // A command file gives the window on the command's own line: refused
  // there, it is not asked for again, since the file's next line is a
  // command.
  while (!flags_set() && (v[2] == v[0] || v[3] == v[1]) && !gui_quit_requested()) {
    if (v[2] == v[0]) msg_text(kMsgError, kZeroBase);
    if (v[3] == v[1]) msg_text(kMsgError, kZeroHeight);
    if (cmd_question_given_up(false)) return;
    msg_write(kMsgRead, 1);
    cmd_tokenize();
    read_window(v, section);
  }
  if (flags_set() || v[2] == v[0] || v[3] == v[1]) return;
  if (section)
    plot_section_window_store(v[0], v[1], v[2], v[3]);
  else
    plot_window_store(v[0], v[1], v[2], v[3]);
  plot_window_apply();
}

}  // namespace

int plot_nint(float value) {
  if (std::isnan(value)) return 0;
  const double v = std::trunc(std::fabs(static_cast<double>(value)) + 0.5);
  const double r = value < 0 ? -v : v;
  if (r >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (r <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(r);
}

void plot_window_print() { msg_text(kMsgMessage, "WINDOW X1 Y1 X2 Y2 =" + window_values()); }

void plot_window_input() { window_input(false); }
void plot_section_window_input() { window_input(true); }

void plot_view_input() {
  float size = plot_word_real(kPwViewSize);
  cmd_get_real(size, 2);
  if (flags_set()) return;
  plot_word_set_real(kPwViewSize, size);
  float fx = 0.0f, fy = 0.0f;
  if (cmd_token_exists(4)) {
    cmd_get_real(fx, 3);
    cmd_get_real(fy, 4);
    if (flags_set()) return;
  }
  plot_word_set_int(kPwOffsetX, plot_nint(static_cast<float>(plot_word_int(kPwExtentX)) * fx));
  plot_word_set_int(kPwOffsetY, plot_nint(static_cast<float>(plot_word_int(kPwExtentY)) * fy));
  plot_window_apply();
}

bool plot_window_check() {
  float x1, y1, x2, y2;
  plot_window_get(x1, y1, x2, y2);
  const float base = x2 - x1, height = y2 - y1;
  if (base > 0.0f && height > 0.0f) return true;
  if (base == 0.0f) msg_text(kMsgError, kZeroBase);
  if (height == 0.0f) msg_text(kMsgError, kZeroHeight);
  if (base < 0.0f) msg_text(kMsgError, "+++ WINDOW OF NEGATIVE BASE, PLEASE RE-ENTER+++");
  if (height < 0.0f) msg_text(kMsgError, "+++ WINDOW OF NEGATIVE HEIGHT, PLEASE RE-ENTER+++");
  return false;
}

PointDp plot_canvas_point(PointSp point) {
  return plot_window_is_section() ? PointDp(point) : PointDp(map_x(point.real()), map_y(point.imag()));
}

PointSp plot_point_of_canvas(double x, double y) {
  const PointDp p = plot_window_is_section() ? PointDp(x, y) : position_query(PointDp(x, y));
  return PointSp(static_cast<float>(p.real()), static_cast<float>(p.imag()));
}

void plot_window_apply() {
  if (!plot_window_check()) return;
  float x1, y1, x2, y2;
  plot_window_get(x1, y1, x2, y2);
  const PointDp low = plot_canvas_point(PointSp(x1, y1)), high = plot_canvas_point(PointSp(x2, y2));
  // The canvas takes singles: a window narrower than their step at map
  // coordinates is shown one step wide.
  constexpr float kUp = std::numeric_limits<float>::infinity();
  const float cx1 = static_cast<float>(low.real()), cy1 = static_cast<float>(low.imag());
  const float cx2 = std::max(static_cast<float>(high.real()), std::nextafter(cx1, kUp));
  const float cy2 = std::max(static_cast<float>(high.imag()), std::nextafter(cy1, kUp));
  gui_set_canvas_window(cx1, cy1, cx2, cy2);
  plot_world_scale_set(1.0f);
  fiplot_record_window(kCodeWindow);
}

void plot_window_set(float x1, float y1, float x2, float y2) {
  plot_window_store(x1, y1, x2, y2);
  plot_window_apply();
}

void plot_window_canvas_get(float& x1, float& y1, float& x2, float& y2) {
  float w[4];
  plot_window_get(w[0], w[1], w[2], w[3]);
  const PointDp low = plot_canvas_point(PointSp(w[0], w[1])), high = plot_canvas_point(PointSp(w[2], w[3]));
  x1 = static_cast<float>(low.real()), y1 = static_cast<float>(low.imag());
  x2 = static_cast<float>(high.real()), y2 = static_cast<float>(high.imag());
}

void plot_window_canvas_set(double x1, double y1, double x2, double y2) {
  const bool section = plot_window_is_section();
  const PointSp low = plot_point_of_canvas(x1, y1), high = plot_point_of_canvas(x2, y2);
  plot_window_store(low.real(), low.imag(), high.real(), high.imag());
  plot_window_section_set(section);
  plot_window_apply();
}

float plot_window_diagonal() {
  float x1, y1, x2, y2;
  plot_window_get(x1, y1, x2, y2);
  // Summed in double: the squares of a window some 1e19 wide would pass
  // the single-precision range and make every distance scaled from the
  // diagonal infinite.
  const double dx = static_cast<double>(x2) - x1, dy = static_cast<double>(y2) - y1;
  const double d = std::sqrt(dx * dx + dy * dy);
  return d < std::numeric_limits<float>::max() ? static_cast<float>(d) : std::numeric_limits<float>::max();
}

float plot_window_scaled(float f) { return f * plot_window_diagonal(); }
float plot_window_per_diagonal(float f) { return f / plot_window_diagonal(); }

bool plot_point_in_window(PointSp point) {
  float x1, y1, x2, y2;
  plot_window_get(x1, y1, x2, y2);
  const float x = point.real(), y = point.imag();
  return x1 <= x && x <= x2 && y1 <= y && y <= y2;
}

void plot_viewport_scale() {
  const int ox = plot_word_int(kPwOffsetX), oy = plot_word_int(kPwOffsetY);
  const int vx = plot_word_int(kPwViewportX), vy = plot_word_int(kPwViewportY);
  if (ox < 0 || oy < 0 || vx > plot_word_int(kPwExtentX) || vy > plot_word_int(kPwExtentY)) {
    msg_text(kMsgError, "+++ VIEWPORT PARAMETERS OUT OF RANGE +++");
    return;
  }
  float x1, y1, x2, y2;
  plot_window_get(x1, y1, x2, y2);
  const float base = x2 - x1, height = y2 - y1;
  if (base <= 0.0f || height <= 0.0f) {
    msg_text(kMsgError, "+++ ZERO AREA IN WINDOW COMMAND +++");
    return;
  }
  const float s = std::min(static_cast<float>(vx - ox) / base, static_cast<float>(vy - oy) / height);
  if (s <= 0.0f) {
    msg_text(kMsgError, "+++ ZERO AREA IN VIEWPORT COMMAND +++");
    return;
  }
  plot_world_scale_set(s);
}

void plot_clip_box_set(int ix1, int iy1, int ix2, int iy2, int max_x, int max_y) {
  if (ix1 < ix2 && iy1 < iy2) {
    g_clip.box[0] = static_cast<float>(std::max(ix1, 0));
    g_clip.box[1] = static_cast<float>(std::max(iy1, 0));
    g_clip.box[2] = static_cast<float>(std::min(ix2, max_x));
    g_clip.box[3] = static_cast<float>(std::min(iy2, max_y));
    return;
  }
  msg_text(kMsgError, "+++ ILLEGAL VIEWPORT PARAMETERS +++");
}

bool plot_point_in_clip_box(float x, float y) {
  return g_clip.box[0] <= x && x <= g_clip.box[2] && g_clip.box[1] <= y && y <= g_clip.box[3];
}

void plot_clip_box_reset() { g_clip = ClipBox{}; }
