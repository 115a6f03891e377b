// Binary grid files beyond the routines of plot.h: the kind line, the
// section-point record of pathline files and the DIFGRID pieces.
//
// A grid section is, in 32-bit words: the grid block (13), the x of the NX
// columns, the y of the NY rows, the plot block (65) and the NX * NY values
// row by row.  A grid header is the grid block and the plot block alone.
//
// Status: 0 success; -1 DIFGRID grids that do not correspond, or a section
// count above 5000; -2 a grid larger than the storage; other values are the
// record layer's.  A grid read from a file is checked before anything in
// memory changes: NX and NY must lie in 0..10000 and NX * NY within M * M.
#pragma once

#include <cstdint>

#include "records/record_layer.h"

// The kind line of the current grid ("GRID OF HEADS; SIZE " and NX - 1) as
// a message; a blank line when no reported quantity is selected.
void grid_kind_print();
// The section module's point record (three counts, eight reals, one word,
// three point arrays) in either direction.  Counts above 5000 or below 0
// are refused with status -1 and change nothing.
void section_points_transfer(IoMode mode, int unit, int& status);
// Moves `count` words through the stream and drops them.
void grid_skip_words(long long count, int unit, IoMode mode, int& status);
// The DIFGRID warning for a stored grid of quantity `stored_kind` (1..14).
void grid_difgrid_warn(int stored_kind);
