// Stand-ins for the aquifer modules until they are built.
#include "aquifer/aquifer.h"
#include "command/command_line.h"

void aquifer_input(double*, int, int32_t*, int) { cmd_flags().illegal = true; }
void aquitard_input(double*, int, int32_t*, int) { cmd_flags().illegal = true; }
void poly_input(int, int&, int&, int&, int&) { cmd_flags().illegal = true; }
void aquifer_stack_bases() {}
float zone_base_sp(int, PointSp) { return 0.0f; }
float zone_base_sp2(int, PointSp) { return 0.0f; }
void zone_write_layout(int, int) {}
void aquitard_write_layout(int, int) {}
