// The plot device layer: device settings, device start, pages, pens,
// markers and the basic primitive plot_move_draw.
#include "draw/plot_device.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "bridge/gui.h"
#include "command/console_device.h"
#include "command/fortran_format.h"
#include "command/messages.h"
#include "command/readers.h"
#include "draw/plot_blocks.h"
#include "draw/plot_driver.h"
#include "draw/plot_recording.h"
#include "draw/plot_window.h"

namespace {

// Codes of the plot recording.
constexpr int32_t kCodePage = 100, kCodeDeviceStart = 101, kCodeColour = 200, kCodeMarkerColour = 280,
                  kCodeLineType = 220, kCodeMarkerType = 240, kCodeMarkerSize = 260;

// Rows follow PlotTable: colour, line type, marker type, marker size. Entry i - 1 of a row is the
// driver value of index i, and values may repeat: marker types 8 to 10 start as 1, and so do
// marker sizes 3 to 10.
constexpr int kTableStart[4][10] = {
    {1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
    {1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
    {1, 2, 3, 4, 5, 6, 7, 1, 1, 1},
    {1, 2, 1, 1, 1, 1, 1, 1, 1, 1},
};
// Built-in palette 3, the palette at start.
constexpr int kMaxTextLines = 7;
// Built-in palettes 1..4: entries 1, 2, 3 as R, G, B on 0..1000.
constexpr int kPalettes[4][3][3] = {
    {{600, 600, 0}, {600, 0, 0}, {0, 600, 0}},
    {{1000, 1000, 400}, {1000, 400, 400}, {400, 1000, 400}},
    {{600, 600, 600}, {600, 0, 600}, {0, 600, 600}},
    {{1000, 1000, 1000}, {1000, 400, 1000}, {400, 1000, 1000}},
};
constexpr int kSizeValues[5] = {797, 1480, 2167, 2845, 3528};

// The whole state of the layer. The palette, tables, device record, capability and text buffer
// have no initialisers here; start_values fills them.
struct PlotDevice {
  // These hold driver values taken from the tables, not table indices. The base is fixed by the
  // first selection, the current value follows each positive one: after plot_colour_set(3) and
  // plot_colour_set(5) with the start tables, the base is 3 and the current colour 5. A negative
  // first selection leaves the base at 1.
  int base_colour = 1, base_line_type = 1;
  int current_colour = 1, current_line_type = 1;
  bool first_colour = true, first_line_type = true;
  int last_prompted_colour = 1;
  bool colour_on = true;
  bool palette_set = true;
  int palette[3][3];
  bool manual_colour = false;
  int tables[4][10];
  int32_t device_record[kDeviceRecordWords];
  int32_t capability[kCapabilityWords];
  bool new_page = true;
  bool page_switch = true;
  bool autoclear = true;
  int saved_extent[2] = {32767, 32767};
  bool text_on = false;
  int text_lines = 5;
  int text_counter = 1;
  int line_height = 0, char_width = 0;
  float text_x = 0, text_y = 0;
  char text_buffer[kMaxTextLines][80];
  bool pathline_text = false;
  char device_name[8] = {'D', 'I', 'S', 'P', 'L', 'A', 'Y', '2'};
  bool long_mode = false;
  PointSp current{0.0f, 0.0f};
  PointSp figure_factor{1.0f, 0.0f};
};

PlotDevice g_dev;

// Stores one character per 32-bit word. It reads exactly eight characters and needs no terminator;
// the unsigned cast keeps characters above 127 from becoming negative words.
void put_name(int32_t* words, const char* name8) {
  for (int i = 0; i < 8; ++i) words[i] = static_cast<unsigned char>(name8[i]);
}

void start_values() {
  // This assignment replaces every member, so it must come before the arrays are filled below.
  g_dev = PlotDevice{};
  std::memcpy(g_dev.palette, kPalettes[2], sizeof g_dev.palette);
  std::memcpy(g_dev.tables, kTableStart, sizeof g_dev.tables);
  const int32_t head[11] = {3, 1, 1, 3, 1, 1, 1, 0, 0, 1, 1};
  std::fill(std::begin(g_dev.device_record), std::end(g_dev.device_record), 0);
  std::copy(std::begin(head), std::end(head), g_dev.device_record);
  put_name(g_dev.device_record + 11, "DISPLAY2");
  put_name(g_dev.device_record + 30, "DISPLAY2");
  std::fill(std::begin(g_dev.capability), std::end(g_dev.capability), 0);
  std::memset(g_dev.text_buffer, ' ', sizeof g_dev.text_buffer);
}

// Fills g_dev before main runs. It must stay below g_dev: objects of one source file are
// initialised in the order of their definitions, and an earlier g_start would have its work
// overwritten.
struct StartValues {
  StartValues() { start_values(); }
} g_start;

bool valid_index(int index) { return index != 0 && index >= -10 && index <= 10; }
// Does no range check: the index must be 1 to 10, so callers with a negative selection pass its
// absolute value.
int entry(int table, int index) { return g_dev.tables[table][index - 1]; }

// Step 4 of a colour selection: the driver's colours, or the pen-change
// prompt when colours are changed by hand.
void apply_colour(int value) {
  if (g_dev.manual_colour) {
    // Prompts only when the value differs from the last one prompted for. That starts at 1, so the
    // values 1, 2, 2, 3 give two prompts, for 2 and for 3.
    if (value != g_dev.last_prompted_colour) {
      msg_text(kMsgMessage, "CHANGE PEN (COLOR TYPE= " + fmt_i(value, 2) + "), THEN PRESS ENTER");
      msg_write(kMsgRead, 1);
      g_dev.last_prompted_colour = value;
    }
    return;
  }
  plot_drv_line_colour_set(value);
  plot_drv_marker_colour_set(value);
}

// Records the table index, not the driver value, so a replay looks it up in the tables in force at
// that time. Index 3 gives the codes 203 (line) and 283 (marker).
void record_colour(int index) {
  fiplot_record_code(kCodeColour + index);
  fiplot_record_code(kCodeMarkerColour + index);
}

void page(bool reset_pens) {
  fiplot_record_code(kCodePage);
  // Must be set before DRAWIN, which clears the flag again when the page switch is off.
  g_dev.new_page = true;
  DRAWIN();
  plot_drv_clear_page();
  if (reset_pens) plot_defaults_reset();
}

// Steps of a device start that reach the driver: reset, open, palette.
void restart_driver() {
  plot_drv_reset();
  plot_drv_open(g_dev.device_record, g_dev.capability);
  // With the colour switch off, or no palette set, the driver keeps the colours it has after the
  // reset and open.
  if (g_dev.colour_on && g_dev.palette_set) {
    for (int n = 1; n <= 3; ++n) {
      int32_t rgb[3] = {g_dev.palette[n - 1][0], g_dev.palette[n - 1][1], g_dev.palette[n - 1][2]};
      int32_t copy[3];
      plot_drv_palette_entry_set(n, rgb, copy);
    }
  }
}

}  // namespace

void plot_device_start_values() { start_values(); }

void DRAWIN() {
  fiplot_record_code(kCodeDeviceStart);
  restart_driver();
  // The restart has reset the driver, so marker type and size are sent again from entry 1 of their
  // tables. Colour and line type are left to plot_defaults_reset.
  int v = entry(kMarkerTypeTable, 1);
  fiplot_record_code(kCodeMarkerType + 1);
  plot_drv_marker_type_set(v);
  v = entry(kMarkerSizeTable, 1);
  fiplot_record_code(kCodeMarkerSize + 1);
  plot_drv_marker_size_set(v);
  // On failure the extents, the offsets and the plot window stay as they were, and the new-page
  // flag is not touched.
  if (plot_drv_status() < 0) {
    msg_text(kMsgError, "ERROR IN DRAWIN; ERROR NUMBER= " + fmt_i(plot_drv_error_number(), 6));
    return;
  }
  // Read before the new extent overwrites it, since the offsets are rescaled by the ratio of the
  // two.
  const int previous_x = plot_word_int(kPwExtentX);
  int ex = 0, ey = 0;
  plot_extent_of_raster(g_dev.capability[kCapRasterX - 1], g_dev.capability[kCapRasterY - 1], ex, ey);
  plot_word_set_int(kPwExtentX, ex);
  plot_word_set_int(kPwExtentY, ey);
  // A previous extent read from a file may be 0: the offsets then stay.
  const int k = previous_x > 0 ? plot_word_int(kPwExtentX) / previous_x : 1;
  // The factor is an integer quotient: going from an extent of 16383 to 32767 doubles the offsets,
  // and an unchanged extent leaves them alone.
  plot_word_set_int(kPwOffsetX, plot_word_int(kPwOffsetX) * k);
  plot_word_set_int(kPwOffsetY, plot_word_int(kPwOffsetY) * k);
  // The canvas's view window is put aside around plot_window_apply, so a device restart does not
  // change what the user is looking at.
  gui_save_device_window();
  plot_window_apply();
  gui_restore_device_window();
  // Comes after the extents are stored, because the text area is laid out from them and from the
  // capability record that the open filled.
  if (g_dev.text_on) plot_text_area_setup();
  if (!g_dev.page_switch) g_dev.new_page = false;
}

// The dividend is formed in 64 bits: a raster is at most 32767 by 32767,
// but the words come from a capability record that anything may fill.
void plot_extent_of_raster(int rx, int ry, int& extent_x, int& extent_y) {
  // Equals 32767 * (a + 1) / (b + 1), rounded. A raster of 639 by 479 gives 32767 * 480 / 640 =
  // 24575.25, so extent_y is 24575. The added 1 also keeps the divisor at 1 for a raster of 0.
  const auto scaled = [](long long a, long long b) {
    return plot_nint(static_cast<float>(a * 32767 + 32767) / static_cast<float>(b + 1));
  };
  if (rx >= ry) {
    extent_x = 32767;
    extent_y = scaled(ry, rx);
  } else {
    extent_y = 32767;
    extent_x = scaled(rx, ry);
  }
}

void plot_new_page() { page(true); }

void plot_defaults_reset() {
  plot_colour_set(1);
  plot_line_type_set(1);
  plot_drv_text_cursor_reset();
  // Undoes the extent change that plot_text_area_setup may have made during DRAWIN, and blanks the
  // text buffer.
  if (g_dev.text_on) plot_text_area_reset();
  if (!g_dev.page_switch) g_dev.new_page = false;
}

// Indices 0 and beyond +-10 have no table entry and select nothing.
void plot_colour_set(int index) {
  if (!g_dev.colour_on || !valid_index(index)) return;
  // Only a positive index becomes the current colour. With -4 the codes 204 and 284 are recorded
  // and the driver gets entry 4, but plot_pen_set(-1) still brings back the colour chosen before.
  if (index > 0) {
    g_dev.current_colour = entry(kColourTable, index);
    if (g_dev.first_colour) g_dev.base_colour = g_dev.current_colour;
  }
  const int m = std::abs(index);
  record_colour(m);
  apply_colour(entry(kColourTable, m));
  g_dev.first_colour = false;
}

void plot_line_type_set(int index) {
  if (!valid_index(index)) return;
  if (index > 0) {
    g_dev.current_line_type = entry(kLineTypeTable, index);
    if (g_dev.first_line_type) g_dev.base_line_type = g_dev.current_line_type;
  }
  const int m = std::abs(index);
  fiplot_record_code(kCodeLineType + m);
  plot_drv_line_type_set(entry(kLineTypeTable, m));
  g_dev.first_line_type = false;
}

void plot_pen_set(int code) {
  const int c = code >= 0 ? g_dev.base_colour : g_dev.current_colour;
  const int l = code >= 0 ? g_dev.base_line_type : g_dev.current_line_type;
  // The pens are kept as driver values while the recording takes indices, so each value is looked
  // up again. If several entries hold it, the lowest index is recorded; if none does, index 1 is,
  // and the driver still gets the value itself.
  const int ci = plot_code_index(c, kColourTable);
  const int li = plot_code_index(l, kLineTypeTable);
  switch (std::abs(code)) {
    case 12:
      record_colour(ci);
      fiplot_record_code(kCodeLineType + li);
      apply_colour(c);
      plot_drv_line_type_set(l);
      break;
    case 1:
      record_colour(ci);
      apply_colour(c);
      break;
    case 2:
      fiplot_record_code(kCodeLineType + li);
      plot_drv_line_type_set(l);
      break;
    default: break;
  }
}

void plot_marker_type_set(int index) {
  if (index < 1 || index > 10) return;
  fiplot_record_code(kCodeMarkerType + index);
  plot_drv_marker_type_set(entry(kMarkerTypeTable, index));
}

void plot_marker_size_set(int index) {
  if (index < 1 || index > 10) return;
  fiplot_record_code(kCodeMarkerSize + index);
  plot_drv_marker_size_set(entry(kMarkerSizeTable, index));
}

void plot_move_draw(PointSp point, int pen) {
  // The current point stays in world units as given; only the driver receives the converted canvas
  // point.
  g_dev.current = point;
  const PointDp c = plot_canvas_point(point);
  const double x = c.real(), y = c.imag();
  switch (pen) {
    case 0: plot_drv_move(x, y); break;
    case 1: plot_drv_draw(x, y); break;
    case -1: plot_drv_marker(x, y); break;
    default: break;
  }
}

void plot_move_draw_xy(int pen, float x, float y) { plot_move_draw(PointSp(x, y), pen); }

// Goes straight to the GUI, not through the driver. Only the centre is converted to canvas
// coordinates; the radius is passed on as given.
void plot_dot(PointSp point, float size) {
  const PointDp c = plot_canvas_point(point);
  gui_draw_point(static_cast<float>(c.real()), static_cast<float>(c.imag()), size);
  g_dev.current = point;
}

void plot_bell() {
  if (gui_long_run_active()) return;
  const char bell = 7;
  file_write_line(kMsgOutput, unit_table(kUtOutput), &bell, 1);
}

bool plot_autoclear_get() { return g_dev.autoclear; }
void plot_autoclear_set(bool on) { g_dev.autoclear = on; }

int plot_table_entry(int table, int index) {
  return (table >= 0 && table < 4 && index >= 1 && index <= 10) ? entry(table, index) : 0;
}

void plot_table_entry_set(int table, int index, int value) {
  // Changes the table only. The driver sees the new value at the next selection of that index, and
  // a current or base pen already taken from the entry keeps its old value.
  if (table >= 0 && table < 4 && index >= 1 && index <= 10) g_dev.tables[table][index - 1] = value;
}

// The first match wins. In the start table of marker sizes, value 2 gives index 2, while value 1,
// held by nine entries, gives index 1.
int plot_code_index(int value, int table) {
  for (int i = 1; i <= 10; ++i)
    if (entry(table, i) == value) return i;
  return 1;
}

bool plot_colour_switch_get() { return g_dev.colour_on; }
void plot_colour_switch_set(bool on) { g_dev.colour_on = on; }
bool plot_manual_colour_get() { return g_dev.manual_colour; }
void plot_manual_colour_set(bool on) { g_dev.manual_colour = on; }
bool plot_page_switch_get() { return g_dev.page_switch; }
void plot_page_switch_set(bool on) { g_dev.page_switch = on; }
bool plot_new_page_flag() { return g_dev.new_page; }
bool plot_text_switch_get() { return g_dev.text_on; }
void plot_text_switch_set(bool on) { g_dev.text_on = on; }

// Only stores the colour; the driver receives it at the next device start, if the colour switch is
// on. The components are not checked against 0..1000.
void plot_palette_set(int entry_n, int red, int green, int blue) {
  if (entry_n < 1 || entry_n > 3) return;
  g_dev.palette[entry_n - 1][0] = red;
  g_dev.palette[entry_n - 1][1] = green;
  g_dev.palette[entry_n - 1][2] = blue;
  g_dev.palette_set = true;
}

int plot_palette_component(int entry_n, int component) {
  return (entry_n >= 1 && entry_n <= 3 && component >= 1 && component <= 3) ? g_dev.palette[entry_n - 1][component - 1]
                                                                             : 0;
}

int plot_base_colour() { return g_dev.base_colour; }
int plot_current_colour() { return g_dev.current_colour; }

PointSp plot_current_point() { return g_dev.current; }
void plot_figure_factor_set(PointSp factor) { g_dev.figure_factor = factor; }

void plot_end_bar(PointSp a, PointSp b, float fraction) {
  float x1, y1, x2, y2;
  plot_window_get(x1, y1, x2, y2);
  const float half = 0.5f * fraction * (x2 - x1);
  PointSp across(0.0f, 1.0f);
  const PointSp d = b - a;
  // Multiplying the unit direction by i turns it 90 degrees. With a = (0, 0), b = (10, 0), a
  // window 100 wide and fraction 0.02, half is 1 and the bar runs from (10, -1) to (10, 1). The
  // test avoids dividing by zero when a = b.
  if (std::abs(d) > 0.0f) across = d / std::abs(d) * PointSp(0.0f, 1.0f);
  // The negative index makes this a temporary choice, so the current line type survives and
  // plot_pen_set(-2) can restore it below.
  plot_line_type_set(-1);
  plot_move_draw(b - half * across, 0);
  plot_move_draw(b + half * across, 1);
  plot_move_draw(b, 0);
  plot_pen_set(-2);
}

void plot_world_to_device(float x, float y, int& ix, int& iy) {
  float x1, y1, x2, y2;
  plot_window_get(x1, y1, x2, y2);
  const float s = plot_world_scale();
  // The offset is added after rounding. With x1 = 100, a scale of 10 and an offset of 500, x = 150
  // gives 1000; plot_device_to_world turns 1000 back into 150.
  ix = plot_nint((x - x1) * s) + plot_word_int(kPwOffsetX);
  iy = plot_nint((y - y1) * s) + plot_word_int(kPwOffsetY);
}

// A scale not above 0 means no window: the point is then the corner.
void plot_device_to_world(int ix, int iy, float& x, float& y) {
  float x1, y1, x2, y2;
  plot_window_get(x1, y1, x2, y2);
  const float s = plot_world_scale();
  x = x1, y = y1;
  if (s <= 0.0f) return;
  x = static_cast<float>(ix - plot_word_int(kPwOffsetX)) / s + x1;
  y = static_cast<float>(iy - plot_word_int(kPwOffsetY)) / s + y1;
}

// There is one save slot: a second save replaces the first.
void plot_extent_save() {
  g_dev.saved_extent[0] = plot_word_int(kPwExtentX);
  g_dev.saved_extent[1] = plot_word_int(kPwExtentY);
}

void plot_extent_restore() {
  // A saved extent that is not positive is ignored and the present one stays.
  if (g_dev.saved_extent[0] <= 0 || g_dev.saved_extent[1] <= 0) return;
  plot_word_set_int(kPwExtentX, g_dev.saved_extent[0]);
  plot_word_set_int(kPwExtentY, g_dev.saved_extent[1]);
}

void plot_text_area_setup() {
  // Saved before the extent may be reduced below, so that plot_text_area_reset can bring back the
  // full one.
  plot_extent_save();
  int32_t metrics[7];
  plot_drv_text_metrics(1.0f, 1.0f, metrics);
  // At least one column and one row, so the divisions below cannot divide by zero.
  const int columns = std::max(metrics[0], 1), rows = std::max(metrics[1], 1);
  g_dev.char_width = g_dev.capability[kCapRasterX - 1] / columns;
  g_dev.line_height = g_dev.capability[kCapRasterY - 1] / rows;
  plot_drv_text_colour_set(1);
  g_dev.text_x = 0.0f;
  g_dev.text_y = static_cast<float>(plot_word_int(kPwExtentY) - g_dev.line_height);
  if (g_dev.pathline_text) {
    plot_word_set_int(kPwExtentY, plot_word_int(kPwExtentY) - g_dev.text_lines * g_dev.line_height);
    plot_window_apply();
  }
  float x, y;
  plot_drv_text_cursor_set(g_dev.text_x, g_dev.text_y, x, y);
}

void plot_text_area_reset() {
  plot_extent_restore();
  plot_window_apply();
  g_dev.text_counter = 1;
  std::memset(g_dev.text_buffer, ' ', sizeof g_dev.text_buffer);
}

// Copies exactly eight characters, so the caller must pad shorter names. The name reaches the
// device record only through plot_device_record_write.
void plot_device_name_set(const char* name8) { std::memcpy(g_dev.device_name, name8, 8); }
void plot_long_switch_set(bool on) { g_dev.long_mode = on; }

void plot_device_record_write() {
  // The name goes into the record twice, as words 12 to 19 and 31 to 38, one character per word.
  put_name(g_dev.device_record + 11, g_dev.device_name);
  put_name(g_dev.device_record + 30, g_dev.device_name);
  g_dev.device_record[0] = g_dev.long_mode ? 1 : 3;
}

int plot_device_record_word(int word) {
  return (word >= 1 && word <= kDeviceRecordWords) ? g_dev.device_record[word - 1] : 0;
}

void plot_new_page_flag_set() { g_dev.new_page = true; }
int plot_text_lines_get() { return g_dev.text_lines; }
void plot_text_lines_set(int lines) { g_dev.text_lines = lines; }

bool plot_palette_select(int n) {
  if (n < 1 || n > 4) return false;
  // Copies the palette into the settings; the driver gets it at the next device start.
  std::memcpy(g_dev.palette, kPalettes[n - 1], sizeof g_dev.palette);
  g_dev.palette_set = true;
  g_dev.colour_on = true;
  return true;
}

int plot_size_value(int n) { return (n >= 1 && n <= 5) ? kSizeValues[n - 1] : 0; }

bool plot_replay_code(int32_t code, const int32_t* data) {
  // The indexed groups start at multiples of 20, so the remainder is the index: 243 gives i = 3
  // and 243 - 3 = 240, marker type 3. Remainders 0 and 11 to 19 name no table entry.
  const int i = code % 20 == 0 ? 0 : code % 20;
  const bool indexed = i >= 1 && i <= 10;
  if (code == kCodePage) {
    g_dev.new_page = true;
    plot_drv_clear_page();
  } else if (code == kCodeDeviceStart) {
    // Runs only the driver steps. DRAWIN would record codes again and recompute the extents and
    // offsets.
    restart_driver();
  } else if (code == 103) {
    // The only code that reads `data`, which must then hold four words.
    plot_word_set_int(kPwOffsetX, data[0]);
    plot_word_set_int(kPwOffsetY, data[1]);
    plot_word_set_int(kPwViewportX, data[2]);
    plot_word_set_int(kPwViewportY, data[3]);
    plot_window_apply();
  } else if (indexed && code - i == kCodeColour) {
    // A colour selection is recorded as a pair of codes, such as 203 and 283. With manual colours
    // the line code alone handles the prompt and the marker code does nothing; otherwise each code
    // sets its own driver colour.
    if (g_dev.manual_colour)
      apply_colour(entry(kColourTable, i));
    else
      plot_drv_line_colour_set(entry(kColourTable, i));
  } else if (indexed && code - i == kCodeMarkerColour) {
    if (!g_dev.manual_colour) plot_drv_marker_colour_set(entry(kColourTable, i));
  } else if (indexed && code - i == kCodeLineType) {
    plot_drv_line_type_set(entry(kLineTypeTable, i));
  } else if (indexed && code - i == kCodeMarkerType) {
    plot_drv_marker_type_set(entry(kMarkerTypeTable, i));
  } else if (indexed && code - i == kCodeMarkerSize) {
    plot_drv_marker_size_set(entry(kMarkerSizeTable, i));
  } else {
    return false;
  }
  return true;
}
