// The Chebyshev fit: reproduction of polynomials, exact end values, the
// derived q and r blocks, the kept inverse and the refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <random>
#include <vector>

#include "numeric/numeric.h"
#include "numeric/random_coefficients.h"
#include "support/core_session.h"

namespace {

// The function being fitted: a polynomial (real part) with a second one
// (imaginary part), or exp; every call is recorded.
struct Target {
  std::vector<double> re, im;
  bool use_exp = false;
  std::vector<double> calls;
};
Target g_target;

PointDp target(PointDp x) {
  g_target.calls.push_back(x.real());
  if (g_target.use_exp) return {std::exp(x.real()), std::sin(3.0 * x.real())};
  return {num_horner_r8(static_cast<int>(g_target.re.size()), g_target.re.data(), x.real()),
          num_horner_r8(static_cast<int>(g_target.im.size()), g_target.im.data(), x.real())};
}

struct Fit {
  int ok = 0;
  int order = 0;
  NumChebFitBlocks blocks;
  std::vector<double> work;
  double c(int j) const { return work[blocks.coef_start - 1 + j]; }
  double q(int j) const { return work[blocks.q_start - 1 + j]; }
  double r(int m) const { return work[blocks.r_start - 1 + m]; }
  double value(double x) const {
    double s = 0;
    for (int j = order; j >= 0; --j) s = s * x + c(j);
    return s;
  }
};

Fit fit(int n, double factor, int K, int part = 1, int side = 40) {
  Fit f;
  f.work.assign(static_cast<std::size_t>(side) * side, 0.0);
  f.order = n;
  g_target.calls.clear();
  f.ok = num_cheb_fit(f.work.data(), side, f.order, K, factor, part, target, f.blocks);
  return f;
}

// A polynomial of degree up to the order is reproduced to rounding, and the
// end values are matched.
TEST(ChebyshevFit, ReproducesPolynomialsUpToItsOrder) {
  for (int n : {1, 2, 3, 5, 8, 12}) {
    for (int degree : {0, n / 2, n}) {
      SCOPED_TRACE(testing::Message() << "order " << n << ", degree " << degree);
      g_target = {random_real(degree + 1, 100u * n + degree), random_real(degree + 1, 7u + n), false, {}};
      for (int part : {1, 0}) {
        const Fit f = fit(n, 2.0, 4, part);
        ASSERT_EQ(f.ok, 1);
        const std::vector<double>& want = part == 1 ? g_target.re : g_target.im;
        // The power coefficients come from Chebyshev ones through T(k)'s
        // coefficients, which grow like 3^k: so does their rounding.
        const double tol = 1e-15 * std::pow(3.0, n);
        for (int j = 0; j <= n; ++j)
          EXPECT_NEAR(f.c(j), j <= degree ? want[j] : 0.0, tol) << "c(" << j << ") part " << part;
        for (double x : {-1.0, -0.3, 0.55, 1.0})
          EXPECT_NEAR(f.value(x), num_horner_r8(degree + 1, want.data(), x), 1e-13);
      }
    }
  }
}

TEST(ChebyshevFit, MatchesTheEndValuesExactly) {
  g_target = {{}, {}, true, {}};
  for (int n : {2, 4, 9}) {
    const Fit f = fit(n, 3.0, 0);
    ASSERT_EQ(f.ok, 1);
    EXPECT_NEAR(f.value(-1.0), std::exp(-1.0), 1e-14 * n);
    EXPECT_NEAR(f.value(1.0), std::exp(1.0), 1e-14 * n);
    // In between, about the size of the first Chebyshev term left out.
    const double tail = n == 2 ? 0.1 : n == 4 ? 1e-3 : 1e-8;
    for (double x : {-0.5, 0.0, 0.7}) EXPECT_NEAR(f.value(x), std::exp(x), tail);
  }
}

// The function is called at the M nodes cos((i - 0.5) pi / M), then at -1
// and +1.
TEST(ChebyshevFit, CallsTheFunctionAtTheNodesThenTheEnds) {
  g_target = {{1.0}, {0.0}, false, {}};
  const Fit f = fit(3, 2.5, 0);  // g = int(7.5) = 7 nodes
  ASSERT_EQ(f.ok, 1);
  ASSERT_EQ(g_target.calls.size(), 9u);
  for (int i = 1; i <= 7; ++i) EXPECT_DOUBLE_EQ(g_target.calls[i - 1], std::cos((i - 0.5) / 7 * M_PI));
  EXPECT_EQ(g_target.calls[7], -1.0);
  EXPECT_EQ(g_target.calls[8], 1.0);
}

TEST(ChebyshevFit, CauchyAndMomentBlocks) {
  // P = 1: q(0) = 0, r(0) = -2, r(1) = 0.
  g_target = {{1.0}, {0.0}, false, {}};
  Fit f = fit(1, 2.0, 2);
  ASSERT_EQ(f.ok, 1);
  EXPECT_NEAR(f.q(0), 0.0, 1e-14);
  EXPECT_NEAR(f.r(0), -2.0, 1e-14);
  EXPECT_NEAR(f.r(1), 0.0, 1e-14);
  // P = x: q(0) = 2, r(0) = 0, r(1) = -2/3.
  g_target = {{0.0, 1.0}, {0.0}, false, {}};
  f = fit(1, 2.0, 2);
  EXPECT_NEAR(f.q(0), 2.0, 1e-14);
  EXPECT_NEAR(f.r(0), 0.0, 1e-14);
  EXPECT_NEAR(f.r(1), -2.0 / 3.0, 1e-14);

  // A general polynomial: Q(Z) = integral (P(Z) - P(x))/(Z - x) dx and
  // r(m) = -integral x^m P(x) dx, by Simpson's rule.
  g_target = {random_real(7, 3u), {0.0}, false, {}};
  const int n = 6, K = 5;
  f = fit(n, 2.0, K);
  ASSERT_EQ(f.ok, 1);
  EXPECT_EQ(f.blocks.q_count, n);
  const double Z = 0.37;
  const int intervals = 4000;
  const double h = 2.0 / intervals;
  auto simpson = [&](auto g) {
    double s = 0;
    for (int i = 0; i <= intervals; ++i) {
      const double x = -1.0 + i * h;
      s += ((i == 0 || i == intervals) ? 1 : (i % 2 ? 4 : 2)) * g(x);
    }
    return s * h / 3.0;
  };
  const double PZ = num_horner_r8(7, g_target.re.data(), Z);
  const double Qz = simpson([&](double x) {
    const double d = Z - x;
    return std::abs(d) < 1e-12 ? num_horner_r8_dz(7, g_target.re.data(), PointDp(Z, 0.0)).real()
                               : (PZ - num_horner_r8(7, g_target.re.data(), x)) / d;
  });
  double Qfit = 0;
  for (int j = n - 1; j >= 0; --j) Qfit = Qfit * Z + f.q(j);
  EXPECT_NEAR(Qfit, Qz, 1e-10);
  for (int m = 0; m < K; ++m) {
    const double want = -simpson([&](double x) { return std::pow(x, m) * num_horner_r8(7, g_target.re.data(), x); });
    EXPECT_NEAR(f.r(m), want, 1e-10) << "m = " << m;
  }
}

// A second fit with the same ends, order and node count reuses the kept
// inverse and gives what a fresh build gives.
TEST(ChebyshevFit, KeptInverseGivesTheSameFitAsAFreshBuild) {
  g_target = {random_real(4, 11u), {0.0}, false, {}};
  fit(5, 2.0, 3);
  g_target = {{}, {}, true, {}};
  const Fit reused = fit(5, 2.0, 3);  // same key: kept inverse
  ASSERT_EQ(reused.ok, 1);
  fit(6, 2.0, 3);  // another key
  const Fit fresh = fit(5, 2.0, 3);  // rebuilt
  ASSERT_EQ(fresh.ok, 1);
  for (int j = 0; j < 2 * 5 + 2 + 3; ++j) EXPECT_EQ(reused.work[j], fresh.work[j]) << j;
}

TEST(ChebyshevFit, OrderAbove40IsLoweredAndTheBlocksFollow) {
  core_output_take();
  g_target = {random_real(5, 21u), {0.0}, false, {}};
  const Fit f = fit(41, 2.0, 3);
  ASSERT_EQ(f.ok, 1);
  EXPECT_EQ(core_output_take(), "");  // the caller reports the order
  EXPECT_EQ(f.order, 40);
  EXPECT_EQ(f.blocks.coef_start, 1);
  EXPECT_EQ(f.blocks.coef_count, 41);
  EXPECT_EQ(f.blocks.q_start, 42);
  EXPECT_EQ(f.blocks.q_count, 40);
  EXPECT_EQ(f.blocks.r_start, 82);
  for (int j = 0; j <= 4; ++j) EXPECT_NEAR(f.c(j), g_target.re[j], 1e-7);
}

TEST(ChebyshevFit, RefusesWithoutCallingTheFunction) {
  g_target = {{1.0}, {0.0}, false, {}};
  struct Case {
    int n;
    double factor;
    int K;
    int side;
  };
  const Case refused[] = {
      {4, 0.5, 0, 40},   // fewer nodes than the order
      {0, 2.0, 0, 40},   // order below 1
      {4, 2.0, 0, 4},    // 16 entries < 2g + 2n + 2 = 26
      {3, 2.0, 20, 5},   // the nodes need 20 of 25 entries, the moments 2n + 1 + K = 27
  };
  for (const Case& c : refused) {
    std::vector<double> work(static_cast<std::size_t>(c.side) * c.side, 5.0);
    int order = c.n;
    NumChebFitBlocks blocks;
    g_target.calls.clear();
    EXPECT_EQ(num_cheb_fit(work.data(), c.side, order, c.K, c.factor, 1, target, blocks), 0);
    EXPECT_TRUE(g_target.calls.empty());
    EXPECT_EQ(work, std::vector<double>(work.size(), 5.0));
    EXPECT_EQ(blocks.coef_count, 0);
  }
  // The same fit with room: done.
  EXPECT_EQ(fit(3, 2.0, 20, 1, 6).ok, 1);
}

TEST(ChebyshevFit, GramSchmidtInverse) {
  std::mt19937 gen(8);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  const int n = 12;
  std::vector<double> a(kChebFitLd * kChebFitLd), a0, x(kChebFitLd * kChebFitLd);
  for (int c = 0; c < n; ++c)
    for (int r = 0; r < n; ++r) a[c * kChebFitLd + r] = u(gen);
  a0 = a;
  ASSERT_EQ(num_mgs_invert(a.data(), x.data(), n), 1);
  for (int r = 0; r < n; ++r)
    for (int c = 0; c < n; ++c) {
      double s = 0;
      for (int k = 0; k < n; ++k) s += a0[k * kChebFitLd + r] * x[c * kChebFitLd + k];
      EXPECT_NEAR(s, r == c ? 1.0 : 0.0, 1e-12);
    }
  // Two equal columns: degenerate.
  for (int r = 0; r < n; ++r) a0[3 * kChebFitLd + r] = a0[7 * kChebFitLd + r];
  EXPECT_EQ(num_mgs_invert(a0.data(), x.data(), n), 0);
  EXPECT_EQ(num_mgs_invert(a0.data(), x.data(), 44), 0);
}

}  // namespace
