// Stand-ins for the plot modules until they are built.
#include <string>

#include "bridge/gui.h"
#include "command/command_line.h"
#include "command/messages.h"
#include "plot/plot.h"

namespace {
std::string g_title = "UNNAMED         ";
int g_marker = 1;
}

void grid_title_set(std::string_view text) {
  g_title = std::string(text.substr(0, 16));
  g_title.resize(16, ' ');
}
void grid_title_get(char* text16) { g_title.copy(text16, 16); }
void grid_title_print() { msg_text(kMsgMessage, "PROJECT:  " + g_title); }
void grid_input(float*, int&, int) { cmd_flags().illegal = true; }
void grid_invalidate() {}
bool grid_is_missing() { return true; }
void plot_contour_input(float*, int32_t*) { cmd_flags().illegal = true; }
void plot_contours_draw(float*, int32_t*) {}
void DRAWIN() {}
void plot_defaults_reset() {}
void plot_window_apply() {}
void plot_window_print() {}
void plot_window_input() { cmd_flags().illegal = true; }
void plot_view_input() { cmd_flags().illegal = true; }
void plot_new_page() {}
void fiplot_input() { cmd_flags().illegal = true; }
void map_input() { cmd_flags().illegal = true; }
void DRAWSET() { cmd_flags().illegal = true; }
void fiplot_close() {}
void map_draw() {}
void plot_bell() {}
void plot_fit_window_set(bool) {}
void plot_move_draw(PointSp point, int pen) {
  if (pen == 0)
    gui_move_to(point.real(), point.imag());
  else if (pen == 1)
    gui_line_to(point.real(), point.imag());
  else if (pen == -1)
    gui_draw_marker(point.real(), point.imag(), 10, static_cast<char>('0' + g_marker % 10));
}
void plot_marker_type_set(int marker) { g_marker = marker; }
void grid_values_transfer(float*, int, int, int, int& error) { error = 0; }
void grid_compute(float*, int, int) {}
void plot_cleared_set(bool) {}
void plot_contour_auto(float*, int32_t*, bool, int& count, float&, float&, float&, int& error, int) {
  count = 0;
  error = 1;
}
void grid_file_write(float*, int, int, int, int& status) { status = 0; }
void grid_file_read(float*, int, int, int, int& status) { status = 0; }
void grid_header_transfer(int, int, int&) {}
void grid_difgrid_read(float*, int, int, int& status) { status = -1; }

void plot_colour_set(int) {}
void plot_line_type_set(int) {}
void plot_marker_size_set(int) {}
void plot_pen_set(int) {}
void plot_dot(PointSp point, float size) { gui_draw_point(point.real(), point.imag(), size); }
void plot_window_reset() {}
void map_reset() {}
