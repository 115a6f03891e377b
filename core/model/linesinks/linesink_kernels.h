// The line-sinks' field kernels over many elements at once.
//
// A sum over a list of line-sinks at one point takes the elements in blocks:
// their local coordinates, and for those beyond the far circle their far
// series, in vector registers (lane_math.h's logarithm and arc tangent);
// the few within it by the closed form, one by one.  Each term is rounded to
// single precision and the terms are added in double precision in fixed
// parts (KernelSums), so that every vector variant (kernel_variants.h)
// gives the same bits.
#pragma once

#include "command/types.h"
#include "linesinks/linesinks.h"

// The local coordinate of z, (2z - z1 - z2) conj(d)/|d|^2: the differences
// in single precision, the product in double, rounded back.
[[gnu::always_inline]] inline void linesink_local(float zx, float zy, const LinesinkShape& s, float& X, float& Y) {
  const double x = (2.0f * zx - s.z1.real()) - s.z2.real();
  const double y = (2.0f * zy - s.z1.imag()) - s.z2.imag();
  const double c = s.conj_d.real(), d = s.conj_d.imag();
  X = static_cast<float>((x * c - y * d) * s.inverse_norm_d);
  Y = static_cast<float>((x * d + y * c) * s.inverse_norm_d);
}

// Whether the local coordinate lies beyond the far circle.
bool linesink_far(PointSp Z);
// The unit potential and discharge (strength 1) at a local coordinate
// beyond the far circle, as the block sums take them.
PointSp linesink_far_omega(PointSp Z, const LinesinkShape& s);
PointSp linesink_far_discharge(PointSp Z, const LinesinkShape& s);

// Sums of strength times the unit function over list[1..count] at z; the
// elements within the far circle by `near`(z, shape).
using LinesinkNearUnit = PointSp (*)(PointSp z, const LinesinkShape& s);
PointDp linesink_omega_block_sum(const int* list, int count, PointSp z, LinesinkNearUnit near);
PointDp linesink_discharge_block_sum(const int* list, int count, PointSp z, LinesinkNearUnit near);

// The unit potential (strength 1) of each of list[1..count] at z, as
// linesink_omega_of gives it, into re[0..count-1] and im[0..count-1]: the
// far terms in vector registers, those within the far circle by `near`.
// The rows of the solve take their columns from it.
void linesink_omega_units(const int* list, int count, PointSp z, LinesinkNearUnit near, float* re, float* im);
