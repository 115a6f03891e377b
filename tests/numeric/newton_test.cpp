// The Newton-Raphson root finder: convergence, restarts, modes and the
// listing on failure.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "framework/numeric_messages.h"
#include "numeric/numeric.h"
#include "support/core_session.h"

namespace {

// Every point at which the function is evaluated.
std::vector<double> g_points;

double shifted_line(double x) {
  g_points.push_back(x);
  return x - 0.3;
}
double cosine(double x) {
  g_points.push_back(x);
  return std::cos(x);
}
double cubic(double x) {
  g_points.push_back(x);
  return x * x * x - 2.0 * x - 5.0;  // root 2.0945514815423265
}
double square_minus(double x) {
  g_points.push_back(x);
  return x * x - 0.81;
}
double flat_zero(double x) {
  g_points.push_back(x);
  return 0.0;
}

class Newton : public ::testing::Test {
 protected:
  void SetUp() override {
    g_points.clear();
    core_output_take();
  }
};

TEST_F(Newton, IntervalNarrowerThanTheToleranceReturnsItsStart) {
  int status = 5;
  EXPECT_EQ(num_newton_root(shifted_line, 1.0, 1.001, 0.01, 0.5, 0, 10, status), 1.0);
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(g_points.empty());
}

// From 0.9 the first step lands on 0.3 exactly; the second iteration
// confirms it: two iterations, two evaluations each.
TEST_F(Newton, ConvergesOnALineInTheSecondIteration) {
  int status = -7;
  const double root = num_newton_root(shifted_line, 0.0, 1.0, 0.005, 0.9, 0, 20, status);
  EXPECT_EQ(status, 0);
  EXPECT_NEAR(root, 0.3, 1e-12);
  ASSERT_EQ(g_points.size(), 4u);
  EXPECT_EQ(g_points[0], 0.9);
  EXPECT_NEAR(g_points[2], 0.3, 1e-12);
}

TEST_F(Newton, ConvergesOnSimpleRoots) {
  struct Case {
    NumRealFunction f;
    double a, b, x0, root;
  };
  const Case cases[] = {
      {cosine, 0.0, 3.0, 1.0, M_PI / 2},
      {cubic, 1.0, 3.0, 2.9, 2.0945514815423265},
      {square_minus, 0.0, 2.0, 1.5, 0.9},
  };
  for (const Case& c : cases) {
    int status = -7;
    const double tol = 1e-6;
    const double x = num_newton_root(c.f, c.a, c.b, tol, c.x0, 0, 50, status);
    EXPECT_EQ(status, 0);
    EXPECT_NEAR(x, c.root, tol * (c.b - c.a));
  }
  EXPECT_EQ(core_output_take(), "");
}

// From 0.05 the step of x^2 - 0.81 shoots far above 1: the next start is
// halfway between the restart point and the upper bound.
TEST_F(Newton, AStepPastTheUpperBoundRestartsHalfwayToIt) {
  int status = -7;
  const double x = num_newton_root(square_minus, 0.0, 1.0, 1e-4, 0.05, 0, 50, status);
  EXPECT_EQ(status, 0);
  EXPECT_NEAR(x, 0.9, 1e-4);
  ASSERT_GE(g_points.size(), 3u);
  EXPECT_EQ(g_points[0], 0.05);
  EXPECT_EQ(g_points[2], 0.525);
}

TEST_F(Newton, StartPointByMode) {
  int status = 0;
  num_newton_root(cubic, 2.0, 3.0, 1e-6, 2.8, 1, 50, status);
  EXPECT_EQ(g_points[0], 0.5);  // mode 1 starts at 0.5 whatever the interval
  g_points.clear();
  num_newton_root(cubic, 1.0, 3.0, 1e-6, 2.8, 0, 50, status);
  EXPECT_EQ(g_points[0], 2.8);
  // Any other mode starts at the restart point kept from the last call.
  g_points.clear();
  num_newton_root(square_minus, 0.0, 1.0, 1e-4, 0.8, 0, 50, status);  // no restart: keeps 0.8
  g_points.clear();
  num_newton_root(square_minus, 0.0, 1.0, 1e-4, 0.1, 7, 50, status);
  EXPECT_EQ(g_points[0], 0.8);
}

// Mode 2 with maxit 0: the first iteration is already one too many.  The
// search writes nothing; its caller lists the function at 20 points from a
// to b.
TEST_F(Newton, FailureWithListingModeIsListedByTheCaller) {
  int status = 0;
  num_newton_root(shifted_line, 0.0, 1.9, 0.001, 0.9, 2, 0, status);
  EXPECT_EQ(status, -1);
  EXPECT_EQ(core_output_take(), "");
  numeric_report_function_values(shifted_line, 0.0, 1.9);
  std::istringstream out(core_output_take());
  std::string line;
  std::getline(out, line);
  EXPECT_EQ(line, "PRINTOUT OF 20 FUNCTION VALUES IN NEWTON-RAPHSON ROUTINE");
  std::getline(out, line);
  EXPECT_EQ(line, "      X          FUNCTION");
  int count = 0;
  while (std::getline(out, line)) {
    double x = 0, fx = 0;
    std::istringstream fields(line);
    ASSERT_TRUE(fields >> x >> fx) << line;
    EXPECT_NEAR(x, 0.1 * count, 1e-5);
    EXPECT_NEAR(fx, 0.1 * count - 0.3, 1e-5);
    ++count;
  }
  EXPECT_EQ(count, 20);
}

// A flat function gives the step 0/0: the search stops at once with a
// failure instead of iterating on a value that is not a number.
TEST_F(Newton, AStepThatIsNotANumberFails) {
  int status = 0;
  const double x = num_newton_root(flat_zero, 0.0, 1.0, 0.01, 0.4, 0, 30, status);
  EXPECT_EQ(status, -1);
  EXPECT_EQ(x, 0.4);
  EXPECT_EQ(g_points.size(), 2u);
}

}  // namespace
