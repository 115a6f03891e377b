// Logarithm and arc tangent in single precision written without branches,
// so that a loop over many arguments runs in vector registers, and with
// the same operations in every instruction set: a scalar call and any
// vector width give the same bits (as long as no multiply is fused with an
// add, which the vector variants of the field kernels do not enable).
//
// lane_log: x = m 2^e with m in [sqrt(1/2), sqrt(2)), ln m from a degree-9
// polynomial in m - 1, e ln 2 added in two parts; within 2 roundings of
// ln x for normal positive x (numeric tests measure it).
// lane_atan2: the octant reduction to |t| <= tan(pi/8) and a degree-9 odd
// polynomial; within 2 roundings of the angle, the principal value in
// (-pi, pi] with the sign of y (-0 gives -pi on the negative axis, as
// std::atan2 does); 0 at the origin.
#pragma once

#include <cstdint>
#include <cstring>

[[gnu::always_inline]] inline float lane_log(float x) {
  uint32_t bits;
  std::memcpy(&bits, &x, sizeof bits);
  const int32_t exponent = static_cast<int32_t>((bits >> 23) & 0xffu) - 126;
  const uint32_t mantissa_bits = (bits & 0x007fffffu) | 0x3f000000u;  // m in [1/2, 1)
  float m;
  std::memcpy(&m, &mantissa_bits, sizeof m);
  const bool small = m < 0.707106781186547524f;
  const float t = (small ? m + m : m) - 1.0f;
  const float e = static_cast<float>(exponent - (small ? 1 : 0));
  const float z = t * t;
  float p = 7.0376836292e-2f;
  p = p * t - 1.1514610310e-1f;
  p = p * t + 1.1676998740e-1f;
  p = p * t - 1.2420140846e-1f;
  p = p * t + 1.4249322787e-1f;
  p = p * t - 1.6668057665e-1f;
  p = p * t + 2.0000714765e-1f;
  p = p * t - 2.4999993993e-1f;
  p = p * t + 3.3333331174e-1f;
  float y = t * (z * p);
  y += -2.12194440e-4f * e;
  y += -0.5f * z;
  return (t + y) + 0.693359375f * e;
}

[[gnu::always_inline]] inline float lane_atan2(float y, float x) {
  const float ax = x < 0.0f ? -x : x, ay = y < 0.0f ? -y : y;
  const bool steep = ay > ax;
  const float high = steep ? ay : ax, low = steep ? ax : ay;
  // low/high in [0, 1]; 0 at the origin.
  // (Both quotients are formed for every argument, so that the selection
  // needs no branch.)
  const float a = low / (high > 0.0f ? high : 1.0f);
  const bool upper = a > 0.414213562373095f;
  const float reduced = (a - 1.0f) / (a + 1.0f);
  const float t = upper ? reduced : a;
  const float z = t * t;
  float p = 8.05374449538e-2f;
  p = p * z - 1.38776856032e-1f;
  p = p * z + 1.99777106478e-1f;
  p = p * z - 3.33329491539e-1f;
  float r = (p * z) * t + t;
  r = upper ? 0.785398163397448f + r : r;
  r = steep ? 1.57079632679490f - r : r;
  r = x < 0.0f ? 3.14159265358979f - r : r;
  // The sign of y, its zero's sign too.
  uint32_t rb, yb;
  std::memcpy(&rb, &r, sizeof rb);
  std::memcpy(&yb, &y, sizeof yb);
  rb = (rb & 0x7fffffffu) | (yb & 0x80000000u);
  std::memcpy(&r, &rb, sizeof r);
  return r;
}
