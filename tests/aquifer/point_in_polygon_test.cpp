// Point-in-polygon tests of the polygon store against an independent
// crossing-number test, and the boundary cases each test decides its own
// way.
#include <cmath>
#include <random>
#include <vector>

#include "aquifer/aquifer_fixture.h"

namespace {

using PointInPolygon = AquiferTest;

// Even-odd crossing number of a horizontal ray (the reference test).
bool crossing_number(PointDp z, const std::vector<PointDp>& v) {
  bool inside = false;
  const size_t n = v.size();
  for (size_t i = 0, j = n - 1; i < n; j = i++) {
    const PointDp a = v[i], b = v[j];
    if ((a.imag() > z.imag()) != (b.imag() > z.imag())) {
      const double x = a.real() + (z.imag() - a.imag()) * (b.real() - a.real()) / (b.imag() - a.imag());
      if (z.real() < x) inside = !inside;
    }
  }
  return inside;
}

double distance_to_boundary(PointDp z, const std::vector<PointDp>& v) {
  double best = 1e300;
  for (size_t i = 0; i < v.size(); ++i) {
    const PointDp a = v[i], b = v[(i + 1) % v.size()];
    const double t = std::clamp(std::real((z - a) * std::conj(b - a)) / std::norm(b - a), 0.0, 1.0);
    best = std::min(best, std::abs(z - (a + t * (b - a))));
  }
  return best;
}

// A random star-shaped (hence simple) polygon around the origin, in either
// orientation.
std::vector<PointDp> random_polygon(std::mt19937& rng) {
  std::uniform_int_distribution<int> count(3, 40);
  std::uniform_real_distribution<double> angle(0.0, 2 * std::acos(-1.0));
  std::uniform_real_distribution<double> radius(0.2, 1.0);
  const int n = count(rng);
  std::vector<double> angles(n);
  for (double& a : angles) a = angle(rng);
  std::sort(angles.begin(), angles.end());
  std::vector<PointDp> v;
  for (double a : angles) v.push_back(std::polar(radius(rng), a));
  if (rng() % 2) std::reverse(v.begin(), v.end());
  return v;
}

TEST_F(PointInPolygon, AllTestsAgreeWithTheCrossingNumberOnRandomPolygons) {
  std::mt19937 rng(20240611);
  std::uniform_real_distribution<double> coordinate(-1.2, 1.2);
  int inside_seen = 0, outside_seen = 0;
  for (int trial = 0; trial < 200; ++trial) {
    bn_reset();
    const std::vector<PointDp> v = random_polygon(rng);
    const int p = polygon(v, "R");
    ASSERT_EQ(p, 1);
    std::vector<PointSp> vs;
    for (const PointDp& z : v) vs.emplace_back(static_cast<float>(z.real()), static_cast<float>(z.imag()));
    for (int k = 0; k < 60; ++k) {
      const PointDp z(coordinate(rng), coordinate(rng));
      // Away from the boundary, so that no tolerance decides.
      if (distance_to_boundary(z, v) < 1e-2) continue;
      const bool expected = crossing_number(z, v);
      (expected ? inside_seen : outside_seen)++;
      const PointSp zs(static_cast<float>(z.real()), static_cast<float>(z.imag()));
      EXPECT_EQ(bn_point_inside(z, p, 1.0e-5), expected) << "trial " << trial;
      EXPECT_EQ(!bn_point_outside(z, p, 1.0e-5), expected) << "trial " << trial;
      EXPECT_EQ(bn_point_in_node_list(z, static_cast<int>(v.size()), v.data()), expected) << "trial " << trial;
      EXPECT_EQ(bn_point_in_vertex_list(zs, static_cast<int>(vs.size()), vs.data()), expected) << "trial " << trial;
      EXPECT_EQ(lfbnbnind(z, p, 1), expected) << "trial " << trial;
      EXPECT_EQ(lfbninside(zs, static_cast<int>(vs.size()), vs.data(), 1), expected) << "trial " << trial;
    }
  }
  EXPECT_GT(inside_seen, 1000);
  EXPECT_GT(outside_seen, 1000);
}

TEST_F(PointInPolygon, BoundaryPointsAnswerAsEachTestDefinesThem) {
  const int p = square(0, 0, 10, "SQ");
  const double tol = 1.0e-5;  // 5.0e-5 around each vertex of a side of 10
  struct Case {
    PointDp z;
    bool inside;
    const char* why;
  } cases[] = {
      {{5, 0}, true, "on a side: first pass"},
      {{10, 4}, true, "on a side"},
      {{10 + 3e-5, -1e-5}, true, "just outside, within the vertex tolerance, lower-right"},
      {{10 + 3e-5, 10 + 1e-5}, false, "within the vertex tolerance but in the upper-right corner region"},
      {{-3e-5, -1e-5}, false, "within the vertex tolerance but in the lower-left corner region"},
      {{-2e-5, 1e-5}, true, "left of xmin, within the vertex tolerance of (0,0)"},
      {{-1, 5}, false, "left of xmin between ymin and ymax: the argument sum"},
      {{5, -1e-3}, false, "just below a side, beyond the tolerance"},
  };
  for (const Case& c : cases) EXPECT_EQ(bn_point_inside(c.z, p, tol), c.inside) << c.why;
  // The shifted test counts a point just outside a side as inside.
  EXPECT_FALSE(bn_point_outside(PointDp(5, -1e-6), p, tol));
  EXPECT_TRUE(bn_point_outside(PointDp(5, -1e-2), p, tol));
}

TEST_F(PointInPolygon, APolygonWithoutVerticesContainsNoPoint) {
  const PointDp z(0, 0);
  EXPECT_FALSE(bn_point_inside(z, 7, 1.0e-5));
  EXPECT_FALSE(bn_point_in_node_list(z, 0, nullptr));
  EXPECT_FALSE(bn_point_in_vertex_list(PointSp(0, 0), 0, nullptr));
  EXPECT_FALSE(lfbninside(PointSp(0, 0), 0, nullptr, 0));
  EXPECT_FALSE(lfbnbnind(z, 7, 0));
}

TEST_F(PointInPolygon, RayTestsReportOnSidePointsByTheirFlag) {
  const int p = square(0, 0, 10, "SQ");
  const PointSp vs[4] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  EXPECT_FALSE(lfbnbnind(PointDp(5, 0), p, 1));
  EXPECT_TRUE(lfbnbnind(PointDp(5, 0), p, 0));
  EXPECT_FALSE(lfbninside(PointSp(10, 5), 4, vs, 1));
  EXPECT_TRUE(lfbninside(PointSp(10, 5), 4, vs, 0));
}

TEST_F(PointInPolygon, UndecidableRayTestIsReportedAndAnswersFalse) {
  const int p = square(0, 0, 1, "SQ");
  // A tolerance larger than any side makes every direction nearly parallel.
  bn_tolerance() = 100.0;
  core_output_take();
  EXPECT_FALSE(lfbnbnind(PointDp(0.5, 0.5), p, 0));
  EXPECT_EQ(core_output_take(),
            "+++routine lfbnbnind could not decide within   18 tries\n"
            "whether point is inside boundary. process aborted; errors may result+++\n");
}

TEST_F(PointInPolygon, VertexListCircle) {
  const PointSp v[4] = {{0, 0}, {2, 0}, {2, 2}, {0, 2}};
  PointSp centre;
  float inner = -1, outer = -1;
  bn_vertex_list_circle(centre, inner, outer, 4, v);
  EXPECT_EQ(centre, PointSp(1, 1));
  EXPECT_FLOAT_EQ(inner, 1.0f);
  EXPECT_FLOAT_EQ(outer, std::sqrt(2.0f));
  inner = outer = -1;
  bn_vertex_list_circle(centre, inner, outer, 0, v);
  EXPECT_EQ(centre, PointSp(0, 0));
  EXPECT_EQ(inner, -1.0f);
}

TEST_F(PointInPolygon, CachePrimeMarksVerticesAndSidesByDistance) {
  // A square of side 1000: the mean side is 1000.
  const int p = square(0, 0, 1000, "BIG");
  // Default factors: vertex hits within 1.0e-7 x 1000 = 1.0e-4, never a side.
  bn_cache_prime(PointDp(500, 0));
  EXPECT_FALSE(bn_side_cache_flag(PointDp(500, 0), p));
  bn_cache_prime(PointDp(1000, 5e-5));
  EXPECT_TRUE(bn_vertex_cache_flag(PointDp(1000, 5e-5), p));
  EXPECT_TRUE(bn_vertex_cache_match(PointDp(1000, 5e-5), 2, p));
  // Pinned entries survive the clears of the kernels until the release.
  bn_vertex_cache_clear();
  EXPECT_TRUE(bn_vertex_cache_flag(PointDp(1000, 5e-5), p));
  bn_cache_release();
  EXPECT_FALSE(bn_vertex_cache_flag(PointDp(1000, 5e-5), p));
  // A side factor of 1.0e-3 gives a side tolerance of 1 length unit: a
  // point 0.5 from side 1 is on it, a point 2 away is not.
  bn_side_factor() = 1.0e-3;
  bn_setup_polygon(p);
  bn_cache_prime(PointDp(300, 0.5));
  EXPECT_TRUE(bn_side_cache_match(PointDp(300, 0.5), 1, p));
  bn_cache_prime(PointDp(300, 2.0));
  EXPECT_FALSE(bn_side_cache_flag(PointDp(300, 2.0), p));
  bn_cache_release();
  // Unpinned entries are cleared by the kernels' clears.
  bn_side_cache_store(PointDp(1, 2), 3, p);
  EXPECT_TRUE(bn_side_cache_match(PointDp(1, 2), 3, p));
  EXPECT_FALSE(bn_side_cache_match(PointDp(1, 2), 2, p));
  bn_side_cache_clear();
  EXPECT_FALSE(bn_side_cache_flag(PointDp(1, 2), p));
}

TEST_F(PointInPolygon, SideCacheFindsTheSideByItsEnds) {
  square(0, 0, 10, "A");
  const int b = square(20, 0, 10, "B");
  int side = 0, poly = 0;
  bn_side_cache_find(PointDp(25, 10), PointDp(30, 10), PointDp(20, 10), side, poly, 1e-6);
  EXPECT_EQ(poly, b);
  EXPECT_EQ(side, 3);
  EXPECT_TRUE(bn_side_cache_lookup(PointDp(25, 10), PointDp(30, 10), PointDp(20, 10), side, poly, 1e-6));
  EXPECT_FALSE(bn_side_cache_lookup(PointDp(26, 10), PointDp(30, 10), PointDp(20, 10), side, poly, 1e-6));
  bn_side_cache_find(PointDp(0, 0), PointDp(1, 1), PointDp(2, 2), side, poly, 1e-6);
  EXPECT_EQ(poly, 3);
}

}  // namespace
