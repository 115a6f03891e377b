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
