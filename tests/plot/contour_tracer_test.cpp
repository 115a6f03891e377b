// The contour tracer on small grids whose contours are known exactly.
#include <cmath>

#include "bridge/gui.h"
#include "plot/contour_tracer.h"
#include "plot_fixture.h"

namespace {

using ContourTracer = PlotTest;

struct Line {
  std::vector<PointSp> points;
  bool closed() const { return points.size() > 2 && points.front() == points.back(); }
  // Twice the signed area: negative for a clockwise line.
  double area2() const {
    double a = 0;
    for (size_t k = 0; k + 1 < points.size(); ++k)
      a += double(points[k].real()) * points[k + 1].imag() - double(points[k + 1].real()) * points[k].imag();
    return a;
  }
};

struct Grid {
  int nx, ny;
  float x1 = 0, y1 = 0, dx = 1, dy = 1;
  std::vector<float> z;
  Grid(int nx_, int ny_) : nx(nx_), ny(ny_), z(size_t(nx_) * ny_) {}
  float& at(int i, int j) { return z[size_t(j - 1) * nx + (i - 1)]; }
  template <typename F>
  void fill(F f) {
    for (int j = 1; j <= ny; ++j)
      for (int i = 1; i <= nx; ++i) at(i, j) = f(x1 + (i - 1) * dx, y1 + (j - 1) * dy);
  }
};

// Traces one level and cuts the canvas's segments into lines: a segment
// that does not start where the previous one ended starts a new line.
std::vector<Line> trace(Grid& g, float level) {
  console_canvas().batches[0].clear();
  std::vector<int32_t> marks(contour_mark_words(g.nx, g.ny));
  gui_begin_contour_batch(1);
  contour_trace_level(g.z.data(), g.nx, g.nx, g.ny, g.x1, g.y1, g.dx, g.dy, level, marks.data(),
                      static_cast<long long>(marks.size()));
  gui_end_contour_batch();
  std::vector<Line> lines;
  for (const CanvasLine& s : console_canvas().batches[0]) {
    const PointSp a(s.x1, s.y1), b(s.x2, s.y2);
    if (lines.empty() || lines.back().points.back() != a) lines.push_back({{a}});
    lines.back().points.push_back(b);
  }
  return lines;
}

TEST_F(ContourTracer, ALinearFieldGivesStraightLinesAtTheExactPositions) {
  Grid g(7, 5);
  g.fill([](float x, float y) { return x + 2.0f * y; });
  for (float level : {2.5f, 3.7f, 6.0f, 9.3f}) {
    const std::vector<Line> lines = trace(g, level);
    ASSERT_EQ(lines.size(), 1u) << level;
    for (PointSp p : lines[0].points) EXPECT_NEAR(p.real() + 2.0f * p.imag(), level, 2e-6) << level;
  }
  // A level through a column of nodes: the line passes through them.
  Grid c(6, 4);
  c.fill([](float x, float) { return x; });
  const std::vector<Line> lines = trace(c, 2.0f);
  ASSERT_EQ(lines.size(), 1u);
  for (PointSp p : lines[0].points) EXPECT_EQ(p.real(), 2.0f);
  EXPECT_EQ(lines[0].points.front().imag(), 0.0f);
  EXPECT_EQ(lines[0].points.back().imag(), 3.0f);
}

TEST_F(ContourTracer, AHillGivesOneClosedClockwiseLine) {
  Grid g(9, 9);
  g.fill([](float x, float y) { return 10.0f - std::hypot(x - 4.2f, y - 3.9f); });
  const std::vector<Line> lines = trace(g, 8.0f);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_TRUE(lines[0].closed());
  EXPECT_LT(lines[0].area2(), 0.0);
}

TEST_F(ContourTracer, ALowNodeGivesOneCounterClockwiseLine) {
  Grid g(6, 6);
  g.fill([](float, float) { return 1.0f; });
  g.at(3, 4) = 0.0f;
  const std::vector<Line> lines = trace(g, 0.5f);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_TRUE(lines[0].closed());
  EXPECT_GT(lines[0].area2(), 0.0);
}

// A low node in the next-to-last column: every crossing of its line with
// the low point on the left lies between the last two columns, where a
// scan that stops one column short never looks.
TEST_F(ContourTracer, AClosedLineBesideTheLastColumnIsTraced) {
  Grid g(5, 5);
  g.fill([](float, float) { return 1.0f; });
  g.at(4, 3) = 0.0f;
  const std::vector<Line> lines = trace(g, 0.5f);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_TRUE(lines[0].closed());
  for (PointSp p : lines[0].points) {
    EXPECT_GT(p.real(), 2.0f);
    EXPECT_LT(p.real(), 4.0f);
  }
}

TEST_F(ContourTracer, SaddlesAreDecidedByTheCentre) {
  Grid g(7, 7);
  g.fill([](float x, float y) { return (x - 3.0f) * (y - 3.0f); });
  struct Case {
    float level;
    float sign;  // the quadrants whose product has this sign are cut off
  } cases[] = {{0.01f, 1.0f}, {-0.01f, -1.0f}};
  for (const Case& c : cases) {
    const std::vector<Line> lines = trace(g, c.level);
    ASSERT_EQ(lines.size(), 2u) << c.level;
    for (const Line& l : lines) {
      EXPECT_FALSE(l.closed());
      for (PointSp p : l.points) EXPECT_GT(c.sign * (p.real() - 3.0f) * (p.imag() - 3.0f), 0.0f) << c.level;
      // Each line runs between two adjacent sides of the grid.
      const PointSp a = l.points.front(), b = l.points.back();
      const bool a_vertical = a.real() == 0.0f || a.real() == 6.0f;
      const bool b_vertical = b.real() == 0.0f || b.real() == 6.0f;
      EXPECT_NE(a_vertical, b_vertical);
    }
  }
}

TEST_F(ContourTracer, LevelsOutsideTheRangeDrawNothingAndMarksNeverCarryOver) {
  Grid g(9, 9);
  g.fill([](float x, float y) { return 10.0f - std::hypot(x - 4.2f, y - 3.9f); });
  EXPECT_TRUE(trace(g, 20.0f).empty());
  EXPECT_TRUE(trace(g, -20.0f).empty());
  const std::vector<Line> first = trace(g, 8.0f);
  const std::vector<Line> second = trace(g, 8.0f);
  ASSERT_EQ(first.size(), second.size());
  EXPECT_EQ(first[0].points, second[0].points);
}

TEST_F(ContourTracer, ATooSmallMarkAreaDrawsNothing) {
  Grid g(40, 40);
  g.fill([](float x, float) { return x; });
  std::vector<int32_t> marks(contour_mark_words(40, 40) - 1);
  console_canvas().batches[0].clear();
  gui_begin_contour_batch(1);
  contour_trace_level(g.z.data(), 40, 40, 40, 0, 0, 1, 1, 3.5f, marks.data(), static_cast<long long>(marks.size()));
  gui_end_contour_batch();
  EXPECT_TRUE(console_canvas().batches[0].empty());
  EXPECT_EQ(contour_mark_words(40, 40), (1600 - 1) / 31 + 1);
}

}  // namespace
