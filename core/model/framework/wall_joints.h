// Walls that meet: the end of a wall on another wall.
//
// The jump of the discharge potential that a wall carries (a double-root
// leaky or impermeable element, a curvilinear leaky or impermeable string)
// falls to nothing at its open ends, where water flows round it.  Where
// such an end lies on another wall, at its end (two walls entered end to
// end) or on its line (a T), the heads on the two banks are held equal at
// that point, and the walls let water pass there as through a gap: two
// double-root walls of 9 points end to end across a uniform flow let nearly
// four times the flow against them pass 5 m from the joint and up to that
// flow 15 m from it, two curvilinear strings of three orders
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

// Whether the point `end` of the layer lies within `reach` of a leaky or
// impermeable wall of the layer other than the end's own (double-root
// element `own_droot`, curvilinear string `own_string`; 0 for none), or is
// an end of an open string whose two ends meet: a joint, where the heads of
// the end's two banks are held equal.
bool wall_end_meets_wall(int layer, PointDp end, double reach, int own_droot, int own_string);
