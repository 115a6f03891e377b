// Stand-ins for the aquifer modules until they are built.
#include "aquifer/aquifer.h"
#include "command/command_line.h"

void aquitard_input(double*, int, int32_t*, int) { cmd_flags().illegal = true; }
void zone_write_layout(int, int) {}
void aquitard_write_layout(int, int) {}

void aquitard_reset() {}
void zone_draw(int) {}
void aquitard_draw(int) {}
void aquifer_points_changed_set(bool) {}
void aquifer_changed_set(bool) {}
void bn_changed_set(bool) {}
void aquitard_changed_set(bool) {}
double aquitard_mresistance(int, int, PointDp) { return 0.0; }
