// Walls that meet: the end of a wall on another wall.
//
// The jump of the discharge potential that a wall carries (a double-root
// leaky or impermeable element, a curvilinear leaky or impermeable string)
// falls to nothing at its open ends, where water flows round it.  Where
// such an end lies on another wall, at its end (two walls entered end to
// end) or on its line (a T), the heads on the two banks are held equal at
// that point, and the walls let water pass there as through a gap, the
// more so the more control points they have: two double-root walls of 9
// points end to end across a uniform flow let five times the flow against
// them pass 6 to 14 m from the joint, two curvilinear strings of three orders
// 0.8 of it near the joint and a third of it 60 m off.  An open string
// whose two ends meet has such a gap too.  The solve says so for each such
// wall.  One curvilinear string through the joint holds there.
#pragma once

#include "command/types.h"

// The solve's message for wall `number` of the layer (`wall` its kind's
// words, "DOUBLE-ROOT WALL" or "CURVILINEAR WALL") with its ends a and b
// and its length, named by its first end that lies on another leaky or
// impermeable wall of the layer (within a thousandth of its length), with
// the remedy where that end is the other wall's end too; an open string
// whose two ends meet is named so too.  `own_droot` and `own_string` say
// which wall it is (0 for none).
void wall_ends_report(const char* wall, int number, int layer, PointDp a, PointDp b, double length, int own_droot,
                      int own_string);
