// Series shifting, moments and the expansions of line terms, checked
// against the functions they expand: Laurent coefficients are read off a
// circle by the trapezoidal rule, which is exact to far below rounding for
// functions analytic in an annulus around the circle.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <functional>
#include <limits>
#include <random>
#include <vector>

#include "numeric/numeric.h"
#include "numeric/random_coefficients.h"

namespace {

constexpr double kPi = 3.141592653589793;

// Coefficient of u^j of f on the circle |u| = rho, with a bound on the
// rounding it carries: each sample's rounding, |f| eps, is scaled by rho^-j.
struct Coefficient {
  PointDp value;
  double tolerance;
};

Coefficient laurent_coefficient(const std::function<PointDp(PointDp)>& f, double rho, int j,
                                int points = 512) {
  PointDp s{};
  double fmax = 0;
  for (int k = 0; k < points; ++k) {
    const PointDp u = std::polar(rho, 2.0 * kPi * k / points);
    const PointDp fu = f(u);
    fmax = std::max(fmax, std::abs(fu));
    s += fu * std::pow(u, -j);
  }
  return {s / static_cast<double>(points), 1e-14 * (1.0 + fmax) * std::pow(rho, -j)};
}

PointDp poly(const std::vector<PointDp>& a, PointDp t) { return num_horner_z(static_cast<int>(a.size()), a.data(), t); }

// The element's logarithm L(Z) = log((Z - 1)/(Z + 1)).
PointDp element_log(PointDp Z) { return std::log((Z - 1.0) / (Z + 1.0)); }

TEST(PolyMoments, AreMinusTheMomentsOverTheElement) {
  // P = 1: -2/t for odd t, 0 for even t.
  const double one[] = {1.0};
  double out[6];
  num_poly_moments_r8(1, 6, one, out);
  for (int t = 1; t <= 6; ++t) EXPECT_DOUBLE_EQ(out[t - 1], t % 2 ? -2.0 / t : 0.0);

  // General P against Simpson's rule for -integral X^(t-1) P(X) dX.
  const std::vector<double> a = random_real(7, 5u);
  const int n = 9;
  std::vector<double> got(n);
  num_poly_moments_r8(7, n, a.data(), got.data());
  std::vector<PointDp> az(a.begin(), a.end());
  for (PointDp& v : az) v *= PointDp(0.5, -2.0);
  std::vector<PointDp> gotz(n);
  num_poly_moments(7, n, az.data(), gotz.data());
  const int intervals = 20000;
  const double h = 2.0 / intervals;
  for (int t = 1; t <= n; ++t) {
    double s = 0;
    for (int i = 0; i <= intervals; ++i) {
      const double x = -1.0 + i * h;
      const double w = (i == 0 || i == intervals) ? 1 : (i % 2 ? 4 : 2);
      s += w * std::pow(x, t - 1) * num_horner_r8(7, a.data(), x);
    }
    EXPECT_NEAR(got[t - 1], -s * h / 3.0, 1e-11) << "t = " << t;
    EXPECT_LT(std::abs(gotz[t - 1] - got[t - 1] * PointDp(0.5, -2.0)), 1e-14);
  }
}

// P(Z) L(Z) = -Q(Z) + sum_i F(i) Z^(-i) for |Z| > 1, with Q the polynomial
// part and F the far-field part.
TEST(LogSeriesParts, SplitPTimesTheElementLogarithm) {
  for (int n : {1, 2, 3, 6, 11}) {
    SCOPED_TRACE("n = " + std::to_string(n));
    const std::vector<double> a = random_real(n, 20u + n);
    std::vector<double> q(std::max(n - 1, 1)), q2(n), w(n);
    num_log_poly_part_r8(n, a.data(), q.data());
    num_log_poly_part_series(n, a.data(), q2.data(), w.data());
    const int nf = 30;
    std::vector<double> far(nf), wf(nf + n - 1);
    num_log_far_r8(n, nf, a.data(), far.data(), wf.data());

    auto f = [&](PointDp Z) { return num_horner_r8_z(n, a.data(), Z) * element_log(Z); };
    for (int t = 1; t <= n - 1; ++t) {
      const Coefficient c = laurent_coefficient(f, 2.0, t - 1);
      EXPECT_NEAR(-c.value.real(), q[t - 1], c.tolerance);
      EXPECT_NEAR(c.value.imag(), 0.0, c.tolerance);
      EXPECT_NEAR(q2[t - 1], q[t - 1], 1e-14);
    }
    EXPECT_EQ(q2[n - 1], 0.0);
    if (n == 1) {
      EXPECT_EQ(q[0], 0.0);
    }
    for (int i = 1; i <= nf; ++i) {
      const Coefficient c = laurent_coefficient(f, 2.0, -i);
      EXPECT_NEAR(far[i - 1], c.value.real(), c.tolerance) << "i = " << i;
    }
    for (int k = 1; k <= nf + n - 1; ++k) EXPECT_EQ(wf[k - 1], k % 2 ? -2.0 / k : 0.0);

    std::vector<PointDp> az(a.begin(), a.end()), farz(nf);
    num_log_far_z(n, nf, az.data(), farz.data(), wf.data());
    for (int i = 0; i < nf; ++i) EXPECT_EQ(farz[i], PointDp(far[i], 0.0));
  }
  // The edge values.
  const double a2[] = {5.0, 3.0};
  double q[1];
  num_log_poly_part_r8(2, a2, q);
  EXPECT_EQ(q[0], 6.0);
  const double one[] = {1.0};
  double far[5], w[5];
  num_log_far_r8(1, 5, one, far, w);
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(far[i - 1], i % 2 ? -2.0 / i : 0.0);
}

// out(t), t = 2..n: the coefficient of (z - z0)^(t-1) in
// P(z) log((z - z1)/(z - z2)).
TEST(LogSeriesParts, PolynomialPartAboutACentre) {
  const PointDp z0{0.4, -0.3}, z1{-0.5, 0.2}, z2{1.1, 0.6};
  for (int n : {2, 4, 8}) {
    SCOPED_TRACE("n = " + std::to_string(n));
    const std::vector<PointDp> a = random_complex(n + 1, 60u + n);
    std::vector<PointDp> out(n + 1, PointDp(99.0, 99.0)), w(n);
    num_log_poly_part_z(n, a.data(), z0, z1, z2, out.data(), w.data());
    EXPECT_EQ(out[0], PointDp(99.0, 99.0));  // the constant term is not written
    EXPECT_EQ(out[n], PointDp{});
    auto f = [&](PointDp u) { return poly(a, u) * std::log((u + z0 - z1) / (u + z0 - z2)); };
    for (int t = 2; t <= n; ++t) {
      const Coefficient c = laurent_coefficient(f, 4.0, t - 1);
      EXPECT_LT(std::abs(out[t - 1] - c.value), c.tolerance) << "t = " << t;
    }
  }
}

// Sum_k out(k) zeta^(k-1) against c sum_p a(p) zeta^(2-p) sum_{i>=p} w(i) zeta^i
// evaluated from the logarithm itself.
TEST(LineFarExpansion, AgreesWithTheLineTermFarAway) {
  const PointDp zc{0.3, 0.2}, z1{-0.7, 0.1}, z2{1.0, 0.9}, c{0.2, -1.4};
  const double R = 0.8;
  const PointDp u1 = (z1 - zc) / R, u2 = (z2 - zc) / R;
  for (int m : {1, 3, 5}) {
    SCOPED_TRACE("m = " + std::to_string(m));
    const int n = 40;
    const std::vector<PointDp> a = random_complex(m, 80u + m);
    std::vector<PointDp> out(n), w(std::max(n, n + m - 3));
    num_line_far_expansion(n, m, a.data(), c, zc, z1, z2, out.data(), R, w.data());
    EXPECT_EQ(out[0], PointDp{});
    EXPECT_EQ(out[1], PointDp{});
    const double reach = R * std::max(std::abs(u1), std::abs(u2));
    for (double angle : {0.3, 2.0, 4.4}) {
      const PointDp z = zc + std::polar(4.0 * reach, angle);
      const PointDp zeta = R / (z - zc);
      const PointDp lg = std::log((z - z1) / (z - z2));
      PointDp want{};
      for (int p = 1; p <= m; ++p) {
        PointDp tail = -lg;  // sum_{i>=1} w(i) zeta^i
        for (int i = 1; i < p; ++i)
          tail -= (std::pow(u1, i) - std::pow(u2, i)) / static_cast<double>(i) * std::pow(zeta, i);
        want += a[p - 1] * std::pow(zeta, 2 - p) * tail;
      }
      want *= c;
      PointDp got{};
      for (int k = n; k >= 1; --k) got = got * zeta + out[k - 1];
      EXPECT_LT(std::abs(got - want), 1e-13 * (1 + std::abs(want))) << "angle " << angle;
    }
  }
  // With n <= 2 only the two zeros are written.
  const PointDp a[] = {{1.0, 0.0}, {2.0, 0.0}, {3.0, 0.0}};
  PointDp out[3] = {{7.0, 7.0}, {7.0, 7.0}, {7.0, 7.0}}, w[2];
  num_line_far_expansion(2, 3, a, c, zc, z1, z2, out, R, w);
  EXPECT_EQ(out[0], PointDp{});
  EXPECT_EQ(out[1], PointDp{});
  EXPECT_EQ(out[2], PointDp(7.0, 7.0));
}

// Sum_k out(k+1) (t/R)^k against c [P_A(t) log((z - z2)/(z - z1)) + P_B(t)]
// inside the circle through the nearer end.
TEST(LineLocalExpansion, AgreesWithTheLineTermNearTheCentre) {
  const PointDp zc{0.2, 1.1}, z1{-1.0, 0.0}, z2{1.5, 0.2}, c{0.0, -1.0 / (2.0 * kPi)};
  const double R = 0.7;
  const double reach = std::min(std::abs(z1 - zc), std::abs(z2 - zc));
  for (int m : {1, 3}) {
    SCOPED_TRACE("m = " + std::to_string(m));
    const int n = 60;
    const std::vector<PointDp> A = random_complex(m, 90u + m), B = random_complex(m, 95u + m);
    std::vector<PointDp> out(n), W(n);
    num_line_local_expansion(n, m, A.data(), B.data(), c, zc, z1, z2, out.data(), R, W.data());
    for (double angle : {0.0, 1.7, 3.9, 5.5}) {
      const PointDp t = std::polar(0.4 * reach, angle);
      const PointDp z = zc + t;
      const PointDp want = c * (poly(A, t) * std::log((z - z2) / (z - z1)) + poly(B, t));
      PointDp got{};
      for (int k = n; k >= 1; --k) got = got * (t / R) + out[k - 1];
      // The constant logarithm enters in single precision.
      EXPECT_LT(std::abs(got - want), 1e-7 * (1 + std::abs(want))) << "angle " << angle;
    }
  }
}

// Sum_k b(k+1) h^k = P(z0 + h) exactly when z1 = 0.
TEST(SeriesShift, GivesTheTaylorCoefficientsAboutTheNewCentre) {
  const PointDp z0{0.6, -0.4};
  const PointDp h{0.3, 0.2};
  for (int n : {1, 2, 5, 12}) {
    SCOPED_TRACE("n = " + std::to_string(n));
    const std::vector<double> a = random_real(n, 30u + n);
    std::vector<PointDp> b(n);
    num_series_shift_r8(n, z0, PointDp{}, b.data(), a.data());
    EXPECT_LT(std::abs(b[0] - num_horner_r8_z(n, a.data(), z0)), 1e-15);
    EXPECT_LT(std::abs(num_horner_z(n, b.data(), h) - num_horner_r8_z(n, a.data(), z0 + h)), 1e-13);

    const std::vector<PointDp> az = random_complex(n, 35u + n);
    std::vector<PointDp> bz(n + 1, PointDp(5.0, 5.0));
    num_series_shift_z(n, z0, PointDp{}, bz.data(), az.data());
    EXPECT_EQ(bz[n], PointDp{});
    EXPECT_LT(std::abs(num_horner_z(n, bz.data(), h) - poly(az, z0 + h)), 1e-13);
  }
  // z1 != 0: b(1) is P(z0), b(2) is P'(z0 - z1).
  const std::vector<double> a = {1.0, -2.0, 0.5, 3.0};
  const PointDp z1{0.25, 0.5};
  std::vector<PointDp> b(4);
  num_series_shift_r8(4, z0, z1, b.data(), a.data());
  EXPECT_LT(std::abs(b[0] - num_horner_r8_z(4, a.data(), z0)), 1e-15);
  EXPECT_LT(std::abs(b[1] - num_horner_r8_dz(4, a.data(), z0 - z1)), 1e-14);
  EXPECT_LT(std::abs(b[3] - 3.0), 1e-15);
}

// The distance tests that look at the components first answer as the
// root does, at the reach's edge, beyond and within it, at map
// coordinates, and where a component is infinite or not a number.
TEST(Within, AnswersAsTheRootDoes) {
  const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
  const PointDp points[] = {
      {0.0, 0.0}, {3.0, 4.0},     {-3.0, 4.0},      {5.0, 0.0}, {0.0, -5.0}, {5.000000000000001, 0.0},
      {3.5, 3.5}, {5.0e5, 6.0e6}, {1.0e-9, 2.0e-9}, {inf, 0.0}, {nan, 0.0},  {nan, 10.0},
      {nan, inf}, {inf, nan},     {-inf, -inf},     {nan, nan}};
  const double reaches[] = {0.0, 1.0e-8, 4.999999999999999, 5.0, 6.0e6, 6.1e6, inf, nan, -1.0};
  for (const PointDp d : points)
    for (const double reach : reaches) {
      EXPECT_EQ(num_within(d, reach), std::abs(d) <= reach) << d << " " << reach;
      EXPECT_EQ(num_beyond(d, reach), std::abs(d) > reach) << d << " " << reach;
    }
  // Random points about a reach whose edge they straddle.
  std::mt19937 random(7u);
  std::uniform_real_distribution<double> part(-2.0, 2.0);
  for (int k = 0; k < 20000; ++k) {
    const PointDp d(part(random), part(random));
    const double reach = std::abs(d) * (1.0 + 1.0e-16 * (k % 5 - 2));
    EXPECT_EQ(num_within(d, reach), std::abs(d) <= reach);
    EXPECT_EQ(num_beyond(d, reach), std::abs(d) > reach);
  }
}

}  // namespace
