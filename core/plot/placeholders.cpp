// Stand-ins for the plot modules not built yet: contours, binary grid
// files, plot settings, the plot recording command and the background map.
#include "command/command_line.h"
#include "plot/plot.h"

void plot_contour_input(float*, int32_t*) { cmd_flags().illegal = true; }
void plot_contours_draw(float*, int32_t*) {}
void plot_contour_auto(float*, int32_t*, bool, int& count, float&, float&, float&, int& error, int) {
  count = 0;
  error = 1;
}
void grid_values_transfer(float*, int, int, int, int& status) { status = 0; }
void grid_file_write(float*, int, int, int, int& status) { status = 0; }
void grid_file_read(float*, int, int, int, int& status) { status = 0; }
void grid_header_transfer(int, int, int&) {}
void grid_difgrid_read(float*, int, int, int& status) { status = -1; }
void fiplot_input() { cmd_flags().illegal = true; }
void fiplot_close() {}
void map_input() { cmd_flags().illegal = true; }
void map_draw() {}
void DRAWSET() { cmd_flags().illegal = true; }
