// The container's polygons: limits, selection under the cursor, the choice
// of the polygon for a new element, the exchange with the core's polygon
// store and the polygon block; the bounding polygon.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bridge/core_calls.h"
#include "bridge/core_entry.h"
#include "gui/model/Aquifer.h"
#include "gui/model/BoundingPolygon.h"
#include "gui/model/Polygon.h"
#include "model_fixture.h"

using namespace aem;

namespace {

// Fills the container with small squares, performs one operation and compares the lists, messages
// or written block with what is expected. Polygons travel both ways: PolygonsToTavro sends the
// ordinary ones to the core, and PolygonsFromTavro takes the core's set back once the core's
// change mark is up, which the tests raise with core_bn_set_layer(1). The two helpers reach the
// core's store directly, so one direction can be checked without relying on the other. The last
// tests run the whole transfer and look at its log lines and at the category marks.
std::string CoreKey(int p) {
  PointDp nodes[kCoreMaxPolygonNodes];
  int32_t key[kCorePolygonKeyCapacity] = {};
  int n = 0, length = 0;
  core_bn_get_polygon(nodes, n, key, length, p);
  std::string text;
  for (int i = 0; i < length; ++i) text.push_back(static_cast<char>(key[i]));
  return text;
}

void CoreAddPolygon(const std::vector<WorldPoint>& nodes, const std::string& key) {
  // The core takes a key as one int32 code per character, so the string is widened first.
  std::vector<int32_t> codes(key.begin(), key.end());
  // ASSERT_TRUE needs a function returning void, and a failure leaves only this helper, not the
  // calling test.
  ASSERT_TRUE(core_bn_add_polygon(nodes.data(), static_cast<int>(nodes.size()), codes.data(),
                                  static_cast<int>(codes.size())));
}

}  // namespace

class ContainerPolygons : public ModelTest {};

TEST_F(ContainerPolygons, TheListHolds3500PolygonsAndTheCore2499Ordinary) {
  // The slots are allocated first and the count is then set by hand, which reaches the limit
  // without adding thousands of polygons.
  Container().AllocatePolygons(0, 3499);
  Container().polygons.count = 3500;
  std::string messages = Messages([&] { EXPECT_FALSE(Container().CheckPolygonLimit(1)); });
  // 3500 is beyond both limits; the message has to name the one of the whole list.
  EXPECT_NE(messages.find("The maximum number of polygons (3500) has been exceeded."), std::string::npos);
  // The check asks for room for one more: 2498 passes because the next polygon is number 2499,
  // while 2499 itself is refused.
  Container().polygons.count = 2498;
  EXPECT_TRUE(Container().CheckPolygonLimit(1));
  Container().polygons.count = 2499;
  messages = Messages([&] { EXPECT_FALSE(Container().CheckPolygonLimit(1)); });
  EXPECT_NE(messages.find("The maximum number of polygons (2499) has been exceeded."), std::string::npos);
}

TEST_F(ContainerPolygons, ClicksOnOverlappingPolygonsSelectThemInTurnThenNone) {
  Polygon_c* a = AddPolygon(Square(0, 0, 10), "A");
  Polygon_c* b = AddPolygon(Square(5, 0, 10), "B");
  // A spans x from 0 to 10 and B from 5 to 15, so x = 7 lies in both.
  const WorldPoint both(7, 5);
  Container().TogglePolygonAt(both);
  EXPECT_TRUE(a->IsSelected());
  EXPECT_FALSE(b->IsSelected());
  Container().TogglePolygonAt(both);
  EXPECT_FALSE(a->IsSelected());
  EXPECT_TRUE(b->IsSelected());
  EXPECT_EQ(Container().SelectedPolygonCount(), 1);
  Container().TogglePolygonAt(both);
  EXPECT_FALSE(b->IsSelected());
  EXPECT_EQ(Container().SelectedPolygonCount(), 0);
  // Both selected: a click on both unselects both.
  Container().TogglePolygonAt({2, 5});
  // x = 2 is in A alone and x = 13 in B alone, so each click selects one polygon and leaves the
  // other as it is.
  Container().TogglePolygonAt({13, 5});
  ASSERT_EQ(Container().SelectedPolygonCount(), 2);
  Container().TogglePolygonAt(both);
  EXPECT_FALSE(a->IsSelected());
  EXPECT_FALSE(b->IsSelected());
  EXPECT_EQ(Container().SelectedPolygonCount(), 0);
  // Nothing under the point: nothing changes.
  Container().TogglePolygonAt({50, 50});
  EXPECT_EQ(Container().SelectedPolygonCount(), 0);
}

TEST_F(ContainerPolygons, ANewElementGoesToThePolygonUnderThePointOrTheSelectedOne) {
  Polygon_c* a = AddPolygon(Square(0, 0, 10), "A");
  Polygon_c* b = AddPolygon(Square(5, 0, 10), "B");
  Polygon_c* out = nullptr;
  // Only A covers this point, so no selection is needed.
  EXPECT_TRUE(Container().PickPolygon(out, {2, 5}, 1, 1));
  EXPECT_EQ(out, a);
  // Both polygons cover (7, 5) and none is selected, so the choice is left to the user.
  std::string messages = Messages([&] { EXPECT_FALSE(Container().PickPolygon(out, {7, 5}, 1, 1)); });
  EXPECT_NE(messages.find("Please select (highlight) a polygon (click with the right mouse button)."),
            std::string::npos);
  // A refusal resets the result to null; it still held A from the call before.
  EXPECT_EQ(out, nullptr);
  // With B selected the overlap is decided: the same point (7, 5) now gives B.
  Container().TogglePolygonAt({13, 5});
  EXPECT_TRUE(Container().PickPolygon(out, {7, 5}, 1, 1));
  EXPECT_EQ(out, b);
  messages = Messages([&] { EXPECT_FALSE(Container().PickPolygon(out, {-5, 5}, 1, 1)); });
  EXPECT_NE(messages.find("Element must be put inside the selected (highlighted) polygon."), std::string::npos);
  Container().TogglePolygonAt({2, 5});
  // A has joined B in the selection, so the selection no longer decides between them.
  messages = Messages([&] { EXPECT_FALSE(Container().PickPolygon(out, {7, 5}, 0, 1)); });
  EXPECT_NE(messages.find("You have more than one polygon selected (highlighted)."), std::string::npos);
  // A last argument of 0 still refuses but keeps the message back.
  messages = Messages([&] { EXPECT_FALSE(Container().PickPolygon(out, {7, 5}, 0, 0)); });
  EXPECT_TRUE(messages.empty());
}

TEST_F(ContainerPolygons, AnAreaElementStacksOnlyInAnEmptyPolygonOfTheSameCorners) {
  Polygon_c* occupied = AddPolygon(Square(100, 100, 10), "AREL");
  PolyAquifer_c* member = Container().NewPolyAquifer();
  // Having this member is what makes the first polygon occupied.
  member->SetPolygon(occupied);
  Polygon_c* out = nullptr;
  const std::string messages =
      Messages([&] { EXPECT_FALSE(Container().PickPolygon(out, {105, 105}, 1, 1)); });
  EXPECT_NE(messages.find("Multiple elements cannot be added to AREL polygons."), std::string::npos);
  // The same four corners as the square, listed from (110, 110). Both polygons now lie under the
  // point, yet the empty one is chosen without a selection.
  Polygon_c* empty = AddPolygon({{110, 110}, {100, 110}, {100, 100}, {110, 100}}, "AREL");
  EXPECT_TRUE(Container().PickPolygon(out, {105, 105}, 1, 1));
  EXPECT_EQ(out, empty);
}

TEST_F(ContainerPolygons, TheCoreReceivesTheOrdinaryPolygonsNumberedInListOrder) {
  AddPolygon(Square(0, 0, 10), "ONE");
  AddPolygon(Square(20, 0, 10), "AREL");
  AddPolygon(Square(40, 0, 10), "TWO");
  AddPolygon(Square(60, 0, 10), "THREE");
  // AREL polygons take no number: indices 0, 2 and 3 become 1, 2 and 3, and index 1 gives 0.
  EXPECT_EQ(Container().OrdinaryPolygonNumber(Container().PolygonAt(3)), 3);
  EXPECT_EQ(Container().OrdinaryPolygonNumber(Container().PolygonAt(1)), 0);
  EXPECT_EQ(Container().OrdinaryPolygon(2), Container().PolygonAt(2));
  ModelValues().SetModified(kCategoryPolygon);
  Container().PolygonsToTavro();
  EXPECT_FALSE(ModelValues().IsModified(kCategoryPolygon));
  ASSERT_EQ(core_bn_polygon_count(), 3);
  EXPECT_EQ(CoreKey(3), "THREE");
  // Sending must leave the core's change mark down, or the next read would bring the container's
  // own polygons back.
  EXPECT_EQ(core_polygon_geometry_layer(), 0);
  // Nothing comes back until a core command changes the polygons.
  Container().PolygonsFromTavro();
  EXPECT_EQ(Container().PolygonCount(), 4);
  // Raises the mark as a core command would.
  core_bn_set_layer(1);
  Container().PolygonsFromTavro();
  // The read replaces the whole list, so the AREL polygon, which the core never received, is gone
  // and four become three.
  ASSERT_EQ(Container().PolygonCount(), 3);
  EXPECT_STREQ(Container().PolygonAt(2)->Key(), "THREE");
  EXPECT_EQ(Container().PolygonAt(2)->NodePoint(1), WorldPoint(70, 0));
  EXPECT_EQ(Container().PolygonAt(2)->IsChanged(), 0);
}

TEST_F(ContainerPolygons, ADuplicateKeyFromTheCoreIsRepaired) {
  CoreAddPolygon(Square(0, 0, 10), "A");
  CoreAddPolygon(Square(20, 0, 10), "A");
  // This key clashes only after the second A has been renamed to A_, so each key must be compared
  // with the repaired ones before it; it ends as A__.
  CoreAddPolygon(Square(40, 0, 10), "A_");
  core_bn_set_layer(1);
  const std::string messages = Messages([&] { Container().PolygonsFromTavro(); });
  ASSERT_EQ(Container().PolygonCount(), 3);
  EXPECT_STREQ(Container().PolygonAt(0)->Key(), "A");
  EXPECT_STREQ(Container().PolygonAt(1)->Key(), "A_");
  EXPECT_STREQ(Container().PolygonAt(2)->Key(), "A__");
  EXPECT_NE(messages.find("The polygon key 'A' was a duplicate; it was changed to 'A_'"), std::string::npos)
      << messages;
  EXPECT_NE(messages.find("The polygon key 'A_' was a duplicate; it was changed to 'A__'"), std::string::npos);
}

TEST_F(ContainerPolygons, DeletingAPolygonDeletesItsMembers) {
  Polygon_c* p = AddPolygon(Square(0, 0, 10), "P");
  PolyAquifer_c* a = Container().NewPolyAquifer();
  a->SetPolygon(p);
  // Only the polygon is selected; the aquifer has to go because it is a member.
  Container().TogglePolygonAt({5, 5});
  Container().DeleteSelectedPolygons();
  EXPECT_EQ(Container().PolygonCount(), 0);
  EXPECT_EQ(Container().SelectedPolygonCount(), 0);
  EXPECT_EQ(Container().PolyAquiferCount(), 0);
}

TEST_F(ContainerPolygons, ThePolygonBlockHoldsTheOrdinaryPolygons) {
  EXPECT_EQ(Written([](FILE* f) { Container().WritePolygons(f); }), "");
  AddPolygon(Square(0, 0, 10), "AREL");
  // An AREL polygon alone gives no block at all, not even the heading line.
  EXPECT_EQ(Written([](FILE* f) { Container().WritePolygons(f); }), "");
  // The key is given in lower case and written in capitals.
  AddPolygon({{0, 0}, {1.5, 0}, {0, 2}}, "tri");
  EXPECT_EQ(Written([](FILE* f) { Container().WritePolygons(f); }),
            "polygon\n"
            "  input TRI\n"
            "  0 0\n"
            "  1.5 0\n"
            "  0 2\n"
            "  return\n");
  EXPECT_EQ(Written([](FILE* f) { Container().WriteSelectedPolygons(f); }), "");
}

class BoundingPolygon : public ModelTest {};

TEST_F(BoundingPolygon, TheNodesAreTheEvenPointsAndTravelWithTheirCompanions) {
  // Eight x, y pairs: the nodes are pairs 0, 2, 4 and 6, and the 9, 9 pairs fill the companions'
  // places.
  const double xy[16] = {1, 0, 9, 9, 3, 0, 9, 9, 3, 2, 9, 9, 1, 2, 9, 9};
  const int32_t key[3] = {'o', 'u', 't'};
  Container().SetBoundingPolygon(xy, 8, key, 3, 0);
  BoundingPolygon_c* b = Container().GetBoundingPolygon();
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->NodeCount(), 4);
  EXPECT_EQ(b->NodePoint(2), WorldPoint(3, 2));
  EXPECT_STREQ(b->Key(), "OUT");
  const std::string block = Written([b](FILE* f) { b->WriteInput(f); });
  EXPECT_EQ(block.rfind("polygon\n  input OUT\n  1 0\n", 0), 0u) << block;
  int lines = 0;
  for (char c : block) lines += c == '\n';
  // Two heading lines, eight points for the four nodes with their companions, and the return line.
  EXPECT_EQ(lines, 2 + 8 + 1);
  double back[2 * kBoundingPointCapacity] = {};
  int32_t codes[32] = {};
  // Starting at -1 shows that the call really writes each value, even a zero.
  int count = -1, length = -1, flag = -1;
  Container().BoundingPolygonToCore(back, count, codes, length, flag);
  EXPECT_EQ(count, 8);
  EXPECT_EQ(length, 3);
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(back[4], 3.0);
  // Pair 2 is the node (3, 0), so pair 3 must be its companion, computed from the node and not the
  // 9, 9 that was passed in.
  const WorldPoint w = CompanionPoint({3, 0});
  EXPECT_EQ(back[6], w.real());
  EXPECT_EQ(back[7], w.imag());
  // Zero points remove the polygon, and the core is then told a count and key length of 0.
  Container().SetBoundingPolygon(xy, 0, key, 3, 0);
  EXPECT_EQ(Container().GetBoundingPolygon(), nullptr);
  Container().BoundingPolygonToCore(back, count, codes, length, flag);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(length, 0);
  EXPECT_EQ(ArrayContainer_c::SamplingStep(), 10.0);
}

class Transfer : public ModelTest {};

TEST_F(Transfer, EachTransferWritesItsNumberedLogLineAndNeverRunsTwiceAtOnce) {
  EXPECT_EQ(Output([] { Container().ToTavro(); }), "# T1 arrays->ToTAVRO()\n");
  EXPECT_EQ(Output([] { Container().FromTavro(); }), "# F1 arrays->FromTAVRO()\n");
  // Set by hand to stand for a running transfer; both directions must then return without a log
  // line.
  Container().inTransfer = true;
  EXPECT_EQ(Output([] { Container().ToTavro(); }), "");
  EXPECT_EQ(Output([] { Container().FromTavro(); }), "");
  Container().inTransfer = false;
  // The refused call used up no number, so T1 is followed by T2.
  EXPECT_EQ(Output([] { Container().ToTavro(); }), "# T2 arrays->ToTAVRO()\n");
}

TEST_F(Transfer, AReadBackClearsTheCategoriesThatTheChangedModulesCover) {
  Output([] { Container().FromTavro(); });  // the marks of the reset core
  for (int code = 2; code <= 10; ++code) ModelValues().SetModified(code);
  core_well_changed_set(1);
  EXPECT_EQ(Container().CoreChangedModel(), 1);
  Output([] { Container().FromTavro(); });
  // A change of the wells clears every mark from 2 to 10 except 3 and 10.
  for (int code = 2; code <= 10; ++code)
    EXPECT_EQ(ModelValues().IsModified(code), code != 3 && code != 10) << code;
  EXPECT_EQ(Container().CoreChangedModel(), 0);

  // The first read cleared most marks, so all are set again before the second case.
  for (int code = 2; code <= 10; ++code) ModelValues().SetModified(code);
  core_bn_set_layer(1);
  Output([] { Container().FromTavro(); });
  // A change of the polygons leaves 3, 6, 7 and 9 marked and clears the others, 10 among them.
  for (int code = 2; code <= 10; ++code)
    EXPECT_EQ(ModelValues().IsModified(code), code == 3 || code == 6 || code == 7 || code == 9) << code;
}
