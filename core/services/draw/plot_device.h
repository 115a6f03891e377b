// The plot device: the pens, the markers and the moves and lines of every
// drawing, its settings and the world-device conversions.
//
// Drawing is in world units (the model's x-y plane, 32-bit reals): every
// drawing module moves the pen, draws lines and plots markers through
// plot_move_draw, and the canvas maps its world window (set from the plot
// window, plot_window.h) to the screen.  Colour, line-type and marker
// selections take indices 1..10 (negative for a temporary choice), which
// four ten-entry tables turn into driver values.
#pragma once

#include <cstdint>

#include "command/types.h"

// Starts or restarts the plot device; keeps the canvas's view window.
void DRAWIN();
// PAGE: records the page, restarts the device, clears the page, resets the
// pens.
void plot_new_page();
// Colour and line type back to index 1; the text area back to its start.
void plot_defaults_reset();
void plot_colour_set(int index);
void plot_line_type_set(int index);
// 1 colour, 2 line type, 12 both: positive restores the base values,
// negative the current values.
void plot_pen_set(int code);
void plot_marker_type_set(int index);
void plot_marker_size_set(int index);
// Pen 0 moves to the point, 1 draws a line to it, -1 plots a marker at it;
// the point becomes current whatever the pen.
void plot_move_draw(PointSp point, int pen);
void plot_move_draw_xy(int pen, float x, float y);
// A dot: a circle of radius `size` (world units) around the point.
void plot_dot(PointSp point, float size);
// Rings the console bell unless a command file is running.
void plot_bell();
// PSET AUTOCLEAR: the contour batch is emptied before new contours.
bool plot_autoclear_get();
void plot_autoclear_set(bool on);

// ---------------------------------------------------------------------------
// Settings, code tables and conversions
// ---------------------------------------------------------------------------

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
// Palette entries 1..3 (RGB on 0..1000) and the palette-set flag.
void plot_palette_set(int entry, int red, int green, int blue);
int plot_palette_component(int entry, int component);
// Base and current pen colours.
int plot_base_colour();
int plot_current_colour();
// The device extent for a raster of rx by ry: the longer side 32767, the
// other in proportion.
void plot_extent_of_raster(int rx, int ry, int& extent_x, int& extent_y);
// The layer's start values (program start).
void plot_device_start_values();

// The settings command's device settings.  The device names are written
// into the device record, with the mode word (1 with LONG on, 3 off), by
// plot_device_record_write; the next DRAWIN uses them.
void plot_device_name_set(const char* name8);
void plot_long_switch_set(bool on);
void plot_device_record_write();
int plot_device_record_word(int word);  // 1..38
void plot_new_page_flag_set();
int plot_text_lines_get();
void plot_text_lines_set(int lines);
// Built-in palette n (1..4) becomes the palette; the palette-set flag and
// the colour switch go on.  Other numbers change nothing (false).
bool plot_palette_select(int n);
// The marker heights that the settings command copies into the marker-size
// table: entry n of 797, 1480, 2167, 2845, 3528 (n = 1..5).
int plot_size_value(int n);

// The driver effect of one code of a plot recording, without recording it
// again: 100 page, 101 device start, 103 window (data: offsets x, y and
// viewport x2, y2), 200 + c and 280 + c line and marker colour, 220 + i
// line type, 240 + i marker type, 260 + i marker size.  False for a code
// that is none of these.
bool plot_replay_code(int32_t code, const int32_t* data);

// The current point and the figure factor of relative moves.
PointSp plot_current_point();
void plot_figure_factor_set(PointSp factor);
// With line type 1 for the moment: a bar of length f * (X2 - X1) centred
// at b and perpendicular to a-b (vertical when a = b); ends at b.
void plot_end_bar(PointSp a, PointSp b, float fraction);

// World to device units with the window's lower-left corner, the scale and
// the figure offsets, and back.
void plot_world_to_device(float x, float y, int& ix, int& iy);
void plot_device_to_world(int ix, int iy, float& x, float& y);
void plot_extent_save();
void plot_extent_restore();
void plot_text_area_setup();
void plot_text_area_reset();
