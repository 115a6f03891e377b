// The far sums of a curvilinear element's unknown terms at a row's point,
// four terms side by side in vector lanes.
//
// A row's point takes the far series of every term of an element
// (curvi_row_terms.h) at the same local coordinate: the sums run in the
// lanes of one vector, the terms' coefficients laid out by term index and
// lane, a lane past the element's terms zero.  Each lane gives the bits of
// the scalar sums of the kernels (num_horner_z, num_horner_z_recip_dz,
// num_horner_r8_z and num_horner_r8_recip_dz): the file is built without
// fused multiply-adds, the operations in the scalar order, in every
// variant (framework/kernel_variants.h).  Only reads its arguments.
#pragma once

#include "command/types.h"

// The lanes of a group of terms.
inline constexpr int kCurviRowLanes = 4;

enum class CurviRowSum : int {
  // sum f(k) w^k, complex f (a regular element's Phi / w).
  potential = 0,
  // d/dz sum f(k) z^-(k+1), complex f (a regular element's dPhi).
  discharge = 1,
  // sum f(k) w^k, real f (a tip's Phi / w).
  tip_potential = 2,
  // d/dz sum f(k) z^-(k+1), real f (a tip's dPhi).
  tip_discharge = 3,
};

// The sums of `groups` groups of kCurviRowLanes terms, n terms each
// (n >= 1): coefficient k of lane i of group g at
// re[(g * stride + k) * kCurviRowLanes + i] (its imaginary part in im
// likewise; none for a tip, im unread); w the reciprocal of the point's
// local coordinate (curvi_reciprocal).  The sum of lane j of the groups
// into out_re[j], out_im[j].
void curvi_row_far_sums(CurviRowSum form, const double* re, const double* im, int groups, int stride, int n, PointDp w,
                        double* out_re, double* out_im);

// The factors that make the sums of `groups` groups the terms' potentials
// Omega (or discharges W), in place, lane by lane as the scalar forms
// write them: of a regular element post * Omega(w sum) and
// post * W(sum); of a tip Omega(pre * (w sum)) and W(pre * sum), where
// Omega(phi) is phi / 2 pi (-i phi / 2 pi of a doublet string), and W(d)
// -d f of a regular element (i d f of a doublet string), d f of a tip
// (-i d f of a doublet string), f the element's `w_factor`.  `factor`
// holds each lane's post (or pre).
void curvi_row_far_finish(CurviRowSum form, int groups, const double* factor, bool doublet, PointDp w_factor, PointDp w,
                          double* re, double* im);
