// Stand-ins for the aquifer modules until they are built.
#include "aquifer/aquifer.h"
#include "command/command_line.h"

// Raises the illegal-command flag, so the command is reported instead of passing silently as the
// empty routines below do.
void aquitard_input(double*, int, int32_t*, int) { cmd_flags().illegal = true; }
void bn_mark_near_point(PointDp) {}
void bn_clear_near_marks() {}
void aquitard_fit_mresistance(int, int, double*, int64_t) {}
void aquitard_fit_mhead(int, int, double*, int64_t) {}
void zone_write_layout(int, int) {}
void aquitard_write_layout(int, int) {}

// The family entries store the addresses of several of these routines, so the definitions must
// exist for the program to link.
void aquitard_reset() {}
void zone_draw(int) {}
void aquitard_draw(int) {}
void aquifer_points_changed_set(bool) {}
void aquifer_changed_set(bool) {}
void bn_changed_set(bool) {}
void aquitard_changed_set(bool) {}
// The look-ups answer 0, the same value that stands for a place where no aquitard data apply.
double aquitard_resistance(int, int, PointDp) { return 0.0; }
float aquitard_resistance_sp(int, int, PointSp) { return 0.0f; }
double aquitard_leakage(int, int, PointDp) { return 0.0; }
float aquitard_leakage_sp(int, int, PointSp) { return 0.0f; }
double aquitard_head(int, int, PointDp) { return 0.0; }
float aquitard_head_sp(int, int, PointSp) { return 0.0f; }
double aquitard_mresistance(int, int, PointDp) { return 0.0; }
double aquitard_mhead(int, int, PointDp) { return 0.0; }
