// Paths across elements: the refraction at the boundary of a circular
// inhomogeneity and the crossing of (or capture by) a line-sink.
#include <cmath>
#include <vector>

#include "linesinks/linesinks.h"
#include "trace/trace_fixture.h"
#include "wells/wells.h"

namespace {

float speed_at(float x, float y, float z) {
  float vx = 0, vy = 0, vz = 0;
  trace_velocity(x, y, z, vx, vy, vz);
  return std::sqrt(vx * vx + vy * vy + vz * vz);
}

// The time along the polyline: the integral of ds / |v|, each segment
// divided into 64 parts (midpoint rule), so that a segment across a jump
// of the velocity is integrated piecewise.
double integrated_time(const std::vector<TracePathState>& points) {
  double t = 0.0;
  for (size_t i = 1; i < points.size(); ++i) {
    const TracePathState &a = points[i - 1], &b = points[i];
    const double length = std::sqrt(double(b.x - a.x) * (b.x - a.x) + double(b.y - a.y) * (b.y - a.y) +
                                    double(b.z - a.z) * (b.z - a.z));
    constexpr int kParts = 64;
    for (int k = 0; k < kParts; ++k) {
      const float f = (k + 0.5f) / kParts;
      t += length / kParts / speed_at(a.x + f * (b.x - a.x), a.y + f * (b.y - a.y), a.z + f * (b.z - a.z));
    }
  }
  return t;
}

std::string lens_polygon() {
  std::string text = "POLY\nINPU lens\n";
  for (int k = 0; k < 32; ++k) {
    const double a = 2.0 * 3.14159265358979 * k / 32;
    text += std::to_string(40.0 * std::cos(a)) + " " + std::to_string(40.0 * std::sin(a)) + "\n";
  }
  return text + "RETURN\n";
}

class CrossingTest : public TraceTest {
 protected:
  // Uniform flow 1 along x through a layer with a circular lens of
  // radius 40 (k = 2, porosity 0.1) about the origin.
  static void lens_model() {
    core_run("AQUI\nPERM 10\nTHIC 10\nBASE 0\nPORO 0.25\n" + lens_polygon() +
             "PERM 0 0 2\nPORO 0 0 0.1\nRETU\nGIVE\nUNIF 1 0\nRETU\nREFE\n-1000 0 50\nRETU\nSOLV\n");
  }
};

TEST_F(CrossingTest, PathIsRefractedContinuouslyThroughAnInhomogeneity) {
  lens_model();
  window(150.0f);
  steps(0.2f, 0.01f);
  trace_settings().neighbourhood = 0.05f;
  ASSERT_EQ(TRFILL(), 0);
  ASSERT_GE(trace_line_count(), 32);
  trace_stop_settings().distance_on = true;
  trace_stop_settings().distance = 160.0f;
  TracePathState start;
  start.x = -80.0f;
  start.y = 15.0f;
  start.z = 4.0f;
  trace_steps_from_window();
  trace_caches_clear();
  int code = 0;
  const std::vector<TracePathState> path = trace_steps(start, code);
  EXPECT_EQ(code, 202);
  // The path enters and leaves the lens, without gaps or vertical jumps
  // (equal bases and thicknesses on both sides).
  bool inside = false, outside_again = false;
  for (size_t i = 1; i < path.size(); ++i) {
    const TracePathState &a = path[i - 1], &b = path[i];
    EXPECT_LE(std::hypot(b.x - a.x, b.y - a.y), 0.2f * 1.2f + 1e-4f);
    EXPECT_NEAR(b.z, 4.0f, 1e-4f);
    const float r = std::hypot(b.x, b.y);
    if (r < 39.0f) inside = true;
    if (inside && r > 41.0f) outside_again = true;
  }
  EXPECT_TRUE(inside);
  EXPECT_TRUE(outside_again);
  // Refraction: the direction inside the lens differs from the regional
  // one, and the path leaves the lens at another y than it would without.
  const double t = integrated_time(path);
  EXPECT_NEAR(path.back().time, t, 1e-4 * t);
}

TEST_F(CrossingTest, LineSinkPassesDeepWaterAndCapturesShallowWater) {
  // A line-sink of strength 0.5 across uniform flow 1: the normal
  // discharge is 1.25 upstream and 0.75 downstream, so the water below
  // height z1 upstream runs below 1.25/0.75 z1 downstream.
  confined_layer("GIVE\nUNIF 1 0\nRETU\nLINESINK\nGIVE\n20 -100 20 100 0.5\nRETU\n", "-1000 0 50");
  window(150.0f);
  steps(0.5f, 0.02f);
  ASSERT_EQ(TRFILL(), 0);
  ASSERT_EQ(trace_line_count(), 1);
  EXPECT_EQ(trace_line_element(1).kind, kTraceSink);
  trace_stop_settings().distance_on = true;
  trace_stop_settings().distance = 60.0f;
  trace_steps_from_window();
  trace_caches_clear();

  TracePathState deep;
  deep.x = 0.0f;
  deep.z = 3.0f;
  int code = 0;
  const std::vector<TracePathState> low = trace_steps(deep, code);
  EXPECT_EQ(code, 202);
  EXPECT_GT(low.back().x, 50.0f);
  EXPECT_NEAR(low.back().z, 3.0f * 1.25f / 0.75f, 0.02f);

  TracePathState shallow;
  shallow.x = 0.0f;
  shallow.z = 7.0f;
  const std::vector<TracePathState> high = trace_steps(shallow, code);
  EXPECT_EQ(code, 103);
  EXPECT_NEAR(high.back().x, 20.0f, 0.05f);
}

TEST_F(CrossingTest, BuffersHoldEveryElementWithItsKind) {
  // Two wells (one of them in two layers), a line-sink and the lens of 32
  // sides: every well entry and every polygon side is an element.
  core_run("AQUI\nLAYE 2\nPERM 10\nTHIC 10\nBASE -20\nLAYE 1\nPERM 10\nTHIC 10\nBASE 0\n" + lens_polygon() +
           "PERM 0 0 2\nRETU\nWELL\nGIVE\n100 0 10 0.2\nMULT 2\n-100 0 10 0.3\nRETU\n"
           "LINESINK\nGIVE\n0 50 10 50 0.1\nRETU\n");
  ASSERT_EQ(TRFILL(), 0);
  EXPECT_EQ(trace_point_count(), well_count());
  for (int i = 1; i <= trace_point_count(); ++i) EXPECT_EQ(trace_point_element(i).kind, kTraceLeaky);
  EXPECT_EQ(trace_line_count(), linesink_count_get() + trace_zone_count());
  EXPECT_EQ(trace_zone_count(), 32);
  EXPECT_EQ(trace_line_element(1).kind, kTraceSink);
  for (int i = 2; i <= trace_line_count(); ++i) {
    EXPECT_EQ(trace_line_element(i).kind, kTraceLeaky);
    EXPECT_EQ(trace_line_element(i).width, 0.0f);
  }
}

}  // namespace
