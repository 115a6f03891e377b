// Wells: their lines, the round trip through the core's well tables, the
// current-layer lists, selection, the limit and the well tools.
#include <gtest/gtest.h>

#include <string>

#include "aquifer/zones.h"
#include "bridge/core_calls.h"
#include "bridge/core_entry.h"
#include "framework/core_state.h"
#include "gui/model/Polygon.h"
#include "gui/model/PropertyWindows.h"
#include "gui/model/Well.h"
#include "gui/model/WellTools.h"
#include "model_fixture.h"

using namespace aem;

namespace {

const int32_t kBlank[16] = {32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32};

// Layers 1 .. n in use in the core.
void UseLayers(int n) {
  // Starts at 2, so layer 1 is taken as already in use and UseLayers(1) does nothing. The second
  // argument falls with the layer: -40 for layer 2, -60 for layer 3. A failed ASSERT leaves only
  // this helper; the calling test goes on.
  for (int layer = 2; layer <= n; ++layer) ASSERT_TRUE(core_aquifer_defaults_set(layer, -20.0 * layer, 5, 10, 0.2));
}

}  // namespace

class Wells : public ModelTest {};

// Fixes the order of the figures in a line and the filter by layer. AddWell without a layer
// argument puts a well in layer 1, which is why the later blocks are read from there.
TEST_F(Wells, EachKindWritesItsLineInItsBlock) {
  auto* given = AddWell<GivenWell_c>(Container().givenWells, 100, 200, 2);
  given->strength = 500;
  given->radius = 0.3;
  given->SetLabel("P1");
  EXPECT_EQ(Written([](FILE* f) { Container().WriteWells(f, 2, false); }),
            "well\n"
            "  layer 2\n"
            "  given\n"
            "  100 200 500 0.3 [P1]\n"
            "  return\n");
  EXPECT_EQ(Written([](FILE* f) { Container().WriteWells(f, 1, false); }), "");
  auto* theiss = AddWell<TheissWell_c>(Container().theissWells, 1, 2);
  theiss->discharge = 100;
  theiss->radius = 0.2;
  theiss->startTime = 5;
  theiss->specificYield = 0.25;
  // A Theiss well takes two lines: its point, then, after a leading space, discharge, radius,
  // start time and specific yield.
  EXPECT_EQ(Written([](FILE* f) { Container().WriteWells(f, 1, false); }),
            "well\n"
            "  layer 1\n"
            "  twell\n"
            "  1 2\n"
            " 100 0.2 5 0.25\n"
            "  return\n");
  // A selection writes no transient wells.
  theiss->ToggleSelected();
  // The selected list is filled by hand as well, so that the empty output is due to the kind of
  // well and not to an empty list.
  Container().theissWells.selected.Append(theiss);
  EXPECT_EQ(Written([](FILE* f) { Container().WriteWells(f, 1, true); }), "");
  auto* head = AddWell<HeadWell_c>(Container().headWells, 3, 4);
  head->head = 12.5;
  // Searched for and not compared whole, because the Theiss well is still in layer 1. The 0.01 is
  // the radius of a head well when none is set.
  EXPECT_NE(Written([](FILE* f) { Container().WriteWells(f, 1, false); })
                .find("well\n  layer 1\n  head\n  3 4 12.5 0.01\n  return\n"),
            std::string::npos);
}

// Top layer 2 with three layers spans 2, 3 and 4, so layer 1 must not list the well. Only layer 2
// writes it; a line in each layer would turn one well into three on reading.
TEST_F(Wells, AMultiAquiferWellIsInEveryLayerItSpansAndWrittenOnceInItsTopLayer) {
  UseLayers(4);
  auto* m = AddWell<MWell_c>(Container().multiWells, 10, 20, 2);
  m->layers = 3;
  m->strength = 90;
  for (int layer = 1; layer <= 4; ++layer) {
    aquifer_layer_set_current(layer);
    // Stops here if the core did not take the layer, since the count below would then belong to
    // another one.
    ASSERT_EQ(ModelValues().CurrentLayer(), layer);
    Container().RebuildLayerLists();
    EXPECT_EQ(Container().multiWells.current.count, layer >= 2 && layer <= 4 ? 1 : 0) << layer;
  }
  EXPECT_EQ(Written([](FILE* f) { Container().WriteWells(f, 2, false); }),
            "well\n"
            "  layer 2\n"
            "  multi 3\n"
            "  10 20 90 0.01\n"
            "  return\n");
  EXPECT_EQ(Written([](FILE* f) { Container().WriteWells(f, 3, false); }), "");
}

// Two wells go out from the container and two more are put straight into the core, so the
// read-back has to refill known wells and also create wells of kinds the container does not hold
// yet.
TEST_F(Wells, TheFourKindsGoToTheCoreAndComeBack) {
  UseLayers(3);
  auto* given = AddWell<GivenWell_c>(Container().givenWells, 10, 10, 2);
  given->strength = 250;
  given->SetLabel("g");
  auto* head = AddWell<HeadWell_c>(Container().headWells, 20, 20);
  head->head = 33;
  head->radius = 0.5;
  auto* editing = AddWell<HeadWell_c>(Container().headWells, 30, 30);
  Container().BeginEdit(editing);
  ModelValues().SetModified(kCategoryWell);
  Container().WellsToTavro();
  EXPECT_FALSE(ModelValues().IsModified(kCategoryWell));
  EXPECT_EQ(core_well_given_count(), 1);
  EXPECT_EQ(core_well_head_count(), 1);  // the well under edit stays out
  EXPECT_EQ(given->IsChanged(), 0);
  ASSERT_TRUE(core_well_put_theiss(1, {40, 40}, 0.2, 75, 1.5, 0.2, kBlank));
  ASSERT_TRUE(core_well_put(1, 3, kCoreWellMulti, {50, 50}, 0.25, 300, kBlank));
  // The test marks the core's wells changed itself after putting two in by hand. The edit ends
  // before the read-back, so the head well that was held back takes part in it.
  core_well_changed_set(1);
  Container().EndEdit(editing);
  Container().WellsFromTavro();
  // One well of each kind makes 4. The container had two head wells but only one reached the core,
  // so one of them is surplus and goes.
  EXPECT_EQ(Container().wellCounter, 4);
  ASSERT_EQ(Container().givenWells.all.count, 1);
  ASSERT_EQ(Container().headWells.all.count, 1);
  ASSERT_EQ(Container().theissWells.all.count, 1);
  ASSERT_EQ(Container().multiWells.all.count, 1);
  // The same object is filled again and not replaced, so the pointer taken before the transfer can
  // still be used here.
  EXPECT_EQ(Container().givenWells.all.items[0], given);
  EXPECT_EQ(given->GetLayer(), 2);
  EXPECT_EQ(given->strength, 250);
  EXPECT_EQ(given->Label(), "g");
  EXPECT_EQ(given->IsChanged(), 0);
  EXPECT_EQ(static_cast<HeadWell_c*>(Container().headWells.all.items[0])->head, 33);
  const auto* t = static_cast<TheissWell_c*>(Container().theissWells.all.items[0]);
  EXPECT_EQ(t->discharge, 75);
  EXPECT_EQ(t->startTime, 1.5);
  EXPECT_EQ(t->specificYield, 0.2);
  const auto* m = static_cast<MWell_c*>(Container().multiWells.all.items[0]);
  EXPECT_EQ(m->layers, 3);
  EXPECT_EQ(m->strength, 300);
  EXPECT_EQ(m->x, 50);

  // Fewer wells in the core: the surplus goes.
  core_well_reset();
  // Marked changed again so that the emptied tables are read. The pointers to the earlier wells
  // must not be used after this read-back.
  core_well_changed_set(1);
  Container().WellsFromTavro();
  EXPECT_EQ(Container().givenWells.all.count, 0);
  EXPECT_EQ(Container().headWells.all.count, 0);
  EXPECT_EQ(Container().wellCounter, 0);
}

// The check asks whether one more well fits: with 1499 it answers 1, with 1500 it answers 0 and
// gives the message. It therefore belongs before adding a well, not after.
TEST_F(Wells, TheLimitIsTheCoresNumberOfWells) {
  for (int i = 0; i < 1499; ++i) Container().headWells.all.Append(new HeadWell_c);
  EXPECT_EQ(Container().CheckWellLimit(), 1);
  Container().headWells.all.Append(new HeadWell_c);
  const std::string messages = Messages([] { EXPECT_EQ(Container().CheckWellLimit(), 0); });
  EXPECT_NE(messages.find("The maximum number of Wells (1500) has been exceeded."), std::string::npos) << messages;
}

TEST_F(Wells, TheRightButtonTogglesAWellOfTheCurrentLayerElseThePolygon) {
  Polygon_c* p = AddPolygon(Square(0, 0, 100), "P");
  auto* head = AddWell<HeadWell_c>(Container().headWells, 50, 50);
  auto* other = AddWell<GivenWell_c>(Container().givenWells, 20, 20, 2);
  auto* m = AddWell<MWell_c>(Container().multiWells, 70, 70);
  m->layers = 1;
  // The tool picks among the wells of the current layer, so their lists must be up to date. The
  // given well of layer 2 is not among them.
  Container().RebuildLayerLists();
  AddWellTool_c tool;
  tool.Select({50, 50});
  EXPECT_TRUE(head->IsSelected());
  EXPECT_EQ(Container().headWells.selected.count, 1);
  // A second click at the same point undoes the first; the well's mark and the selected list have
  // to change together.
  tool.Select({50, 50});
  EXPECT_FALSE(head->IsSelected());
  EXPECT_EQ(Container().headWells.selected.count, 0);
  tool.Select({20, 20});  // a well of another layer: the polygon instead
  EXPECT_FALSE(other->IsSelected());
  EXPECT_TRUE(p->IsSelected());
  tool.Select({70, 70});  // multi-aquifer wells are not selected so
  EXPECT_FALSE(m->IsSelected());
}

TEST_F(Wells, TheAddToolPlacesLabelledWellsWithTheDefaultsAndOpensTheirDialogs) {
  AddWellTool_c tool;
  tool.mode = AddWellTool_c::kGivenWells;
  for (int i = 1; i <= 3; ++i) ASSERT_TRUE(tool.Press({10.0 * i, 5}));
  ASSERT_EQ(Container().givenWells.all.count, 3);
  // The test calls no rebuild, so the tool itself must enter the new wells in the current layer's
  // list.
  EXPECT_EQ(Container().givenWells.current.count, 3);
  for (int i = 0; i < 3; ++i) {
    const auto* w = static_cast<GivenWell_c*>(Container().givenWells.all.items[i]);
    EXPECT_EQ(w->strength, 1.0);
    // The default is a float widened to double, which differs from the double 0.03; the cast gives
    // the exact value to compare with.
    EXPECT_EQ(w->radius, static_cast<double>(0.03f));
    // Labels count from 1, and the number runs on across the kinds: the head well placed fourth
    // gets #4.
    EXPECT_EQ(w->Label(), "#" + std::to_string(i + 1));
    EXPECT_EQ(w->x, 10.0 * (i + 1));
  }
  EXPECT_EQ(PropertyWindowCount(), 3);
  // Not yet announced: the dialog's OK sends it.
  EXPECT_FALSE(ModelValues().IsModified(kCategoryWell));
  tool.mode = AddWellTool_c::kHeadWells;
  ASSERT_TRUE(tool.Press({0, 0}));
  EXPECT_EQ(static_cast<HeadWell_c*>(Container().headWells.all.items[0])->head, 10.0);
  EXPECT_EQ(Container().headWells.all.items[0]->Label(), "#4");
}

TEST_F(Wells, TheMoveToolDragsAWellOfTheCurrentLayerButNoMultiAquiferWell) {
  auto* given = AddWell<GivenWell_c>(Container().givenWells, 10, 10);
  auto* m = AddWell<MWell_c>(Container().multiWells, 50, 50);
  m->layers = 2;
  Container().RebuildLayerLists();
  given->SetChanged(0);
  MoveWellTool_c tool;
  tool.Activate();
  ASSERT_TRUE(tool.Press({10, 10}));
  EXPECT_EQ(tool.dragging, 1);
  EXPECT_TRUE(Container().IsEditing(given));
  tool.Move({12, 15});
  // The release point decides: the well ends at 14, 16 and not at the last move, 12, 15. Releasing
  // also ends the edit and marks the wells modified.
  tool.Release({14, 16});
  EXPECT_EQ(given->x, 14);
  EXPECT_EQ(given->y, 16);
  EXPECT_FALSE(Container().IsEditing(given));
  EXPECT_TRUE(ModelValues().IsModified(kCategoryWell));
  // Press answers true even when no well is picked up; dragging tells whether one is held. While
  // it is 0, moving and releasing change nothing.
  ASSERT_TRUE(tool.Press({50, 50}));
  EXPECT_EQ(tool.dragging, 0);
  tool.Move({60, 60});
  tool.Release({60, 60});
  EXPECT_EQ(m->x, 50);
}
