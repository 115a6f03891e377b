// The canvas drawing driver.
#include "draw/plot_driver.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "bridge/gui.h"
#include "draw/plot_window.h"

namespace {

// Keeps private copies of the device record's attribute words and of the capability words in
// g_drv, and turns drawing requests into canvas calls. Opening fills both copies; the attribute
// setters then change only stored values, which the line and marker calls read when they run.
// Reset overwrites both copies with -1, so attributes need a new open or a new set before they are
// used again. Text metrics and the text cursor share one character cell derived from the raster
// and canvas size.
enum Attribute : int {
  kAttrMode = 1, kAttrLineType = 2, kAttrLineColour = 3, kAttrMarkerType = 4,
  kAttrMarkerColour = 5, kAttrTextColour = 7, kAttrName = 12,
};
constexpr int kAttributeWords = 19;
// Colours 1, 2 and 3 start on pens 3, 1 and 2; colours 4 to 10 start on the pen of their own
// number.
constexpr int kPenMapStart[10] = {3, 1, 2, 4, 5, 6, 7, 8, 9, 10};

// The cell sizes stay 0 until compute_text_cell has run; columns and rows start at 1 because they
// are divisors there.
struct TextCursor {
  bool valid = false;
  int column = 0, row = 0;
  float x = 0, y = 0;
  float char_width = 0, line_height = 0;
  int columns = 1, rows = 1;
};

struct Driver {
  int32_t attr[kAttributeWords] = {};
  int pen_map[10] = {3, 1, 2, 4, 5, 6, 7, 8, 9, 10};
  int marker_pixels = 14;
  TextCursor text;
  int32_t capability[kCapabilityWords] = {};
  int canvas_w = kDriverCanvasPixels, canvas_h = kDriverCanvasPixels;
  bool mouse = false;
} g_drv;

// Words are 1-based and not range checked: word 46 reads element 45.
int32_t& cap(int word) { return g_drv.capability[word - 1]; }
int32_t& attr(int word) { return g_drv.attr[word - 1]; }

int pen_of(int colour, int fallback) { return (colour >= 1 && colour <= 10) ? g_drv.pen_map[colour - 1] : fallback; }

// Upper bounds are inclusive: 333 is level 1, 334 and 500 level 2, 750 level 3, 751 level 4.
int level_of(int component) {
  if (component <= 333) return 1;
  if (component <= 500) return 2;
  if (component <= 750) return 3;
  return 4;
}

char marker_char(int type) {
  static constexpr char kChars[8] = {'o', '+', 'x', '#', '*', 'D', 'T', 'Q'};
  return (type >= 1 && type <= 8) ? kChars[type - 1] : '?';
}

// The name holds one character per word and has no terminator, so all eight are compared, trailing
// blank included.
bool is_display(const int32_t* record) {
  char name[8];
  for (int i = 0; i < 8; ++i) name[i] = static_cast<char>(record[kAttrName - 1 + i]);
  return std::memcmp(name, "DISPLAY ", 8) == 0 || std::memcmp(name, "DISPLAY2", 8) == 0;
}

void compute_text_cell() {
  TextCursor& t = g_drv.text;
  if (cap(kCapDeviceClass) == 0) {
    int cw = 1, ch = 1;
    gui_get_canvas_size(cw, ch);
    // A returned cw of 8 on a canvas 1000 wide gives 125 columns; the inner max keeps a zero from
    // becoming the divisor.
    t.columns = std::max(1, plot_nint(static_cast<float>(g_drv.canvas_w) / std::max(cw, 1)));
    t.rows = std::max(1, plot_nint(static_cast<float>(g_drv.canvas_h) / std::max(ch, 1)));
  }
  t.char_width = static_cast<float>(cap(kCapRasterX)) / t.columns;
  t.line_height = static_cast<float>(cap(kCapRasterY)) / t.rows;
}

}  // namespace

void plot_drv_open(const int32_t* record, int32_t* capability) {
  g_drv.marker_pixels = 14;
  g_drv.text = TextCursor{};
  std::copy(std::begin(kPenMapStart), std::end(kPenMapStart), g_drv.pen_map);
  if (is_display(record)) {
    capability[kCapDeviceClass - 1] = 0;
    gui_noop_device_open();
    int w = kDriverCanvasPixels, h = kDriverCanvasPixels;
    gui_noop_device_size(w, h);
    w = std::max(w, 1), h = std::max(h, 1);
    g_drv.canvas_w = w, g_drv.canvas_h = h;
    // The longer side gets 32767 and the other keeps the aspect ratio: 1000 by 500 gives 32767 by
    // 16383.
    if (w >= h) {
      capability[kCapRasterX - 1] = 32767;
      capability[kCapRasterY - 1] = static_cast<int32_t>(std::trunc(static_cast<float>(h) * 32767.0f / w));
    } else {
      capability[kCapRasterY - 1] = 32767;
      capability[kCapRasterX - 1] = static_cast<int32_t>(std::trunc(static_cast<float>(w) * 32767.0f / h));
    }
  }
  // Copied last, so that the class and raster set above reach g_drv as well as the caller.
  std::copy_n(record, kAttributeWords, g_drv.attr);
  std::copy_n(capability, kCapabilityWords, g_drv.capability);
  gui_set_pen_colour(attr(kAttrTextColour));
}

void plot_drv_reset() {
  // The fill below leaves the class at -1, so a second reset in a row does nothing.
  if (cap(kCapDeviceClass) < 0) return;
  gui_noop_device_reset();
  std::fill(std::begin(g_drv.attr), std::end(g_drv.attr), -1);
  std::fill(std::begin(g_drv.capability), std::end(g_drv.capability), -1);
  g_drv.text.valid = false;
}

int plot_drv_status() { return 0; }
int plot_drv_error_number() { return cap(kCapErrorNumber); }

void plot_drv_move(double x, double y) { gui_move_to(x, y); }

void plot_drv_draw(double x, double y) {
  // Set before every line, since markers change the same canvas pen.
  gui_set_pen_colour(attr(kAttrLineColour));
  gui_line_to(x, y);
}

void plot_drv_marker(double x, double y) {
  gui_set_pen_colour(attr(kAttrMarkerColour));
  gui_draw_marker(x, y, g_drv.marker_pixels, marker_char(attr(kAttrMarkerType)));
}

void plot_drv_clear_page() { gui_noop_device_clear(); }

// A colour value without a pen-map entry leaves the colour as it was.
void plot_drv_line_colour_set(int colour) { attr(kAttrLineColour) = pen_of(colour, attr(kAttrLineColour)); }
void plot_drv_marker_colour_set(int colour) { attr(kAttrMarkerColour) = pen_of(colour, attr(kAttrMarkerColour)); }
void plot_drv_text_colour_set(int colour) { attr(kAttrTextColour) = pen_of(colour, attr(kAttrTextColour)); }
void plot_drv_line_type_set(int line_type) { attr(kAttrLineType) = line_type; }
void plot_drv_line_type_set_fe(int line_type) { attr(kAttrLineType) = line_type; }
void plot_drv_marker_type_set(int marker_type) { attr(kAttrMarkerType) = marker_type; }

void plot_drv_marker_size_set(int size_code) {
  switch (size_code) {
    case 1: g_drv.marker_pixels = 12; break;
    case 2: g_drv.marker_pixels = 17; break;
    case 3: g_drv.marker_pixels = 10; break;
    default: g_drv.marker_pixels = 14; break;
  }
}

void plot_drv_palette_entry_set(int n, const int32_t* rgb, int32_t* copy) {
  std::copy_n(rgb, 3, copy);
  struct Row { int r, g, b, code; };
  static constexpr Row kRows[] = {
      {3, 3, 1, 6}, {4, 4, 2, 14}, {3, 3, 3, 8}, {4, 4, 4, 15}, {3, 1, 1, 12}, {4, 2, 2, 4},
      {3, 1, 3, 5}, {4, 2, 4, 13}, {1, 3, 1, 2}, {2, 4, 2, 10}, {1, 3, 3, 3}, {2, 4, 4, 11},
  };
  const int r = level_of(rgb[0]), g = level_of(rgb[1]), b = level_of(rgb[2]);
  // Levels that match no row give code 1; (700, 0, 0) is levels 3, 1, 1 and gives 12.
  int code = 1;
  for (const Row& row : kRows) {
    if (row.r == r && row.g == g && row.b == b) {
      code = row.code;
      break;
    }
  }
  // Attributes hold pens already mapped, so a new entry shows only once its colour is set again.
  if (n >= 1 && n <= 3) g_drv.pen_map[n - 1] = code;
}

void plot_drv_text_metrics(float, float, int32_t* out) {
  compute_text_cell();
  const TextCursor& t = g_drv.text;
  const int32_t record[7] = {t.columns, t.rows, t.columns, t.rows, 1, cap(kCapRasterX), cap(kCapRasterY)};
  std::copy_n(record, 7, out);
}

void plot_drv_text_cursor_set(float x, float y, float& out_x, float& out_y) {
  TextCursor& t = g_drv.text;
  // The cell is kept between calls until an open, a device reset or a cursor reset clears the
  // flag.
  if (!t.valid) {
    compute_text_cell();
    t.valid = true;
  }
  t.x = x, t.y = y;
  t.column = plot_nint(x / t.char_width);
  // Rows count down from the top while y grows upward: with raster 32767 and line height 1000, y
  // 31267 gives row 1.
  t.row = plot_nint((static_cast<float>(cap(kCapRasterY)) - y - 0.5f * t.line_height) / t.line_height);
  out_x = t.x, out_y = t.y;
}

void plot_drv_text_cursor_reset() { g_drv.text.valid = false; }

int plot_drv_attribute(int word) { return (word >= 1 && word <= kAttributeWords) ? g_drv.attr[word - 1] : 0; }
// Map entries are at least 1, so 0 can only mean a colour outside 1 to 10.
int plot_drv_pen_map(int colour) { return (colour >= 1 && colour <= 10) ? g_drv.pen_map[colour - 1] : 0; }
int plot_drv_marker_pixels() { return g_drv.marker_pixels; }

void plot_drv_mouse_set(bool on) { g_drv.mouse = on; }
bool plot_drv_mouse_get() { return g_drv.mouse; }
