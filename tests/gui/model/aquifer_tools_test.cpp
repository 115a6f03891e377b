// The tools that place and move aquifer inhomogeneities.
#include <gtest/gtest.h>

#include <string>

#include "aquifer/zones.h"
#include "bridge/core_calls.h"
#include "bridge/core_entry.h"
#include "framework/core_state.h"
#include "gui/model/Aquifer.h"
#include "gui/model/AquiferTools.h"
#include "gui/model/Polygon.h"
#include "gui/model/PropertyWindows.h"
#include "model_fixture.h"

using namespace aem;

// Each test starts with the polygon P in the container. The base SetUp has to run first, because
// AddPolygon needs the container.
class AquiferTools : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    p = AddPolygon(Square(0, 0, 100), "P");
  }
  Polygon_c* p = nullptr;
};

// The values are there for the dialog to show, but no property counts until the user switches it
// on.
TEST_F(AquiferTools, ANewInhomogeneityStartsSwitchedOffWithTheZonesValuesAndOpensItsDialog) {
  // After the layer come base, permeability, thickness and porosity, as the checks below confirm.
  ASSERT_TRUE(core_aquifer_defaults_set(1, -3.0, 7.0, 12.0, 0.27));
  AddPolyAQTool_c tool;
  ASSERT_TRUE(tool.Press({30, 40}));
  ASSERT_EQ(Container().PolyAquiferCount(), 1);
  const PolyAquifer_c* a = Container().PolyAquiferAt(0);
  EXPECT_EQ(a->PropertyCount(), 0);
  EXPECT_EQ(a->permeability, 7.0);
  EXPECT_EQ(a->thickness, 12.0);
  EXPECT_EQ(a->base, -3.0);
  EXPECT_EQ(a->porosity, 0.27);
  EXPECT_EQ(a->GetPolygon(), p);
  EXPECT_EQ(a->x, 30.0);
  EXPECT_EQ(a->GetLayer(), 1);
  EXPECT_EQ(PropertyWindowCount(), 1);
  EXPECT_EQ(TopPropertyWindow(), a);
  EXPECT_EQ(a->windowOpen, 1);
  EXPECT_EQ(a->justOpened, 1);
}

// The second click is at another point of the same polygon, so it is the polygon and layer that
// refuse it, not the position.
TEST_F(AquiferTools, OnlyOneInhomogeneityPerPolygonAndLayer) {
  AddPolyAQTool_c tool;
  ASSERT_TRUE(tool.Press({30, 40}));
  bool placed = true;
  std::string messages = Messages([&] { placed = tool.Press({60, 40}); });
  EXPECT_FALSE(placed);
  EXPECT_NE(messages.find("Information: Only one AQ element may be added per polygon per layer"), std::string::npos)
      << messages;
  EXPECT_EQ(Container().PolyAquiferCount(), 1);
  // In another layer the same click succeeds, and the element is of that
  // layer.
  ASSERT_TRUE(core_aquifer_defaults_set(3, -90.0, 2.0, 15.0, 0.25));
  // A tool takes the layer from the core's current layer when it is pressed. The defaults for
  // layer 3 are set first, so that the layer exists before it becomes current.
  aquifer_layer_set_current(3);
  ASSERT_TRUE(tool.Press({60, 40}));
  ASSERT_EQ(Container().PolyAquiferCount(), 2);
  EXPECT_EQ(Container().PolyAquiferAt(1)->GetLayer(), 3);
  EXPECT_EQ(p->CountMembersIn(kind::kAQInhomogeneity, 3, 0), 1);
}

// The value Press returns does not say whether something was placed. It is false for the AREL
// polygon but true for the empty spot, and neither adds an element; the message and the count tell
// the outcome.
TEST_F(AquiferTools, AreaElementPolygonsAndEmptySpotsTakeNoInhomogeneity) {
  AddPolygon(Square(200, 0, 50), "AREL");
  AddPolyAQTool_c tool;
  bool placed = true;
  std::string messages = Messages([&] { placed = tool.Press({220, 20}); });
  EXPECT_FALSE(placed);
  EXPECT_NE(messages.find("Information: AREL polygons may not contain Polygon-Aquifer points."), std::string::npos)
      << messages;
  messages = Messages([&] { placed = tool.Press({500, 500}); });
  EXPECT_TRUE(placed);
  EXPECT_NE(messages.find("Please select (highlight) a polygon"), std::string::npos) << messages;
  EXPECT_EQ(Container().PolyAquiferCount(), 0);
}

// A position outside the polygon is refused as a whole and not moved to the edge: after {90, 60}
// and {130, 60}, x is 90 and not 100.
TEST_F(AquiferTools, ADraggedInhomogeneityStaysInsideItsPolygon) {
  PolyAquifer_c* a = Container().NewPolyAquifer();
  a->SetPolygon(p);
  a->SetPoint(50, 50);
  // Creating and placing the element may mark it and the model, so both are cleared; the mark
  // checked at the end then comes from the drag.
  a->SetChanged(0);
  ClearMarks();
  MovePolyAQTool_c tool;
  tool.Activate();
  ASSERT_TRUE(tool.Press({50, 50}));
  ASSERT_EQ(tool.dragging, 1);
  // The element counts as being edited from the press to the release. Releasing must end that even
  // when the last position is outside, or the edit list would keep it.
  EXPECT_TRUE(Container().IsEditing(a));
  tool.Move({90, 60});
  tool.Move({130, 60});  // beyond the edge: the element stays
  EXPECT_EQ(a->x, 90.0);
  tool.Release({150, 70});
  EXPECT_EQ(a->x, 90.0);
  EXPECT_EQ(tool.dragging, 0);
  EXPECT_FALSE(Container().IsEditing(a));
  EXPECT_EQ(Container().EditCount(), 0);
  EXPECT_TRUE(ModelValues().IsModified(kCategoryAquifer));
  // A press that hits nothing drags nothing.
  ASSERT_TRUE(tool.Press({10, 10}));
  // Press returns true here too, so the dragging field is what tells a hit from a miss. The point
  // lies inside P but away from the element.
  EXPECT_EQ(tool.dragging, 0);
}

// The point {50, 50} lies both on the element and in P, and the element wins. At {10, 10} there is
// only the polygon to select.
TEST_F(AquiferTools, TheRightButtonSelectsTheInhomogeneityElseThePolygon) {
  PolyAquifer_c* a = Container().NewPolyAquifer();
  a->SetPolygon(p);
  a->SetPoint(50, 50);
  MovePolyAQTool_c tool;
  tool.Select({50, 50});
  EXPECT_TRUE(a->IsSelected());
  EXPECT_FALSE(p->IsSelected());
  tool.Select({10, 10});
  EXPECT_TRUE(p->IsSelected());
  EXPECT_EQ(Container().SelectedPolygonCount(), 1);
}
