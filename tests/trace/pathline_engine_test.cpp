// The engine's rules: settings derived from the window, the velocity at a
// point, stop rules and start-point failures, markers, the listing and the
// decay.
#include <cmath>
#include <limits>

#include "aquifer/aquifer.h"
#include "trace/trace_fixture.h"

namespace {

// Pins down the tracing rules one at a time, from the lengths derived from the window to the
// messages printed when a path ends. Settings, stop rules and printed output are shared state
// reached through accessors, so a test sets them up, runs the tracer and then takes the text.
// Before a path is traced the model is built, the window is set and TRFILL must return 0. Some
// lower-level calls are tested directly, with lengths set by hand.
TEST_F(TraceTest, LengthsFollowTheWindowUntilFixed) {
  window(200.0f);  // diagonal 565.685
  trace_steps_from_window();
  const TraceSettings& t = trace_settings();
  // The lengths are shares of the diagonal: 0.008 x 565.685 = 4.5255 for the largest step, 0.0015
  // for the smallest and 0.005 for the neighbourhood. The loop distance is three smallest steps, 3
  // x 0.84853 = 2.5456.
  EXPECT_NEAR(t.max_step, 4.5255f, 1e-4f);
  EXPECT_NEAR(t.min_step, 0.84853f, 1e-5f);
  EXPECT_NEAR(t.neighbourhood, 2.8284f, 1e-4f);
  EXPECT_NEAR(t.loop_distance, 2.5456f, 1e-4f);
  trace_settings().cursor_on = false;
  trace_settings().min_step_fixed = true;
  trace_settings_reset();
  EXPECT_FALSE(trace_settings().cursor_on);
  EXPECT_FALSE(trace_settings().min_step_fixed);
  EXPECT_NEAR(t.max_step, 4.5255f, 1e-4f);  // the lengths stay until derived
  trace_steps_from_window();
  // With the cursor off the shares are larger after the reset: 0.01 for the largest step and the
  // neighbourhood, 0.002 for the smallest step, and again three smallest steps for the loop
  // distance.
  EXPECT_NEAR(t.max_step, 5.6569f, 1e-4f);
  EXPECT_NEAR(t.min_step, 1.1314f, 1e-4f);
  EXPECT_NEAR(t.neighbourhood, 5.6569f, 1e-4f);
  EXPECT_NEAR(t.loop_distance, 3.3941f, 1e-4f);
  trace_settings().max_step = 7.0f;
  trace_settings().max_step_fixed = true;
  window(400.0f);
  trace_steps_from_window();
  // A fixed length ignores the new window, while the smallest step follows the doubled diagonal:
  // 0.002 x 1131.37 = 2.2627.
  EXPECT_EQ(t.max_step, 7.0f);
  EXPECT_NEAR(t.min_step, 2.2627f, 1e-4f);
}

TEST_F(TraceTest, VelocityIsDischargeOverPorosityAndRetardation) {
  confined_layer("GIVE\nUNIF 2 0\nRETU\n", "-1000 0 50");
  ASSERT_EQ(TRFILL(), 0);
  float vx = 0, vy = 0, vz = 0;
  trace_velocity(10.0f, 0.0f, 5.0f, vx, vy, vz);
  // Porosity times thickness is 2.5, so a discharge of 2 gives a velocity of 0.8.
  EXPECT_NEAR(vx, 2.0f / (kPorosity * kH), 1e-6f);
  EXPECT_NEAR(vy, 0.0f, 1e-6f);
  EXPECT_NEAR(vz, 0.0f, 1e-6f);
  // Above the top and below the base: no velocity.
  trace_velocity(10.0f, 0.0f, 10.5f, vx, vy, vz);
  // The call before left vx at 0.8, so a zero here shows that the outputs are written even outside
  // the layer.
  EXPECT_EQ(vx, 0.0f);
  trace_velocity(10.0f, 0.0f, -0.5f, vx, vy, vz);
  EXPECT_EQ(vx, 0.0f);
  trace_settings().retardation_on = true;
  trace_settings().retardation_layer[1] = 2.0f;
  trace_velocity(10.0f, 0.0f, 5.0f, vx, vy, vz);
  EXPECT_NEAR(vx, 1.0f / (kPorosity * kH), 1e-6f);
}

TEST_F(TraceTest, ZonePorosityOfZeroGivesNoVelocityInsteadOfInfinity) {
  confined_layer("GIVE\nUNIF 2 0\nRETU\n", "-1000 0 50");
  double base, k, h, n;
  aquifer_get_layer_values(1, base, k, h, n);
  aquifer_put_layer_values(1, base, k, h, 0.0);
  // The porosity changes after the model was solved, so cached zone values are dropped before the
  // velocity is asked for.
  zone_caches_clear();
  // Starting from 1, a component that is left unwritten fails the checks just as an infinite one
  // does.
  float vx = 1, vy = 1, vz = 1;
  trace_velocity(10.0f, 0.0f, 5.0f, vx, vy, vz);
  EXPECT_EQ(vx, 0.0f);
  EXPECT_EQ(vy, 0.0f);
  EXPECT_EQ(vz, 0.0f);
}

// A layer without flow has zero velocity, and a time found by dividing by it would not be finite.
// The step has to stop with code 201 and leave the point and its time usable.
TEST_F(TraceTest, PointWithoutVelocityStopsWithoutAStep) {
  confined_layer("");
  window(100.0f);
  ASSERT_EQ(TRFILL(), 0);
  trace_steps_from_window();
  TracePathState p;
  p.x = 3.0f;
  p.z = 5.0f;
  bool stop = false;
  int code = 0;
  trace_take_step(true, p, stop, code);
  EXPECT_TRUE(stop);
  EXPECT_EQ(code, 201);
  EXPECT_EQ(p.x, 3.0f);
  EXPECT_TRUE(std::isfinite(p.time));
  // Started there, the path is not created.
  TracePathState q = TracePathState{};
  q.z = 5.0f;
  trace_pathline_from_point(q, code);
  const auto lines = lines_of(core_output_take());
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "PATHLINE NOT CREATED DUE TO INCORRECT CONDITIONS AT INITIAL POINT");
  // The code is right-aligned in seven columns after the equals sign.
  EXPECT_EQ(lines[1], "CODE =    201");
  EXPECT_EQ(lines[2], "VELOCITY TOO SMALL TO CONTINUE");
}

TEST_F(TraceTest, StartAboveTheWaterTableIsRefused) {
  // Unconfined: the head lies below the top of 10.
  core_run("AQUI\nPERM 10\nTHIC 10\nBASE 0\nPORO 0.25\nRETU\nGIVE\nUNIF 1 0\nRETU\nREFE\n-1000 0 8\nRETU\nSOLV\n");
  window(100.0f);
  ASSERT_EQ(TRFILL(), 0);
  TracePathState p;
  // 9.5 lies between the base at 0 and the top at 10, so only the water table can rule this point
  // out.
  p.z = 9.5f;
  int code = 0;
  trace_pathline_from_point(p, code);
  EXPECT_EQ(code, 1);
  const auto lines = lines_of(core_output_take());
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1], "CODE =      1");
  EXPECT_EQ(lines[2], "PATHLINE TERMINATES OUTSIDE THE SATURATED AQUIFER");
}

TEST_F(TraceTest, PathLeavingTheWindowEndsSilently) {
  confined_layer("GIVE\nUNIF 1 0\nRETU\n", "-1000 0 50");
  window(20.0f);
  ASSERT_EQ(TRFILL(), 0);
  TracePathState p;
  p.z = 5.0f;
  int code = 0;
  trace_pathline_from_point(p, code);
  // Code 2 marks the edge of the window. It brings neither the refusal lines nor a termination
  // line, hence the empty output.
  EXPECT_EQ(code, 2);
  EXPECT_EQ(core_output_take(), "");
  // The end may miss the edge at x = 20 by up to one smallest step.
  EXPECT_NEAR(p.x, 20.0f, trace_settings().min_step + 1e-4f);
}

// A step is 1.2 times the one before, and the first counts the smallest step as its predecessor.
// With this window that gives 0.84853 x 1.2 = 1.0182 and then 1.2219, both well below the largest
// step of 4.5255.
TEST_F(TraceTest, FirstStepIsTheIncreasedMinimumStep) {
  confined_layer("GIVE\nUNIF 1 0\nRETU\n", "-1000 0 50");
  window(200.0f);
  ASSERT_EQ(TRFILL(), 0);
  trace_steps_from_window();
  TracePathState p;
  p.z = 5.0f;
  bool stop = false;
  int code = 0;
  trace_take_step(true, p, stop, code);
  EXPECT_NEAR(p.distance, 1.2f * trace_settings().min_step, 1e-5f);
  const float first = p.distance;
  trace_take_step(false, p, stop, code);
  EXPECT_NEAR(p.distance - first, 1.2f * first, 1e-5f);
}

TEST_F(TraceTest, HeadRuleStopsWhereTheHeadFallsBelowItsValue) {
  // h(x) = 30 - 0.01 (x - 1000) ... the uniform flow of 1 in k H = 100
  // lowers the head by 0.01 per unit of x.
  confined_layer("GIVE\nUNIF 1 0\nRETU\n", "0 0 40");
  window(200.0f);
  ASSERT_EQ(TRFILL(), 0);
  trace_stop_settings().head_on = true;
  trace_stop_settings().head = 39.5f;  // reached at x = 50
  TracePathState p;
  p.z = 5.0f;
  int code = 0;
  trace_pathline_from_point(p, code);
  EXPECT_EQ(code, 204);
  // The tolerance is one enlarged step, as the head rule is not held to the exact point the way
  // the distance and time rules are.
  EXPECT_NEAR(p.x, 50.0f, 1.2f * trace_settings().max_step);
  EXPECT_TRUE(has_line(core_output_take(), "HEAD AT PATHLINE REACHED SPECIFIED VALUE"));
}

// The exponent is minus the coefficient times the time. Time 10 gives -10 and passes silently;
// time -50, a sign that backward tracing can produce, gives +50, which is cut to 40 and reported
// in two lines.
TEST_F(TraceTest, DecayIsCappedAtAnExponentOfForty) {
  trace_settings().decay_coefficient = 1.0f;
  EXPECT_FLOAT_EQ(trace_decay(2.0f, 10.0f, 0.0f), 2.0f * std::exp(-10.0f));
  EXPECT_EQ(core_output_take(), "");
  EXPECT_FLOAT_EQ(trace_decay(2.0f, -50.0f, 0.0f), 2.0f * std::exp(40.0f));
  const auto lines = lines_of(core_output_take());
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "THE DECAY RATE IS TOO HIGH; YOUR FACTOR IS   1.00000E+00");
  EXPECT_EQ(lines[1], "THE EXPONENT IN THE DECAY EQ. IS SET TO A MAX OF   4.00000E+01");
}

// A row appears only once a full interval has been covered. With an interval of 1, the distances
// 0.4 and 0.9 are passed over, 1.3 is listed, and 3.7 gets a single row although more than two
// intervals have gone by.
TEST_F(TraceTest, ListingShowsPointsAtIntervalsOfLength) {
  trace_settings().write_on = true;
  trace_settings().write_interval = 1.0f;
  const float distances[] = {0.0f, 0.4f, 0.9f, 1.3f, 3.7f};
  // Passing true for the first point prints the heading as well as the row. The concentration, the
  // last argument, has no column here because decay is off.
  for (int i = 0; i < 5; ++i) trace_list_point(i == 0, 1, 1.0f, 2.0f, 3.0f, distances[i], distances[i], 5.0f, 1.0f);
  const auto lines = lines_of(core_output_take());
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "LAYER        X             Y             Z             S             T");
  EXPECT_EQ(lines[1], "  1    1.00000E+00  2.00000E+00  3.00000E+00  0.00000E+00  5.00000E+00");
  EXPECT_EQ(lines[2], "  1    1.00000E+00  2.00000E+00  3.00000E+00  1.30000E+00  5.00000E+00");
  EXPECT_EQ(lines[3], "  1    1.00000E+00  2.00000E+00  3.00000E+00  3.70000E+00  5.00000E+00");
}

// Decay decides whether the column after Z holds the concentration or the distance, and the
// direction decides how the time column is labelled.
TEST_F(TraceTest, ListingHeadingsNameTheColumns) {
  trace_settings().write_on = true;
  struct Case {
    bool decay, forward;
    const char* heading;
  };
  const Case cases[] = {
      {true, true, "LAYER        X             Y             Z CONCENTRATION          TIME"},
      {true, false, "LAYER        X             Y             Z CONCENTRATION   TIME [BACK]"},
      {false, true, "LAYER        X             Y             Z             S             T"},
      {false, false, "LAYER        X             Y             Z             S      T [BACK]"},
  };
  for (const Case& c : cases) {
    trace_settings().decay_on = c.decay;
    trace_settings().forward = c.forward;
    trace_list_point(true, 2, 0, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(lines_of(core_output_take())[0], c.heading);
  }
  trace_settings().write_on = false;
  trace_list_point(true, 2, 0, 0, 0, 0, 0, 0, 0);
  EXPECT_EQ(core_output_take(), "");
}

// Codes 1 and 201 to 205 have a fixed text, compared in full with its newline. The others stay
// silent: 2, for example, is an exit through the window and 102 a capture by a well.
TEST_F(TraceTest, TerminationMessagesByCode) {
  const std::pair<int, const char*> cases[] = {
      {1, "PATHLINE TERMINATES OUTSIDE THE SATURATED AQUIFER"},
      {201, "VELOCITY TOO SMALL TO CONTINUE"},
      {202, "DISTANCE TRAVELED ALONG TRAVELED REACHED GIVEN VALUE"},
      {203, "TIME TRAVELED ALONG PATHLINE REACHED GIVEN VALUE"},
      {204, "HEAD AT PATHLINE REACHED SPECIFIED VALUE"},
      {205, "PATHLINE TERMINATED DUE TO LOOPING ACROSS AN ELEMENT"},
  };
  for (const auto& [code, text] : cases) {
    trace_termination_message(code);
    EXPECT_EQ(core_output_take(), std::string(text) + "\n");
  }
  for (int code : {0, 2, 3, 101, 102, 103, 104}) {
    trace_termination_message(code);
    EXPECT_EQ(core_output_take(), "");
  }
}

TEST_F(TraceTest, BandCutEndsJustInsideTheBandOfALineElement) {
  core_run("AQUI\nPERM 10\nTHIC 10\nBASE 0\nRETU\nLINESINK\nGIVE\n-50 0 50 0 0.1\nRETU\n");
  ASSERT_EQ(TRFILL(), 0);
  steps(5.0f, 2.0f);
  trace_settings().neighbourhood = 1.0f;  // the line-sink has no width
  // Cleared after the neighbourhood changes, so that the band is taken with the new half-width of
  // 1.
  trace_caches_clear();
  const float eps = 0.01f * 2.0f;
  // Entering across the long side y = +1 from y = 1.5 towards y = 0.5: the
  // step ends at y = (1 - eps) 1.
  float x2 = 0.0f, y2 = 0.5f, z2 = 5.0f;
  TRLINEMOVE(1, 0.0f, 1.5f, 5.0f, x2, y2, z2);
  // With eps = 0.02 the step ends at y = 0.98, on the straight line between its two ends.
  EXPECT_NEAR(y2, 1.0f - eps, 1e-5f);
  EXPECT_NEAR(x2, 0.0f, 1e-6f);
  // A long step is never cut to more than the minimum step.
  x2 = 0.0f, y2 = 0.5f, z2 = 5.0f;
  TRLINEMOVE(1, 0.0f, 30.0f, 5.0f, x2, y2, z2);
  // The edge of the band is 29 away, more than the smallest step of 2, so the step ends at y = 28,
  // still outside the band.
  EXPECT_NEAR(30.0f - y2, 2.0f, 1e-4f);
  // Both ends outside, or both inside: unchanged.
  x2 = 3.0f, y2 = 2.0f, z2 = 5.0f;
  TRLINEMOVE(1, 0.0f, 3.0f, 5.0f, x2, y2, z2);
  EXPECT_EQ(y2, 2.0f);
  x2 = 3.0f, y2 = 0.2f, z2 = 5.0f;
  TRLINEMOVE(1, 0.0f, 0.5f, 5.0f, x2, y2, z2);
  EXPECT_EQ(y2, 0.2f);
}

// A step that starts in the band of an element and ends beyond it without
// crossing the element: the search sees no element at its end point, and
// the step is still cut just past the band's edge, at (1 + eps) W, in every
// family that has bands (line elements and curvilinear strings).
TEST_F(TraceTest, StepLeavingABandWithoutCrossingItsElementEndsJustOutsideIt) {
  struct Case {
    const char* family;
    const char* elements;  // along x = 20, with a band of half-width 3
  };
  // Both families lie on the same line with the same band, so one expected edge serves both.
  const Case cases[] = {
      {"line-sink", "LINESINK\nGIVE\n20 -50 20 50 0.01\nRETU\n"},
      {"curvilinear string",
       "STRING\nINPUT river\nTIP\n20 -100\n20 -50\nCU\n20 0\n20 50\nTIP\n20 100\nRETURN\nRETURN\n"
       "CURE\nSTRI river\nDOF 4\nLEAK\nBOUNDARY\n20 -100 1 3 0.1\nRETURN\nRETURN\n"},
  };
  constexpr float kWidth = 3.0f, kMinStep = 4.0f, kEps = 0.01f * kMinStep;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.family);
    // Each case starts afresh, or the elements of the case before would still be in the model.
    reset();
    confined_layer(std::string("GIVE\nUNIF 1 0\nRETU\n") + c.elements, "-1000 0 50");
    window(150.0f);
    steps(5.0f, kMinStep);
    trace_settings().neighbourhood = kWidth;  // the line-sink's band
    ASSERT_EQ(TRFILL(), 0);
    trace_caches_clear();
    // From 1 beside the element to 4.5 beside it, rising by 1.
    const float x1 = 21.0f, y1 = 10.0f, z1 = 5.0f;
    float x2 = 24.5f, y2 = 10.0f, z2 = 6.0f;
    const TraceAdvance r = trace_advance(false, x1, y1, z1, x2, y2, z2, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f);
    EXPECT_FALSE(r.stop);
    // 20 + 3 x 1.04 = 23.12, since eps is 0.01 x 4. The uncut step would end at 24.5.
    const float edge = 20.0f + kWidth * (1.0f + kEps);
    EXPECT_NEAR(x2, edge, 1e-4f);
    EXPECT_EQ(y2, 10.0f);
    // The elevation is interpolated at the cut: 2.12 of the 3.5 along x has been covered, so z is
    // 5 + 0.6057.
    EXPECT_NEAR(z2, z1 + (edge - x1) / (24.5f - x1), 1e-4f);
  }
}

TEST_F(TraceTest, LeakyCrossingKeepsTheShareOfTheSaturatedThickness) {
  // A zone of base 2 and thickness 6 inside the square: crossing its side
  // keeps z - b at the same share of H.
  core_run("AQUI\nPERM 10\nTHIC 10\nBASE 0\nPORO 0.25\nPOLY\nINPU box\n0 -50\n100 -50\n100 50\n0 50\nRETURN\n"
           "BASE 50 0 2\nTHIC 50 0 6\nRETU\nGIVE\nUNIF 1 0\nRETU\nREFE\n-1000 0 50\nRETU\nSOLV\n");
  ASSERT_EQ(TRFILL(), 0);
  steps(1.0f, 0.1f);
  // Line elements are numbered from 1, so 0 means that the side was not found.
  int side = 0;
  for (int i = 1; i <= trace_line_count(); ++i) {
    const TraceLineElement e = trace_line_element(i);
    // Selects the side of the square on x = 0. The exact comparison works because the input gives
    // these coordinates as 0.
    if (e.x1 == 0.0f && e.x2 == 0.0f) side = i;
  }
  ASSERT_NE(side, 0);
  float z2 = 5.0f;
  ASSERT_TRUE(trace_line_crossing_elevation(side, -0.05f, 0.0f, 5.0f, 0.05f, 0.0f, z2));
  // Outside, z = 5 is half of the thickness 10; inside, half of the thickness 6 above the base 2
  // is 2 + 3 = 5.
  EXPECT_NEAR(z2 - 2.0f, 6.0f / 10.0f * (5.0f - 0.0f), 1e-5f);
}

// Each path is stopped by the distance rule and prints one line, so counting lines counts paths.
// The ring is traced backward whatever the setting, which must be forward again afterwards; a
// count of 0 traces and prints nothing.
TEST_F(TraceTest, RingOfPathsStartsAroundTheWellAndRestoresTheDirection) {
  confined_layer("WELL\nGIVE\n0 0 100 0.3\nRETU\n");
  window(50.0f);
  steps(2.0f, 0.5f);
  ASSERT_EQ(TRFILL(), 0);
  trace_stop_settings().distance_on = true;
  trace_stop_settings().distance = 3.0f;
  trace_pathlines_around_well(0.0f, 0.0f, 5.0f, 0.0f, 0.3f, 8);
  EXPECT_TRUE(trace_forward_get());
  // Each path ran backward (away from the pumping well) from 2.3.
  const auto lines = lines_of(core_output_take());
  EXPECT_EQ(lines.size(), 8u);
  trace_pathlines_around_well(0.0f, 0.0f, 5.0f, 0.0f, 0.3f, 0);
  EXPECT_EQ(core_output_take(), "");
}

}  // namespace
