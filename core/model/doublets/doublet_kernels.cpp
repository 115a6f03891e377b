// The doublets' potential summed a block at a time (doublet_kernels.h).
//
// Beyond the far circle F(Z) = W G(W), W = 1/Z, G the far series by the
// recurrence of num_horner_r8_z (p = 2 Re W, q = |W|^2; A, B from the two
// highest terms down), here a doublet in each lane: each lane starts its
// recurrence at its own number of terms and takes the same steps, so that
// its value is num_horner_r8_z's, bit for bit.  This file is built without
// fused multiply-adds and at a level that vectorises its loops.
#include "doublets/doublet_kernels.h"

#include <algorithm>

#include "doublets/doublets.h"
#include "framework/kernel_variants.h"
#include "numeric/numeric.h"

namespace {

constexpr int kBlock = 64;

// The lanes of a block: the doublets, their local coordinates, squared
// moduli, far flags and terms, and the far series' values.
struct Lanes {
  int n[kBlock];
  double x1[kBlock], y1[kBlock], x2[kBlock], y2[kBlock], dx[kBlock], dy[kBlock], inverse[kBlock];
  double X[kBlock], Y[kBlock], r2[kBlock];
  int terms[kBlock];
  const double* series[kBlock];
  double Fx[kBlock], Fy[kBlock];
};

// The local coordinates, the far flags (terms > 0) and the terms of lanes
// 0 .. m - 1, without a branch.
[[gnu::always_inline]] inline void locals(Lanes& l, int m, PointDp z, const DoubletSumSettings& s) {
  const double zx = 2.0 * z.real(), zy = 2.0 * z.imag();
  for (int j = 0; j < m; ++j) {
    const double nx = zx - l.x1[j] - l.x2[j];
    const double ny = zy - l.y1[j] - l.y2[j];
    const double X = (nx * l.dx[j] + ny * l.dy[j]) * l.inverse[j];
    const double Y = (ny * l.dx[j] - nx * l.dy[j]) * l.inverse[j];
    const double r2 = X * X + Y * Y;
    // num_term_count of MINT + TERM (1 - FAR^2) / (1 - |Z|^2), beyond FAR.
    const double t = s.min_terms + s.scaled_terms / (1.0 - r2);
    const double capped = !(t < kDoubletFarTerms) ? double(kDoubletFarTerms) : (t > 0.0 ? t : 0.0);
    l.X[j] = X;
    l.Y[j] = Y;
    l.r2[j] = r2;
    l.terms[j] = r2 > s.far_r2 ? static_cast<int>(capped) : -1;
  }
}

// F(W) = W G(W) of the far lanes (terms >= 0): the recurrence from k = the
// most terms - 3 down, a lane joining at its own start.  Lanes of fewer
// than two terms take num_horner_r8_z's values of them.
[[gnu::always_inline]] inline void far_series(Lanes& l, int m) {
  alignas(64) double A[kBlock], B[kBlock], p[kBlock], q[kBlock], wx[kBlock], wy[kBlock];
  int most = 0;
  for (int j = 0; j < m; ++j) {
    const double r = 1.0 / l.r2[j];
    wx[j] = l.X[j] * r;
    wy[j] = -l.Y[j] * r;
    p[j] = 2.0 * wx[j];
    q[j] = wx[j] * wx[j] + wy[j] * wy[j];
    most = std::max(most, l.terms[j]);
  }
  for (int j = 0; j < m; ++j) {
    const int t = l.terms[j];
    A[j] = t >= 2 ? l.series[j][t - 1] : 0.0;
    B[j] = t >= 2 ? l.series[j][t - 2] : 0.0;
  }
  for (int k = most - 3; k >= 0; --k) {
    for (int j = 0; j < m; ++j) {
      const bool step = k <= l.terms[j] - 3;
      const double c = l.series[j][k];
      const double a_new = p[j] * A[j] + B[j];
      const double b_new = c - q[j] * A[j];
      A[j] = step ? a_new : A[j];
      B[j] = step ? b_new : B[j];
    }
  }
  for (int j = 0; j < m; ++j) {
    const int t = l.terms[j];
    const double c0 = l.series[j][0];
    const double gx = t >= 2 ? A[j] * wx[j] + B[j] : (t == 1 ? c0 : 0.0);
    const double gy = t >= 2 ? A[j] * wy[j] : 0.0;
    l.Fx[j] = wx[j] * gx - wy[j] * gy;
    l.Fy[j] = wx[j] * gy + wy[j] * gx;
  }
}

[[gnu::always_inline]] inline PointDp omega_sum(int layer, PointDp z, const DoubletSumSettings& s) {
  const DoubletGeometry* g = doublet_geometry_table();
  const int count = doublet_count();
  PointDp sum;
  Lanes l;
  for (int next = 1; next <= count;) {
    // The block: the next doublets of the layer; a doublet without strength
    // adds a zero where it stands.
    int m = 0;
    for (; next <= count && m < kBlock; ++next) {
      const DoubletGeometry& d = g[next];
      if (d.layer != layer) continue;
      l.n[m] = next;
      l.x1[m] = d.x1, l.y1[m] = d.y1, l.x2[m] = d.x2, l.y2[m] = d.y2;
      l.dx[m] = d.dx, l.dy[m] = d.dy, l.inverse[m] = d.inverse_d2;
      l.series[m] = doublet_series_far(next);
      ++m;
    }
    locals(l, m, z, s);
    far_series(l, m);
    for (int j = 0; j < m; ++j) {
      const int n = l.n[j];
      if (!doublet_has_strength(n)) {
        sum += PointDp{};
      } else if (l.terms[j] >= 0) {
        sum += doublet_potential_of(l.Fx[j], l.Fy[j]);
      } else {
        const PointDp F = doublet_near_integral(n, g[n].order, PointDp(l.X[j], l.Y[j]), s.tolerance);
        sum += doublet_potential_of(F.real(), F.imag());
      }
    }
  }
  return sum;
}

using OmegaSum = VariantKernel<omega_sum>;

}  // namespace

PointDp doublet_omega_block_sum(int layer, PointDp z, const DoubletSumSettings& s) {
  return OmegaSum::pick()(layer, z, s);
}
