// Stand-ins for the families of this subsystem that are not built yet.
#include "command/command_line.h"
#include "elements/elements.h"

PointSp well_omega_box(int, int, PointSp) { return {}; }
PointSp well_discharge_box(int, int, PointSp) { return {}; }
PointSp linesink_omega_box(int, int, PointSp) { return {}; }
PointSp linesink_discharge_box(int, int, PointSp) { return {}; }


