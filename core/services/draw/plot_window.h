// Viewport and clip box of the plot window (device units); the rest of the
// window's routines are services of plot.h.
#pragma once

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
