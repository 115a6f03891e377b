// Switch places of the field kernels.
#include "numeric/switch_places.h"

#include <cmath>

namespace {
constexpr double kTwoPi = 6.283185307179586;
}

SwitchPlace switch_circle(PointDp centre, double radius) {
  SwitchPlace p;
  p.centre = centre;
  p.radius = radius;
  return p;
}

SwitchPlace switch_segment(PointDp a, PointDp b) {
  SwitchPlace p;
  p.segment = true;
  p.a = a;
  p.b = b;
  return p;
}

PointDp switch_place_point(const SwitchPlace& place, double t) {
  if (place.segment) return place.a + t * (place.b - place.a);
  // t counts whole turns: t = 0.25 with radius 2 gives centre + (0, 2).
  return place.centre + std::polar(place.radius, kTwoPi * t);
}

PointDp switch_place_normal(const SwitchPlace& place, double t) {
  if (place.segment) {
    const PointDp d = place.b - place.a;
    // Multiplying by i turns d a quarter turn counter-clockwise: d = (2, 0) becomes (0, 2), then
    // (0, 1) once divided by its length, so a and b must differ.
    return PointDp(0.0, 1.0) * d / std::abs(d);
  }
  return std::polar(1.0, kTwoPi * t);
}
