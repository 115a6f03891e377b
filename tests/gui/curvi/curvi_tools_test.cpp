// The curvilinear tools driven by their mouse events, on a canvas whose
// pixel is 0.1 world units (the tools pick within 10 pixels: 1 unit).
#include <cmath>
#include <string>

#include "curvi_fixture.h"
#include "gui/GraphicsWindow.h"
#include "gui/model/PropertyWindows.h"

using namespace aem;

// Plays mouse events into the curvilinear tools as plain calls in world coordinates and checks
// both the tool's own state and the strings left in the global container. A press picks or creates
// something, moves reshape it while it is marked as under edit, and a release or the last click
// hands the result to a string. The tools work against the global graphics_window, so the fixture
// creates one after the model's setup and deletes it only after the model's teardown. Since each
// step depends on the tool's state, the order of the calls within a test matters.
class CurviTools : public CurviModelTest {
 protected:
  void SetUp() override {
    CurviModelTest::SetUp();
    graphics_window = new GraphicsWindow;
    graphics_window->SetPixelSize(0.1);
  }
  // The SDs whose dialogs were opened leave the stack of open property
  // windows with the container.
  void TearDown() override {
    CurviModelTest::TearDown();
    EXPECT_EQ(PropertyWindowCount(), 0);
    delete graphics_window;
    graphics_window = nullptr;
  }
  // The imaginary part is twice the signed area of the triangle a, b, c, so it is 0 when the three
  // points lie on one line. With a = (0,0), b = (1,0), c = (0,1) it gives -1: the sign is opposite
  // to the usual cross product, which does not matter for the tests against 0.
  static double Cross(PointDp a, PointDp b, PointDp c) { return ((b - a) * std::conj(c - a)).imag(); }
};

TEST_F(CurviTools, ThreeClicksMakeAnElementInANewString) {
  NewCurviTool_c tool;
  ASSERT_TRUE(tool.Press({0, 0}));
  ASSERT_NE(tool.element, nullptr);
  EXPECT_EQ(Container().editedCurviElement, tool.element);
  EXPECT_FALSE(tool.Press({0.5, 0.5}));  // closer to the start than the tolerance
  EXPECT_EQ(tool.step, 1);
  ASSERT_TRUE(tool.Press({50, 20}));
  EXPECT_EQ(tool.step, 2);
  ASSERT_TRUE(tool.Move({90, 5}));
  EXPECT_EQ(tool.element->z2, PointDp(90, 5));
  // Kept because the third click clears tool.element; the same object must then turn up in the
  // string, not a copy.
  CurviElement_c* drawn = tool.element;
  ASSERT_TRUE(tool.Press({100, 0}));
  EXPECT_EQ(tool.element, nullptr);
  EXPECT_EQ(Container().editedCurviElement, nullptr);
  ASSERT_EQ(Container().GetCurviStringCount(), 1);
  const CurviString_c* s = Container().CurviStringAt(0);
  EXPECT_STREQ(s->Key(), "STRING_#1");
  ASSERT_EQ(s->ElementCount(), 1);
  EXPECT_EQ(s->First(), drawn);
  EXPECT_EQ(drawn->state, 3);
  EXPECT_EQ(drawn->z2, PointDp(100, 0));
  EXPECT_TRUE(ModelValues().IsModified(kCategoryCurvi));
}

// In mode 0 a first click on the open end of a selected string continues
// it: the control point stays on the tangent line of that end.
TEST_F(CurviTools, AClickOnASelectedOpenEndContinuesTheStringSmoothly) {
  CurviString_c* s = Polyline({{0, 0}, {100, 0}});
  s->Last()->ToggleSelected();
  NewCurviTool_c tool;
  // The click is about 0.58 from the node, within the tolerance of 1, so the new element starts on
  // the node itself and not at the pointer.
  ASSERT_TRUE(tool.Press({100.5, 0.3}));
  EXPECT_EQ(tool.continuing, 1);
  EXPECT_EQ(tool.element->z1, PointDp(100, 0));
  tool.Move({150, 20});
  tool.Move({150, 20});
  // The selected string runs along the x axis, so the control point has to stay at y = 0 although
  // the pointer is at y = 20.
  EXPECT_LT(std::fabs(tool.element->zm.imag()), 1e-9);
  ASSERT_TRUE(tool.Press({150, 20}));
  ASSERT_TRUE(tool.Press({200, 50}));
  ASSERT_EQ(Container().GetCurviStringCount(), 1);
  ASSERT_EQ(s->ElementCount(), 2);
  EXPECT_EQ(s->Last()->z1, PointDp(100, 0));
  // The last control point before the node, the node and the first one after it lie on one line,
  // even though the third click put the end off that line.
  EXPECT_NEAR(Cross(s->First()->zm, s->Last()->z1, s->Last()->zm), 0.0, 1e-9);
}

TEST_F(CurviTools, InModeTwoEveryElementIsAStringOfItsOwn) {
  // The fixture's SetUp puts the mode back to 0 before each test, so it is not restored here.
  string_creation_mode = 2;
  NewCurviTool_c tool;
  for (const double y : {0.0, 50.0}) {
    tool.Press({0, y});
    tool.Press({50, y + 10});
    tool.Press({100, y});
  }
  // The third starts where the first ended: still a string of its own.
  tool.Press({100, 0});
  tool.Press({150, 10});
  tool.Press({200, 0});
  ASSERT_EQ(Container().GetCurviStringCount(), 3);
  EXPECT_STREQ(Container().CurviStringAt(1)->Key(), "STRING_#2");
  EXPECT_STREQ(Container().CurviStringAt(2)->Key(), "STRING_#3");
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Container().CurviStringAt(i)->ElementCount(), 1);
}

TEST_F(CurviTools, AnInvalidElementAtTheThirdClickIsKeptUnderConstruction) {
  NewCurviTool_c tool;
  tool.Press({0, 0});
  tool.Press({50, 20});
  // The end within 0.3 tol of the control point: the question is not
  // answered without a view, which keeps the element.
  EXPECT_FALSE(tool.Press({50.1, 20.1}));
  EXPECT_NE(tool.element, nullptr);
  EXPECT_EQ(tool.step, 2);
  EXPECT_EQ(Container().GetCurviStringCount(), 0);
  // The refused click left the tool at step 2, so a valid end finishes the same element without
  // starting over.
  EXPECT_TRUE(tool.Press({100, 0}));
  EXPECT_EQ(Container().GetCurviStringCount(), 1);
}

TEST_F(CurviTools, DraggingANodeWithOneOfItsElementsSelectedCutsTheString) {
  CurviString_c* s = Polyline({{0, 0}, {100, 0}, {200, 0}});
  CurviElement_c* second = s->ElementAt(1);
  // The selection decides which side of the node is dragged: with only the second element selected
  // the tool leaves before null and marks a cut.
  second->ToggleSelected();
  MoveCurviTool_c tool;
  ASSERT_TRUE(tool.Press({100.2, 0.2}));
  EXPECT_EQ(tool.before, nullptr);
  EXPECT_EQ(tool.after, second);
  EXPECT_EQ(tool.cut, 1);
  EXPECT_TRUE(Container().IsEditing(second));
  tool.Move({100, 10});
  tool.Move({100, 20});
  ASSERT_TRUE(tool.Release({100, 20}));
  ASSERT_EQ(Container().GetCurviStringCount(), 2);
  EXPECT_EQ(s->ElementCount(), 1);
  const CurviString_c* cut = Container().CurviStringAt(1);
  ASSERT_EQ(cut->ElementCount(), 1);
  EXPECT_EQ(cut->First(), second);
  EXPECT_EQ(second->string, cut);
  EXPECT_LT(std::abs(second->z1 - PointDp(100, 20)), 1e-9);
  EXPECT_FALSE(Container().IsEditing(second));
}

TEST_F(CurviTools, DraggingASmoothNodeAlongItsTangentKeepsBothElementsSmooth) {
  CurviString_c* s = Container().NewCurviString();
  s->AddElement(Element({0, 0}, {50, 30}, {100, 0}));
  // Both control points lie on the line through (100,0) with slope -0.6, which makes the node
  // smooth at the outset.
  s->AddElement(Element({100, 0}, {150, -30}, {200, 0}));
  MoveCurviTool_c tool;
  // Neither element is selected here, so the press takes hold of both sides of the node and the
  // string stays whole.
  ASSERT_TRUE(tool.Press({100, 0}));
  ASSERT_NE(tool.before, nullptr);
  ASSERT_NE(tool.after, nullptr);
  tool.Move({100, 0});
  // At x = 110 the tangent line is at y = -6, so the pointer is slightly off it; the node has to
  // end up on the line, not at the pointer.
  tool.Move({110, -6.2});
  const PointDp node = s->First()->z2;
  EXPECT_LT(std::abs(s->Last()->z1 - node), 1e-9);
  EXPECT_GT(node.real(), 105.0);
  EXPECT_NEAR(Cross(s->First()->zm, node, s->Last()->zm), 0.0, 1e-6);
  EXPECT_EQ(s->First()->zm, PointDp(50, 30));
  tool.Release({110, -6.2});
  EXPECT_EQ(Container().EditCount(), 0);
}

TEST_F(CurviTools, DraggingAHandleReshapesTheElementThroughThePointer) {
  CurviString_c* s = Container().NewCurviString();
  s->AddElement(Element({-100, 0}, {0, 40}, {100, 0}));
  CurviElement_c* e = s->First();
  MoveCurviTool_c tool;
  ASSERT_TRUE(tool.Press(e->HandlePoint() + PointDp(0.3, 0)));
  ASSERT_EQ(tool.handle, e);
  // Taken before the move, since the handle point shifts with the shape. The offset (2,3) is about
  // 3.6 long, inside the limit of five tolerances.
  const PointDp target = e->HandlePoint() + PointDp(2, 3);
  tool.Move(target);
  PointDp nearest;
  // The distance from the pointer to its nearest point on the curve shows whether the reshaped
  // element passes through the pointer.
  e->NearestPoint(target, nearest, 1.0);
  EXPECT_LT(std::abs(nearest - target), 1e-3);
  // More than five tolerances from the handle: no reshaping.
  const PointDp zm = e->zm;
  tool.Move(e->HandlePoint() + PointDp(0, 30));
  EXPECT_EQ(e->zm, zm);
  tool.Release(e->HandlePoint());
  EXPECT_EQ(e->z1, PointDp(-100, 0));
  EXPECT_EQ(e->z2, PointDp(100, 0));
  EXPECT_FALSE(Container().IsEditing(e));
}

TEST_F(CurviTools, AddedDataPointsAreNumberedAndOpenTheirDialog) {
  CurviString_c* s = Polyline({{0, 0}, {100, 0}});
  AddCUTool_c tool;
  EXPECT_EQ(tool.kind, kTypeHeadCU);
  ASSERT_TRUE(tool.Press({30, 0.4}));
  ASSERT_EQ(s->First()->DataPointCount(), 1);
  CU_c* first = s->First()->DataPointAt(0);
  EXPECT_EQ(first->Label(), "#1");
  EXPECT_EQ(first->TypeCode(), kTypeHeadCU);
  EXPECT_EQ(first->Point(), PointDp(30, 0));
  EXPECT_EQ(TopPropertyWindow(), first);
  // Exactly on the first: at the same place.
  ASSERT_TRUE(tool.Press({30, 0}));
  ASSERT_EQ(s->First()->DataPointCount(), 2);
  CU_c* second = s->First()->DataPointAt(1);
  EXPECT_EQ(second->Label(), "#2");
  EXPECT_EQ(second->Point(), first->Point());
  // Another kind on this string in this layer is refused with the reason,
  // on a string that is not selected too.
  tool.kind = kTypeLeakyCU;
  // Press answers true even for a refused point, so the return value does not tell whether an SD
  // was added; the count below does.
  EXPECT_EQ(Messages([&] { EXPECT_TRUE(tool.Press({60, 0})); }),
            "Error: The curvilinear element clicked on is not of the same type as the current tool.\n");
  s->First()->ToggleSelected();
  EXPECT_EQ(Messages([&] { EXPECT_TRUE(tool.Press({60, 0})); }),
            "Error: The curvilinear element clicked on is not of the same type as the current tool.\n");
  EXPECT_EQ(s->First()->DataPointCount(), 2);
  // Near a node an SD goes onto it.
  tool.kind = kTypeHeadCU;
  ASSERT_TRUE(tool.Press({99.5, 0.5}));
  // The click is about 0.71 from the node, so the SD goes to (100,0) and not to the nearest point
  // (99.5,0). It has index 2 because the SDs are ordered along the element, after the two at x =
  // 30.
  EXPECT_EQ(s->First()->DataPointAt(2)->Point(), PointDp(100, 0));
}

TEST_F(CurviTools, ASecondDischargeDrainSdInALayerBringsTheInformationBox) {
  Polyline({{0, 0}, {100, 0}});
  AddCUTool_c tool;
  tool.kind = kTypeQDrainCU;
  EXPECT_EQ(Messages([&] { tool.Press({20, 0}); }), "");
  const std::string shown = Messages([&] { tool.Press({80, 0}); });
  EXPECT_EQ(shown,
            "Information: This Qdrain data point is being added to an existing Qdrain string in this layer -- the "
            "discharge of the entire Qdrain will be set to this point's value.\n");
  // The box only informs: the second SD has been added all the same and is under edit.
  EXPECT_TRUE(Container().IsEditing(Container().CurviStringAt(0)->First()->DataPointAt(1)));
}

TEST_F(CurviTools, AMovedSdFollowsItsElementAndNeverLeavesIt) {
  CurviString_c* s = Polyline({{0, 0}, {100, 0}});
  CU_c* a = AddData(s->First(), kTypeHeadCU, {20, 0});
  CU_c* b = AddData(s->First(), kTypeHeadCU, {60, 0});
  MoveCUTool_c tool;
  ASSERT_TRUE(tool.Press({20.3, 0.3}));
  EXPECT_EQ(tool.moving, a);
  EXPECT_TRUE(Container().IsEditing(a));
  ASSERT_TRUE(tool.Move({80, 500}));
  EXPECT_EQ(a->Point(), PointDp(80, 0));
  // Beyond the end of the element the nearest point is the end itself, so the SD stops at (100,0).
  ASSERT_TRUE(tool.Move({300, 500}));
  EXPECT_EQ(a->Point(), PointDp(100, 0));
  ASSERT_TRUE(tool.Release({75, 40}));
  EXPECT_EQ(a->Point(), PointDp(75, 0));
  EXPECT_DOUBLE_EQ(a->relative_position, 0.75);
  EXPECT_EQ(s->First()->DataPointAt(0), b);  // sorted again
  EXPECT_EQ(s->First()->DataPointAt(1), a);
  EXPECT_EQ(tool.moving, nullptr);
  EXPECT_FALSE(Container().IsEditing(a));
  // Released on another SD of the element: onto it.
  ASSERT_TRUE(tool.Press({75, 0}));
  // Half a unit from b is within the tolerance; without the snap the SD would stay at x = 60.5.
  ASSERT_TRUE(tool.Release({60.5, 0}));
  EXPECT_EQ(a->Point(), b->Point());
}

TEST_F(CurviTools, TheRightButtonTogglesElementsOrDataPoints) {
  CurviString_c* s = Polyline({{0, 0}, {100, 0}});
  CU_c* d = AddData(s->First(), kTypeHeadCU, {20, 0});
  MoveCurviTool_c strings;
  AddCUTool_c points;
  EXPECT_TRUE(strings.Select({50, 0.5}));
  EXPECT_TRUE(s->First()->IsSelected());
  EXPECT_TRUE(points.Select({20, 0.5}));
  EXPECT_TRUE(d->IsSelected());
}

// The read-back from the core deletes every string: no tool keeps a
// pointer to what is gone.
TEST_F(CurviTools, ToolsForgetTheElementsThatAreDestroyed) {
  CurviString_c* s = Polyline({{0, 0}, {100, 0}, {200, 0}});
  AddData(s->First(), kTypeHeadCU, {20, 0});
  MoveCurviTool_c nodes;
  MoveCUTool_c points;
  // Both tools are in the middle of a drag when the strings go, so each holds pointers that have
  // to be cleared.
  ASSERT_TRUE(nodes.Press({100, 0}));
  ASSERT_TRUE(points.Press({20, 0}));
  Container().DeleteAllCurviStrings();
  EXPECT_EQ(nodes.before, nullptr);
  EXPECT_EQ(nodes.after, nullptr);
  EXPECT_EQ(points.moving, nullptr);
  // With nothing left in hand the two tools answer differently: the node tool returns false, the
  // SD tool true.
  EXPECT_FALSE(nodes.Release({100, 5}));
  EXPECT_TRUE(points.Release({20, 5}));
}
