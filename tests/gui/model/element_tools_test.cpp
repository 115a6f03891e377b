// The varel and curvilinear tools as the "Input" toolkit holds them, driven
// through the toolkit's mouse events on a canvas whose pixel is 0.1 world
// units (the element tools pick within 10 pixels: 1 unit); and the edit
// tool's reach into the curvilinear strings and the well-area elements:
// what it picks there, and how an edit of what it picked reaches the core.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "aquifer/zones.h"
#include "bridge/core_calls.h"
#include "bridge/core_calls_curvi.h"
#include "bridge/core_entry.h"
#include "curvi_fixture.h"
#include "framework/core_state.h"
#include "gui/EditTool.h"
#include "gui/ElementModel.h"
#include "gui/GraphicsWindow.h"
#include "gui/Toolkit.h"
#include "gui/model/Aquitard.h"
#include "gui/model/PropertyWindows.h"
#include "gui/model/Varel.h"
#include "gui/model/VarelTools.h"
#include "gui/model/Warel.h"
#include "gui/model/Well.h"
#include "gui/model/WellTools.h"

using namespace aem;

namespace {

void ForgetWindows() {
  while (PropertyWindowCount() > 0) ForgetPropertyWindow(TopPropertyWindow());
}

// What the property-window stack holds, bottom first; the stack is emptied.
std::vector<AEMObject_c*> TakeWindows() {
  std::vector<AEMObject_c*> out;
  while (PropertyWindowCount() > 0) {
    out.insert(out.begin(), TopPropertyWindow());
    ForgetPropertyWindow(TopPropertyWindow());
  }
  return out;
}

}  // namespace

class InputToolkit : public CurviModelTest {
 protected:
  void SetUp() override {
    CurviModelTest::SetUp();
    graphics_window = new GraphicsWindow;
    graphics_window->SetPixelSize(0.1);
    for (const char* name : {"+VA", "VA", "+S", "S", "+SD", "SD", "WL"})
      tools_.push_back(element_model::NewElementTool(name, &kit_));
    aquifer_layer_set_current(1);
    layer_set_leakage_boundary(true);
  }
  void TearDown() override {
    kit_.DeactivateCurrent();
    for (Tool_c* tool : tools_) delete tool;
    ForgetWindows();
    CurviModelTest::TearDown();
    delete graphics_window;
    graphics_window = nullptr;
  }

  Tool_c* Select(const char* name) {
    EXPECT_TRUE(kit_.SelectByName(name)) << name;
    return kit_.CurrentTool();
  }
  // A left click of the current tool.
  void Click(PointDp p) {
    kit_.LeftPress(static_cast<float>(p.real()), static_cast<float>(p.imag()));
    kit_.LeftRelease(static_cast<float>(p.real()), static_cast<float>(p.imag()));
  }
  // A drag of the current tool from `from` to `to` in two moves.
  void Drag(PointDp from, PointDp to) {
    kit_.LeftPress(static_cast<float>(from.real()), static_cast<float>(from.imag()));
    const PointDp middle = (from + to) / 2.0;
    kit_.MouseMove(static_cast<float>(middle.real()), static_cast<float>(middle.imag()), true);
    kit_.MouseMove(static_cast<float>(to.real()), static_cast<float>(to.imag()), true);
    kit_.LeftRelease(static_cast<float>(to.real()), static_cast<float>(to.imag()));
  }
  // One press and release of the edit tool (8 pixels) in the current
  // layer and position, `whileHeld` run between them; the windows it
  // opened, bottom first, and the number of objects the press held.
  std::vector<AEMObject_c*> Edit(PointDp p, int* held = nullptr, const std::function<void()>& whileHeld = {}) {
    ForgetWindows();
    EditTool_c tool(nullptr);
    EditModel& model = *element_model::EditPicking();
    tool.Press(model, p.real(), p.imag(), PixelsToWorld(EditTool_c::kPickPixels), ModelValues().CurrentLayer(),
               ModelValues().CurrentTopFlag());
    if (held != nullptr) *held = static_cast<int>(tool.Held().size());
    for (EditTarget* object : tool.Held()) EXPECT_TRUE(model.IsEditing(object));
    if (whileHeld) whileHeld();
    tool.Release(model);
    EXPECT_TRUE(tool.Held().empty());
    return TakeWindows();
  }

  // Layers 1 .. n in use in the core.
  static void UseLayers(int n) {
    for (int layer = 2; layer <= n; ++layer) ASSERT_TRUE(core_aquifer_defaults_set(layer, -20.0 * layer, 5, 10, 0.2));
  }
  template <class T>
  static void AddAquitard(AquitardLists& lists, Polygon_c* p, double x, double y, double value) {
    auto* e = new T;
    lists.all.Append(e);
    e->layer = 1;
    e->topFlag = 1;
    e->SetPolygon(p);
    e->SetPoint(x, y);
    e->value = value;
  }
  // A warel on boundary b of the well's sequence, bound to the polygon.
  static void AttachWarel(GivenWell_c* well, int b, Polygon_c* p) {
    auto* w = new Warel_c;
    w->SetLayer(b);
    w->SetTopFlag(1);
    w->SetPolygon(p);
    int attached = 0;
    const std::string text = Messages([&] { attached = well->AddWarel(w, 1); });
    ASSERT_EQ(attached, 1) << text;
  }

  Toolkit_c kit_{"Input"};
  std::vector<Tool_c*> tools_;
};

TEST_F(InputToolkit, TheVarelToolsAddAVarelInItsPolygonAndDragIt) {
  AddPolygon(Square(0, 0, 100), "P");
  auto* add = dynamic_cast<AddMLTool_c*>(Select("+VA"));
  ASSERT_NE(add, nullptr);
  EXPECT_TRUE(add->optionsOpen);  // activating it opens "Add Varels"
  Click({30, 40});
  ASSERT_EQ(Container().resVarels.all.count, 1);
  ML_c* v = Container().resVarels.all.items[0];
  EXPECT_EQ(v->x, 30);
  EXPECT_EQ(v->y, 40);
  EXPECT_EQ(v->Label(), "#1");
  EXPECT_EQ(TopPropertyWindow(), v);
  ForgetWindows();
  // The dialog's OK announces the new varel; the drag announces the move.
  ClearMarks();
  ASSERT_NE(dynamic_cast<MoveMLTool_c*>(Select("VA")), nullptr);
  Drag({30.5, 40}, {60, 70});
  EXPECT_EQ(v->x, 60);
  EXPECT_EQ(v->y, 70);
  EXPECT_FALSE(Container().IsEditing(v));
  EXPECT_TRUE(ModelValues().IsModified(kCategoryVarel));
  // A press away from every varel moves nothing.
  ClearMarks();
  Drag({10, 10}, {20, 20});
  EXPECT_EQ(v->x, 60);
  EXPECT_FALSE(ModelValues().IsModified(kCategoryVarel));
}

TEST_F(InputToolkit, TheStringToolsDrawAStringPutADataPointOnItAndMoveBoth) {
  ASSERT_NE(dynamic_cast<NewCurviTool_c*>(Select("+S")), nullptr);
  Click({0, 0});
  Click({50, 0});
  Click({100, 0});
  ASSERT_EQ(Container().GetCurviStringCount(), 1);
  CurviString_c* s = Container().CurviStringAt(0);
  ASSERT_EQ(s->ElementCount(), 1);
  CurviElement_c* e = s->First();
  EXPECT_EQ(e->z2, PointDp(100, 0));
  EXPECT_TRUE(ModelValues().IsModified(kCategoryCurvi));

  ASSERT_NE(dynamic_cast<AddCUTool_c*>(Select("+SD")), nullptr);
  Click({30, 0.4});
  ASSERT_EQ(e->DataPointCount(), 1);
  CU_c* d = e->DataPointAt(0);
  EXPECT_EQ(d->Point(), PointDp(30, 0));
  ForgetWindows();

  ClearMarks();
  ASSERT_NE(dynamic_cast<MoveCUTool_c*>(Select("SD")), nullptr);
  Drag({30.3, 0.3}, {70, 25});
  EXPECT_EQ(d->Point(), PointDp(70, 0));  // along its element
  EXPECT_FALSE(Container().IsEditing(d));
  EXPECT_TRUE(ModelValues().IsModified(kCategoryCurvi));

  ClearMarks();
  ASSERT_NE(dynamic_cast<MoveCurviTool_c*>(Select("S")), nullptr);
  Drag({100.2, 0.2}, {100, 20});
  EXPECT_LT(std::abs(e->z2 - PointDp(100, 20)), 1e-9);
  EXPECT_EQ(e->z1, PointDp(0, 0));
  EXPECT_FALSE(Container().IsEditing(e));
  EXPECT_TRUE(ModelValues().IsModified(kCategoryCurvi));
}

// The points a tool places where the user clicks are the numbers a user
// would type for the click's single-precision world point: the string's
// nodes at (-169.6, 25.3) and at map coordinates, not -169.6000061035156.
TEST_F(InputToolkit, APointClickedIsTheNumberAUserWouldTypeForIt) {
  ASSERT_NE(dynamic_cast<NewCurviTool_c*>(Select("+S")), nullptr);
  Click({-169.6, 25.3});
  Click({-120.4, 25.3});
  Click({-80.25, 40.7});
  ASSERT_EQ(Container().GetCurviStringCount(), 1);
  const CurviElement_c* e = Container().CurviStringAt(0)->First();
  EXPECT_EQ(e->z1, PointDp(-169.6, 25.3));
  EXPECT_EQ(e->z2, PointDp(-80.25, 40.7));
  const struct {
    float clicked;
    double taken;
  } cases[] = {{-169.6f, -169.6}, {25.3f, 25.3}, {500120.53f, 500120.53}, {6000210.5f, 6000210.5},
               {1.0e-7f, 1.0e-7}, {0.0f, 0.0}, {-3.4028235e38f, -3.4028235e38}};
  for (const auto& c : cases) {
    EXPECT_EQ(ClickedCoordinate(c.clicked), c.taken) << c.clicked;
    EXPECT_EQ(static_cast<float>(ClickedCoordinate(c.clicked)), c.clicked);
  }
}

TEST_F(InputToolkit, TheEditToolOpensAStringsDataPointElseTheStringAndAnEditedPointReachesTheCore) {
  UseLayers(2);
  CurviString_c* s = Polyline({{0, 0}, {100, 0}});
  s->SetKey("river");
  CU_c* d = AddData(s->First(), kTypeHeadCU, {20, 0});
  CU_c* below = AddData(s->First(), kTypeHeadCU, {50, 0}, 2);
  // The data point under the pointer, not its string; near the string
  // away from the data points of the layer, the string.
  EXPECT_EQ(Edit({20.3, 0.3}), (std::vector<AEMObject_c*>{d}));
  EXPECT_EQ(Edit({50, 0.3}), (std::vector<AEMObject_c*>{s}));
  EXPECT_TRUE(Edit({50, 30}).empty());
  aquifer_layer_set_current(2);
  EXPECT_EQ(Edit({50, 0.3}), (std::vector<AEMObject_c*>{below}));
  EXPECT_EQ(Edit({20.3, 0.3}), (std::vector<AEMObject_c*>{s}));
  aquifer_layer_set_current(1);
  // A selected data point ends the search at once.
  d->ToggleSelected();
  ASSERT_TRUE(d->IsSelected());
  EXPECT_EQ(Edit({20, 0}), (std::vector<AEMObject_c*>{d}));
  d->ToggleSelected();

  // The data point's dialog moves it along the string: its OK marks the
  // curvilinear family for the core, and the next transfer sends it there.
  ClearMarks();
  const float values[4] = {static_cast<float>(d->Value(0)), 0.0f, 0.0f, 0.0f};
  d->x = 70;
  d->ApplyEdits(20, 0, d->Label(), static_cast<float>(d->width), values);
  EXPECT_EQ(d->Point(), PointDp(70, 0));
  ASSERT_TRUE(ModelValues().IsModified(kCategoryCurvi));
  Container().SendCurviToCore();
  int strings = 0;
  core_string_count(strings);
  ASSERT_EQ(strings, 1);
  PointDp z;
  double r1 = 0, r2 = 0, width = 0, porosity = 0, transmissivity = 0, discharge = 0, head = 0, separating = 0;
  core_curvi_read_data_point(1, 1, z, r1, r2, width, porosity, transmissivity, discharge, head, separating);
  EXPECT_LT(std::abs(z - PointDp(70, 0)), 1e-6) << z;
  EXPECT_EQ(head, d->Value(0));
}

TEST_F(InputToolkit, TheEditToolHoldsTheWarelsOfAWellOfAnotherLayerAndAMovedWellTakesThemIntoTheCore) {
  UseLayers(2);
  Polygon_c* p = AddPolygon(Square(0, 0, 100), "P");
  Polygon_c* q = AddPolygon(Square(-50, -50, 200), "Q");
  AddAquitard<ATRes_c>(Container().resATs, p, 40, 40, 200);
  AddAquitard<ATHead_c>(Container().headATs, p, 45, 45, 10);
  AddAquitard<ATLeaky_c>(Container().leakyATs, q, 30, 30, 300);
  ModelValues().SetModified(kCategoryPolygon);
  Container().PolygonsToTavro();
  ModelValues().SetModified(kCategoryAquitard);
  Container().AquitardsToTavro();
  auto* well = AddWell<GivenWell_c>(Container().givenWells, 50, 50, 1);
  well->strength = 500;
  well->radius = 0.3;
  AttachWarel(well, 1, p);
  AttachWarel(well, 2, q);
  Warel_c* second = well->FirstWarel()->next;
  ASSERT_NE(second, nullptr);

  // In its own layer the well itself opens and nothing is held.
  Container().RebuildLayerLists();
  int held = -1;
  EXPECT_EQ(Edit({50, 50}, &held), (std::vector<AEMObject_c*>{well}));
  EXPECT_EQ(held, 0);
  // From the top of layer 2 (boundary 2) nothing else is there: the warel
  // on that boundary and its polygon are held under edit until the release.
  aquifer_layer_set_current(2);
  Container().RebuildLayerLists();
  EXPECT_TRUE(Edit({50, 50}, &held, [&] {
                EXPECT_TRUE(Container().IsEditing(second));
                EXPECT_TRUE(Container().IsEditing(q));
                EXPECT_FALSE(Container().IsEditing(well->FirstWarel()));
                EXPECT_FALSE(Container().IsEditing(p));
              }).empty());
  EXPECT_EQ(held, 2);
  EXPECT_EQ(Container().EditCount(), 0);
  // Away from the well nothing is held.
  EXPECT_TRUE(Edit({20, 80}, &held).empty());
  EXPECT_EQ(held, 0);

  // The warels stand at their well's point: the well dragged in its layer
  // marks them for the core, and the next transfer puts them at the new
  // point.
  aquifer_layer_set_current(1);
  Container().RebuildLayerLists();
  ClearMarks();
  ASSERT_NE(dynamic_cast<MoveWellTool_c*>(Select("WL")), nullptr);
  Drag({50.2, 50}, {60, 55});
  EXPECT_EQ(well->x, 60);
  EXPECT_EQ(well->y, 55);
  ASSERT_TRUE(ModelValues().IsModified(kCategoryWarel));
  Container().WellsToTavro();
  const std::string text = Messages([] { Container().WarelsToTavro(); });
  EXPECT_TRUE(text.empty()) << text;
  EXPECT_FALSE(ModelValues().IsModified(kCategoryWarel));
  ASSERT_EQ(core_warel_count(), 1);
  for (int m = 1; m <= 2; ++m) {
    int boundary = 0, wellLayer = 0, polygon = 0;
    PointDp point;
    double strength = 0.0, radius = 0.0;
    ASSERT_EQ(core_warel_check(1, m, boundary, wellLayer, point, strength, radius, polygon), 1) << m;
    EXPECT_EQ(boundary, m);
    EXPECT_LT(std::abs(point - PointDp(60, 55)), 1e-4) << point;
    EXPECT_EQ(strength, 500);
  }
}
