// The element model as the shell reaches it: its tools by short name, the
// edit tool's search over the container's lists, and the emptying of the
// model for a new one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/BasicTools.h"
#include "gui/EditTool.h"
#include "gui/ElementModel.h"
#include "gui/Toolkit.h"
#include "gui/curvi/CurviTools.h"
#include "gui/model/Aquifer.h"
#include "gui/model/AquiferTools.h"
#include "gui/model/BoundingPolygon.h"
#include "gui/model/Density.h"
#include "gui/model/Doublet.h"
#include "gui/model/PolygonTools.h"
#include "gui/model/PropertyWindows.h"
#include "gui/model/VarelTools.h"
#include "gui/model/Well.h"
#include "gui/model/WellTools.h"
#include "model_fixture.h"

using namespace aem;

namespace {

// What the property-window stack holds, bottom first.
std::vector<AEMObject_c*> Stack() {
  std::vector<AEMObject_c*> out;
  while (PropertyWindowCount() > 0) {
    out.insert(out.begin(), TopPropertyWindow());
    ForgetPropertyWindow(TopPropertyWindow());
  }
  for (AEMObject_c* object : out) PushOpenedPropertyWindow(object);
  return out;
}

void ForgetStack() {
  while (PropertyWindowCount() > 0) ForgetPropertyWindow(TopPropertyWindow());
}

}  // namespace

class ElementModelShell : public ModelTest {
 protected:
  void TearDown() override {
    ForgetStack();
    ModelTest::TearDown();
  }
  // A press of the edit tool in layer 1 with tolerance 1.
  std::vector<AEMObject_c*> Press(double x, double y) {
    ForgetStack();
    EditTool_c tool(nullptr);
    tool.Press(*element_model::EditPicking(), x, y, 1.0, 1, 0);
    return Stack();
  }
};

TEST(ElementTools, EachShortNameMakesItsToolInTheToolkitsOrder) {
  Toolkit_c kit("Input");
  const std::vector<std::string> names = {"+WL", "WL", "+P", "P", "+AQ", "AQ", "+VA", "VA", "+S", "S", "+SD", "SD"};
  std::vector<Tool_c*> made;
  for (const std::string& name : names) made.push_back(element_model::NewElementTool(name.c_str(), &kit));
  ASSERT_EQ(kit.Tools(), made);
  EXPECT_NE(dynamic_cast<AddWellTool_c*>(made[0]), nullptr);
  EXPECT_NE(dynamic_cast<MoveWellTool_c*>(made[1]), nullptr);
  EXPECT_NE(dynamic_cast<NewPolygonTool_c*>(made[2]), nullptr);
  EXPECT_NE(dynamic_cast<PolygonJointTool_c*>(made[3]), nullptr);
  EXPECT_NE(dynamic_cast<AddPolyAQTool_c*>(made[4]), nullptr);
  EXPECT_NE(dynamic_cast<MovePolyAQTool_c*>(made[5]), nullptr);
  EXPECT_NE(dynamic_cast<AddMLTool_c*>(made[6]), nullptr);
  EXPECT_NE(dynamic_cast<MoveMLTool_c*>(made[7]), nullptr);
  EXPECT_NE(dynamic_cast<NewCurviTool_c*>(made[8]), nullptr);
  EXPECT_NE(dynamic_cast<MoveCurviTool_c*>(made[9]), nullptr);
  EXPECT_NE(dynamic_cast<AddCUTool_c*>(made[10]), nullptr);
  EXPECT_NE(dynamic_cast<MoveCUTool_c*>(made[11]), nullptr);
  for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(made[i]->ShortName(), names[i]);
  EXPECT_EQ(made[4]->Tooltip(), "Create a new Polygon-Aquifer (Inhomogeneity) element");
  // The varel tools keep the base's tooltip.
  EXPECT_EQ(made[6]->Tooltip(), "MISSING TOOLTIP");
  EXPECT_EQ(made[7]->Tooltip(), "MISSING TOOLTIP");
  EXPECT_EQ(made[11]->Tooltip(), "Move a curvilinear String Data (SD) point");
  // A name of no element tool keeps a blank place under its name.
  Tool_c* blank = element_model::NewElementTool("+XX", &kit);
  EXPECT_NE(dynamic_cast<BlankTool_c*>(blank), nullptr);
  EXPECT_EQ(blank->ShortName(), "+XX");
  made.push_back(blank);
  for (Tool_c* tool : made) delete tool;
}

TEST_F(ElementModelShell, TheEditToolOpensASelectedWellFirstElseEveryObjectOfTheLayerUnderThePointer) {
  auto* given = AddWell<GivenWell_c>(Container().givenWells, 50, 50);
  auto* head = AddWell<HeadWell_c>(Container().headWells, 50.5, 50);
  auto* below = AddWell<HeadWell_c>(Container().headWells, 50, 50.5, 2);
  Container().RebuildLayerLists();
  // Nothing selected: both wells of layer 1, the head well last (on top).
  EXPECT_EQ(Press(50, 50), (std::vector<AEMObject_c*>{given, head}));
  // A selected well ends the search, whatever its layer.
  Container().SelectWellAt({50.5, 50}, 0.1);
  ASSERT_TRUE(head->IsSelected());
  EXPECT_EQ(Press(50, 50), (std::vector<AEMObject_c*>{head}));
  below->selected = 1;
  Container().headWells.selected.Append(below);
  Container().headWells.selected.Remove(head);
  head->selected = 0;
  EXPECT_EQ(Press(50, 50), (std::vector<AEMObject_c*>{below}));
  // Far from everything nothing opens.
  EXPECT_TRUE(Press(500, 500).empty());
}

TEST_F(ElementModelShell, TheEditToolOpensTheInhomogeneityOfTheLayerAndThePolygonsWhoseSideIsNear) {
  Polygon_c* p = AddPolygon(Square(0, 0, 100), "P");
  PolyAquifer_c* a = Container().NewPolyAquifer();
  a->SetPolygon(p);
  a->SetPoint(30, 40);
  EXPECT_EQ(Press(30.2, 40), (std::vector<AEMObject_c*>{a}));
  EXPECT_EQ(Press(50, 99.5), (std::vector<AEMObject_c*>{p}));
  // A selected polygon ends the search before the unselected ones.
  Polygon_c* q = AddPolygon(Square(100, 0, 100), "Q");
  EXPECT_EQ(Press(100.2, 50), (std::vector<AEMObject_c*>{p, q}));
  Container().TogglePolygonAt({150, 50});
  ASSERT_TRUE(q->IsSelected());
  EXPECT_EQ(Press(100.2, 50), (std::vector<AEMObject_c*>{q}));
}

TEST_F(ElementModelShell, ANewModelEmptiesEveryListAndKeepsTheCoresGlobalAquifer) {
  Polygon_c* p = AddPolygon(Square(0, 0, 100), "P");
  AddPolyAQTool_c aquiferTool;
  ASSERT_TRUE(aquiferTool.Press({30, 40}));
  AddWellTool_c wellTool;
  ASSERT_TRUE(wellTool.Press({10, 10}));
  ASSERT_TRUE(wellTool.Press({20, 10}));
  Container().NewDoublet();
  Container().NewDensityPoint();
  const double xy[] = {-10, -10, 300, -10, 300, 300};
  const int32_t key[] = {'B'};
  Container().SetBoundingPolygon(xy, 3, key, 1, 0);
  Container().TogglePolygonAt({50, 50});
  ASSERT_TRUE(p->IsSelected());
  Container().BeginEdit(p);
  ASSERT_EQ(PropertyWindowCount(), 3);
  // A polygon being drawn is under edit in the slot after the last one.
  NewPolygonTool_c drawing;
  ASSERT_TRUE(drawing.Press({500, 500}));
  ASSERT_EQ(Container().EditCount(), 2);

  element_model::Clear();
  ArrayContainer_c& c = Container();
  EXPECT_EQ(c.PolygonCount(), 0);
  EXPECT_EQ(c.SelectedPolygonCount(), 0);
  for (WellLists* lists : {&c.headWells, &c.givenWells, &c.theissWells, &c.multiWells})
    EXPECT_EQ(lists->all.count + lists->current.count + lists->selected.count, 0);
  EXPECT_EQ(c.PolyAquiferCount(), 0);
  EXPECT_EQ(c.DoubletCount(), 0);
  EXPECT_EQ(c.DensityCount(), 0);
  EXPECT_EQ(c.GetBoundingPolygon(), nullptr);
  EXPECT_EQ(c.EditCount(), 0);
  EXPECT_EQ(PropertyWindowCount(), 0);
  EXPECT_EQ(c.InfAquiferCount(), 1);
  // New wells are numbered from 1 again.
  ASSERT_TRUE(wellTool.Press({10, 10}));
  EXPECT_EQ(c.headWells.all.items[0]->Label(), "#1");
}
