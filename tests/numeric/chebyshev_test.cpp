// Chebyshev coefficients, the tables of line functions and their limits.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

#include "numeric/numeric.h"
#include "support/core_session.h"

namespace {

constexpr double kPi = 3.141592653589793;

// T(k)(Z) by the three-term recurrence in complex arithmetic.
PointDp chebyshev_t(int k, PointDp Z) {
  PointDp prev{1.0, 0.0}, cur = Z;
  if (k == 0) return prev;
  for (int j = 2; j <= k; ++j) {
    const PointDp next = 2.0 * Z * cur - prev;
    prev = cur;
    cur = next;
  }
  return cur;
}

void build(int n) {
  int nf = 200;
  num_cheb_tables(n, nf);
}

TEST(ChebyshevCoefficients, LowOrdersAreTheKnownPolynomials) {
  const std::vector<std::vector<double>> known = {
      {1},
      {0, 1},
      {-1, 0, 2},
      {0, -3, 0, 4},
      {1, 0, -8, 0, 8},
      {0, 5, 0, -20, 0, 16},
      {-1, 0, 18, 0, -48, 0, 32},
  };
  for (std::size_t i = 0; i < known.size(); ++i) {
    const int n = static_cast<int>(i) + 1;
    std::vector<double> c(n, 7.0);
    EXPECT_EQ(tpolycoef(c.data(), n), n);
    EXPECT_EQ(c, known[i]) << "order " << n;
  }
}

TEST(ChebyshevCoefficients, HighOrdersEvaluateToCosines) {
  for (int n : {10, 25, 40}) {
    std::vector<double> c(n);
    ASSERT_EQ(tpolycoef(c.data(), n), n);
    for (double x : {-0.95, -0.3, 0.0, 0.41, 0.99}) {
      EXPECT_NEAR(num_horner_r8(n, c.data(), x), std::cos((n - 1) * std::acos(x)), 1e-12 * std::pow(2.0, n))
          << "order " << n << " at " << x;
    }
  }
}

// Order 101 is served by order 100, which the result says (the library
// writes nothing: its caller reports it); nothing past the caller's 101
// entries is written.
TEST(ChebyshevCoefficients, OrderAbove100IsLoweredAndSaidInTheResult) {
  core_output_take();
  std::vector<double> c(102, 3.0);
  EXPECT_EQ(tpolycoef(c.data(), 101), 100);
  EXPECT_EQ(core_output_take(), "");
  EXPECT_EQ(c[99], std::ldexp(1.0, 98));  // leading coefficient of T(99)
  EXPECT_EQ(c[100], 0.0);
  EXPECT_EQ(c[101], 3.0);
  EXPECT_EQ(tpolycoef(c.data(), 0), 0);
}

TEST(ChebyshevTables, RowsOfOrdersOneAndTwo) {
  build(1);
  build(2);
  EXPECT_EQ(num_cheb_power_coef(1, 1), 1.0);
  EXPECT_EQ(num_cheb_power_coef(1, 2), 0.0);
  EXPECT_EQ(num_cheb_poly_part_coef(1, 1), 0.0);
  for (int j = 1; j <= kChebFarTerms; ++j) ASSERT_EQ(num_cheb_far_coef(1, j), j % 2 ? -2.0 / j : 0.0);
  EXPECT_EQ(num_cheb_power_coef(2, 1), 0.0);
  EXPECT_EQ(num_cheb_power_coef(2, 2), 1.0);
  EXPECT_EQ(num_cheb_poly_part_coef(2, 1), 2.0);
  EXPECT_DOUBLE_EQ(num_cheb_far_coef(2, 2), -2.0 / 3.0);
  for (int j = 1; j <= 99; j += 2) ASSERT_EQ(num_cheb_far_coef(2, j), 0.0);

  const PointDp Z{0.3, 0.4};
  const PointDp L = std::log((Z - 1.0) / (Z + 1.0));
  EXPECT_LT(std::abs(num_cheb_line_function(1, Z, 1e-6, 2.0, 200) - L), 1e-15);
  EXPECT_LT(std::abs(num_cheb_line_function(2, Z, 1e-6, 2.0, 200) - (Z * L + 2.0)), 1e-15);
  // Far away order 2 behaves as -2/(3 Z^2).
  const PointDp far{30.0, 40.0};
  EXPECT_LT(std::abs(num_cheb_line_function(2, far, 1e-6, 2.0, 200) * far * far + 2.0 / 3.0), 1e-3);
}

TEST(ChebyshevTables, EvaluateTheChebyshevPolynomial) {
  for (int n = 1; n <= 12; ++n) {
    build(n);
    for (PointDp Z : {PointDp(0.4, 0.0), PointDp(-0.7, 0.3), PointDp(1.5, -1.0)})
      EXPECT_LT(std::abs(num_cheb_eval(n, Z) - chebyshev_t(n - 1, Z)), 1e-12 * (1 + std::abs(chebyshev_t(n - 1, Z))));
  }
}

// Near and far forms meet on the switch circle |Z| = R.
TEST(ChebyshevTables, NearAndFarFormsAgreeOnTheSwitchCircle) {
  for (int n = 1; n <= 8; ++n) {
    build(n);
    for (double R : {2.0, 3.0}) {
      for (double angle : {0.1, 1.2, 2.5, 3.3, 4.9}) {
        const PointDp Z = std::polar(R, angle);
        const PointDp outside = num_cheb_line_function(n, Z, 1e-6, R * (1 - 1e-12), 200);
        const PointDp inside = num_cheb_line_function(n, Z, 1e-6, R * (1 + 1e-12), 200);
        // The near form cancels terms of size |T(n-1)(Z)| down to the size
        // of the far series.
        const double scale = std::abs(chebyshev_t(n - 1, Z)) + 1.0;
        EXPECT_LT(std::abs(outside - inside), 1e-13 * scale) << "n " << n << " R " << R;
        const PointDp d_out = num_cheb_line_derivative(n, Z, 1e-6, R * (1 - 1e-12), 200);
        const PointDp d_in = num_cheb_line_derivative(n, Z, 1e-6, R * (1 + 1e-12), 200);
        EXPECT_LT(std::abs(d_out - d_in), 1e-12 * scale * n) << "n " << n << " R " << R;
      }
    }
  }
}

TEST(ChebyshevTables, DerivativeIsTheSlopeOfTheLineFunction) {
  for (int n : {1, 2, 3, 6}) {
    build(n);
    for (PointDp Z : {PointDp(0.3, 0.5), PointDp(-1.2, -0.4), PointDp(4.0, 1.0)}) {
      const double h = 1e-5;
      const PointDp slope = (num_cheb_line_function(n, Z + h, 1e-6, 2.0, 200) -
                             num_cheb_line_function(n, Z - h, 1e-6, 2.0, 200)) / (2 * h);
      EXPECT_LT(std::abs(num_cheb_line_derivative(n, Z, 1e-6, 2.0, 200) - slope), 1e-7)
          << "n " << n << " Z " << Z;
    }
  }
}

// Across the element the line function jumps by 2 pi i T(n-1)(X).
TEST(ChebyshevTables, JumpAcrossTheElementIsTheStrength) {
  for (int n : {1, 2, 4, 7}) {
    build(n);
    for (double X : {-0.6, 0.1, 0.8}) {
      const double eps = 1e-10;
      const PointDp jump = num_cheb_line_function(n, PointDp(X, eps), 1e-12, 2.0, 200) -
                           num_cheb_line_function(n, PointDp(X, -eps), 1e-12, 2.0, 200);
      EXPECT_LT(std::abs(jump - PointDp(0.0, 2.0 * kPi) * chebyshev_t(n - 1, PointDp(X, 0.0))), 1e-8);
    }
  }
}

// Near an end point the logarithm is taken 4d above the axis while the
// polynomials stay at Z; midway along the element nothing moves.
TEST(ChebyshevTables, EndPointShiftOfTheLogarithm) {
  build(1);
  const double d = 1e-3;
  for (PointDp Z : {PointDp(1.0 + 0.5 * d, 0.0), PointDp(-1.0, -0.9 * d), PointDp(0.9995, d)}) {
    EXPECT_EQ(num_cheb_line_function(1, Z, d, 2.0, 200),
              num_cheb_line_function(1, Z + PointDp(0.0, 4.0 * d), 0.0, 2.0, 200));
  }
  const PointDp mid{0.0, 0.5 * d};
  EXPECT_EQ(num_cheb_line_function(1, mid, d, 2.0, 200), num_cheb_line_function(1, mid, 0.0, 2.0, 200));
  // |Im Z| just above d: no shift.
  const PointDp off{1.0, 1.01 * d};
  EXPECT_EQ(num_cheb_line_function(1, off, d, 2.0, 200), num_cheb_line_function(1, off, 0.0, 2.0, 200));
}

// All orders at once, as the doublets' rows take them: each within a few
// roundings of the function of its own order (of its terms T L and P,
// which cancel near the switch circle), far away, near the element, on
// it, beside an end (the logarithm moved) and across the switch circle.
TEST(ChebyshevTables, AllOrdersAtOnceAreEachOrdersFunction) {
  constexpr int kOrders = 6;
  for (int n = 1; n <= kOrders; ++n) build(n);
  const double d = 1e-6, R = 2.0;
  const PointDp points[] = {{30.0, -41.0}, {2.0, 0.01},  {1.99, 0.0}, {0.3, 0.4},
                            {-0.7, 0.0},   {1.0, 0.5e-6}, {-1.0, 0.0}, {0.0, -1.3}};
  for (const PointDp Z : points)
    for (const int nf : {1, 2, 30, 200}) {
      for (int m = 1; m <= kOrders; ++m) {
        PointDp all[kOrders];
        num_cheb_line_functions(m, Z, d, R, nf, all);
        for (int h = 1; h <= m; ++h) {
          const PointDp one = num_cheb_line_function(h, Z, d, R, nf);
          double terms = std::max(1.0, std::abs(one));
          if (std::abs(Z) <= R)
            terms = std::max(terms, 2.0 * std::abs(chebyshev_t(h - 1, Z)) *
                                        std::abs(std::log((Z + PointDp(0.0, 4.0 * d) - 1.0) / (Z + 1.0))));
          EXPECT_LE(std::abs(all[h - 1] - one), 1e-14 * terms)
              << "Z = " << Z << ", nf = " << nf << ", m = " << m << ", h = " << h;
        }
      }
    }
}

// What the tables lower comes back as bits (an order already built too);
// the library writes nothing.
TEST(ChebyshevTables, LimitsAreLoweredAndSaidInTheResult) {
  core_output_take();
  build(3);
  int nf = 1050;
  EXPECT_EQ(num_cheb_tables(3, nf), 0);
  EXPECT_EQ(nf, 1050);
  nf = 1051;
  EXPECT_EQ(num_cheb_tables(3, nf), kNumChebTermsReduced);
  EXPECT_EQ(nf, 1050);
  nf = 200;
  EXPECT_EQ(num_cheb_tables(130, nf), kNumChebOrderReduced);
  nf = 2000;
  EXPECT_EQ(num_cheb_tables(130, nf), kNumChebTermsReduced | kNumChebOrderReduced);
  EXPECT_EQ(core_output_take(), "");
  EXPECT_EQ(num_cheb_power_coef(100, 100), std::ldexp(1.0, 98));
  // Every reader of order 130 is served by order 100, with at most 1050
  // far-field terms.
  const PointDp Z{0.2, 0.1}, far{5.0, 1.0};
  EXPECT_EQ(num_cheb_eval(130, Z), num_cheb_eval(100, Z));
  EXPECT_EQ(num_cheb_line_function(130, Z, 1e-6, 2.0, 200), num_cheb_line_function(100, Z, 1e-6, 2.0, 200));
  EXPECT_EQ(num_cheb_line_function(130, far, 1e-6, 2.0, 5000), num_cheb_line_function(100, far, 1e-6, 2.0, 1050));
  EXPECT_EQ(num_cheb_line_derivative(130, far, 1e-6, 2.0, 5000),
            num_cheb_line_derivative(100, far, 1e-6, 2.0, 1050));
  // Accessors outside the tables.
  EXPECT_EQ(num_cheb_power_coef(3, 101), 0.0);
  EXPECT_EQ(num_cheb_poly_part_coef(3, 101), 0.0);
  EXPECT_EQ(num_cheb_far_coef(3, 1051), 0.0);
  EXPECT_NE(num_cheb_far_coef(3, 1049), 0.0);
  EXPECT_EQ(num_cheb_power_coef(101, 1), 0.0);
  EXPECT_EQ(num_cheb_power_coef(0, 1), 0.0);
  EXPECT_EQ(num_cheb_line_function(0, Z, 1e-6, 2.0, 200), PointDp{});
}

}  // namespace
