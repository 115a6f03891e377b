// Measured heads and zone constants.
//
// Zone constants: one per property zone, set from the reference head of the
// zone's layer before every solution and, while the SOLV switch of the
// AQUIFER command is on, added to the discharge potential of every point
// inside the zone.  A zone's constant is the potential of the reference
// head with the zone's properties minus the same with the properties
// around it (its parent zone, or the layer defaults), so that the sum over
// nested zones is the potential difference of the innermost zone.
#pragma once

#include "command/types.h"

// The SOLV switch of the AQUIFER command (on at start).
bool mhead_solve_on();
void mhead_solve_set(bool on);

void zone_constants_clear();
void zone_constants_from_reference();
// (sum of the constants of the zones of the layer containing z, 0) while
// SOLV is on, else (0, 0).  The second routine is an identical copy.
void zone_constants_potential(PointDp& value, int layer, PointDp z);
void zone_constants_potential2(PointDp& value, int layer, PointDp z);
// The constant of zone `zone` when z lies in its polygon, else 0.
double zone_constant_at(int zone, PointDp z);
// Runs the point-in-polygon test of every zone of the layer while SOLV is
// on, without using the answers.
void zone_constants_touch(int layer, PointDp z);
