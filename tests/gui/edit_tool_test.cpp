/*
 * Presses and releases the edit tool against a fake model and checks which objects it opens and
 * which it puts under edit. The fakes' Open, BeginEdit and EndEdit append lines to one log reached
 * through g_log, so the tests compare the order of calls as well as their targets. The fixture
 * points g_log at its own vector before each test body, and the fakes write through it without a
 * null check. The model holds plain pointers to objects on the test's stack; a test fills its
 * vectors, presses, compares the log and clears it before pressing again.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "gui/EditTool.h"

using namespace aem;

namespace {

// The log of the windows opened and the edits begun and ended.
std::vector<std::string>* g_log = nullptr;

// A point object at (x, y).
class FakeObject : public EditTarget {
 public:
  FakeObject(std::string name, double x, double y, int layer = 1, bool selected = false)
      : name(std::move(name)), x(x), y(y), layer(layer), selected(selected) {}
  bool HitTest(double px, double py, double t) override { return std::hypot(px - x, py - y) <= t; }
  bool IsSelected() override { return selected; }
  int Layer() override { return layer; }
  void Open() override { g_log->push_back("open " + name); }
  std::string name;
  double x, y;
  int layer;
  bool selected;
};

// A string with data points and one element near (ex, ey).
class FakeString : public EditString {
 public:
  FakeString(std::string name, double ex, double ey) : name(std::move(name)), ex(ex), ey(ey) {}
  bool IsSelected() override { return selected; }
  void Open() override { g_log->push_back("open " + name); }
  std::vector<EditTarget*> SelectedDataPointsAt(double x, double y, double t) override {
    std::vector<EditTarget*> hit;
    for (FakeObject* p : points)
      if (p->selected && p->HitTest(x, y, t)) hit.push_back(p);
    return hit;
  }
  std::vector<EditTarget*> DataPointsAt(double x, double y, double t) override {
    std::vector<EditTarget*> hit;
    for (FakeObject* p : points)
      if (p->HitTest(x, y, t)) hit.push_back(p);
    return hit;
  }
  // Logs nothing and returns false, so a data point in the log was opened through one of the two
  // lists above.
  bool OpenDataPointsAt(double, double, double) override { return false; }
  bool IsNearAnyElement(double x, double y, double t) override { return std::hypot(x - ex, y - ey) <= t; }
  // The element is a single point here: both queries accept the same disc of radius t around (ex,
  // ey), its edge included.
  bool HitsElement(double x, double y, double t) override { return IsNearAnyElement(x, y, t); }
  std::string name;
  double ex, ey;
  bool selected = false;
  std::vector<FakeObject*> points;
};

// Takes its hit test from the point it is given and ignores the two arguments of the area lookups.
// HasWarels is true when either pointer is set, so the other lookup may still return null.
class FakeWell : public EditWell {
 public:
  explicit FakeWell(FakeObject* point) : point(point) {}
  bool HitTest(double x, double y, double t) override { return point->HitTest(x, y, t); }
  bool HasWarels() override { return warel != nullptr || warelPolygon != nullptr; }
  EditTarget* WarelAt(int, int) override { return warel; }
  EditTarget* WarelPolygonAt(int, int) override { return warelPolygon; }
  FakeObject* point;
  FakeObject* warel = nullptr;
  FakeObject* warelPolygon = nullptr;
};

class FakeModel : public EditModel {
 public:
  std::vector<EditTarget*> SelectedPointObjects() override {
    std::vector<EditTarget*> out;
    for (FakeObject* o : points)
      if (o->selected) out.push_back(o);
    return out;
  }
  // Selection plays no part here: a selected object of the current layer is in this list and in
  // the selected one.
  std::vector<EditTarget*> CurrentLayerPointObjects() override {
    std::vector<EditTarget*> out;
    for (FakeObject* o : points)
      if (o->layer == currentLayer) out.push_back(o);
    return out;
  }
  std::vector<EditString*> Strings() override { return {strings.begin(), strings.end()}; }
  std::vector<EditTarget*> AreaObjects() override { return {areas.begin(), areas.end()}; }
  // Empty whatever is selected, so polygons reach the tool only through Polygons().
  std::vector<EditTarget*> SelectedPolygons() override { return {}; }
  std::vector<EditTarget*> Polygons() override { return {polygons.begin(), polygons.end()}; }
  std::vector<EditWell*> GivenWells() override { return {wells.begin(), wells.end()}; }
  bool IsEditing(EditTarget* o) override {
    for (EditTarget* e : editing)
      if (e == o) return true;
    return false;
  }
  // The cast is unchecked: only a FakeObject may be put under edit in these tests.
  void BeginEdit(EditTarget* o) override {
    editing.push_back(o);
    g_log->push_back("begin " + static_cast<FakeObject*>(o)->name);
  }
  void EndEdit(EditTarget* o) override {
    // Removes every entry equal to o, so one EndEdit undoes repeated BeginEdit calls on the same
    // object.
    std::erase(editing, o);
    g_log->push_back("end " + static_cast<FakeObject*>(o)->name);
  }
  std::vector<FakeObject*> points;  // wells, varels, aquitards in kind order
  std::vector<FakeString*> strings;
  std::vector<FakeObject*> areas;
  std::vector<FakeObject*> polygons;
  std::vector<FakeWell*> wells;
  std::vector<EditTarget*> editing;
  int currentLayer = 1;
};

class EditToolTest : public ::testing::Test {
 protected:
  void SetUp() override { g_log = &log; }
  void TearDown() override { g_log = nullptr; }
  // A press at (x, y) with tolerance 1 in layer 1, top.
  void Press(double x, double y) { tool.Press(model, x, y, 1.0, model.currentLayer, 1); }

  std::vector<std::string> log;
  // Declared before the tool, which is constructed with its address and so must be destroyed
  // first.
  Toolkit_c kit{"Input"};
  EditTool_c tool{&kit};
  FakeModel model;
};

using Log = std::vector<std::string>;

}  // namespace

// Both objects are within the tolerance of 1, at distances 0.2 and 0.3; selection alone decides,
// although "given" is nearer and comes first.
TEST_F(EditToolTest, ASelectedObjectUnderThePointerIsOpenedAlone) {
  FakeObject given("given", 0, 0), head("head", 0.5, 0, 1, true);
  model.points = {&given, &head};
  Press(0.2, 0);
  EXPECT_EQ(log, Log{"open head"});
}

TEST_F(EditToolTest, EveryUnselectedObjectOfTheLayerUnderThePointerIsOpenedInOrder) {
  FakeObject a("a", 0, 0), b("b", 0.3, 0), far("far", 5, 0);
  model.points = {&a, &b, &far};
  Press(0.1, 0);
  EXPECT_EQ(log, (Log{"open a", "open b"}));  // b opened last: on top of the stack
}

TEST_F(EditToolTest, TheFirstPassFindsSelectedObjectsOfAnyLayerTheSecondOnlyTheCurrentLayer) {
  FakeObject other("other", 0, 0, 2, true);
  model.points = {&other};
  Press(0, 0);
  EXPECT_EQ(log, Log{"open other"});
  log.clear();
  // Now neither list holds the object: it is unselected, and its layer is 2 while the current one
  // is 1.
  other.selected = false;
  Press(0, 0);
  EXPECT_TRUE(log.empty());
}

TEST_F(EditToolTest, ADataPointIsOpenedRatherThanItsString) {
  // The string's element passes (0, 0); its data point sits at (0.5, 0).
  FakeString s("string", 0, 0);
  // The press at 0.5 is 0.5 from the element and 0 from the point; the one at -0.8 is 0.8 from the
  // element but 1.3 from the point, beyond the tolerance.
  FakeObject point("point", 0.5, 0);
  s.points = {&point};
  model.strings = {&s};
  Press(0.5, 0);  // near both: the data point
  EXPECT_EQ(log, Log{"open point"});
  log.clear();
  Press(-0.8, 0);  // near the element, away from the data point: the string
  EXPECT_EQ(log, Log{"open string"});
}

// The well and its area element are set up so that, without the string, the press would begin an
// edit, as a later test shows.
TEST_F(EditToolTest, AStringElementUnderThePointerStopsTheWellAreaPreview) {
  FakeString s("string", 0, 0);
  FakeObject wellPoint("well", 0, 0, 3), warel("warel", 0, 0);
  FakeWell well(&wellPoint);
  well.warel = &warel;
  model.strings = {&s};
  model.wells = {&well};
  Press(0, 0);
  EXPECT_EQ(log, Log{"open string"});
  EXPECT_TRUE(tool.Held().empty());
}

// AreaObjects() returns objects of every layer, so leaving out the doublet of layer 2 is the
// tool's work. Unlike a point object, it stays out even when selected.
TEST_F(EditToolTest, AreaObjectsAndPolygonsOfTheLayerAreOpened) {
  FakeObject aquifer("aquifer", 0, 0, 1), doublet("doublet", 0, 0, 2), polygon("polygon", 0, 0);
  model.areas = {&aquifer, &doublet};
  model.polygons = {&polygon};
  Press(0, 0);
  EXPECT_EQ(log, (Log{"open aquifer", "open polygon"}));
  log.clear();
  doublet.selected = true;  // selected, but not of the current layer
  Press(0, 0);
  EXPECT_EQ(log, (Log{"open aquifer", "open polygon"}));
}

TEST_F(EditToolTest, WithNothingElseThereAWellsAreaElementsShowUnderEditWhileHeld) {
  // The well's point is not in model.points, so the press can reach it only through GivenWells().
  FakeObject wellPoint("well", 0, 0, 3), warel("warel", 0, 0), polygon("warel polygon", 0, 0);
  FakeWell well(&wellPoint);
  well.warel = &warel;
  well.warelPolygon = &polygon;
  model.wells = {&well};
  Press(0, 0);
  EXPECT_EQ(log, (Log{"begin warel", "begin warel polygon"}));
  EXPECT_EQ(tool.Held().size(), 2u);
  log.clear();
  tool.Release(model);
  EXPECT_EQ(log, (Log{"end warel", "end warel polygon"}));
  EXPECT_TRUE(tool.Held().empty());
  EXPECT_TRUE(model.editing.empty());
}

TEST_F(EditToolTest, APartAlreadyUnderEditIsNotHeldAndAWellWithoutAreaElementsChangesNothing) {
  FakeObject wellPoint("well", 0, 0, 3), warel("warel", 0, 0), polygon("warel polygon", 0, 0);
  FakeWell well(&wellPoint);
  well.warel = &warel;
  well.warelPolygon = &polygon;
  model.wells = {&well};
  // The warel is under edit before the press. The tool must end only what it began, or Release
  // would take the warel away from whoever is editing it.
  model.editing = {&warel};
  Press(0, 0);
  EXPECT_EQ(log, Log{"begin warel polygon"});
  tool.Release(model);
  EXPECT_EQ(model.editing, std::vector<EditTarget*>{&warel});  // still under edit from elsewhere
  log.clear();
  // With both pointers null HasWarels() is false, so the press begins nothing and Release has
  // nothing to end.
  well.warel = well.warelPolygon = nullptr;
  Press(0, 0);
  tool.Release(model);
  EXPECT_TRUE(log.empty());
}

// Press() passes its own tolerance of 1, so the pick distance is checked here only as a constant.
TEST_F(EditToolTest, TheToolPicksWithinEightPixels) {
  EXPECT_EQ(EditTool_c::kPickPixels, 8.0);
  EXPECT_EQ(tool.ShortName(), "E");
  EXPECT_EQ(tool.Tooltip(), "Edit the properties of objects");
}
