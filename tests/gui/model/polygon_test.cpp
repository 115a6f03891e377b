// Polygon queries: sides, nodes, containment, crossing sides, shapes and
// segments along the boundary.
#include <gtest/gtest.h>

#include <vector>

#include "gui/model/Polygon.h"
#include "gui/model/Segment.h"
#include "model_fixture.h"

using aem::Polygon_c;
using aem::Segment_c;
using aem::WorldPoint;

namespace {

Polygon_c Make(const std::vector<WorldPoint>& nodes, const char* key = "P") {
  return Polygon_c(nodes.data(), static_cast<int>(nodes.size()), key);
}

}  // namespace

class PolygonQueries : public ModelTest {};

TEST_F(PolygonQueries, FindSideTakesTheClosingSideFirstAndOnlyProjectionsInsideASide) {
  Polygon_c square(nullptr, 0, "S");
  const std::vector<WorldPoint> nodes = Square(0, 0, 10);
  Polygon_c p(nodes.data(), 4, "S");
  WorldPoint foot;
  int side = -1;
  // Near the closing side (node 3 to node 0, the line x = 0).
  ASSERT_TRUE(p.FindSide({0.05, 5}, foot, 0.1, side));
  EXPECT_EQ(side, 3);
  EXPECT_NEAR(foot.real(), 0.0, 1e-12);
  EXPECT_NEAR(foot.imag(), 5.0, 1e-12);
  // Near side 0 and the closing side at once: the closing side answers.
  ASSERT_TRUE(p.FindSide({0.05, 0.05}, foot, 0.1, side));
  EXPECT_EQ(side, 3);
  // Side 1 (x = 10).
  ASSERT_TRUE(p.FindSide({10.02, 7}, foot, 0.1, side));
  EXPECT_EQ(side, 1);
  // Exactly at a node the projection falls at a side's end: no side.
  EXPECT_FALSE(p.FindSide({10, 10}, foot, 0.1, side));
  // Beyond a side's end, on its line.
  EXPECT_FALSE(p.FindSide({10, 10.05}, foot, 0.1, side));
  EXPECT_FALSE(p.FindSide({5, 0.5}, foot, 0.1, side));
  // Fewer than three nodes have no sides to find.
  Polygon_c two = Make({{0, 0}, {10, 0}});
  EXPECT_FALSE(two.FindSide({5, 0.01}, foot, 0.1, side));
  EXPECT_FALSE(square.NearNode({0, 0}, 1.0));
}

TEST_F(PolygonQueries, PickNodeCyclesThroughCoincidentNodes) {
  Polygon_c p = Make({{0, 0}, {5, 0}, {10, 0}, {10, 10}, {5, 5}, {10, 0}, {0, 10}});
  WorldPoint at;
  int index = 2;
  ASSERT_TRUE(p.PickNode({10.01, 0}, at, index, 0.1));
  EXPECT_EQ(index, 5);
  ASSERT_TRUE(p.PickNode({10.01, 0}, at, index, 0.1));
  EXPECT_EQ(index, 2);
  EXPECT_EQ(at, WorldPoint(10, 0));
  // A single node within the tolerance is found again with its own index.
  index = 3;
  ASSERT_TRUE(p.PickNode({10, 10.05}, at, index, 0.1));
  EXPECT_EQ(index, 3);
  EXPECT_FALSE(p.PickNode({50, 50}, at, index, 0.1));
}

TEST_F(PolygonQueries, SelfIntersectionIsAProperCrossingOfTwoSides) {
  EXPECT_FALSE(Make(Square(0, 0, 10)).IsSelfIntersecting());
  // Two adjacent nodes swapped: a bow tie.
  EXPECT_TRUE(Make({{0, 0}, {10, 0}, {0, 10}, {10, 10}}).IsSelfIntersecting());
  // The closing side crossing an open side.
  EXPECT_TRUE(Make({{0, 0}, {10, 10}, {10, 0}, {0, 10}}).IsSelfIntersecting());
  // A triangle never crosses itself.
  EXPECT_FALSE(Make({{0, 0}, {10, 0}, {0, 10}}).IsSelfIntersecting());
}

TEST_F(PolygonQueries, ShapesAreTheSameWhateverTheOrderOfTheNodes) {
  const Polygon_c a = Make(Square(0, 0, 10));
  const Polygon_c b = Make({{10, 10}, {0, 0}, {0, 10}, {10, 0}});
  const Polygon_c c = Make({{0, 0}, {10, 0}, {10, 10}});
  const Polygon_c d = Make(Square(0, 0, 11));
  EXPECT_TRUE(a.SameShape(b));
  EXPECT_FALSE(a.SameShape(c));
  EXPECT_FALSE(a.SameShape(d));
  Polygon_c e(nullptr, 0, "E"), f(nullptr, 0, "F");
  EXPECT_TRUE(e.SameShape(f));
}

TEST_F(PolygonQueries, NodesOutsideTheListAreAtTheOriginAndAPolygonIsInEveryLayer) {
  const Polygon_c p = Make({{3, 4}, {5, 4}, {5, 6}});
  EXPECT_EQ(p.NodePoint(3), WorldPoint(0, 0));
  EXPECT_EQ(p.NodePoint(-1), WorldPoint(0, 0));
  EXPECT_EQ(p.NodePoint(2), WorldPoint(5, 6));
  for (int layer = 1; layer <= 6; ++layer) {
    EXPECT_TRUE(p.IsInLayer(layer, 0));
    EXPECT_TRUE(p.IsInLayer(layer, 1));
  }
  EXPECT_EQ(p.GetOwner(), nullptr);
}

TEST_F(PolygonQueries, ContainmentComesFromTheCore) {
  const Polygon_c p = Make({{0, 0}, {10, 0}, {10, 10}, {5, 2}, {0, 10}});
  EXPECT_TRUE(p.ContainsPoint({5, 1}));
  EXPECT_TRUE(p.ContainsPoint({9, 8}));
  EXPECT_FALSE(p.ContainsPoint({5, 8}));  // in the notch
  EXPECT_FALSE(p.ContainsPoint({-1, 5}));
}

TEST_F(PolygonQueries, CrossedSidesAreFoundNewestFirst) {
  const Polygon_c closed = Make(Square(0, 0, 10));
  WorldPoint c;
  int index = -1;
  // The segment crosses side 0 (y = 0) and side 2 (y = 10): side 2 is
  // newer.
  ASSERT_TRUE(closed.FindCrossedSide({5, -5}, {5, 15}, c, index));
  EXPECT_EQ(index, 3);
  EXPECT_NEAR(c.imag(), 10.0, 1e-12);
  // Only the closing side (x = 0).
  ASSERT_TRUE(closed.FindCrossedSide({-5, 5}, {5, 5}, c, index));
  EXPECT_EQ(index, 0);
  EXPECT_FALSE(closed.FindCrossedSide({2, 2}, {8, 8}, c, index));
}

TEST_F(PolygonQueries, APolygonInsideAnotherAndPolygonsThatOverlap) {
  Polygon_c outer = Make(Square(0, 0, 100));
  Polygon_c inner = Make(Square(20, 20, 30));
  Polygon_c across = Make(Square(80, 80, 40));
  Polygon_c apart = Make(Square(200, 200, 10));
  Polygon_c sharing = Make(Square(0, 0, 50));  // inside, two sides on the outer boundary
  EXPECT_TRUE(inner.IsInside(&outer));
  EXPECT_TRUE(sharing.IsInside(&outer));
  EXPECT_FALSE(across.IsInside(&outer));
  EXPECT_FALSE(outer.IsInside(&inner));
  EXPECT_TRUE(inner.IsWhollyInside(&outer));
  EXPECT_TRUE(across.IsWhollyInside(&outer));
  EXPECT_FALSE(apart.IsWhollyInside(&outer));
}

TEST_F(PolygonQueries, SegmentsAlongAndTouchingTheBoundary) {
  const Polygon_c p = Make(Square(0, 0, 100));
  EXPECT_TRUE(p.SegmentAlongBoundary(Segment_c({0, 0}, {100, 0}), 0.001));
  EXPECT_TRUE(p.SegmentAlongBoundary(Segment_c({20, 100}, {70, 100}), 0.001));
  // Both ends on the boundary, but the segment cuts across.
  EXPECT_FALSE(p.SegmentAlongBoundary(Segment_c({0, 0}, {100, 100}), 0.001));
  // Around a corner: the ends lie on two sides, the middle does not.
  EXPECT_FALSE(p.SegmentAlongBoundary(Segment_c({90, 0}, {100, 10}), 0.001));
  EXPECT_TRUE(p.SegmentTouchesBoundary(Segment_c({50, 50}, {100, 40}), 0.001));
  EXPECT_FALSE(p.SegmentTouchesBoundary(Segment_c({50, 50}, {60, 40}), 0.001));
}

TEST_F(PolygonQueries, SegmentsInsideAndTouchingAPolygon) {
  Polygon_c p = Make({{0, 0}, {100, 0}, {100, 100}, {50, 20}, {0, 100}});
  // Both ends inside, but the segment leaves the polygon through the notch
  // between them: the sample points every 10 units find it.
  EXPECT_FALSE(Segment_c({10, 60}, {90, 60}).IsInside(&p));
  EXPECT_TRUE(Segment_c({10, 60}, {90, 60}).Touches(&p));
  EXPECT_TRUE(Segment_c({10, 10}, {90, 10}).IsInside(&p));
  EXPECT_FALSE(Segment_c({200, 10}, {300, 10}).Touches(&p));
  WorldPoint q(0.5, 0.2);
  EXPECT_TRUE(Segment_c({0, 0}, {10, 0}).SnapToEnd(q, 1.0));
  EXPECT_EQ(q, WorldPoint(0, 0));
}
