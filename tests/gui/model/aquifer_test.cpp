// The aquifer elements: read-back of the core's layers and property
// entries, the round trip of inhomogeneities through the core, their
// limits, model-file lines, dialog values and the doublets on their
// boundaries.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "bridge/core_calls.h"
#include "bridge/core_entry.h"
#include "command/main_menu.h"
#include "gui/model/Aquifer.h"
#include "gui/model/Polygon.h"
#include "gui/model/Segment.h"
#include "model_fixture.h"

using namespace aem;

namespace {

// The core's property kinds.
constexpr int kPermeability = 1, kThickness = 2, kBase = 3, kPorosity = 4;

}  // namespace

// Some tests write to the core's store directly and read it back into the container; others fill
// the container and look at what it sends, prints or answers.
class Aquifers : public ModelTest {
 protected:
  // The container's polygons in the core's store.
  void SendPolygons() {
    // The polygon mark is set before the transfer and all marks are cleared after it, so that a
    // test later sees only marks its own steps have set.
    ModelValues().SetModified(kCategoryPolygon);
    Container().PolygonsToTavro();
    ClearMarks();
  }
};

TEST_F(Aquifers, TheGlobalAquifersFollowTheCoresLayers) {
  Container().InitGlobalAquifer();
  ASSERT_EQ(Container().InfAquiferCount(), 1);
  ASSERT_TRUE(core_aquifer_defaults_set(2, -50.0, 5.0, 10.0, 0.2));
  ASSERT_TRUE(core_aquifer_defaults_set(3, -90.0, 2.0, 15.0, 0.25));
  core_aquifer_reference_set(3, 12.5, {100.0, 200.0});
  // The 1 is a flag that asks for a read, not a layer number: all three layers come back from the
  // one call below.
  core_set_aquifer_layer(1);
  Container().InfAquifersFromTavro();
  ASSERT_EQ(Container().InfAquiferCount(), 3);
  // The list counts from 0 and the layers from 1, so index 2 holds layer 3.
  const InfAquifer_c* third = Container().InfAquiferAt(2);
  EXPECT_EQ(third->GetLayer(), 3);
  EXPECT_EQ(third->permeability, 2.0);
  EXPECT_EQ(third->base, -90.0);
  EXPECT_EQ(third->referenceHead, 12.5);
  EXPECT_EQ(third->x, 100.0);
  EXPECT_EQ(third->IsChanged(), 0);

  // The container still has three aquifers from the first read while the core now has two layers,
  // so this read must drop the surplus one.
  core_reset();
  ASSERT_TRUE(core_aquifer_defaults_set(2, -50.0, 5.0, 10.0, 0.2));
  core_set_aquifer_layer(1);
  Container().InfAquifersFromTavro();
  EXPECT_EQ(Container().InfAquiferCount(), 2);
  // Without a mark nothing is read.
  ASSERT_TRUE(core_aquifer_defaults_set(3, -90.0, 2.0, 15.0, 0.25));
  // Layer 3 is in the core by now, so a read would raise the count to 3. With both flags at 0 it
  // has to stay at 2.
  core_set_aquifer_layer(0);
  core_set_aquifer_data_layer(0);
  Container().InfAquifersFromTavro();
  EXPECT_EQ(Container().InfAquiferCount(), 2);
}

// The core keeps one entry per property, the container one element with four properties. The read
// has to gather the entries by polygon and layer.
TEST_F(Aquifers, TheEntriesOfOnePolygonAndLayerMergeIntoOneInhomogeneity) {
  Polygon_c* p = AddPolygon(Square(0, 0, 100), "P");
  SendPolygons();
  ASSERT_TRUE(core_aquifer_defaults_set(2, -60.0, 5.0, 10.0, 0.2));
  // The arguments are the layer and then the core's number of the polygon, which starts at 1. P is
  // the only polygon sent, so it is number 1.
  const int zone1 = core_aquifer_zone_add(1, 1);
  ASSERT_GT(zone1, 0);
  const PointDp at(40, 50);
  // The four entries share one zone and one point, and come in an order other than that of the
  // property kinds; each value must still land in its own field.
  ASSERT_GT(core_aquifer_add_data_point(kBase, 1, zone1, -5.0, at), 0);
  ASSERT_GT(core_aquifer_add_data_point(kPermeability, 1, zone1, 25.0, at), 0);
  ASSERT_GT(core_aquifer_add_data_point(kThickness, 1, zone1, 12.0, at), 0);
  ASSERT_GT(core_aquifer_add_data_point(kPorosity, 1, zone1, 0.35, at), 0);
  core_set_aquifer_data_layer(1);
  Container().PolyAquifersFromTavro();
  ASSERT_EQ(Container().PolyAquiferCount(), 1);
  const PolyAquifer_c* a = Container().PolyAquiferAt(0);
  EXPECT_EQ(a->PropertyCount(), 4);
  EXPECT_EQ(a->permeability, 25.0);
  EXPECT_EQ(a->base, -5.0);
  EXPECT_EQ(a->thickness, 12.0);
  EXPECT_EQ(a->porosity, 0.35);
  EXPECT_EQ(a->GetPolygon(), p);
  EXPECT_EQ(a->x, 40.0);
  // The polygon's member list must agree with the container: one element in layer 1, not one for
  // each entry.
  EXPECT_EQ(p->CountMembersIn(kind::kAQInhomogeneity, 1, 0), 1);

  // The same polygon in a second layer is a second inhomogeneity.
  const int zone2 = core_aquifer_zone_add(2, 1);
  ASSERT_GT(core_aquifer_add_data_point(kPorosity, 2, zone2, 0.1, at), 0);
  core_set_aquifer_data_layer(1);
  Container().PolyAquifersFromTavro();
  ASSERT_EQ(Container().PolyAquiferCount(), 2);
  // Had the read merged by polygon alone, the porosity entry of layer 2 would have gone into the
  // first element. That one keeps its four properties, and the new one has just one.
  EXPECT_EQ(Container().PolyAquiferAt(1)->GetLayer(), 2);
  EXPECT_EQ(Container().PolyAquiferAt(1)->PropertyCount(), 1);
  EXPECT_EQ(Container().PolyAquiferAt(0)->PropertyCount(), 4);
}

// A read fills elements the container already has before it makes new ones, so whatever was
// switched on in them must be switched off first.
TEST_F(Aquifers, AReusedInhomogeneityKeepsNoPropertyTheCoreDoesNotHold) {
  AddPolygon(Square(0, 0, 100), "P");
  SendPolygons();
  // This element has only porosity on, while the core will hold only a permeability entry. The
  // pointer is used again after the read, which therefore also shows that the object was reused
  // and not replaced.
  PolyAquifer_c* stale = Container().NewPolyAquifer();
  stale->SetPorosityOn(1);
  stale->SetPorosity(0.4);
  const int zone = core_aquifer_zone_add(1, 1);
  ASSERT_GT(core_aquifer_add_data_point(kPermeability, 1, zone, 3.0, {10, 10}), 0);
  core_set_aquifer_data_layer(1);
  Container().PolyAquifersFromTavro();
  ASSERT_EQ(Container().PolyAquiferCount(), 1);
  EXPECT_EQ(stale->permeabilityOn, 1);
  EXPECT_EQ(stale->porosityOn, 0);
}

// The whole model goes out through ToTavro and is read into an empty container, so nothing can
// pass merely because it was still there.
TEST_F(Aquifers, InhomogeneitiesGoToTheCoreAndComeBackAsTheyWere) {
  Container().InitGlobalAquifer();
  InfAquifer_c* second = Container().NewInfAquifer();
  second->layer = 2;
  second->base = -100.0;
  second->permeability = 4.0;
  second->thickness = 10.0;
  second->porosity = 0.2;
  // If this polygon were counted, P and Q would be numbers 2 and 3, and the inhomogeneities would
  // come back bound to the wrong polygons or to none.
  AddPolygon(Square(0, 0, 100), "AREL");  // not a core polygon: the numbering skips it
  Polygon_c* p = AddPolygon(Square(0, 0, 100), "P");
  Polygon_c* q = AddPolygon(Square(200, 0, 50), "Q");
  PolyAquifer_c* a = Container().NewPolyAquifer();
  a->SetPolygon(p);
  a->SetPoint(50, 50);
  a->SetPermeability(30.0);
  a->SetPermeabilityOn(1);
  a->SetBase(-2.5);
  a->SetBaseOn(1);
  PolyAquifer_c* b = Container().NewPolyAquifer();
  b->SetLayer(2);
  b->SetPolygon(q);
  b->SetPoint(220, 20);
  b->SetPorosity(0.15);
  b->SetPorosityOn(1);
  ModelValues().SetModified(kCategoryPolygon);
  Output([] { Container().ToTavro(); });
  EXPECT_FALSE(ModelValues().AnyModified());
  // One entry goes out for each property switched on: base and permeability of a, porosity of b, 2
  // + 1 = 3.
  EXPECT_EQ(core_aquifer_points_count(), 3);
  EXPECT_EQ(a->IsChanged(), 0);

  // A second container reads the core's model.
  ArrayContainer_c* first = model_container;
  // Container() works on whatever model_container points to, so swapping the pointer is enough to
  // give the calls below an empty model. The first container is kept for the end of the test.
  model_container = new ArrayContainer_c;
  core_bn_set_layer(1);
  core_set_aquifer_data_layer(1);
  Output([] { Container().FromTavro(); });
  // Three polygons were made but two come back, because AREL never went to the core.
  ASSERT_EQ(Container().PolygonCount(), 2);
  ASSERT_EQ(Container().PolyAquiferCount(), 2);
  ASSERT_EQ(Container().InfAquiferCount(), 2);
  const PolyAquifer_c* a2 = Container().PolyAquiferAt(0);
  const PolyAquifer_c* b2 = Container().PolyAquiferAt(1);
  EXPECT_STREQ(a2->GetPolygon()->Key(), "P");
  EXPECT_EQ(a2->permeability, 30.0);
  EXPECT_EQ(a2->base, -2.5);
  EXPECT_EQ(a2->PropertyCount(), 2);
  EXPECT_EQ(a2->x, 50.0);
  EXPECT_STREQ(b2->GetPolygon()->Key(), "Q");
  EXPECT_EQ(b2->GetLayer(), 2);
  EXPECT_EQ(b2->porosity, 0.15);
  EXPECT_EQ(b2->PropertyCount(), 1);
  EXPECT_EQ(Container().InfAquiferAt(1)->base, -100.0);
  // Reading must not mark anything as modified, or the values just read would count as edits still
  // to be sent.
  for (int code = 2; code <= 10; ++code) EXPECT_FALSE(ModelValues().IsModified(code)) << code;
  // The second container belongs to this test and is deleted here; the pointer then goes back to
  // the first, so that it never stays on a deleted object.
  delete model_container;
  model_container = first;
}

// Both limits are tried one below and exactly at the number: 299 and 300 polygons, 3999 and 4000
// properties.
TEST_F(Aquifers, TheCoresLimitsStopNewInhomogeneities) {
  for (int i = 0; i < 299; ++i) Container().NewPolyAquifer();
  EXPECT_FALSE(Container().AquiferPolygonLimitReached(1));
  Container().NewPolyAquifer();
  // True means that there is no room left. The argument 1 asks for the message as well; with 0 the
  // check stays silent, as the line after next shows.
  const std::string messages = Messages([] { EXPECT_TRUE(Container().AquiferPolygonLimitReached(1)); });
  EXPECT_NE(messages.find("The maximum number of aquifer polygons has been reached."), std::string::npos);
  EXPECT_TRUE(Messages([] { Container().AquiferPolygonLimitReached(0); }).empty());

  // 1000 elements of four properties: 4000 entries.
  for (int i = 0; i < 700; ++i) Container().NewPolyAquifer();
  // The elements made so far are 299 + 1 + 700 = 1000. The flags are set directly on the fields,
  // with no setter in between.
  for (int i = 0; i < 1000; ++i) {
    PolyAquifer_c* a = Container().PolyAquiferAt(i);
    a->baseOn = a->permeabilityOn = a->thicknessOn = a->porosityOn = 1;
  }
  // One flag off makes 1000 * 4 - 1 = 3999, so one more property still fits. Switching it on again
  // gives 4000, and the check reports the limit.
  Container().PolyAquiferAt(0)->porosityOn = 0;
  EXPECT_FALSE(Container().AquiferPropertyLimitReached(1));
  Container().PolyAquiferAt(0)->porosityOn = 1;
  EXPECT_NE(Messages([] { EXPECT_TRUE(Container().AquiferPropertyLimitReached(1)); })
                .find("The maximum number of aquifer properties has been reached."),
            std::string::npos);
}

// A property line is the keyword, the point and the value. Properties that are off are left out,
// yet the polygon line stays even when it has none, as for E.
TEST_F(Aquifers, TheInhomogeneityBlockCarriesTheDoubletSettingsAndTheSwitchedOnProperties) {
  Polygon_c* p = AddPolygon(Square(0, 0, 100), "P");
  Polygon_c* empty = AddPolygon(Square(200, 0, 100), "E");
  PolyAquifer_c* a = Container().NewPolyAquifer();
  a->SetPolygon(p);
  a->SetPoint(1, 2);
  a->SetBase(-5);
  a->SetBaseOn(1);
  a->SetPermeability(1e-4);
  a->SetPermeabilityOn(1);
  PolyAquifer_c* none = Container().NewPolyAquifer();
  none->SetPolygon(empty);
  none->SetPoint(250, 50);
  EXPECT_EQ(Written([](FILE* f) { Container().WritePolyAquifers(f, 1); }),
            "aquifer\n"
            "  order 6\n"
            "  overspec 4\n"
            "  layer 1\n"
            "  polygon P\n"
            "    base 1 2 -5\n"
            "    perm 1 2 1e-04\n"
            "  polygon E\n"
            "  return\n");
  // The line "auto off" comes directly after the block's first line. The 20 characters compared
  // are 8 for "aquifer" with its line end, 11 for the setting and the first blank of the next
  // line.
  SetAutoDoublets(false);
  EXPECT_EQ(Written([](FILE* f) { Container().WritePolyAquifers(f, 1); }).substr(0, 20), "aquifer\n  auto off\n ");
  // A layer without inhomogeneities writes nothing at all, not even the opening "aquifer".
  EXPECT_EQ(Written([](FILE* f) { Container().WritePolyAquifers(f, 2); }), "");
  EXPECT_EQ(Written([](FILE* f) { Container().WriteSelectedPolyAquifers(f, 1); }), "");
  // Selecting a alone leaves E out. The block of selected elements also carries no doublet
  // settings, although automatic doublets are still off here.
  a->ToggleSelected();
  EXPECT_EQ(Written([](FILE* f) { Container().WriteSelectedPolyAquifers(f, 1); }),
            "aquifer\n"
            "  layer 1\n"
            "  polygon P\n"
            "    base 1 2 -5\n"
            "    perm 1 2 1e-04\n"
            "  return\n");
}

// The reference goes into a block of its own, written as x, y and head. A layer without a global
// aquifer gives an empty text, not an empty block.
TEST_F(Aquifers, TheGlobalAquiferBlockIsTheDefaultsAndTheReference) {
  Container().InitGlobalAquifer();
  InfAquifer_c* g = Container().InfAquiferAt(0);
  g->base = -10;
  g->permeability = 12.5;
  g->thickness = 30;
  g->porosity = 0.3;
  g->referenceHead = 7;
  g->x = 100;
  g->y = 200;
  EXPECT_EQ(Written([](FILE* f) { Container().WriteInfAquifer(f, 1); }),
            "aquifer\n"
            "  layer 1\n"
            "  global\n"
            "    base -10\n"
            "    perm 12.5\n"
            "    thick 30\n"
            "    por 0.3\n"
            "  ret\n"
            "reference\n"
            "  layer 1\n"
            "  100 200 7\n"
            "  return\n");
  EXPECT_EQ(Written([](FILE* f) { Container().WriteInfAquifer(f, 2); }), "");
}

// The dialog edits float copies of double values. Writing them back unasked would lose digits and
// mark the model as changed each time a dialog is closed.
TEST_F(Aquifers, TheDialogTakesOnlyValuesThatPrintDifferently) {
  PolyAquifer_c a;
  a.SetPermeability(1.0e-5);
  a.SetPermeabilityOn(1);
  a.SetPorosity(0.3);
  a.SetPorosityOn(1);
  // The setters above may leave their own traces, so the element and the marks are cleared before
  // the dialog's values are applied.
  a.changed = 0;
  ClearMarks();
  // The dialog's single-precision copies of the values, all rows checked
  // as before: nothing changes.
  const int checks[4] = {1, 0, 0, 1};
  // As a double, 1.0e-5f is not equal to 1.0e-5, but both print alike, so the stored value must
  // stay exactly as it was. The first place is permeability and the last porosity.
  const float values[4] = {1.0e-5f, 0.0f, 0.0f, 0.3f};
  a.ApplyDialogValues(checks, values);
  EXPECT_EQ(a.permeability, 1.0e-5);
  EXPECT_EQ(a.IsChanged(), 0);
  EXPECT_FALSE(ModelValues().AnyModified());
  // Porosity unchecked: switched off and announced.
  const int fewer[4] = {1, 0, 0, 0};
  // The value of porosity is the same as before; only its check is gone. That alone must mark both
  // the aquifer and the doublet category.
  a.ApplyDialogValues(fewer, values);
  EXPECT_EQ(a.porosityOn, 0);
  EXPECT_TRUE(ModelValues().IsModified(kCategoryAquifer));
  EXPECT_TRUE(ModelValues().IsModified(kCategoryDoublet));
}

// In layer 1 the segment runs along the boundary of Q, which has an inhomogeneity there, so the
// answer depends on where Q lies: within OUTER and apart from FAR.
TEST_F(Aquifers, ADoubletOnAnInhomogeneitysBoundaryIsInsideWhereThatPolygonIs) {
  Polygon_c* outer = AddPolygon(Square(0, 0, 100), "OUTER");
  Polygon_c* q = AddPolygon(Square(20, 20, 20), "Q");
  Polygon_c* far = AddPolygon(Square(500, 500, 10), "FAR");
  PolyAquifer_c* a = Container().NewPolyAquifer();
  a->SetPolygon(q);
  // This is the lower edge of Q, from (20, 20) to (40, 20). It lies well inside OUTER, so the
  // segment on its own gives the same answers in layer 2.
  const Segment_c alongQ({20, 20}, {40, 20});
  EXPECT_TRUE(Container().DoubletIsInside(outer, alongQ, 1));
  EXPECT_FALSE(Container().DoubletIsInside(far, alongQ, 1));
  EXPECT_TRUE(Container().DoubletIsWhollyInside(outer, alongQ, 1));
  // In another layer the inhomogeneity does not count: the segment decides.
  EXPECT_TRUE(Container().DoubletIsInside(outer, alongQ, 2));
  EXPECT_FALSE(Container().DoubletIsInside(far, alongQ, 2));
}
