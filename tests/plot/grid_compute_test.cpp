// Grid sizing over the window and the computation of a grid from a point
// function, checked against closed forms.
#include <cmath>
#include <numbers>

#include "plot_fixture.h"

namespace {

using GridCompute = PlotTest;

// Held in 64 bits because the node products compared with it below are formed in long long.
constexpr long long kP = static_cast<long long>(kGridMaxNodes);

TEST_F(GridCompute, SizingRulesForSquareTallFlatAndOversizedWindows) {
  // Flat has 400 / 99 = 4.04 between its columns, more than the height of 4, so two rows are left.
  // Tall would need 100,001 rows at a spacing of 0.1; the rows stop at 10,000 and the columns fall
  // to two. Tall and oversized stops at 10,000 rows too, and 9999 / 40, about 250 increments,
  // gives 251 columns. A square window ends at 1769 by 1769, which is 3,129,361 nodes.
  struct Case {
    const char* what;
    long long increments;
    float width, height;
    int nx, ny;
    bool changed;
  } cases[] = {
      {"square", 40, 400, 400, 41, 41, false},
      {"no increments", 0, 400, 400, 2, 2, true},
      {"negative increments", -5, 400, 200, 2, 2, true},
      {"flat", 99, 400, 4, 100, 2, false},
      {"tall", 10, 1, 10000, 2, 10000, true},
      {"oversized", 9999, 400, 400, 1769, 1769, true},
      {"beyond the columns", 20000, 400, 400, 1769, 1769, true},
      {"tall and oversized", 9999, 1, 40, 251, 10000, true},
  };
  for (const Case& c : cases) {
    const GridSizing s = grid_sizing(c.increments, c.width, c.height, kP);
    EXPECT_EQ(s.nx, c.nx) << c.what;
    EXPECT_EQ(s.ny, c.ny) << c.what;
    // In these cases the flag follows the columns asked for, not the rows: flat drops to two rows
    // unflagged, while tall goes from 11 columns to 2 and is flagged.
    EXPECT_EQ(s.changed, c.changed) << c.what;
    EXPECT_LE(static_cast<long long>(s.nx) * s.ny, kP) << c.what;
    // The spacing is taken from the final node counts, so that the outer nodes lie on the window's
    // edges after an adjustment too. At least two nodes an axis keep the divisor above zero.
    EXPECT_FLOAT_EQ(s.dx, c.width / (s.nx - 1)) << c.what;
    EXPECT_FLOAT_EQ(s.dy, c.height / (s.ny - 1)) << c.what;
  }
}

// With 10000 rows and an aspect just above 32.06 the tall-window rule of
// the reduction asks for 313 columns, 3,130,000 nodes: more than P.
TEST_F(GridCompute, SizingNeverPassesTheStorage) {
  const GridSizing s = grid_sizing(9999, 1.0f, 32.06f, kP);
  EXPECT_EQ(s.ny, 10000);
  EXPECT_EQ(s.nx, 312);
  EXPECT_TRUE(s.changed);
  // Degenerate and negative heights, crossed with increments at both ends of the 32-bit range,
  // must still give a grid of two nodes or more an axis that fits the storage.
  for (float h : {1e-30f, 0.0f, 1e30f, -5.0f}) {
    for (long long n : {-2147483648LL, 0LL, 40LL, 2147483647LL}) {
      const GridSizing t = grid_sizing(n, 1.0f, h, kP);
      EXPECT_GE(t.nx, 2);
      EXPECT_GE(t.ny, 2);
      EXPECT_LE(t.nx, kGridAxisCapacity);
      EXPECT_LE(t.ny, kGridAxisCapacity);
      EXPECT_LE(static_cast<long long>(t.nx) * t.ny, kP) << h << " " << n;
    }
  }
}

TEST_F(GridCompute, TheModuleReportsAdjustedIncrements) {
  const std::string out = core_run("grid 9999\n");
  EXPECT_NE(out.find("NUMBER OF INCREMENTS IS SET TO   1769 IN X-DIRECTION AND TO\n"
                     "                                 1769 IN Y-DIRECTION\n"),
            std::string::npos);
  EXPECT_EQ(grid_nx(), 1769);
  EXPECT_EQ(grid_ny(), 1769);
  // The two rows of this flat window do not count as an adjustment, so no message may appear.
  core_run("wind 0 0 400 4\n");
  const std::string flat = core_run("grid 99\n");
  EXPECT_EQ(flat.find("NUMBER OF INCREMENTS"), std::string::npos);
  EXPECT_EQ(grid_ny(), 2);
  core_run("wind 0 0 1 10000\n");
  const std::string tall = core_run("grid 10\n");
  EXPECT_NE(tall.find("NUMBER OF INCREMENTS IS SET TO      2 IN X-DIRECTION AND TO\n"
                      "                                10000 IN Y-DIRECTION\n"),
            std::string::npos)
      << tall;
}

TEST_F(GridCompute, MissingWindowAndBadParametersComputeNothing) {
  // A world scale of zero stands for a window that was not set. The module reports it, makes no
  // grid and goes on to its prompt.
  plot_world_scale_set(0.0f);
  std::string out = core_run("grid 40\nret\n");
  EXPECT_NE(out.find("grid 40\n+++MISSING WINDOW PARAMETERS+++\n\\\\\\  Module=GRID"), std::string::npos) << out;
  EXPECT_TRUE(grid_is_missing());
  plot_world_scale_set(1.0f);
  out = core_run("grid abc\nret\n");
  EXPECT_NE(out.find("grid abc\n+++ILLEGAL OR MISSING PARAMETERS IN GRID+++\n"), std::string::npos) << out;
  EXPECT_TRUE(grid_is_missing());
}

// Uniform flow: the head falls linearly along the flow.
float uniform_head(PointSp z) { return 50.0f - 0.01f * z.real() + 0.002f * z.imag(); }

TEST_F(GridCompute, UniformFlowGivesALinearGrid) {
  const int leading = compute_head_grid(40, uniform_head);
  ASSERT_EQ(leading, 41);
  ASSERT_EQ(grid_ny(), 41);
  const float* v = grid_storage().data();
  const float* gx = grid_x_table();
  const float* gy = grid_y_table();
  for (int k = 0; k < 41; ++k) {
    EXPECT_FLOAT_EQ(gy[k], -200.0f + 10.0f * k);
    for (int i = 0; i < 41; ++i) {
      const double exact = 50.0 - 0.01 * (-200.0 + 10.0 * i) + 0.002 * (-200.0 + 10.0 * k);
      // Values sit row by row from the bottom, so node (i, k) is at k * leading + i. The heads
      // reach 52.4 at most, so 60 bounds their size and the tolerance is four float roundings of
      // it.
      EXPECT_NEAR(v[k * leading + i], exact, 4 * std::numeric_limits<float>::epsilon() * 60.0);
      EXPECT_FLOAT_EQ(gx[i], -200.0f + 10.0f * i);
    }
  }
  float lo, hi;
  grid_value_range_get(lo, hi);
  // The head falls with x and rises with y, so the extremes lie in opposite corners: 52.4 at the
  // top left and 47.6 at the bottom right.
  EXPECT_FLOAT_EQ(hi, uniform_head(PointSp(-200, 200)));
  EXPECT_FLOAT_EQ(lo, uniform_head(PointSp(200, -200)));
  EXPECT_FLOAT_EQ(plot_word_real(kPwGridDX), 10.0f);
  EXPECT_FLOAT_EQ(plot_word_real(kPwGridX2), 200.0f);
  EXPECT_TRUE(plot_cleared_get());
}

// A well of discharge Q at (30, -20) in a confined aquifer of
// transmissivity T, with the head H0 at distance R:
// h = H0 + Q / (2 pi T) ln(r / R).
constexpr double kQ = 500.0, kT = 100.0, kH0 = 20.0, kR = 1000.0, kXw = 30.0, kYw = -20.0;

// The logarithm is zero at r = R, where the head is H0, and negative closer in: r = 10 gives 20 -
// 0.796 * 4.605 = 16.34. At r = 0 it has no finite value, so no node may fall on the well.
double well_head(double x, double y) {
  const double r = std::hypot(x - kXw, y - kYw);
  return kH0 + kQ / (2.0 * std::numbers::pi * kT) * std::log(r / kR);
}

float well_head_sp(PointSp z) {
  return static_cast<float>(well_head(z.real(), z.imag()));
}

TEST_F(GridCompute, SingleWellNodesMatchTheClosedForm) {
  // The spacing is 5, which puts the nearest node at (28, -22), 2.8 from the well. The start
  // window with the same 80 increments would have a node exactly at (30, -20).
  core_run("wind -197 -197 203 203\n");  // no node on the well
  const int leading = compute_head_grid(80, well_head_sp);
  ASSERT_EQ(grid_nx(), 81);
  ASSERT_EQ(grid_ny(), 81);
  const float* v = grid_storage().data();
  for (int k = 0; k < grid_ny(); ++k) {
    for (int i = 0; i < grid_nx(); ++i) {
      const double exact = well_head(grid_x_table()[i], grid_y_table()[k]);
      EXPECT_NEAR(v[k * leading + i], exact, 1e-5 * std::fabs(exact));
    }
  }
}

// Two quantities selected at once add up (a settings block read from a
// file can do that); the module keywords select exactly one.
float one(PointSp) { return 1.0f; }

TEST_F(GridCompute, QuantityKeywordsSelectOneFlagAndDoNotRecompute) {
  compute_head_grid(4, one);
  core_run("grid\npote\nret\n");
  EXPECT_TRUE(plot_word_flag(kPwPotential));
  EXPECT_FALSE(plot_word_flag(kPwHead));
  // The keyword moved the flag from head to potential, but the stored values are still those
  // computed before it.
  EXPECT_FLOAT_EQ(grid_storage()[0], 1.0f);
  int32_t name[32];
  int length = 0;
  grid_quantity_name(name, length);
  EXPECT_EQ(length, 9);  // "Potential"
  // Setting the flag directly leaves the potential selected as well, so the next computation adds
  // 1 + 1.
  plot_word_set_flag(kPwHead, true);
  compute_head_grid(4, one);
  EXPECT_FLOAT_EQ(grid_storage()[0], 2.0f);
  // A number without a quantity falls back to the head and clears the other selection.
  grid_quantity_select(99);
  EXPECT_TRUE(plot_word_flag(kPwHead));
  EXPECT_FALSE(plot_word_flag(kPwPotential));
}

TEST_F(GridCompute, AnEmptyGridIsSizedFromTheStoredColumnCount) {
  // Eleven columns and no rows: the columns are kept and the square window gives as many rows,
  // without a message.
  grid_size_set(11, 0);
  int leading = 0;
  grid_prepare_empty(grid_storage().data(), leading, kGridMaxDimension);
  EXPECT_EQ(leading, 11);
  EXPECT_EQ(grid_ny(), 11);
  EXPECT_EQ(core_output_take(), "");
  grid_size_set(0, 0);
  grid_prepare_empty(grid_storage().data(), leading, kGridMaxDimension);
  EXPECT_EQ(leading, 2);
  EXPECT_NE(core_output_take().find("NUMBER OF INCREMENTS IS SET TO      2"), std::string::npos);
}

}  // namespace
