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

// Whether the point `end` of the layer lies within `reach` of a leaky or
// impermeable wall of the layer other than the end's own (double-root
// element `own_droot`, curvilinear string `own_string`; 0 for none), or is
// an end of an open string whose two ends meet; `at_end` says whether it
// lies within `reach` of one of that wall's ends.
bool wall_end_on_wall(int layer, PointDp end, double reach, int own_droot, int own_string, bool& at_end);

// The distance within which a wall's end counts as on another wall: a
// thousandth of the wall's length (of a string: of its chords).
double wall_joint_reach(double length);

// The solve's message that wall `number` (`wall` its kind's words) of the
// layer ends on another wall at `at`.
void wall_joint_report(const char* wall, int number, int layer, PointDp at, bool end_to_end);
