// The line-sinks' block sums and their far series (linesink_kernels.h).
//
// The far series in u = 1/Z (linesink_influence.cpp gives their origin):
//   Omega = s L/2 [ln |Z|^2 + 2 i arg Z + 2 ln(d/2) - u^2 P(u^2)],
//   W     = s L/d [-2 u Q(u^2)],
// P and Q polynomials of kLinesinkFarTerms terms, by Horner's rule in
// single precision.  This file is built without fused multiply-adds and at
// a level that vectorises its loops: every variant then gives the bits of
// the scalar form.
#include "linesinks/linesink_kernels.h"

#include <algorithm>

#include "elements/kernel_variants.h"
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

// The far potential of strength `strength`.
[[gnu::always_inline]] inline void far_omega(float X, float Y, float factor, float cre, float cim, float strength,
                                             float& re, float& im) {
  const float r2 = X * X + Y * Y;
  const float inverse = 1.0f / r2;
  const float ux = X * inverse, uy = -Y * inverse;
  const float vx = ux * ux - uy * uy, vy = 2.0f * (ux * uy);
  float px, py;
  horner(kFar.omega, vx, vy, px, py);
  const float tx = vx * px - vy * py, ty = vx * py + vy * px;
  const float a = ((lane_log(r2) + cre) - tx) * factor;
  const float b = ((2.0f * lane_atan2(Y, X) + cim) - ty) * factor;
  re = strength * a;
  im = strength * b;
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

constexpr int kBlock = 64;

// The far terms of a block: the local coordinates X, Y, the elements'
// constants a, b (and c for the potential) and strengths st, in one loop
// that vectorises.
template <bool kOmega>
[[gnu::always_inline]] inline void far_terms(int m, const float* __restrict X, const float* __restrict Y,
                                             const float* __restrict a, const float* __restrict b,
                                             const float* __restrict c, const float* __restrict st,
                                             float* __restrict re, float* __restrict im) {
  for (int j = 0; j < m; ++j) {
    float r, i;
    if (kOmega)
      far_omega(X[j], Y[j], a[j], b[j], c[j], st[j], r, i);
    else
      far_discharge(X[j], Y[j], a[j], b[j], st[j], r, i);
    re[j] = r;
    im[j] = i;
  }
}

// The block sum: local coordinates and the elements' constants in list
// order, the far terms by far_terms, the near ones by `near`, the terms
// added into fixed parts by list position.  A block of entries that follow
// each other (lists keep the order of entry) reads the constants in place;
// another gathers them.  The local coordinate takes linesink_local's
// operations, column by column.
template <bool kOmega>
[[gnu::always_inline]] inline PointDp block_sum(const int* list, int count, PointSp z, LinesinkNearUnit near) {
  const LinesinkShape* shape = linesink_shapes();
  const float* strength = linesink_strengths();
  const LinesinkShapeColumns& col = linesink_shape_columns();
  const float zx = z.real(), zy = z.imag();
  const float* const column_a = kOmega ? col.omega_factor : col.discharge_fx;
  const float* const column_b = kOmega ? col.omega_cx : col.discharge_fy;
  const float* const column_c = col.omega_cy;
  alignas(64) float X[kBlock], Y[kBlock], a[kBlock], b[kBlock], c[kBlock], st[kBlock], re[kBlock], im[kBlock];
  KernelSums sums;
  for (int start = 1; start <= count; start += kBlock) {
    const int m = std::min(kBlock, count - start + 1);
    const int* l = list + start;
    const auto local = [&](int j, int n) [[gnu::always_inline]] {
      const double x = (2.0f * zx - col.z1x[n]) - col.z2x[n];
      const double y = (2.0f * zy - col.z1y[n]) - col.z2y[n];
      const double cd = col.conj_dx[n], dd = col.conj_dy[n];
      X[j] = static_cast<float>((x * cd - y * dd) * col.inverse_norm_d[n]);
      Y[j] = static_cast<float>((x * dd + y * cd) * col.inverse_norm_d[n]);
    };
    bool run = true;
    for (int j = 1; j < m; ++j) run = run && l[j] == l[0] + j;
    if (run) {
      const int first = l[0];
      for (int j = 0; j < m; ++j) local(j, first + j);
      far_terms<kOmega>(m, X, Y, column_a + first, column_b + first, column_c + first, strength + first, re, im);
    } else {
      for (int j = 0; j < m; ++j) {
        const int n = l[j];
        local(j, n);
        a[j] = column_a[n];
        b[j] = column_b[n];
        c[j] = column_c[n];
        st[j] = strength[n];
      }
      far_terms<kOmega>(m, X, Y, a, b, c, st, re, im);
    }
    // Most blocks lie wholly beyond their elements' far circles.  (A loop
    // of its own: within the one of the far terms, the baseline variant
    // stays scalar.)
    int near_count = 0;
    for (int j = 0; j < m; ++j) near_count += far_at(X[j], Y[j]) ? 0 : 1;
    for (int j = 0; near_count > 0 && j < m; ++j) {
      if (far_at(X[j], Y[j])) continue;
      --near_count;
      const PointSp v = strength[l[j]] * near(z, shape[l[j]]);
      re[j] = v.real();
      im[j] = v.imag();
    }
    sums.add(re, im, m);
  }
  return PointDp(sums.total_re(), sums.total_im());
}

using OmegaSum = VariantKernel<block_sum<true>>;
using DischargeSum = VariantKernel<block_sum<false>>;

// The unit terms of a list at one point, block by block: the local
// coordinates and the far terms of strength 1 (a unit strength times the
// term is the term), then the near ones by `near`.
[[gnu::always_inline]] inline void omega_units(const int* list, int count, PointSp z, LinesinkNearUnit near,
                                               float* re, float* im) {
  const LinesinkShape* shape = linesink_shapes();
  const LinesinkShapeColumns& col = linesink_shape_columns();
  const float zx = z.real(), zy = z.imag();
  alignas(64) float X[kBlock], Y[kBlock], a[kBlock], b[kBlock], c[kBlock], one[kBlock];
  for (int j = 0; j < kBlock; ++j) one[j] = 1.0f;
  for (int start = 1; start <= count; start += kBlock) {
    const int m = std::min(kBlock, count - start + 1);
    const int* l = list + start;
    for (int j = 0; j < m; ++j) {
      const int n = l[j];
      const double x = (2.0f * zx - col.z1x[n]) - col.z2x[n];
      const double y = (2.0f * zy - col.z1y[n]) - col.z2y[n];
      const double cd = col.conj_dx[n], dd = col.conj_dy[n];
      X[j] = static_cast<float>((x * cd - y * dd) * col.inverse_norm_d[n]);
      Y[j] = static_cast<float>((x * dd + y * cd) * col.inverse_norm_d[n]);
      a[j] = col.omega_factor[n];
      b[j] = col.omega_cx[n];
      c[j] = col.omega_cy[n];
    }
    float* block_re = re + (start - 1);
    float* block_im = im + (start - 1);
    far_terms<true>(m, X, Y, a, b, c, one, block_re, block_im);
    for (int j = 0; j < m; ++j) {
      if (far_at(X[j], Y[j])) continue;
      const PointSp v = near(z, shape[l[j]]);
      block_re[j] = v.real();
      block_im[j] = v.imag();
    }
  }
}

using OmegaUnits = VariantKernel<omega_units>;

}  // namespace

bool linesink_far(PointSp Z) { return far_at(Z.real(), Z.imag()); }

PointSp linesink_far_omega(PointSp Z, const LinesinkShape& s) {
  float re, im;
  far_omega(Z.real(), Z.imag(), s.omega_factor, s.omega_constant.real(), s.omega_constant.imag(), 1.0f, re, im);
  return PointSp(re, im);
}

PointSp linesink_far_discharge(PointSp Z, const LinesinkShape& s) {
  float re, im;
  far_discharge(Z.real(), Z.imag(), s.discharge_factor.real(), s.discharge_factor.imag(), 1.0f, re, im);
  return PointSp(re, im);
}

PointDp linesink_omega_block_sum(const int* list, int count, PointSp z, LinesinkNearUnit near) {
  return OmegaSum::pick()(list, count, z, near);
}

PointDp linesink_discharge_block_sum(const int* list, int count, PointSp z, LinesinkNearUnit near) {
  return DischargeSum::pick()(list, count, z, near);
}

void linesink_omega_units(const int* list, int count, PointSp z, LinesinkNearUnit near, float* re, float* im) {
  OmegaUnits::pick()(list, count, z, near, re, im);
}
