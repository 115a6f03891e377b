// Pathlines against closed forms: uniform flow in a confined layer and the
// radial flow to a well.
#include <cmath>

#include "trace/trace_fixture.h"

namespace {

constexpr double kPi = 3.14159265358979;

TEST_F(TraceTest, UniformFlowEndsDownstreamAfterTheGivenTime) {
  // Q0 = 1 along x: v = Q0 / (n H) = 0.4.
  confined_layer("GIVE\nUNIF 1 0\nRETU\n", "-1000 0 50");
  window(200.0f);
  ASSERT_EQ(TRFILL(), 0);
  TraceStopSettings& stops = trace_stop_settings();
  stops.time_on = true;
  stops.time = 100.0f;
  TracePathState p;
  p.x = -20.0f;
  p.y = 5.0f;
  p.z = 5.0f;
  p.concentration = 1.0f;
  int code = 0;
  trace_pathline_from_point(p, code);
  const std::string out = core_output_take();
  EXPECT_EQ(code, 203);
  const double expected = 1.0 * 100.0 / (kPorosity * kH);
  EXPECT_NEAR(p.x, -20.0 + expected, 1e-5 * expected);
  EXPECT_NEAR(p.y, 5.0f, 1e-5);
  EXPECT_NEAR(p.z, 5.0f, 1e-5);
  EXPECT_NEAR(p.time, 100.0f, 1e-5 * 100.0);
  EXPECT_NEAR(p.distance, expected, 1e-5 * expected);
  EXPECT_TRUE(has_line(out, "TIME TRAVELED ALONG PATHLINE REACHED GIVEN VALUE")) << out;
}

TEST_F(TraceTest, UniformFlowTracedBackwardRunsUpstream) {
  confined_layer("GIVE\nUNIF 1 0\nRETU\n", "-1000 0 50");
  window(200.0f);
  ASSERT_EQ(TRFILL(), 0);
  trace_settings().forward = false;
  trace_stop_settings().distance_on = true;
  trace_stop_settings().distance = 30.0f;
  TracePathState p;
  p.z = 5.0f;
  p.time = 50.0f;
  int code = 0;
  trace_pathline_from_point(p, code);
  const std::string out = core_output_take();
  EXPECT_EQ(code, 202);
  EXPECT_NEAR(p.x, -30.0f, 3e-4);
  EXPECT_NEAR(p.distance, 30.0f, 3e-4);
  EXPECT_NEAR(p.time, 50.0 - 30.0 / 0.4, 1e-3);
  EXPECT_TRUE(has_line(out, "DISTANCE TRAVELED ALONG TRAVELED REACHED GIVEN VALUE")) << out;
}

TEST_F(TraceTest, BackwardPathToAWellTakesTheRadialTravelTime) {
  // A well of radius 0.1 recharging Q = 100 (a discharge of -100): the
  // water flows out from it at v = Q / (2 pi r n H), so that traced back
  // from r0 it returns to rc after pi n H (r0^2 - rc^2) / Q.
  confined_layer("WELL\nGIVE\n0 0 -100 0.1\nRETU\n");
  window(30.0f);
  steps(0.05f, 0.01f);
  ASSERT_EQ(TRFILL(), 0);
  trace_settings().forward = false;
  for (double angle : {0.0, 1.0, 2.5}) {
    const float r0 = 20.0f;
    TracePathState p;
    p.x = r0 * static_cast<float>(std::cos(angle));
    p.y = r0 * static_cast<float>(std::sin(angle));
    p.z = 3.0f;
    int code = 0;
    trace_pathline_from_point(p, code);
    const std::string out = core_output_take();
    EXPECT_EQ(code, 102);
    // The capture cuts the last step just inside the radius: by 0.01
    // min_step (a pure number) times the radius.
    const double rc = 0.1 * (1.0 - 0.01 * 0.01);
    EXPECT_NEAR(std::hypot(p.x, p.y), rc, 1e-6);
    const double expected = kPi * kPorosity * kH * (r0 * r0 - rc * rc) / 100.0;
    EXPECT_NEAR(-p.time, expected, 1e-4 * expected);
    // A path ended at an element has no termination line.
    EXPECT_EQ(out.find("PATHLINE"), std::string::npos) << out;
  }
}

TEST_F(TraceTest, ForwardPathIsCapturedByThePumpingWell) {
  confined_layer("GIVE\nUNIF 1 0\nRETU\nWELL\nGIVE\n0 0 200 0.2\nRETU\n", "-1000 0 50");
  window(100.0f);
  ASSERT_EQ(TRFILL(), 0);
  TracePathState p;
  p.x = -50.0f;
  p.y = 1.0f;
  p.z = 5.0f;
  int code = 0;
  trace_pathline_from_point(p, code);
  EXPECT_EQ(code, 102);
  EXPECT_LE(std::hypot(p.x, p.y), 0.2f);
}

}  // namespace
