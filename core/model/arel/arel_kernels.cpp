// The area elements' block sums and their far series (arel_kernels.h).
//
// The series by Horner's rule in single precision, the logarithm's modulus
// and phase by lane_math.h.  This file is built without fused
// multiply-adds and at a level that vectorises its loops (see
// linesink_kernels.cpp): every variant then gives the bits of the scalar
// form.
#include "arel/arel_kernels.h"

#include <algorithm>

#include "framework/kernel_variants.h"
#include "numeric/lane_math.h"

namespace {

constexpr int kBlock = 64;
constexpr int kTerms = kArelFarCoefs;

// The reciprocal u of the offset, formed in double and rounded, and
// sum_k c_k u^(k-1) (c given by columns: c_re[k], c_im[k]).
[[gnu::always_inline]] inline void series(float dx, float dy, const float* c_re, const float* c_im, int stride,
                                          float& ux, float& uy, float& px, float& py) {
  const double x = dx, y = dy, norm = x * x + y * y;
  ux = static_cast<float>(x / norm);
  uy = static_cast<float>(-y / norm);
  px = c_re[(kTerms - 1) * stride];
  py = c_im[(kTerms - 1) * stride];
  // Unrolled, so that the loop over the elements holds no inner loop.
#pragma GCC unroll 16
  for (int k = kTerms - 2; k >= 0; --k) {
    const float x = (px * ux - py * uy) + c_re[k * stride];
    py = (px * uy + py * ux) + c_im[k * stride];
    px = x;
  }
}

// The far potential: s [T (ln|d|^2/2 + i arg d) + u P(u)].
[[gnu::always_inline]] inline void far_omega(float dx, float dy, const float* c_re, const float* c_im, int stride,
                                             float s, float T, float& re, float& im) {
  float ux, uy, px, py;
  series(dx, dy, c_re, c_im, stride, ux, uy, px, py);
  const float qx = ux * px - uy * py, qy = ux * py + uy * px;
  const float a = 0.5f * lane_log(dx * dx + dy * dy);
  const float b = lane_atan2(dy, dx);
  re = s * (T * a + qx);
  im = s * (T * b + qy);
}

// The far discharge: -(factor) u [T - u Q(u)], factor = fx + i fy.
[[gnu::always_inline]] inline void far_discharge(float dx, float dy, const float* c_re, const float* c_im, int stride,
                                                 float fx, float fy, float T, float& re, float& im) {
  float ux, uy, px, py;
  series(dx, dy, c_re, c_im, stride, ux, uy, px, py);
  const float ax = ux * px - uy * py, ay = ux * py + uy * px;
  const float bx = T - ax, by = -ay;
  const float qx = ux * bx - uy * by, qy = ux * by + uy * bx;
  re = -(fx * qx - fy * qy);
  im = -(fx * qy + fy * qx);
}

// The arrays of a block, each by list position.
struct Block {
  alignas(64) float dx[kBlock], dy[kBlock], a[kBlock], b[kBlock], T[kBlock], st[kBlock];
  alignas(64) float c_re[kTerms][kBlock], c_im[kTerms][kBlock];
  alignas(64) float re[kBlock], im[kBlock];
};

// The far terms of m elements, coefficient k of element j at
// c_re[k stride + j] (the arrays do not overlap: the loops vectorise only
// when told).
[[gnu::always_inline]] inline void terms_omega(const float* __restrict dx, const float* __restrict dy,
                                               const float* __restrict c_re, const float* __restrict c_im, int stride,
                                               const float* __restrict s, const float* __restrict T,
                                               const float* __restrict st, int m, float* __restrict re,
                                               float* __restrict im) {
  for (int j = 0; j < m; ++j) {
    float r, i;
    far_omega(dx[j], dy[j], c_re + j, c_im + j, stride, s[j], T[j], r, i);
    re[j] = st[j] * r;
    im[j] = st[j] * i;
  }
}

[[gnu::always_inline]] inline void terms_discharge(const float* __restrict dx, const float* __restrict dy,
                                                   const float* __restrict c_re, const float* __restrict c_im,
                                                   int stride, const float* __restrict fx, const float* __restrict fy,
                                                   const float* __restrict T, const float* __restrict st, int m,
                                                   float* __restrict re, float* __restrict im) {
  for (int j = 0; j < m; ++j) {
    float r, i;
    far_discharge(dx[j], dy[j], c_re + j, c_im + j, stride, fx[j], fy[j], T[j], r, i);
    re[j] = st[j] * r;
    im[j] = st[j] * i;
  }
}

// The block sum: offsets and the elements' constants in list order (a
// block of consecutive elements reads the columns in place, another gathers
// them), the far terms in one loop that vectorises, the near ones by
// `near`, the terms added into fixed parts by list position.
template <bool kOmega>
[[gnu::always_inline]] inline PointDp block_sum(const int32_t* list, int count, PointSp z, float reach,
                                                float tolerance, ArelNearUnit near) {
  const ArelTables& t = arel_tables();
  const ArelKernelColumns& col = t.columns;
  Block k;
  KernelSums sums;
  for (int start = 1; start <= count; start += kBlock) {
    const int m = std::min(kBlock, count - start + 1);
    const int32_t* l = list + start;
    if (kernel_block_is_run(l, m)) {
      // Consecutive elements: the offsets (arel_far_offset's operations)
      // and the constants from the columns in place.
      const int first = l[0];
      const float zx = z.real(), zy = z.imag();
      for (int j = 0; j < m; ++j) {
        const int n = first + j;
        const double x = zx - col.z1x[n];
        const double y = zy - col.z1y[n];
        const double c = col.inverse_dx[n], e = col.inverse_dy[n];
        const float X = static_cast<float>(x * c - y * e);
        const float Y = static_cast<float>(x * e + y * c);
        k.dx[j] = X - col.zcx[n];
        k.dy[j] = Y - col.zcy[n];
      }
      if (kOmega)
        terms_omega(k.dx, k.dy, &col.far_re[0][first], &col.far_im[0][first], ArelKernelColumns::kStride,
                    col.area_scale + first, col.net + first, t.strength + first, m, k.re, k.im);
      else
        terms_discharge(k.dx, k.dy, &col.slope_re[0][first], &col.slope_im[0][first], ArelKernelColumns::kStride,
                        col.discharge_fx + first, col.discharge_fy + first, col.net + first, t.strength + first, m,
                        k.re, k.im);
    } else {
      for (int j = 0; j < m; ++j) {
        const ArelGeometry& g = t.geo[l[j]];
        arel_far_offset(z.real(), z.imag(), g, k.dx[j], k.dy[j]);
        const PointSp* c = kOmega ? g.far_coef : g.far_slope_coef;
        for (int n = 0; n < kTerms; ++n) {
          k.c_re[n][j] = c[n].real();
          k.c_im[n][j] = c[n].imag();
        }
        if (kOmega) {
          k.a[j] = g.area_scale;
        } else {
          k.a[j] = g.discharge_scale.real();
          k.b[j] = g.discharge_scale.imag();
        }
        k.T[j] = g.net;
        k.st[j] = t.strength[l[j]];
      }
      if (kOmega)
        terms_omega(k.dx, k.dy, &k.c_re[0][0], &k.c_im[0][0], kBlock, k.a, k.T, k.st, m, k.re, k.im);
      else
        terms_discharge(k.dx, k.dy, &k.c_re[0][0], &k.c_im[0][0], kBlock, k.a, k.b, k.T, k.st, m, k.re, k.im);
    }
    for (int j = 0; j < m; ++j) {
      const bool far = kOmega ? arel_far_at(k.dx[j], k.dy[j], reach)
                              : arel_discharge_far_at(k.dx[j], k.dy[j], reach, tolerance, t.geo[l[j]]);
      if (far) continue;
      const PointSp v = t.strength[l[j]] * near(z, l[j]);
      k.re[j] = v.real();
      k.im[j] = v.imag();
    }
    sums.add(k.re, k.im, m);
  }
  return PointDp(sums.total_re(), sums.total_im());
}

using OmegaSum = VariantKernel<block_sum<true>>;
using DischargeSum = VariantKernel<block_sum<false>>;

// The coefficients of one element as columns of stride 1.
struct Columns {
  float re[kTerms], im[kTerms];
  explicit Columns(const PointSp* c) {
    for (int n = 0; n < kTerms; ++n) {
      re[n] = c[n].real();
      im[n] = c[n].imag();
    }
  }
};

}  // namespace

PointSp arel_far_omega(float dx, float dy, const ArelGeometry& g) {
  const Columns c(g.far_coef);
  float re, im;
  far_omega(dx, dy, c.re, c.im, 1, g.area_scale, g.net, re, im);
  return PointSp(re, im);
}

PointSp arel_far_discharge(float dx, float dy, const ArelGeometry& g) {
  const Columns c(g.far_slope_coef);
  float re, im;
  far_discharge(dx, dy, c.re, c.im, 1, g.discharge_scale.real(), g.discharge_scale.imag(), g.net, re, im);
  return PointSp(re, im);
}

PointDp arel_omega_block_sum(const int32_t* list, int count, PointSp z, float reach, ArelNearUnit near) {
  return OmegaSum::pick()(list, count, z, reach, 0.0f, near);
}

PointDp arel_discharge_block_sum(const int32_t* list, int count, PointSp z, float reach, float tolerance,
                                 ArelNearUnit near) {
  return DischargeSum::pick()(list, count, z, reach, tolerance, near);
}
