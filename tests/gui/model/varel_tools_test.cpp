// The varel tools: "+VA" places labelled varels of its kind with the
// defaults and opens their dialogs, "VA" drags a varel within its polygon;
// both select with the right button.
#include <gtest/gtest.h>

#include <string>

#include "aquifer/zones.h"
#include "framework/core_state.h"
#include "gui/model/Polygon.h"
#include "gui/model/PropertyWindows.h"
#include "gui/model/VarelTools.h"
#include "varel_fixture.h"

using namespace aem;

// These tests drive the two varel tools through their mouse calls and check the model that
// results. The add tool turns a press into a new varel of its current kind on the current layer
// and boundary; the move tool needs a press, then moves, then a release. Layer and boundary are
// global settings, so the fixture fixes them before each test, and tests that add varels directly
// rebuild the layer lists before a tool looks for them.
class VarelTools : public VarelModel {
 protected:
  // The base set-up runs first, then the current boundary becomes the top of layer 1, since true
  // stands for the top and false for the bottom.
  void SetUp() override {
    VarelModel::SetUp();
    aquifer_layer_set_current(1);
    layer_set_leakage_boundary(true);
  }
};

TEST_F(VarelTools, AClickOutsideEveryPolygonWithNoneSelectedAddsNothing) {
  AddPolygon(Square(0, 0, 100), "P");
  AddMLTool_c tool;
  // The press answers true although nothing is placed, unlike the refusal of a leaky varel further
  // down, which answers false.
  const std::string text = Messages([&tool] { EXPECT_TRUE(tool.Press({500, 500})); });
  EXPECT_NE(text.find("Please select (highlight) a polygon (click with the right mouse button)."), std::string::npos)
      << text;
  EXPECT_EQ(Container().VarelCount(), 0);
  EXPECT_EQ(Container().varelCounter, 0);
}

TEST_F(VarelTools, EachKindIsPlacedLabelledWithTheDefaultsAndOpensItsDialog) {
  UseLayers(2);
  Polygon_c* p = AddPolygon(Square(0, 0, 100), "P");
  // Windows may already be open, so the test compares with the number at the start instead of
  // expecting exactly three.
  const int windows = PropertyWindowCount();
  AddMLTool_c tool;
  // No kind is set before this press, so it also shows that a new tool starts with the resistance
  // kind.
  ASSERT_TRUE(tool.Press({10, 10}));
  tool.kind = kTypeGivenVA;
  ASSERT_TRUE(tool.Press({20, 20}));
  layer_set_leakage_boundary(false);  // the bottom of layer 1: bed 1
  tool.kind = kTypeLeakyVA;
  ASSERT_TRUE(tool.Press({30, 30}));
  ASSERT_EQ(Container().resVarels.all.count, 1);
  ASSERT_EQ(Container().givenVarels.all.count, 1);
  ASSERT_EQ(Container().leakyVarels.all.count, 1);
  EXPECT_EQ(Container().varelCounter, 3);
  EXPECT_EQ(PropertyWindowCount(), windows + 3);
  const auto* r = static_cast<MLRes_c*>(Container().resVarels.all.items[0]);
  // The number in the label comes from one counter shared by the kinds, so the given and the leaky
  // varel go on with #2 and #3.
  EXPECT_EQ(r->Label(), "#1");
  EXPECT_EQ(r->GetPolygon(), p);
  EXPECT_EQ(r->TopFlag(), 1);
  EXPECT_EQ(r->thickness, 5.0);
  EXPECT_EQ(r->resistance, 1000.0);
  EXPECT_EQ(r->head, 20.0);
  EXPECT_EQ(r->UsesAquitardData(), 0);
  const auto* g = static_cast<MLGiven_c*>(Container().givenVarels.all.items[0]);
  EXPECT_EQ(g->Label(), "#2");
  EXPECT_EQ(g->strength, 0.001);
  const auto* l = static_cast<MLLeaky_c*>(Container().leakyVarels.all.items[0]);
  EXPECT_EQ(l->Label(), "#3");
  EXPECT_EQ(l->GetLayer(), 1);
  EXPECT_EQ(l->porosity, 0.3);
  EXPECT_EQ(l->resistance, 1000.0);
  // The new varel is already in the list of the current layer, without the test asking for a
  // rebuild.
  EXPECT_EQ(Container().resVarels.current.count, 1);
  // The dialogs' OK announces them.
  EXPECT_FALSE(ModelValues().IsModified(kCategoryVarel));
}

// The fixture selects the top of layer 1, which has no layer above it, so there is no bed for a
// leaky varel. The counter must not move either, or the refused press would use up a label number.
TEST_F(VarelTools, ALeakageVarelNeedsABoundaryBetweenTwoLayers) {
  AddPolygon(Square(0, 0, 100), "P");
  AddMLTool_c tool;
  tool.kind = kTypeLeakyVA;
  const std::string text = Messages([&tool] { EXPECT_FALSE(tool.Press({10, 10})); });
  EXPECT_NE(text.find("Leaky elements cannot be added to the current aquifer boundary."), std::string::npos) << text;
  EXPECT_EQ(Container().VarelCount(), 0);
  EXPECT_EQ(Container().varelCounter, 0);
}

TEST_F(VarelTools, AClickInAnEmptyAreaElementPolygonPlacesTheVarelAtItsControlPoint) {
  AddPolygon({{0, 0}, {40, 0}, {40, 20}, {0, 20}}, "AREL");
  AddMLTool_c tool;
  ASSERT_TRUE(tool.Press({3, 3}));
  ASSERT_EQ(Container().resVarels.all.count, 1);
  const ML_c* v = Container().resVarels.all.items[0];
  // The click at (3, 3) only picks the polygon. The varel goes to the middle of the 40 by 20
  // rectangle, at (20, 10).
  EXPECT_EQ(v->x, 20.0);
  EXPECT_EQ(v->y, 10.0);
  EXPECT_TRUE(v->IsArel());
  // A second one is refused: the polygon holds its one element.
  const std::string text = Messages([&tool] { tool.Press({5, 5}); });
  EXPECT_NE(text.find("Multiple elements cannot be added to AREL polygons."), std::string::npos) << text;
  EXPECT_EQ(Container().resVarels.all.count, 1);
}

TEST_F(VarelTools, TheMoveToolKeepsTheVarelInsideItsPolygon) {
  Polygon_c* p = AddPolygon(Square(0, 0, 100), "P");
  auto* v = Add<MLRes_c>(Container().resVarels, p, 50, 50);
  // The varel was added straight to the model, so the layer lists have to be rebuilt before the
  // press can find it.
  Container().RebuildLayerLists();
  MoveMLTool_c tool;
  ASSERT_TRUE(tool.Press({50, 50}));
  EXPECT_TRUE(Container().IsEditing(v));
  EXPECT_TRUE(Container().IsEditing(p));
  EXPECT_TRUE(tool.Move({90, 60}));
  EXPECT_TRUE(tool.Move({150, 60}));  // outside: it stays at the last point inside
  EXPECT_EQ(v->x, 90);
  EXPECT_EQ(v->y, 60);
  EXPECT_TRUE(tool.Release({160, 70}));
  // The release point (160, 70) is outside as well and is not taken over: the varel keeps the last
  // valid position, (90, 60).
  EXPECT_EQ(v->x, 90);
  EXPECT_FALSE(Container().IsEditing(v));
  EXPECT_FALSE(Container().IsEditing(p));
  EXPECT_TRUE(ModelValues().IsModified(kCategoryVarel));
  // Without the button down a move does nothing.
  EXPECT_FALSE(tool.Move({10, 10}));
}

TEST_F(VarelTools, TheControlPointOfAnAreaElementCannotBeDragged) {
  Polygon_c* arel = AddPolygon(Square(0, 0, 10), "AREL");
  auto* v = Add<MLGiven_c>(Container().givenVarels, arel, 5, 5);
  Container().RebuildLayerLists();
  MoveMLTool_c tool;
  // The press itself succeeds on an area element; it is the first move that gets refused.
  ASSERT_TRUE(tool.Press({5, 5}));
  const std::string text = Messages([&tool] { EXPECT_FALSE(tool.Move({6, 6})); });
  EXPECT_NE(text.find("The control points of ARELs cannot be moved."), std::string::npos) << text;
  EXPECT_EQ(v->x, 5);
  // The refused move ends the drag by itself: the edit is closed and the button counts as up,
  // without a Release.
  EXPECT_FALSE(Container().IsEditing(v));
  EXPECT_EQ(tool.buttonDown, 0);
}

TEST_F(VarelTools, TheRightButtonTogglesAVarelElseThePolygon) {
  UseLayers(2);
  Polygon_c* p = AddPolygon(Square(0, 0, 100), "P");
  auto* v = Add<MLLeaky_c>(Container().leakyVarels, p, 50, 50);
  aquifer_layer_set_current(2);  // bed 1 is the top of layer 2
  // The lists depend on the current layer, so they are rebuilt after it changes; the leaky varel
  // of bed 1 is then found from layer 2.
  Container().RebuildLayerLists();
  AddMLTool_c tool;
  tool.Select({50, 50});
  EXPECT_TRUE(v->IsSelected());
  EXPECT_EQ(Container().leakyVarels.selected.count, 1);
  tool.Select({50, 50});
  EXPECT_FALSE(v->IsSelected());
  EXPECT_EQ(Container().leakyVarels.selected.count, 0);
  tool.Select({20, 20});
  EXPECT_TRUE(p->IsSelected());
  // Only the move tool picks phreatic-storage varels.
  auto* s = Add<MLPhreaticStorage_c>(Container().phreaticVarels, p, 70, 70, 2);
  Container().RebuildLayerLists();
  tool.Select({70, 70});
  EXPECT_FALSE(s->IsSelected());
  MoveMLTool_c move;
  move.Select({70, 70});
  EXPECT_TRUE(s->IsSelected());
}
