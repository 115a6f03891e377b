// The grid computation: quantities, sizing over the plot window, the
// evaluation passes and the grid's range.
//
// A grid spans the plot window with NX columns and NY rows (2..10000 each,
// NX * NY at most P = M * M for the maximum dimension M of the value
// storage).  The value of node (i, k) stands at (k - 1) * L + i of the
// storage, L = NX.
#pragma once

#include <cstdint>
#include <string>

#include "plot/plot.h"

inline constexpr int kGridQuantities = 19;
// The quantities that binary grid files report, in the order of the kind
// check: codes 1..14.
inline constexpr int kGridKinds = 14;

// Plot block word of the flag of quantity `code` (1..19); 0 otherwise.
int grid_quantity_flag_word(int code);
// The first selected quantity among codes 1..14 of a plot block given as
// 65 raw words (nullptr: the current block); 0 when none.
int grid_kind_of(const int32_t* plot_words);
// The kind text of codes 1..14 ("GRID OF HEADS; SIZE " ...), else empty.
const char* grid_kind_text(int code);

// The result of the sizing rules.
struct GridSizing {
  int nx = 0, ny = 0;
  float dx = 0.0f, dy = 0.0f;
  bool changed = false;  // the increments were adjusted (message due)
};
// The sizing rules for `increments` over a window of base `width` and
// height `height` with at most `max_nodes` nodes; nothing is written.
GridSizing grid_sizing(long long increments, float width, float height, long long max_nodes);
// The sizing over the plot window with its message ("NUMBER OF INCREMENTS
// IS SET TO ...") when the increments were adjusted or `changed` is set.
GridSizing grid_size_window(long long increments, long long max_nodes, bool changed);

// Steps 1-4 of a computation: L = NX, values 0, coordinates, and the grid
// window and spacing of the plot block.
void grid_prepare(float* values, int& leading, const GridSizing& sizing);
// value(i, k) += evaluator(x(i), y(k)) over the grid, one progress step per
// column.
void grid_evaluate_pass(float* values, int leading, GridPointFunction evaluator);
// The grid maximum and minimum of the NX * NY values.
void grid_value_range_update(const float* values, int leading);
// Sizes and computes the grid of every selected quantity for `increments`
// and stores it in the default grid file; `functions` are quantities 1..9.
void grid_compute_increments(float* values, int& leading, int max_dimension, long long increments,
                             const GridPointFunction* functions);
