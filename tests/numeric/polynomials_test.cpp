// Machine constants, polynomial evaluators and line-element coordinates.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <random>
#include <vector>

#include "numeric/numeric.h"
#include "numeric/random_coefficients.h"

namespace {

// sum c(k) z^(k-1) term by term, and the size of its largest term.
template <typename C>
PointDp direct_sum(const std::vector<C>& c, PointDp z, double* scale = nullptr) {
  // Cancellation can leave a sum far smaller than its terms, so the largest term is returned too,
  // as the measure of rounding error. For c = {1.5, -2, 0.75} at z = 2 the terms are 1.5, -4 and
  // 3: the sum is 0.5, but the scale is 4.
  PointDp s{};
  double big = 0;
  for (std::size_t k = 0; k < c.size(); ++k) {
    const PointDp term = PointDp(c[k]) * std::pow(z, static_cast<int>(k));
    s += term;
    big = std::max(big, std::abs(term));
  }
  // The floor of 1 keeps a tolerance built on the scale from shrinking towards zero when every
  // term is small. Callers that pass no pointer get the sum alone.
  if (scale) *scale = std::max(big, 1.0);
  return s;
}

TEST(MachineConstants, AreTheStandInsForInfinityAndZero) {
  // The expected values are the floats nearest 1e25 and 1e-25, widened to double. Comparing with
  // the decimal powers themselves would fail, as neither is exactly a float.
  EXPECT_EQ(static_cast<double>(num_huge_r4()), 9.999999562023526e24);
  EXPECT_EQ(static_cast<double>(num_tiny_r4()), 1.0000000195414814e-25);
  EXPECT_EQ(num_huge_r8(), 1.0e50);
  EXPECT_EQ(num_tiny_r8(), 1.0e-50);
  EXPECT_EQ(num_huge_c8(), PointSp(1.0e20f, 1.0e20f));
}

TEST(PolynomialEvaluators, QuadraticDivisorFormGivesExactLowOrders) {
  const double c[] = {1.5, -2.0, 0.75};
  const PointDp z{0.5, -1.25};
  // Every input here is a short binary fraction, so orders 1 and 2 are free of rounding and can be
  // compared exactly: order 2 gives 1.5 - 1 = 0.5 and 2.5i.
  EXPECT_EQ(num_horner_r8_z(1, c, z), PointDp(1.5, 0.0));
  EXPECT_EQ(num_horner_r8_z(2, c, z), PointDp(1.5 - 2.0 * 0.5, -2.0 * -1.25));
  const PointDp want = 0.75 * z * z - 2.0 * z + 1.5;
  EXPECT_NEAR(std::abs(num_horner_r8_z(3, c, z) - want), 0.0, 1e-15);
}

// The real-coefficient form at a complex point agrees with plain complex
// Horner and with the term-by-term sum, also on the real axis and at 0.
TEST(PolynomialEvaluators, AllFormsAgreeWithTheDirectSum) {
  const PointDp points[] = {{0.0, 0.0}, {0.7, 0.0}, {-1.3, 0.0}, {0.3, 0.9}, {-0.8, -0.6}, {1.1, 0.4}};
  for (int n : {1, 2, 3, 4, 7, 12, 25}) {
    const std::vector<double> c = random_real(n, 10u + n, 2.0);
    std::vector<PointDp> cz(n);
    std::vector<PointSp> c8(n);
    std::vector<float> r4(n);
    for (int k = 0; k < n; ++k) {
      // The term in k keeps the imaginary coefficients from being a fixed multiple of the real
      // ones, so an evaluator that mixes up the two parts does not agree by proportion.
      cz[k] = PointDp(c[k], -0.5 * c[k] + 0.1 * k);
      c8[k] = PointSp(cz[k]);
      r4[k] = static_cast<float>(c[k]);
    }
    for (PointDp z : points) {
      SCOPED_TRACE(testing::Message() << "n = " << n << ", z = " << z);
      double scale = 1;
      const PointDp want = direct_sum(c, z, &scale);
      // The divisor recurrence carries |z|^2 A: its rounding grows with n.
      const double tol = 2e-15 * n * scale;
      EXPECT_LT(std::abs(num_horner_r8_z(n, c.data(), z) - want), tol);
      EXPECT_LT(std::abs(num_horner_r8_z_plain(n, c.data(), z) - want), tol);
      // Each form may be off by tol from the sum, which alone would let the two differ by twice
      // that; this holds them to tol between themselves.
      EXPECT_LT(std::abs(num_horner_r8_z(n, c.data(), z) - num_horner_r8_z_plain(n, c.data(), z)), tol);
      // The real evaluator takes a real argument, so only the three points on the real axis can be
      // given to it.
      if (z.imag() == 0.0) {
        EXPECT_LT(std::abs(num_horner_r8(n, c.data(), z.real()) - want.real()), tol);
      }
      double zscale = 1;
      const PointDp wantz = direct_sum(cz, z, &zscale);
      EXPECT_LT(std::abs(num_horner_z(n, cz.data(), z) - wantz), 1e-14 * zscale);
      // Single precision: agreement to single-precision rounding.
      const PointSp zs(z);
      // The reference is summed in double from the already rounded coefficients and point, so the
      // tolerance has to cover only the rounding of the evaluation, not that of the conversion to
      // float.
      EXPECT_LT(std::abs(PointDp(num_horner_c8(n, c8.data(), zs)) - direct_sum(c8, PointDp(zs))),
                2e-6 * zscale);
      EXPECT_LT(std::abs(PointDp(num_horner_r4_c8(n, r4.data(), zs)) - direct_sum(r4, PointDp(zs))),
                2e-6 * scale);
    }
  }
}

TEST(PolynomialEvaluators, DerivativesMatchTheDifferentiatedSum) {
  const PointDp z{0.6, -0.7};
  for (int n : {1, 2, 3, 6, 15}) {
    SCOPED_TRACE(testing::Message() << "n = " << n);
    const std::vector<double> c = random_real(n, 40u + n, 2.0);
    std::vector<PointDp> cz(n);
    std::vector<PointSp> c8(n);
    std::vector<float> r4(n);
    // At least one entry is kept so that order 1, whose derivative has no coefficients, still has
    // a valid array; the expected value is then set to zero without reading it.
    std::vector<double> dc(std::max(n - 1, 1), 0.0);
    std::vector<PointDp> dcz(std::max(n - 1, 1));
    for (int k = 0; k < n; ++k) {
      cz[k] = PointDp(0.3 * c[k], c[k]);
      c8[k] = PointSp(cz[k]);
      r4[k] = static_cast<float>(c[k]);
      if (k >= 1) {
        // The term c[k] z^k differentiates to k c[k] z^(k-1), so its coefficient moves down one
        // place: c[3] = 2 becomes dc[2] = 6.
        dc[k - 1] = k * c[k];
        dcz[k - 1] = static_cast<double>(k) * cz[k];
      }
    }
    const PointDp want = n >= 2 ? direct_sum(dc, z) : PointDp{};
    const PointDp wantz = n >= 2 ? direct_sum(dcz, z) : PointDp{};
    EXPECT_LT(std::abs(num_horner_r8_dz(n, c.data(), z) - want), 1e-13 * (1 + std::abs(want)));
    EXPECT_LT(std::abs(num_horner_z_dz(n, cz.data(), z) - wantz), 1e-13 * (1 + std::abs(wantz)));
    if (n >= 2) {
      const PointSp zs(z);
      // Unlike in the test of the values, the reference comes from the unrounded coefficients and
      // point, so this wider tolerance also absorbs their rounding to float.
      EXPECT_LT(std::abs(PointDp(num_horner_c8_dz(n, c8.data(), zs)) - wantz),
                1e-5 * (1 + std::abs(wantz)));
      EXPECT_LT(std::abs(PointDp(num_horner_r4_c8_dz(n, r4.data(), zs)) - want),
                1e-5 * (1 + std::abs(want)));
    }
  }
  // n = 1: zero; n = 2: c(2) for every derivative routine.
  const double c[] = {3.0, -1.5};
  const PointDp cz[] = {{3.0, 1.0}, {-1.5, 0.5}};
  const PointSp c8[] = {{3.0f, 1.0f}, {-1.5f, 0.5f}};
  const float r4[] = {3.0f, -1.5f};
  EXPECT_EQ(num_horner_r8_dz(1, c, z), PointDp{});
  EXPECT_EQ(num_horner_z_dz(1, cz, z), PointDp{});
  EXPECT_EQ(num_horner_r8_dz(2, c, z), PointDp(-1.5, 0.0));
  EXPECT_EQ(num_horner_z_dz(2, cz, z), cz[1]);
  EXPECT_EQ(num_horner_c8_dz(2, c8, PointSp(z)), c8[1]);
  EXPECT_EQ(num_horner_r4_c8_dz(2, r4, PointSp(z)), PointSp(-1.5f, 0.0f));
}

// d/dz sum c(k) z^-k = -sum k c(k) z^(-k-1).
TEST(PolynomialEvaluators, ReciprocalPowerDerivatives) {
  const PointDp z{1.4, -0.9};
  for (int n : {1, 2, 5, 20}) {
    SCOPED_TRACE(testing::Message() << "n = " << n);
    const std::vector<double> c = random_real(n, 70u + n, 2.0);
    PointDp want{}, wantz{};
    std::vector<PointDp> cz(n);
    std::vector<PointSp> c8(n);
    std::vector<float> r4(n);
    for (int k = 1; k <= n; ++k) {
      cz[k - 1] = PointDp(c[k - 1], 0.25 * k);
      c8[k - 1] = PointSp(cz[k - 1]);
      r4[k - 1] = static_cast<float>(c[k - 1]);
      // Here k counts from 1 and c[k - 1] belongs to z^-k: there is no constant term, and the
      // first term contributes -c[0] / z^2.
      want -= static_cast<double>(k) * c[k - 1] * std::pow(z, -k - 1);
      wantz -= static_cast<double>(k) * cz[k - 1] * std::pow(z, -k - 1);
    }
    EXPECT_LT(std::abs(num_horner_r8_recip_dz(n, c.data(), z) - want), 1e-14 * (1 + std::abs(want)));
    EXPECT_LT(std::abs(num_horner_z_recip_dz(n, cz.data(), z) - wantz), 1e-14 * (1 + std::abs(wantz)));
    // The single-precision pair takes w = 1/z from the caller.
    const PointSp w(1.0 / z);
    EXPECT_LT(std::abs(PointDp(num_horner_c8_recip_dz(n, c8.data(), w)) - wantz),
              2e-6 * (1 + std::abs(wantz)));
    EXPECT_LT(std::abs(PointDp(num_horner_r4_recip_dz(n, r4.data(), w)) - want),
              2e-6 * (1 + std::abs(want)));
  }
  const double c1[] = {2.5};
  EXPECT_LT(std::abs(num_horner_r8_recip_dz(1, c1, z) - (-2.5 / (z * z))), 1e-15);
  const PointSp a1[] = {{2.0f, -1.0f}};
  const PointSp w{0.5f, 0.25f};
  EXPECT_LT(std::abs(num_horner_c8_recip_dz(1, a1, w) - (-a1[0] * w * w)), 1e-6f);
}

TEST(IntegerPower, FollowsThePowerByRepeatedMultiplication) {
  EXPECT_EQ(num_ipow(0.0, 0), 1.0);
  EXPECT_EQ(num_ipow(3.7, 0), 1.0);
  EXPECT_EQ(num_ipow(3.7, 1), 3.7);
  EXPECT_EQ(num_ipow(1.3, 2), 1.3 * 1.3);
  const double x = 1.1;
  // Exact equality depends on the order of the products: x times x^2, then times x^2 again.
  // Another grouping, such as x times x^4, may differ in the last bit.
  EXPECT_EQ(num_ipow(x, 5), x * (x * x) * (x * x));
  // The negative base makes the sign alternate with n, while the tolerance follows the magnitude
  // 1.07^n.
  for (int n = 0; n <= 40; ++n) EXPECT_NEAR(num_ipow(-1.07, n), std::pow(-1.07, n), 1e-14 * std::pow(1.07, n));
}

TEST(LineCoordinates, MapTheElementOntoMinusOneToOne) {
  const PointDp z1{2.0, 1.0}, z2{5.0, 5.0};  // length 5
  EXPECT_LT(std::abs(num_line_local(z1, z1, z2) - PointDp(-1.0, 0.0)), 1e-15);
  EXPECT_LT(std::abs(num_line_local(z2, z1, z2) - PointDp(1.0, 0.0)), 1e-15);
  EXPECT_LT(std::abs(num_line_local(0.5 * (z1 + z2), z1, z2)), 1e-15);
  // A point at distance d to the left of the direction z1 -> z2 beside the
  // midpoint maps to (0, 2d/L).
  const PointDp dir = (z2 - z1) / 5.0;
  const PointDp left = 0.5 * (z1 + z2) + 0.75 * PointDp(0.0, 1.0) * dir;
  EXPECT_LT(std::abs(num_line_local(left, z1, z2) - PointDp(0.0, 2.0 * 0.75 / 5.0)), 1e-15);
  // The map is linear in z, so its derivative is the same everywhere and needs only the two end
  // points.
  EXPECT_LT(std::abs(num_line_local_dz(z1, z2) - 2.0 / (z2 - z1)), 1e-16);

  std::mt19937 gen(3);
  std::uniform_real_distribution<double> u(-10, 10);
  for (int i = 0; i < 50; ++i) {
    const PointDp a{u(gen), u(gen)}, b{u(gen), u(gen)}, z{u(gen), u(gen)};
    const PointDp Z = num_line_local(z, a, b);
    // The bound grows with |Z| because a short element far from z gives a large local coordinate,
    // whose rounding error grows with it.
    EXPECT_LT(std::abs(Z - (2.0 * z - a - b) / (b - a)), 1e-12 * (1 + std::abs(Z)));
    EXPECT_LT(std::abs(num_line_global(Z, a, b) - z), 1e-12 * (1 + std::abs(z)));
    // Single precision: formed in single, divided in double, then rounded.
    const PointSp zs(z), as(a), bs(b);
    const PointSp Zs = num_line_local_c8(zs, as, bs);
    const PointDp exact = (2.0 * PointDp(zs) - PointDp(as) - PointDp(bs)) / (PointDp(bs) - PointDp(as));
    EXPECT_LT(std::abs(PointDp(Zs) - exact), 1e-6 * (1 + std::abs(exact)));
  }
  const PointSp s1{0.0f, 0.0f}, s2{4.0f, 0.0f};
  EXPECT_EQ(num_line_local_c8(s1, s1, s2), PointSp(-1.0f, 0.0f));
  EXPECT_EQ(num_line_local_c8(PointSp(3.0f, 1.0f), s1, s2), PointSp(0.5f, 0.5f));
}

// The bounds of a sum of squares whose double-precision root is at most r,
// or below r: the largest such sum, the next double's root beyond it, for
// radii of every scale, single-precision radii among them (the wells' and
// the line-sinks' end terms compare their offsets with them).
TEST(RootBounds, AreTheLargestSumsWhoseRootIsAtMostOrBelowTheRadius) {
  int tested = 0;
  for (double e = -30.0; e <= 30.0; e += 0.173) {
    for (const double r : {std::exp2(e), static_cast<double>(static_cast<float>(std::exp2(e) * 1.1)), 1e-4,
                           static_cast<double>(1.0e-4f), 0.3, static_cast<double>(0.3f)}) {
      // The root never decreases as the sum grows, so the two checks on each bound pin it to a
      // single double. The rounded product r * r need not be that double, which is why neighbours
      // are tested.
      const double at_most = num_sqrt_at_most(r), below = num_sqrt_below(r);
      EXPECT_LE(std::sqrt(at_most), r) << r;
      EXPECT_GT(std::sqrt(std::nextafter(at_most, HUGE_VAL)), r) << r;
      EXPECT_LT(std::sqrt(below), r) << r;
      EXPECT_GE(std::sqrt(std::nextafter(below, HUGE_VAL)), r) << r;
      ++tested;
    }
  }
  // The loop makes about 347 steps of six radii each; this guards against it passing without
  // having tested much.
  EXPECT_GT(tested, 1000);
  EXPECT_EQ(num_sqrt_at_most(0.0), 0.0);
}

TEST(SmallComplexRoutines, ExpLogAndModuli) {
  const PointDp z{0.3, -2.0};
  // The logarithm undoes the exponential only while the imaginary part lies within (-pi, pi], as
  // -2 does; 4 would come back as 4 - 2 pi.
  EXPECT_LT(std::abs(num_clog_z(num_cexp_z(z)) - z), 1e-15);
  EXPECT_NEAR(num_clog_z(PointDp(-1.0, 0.0)).imag(), M_PI, 1e-15);  // principal branch
  EXPECT_EQ(num_abs2_c8(PointSp(3.0f, 4.0f)), 25.0f);
  EXPECT_EQ(num_cabs_z(PointDp(3.0, 4.0)), 5.0);
  // Multiplying by i gives 2 + 0.3i, so the imaginary part of iz is the real part of z, unchanged
  // in every bit.
  EXPECT_EQ(num_imag_iz(z), 0.3);
}

}  // namespace
