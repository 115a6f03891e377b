// Local coordinate of a point with respect to a segment, as the polygon
// geometry of this folder uses it.
//
// Z = (2z - z1 - z2)/(z2 - z1) maps z1 to -1 and z2 to +1; Im Z is positive
// to the left of the direction z1 -> z2 and |Im Z| = 2 distance / length.
// The quotient is formed by the conjugate formula without scaling, so that
// the results agree bit for bit with the line-element coordinate of the
// numerical library.  A segment of zero length has no local coordinate:
// callers test for it first.
#pragma once

#include "command/types.h"

namespace aquifer_geometry {

inline PointDp line_local(PointDp z, PointDp z1, PointDp z2) {
  const PointDp n = 2.0 * z - z1 - z2;
  const double dx = z2.real() - z1.real();
  const double dy = z2.imag() - z1.imag();
  const double d = dx * dx + dy * dy;
  return {(n.real() * dx + n.imag() * dy) / d, (n.imag() * dx - n.real() * dy) / d};
}

inline PointDp line_global(PointDp local, PointDp z1, PointDp z2) {
  return ((z2 - z1) * local + z1 + z2) * 0.5;
}

// Single-precision points: numerator and denominator are formed in single
// precision, divided in double precision and rounded back.
inline PointSp line_local_sp(PointSp z, PointSp z1, PointSp z2) {
  const PointSp n = 2.0f * z - z1 - z2;
  const PointSp dd = z2 - z1;
  const double nx = n.real(), ny = n.imag(), dx = dd.real(), dy = dd.imag();
  const double d = dx * dx + dy * dy;
  return {static_cast<float>((nx * dx + ny * dy) / d), static_cast<float>((ny * dx - nx * dy) / d)};
}

}  // namespace aquifer_geometry
