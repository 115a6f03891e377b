// WIND, VIEW, the window's hand-over to the canvas and the small window
// routines.
#include <cmath>
#include <limits>

#include "draw/plot_window.h"
#include "plot_fixture.h"

namespace {

using PlotWindow = PlotTest;

// Checks the window in its two places: the one the plot layer stores and the one the canvas was
// last given. Commands such as wind and view are run as text, and smaller routines are called
// directly. The two copies can differ on purpose, as after a negative base or a restore, so they
// are compared by separate helpers. Expected values count from the start window of -200 to 200
// both ways, a scale of 1 and an extent of 32767.
void expect_window(float x1, float y1, float x2, float y2) {
  float w[4];
  plot_window_get(w[0], w[1], w[2], w[3]);
  EXPECT_FLOAT_EQ(w[0], x1);
  EXPECT_FLOAT_EQ(w[1], y1);
  EXPECT_FLOAT_EQ(w[2], x2);
  EXPECT_FLOAT_EQ(w[3], y2);
}

void expect_canvas(float x1, float y1, float x2, float y2) {
  const Canvas& c = console_canvas();
  EXPECT_FLOAT_EQ(c.window[0], x1);
  EXPECT_FLOAT_EQ(c.window[1], y1);
  EXPECT_FLOAT_EQ(c.window[2], x2);
  EXPECT_FLOAT_EQ(c.window[3], y2);
}

TEST_F(PlotWindow, ZeroBaseAsksAgainUntilAValidWindowIsGiven) {
  // A user at a terminal is asked again.
  headless_console().set_typed(true);
  // The second entry has neither base nor height and draws both messages; only the third is
  // accepted. The bare wind at the end prints the window that was stored.
  const std::string out = core_run("wind 0 0 0 10\nw 5 5 5 5\nw 1 2 3 4\nwind\n");
  EXPECT_NE(out.find("wind 0 0 0 10\n+++ WINDOW OF ZERO BASE, PLEASE RE-ENTER+++\nw 5 5 5 5\n"
                     "+++ WINDOW OF ZERO BASE, PLEASE RE-ENTER+++\n"
                     "+++ WINDOW OF ZERO HEIGHT, PLEASE RE-ENTER+++\nw 1 2 3 4\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("WINDOW X1 Y1 X2 Y2 =  1.00000E+00  2.00000E+00  3.00000E+00  4.00000E+00"), std::string::npos);
  expect_window(1, 2, 3, 4);
  expect_canvas(1, 2, 3, 4);
}

TEST_F(PlotWindow, AMissingValueInTheReentryEndsWithoutChange) {
  headless_console().set_typed(true);
  // The re-entry has two of its four values. It ends the command, and the rejected window is not
  // stored either.
  core_run("wind 0 0 0 10\nw 1 2\n");
  expect_window(-200, -200, 200, 200);
}

// A command file gives the window on the command's line only: its next
// line is the command it was written as, not another window.
TEST_F(PlotWindow, ACommandFileIsNotAskedAgainForAWindow) {
  const std::string out = core_run("wind 0 0 0 10\ntime 7\n");
  EXPECT_NE(out.find("wind 0 0 0 10\n+++ WINDOW OF ZERO BASE, PLEASE RE-ENTER+++\n"
                     "+++NO OTHER ANSWER IN THE COMMAND FILE; THE COMMAND IS GIVEN UP+++\n"),
            std::string::npos)
      << out;
  // The output of the time command proves that its line was run as a command and not used up as an
  // answer.
  EXPECT_NE(out.find("time 7\nCURRENT TIME IS       7.00000  UNITS\n"), std::string::npos) << out;
  expect_window(-200, -200, 200, 200);
}

TEST_F(PlotWindow, NegativeBaseIsStoredButNotHandedToTheCanvas) {
  // Here x1 = 10 lies right of x2 = 0. Unlike a zero base, this window is stored, while the canvas
  // keeps its old one, and a bare wind repeats the message.
  const std::string out = core_run("wind 10 0 0 10\nwind\n");
  expect_window(10, 0, 0, 10);
  expect_canvas(-200, -200, 200, 200);
  EXPECT_NE(out.find("wind 10 0 0 10\n+++ WINDOW OF NEGATIVE BASE, PLEASE RE-ENTER+++\n"), std::string::npos) << out;
  EXPECT_NE(out.find("WINDOW X1 Y1 X2 Y2 =  1.00000E+01  0.00000E+00  0.00000E+00  1.00000E+01\n"
                     "+++ WINDOW OF NEGATIVE BASE, PLEASE RE-ENTER+++\n"),
            std::string::npos)
      << out;
}

TEST_F(PlotWindow, ApplyWritesEveryWindowErrorInOrder) {
  // The width is 0 and the height is 0 - 5 = -5, so one call has two errors to report, the base
  // before the height.
  plot_window_store(5, 5, 5, 0);
  // A scale other than the usual 1 is set first, so that the last check can tell whether a refused
  // window touches it.
  plot_world_scale_set(3.0f);
  plot_window_apply();
  EXPECT_EQ(core_output_take(),
            "+++ WINDOW OF ZERO BASE, PLEASE RE-ENTER+++\n+++ WINDOW OF NEGATIVE HEIGHT, PLEASE RE-ENTER+++\n");
  EXPECT_FLOAT_EQ(plot_world_scale(), 3.0f);
}

TEST_F(PlotWindow, ViewSetsOffsetsAsFractionsOfTheExtent) {
  core_run("view 1 0.5 0.25\n");
  // Half of 32767 is 16383.5, which rounds up to 16384; a quarter is 8191.75 and gives 8192.
  EXPECT_EQ(plot_word_int(kPwOffsetX), 16384);
  EXPECT_EQ(plot_word_int(kPwOffsetY), 8192);
  EXPECT_FLOAT_EQ(plot_word_real(kPwViewSize), 1.0f);
  // A third word alone is ignored: both offsets become 0.
  core_run("view 2 0.5\n");
  EXPECT_EQ(plot_word_int(kPwOffsetX), 0);
  EXPECT_FLOAT_EQ(plot_word_real(kPwViewSize), 2.0f);
}

TEST_F(PlotWindow, ViewWithoutValuesOrWithABadValueChangesNothing) {
  // Sets offsets other than zero, so that a later command that wrongly reset them would be
  // noticed.
  core_run("view 1 0.5 0.25\n");
  const std::string out = core_run("view\nview 3 x 0.1\n");
  // The unreadable x spoils the whole command: the valid 0.1 after it is not taken as the other
  // offset.
  EXPECT_EQ(plot_word_int(kPwOffsetX), 16384);
  EXPECT_EQ(plot_word_int(kPwOffsetY), 8192);
  EXPECT_NE(out.find("+++ILLEGAL OR MISSING PARAMETERS IN MAIN+++"), std::string::npos);
}

TEST_F(PlotWindow, SaveAndRestoreBypassTheCanvas) {
  plot_window_save();
  core_run("wind 0 0 10 10\n");
  // Only the stored window comes back. The canvas still shows 0 to 10 from the wind command,
  // because restoring hands nothing over.
  plot_window_restore();
  expect_window(-200, -200, 200, 200);
  expect_canvas(0, 0, 10, 10);
}

TEST_F(PlotWindow, DiagonalScaledDistancesAndPointInWindow) {
  // The start window has a diagonal of sqrt(2 * 400 * 400) = 565.69, so 0.001 of it is about
  // 0.566. The second function divides by the diagonal instead.
  EXPECT_NEAR(plot_window_scaled(0.001f), 0.001 * std::sqrt(2.0 * 400 * 400), 1e-6);
  EXPECT_NEAR(plot_window_per_diagonal(1.0f), 1.0 / std::sqrt(2.0 * 400 * 400), 1e-9);
  // Points on the edge count as inside, here a corner, while 200.001 is already outside.
  EXPECT_TRUE(plot_point_in_window(PointSp(200.0f, -200.0f)));
  EXPECT_TRUE(plot_point_in_window(PointSp(0.0f, 0.0f)));
  EXPECT_FALSE(plot_point_in_window(PointSp(200.001f, 0.0f)));
  // A window whose squared sides pass single precision still has a finite
  // diagonal: 1e30 wide, and as wide as floats go.
  plot_window_store(0.0f, 0.0f, 1e30f, 1e30f);
  // The square of 1e30 is 1e60, far above the largest float of about 3.4e38, so the squares cannot
  // be summed in single precision.
  EXPECT_NEAR(plot_window_diagonal() / 1e30, std::sqrt(2.0), 1e-6);
  const float big = std::numeric_limits<float>::max();
  plot_window_store(-big, -big, big, big);
  // Each side is twice the largest float, so the true diagonal has no finite single value and the
  // largest float is returned in its place.
  EXPECT_EQ(plot_window_diagonal(), big);
  EXPECT_TRUE(std::isfinite(plot_window_scaled(0.001f)));
}

TEST_F(PlotWindow, NearestIntegerRoundsHalvesAwayFromZeroAndNeverOverflows) {
  // Converting a float beyond the range of int is undefined in C++, so such values must be caught
  // before the cast: they end at the nearest limit, and a value that is not a number gives 0.
  struct Case {
    float v;
    int n;
  } cases[] = {{2.5f, 3}, {-2.5f, -3}, {2.49f, 2}, {-0.4f, 0}, {16383.5f, 16384},
               {1e20f, std::numeric_limits<int>::max()}, {-1e20f, std::numeric_limits<int>::min()},
               {std::numeric_limits<float>::infinity(), std::numeric_limits<int>::max()},
               {std::numeric_limits<float>::quiet_NaN(), 0}};
  for (const Case& c : cases) EXPECT_EQ(plot_nint(c.v), c.n) << c.v;
}

TEST_F(PlotWindow, ModelResetRestoresTheStartStateAndAppliesTheWindow) {
  core_run("wind 0 0 10 10\nview 1 0.5 0.5\n");
  // The grid size and quantity are moved off their start values too, so that the checks after the
  // reset can fail.
  grid_size_set(41, 41);
  grid_quantity_select(3);
  plot_window_reset();
  expect_window(-200, -200, 200, 200);
  expect_canvas(-200, -200, 200, 200);
  EXPECT_FLOAT_EQ(plot_world_scale(), 1.0f);
  EXPECT_EQ(grid_nx(), 20);
  EXPECT_TRUE(grid_is_missing());
  EXPECT_TRUE(plot_word_flag(kPwHead));
  EXPECT_FALSE(plot_word_flag(kPwStream));
  EXPECT_EQ(plot_word_int(kPwOffsetX), 0);
  char title[16];
  grid_title_get(title);
  // The title fills all 16 characters without a closing zero, so the string is built with its
  // length given.
  EXPECT_EQ(std::string(title, 16), std::string(16, ' '));
}

TEST_F(PlotWindow, ViewportScaleAndClipBox) {
  plot_word_set_int(kPwOffsetX, -1);
  plot_viewport_scale();
  EXPECT_EQ(core_output_take(), "+++ VIEWPORT PARAMETERS OUT OF RANGE +++\n");
  plot_word_set_int(kPwOffsetX, 16383);
  plot_viewport_scale();
  // The scale is the extent left beyond the offset over the window's width: 32767 - 16383 = 16384
  // units for 400, or 40.96.
  EXPECT_FLOAT_EQ(plot_world_scale(), 16384.0f / 400.0f);
  // The left side 10 lies right of the right side 5, so the box is refused with a message.
  plot_clip_box_set(10, 10, 5, 20, 100, 100);
  EXPECT_EQ(core_output_take(), "+++ ILLEGAL VIEWPORT PARAMETERS +++\n");
  // The box is cut to the limits given last: its right side 500 becomes 100, so x = 100 is still
  // inside and 101 is not. The edges belong to the box.
  plot_clip_box_set(-5, 10, 500, 20, 100, 100);
  EXPECT_TRUE(plot_point_in_clip_box(0, 10));
  EXPECT_TRUE(plot_point_in_clip_box(100, 20));
  EXPECT_FALSE(plot_point_in_clip_box(101, 15));
}

}  // namespace
