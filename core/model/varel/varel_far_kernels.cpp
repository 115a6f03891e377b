// The varels' far block kernels and their table (varel_far_kernels.h).
// Built without fused multiply-adds and at a level that vectorises its
// loops (see linesink_kernels.cpp).
#include "varel/varel_far_kernels.h"

#include <algorithm>
#include <cmath>

#include "aquifer/polygons.h"
#include "command/parallel.h"
#include "framework/kernel_variants.h"
#include "numeric/lane_math.h"
#include "varel/varel_tables.h"

namespace {

// Written only by varel_far_table_make, which a parallel pass may not call;
// the field functions read it.
VarelFarTable& table() {
  // Constructed on first use with terms = 0, so varel_far_table_current() is false and the sums
  // stay on the closed forms until the table is made.
  static VarelFarTable t;
  return t;
}

// w = 1/Z in double precision, and p(w) = sum_k c[k] w^(k-1), k = 1 .. n -
// 1, for every lane in single precision from term n - 1 down; the lanes
// whose count is below n start on zeros, which leave them the bits of a
// shorter rule.
[[gnu::always_inline]] inline void horner_lanes(const VarelFarSides& b, double* __restrict wx,
                                                double* __restrict wy, float* __restrict ux, float* __restrict uy,
                                                float* __restrict px, float* __restrict py) {
  const int m = b.m;
  const double* __restrict X = b.X;
  const double* __restrict Y = b.Y;
  for (int j = 0; j < m; ++j) {
    // 1/Z is conj(Z)/|Z|^2: Z = 3 + 4i gives inverse 0.04 and w = 0.12 - 0.16i. Z must not be
    // zero; constant_entries_far appends only sides beyond the switch circle.
    const double inverse = 1.0 / (X[j] * X[j] + Y[j] * Y[j]);
    wx[j] = X[j] * inverse;
    wy[j] = -Y[j] * inverse;
    ux[j] = static_cast<float>(wx[j]);
    uy[j] = static_cast<float>(wy[j]);
    px[j] = 0.0f;
    py[j] = 0.0f;
  }
  // With n = 1 the loop does not run and p stays zero, leaving the leading term alone.
  for (int k = b.n - 1; k >= 1; --k) {
    const float* __restrict a = b.c_re + (k - 1) * kVarelFarBlock;
    const float* __restrict c = b.c_im + (k - 1) * kVarelFarBlock;
    for (int j = 0; j < m; ++j) {
      // The new real part waits in x because the next line still needs the old px.
      const float x = a[j] + (px[j] * ux[j] - py[j] * uy[j]);
      py[j] = c[j] + (px[j] * uy[j] + py[j] * ux[j]);
      px[j] = x;
    }
  }
}

// Omega = s w (f_1 + w p(w)); with `square`, W = s w^2 (e_1 + w p(w)).
template <bool kSquare>
[[gnu::always_inline]] inline void side_loop(const VarelFarSides& b, double* __restrict re, double* __restrict im) {
  alignas(64) double wx[kVarelFarBlock], wy[kVarelFarBlock];
  alignas(64) float ux[kVarelFarBlock], uy[kVarelFarBlock], px[kVarelFarBlock], py[kVarelFarBlock];
  horner_lanes(b, wx, wy, ux, uy, px, py);
  const int m = b.m;
  const double* __restrict l_re = b.lead_re;
  const double* __restrict l_im = b.lead_im;
  const double* __restrict s = b.s;
  for (int j = 0; j < m; ++j) {
    const float tx = ux[j] * px[j] - uy[j] * py[j], ty = ux[j] * py[j] + uy[j] * px[j];
    // The single-precision rest is widened here, so its rounding touches only the terms after the
    // leading one.
    const double ax = l_re[j] + tx, ay = l_im[j] + ty;
    double vx = wx[j], vy = wy[j];
    if (kSquare) {
      vx = wx[j] * wx[j] - wy[j] * wy[j];
      vy = 2.0 * (wx[j] * wy[j]);
    }
    re[j] = s[j] * (vx * ax - vy * ay);
    im[j] = s[j] * (vx * ay + vy * ax);
  }
}

// a ln(dz): the logarithm and the angle in single precision.
[[gnu::always_inline]] inline void vertex_omega_loop(const VarelFarVertices& b, double* __restrict re,
                                                     double* __restrict im) {
  const double* __restrict dx = b.dx;
  const double* __restrict dy = b.dy;
  const double* __restrict s = b.s;
  for (int j = 0; j < b.m; ++j) {
    const float x = static_cast<float>(dx[j]), y = static_cast<float>(dy[j]);
    // Half the logarithm of |dz|^2 saves a square root: dz = 3 + 4i gives 0.5 ln 25 = ln 5. The
    // caller subtracts the vertex in double precision, so narrowing loses no digits to
    // cancellation.
    re[j] = s[j] * (0.5f * lane_log(x * x + y * y));
    im[j] = s[j] * lane_atan2(y, x);
  }
}

// -a/dz in double precision.
[[gnu::always_inline]] inline void vertex_discharge_loop(const VarelFarVertices& b, double* __restrict re,
                                                         double* __restrict im) {
  const double* __restrict dx = b.dx;
  const double* __restrict dy = b.dy;
  const double* __restrict s = b.s;
  for (int j = 0; j < b.m; ++j) {
    // -a/dz = -a conj(dz)/|dz|^2, hence the plus sign of the imaginary part: a = 25 and dz = 3 +
    // 4i give -3 + 4i.
    const double inverse = s[j] / (dx[j] * dx[j] + dy[j] * dy[j]);
    re[j] = -(dx[j] * inverse);
    im[j] = dy[j] * inverse;
  }
}

using SideOmega = VariantKernel<side_loop<false>>;
using SideDischarge = VariantKernel<side_loop<true>>;
using VertexOmega = VariantKernel<vertex_omega_loop>;
using VertexDischarge = VariantKernel<vertex_discharge_loop>;

}  // namespace

const VarelFarTable& varel_far_table() { return table(); }

void varel_far_table_make() {
  if (par_write_refused(__func__)) return;
  const VarelTables& t = vt();
  const VarelSettings& set = t.settings;
  VarelFarTable& far = table();
  const int n = set.contour_far_terms - 2;
  far.terms = n;
  far.radius = set.contour_far_radius;
  // Thresholds fall as j grows, so varel_far_terms_at may stop at the first one not above r2. With
  // R = 2 and n = 7 they are 256, about 40.3 and 16 for j = 1, 2, 3, and r2 = 25 takes 3 terms.
  // Entry 0 is not read by that count; for R <= 1 the entries stay infinite and all terms are
  // taken.
  far.threshold2.assign(static_cast<std::size_t>(std::max(n, 1)), HUGE_VAL);
  // varel_contour_far_count: count <= j exactly where (n + 1) ln R / ln|Z|
  // <= j + 1, that is |Z| >= R^((n + 1)/(j + 1)).
  if (far.radius > 1.0)
    for (int j = 1; j < n; ++j) far.threshold2[j] = std::pow(far.radius, 2.0 * (n + 1.0) / (j + 1.0));
  const int sides = t.contour_total > 0 ? t.jmlsumofsides[t.contour_total] : 0;
  far.sides.assign(static_cast<std::size_t>(sides) + 1, VarelFarSide{});
  far.contours.assign(static_cast<std::size_t>(t.contour_total) + 1, VarelFarContour{});
  // Only the filling of the rows is clamped. far.terms keeps the full n, so
  // varel_far_table_current() refuses a table whose rows would be cut short.
  const int terms = std::clamp(n, 0, kVarelFarTermsMax);
  for (int q = 1; q <= t.contour_total; ++q) {
    const int polygon = t.jmlbnptrcont[q];
    VarelFarContour& contour = far.contours[q];
    bn_extents(polygon, contour.box);
    contour.z1 = bn_vertex(1, polygon);
    for (int s = 1; s <= t.contour_sides[q]; ++s) {
      // constant_entries_far reaches this row as varel_side_index(1, q) + s - 1, so a contour's
      // sides need consecutive global numbers.
      const int m = varel_side_index(s, q);
      VarelFarSide& side = far.sides[m];
      side.z1 = bn_vertex(s, polygon);
      side.z2 = bn_vertex(s + 1, polygon);
      const PointDp d = side.z2 - side.z1;
      side.c = d.real();
      // Multiplying by conj(d) and inverse_norm divides by d, which maps the side's ends to -1 and
      // +1. For z1 = 0, z2 = 2, the point z = 5 gets Z = 8 * 2 * 0.25 = 4.
      side.d = -d.imag();
      side.inverse_norm = 1.0 / std::norm(d);
      for (int j = 1; j <= terms; ++j) {
        const PointDp f = varel_side_far_coef_get(j, m);
        // The factor 2/d is dZ/dz, and j comes from differentiating w^j; the minus signs of that
        // derivative and of W cancel.
        const PointDp g = 2.0 * j * f / d;
        if (j == 1) {
          // The kernels take the first term from these doubles; gather() reads the float rows from
          // index 1 on.
          side.omega_lead = f;
          side.discharge_lead = g;
        }
        side.omega_re[j - 1] = static_cast<float>(f.real());
        side.omega_im[j - 1] = static_cast<float>(f.imag());
        side.discharge_re[j - 1] = static_cast<float>(g.real());
        side.discharge_im[j - 1] = static_cast<float>(g.imag());
      }
    }
  }
}

bool varel_far_table_current() {
  // Settings and the contour count are all that is compared, so after a change of vertices or far
  // coefficients varel_far_table_make must run again.
  const VarelSettings& set = vset();
  const VarelFarTable& far = table();
  // The kernels' bands along the sides and around the vertices lie well
  // within |Z| = 1.5 of each side.
  return far.terms >= 1 && far.terms <= kVarelFarTermsMax && far.terms == set.contour_far_terms - 2 &&
         far.radius == set.contour_far_radius && far.radius >= 1.5 && set.node_tolerance < 0.25 &&
         set.tolerance < 0.1 && static_cast<int>(far.contours.size()) == vt().contour_total + 1;
}


// The caller must flush before m reaches kVarelFarBlock, as there is no bound check here. The side
// is kept by pointer, so the table must not be rebuilt before gather().
void VarelFarSides::append(PointDp Z, const VarelFarSide& side, int count, double factor, bool omega) {
  const int j = m++;
  X[j] = Z.real();
  Y[j] = Z.imag();
  lead_re[j] = omega ? side.omega_lead.real() : side.discharge_lead.real();
  lead_im[j] = omega ? side.omega_lead.imag() : side.discharge_lead.imag();
  s[j] = factor;
  counts[j] = count;
  rows[j] = &side;
  n = std::max(n, count);
}

// Call it after the last append, since the padding depends on the final n, and with the same omega
// as the appends.
void VarelFarSides::gather(bool omega) {
  for (int j = 0; j < m; ++j) {
    const float* fr = omega ? rows[j]->omega_re : rows[j]->discharge_re;
    const float* fi = omega ? rows[j]->omega_im : rows[j]->discharge_im;
    const int count = counts[j];
    for (int k = 1; k < count; ++k) {
      // Row index k holds coefficient k + 1, the leading one being kept apart: for lane j = 2 and
      // k = 3, f_4 goes to c_re[130].
      c_re[(k - 1) * kVarelFarBlock + j] = fr[k];
      c_im[(k - 1) * kVarelFarBlock + j] = fi[k];
    }
    // The arrays start uninitialised and keep the previous block's values, so the unused terms
    // must be cleared: count 3 with n = 5 clears k = 3 and 4.
    for (int k = std::max(count, 1); k < n; ++k) {
      c_re[(k - 1) * kVarelFarBlock + j] = 0.0f;
      c_im[(k - 1) * kVarelFarBlock + j] = 0.0f;
    }
  }
}

// Needs gather(true) first; re and im must hold b.m values each and not overlap.
void varel_far_omega_terms(const VarelFarSides& b, double* re, double* im) {
  SideOmega::pick()(b, re, im);
}

// Needs a block appended and gathered with omega false, because the squared w fits only the e_j
// coefficients.
void varel_far_discharge_terms(const VarelFarSides& b, double* re, double* im) {
  SideDischarge::pick()(b, re, im);
}

void varel_vertex_omega_terms(const VarelFarVertices& b, double* re, double* im) {
  VertexOmega::pick()(b, re, im);
}

// The minus sign of W is already in these terms, so the caller adds them as they are.
void varel_vertex_discharge_terms(const VarelFarVertices& b, double* re, double* im) {
  VertexDischarge::pick()(b, re, im);
}
