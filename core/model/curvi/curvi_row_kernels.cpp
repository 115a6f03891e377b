// The far sums of a curvilinear element's unknown terms, four lanes a
// vector (curvi_row_kernels.h).
#include "curvi/curvi_row_kernels.h"

#include <cstddef>

#include "framework/kernel_variants.h"

namespace {

constexpr int kLanes = kCurviRowLanes;
typedef double Lanes4 __attribute__((vector_size(kLanes * sizeof(double))));

// The lanes as they lie in the tables and the sums (no alignment beyond a
// double's).
typedef double Unaligned4 __attribute__((vector_size(kLanes * sizeof(double)), aligned(sizeof(double))));
#define LOAD(p) (*reinterpret_cast<const Unaligned4*>(p))
#define STORE(v, p) (*reinterpret_cast<Unaligned4*>(p) = (v))

// Each sum below runs G groups side by side, the groups' chains of
// dependent operations overlapping; group g's coefficients `step` values
// after group g - 1's, its sums kLanes after.

// Horner's rule in w of complex coefficients (num_horner_z).
template <int G>
[[gnu::always_inline]] inline void complex_horner(const double* re, const double* im, std::ptrdiff_t step, int n,
                                                  PointDp w, double* out_re, double* out_im) {
  const Lanes4 zero = {};
  const Lanes4 wr = zero + w.real(), wi = zero + w.imag();
  Lanes4 ar[G], ai[G];
  for (int g = 0; g < G; ++g) {
    ar[g] = LOAD(re + g * step + (n - 1) * kLanes);
    ai[g] = LOAD(im + g * step + (n - 1) * kLanes);
  }
  for (int k = n - 2; k >= 0; --k)
    for (int g = 0; g < G; ++g) {
      const Lanes4 r = ar[g] * wr - ai[g] * wi + LOAD(re + g * step + k * kLanes);
      const Lanes4 i = ar[g] * wi + ai[g] * wr + LOAD(im + g * step + k * kLanes);
      ar[g] = r;
      ai[g] = i;
    }
  for (int g = 0; g < G; ++g) {
    STORE(ar[g], out_re + g * kLanes);
    STORE(ai[g], out_im + g * kLanes);
  }
}

// d/dz sum f(k) z^-(k+1) = -w^2 sum (k + 1) f(k) w^k
// (num_horner_z_recip_dz; a real coefficient's imaginary part is zero).
template <int G, bool Real>
[[gnu::always_inline]] inline void recip_dz(const double* re, const double* im, std::ptrdiff_t step, int n, PointDp w,
                                            double* out_re, double* out_im) {
  const Lanes4 zero = {};
  const double wr = w.real(), wi = w.imag();
  const Lanes4 vr = zero + wr, vi = zero + wi;
  const Lanes4 top = zero + static_cast<double>(n);
  Lanes4 ar[G], ai[G];
  for (int g = 0; g < G; ++g) {
    ar[g] = top * LOAD(re + g * step + (n - 1) * kLanes);
    if constexpr (Real)
      ai[g] = top * zero;
    else
      ai[g] = top * LOAD(im + g * step + (n - 1) * kLanes);
  }
  for (int k = n - 1; k >= 1; --k) {
    const Lanes4 kk = zero + static_cast<double>(k);
    for (int g = 0; g < G; ++g) {
      const Lanes4 cr = kk * LOAD(re + g * step + (k - 1) * kLanes);
      Lanes4 ci;
      if constexpr (Real)
        ci = kk * zero;
      else
        ci = kk * LOAD(im + g * step + (k - 1) * kLanes);
      const Lanes4 r = ar[g] * vr - ai[g] * vi + cr;
      const Lanes4 i = ar[g] * vi + ai[g] * vr + ci;
      ar[g] = r;
      ai[g] = i;
    }
  }
  const double sr = wr * wr - wi * wi + 0.0, si = wr * wi + wi * wr + 0.0;
  const Lanes4 ur = zero + sr, ui = zero + si;
  for (int g = 0; g < G; ++g) {
    STORE(-(ur * ar[g] - ui * ai[g] + 0.0), out_re + g * kLanes);
    STORE(-(ur * ai[g] + ui * ar[g] + 0.0), out_im + g * kLanes);
  }
}

// sum f(k) w^k of real coefficients: the remainder of division by
// t^2 - 2x t + |w|^2 (num_horner_r8_z).
template <int G>
[[gnu::always_inline]] inline void real_horner(const double* re, std::ptrdiff_t step, int n, PointDp w, double* out_re,
                                               double* out_im) {
  const Lanes4 zero = {};
  if (n == 1) {
    for (int g = 0; g < G; ++g) {
      STORE(LOAD(re + g * step), out_re + g * kLanes);
      STORE(zero, out_im + g * kLanes);
    }
    return;
  }
  const double x = w.real(), y = w.imag();
  const Lanes4 p = zero + 2.0 * x;
  const Lanes4 q = zero + (x * x + y * y);
  Lanes4 A[G], B[G];
  for (int g = 0; g < G; ++g) {
    A[g] = LOAD(re + g * step + (n - 1) * kLanes);
    B[g] = LOAD(re + g * step + (n - 2) * kLanes);
  }
  for (int k = n - 3; k >= 0; --k)
    for (int g = 0; g < G; ++g) {
      const Lanes4 a_new = p * A[g] + B[g];
      B[g] = LOAD(re + g * step + k * kLanes) - q * A[g];
      A[g] = a_new;
    }
  for (int g = 0; g < G; ++g) {
    STORE(A[g] * x + B[g], out_re + g * kLanes);
    STORE(A[g] * y, out_im + g * kLanes);
  }
}

template <int G>
[[gnu::always_inline]] inline void groups_sums(CurviRowSum form, const double* re, const double* im,
                                               std::ptrdiff_t step, int n, PointDp w, double* out_re, double* out_im) {
  switch (form) {
    case CurviRowSum::potential: complex_horner<G>(re, im, step, n, w, out_re, out_im); break;
    case CurviRowSum::discharge: recip_dz<G, false>(re, im, step, n, w, out_re, out_im); break;
    case CurviRowSum::tip_potential: real_horner<G>(re, step, n, w, out_re, out_im); break;
    case CurviRowSum::tip_discharge: recip_dz<G, true>(re, nullptr, step, n, w, out_re, out_im); break;
  }
}

[[gnu::always_inline]] inline void row_far_sums(CurviRowSum form, const double* re, const double* im, int groups,
                                                int stride, int n, PointDp w, double* out_re, double* out_im) {
  const std::ptrdiff_t step = static_cast<std::ptrdiff_t>(stride) * kLanes;
  // Two groups side by side at a time (the most an element of a few
  // orders has), the last alone.
  int g = 0;
  for (; g + 2 <= groups; g += 2)
    groups_sums<2>(form, re + g * step, im == nullptr ? nullptr : im + g * step, step, n, w, out_re + g * kLanes,
                   out_im + g * kLanes);
  if (g < groups)
    groups_sums<1>(form, re + g * step, im == nullptr ? nullptr : im + g * step, step, n, w, out_re + g * kLanes,
                   out_im + g * kLanes);
}

// The complex product (ar + i ai)(br + i bi) as the compiler forms it of
// finite factors.
[[gnu::always_inline]] inline void product(Lanes4 ar, Lanes4 ai, Lanes4 br, Lanes4 bi, Lanes4& re, Lanes4& im) {
  re = ar * br - ai * bi;
  im = ar * bi + ai * br;
}

[[gnu::always_inline]] inline void row_far_finish(CurviRowSum form, int groups, const double* factor, bool doublet,
                                                  PointDp w_factor, PointDp w, double* re, double* im) {
  constexpr double kInvTwoPi = 0.15915494309189535;
  const Lanes4 zero = {};
  const Lanes4 wr = zero + w.real(), wi = zero + w.imag();
  const Lanes4 fr = zero + w_factor.real(), fi = zero + w_factor.imag();
  for (int g = 0; g < groups; ++g) {
    const Lanes4 sr = LOAD(re + g * kLanes), si = LOAD(im + g * kLanes), c = LOAD(factor + g * kLanes);
    Lanes4 vr = zero, vi = zero;
    switch (form) {
      case CurviRowSum::potential:
      case CurviRowSum::tip_potential: {
        // phi = w sum (times the tip's pre), then Omega, then the regular
        // element's post.
        Lanes4 tr = wr * sr - wi * si, ti = wr * si + wi * sr;
        if (form == CurviRowSum::tip_potential) tr = c * tr, ti = c * ti;
        if (doublet)
          product(zero, zero - kInvTwoPi, tr, ti, vr, vi);
        else
          vr = kInvTwoPi * tr, vi = kInvTwoPi * ti;
        if (form == CurviRowSum::potential) vr = c * vr, vi = c * vi;
        break;
      }
      case CurviRowSum::discharge: {
        Lanes4 dr, di;
        if (doublet) {
          product(zero, zero + 1.0, sr, si, dr, di);
          product(dr, di, fr, fi, vr, vi);
        } else {
          product(-sr, -si, fr, fi, vr, vi);
        }
        vr = c * vr, vi = c * vi;
        break;
      }
      case CurviRowSum::tip_discharge: {
        Lanes4 dr, di;
        product(c * sr, c * si, fr, fi, dr, di);
        if (doublet)
          product(zero, zero - 1.0, dr, di, vr, vi);
        else
          vr = dr, vi = di;
        break;
      }
    }
    STORE(vr, re + g * kLanes);
    STORE(vi, im + g * kLanes);
  }
}

#undef LOAD
#undef STORE

using RowFarSums = VariantKernel<row_far_sums>;
using RowFarFinish = VariantKernel<row_far_finish>;

}  // namespace

void curvi_row_far_sums(CurviRowSum form, const double* re, const double* im, int groups, int stride, int n, PointDp w,
                        double* out_re, double* out_im) {
  RowFarSums::pick()(form, re, im, groups, stride, n, w, out_re, out_im);
}

void curvi_row_far_finish(CurviRowSum form, int groups, const double* factor, bool doublet, PointDp w_factor, PointDp w,
                          double* re, double* im) {
  RowFarFinish::pick()(form, groups, factor, doublet, w_factor, w, re, im);
}
