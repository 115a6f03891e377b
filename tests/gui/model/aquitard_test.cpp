// The aquitard elements: read-back from the core's store, zones at the
// next transfer, the "atard" blocks, the limit check and deletion with
// their polygon.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "aquifer/aquitards.h"
#include "bridge/core_calls.h"
#include "bridge/core_entry.h"
#include "gui/model/Aquitard.h"
#include "gui/model/Polygon.h"
#include "model_fixture.h"

using namespace aem;

namespace {

// The core takes a label as 16 integers; points read back without a label of their own pass this
// one.
const int32_t kBlankLabel[16] = {32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32};

}  // namespace

// P is sent to the core during set-up because core zones name their polygon by number, and the
// tests count on P being number 1.
class Aquitards : public ModelTest {
 protected:
  Polygon_c* p = nullptr;
  void SetUp() override {
    ModelTest::SetUp();
    p = AddPolygon(Square(0, 0, 100), "P");
    ModelValues().SetModified(kCategoryPolygon);
    Container().PolygonsToTavro();
    ClearMarks();
  }
  // An element of the kind, in the container's list and bound to p.
  template <class T>
  T* Add(AquitardLists& lists, double x, double y) {
    // The element goes into the list of all elements only. The lists of the current and the
    // selected ones stay as they are until RebuildLayerLists or a selection fills them. The tests
    // do not delete it, as the container holds it from here on.
    T* e = new T;
    lists.all.Append(e);
    e->SetPoint(x, y);
    e->SetPolygon(p);
    return e;
  }
};

// Layer 1 gets two points at the top and one at the bottom, all put into one core zone at first.
// Sending them from the container sorts them into a zone per position.
TEST_F(Aquitards, PointsOfOneLayerAndPositionShareTheirPolygonsZone) {
  const int zone = core_aquitard_zone_add(1, 1);
  ASSERT_GT(zone, 0);
  // After the kind come the layer and the position, 1 for top and 2 for bottom. In the container
  // the same position is a top flag of 1 or 0, as the counts further down show.
  ASSERT_TRUE(core_atard_add_element(kCoreAquitardResistance, 1, 1, 0, zone, {10, 10}, 0.5, 100.0, nullptr, nullptr, 0,
                                     kBlankLabel));
  ASSERT_TRUE(core_atard_add_element(kCoreAquitardResistance, 1, 1, 0, zone, {60, 20}, 0.5, 200.0, nullptr, nullptr, 0,
                                     kBlankLabel));
  ASSERT_TRUE(core_atard_add_element(kCoreAquitardResistance, 1, 2, 0, zone, {30, 70}, 0.5, 300.0, nullptr, nullptr, 0,
                                     kBlankLabel));
  // This is a flag that asks for a read, not a layer: the next test also passes 1, although its
  // point is in layer 2.
  core_set_atard_layer(1);
  Container().AquitardsFromTavro();
  AquitardLists& res = Container().resATs;
  ASSERT_EQ(res.all.count, 3);
  EXPECT_EQ(Container().AquitardCount(), 3);
  EXPECT_EQ(p->CountMembersOfKind(kind::kResistanceAT), 3);
  EXPECT_EQ(p->CountMembersIn(kind::kResistanceAT, 1, 1), 2);
  EXPECT_EQ(p->CountMembersIn(kind::kResistanceAT, 1, 0), 1);
  // The points come back in the order they were added, so the third one is the bottom point.
  const auto* bottom = static_cast<ATRes_c*>(res.all.items[2]);
  EXPECT_EQ(bottom->value, 300.0);
  EXPECT_EQ(bottom->x, 30.0);
  EXPECT_EQ(bottom->delta, 0.5);

  // Sent again: one zone for the two top points, one for the bottom one.
  ModelValues().SetModified(kCategoryAquitard);
  Container().AquitardsToTavro();
  // The zones are made anew from the elements: top and bottom give two zones for three points,
  // where the core had one before.
  EXPECT_EQ(aquitard_zone_count(), 2);
  EXPECT_EQ(aquitard_data_count(), 3);
  // Elements of the same zone carry the same sequence number, which ties a point in the container
  // to its zone in the core.
  EXPECT_EQ(res.all.items[0]->Sequence(), res.all.items[1]->Sequence());
  EXPECT_NE(res.all.items[0]->Sequence(), res.all.items[2]->Sequence());
  EXPECT_FALSE(ModelValues().IsModified(kCategoryAquitard));

  // A read-back with fewer points deletes the surplus from every list.
  Container().RebuildLayerLists();
  // The selection looks among the current elements, hence the rebuild before it. The selected
  // point is one that the next read will drop.
  ASSERT_TRUE(Container().ToggleAquitardAt(res, {60, 20}, 0.1));  // a top point: the current position
  EXPECT_EQ(res.selected.count, 1);
  core_aquitard_points_reset();
  const int again = core_aquitard_zone_add(1, 1);
  ASSERT_TRUE(core_atard_add_element(kCoreAquitardResistance, 1, 1, 0, again, {10, 10}, 0.5, 100.0, nullptr, nullptr,
                                     0, kBlankLabel));
  core_set_atard_layer(1);
  Container().AquitardsFromTavro();
  // Two of the three elements go, one of them selected. If it stayed in the selected list or in
  // the polygon's members, those would point to a deleted object.
  EXPECT_EQ(res.all.count, 1);
  EXPECT_EQ(res.selected.count, 0);
  EXPECT_EQ(p->CountMembersOfKind(kind::kResistanceAT), 1);
}

TEST_F(Aquitards, AMultiValuedPointKeepsItsPairs) {
  const int zone = core_aquitard_zone_add(2, 1);
  const double values[3] = {10, 20, 30}, heads[3] = {1, 2, 3};
  // A multi-valued point has its data in the two arrays and their count of 3; the single value
  // before them is passed as 0.
  ASSERT_TRUE(core_atard_add_element(kCoreAquitardMResistance, 2, 1, 0, zone, {5, 5}, 0.0, 0.0, values, heads, 3,
                                     kBlankLabel));
  core_set_atard_layer(1);
  Container().AquitardsFromTavro();
  ASSERT_EQ(Container().mresATs.all.count, 1);
  auto* m = static_cast<ATMRes_c*>(Container().mresATs.all.items[0]);
  EXPECT_EQ(m->valueCount, 3);
  EXPECT_EQ(m->values.At(2), 30.0);
  EXPECT_EQ(m->separatingHeads.At(1), 2.0);
  m->SetLabel("m1");
  // Each pair is written as value and then separating head. The first "return" closes the list of
  // pairs and the second the block, so this kind ends with one more than the others.
  EXPECT_EQ(Written([](FILE* f) { Container().WriteAquitards(f, Container().mresATs, 2, 1, false); }),
            "atard\n"
            "  layer 2\n"
            "  top\n"
            "  polygon P\n"
            "  mresistivity\n"
            "  delta 0\n"
            "  5 5 [m1]\n"
            "  10 1\n"
            "  20 2\n"
            "  30 3\n"
            "  return\n"
            "  return\n");
}

// A leaky point belongs to the boundary between two layers. On boundary 2 it is at the bottom of
// layer 2 and at the top of layer 3, so both questions are answered with yes, but not the top of
// layer 2.
TEST_F(Aquitards, ALeakyPointLiesOnItsBoundary) {
  auto* leaky = Add<ATLeaky_c>(Container().leakyATs, 40, 40);
  leaky->SetLayer(2);
  leaky->value = 50;
  EXPECT_EQ(leaky->GetLayer(), 2);
  EXPECT_EQ(leaky->TopFlag(), 0);
  EXPECT_TRUE(leaky->IsInLayer(2, 0));
  EXPECT_TRUE(leaky->IsInLayer(3, 1));
  EXPECT_FALSE(leaky->IsInLayer(2, 1));
  EXPECT_EQ(Written([](FILE* f) { Container().WriteAquitards(f, Container().leakyATs, 2, 0, false); }),
            "atard\n"
            "  layer 2\n"
            "  lkup off\n"
            "  polygon P\n"
            "  lresistivity\n"
            "  delta 0\n"
            "  40 40 50\n"
            "  return\n");
  // The last argument limits the text to selected elements; none is selected, so there is no block
  // at all.
  EXPECT_EQ(Written([](FILE* f) { Container().WriteAquitards(f, Container().leakyATs, 2, 0, true); }), "");
  // Sent: the core keeps it on boundary 2.
  ModelValues().SetModified(kCategoryAquitard);
  Container().AquitardsToTavro();
  EXPECT_EQ(core_aquitard_leaky_count(), 1);
}

// The container holds only a multi-valued point, while the core has a resistance point that was
// never read back. A refresh that did send would replace it, so the one point left in the core
// shows that nothing went out.
TEST_F(Aquitards, TheMultiValuedKindsAloneAreNotSentAgainByARefresh) {
  const int zone = core_aquitard_zone_add(1, 1);
  ASSERT_TRUE(core_atard_add_element(kCoreAquitardResistance, 1, 1, 0, zone, {10, 10}, 0.5, 100.0, nullptr, nullptr, 0,
                                     kBlankLabel));
  auto* m = Add<ATMHead_c>(Container().mheadATs, 20, 20);
  m->valueCount = 1;
  m->values.Set(0, 5.0);
  m->separatingHeads.Set(0, 1.0);
  ModelValues().SetModified(kCategoryAquitard);
  Container().ResendAquitards();
  EXPECT_EQ(aquitard_data_count(), 1);
  EXPECT_EQ(core_aquitard_resistance_count(), 1);
  // The mark has to stay, because the change is still waiting for a full transfer.
  EXPECT_TRUE(ModelValues().IsModified(kCategoryAquitard));
}

// The answer has the opposite sense to the aquifer checks: 1 means that it fits and 0 that it does
// not. With 1000 elements in the list the check passes for a last argument of 0 and fails, with a
// message, for 1.
TEST_F(Aquitards, TheLimitCheckCountsTheSingleValuedKindsAgainstTheCore) {
  for (int i = 0; i < 1000; ++i) Container().headATs.all.Append(new ATHead_c);
  EXPECT_EQ(Container().AquitardLimitCheck(kind::kHeadAT, nullptr, 0), 1);
  const std::string messages =
      Messages([] { EXPECT_EQ(Container().AquitardLimitCheck(kind::kHeadAT, nullptr, 1), 0); });
  EXPECT_NE(messages.find("The maximum number of Aquitard elements is 1000."), std::string::npos) << messages;
}

TEST_F(Aquitards, DeletingThePolygonDeletesItsElementsFromEveryList) {
  auto* a = Add<ATRes_c>(Container().resATs, 10, 10);
  Add<ATRes_c>(Container().resATs, 20, 20);
  // Add fills only the list of all elements. Without this rebuild the current list would be empty,
  // and the selection below would find nothing.
  Container().RebuildLayerLists();
  ASSERT_EQ(Container().resATs.current.count, 2);
  ASSERT_TRUE(Container().ToggleAquitardAt(Container().resATs, {10, 10}, 0.5));
  EXPECT_TRUE(a->IsSelected());
  // The lists hold pointers to the same objects, so a deleted element has to leave all of them,
  // and the edit list too. The pointer a must not be used after this call.
  Container().DeletePolygon(p);
  EXPECT_EQ(Container().resATs.all.count, 0);
  EXPECT_EQ(Container().resATs.current.count, 0);
  EXPECT_EQ(Container().resATs.selected.count, 0);
  EXPECT_EQ(Container().EditCount(), 0);
}
