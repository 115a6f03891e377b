// Curvilinear strings in the pathline tracer: the entries the family puts
// into the tracing element buffer, and what the engine does with them
// (capture by sink strings, passage by the crossing-elevation rule, flow
// around impermeable strings, band porosity, the band cut and the search).
#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include "curvi/curvi_fixture.h"
#include "curvi/curvi_geometry.h"
#include "trace/trace_fixture.h"

namespace {

// A string across the flow at x = 20 from y = -100 to 100: tip elements
// of 50 at both ends and a middle element from (20, -50) to (20, 50),
// straight or bulging upstream through the arc point (0, 0) (chord
// coordinate 0.4i: gamma = 0.2i, its crest at x = 20 - 50 (2.5 - sqrt 5.25)).
std::string river(bool curved) {
  return std::string("STRING\nINPUT river\nTIP\n20 -100\n20 -50\nCU\n") + (curved ? "0 0" : "20 0") +
         "\n20 50\nTIP\n20 100\nRETURN\nRETURN\n";
}

// The CURE block that makes a string of kind `keyword` on the river with
// the boundary conditions `values` (the first at its start).
std::string cure(const std::string& keyword, const std::string& values) {
  return "CURE\nSTRI river\nDOF 4\n" + keyword + "\nBOUNDARY\n20 -100 " + values + "\nRETURN\nRETURN\n";
}

// The smallest physical distance of (x, y, z) from the curvilinear
// elements of its layer.
float distance_to_strings(float x, float y, float z) {
  float best = 1.0e30f;
  for (int i = 1; i <= trace_curvi_buffer_count(); ++i) {
    float d = 0.0f;
    if (trace_curvi_element_distance(i, x, y, z, d)) best = std::min(best, d * 0.5f * trace_curvi_element(i).length);
  }
  return best;
}

double cross(PointDp a, PointDp b) { return a.real() * b.imag() - a.imag() * b.real(); }

// Whether the segments pq and rs cross each other.
bool segments_cross(PointDp p, PointDp q, PointDp r, PointDp s) {
  const double d1 = cross(q - p, r - p), d2 = cross(q - p, s - p);
  const double d3 = cross(s - r, p - r), d4 = cross(s - r, q - r);
  return d1 * d2 < 0.0 && d3 * d4 < 0.0;
}

class CurviTraceTest : public TraceTest {
 protected:
  // Uniform flow 1 along x through the confined layer of the fixture,
  // head 50 far upstream, with the elements given, solved; steps of 0.5
  // and 0.02 in a window of half-width 150.
  static void flow_model(const std::string& elements) {
    confined_layer("GIVE\nUNIF 1 0\nRETU\n" + elements, "-1000 0 50");
    window(150.0f);
    steps(0.5f, 0.02f);
    ASSERT_EQ(TRFILL(), 0);
    trace_stop_settings().distance_on = true;
    trace_stop_settings().distance = 80.0f;
    trace_caches_clear();
  }
};

// ---------------------------------------------------------------------------
// The buffer's entries
// ---------------------------------------------------------------------------

TEST_F(CurviTraceTest, EntriesCarryTheGeometryOfEveryElementOfEveryString) {
  // Layer 1: a straight head string; layer 2: a leaky string whose middle
  // element is curved through the asymmetric arc point (110, 5), with the
  // width rising from 3 to 5 and the porosity falling from 0.3 to 0.2.
  core_run("AQUI\nLAYE 2\nPERM 10\nTHIC 10\nBASE -20\nLAYE 1\nPERM 10\nTHIC 10\nBASE 0\nRETU\n" + river(false) +
           "STRING\nINPUT lake\nTIP\n100 -100\n100 -20\nCU\n110 5\n100 20\nTIP\n100 100\nRETURN\nRETURN\n" +
           cure("HEAD", "40 2") +
           "CURE\nLAYE 2\nSTRI lake\nLEAK\nBOUNDARY\n100 -100 1 3 0.3\n100 100 1 5 0.2\nRETURN\nRETURN\n");
  ASSERT_EQ(curvi_get_string_count(), 2);
  ASSERT_EQ(TRFILL(), 0);
  // What the count promises is what the fill appends.
  EXPECT_EQ(trace_count_curvi_elements(), 6);
  EXPECT_EQ(curvi_trace_element_count(), 6);
  ASSERT_EQ(trace_curvi_buffer_count(), 6);

  const PointDp nodes[2][4] = {{{20, -100}, {20, -50}, {20, 50}, {20, 100}},
                               {{100, -100}, {100, -20}, {100, 20}, {100, 100}}};
  for (int s = 0; s < 2; ++s)
    for (int k = 0; k < 3; ++k) {
      const TraceCurviElement e = trace_curvi_element(3 * s + k + 1);
      SCOPED_TRACE(3 * s + k + 1);
      const PointDp z1 = nodes[s][k], z2 = nodes[s][k + 1];
      EXPECT_EQ(PointDp(e.x1, e.y1), z1);
      EXPECT_EQ(PointDp(e.x2, e.y2), z2);
      EXPECT_EQ(e.kind, s == 0 ? kTraceSink : kTraceLeaky);
      EXPECT_EQ(e.layer, s + 1);
      EXPECT_FLOAT_EQ(e.length, static_cast<float>(std::abs(z2 - z1)));
      EXPECT_FLOAT_EQ(e.angle, static_cast<float>(std::arg(z2 - z1)));
      const bool curved = s == 1 && k == 1;
      EXPECT_EQ(e.shape, curved ? 2 : 1);
      if (!curved) {
        EXPECT_EQ(e.gamma, PointSp(0.0f, 0.0f));
        EXPECT_EQ(e.arc, 0.0f);
        EXPECT_EQ(e.end_angle[0], e.angle);
        EXPECT_EQ(e.end_angle[1], e.angle);
      }
    }

  // The curved element: the arc point at chord coordinate X + iY =
  // 0.25 - 0.5i gives gamma = (-X/2, Y/2), the arc parameter
  // (Im gamma / |gamma|) (m - sqrt(m^2 - 1)) with m = 1/(2|gamma|), and end
  // directions towards and away from the arc point.
  const TraceCurviElement c = trace_curvi_element(5);
  EXPECT_FLOAT_EQ(c.gamma.real(), -0.125f);
  EXPECT_FLOAT_EQ(c.gamma.imag(), -0.25f);
  const double g = std::hypot(0.125, 0.25), m = 1.0 / (2.0 * g);
  EXPECT_FLOAT_EQ(c.arc, static_cast<float>(-0.25 / g * (m - std::sqrt(m * m - 1.0))));
  EXPECT_FLOAT_EQ(c.end_angle[0], static_cast<float>(std::atan2(25.0, 10.0)));
  EXPECT_FLOAT_EQ(c.end_angle[1], static_cast<float>(std::atan2(15.0, -10.0)));
  // The engine's element points lie on the family's own curve.
  const int e = curvi_get_string_first_element(2) + 1;
  for (double x : {-0.9, -0.4, 0.0, 0.3, 0.8}) {
    PointSp local(static_cast<float>(x), 0.0f), on, plus, minus;
    trace_curvi_element_points(5, local, 0.01f, on, plus, minus);
    const PointDp w(on.real(), on.imag());
    const PointDp engine = 0.5 * (PointDp(100, -20) + PointDp(100, 20)) + w * 20.0 * PointDp(0.0, 1.0);
    PointDp zeta(x, 0.0);
    EXPECT_LT(std::abs(engine - curvi_point_at_zeta(zeta, e)), 1e-4) << x;
    float d = 1.0f;
    ASSERT_TRUE(trace_curvi_element_distance(5, static_cast<float>(engine.real()), static_cast<float>(engine.imag()),
                                             -15.0f, d));
    EXPECT_LT(d, 1e-5f) << x;
  }

  // Every station of every element of a string takes the width and
  // porosity of the string's first control point.
  const int cp = curvi_get_string_first_cp(2), last = cp + curvi_get_string_cp_count(2) - 1;
  const float w1 = static_cast<float>(curvi_get_cp_width(cp)), n1 = static_cast<float>(curvi_get_cp_porosity(cp));
  EXPECT_GT(w1, 3.0f);
  EXPECT_LT(w1, curvi_get_cp_width(last));
  EXPECT_GT(n1, curvi_get_cp_porosity(last));
  for (int i = 1; i <= 6; ++i)
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(trace_curvi_element(i).width[k], i <= 3 ? 2.0f : w1);
      EXPECT_EQ(trace_curvi_element(i).porosity[k], i <= 3 ? 0.0f : n1);
    }
}

// The kind of the entries and the stop flag of the element found for a
// point on it, by string kind.
struct KindCase {
  int string_kind;
  int trace_kind;
  bool stops;
};

class CurviTraceKindTest : public CurviTraceTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(CurviTraceKindTest, KindOfTheEntriesFollowsTheStringKind) {
  const KindCase c = GetParam();
  core_run("AQUI\nPERM 10\nTHIC 10\nBASE 0\nRETU\n");
  const int g = CurviTest::geometry("wall", {0, -50}, {{true, {0, 0}, {}}, {false, {0, 50}, {0, 25}}});
  CurviTest::build(g, c.string_kind);
  window(100.0f);
  trace_steps_from_window();
  ASSERT_EQ(TRFILL(), 0);
  ASSERT_EQ(trace_curvi_buffer_count(), 2);
  for (int i = 1; i <= 2; ++i) EXPECT_EQ(trace_curvi_element(i).kind, c.trace_kind);
  int element = 0;
  bool stop = !c.stops;
  ASSERT_TRUE(trace_find_crossed_curvi(true, 0.0f, 20.0f, 5.0f, 0.0f, 0.0f, 0.0f, element, stop));
  EXPECT_EQ(element, 2);
  EXPECT_EQ(stop, c.stops);
}

INSTANTIATE_TEST_SUITE_P(
    AllKinds, CurviTraceKindTest,
    ::testing::Values(KindCase{kCurviLeaky, kTraceLeaky, false}, KindCase{kCurviImpermeable, kTraceImpermeable, false},
                      KindCase{kCurviCrack, kTraceCrack, true}, KindCase{kCurviDrain, kTraceDrain, true},
                      KindCase{kCurviQDrain, kTraceCrack, true}, KindCase{kCurviHead, kTraceSink, false},
                      KindCase{kCurviGiven, kTraceSink, false}, KindCase{kCurviLeftDischarge, kTraceSink, false},
                      KindCase{kCurviResistance, kTraceSink, false},
                      KindCase{kCurviMultiResistance, kTraceSink, false}));

TEST_F(CurviTraceTest, TipElementIsEnteredStraightWhateverTheStoreHolds) {
  // A curved element 1, then, after the reset, a tip element 1: the tip's
  // set-up leaves the arc of the earlier element in the store.
  core_run("AQUI\nPERM 10\nTHIC 10\nBASE 0\nRETU\n");
  CurviTest::build(CurviTest::geometry("arc", {0, -50}, {{false, {0, 50}, {20, 0}}}), kCurviImpermeable);
  ASSERT_NE(curvi_get_gamma(1), PointDp(0.0, 0.0));
  core_reset();
  core_run("AQUI\nPERM 10\nTHIC 10\nBASE 0\nRETU\n");
  CurviTest::build(CurviTest::geometry("tip", {0, -50}, {{true, {0, 50}, {}}}), kCurviImpermeable);
  ASSERT_TRUE(curvi_get_element_tip(1));
  ASSERT_NE(curvi_get_gamma(1), PointDp(0.0, 0.0));
  ASSERT_EQ(TRFILL(), 0);
  const TraceCurviElement e = trace_curvi_element(1);
  EXPECT_EQ(e.shape, 1);
  EXPECT_EQ(e.gamma, PointSp(0.0f, 0.0f));
  EXPECT_EQ(e.arc, 0.0f);
  EXPECT_FLOAT_EQ(e.end_angle[0], e.angle);
}

TEST_F(CurviTraceTest, StringWithoutControlPointsHasNoBandOfItsOwn) {
  // The first string has no control points, so its first-point index is
  // the second string's: it must not take the second string's width 4.
  core_run("AQUI\nPERM 10\nTHIC 10\nBASE 0\nPORO 0.25\nRETU\nGIVE\nUNIF 1 0\nRETU\n" + river(false));
  const int g = CurviTest::geometry("bare", {-50, -50}, {{false, {-50, 50}, {-50, 0}}});
  CurviTest::build(g, kCurviImpermeable);
  ASSERT_EQ(curvi_get_string_cp_count(1), 0);
  core_run(cure("LEAK", "1 4 0.1"));
  ASSERT_EQ(curvi_get_string_count(), 2);
  ASSERT_EQ(curvi_get_string_first_cp(2), curvi_get_string_first_cp(1));
  ASSERT_EQ(TRFILL(), 0);
  ASSERT_EQ(trace_curvi_buffer_count(), 4);
  EXPECT_EQ(trace_curvi_element(1).width[1], 0.0f);
  EXPECT_EQ(trace_curvi_element(1).porosity[1], 0.0f);
  for (int i = 2; i <= 4; ++i) {
    EXPECT_EQ(trace_curvi_element(i).width[1], 4.0f);
    EXPECT_FLOAT_EQ(trace_curvi_element(i).porosity[1], 0.1f);
  }
  // Beside the bare string the zone's porosity holds.
  float qx = 0, qy = 0, qz = 0, vx = 0, vy = 0, vz = 0;
  trace_discharge_3d(-49.0f, 0.0f, 5.0f, qx, qy, qz);
  trace_velocity(-49.0f, 0.0f, 5.0f, vx, vy, vz);
  ASSERT_GT(qx, 0.05f);
  EXPECT_FLOAT_EQ(vx * 0.25f, qx);
}

TEST_F(CurviTraceTest, FillTakesNineHundredElementsAndRefusesMore) {
  core_run("AQUI\nPERM 10\nTHIC 10\nBASE 0\nRETU\nWIND -200 -200 200 200\n");
  // One string of 900 straight elements, then one of a single element.
  std::vector<Segment> segments;
  for (int i = 1; i <= kTraceCurviCapacity; ++i) segments.push_back({false, {i * 0.2, 0}, {i * 0.2 - 0.1, 0}});
  CurviTest::build(CurviTest::geometry("long", {0, 0}, segments), kCurviImpermeable);
  ASSERT_EQ(TRFILL(), 0);
  ASSERT_EQ(trace_curvi_buffer_count(), kTraceCurviCapacity);
  const TraceCurviElement last = trace_curvi_element(kTraceCurviCapacity);
  EXPECT_FLOAT_EQ(last.x2, 180.0f);

  CurviTest::build(CurviTest::geometry("one", {0, 50}, {{false, {10, 50}, {5, 50}}}), kCurviImpermeable);
  EXPECT_EQ(trace_count_curvi_elements(), kTraceCurviCapacity + 1);
  EXPECT_EQ(TRFILL(), 1);
  // The buffer keeps what the last fill put there.
  EXPECT_EQ(trace_curvi_buffer_count(), kTraceCurviCapacity);
  EXPECT_EQ(trace_curvi_element(kTraceCurviCapacity).x2, last.x2);
  // The tracer refuses to start.
  const std::string out = core_run("TRAC\nCURS OFF\nSTAR\n");
  EXPECT_TRUE(has_line(out, "+++THERE IS NOT ENOUGH STORAGE AVAILBLE FOR PATHLINES FOR THIS PROBLEM;")) << out;
  EXPECT_TRUE(has_line(out, "A LARGER VERSION OF THE PROGRAM MUST BE USED+++")) << out;
}

// ---------------------------------------------------------------------------
// Pathlines
// ---------------------------------------------------------------------------

// A path from (-20, y0, z0) in the uniform flow towards the river.
struct PathCase {
  const char* name;
  bool curved;
  const char* keyword;
  const char* values;
  float y0, z0;
  int code;
};

class CurviPathTest : public CurviTraceTest, public ::testing::WithParamInterface<PathCase> {};

TEST_P(CurviPathTest, SinkStringCapturesOrLetsThePathPass) {
  const PathCase c = GetParam();
  flow_model(river(c.curved) + cure(c.keyword, c.values));
  TracePathState start;
  start.x = -20.0f;
  start.y = c.y0;
  start.z = c.z0;
  int code = 0;
  const std::vector<TracePathState> path = trace_steps(start, code);
  const TracePathState& end = path.back();
  EXPECT_EQ(code, c.code);
  if (c.code == 104) {
    // Stopped on the string.
    EXPECT_LT(distance_to_strings(end.x, end.y, 5.0f), 0.05f) << end.x << " " << end.y;
  } else {
    EXPECT_GT(end.x, 40.0f);
    EXPECT_GT(distance_to_strings(end.x, end.y, 5.0f), 10.0f);
  }
}

// The given string takes 0.5 per unit length: at its middle the normal
// discharge is 1.25 upstream and 0.75 downstream, so the water below
// 0.75/1.25 H = 6 passes and the water above it ends in the string.  The
// head string of head 35, 5 below the regional head there, takes all water
// that comes near its middle.
INSTANTIATE_TEST_SUITE_P(
    Strings, CurviPathTest,
    ::testing::Values(PathCase{"StraightGivenDeep", false, "GIVE", "0.5 0\n20 100 0.5 0", 10.0f, 3.0f, 202},
                      PathCase{"StraightGivenShallow", false, "GIVE", "0.5 0\n20 100 0.5 0", 10.0f, 7.0f, 104},
                      PathCase{"CurvedGivenDeep", true, "GIVE", "0.5 0\n20 100 0.5 0", 10.0f, 2.0f, 202},
                      PathCase{"CurvedGivenShallow", true, "GIVE", "0.5 0\n20 100 0.5 0", 10.0f, 8.0f, 104},
                      PathCase{"StraightHead", false, "HEAD", "35 0", 10.0f, 5.0f, 104},
                      PathCase{"CurvedHead", true, "HEAD", "35 0", 10.0f, 5.0f, 104},
                      PathCase{"CurvedHeadAtCrest", true, "HEAD", "35 0", 0.0f, 2.0f, 104}),
    [](const ::testing::TestParamInfo<PathCase>& info) { return std::string(info.param.name); });

TEST_F(CurviTraceTest, PassageThroughAGivenStringKeepsTheRatioOfTheNormalDischarges) {
  flow_model(river(false) + cure("GIVE", "0.5 0\n20 100 0.5 0"));
  TracePathState start;
  start.x = -20.0f;
  start.y = 10.0f;
  start.z = 3.0f;
  int code = 0;
  const std::vector<TracePathState> path = trace_steps(start, code);
  ASSERT_EQ(code, 202);
  EXPECT_NEAR(path.back().z, 3.0f * 1.25f / 0.75f, 0.02f);
}

TEST_F(CurviTraceTest, FlowPassesAroundAnImpermeableStringWithoutCrossingIt) {
  // A straight wall of half-length a = 100 across uniform flow: with
  // zeta = z - 20, Omega = sqrt(zeta^2 + a^2), and the streamline through
  // zeta0 passes the wall's line at y = sqrt(psi0^2 + a^2), psi0 =
  // Im Omega(zeta0).
  for (bool curved : {false, true}) {
    SCOPED_TRACE(curved);
    reset();
    flow_model(river(curved) + cure("IMPE", "0"));
    trace_stop_settings().distance = 300.0f;
    std::vector<std::pair<PointDp, PointDp>> wall;
    for (int e = 1; e <= 3; ++e) {
      PointDp points[kCurviArcPoints];
      const int n = curvi_element_points(e, points);
      for (int k = 1; k < n; ++k) wall.push_back({points[k - 1], points[k]});
    }
    for (float y0 : {40.0f, -60.0f}) {
      TracePathState start;
      start.x = -100.0f;
      start.y = y0;
      start.z = 5.0f;
      int code = 0;
      const std::vector<TracePathState> path = trace_steps(start, code);
      EXPECT_NE(code, 104);
      EXPECT_GT(path.back().x, 60.0f);
      double y_at_wall = 0.0;
      for (size_t i = 1; i < path.size(); ++i) {
        const PointDp p(path[i - 1].x, path[i - 1].y), q(path[i].x, path[i].y);
        for (const auto& [r, s] : wall) ASSERT_FALSE(segments_cross(p, q, r, s)) << p << " " << q;
        if (p.real() < 20.0 && q.real() >= 20.0)
          y_at_wall = p.imag() + (q.imag() - p.imag()) * (20.0 - p.real()) / (q.real() - p.real());
      }
      if (!curved) {
        const PointDp zeta0(-120.0, y0);
        PointDp omega = std::sqrt(zeta0 * zeta0 + 1.0e4);
        if (omega.real() * zeta0.real() < 0.0) omega = -omega;
        const double expected = std::copysign(std::sqrt(omega.imag() * omega.imag() + 1.0e4), y0);
        EXPECT_NEAR(y_at_wall, expected, 1e-3 * std::fabs(expected));
      }
    }
  }
}

// ---------------------------------------------------------------------------
// Band porosity, band cut, crossing elevation and the search
// ---------------------------------------------------------------------------

TEST_F(CurviTraceTest, VelocityInABandTakesTheStringsPorosity) {
  flow_model(river(false) + cure("LEAK", "1 3 0.1"));
  float qx = 0, qy = 0, qz = 0, vx = 0, vy = 0, vz = 0;
  // Inside the band (1 from the string, width 3) and outside it (5).
  trace_discharge_3d(21.0f, 10.0f, 5.0f, qx, qy, qz);
  trace_velocity(21.0f, 10.0f, 5.0f, vx, vy, vz);
  ASSERT_GT(qx, 0.05f);
  EXPECT_FLOAT_EQ(vx, qx / 0.1f);
  EXPECT_FLOAT_EQ(vy, qy / 0.1f);
  trace_discharge_3d(25.0f, 10.0f, 5.0f, qx, qy, qz);
  trace_velocity(25.0f, 10.0f, 5.0f, vx, vy, vz);
  EXPECT_FLOAT_EQ(vx, qx / kPorosity);
}

TEST_F(CurviTraceTest, StepIntoABandEndsJustInsideItsEdge) {
  flow_model(river(false) + cure("LEAK", "1 3 0.1"));
  steps(0.5f, 1.0f);
  // From 3.5 to 1.5 beside the string: the step ends at (1 - eps) 3 from
  // it, eps = 0.01 min_step, on the proposed step (z moves in proportion).
  float x2 = 21.5f, y2 = 10.0f, z2 = 7.0f;
  TRCUMOVE(2, 23.5f, 10.0f, 5.0f, x2, y2, z2);
  const float edge = 20.0f + 3.0f * (1.0f - 0.01f);
  EXPECT_NEAR(x2, edge, 1e-5f);
  EXPECT_EQ(y2, 10.0f);
  EXPECT_NEAR(z2, 5.0f + 2.0f * (23.5f - edge) / 2.0f, 1e-5f);
  // Never longer than min_step.
  x2 = 21.0f, y2 = 10.0f, z2 = 5.0f;
  TRCUMOVE(2, 26.0f, 10.0f, 5.0f, x2, y2, z2);
  EXPECT_NEAR(x2, 25.0f, 1e-5f);
  // Both ends outside, or both inside: unchanged.
  x2 = 24.0f;
  TRCUMOVE(2, 27.0f, 10.0f, 5.0f, x2, y2, z2);
  EXPECT_EQ(x2, 24.0f);
  x2 = 21.0f;
  TRCUMOVE(2, 22.5f, 10.0f, 5.0f, x2, y2, z2);
  EXPECT_EQ(x2, 21.0f);
}

TEST_F(CurviTraceTest, CrossingALeakyOrImpermeableStringKeepsTheShareOfTheThickness) {
  // The string lies on the side of a zone of base 2 and thickness 6.
  for (const char* block : {"LEAK\nBOUNDARY\n20 -100 1 3 0.1", "IMPE\nBOUNDARY\n20 -100 3"}) {
    SCOPED_TRACE(block);
    reset();
    core_run("AQUI\nPERM 10\nTHIC 10\nBASE 0\nPORO 0.25\nPOLY\nINPU box\n20 -500\n500 -500\n500 500\n20 500\nRETURN\n"
             "BASE 100 0 2\nTHIC 100 0 6\nRETU\nGIVE\nUNIF 1 0\nRETU\nREFE\n-1000 0 50\nRETU\n" +
             river(false) + "CURE\nSTRI river\n" + block + "\nRETURN\nRETURN\nSOLV\n");
    steps(0.5f, 0.1f);
    ASSERT_EQ(TRFILL(), 0);
    float z2 = 4.0f;
    ASSERT_TRUE(trace_curvi_crossing_elevation(2, 19.95f, 10.0f, 4.0f, 20.05f, 10.0f, z2));
    EXPECT_NEAR(z2, 2.0f + 0.6f * 4.0f, 1e-5f);
    // A step that stays on one side is not moved.
    z2 = 4.0f;
    EXPECT_FALSE(trace_curvi_crossing_elevation(2, 10.0f, 10.0f, 4.0f, 15.0f, 10.0f, z2));
    EXPECT_EQ(z2, 4.0f);
  }
}

TEST_F(CurviTraceTest, SearchPrefersTheCrossedElementAndTheEarlierOfEqualBands) {
  // Two leaky walls of width 3 at x = 20 and x = 21, one element each.
  core_run("AQUI\nPERM 10\nTHIC 10\nBASE 0\nPORO 0.25\nRETU\n"
           "STRING\nINPUT a\nCU\n20 -50\n20 0\n20 50\nRETURN\nINPUT b\nCU\n21 -50\n21 0\n21 50\nRETURN\nRETURN\n"
           "CURE\nSTRI a\nLEAK\nBOUNDARY\n20 -50 1 3 0.1\nRETURN\nSTRI b\nLEAK\nBOUNDARY\n21 -50 1 3 0.2\nRETURN\n"
           "RETURN\n");
  steps(0.5f, 0.1f);
  ASSERT_EQ(TRFILL(), 0);
  ASSERT_EQ(trace_curvi_buffer_count(), 2);
  int element = -1;
  bool stop = true;
  // Midway: equal distances, the earlier element.
  ASSERT_TRUE(trace_find_crossed_curvi(true, 20.5f, 0.0f, 5.0f, 0.0f, 0.0f, 0.0f, element, stop));
  EXPECT_EQ(element, 1);
  EXPECT_FALSE(stop);
  // Nearer to b.
  ASSERT_TRUE(trace_find_crossed_curvi(true, 21.2f, 0.0f, 5.0f, 0.0f, 0.0f, 0.0f, element, stop));
  EXPECT_EQ(element, 2);
  EXPECT_FLOAT_EQ(trace_curvi_porosity_at(element, 21.2f, 0.0f), 0.2f);
  // A step across b that ends in both bands, nearer to a: b.
  ASSERT_TRUE(trace_find_crossed_curvi(false, 21.2f, 0.0f, 5.0f, 20.3f, 0.0f, 5.0f, element, stop));
  EXPECT_EQ(element, 2);
  // The same step without crossing anything ends nearer to a: a.
  ASSERT_TRUE(trace_find_crossed_curvi(false, 20.2f, 0.0f, 5.0f, 20.4f, 0.0f, 5.0f, element, stop));
  EXPECT_EQ(element, 1);
  // Outside both bands, and beyond the ends of the walls.
  EXPECT_FALSE(trace_find_crossed_curvi(true, 30.0f, 0.0f, 5.0f, 0.0f, 0.0f, 0.0f, element, stop));
  EXPECT_EQ(element, 0);
  EXPECT_FALSE(trace_find_crossed_curvi(true, 20.5f, 60.0f, 5.0f, 0.0f, 0.0f, 0.0f, element, stop));
  // Above the aquifer: another layer than the walls'.
  EXPECT_FALSE(trace_find_crossed_curvi(true, 20.5f, 0.0f, 15.0f, 0.0f, 0.0f, 0.0f, element, stop));
}

}  // namespace
