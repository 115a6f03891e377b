// Chord and arc geometry for the front end's curvilinear elements.
//
// Everything is in the local coordinate of the chord z1-z2,
// Z = (2z - z1 - z2)/(z2 - z1) (z1 at -1, z2 at +1).  An element of shape
// value b holds the points whose F(Z) = Z + b(Z^2 - 1) is real and between
// -1 and 1; of the two points sharing one value of F the bulge bound o
// picks one.  Angles are in radians.
#pragma once

#include "command/types.h"

// True, with p the foot of the perpendicular from z on the chord's line,
// when that foot lies beyond z2 (local coordinate above 1.0001).
bool curvi_project_beyond_end(PointDp z, PointDp z1, PointDp z2, PointDp& p);
// The angles t1 and t2 at the chord ends between the chord and the
// directions to z, the arc h through z (curvi_angles_to_arc) and its
// value s.
void curvi_end_angles(PointDp z1, PointDp z, PointDp z2, PointDp& h, double& s, double& t1, double& t2);
// The point whose local coordinate solves Z + b(Z^2 - 1) = a (the root
// picked by o); a straight element (b = 0) gives Z = a.
PointDp curvi_arc_point(PointDp a, PointDp b, double o, PointDp z1, PointDp z2);
// The same point copied into the caller's location (the front end's form).
void curvi_arc_point_into(PointDp& result, PointDp a, PointDp b, double o, PointDp z1, PointDp z2);
// True when the angle at z2 between the chord and the direction to z is at
// least `angle`.
bool curvi_end_angle_test(PointDp z, PointDp z1, PointDp z2, double angle);
// The sector 1..8 of the direction from za to zb in the chord's frame (5
// along the chord, 3 straight up, 7 straight down; 1 when za = zb).
int curvi_direction_sector(PointDp z1, PointDp z2, PointDp za, PointDp zb);
// p, the point of the element nearest to z by the element's map (an end
// point beyond the ends), and its distance d; true when d < tolerance.
bool curvi_nearest_arc_point(PointDp z, PointDp z1, PointDp z2, PointDp b, double o, PointDp& p, double& d,
                             double tolerance);
