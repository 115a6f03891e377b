#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "gui/model/BoundingPolygon.h"
#include "gui/model/PlanarGeometry.h"

using aem::WorldPoint;

TEST(LineIntersection, LinesMeetUnlessTheyAreParallel) {
  const struct {
    WorldPoint p1, p2, q1, q2;
    int found;
    WorldPoint at;
  } cases[] = {
      {{0, 0}, {1, 0}, {2, -1}, {2, 1}, 1, {2, 0}},    // x axis and a vertical
      {{2, -1}, {2, 1}, {0, 0}, {1, 0}, 1, {2, 0}},    // the other way round
      {{0, 0}, {1, 1}, {0, 2}, {1, 1}, 1, {1, 1}},     // oblique lines
      {{0, 0}, {1, 1}, {0, 1}, {1, 2}, 0, {}},         // parallel oblique lines
      {{1, 0}, {1, 5}, {1, 2}, {1, 3}, 0, {}},         // two vertical lines, even coinciding
      {{0, 3}, {4, 3}, {1, 5}, {2, 5}, 0, {}},         // two horizontal lines
  };
  for (const auto& c : cases) {
    WorldPoint out(-99, -99);
    EXPECT_EQ(aem::LineIntersection(c.p1, c.p2, c.q1, c.q2, out), c.found);
    if (c.found == 1) {
      EXPECT_NEAR(out.real(), c.at.real(), 1e-12);
      EXPECT_NEAR(out.imag(), c.at.imag(), 1e-12);
    }
  }
}

TEST(SegmentIntersection, OnlyACrossingStrictlyInsideBothSegmentsCounts) {
  const struct {
    WorldPoint p1, p2, q1, q2;
    int found;
    WorldPoint at;
  } cases[] = {
      {{0, 0}, {2, 2}, {0, 2}, {2, 0}, 1, {1, 1}},      // a cross
      {{0, 0}, {1, 1}, {1, 1}, {2, 0}, 0, {}},          // touching at an end
      {{1, -1}, {1, 1}, {0, 0}, {3, 0}, 1, {1, 0}},     // vertical and horizontal
      {{0, 0}, {4, 0}, {1, 0}, {3, 0}, 0, {}},          // along a shared edge
      {{0, 0}, {1, 1}, {2, 0}, {3, -1}, 0, {}},         // the lines meet outside the segments
      {{0, 0}, {2, 2}, {2, 0}, {1.5, 0.5}, 0, {}},      // one segment ends before the crossing
  };
  for (const auto& c : cases) {
    WorldPoint out(-99, -99);
    EXPECT_EQ(aem::SegmentIntersection(c.p1, c.p2, c.q1, c.q2, out), c.found) << c.p1 << c.p2 << c.q1 << c.q2;
    if (c.found == 1) {
      EXPECT_NEAR(out.real(), c.at.real(), 1e-12);
      EXPECT_NEAR(out.imag(), c.at.imag(), 1e-12);
    }
  }
}

TEST(ProjectOntoLine, APointMovesToTheFootOfItsPerpendicular) {
  WorldPoint p(1, 5);
  aem::ProjectOntoLine(p, {0, 0}, {2, 0});
  EXPECT_NEAR(p.real(), 1.0, 1e-12);
  EXPECT_NEAR(p.imag(), 0.0, 1e-12);
  WorldPoint q(3, 1);
  aem::ProjectOntoLine(q, {0, 0}, {2, 2});
  EXPECT_NEAR(q.real(), 2.0, 1e-12);
  EXPECT_NEAR(q.imag(), 2.0, 1e-12);
  WorldPoint r(7, -4);
  aem::ProjectOntoLine(r, {3, 3}, {3, 3});
  EXPECT_EQ(r, WorldPoint(3, 3));
}

TEST(CompanionPoint, IsTheSquareOfThePrincipalLogarithm) {
  const double pi = std::numbers::pi;
  const struct {
    WorldPoint z, w;
  } cases[] = {
      {{std::numbers::e, 0}, {1, 0}},
      {{0, 1}, {-pi * pi / 4, 0}},
      {{-1, 0}, {-pi * pi, 0}},
      {{-1, -0.0}, {-pi * pi, 0}},  // the angle on the negative axis is +pi
      {{0, 0}, {0, 0}},             // the origin has no logarithm
  };
  for (const auto& c : cases) {
    const WorldPoint w = aem::CompanionPoint(c.z);
    EXPECT_NEAR(w.real(), c.w.real(), 1e-12) << c.z;
    EXPECT_NEAR(w.imag(), c.w.imag(), 1e-12) << c.z;
  }
  // Against the closed form (ln r + i a)^2 at a general point.
  const WorldPoint z(3.0, -4.0);
  const double l = std::log(5.0), a = std::atan2(-4.0, 3.0);
  const WorldPoint w = aem::CompanionPoint(z);
  EXPECT_NEAR(w.real(), l * l - a * a, 1e-13);
  EXPECT_NEAR(w.imag(), 2.0 * l * a, 1e-13);
}
