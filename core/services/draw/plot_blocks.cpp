// The grid block, the coordinate tables and the plot block.
#include "draw/plot_blocks.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "command/messages.h"
#include "command/parallel.h"
#include "command/table_check.h"
#include "positions/model_origin.h"

namespace {

// An on flag is stored as all bits set. The readers only test for a value other than 0, so 1 in a
// block read from a file counts as on too.
constexpr int32_t kTrue = -1;

// Thirteen four-byte members in the order of the raw words a file holds: title 0..3, window 4..7,
// maximum 8, minimum 9, NX 10, NY 11, scale 12. grid_block_get_words and grid_block_set_words
// spell these places out by hand, so a change here must be made in both, and in kGbNx and kGbNy.
struct GridBlock {
  int32_t title[4];
  float window[4];
  float maximum, minimum;
  int32_t nx, ny;
  float scale;
};

struct PlotBlocks {
  GridBlock grid;
  float grid_x[kGridAxisCapacity];
  float grid_y[kGridAxisCapacity];
  // Integers, flags and the bit patterns of reals side by side. Word numbers count from 1, so word
  // n lies at index n - 1.
  int32_t plot[kPlotBlockWords];
  // One level only: a second plot_window_save overwrites the first.
  float saved_window[4];
  // The window is a section's (distances and elevations), not a plan of
  // the model (model coordinates, drawn at the model origin).
  bool section_window;
  bool saved_section_window;
  // The window was set (WIND, the front end, a file) since the start or the
  // model reset, which give the default window around the model origin.
  bool window_placed;
  bool values_saved;  // the default grid file holds the grid's values
  // Writes of the default grid file so far (grid_values_saved_set).
  unsigned long saves;
};

PlotBlocks g_blocks;

// Copies the bits without converting the number: 1.0f becomes 1065353216 (hex 3F800000), not 1.
// bits_real is the exact inverse.
int32_t real_bits(float v) {
  int32_t w;
  std::memcpy(&w, &v, sizeof w);
  return w;
}

float bits_real(int32_t w) {
  float v;
  std::memcpy(&v, &w, sizeof v);
  return v;
}

// A word number outside 1..65 is an internal fault of the caller; it is
// mapped to an unused word so that no other table is touched.
int slot(int word) { return (word >= 1 && word <= kPlotBlockWords) ? word - 1 : kPlotBlockWords - 1; }

// The coordinate tables, the saved window and the count of saves are left as they are.
void start_values() {
  GridBlock& g = g_blocks.grid;
  g_blocks.values_saved = false;
  g_blocks.section_window = false;
  g_blocks.window_placed = false;
  // Each title word holds a blank and three zero bytes.
  for (int32_t& w : g.title) w = 32;
  g.window[0] = -200.0f, g.window[1] = -200.0f, g.window[2] = 200.0f, g.window[3] = 200.0f;
  g.maximum = 0.0f, g.minimum = 0.0f;
  // NY = 0 makes the grid missing, while NX = 20 stands as a column count.
  g.nx = 20, g.ny = 0;
  g.scale = 32767.0f / 4.0f;
  std::fill(std::begin(g_blocks.plot), std::end(g_blocks.plot), 0);
  g_blocks.plot[kPwViewportX - 1] = 32767;
  g_blocks.plot[kPwViewportY - 1] = 32767;
  g_blocks.plot[kPwViewSize - 1] = real_bits(1.0f);
  g_blocks.plot[kPwHead - 1] = kTrue;
  g_blocks.plot[kPwExtentX - 1] = 32767;
  g_blocks.plot[kPwExtentY - 1] = 32767;
}

// Fills the blocks during static initialisation, calling start_values directly and so without the
// par_write_refused test. g_blocks is defined above it and is all zero until then.
struct StartValues {
  StartValues() { start_values(); }
} g_start;

}  // namespace

void plot_blocks_start_values() {
  if (par_write_refused(__func__)) return;
  start_values();
}

// The caller must know the kind of a word: read as an integer, a real gives its bit pattern.
int32_t plot_word_int(int word) { return g_blocks.plot[slot(word)]; }
float plot_word_real(int word) { return bits_real(g_blocks.plot[slot(word)]); }
bool plot_word_flag(int word) { return g_blocks.plot[slot(word)] != 0; }
void plot_word_set_int(int word, int32_t value) {
  if (par_write_refused(__func__)) return;
  g_blocks.plot[slot(word)] = value;
}
void plot_word_set_real(int word, float value) {
  if (par_write_refused(__func__)) return;
  g_blocks.plot[slot(word)] = real_bits(value);
}
void plot_word_set_flag(int word, bool on) {
  if (par_write_refused(__func__)) return;
  g_blocks.plot[slot(word)] = on ? kTrue : 0;
}

void plot_block_get_words(int32_t* words) { std::copy_n(g_blocks.plot, kPlotBlockWords, words); }
void plot_block_set_words(const int32_t* words) {
  if (par_write_refused(__func__)) return;
  std::copy_n(words, kPlotBlockWords, g_blocks.plot);
}

// The maximum goes before the minimum here, the reverse of the argument order of
// grid_value_range_get.
void grid_block_get_words(int32_t* words) {
  const GridBlock& g = g_blocks.grid;
  std::copy_n(g.title, 4, words);
  for (int i = 0; i < 4; ++i) words[4 + i] = real_bits(g.window[i]);
  words[8] = real_bits(g.maximum);
  words[9] = real_bits(g.minimum);
  words[10] = g.nx;
  words[11] = g.ny;
  words[12] = real_bits(g.scale);
}

// Takes the words unchecked: grid_header_transfer tests the reals and the sizes first, so that a
// refused file leaves the block as it was. Only the thirteen words change; the marks for section,
// placed and saved keep their values.
void grid_block_set_words(const int32_t* words) {
  if (par_write_refused(__func__)) return;
  GridBlock& g = g_blocks.grid;
  std::copy_n(words, 4, g.title);
  for (int i = 0; i < 4; ++i) g.window[i] = bits_real(words[4 + i]);
  g.maximum = bits_real(words[8]);
  g.minimum = bits_real(words[9]);
  g.nx = words[10];
  g.ny = words[11];
  g.scale = bits_real(words[12]);
}

void plot_window_get(float& x1, float& y1, float& x2, float& y2) {
  const float* w = g_blocks.grid.window;
  x1 = w[0], y1 = w[1], x2 = w[2], y2 = w[3];
}

// Stores a plan window: a section mark left by an earlier window goes.
void plot_window_store(float x1, float y1, float x2, float y2) {
  if (par_write_refused(__func__)) return;
  float* w = g_blocks.grid.window;
  w[0] = x1, w[1] = y1, w[2] = x2, w[3] = y2;
  g_blocks.section_window = false;
  g_blocks.window_placed = true;
}

bool plot_window_placed() { return g_blocks.window_placed; }
void plot_window_placed_clear() {
  if (par_write_refused(__func__)) return;
  g_blocks.window_placed = false;
}

void plot_section_window_store(float x1, float y1, float x2, float y2) {
  if (par_write_refused(__func__)) return;
  plot_window_store(x1, y1, x2, y2);
  // Must follow plot_window_store, which clears the mark.
  g_blocks.section_window = true;
}

bool plot_window_is_section() { return g_blocks.section_window; }
void plot_window_section_set(bool section) {
  if (par_write_refused(__func__)) return;
  g_blocks.section_window = section;
}

void plot_window_save() {
  if (par_write_refused(__func__)) return;
  std::copy_n(g_blocks.grid.window, 4, g_blocks.saved_window);
  g_blocks.saved_section_window = g_blocks.section_window;
}
// Brings back the four coordinates together with their kind, since one without the other would
// have distances taken for model coordinates. window_placed is not part of the saved state.
void plot_window_restore() {
  if (par_write_refused(__func__)) return;
  std::copy_n(g_blocks.saved_window, 4, g_blocks.grid.window);
  g_blocks.section_window = g_blocks.saved_section_window;
}

float plot_world_scale() { return g_blocks.grid.scale; }
void plot_world_scale_set(float scale) {
  if (par_write_refused(__func__)) return;
  g_blocks.grid.scale = scale;
}

void grid_window_get(float& x1, float& y1, float& x2, float& y2) {
  x1 = plot_word_real(kPwGridX1);
  y1 = plot_word_real(kPwGridY1);
  x2 = plot_word_real(kPwGridX2);
  y2 = plot_word_real(kPwGridY2);
}

int grid_nx() { return g_blocks.grid.nx; }
int grid_ny() { return g_blocks.grid.ny; }
void grid_size_set(int nx, int ny) {
  if (par_write_refused(__func__)) return;
  // Compared before the new counts are stored. From 20 x 30 to 20 x 0 the mark goes; with equal
  // counts it stays, so new values in a grid of the same size need grid_values_saved_set.
  if (nx != g_blocks.grid.nx || ny != g_blocks.grid.ny) g_blocks.values_saved = false;
  g_blocks.grid.nx = nx;
  g_blocks.grid.ny = ny;
}

void grid_value_range_get(float& minimum, float& maximum) {
  minimum = g_blocks.grid.minimum;
  maximum = g_blocks.grid.maximum;
}

void grid_value_range_set(float minimum, float maximum) {
  if (par_write_refused(__func__)) return;
  g_blocks.grid.minimum = minimum;
  g_blocks.grid.maximum = maximum;
}

// The caller gets the table itself, kGridAxisCapacity entries long, and must keep its index within
// that.
float* grid_x_table() { return g_blocks.grid_x; }
float* grid_y_table() { return g_blocks.grid_y; }

bool grid_is_missing() { return g_blocks.grid.nx <= 0 || g_blocks.grid.ny <= 0; }
void grid_invalidate() { grid_size_set(0, 0); }
bool grid_values_saved() { return g_blocks.values_saved; }
void grid_values_saved_set(bool saved) {
  if (par_write_refused(__func__)) return;
  // Counts a failed write as well, since that may have changed the file too. A missing grid is
  // never marked as saved.
  ++g_blocks.saves;
  g_blocks.values_saved = saved && !grid_is_missing();
}

unsigned long grid_values_saves() { return g_blocks.saves; }
// Puts back a mark taken earlier with grid_values_saves, but only when the file was not written in
// between: a mark taken at count 3 is refused once the count is 4.
void grid_values_saved_restore(bool saved, unsigned long saves) {
  if (par_write_refused(__func__)) return;
  g_blocks.values_saved = saved && saves == g_blocks.saves && !grid_is_missing();
}

// Both window corners are converted even when the window itself is not stored, because the tables
// below need `low`.
void grid_positions_from(PointDp saved, bool window, bool warn) {
  float w[4];
  plot_window_get(w[0], w[1], w[2], w[3]);
  const PointSp low = position_from(PointSp(w[0], w[1]), saved, warn);
  const PointSp high = position_from(PointSp(w[2], w[3]), saved, warn);
  // A section's window holds no positions of the plan.
  if (window && !plot_window_is_section()) plot_window_store(low.real(), low.imag(), high.real(), high.imag());
  for (int k = 0; k < 2; ++k) {
    const int x = k == 0 ? kPwGridX1 : kPwGridX2, y = k == 0 ? kPwGridY1 : kPwGridY2;
    const PointSp z = position_from(PointSp(plot_word_real(x), plot_word_real(y)), saved, warn);
    plot_word_set_real(x, z.real());
    plot_word_set_real(y, z.imag());
  }
  float* gx = grid_x_table();
  float* gy = grid_y_table();
  // The clamp keeps both loops inside the tables whatever the counts are: -1 gives no pass.
  const int nx = std::clamp(grid_nx(), 0, kGridAxisCapacity), ny = std::clamp(grid_ny(), 0, kGridAxisCapacity);
  // position_from takes a whole point, so each column's x is paired with the y of `low` and only
  // the x of the result is kept; the rows do the reverse.
  for (int i = 0; i < nx; ++i) gx[i] = position_from(PointSp(gx[i], low.imag()), saved, warn).real();
  for (int i = 0; i < ny; ++i) gy[i] = position_from(PointSp(low.real(), gy[i]), saved, warn).imag();
}

// Sixteen characters exactly: "DAM" gets 13 trailing blanks, and a longer text is cut.
void grid_title_set(std::string_view text) {
  if (par_write_refused(__func__)) return;
  char field[16];
  std::memset(field, ' ', sizeof field);
  std::memcpy(field, text.data(), std::min<std::size_t>(text.size(), sizeof field));
  std::memcpy(g_blocks.grid.title, field, sizeof field);
}

// Fills 16 characters and adds no terminating zero.
void grid_title_get(char* text16) {
  std::memset(text16, ' ', 16);
  std::memcpy(text16, g_blocks.grid.title, 16);
}

void grid_title_print() {
  char title[16];
  grid_title_get(title);
  // The length is given because the field has no terminator and the start title holds zero bytes,
  // at which a plain C string would end.
  msg_text(kMsgMessage, "PROJECT:  " + std::string(title, sizeof title));
}

// Ends at the first rule that does not hold. The counts come before the tables because they bound
// the loops over them.
void plot_tables_check(TableCheck& c) {
  float w[4], g[4];
  plot_window_get(w[0], w[1], w[2], w[3]);
  grid_window_get(g[0], g[1], g[2], g[3]);
  for (int i = 0; i < 4; ++i)
    if (!c.rule(table_finite(w[i]) && table_finite(g[i]), "window", i + 1, "a finite plot and grid window")) return;
  const int nx = grid_nx(), ny = grid_ny();
  if (!c.rule(table_count_fits(nx, kGridAxisCapacity) && table_count_fits(ny, kGridAxisCapacity), "grid nx", nx,
              "columns and rows within the coordinate tables"))
    return;
  for (int i = 0; i < nx; ++i)
    if (!c.rule(table_finite(g_blocks.grid_x[i]), "grid_x", i + 1, "finite")) return;
  for (int j = 0; j < ny; ++j)
    if (!c.rule(table_finite(g_blocks.grid_y[j]), "grid_y", j + 1, "finite")) return;
}
