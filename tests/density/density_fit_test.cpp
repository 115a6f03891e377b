// The density fit: closed forms for one and two points, a fit that
// reproduces every data point, the equation count, the defaults, SUSP, and
// the refused systems that keep the previous fit.
#include <random>

#include "density/density_fixture.h"

namespace {

using DensityFit = DensityTest;

// The status starts at -7, a value no test expects, so a solve that leaves it unset cannot pass
// for a success.
int fit() {
  int status = -7;
  vden_solve(status, 2500);
  return status;
}

// The constant is the density relative to the reference of 1000: (1012.5 - 1000) / 1000 = 0.0125.
// The coefficient is zero, so the position of the point does not matter.
TEST_F(DensityFit, OnePointGivesAUniformRelativeDensity) {
  vden_add_point(1, {3, 4}, 1012.5, -2, false);
  EXPECT_EQ(fit(), 0);
  EXPECT_EQ(vden_table().coef[0], 0.0);
  EXPECT_DOUBLE_EQ(vden_table().constant[0], 0.0125);
  EXPECT_DOUBLE_EQ(vden_density_at(1, -50, 70, 9), 1012.5);
}

TEST_F(DensityFit, TwoPointsFollowTheirClosedForm) {
  set_kernel(1, 0.25, 2.0, true);
  vden_add_point(1, {0, 0}, 1020, -10, false);
  vden_add_point(1, {30, 40}, 1005, -3, false);
  ASSERT_EQ(fit(), 0);
  const VdenTable& t = vden_table();
  // The coefficients are ca and -ca, and the kernel of a point with itself is the same for both.
  // The two conditions are then constant + ca (kaa - kab) = 0.020 and constant - ca (kaa - kab) =
  // 0.005; their difference gives ca and their mean the constant, 0.0125.
  const double kaa = vden_kernel(1, 0, 0, -10, 0, 0, -10), kab = vden_kernel(1, 0, 0, -10, 30, 40, -3);
  const double ca = (0.020 - 0.005) / (2 * (kaa - kab));
  EXPECT_NEAR(t.coef[0], ca, 1e-14);
  EXPECT_NEAR(t.coef[1], -ca, 1e-14);
  EXPECT_NEAR(t.constant[0], (0.020 + 0.005) / 2, 1e-14);
  EXPECT_NEAR(vden_density_at(1, 0, 0, -10), 1020, 1e-9);
  EXPECT_NEAR(vden_density_at(1, 30, 40, -3), 1005, 1e-9);
}

TEST_F(DensityFit, TheFitReproducesEveryDataPoint) {
  // The fixed seed repeats the same points in every run of the test; the second pass of the loop
  // draws on from the first and so fits other points.
  std::mt19937 random(11);
  std::uniform_real_distribution<double> xy(-500, 500), z(-40, 0), rho(1000, 1030);
  for (bool linear : {true, false}) {
    // Clears the points of the previous pass, so the new ones take the table from index 0 again,
    // although they belong to layer 2.
    vden_start_values();
    set_kernel(2, 1.0e-4, 8.0, linear);
    struct P {
      double x, y, z, rho;
    };
    std::vector<P> points;
    // The points stand in layer 2: the aquifer has it first.
    core_run("AQUI\nLAYE 2\nRETU\n");
    for (int i = 0; i < 60; ++i) {
      points.push_back({xy(random), xy(random), z(random), rho(random)});
      vden_add_point(2, {points.back().x, points.back().y}, points.back().rho, points.back().z, false);
    }
    ASSERT_EQ(fit(), 0);
    double sum = 0.0;
    // The constant is one unknown more than there are points; the condition that the coefficients
    // sum to zero closes the system.
    for (int i = 0; i < 60; ++i) sum += vden_table().coef[i];
    EXPECT_NEAR(sum, 0.0, 1e-12);
    for (const P& p : points) EXPECT_NEAR(vden_density_at(2, p.x, p.y, p.z), p.rho, 1e-8) << linear;
  }
}

// Ten points and the constant make the 11 equations announced, although the three points switched
// off do not enter the fit.
TEST_F(DensityFit, TheEquationCountIncludesSwitchedOffPoints) {
  for (int i = 0; i < 10; ++i) vden_add_point(1, {10.0 * i, 0}, 1000 + i, -1, i < 3);
  core_output_take();
  ASSERT_EQ(fit(), 0);
  const std::string out = core_output_take();
  EXPECT_NE(out.find("solving for density distribution;   11 equations"), std::string::npos) << out;
  // The seven active points are matched; the coefficients of the others stay.
  for (int i = 3; i < 10; ++i) EXPECT_NEAR(vden_density_at(1, 10.0 * i, 0, -1), 1000 + i, 1e-9);
  EXPECT_EQ(vden_table().coef[0], 0.0);
}

// The first call sets the default scale and delta even though the fit is suspended, and the
// constant stays 0. The second call finds them set, prints nothing about them and fits (1010 -
// 1000) / 1000 = 0.01.
TEST_F(DensityFit, DefaultsAreAnnouncedOnceAndSuspendSkipsTheFit) {
  vden_table().suspend = true;
  vden_add_point(1, {0, 0}, 1010, 0, false);
  core_output_take();
  fit();
  const std::string out = core_output_take();
  EXPECT_EQ(out,
            "LAYER   1: HORIZONTAL SCALE SET TO DEFAULT (=1)\n"
            "LAYER   1: ADDITIVE CONSTANT DELTA SET TO DEFAULT (=1)\n"
            "BY RELYING ON THE DEFAULT VALUES FOR THE PARAMETERS FOR\n"
            "SCALE AND DELTA (FUDGE FACTOR) THE DENSITY REPRESENTATION\n"
            "MAY BE POOR; PLEASE CHECK YOUR DENSITY FUNCTION BY CONTOURING\n");
  EXPECT_EQ(vden_table().constant[0], 0.0);
  vden_table().suspend = false;
  ASSERT_EQ(fit(), 0);
  EXPECT_EQ(core_output_take().find("DEFAULT"), std::string::npos);
  EXPECT_DOUBLE_EQ(vden_table().constant[0], 0.01);
}

// Five points need 5 + 1 = 6 equations, and a count equal to the limit of 6 is already refused.
// The status starts at 0, so the 1 must come from the solve.
TEST_F(DensityFit, TooManyPointsForTheEquationLimitFitNothing) {
  for (int i = 0; i < 5; ++i) vden_add_point(1, {double(i), 0}, 1010, 0, false);
  int status = 0;
  vden_solve(status, 6);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(vden_table().constant[0], 0.0);
}

TEST_F(DensityFit, CoincidentPointsAreRefusedAndThePreviousFitKept) {
  vden_add_point(1, {0, 0}, 1010, -1, false);
  vden_add_point(1, {5, 0}, 1020, -1, false);
  ASSERT_EQ(fit(), 0);
  // Copies, not references, because the later checks must compare the table with the values of the
  // first good fit.
  const double c0 = vden_table().coef[0], nu0 = vden_table().constant[0];
  // The front end's points are not tested for duplicates.
  vden_add_point(1, {5, 0}, 1030, -1, false);
  core_output_take();
  EXPECT_EQ(fit(), 2);
  EXPECT_NE(core_output_take().find("+++TWO DENSITY POINTS OF LAYER    1 COINCIDE; THE LAYER IS NOT FITTED+++"),
            std::string::npos);
  EXPECT_EQ(vden_table().coef[0], c0);
  EXPECT_EQ(vden_table().constant[0], nu0);
  // A singular system (no horizontal scale: points at one elevation give
  // equal rows) is refused by the solver and also keeps the fit.
  vden_table().off[2] = true;
  // The duplicate is switched off so that the solve gets past the test for coincident points.
  // Without a horizontal scale, the two points left, both at z = -1, cannot be told apart by the
  // kernel.
  set_kernel(1, 0.0, 1.0, true);
  // The table is changed directly here, so the layer has to be marked for a new fit by hand.
  vden_table().needs_fit[0] = true;
  core_output_take();
  EXPECT_EQ(fit(), 2);
  EXPECT_NE(core_output_take().find("SINGULAR SYSTEM OF EQUATIONS!"), std::string::npos);
  EXPECT_EQ(vden_table().coef[0], c0);
}

// Unlike a refused system, an empty layer counts as a success and drops the earlier fit: the
// density goes from the fitted 1010 back to 1000.
TEST_F(DensityFit, ALayerWithoutActivePointsTakesTheReferenceDensity) {
  vden_add_point(1, {0, 0}, 1010, -1, false);
  ASSERT_EQ(fit(), 0);
  vden_table().off[0] = true;
  vden_table().needs_fit[0] = true;
  ASSERT_EQ(fit(), 0);
  EXPECT_EQ(vden_density_at(1, 0, 0, -1), 1000.0);
}

}  // namespace
