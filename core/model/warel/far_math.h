// The logarithm of the far forms of the well-area elements and the Bessel
// wells, which every well and warel takes at every point: ln z with its
// arc tangent reduced to a short series, within a few roundings of double
// precision (tests/warel/bessel_functions_test.cpp measures it).  Pure: safe
// on any thread.  Only the modules of this folder include it.
#pragma once

#include <cmath>

#include "command/types.h"

// atan2(y, x), the principal value in [-pi, pi] with the sign of y: the
// octant reduction to low/high in [0, 1], c = i/8 the nearest eighth of it
// (found by comparisons, not a quotient), and
//   atan(low/high) = atan c + atan t,  t = (low - c high)/(high + c low),
// |t| <= 1/16, whose odd series to t^13 leaves less than 2^-60 of it.  0
// at the origin.
inline double far_atan2(double y, double x) {
  static constexpr double kAtanEighths[9] = {0.0,
                                             0.12435499454676144,
                                             0.24497866312686414,
                                             0.35877067027057225,
                                             0.46364760900080609,
                                             0.55859931534356244,
                                             0.64350110879328437,
                                             0.71882999962162453,
                                             0.78539816339744828};
  const double ax = std::fabs(x), ay = std::fabs(y);
  const bool steep = ay > ax;
  const double high = steep ? ay : ax, low = steep ? ax : ay;
  int i = 0;
  for (int k = 0; k < 8; ++k) i += 16.0 * low > (2 * k + 1) * high ? 1 : 0;
  const double c = 0.125 * i;
  const double den = high + c * low;
  const double t = den > 0.0 ? (low - c * high) / den : 0.0;
  const double u = t * t, u2 = u * u;
  // 1 - u/3 + u^2/5 - ... + u^6/13 in two chains (the even and odd powers
  // of u).
  const double even = 1.0 + u2 * (1.0 / 5.0 + u2 * (1.0 / 9.0 + u2 * (1.0 / 13.0)));
  const double odd = -1.0 / 3.0 + u2 * (-1.0 / 7.0 + u2 * (-1.0 / 11.0));
  double r = kAtanEighths[i] + t * (even + u * odd);
  if (steep) r = 1.5707963267948966 - r;
  if (std::signbit(x)) r = 3.1415926535897931 - r;
  return std::signbit(y) ? -r : r;
}

// ln z, the principal value: ln |z| from |z|^2, arg z by far_atan2.
inline PointDp far_log(PointDp z) {
  return {0.5 * std::log(z.real() * z.real() + z.imag() * z.imag()), far_atan2(z.imag(), z.real())};
}
