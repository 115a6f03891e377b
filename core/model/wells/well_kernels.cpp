// The wells' block kernels (well_kernels.h).  Built without fused
// multiply-adds and at a level that vectorises its loops (see
// linesink_kernels.cpp).
#include "wells/well_kernels.h"

#include <algorithm>
#include <cmath>

#include "framework/kernel_variants.h"
#include "numeric/lane_math.h"
#include "wells/wells.h"

namespace {

// Whether the offset lies outside the radius, compared in double precision.
[[gnu::always_inline]] inline bool outside(float dx, float dy, float rw) {
  const double x = dx, y = dy;
  return static_cast<double>(rw) < std::sqrt(x * x + y * y);
}

// The potential's term of a well at offset (dx, dy) with 1/rw `inverse`;
// `keep` whether the offset lies outside the radius.  With kReal the real
// part alone (`im` left as it is).
template <bool kReal>
[[gnu::always_inline]] inline void omega_part(float dx, float dy, float inverse, bool keep, float q, float& re,
                                              float& im) {
  const float x = dx * inverse, y = dy * inverse;
  const float a = kWellStrengthScale * (0.5f * lane_log(x * x + y * y));
  // 1 or 0 by the radius: a product, so that the loop needs no branch (the
  // terms are finite at any offset, also at the centre).
  const float k = keep ? 1.0f : 0.0f;
  re = (q * a) * k;
  if (kReal) return;
  const float b = kWellStrengthScale * lane_atan2(dy, dx);
  im = (q * b) * k;
}

[[gnu::always_inline]] inline void omega_term(float dx, float dy, float rw, float q, float& re, float& im) {
  omega_part<false>(dx, dy, 1.0f / rw, outside(dx, dy, rw), q, re, im);
}

// `in`: the offset is not below the radius and not zero.
[[gnu::always_inline]] inline void discharge_part(float dx, float dy, bool in, float q, float& re, float& im) {
  const float r2 = dx * dx + dy * dy;
  const float inverse = kWellStrengthScale / (r2 != 0.0f ? r2 : 1.0f);
  const float a = -(dx * inverse), b = dy * inverse;
  re = in ? q * a : 0.0f;
  im = in ? q * b : 0.0f;
}

[[gnu::always_inline]] inline void discharge_term(float dx, float dy, float rw, float q, float& re, float& im) {
  const double x = dx, y = dy;
  const bool in = !(std::sqrt(x * x + y * y) < static_cast<double>(rw)) && x * x + y * y != 0.0;
  discharge_part(dx, dy, in, q, re, im);
}

// The terms of a block from its offsets and its entries' constants; the
// radius compared through the bounds of |dz|^2 (the root's comparisons,
// without the root).  The arrays do not overlap (the loops vectorise only
// when told).
enum class Form { omega, phi, discharge };

template <Form kForm>
[[gnu::always_inline]] inline void block_terms(int m, const float* __restrict dx, const float* __restrict dy,
                                               const float* __restrict inverse, const double* __restrict at_most,
                                               const double* __restrict below, const float* __restrict q,
                                               float* __restrict re, float* __restrict im) {
  for (int j = 0; j < m; ++j) {
    const double x = dx[j], y = dy[j];
    const double r2 = x * x + y * y;
    if (kForm == Form::discharge) {
      discharge_part(dx[j], dy[j], !(r2 <= below[j]) && r2 != 0.0, q[j], re[j], im[j]);
    } else {
      float r = 0.0f, i = 0.0f;
      omega_part<kForm == Form::phi>(dx[j], dy[j], inverse[j], r2 > at_most[j], q[j], r, i);
      re[j] = r;
      if (kForm == Form::omega) im[j] = i;
    }
  }
}

// The block sums of well_omega_list, well_phi_list and well_discharge_list.
template <Form kForm>
[[gnu::always_inline]] inline void list_sum(const int* list, int count, const WellKernelColumns& c, PointSp z,
                                            KernelSums& sums) {
  constexpr int kBlock = kWellKernelBlock;
  alignas(64) float dx[kBlock], dy[kBlock], inverse[kBlock], q[kBlock], re[kBlock], im[kBlock];
  alignas(64) double at_most[kBlock], below[kBlock];
  const auto gather = [&](int j, int k) [[gnu::always_inline]] {
    const PointSp dz = z - c.z[k];
    dx[j] = dz.real();
    dy[j] = dz.imag();
  };
  for (int start = 1; start <= count; start += kBlock) {
    const int m = std::min(kBlock, count - start + 1);
    const int* l = list + start;
    const bool run = kernel_block_is_run(l, m);
    const float *inverse_block = inverse, *q_block = q;
    const double *at_most_block = at_most, *below_block = below;
    if (run) {
      const int k = l[0];
      for (int j = 0; j < m; ++j) gather(j, k + j);
      inverse_block = c.inverse_radius + k;
      at_most_block = c.at_most_radius + k;
      below_block = c.below_radius + k;
      q_block = c.q + k;
    } else {
      for (int j = 0; j < m; ++j) {
        const int k = l[j];
        gather(j, k);
        inverse[j] = c.inverse_radius[k];
        at_most[j] = c.at_most_radius[k];
        below[j] = c.below_radius[k];
        q[j] = c.q[k];
      }
    }
    block_terms<kForm>(m, dx, dy, inverse_block, at_most_block, below_block, q_block, re, im);
    if (kForm == Form::phi)
      sums.add_real(re, m);
    else
      sums.add(re, im, m);
  }
}

using OmegaList = VariantKernel<list_sum<Form::omega>>;
using PhiList = VariantKernel<list_sum<Form::phi>>;
using DischargeList = VariantKernel<list_sum<Form::discharge>>;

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

void well_omega_list(const int* list, int count, const WellKernelColumns& c, PointSp z, KernelSums& sums) {
  OmegaList::pick()(list, count, c, z, sums);
}

void well_phi_list(const int* list, int count, const WellKernelColumns& c, PointSp z, KernelSums& sums) {
  PhiList::pick()(list, count, c, z, sums);
}

void well_discharge_list(const int* list, int count, const WellKernelColumns& c, PointSp z, KernelSums& sums) {
  DischargeList::pick()(list, count, c, z, sums);
}
