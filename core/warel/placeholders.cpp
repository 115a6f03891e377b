// Stand-ins for the well-area element modules until they are built.
#include "command/command_line.h"
#include "warel/warel.h"

void warel_input(double*, int, int32_t*, int) { cmd_flags().illegal = true; }
float warel_boundary_porosity(int, PointSp) { return 0.0f; }
void warel_prepare(double*, int, int32_t*, int) {}
void warel_list_lines(int, int) {}
