// The contour tracer: every contour line of one level through a regular
// grid, drawn through plot_move_draw (a move for the first crossing of a
// line, a draw for each further one).
//
// A node is high when its value is above the level and low otherwise (a
// value equal to the level is low).  Lines are followed cell by cell, each
// cell split into four triangles by its centre (the mean of its corners),
// with the high side on the right of the direction of travel: lines about
// a high region run clockwise, about a low region counter-clockwise.
// Lines that enter through the boundary are found by walking it; closed
// lines by scanning every interior edge, with one mark bit per node so that
// no closed line is drawn twice.  A closed line ends on its first point.
#pragma once

#include <cstdint>

// Words of the mark work area that a grid of nx by ny nodes needs (31 bits
// of each word are used).
long long contour_mark_words(int nx, int ny);

// Draws every line of `level`.  Node (i, j), 1-based, holds
// values[(j - 1) * leading + i - 1] and lies at (x1 + (i - 1) dx,
// y1 + (j - 1) dy).  `marks` must hold `mark_words` words; a grid that
// needs more, or has fewer than two columns or rows, draws nothing.
void contour_trace_level(const float* values, int leading, int nx, int ny, float x1, float y1, float dx,
                         float dy, float level, int32_t* marks, long long mark_words);

// Bit b (0..30) of a mark word, and the same with the bit set afterwards.
bool contour_bit_test(int32_t word, int b);
bool contour_bit_test_set(int32_t& word, int b);
