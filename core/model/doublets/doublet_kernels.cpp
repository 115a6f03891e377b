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
    // num_term_count of MINT + TERM (1 - FAR^2) / (1 - |Z|^2), beyond FAR,
    // no more than the series needs (doublet_far_terms_needed).
    const double t = s.min_terms + s.scaled_terms / (1.0 - r2);
    const double capped = !(t < kDoubletFarTerms) ? double(kDoubletFarTerms) : (t > 0.0 ? t : 0.0);
    l.X[j] = X;
    l.Y[j] = Y;
    l.r2[j] = r2;
    l.terms[j] = r2 > s.far_r2 ? doublet_far_terms_needed(static_cast<int>(capped), r2) : -1;
  }
}

// The far lanes (terms >= 0) in groups of kGroup of like term counts, two
// vectors of four (each two halves in the baseline's registers) whose
// recurrences overlap: a
// group's recurrence runs to its own longest lane, so that one lane just
// beyond the far circle (up to 200 terms) does not make the block's other
// lanes step as often.  Each lane's value is its own whatever its group.
constexpr int kGroup = 8;
constexpr int kVector = 4;
typedef double Lanes4 __attribute__((vector_size(kVector * sizeof(double))));
typedef long long Mask4 __attribute__((vector_size(kVector * sizeof(long long))));

// F(W) = W G(W) of the group's first m lanes (their terms >= 0; the
// others, -1, sum nothing) by the recurrence of num_horner_r8_z, every
// lane stepping from the group's highest term, a coefficient above its
// own terms taken as zero: from zero, the first two steps bring its two
// highest terms into A and B as the recurrence starts from them, so that
// its value is num_horner_r8_z's of its own terms, bit for bit, and the
// loop has no branch.  Lanes of fewer than two terms take num_horner_r8_z's
// values of them.
struct Group {
  double X[kGroup], Y[kGroup], r2[kGroup];
  int terms[kGroup];
  const double* series[kGroup];
  double Fx[kGroup], Fy[kGroup];
};

[[gnu::always_inline]] inline void far_series(Group& l, int m) {
  double wx[kGroup], wy[kGroup];
  Lanes4 A[2] = {}, B[2] = {}, p[2], q[2], count[2];
  int most = 0;
  for (int j = 0; j < kGroup; ++j) {
    const double r = 1.0 / l.r2[j];
    wx[j] = l.X[j] * r;
    wy[j] = -l.Y[j] * r;
    p[j / kVector][j % kVector] = 2.0 * wx[j];
    q[j / kVector][j % kVector] = wx[j] * wx[j] + wy[j] * wy[j];
    count[j / kVector][j % kVector] = l.terms[j];
    most = std::max(most, l.terms[j]);
  }
  const Lanes4 zero = {};
  const double* const* const s = l.series;
  for (int k = most - 1; k >= 0; --k) {
    const Lanes4 at = zero + static_cast<double>(k);
    const Lanes4 c0 = {s[0][k], s[1][k], s[2][k], s[3][k]};
    const Lanes4 c1 = {s[4][k], s[5][k], s[6][k], s[7][k]};
    const Lanes4 a0 = p[0] * A[0] + B[0], a1 = p[1] * A[1] + B[1];
    const Lanes4 b0 = (at < count[0] ? c0 : zero) - q[0] * A[0];
    const Lanes4 b1 = (at < count[1] ? c1 : zero) - q[1] * A[1];
    A[0] = a0;
    A[1] = a1;
    B[0] = b0;
    B[1] = b1;
  }
  for (int j = 0; j < m; ++j) {
    const int t = l.terms[j];
    const double c0 = l.series[j][0];
    const double a = A[j / kVector][j % kVector], b = B[j / kVector][j % kVector];
    const double gx = t >= 2 ? a * wx[j] + b : (t == 1 ? c0 : 0.0);
    const double gy = t >= 2 ? a * wy[j] : 0.0;
    l.Fx[j] = wx[j] * gx - wy[j] * gy;
    l.Fy[j] = wx[j] * gy + wy[j] * gx;
  }
}

// The far lanes of lanes 0 .. m - 1 (terms >= 0) into order[], by their
// terms in steps of eight, most first (in lane order within a step);
// returns their count.  A lane's value does not depend on the lanes it is
// grouped with, only its group's work does.
[[gnu::always_inline]] inline int sorted_far_lanes(const Lanes& l, int m, int* order) {
  constexpr int kSteps = kDoubletFarTerms / 8 + 1;
  int at[kSteps + 1] = {};
  for (int j = 0; j < m; ++j)
    if (l.terms[j] >= 0) ++at[kSteps - l.terms[j] / 8];
  for (int b = 1; b <= kSteps; ++b) at[b] += at[b - 1];
  for (int j = 0; j < m; ++j)
    if (l.terms[j] >= 0) order[at[kSteps - 1 - l.terms[j] / 8]++] = j;
  return at[kSteps - 1];
}

// The far lanes of the block, grouped by their terms, summed a group at a
// time by `series` (far_series, far_derivatives) into Fx, Fy.
template <void (*Series)(Group&, int)>
[[gnu::always_inline]] inline void far_lanes(Lanes& l, int m) {
  int order[kBlock];
  const int far = sorted_far_lanes(l, m, order);
  Group g;
  for (int first = 0; first < far; first += kGroup) {
    const int n = std::min(kGroup, far - first);
    for (int i = 0; i < kGroup; ++i) {
      // Lanes past the group's end take no step and are not read back.
      const int j = order[first + std::min(i, n - 1)];
      g.X[i] = l.X[j];
      g.Y[i] = l.Y[j];
      g.r2[i] = l.r2[j];
      g.terms[i] = i < n ? l.terms[j] : -1;
      g.series[i] = l.series[j];
    }
    Series(g, n);
    for (int i = 0; i < n; ++i) {
      l.Fx[order[first + i]] = g.Fx[i];
      l.Fy[order[first + i]] = g.Fy[i];
    }
  }
}

// The next doublets of the layer from `next` on into the block's lanes (at
// most kBlock; with `strong`, only those with strength); returns their
// number and moves `next` past them.
[[gnu::always_inline]] inline int block_of(Lanes& l, int layer, bool strong, int& next) {
  const DoubletGeometry* g = doublet_geometry_table();
  const int count = doublet_count();
  int m = 0;
  for (; next <= count && m < kBlock; ++next) {
    const DoubletGeometry& d = g[next];
    if (d.layer != layer || (strong && !doublet_has_strength(next))) continue;
    l.n[m] = next;
    l.x1[m] = d.x1, l.y1[m] = d.y1, l.x2[m] = d.x2, l.y2[m] = d.y2;
    l.dx[m] = d.dx, l.dy[m] = d.dy, l.inverse[m] = d.inverse_d2;
    l.series[m] = doublet_series_far(next);
    ++m;
  }
  return m;
}

[[gnu::always_inline]] inline PointDp omega_sum(int layer, PointDp z, const DoubletSumSettings& s) {
  const DoubletGeometry* g = doublet_geometry_table();
  PointDp sum;
  Lanes l;
  for (int next = 1; next <= doublet_count();) {
    // The block: the next doublets of the layer with strength.  One without
    // would add a zero, which leaves the sum as it is: a sum that starts
    // at +0 is never -0 (x + y is -0 only where both are), and adding +0
    // changes no other value.
    const int m = block_of(l, layer, true, next);
    locals(l, m, z, s);
    far_lanes<far_series>(l, m);
    for (int j = 0; j < m; ++j) {
      const int n = l.n[j];
      if (l.terms[j] >= 0) {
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

// F'(Z) of the group's first m lanes as num_horner_r8_recip_dz gives it:
// -W^2 sum k c(k) W^(k - 1), W = 1/Z by the conjugate, the complex
// products written out as it writes them, every lane from the group's
// highest term with the terms above its own taken as zero (from zero, its
// first step gives the sum's first value), so that its value is the
// routine's, bit for bit.  Lanes of no terms give zero.
[[gnu::always_inline]] inline void far_derivatives(Group& l, int m) {
  double wx[kGroup], wy[kGroup];
  Lanes4 ar[2] = {}, ai[2] = {}, wr[2], wi[2], count[2];
  int most = 0;
  for (int j = 0; j < kGroup; ++j) {
    const double d = l.r2[j];
    wx[j] = l.X[j] / d;
    wy[j] = -l.Y[j] / d;
    wr[j / kVector][j % kVector] = wx[j];
    wi[j / kVector][j % kVector] = wy[j];
    count[j / kVector][j % kVector] = l.terms[j];
    most = std::max(most, l.terms[j]);
  }
  const Lanes4 zero = {};
  const double* const* const s = l.series;
  for (int k = most; k >= 1; --k) {
    const double kk = static_cast<double>(k);
    const Lanes4 at = zero + kk;
    const Lanes4 c0 = {s[0][k - 1], s[1][k - 1], s[2][k - 1], s[3][k - 1]};
    const Lanes4 c1 = {s[4][k - 1], s[5][k - 1], s[6][k - 1], s[7][k - 1]};
    const Lanes4 br0 = at <= count[0] ? kk * c0 : zero, br1 = at <= count[1] ? kk * c1 : zero;
    const double bi = kk * 0.0;
    const Lanes4 re0 = ar[0] * wr[0] - ai[0] * wi[0] + br0, re1 = ar[1] * wr[1] - ai[1] * wi[1] + br1;
    const Lanes4 im0 = ar[0] * wi[0] + ai[0] * wr[0] + bi, im1 = ar[1] * wi[1] + ai[1] * wr[1] + bi;
    ar[0] = re0;
    ar[1] = re1;
    ai[0] = im0;
    ai[1] = im1;
  }
  for (int j = 0; j < m; ++j) {
    const double sr = wx[j] * wx[j] - wy[j] * wy[j] + 0.0, si = wx[j] * wy[j] + wy[j] * wx[j] + 0.0;
    const double a = ar[j / kVector][j % kVector], b = ai[j / kVector][j % kVector];
    const bool any = l.terms[j] >= 1;
    l.Fx[j] = any ? -(sr * a - si * b + 0.0) : 0.0;
    l.Fy[j] = any ? -(sr * b + si * a + 0.0) : 0.0;
  }
}

[[gnu::always_inline]] inline PointDp discharge_sum(int layer, PointDp z, const DoubletSumSettings& s) {
  const DoubletGeometry* g = doublet_geometry_table();
  PointDp sum;
  Lanes l;
  for (int next = 1; next <= doublet_count();) {
    // The block: the next doublets of the layer with strength.
    const int m = block_of(l, layer, true, next);
    locals(l, m, z, s);
    far_lanes<far_derivatives>(l, m);
    for (int j = 0; j < m; ++j) {
      const int n = l.n[j];
      const PointDp dF = l.terms[j] >= 0
                             ? PointDp(l.Fx[j], l.Fy[j])
                             : doublet_near_integral_dz(n, g[n].order, PointDp(l.X[j], l.Y[j]), s.tolerance);
      sum += doublet_discharge_of(g[n], dF);
    }
  }
  return sum;
}

using DischargeSum = VariantKernel<discharge_sum>;

// ---------------------------------------------------------------------------
// The unit columns of a block of doublets at one point
// ---------------------------------------------------------------------------

// The far lanes of the unit series four at a time, as one vector of each
// variant (two halves in the baseline's registers).
constexpr int kUnitGroup = kVector;

// A group of far lanes of the unit series: W = 1/Z, U = W^2, the lanes'
// terms of W, and the sums' values.
struct UnitGroup {
  double wx[kUnitGroup], wy[kUnitGroup], ux[kUnitGroup], uy[kUnitGroup];
  int terms[kUnitGroup];
  double A[kDoubletMaxOrder][kUnitGroup], B[kDoubletMaxOrder][kUnitGroup];
};

// The number of powers of U that coefficient index h (0..5) sums of t
// terms of W: k = s, s + 2, ... <= t, s = 1 for even h and 2 for odd h.
[[gnu::always_inline]] inline int unit_terms(int h, int t) { return (h % 2 == 0) ? (t + 1) / 2 : t / 2; }

// S_h(U) = sum_j series[h][j] U^j of every coefficient of the group's lanes
// (each its own number of terms), by the recurrence of num_horner_r8_z
// (the remainder of division by t^2 - p t + q, p = 2 Re U, q = |U|^2), the
// six sums of a lane side by side: S_h is A_h U + B_h after it.  Every
// lane steps from the group's highest power, a coefficient above its own
// terms taken as zero: from zero, the first two steps bring the lane's two
// highest terms into A and B as the recurrence starts, so that its value
// is that of its own terms, and the loop runs in vector registers with no
// branch.
[[gnu::always_inline]] inline void unit_series_sums(UnitGroup& g, const double (*series)[kDoubletUnitTerms]) {
  Lanes4 A[kDoubletMaxOrder] = {}, B[kDoubletMaxOrder] = {};
  Lanes4 p, q, count[2];
  int most = 0;
  for (int j = 0; j < kUnitGroup; ++j) {
    for (int par = 0; par < 2; ++par) {
      const int n = unit_terms(par, g.terms[j] > 0 ? g.terms[j] : 0);
      count[par][j] = n;
      most = std::max(most, n);
    }
    p[j] = 2.0 * g.ux[j];
    q[j] = g.ux[j] * g.ux[j] + g.uy[j] * g.uy[j];
  }
  const Lanes4 zero = Lanes4{};
  for (int k = most - 1; k >= 0; --k) {
    const Lanes4 at = zero + static_cast<double>(k);
    const Mask4 taken[2] = {at < count[0], at < count[1]};
    for (int h = 0; h < kDoubletMaxOrder; ++h) {
      const Lanes4 c = zero + series[h][k];
      const Lanes4 a_new = p * A[h] + B[h];
      const Lanes4 b_new = (taken[h % 2] ? c : zero) - q * A[h];
      A[h] = a_new;
      B[h] = b_new;
    }
  }
  for (int h = 0; h < kDoubletMaxOrder; ++h)
    for (int j = 0; j < kUnitGroup; ++j) {
      g.A[h][j] = A[h][j];
      g.B[h][j] = B[h][j];
    }
}

[[gnu::always_inline]] inline void unit_block(const int* list, int m, PointDp z, bool discharge,
                                              const DoubletUnitSettings& s, PointDp (*out)[kDoubletMaxOrder]) {
  constexpr double kPi = 3.14159265358979323846;
  const DoubletGeometry* geometry = doublet_geometry_table();
  Lanes l;
  for (int j = 0; j < m; ++j) {
    const DoubletGeometry& d = geometry[list[j]];
    l.n[j] = list[j];
    l.x1[j] = d.x1, l.y1[j] = d.y1, l.x2[j] = d.x2, l.y2[j] = d.y2;
    l.dx[j] = d.dx, l.dy[j] = d.dy, l.inverse[j] = d.inverse_d2;
  }
  locals(l, m, z, s.sum);
  // The discharge's factor i / (pi (z2 - z1)) = (dy + i dx) / (pi |z2 - z1|^2).
  double fx[kBlock], fy[kBlock];
  for (int j = 0; j < m; ++j) {
    const double scale = l.inverse[j] / kPi;
    fx[j] = l.dy[j] * scale;
    fy[j] = l.dx[j] * scale;
  }
  int order[kBlock];
  const int far = sorted_far_lanes(l, m, order);
  const double(*series)[kDoubletUnitTerms] = discharge ? s.series->derivative : s.series->potential;
  UnitGroup g;
  for (int first = 0; first < far; first += kUnitGroup) {
    const int n = std::min(kUnitGroup, far - first);
    for (int i = 0; i < kUnitGroup; ++i) {
      // Lanes past the group's end take no step and are not read back.
      const int j = order[first + std::min(i, n - 1)];
      const double r = 1.0 / l.r2[j];
      const double wx = l.X[j] * r, wy = -l.Y[j] * r;
      const double ux = wx * wx - wy * wy, uy = 2.0 * wx * wy;
      g.wx[i] = wx;
      g.wy[i] = wy;
      g.ux[i] = ux;
      g.uy[i] = uy;
      g.terms[i] = i < n ? l.terms[j] : -1;
    }
    unit_series_sums(g, series);
    for (int i = 0; i < n; ++i) {
      const int j = order[first + i];
      const int orders = geometry[l.n[j]].order;
      const double wx = g.wx[i], wy = g.wy[i], ux = g.ux[i], uy = g.uy[i];
      // W^s for the potential, -W^(s + 1) for its derivative.
      const double ox = discharge ? -ux : wx, oy = discharge ? -uy : wy;
      const double ex = discharge ? -(ux * wx - uy * wy) : ux, ey = discharge ? -(ux * wy + uy * wx) : uy;
      for (int h = 0; h < orders; ++h) {
        const double a = g.A[h][i], b = g.B[h][i];
        const double sx = a * ux + b, sy = a * uy;
        const double px = h % 2 == 0 ? ox : ex, py = h % 2 == 0 ? oy : ey;
        const double Fx = px * sx - py * sy, Fy = px * sy + py * sx;
        out[j][h] =
            discharge ? PointDp{Fx * fx[j] - Fy * fy[j], Fx * fy[j] + Fy * fx[j]} : doublet_potential_of(Fx, Fy);
      }
    }
  }
  for (int j = 0; j < m; ++j) {
    if (l.terms[j] >= 0) continue;
    const int orders = geometry[l.n[j]].order;
    PointDp F[kDoubletMaxOrder];
    const PointDp Z(l.X[j], l.Y[j]);
    if (discharge) {
      num_cheb_line_derivatives(orders, Z, s.sum.tolerance, s.far_distance, 0, F);
      for (int h = 0; h < orders; ++h)
        out[j][h] = {F[h].real() * fx[j] - F[h].imag() * fy[j], F[h].real() * fy[j] + F[h].imag() * fx[j]};
    } else {
      num_cheb_line_functions(orders, Z, s.sum.tolerance, s.far_distance, 0, F);
      for (int h = 0; h < orders; ++h) out[j][h] = doublet_potential_of(F[h].real(), F[h].imag());
    }
  }
}

using UnitBlock = VariantKernel<unit_block>;

}  // namespace

void doublet_unit_block(const int* list, int m, PointDp z, bool discharge, const DoubletUnitSettings& s,
                        PointDp (*out)[kDoubletMaxOrder]) {
  UnitBlock::pick()(list, m, z, discharge, s, out);
}

void doublet_unit_series_build(DoubletUnitSeries& series) {
  for (int h = 0; h < kDoubletMaxOrder; ++h) {
    int terms = kDoubletFarTerms;
    num_cheb_tables(h + 1, terms);
    const int first = h % 2 == 0 ? 1 : 2;
    for (int j = 0; j < kDoubletUnitTerms; ++j) {
      const int k = first + 2 * j;
      const double c = k <= kDoubletFarTerms ? num_cheb_far_coef(h + 1, k) : 0.0;
      series.potential[h][j] = c;
      series.derivative[h][j] = static_cast<double>(k) * c;
    }
  }
}

PointDp doublet_omega_block_sum(int layer, PointDp z, const DoubletSumSettings& s) {
  return OmegaSum::pick()(layer, z, s);
}

PointDp doublet_discharge_block_sum(int layer, PointDp z, const DoubletSumSettings& s) {
  return DischargeSum::pick()(layer, z, s);
}
