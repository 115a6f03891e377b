// The line-sinks' block sums, their far series and their closed forms
// (linesink_kernels.h).
//
// The far series in u = 1/Z (linesink_influence.cpp gives their origin):
//   Omega = s L/2 [ln |Z|^2 + 2 i arg Z + 2 ln(d/2) - u^2 P(u^2)],
//   W     = s L/d [-2 u Q(u^2)],
// P and Q polynomials of kLinesinkFarTerms terms, by Horner's rule in
// single precision.  The closed forms within the far circle:
//   Omega = s L/2 [(Z+1) ln(Z+1) - (Z-1) ln(Z-1) + 2 ln(d/2) - 2],
//   W     = s L/d [ln(Z-1) - ln(Z+1)],
// ln a = ln |a|^2 / 2 + i arg a by lane_math.h's logarithm and arc tangent.
// This file is built without fused multiply-adds and at a level that
// vectorises its loops: every variant then gives the bits of the scalar
// form.
#include "linesinks/linesink_kernels.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "framework/kernel_variants.h"
#include "linesinks/linesink_switches.h"
#include "numeric/lane_math.h"

namespace {

struct FarCoefficients {
  float omega[kLinesinkFarTerms];
  float discharge[kLinesinkFarTerms];
};
// 1/((k+1)(2k+3)) and 1/(2k+1), k = 0 .. kLinesinkFarTerms - 1.
constexpr FarCoefficients far_coefficients() {
  FarCoefficients c{};
  for (int k = 0; k < kLinesinkFarTerms; ++k) {
    c.omega[k] = static_cast<float>(1.0 / ((k + 1.0) * (2.0 * k + 3.0)));
    c.discharge[k] = static_cast<float>(1.0 / (2.0 * k + 1.0));
  }
  return c;
}
constexpr FarCoefficients kFar = far_coefficients();

// The discharge is evaluated at least this far from an end point.
constexpr float kEndGuard = 1.0e-5f;

[[gnu::always_inline]] inline bool far_at(float X, float Y) {
  const double x = X, y = Y;
  return x * x + y * y >= kLinesinkFarRadius * kLinesinkFarRadius;
}

// p(v) = sum_k c[k] v^k, v = vx + i vy.
[[gnu::always_inline]] inline void horner(const float* c, float vx, float vy, float& px, float& py) {
  px = c[kLinesinkFarTerms - 1];
  py = 0.0f;
  for (int k = kLinesinkFarTerms - 2; k >= 0; --k) {
    const float x = c[k] + (px * vx - py * vy);
    py = px * vy + py * vx;
    px = x;
  }
}

// The far potential of strength `strength`; with kReal its real part
// alone (`im` is left as it is).
template <bool kReal>
[[gnu::always_inline]] inline void far_omega(float X, float Y, float factor, float cre, float cim, float strength,
                                             float& re, float& im) {
  const float r2 = X * X + Y * Y;
  const float inverse = 1.0f / r2;
  const float ux = X * inverse, uy = -Y * inverse;
  const float vx = ux * ux - uy * uy, vy = 2.0f * (ux * uy);
  float px, py;
  horner(kFar.omega, vx, vy, px, py);
  const float tx = vx * px - vy * py;
  re = strength * (((lane_log(r2) + cre) - tx) * factor);
  if (kReal) return;
  const float ty = vx * py + vy * px;
  im = strength * (((2.0f * lane_atan2(Y, X) + cim) - ty) * factor);
}

// The far discharge of strength `strength`: factor (fx + i fy).
[[gnu::always_inline]] inline void far_discharge(float X, float Y, float fx, float fy, float strength, float& re,
                                                 float& im) {
  const float r2 = X * X + Y * Y;
  const float inverse = 1.0f / r2;
  const float ux = X * inverse, uy = -Y * inverse;
  const float vx = ux * ux - uy * uy, vy = 2.0f * (ux * uy);
  float px, py;
  horner(kFar.discharge, vx, vy, px, py);
  const float qx = -2.0f * (ux * px - uy * py), qy = -2.0f * (ux * py + uy * px);
  re = strength * (fx * qx - fy * qy);
  im = strength * (fx * qy + fy * qx);
}

// a ln a, taken as its limit 0 where |a| <= kLinesinkEndTerm (|a| as the
// double-precision root of the double-precision sum of squares would
// tell, without the root).
[[gnu::always_inline]] inline void end_term(float ax, float ay, float& tx, float& ty) {
  const float l = 0.5f * lane_log(ax * ax + ay * ay);
  const float t = lane_atan2(ay, ax);
  const double x = ax, y = ay;
  const bool limit = x * x + y * y <= kLinesinkEndTermBound;
  tx = limit ? 0.0f : ax * l - ay * t;
  ty = limit ? 0.0f : ax * t + ay * l;
}

// The closed-form potential of strength `strength` at the local
// coordinate; with kReal its real part alone.
template <bool kReal>
[[gnu::always_inline]] inline void near_omega(float X, float Y, float factor, float cre, float cim, float strength,
                                              float& re, float& im) {
  float px, py, mx, my;
  end_term(X + 1.0f, Y, px, py);
  end_term(X - 1.0f, Y, mx, my);
  // ((T+ - T-) + 2 ln(d/2)) - 2, part by part.
  re = strength * (factor * (((px - mx) + cre) - 2.0f));
  if (kReal) return;
  im = strength * (factor * ((py - my) + cim));
}

// The closed-form discharge of strength `strength` at the local
// coordinate: factor (fx + i fy).
[[gnu::always_inline]] inline void near_discharge(float X, float Y, float fx, float fy, float strength, float& re,
                                                  float& im) {
  const float am = X - 1.0f, ap = X + 1.0f;
  const float lx = 0.5f * lane_log(am * am + Y * Y) - 0.5f * lane_log(ap * ap + Y * Y);
  const float ly = lane_atan2(Y, am) - lane_atan2(Y, ap);
  re = strength * (fx * lx - fy * ly);
  im = strength * (fx * ly + fy * lx);
}

// Whether z may lie within kEndGuard of the end (linesink_off_end moves it
// then).
[[gnu::always_inline]] inline bool by_end(float zx, float zy, float ex, float ey) {
  const float dx = zx - ex, dy = zy - ey;
  return std::fabs(dx) < kEndGuard && std::fabs(dy) < kEndGuard;
}

constexpr int kBlock = 64;

// The columns of a block's constants: a, b, c (the potential's factor and
// constant, or the discharge's factor) and the strengths.
struct BlockColumns {
  const float* a;
  const float* b;
  const float* c;
  const float* st;
};

// The terms of lanes 0 .. m - 1, in one loop that vectorises: the far
// series with kFar, else the closed form.
template <bool kOmega, bool kReal, bool kFarForm>
[[gnu::always_inline]] inline void terms(int m, const float* __restrict X, const float* __restrict Y,
                                         const float* __restrict a, const float* __restrict b,
                                         const float* __restrict c, const float* __restrict st, float* __restrict re,
                                         float* __restrict im) {
  for (int j = 0; j < m; ++j) {
    float r = 0.0f, i = 0.0f;
    if (kOmega && kFarForm)
      far_omega<kReal>(X[j], Y[j], a[j], b[j], c[j], st[j], r, i);
    else if (kOmega)
      near_omega<kReal>(X[j], Y[j], a[j], b[j], c[j], st[j], r, i);
    else if (kFarForm)
      far_discharge(X[j], Y[j], a[j], b[j], st[j], r, i);
    else
      near_discharge(X[j], Y[j], a[j], b[j], st[j], r, i);
    re[j] = r;
    if (!kReal) im[j] = i;
  }
}

// The lanes of a block of one form (`lane` their positions), gathered,
// their terms, and the terms put back at their positions.
template <bool kOmega, bool kReal, bool kFarForm>
[[gnu::always_inline]] inline void lane_terms(int n, const int* lane, const float* X, const float* Y,
                                              const BlockColumns& col, float* re, float* im) {
  alignas(64) float gx[kBlock], gy[kBlock], ga[kBlock], gb[kBlock], gc[kBlock], gs[kBlock], gr[kBlock], gi[kBlock];
  for (int k = 0; k < n; ++k) {
    const int j = lane[k];
    gx[k] = X[j];
    gy[k] = Y[j];
    ga[k] = col.a[j];
    gb[k] = col.b[j];
    gc[k] = col.c[j];
    gs[k] = col.st[j];
  }
  terms<kOmega, kReal, kFarForm>(n, gx, gy, ga, gb, gc, gs, gr, gi);
  for (int k = 0; k < n; ++k) {
    re[lane[k]] = gr[k];
    if (!kReal) im[lane[k]] = gi[k];
  }
}

// Strengths of 1 for a block of unit terms (a unit strength times the term
// is the term).
struct UnitStrengths {
  alignas(64) float v[kBlock];
};
constexpr UnitStrengths kUnitStrengths = [] {
  UnitStrengths u{};
  for (float& v : u.v) v = 1.0f;
  return u;
}();

// The terms of a block of m entries l[0..m-1] at z into re[0..m-1] and
// im[0..m-1]: local coordinates and the elements' constants in list order,
// each term by the form its local coordinate takes.  A block of one form
// runs its lanes in place; a block of both forms runs the lanes of the form
// that has fewer gathered apart, and where they are few the other form's
// in place over the whole block (a term computed in both forms keeps the
// right one).  A block of entries that follow each other (lists keep the
// order of entry) reads the constants in place; another gathers them.  The
// local coordinate takes linesink_local's operations, column by column.
// With kReal the potential's real part alone (`im` untouched); with kUnit
// the terms of strength 1, the unit functions.
template <bool kOmega, bool kReal, bool kUnit>
[[gnu::always_inline]] inline void block_terms(const int* l, int m, PointSp z, float* __restrict re,
                                               float* __restrict im) {
  const float* strength = linesink_strengths();
  const LinesinkShapeColumns& col = linesink_shape_columns();
  const float zx = z.real(), zy = z.imag();
  const float* const column_a = kOmega ? col.omega_factor : col.discharge_fx;
  const float* const column_b = kOmega ? col.omega_cx : col.discharge_fy;
  const float* const column_c = kOmega ? col.omega_cy : col.discharge_fy;
  alignas(64) float X[kBlock], Y[kBlock], a[kBlock], b[kBlock], c[kBlock], st[kBlock];
  alignas(64) int near_lane[kBlock], far_lane[kBlock];
  alignas(64) unsigned char near[kBlock];
  const auto local = [&](int j, int n) [[gnu::always_inline]] {
    const double x = (2.0f * zx - col.z1x[n]) - col.z2x[n];
    const double y = (2.0f * zy - col.z1y[n]) - col.z2y[n];
    const double cd = col.conj_dx[n], dd = col.conj_dy[n];
    X[j] = static_cast<float>((x * cd - y * dd) * col.inverse_norm_d[n]);
    Y[j] = static_cast<float>((x * dd + y * cd) * col.inverse_norm_d[n]);
  };
  const bool run = kernel_block_is_run(l, m);
  BlockColumns k{a, b, c, kUnit ? kUnitStrengths.v : st};
  if (run) {
    const int first = l[0];
    for (int j = 0; j < m; ++j) local(j, first + j);
    k = BlockColumns{column_a + first, column_b + first, column_c + first, kUnit ? kUnitStrengths.v : strength + first};
  } else {
    for (int j = 0; j < m; ++j) {
      const int n = l[j];
      local(j, n);
      a[j] = column_a[n];
      b[j] = column_b[n];
      c[j] = column_c[n];
      if (!kUnit) st[j] = strength[n];
    }
  }
  // Most blocks lie wholly beyond their elements' far circles.  (A loop
  // of its own: within the one of the terms, the baseline variant stays
  // scalar.)
  int near_count = 0;
  for (int j = 0; j < m; ++j) {
    near[j] = far_at(X[j], Y[j]) ? 0 : 1;
    near_count += near[j];
  }
  if (near_count == 0) {
    terms<kOmega, kReal, true>(m, X, Y, k.a, k.b, k.c, k.st, re, im);
  } else if (near_count == m) {
    terms<kOmega, kReal, false>(m, X, Y, k.a, k.b, k.c, k.st, re, im);
  } else {
    int nn = 0, nf = 0;
    for (int j = 0; j < m; ++j) {
      near_lane[nn] = j;
      far_lane[nf] = j;
      nn += near[j];
      nf += 1 - near[j];
    }
    if (4 * nn <= m) {
      terms<kOmega, kReal, true>(m, X, Y, k.a, k.b, k.c, k.st, re, im);
      lane_terms<kOmega, kReal, false>(nn, near_lane, X, Y, k, re, im);
    } else if (4 * nf <= m) {
      terms<kOmega, kReal, false>(m, X, Y, k.a, k.b, k.c, k.st, re, im);
      lane_terms<kOmega, kReal, true>(nf, far_lane, X, Y, k, re, im);
    } else {
      lane_terms<kOmega, kReal, true>(nf, far_lane, X, Y, k, re, im);
      lane_terms<kOmega, kReal, false>(nn, near_lane, X, Y, k, re, im);
    }
  }
  if (!kOmega && near_count > 0) {
    // The points near an end are moved off it, one element at a time.
    for (int j = 0; j < m; ++j) {
      const int n = l[j];
      if (!near[j] || !(by_end(zx, zy, col.z1x[n], col.z1y[n]) || by_end(zx, zy, col.z2x[n], col.z2y[n]))) continue;
      const PointSp v = (kUnit ? 1.0f : strength[n]) * linesink_near_discharge(z, linesink_shapes()[n]);
      re[j] = v.real();
      im[j] = v.imag();
    }
  }
}

// The block sum: each block's terms (block_terms) added into fixed parts by
// list position.  With kReal the potential's real part alone (`im_total`
// untouched).
template <bool kOmega, bool kReal>
[[gnu::always_inline]] inline void block_sum(const int* list, int count, PointSp z, double& re_total,
                                             double& im_total) {
  alignas(64) float re[kBlock], im[kBlock];
  KernelSums sums;
  for (int start = 1; start <= count; start += kBlock) {
    const int m = std::min(kBlock, count - start + 1);
    block_terms<kOmega, kReal, false>(list + start, m, z, re, im);
    if (kReal)
      sums.add_real(re, m);
    else
      sums.add(re, im, m);
  }
  re_total = sums.total_re();
  if (!kReal) im_total = sums.total_im();
}

[[gnu::always_inline]] inline PointDp omega_sum(const int* list, int count, PointSp z) {
  double re = 0.0, im = 0.0;
  block_sum<true, false>(list, count, z, re, im);
  return PointDp(re, im);
}
[[gnu::always_inline]] inline PointDp discharge_sum(const int* list, int count, PointSp z) {
  double re = 0.0, im = 0.0;
  block_sum<false, false>(list, count, z, re, im);
  return PointDp(re, im);
}
[[gnu::always_inline]] inline double phi_sum(const int* list, int count, PointSp z) {
  double re = 0.0, im = 0.0;
  block_sum<true, true>(list, count, z, re, im);
  return re;
}

using OmegaSum = VariantKernel<omega_sum>;
using DischargeSum = VariantKernel<discharge_sum>;
using PhiSum = VariantKernel<phi_sum>;

// The unit terms of a list at one point, block by block, in the forms and
// with the bits of the block sums' terms of strength 1.
[[gnu::always_inline]] inline void omega_units(const int* list, int count, PointSp z, float* re, float* im) {
  for (int start = 1; start <= count; start += kBlock)
    block_terms<true, false, true>(list + start, std::min(kBlock, count - start + 1), z, re + (start - 1),
                                   im + (start - 1));
}

using OmegaUnits = VariantKernel<omega_units>;

}  // namespace

bool linesink_far(PointSp Z) { return far_at(Z.real(), Z.imag()); }

PointSp linesink_far_omega(PointSp Z, const LinesinkShape& s) {
  float re, im;
  far_omega<false>(Z.real(), Z.imag(), s.omega_factor, s.omega_constant.real(), s.omega_constant.imag(), 1.0f, re, im);
  return PointSp(re, im);
}

PointSp linesink_far_discharge(PointSp Z, const LinesinkShape& s) {
  float re, im;
  far_discharge(Z.real(), Z.imag(), s.discharge_factor.real(), s.discharge_factor.imag(), 1.0f, re, im);
  return PointSp(re, im);
}

PointSp linesink_near_omega(PointSp Z, const LinesinkShape& s) {
  float re, im;
  near_omega<false>(Z.real(), Z.imag(), s.omega_factor, s.omega_constant.real(), s.omega_constant.imag(), 1.0f, re, im);
  return PointSp(re, im);
}

PointSp linesink_off_end(PointSp z, PointSp end) {
  for (int i = 0; i < 2; ++i) {
    const PointSp d = z - end;
    // A component of kEndGuard or more: the rounded modulus is too.
    if (std::fabs(d.real()) >= kEndGuard || std::fabs(d.imag()) >= kEndGuard) break;
    const double x = d.real(), y = d.imag();
    if (static_cast<float>(std::sqrt(x * x + y * y)) >= kEndGuard) break;
    const float step = std::fmax(kEndGuard, 4.0f * std::numeric_limits<float>::epsilon() * std::fabs(z.real()));
    z = PointSp(z.real() + step, z.imag());
  }
  return z;
}

PointSp linesink_near_discharge(PointSp z, const LinesinkShape& s) {
  const PointSp at = linesink_off_end(linesink_off_end(z, s.z1), s.z2);
  float X, Y, re, im;
  linesink_local(at.real(), at.imag(), s, X, Y);
  near_discharge(X, Y, s.discharge_factor.real(), s.discharge_factor.imag(), 1.0f, re, im);
  return PointSp(re, im);
}

PointDp linesink_omega_block_sum(const int* list, int count, PointSp z) { return OmegaSum::pick()(list, count, z); }

PointDp linesink_discharge_block_sum(const int* list, int count, PointSp z) {
  return DischargeSum::pick()(list, count, z);
}

double linesink_phi_block_sum(const int* list, int count, PointSp z) { return PhiSum::pick()(list, count, z); }

void linesink_omega_units(const int* list, int count, PointSp z, float* re, float* im) {
  OmegaUnits::pick()(list, count, z, re, im);
}
