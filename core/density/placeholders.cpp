// Stand-ins for the variable-density modules until they are built.
#include "command/command_line.h"
#include "density/density.h"

void vden_input(double*, int, int32_t*, int, int32_t*) { cmd_flags().illegal = true; }
void vden_solve(bool&, double*, int, int32_t*, int, int32_t*) {}
