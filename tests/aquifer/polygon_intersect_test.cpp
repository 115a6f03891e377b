// Intersection pieces, the within test, crossings, sides along a segment
// and side lists.
#include <algorithm>
#include <cmath>
#include <vector>

#include "aquifer/aquifer_fixture.h"

namespace {

using PolygonPairs = AquiferTest;

struct Pieces {
  std::vector<double> areas;
  std::vector<int> counts;
  int calls = 0;
};

// The whole enumeration of the pieces of a and b.
Pieces intersect_all(int a, int b) {
  Pieces result;
  bn_isect_reset();
  int m = 1;
  bool found = false, done = false;
  while (!done && result.calls < 50) {
    bn_intersect(m, a, b, found, done);
    ++result.calls;
    if (found) {
      result.areas.push_back(isect_area());
      result.counts.push_back(bn_isect_vertex_count());
    }
    ++m;
  }
  return result;
}

TEST_F(PolygonPairs, IdenticalPolygonsGiveTheWholePolygon) {
  const int a = square(0, 0, 4, "A");
  const int b = square(0, 0, 4, "B");
  for (int other : {a, b}) {
    const Pieces p = intersect_all(a, other);
    ASSERT_EQ(p.areas.size(), 1u);
    EXPECT_EQ(p.calls, 1);
    EXPECT_EQ(p.counts[0], 4);
    EXPECT_DOUBLE_EQ(p.areas[0], 16.0);
  }
}

TEST_F(PolygonPairs, NestedPolygonsGiveTheInnerOne) {
  const int outer = square(0, 0, 10, "OUT");
  const int inner = polygon({{2, 2}, {6, 3}, {5, 7}, {3, 6}}, "IN");
  const double inner_area = bn_area(inner);
  // A within B: the trace runs round A and closes at its start.
  Pieces p = intersect_all(inner, outer);
  ASSERT_EQ(p.areas.size(), 1u);
  EXPECT_EQ(p.counts[0], 4);
  EXPECT_NEAR(p.areas[0], inner_area, 1e-9);
  // B within A: a copy of B on the first call, and the enumeration ends.
  p = intersect_all(outer, inner);
  ASSERT_EQ(p.areas.size(), 1u);
  EXPECT_EQ(p.calls, 1);
  EXPECT_NEAR(p.areas[0], inner_area, 1e-9);
}

TEST_F(PolygonPairs, DisjointPolygonsGiveNothing) {
  const int a = square(0, 0, 1, "A");
  const int b = square(5, 5, 1, "B");
  bn_isect_reset();
  int m = 1;
  bool found = true, done = false;
  bn_intersect(m, a, b, found, done);
  EXPECT_FALSE(found);
  EXPECT_TRUE(done);
}

TEST_F(PolygonPairs, OverlappingSquaresGiveTheirCommonSquare) {
  const int a = square(0, 0, 2, "A");
  const int b = square(1, 1, 2, "B");
  for (auto [first, second] : {std::pair{a, b}, std::pair{b, a}}) {
    const Pieces p = intersect_all(first, second);
    ASSERT_EQ(p.areas.size(), 1u);
    EXPECT_NEAR(p.areas[0], 1.0, 1e-6);
  }
}

TEST_F(PolygonPairs, APolygonCrossingBothArmsOfAUGivesTwoPieces) {
  const int u = polygon({{0, 0}, {3, 0}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}}, "U");
  const int bar = polygon({{-1, 2}, {4, 2}, {4, 2.5}, {-1, 2.5}}, "BAR");
  const Pieces p = intersect_all(u, bar);
  ASSERT_EQ(p.areas.size(), 2u);
  EXPECT_NEAR(p.areas[0], 0.5, 1e-6);
  EXPECT_NEAR(p.areas[1], 0.5, 1e-6);
}

TEST_F(PolygonPairs, WithinTestReportsNestingAndCrossing) {
  const int outer = square(0, 0, 10, "OUT");
  const int inner = square(2, 2, 3, "IN");
  const int across = square(8, 8, 4, "ACROSS");
  const int away = square(20, 20, 1, "AWAY");
  bool crossing = true;
  EXPECT_TRUE(bn_polygon_within(inner, outer, crossing));
  EXPECT_FALSE(crossing);
  EXPECT_FALSE(bn_polygon_within(outer, inner, crossing));
  EXPECT_FALSE(crossing);
  EXPECT_FALSE(bn_polygon_within(across, outer, crossing));
  EXPECT_TRUE(crossing);
  EXPECT_FALSE(bn_polygon_within(away, outer, crossing));
  EXPECT_FALSE(crossing);
  EXPECT_FALSE(bn_polygon_within(outer, outer, crossing));
}

TEST_F(PolygonPairs, SegmentCrossings) {
  PointDp x;
  EXPECT_TRUE(bn_segments_cross({0, 0}, {2, 2}, {0, 2}, {2, 0}, x));
  EXPECT_NEAR(x.real(), 1.0, 1e-12);
  EXPECT_NEAR(x.imag(), 1.0, 1e-12);
  // Collinear overlapping segments do not cross.
  EXPECT_FALSE(bn_segments_cross({0, 0}, {2, 0}, {1, 0}, {3, 0}, x));
  // Touching at an end of either segment is no crossing.
  EXPECT_FALSE(bn_segments_cross({0, 0}, {1, 1}, {1, 1}, {2, 0}, x));
  EXPECT_FALSE(bn_segments_cross({0, 0}, {2, 0}, {1, 0}, {1, 3}, x));
  EXPECT_FALSE(bn_segments_cross({0, 0}, {1, 0}, {2, -1}, {2, 1}, x));
  const int sq = square(0, 0, 2, "SQ");
  EXPECT_TRUE(bn_segment_crosses_polygon({1, 1}, {3, 1}, sq));
  EXPECT_FALSE(bn_segment_crosses_polygon({0.5, 0.5}, {1.5, 1.5}, sq));
}

TEST_F(PolygonPairs, ASegmentTouchingAVertexDoesNotCrossTheBoundary) {
  // A diamond whose right vertex (2, 0) the segment from (2, -1) to (2, 1)
  // touches from outside: both neighbours of the vertex lie on one side.
  const int diamond = polygon({{0, -1}, {2, 0}, {0, 1}, {-2, 0}}, "D");
  PointDp x;
  int j = 0;
  EXPECT_FALSE(bn_boundary_crossing({2, -1}, {2, 1}, {2, -2}, {2, 2}, x, j, diamond));
  // A traced segment leaving the polygon through the vertex crosses it
  // there (the tracing rule counts a vertex crossing on the way out).
  EXPECT_TRUE(bn_boundary_crossing({1, 0}, {3, 0}, {0, 0}, {4, 0}, x, j, diamond));
  EXPECT_NEAR(std::abs(x - PointDp(2, 0)), 0.0, 1e-9);
  // A plain crossing: the nearest of two.
  EXPECT_TRUE(bn_boundary_crossing({-3, 0.1}, {3, 0.1}, {-4, 0.1}, {4, 0.1}, x, j, diamond));
  EXPECT_LT(x.real(), 0.0);
  EXPECT_TRUE(bn_nearest_side_crossing({-3, 0.1}, {3, 0.1}, {-4, 0.1}, {4, 0.1}, x, j, diamond));
  EXPECT_LT(x.real(), 0.0);
  EXPECT_EQ(j, 3);
}

TEST_F(PolygonPairs, SegmentAlongASide) {
  const int sq = square(0, 0, 10, "SQ");
  int i = 0;
  bool same = false, opposite = false;
  double overlap = 0, area = 0;
  // Along side 2 (10,0)-(10,10), the same way, overlapping 6 units.
  EXPECT_TRUE(bn_segment_on_side({10, 2}, {10, 8}, i, sq, same, opposite, overlap, area));
  EXPECT_EQ(i, 2);
  EXPECT_TRUE(same);
  EXPECT_FALSE(opposite);
  EXPECT_NEAR(overlap, 6.0, 1e-12);
  EXPECT_DOUBLE_EQ(area, 100.0);
  // Along side 1 the other way, partly beyond its end.
  EXPECT_TRUE(bn_segment_on_side({12, 0}, {4, 0}, i, sq, same, opposite, overlap, area));
  EXPECT_EQ(i, 1);
  EXPECT_TRUE(opposite);
  EXPECT_NEAR(overlap, 6.0, 1e-12);
  EXPECT_FALSE(bn_segment_on_side({2, 1}, {8, 1}, i, sq, same, opposite, overlap, area));
  EXPECT_EQ(i, 5);
}

TEST_F(PolygonPairs, SideListsKeepGroupsApartAndCheckTheirCapacity) {
  bn_sidelist_reset(2);
  bool is_new = false;
  int n = 0;
  EXPECT_TRUE(bn_sidelist_add({0, 0}, {1, 0}, is_new, n, 1));
  EXPECT_TRUE(is_new);
  EXPECT_EQ(n, 1);
  EXPECT_TRUE(bn_sidelist_add({1, 0}, {1, 1}, is_new, n, 1));
  EXPECT_TRUE(bn_sidelist_add({0, 0}, {1, 0}, is_new, n, 1));
  EXPECT_FALSE(is_new);
  EXPECT_EQ(n, 1);
  // The same side in group 2 is a side of group 2.
  EXPECT_TRUE(bn_sidelist_add({0, 0}, {1, 0}, is_new, n, 2));
  EXPECT_TRUE(is_new);
  EXPECT_EQ(n, 1);
  EXPECT_EQ(bn_sidelist_index(1, 2), 3);
  EXPECT_EQ(bn_sidelist_end(2, 1), PointDp(1, 1));
  EXPECT_EQ(bn_sidelist_total(), 3);
  for (int k = 0; k < kBnSideListCapacity - 3; ++k)
    ASSERT_TRUE(bn_sidelist_add({double(k), 5}, {double(k), 6}, is_new, n, 2));
  EXPECT_EQ(bn_sidelist_total(), kBnSideListCapacity);
  core_output_take();
  EXPECT_FALSE(bn_sidelist_add({-1, -1}, {-2, -2}, is_new, n, 2));
  EXPECT_FALSE(is_new);
  EXPECT_EQ(bn_sidelist_count(2), kBnSideListCapacity - 2);
  EXPECT_EQ(core_output_take(), "+++maximum number of sides   5000 exceeded in bn module+++\n");
  // bn_reset empties the groups.
  bn_reset();
  EXPECT_EQ(bn_sidelist_count(1), 0);
}

// Where another polygon meets a side away from its ends: its vertices on
// the side and the crossings of its sides, as places along the side (-1 at
// the start, +1 at the end).  Square A of side 10 has side 2 from (10, 0)
// to (10, 10) and side 3 from (10, 10) to (0, 10).
struct MeetingCase {
  const char* what;
  std::vector<PointDp> other;
  int side;
  std::vector<double> places;
};

std::vector<double> meeting_places(int side, int p, int other, std::vector<PointDp>* points = nullptr) {
  double place[16];
  PointDp point[16];
  const int n = bn_side_meetings(side, p, other, place, point, 0, 16);
  if (points) points->assign(point, point + n);
  return std::vector<double>(place, place + n);
}

TEST_F(PolygonPairs, TheSidesOfAnotherPolygonMeetASideAtItsVerticesAndCrossings) {
  const MeetingCase cases[] = {
      {"T-junction: two vertices on the side", {{10, 2}, {20, 2}, {20, 6}, {10, 6}}, 2, {-0.6, 0.2}},
      {"crossing: a side crosses at its middle", {{5, 5}, {15, 5}, {15, 15}, {5, 15}}, 2, {0.0}},
      {"crossing of the next side", {{5, 5}, {15, 5}, {15, 15}, {5, 15}}, 3, {0.0}},
      {"sides along each other: the vertex inside the side", {{10, 5}, {20, 5}, {20, 15}, {10, 15}}, 2, {0.0}},
      {"corners that touch", {{10, 10}, {15, 10}, {15, 15}, {10, 15}}, 2, {}},
      {"a vertex within the tolerance of the side", {{10 + 2e-8, 2}, {20, 2}, {20, 6}}, 2, {-0.6}},
      {"a vertex clearly off the side", {{10 + 1e-6, 2}, {20, 2}, {20, 6}}, 2, {}},
      {"a polygon far away", {{30, 2}, {40, 2}, {40, 6}}, 2, {}},
  };
  for (const MeetingCase& c : cases) {
    SCOPED_TRACE(c.what);
    reset_all();
    const int a = square(0, 0, 10, "A");
    const int b = polygon(c.other, "B");
    const std::vector<double> places = meeting_places(c.side, a, b);
    ASSERT_EQ(places.size(), c.places.size());
    for (size_t k = 0; k < places.size(); ++k) EXPECT_NEAR(places[k], c.places[k], 1e-12);
    // A polygon does not meet itself.
    EXPECT_TRUE(meeting_places(c.side, a, a).empty());
  }
}

TEST_F(PolygonPairs, BothPolygonsCutTheirSidesAtTheSamePoints) {
  // Map coordinates: a square zone and a strip across its corner.
  const PointDp o(512345.25, 6012345.75);
  const int a = polygon({o, o + PointDp(400, 0), o + PointDp(400, 400), o + PointDp(0, 400)}, "A");
  const int b =
      polygon({o + PointDp(300, 100), o + PointDp(700, 130), o + PointDp(690, 530), o + PointDp(310, 470)}, "B");
  std::vector<PointDp> on_a, on_b, x;
  for (int side = 1; side <= 4; ++side) {
    meeting_places(side, a, b, &x);
    on_a.insert(on_a.end(), x.begin(), x.end());
    meeting_places(side, b, a, &x);
    on_b.insert(on_b.end(), x.begin(), x.end());
  }
  // B's bottom side crosses A's right side, and A's top side crosses B's
  // left side: two points, each the same bits from either polygon.
  ASSERT_EQ(on_a.size(), 2u);
  ASSERT_EQ(on_b.size(), 2u);
  for (const PointDp& p : on_a) EXPECT_NE(std::find(on_b.begin(), on_b.end(), p), on_b.end());
  EXPECT_NEAR(on_a[0].real(), o.real() + 400, 1e-6);
  EXPECT_NEAR(on_a[0].imag(), o.imag() + 100 + 30 * 100.0 / 400, 1e-6);
}

}  // namespace
