// Plane geometry on world points (x + iy): intersections of lines and
// segments, and the foot of a perpendicular.  Pure functions.
#pragma once

#include <complex>

namespace aem {

using WorldPoint = std::complex<double>;

// The intersection of the infinite lines p1-p2 and q1-q2: 1 with the point
// in `out`; 0 for two vertical, two horizontal or two parallel lines (the
// comparisons of slopes are exact).
int LineIntersection(WorldPoint p1, WorldPoint p2, WorldPoint q1, WorldPoint q2, WorldPoint& out);
// The crossing of the segments p1-p2 and q1-q2 strictly inside both: 1
// with the point in `out`.  Touching at an end or along a shared edge is
// no crossing (0).
int SegmentIntersection(WorldPoint p1, WorldPoint p2, WorldPoint q1, WorldPoint q2, WorldPoint& out);
// Moves `point` to the foot of its perpendicular on the line a-b (to a
// when a and b coincide).
void ProjectOntoLine(WorldPoint& point, WorldPoint a, WorldPoint b);

// A point clicked on the canvas: the window gives its world coordinates in
// single precision, and each is taken as the shortest decimal that gives
// that single back (-169.6f is -169.6, not -169.6000061035156), the number
// a user would type for it.
WorldPoint ClickedPoint(float x, float y);
// The same for one coordinate.
double ClickedCoordinate(float value);

}  // namespace aem
