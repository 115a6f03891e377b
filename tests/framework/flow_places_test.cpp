// Places along a segment where a stream function does not count the flow,
// and the flow across them: the geometry of the places, and the correction
// against closed forms (a jump of the stream function across a line, a
// linear and a sharply peaked discharge over a stretch).
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "framework/family.h"
#include "framework/flow_places.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

TEST(FlowPlaces, ALineCrossesTheSegmentWhereItsLineMeetsIt) {
  FlowPlaces p(PointDp(0, 0), PointDp(10, 0));
  p.add_line(PointDp(4, -1), PointDp(4, 1), 0.01);
  ASSERT_EQ(p.crossings.size(), 1u);
  EXPECT_NEAR(p.crossings[0].t, 0.4, 1e-15);
  // The band across the line, along a segment of length 10 that it meets
  // at right angles.
  EXPECT_NEAR(p.crossings[0].reach, 0.001, 1e-15);
  // At an angle of 45 degrees the band reaches further along the segment.
  p.add_line(PointDp(6, -1), PointDp(8, 1), 0.01);
  ASSERT_EQ(p.crossings.size(), 2u);
  EXPECT_NEAR(p.crossings[1].t, 0.7, 1e-15);
  EXPECT_NEAR(p.crossings[1].reach, 0.001 * std::sqrt(2.0), 1e-15);
  // A line that ends short of the segment, one beyond its ends, one along
  // it: no crossing.
  p.add_line(PointDp(5, 1), PointDp(5, 3), 0.01);
  p.add_line(PointDp(12, -1), PointDp(12, 1), 0.01);
  p.add_line(PointDp(2, 0), PointDp(3, 0), 0.01);
  EXPECT_EQ(p.crossings.size(), 2u);
  EXPECT_TRUE(p.stretches.empty());
}

TEST(FlowPlaces, AnAreaIsAStretchFromSideToSide) {
  // A square from x = 2 to 6 over a segment from 0 to 10 at map
  // coordinates.
  const PointDp origin(5.0e5, 6.0e6);
  FlowPlaces p(origin, origin + PointDp(10, 0));
  const PointDp square[] = {origin + PointDp(2, -1), origin + PointDp(6, -1), origin + PointDp(6, 1),
                            origin + PointDp(2, 1)};
  p.add_polygon(square, 4, 1e-3);
  ASSERT_EQ(p.stretches.size(), 1u);
  EXPECT_NEAR(p.stretches[0].first, 0.2, 1e-9);
  EXPECT_NEAR(p.stretches[0].second, 0.6, 1e-9);
  EXPECT_EQ(p.crossings.size(), 2u);
  // A disc of radius 2 about x = 5: from 3 to 7; one that covers the
  // segment's end: up to it.
  FlowPlaces q(PointDp(0, 0), PointDp(10, 0));
  q.add_disc(PointDp(5, 0), 2.0, 1e-3);
  q.add_disc(PointDp(10, 0), 1.0, 1e-3);
  ASSERT_EQ(q.stretches.size(), 2u);
  EXPECT_NEAR(q.stretches[0].first, 0.3, 1e-12);
  EXPECT_NEAR(q.stretches[0].second, 0.7, 1e-12);
  EXPECT_NEAR(q.stretches[1].first, 0.9, 1e-12);
  EXPECT_EQ(q.stretches[1].second, 1.0);
}

// Two quantities over a segment of length 10 along x: the first has a
// uniform discharge q across the segment and a stream function that jumps
// by J where it crosses the line x = 4 (it counts q times the length plus
// J); the second carries q2 x across it (a rain) and has a stream function
// that counts nothing.
TEST(FlowPlaces, TheCorrectionTakesOutTheJumpAndAddsTheFlowOfAStretch) {
  const double q = 0.3, J = 7.5, q2 = 0.02;
  FlowPlaces p(PointDp(0, 0), PointDp(10, 0));
  p.add_line(PointDp(4, -1), PointDp(4, 1), 1e-6);
  p.add_whole();
  const FlowPsi psi = [&](PointDp a, PointDp b, double* out) {
    out[0] = q * (b.real() - a.real()) + ((a.real() < 4.0 && b.real() > 4.0) ? J : 0.0);
    out[1] = 0.0;
  };
  const FlowAcross across = [&](PointDp z, double* out) {
    out[0] = q;
    out[1] = q2 * z.real();
  };
  double out[2] = {0.0, 0.0};
  flow_correction(p, 2, psi, across, out);
  EXPECT_NEAR(out[0], -J, 1e-12);
  EXPECT_NEAR(out[1], q2 * 50.0, 1e-12);
  // Without the crossing the stream function counted the first one right.
  FlowPlaces none(PointDp(0, 0), PointDp(10, 0));
  double zero[2] = {0.0, 0.0};
  flow_correction(none, 2, psi, across, zero);
  EXPECT_EQ(zero[0], 0.0);
  EXPECT_EQ(zero[1], 0.0);
}

// A discharge peaked 0.01 off the middle of a segment of length 200 (a
// well close to a wall): the integral of e / (x^2 + e^2) is 2 atan(L/(2e)).
TEST(FlowPlaces, APeakedDischargeIsIntegratedToTheAccuracyOfTheRest) {
  const double e = 0.01;
  FlowPlaces p(PointDp(-100, 0), PointDp(100, 0));
  p.add_whole();
  double out = 0.0;
  flow_correction(
      p, 1, [](PointDp, PointDp, double* v) { v[0] = 0.0; },
      [&](PointDp z, double* v) { v[0] = e / (z.real() * z.real() + e * e); }, &out);
  EXPECT_NEAR(out, 2.0 * std::atan(100.0 / e), 1e-8 * kPi);
}

// Each family whose elements take in or give off water along their lines,
// or over areas, says where; the others say that their stream function
// holds (and a family cannot be added without saying one or the other: the
// entry does not compile without it).
TEST(FlowPlaces, TheFamiliesWithLinesOrAreasStateTheirPlaces) {
  for (const Family* f : {&kGivenFamily, &kWellFamily, &kDrootFamily, &kArelFamily, &kVarelFamily, &kCurviFamily,
                          &kBesselFamily, &kWarelFamily}) {
    SCOPED_TRACE(f->name);
    EXPECT_NE(f->flow.places, nullptr);
    EXPECT_NE(f->flow.omega, nullptr);
    EXPECT_NE(f->flow.discharge, nullptr);
  }
  for (const Family* f : {&kLinesinkFamily, &kDoubletFamily, &kReferenceFamily, &kZoneFamily})
    EXPECT_EQ(f->flow.places, nullptr) << f->name;
}

}  // namespace
