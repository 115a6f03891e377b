// Switch places: where a field kernel changes from one form to another (a
// near form to a far series, a series to a shorter one, one box's sum to
// the next box's).  A kernel is one function written in several forms; at a
// switch place its value steps by the difference of the two forms there,
// which their truncation bounds.  The families name their places through
// routines of their own modules (curvi/curvi_switches.h and the like), so
// that tests and the generated models can probe the field on either side.
//
// A place is a circle (centre, radius) or a straight segment (a to b), in
// model coordinates.
#pragma once

#include "command/types.h"

struct SwitchPlace {
  bool segment = false;
  PointDp centre;       // a circle's
  double radius = 0.0;  // a circle's
  PointDp a, b;         // a segment's ends
};

SwitchPlace switch_circle(PointDp centre, double radius);
SwitchPlace switch_segment(PointDp a, PointDp b);

// The point at t in [0, 1) along the place (a circle from its centre's +x
// direction counter-clockwise, a segment from a to b), and the unit normal
// there (a circle's outward, a segment's to its left).
PointDp switch_place_point(const SwitchPlace& place, double t);
PointDp switch_place_normal(const SwitchPlace& place, double t);
