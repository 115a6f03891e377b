// Stand-ins for the well-area element and Bessel-well modules until they
// are built: each answers as the family does with no element (a command
// module as a missing one does), under the name the built routine will
// have.  A built routine replaces its stand-in here.
#include "check/check.h"
#include "command/command_line.h"
#include "solve/file_sections.h"
#include "warel/warel.h"

void warel_input(double*, int, int32_t*, int) { cmd_flags().illegal = true; }
float warel_boundary_porosity(int, PointSp) { return 0.0f; }
void warel_prepare(double*, int, int32_t*, int) {}
void warel_list_lines(int, int) {}

PointDp bessel_potential(int, PointDp) { return {}; }
PointSp bessel_potential_r4(int, PointSp) { return {}; }
PointDp bessel_discharge(int, PointDp) { return {}; }
PointSp bessel_discharge_r4(int, PointSp) { return {}; }
PointDp warel_potential(int, PointDp) { return {}; }
PointDp warel_discharge(int, PointDp) { return {}; }
void bessel_reset() {}
void warel_reset() {}
void warel_draw(int) {}
void bessel_draw(int) {}
void warel_changed_set(bool) {}
double bessel_leakage(int, int, PointDp, double) { return 0.0; }
double warel_leakage(int, int, PointDp, double) { return 0.0; }

// The file sections move nothing; the check module is missing.
void bessel_restart_io(int, int, int&) {}
void warel_restart_io(int, int, int&) {}
void bessel_layout_io(int, int, int&, int) {}
void check_warel() { cmd_flags().illegal = true; }
