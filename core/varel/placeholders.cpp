// Stand-ins for the varel modules until they are built.
#include "command/command_line.h"
#include "varel/varel.h"

void varel_input(double*, int, int32_t*, int) { cmd_flags().illegal = true; }
float varel_boundary_porosity_sp(int, PointSp) { return 0.0f; }
void varel_restart_transfer(int, int, int&, double*, int, int32_t*, int32_t*, int32_t*, int32_t*) {}
void varel_list_lines(int, int) {}
void varel_draw(int) {}
