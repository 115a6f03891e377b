// NDIS: the flux across a line against the jump of the stream function,
// Psi = Q/(2 pi) arg(z - zw) - Q0 y for a well at the origin in uniform
// flow along +x, on segments that do not cross the well's branch cut (the
// negative x axis).
#include <cmath>
#include <string>
#include <vector>

#include "check/check_fixture.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

class FluxCheck : public CheckTest {
 protected:
  // FLUX= f RELATIVE ERROR (IN %) = e / LINE FROM x1 y1 TO x2 y2
  static std::vector<double> ndis(const std::string& parameters) {
    const std::string command = "NDIS " + parameters;
    const std::vector<std::string> lines = answer(core_run("CHEC\n" + command + "\nRETU\n"), command);
    if (lines.size() != 2) return {};
    std::vector<double> v = numbers(lines[0]);
    for (double x : numbers(lines[1])) v.push_back(x);
    return v;
  }
};

TEST_F(FluxCheck, UniformFlowAcrossAVerticalLine) {
  core_run("GIVE\nUNIF 2\nRETU\n");
  // The water crosses from the left of (0,0)->(0,10) to its right.
  const std::vector<double> v = ndis("0 0 0 10");
  ASSERT_EQ(v.size(), 6u);
  EXPECT_NEAR(v[0], -20.0, 1e-5);
  EXPECT_EQ(v[1], 0.0);  // the trapezoidal rule is exact for a constant
  EXPECT_EQ(v[2], 0.0);
  EXPECT_EQ(v[5], 10.0);
  // Reversed, the sign turns.
  EXPECT_NEAR(ndis("0 10 0 0")[0], 20.0, 1e-5);
  // Along the flow nothing crosses.
  EXPECT_NEAR(ndis("-5 3 5 3")[0], 0.0, 1e-6);
}

TEST_F(FluxCheck, WellInUniformFlowMatchesTheStreamFunction) {
  core_run("WELL\nGIVE\n0 0 100 0.1\nRETU\nGIVE\nUNIF 1\nRETU\n");
  auto psi = [](double x, double y) { return 100.0 / (2 * kPi) * std::atan2(y, x) - y; };
  struct Segment {
    double x1, y1, x2, y2;
  } segments[] = {{5, -5, 5, 5}, {-20, 10, 30, 20}, {3, -8, 40, -1}, {12, 2, -6, 9}};
  for (const Segment& s : segments) {
    const std::string p = std::to_string(s.x1) + " " + std::to_string(s.y1) + " " + std::to_string(s.x2) + " " +
                          std::to_string(s.y2) + " 1e-6 14";
    const std::vector<double> v = ndis(p);
    ASSERT_EQ(v.size(), 6u) << p;
    const double expected = psi(s.x2, s.y2) - psi(s.x1, s.y1);
    EXPECT_NEAR(v[0], expected, 2e-4 * std::fabs(expected)) << p;
    // The last relative change, in per cent, met the tolerance of 1e-6.
    EXPECT_LT(v[1], 1e-4) << p;
  }
}

TEST_F(FluxCheck, TheDefaultsAndTheLimitOfTheHalvings) {
  core_run("WELL\nGIVE\n0 0 100 0.1\nRETU\n");
  // EPS 0.01 and NMAX 4: at most 16 intervals, so a coarse estimate whose
  // last change is reported.
  const std::vector<double> coarse = ndis("2 -3 2 3");
  const std::vector<double> fine = ndis("2 -3 2 3 1e-7 16");
  ASSERT_EQ(coarse.size(), 6u);
  ASSERT_EQ(fine.size(), 6u);
  const double exact = 100.0 / (2 * kPi) * 2 * std::atan2(3.0, 2.0);
  EXPECT_NEAR(fine[0], exact, 1e-4 * exact);
  EXPECT_GT(std::fabs(coarse[0] - exact), std::fabs(fine[0] - exact));
  EXPECT_GT(coarse[1], fine[1]);
  // More halvings than the check allows are refused, with the reason.
  const std::string out = core_run("CHEC\nNDIS 2 -3 2 3 0.01 21\nRETU\n");
  EXPECT_EQ(out.find("FLUX="), std::string::npos);
  EXPECT_NE(out.find("+++NMAX IN NDISCHARGE MUST NOT EXCEED  20: EACH REFINEMENT DOUBLES\n"
                     "THE NUMBER OF POINTS; THE COMMAND IS VOID+++"),
            std::string::npos);
  EXPECT_EQ(out.find("+++ILLEGAL OR MISSING PARAMETERS IN CHECK+++"), std::string::npos);
  EXPECT_EQ(ndis("2 -3 2 3 0.01 20").size(), 6u);
}

}  // namespace
