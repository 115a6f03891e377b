// The complex dilogarithm and the side kernels built from it.
//
// Li2(z) = sum_{j>=1} z^j/j^2 inside the unit circle.  Outside it the
// inversion formula Li2(z) + Li2(1/z) = -pi^2/6 - log^2(-z)/2, written with
// log z and log(-z) = log z - m (m = +-i pi by the half-plane of z), gives
//   Li2(z) = L (m - L/2) + pi^2/3 - Li2(1/z),  L = log z.
// Which sign m takes on the real axis beyond 1 decides from which side of
// the cut the value is taken.  At z = 0 and z = 1 the reflection formula
// without its logarithmic term is used: pi^2/6 - Li2(1 - z).
#include <algorithm>
#include <cmath>
#include <complex>

#include "numeric/numeric.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kPiSquaredOver6 = 1.6449340668482264;
constexpr double kPiSquaredOver3 = 3.289868133696453;
constexpr double kTwoPi = 6.283185307179586;
// The end-point kernels carry pi as it is held in single precision.
constexpr double kPiSingle = static_cast<double>(3.14159265358979f);
// Terms of the logarithm series 1/k in the kernels near the centre point.
constexpr int kLogSeriesTerms = 20;
// Below this distance from the centre point the side kernel switches to
// its series form (units of the mapped side).
constexpr double kSeriesRadius = 0.01;

struct DilogTable {
  double coef[kDilogTerms];  // c(1) = 0, c(k+1) = 1/k^2
};

DilogTable g_dilog{};

// N(w) = int(|w|^8 p) + 10, at most the table's length.
int term_count(PointDp w, int p) {
  const double r2 = w.real() * w.real() + w.imag() * w.imag();
  const double r4 = r2 * r2;
  const double count = r4 * r4 * p;
  if (!(count < kDilogTerms)) return kDilogTerms;  // also catches a NaN
  if (count <= -10.0) return 1;
  return std::clamp(static_cast<int>(count) + 10, 1, kDilogTerms);
}

PointDp series(PointDp w, int p) { return num_horner_r8_z(term_count(w, p), g_dilog.coef, w); }

// from_above picks the side of the cut on the real axis beyond 1.
PointDp dilog(PointDp z, int p, bool from_above) {
  const double tiny = static_cast<double>(num_tiny_r4());
  if (std::abs(z) < tiny || std::abs(1.0 - z) < tiny)
    return kPiSquaredOver6 - series(1.0 - z, p);
  if (std::abs(z) <= 1.0) return series(z, p);
  const PointDp w = 1.0 / z;
  const PointDp L = std::log(z);
  // m makes L - m the principal log(-z): it follows the side of the
  // argument of z, and on the positive real axis, where Li2 has its cut,
  // the side asked for.  (Deciding by the sign of Im z alone would pick the
  // wrong branch on the negative real axis, where log z carries +-i pi by
  // the sign of a zero imaginary part.)
  const double arg = L.imag();
  const bool upper = arg > 0.0 || (arg == 0.0 && from_above);
  const PointDp m{0.0, upper ? kPi : -kPi};
  return L * (m - 0.5 * L) + kPiSquaredOver3 - series(w, p);
}

// sum_{k=1..20} zeta^(k-1)/k.
PointDp log_series_sum(PointDp zeta) {
  double coef[kLogSeriesTerms];
  for (int k = 1; k <= kLogSeriesTerms; ++k) coef[k - 1] = 1.0 / k;
  return num_horner_r8_z(kLogSeriesTerms, coef, zeta);
}

// The part every dilogarithm side kernel shares:
// Q = (c3^2 - c4^2)/2 + D(z, x1, a) - D(z, x2, a).
PointDp side_common(PointDp z, PointDp a, double x1, double x2, PointDp c3, PointDp c4, int p,
                    bool& on_line, double tol) {
  const PointDp s1 = num_dilog_ratio(z, x1, a, p, on_line, tol);
  const PointDp s2 = num_dilog_ratio(z, x2, a, p, on_line, tol);
  return 0.5 * (c3 * c3 - c4 * c4) + s1 - s2;
}

}  // namespace

namespace {

// Li2 = x - x^2/4 + sum_k B_2k x^(2k+1)/(2k+1)!, x = -log(1 - w): the
// coefficients B_2k/(2k+1)! for k = 1..15; their ratio falls as
// (1/(2 pi))^2.
constexpr double kBernoulli[15][2] = {
    {1.0, 6.0}, {-1.0, 30.0}, {1.0, 42.0}, {-1.0, 30.0}, {5.0, 66.0}, {-691.0, 2730.0}, {7.0, 6.0},
    {-3617.0, 510.0}, {43867.0, 798.0}, {-174611.0, 330.0}, {854513.0, 138.0}, {-236364091.0, 2730.0},
    {8553103.0, 6.0}, {-23749461029.0, 870.0}, {8615841276005.0, 14322.0}};

struct BernoulliSeries {
  double c[15];
  BernoulliSeries() {
    double factorial = 1.0;  // (2k + 1)!
    for (int k = 1; k <= 15; ++k) {
      factorial *= (2.0 * k) * (2.0 * k + 1.0);
      c[k - 1] = kBernoulli[k - 1][0] / kBernoulli[k - 1][1] / factorial;
    }
  }
};

// Li2(w), Re w <= 1/2, |w| <= 1.
PointDp li2_left(PointDp w) {
  const double r2 = std::norm(w);
  if (r2 < 0.0625) {
    // |w|^k / k^2 falls below 1e-17 of the sum by k = 28 at |w| = 1/4, and
    // sooner nearer 0: the sum stops there.
    PointDp sum, power = w;
    double size = r2;  // |w|^(2k)
    for (int k = 1; k <= 30; ++k, power *= w, size *= r2) {
      const double k2 = static_cast<double>(k) * k;
      sum += power / k2;
      if (size < 1.0e-34 * k2 * k2 * std::norm(sum)) break;
    }
    return sum;
  }
  static const BernoulliSeries b;
  const PointDp x = -std::log(1.0 - w), x2 = x * x;
  // Each term is about (|x| / (2 pi))^2 of the last, |x| <= pi/3 here: 12
  // terms leave less than 1e-18.
  PointDp odd;
  for (int k = 11; k >= 0; --k) odd = odd * x2 + b.c[k];
  return x - 0.25 * x2 + x * x2 * odd;
}

}  // namespace

PointDp num_li2_disc(PointDp w) {
  if (!(w.real() > 0.5)) return li2_left(w);  // a number that is not one too
  const PointDp v = 1.0 - w;
  // Li2(w) = pi^2/6 - log(w) log(1 - w) - Li2(1 - w), the product 0 at w = 1.
  PointDp r = kPiSquaredOver6 - li2_left(v);
  if (std::abs(v) > 0.0) r -= std::log(w) * std::log(v);
  return r;
}

void num_dilog_init() {
  g_dilog.coef[0] = 0.0;
  g_dilog.coef[1] = 1.0;
  for (int k = 2; k <= kDilogTerms - 1; ++k) {
    const double r = 1.0 / k;
    g_dilog.coef[k] = r * r;
  }
}

double num_dilog_coef(int k) { return (k >= 1 && k <= kDilogTerms) ? g_dilog.coef[k - 1] : 0.0; }

PointDp num_dilog_series(PointDp z, int p) { return series(z, p); }

PointDp num_dilog(PointDp z, int p) { return dilog(z, p, true); }

PointDp num_dilog_below(PointDp z, int p) { return dilog(z, p, false); }

// Li2 of zeta = (z - a)/(x - a) has its cut on the real zeta axis beyond 1;
// along the side the kernel must be continuous in z instead, so the value
// is carried across the cut by -+ 2 pi i log zeta where z and a lie on
// opposite sides as the end abscissa x decides.
PointDp num_dilog_ratio(PointDp z, double x, PointDp a, int p, bool& on_line, double tol) {
  const PointDp zeta = (z - a) / (x - a);
  PointDp l2 = (x > 0.0) ? num_dilog(zeta, p) : num_dilog_below(zeta, p);
  double y = z.imag();
  if (on_line && std::abs(y) < tol) y = 0.0;
  if (y == 0.0) on_line = true;

  const PointDp two_pi_i{0.0, kTwoPi};
  if (a.imag() < 0.0 && y >= 0.0 && zeta.imag() >= 0.0) {
    l2 -= two_pi_i * std::log(zeta);
  } else if (a.imag() >= 0.0 && ((x > 0.0 && y <= 0.0 && zeta.imag() <= 0.0) ||
                                 (x <= 0.0 && y < 0.0 && zeta.imag() < 0.0))) {
    l2 += two_pi_i * std::log(zeta);
  }
  return l2;
}

// The first 20 terms of log((x - a)/(x - z))/(z - a).
PointDp num_log_ratio_series(PointDp z, double x, PointDp a) {
  const PointDp d = x - a;
  return log_series_sum((z - a) / d) / d;
}

PointDp num_dilog_side_a(PointDp z, PointDp a, double x1, double x2, PointDp c1, PointDp c2,
                         PointDp c3, PointDp c4, double F, int p, bool& on_line, double tol) {
  const PointDp q = side_common(z, a, x1, x2, c3, c4, p, on_line, tol);
  // Within F of an end point its logarithm is singular: it is left out.
  if (std::abs(z - x1) < F) return q + c2 * std::log(z - x2);
  if (std::abs(z - x2) < F) return q - c1 * std::log(z - x1);
  return q + c2 * std::log(z - x2) - c1 * std::log(z - x1);
}

PointDp num_dilog_side_b(PointDp z, PointDp a, double x1, double x2, PointDp c1, PointDp c2,
                         PointDp c3, PointDp c4, int p, bool& on_line, double tol, double rho,
                         double theta) {
  const PointDp q = side_common(z, a, x1, x2, c3, c4, p, on_line, tol);
  const PointDp log1{std::log(rho), 0.5 * theta};
  const PointDp log2{std::log(std::abs(z - x2)), kPiSingle};
  return q + c2 * log2 - c1 * log1;
}

PointDp num_dilog_side_c(PointDp z, PointDp a, double x1, double x2, PointDp c1, PointDp c2,
                         PointDp c3, PointDp c4, int p, bool& on_line, double tol, double rho,
                         double theta) {
  const PointDp q = side_common(z, a, x1, x2, c3, c4, p, on_line, tol);
  const PointDp log1{std::log(std::abs(z - x1)), 0.0};
  const PointDp log2{std::log(rho), kPiSingle - 0.5 * theta};
  return q + c2 * log2 - c1 * log1;
}

// Near z = a the division by z - a is replaced by its series: with
// zeta_j = (z - a)/(x_j - a) and c1 - c2 = log((x1 - a)/(x2 - a)),
// (log((z - x1)/(z - x2)) - c1 + c2)/(z - a)
//   = -T20(zeta1)/(x1 - a) + T20(zeta2)/(x2 - a).
PointDp num_log_series_side(PointDp z, PointDp a, double x1, double x2, PointDp c1, PointDp c2) {
  const PointDp ends = c1 / (z - x1) - c2 / (z - x2);
  if (std::abs(z - a) >= kSeriesRadius)
    return -(ends + (std::log((z - x1) / (z - x2)) - c1 + c2) / (z - a));
  return -(ends - num_log_ratio_series(z, x1, a) + num_log_ratio_series(z, x2, a));
}
