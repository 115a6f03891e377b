// The canvas drawing driver: the bottom of the core's plotting.
//
// The plot device layer calls the driver to open and reset the device, to
// set line, marker and text attributes and palette entries, and to move,
// draw and mark points; each call becomes a call of the bridge that reaches
// the front end's canvas.  Points are in world units (the canvas maps its
// world window to the screen).  Only the screen is a device: the device
// names "DISPLAY2" (colour) and "DISPLAY " (black and white) select it.
//
// Records: the device record of the device layer (38 words; words 1-19 are
// the attribute words: mode, line type, line colour, marker type, marker
// colour, one word, text colour, four words, the device name as eight
// character codes) and the capability record that the driver fills at open
// (word 46 device class, 0 for the screen and -1 after a reset; words 52,
// 53 raster size x, y; word 59 error number).  Word numbers are 1-based.
#pragma once

#include <cstdint>

inline constexpr int kDeviceRecordWords = 38;
inline constexpr int kCapabilityWords = 66;
inline constexpr int kCapDeviceClass = 46;
inline constexpr int kCapRasterX = 52;
inline constexpr int kCapRasterY = 53;
inline constexpr int kCapErrorNumber = 59;

// The nominal canvas size in pixels that the driver assumes when the front
// end does not report one, so that the raster and the text grid stay
// positive.
inline constexpr int kDriverCanvasPixels = 1000;

void plot_drv_open(const int32_t* device_record, int32_t* capability);
void plot_drv_reset();
int plot_drv_status();
int plot_drv_error_number();
void plot_drv_move(double x, double y);
void plot_drv_draw(double x, double y);
void plot_drv_marker(double x, double y);
void plot_drv_clear_page();
void plot_drv_line_colour_set(int colour);
void plot_drv_marker_colour_set(int colour);
void plot_drv_text_colour_set(int colour);
void plot_drv_line_type_set(int line_type);
// The same, called by the front end before it draws through plot_move_draw.
void plot_drv_line_type_set_fe(int line_type);
void plot_drv_marker_type_set(int marker_type);
// Marker size in pixels: code 1 gives 12, 2 gives 17, 3 gives 10, others 14.
void plot_drv_marker_size_set(int size_code);
// Palette entry n (1..3) from an RGB triple on a scale of 0..1000; the
// triple is copied to `copy`.
void plot_drv_palette_entry_set(int n, const int32_t* rgb, int32_t* copy);
// Text metrics: out[7] = columns, rows, columns, rows, 1, raster x, raster y.
void plot_drv_text_metrics(float width_factor, float height_factor, int32_t* out);
void plot_drv_text_cursor_set(float x, float y, float& out_x, float& out_y);
void plot_drv_text_cursor_reset();

// The mouse word of PSET MOUSE; nothing in the driver reads it.
void plot_drv_mouse_set(bool on);
bool plot_drv_mouse_get();

// Read-back of the driver state, for the device layer and its tests.
int plot_drv_attribute(int word);       // 1..19
int plot_drv_pen_map(int colour);       // 1..10
int plot_drv_marker_pixels();
