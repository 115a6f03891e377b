// The PLOT dialogue, the front end's contour entry and the contours they
// draw, on grids of closed-form point functions.
#include <cmath>
#include <numbers>

#include "command/main_menu.h"
#include "plot/contour_plot.h"
#include "plot_fixture.h"

namespace {

using ContourPlot = PlotTest;

const std::string kPrompt =
    "<D>EFAULT [NUMBER OF LEVELS] <C>LEAR PLOT\n(MIN LEVEL [INCREMENT {>0}][MAX LEVEL]\n"
    "(MAX LEVEL [DECREMENT {<0}][MIN LEVEL]\n";

float ramp_12_3(PointSp z) { return 12.3f * (z.real() + 200.0f) / 400.0f; }
float ramp_3(PointSp z) { return 3.0f * (z.real() + 200.0f) / 400.0f; }
float ramp_10(PointSp z) { return 10.0f * (z.real() + 200.0f) / 400.0f; }
float flat(PointSp) { return 4.0f; }

// A grid of 40 increments in the interpreter's work array, where PLOT
// finds it.
void grid_of(GridPointFunction f) {
  GridPointFunction functions[kGridPassedFunctions] = {f, f, f, f, f, f, f, f, f};
  command("GRID 40");
  int leading = 0;
  grid_input(core_work().swork, leading, kGridMaxDimension, functions);
  console_canvas().batches[0].clear();
  core_output_take();
}

// The x of the contour lines in the batch (the ramps vary in x only).
std::vector<float> line_positions() {
  std::vector<float> xs;
  for (const CanvasLine& l : console_canvas().batches[0])
    if (xs.empty() || std::fabs(xs.back() - l.x1) > 1e-3f) xs.push_back(l.x1);
  return xs;
}

TEST_F(ContourPlot, DefaultLevelsFollowTheRule) {
  float start, increment, end;
  contour_default_levels(0.0f, 12.3f, 10, start, increment, end);
  EXPECT_FLOAT_EQ(start, 0.6f);
  EXPECT_FLOAT_EQ(increment, 1.2f);
  EXPECT_FLOAT_EQ(end, 12.3f);
  contour_default_levels(0.0f, 0.5f, 10, start, increment, end);  // h = 0.05
  EXPECT_FLOAT_EQ(increment, 0.05f);
  EXPECT_FLOAT_EQ(start, 0.025f);
  contour_default_levels(-3.0f, 7.0f, 10, start, increment, end);  // h = 1
  EXPECT_FLOAT_EQ(increment, 1.0f);
  EXPECT_FLOAT_EQ(start, -2.5f);
  contour_default_levels(0.0f, 4567.0f, 10, start, increment, end);  // h = 456.7
  EXPECT_FLOAT_EQ(increment, 450.0f);
}

TEST_F(ContourPlot, DefaultAnswerDrawsTenLevelsWithoutACountLine) {
  grid_of(ramp_12_3);
  const std::string out = core_run("plot\nd\n");
  EXPECT_NE(out.find("plot\n" + kPrompt + "MIN. LEVEL=   0.000000E+00 MAX. LEVEL=   1.230000E+01\nd\n"
                     "PLOTTED START LEVEL   6.000000E-01 WITH INCREMENT   1.200000E+00\n\\\\\\ Main Menu"),
            std::string::npos)
      << out;
  const std::vector<float> xs = line_positions();
  ASSERT_EQ(xs.size(), 10u);
  for (int k = 0; k < 10; ++k) EXPECT_NEAR(xs[k], -200.0f + 400.0f * (0.6f + 1.2f * k) / 12.3f, 1e-3) << k;
  EXPECT_TRUE(plot_cleared_get());
  EXPECT_TRUE(console_canvas().shown[0]);
  // The contour pen (index 3) is put back to the base pen afterwards.
  EXPECT_EQ(plot_current_colour(), 1);
}

TEST_F(ContourPlot, OneDefaultLevelAndASingleNumberDrawOneLevel) {
  grid_of(ramp_12_3);
  std::string out = core_run("plot\nd 1\n");
  EXPECT_NE(out.find("d 1\nPLOTTED A SINGLE LEVEL AT   6.000000E+00\n"), std::string::npos) << out;
  EXPECT_EQ(line_positions().size(), 1u);
  console_canvas().batches[0].clear();
  out = core_run("plot\n5\n");
  EXPECT_NE(out.find("5\nPLOTTED A SINGLE LEVEL\n"), std::string::npos) << out;
  ASSERT_EQ(line_positions().size(), 1u);
  EXPECT_NEAR(line_positions()[0], -200.0f + 400.0f * 5.0f / 12.3f, 1e-3);
}

TEST_F(ContourPlot, ADescendingStartAboveTheRangeIsLowered) {
  grid_of(ramp_3);
  const std::string out = core_run("plot\n5 -1\n");
  EXPECT_NE(out.find("5 -1\nNOTE: MAX. LEVEL LOWERED TO   3.000000E+00\nPLOTTED      4 LEVELS\n"), std::string::npos)
      << out;
  // 3 and 0 are the grid's edge values: 3 has no node above it, so the
  // lines at 2 and 1 and the edge line at 0 remain.
  EXPECT_EQ(line_positions().size(), 3u);
}

TEST_F(ContourPlot, ManyLevelsAskFirstAndEnterGoesBackToThePrompt) {
  grid_of(ramp_10);
  // A user at a terminal is asked again.
  headless_console().set_typed(true);
  const std::string out = core_run("plot\n0 0.05\n\nc\n");
  EXPECT_NE(out.find("0 0.05\nPLOTTED    201 LEVELS\nIF YOU WANT THESE PLOTTED, ENTER YES; OTHERWISE PRESS ENTER\n"
                     " \n" + kPrompt + "MIN. LEVEL=   0.000000E+00 MAX. LEVEL=   1.000000E+01\nc\n"),
            std::string::npos)
      << out;
  EXPECT_TRUE(console_canvas().batches[0].empty());
}

// In a command file each of the dialogue's questions takes its own line
// only: a line that is no answer (a command) runs as it was written, a
// refused answer ends PLOT, and the levels declined plot none.
TEST_F(ContourPlot, ACommandFileAnswersEachQuestionOnce) {
  grid_of(ramp_10);
  const std::string range = "MIN. LEVEL=   0.000000E+00 MAX. LEVEL=   1.000000E+01\n";
  std::string out = core_run("plot\ntime 7\n");
  EXPECT_NE(out.find(range + "time 7\n+++ ILLEGAL OR MISSING PARAMETERS IN PLOT +++\n"
                             "+++NO ANSWER IN THE COMMAND FILE; THE COMMAND IS GIVEN UP+++\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("CURRENT TIME IS       7.00000  UNITS"), std::string::npos) << out;
  out = core_run("plot\n1 x\ntime 8\n");
  EXPECT_NE(out.find("1 x\n+++ ILLEGAL OR MISSING PARAMETERS IN PLOT +++\n"
                     "+++NO OTHER ANSWER IN THE COMMAND FILE; THE COMMAND IS GIVEN UP+++\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("time 8\nCURRENT TIME IS       8.00000  UNITS"), std::string::npos) << out;
  out = core_run("plot\n0 0.05\n\ntime 9\n");
  EXPECT_NE(out.find("IF YOU WANT THESE PLOTTED, ENTER YES; OTHERWISE PRESS ENTER\n \nNO LEVELS PLOTTED\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("time 9\nCURRENT TIME IS       9.00000  UNITS"), std::string::npos) << out;
  out = core_run("plot\n0 0.05\ntime 10\n");
  EXPECT_NE(out.find("ENTER\ntime 10\n+++NO ANSWER IN THE COMMAND FILE; TAKEN AS NO+++\nNO LEVELS PLOTTED\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("CURRENT TIME IS      10.00000  UNITS"), std::string::npos) << out;
  EXPECT_TRUE(console_canvas().batches[0].empty());
  out = core_run("plot\n0 0.05\nyes\n");
  EXPECT_EQ(line_positions().size(), 200u) << out;
}

TEST_F(ContourPlot, RefusalsAndErrorsGiveTheirMessages) {
  grid_of(ramp_10);
  headless_console().set_typed(true);
  std::string out = core_run("plot\nx 1\nd 0\n\nl\n");
  const std::string range = "MIN. LEVEL=   0.000000E+00 MAX. LEVEL=   1.000000E+01\n";
  EXPECT_NE(out.find("x 1\n+++ ILLEGAL OR MISSING PARAMETERS IN PLOT +++\n" + range + "d 0\n"
                     "+++ ILLEGAL OR MISSING PARAMETERS IN PLOT +++\n" + range + " \n" + kPrompt + range +
                     "l\n+++ PLOT LEVELS NOT SPECIFIED: ABORTED +++\n"),
            std::string::npos)
      << out;
  EXPECT_TRUE(console_canvas().batches[0].empty());
  grid_of(flat);
  out = core_run("plot\nd\n");
  EXPECT_NE(out.find("d\n\\\\\\ Main Menu"), std::string::npos) << out;
  EXPECT_TRUE(console_canvas().batches[0].empty());
  plot_world_scale_set(0.0f);
  out = core_run("plot\n");
  EXPECT_NE(out.find("plot\n+++ MISSING WINDOW PARAMETERS IN CONTOUR PLOT +++\n"), std::string::npos) << out;
  grid_invalidate();
  out = core_run("plot\n");
  EXPECT_NE(out.find("plot\n+++ MISSING GRID PARAMETERS +++\n"), std::string::npos) << out;
}

TEST_F(ContourPlot, FrontEndEntryDrawsDownToTheMinimumAndReturnsTheLastLevel) {
  grid_of(ramp_10);
  int count = 0, error = 0;
  float first = 9.5f, increment = -2.0f, last = 0.0f;
  plot_contour_auto(core_work().swork, core_work().iwork, false, count, first, increment, last, error, 2);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(count, 5);
  EXPECT_FLOAT_EQ(first, 9.5f);
  EXPECT_FLOAT_EQ(last, 1.5f);
  EXPECT_EQ(line_positions().size(), 5u);
  // Default levels: the count equal to the request is left as given.
  count = 10;
  plot_contour_auto(core_work().swork, core_work().iwork, true, count, first, increment, last, error, 0);
  EXPECT_EQ(count, 10);
  EXPECT_FLOAT_EQ(first, 0.5f);
  EXPECT_FLOAT_EQ(increment, 1.0f);
  EXPECT_FLOAT_EQ(last, 9.5f);
  grid_invalidate();
  plot_contour_auto(core_work().swork, core_work().iwork, true, count, first, increment, last, error, 0);
  EXPECT_EQ(error, 1);
  EXPECT_EQ(count, 0);
}

TEST_F(ContourPlot, ATinyIncrementCannotKeepTheLevelLoopGoing) {
  grid_of(ramp_10);
  int count = 0, error = 0;
  float first = 5.0f, increment = 1e-30f, last = 0.0f;
  plot_contour_auto(core_work().swork, core_work().iwork, false, count, first, increment, last, error, 2);
  EXPECT_EQ(line_positions().size(), 1u);
  // A start far below the range is raised in one step.
  console_canvas().batches[0].clear();
  first = -1e30f;
  increment = 1e-3f;
  plot_contour_auto(core_work().swork, core_work().iwork, false, count, first, increment, last, error, 3);
  EXPECT_GE(first, 0.0f);
  EXPECT_LT(first, 0.01f);
  const std::string out = core_run("plot\n5 1e-30 6\nyes\n");
  EXPECT_NE(out.find("IF YOU WANT THESE PLOTTED"), std::string::npos);
}

// A well in a confined aquifer: the head is h0 + Q / (2 pi T) ln(r / R),
// so the contour of level h is the circle of radius R exp(2 pi T (h - h0) / Q).
constexpr double kQ = 500.0, kT = 100.0, kH0 = 20.0, kR = 1000.0;

float well_head(PointSp z) {
  const double r = std::hypot(double(z.real()) - 3.3, double(z.imag()) + 2.1);
  return static_cast<float>(kH0 + kQ / (2.0 * std::numbers::pi * kT) * std::log(r / kR));
}

TEST_F(ContourPlot, ContoursAboutAWellLieOnTheClosedFormRadii) {
  GridPointFunction functions[kGridPassedFunctions] = {well_head, well_head, well_head, well_head, well_head,
                                                       well_head, well_head, well_head, well_head};
  command("GRID 200");
  int leading = 0;
  grid_input(core_work().swork, leading, kGridMaxDimension, functions);
  console_canvas().batches[0].clear();
  for (double radius : {20.0, 50.0, 120.0}) {
    const float level = static_cast<float>(kH0 + kQ / (2.0 * std::numbers::pi * kT) * std::log(radius / kR));
    int count = 0, error = 0;
    float first = level, increment = 0.0f, last = 0.0f;
    console_canvas().batches[0].clear();
    plot_contour_auto(core_work().swork, core_work().iwork, false, count, first, increment, last, error, 1);
    ASSERT_FALSE(console_canvas().batches[0].empty()) << radius;
    // Linear interpolation of a logarithm across a cell of 2 units: the
    // error is at most of the order h^2 / (8 r), a hundredth of a unit here.
    const double tolerance = 4.0 / (8.0 * radius) + 1e-3;
    for (const CanvasLine& l : console_canvas().batches[0]) {
      EXPECT_NEAR(std::hypot(l.x1 - 3.3, l.y1 + 2.1), radius, tolerance * 2) << radius;
    }
  }
}

}  // namespace
