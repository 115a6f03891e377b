// Element geometry, local coordinates and the element logarithms.
#include "curvi/curvi_geometry.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>

#include "curvi/curvi.h"
#include "curvi/curvi_switches.h"
#include "curvi/curvi_tables.h"
#include "numeric/numeric.h"

namespace {

// The Hermite cubics of the start node (a) and end node (b), power
// coefficients of zeta^0..zeta^3; row IMU 1 the node value, IMU 2 the node
// slope before scaling by ds/dzeta at the node.
constexpr double kHermiteA[2][4] = {{0.5, -0.75, 0.0, 0.25}, {0.25, -0.25, -0.25, 0.25}};
constexpr double kHermiteB[2][4] = {{0.5, 0.75, 0.0, -0.25}, {-0.25, -0.25, 0.25, 0.25}};
constexpr int kCorrectionTerms = 6;
constexpr int kFarTerms = kCurviFarTerms;

std::atomic<uint64_t> g_generation{1};

// A one-entry cache of a logarithm routine, one per thread; an entry of an
// older generation is stale.
struct LogCache {
  uint64_t generation = 0;
  PointDp argument{};
  int element = 0;
  PointDp result{};
  bool flag1 = false, flag2 = false;

  bool hit(PointDp arg, int e, bool& f1, bool& f2, PointDp& r) const {
    if (generation != g_generation.load(std::memory_order_relaxed) || element != e) return false;
    // Bit for bit: -0 and +0 are different arguments (on a cut they pick
    // different branches).
    if (std::memcmp(&arg, &argument, sizeof arg) != 0) return false;
    f1 = flag1, f2 = flag2, r = result;
    return true;
  }
  void keep(PointDp arg, int e, bool f1, bool f2, PointDp r) {
    generation = g_generation.load(std::memory_order_relaxed);
    argument = arg, element = e, flag1 = f1, flag2 = f2, result = r;
  }
};

thread_local LogCache t_chi_log, t_chi_log_deriv, t_log_deriv, t_arc_log;

// The correction polynomial (Z^0..Z^5) and far-field series (Z^-1..Z^-30)
// of sigma(zeta(Z)) for the cubic sigma = a0 + a1 zeta + a2 zeta^2 +
// a3 zeta^3: with Q(Z) = sigma(Z + gamma (Z^2 - 1)) = q0 + ... + q6 Z^6,
// the potential function is
//   Phi(Z) = integral over t in [-1, 1] of Q(t)/(t - Z) dt
//          = C(Z) + Q(Z) ln((Z - 1)/(Z + 1)),
// C the polynomial part of the integral of (Q(Z) - Q(t))/(Z - t), and far
// away Phi = sum f_s Z^-s with f_s = -integral of Q(t) t^(s-1).
void cubic_series(const double* a, PointDp g, PointDp* correction, PointDp* far) {
  const PointDp g2 = g * g, g3 = g2 * g;
  PointDp q[7];
  q[0] = a[0] - a[1] * g + a[2] * g2 - a[3] * g3;
  q[1] = a[1] - 2.0 * a[2] * g + 3.0 * a[3] * g2;
  q[2] = a[2] + (a[1] - 3.0 * a[3]) * g - 2.0 * a[2] * g2 + 3.0 * a[3] * g3;
  q[3] = a[3] + 2.0 * a[2] * g - 6.0 * a[3] * g2;
  q[4] = 3.0 * a[3] * g + a[2] * g2 - 3.0 * a[3] * g3;
  q[5] = 3.0 * a[3] * g2;
  q[6] = a[3] * g3;
  correction[0] = 2.0 * (q[1] + q[3] / 3.0 + q[5] / 5.0);
  correction[1] = 2.0 * (q[2] + q[4] / 3.0 + q[6] / 5.0);
  correction[2] = 2.0 * (q[3] + q[5] / 3.0);
  correction[3] = 2.0 * (q[4] + q[6] / 3.0);
  correction[4] = 2.0 * q[5];
  correction[5] = 2.0 * q[6];
  for (int s = 1; s <= kFarTerms; ++s) {
    PointDp f{};
    for (int k = (s % 2 == 1) ? 0 : 1; k <= 6; k += 2) f += q[k] / static_cast<double>(k + s);
    far[s - 1] = -2.0 * f;
  }
}

bool on_node(PointDp Z, double node) { return std::abs(static_cast<std::complex<long double>>(Z) - (long double)node) <= kCurviNodeTolerance; }

}  // namespace

void curvi_caches_invalidate() { g_generation.fetch_add(1, std::memory_order_relaxed); }

PointDp curvi_gamma_from_angles(double alpha, double beta) { return curvi_angles_to_arc(alpha, beta); }

namespace {

bool chord_and_slope(int e) {
  const PointDp z1 = curvi_get_node_z(e), z2 = curvi_get_node_z(e + 1);
  const long double dx = static_cast<long double>(z2.real()) - z1.real();
  const long double dy = static_cast<long double>(z2.imag()) - z1.imag();
  const bool a = curvi_set_chord_length(e, static_cast<double>(std::hypot(dx, dy)));
  const bool b = curvi_set_slope(e, std::atan2(z2.imag() - z1.imag(), z2.real() - z1.real()));
  return a && b;
}

}  // namespace

bool curvi_element_geometry(int e) {
  curvi_caches_invalidate();
  bool ok = curvi_set_element_tip(e, false) && chord_and_slope(e);
  const double L = curvi_get_chord_length(e);
  double sa = 0.5 * L, sb = 0.5 * L;
  PointDp gamma{};
  double h = 0.0;
  if (!curvi_get_element_straight(e)) {
    const PointDp Z3 = num_line_local(curvi_get_arc_point(e), curvi_get_node_z(e), curvi_get_node_z(e + 1));
    const long double X = Z3.real(), Y = Z3.imag();
    const double alpha = static_cast<double>(std::atan(Y / (X + 1.0L)));
    const double beta = static_cast<double>(std::atan(-Y / (X - 1.0L)));
    if (alpha != 0.0 || beta != 0.0) {
      gamma = curvi_gamma_from_angles(alpha, beta);
      sa = 0.25 * L * std::sin(alpha + beta) / std::sin(beta);
      sb = 0.25 * L * std::sin(alpha + beta) / std::sin(alpha);
      // The geometry-string input refuses arcs with |gamma| >= 1/2 (for
      // |gamma| > 1/2, m^2 - 1 < 0); the clamp keeps a string read from a
      // file at the limit from a NaN.
      const long double g = std::abs(static_cast<std::complex<long double>>(gamma));
      const long double m = 1.0L / (2.0L * g);
      const long double sgn = gamma.imag() / g;
      h = static_cast<double>(sgn * (m - std::sqrt(std::max(m * m - 1.0L, 0.0L))));
    }
  }
  ok = curvi_set_gamma(e, gamma) && ok;
  ok = curvi_set_arc_parameter(e, h) && ok;
  for (int imu = 1; imu <= 2; ++imu) {
    double a[4], b[4];
    for (int k = 0; k < 4; ++k) {
      a[k] = kHermiteA[imu - 1][k] * (imu == 2 ? sa : 1.0);
      b[k] = kHermiteB[imu - 1][k] * (imu == 2 ? sb : 1.0);
    }
    PointDp ca[kCorrectionTerms], fa[kFarTerms], cb[kCorrectionTerms], fb[kFarTerms];
    cubic_series(a, gamma, ca, fa);
    cubic_series(b, gamma, cb, fb);
    ok = ok && curvi_store_rcoef_a(4, imu, e, a) && curvi_store_rcoef_b(4, imu, e, b);
    ok = ok && curvi_store_cseries_a(kCorrectionTerms, imu, e, ca) && curvi_store_cseries_b(kFarTerms, imu, e, fa);
    ok = ok && curvi_store_cseries_c(kCorrectionTerms, imu, e, cb) && curvi_store_cseries_d(kFarTerms, imu, e, fb);
  }
  return ok;
}

bool curvi_tip_geometry(int e) {
  curvi_caches_invalidate();
  return curvi_set_element_tip(e, true) && chord_and_slope(e);
}

PointDp curvi_unit_tangent(PointDp z, int e) {
  const double theta = curvi_get_slope(e);
  if (curvi_get_element_straight(e) || curvi_get_element_tip(e)) return {std::cos(theta), std::sin(theta)};
  PointDp Z = num_line_local(z, curvi_get_node_z(e), curvi_get_node_z(e + 1));
  if (std::abs(static_cast<std::complex<long double>>(Z)) - 0.0001L > 1.0L) Z = {std::clamp(Z.real(), -1.0, 1.0), 0.0};
  const PointDp g = 1.0 + 2.0 * curvi_get_gamma(e) * Z;
  const double phi = std::atan2(-g.imag(), g.real()) + theta;
  return {std::cos(phi), std::sin(phi)};
}

PointDp curvi_zeta(PointDp Z, int e) {
  const PointDp w(Z.real() * Z.real() - Z.imag() * Z.imag() - 1.0, 2.0 * Z.real() * Z.imag());
  return Z + curvi_get_gamma(e) * w;
}

double curvi_arc_stretch(int e, PointDp Z) { return std::abs(1.0 + 2.0 * curvi_get_gamma(e) * Z); }

PointDp curvi_chi(PointDp z, int e) {
  PointDp a = curvi_get_node_z(e), b = curvi_get_node_z(e + 1);
  if (curvi_get_element_prev(e) != 0) std::swap(a, b);
  return curvi_chi_of(z, a, b);
}

PointDp curvi_chi_root(PointDp chi) {
  PointDp r = std::sqrt(chi);
  if (std::fabs(chi.imag()) <= kCurviTipTolerance && chi.real() > -kCurviTipTolerance) return r;
  return r.imag() <= 0.0 ? -r : r;
}

PointDp curvi_chi_log(PointDp chi, int e, bool& flag1, bool& flag2) {
  PointDp r;
  if (t_chi_log.hit(chi, e, flag1, flag2, r)) return r;
  flag1 = false;
  using Cl = std::complex<long double>;
  if (std::abs(Cl(chi) - 1.0L) <= kCurviTipTolerance) {
    flag2 = true;
    r = -0.5 * PointDp(std::log(4.0 * curvi_get_chord_length(e)), curvi_get_slope(e));
  } else {
    flag2 = false;
    const Cl t(curvi_chi_root(chi));
    r = std::log(PointDp((t - 1.0L) / (t + 1.0L)));
  }
  t_chi_log.keep(chi, e, flag1, flag2, r);
  return r;
}

PointDp curvi_chi_log_deriv(PointDp chi, int e, bool& flag1, bool& flag2) {
  PointDp r;
  if (t_chi_log_deriv.hit(chi, e, flag1, flag2, r)) return r;
  flag1 = false;
  flag2 = false;
  using Cl = std::complex<long double>;
  if (std::abs(Cl(chi) - 1.0L) <= kCurviTipTolerance) {
    flag2 = true;
    r = -0.25;
  } else {
    // At the free end the derivative is unbounded (like -1/sqrt chi); it is
    // taken at chi = 1e-4 on the real axis, by the same formula, so that it
    // keeps the sign of its limit.
    const PointDp c = std::abs(Cl(chi)) > kCurviTipTolerance ? chi : PointDp(kCurviTipTolerance, 0.0);
    const Cl t(curvi_chi_root(c));
    r = PointDp((1.0L / t) * (1.0L / ((t - 1.0L) * (t + 1.0L))));
  }
  t_chi_log_deriv.keep(chi, e, flag1, flag2, r);
  return r;
}

PointDp curvi_log_deriv(int e, PointDp Z, bool& flag1, bool& flag2) {
  PointDp r;
  if (t_log_deriv.hit(Z, e, flag1, flag2, r)) return r;
  if (on_node(Z, -1.0)) {
    flag1 = true, flag2 = false;
    r = -0.5;
    const int p = curvi_get_element_prev(e);
    if (p != 0 && curvi_get_element_tip(p)) r -= 0.25 / curvi_get_chord_length(p);
  } else if (on_node(Z, 1.0)) {
    flag1 = false, flag2 = true;
    r = -0.5;
    const int n = curvi_get_element_next(e + 1);
    if (n != 0 && curvi_get_element_tip(n)) r -= 0.25 / curvi_get_chord_length(e + 1);
  } else {
    flag1 = flag2 = false;
    using Cl = std::complex<long double>;
    r = PointDp(2.0L / ((Cl(Z) + 1.0L) * (Cl(Z) - 1.0L)));
  }
  t_log_deriv.keep(Z, e, flag1, flag2, r);
  return r;
}

PointDp curvi_arc_log(int e, PointDp zeta, PointDp Z, bool& on_start, bool& on_end) {
  PointDp r;
  if (t_arc_log.hit(Z, e, on_start, on_end, r)) return r;
  const double L = curvi_get_chord_length(e), theta = curvi_get_slope(e);
  if (on_node(Z, -1.0)) {
    // The principal logarithm of z1 - z2: the singular -ln(z - z1) is
    // dropped here and its opposite in the element before the node.
    on_start = true, on_end = false;
    r = PointDp(std::log(L), theta <= 0.0 ? theta + kCurviPi : theta - kCurviPi);
    const int p = curvi_get_element_prev(e);
    if (p != 0 && curvi_get_element_tip(p))
      r -= 0.5 * PointDp(std::log(4.0 * curvi_get_chord_length(p)), curvi_get_slope(p));
  } else if (on_node(Z, 1.0)) {
    on_start = false, on_end = true;
    r = -PointDp(std::log(L), theta);
    const int n = curvi_get_element_next(e + 1);
    if (n != 0 && curvi_get_element_tip(n)) {
      r += PointDp(0.0, theta > 0.0 ? -kCurviPi : kCurviPi);
      r += 0.5 * PointDp(std::log(4.0 * curvi_get_chord_length(e + 1)), curvi_get_slope(e + 1));
    }
  } else {
    on_start = on_end = false;
    using Cl = std::complex<long double>;
    r = std::log(PointDp((Cl(Z) - 1.0L) / (Cl(Z) + 1.0L)));
    // The cut of the principal logarithm lies on the chord; between chord
    // and arc the branch is taken that is continuous with the side of the
    // arc the point lies on, so the cut follows the arc.
    if (std::fabs(Z.real()) <= 1.0 && Z.real() > -1.0 && Z.real() < 1.0) {
      const double h = curvi_get_arc_parameter(e);
      if (zeta.imag() < 0.0 && r.imag() >= 0.0 && Z.imag() <= h + kCurviNodeTolerance)
        r -= PointDp(0.0, kCurviTwoPi);
      else if (zeta.imag() >= 0.0 && r.imag() < 0.0 && Z.imag() >= h - kCurviNodeTolerance)
        r += PointDp(0.0, kCurviTwoPi);
    }
  }
  t_arc_log.keep(Z, e, on_start, on_end, r);
  return r;
}

int curvi_arc_line_roots(PointDp gamma, PointDp A, PointDp B, double roots[2], double c[3]) {
  c[0] = (A + gamma * (A * A - 1.0)).imag();
  c[1] = (B + 2.0 * gamma * A * B).imag();
  c[2] = (gamma * B * B).imag();
  int n = 0;
  if (std::fabs(c[2]) <= 1.0e-14 * (std::fabs(c[1]) + std::fabs(c[0]))) {
    if (c[1] != 0.0) roots[n++] = -c[0] / c[1];
  } else {
    const double disc = c[1] * c[1] - 4.0 * c[2] * c[0];
    if (disc >= 0.0) {
      const double q = -0.5 * (c[1] + std::copysign(std::sqrt(disc), c[1]));
      roots[n++] = q / c[2];
      if (q != 0.0) roots[n++] = c[0] / q;
    }
  }
  return n;
}

int curvi_arc_line_meet(int e, PointDp v1, PointDp v2, double t[2], double s[2]) {
  const PointDp a = curvi_get_node_z(e), b = curvi_get_node_z(e + 1), gamma = curvi_get_gamma(e);
  const PointDp p = num_line_local(v1, a, b), d = num_line_local(v2, a, b) - p;
  double roots[2], c[3];
  const int count = curvi_arc_line_roots(gamma, p, d, roots, c);
  int found = 0;
  for (int i = 0; i < count; ++i) {
    const PointDp Z = p + roots[i] * d;
    const double zeta = curvi_zeta(Z, e).real();
    // On the element's own arc, not on the map's other branch.
    if (!(std::fabs(zeta) <= 1.0) ||
        std::abs(curvi_arc_root(gamma, curvi_get_arc_parameter(e), PointDp(zeta, 0.0)) - Z) > 1.0e-8)
      continue;
    t[found] = 0.5 * (zeta + 1.0);
    s[found++] = roots[i];
  }
  return found;
}

PointDp curvi_arc_root(PointDp gamma, double h, PointDp d) {
  if (gamma == PointDp{}) return d;
  const PointDp v = -1.0 / (2.0 * gamma);
  const PointDp u = 0.5 * std::sqrt(1.0 / (gamma * gamma) + 4.0 * d / gamma + 4.0);
  const PointDp Z = v + u;
  if ((h > 0.0 && Z.imag() > h + kCurviNodeTolerance) || (h < 0.0 && Z.imag() < h - kCurviNodeTolerance))
    return v - u;
  return Z;
}

int curvi_element_points(int e, PointDp (&points)[kCurviArcPoints]) {
  const PointDp z1 = curvi_get_node_z(e), z2 = curvi_get_node_z(e + 1);
  if (curvi_get_element_straight(e)) {
    points[0] = z1;
    points[1] = z2;
    return 2;
  }
  int count = 0;
  curvi_for_arc_points(curvi_get_gamma(e), curvi_get_arc_parameter(e), [&](int k, PointDp Z) {
    if (k <= kCurviArcPoints) points[count++] = num_line_global(Z, z1, z2);
  });
  return count;
}

PointDp curvi_point_at_zeta(PointDp& zeta, int q) {
  if (std::fabs(zeta.real()) > 1.0 + kCurviNodeTolerance || std::fabs(zeta.imag()) > kCurviNodeTolerance)
    zeta = {std::clamp(zeta.real(), -1.0, 1.0), 0.0};
  const PointDp Z = curvi_get_element_straight(q) ? zeta
                                                  : curvi_arc_root(curvi_get_gamma(q), curvi_get_arc_parameter(q), zeta);
  return num_line_global(Z, curvi_get_node_z(q), curvi_get_node_z(q + 1));
}
