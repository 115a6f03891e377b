// The editing rules of polygons: drawing, inserting and removing nodes,
// the side limit, point members and area-element polygons, and the key
// rules of the container.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/model/Aquifer.h"
#include "gui/model/Polygon.h"
#include "model_fixture.h"

using aem::Polygon_c;
using aem::WorldPoint;

namespace {

// The points are copied out, so a list taken before an operation stays as it was and can be
// compared with the polygon afterwards.
std::vector<WorldPoint> Nodes(const Polygon_c& p) {
  std::vector<WorldPoint> nodes;
  for (int i = 0; i < p.NodeCount(); ++i) nodes.push_back(p.NodePoint(i));
  return nodes;
}

// A regular polygon of n nodes.
std::vector<WorldPoint> Ring(int n, double radius) {
  std::vector<WorldPoint> nodes;
  // Node 0 lies at (radius, 0) and the others follow counterclockwise. For n = 100 and radius 100
  // neighbours are about 6.28 apart, far beyond the tolerance of 0.5, so no node is taken for a
  // click on another.
  for (int i = 0; i < n; ++i) nodes.push_back(std::polar(radius, 2.0 * 3.141592653589793 * i / n));
  return nodes;
}

}  // namespace

// The outline starts empty in each test, because the framework builds a new fixture object per
// test. It belongs to the fixture and not to the container.
class PolygonDrawing : public ModelTest {
 protected:
  Polygon_c p;
  void Click(std::initializer_list<WorldPoint> points) {
    // Every click uses a tolerance of 0.5, which decides whether a point counts as an existing
    // node. The result is ignored here, so a test that cares about a refusal calls AddDrawingNode
    // itself.
    for (WorldPoint q : points) p.AddDrawingNode(q, 0.5);
  }
};

TEST_F(PolygonDrawing, ClickingTheFirstNodeAgainClosesTheOutline) {
  // The last click is about 0.22 from node 0, within the tolerance. It closes the outline without
  // becoming a node, which leaves three nodes from four clicks.
  Click({{0, 0}, {10, 0}, {10, 10}, {0.2, 0.1}});
  EXPECT_EQ(p.IsClosed(), 1);
  EXPECT_EQ(Nodes(p), (std::vector<WorldPoint>{{0, 0}, {10, 0}, {10, 10}}));
}

TEST_F(PolygonDrawing, ClickingAnEarlierNodeDropsTheNodesBeforeIt) {
  // The last click is 0.1 from node 2. The loop therefore starts at (20, 0), and nodes 0 and 1 are
  // dropped as a loose tail that is no part of it.
  Click({{0, 0}, {10, 0}, {20, 0}, {20, 10}, {10, 10}, {20.1, 0}});
  EXPECT_EQ(p.IsClosed(), 1);
  EXPECT_EQ(Nodes(p), (std::vector<WorldPoint>{{20, 0}, {20, 10}, {10, 10}}));
}

TEST_F(PolygonDrawing, ClickingTheLastNodeAgainChangesNothing) {
  // The third click is about 0.14 from the node just drawn, as a double click would be. It must
  // neither close the outline nor add a side of almost no length.
  Click({{0, 0}, {10, 0}, {10.1, 0.1}});
  EXPECT_EQ(p.IsClosed(), 0);
  EXPECT_EQ(p.NodeCount(), 2);
}

TEST_F(PolygonDrawing, ASegmentCrossingAnEarlierSideClosesAtTheCrossing) {
  // The segment from (5, 10) to (5, -5) meets side 0 at (5, 0). The crossing takes the place of
  // node 0, and the clicked point (5, -5) itself is not kept.
  Click({{0, 0}, {10, 0}, {10, 10}, {5, 10}, {5, -5}});
  EXPECT_EQ(p.IsClosed(), 1);
  EXPECT_EQ(Nodes(p), (std::vector<WorldPoint>{{5, 0}, {10, 0}, {10, 10}, {5, 10}}));
}

TEST_F(PolygonDrawing, ACrossingAtTheCrossedSidesEndNodeDoesNotDoubleIt) {
  // The new segment from (10, 10) to (9.6, -10) crosses side 0 at
  // (9.8, 0), within the tolerance of its end node 1 (10, 0).
  Click({{0, 0}, {10, 0}, {20, 0}, {20, 10}, {10, 10}, {9.6, -10}});
  ASSERT_EQ(p.IsClosed(), 1);
  const std::vector<WorldPoint> nodes = Nodes(p);
  // The four are the crossing, (20, 0), (20, 10) and (10, 10). Keeping node 1 as well would give
  // five, with two of them only 0.2 apart.
  ASSERT_EQ(nodes.size(), 4u);
  EXPECT_NEAR(nodes[0].real(), 9.8, 1e-12);
  EXPECT_NEAR(nodes[0].imag(), 0.0, 1e-12);
  EXPECT_EQ(nodes[1], WorldPoint(20, 0));
}

TEST_F(PolygonDrawing, TheClickForThe101stNodeIsRefusedAndTheDrawingAbandoned) {
  const std::vector<WorldPoint> ring = Ring(100, 100.0);
  for (WorldPoint q : ring) ASSERT_TRUE(p.AddDrawingNode(q, 0.5));
  ASSERT_EQ(p.NodeCount(), 100);
  bool added = true;
  // The centre of the ring is 100 away from every node, so this click cannot be taken for one that
  // closes the outline. It is a real request for another node and meets the limit.
  const std::string messages = Messages([&] { added = p.AddDrawingNode({0, 0}, 0.5); });
  EXPECT_FALSE(added);
  EXPECT_NE(messages.find("The maximum number of sides for a polygon is 100."), std::string::npos) << messages;
  // The refusal empties the drawing instead of keeping the 100 nodes already accepted; a caller
  // has to start again from the first node.
  EXPECT_EQ(p.NodeCount(), 0);
}

class PolygonNodes : public ModelTest {};

TEST_F(PolygonNodes, InsertingOnTheClosingSideAppendsAndOnSideZeroMakesNodeOne) {
  const std::vector<WorldPoint> square = Square(0, 0, 10);
  Polygon_c p(square.data(), 4, "P");
  // The flag is cleared by hand so that the check after the insertion shows a change made by
  // InsertNode and not one left from construction.
  p.changed = 0;
  // Side i runs from node i to the next one, so side 3 is the closing side from (0, 10) back to
  // (0, 0). Its new node goes behind node 3, at index 4, and no other index shifts.
  ASSERT_TRUE(p.InsertNode({0, 5}, 3));
  EXPECT_EQ(p.NodeCount(), 5);
  EXPECT_EQ(p.NodePoint(4), WorldPoint(0, 5));
  EXPECT_EQ(p.IsChanged(), 1);
  // A node on side 0 goes between nodes 0 and 1, so the old node 1 at (10, 0) moves up to index 2.
  // Indices held by a caller are out of date after such an insertion.
  ASSERT_TRUE(p.InsertNode({5, 0}, 0));
  EXPECT_EQ(p.NodePoint(1), WorldPoint(5, 0));
  EXPECT_EQ(p.NodePoint(2), WorldPoint(10, 0));
  // A node that would make the outline cross itself is refused.
  EXPECT_FALSE(p.InsertNode({20, 5}, 0));
  // A side from (0, 0) to (20, 5) would cut the side x = 10 at (10, 2.5). The count stays at the
  // square's four nodes plus the two inserted above.
  EXPECT_EQ(p.NodeCount(), 6);
}

TEST_F(PolygonNodes, InsertingIntoAHundredNodePolygonShowsTwoBoxesAndChangesNothing) {
  const std::vector<WorldPoint> ring = Ring(100, 100.0);
  Polygon_c p(ring.data(), 100, "P");
  const std::vector<WorldPoint> before = Nodes(p);
  bool inserted = true;
  const std::string messages = Messages([&] { inserted = p.InsertNode({99, 1}, 0); });
  EXPECT_FALSE(inserted);
  const std::size_t first = messages.find("The maximum number of sides for a polygon is 100.");
  const std::size_t second = messages.find("Node cannot be inserted; the maximum number of nodes has been reached.");
  ASSERT_NE(first, std::string::npos) << messages;
  ASSERT_NE(second, std::string::npos) << messages;
  // The general message about the limit comes before the one about the insertion.
  EXPECT_LT(first, second);
  EXPECT_EQ(Nodes(p), before);
  // The argument is the number of sides to be added: 100 + 0 is still allowed, while 100 + 1 is
  // refused with a message.
  EXPECT_TRUE(p.CheckSideLimit(0));
  EXPECT_EQ(Messages([&] { EXPECT_FALSE(p.CheckSideLimit(1)); }).empty(), false);
}

TEST_F(PolygonNodes, TrialsLeaveThePolygonAsTheyFoundIt) {
  const std::vector<WorldPoint> square = Square(0, 0, 10);
  Polygon_c p(square.data(), 4, "P");
  // The point lies outside the square, but pulling side 0 out to it crosses no other side, so the
  // insertion is possible.
  EXPECT_TRUE(p.CanInsertNode({5, -1}, 0));
  EXPECT_EQ(Nodes(p), square);
  EXPECT_TRUE(p.CanRemoveNode(0.5, 1, {10, 0.2}));  // not near a neighbour: nothing to remove
  EXPECT_TRUE(p.CanRemoveNode(0.5, 1, {0.2, 0}));   // dropped on node 0
  EXPECT_EQ(Nodes(p), square);
}

TEST_F(PolygonNodes, ATriangleLosesNoNodeButANodeNotNearANeighbourIsNoRemoval) {
  const std::vector<WorldPoint> triangle = {{0, 0}, {10, 0}, {0, 10}};
  Polygon_c p(triangle.data(), 3, "T");
  // The drop point is about 8 away from node 0 and farther still from node 2. Nothing would be
  // removed, so the rule for three sides does not apply and no box appears.
  std::string messages = Messages([&] { EXPECT_TRUE(p.CanRemoveNode(0.5, 1, {8, 1})); });
  EXPECT_TRUE(messages.empty()) << messages;
  // This drop is 0.1 from node 0, so it asks for a real removal, which would leave only two nodes.
  messages = Messages([&] { EXPECT_FALSE(p.CanRemoveNode(0.5, 1, {0.1, 0})); });
  EXPECT_NE(messages.find("Nodes cannot be removed from polygons with 3 sides."), std::string::npos) << messages;
}

TEST_F(PolygonNodes, ANodeDroppedOnANeighbourMergesIntoIt) {
  const std::vector<WorldPoint> hexagon = Ring(6, 10.0);
  // Both neighbours of node 3 are tried, the following and the preceding one, because the index
  // behaves differently in the two cases.
  for (const int neighbour : {4, 2}) {
    Polygon_c p(hexagon.data(), 6, "H");
    // The call may change both the index and the drop point, so each pass starts with new ones.
    int index = 3;
    WorldPoint drop = hexagon[static_cast<std::size_t>(neighbour)] + WorldPoint(0.1, 0.1);
    ASSERT_TRUE(p.RemoveMergedNode(0.5, index, drop));
    EXPECT_EQ(p.NodeCount(), 5);
    // Node 3 disappears. A following neighbour moves down from index 4 to 3, while a preceding one
    // stays at index 2; the index returned names the merged node in the shortened list.
    EXPECT_EQ(index, neighbour == 4 ? 3 : 2);
    EXPECT_EQ(drop, p.NodePoint(index));
  }
  // Not near a neighbour: the point goes back to the node.
  Polygon_c p(hexagon.data(), 6, "H");
  int index = 3;
  WorldPoint drop(1, 1);
  // The call also returns true when nothing was merged. Only the node count tells the two outcomes
  // apart.
  ASSERT_TRUE(p.RemoveMergedNode(0.5, index, drop));
  EXPECT_EQ(p.NodeCount(), 6);
  EXPECT_EQ(drop, hexagon[3]);
}

TEST_F(PolygonNodes, APointMemberMustStayInside) {
  Polygon_c* p = AddPolygon(Square(0, 0, 10), "P");
  aem::PolyAquifer_c* aquifer = Container().NewPolyAquifer();
  aquifer->SetPolygon(p);
  aquifer->SetPoint(9, 5);
  EXPECT_TRUE(p->CheckMembersInside(1));
  // Moving both right corners shifts that side from x = 10 to x = 8, which leaves the member at
  // (9, 5) outside. MoveNode does not prevent this; the separate check finds it.
  p->MoveNode(1, {8, 0});
  p->MoveNode(2, {8, 10});
  bool inside = true;
  const std::string messages = Messages([&] { inside = p->CheckMembersInside(1); });
  EXPECT_FALSE(inside);
  EXPECT_NE(messages.find("No further adjustements can be made; an element will be outside of the polygon."),
            std::string::npos);
  EXPECT_EQ(Container().EditCount(), 0);  // the box's highlight has ended
  // An insertion that would leave the member outside is refused silently.
  p->MoveNode(1, {10, 0});
  p->MoveNode(2, {10, 10});
  // Pulling side 1 in to (5, 5) cuts a notch that at height 5 reaches from x = 10 to x = 5, so the
  // member at (9, 5) would fall into it.
  EXPECT_FALSE(p->InsertNode({5, 5}, 1));
}

class PolygonArel : public ModelTest {};

TEST_F(PolygonArel, AreaElementPolygonsKeepTheirFourNodes) {
  Polygon_c* p = AddPolygon(Square(0, 0, 10), "arel");
  EXPECT_STREQ(p->Key(), "AREL");
  EXPECT_TRUE(p->IsArel());
  EXPECT_TRUE(p->IsEmptyArel());
  // The point lies in the middle of side 0, where an ordinary square accepts a node; the key alone
  // causes the refusal.
  std::string messages = Messages([&] { EXPECT_FALSE(p->InsertNode({5, 0}, 0)); });
  EXPECT_NE(messages.find("Nodes cannot be inserted into AREL polygons."), std::string::npos);
  int index = 1;
  WorldPoint drop(0.1, 0);
  messages = Messages([&] { EXPECT_FALSE(p->RemoveMergedNode(0.5, index, drop)); });
  EXPECT_NE(messages.find("Nodes cannot be removed from AREL polygons."), std::string::npos);
  WorldPoint control;
  ASSERT_TRUE(p->ArelControlPoint(control, 1));
  EXPECT_NEAR(control.real(), 5.0, 1e-9);
  EXPECT_NEAR(control.imag(), 5.0, 1e-9);
}

TEST_F(PolygonArel, BecomingAnAreaElementPolygonNeedsFourSidesAndAtMostOneVarel) {
  Polygon_c* square = AddPolygon(Square(0, 0, 10), "A");
  std::string reason;
  EXPECT_TRUE(square->CanBecomeArel(&reason));
  Polygon_c* triangle = AddPolygon({{0, 0}, {10, 0}, {0, 10}}, "T");
  EXPECT_FALSE(triangle->CanBecomeArel(&reason));
  EXPECT_EQ(reason, "Polygon does not have 4 sides.");
  for (int i = 0; i < 2; ++i) {
    aem::PolyAquifer_c* a = Container().NewPolyAquifer();
    a->SetPolygon(triangle);
    a->SetPoint(1, 1);
  }
  // The triangle now breaks two rules, the number of sides and the number of elements. The reason
  // returned is the one about the elements.
  EXPECT_FALSE(triangle->CanBecomeArel(&reason));
  EXPECT_EQ(reason, "Polygon contains more than one element.");
  aem::PolyAquifer_c* a = Container().NewPolyAquifer();
  // One element is within the permitted number, but this one is an aquifer and no varel, so its
  // kind decides.
  a->SetPolygon(square);
  EXPECT_FALSE(square->CanBecomeArel(&reason));
  EXPECT_EQ(reason, "Polygon contains an element other than a VAREL point.");
  EXPECT_TRUE(square->CanLeaveArel(&reason));
}

class PolygonKeys : public ModelTest {};

TEST_F(PolygonKeys, KeysFollowTheRules) {
  Polygon_c* a = AddPolygon(Square(0, 0, 10), "TAKEN");
  Polygon_c* b = AddPolygon(Square(20, 0, 10), "OTHER");
  const struct {
    const char* key;
    bool valid;
    const char* reason;
  } cases[] = {
      {"", false, "No polygon key has been entered."},
      {"1abc", false, "The first character in the polygon key cannot be numeric."},
      {"-x", false, "The first character in the polygon key cannot be numeric."},
      {".x", false, "The first character in the polygon key cannot be numeric."},
      {"+x", false, "The first character in the polygon key cannot be numeric."},
      {"A B", false, "No spaces may be included in polygon keys."},
      {"A*", false, "Polygon keys may not contain any of the following characters: '=' or '*' or '(' or ')'."},
      {"a=b", false, "Polygon keys may not contain any of the following characters: '=' or '*' or '(' or ')'."},
      // The core reads a comma as the end of a word and a semicolon as the
      // end of a line: such a key would come back as another.
      {"a,b", false, "Polygon keys may not contain any of the following characters: ',' or ';'."},
      {"taken", false, "The key entered has already been used."},
      {"other", true, ""},  // the polygon's own key
      {"arel", true, ""},
      {"x1", true, ""},
  };
  // Each key is checked as a new key for b. "taken" therefore clashes with polygon a, whatever the
  // case of its letters, while "other" finds only b itself.
  for (const auto& c : cases) {
    std::string reason;
    EXPECT_EQ(Container().ValidatePolygonKey(c.key, b, 0, &reason), c.valid) << c.key;
    EXPECT_EQ(reason, c.reason) << c.key;
  }
  // Shown in a box only when asked.
  const std::string messages = Messages([&] { Container().ValidatePolygonKey("", a, 1, nullptr); });
  EXPECT_NE(messages.find("Error: No polygon key has been entered."), std::string::npos) << messages;
  // "AREL" may be carried by any number of polygons.
  a->SetKey("AREL");
  EXPECT_TRUE(Container().ValidatePolygonKey("arel", b, 0, nullptr));
}

TEST_F(PolygonKeys, ANewPolygonIsOfferedAnUnusedNumberedKey) {
  for (int i = 0; i < 3; ++i) AddPolygon(Square(20.0 * i, 0, 10), "P" + std::to_string(i));
  // The number offered is the count of polygons in the container, here 3.
  EXPECT_EQ(Container().UniquePolygonKey(), "polygon_#3");
  AddPolygon(Square(100, 0, 10), "POLYGON_#4");
  // With four polygons the offer would be number 4, but that key exists in capitals and keys are
  // compared without regard to case, so a suffix is added.
  EXPECT_EQ(Container().UniquePolygonKey(), "polygon_#4-1");
  AddPolygon(Square(120, 0, 10), "polygon_#5-1");
  AddPolygon(Square(140, 0, 10), "polygon_#6");
  // Six polygons lead to number 6, which is taken. The suffixed key of number 5 does not affect
  // the suffix chosen for 6.
  EXPECT_EQ(Container().UniquePolygonKey(), "polygon_#6-1");
}

TEST_F(PolygonKeys, SettingTheKeyArelDoesNotMarkThePolygonChanged) {
  Polygon_c* p = AddPolygon(Square(0, 0, 10), "K");
  p->changed = 0;
  p->SetKey("arel");
  EXPECT_STREQ(p->Key(), "AREL");
  EXPECT_EQ(p->IsChanged(), 0);
  p->SetKey("k2");
  EXPECT_STREQ(p->Key(), "K2");
  EXPECT_EQ(p->IsChanged(), 1);
  // The length and the character codes follow the capitalised key, not the text passed in.
  EXPECT_EQ(p->keyLength, 2);
  EXPECT_EQ(p->keyInts[0], 'K');
  EXPECT_EQ(p->keyInts[1], '2');
}
