// Chord and arc geometry of curvilinear elements.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <random>

#include "curvi/chord_geometry.h"
#include "curvi/curvi.h"
#include "numeric/numeric.h"

namespace {

const double kPi = std::acos(-1.0);

TEST(ChordGeometry, ArcFunctionOfTheEndAngles) {
  EXPECT_EQ(curvi_angles_to_arc(0, 0), PointDp(0, 0));
  const double t1 = 0.3, t2 = 0.7;
  const double u = std::tan(t1), v = std::tan(t2);
  const PointDp h = curvi_angles_to_arc(t1, t2);
  EXPECT_DOUBLE_EQ(h.real(), (u - v) / (2 * (u + v)));
  EXPECT_DOUBLE_EQ(h.imag(), u * v / (u + v));
  // Opposite tangents describe no arc: no division by zero.
  EXPECT_EQ(curvi_angles_to_arc(0.4, -0.4), PointDp(0, 0));
}

TEST(ChordGeometry, ArcPointSolvesItsEquation) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> u(-2.0, 2.0);
  const PointDp z1(1, 2), z2(7, -1);
  for (int k = 0; k < 200; ++k) {
    const PointDp a(u(rng), u(rng)), b(u(rng), u(rng));
    const double o = k % 3 == 0 ? 0.0 : u(rng);
    const PointDp z = curvi_arc_point(a, b, o, z1, z2);
    const PointDp local = num_line_local(z, z1, z2);
    const PointDp residual = local + b * (local * local - 1.0) - a;
    EXPECT_LT(std::abs(residual), 1e-12 * (1 + std::abs(a) + std::abs(b) * std::norm(local))) << k;
  }
  // A straight element maps to itself.
  EXPECT_EQ(curvi_arc_point(PointDp(0.5, 0), PointDp(0, 0), 0.0, PointDp(-1, 0), PointDp(1, 0)), PointDp(0.5, 0));
}

TEST(ChordGeometry, TheBulgeBoundPicksTheRoot) {
  // o = 0 takes r1 = (w - h)/2; a positive bound more than 1.0e-4 below
  // Im r1 takes the other root, one above it keeps r1.
  const PointDp a(0.2, 0.0), b(0.0, 0.5);
  const PointDp h = 1.0 / b;
  const PointDp w = std::sqrt(h * (4.0 * a + h) + 4.0);
  const PointDp r1 = (w - h) / 2.0, r2 = (-h - w) / 2.0;
  const PointDp z1(-1, 0), z2(1, 0);
  EXPECT_LT(std::abs(curvi_arc_point(a, b, 0.0, z1, z2) - r1), 1e-14);
  ASSERT_GT(r1.imag(), 0.0);
  EXPECT_LT(std::abs(curvi_arc_point(a, b, r1.imag() / 2, z1, z2) - r2), 1e-14);
  EXPECT_LT(std::abs(curvi_arc_point(a, b, r1.imag() + 1.0, z1, z2) - r1), 1e-14);
}

TEST(ChordGeometry, ProjectionBeyondTheEnd) {
  const PointDp z1(0, 0), z2(2, 0);
  PointDp p(-9, -9);
  EXPECT_FALSE(curvi_project_beyond_end(PointDp(2.00005, 0), z1, z2, p));
  EXPECT_EQ(p, PointDp(-9, -9));
  EXPECT_TRUE(curvi_project_beyond_end(PointDp(2.5, 40), z1, z2, p));
  EXPECT_NEAR(std::abs(p - PointDp(2.5, 0)), 0.0, 1e-12);
}

TEST(ChordGeometry, EndAnglesAndArcValues) {
  const PointDp z1(-1, 0), z2(1, 0);
  PointDp h;
  double s = 0, t1 = 0, t2 = 0;
  // A point above the middle: equal angles of 45 degrees, a half circle.
  curvi_end_angles(z1, PointDp(0, 1), z2, h, s, t1, t2);
  EXPECT_NEAR(t1, kPi / 4, 1e-12);
  EXPECT_NEAR(t2, kPi / 4, 1e-12);
  EXPECT_NEAR(h.real(), 0.0, 1e-12);
  EXPECT_NEAR(h.imag(), 0.5, 1e-12);
  // q = 1 / (2 |h|) = 1 here, where the square root magnifies rounding.
  EXPECT_NEAR(s, 1.0, 1e-7);
  // The arc value equals (-X'/2, Y'/2) for the adjusted local coordinate.
  curvi_end_angles(z1, PointDp(0.3, 0.2), z2, h, s, t1, t2);
  EXPECT_NEAR(h.real(), -0.15, 1e-12);
  EXPECT_NEAR(h.imag(), 0.1, 1e-12);
  EXPECT_NEAR(s, (h.imag() / std::abs(h)) * (1 / (2 * std::abs(h)) - std::sqrt(1 / (4 * std::norm(h)) - 1)), 1e-12);
  // At the end z2: X' = 1.00001, Y' = 0.00001.
  curvi_end_angles(z1, z2, z2, h, s, t1, t2);
  EXPECT_DOUBLE_EQ(t2, std::atan(0.00001 / (1 - 1.00001)));
  EXPECT_DOUBLE_EQ(t1, std::atan(0.00001 / 2.00001));
  curvi_end_angles(z1, z1, z2, h, s, t1, t2);
  EXPECT_DOUBLE_EQ(t1, std::atan(0.00001 / (1 - 1.00001)));
}

TEST(ChordGeometry, EndAngleTest) {
  const PointDp z1(0, 0), z2(2, 0);
  // At z2 the direction to (2, 1) is 90 degrees from the chord.
  EXPECT_TRUE(curvi_end_angle_test(PointDp(2, 1), z1, z2, kPi / 2 - 1e-9));
  EXPECT_FALSE(curvi_end_angle_test(PointDp(2, 1), z1, z2, kPi / 2 + 1e-9));
  EXPECT_TRUE(curvi_end_angle_test(PointDp(3, 0.001), z1, z2, 3.0));
}

TEST(ChordGeometry, DirectionSectors) {
  const PointDp z1(0, 0), z2(2, 0), o(1, 0);
  auto sector = [&](double theta) { return curvi_direction_sector(z1, z2, o, o + std::polar(1.0, theta)); };
  EXPECT_EQ(curvi_direction_sector(z1, z2, o, o), 1);
  EXPECT_EQ(sector(0.0), 5);
  EXPECT_EQ(curvi_direction_sector(z1, z2, o, PointDp(0, 0)), 3);  // the opposite way, theta = pi
  EXPECT_EQ(sector(kPi / 2), 3);
  EXPECT_EQ(sector(-kPi / 2), 7);
  EXPECT_EQ(sector(-2.0), 8);
  EXPECT_EQ(sector(0.5), 5);
  EXPECT_EQ(sector(1.0), 4);
  EXPECT_EQ(sector(2.5), 2);
  EXPECT_EQ(sector(-0.5), 6);
  EXPECT_EQ(sector(-1.0), 7);
  EXPECT_EQ(sector(-3.0), 1);
}

TEST(ChordGeometry, NearestArcPoint) {
  const PointDp z1(0, 0), z2(2, 0);
  PointDp p;
  double d = 0;
  EXPECT_FALSE(curvi_nearest_arc_point(PointDp(10, 0), z1, z2, PointDp(0, 0.3), 0.0, p, d, 1.0));
  EXPECT_EQ(p, z2);
  EXPECT_DOUBLE_EQ(d, 8.0);
  EXPECT_FALSE(curvi_nearest_arc_point(PointDp(-3, 1), z1, z2, PointDp(0, 0), 0.0, p, d, 1.0));
  EXPECT_EQ(p, z1);
  // A straight element: the foot of the perpendicular.
  EXPECT_TRUE(curvi_nearest_arc_point(PointDp(1.5, 0.1), z1, z2, PointDp(0, 0), 0.0, p, d, 0.2));
  EXPECT_NEAR(std::abs(p - PointDp(1.5, 0)), 0.0, 1e-12);
  EXPECT_NEAR(d, 0.1, 1e-12);
  // On a curved element the point found lies on the element: F is real.
  curvi_nearest_arc_point(PointDp(1.2, 0.5), z1, z2, PointDp(0, 0.3), 0.0, p, d, 1.0);
  const PointDp local = num_line_local(p, z1, z2);
  EXPECT_NEAR((local + PointDp(0, 0.3) * (local * local - 1.0)).imag(), 0.0, 1e-12);
}

}  // namespace
