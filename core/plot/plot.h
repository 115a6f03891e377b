// Plotting, contouring, grids and maps: the services the rest of the core
// calls.
#pragma once

#include <cstdint>
#include <string_view>

#include "command/types.h"

// The model title: the first 16 characters of `text`.
void grid_title_set(std::string_view text);
// Writes "PROJECT: " and the title.
void grid_title_print();

// GRID: the grid command module.
void grid_input(float* swork, int& cell, int grid_capacity);
// Marks the grid as having no points.
void grid_invalidate();
bool grid_is_missing();

// PLOT: the contour dialogue; then the contours of the current grid.
void plot_contour_input(float* swork, int32_t* iwork);
void plot_contours_draw(float* swork, int32_t* iwork);
// Restarts the plot device.
void DRAWIN();
// Resets pens, window and markers.
void plot_defaults_reset();
void plot_window_apply();
void plot_window_print();
// WIND, VIEW, PAGE, FIPL, MAP, PSET.
void plot_window_input();
void plot_view_input();
void plot_new_page();
void fiplot_input();
void map_input();
void DRAWSET();
// Ends an active plot recording.
void fiplot_close();
void map_draw();
void plot_bell();
void plot_fit_window_set(bool on);

// Pen 0 moves the current plot position to the point, 1 draws a line to
// it, -1 puts the selected marker symbol there; the point becomes the
// current position.
void plot_move_draw(PointSp point, int pen);
// Selects the marker symbol drawn by pen -1 (8 is the symbol "Q").
void plot_marker_type_set(int marker);
// The grid values alone through the record layer (the default grid file).
void grid_values_transfer(float* data, int size, int mode, int unit, int& error);
// Computes the grid of quantity `quantity` over the current window.
void grid_compute(float* swork, int quantity, int grid_capacity);
// Records that the contour plot has been cleared.
void plot_cleared_set(bool cleared);
// Contours for the front end's contour dialog: default levels from the
// grid's range and the requested count, or from the given first level,
// increment and last level (`mode` 1..3 values given).  On return `count`,
// `first` and `last` hold what was plotted; `error` is not 0 without a grid.
void plot_contour_auto(float* swork, int32_t* iwork, bool automatic, int& count, float& first,
                       float& increment, float& last, int& error, int mode);

// Binary grid files.  `values` is the grid work array, `capacity` the
// largest grid side (values of at most capacity^2 nodes).
// A whole grid file, with its own record stream.
void grid_file_write(float* values, int capacity, int mode, int unit, int& status);
// The complete grid inside a stream the caller began.
void grid_file_read(float* values, int capacity, int mode, int unit, int& status);
// The grid settings block alone.
void grid_header_transfer(int mode, int unit, int& status);
// Reads a grid file and subtracts it from the current grid.
void grid_difgrid_read(float* values, int capacity, int unit, int& status);

// Colour, line type and marker size by index 1..10 (a positive index also
// becomes the current one); plot_pen_set(12) brings back the base pen's
// colour and line type.
void plot_colour_set(int index);
void plot_line_type_set(int index);
void plot_marker_size_set(int index);
void plot_pen_set(int code);
// A dot: a circle of radius `size` (world units) around the point.
void plot_dot(PointSp point, float size);
// The plot and grid part of the model reset; the MAP store's reset.
void plot_window_reset();
void map_reset();
// The model title, 16 characters (no terminator).
void grid_title_get(char* text16);
