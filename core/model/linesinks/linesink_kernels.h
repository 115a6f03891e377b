// The line-sinks' field kernels over many elements at once.
//
// A sum over a list of line-sinks at one point takes the elements in blocks:
// their local coordinates, the far series of those beyond the far circle and
// the closed form of those within it, each in vector registers (lane_math.h's
// logarithm and arc tangent).  Each term is rounded to single precision and
// the terms are added in double precision in fixed parts (KernelSums), so
// that every vector variant (kernel_variants.h) gives the same bits.  The
// unit functions of one element (linesink_omega_of, linesink_discharge_of)
// take the same forms one at a time, with the same bits.
//
// The potential's sums come in two forms: the whole complex potential, and
// its real part alone (the heads), which leaves out the stream function's
// arc tangents where the real part does not need them.  The real part alone
// is the real part of the whole, bit for bit.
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
// The closed forms (strength 1) at z within the far circle, as the block
// sums take them: the potential at the local coordinate Z of z, the
// discharge at z moved off the element's ends (linesink_off_end).
PointSp linesink_near_omega(PointSp Z, const LinesinkShape& s);
PointSp linesink_near_discharge(PointSp z, const LinesinkShape& s);
// The point at which the discharge is evaluated: z moved off an end point
// within 1e-5 of it (or four roundings of x, where those are more), once
// more if rounding left it too close.
PointSp linesink_off_end(PointSp z, PointSp end);

// Sums of strength times the unit function over list[1..count] at z.
PointDp linesink_omega_block_sum(const int* list, int count, PointSp z);
PointDp linesink_discharge_block_sum(const int* list, int count, PointSp z);
// The real part of linesink_omega_block_sum, bit for bit.
double linesink_phi_block_sum(const int* list, int count, PointSp z);

// The unit potential (strength 1) of each of list[1..count] at z, as
// linesink_omega_of gives it, into re[0..count-1] and im[0..count-1]: the
// terms of the block sums of strength 1, far and near in vector registers.
// The rows of the solve take their columns from it.
void linesink_omega_units(const int* list, int count, PointSp z, float* re, float* im);
