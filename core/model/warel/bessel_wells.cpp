// Bessel wells: set-up, field functions, single-term kernels and drawing.
//
// An element of a well is the part of a boundary side inside the well's
// disc omega r < X.  Along it the well's Bessel term jumps; the element
// carries the complex density
//   sigma(s) = (U(s) - R) log(s - e) + (U(s) + R) log(s - conj e) + V(s)
// (s the element's real local coordinate, e the well in it), whose real
// part is -G0(omega r) and whose imaginary part is the flux of the Bessel
// term across the boundary, accumulated from element to element.  Its
// potential is the Cauchy integral  c0 int sigma(s)/(s - Z) ds, c0 =
// -i/(2 pi), without its end singularities: a near-field polynomial D,
// the dilogarithm kernels K_1, K_2 and logarithms, or a far-field series.
//
// The point terms (logarithm and Bessel term) use the accurate functions;
// the densities come from the seven-term tables refitted to them on
// (0, X] (bessel_fit_tables).  Evaluation reads the tables only: the
// evaluation mark of the inside test is per thread.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "draw/plot_device.h"
#include "draw/plot_window.h"
#include "framework/field.h"
#include "framework/flow_places.h"
#include "numeric/numeric.h"
#include "warel/bessel_table.h"
#include "warel/bessel_wells.h"
#include "warel/far_math.h"
#include "warel/series_kernels.h"
#include "warel/warel.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 6.283185307179586;
constexpr double kPiSquared = 9.869604401089358;
constexpr double kFullTurn = 6.282185307179586;  // 2 pi - 0.001
const PointDp kI(0.0, 1.0);
const PointDp kC0(0.0, -1.0 / kTwoPi);
// Coefficients of one logarithm that add to less than this part of their
// sizes cancel (the density runs on across the point to rounding).
constexpr double kCancelled = 1.0e-12;

// The mark of the last potential evaluation of a well on this thread: a
// point found on an element's line counts as inside the boundary.
struct Mark {
  int well = 0;
  uint32_t count = 0;
  bool on_line = false;
};
thread_local Mark t_mark;

double tiny() { return num_tiny_r8(); }

// Replaces a modulus below 1e-25 by the real 1e-10 (vanishing distances).
PointDp floored(PointDp d) { return std::abs(d) < 1.0e-25 ? PointDp(1.0e-10, 0.0) : d; }

// Complex arithmetic written out in real arithmetic (as numeric's
// polynomials are): the far forms run for every well at every point.
inline double norm2(PointDp z) { return z.real() * z.real() + z.imag() * z.imag(); }
inline PointDp mul(PointDp a, PointDp z) {
  return {a.real() * z.real() - a.imag() * z.imag(), a.real() * z.imag() + a.imag() * z.real()};
}
inline PointDp mul_add(PointDp a, PointDp z, PointDp b) {
  return {a.real() * z.real() - a.imag() * z.imag() + b.real(), a.real() * z.imag() + a.imag() * z.real() + b.imag()};
}
inline PointDp reciprocal(PointDp z) {
  const double d = 1.0 / norm2(z);
  return {z.real() * d, -z.imag() * d};
}
// A far series sum f(k) w^(k+1), k = 0..M-1 (w = 1/Z of an element, rho/(z
// - position) of a well), takes its first n terms where the rest add less
// than 2^-53 of the bound F |w| of its first term, F the largest |f(k)|:
// |w|^n / (1 - |w|) below 2^-53, with 0.6 for 1 - |w|.  Its derivative's
// terms (k + 1) f(k) w^(k+2) likewise against F |w|^2, with 32 for the
// largest factor.  With 1/|w|^2 = 2^e m (1 <= m < 2), n e / 2 of at least
// 53.74 (value) or 58.74 (derivative) does it; below e = 3 (|w| above
// 0.35) every term.
struct FarCounts {
  int8_t value[128] = {}, slope[128] = {};
  constexpr FarCounts() {
    for (int e = 0; e < 128; ++e) {
      value[e] = static_cast<int8_t>(e < 3 ? 127 : (215 + 2 * e - 1) / (2 * e));
      slope[e] = static_cast<int8_t>(e < 3 ? 127 : (235 + 2 * e - 1) / (2 * e));
    }
  }
};
constexpr FarCounts kFarCounts;

inline int far_count(const int8_t* counts, int terms, double z2) {
  uint64_t bits;
  std::memcpy(&bits, &z2, sizeof bits);
  const int e = static_cast<int>((bits >> 52) & 0x7ff) - 1023;
  const int n = e >= 128 ? 1 : e < 0 ? terms : counts[e];
  return n < terms ? n : terms;
}

// sum c(k) w^k, k = 0..n-1, in two chains: E(u) + w O(u), u = w^2, E and
// O of the even and the odd coefficients.
inline PointDp horner(int n, const PointDp* c, PointDp w) {
  const PointDp u = mul(w, w);
  int even = (n - 1) & ~1, odd = (n - 1) & 1 ? n - 1 : n - 2;
  PointDp e = c[even], o;
  if (odd >= 1) o = c[odd];
  for (even -= 2, odd -= 2; even >= 0; even -= 2, odd -= 2) {
    e = mul_add(e, u, c[even]);
    if (odd >= 1) o = mul_add(o, u, c[odd]);
  }
  return mul_add(o, w, e);
}

// -w^2 sum (k + 1) c(k) w^k, k = 0..n-1: the derivative by Z of
// sum c(k) w^(k+1), in two chains.
inline PointDp horner_recip_dz(int n, const PointDp* c, PointDp w) {
  PointDp d[kBesselWellFarTerms];
  for (int k = 0; k < n; ++k) d[k] = static_cast<double>(k + 1) * c[k];
  return -mul(mul(w, w), horner(n, d, w));
}

// The local coordinates of z on the active elements of well w when z lies
// beyond the far circle of each: false when it lies within one.
bool far_locals(const BesselTablesState& b, const BesselWell& w, PointDp z, double* x, double* y) {
  const double far2 = b.far_radius * b.far_radius;
  for (int i = 0; i < w.corners; ++i) {
    const BesselElement& el = b.element[w.first_element + i];
    if (!el.active) continue;
    const PointDp Z = mul(z - el.mid, el.to_local);
    if (!(norm2(Z) > far2)) return false;
    x[i] = Z.real();
    y[i] = Z.imag();
  }
  return true;
}

const BesselElement& element(const BesselTablesState& b, int i, int t) {
  return b.element[b.well[t].first_element + i - 1];
}

// Inside test of well t at z (see the header of the table).
bool inside(const BesselTablesState& b, int t, PointDp z) {
  if (t_mark.on_line && t_mark.well == t && t_mark.count == solve_get_eval_count()) return true;
  const BesselWell& w = b.well[t];
  if (w.corners < 1) return false;
  double sum = 0.0;
  for (int k = 0; k < w.corners; ++k) {
    if (w.corner[k] == w.corner[k + 1]) continue;
    const PointDp Z = num_line_local(z, w.corner[k], w.corner[k + 1]);
    if (std::abs(Z - 1.0) <= tiny() || std::abs(Z + 1.0) <= tiny()) return true;
    sum += std::arg((Z - 1.0) / (Z + 1.0));
  }
  return sum >= kFullTurn;
}

// Li2(u) of the corner kernels, to the rounding of double precision
// (num_li2_disc), beyond the unit circle by the inversion formula with
// the sign of Im u choosing the side of the cut.  The series of the term
// factor's length (sum u^k/k^2, 100 |u|^3 terms) missed about 1 % of Li2
// near |u| = 1, and the discharge stepped where the forms that take it
// meet (1e-5 of the flow where the far series takes over, 4e-6 across
// |u| = 1).  A u that is not a number gives no number.
PointDp li2(PointDp u) {
  if (std::abs(u) > 1.0) {
    const PointDp L = std::log(u);
    const PointDp B = u.imag() >= 0.0 ? kPi * kI : -kPi * kI;
    return L * (B - 0.5 * L) + kPiSquared / 3.0 - num_li2_disc(1.0 / u);
  }
  return num_li2_disc(u);
}

// Li2((Z - e)/(a - e)) with the branch term of the half-planes.
PointDp branch_dilog(PointDp Z, double a, PointDp e) {
  const PointDp u = (Z - e) / (a - e);
  PointDp f = li2(u);
  if (e.imag() < 0.0 && Z.imag() >= 0.0 && u.imag() >= 0.0)
    f -= kTwoPi * kI * std::log(u);
  else if (e.imag() >= 0.0 && Z.imag() < 0.0 && u.imag() < 0.0)
    f += kTwoPi * kI * std::log(u);
  return f;
}

PointDp corner_kernel(const BesselElement& el, int p, PointDp Z, bool near_start, bool near_end) {
  const PointDp e = p == 1 ? el.eps : std::conj(el.eps);
  const PointDp* c = el.coef + (p == 1 ? 0 : 4);
  PointDp k = branch_dilog(Z, 1.0, e) - branch_dilog(Z, -1.0, e) + 0.5 * (c[3] * c[3] - c[2] * c[2]);
  if (!near_start) k += c[0] * std::log(Z + 1.0);
  if (!near_end) k -= c[1] * std::log(Z - 1.0);
  return k;
}

PointDp series5(PointDp u) { return 1.0 + u * (0.5 + u * (1.0 / 3.0 + u * (0.25 + u * 0.2))); }

PointDp corner_kernel_dz(const BesselElement& el, int p, PointDp Z) {
  const PointDp e = p == 1 ? el.eps : std::conj(el.eps);
  const PointDp ca = el.coef[p == 1 ? 0 : 4], cb = el.coef[p == 1 ? 1 : 5];
  PointDp L;
  if (std::abs(Z - e) >= 0.01)
    L = (std::log((Z + 1.0) / (Z - 1.0)) - ca + cb) / (Z - e);
  else
    L = -series5((Z - e) / (-1.0 - e)) / (-1.0 - e) + series5((Z - e) / (1.0 - e)) / (1.0 - e);
  return ca / (Z + 1.0) - cb / (Z - 1.0) + L;
}

// log(Z -+ 1) times the corner expansion beyond its first term, less the
// branch-corrected first term: the end logarithm near a corner.
PointDp corner_term(const BesselTablesState& b, const BesselElement& el, PointDp Zc, const PointDp* coef) {
  PointDp T = -el.side_log * coef[0];
  if (std::abs(Zc) > 1.0e-25) {
    const double theta = el.side_log.imag() + std::arg(Zc);
    PointDp corr;
    if (theta > kPi)
      corr = -kTwoPi * kI;
    else if (theta <= -kPi)
      corr = kTwoPi * kI;
    PointDp sum, power = Zc;
    for (int j = 1; j < b.corner_terms; ++j, power *= Zc) sum += coef[j] * power;
    T = std::log(Zc) * sum - (corr + el.side_log) * coef[0];
  }
  return T;
}

PointDp element_potential(const BesselTablesState& b, const BesselElement& el, int t, PointDp z) {
  if (!el.active) return PointDp();
  const PointDp z1 = el.start, z2 = el.end;
  const PointDp Z = num_line_local(z, z1, z2);
  const PointDp A1 = el.corner_a[0], B1 = el.corner_b[0];
  if (std::abs(Z) > b.far_radius) {
    const PointDp w = 1.0 / Z;
    return w * num_horner_z(b.far_terms, el.far, w) - kC0 * (A1 * std::log(z - z1) + B1 * std::log(z - z2));
  }
  const PointDp D = num_horner_z(kBesselSeries - 1, el.series_d, Z);
  const PointDp U = num_horner_z(kBesselSeries, el.series_u, Z);
  const PointDp V = num_horner_z(kBesselSeries, el.series_v, Z);
  const double R = el.shift;
  PointDp H;
  if (std::abs(Z + 1.0) < b.singular_radius) {
    const PointDp K1 = corner_kernel(el, 1, Z, true, false), K2 = corner_kernel(el, 2, Z, true, false);
    H = corner_term(b, el, Z + 1.0, el.corner_a) + V * std::log(Z - 1.0) - B1 * std::log(z - z2) - (U - R) * K1 -
        (U + R) * K2;
  } else if (std::abs(Z - 1.0) < b.singular_radius) {
    const PointDp K1 = corner_kernel(el, 1, Z, false, true), K2 = corner_kernel(el, 2, Z, false, true);
    H = corner_term(b, el, Z - 1.0, el.corner_b) - V * std::log(Z + 1.0) - A1 * std::log(z - z1) - (U - R) * K1 -
        (U + R) * K2;
  } else {
    // The general form: num_dilog_side_a gives -K_p; both passes must
    // agree on whether the point lies on the element's line.
    const double tol = plot_window_scaled(1.0e-5f) / el.length;
    bool on_line = false;
    const PointDp* c = el.coef;
    PointDp K1 = -num_dilog_side_a(Z, el.eps, -1.0, 1.0, c[0], c[1], c[2], c[3], b.singular_radius, b.term_factor,
                                   on_line, tol);
    const bool first = on_line;
    PointDp K2 = -num_dilog_side_a(Z, std::conj(el.eps), -1.0, 1.0, c[4], c[5], c[6], c[7], b.singular_radius,
                                   b.term_factor, on_line, tol);
    if (on_line && !first)
      K1 = -num_dilog_side_a(Z, el.eps, -1.0, 1.0, c[0], c[1], c[2], c[3], b.singular_radius, b.term_factor, on_line,
                             tol);
    if (on_line && t_mark.well == t && t_mark.count == solve_get_eval_count()) t_mark.on_line = true;
    H = V * (std::log(Z - 1.0) - std::log(Z + 1.0)) - A1 * std::log(z - z1) - B1 * std::log(z - z2) - (U - R) * K1 -
        (U + R) * K2;
  }
  return D + kC0 * H;
}

PointDp element_derivative(const BesselTablesState& b, const BesselElement& el, PointDp z) {
  if (!el.active) return PointDp();
  const PointDp z1 = el.start, z2 = el.end;
  PointDp Z = num_line_local(z, z1, z2);
  const PointDp dZ = 2.0 / (z2 - z1);
  const PointDp A1 = el.corner_a[0], B1 = el.corner_b[0];
  if (std::abs(Z) > b.far_radius)
    return dZ * num_horner_z_recip_dz(b.far_terms, el.far, Z) - kC0 * (A1 / (z - z1) + B1 / (z - z2));
  if (std::abs(Z + 1.0) < 1.0e-4) Z = PointDp(-1.0002, 0.0);
  if (std::abs(Z - 1.0) < 1.0e-4) Z = PointDp(1.0002, 0.0);
  z = num_line_global(Z, z1, z2);
  const PointDp U = num_horner_z(kBesselSeries, el.series_u, Z);
  const PointDp V = num_horner_z(kBesselSeries, el.series_v, Z);
  const PointDp dD = num_horner_z_dz(kBesselSeries - 1, el.series_d, Z);
  const PointDp dU = num_horner_z_dz(kBesselSeries, el.series_u, Z);
  const PointDp dV = num_horner_z_dz(kBesselSeries, el.series_v, Z);
  const PointDp K1 = corner_kernel(el, 1, Z, false, false), K2 = corner_kernel(el, 2, Z, false, false);
  const PointDp dK1 = corner_kernel_dz(el, 1, Z), dK2 = corner_kernel_dz(el, 2, Z);
  const double R = el.shift;
  const PointDp inner = dD + kC0 * (dV * (std::log(Z - 1.0) - std::log(Z + 1.0)) +
                                    V * (1.0 / (Z - 1.0) - 1.0 / (Z + 1.0)) - dU * (K1 + K2) - (U - R) * dK1 -
                                    (U + R) * dK2);
  return dZ * inner - kC0 * (A1 / (z - z1) + B1 / (z - z2));
}

// The end logarithms of the elements with the coefficients that
// bessel_kernels_derive joined at the points shared.
PointDp logs_far_potential(const BesselTablesState& b, const BesselWell& w, PointDp z) {
  PointDp sum;
  for (int i = 0; i < w.corners; ++i) {
    const BesselElement& el = b.element[w.first_element + i];
    if (el.far_lo_on) sum += mul(el.far_lo, far_log(z - el.start));
    if (el.far_hi_on) sum += mul(el.far_hi, far_log(z - el.end));
  }
  return sum;
}

PointDp logs_far_derivative(const BesselTablesState& b, const BesselWell& w, PointDp z) {
  PointDp sum;
  for (int i = 0; i < w.corners; ++i) {
    const BesselElement& el = b.element[w.first_element + i];
    if (el.far_lo_on) sum += mul(el.far_lo, reciprocal(z - el.start));
    if (el.far_hi_on) sum += mul(el.far_hi, reciprocal(z - el.end));
  }
  return sum;
}

// The elements' far forms at z beyond every element's far circle: each
// series in 1/Z, and the end logarithms with the coefficients that
// bessel_kernels_derive joined at the points shared.
PointDp elements_far_potential(const BesselTablesState& b, const BesselWell& w, PointDp z, const double* x,
                               const double* y) {
  PointDp sum;
  for (int i = 0; i < w.corners; ++i) {
    const BesselElement& el = b.element[w.first_element + i];
    if (!el.active) continue;
    const PointDp Z(x[i], y[i]), r = reciprocal(Z);
    sum += mul(r, horner(far_count(kFarCounts.value, b.far_terms, norm2(Z)), el.far, r));
  }
  return sum + logs_far_potential(b, w, z);
}

PointDp elements_far_derivative(const BesselTablesState& b, const BesselWell& w, PointDp z, const double* x,
                                const double* y) {
  PointDp sum;
  for (int i = 0; i < w.corners; ++i) {
    const BesselElement& el = b.element[w.first_element + i];
    if (!el.active) continue;
    const PointDp Z(x[i], y[i]);
    sum += mul(el.to_local, horner_recip_dz(far_count(kFarCounts.slope, b.far_terms, norm2(Z)), el.far, reciprocal(Z)));
  }
  return sum + logs_far_derivative(b, w, z);
}

// Whether z, at v from well w, lies where the well's far series holds:
// beyond 5 rho (the ratio within 0.2) and beyond every element's far
// circle, the series made for the far terms in use.
bool well_far(const BesselTablesState& b, const BesselWell& w, double r2) {
  if (w.far_built != b.far_terms) return false;
  const double reach = w.far_middle + b.far_radius * w.far_half;
  return r2 >= 25.0 * w.far_rho * w.far_rho && r2 > reach * reach;
}

// The well's far series at v = z - position (well_far).
PointDp well_far_potential(const BesselWell& w, PointDp v) {
  const PointDp u = w.far_rho * reciprocal(v);
  return mul(u, horner(far_count(kFarCounts.value, kBesselWellFarTerms, 1.0 / norm2(u)), w.far, u));
}

PointDp well_far_derivative(const BesselWell& w, PointDp v) {
  const PointDp u = w.far_rho * reciprocal(v);
  return horner_recip_dz(far_count(kFarCounts.slope, kBesselWellFarTerms, 1.0 / norm2(u)), w.far, u) / w.far_rho;
}

// The well's share without its strength.  The distances are compared
// squared: beyond the cut-off no root is taken.
PointDp well_potential(const BesselTablesState& b, int t, PointDp z) {
  const BesselWell& w = b.well[t];
  t_mark = Mark{t, solve_get_eval_count(), false};
  PointDp sum;
  const PointDp v = z - w.position;
  const double r2 = norm2(v), rw = w.radius;
  double x[kBesselMaxCorners], y[kBesselMaxCorners];
  if (well_far(b, w, r2))
    sum = well_far_potential(w, v) + logs_far_potential(b, w, z);
  else if (far_locals(b, w, z, x, y))
    sum = elements_far_potential(b, w, z, x, y);
  else
    for (int i = 0; i < w.corners; ++i) sum += element_potential(b, b.element[w.first_element + i], t, z);
  const bool within = r2 < rw * rw;
  if (w.center_inside) sum += within ? PointDp(std::log(w.omega * rw), 0.0) : far_log(w.omega * v);
  if (!b.approx_only) {
    if (within)
      sum += bessel_shaped_g0(b.shape, w.omega * rw);
    else if (w.omega * w.omega * r2 < b.shape.cutoff * b.shape.cutoff && inside(b, t, z))
      sum += bessel_shaped_g0(b.shape, w.omega * std::sqrt(r2));
  }
  return sum;
}

PointDp well_discharge(const BesselTablesState& b, int t, PointDp z) {
  const BesselWell& w = b.well[t];
  PointDp sum;
  const PointDp v = z - w.position;
  const double r2 = norm2(v), rw = w.radius;
  double x[kBesselMaxCorners], y[kBesselMaxCorners];
  if (well_far(b, w, r2))
    sum = well_far_derivative(w, v) + logs_far_derivative(b, w, z);
  else if (far_locals(b, w, z, x, y))
    sum = elements_far_derivative(b, w, z, x, y);
  else
    for (int i = 0; i < w.corners; ++i) sum += element_derivative(b, b.element[w.first_element + i], z);
  if (!(r2 < rw * rw)) {
    if (w.center_inside) sum += reciprocal(v);
    if (w.omega * w.omega * r2 <= b.shape.cutoff * b.shape.cutoff && inside(b, t, z)) {
      const double r = std::sqrt(r2);
      sum += -w.omega * bessel_shaped_g1(b.shape, w.omega * r) * std::conj(v) / r;
    }
  }
  return sum;
}

// ---------------------------------------------------------------------------
// Set-up of one element: densities, continuity, coefficients.
// ---------------------------------------------------------------------------

void element_densities(BesselTablesState& b, BesselElement& el, double omega) {
  const BesselTables& tb = b.tables;
  const PointDp e = el.eps;
  const double X = omega * el.length / 2.0;
  const double tx = (X / 3.75) * (X / 3.75), sx = 0.25 * X * X, lx = std::log(X / 2.0);
  el.offset = e.imag() * el.length / 2.0;
  const double w = omega * el.offset;
  double g1[7], g2[7], g3[7], g4[7];
  for (int l = 0; l < 7; ++l) {
    const double T = num_ipow(tx, l), S = num_ipow(sx, l);
    g1[l] = 0.5 * tb.i0[l] * T;
    g2[l] = tb.k0_work[l] * S - lx * T * tb.i0[l];
    g3[l] = 0.5 * X * T * tb.i1[l];
    g4[l] = l < 6 ? 0.5 * tb.k1_work[l + 1] * 0.5 * X * S + X * lx * T * tb.i1[l] : 0.0;
  }
  double p1[13], p2[13], p3[13], p4[13], p5[13];
  warel_radial_to_line(e, g3, p1);
  warel_radial_to_line(e, g4, p2);
  warel_radial_to_line(e, g1, p3);
  warel_radial_to_line(e, g2, p4);
  const PointDp J = warel_poly_integral(e, p1);
  warel_poly_divided_difference(e, p1, p5);
  PointDp* U = el.series_u;
  PointDp* V = el.series_v;
  U[0] = PointDp(p3[0], -w * J.real());
  for (int k = 1; k < kBesselSeries; ++k) U[k] = PointDp(k < 13 ? p3[k] : 0.0, w * p1[k - 1] / k);
  el.shift = -0.5 - w * J.imag();
  double alternating = 0.0;
  for (int k = 1; k < kBesselSeries; ++k) {
    V[k] = PointDp(k < 13 ? -p4[k] : 0.0, w * (p2[k - 1] - p5[k - 1]) / k);
    alternating += V[k].imag() * ((k % 2) ? -1.0 : 1.0);
  }
  const PointDp d1 = -1.0 - e;
  const double u_minus = num_horner_z(kBesselSeries, U, PointDp(-1.0, 0.0)).imag();
  const double r0 = el.shift * (std::log(d1) - std::log(std::conj(d1))).imag() - std::log(std::norm(d1)) * u_minus -
                    alternating;
  V[0] = PointDp(-p4[0], r0);
}

// Im of the density of element `el` at its end (the stream carried on).
double end_stream(const BesselElement& el) {
  const PointDp Zj = num_line_local(el.end, el.start, el.end);
  const PointDp G = floored(Zj - el.eps), H = floored(Zj - std::conj(el.eps));
  const PointDp U = num_horner_z(kBesselSeries, el.series_u, Zj);
  const PointDp V = num_horner_z(kBesselSeries, el.series_v, Zj);
  return V.imag() + (std::log(G * H) * U).imag() - el.shift * (std::log(G).imag() - std::log(H).imag());
}

void element_coefficients(BesselElement& el) {
  const PointDp e = el.eps;
  PointDp Ta[27], Tb[27], M[27];
  bessel_log_moment_table(Ta, e, -1.0, 1.0);
  bessel_log_moment_table(Tb, std::conj(e), -1.0, 1.0);
  for (int j = 0; j < 27; ++j) M[j] = PointDp(((j % 2) ? 0.0 : -2.0) / (j + 1), 0.0);
  PointDp Ua[kBesselSeries], Ub[kBesselSeries];
  for (int k = 0; k < kBesselSeries; ++k) Ua[k] = Ub[k] = el.series_u[k];
  Ua[0] -= el.shift;
  Ub[0] += el.shift;
  PointDp qa[13], qb[13], qv[13], fa[14], fb[14], fv[14];
  bessel_moments_of_quotient(qa, Ua, Ta);
  bessel_moments_of_quotient(qb, Ub, Tb);
  bessel_moments_of_quotient(qv, el.series_v, M);
  for (int k = 0; k < 13; ++k) el.series_d[k] = kC0 * (qa[k] + qb[k] - qv[k]);
  bessel_moments_of_product(fa, Ua, Ta);
  bessel_moments_of_product(fb, Ub, Tb);
  bessel_moments_of_product(fv, el.series_v, M);
  for (int k = 0; k < 14; ++k) el.far[k] = -kC0 * (fa[k] + fb[k] - fv[k]);
  el.side_log = std::log((el.end - el.start) / 2.0);
  const PointDp la = std::log(-1.0 - e), lb = std::log(1.0 - e);
  const PointDp lA = std::log(-1.0 - std::conj(e)), lB = std::log(1.0 - std::conj(e));
  PointDp Pa[14], Pb[14];
  for (int k = 0; k < 14; ++k) {
    Pa[k] = -(la + lA) * el.series_u[k] - el.series_v[k];
    Pb[k] = (lb + lB) * el.series_u[k] + el.series_v[k];
  }
  Pa[0] += (la - lA) * el.shift;
  Pb[0] -= (lb - lB) * el.shift;
  bessel_poly_shift(el.corner_a, -1.0, Pa);
  bessel_poly_shift(el.corner_b, 1.0, Pb);
}

}  // namespace

void bessel_setup() {
  BesselTablesState& b = bessel_tables();
  num_dilog_init();
  for (int k = 0; k < kBesselDilogTable; ++k) b.dilog_inverse_squares[k] = 1.0 / ((k + 1.0) * (k + 1.0));
  // The shaping and the tables the densities are built from.
  b.tables = bessel_published_tables();
  bessel_shape(b.shape, b.tables);
  bessel_fit_tables(b.shape, b.tables);
  b.element_total = 0;
  for (int t = 1; t <= b.count; ++t) {
    BesselWell& w = b.well[t];
    const int n = w.corners;
    w.first_element = b.element_total;
    // Every well has its sides: the entry holds a well to
    // kBesselMaxCorners corners and the table holds that many for each.
    if (n < 1) continue;
    b.element_total += n;
    w.corner[n] = w.corner[0];
    t_mark = Mark{};
    w.center_inside = inside(b, t, w.position);
    bool first_active = true;
    double stream = 0.0;
    for (int k = 0; k < n; ++k) {
      BesselElement& el = b.element[w.first_element + k];
      el = BesselElement{};
      const PointDp c1 = w.corner[k], c2 = w.corner[k + 1];
      if (c1 == c2) continue;
      const PointDp ek = num_line_local(w.position, c1, c2);
      const double rho = 2.0 * b.shape.cutoff / (w.omega * std::abs(c2 - c1));
      if (std::fabs(ek.imag()) >= rho) continue;
      const double c = std::sqrt(rho * rho - ek.imag() * ek.imag());
      if (ek.real() - c >= 1.0 || ek.real() + c <= -1.0) continue;
      el.from = ek.real() - c > -1.0 ? ek.real() - c : -1.0;
      el.to = ek.real() + c < 1.0 ? ek.real() + c : 1.0;
      el.start = el.from == -1.0 ? c1 : num_line_global(PointDp(el.from, 0.0), c1, c2);
      el.end = el.to == 1.0 ? c2 : num_line_global(PointDp(el.to, 0.0), c1, c2);
      if (el.start == el.end) continue;
      el.active = true;
      el.eps = num_line_local(w.position, el.start, el.end);
      el.length = std::abs(el.end - el.start);
      const PointDp e = el.eps, ec = std::conj(e);
      el.coef[0] = std::log(-1.0 - e);
      el.coef[1] = std::log(1.0 - e);
      el.coef[2] = std::log(1.0 + e);
      el.coef[3] = std::log(e - 1.0);
      el.coef[4] = std::log(-1.0 - ec);
      el.coef[5] = std::log(1.0 - ec);
      el.coef[6] = std::log(1.0 + ec);
      el.coef[7] = std::log(ec - 1.0);
      element_densities(b, el, w.omega);
      // Continuity of the imaginary part from the earlier elements.
      el.stream = first_active ? 0.0 : stream;
      el.series_v[0] += el.stream * kI;
      stream = end_stream(el);
      first_active = false;
      element_coefficients(el);
    }
    w.end_stream = stream;
    const double xw = w.omega * w.radius;
    w.strength = -w.q / (kTwoPi * xw * bessel_shaped_g1(b.shape, xw));
  }
  bessel_kernels_derive(b);
}

namespace {

// The well's far series: element i's sum f(q-1) Z^-q, Z = (zeta - d)/A
// (zeta = z - position, d its middle from the well, A its half-side), is
//   sum_q f(q-1) A^q sum_j C(q-1+j, j) d^j zeta^-(q+j),
// in powers of rho/zeta: with a = A/rho and e = d/rho (|a| + |e| <= 1),
// the coefficient of (rho/zeta)^p is sum_q f(q-1) a^q C(p-1, p-q) e^(p-q).
void well_series_derive(const BesselTablesState& b, BesselWell& w) {
  const BesselElement* el = b.element + w.first_element;
  w.far_built = 0;
  w.far_rho = w.far_middle = w.far_half = 0.0;
  for (PointDp& f : w.far) f = PointDp();
  for (int i = 0; i < w.corners; ++i) {
    if (!el[i].active) continue;
    const double middle = std::abs(el[i].mid - w.position), half = 0.5 * std::abs(el[i].end - el[i].start);
    w.far_rho = std::max(w.far_rho, middle + half);
    w.far_middle = std::max(w.far_middle, middle);
    w.far_half = std::max(w.far_half, half);
  }
  if (w.far_rho == 0.0) return;
  const int n = b.far_terms;
  double binomial[kBesselWellFarTerms][kBesselWellFarTerms] = {};  // C(p, j)
  for (int p = 0; p < kBesselWellFarTerms; ++p) {
    binomial[p][0] = 1.0;
    for (int j = 1; j <= p; ++j) binomial[p][j] = binomial[p - 1][j - 1] + (j < p ? binomial[p - 1][j] : 0.0);
  }
  for (int i = 0; i < w.corners; ++i) {
    if (!el[i].active) continue;
    const PointDp a = 0.5 * (el[i].end - el[i].start) / w.far_rho, e = (el[i].mid - w.position) / w.far_rho;
    PointDp aq(1.0, 0.0);
    for (int q = 1; q <= n && q <= kBesselWellFarTerms; ++q) {
      aq *= a;
      const PointDp base = el[i].far[q - 1] * aq;
      PointDp ej(1.0, 0.0);
      for (int p = q; p <= kBesselWellFarTerms; ++p, ej *= e) w.far[p - 1] += base * binomial[p - 1][p - q] * ej;
    }
  }
  w.far_built = n;
}

}  // namespace

void bessel_kernels_derive(BesselTablesState& b) {
  for (int t = 1; t <= b.count; ++t) {
    BesselWell& w = b.well[t];
    BesselElement* el = b.element + w.first_element;
    double scale[kBesselMaxCorners];
    for (int i = 0; i < w.corners; ++i) {
      el[i].far_lo_on = el[i].far_hi_on = el[i].active;
      if (!el[i].active) continue;
      el[i].mid = 0.5 * (el[i].start + el[i].end);
      el[i].to_local = 2.0 / (el[i].end - el[i].start);
      el[i].far_lo = -kC0 * el[i].corner_a[0];
      el[i].far_hi = -kC0 * el[i].corner_b[0];
      scale[i] = std::abs(el[i].far_lo);
    }
    // An element's end where the next one (the first after the last)
    // starts: one logarithm with the two coefficients, which cancel where
    // the density runs on continuously.
    for (int i = 0; i < w.corners; ++i) {
      if (!el[i].active) continue;
      for (int k = 1; k < w.corners; ++k) {
        BesselElement& next = el[(i + k) % w.corners];
        if (!next.active) continue;
        if (next.start == el[i].end && next.far_lo_on) {
          next.far_lo += el[i].far_hi;
          scale[(i + k) % w.corners] += std::abs(el[i].far_hi);
          el[i].far_hi = PointDp();
          el[i].far_hi_on = false;
        }
        break;
      }
    }
    for (int i = 0; i < w.corners; ++i)
      if (el[i].far_lo_on && std::abs(el[i].far_lo) <= kCancelled * scale[i]) {
        el[i].far_lo = PointDp();
        el[i].far_lo_on = false;
      }
    well_series_derive(b, w);
  }
}

// ---------------------------------------------------------------------------
// Field functions.
// ---------------------------------------------------------------------------

PointDp bessel_potential(int layer, PointDp z) {
  const BesselTablesState& b = bessel_tables_view();
  PointDp sum;
  if (layer < 1 || layer > kBesselLayers) return sum;
  for (int t = 1; t <= b.count; ++t)
    if (b.well[t].in_layer[layer]) sum += b.well[t].strength * well_potential(b, t, z);
  return sum;
}

double bessel_psi_cut(int layer, PointDp za, PointDp zb, StrengthGroup group) {
  const BesselTablesState& b = bessel_tables_view();
  if (group != StrengthGroup::given || layer < 1 || layer > kBesselLayers || b.count == 0) return 0.0;
  PsiCutPlaces places{za, zb, {}, {}};
  const PointDp west(-1.0, 0.0);
  // A point within this of a cut's line may be taken as on it (the general
  // form's test of a point on an element's line, with room).
  const double rounding = 1.0e-9 * (std::abs(za) + std::abs(zb));
  const double band = 2.0 * static_cast<double>(plot_window_scaled(1.0e-5f)) + rounding;
  for (int t = 1; t <= b.count; ++t) {
    const BesselWell& w = b.well[t];
    if (!w.in_layer[layer]) continue;
    if (w.center_inside) places.add_ray(w.position, west, rounding);
    for (int i = 0; i < w.corners; ++i) {
      const BesselElement& el = b.element[w.first_element + i];
      if (!el.active) continue;
      const double half = 0.5 * el.length;
      places.add_ray(el.start, el.end - el.start, band, true);
      places.add_ray(el.start, west, rounding);
      places.add_ray(el.end, west, rounding);
      places.add_circle(0.5 * (el.start + el.end), b.far_radius * half, rounding);
      places.add_circle(el.start, b.singular_radius * half, rounding);
      places.add_circle(el.end, b.singular_radius * half, rounding);
    }
  }
  return field_psi_jumps_at(layer, places, bessel_potential, bessel_discharge);
}

PointDp bessel_group_omega(int layer, PointDp z, StrengthGroup group) {
  return group == StrengthGroup::given ? bessel_potential(layer, z) : PointDp();
}

PointDp bessel_group_discharge(int layer, PointDp z, StrengthGroup group) {
  return group == StrengthGroup::given ? bessel_discharge(layer, z) : PointDp();
}

void bessel_flow_places(int layer, StrengthGroup group, FlowPlaces& places) {
  const BesselTablesState& b = bessel_tables_view();
  if (group != StrengthGroup::given || layer < 1 || layer > kBesselLayers || b.count == 0) return;
  const double band = 2.0 * static_cast<double>(plot_window_scaled(1.0e-5f)) + flow_band_dp(places.za, places.zb);
  bool any = false;
  for (int t = 1; t <= b.count; ++t) {
    const BesselWell& w = b.well[t];
    if (!w.in_layer[layer]) continue;
    any = true;
    for (int i = 0; i < w.corners; ++i) {
      const BesselElement& el = b.element[w.first_element + i];
      if (el.active) places.add_line(el.start, el.end, band);
    }
  }
  if (any) places.add_whole();
}

PointSp bessel_potential_r4(int layer, PointSp z) {
  const PointDp v = bessel_potential(layer, PointDp(z.real(), z.imag()));
  return PointSp(static_cast<float>(v.real()), static_cast<float>(v.imag()));
}

PointDp bessel_discharge(int layer, PointDp z) {
  const BesselTablesState& b = bessel_tables_view();
  PointDp sum;
  if (layer < 1 || layer > kBesselLayers) return sum;
  for (int t = 1; t <= b.count; ++t)
    if (b.well[t].in_layer[layer]) sum += b.well[t].strength * well_discharge(b, t, z);
  return -sum;
}

PointSp bessel_discharge_r4(int layer, PointSp z) {
  const PointDp v = bessel_discharge(layer, PointDp(z.real(), z.imag()));
  return PointSp(static_cast<float>(v.real()), static_cast<float>(v.imag()));
}

double bessel_leakage(int layer, int boundary, PointDp z, double) {
  const BesselTablesState& b = bessel_tables_view();
  double sum = 0.0;
  if (layer < 1 || layer > kBesselLayers) return sum;
  for (int t = 1; t <= b.count; ++t) {
    const BesselWell& w = b.well[t];
    if (!w.in_layer[layer] || boundary != layer + w.side[layer] - 1) continue;
    const double x = w.omega * std::max(std::abs(z - w.position), static_cast<double>(w.radius));
    if (x > b.shape.cutoff || !inside(b, t, z)) continue;
    const double B = w.omega * w.omega * bessel_shaped_laplacian(b.shape, x);
    sum += boundary == layer ? w.strength * B : -w.strength * B;
  }
  return sum;
}

// ---------------------------------------------------------------------------
// Single terms.
// ---------------------------------------------------------------------------

int bessel_well_count() { return bessel_tables_view().count; }
double bessel_strength(int t) { return bessel_tables_view().well[t].strength; }

double bessel_phi(PointDp z, int t) {
  const BesselTablesState& b = bessel_tables_view();
  if (b.approx_only) return 0.0;
  const BesselWell& w = b.well[t];
  const double d = std::abs(z - w.position);
  if (d < w.radius) return bessel_shaped_g0(b.shape, w.omega * w.radius);
  const double x = w.omega * d;
  return x < b.shape.cutoff && inside(b, t, z) ? bessel_shaped_g0(b.shape, x) : 0.0;
}

double bessel_dphi_dr(PointDp z, int t) {
  const BesselTablesState& b = bessel_tables_view();
  const BesselWell& w = b.well[t];
  const double d = std::abs(z - w.position);
  if (d < w.radius) return 0.0;
  const double x = w.omega * d;
  return x <= b.shape.cutoff && inside(b, t, z) ? -w.omega * bessel_shaped_g1(b.shape, x) : 0.0;
}

double bessel_d2phi(PointDp z, int t) {
  const BesselTablesState& b = bessel_tables_view();
  const BesselWell& w = b.well[t];
  const double x = w.omega * std::max(std::abs(z - w.position), static_cast<double>(w.radius));
  return x <= b.shape.cutoff && inside(b, t, z) ? w.omega * w.omega * bessel_shaped_laplacian(b.shape, x) : 0.0;
}

PointDp bessel_dilog(PointDp z) { return li2(z); }

PointDp bessel_side_kernel(PointDp z, double a, PointDp w) { return branch_dilog(z, a, w); }

PointDp bessel_side_kernel_dz(PointDp z, double a, PointDp w) { return series5((z - w) / (a - w)) / (a - w); }

PointDp bessel_corner_dilog(int p, PointDp Z, int i, int t) {
  const BesselTablesState& b = bessel_tables_view();
  return corner_kernel(element(b, i, t), p, Z, false, false);
}

PointDp bessel_corner_dilog_dz(int p, PointDp Z, int i, int t) {
  const BesselTablesState& b = bessel_tables_view();
  return corner_kernel_dz(element(b, i, t), p, Z);
}

PointDp bessel_element_potential(PointDp z, int i, int t) {
  const BesselTablesState& b = bessel_tables_view();
  return element_potential(b, element(b, i, t), t, z);
}

PointDp bessel_element_derivative(PointDp z, int i, int t) {
  const BesselTablesState& b = bessel_tables_view();
  return element_derivative(b, element(b, i, t), z);
}

PointDp bessel_side_density(PointDp z, int i, int t) {
  const BesselTablesState& b = bessel_tables_view();
  const BesselElement& el = element(b, i, t);
  if (!el.active) return PointDp();
  const PointDp Z = num_line_local(z, el.start, el.end);
  const PointDp u = num_horner_z(kBesselSeries, el.series_u, Z);
  const PointDp v = num_horner_z(kBesselSeries, el.series_v, Z);
  const PointDp d1 = floored(Z - el.eps), d2 = floored(Z - std::conj(el.eps));
  return v + u * std::log(d1 * d2) - el.shift * (std::log(d1) - std::log(d2));
}

PointDp bessel_series_d_value(PointDp Z, int i, int t) {
  const BesselTablesState& b = bessel_tables_view();
  return num_horner_z(kBesselSeries - 1, element(b, i, t).series_d, Z);
}

PointDp bessel_series_d_derivative(PointDp Z, int i, int t) {
  const BesselTablesState& b = bessel_tables_view();
  return num_horner_z_dz(kBesselSeries - 1, element(b, i, t).series_d, Z);
}

void bessel_draw(int layer) {
  const BesselTablesState& b = bessel_tables_view();
  if (layer < 1 || layer > kBesselLayers) return;
  auto narrow = [](PointDp z) { return PointSp(static_cast<float>(z.real()), static_cast<float>(z.imag())); };
  for (int t = 1; t <= b.count; ++t) {
    const BesselWell& w = b.well[t];
    if (!w.in_layer[layer]) continue;
    if (w.corners > 0) {
      plot_move_draw(narrow(w.corner[0]), 0);
      for (int k = 1; k <= w.corners; ++k) plot_move_draw(narrow(w.corner[k % w.corners]), 1);
    }
    if (b.draw_circles && w.omega > 0.0)
      plot_dot(narrow(w.position), static_cast<float>(b.shape.cutoff / w.omega));
  }
}
