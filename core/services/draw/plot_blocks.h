// The state that plotting and gridding share: the grid block, the grid's
// coordinate tables and the 65-word plot block.
//
// Grid block (13 words, in the order binary grid files carry it): the model
// title (four words of four characters), the plot window X1, Y1, X2, Y2,
// the grid maximum and minimum, NX, NY and the world-to-device scale.  A
// scale not above 0 means that no window is set.
//
// Plot block: 65 32-bit words of plot and grid settings, addressed by word
// number 1..65 (kPw* below); integers, reals and logicals (true = all bits
// set) share it, so it is kept as raw words and read through typed
// accessors.
//
// Grid values are not held here: they live in the caller's value storage
// (the solver's work array), node (i, k) at (k - 1) * NX + i.
#pragma once

#include <cstdint>
#include <string_view>

#include "command/types.h"

inline constexpr int kGridBlockWords = 13;
inline constexpr int kPlotBlockWords = 65;
// Entries of each coordinate table: the most columns and rows of a grid.
inline constexpr int kGridAxisCapacity = 10000;
// The most columns and rows of a grid on the standard work array (1769 =
// the integer part of sqrt(2) * 1251) and the most nodes.
inline constexpr int kGridMaxDimension = 1769;
inline constexpr int kGridMaxNodes = kGridMaxDimension * kGridMaxDimension;

// Words of the plot block.
enum PlotWord : int {
  kPwOffsetX = 1, kPwOffsetY = 2, kPwViewportX = 3, kPwViewportY = 4, kPwViewSize = 5,
  kPwPotential = 6, kPwStream = 7, kPwHead = 8, kPwExtentX = 9, kPwExtentY = 10,
  kPwSurface = 13, kPwBase = 14, kPwLeakage = 17, kPwRResistance = 19, kPwLResistance = 20,
  kPwFixedHead = 21, kPwLeakageError = 22, kPwMeasuredHead = 23, kPwHeadError = 24,
  kPwGridX1 = 25, kPwGridY1 = 26, kPwGridX2 = 27, kPwGridY2 = 28, kPwGridDX = 29, kPwGridDY = 30,
  kPwDensity = 31, kPwFreshHead = 32, kPwDensityElevation = 37, kPwAboveTop = 38,
  kPwBelowBase = 39, kPwQx = 40, kPwQy = 41, kPwQz = 42, kPwMResistance = 43, kPwMHead = 44,
};

// Plot block word `word` (1..65) as an integer, a real or a logical.
int32_t plot_word_int(int word);
float plot_word_real(int word);
bool plot_word_flag(int word);
void plot_word_set_int(int word, int32_t value);
void plot_word_set_real(int word, float value);
void plot_word_set_flag(int word, bool on);
// The whole plot block as 65 raw words, out and in.
void plot_block_get_words(int32_t* words);
void plot_block_set_words(const int32_t* words);
// The grid block as 13 raw words, out and in.
void grid_block_get_words(int32_t* words);
void grid_block_set_words(const int32_t* words);
// Back to the values at program start.
void plot_blocks_start_values();

// The plot window (world units).
void plot_window_get(float& x1, float& y1, float& x2, float& y2);
// Stores the window without checking it or telling the canvas: a plan of
// the model, in model coordinates (positions/model_origin.h), which the
// canvas shows at the model origin.
void plot_window_store(float x1, float y1, float x2, float y2);
// The same for the window of a section view: distances along the section
// and elevations, which the canvas shows as they are.
void plot_section_window_store(float x1, float y1, float x2, float y2);
bool plot_window_is_section();
// Whether the window was set since the start or the model reset (which
// leave the default window around the model origin), and its clearing.
bool plot_window_placed();
void plot_window_placed_clear();
// Marks the window in force as a section's (a grid header read from a
// section file) or a plan.
void plot_window_section_set(bool section);
// The window put aside by plot_window_save (no check, no canvas call).
void plot_window_save();
void plot_window_restore();

float plot_world_scale();
void plot_world_scale_set(float scale);

// The window the current grid was computed on (plot block words 25 to
// 28), which the plot window leaves once WIND changes it: whatever writes
// or draws the grid places its nodes with this one.
void grid_window_get(float& x1, float& y1, float& x2, float& y2);

int grid_nx();
int grid_ny();
void grid_size_set(int nx, int ny);
void grid_value_range_get(float& minimum, float& maximum);
void grid_value_range_set(float minimum, float maximum);

// The coordinate tables: kGridAxisCapacity entries each; entry i - 1 is
// the x of column i (the y of row i).
float* grid_x_table();
float* grid_y_table();

// The model title: the first 16 characters of `text`, blank-padded; the
// title, 16 characters (no terminator); "PROJECT:  " and the title as a
// message.
void grid_title_set(std::string_view text);
void grid_title_get(char* text16);
void grid_title_print();

// NX = NY = 0 (the interpreter calls it after every solve).
void grid_invalidate();
// True when NX <= 0 or NY <= 0.
bool grid_is_missing();
// Whether the default grid file holds the values of the current grid, as
// this run wrote them there: set or cleared by every write of the default
// file (a new computation, a grid read from a file, DIFGRID), cleared when
// the grid's size changes (a grid header read without values, the grid
// invalidated).  The default file is read back only while it is set, so
// that no grid takes the values of another grid or of a file that another
// run left behind.
bool grid_values_saved();
void grid_values_saved_set(bool saved);
// The writes of the default grid file so far, and the mark given back as
// it stood when that count was taken: set again only when no write came in
// between and there is a grid.
unsigned long grid_values_saves();
void grid_values_saved_restore(bool saved, unsigned long saves);

// The grid's positions (grid window, coordinate tables, and with `window`
// the plot window), read from a file or set while their positions counted
// from `saved`, counted from the origin in force (positions/model_origin.h);
// with `warn` a position whose typed digits are lost there is said
// (position_from).
void grid_positions_from(PointDp saved, bool window, bool warn = true);

// The blocks' invariants, which plot_tables_check states as rules: the
// plot window and the grid's window finite; the grid's columns and rows
// within the coordinate tables, their coordinates finite.
class TableCheck;
void plot_tables_check(TableCheck& check);
