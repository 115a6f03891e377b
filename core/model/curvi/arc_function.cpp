// The arc of a curvilinear element from its end angles.
#include <cmath>

#include "curvi/curvi.h"

PointDp curvi_angles_to_arc(double t1, double t2) {
  if (t1 == 0.0 && t2 == 0.0) return {};
  const double u = std::tan(t1), v = std::tan(t2);
  // Angles of opposite tangents describe no arc through both ends.
  if (u + v == 0.0) return {};
  return {(u - v) / (2.0 * (u + v)), u * v / (u + v)};
}
