// Stand-ins for the well-area element modules until they are built.
#include "command/command_line.h"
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
