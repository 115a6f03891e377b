// The series and logarithmic-moment kernels against their stated values
// and against direct quadrature.
#include <gtest/gtest.h>

#include <cmath>

#include "warel/series_kernels.h"

namespace {

// Feeds small polynomials and log moments to the kernels and compares the arrays they fill with
// values worked out in the test. The polynomial tests share this point off the real axis, and the
// moment tests pick their own. Some bounds are exact equalities and one is a lower bound, so a
// change in the precision or summation order of a kernel can fail here even when the mathematics
// is right.
const PointDp kZ(0.3, 0.7);

TEST(SeriesKernels, RadialPolynomialAlongTheLine) {
  // P(u) = u with u = |t - z|^2 gives (t - 0.3)^2 + 0.49 = t^2 - 0.6 t + 0.58. Seven coefficients
  // in u reach t^12, hence the 13 places in b.
  double a[7] = {0, 1, 0, 0, 0, 0, 0}, b[13];
  warel_radial_to_line(kZ, a, b);
  EXPECT_NEAR(b[0], 0.58, 1e-15);
  EXPECT_NEAR(b[1], -0.6, 1e-15);
  EXPECT_NEAR(b[2], 1.0, 1e-15);
  for (int j = 3; j < 13; ++j) EXPECT_EQ(b[j], 0.0);
  // A full radial polynomial: p(t) equals P(|t - z|^2) at any t.
  const double full[7] = {0.3, -1.2, 0.7, 0.05, -0.02, 0.004, -1e-4};
  warel_radial_to_line(kZ, full, b);
  for (double t : {-1.0, -0.3, 0.4, 1.0}) {
    double p = 0, tp = 1, P = 0, rp = 1;
    for (int j = 0; j < 13; ++j, tp *= t) p += b[j] * tp;
    const double r2 = std::norm(PointDp(t, 0) - kZ);
    for (int k = 0; k < 7; ++k, rp *= r2) P += full[k] * rp;
    EXPECT_NEAR(p, P, 1e-13);
  }
}

TEST(SeriesKernels, IntegralsCarryTheirSevenDigitFactors) {
  double b[13] = {};
  b[2] = 1.0;
  const PointDp I = warel_poly_integral(kZ, b);
  // The exact value is z^3/3 = -0.138 - 0.0513333i. The real part asked for is 8e-9 away from it,
  // outside the tolerance, so a kernel using an exact third fails here.
  EXPECT_NEAR(I.real(), -0.137999992, 1e-9);
  EXPECT_NEAR(I.imag(), -0.051333330, 1e-9);
  for (int k = 0; k < 13; ++k) b[k] = 0.1 * (k + 1) * (k % 3 == 0 ? -1 : 1);
  PointDp exact;
  PointDp wp = std::conj(kZ);
  for (int k = 0; k < 13; ++k, wp *= std::conj(kZ)) exact += b[k] * wp / double(k + 1);
  const PointDp Ic = warel_poly_integral_conj(kZ, b);
  EXPECT_LT(std::abs(Ic - exact) / std::abs(exact), 1e-7);
  // The lower bound holds the kernel to its rounded factors: a result equal to the
  // double-precision sum would fail.
  EXPECT_GT(std::abs(Ic - exact) / std::abs(exact), 1e-9);
}

TEST(SeriesKernels, DividedDifferences) {
  double b[13] = {}, d[13];
  b[0] = 1.0;
  warel_poly_divided_difference(kZ, b, d);
  EXPECT_EQ(d[0], 2.0);
  b[0] = 0.0;
  b[1] = 1.0;
  warel_poly_divided_difference(kZ, b, d);
  // Both cases fit twice the real part of (P(t) - P(z))/(t - z), P being the antiderivative: 2 for
  // p = 1, and t + 0.3 for p = t.
  EXPECT_NEAR(d[0], 0.3, 1e-7);
  EXPECT_NEAR(d[1], 1.0, 1e-15);
}

TEST(LogMoments, StatedValuesAndSigns) {
  PointDp T[27];
  bessel_log_moments(T, PointDp(0.3, 0.4), -1.0, 1.0);
  // T[0] is minus the integral of log(s - z) over the interval, the opposite sign to the table
  // form below.
  EXPECT_NEAR(T[0].real(), 0.821324312121, 1e-11);
  EXPECT_NEAR(T[0].imag(), 3.85023040754, 1e-10);
  EXPECT_NEAR(T[1].real(), 0.300922875581, 1e-11);
  EXPECT_NEAR(T[1].imag(), -0.906070083461, 1e-11);
  EXPECT_NEAR(T[2].real(), 0.131133577188, 1e-11);
  EXPECT_NEAR(T[2].imag(), 1.18244210107, 1e-10);
  // The table form: every entry the integral itself, against quadrature.
  PointDp table[27];
  const PointDp z(0.2, -0.5);
  bessel_log_moment_table(table, z, -1.0, 1.0);
  for (int j : {0, 1, 5, 12, 26}) {
    PointDp q;
    const int n = 20000;
    for (int i = 0; i < n; ++i) {  // midpoint rule
      const double s = -1.0 + (i + 0.5) * 2.0 / n;
      q += std::pow(s, j) * std::log(PointDp(s, 0) - z) * (2.0 / n);
    }
    EXPECT_LT(std::abs(table[j] - q), 1e-6 * std::max(1.0, std::abs(q))) << j;
  }
  // Mirror images give conjugate tables; on the axis, -0 and +0 agree.
  PointDp mirror[27], plus[27], minus[27];
  bessel_log_moment_table(mirror, std::conj(z), -1.0, 1.0);
  for (int j = 0; j < 27; ++j) EXPECT_NEAR(std::abs(mirror[j] - std::conj(table[j])), 0.0, 1e-14);
  // The logarithm jumps by 2 pi i across the negative real axis, so the sign of a zero imaginary
  // part could choose the branch for s < 0.25.
  bessel_log_moment_table(plus, PointDp(0.25, 0.0), -1.0, 1.0);
  bessel_log_moment_table(minus, PointDp(0.25, -0.0), -1.0, 1.0);
  for (int j = 0; j < 27; ++j) EXPECT_EQ(plus[j], minus[j]);
}

TEST(MomentProducts, QuotientProductAndShift) {
  PointDp A[14], T[27], r13[13], r14[14];
  for (int i = 0; i < 14; ++i) A[i] = PointDp(i + 1, -i);
  for (int j = 0; j < 27; ++j) T[j] = PointDp(1.0 / (j + 1), 0.5 * j);
  bessel_moments_of_quotient(r13, A, T);
  PointDp expect0;
  for (int j = 0; j <= 12; ++j) expect0 += A[j + 1] * T[j];
  EXPECT_EQ(r13[0], expect0);
  EXPECT_EQ(r13[12], A[13] * T[0]);
  bessel_moments_of_product(r14, A, T);
  PointDp expect13;
  // The last product moment reaches T[13 + 13], which is why 27 moments are needed for 14
  // coefficients.
  for (int i = 0; i < 14; ++i) expect13 += A[i] * T[13 + i];
  EXPECT_EQ(r14[13], expect13);
  PointDp unit[14] = {};
  unit[13] = 1.0;
  // Shifting t^13 by 1 gives (t + 1)^13, whose coefficients are the binomials below.
  bessel_poly_shift(r14, 1.0, unit);
  const double binomial[14] = {1, 13, 78, 286, 715, 1287, 1716, 1716, 1287, 715, 286, 78, 13, 1};
  for (int k = 0; k < 14; ++k) EXPECT_EQ(r14[k], PointDp(binomial[k], 0.0));
}

}  // namespace
