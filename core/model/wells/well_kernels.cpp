// The wells' block kernels (well_kernels.h).  Built without fused
// multiply-adds and at a level that vectorises its loops (see
// linesink_kernels.cpp).
#include "wells/well_kernels.h"

#include <algorithm>
#include <cmath>

#include "elements/kernel_variants.h"
#include "numeric/lane_math.h"
#include "wells/wells.h"

namespace {

// Whether the offset lies outside the radius, compared in double precision.
[[gnu::always_inline]] inline bool outside(float dx, float dy, float rw) {
  const double x = dx, y = dy;
  return static_cast<double>(rw) < std::sqrt(x * x + y * y);
}

[[gnu::always_inline]] inline void omega_term(float dx, float dy, float rw, float q, float& re, float& im) {
  const float inverse = 1.0f / rw;
  const float x = dx * inverse, y = dy * inverse;
  const float a = kWellStrengthScale * (0.5f * lane_log(x * x + y * y));
  const float b = kWellStrengthScale * lane_atan2(dy, dx);
  // 1 or 0 by the radius: a product, so that the loop needs no branch (the
  // terms are finite at any offset, also at the centre).
  const float keep = outside(dx, dy, rw) ? 1.0f : 0.0f;
  re = (q * a) * keep;
  im = (q * b) * keep;
}

[[gnu::always_inline]] inline void discharge_term(float dx, float dy, float rw, float q, float& re, float& im) {
  const float r2 = dx * dx + dy * dy;
  const float inverse = kWellStrengthScale / (r2 != 0.0f ? r2 : 1.0f);
  const float a = -(dx * inverse), b = dy * inverse;
  const double x = dx, y = dy;
  const bool in = !(std::sqrt(x * x + y * y) < static_cast<double>(rw)) && x * x + y * y != 0.0;
  re = in ? q * a : 0.0f;
  im = in ? q * b : 0.0f;
}

// The arrays do not overlap (the loops vectorise only when told).
[[gnu::always_inline]] inline void omega_loop(const float* __restrict dx, const float* __restrict dy, const float* __restrict rw, const float* __restrict q, int m,
                                              float* __restrict re, float* __restrict im) {
  for (int j = 0; j < m; ++j) omega_term(dx[j], dy[j], rw[j], q[j], re[j], im[j]);
}

[[gnu::always_inline]] inline void discharge_loop(const float* __restrict dx, const float* __restrict dy, const float* __restrict rw, const float* __restrict q,
                                                  int m, float* __restrict re, float* __restrict im) {
  for (int j = 0; j < m; ++j) discharge_term(dx[j], dy[j], rw[j], q[j], re[j], im[j]);
}

// The block sums of well_omega_list and well_discharge_list.
template <bool kOmega>
[[gnu::always_inline]] inline void list_sum(const int* list, int count, const PointSp* zw, const float* rw_of,
                                            const float* q_of, PointSp z, KernelSums& sums) {
  constexpr int kBlock = kWellKernelBlock;
  alignas(64) float dx[kBlock], dy[kBlock], rw[kBlock], q[kBlock], re[kBlock], im[kBlock];
  const auto gather = [&](int j, int k) [[gnu::always_inline]] {
    const PointSp dz = z - zw[k];
    dx[j] = dz.real();
    dy[j] = dz.imag();
  };
  for (int start = 1; start <= count; start += kBlock) {
    const int m = std::min(kBlock, count - start + 1);
    const int* l = list + start;
    bool run = true;
    for (int j = 1; j < m; ++j) run = run && l[j] == l[0] + j;
    const float *rw_block = rw, *q_block = q;
    if (run) {
      for (int j = 0; j < m; ++j) gather(j, l[0] + j);
      rw_block = rw_of + l[0];
      q_block = q_of + l[0];
    } else {
      for (int j = 0; j < m; ++j) {
        gather(j, l[j]);
        rw[j] = rw_of[l[j]];
        q[j] = q_of[l[j]];
      }
    }
    if (kOmega)
      omega_loop(dx, dy, rw_block, q_block, m, re, im);
    else
      discharge_loop(dx, dy, rw_block, q_block, m, re, im);
    sums.add(re, im, m);
  }
}

using OmegaList = VariantKernel<list_sum<true>>;
using DischargeList = VariantKernel<list_sum<false>>;

}  // namespace

PointSp well_kernel_omega(PointSp dz, float rw) {
  float re, im;
  omega_term(dz.real(), dz.imag(), rw, 1.0f, re, im);
  return PointSp(re, im);
}

PointSp well_kernel_discharge(PointSp dz, float rw) {
  float re, im;
  discharge_term(dz.real(), dz.imag(), rw, 1.0f, re, im);
  return PointSp(re, im);
}

void well_omega_list(const int* list, int count, const PointSp* zw, const float* rw, const float* q, PointSp z,
                     KernelSums& sums) {
  OmegaList::pick()(list, count, zw, rw, q, z, sums);
}

void well_discharge_list(const int* list, int count, const PointSp* zw, const float* rw, const float* q, PointSp z,
                         KernelSums& sums) {
  DischargeList::pick()(list, count, zw, rw, q, z, sums);
}
