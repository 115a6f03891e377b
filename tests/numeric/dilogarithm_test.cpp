// The dilogarithm, its cut conventions, and the side kernels.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>

#include "numeric/numeric.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kPi2 = kPi * kPi;

// sum_{j=1..count} w^j/j^2 in long double.
std::complex<long double> partial_sum(PointDp w, int count) {
  std::complex<long double> s{}, p{1.0L, 0.0L};
  const std::complex<long double> wl(w.real(), w.imag());
  for (int j = 1; j <= count; ++j) {
    p *= wl;
    s += p / static_cast<long double>(j) / static_cast<long double>(j);
  }
  return s;
}

PointDp to_dp(std::complex<long double> z) {
  return {static_cast<double>(z.real()), static_cast<double>(z.imag())};
}

// The tail left out of the series at w: with N = int(|w|^8 p) + 10 terms
// (powers 1..N-1) it is below |w|^N / (N^2 (1 - |w|)).
double truncation(PointDp w, int p) {
  const double r = std::abs(w);
  const int n = static_cast<int>(std::pow(r, 8) * p) + 10;
  return std::pow(r, n) / (static_cast<double>(n) * n * (1.0 - r));
}

class Dilogarithm : public ::testing::Test {
 protected:
  void SetUp() override { num_dilog_init(); }
};

TEST_F(Dilogarithm, TableHoldsReciprocalSquares) {
  EXPECT_EQ(num_dilog_coef(1), 0.0);
  EXPECT_EQ(num_dilog_coef(2), 1.0);
  EXPECT_EQ(num_dilog_coef(3), 0.25);
  EXPECT_DOUBLE_EQ(num_dilog_coef(10000), 1.0 / (9999.0 * 9999.0));
  EXPECT_EQ(num_dilog_coef(0), 0.0);
  EXPECT_EQ(num_dilog_coef(10001), 0.0);
}

// Li2(1) = pi^2/6, Li2(-1) = -pi^2/12 and Li2(1/2) = pi^2/12 - ln^2(2)/2,
// each up to the truncation at N = int(|w|^8 p) + 10 terms.
TEST_F(Dilogarithm, KnownValuesToTheTruncation) {
  const int p = 200;
  EXPECT_EQ(num_dilog(PointDp(1.0, 0.0), p), PointDp(1.6449340668482264, 0.0));

  // -1: N = p + 10 terms, j = 1..p+9; the alternating tail is below the
  // first omitted term 1/(p+10)^2.
  const PointDp m1 = num_dilog(PointDp(-1.0, 0.0), p);
  EXPECT_LT(std::abs(m1 - to_dp(partial_sum(PointDp(-1.0, 0.0), p + 9))), 1e-15);
  EXPECT_NEAR(m1.real(), -kPi2 / 12.0, 1.0 / ((p + 10.0) * (p + 10.0)));
  EXPECT_GT(std::abs(m1.real() + kPi2 / 12.0), 1e-6);  // the truncation is there

  // 1/2: N = int(200/256) + 10 = 10 terms.
  const double exact = kPi2 / 12.0 - 0.5 * std::log(2.0) * std::log(2.0);
  const PointDp half = num_dilog(PointDp(0.5, 0.0), p);
  EXPECT_LT(std::abs(half - to_dp(partial_sum(PointDp(0.5, 0.0), 9))), 1e-16);
  const double tail = std::real(partial_sum(PointDp(0.5, 0.0), 200) - partial_sum(PointDp(0.5, 0.0), 9));
  // exact and the tail carry their own roundings: a few units of the last
  // place (1.1e-16 here), whichever compiler folded the constants.
  EXPECT_NEAR(half.real(), exact - tail, 4e-16);
  EXPECT_NEAR(num_dilog(PointDp(0.5, 0.0), 9990).real(), exact, 1e-15);

  // 0: the reflection branch leaves pi^2/6 - sum_{j=1..p+9} 1/j^2.
  const PointDp zero = num_dilog(PointDp(0.0, 0.0), p);
  EXPECT_NEAR(zero.real(), kPi2 / 6.0 - std::real(partial_sum(PointDp(1.0, 0.0), p + 9)), 1e-15);
  EXPECT_NEAR(zero.real(), 0.0048, 0.0001);
}

// Beyond 1 on the real axis: +i pi ln x from above, -i pi ln x from below;
// off the axis the two agree.
TEST_F(Dilogarithm, CutBeyondOneIsTakenFromEitherSide) {
  const int p = 9990;
  const PointDp above = num_dilog(PointDp(2.0, 0.0), p);
  const PointDp below = num_dilog_below(PointDp(2.0, 0.0), p);
  EXPECT_NEAR(above.real(), kPi2 / 4.0, 1e-14);
  EXPECT_NEAR(above.imag(), kPi * std::log(2.0), 1e-14);
  EXPECT_NEAR(below.real(), kPi2 / 4.0, 1e-14);
  EXPECT_NEAR(below.imag(), -kPi * std::log(2.0), 1e-14);
  for (double x : {1.5, 3.0, 10.0}) {
    EXPECT_NEAR(num_dilog(PointDp(x, 0.0), p).imag(), kPi * std::log(x), 1e-13);
    EXPECT_NEAR(num_dilog_below(PointDp(x, 0.0), p).imag(), -kPi * std::log(x), 1e-13);
  }
  for (PointDp z : {PointDp(2.0, 0.5), PointDp(2.0, -0.5), PointDp(-3.0, 0.0), PointDp(-3.0, -0.0),
                    PointDp(0.3, 0.2)})
    EXPECT_EQ(num_dilog(z, p), num_dilog_below(z, p)) << z;
  // The negative real axis carries no cut: Li2(-3) is real, from the
  // inversion formula -pi^2/6 - ln^2(3)/2 - Li2(-1/3).
  const double li2_m3 = -kPi2 / 6.0 - 0.5 * std::log(3.0) * std::log(3.0) -
                        std::real(partial_sum(PointDp(-1.0 / 3.0, 0.0), 60));
  const double tail = truncation(PointDp(-1.0 / 3.0, 0.0), p) + 1e-14;
  for (PointDp z : {PointDp(-3.0, 0.0), PointDp(-3.0, -0.0)}) {
    EXPECT_NEAR(num_dilog(z, p).real(), li2_m3, tail);
    EXPECT_NEAR(num_dilog(z, p).imag(), 0.0, 1e-14);
    EXPECT_NEAR(num_dilog_below(z, p).real(), li2_m3, tail);
    EXPECT_NEAR(num_dilog_below(z, p).imag(), 0.0, 1e-14);
  }
  // Continuity across the unit circle, where the inversion formula takes
  // over from the series.
  for (double angle : {0.7, 2.0, -2.5}) {
    const PointDp in = num_dilog(std::polar(0.99999, angle), p);
    const PointDp out = num_dilog(std::polar(1.00001, angle), p);
    EXPECT_LT(std::abs(in - out), 1e-3);
  }
}

// Euler's reflection Li2(z) + Li2(1 - z) = pi^2/6 - log z log(1 - z), from
// two independent series sums.
TEST_F(Dilogarithm, SatisfiesTheReflectionFormula) {
  for (PointDp z : {PointDp(0.3, 0.4), PointDp(0.6, -0.2), PointDp(0.45, 0.05)}) {
    const PointDp lhs = num_dilog(z, 9990) + num_dilog(1.0 - z, 9990);
    const PointDp rhs = kPi2 / 6.0 - std::log(z) * std::log(1.0 - z);
    EXPECT_LT(std::abs(lhs - rhs), truncation(z, 9990) + truncation(1.0 - z, 9990) + 1e-15) << z;
  }
  EXPECT_EQ(num_dilog_series(PointDp(0.3, 0.4), 200), num_dilog(PointDp(0.3, 0.4), 200));
}

TEST_F(Dilogarithm, RatioOnLineFlag) {
  const PointDp a{0.2, -0.3};
  const double tol = 1e-6;
  bool flag = true;
  const PointDp snapped = num_dilog_ratio(PointDp(0.5, 1e-9), 1.0, a, 200, flag, tol);
  EXPECT_TRUE(flag);
  // Snapped to the axis: the branch is chosen as for Im z = 0.
  bool flag0 = false;
  const PointDp on_axis = num_dilog_ratio(PointDp(0.5, 0.0), 1.0, a, 200, flag0, tol);
  EXPECT_TRUE(flag0);
  EXPECT_LT(std::abs(snapped - on_axis), 1e-6);

  flag = false;
  const PointDp below = num_dilog_ratio(PointDp(0.5, -1e-9), 1.0, a, 200, flag, tol);
  EXPECT_FALSE(flag);  // never snapped when false on entry
  flag = true;
  const PointDp below_snapped = num_dilog_ratio(PointDp(0.5, -1e-9), 1.0, a, 200, flag, tol);
  EXPECT_TRUE(flag);
  // Below the axis (a below too) no correction applies, on it one does.
  EXPECT_GT(std::abs(below - below_snapped), 1.0);
}

// z = a makes both ratios 0: S1 - S2 vanishes and only (c3^2 - c4^2)/2
// and the end logarithms remain.
TEST_F(Dilogarithm, SideKernelAtThePointA) {
  const PointDp a{0.3, 0.7}, c3{1.0, 0.5}, c4{-0.2, 0.4};
  bool flag = false;
  const PointDp zero{};
  const PointDp k = num_dilog_side_a(a, a, -1.0, 1.0, zero, zero, c3, c4, 1e-6, 200, flag, 1e-8);
  EXPECT_EQ(k, 0.5 * (c3 * c3 - c4 * c4));
  const PointDp b{0.3, -0.7};
  const PointDp kb = num_dilog_side_a(b, b, -1.0, 1.0, zero, zero, c3, c4, 1e-6, 200, flag, 1e-8);
  EXPECT_EQ(kb, 0.5 * (c3 * c3 - c4 * c4));
}

TEST_F(Dilogarithm, SideKernelDropsTheLogarithmOfANearEnd) {
  const PointDp a{0.1, 0.5}, c3{0.3, 0.1}, c4{0.2, -0.1};
  const PointDp z{-1.0 + 1e-7, 1e-7};
  bool f1 = false, f2 = false;
  const PointDp k1 = num_dilog_side_a(z, a, -1.0, 1.0, PointDp(5.0, 1.0), PointDp(0.4, 0.0), c3, c4, 1e-6, 200, f1, 1e-9);
  const PointDp k2 = num_dilog_side_a(z, a, -1.0, 1.0, PointDp(-8.0, 2.0), PointDp(0.4, 0.0), c3, c4, 1e-6, 200, f2, 1e-9);
  EXPECT_EQ(k1, k2);
  // Away from both ends every term counts.
  const PointDp w{0.2, 0.9};
  bool g1 = false, g2 = false;
  const PointDp m1 = num_dilog_side_a(w, a, -1.0, 1.0, PointDp(5.0, 1.0), PointDp(0.4, 0.0), c3, c4, 1e-6, 200, g1, 1e-9);
  const PointDp m2 = num_dilog_side_a(w, a, -1.0, 1.0, PointDp(-8.0, 2.0), PointDp(0.4, 0.0), c3, c4, 1e-6, 200, g2, 1e-9);
  EXPECT_LT(std::abs((m1 - m2) - (-(PointDp(13.0, -1.0)) * std::log(w + 1.0))), 1e-12);
}

// At an end point on the side's line the end kernels give the values of
// the principal logarithms where those are defined.
TEST_F(Dilogarithm, EndKernelsMatchThePrincipalLogarithms) {
  const PointDp a{0.1, 0.5}, c3{0.3, 0.1}, c4{0.2, -0.1};
  const PointDp zero{}, one{1.0, 0.0};
  const double x1 = -1.0, x2 = 2.0;
  // At x1: log(z - x2) = ln 3 + i pi (pi in single precision in the kernel).
  bool fa = false, fb = false;
  const PointDp z1{x1, 0.0};
  const PointDp ka = num_dilog_side_a(z1, a, x1, x2, zero, one, c3, c4, 1e-6, 200, fa, 1e-9);
  const PointDp kb = num_dilog_side_b(z1, a, x1, x2, zero, one, c3, c4, 200, fb, 1e-9, 1.0, 0.0);
  EXPECT_LT(std::abs(ka - kb), 1e-6);
  // The first end's logarithm is log rho + i theta/2.
  bool fc = false;
  const PointDp kb2 = num_dilog_side_b(z1, a, x1, x2, one, zero, c3, c4, 200, fc, 1e-9, 2.0, 1.0);
  bool fd = false;
  const PointDp q = num_dilog_side_b(z1, a, x1, x2, zero, zero, c3, c4, 200, fd, 1e-9, 2.0, 1.0);
  EXPECT_LT(std::abs(kb2 - (q - PointDp(std::log(2.0), 0.5))), 1e-14);
  // At x2: log(z - x1) = ln 3 exactly.
  const PointDp z2{x2, 0.0};
  bool fe = false, ff = false;
  const PointDp kc = num_dilog_side_c(z2, a, x1, x2, one, zero, c3, c4, 200, fe, 1e-9, 1.0, 0.0);
  const PointDp ka2 = num_dilog_side_a(z2, a, x1, x2, one, zero, c3, c4, 1e-6, 200, ff, 1e-9);
  EXPECT_LT(std::abs(kc - ka2), 1e-14);
  EXPECT_TRUE(fe);  // on the axis
}

// With c1 - c2 = log((x1 - a)/(x2 - a)) the closed form and the series form
// describe one function: they agree on both sides of |z - a| = 0.01.
TEST_F(Dilogarithm, LogSeriesKernelIsContinuousAtItsSwitch) {
  const PointDp a{0.2, 0.4};
  const double x1 = -1.0, x2 = 1.0;
  const PointDp c2{0.3, -0.1};
  const PointDp c1 = c2 + std::log((x1 - a) / (x2 - a));
  auto closed = [&](PointDp z) {
    return -(c1 / (z - x1) - c2 / (z - x2) + (std::log((z - x1) / (z - x2)) - c1 + c2) / (z - a));
  };
  for (double angle : {0.0, 1.0, 2.5, 4.0}) {
    const PointDp inside = a + std::polar(0.0099, angle);
    const PointDp outside = a + std::polar(0.0101, angle);
    EXPECT_LT(std::abs(num_log_series_side(inside, a, x1, x2, c1, c2) - closed(inside)), 1e-10);
    EXPECT_EQ(num_log_series_side(outside, a, x1, x2, c1, c2), closed(outside));
  }
  // Finite at z = a itself.
  const PointDp at_a = num_log_series_side(a, a, x1, x2, c1, c2);
  EXPECT_TRUE(std::isfinite(at_a.real()) && std::isfinite(at_a.imag()));
  EXPECT_LT(std::abs(at_a - closed(a + 1e-6)), 1e-5);
  // The 20-term series of log((x - a)/(x - z))/(z - a).
  const PointDp z = a + PointDp(0.05, 0.0);
  EXPECT_LT(std::abs(num_log_ratio_series(z, x2, a) - std::log((x2 - a) / (x2 - z)) / (z - a)), 1e-14);
}

TEST_F(Dilogarithm, TermCountNeverReadsPastTheTable) {
  // |z| > 1 through the series routine and a huge factor: at most 10000
  // terms (the sanitizer build would catch a read past the table).
  const PointDp s = num_dilog_series(PointDp(0.999, 0.0), 1000000);
  EXPECT_NEAR(s.real(), std::real(partial_sum(PointDp(0.999, 0.0), 9999)), 1e-12);
  EXPECT_EQ(num_dilog_series(PointDp(1.0, 0.0), 1000000), num_dilog_series(PointDp(1.0, 0.0), 9990));
  EXPECT_EQ(num_dilog_series(PointDp(0.5, 0.0), -1000000), PointDp{});  // one coefficient: c(1) = 0
}

}  // namespace

namespace {

// Li2 on the closed unit disc to the rounding of double precision: at
// known values (on the unit circle Re Li2(e^it) = pi^2/6 - t (2 pi - t)/4
// and Im Li2(e^it) is Clausen's function: Cl2(pi/3) = 1.0149416064096536,
// Cl2(pi/2) = Catalan's constant), against the power series summed in long
// double well inside the disc, and without a step where its forms meet
// (|w| = 1/4, Re w = 1/2).
TEST(Li2Disc, ValuesToTheRoundingOfDoublePrecision) {
  struct Known {
    PointDp w, li2;
  };
  const Known known[] = {
      {{1.0, 0.0}, {kPi2 / 6.0, 0.0}},
      {{-1.0, 0.0}, {-kPi2 / 12.0, 0.0}},
      {{0.5, 0.0}, {kPi2 / 12.0 - 0.5 * std::log(2.0) * std::log(2.0), 0.0}},
      {{0.0, 1.0}, {-kPi2 / 48.0, 0.915965594177219015}},
      {std::polar(1.0, kPi / 3.0), {kPi2 / 36.0, 1.0149416064096536}},
      {std::polar(1.0, -kPi / 3.0), {kPi2 / 36.0, -1.0149416064096536}},
      {{0.0, 0.0}, {0.0, 0.0}},
  };
  for (const Known& k : known) EXPECT_LT(std::abs(num_li2_disc(k.w) - k.li2), 1e-15) << k.w;
  for (const PointDp w : {PointDp(0.1, 0.05), PointDp(-0.3, 0.2), PointDp(0.24, -0.01), PointDp(0.4, 0.3),
                          PointDp(-0.5, -0.45), PointDp(0.6, -0.2), PointDp(1e-9, 1e-9)})
    EXPECT_LT(std::abs(num_li2_disc(w) - to_dp(partial_sum(w, 400))), 2e-16 * std::max(1.0, std::abs(w))) << w;
  // Across the meeting places the change is the derivative -log(1 - w)/w
  // times the step, and nothing more.
  for (const PointDp at : {PointDp(0.25, 0.0), PointDp(0.0, 0.25), PointDp(-0.25, 0.0), PointDp(0.5, 0.3),
                           PointDp(0.5, -0.86), PointDp(0.5, 0.0)})
    for (const PointDp d : {at / std::abs(at) * 1e-9, PointDp(1e-9, 0.0)}) {
      const PointDp slope = -std::log(1.0 - at) / at;
      EXPECT_LT(std::abs(num_li2_disc(at + d) - num_li2_disc(at - d) - 2.0 * d * slope), 1e-15) << at << d;
    }
}

}  // namespace
