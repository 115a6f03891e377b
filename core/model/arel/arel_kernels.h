// The area elements' field kernels over many elements at once.
//
// A sum over a list of area elements at one point takes the elements in
// blocks: their local coordinates, and for those beyond the far circle
// their far series, in vector registers (lane_math.h's logarithm and arc
// tangent); the few within it by the closed form, one by one.  Each term is
// rounded to single precision and the terms are added in double precision
// in fixed parts (KernelSums), so that every vector variant
// (kernel_variants.h) gives the same bits.
//
// With d = Z - Zc (Zc the local corner average), u = 1/d and the prepared
// far coefficients a_k, the unit functions beyond the far circle are
//   omega = s [T log d + u sum_k a_k u^(k-1)],
//   W     = -(s/(z2 - z1)) u [T - u sum_k k a_k u^(k-1)],
// s the area scale, T twice the local area.
#pragma once

#include "arel/arel_tables.h"
#include "command/types.h"

// The local coordinate's offset from the corner average, d = (z - z1)/(z2 -
// z1) - Zc: the difference z - z1 in single precision, the product with the
// prepared 1/(z2 - z1) in double, rounded back, then Zc taken off.
[[gnu::always_inline]] inline void arel_far_offset(float zx, float zy, const ArelGeometry& g, float& dx, float& dy) {
  const double x = zx - g.z1.real();
  const double y = zy - g.z1.imag();
  const double c = g.inverse_d.real(), e = g.inverse_d.imag();
  const float X = static_cast<float>(x * c - y * e);
  const float Y = static_cast<float>(x * e + y * c);
  dx = X - g.loc_zc.real();
  dy = Y - g.loc_zc.imag();
}

// Whether the offset lies at `reach` or beyond (compared in double
// precision; every offset does for a reach of 0 or less).
[[gnu::always_inline]] inline bool arel_far_at(float dx, float dy, float reach) {
  const double x = dx, y = dy, r = reach;
  return r <= 0.0 || x * x + y * y >= r * r;
}

// The discharge takes the far series beyond this reach, and only where no
// corner's tolerance circle can hold the point (every corner lies within
// 1.5 of the corner average: the point is more than 4.5 side lengths from
// each, and a tolerance below 4 of them holds none).
float arel_discharge_reach(float far_factor);
[[gnu::always_inline]] inline bool arel_discharge_far_at(float dx, float dy, float reach, float tolerance,
                                                         const ArelGeometry& g) {
  return tolerance < 4.0f * g.length && arel_far_at(dx, dy, reach);
}

// The unit potential and discharge (strength 1) at an offset beyond the far
// circle, as the block sums take them.
PointSp arel_far_omega(float dx, float dy, const ArelGeometry& g);
PointSp arel_far_discharge(float dx, float dy, const ArelGeometry& g);

// Sums of strength times the unit function over list[1..count] at z; the
// elements within the far circle (`reach`, for the discharge also the
// corner tolerance) by `near`(z, n).
using ArelNearUnit = PointSp (*)(PointSp z, int n);
PointDp arel_omega_block_sum(const int32_t* list, int count, PointSp z, float reach, ArelNearUnit near);
PointDp arel_discharge_block_sum(const int32_t* list, int count, PointSp z, float reach, float tolerance,
                                 ArelNearUnit near);
