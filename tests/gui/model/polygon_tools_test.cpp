// The polygon tools, with a canvas whose pixel is 0.1 world units (the
// tools pick within 10 pixels: 1 unit), and the pens of polygons by state.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/GraphicsWindow.h"
#include "gui/model/Polygon.h"
#include "gui/model/PolygonTools.h"
#include "model_fixture.h"

using namespace aem;

class PolygonTools : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    graphics_window = new GraphicsWindow;
    graphics_window->SetPixelSize(0.1);
  }
  void TearDown() override {
    ModelTest::TearDown();
    delete graphics_window;
    graphics_window = nullptr;
  }
  static std::vector<WorldPoint> Nodes(const Polygon_c& p) {
    std::vector<WorldPoint> nodes;
    for (int i = 0; i < p.NodeCount(); ++i) nodes.push_back(p.NodePoint(i));
    return nodes;
  }
};

TEST_F(PolygonTools, ANewPolygonIsUnderEditUntilItClosesAndIsThenCountedAndKeyed) {
  NewPolygonTool_c tool;
  ASSERT_TRUE(tool.Press({0, 0}));
  Polygon_c* drawn = tool.polygon;
  ASSERT_NE(drawn, nullptr);
  EXPECT_TRUE(Container().IsEditing(drawn));
  EXPECT_EQ(Container().PolygonCount(), 0);
  ASSERT_TRUE(tool.Press({20, 0}));
  ASSERT_TRUE(tool.Press({20, 20}));
  EXPECT_EQ(tool.rubberBand, 1);
  ASSERT_TRUE(tool.Press({0.3, 0.4}));  // near the first node
  EXPECT_EQ(tool.polygon, nullptr);
  EXPECT_EQ(tool.rubberBand, 0);
  ASSERT_EQ(Container().PolygonCount(), 1);
  EXPECT_EQ(Container().PolygonAt(0), drawn);
  EXPECT_EQ(drawn->NodeCount(), 3);
  EXPECT_STREQ(drawn->Key(), "POLYGON_#1");
  EXPECT_FALSE(Container().IsEditing(drawn));
  EXPECT_TRUE(ModelValues().IsModified(kCategoryPolygon));
}

TEST_F(PolygonTools, ClicksSnapOntoTheNodesOfExistingPolygons) {
  AddPolygon(Square(0, 0, 10), "P");
  NewPolygonTool_c tool;
  ASSERT_TRUE(tool.Press({10.5, 10.4}));
  EXPECT_EQ(tool.polygon->NodePoint(0), WorldPoint(10, 10));
  ASSERT_TRUE(tool.Press({5, 10.3}));  // onto the side
  EXPECT_NEAR(tool.polygon->NodePoint(1).imag(), 10.0, 1e-12);
}

TEST_F(PolygonTools, ANodeSharedBySelectedPolygonsMovesInAllOfThem) {
  Polygon_c* a = AddPolygon(Square(0, 0, 10), "A");
  Polygon_c* b = AddPolygon(Square(10, 0, 10), "B");
  Container().TogglePolygonAt({5, 5});
  PolygonJointTool_c tool;
  tool.Activate();
  ASSERT_TRUE(tool.Press({10.2, 10.1}));
  EXPECT_EQ(tool.nodeCount, 1);  // only the selected polygon's node
  tool.Move({11, 12});
  tool.Release({11, 12});
  EXPECT_EQ(a->NodePoint(2), WorldPoint(11, 12));
  EXPECT_EQ(b->NodePoint(3), WorldPoint(10, 10));
  // Both selected: both move together.
  Container().TogglePolygonAt({15, 5});
  ASSERT_EQ(Container().SelectedPolygonCount(), 2);
  a->MoveNode(2, {10, 10});
  ASSERT_TRUE(tool.Press({10.1, 10.1}));
  EXPECT_EQ(tool.nodeCount, 2);
  tool.Move({10, 13});
  tool.Release({10, 13});
  EXPECT_EQ(a->NodePoint(2), WorldPoint(10, 13));
  EXPECT_EQ(b->NodePoint(3), WorldPoint(10, 13));
  EXPECT_TRUE(ModelValues().IsModified(kCategoryPolygon));
}

TEST_F(PolygonTools, ASideThatIsNotLeftGetsNoNodeAndTheClickTogglesThePolygon) {
  Polygon_c* a = AddPolygon(Square(0, 0, 10), "A");
  Container().TogglePolygonAt({5, 5});
  PolygonJointTool_c tool;
  ASSERT_TRUE(tool.Press({5, 0.2}));
  EXPECT_EQ(tool.sideCount, 1);
  tool.Move({5.5, 0.3});
  tool.Release({5.5, 0.3});
  EXPECT_EQ(a->NodeCount(), 4);
  EXPECT_FALSE(a->IsSelected());
  // Dragged out of the side's reach: the side bends into a new node.
  Container().TogglePolygonAt({5, 5});
  ASSERT_TRUE(tool.Press({5, 0.2}));
  tool.Move({5, -3});
  tool.Release({5, -3});
  ASSERT_EQ(a->NodeCount(), 5);
  EXPECT_EQ(a->NodePoint(1), WorldPoint(5, -3));
}

TEST_F(PolygonTools, ANodeDroppedOnItsNeighbourIsRemovedButATriangleKeepsItsThree) {
  Polygon_c* a = AddPolygon(Square(0, 0, 10), "A");
  Container().TogglePolygonAt({5, 5});
  PolygonJointTool_c tool;
  ASSERT_TRUE(tool.Press({10, 10}));
  tool.Move({5, 10});
  tool.Move({0.4, 10.2});
  tool.Release({0.4, 10.2});
  ASSERT_EQ(a->NodeCount(), 3);
  EXPECT_EQ(Nodes(*a), (std::vector<WorldPoint>{{0, 0}, {10, 0}, {0, 10}}));
  ASSERT_TRUE(tool.Press({10, 0}));
  tool.Move({5, 3});
  std::string messages = Messages([&] { EXPECT_FALSE(tool.Move({0.3, 0.2})); });
  EXPECT_NE(messages.find("Nodes cannot be removed from polygons with 3 sides."), std::string::npos) << messages;
  EXPECT_EQ(a->NodePoint(1), WorldPoint(5, 3));  // back at the last accepted point
  EXPECT_EQ(tool.dragging, 0);
}

TEST_F(PolygonTools, ADroppedNodeSnapsOntoANodeOfAnotherPolygon) {
  Polygon_c* a = AddPolygon(Square(0, 0, 10), "A");
  AddPolygon(Square(20, 0, 10), "B");
  Container().TogglePolygonAt({5, 5});
  PolygonJointTool_c tool;
  ASSERT_TRUE(tool.Press({10, 10}));
  tool.Move({19.4, 9.5});
  tool.Release({19.4, 9.5});
  EXPECT_EQ(a->NodePoint(2), WorldPoint(20, 10));
}

TEST_F(PolygonTools, APolygonIsDrawnOnTopWhileUnderEdit) {
  Polygon_c* a = AddPolygon(Square(0, 0, 10), "A");
  a->ToggleSelected();
  Container().BeginEdit(a);
  ASSERT_NE(RGB_Color::IndexOfCode(12), RGB_Color::IndexOfCode(5));
  a->DrawInStateColor();
  EXPECT_EQ(graphics_window->CurrentPen().color.paletteIndex, RGB_Color::IndexOfCode(12));
  EXPECT_EQ(graphics_window->CurrentPen().level, 2);
  graphics_window->SetPenLevel(0);
  Container().EndEdit(a);
  a->DrawInStateColor();
  EXPECT_EQ(graphics_window->CurrentPen().color.paletteIndex, RGB_Color::IndexOfCode(5));
  EXPECT_EQ(graphics_window->CurrentPen().level, 2);
}
