// Line elements across the sides of aquifer zones.
//
// A zone side across which the aquifer's conductivity, thickness or base
// change carries a line doublet whose strength is a polynomial along the
// side.  Where the line of an element whose potential is not smooth there
// (a line-sink: a kink across its line, a singular point at its ends)
// crosses the side or ends on it, the jump the doublet must carry has a
// kink or a singular point at that place, which one polynomial over the
// whole side cannot follow: head and normal flow are then no longer
// continuous across the side.  So the side is cut there, as it is where a
// wall crosses it, and each piece gets its own doublet.
//
// The lines are those the families give (Family::kinked_lines); the cut
// points are places on the zone sides of the layer.
#pragma once

#include "command/types.h"

// The cut points of one layer at the most.
inline constexpr int kZoneCutCapacity = 6000;

// The points of the layer where a family's line crosses a zone side across
// which the aquifer changes, or ends on one (within a millionth of the
// longer of the line and the side, or the single-precision step of the
// end's position when that is larger: the end is then put onto the side).
// An end at a vertex of the zone, and a line that runs along the side, cut
// nothing.  Up to `capacity` of them go to `points`; their number.  `full`
// says that more were found than `capacity` holds (those are left out).
int zone_cut_points(int layer, PointDp* points, int capacity, bool& full);

// The reach above at z for a line of length `line` and a side of length
// `side`.
double zone_cut_reach(PointDp z, double line, double side);

// For each zone side of the layer across which the aquifer changes and on
// which the point z lies (within the reach above, `line` = |other - z|),
// away from its vertices, take(at, context) with the point on the side;
// `other` is another point of the line through z: a side that line runs
// along is left out.
void zone_sides_at(int layer, PointDp z, PointDp other, void (*take)(PointDp at, void* context), void* context);
