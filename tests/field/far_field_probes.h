// What the far-field tests share: the origins they place a model at (the
// origin and map coordinates), the rounding they allow, the points of a
// ring about an element, and a 12-point Gauss-Legendre rule for the area
// integrals their closed forms take.
#pragma once

#include <cmath>
#include <cstdio>
#include <string>

#include "positions/model_origin.h"

namespace far_field {

inline constexpr double kRoundings = 8.0;  // single-precision roundings allowed
inline constexpr double kEps = 5.96e-8;    // a rounding of single precision

struct Origin {
  double x, y;
};
inline constexpr Origin kOrigins[] = {{0.0, 0.0}, {500000.0, 6000000.0}};

// A point of a data line, (x, y) from the origin `o`.
inline std::string at(Origin o, double x, double y) {
  char text[80];
  std::snprintf(text, sizeof text, "%.4f %.4f", o.x + x, o.y + y);
  return text;
}

inline PointDp dp(PointSp z) { return PointDp(z.real(), z.imag()); }

// The points of a ring at `d` about `centre` (model coordinates), as the
// single-precision point the sums take.
template <typename F>
void around(PointDp centre, double d, F f) {
  for (int a = 0; a < 16; ++a) {
    const double angle = 0.39269908 * a + 0.1;
    f(point_sp(centre + d * PointDp(std::cos(angle), std::sin(angle))));
  }
}

// The positive half of the 12-point Gauss-Legendre rule on [-1, 1].
inline constexpr double kGaussNodes[6] = {0.1252334085114689, 0.3678314989981802, 0.5873179542866175,
                                          0.7699026741943047, 0.9041172563704749, 0.9815606342467192};
inline constexpr double kGaussWeights[6] = {0.2491470458134028, 0.2334925365383548, 0.2031674267230659,
                                            0.1600783285433462, 0.1069393259953184, 0.0471753363865118};

}  // namespace far_field
