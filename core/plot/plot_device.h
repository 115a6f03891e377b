// The plot device layer beyond what the rest of the core calls (plot.h):
// its settings for the settings command, the world-device conversions and
// the operations that no module calls yet.
#pragma once

#include <cstdint>

#include "command/types.h"

// Code tables: entries 1..10 (the supported-code count is not kept).
enum PlotTable : int { kColourTable = 0, kLineTypeTable = 1, kMarkerTypeTable = 2, kMarkerSizeTable = 3 };
int plot_table_entry(int table, int index);
void plot_table_entry_set(int table, int index, int value);
// Position of `value` among entries 1..10 of `table`; 1 when absent.
int plot_code_index(int value, int table);

// Switches of the settings command.
bool plot_colour_switch_get();
void plot_colour_switch_set(bool on);
bool plot_manual_colour_get();
void plot_manual_colour_set(bool on);
bool plot_page_switch_get();
void plot_page_switch_set(bool on);
bool plot_new_page_flag();
bool plot_text_switch_get();
void plot_text_switch_set(bool on);
void plot_pathline_text_set(bool on);
// Palette entries 1..3 (RGB on 0..1000) and the palette-set flag.
void plot_palette_set(int entry, int red, int green, int blue);
int plot_palette_component(int entry, int component);
// Base and current pen values.
int plot_base_colour();
int plot_current_colour();
int plot_base_line_type();
int plot_current_line_type();
// The device extent for a raster of rx by ry: the longer side 32767, the
// other in proportion.
void plot_extent_of_raster(int rx, int ry, int& extent_x, int& extent_y);
// The layer's start values (program start).
void plot_device_start_values();

// The current point and the figure factor of relative moves.
PointSp plot_current_point();
void plot_figure_factor_set(PointSp factor);
// Relative move/draw: the displacement, multiplied by the figure factor,
// is added to the current point and the pen applied there.
void plot_move_draw_relative(PointSp displacement, int pen);
void plot_move_draw_xy_relative(int pen, float dx, float dy);
// With line type 1 for the moment: a bar of length f * (X2 - X1) centred
// at b and perpendicular to a-b (vertical when a = b); ends at b.
void plot_end_bar(PointSp a, PointSp b, float fraction);

// World to device units with the window's lower-left corner, the scale and
// the figure offsets, and back.
void plot_world_to_device(float x, float y, int& ix, int& iy);
void plot_world_to_device_pair(PointSp point, int& ix, int& iy);
void plot_device_to_world(int ix, int iy, float& x, float& y);
void plot_device_to_world_pair(int ix, int iy, PointSp& point);
void plot_extent_save();
void plot_extent_restore();
void plot_text_area_setup();
void plot_text_area_reset();
