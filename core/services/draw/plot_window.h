// The plot window: WIND and VIEW, the window's checks and its hand-over to
// the canvas, the distances the core takes from it, and its viewport and
// clip box (device units).  The window itself is kept in the grid block
// (plot_blocks.h).
#pragma once

#include "command/types.h"

// WIND: without values prints the window and applies it; with X1 Y1 X2 Y2
// stores and applies them (a zero base or height asks for a new line).
void plot_window_input();
// The same in a section view: distances and elevations, as typed.
void plot_section_window_input();
// VIEW [size [fx fy]]: the view size factor and the figure offsets as
// fractions of the device extent.
void plot_view_input();
// A point of the plot window as the canvas takes it: the map point of a
// plan's model point, a section's point as it is; and back.
PointDp plot_canvas_point(PointSp point);
PointSp plot_point_of_canvas(double x, double y);
// Hands the stored window to the canvas and sets the scale to 1 when its
// base and height are positive; otherwise writes the window errors and
// changes nothing else.
void plot_window_apply();
// True when the stored window has a positive base and height; otherwise
// writes the window errors (zero or negative base or height) and answers
// false.
bool plot_window_check();
// Stores the four values, then applies them.
void plot_window_set(float x1, float y1, float x2, float y2);
// The window as the front end's canvas has it (a plan's at map
// coordinates), and the front end's entry that sets it so.
void plot_window_canvas_get(float& x1, float& y1, float& x2, float& y2);
void plot_window_canvas_set(double x1, double y1, double x2, double y2);
// "WINDOW X1 Y1 X2 Y2 =" and the four values as a message.
void plot_window_print();
float plot_window_diagonal();
// f times the window diagonal: the default distances of the core.
float plot_window_scaled(float f);
float plot_window_per_diagonal(float f);
// X1 <= x <= X2 and Y1 <= y <= Y2.
bool plot_point_in_window(PointSp point);
// Nearest integer, halves away from zero (2.5 gives 3, -2.5 gives -3);
// values beyond the integer range give its ends, NaN gives 0.
int plot_nint(float value);

// ---------------------------------------------------------------------------
// Viewport and clip box
// ---------------------------------------------------------------------------

// When the offsets and the viewport lie inside the device extent and the
// window has an area, the scale becomes the largest that fits the window
// into the viewport; otherwise an error line and no change.
void plot_viewport_scale();
// The clip box becomes (max(ix1, 0), max(iy1, 0), min(ix2, max x),
// min(iy2, max y)) when ix1 < ix2 and iy1 < iy2; otherwise an error line.
void plot_clip_box_set(int ix1, int iy1, int ix2, int iy2, int max_x, int max_y);
bool plot_point_in_clip_box(float x, float y);
// Back to (0, 0, 32767, 32767).
void plot_clip_box_reset();
