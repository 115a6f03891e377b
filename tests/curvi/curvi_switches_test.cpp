// The far series' term counts follow from the switch radius and the tail
// the series may leave there.
#include <gtest/gtest.h>

#include <cmath>

#include "curvi/curvi_switches.h"

namespace {

// The fewest m with radius^-(m + 1) <= tail_radius^-(terms + 1), from the
// logarithms.
int fewest_terms(double radius, double tail_radius, int terms) {
  return static_cast<int>(std::ceil((terms + 1) * std::log(tail_radius) / std::log(radius))) - 1;
}

TEST(CurviSwitches, TheLongSeriesLeavesNoMoreThanTheTailAtTheSwitchCircle) {
  const int m = kCurviLongFarTerms;
  const double tail = std::pow(kCurviTailRadius, -(kCurviFarTerms + 1.0));
  EXPECT_LE(std::pow(kCurviFarRadius, -(m + 1.0)), tail);
  EXPECT_GT(std::pow(kCurviFarRadius, -static_cast<double>(m)), tail) << "one term fewer leaves no more";
  // At the switch circle a point sums the whole series.
  EXPECT_EQ(curvi_far_terms(kCurviFarRadius * kCurviFarRadius), m);
}

TEST(CurviSwitches, TermsForATailAgreeWithTheLogarithms) {
  struct Case {
    double radius, tail_radius;
    int terms;
  };
  const Case cases[] = {
      {1.5, 2.5, 30}, {1.3, 2.5, 30}, {2.0, 2.5, 30}, {1.5, 3.0, 12}, {1.1, 2.0, 20}, {3.0, 2.5, 30},
  };
  for (const Case& c : cases)
    EXPECT_EQ(curvi_terms_for_tail(c.radius, c.tail_radius, c.terms), fewest_terms(c.radius, c.tail_radius, c.terms))
        << c.radius << " " << c.tail_radius << " " << c.terms;
}

// Beyond the circle a point sums the fewest terms that leave no more than
// the tail, at points on both sides of every power of two of |Z|^2/R^2 (the
// bands the count is looked up in) and between them: the count never grows
// outward.
TEST(CurviSwitches, APointBeyondTheCircleSumsTheFewestTermsThatLeaveTheTail) {
  const double R2 = kCurviFarRadius * kCurviFarRadius;
  const double log_tail = -(kCurviFarTerms + 1.0) * std::log(kCurviTailRadius);
  int last = kCurviLongFarTerms;
  for (int e = 0; e < 200; ++e)
    for (double f : {1.0 - 1e-12, 1.0, 1.0 + 1e-12, 1.37, 1.71}) {
      const double norm = R2 * std::ldexp(f, e);
      if (norm < R2) continue;
      const int m = curvi_far_terms(norm);
      ASSERT_GE(m, 1) << norm;
      ASSERT_LE(m, last) << norm;
      last = m;
      // |Z|^-(m + 1) against the tail, in logarithms, within their rounding.
      const double log_r = 0.5 * std::log(norm);
      EXPECT_LE(-(m + 1.0) * log_r, log_tail + 1e-9) << norm;
      if (m > 1) {
        EXPECT_GT(-static_cast<double>(m) * log_r, log_tail - 1e-9) << norm << " sums one term more than it needs";
      }
    }
  EXPECT_EQ(last, 1);
  EXPECT_EQ(curvi_far_terms(INFINITY), 1);
  EXPECT_EQ(curvi_far_terms(NAN), kCurviLongFarTerms);
}

// The count is looked up from |Z|^2 without dividing by R^2: it steps at
// the least norm of each count, where the rounded ratio |Z|^2 / R^2 itself
// steps (the norm one below rounds to a smaller ratio), from more terms
// below to no more than m at it.
TEST(CurviSwitches, TheCountStepsWhereTheRoundedRatioReachesEachThreshold) {
  const double R2 = kCurviFarRadius * kCurviFarRadius;
  const CurviTermTable& t = curvi_term_table;
  EXPECT_EQ(curvi_far_terms(std::nextafter(t.least[0], 0.0)), kCurviLongFarTerms);
  EXPECT_GE(t.least[0] / R2, 1.0);
  EXPECT_LT(std::nextafter(t.least[0], 0.0) / R2, 1.0);
  for (int m = 1; m < kCurviLongFarTerms; ++m) {
    const double at = t.least[m], below = std::nextafter(at, 0.0);
    if (at <= t.least[0]) continue;
    EXPECT_LE(curvi_far_terms(at), m) << m;
    EXPECT_GT(curvi_far_terms(below), m) << m;
    EXPECT_LT(below / R2, at / R2) << m << ": the ratio does not step there";
    ASSERT_GE(at, t.least[m + 1]) << m;
  }
}

}  // namespace
