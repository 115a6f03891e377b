// The grid's blocks and values through the record layer: the grid header
// of the solution and layout files and the values alone of the default
// grid file, with the checks of the sizes a file names.
//
// Mode 41 writes, 73 reads, on `unit` inside a stream the caller began and
// ends.  A read checks before anything in memory changes: NX and NY must
// lie in 0..10000 and NX * NY within the storage (status kIoRefused with the
// message "+++GRID TOO LARGE TO BE READ BY THIS ..." otherwise).
#pragma once

#include <cstdint>
#include <string>

#include "draw/plot_blocks.h"
#include "records/record_layer.h"

// A grid header as the files hold it: the grid block and the plot block as
// raw words (plot_blocks.h), NX and NY at these places of the grid block.
enum GridBlockWord : int { kGbNx = 10, kGbNy = 11 };
struct GridHeader {
  int32_t block[kGridBlockWords];
  int32_t plot[kPlotBlockWords];
};

// The grid block and the plot block alone.  A header read back brings the
// settings (title, window, quantity, grid window) of a grid whose values
// the file does not hold: the grid is missing afterwards.
void grid_header_transfer(IoMode mode, int unit, int& status);
// The grid values alone (the default grid file); `max_dimension` is M of
// the value storage (grids of at most M * M nodes).
void grid_values_transfer(float* values, int max_dimension, IoMode mode, int unit, int& status);

// Sizes that the coordinate tables and a value storage of `max_nodes` can
// hold; the product is formed in 64 bits, so no pair of 32-bit counts
// overflows it.
bool grid_sizes_fit(long long nx, long long ny, long long max_nodes);
// The reals of a grid block read from a file (window, maximum, minimum,
// scale) are numbers: no file the system writes holds anything else there,
// and a window of NaN would reach every plot and grid after the read.
bool grid_block_reals_finite(const int32_t* block);
// The same of the reals of a plot block read from a file (the grid's
// window and spacing, the view size, the density elevation).
bool plot_block_reals_finite(const int32_t* block);
// "+++GRID TOO LARGE TO BE READ BY THIS " `who`, with the size read and the
// largest size, as one error message.
void grid_too_large(const char* who, long long size, long long max_nodes);
// An integer right-aligned in at least `width` columns, in full when wider.
std::string grid_int_field(long long value, int width);
// The most nodes for a maximum dimension (M * M, never below 4).
long long grid_max_nodes(int max_dimension);
