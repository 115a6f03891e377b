// Binomial coefficients, powers and logarithms of power series.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "numeric/numeric.h"

namespace {

double eval(const std::vector<double>& c, double t) { return num_horner_r8(static_cast<int>(c.size()), c.data(), t); }

TEST(BinomialCoefficients, OfTheIntegerPower) {
  std::vector<double> out(4);
  num_binomial_coef(3, 1, out.data(), 2.0);
  EXPECT_EQ(out, (std::vector<double>{1, 6, 12, 8}));
  num_binomial_coef(3, 0, out.data(), 2.0);
  EXPECT_EQ(out, (std::vector<double>{1, -6, 12, -8}));
  std::vector<double> one{5.0, 5.0};
  num_binomial_coef(0, 1, one.data(), 2.0);
  EXPECT_EQ(one, (std::vector<double>{1.0, 5.0}));
  num_binomial_coef(-1, 1, one.data(), 2.0);  // nothing to write
  EXPECT_EQ(one, (std::vector<double>{1.0, 5.0}));
}

TEST(BinomialCoefficients, OfARealPower) {
  std::vector<double> out(5);
  num_binomial_series(0.5, 1, 4, out.data());
  EXPECT_EQ(out, (std::vector<double>{1, 0.5, -0.125, 0.0625, -0.0390625}));
  num_binomial_series(2.0, 1, 4, out.data());
  EXPECT_EQ(out, (std::vector<double>{1, 2, 1, 0, 0}));
  num_binomial_series(0.5, 0, 4, out.data());
  EXPECT_EQ(out, (std::vector<double>{1, -0.5, -0.125, -0.0625, -0.0390625}));
  // sum C(a, k) t^k = (1 + t)^a.
  std::vector<double> many(40);
  num_binomial_series(-1.7, 1, 39, many.data());
  EXPECT_NEAR(eval(many, 0.3), std::pow(1.3, -1.7), 1e-14);
}

TEST(SeriesPower, KnownPowers) {
  // x = 1 returns the series itself (its constant taken as 1), zeros past m.
  const std::vector<double> c{99.0, 0.5, -0.25, 2.0};
  std::vector<double> out(6);
  num_series_power(1.0, 6, 4, c.data(), out.data());
  EXPECT_EQ(out, (std::vector<double>{1.0, 0.5, -0.25, 2.0, 0.0, 0.0}));
  // (1 + t)^-1.
  const std::vector<double> lin{1.0, 1.0};
  num_series_power(-1.0, 6, 2, lin.data(), out.data());
  EXPECT_EQ(out, (std::vector<double>{1, -1, 1, -1, 1, -1}));
  // A general series to a real power, against pow at a small t.
  const std::vector<double> s{1.0, 0.3, -0.2, 0.1, 0.05};
  std::vector<double> b(40);
  num_series_power(0.37, 40, 5, s.data(), b.data());
  for (double t : {0.1, -0.15, 0.2}) EXPECT_NEAR(eval(b, t), std::pow(eval(s, t), 0.37), 1e-13) << t;
  // n = 1: only the constant.
  std::vector<double> single{7.0, 7.0};
  num_series_power(2.0, 1, 5, s.data(), single.data());
  EXPECT_EQ(single, (std::vector<double>{1.0, 7.0}));
}

TEST(SeriesLog, KnownLogarithms) {
  const std::vector<double> c{-5.0, 1.0, 0.0, 0.0, 0.0, 0.0};  // 1 + t; c(1) not read
  std::vector<double> out(6);
  num_series_log(6, c.data(), out.data());
  const std::vector<double> want{0, 1, -0.5, 1.0 / 3, -0.25, 0.2};
  for (int k = 0; k < 6; ++k) EXPECT_DOUBLE_EQ(out[k], want[k]) << k;
  // A general series against log at a small t, and back through the power.
  const std::vector<double> s{1.0, -0.4, 0.3, 0.1, -0.05, 0.02, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0,
                              0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0,
                              0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
  std::vector<double> l(40);
  num_series_log(40, s.data(), l.data());
  for (double t : {0.1, -0.2}) EXPECT_NEAR(eval(l, t), std::log(eval(s, t)), 1e-13) << t;
  // n = 1 writes the constant term only.
  std::vector<double> one{3.0, 3.0};
  num_series_log(1, c.data(), one.data());
  EXPECT_EQ(one, (std::vector<double>{0.0, 3.0}));
}

}  // namespace
