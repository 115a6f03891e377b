// The background map: curves and point series of the model area, typed in
// as coordinate pairs, kept in one store, saved to and read from a map file
// and drawn under the layout.  The MAP command, map_draw and map_reset are
// services of plot.h.
//
// Map file: through the record layer of the solution files, the map window
// (four 32-bit reals), the coordinate values used, the numbers of curves,
// point series and items (four 32-bit integers), the coordinate store (as
// many 32-bit reals as values used) and the item point counts (one 32-bit
// integer per item: +n for a curve of n points, -n for a point series).
#pragma once

#include <cstdint>

#include "records/record_layer.h"

inline constexpr int kMapCoordinates = 20000;  // 10000 pairs
inline constexpr int kMapItems = 5000;

// Moves the map store to (kIoWrite) or from (kIoRead) the open file on
// `unit` inside a transfer the caller began.  A file whose counts exceed
// the store, or whose item counts ask for more pairs than it holds, is
// refused (kIoRefused) and the store keeps its contents; so does a failed
// read.
void map_file_transfer(IoMode mode, int unit, int& status);

// Read-back of the store.
int map_item_count();
int map_curve_count();
int map_series_count();
int map_values_used();
// +n for a curve of n points, -n for a point series; item k = 1..count.
int map_item_points(int k);
// Coordinate value i = 1..values used.
float map_value(int i);
bool map_plot_switch_get();
void map_window_get(float& x1, float& y1, float& x2, float& y2);

// Appending, for the module: false when the store is full.
bool map_item_open(bool curve);
// A pair for the last item, a curve or a point series.
bool map_pair_append(bool curve, float x, float y);
void map_plot_switch_set(bool on);
// The map window becomes the plot window.
void map_window_from_plot();

// The store's invariants, which map_tables_check states as rules: at most
// 5000 items and 20000 values, the curves and the point series summing to
// the items, the values used twice the items' points, every value finite.
class TableCheck;
void map_tables_check(TableCheck& check);
