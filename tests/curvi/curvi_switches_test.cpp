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

}  // namespace
