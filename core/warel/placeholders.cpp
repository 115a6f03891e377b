// Stand-ins for the Bessel-well field functions until they are built.
#include "warel/bessel_wells.h"
#include "warel/warel.h"

PointDp bessel_potential(int, PointDp) { return {}; }
PointSp bessel_potential_r4(int, PointSp) { return {}; }
PointDp bessel_discharge(int, PointDp) { return {}; }
PointSp bessel_discharge_r4(int, PointSp) { return {}; }
void bessel_draw(int) {}
double bessel_leakage(int, int, PointDp, double) { return 0.0; }
void bessel_setup() {}
