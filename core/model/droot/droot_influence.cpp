// Double-root influence functions, the circle-plane mapping, drawing and
// layout records.
//
// Element n from z1 to z2 is mapped onto the exterior of the circle |Z| =
// RAD: with the local coordinate w = (2z - z1 - z2)/(z2 - z1),
//
//   Z = RAD (w + sqrt(w - 1) sqrt(w + 1)),    w = (Z/RAD + RAD/Z)/2.
//
// Each square root is the principal one, cut along the negative real axis
// of its own argument.  Off the real axis of w the two cuts cancel in the
// product except along -1 < w < 1, the element itself, so Z is
// single-valued outside the element; the two banks of the element go to
// the two halves of the circle (the left bank of z1 -> z2, Im w > 0, to the
// upper half).
//
// The element's function of the circle-plane variable is
//
//   F(Z) = sum_j a_j Z^-j
//        + sum_p sum_m [c_pm Zp (Z - Zp)^-m + conj(c_pm) conj(Zp) (Z - conj Zp)^-m]
//
// with real a_j (a canal's last term is a_N log(Z)/(2 pi) instead), so that
// F(conj Z) = conj F(Z): Re F takes one value on both banks and Im F
// changes sign.  Cracks, canals and drains use Omega = F (continuous
// potential, a jump of the stream function: they take in or pass on
// water); leaky and impermeable walls use Omega = -i F (continuous stream
// function, a jump of the potential).
//
// The mapping and the influence functions of the unknowns are single
// precision; the quotients named below are formed in double precision and
// rounded, which keeps 1/Z and the local coordinate accurate far from the
// element.  An element's potential and discharge take its function in
// double precision from the single-precision circle-plane point and are
// rounded to single precision: far from the element its terms cancel.
#include <algorithm>
#include <cmath>
#include <string>

#include "bridge/gui.h"
#include "command/fortran_format.h"
#include "command/parallel.h"
#include "command/units.h"
#include "draw/plot_device.h"
#include "droot/droot.h"
#include "droot/droot_kernels.h"
#include "framework/flow_places.h"
#include "numeric/numeric.h"
#include "positions/model_origin.h"

namespace {

constexpr float kPi = 3.1415927f;
constexpr double kPiDp = 3.141592653589793;
constexpr float kInverseTwoPi = 0.15915494f;
const PointSp kI(0.0f, 1.0f);

PointDp widen(PointSp v) { return PointDp(v.real(), v.imag()); }
PointSp narrow(PointDp v) { return PointSp(static_cast<float>(v.real()), static_cast<float>(v.imag())); }

PointSp quotient(PointSp a, PointSp b) { return narrow(widen(a) / widen(b)); }

// 1/x as conj(x)/|x|^2 in double precision.
PointSp reciprocal(PointSp x) {
  const PointDp d = widen(x);
  return narrow(std::conj(d) / std::norm(d));
}

PointSp power(PointSp x, int n) {
  PointSp r(1.0f, 0.0f);
  for (int k = 0; k < n; ++k) r *= x;
  return r;
}

PointSp map_to_circle(PointSp z, PointSp z1, PointSp z2, float rad) {
  const PointSp w = quotient(2.0f * z - z1 - z2, z2 - z1);
  return rad * (w + std::sqrt(w - 1.0f) * std::sqrt(w + 1.0f));
}

// 1/Z as conj(Z) times 1/|Z|^2.
PointDp inverse_of(PointDp Z) { return std::conj(Z) * (1.0 / std::norm(Z)); }

// Far from the element (|w| >= kFarReach, two lengths from its middle) the
// mapping and its derivative are series in u = 1/w^2, with v = 1/w:
//   1/Z   = (w - sqrt(w - 1) sqrt(w + 1))/RAD = v S(u)/RAD,
//   Z     = RAD w (2 - u S(u)),
//   dZ/dz = (2 RAD/(z2 - z1)) (2 + u D(u)),
// S(u) = (1 - sqrt(1 - u))/u = sum_k C_k u^k / 2^(2k+1) (C_k the Catalan
// numbers), D(u) = (1/sqrt(1 - u) - 1)/u = sum_k binom(2k+2, k+1) u^k /
// 4^(k+1); ten terms of each leave less than 1e-13 of them at |u| <= 1/16,
// six at |u| < 1e-2 and four at |u| < 1e-3 less than 1e-12 (farther from
// the element, fewer terms).
// All in double precision from the single-precision points: no square
// root, one quotient (v = (z2 - z1)/(2z - z1 - z2)) where the closed form
// takes a complex quotient and two complex square roots.  The sign of a
// zero imaginary part, which chooses the bank of the square roots' cuts,
// plays no part there: F has no cut beyond the element but a canal's
// logarithm, which keeps the closed form.
constexpr double kFarReach = 4.0;
static_assert(kFarReach * kFarReach == kDrootFarReach2);
constexpr int kFarTerms = kDrootFarTerms;
constexpr const double* kFarS = kDrootFarS;
constexpr const double* kFarD = kDrootFarD;

// a b written out (without the library's recovery of infinite parts from
// a NaN product: the far series' values are finite).
[[gnu::always_inline]] inline PointDp mul(PointDp a, PointDp b) {
  return PointDp(a.real() * b.real() - a.imag() * b.imag(), a.real() * b.imag() + a.imag() * b.real());
}

// p(u) = sum_k c[k] u^k, k < n, for real c.
template <int n>
[[gnu::always_inline]] inline PointDp real_horner(const double* c, PointDp u) {
  double x = c[n - 1], y = 0.0;
  for (int k = n - 2; k >= 0; --k) {
    const double t = x * u.real() - y * u.imag() + c[k];
    y = x * u.imag() + y * u.real();
    x = t;
  }
  return PointDp(x, y);
}

// The first n terms of a far series, n by |u| (droot_far_term_count).
[[gnu::always_inline]] inline PointDp far_series(const double* c, PointDp u, double modulus_u) {
  switch (droot_far_term_count(modulus_u)) {
    case 4: return real_horner<4>(c, u);
    case 6: return real_horner<6>(c, u);
    default: return real_horner<kFarTerms>(c, u);
  }
}

struct FarPoint {
  PointDp v, u, s;  // 1/w, 1/w^2, S(u)
  double modulus_u = 0.0;
  PointDp inverse;  // 1/Z
};

// The far series' start at z for element el: false nearer than the reach
// (and for a canal).
[[gnu::always_inline]] inline bool far_point(const DrootElement& el, PointSp z, float rad, FarPoint& f) {
  if (el.kind == kDrootCanal) return false;
  const double ax = 2.0 * z.real() - el.z1.real() - el.z2.real(), ay = 2.0 * z.imag() - el.z1.imag() - el.z2.imag();
  const double dx = static_cast<double>(el.z2.real()) - el.z1.real(), dy = static_cast<double>(el.z2.imag()) - el.z1.imag();
  const double na = ax * ax + ay * ay, nd = dx * dx + dy * dy;
  if (!(na >= kFarReach * kFarReach * nd)) return false;
  const double scale = 1.0 / na;
  f.v = PointDp((dx * ax + dy * ay) * scale, (dy * ax - dx * ay) * scale);
  f.u = mul(f.v, f.v);
  f.modulus_u = nd * scale;
  f.s = far_series(kFarS, f.u, f.modulus_u);
  f.inverse = mul(f.v, f.s) * (1.0 / static_cast<double>(rad));
  return true;
}

// Z from the far series (for poles and steps).
PointDp far_circle_point(const FarPoint& f, float rad) {
  return static_cast<double>(rad) * (2.0 - f.u * f.s) * inverse_of(f.v);
}

// dZ/dz from the far series.
PointDp far_derivative(const DrootElement& el, const FarPoint& f, float rad) {
  const PointDp d = widen(el.z2 - el.z1);
  return (2.0 * static_cast<double>(rad)) * inverse_of(d) * (2.0 + f.u * far_series(kFarD, f.u, f.modulus_u));
}

// dZ/dz = 4 RAD Z^2 / ((z2 - z1)(Z^2 - RAD^2)).
// Squared in double: far from the element Z^2 passes single precision.
PointDp map_derivative_dp(PointSp Z, PointSp z1, PointSp z2, float rad) {
  const PointDp z_squared = widen(Z) * widen(Z);
  const PointDp minus_rad = z_squared - static_cast<double>(rad) * rad;
  return 4.0 * static_cast<double>(rad) * z_squared / (widen(z2 - z1) * minus_rad);
}

PointSp map_derivative(PointSp Z, PointSp z1, PointSp z2, float rad) {
  return narrow(map_derivative_dp(Z, z1, z2, rad));
}

// The element's function is taken in double precision from the
// single-precision circle-plane point: far from an element with poles its
// series and pole expansions are terms of about its coefficients over |Z|
// that cancel to the far field (a crack in a uniform flow passes on as
// much as it takes in), and single precision kept only two or three
// digits of their sum.  A rounding of the point moves it, which the
// element's function follows without cancelling.

// sum_k c(k) x^(k-1), k = 1..n.
template <typename C>
PointDp horner(int n, C c, PointDp x) {
  PointDp sum;
  for (int k = n; k >= 1; --k) sum = mul(sum, x) + c(k);
  return sum;
}

// The series part of F and of dF/dZ.
PointDp series_value(const DrootElement& el, const float* a, PointDp Z, PointDp inverse) {
  auto coef = [a](int k) { return PointDp(a[k - 1], 0.0); };
  if (el.kind == kDrootCanal) {
    PointDp t = static_cast<double>(a[el.npoly - 1]) / (2.0 * kPiDp) * std::log(Z);
    if (el.npoly > 1) t += inverse * horner(el.npoly - 1, coef, inverse);
    return t;
  }
  return mul(inverse, horner(el.npoly, coef, inverse));
}

PointDp series_slope(const DrootElement& el, const float* a, PointDp inverse) {
  auto coef = [a](int k) { return PointDp(static_cast<double>(k) * a[k - 1], 0.0); };
  if (el.kind == kDrootCanal) {
    PointDp t = static_cast<double>(a[el.npoly - 1]) / (2.0 * kPiDp) * inverse;
    if (el.npoly > 1) t -= inverse * inverse * horner(el.npoly - 1, coef, inverse);
    return t;
  }
  return -inverse * inverse * horner(el.npoly, coef, inverse);
}

// The pole part of F (slope false) or of dF/dZ (slope true): for each pole
// Zp the expansion in u = 1/(Z - Zp) and its mirror image in v = 1/(Z -
// conj Zp) with conjugate coefficients.
PointDp pole_part(int n, const DrootElement& el, PointDp Z, bool slope) {
  PointDp total;
  for (int p = 1; p <= el.npole; ++p) {
    const PointDp zp = widen(droot_pole_position(n, p));
    const PointDp u = inverse_of(Z - zp);
    const PointDp v = inverse_of(Z - std::conj(zp));
    const PointSp* c = droot_pole_coefs(n, p);
    auto own = [c](int k) { return widen(c[k - 1]); };
    auto mirrored = [c](int k) { return std::conj(widen(c[k - 1])); };
    if (slope) {
      auto own_m = [c](int k) { return static_cast<double>(k) * widen(c[k - 1]); };
      auto mirrored_m = [c](int k) { return static_cast<double>(k) * std::conj(widen(c[k - 1])); };
      total -= zp * u * u * horner(el.order, own_m, u) + std::conj(zp) * v * v * horner(el.order, mirrored_m, v);
    } else {
      total += zp * u * horner(el.order, own, u) + std::conj(zp) * v * horner(el.order, mirrored, v);
    }
  }
  return total;
}

bool is_wall(const DrootElement& el) { return el.kind == kDrootLeakyWall || el.kind == kDrootImpermeable; }

// The steps' part of F (value) or of -dF/dz (discharge) with the element's
// coefficients.
PointDp step_part(int n, const DrootElement& el, PointSp Z, bool discharge) {
  PointDp terms[kDrootMaxUnknowns + 1];
  droot_step_terms(n, Z, discharge, terms);
  const float* a = droot_poly_coefs(n);
  PointDp sum;
  for (int j = 1; j <= el.npoly; ++j) sum += static_cast<double>(a[j - 1]) * terms[j];
  for (int j = el.npoly + 1; j <= el.ncp && j <= kDrootMaxUnknowns; ++j) sum += droot_unknown_value(n, j) * terms[j];
  return sum;
}

// -i t, a wall's Omega of its F.
PointDp minus_i(PointDp t) { return PointDp(t.imag(), -t.real()); }

// The element's terms with poles or steps: from the far series' point
// (f), or from the closed mapping (f null).
[[gnu::noinline]] PointSp omega_general(int n, const DrootElement& el, PointSp z, float rad, const FarPoint* f) {
  PointDp Z, inverse;
  if (f) {
    inverse = f->inverse;
    Z = far_circle_point(*f, rad);
  } else {
    Z = widen(map_to_circle(z, el.z1, el.z2, rad));
    inverse = inverse_of(Z);
  }
  PointDp t = series_value(el, droot_poly_coefs(n), Z, inverse);
  if (el.npole > 0) t += pole_part(n, el, Z, false);
  if (droot_step_count(n) > 0) t += step_part(n, el, narrow(Z), false);
  return narrow(is_wall(el) ? minus_i(t) : t);
}

[[gnu::noinline]] PointSp discharge_general(int n, const DrootElement& el, PointSp z, float rad,
                                            const FarPoint* f) {
  PointDp Z, inverse, derivative;
  if (f) {
    inverse = f->inverse;
    Z = far_circle_point(*f, rad);
    derivative = far_derivative(el, *f, rad);
  } else {
    const PointSp Zs = map_to_circle(z, el.z1, el.z2, rad);
    Z = widen(Zs);
    inverse = inverse_of(Z);
    derivative = map_derivative_dp(Zs, el.z1, el.z2, rad);
  }
  PointDp slope = series_slope(el, droot_poly_coefs(n), inverse);
  if (el.npole > 0) slope += pole_part(n, el, Z, true);
  if (is_wall(el)) slope = minus_i(slope);
  PointDp w = -slope * derivative;
  if (droot_step_count(n) > 0) w += minus_i(step_part(n, el, narrow(Z), true));
  return narrow(w);
}

// The far series where they hold (far_point): in line for an element
// without poles and steps (the layer's sums take those side by side,
// droot_kernels.h), through the general form's poles for one with poles;
// an element with steps takes the closed mapping, whose circle-plane point
// keeps the bank (the sign of a zero imaginary part) the steps' terms
// read.
[[gnu::always_inline]] inline PointSp omega_at(int n, PointSp z, float rad) {
  const DrootElement& el = droot_element(n);
  FarPoint f;
  const bool far = far_point(el, z, rad, f);
  if (far && el.npole == 0 && droot_step_count(n) == 0) {
    const PointDp t = series_value(el, droot_poly_coefs(n), PointDp(), f.inverse);
    return narrow(is_wall(el) ? minus_i(t) : t);
  }
  return omega_general(n, el, z, rad, far && droot_step_count(n) == 0 ? &f : nullptr);
}

[[gnu::always_inline]] inline PointSp discharge_at(int n, PointSp z, float rad) {
  const DrootElement& el = droot_element(n);
  FarPoint f;
  const bool far = far_point(el, z, rad, f);
  if (far && el.npole == 0 && droot_step_count(n) == 0) {
    PointDp slope = series_slope(el, droot_poly_coefs(n), f.inverse);
    if (is_wall(el)) slope = minus_i(slope);
    return narrow(-mul(slope, far_derivative(el, f, rad)));
  }
  return discharge_general(n, el, z, rad, far && droot_step_count(n) == 0 ? &f : nullptr);
}

PointSp element_discharge(int n, PointSp z) { return discharge_at(n, z, droot_radius()); }

// The sum of `term` over the elements of the layer: each term in single
// precision, the sum in double, so that many elements of both signs leave
// no rounding of their partial sums in the far field.  The far terms of the
// elements in line come from the layer's table side by side
// (droot_kernels.h), the others one by one, added in the same order.
template <bool kDischarge, typename Term>
PointDp layer_sum(int layer, PointSp z, Term term) {
  PointDp total;
  const DrootLayerTable& t = droot_layer_table(layer);
  if (t.count == 0) return total;
  alignas(64) double re[kDrootLanes], im[kDrootLanes], done[kDrootLanes];
  droot_far_terms(t, z, kDischarge, re, im, done);
  const float rad = droot_radius();
  for (int j = 0; j < t.count; ++j)
    total += widen(done[j] != 0.0 ? narrow(PointDp(re[j], im[j])) : term(t.number[j], z, rad));
  return total;
}

DrootLayerTable g_layer_tables[kDrootLayers + 1];

PointSp omega_term(int n, PointSp z, float rad) { return omega_at(n, z, rad); }
PointSp discharge_term(int n, PointSp z, float rad) { return discharge_at(n, z, rad); }

// The point at map coordinates with the digits it has: six digits of an
// exponent form would move a point at y = 6,000,000 by up to 5 m.
std::string point_record(PointSp z) {
  const PointDp m = position_out(z);
  return fmt_d(m.real(), 23, 15, 1) + fmt_d(m.imag(), 23, 15, 1);
}

}  // namespace

const DrootLayerTable& droot_layer_table(int layer) {
  static const DrootLayerTable empty{};
  return layer >= 1 && layer <= kDrootLayers ? g_layer_tables[layer] : empty;
}

void droot_layer_tables_update() {
  if (par_write_refused(__func__)) return;
  const float rad = droot_radius();
  const double inverse_rad = 1.0 / static_cast<double>(rad);
  for (int layer = 1; layer <= kDrootLayers; ++layer) {
    DrootLayerTable& t = g_layer_tables[layer];
    t = DrootLayerTable();
    for (int j = 0; j < kDrootLanes; ++j) {
      t.z2x[j] = 1.0;
      t.dx[j] = 1.0;
      t.nd[j] = 1.0;
      t.inverse_rad[j] = inverse_rad;
    }
    for (int kind = 1; kind <= kDrootKinds; ++kind) {
      const int first = droot_group_first(kind, layer);
      const int count = droot_group_count(kind, layer);
      for (int n = first; n < first + count; ++n) {
        if (n < 1 || n > droot_count() || t.count >= kDrootLanes) continue;
        const DrootElement& el = droot_element(n);
        const int j = t.count++;
        t.number[j] = n;
        t.z1x[j] = el.z1.real();
        t.z1y[j] = el.z1.imag();
        t.z2x[j] = el.z2.real();
        t.z2y[j] = el.z2.imag();
        t.dx[j] = static_cast<double>(el.z2.real()) - el.z1.real();
        t.dy[j] = static_cast<double>(el.z2.imag()) - el.z1.imag();
        t.nd[j] = t.dx[j] * t.dx[j] + t.dy[j] * t.dy[j];
        const bool in_line = el.kind != kDrootCanal && el.npole == 0 && droot_step_count(n) == 0 &&
                             el.npoly >= 1 && el.npoly <= kDrootMaxPolyTerms;
        t.in_line[j] = in_line ? 1.0 : 0.0;
        t.wall[j] = is_wall(el) ? 1.0 : 0.0;
        const PointDp g = (2.0 * static_cast<double>(rad)) * inverse_of(widen(el.z2 - el.z1));
        t.gx[j] = g.real();
        t.gy[j] = g.imag();
        if (!in_line) continue;
        const float* a = droot_poly_coefs(n);
        for (int k = 1; k <= el.npoly; ++k) {
          t.a[k - 1][j] = a[k - 1];
          t.ka[k - 1][j] = static_cast<double>(k) * a[k - 1];
        }
        t.max_poly = std::max(t.max_poly, el.npoly);
      }
    }
  }
}

PointSp droot_circle_point(int n, PointSp z) {
  const DrootElement& el = droot_element(n);
  return map_to_circle(z, el.z1, el.z2, droot_radius());
}

PointSp droot_circle_to_plane(int n, PointSp Z) {
  const DrootElement& el = droot_element(n);
  const float rad = droot_radius();
  const PointDp d = widen(Z);
  const PointSp rad_over_z = narrow(static_cast<double>(rad) * std::conj(d) / std::norm(d));
  const PointSp w = 0.5f * (Z / rad + rad_over_z);
  return 0.5f * (el.z1 + el.z2 + w * (el.z2 - el.z1));
}

double droot_canal_psi_cut_unit(int n, PointSp za, PointSp zb) {
  const DrootElement& el = droot_element(n);
  if (el.kind != kDrootCanal) return 0.0;
  // The local coordinates as the mapping forms them; the cut is w < -1.
  const PointSp wa = quotient(2.0f * za - el.z1 - el.z2, el.z2 - el.z1);
  const PointSp wb = quotient(2.0f * zb - el.z1 - el.z2, el.z2 - el.z1);
  double x = 0.0;
  if (num_bank_change(widen(wa), widen(wb), x) == 0 || !(x < -1.0)) return 0.0;
  const float rad = droot_radius();
  const bool upper_a = num_upper_bank(map_to_circle(za, el.z1, el.z2, rad).imag());
  const bool upper_b = num_upper_bank(map_to_circle(zb, el.z1, el.z2, rad).imag());
  if (upper_a == upper_b) return 0.0;
  return upper_b ? -1.0 : 1.0;
}

double droot_psi_cut(int layer, PointDp za, PointDp zb, StrengthGroup group) {
  if (group != StrengthGroup::solved || layer < 1 || layer > kDrootLayers) return 0.0;
  const PointSp a = point_sp(za), b = point_sp(zb);
  double sum = 0.0;
  const int first = droot_group_first(kDrootCanal, layer);
  for (int n = first; n < first + droot_group_count(kDrootCanal, layer); ++n) {
    const float log_coefficient = droot_poly_coefs(n)[droot_element(n).npoly - 1];
    sum += static_cast<double>(log_coefficient) * droot_canal_psi_cut_unit(n, a, b);
  }
  return sum;
}

PointDp droot_group_omega(int layer, PointDp z, StrengthGroup group) {
  return group == StrengthGroup::solved ? droot_omega_sum(layer, point_sp(z)) : PointDp();
}

PointDp droot_group_discharge(int layer, PointDp z, StrengthGroup group) {
  return group == StrengthGroup::solved ? droot_discharge_sum(layer, point_sp(z)) : PointDp();
}

void droot_flow_places(int layer, StrengthGroup group, FlowPlaces& places) {
  if (group != StrengthGroup::solved || layer < 1 || layer > kDrootLayers) return;
  const double band = flow_band_sp(places.za, places.zb);
  places.single_precision();
  for (const int kind : {kDrootCrack, kDrootCanal, kDrootDrain}) {
    const int first = droot_group_first(kind, layer);
    for (int n = first; n < first + droot_group_count(kind, layer); ++n)
      places.add_line(widen(droot_element(n).z1), widen(droot_element(n).z2), band);
  }
}

PointSp droot_pole_position(int n, int p) {
  const DrootElement& el = droot_element(n);
  if (p < 1 || p > el.npole) {
    gui_fatal_error("ILLEGAL NUMBER OF POLES IN CFDRDL");
    return {};
  }
  if (el.npole == 1) {
    gui_fatal_error("ILLEGAL CALL IN CFDRDL");
    return {};
  }
  const float angle = static_cast<float>(p - 1) * (kPi / static_cast<float>(el.npole - 1));
  return el.pole_radius * std::exp(kI * angle);
}

PointSp droot_omega(int layer, PointSp z) { return narrow(layer_sum<false>(layer, z, omega_term)); }

PointSp droot_discharge(int layer, PointSp z) { return narrow(layer_sum<true>(layer, z, discharge_term)); }

PointDp droot_omega_sum(int layer, PointSp z) {
  return layer_sum<false>(layer, z, [](int n, PointSp at, float rad) { return omega_at(n, at, rad); });
}

PointDp droot_discharge_sum(int layer, PointSp z) {
  return layer_sum<true>(layer, z, [](int n, PointSp at, float rad) { return discharge_at(n, at, rad); });
}

PointSp droot_element_omega(int n, PointSp z) { return omega_at(n, z, droot_radius()); }

PointSp droot_element_discharge(int n, PointSp z) { return element_discharge(n, z); }

PointSp CFDRDL(int mode, int n, int j, PointSp z, PointSp z1, PointSp z2, PointSp& Z, int given_z) {
  const DrootElement& el = droot_element(n);
  const float rad = droot_radius();
  if (given_z == 0) Z = map_to_circle(z, z1, z2, rad);
  if (j < 1 || j > el.ncp) {
    gui_fatal_error("ILLEGAL CALL IN CFDRDL");
    return {};
  }
  const bool discharge = mode == kDrootDischargeMode;
  const PointSp dzeta = discharge ? map_derivative(Z, z1, z2, rad) : PointSp(1.0f, 0.0f);

  // The steps' terms of the unknown at a zone side (walls only).
  PointSp step{};
  const bool stepped = droot_step_count(n) > 0 && j <= kDrootMaxUnknowns;
  if (stepped) {
    PointDp terms[kDrootMaxUnknowns + 1];
    droot_step_terms(n, Z, discharge, terms);
    step = narrow(terms[j]);
  }
  if (j <= el.npoly) {
    if (el.kind == kDrootCanal && j == el.npoly) {
      if (!discharge) return kInverseTwoPi * std::log(Z);
      return -kInverseTwoPi * quotient(dzeta, Z);
    }
    const PointSp inverse = reciprocal(Z);
    if (!discharge) return power(inverse, j) + step;
    return static_cast<float>(j) * power(inverse, j + 1) * dzeta + step;
  }

  int p = 1, m = 1;
  bool imaginary = false;
  droot_pole_unknown(el, j, p, m, imaginary);
  const PointSp zp = droot_pole_position(n, p);
  const PointSp u = reciprocal(Z - zp);
  const PointSp v = reciprocal(Z - std::conj(zp));
  const int exponent = discharge ? m + 1 : m;
  const PointSp a = zp * power(u, exponent);
  const PointSp b = std::conj(zp) * power(v, exponent);
  const PointSp value = imaginary ? kI * (a - b) : a + b;
  const PointSp own = discharge ? static_cast<float>(m) * value * dzeta : value;
  return stepped ? own + step : own;
}

void droot_pole_unknown(const DrootElement& el, int j, int& pole, int& m, bool& imaginary) {
  // The real parts of pole 1, the real and imaginary parts of the inner
  // poles (order 1, 1, 2, 2, ...), the real parts of the last.
  const int k = j - el.npoly;
  const int pole_unknowns = el.ncp - el.npoly;
  const int order = el.order;
  pole = 1;
  m = k;
  imaginary = false;
  if (k <= order) {
    // pole 1, m = k
  } else if (k > pole_unknowns - order) {
    pole = el.npole;
    m = k - (pole_unknowns - order);
  } else {
    const int q = (k - order - 1) / (2 * order);
    const int r = k - order - 2 * order * q;
    pole = q + 2;
    m = (r - 1) / 2 + 1;
    imaginary = r % 2 == 0;
  }
}

double droot_unknown_value(int n, int j) {
  const DrootElement& el = droot_element(n);
  if (j < 1 || j > el.ncp) return 0.0;
  if (j <= el.npoly) return droot_poly_coefs(n)[j - 1];
  int p = 1, m = 1;
  bool imaginary = false;
  droot_pole_unknown(el, j, p, m, imaginary);
  const PointSp c = droot_pole_coefs(n, p)[m - 1];
  return imaginary ? c.imag() : c.real();
}

void droot_draw(int layer) {
  for (int n = 1; n <= droot_count(); ++n) {
    const DrootElement& el = droot_element(n);
    if (el.layer != layer) continue;
    plot_move_draw(el.z1, 0);
    plot_move_draw(el.z2, 1);
    if (!droot_pole_draw()) continue;
    for (int p = 1; p <= el.npole; ++p) {
      const PointSp zp = droot_pole_position(n, p);
      plot_move_draw(droot_circle_to_plane(n, zp), -1);
      plot_move_draw(droot_circle_to_plane(n, std::conj(zp)), -1);
    }
  }
}

void droot_layout_records(int layer, int unit) {
  for (int n = 1; n <= droot_count(); ++n) {
    const DrootElement& el = droot_element(n);
    if (el.layer != layer) continue;
    unit_write_text(unit, "\"double-root element\" \"\" -2");
    unit_write_text(unit, point_record(el.z1));
    unit_write_text(unit, point_record(el.z2));
    if (!droot_pole_draw()) continue;
    for (int p = 1; p <= el.npole; ++p) {
      const PointSp zp = droot_pole_position(n, p);
      unit_write_text(unit, "\"double-root pole\" \"\" 1");
      unit_write_text(unit, point_record(droot_circle_to_plane(n, zp)));
      unit_write_text(unit, "\"double-root image pole\" \"\" 1");
      unit_write_text(unit, point_record(droot_circle_to_plane(n, std::conj(zp))));
    }
  }
}
