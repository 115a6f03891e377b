// The container's list of curvilinear strings: keys and their checks, the
// core's capacities, picking, deletion and the model-file blocks.
#include <string>

#include "bridge/core_calls.h"
#include "bridge/core_entry.h"
#include "curvi_fixture.h"

using namespace aem;

using CurviContainer = CurviModelTest;

namespace {

// Layers 1 .. n in use in the core.
void UseLayers(int n) {
  // A failed ASSERT in a void helper leaves just the helper, and the test runs on, so a caller
  // that depends on the layers checks LayerCount itself. The loop starts at 2 because layer 1 is
  // there without a call: UseLayers(2) makes one call and gives two layers.
  for (int layer = 2; layer <= n; ++layer) ASSERT_TRUE(core_aquifer_defaults_set(layer, -20.0 * layer, 5, 10, 0.2));
}

}  // namespace

TEST_F(CurviContainer, NewStringsAreKeyedByTheirNumberMadeUnique) {
  CurviString_c* first = Container().NewCurviString();
  EXPECT_STREQ(first->Key(), "STRING_#1");
  // This takes the key the second string would get from its number. The clash is found although
  // the case differs, so the second string becomes STRING_#2-1.
  first->SetKey("string_#2");
  CurviString_c* second = Container().NewCurviString();
  EXPECT_STREQ(second->Key(), "STRING_#2-1");
  // The clash with STRING_#2-1 is again found regardless of case, while the answer keeps the
  // caller's lower case and just gains another suffix.
  EXPECT_EQ(Container().UniqueStringKey("string_#2-1"), "string_#2-1-1");
  EXPECT_EQ(Container().UniqueStringKey("free"), "free");
  // A key is compared as it is stored, cut to 32 characters.
  const std::string longKey(40, 'K');
  first->SetKey(longKey);
  // The stored key is 32 K's, so a suffix put after the 32nd character would be cut off and the
  // clash would remain. The answer must differ within the 32 characters.
  const std::string unique = Container().UniqueStringKey(longKey);
  EXPECT_EQ(unique.size(), 32u);
  EXPECT_NE(unique, std::string(32, 'K'));
  second->SetKey(unique);
  // Both the cut key and its first variant are now in use, so a third one has to be found.
  EXPECT_NE(Container().UniqueStringKey(longKey), unique);
}

TEST_F(CurviContainer, AMergedKeyNamesMergedOnceAndBothKeys) {
  EXPECT_EQ(Container().MergedStringKey("A", "B"), "MERGED_A_&_B");
  // A first key that already begins with MERGED_ gets no second prefix; the other key is just
  // joined on with _&_.
  EXPECT_EQ(Container().MergedStringKey("MERGED_A_&_B", "C"), "MERGED_A_&_B_&_C");
  Container().NewCurviString()->SetKey("MERGED_A_&_B");
  // The merged key goes through the same uniqueness rule as a new string's key, hence the -1 once
  // the plain form is in use.
  EXPECT_EQ(Container().MergedStringKey("A", "B"), "MERGED_A_&_B-1");
}

TEST_F(CurviContainer, TypedKeysAreCheckedAndUpperCased) {
  // The string being edited is passed along with the typed key, so that its own key STRING_#1 does
  // not count as already used. TAKEN belongs to another string and is refused, even when typed in
  // lower case.
  CurviString_c* own = Container().NewCurviString();
  Container().NewCurviString()->SetKey("TAKEN");
  struct Case {
    const char* key;
    const char* message;  // null: accepted
  };
  const Case cases[] = {
      {"river", nullptr},
      {"STRING_#1", nullptr},  // its own key
      {"", "No string key has been entered."},
      {"1abc", "The first character in the string key cannot be numeric."},
      {"+abc", "The first character in the string key cannot be numeric."},
      {"-abc", "The first character in the string key cannot be numeric."},
      {".abc", "The first character in the string key cannot be numeric."},
      {"a b", "No spaces may be included in string keys."},
      {"a=b", "String keys may not contain any of the following characters: '=' or '*' or '(' or ')'."},
      {"a(b", "String keys may not contain any of the following characters: '=' or '*' or '(' or ')'."},
      {"a*", "String keys may not contain any of the following characters: '=' or '*' or '(' or ')'."},
      {"a)", "String keys may not contain any of the following characters: '=' or '*' or '(' or ')'."},
      {"a,b", "String keys may not contain any of the following characters: ',' or ';'."},
      {"a;b", "String keys may not contain any of the following characters: ',' or ';'."},
      {"taken", "The string key entered has already been used."},
  };
  for (const Case& c : cases) {
    // The key is copied into a string because the check writes the upper-cased form back into it.
    // The preset reason shows that an accepted key leaves the caller's text alone.
    std::string key = c.key;
    std::string reason = "unchanged";
    const std::string shown =
        Messages([&] { EXPECT_EQ(Container().ValidateStringKey(key, own, 1, &reason), c.message ? 0 : 1) << c.key; });
    if (c.message == nullptr) {
      EXPECT_EQ(reason, "unchanged") << c.key;
      EXPECT_EQ(shown, "") << c.key;
    } else {
      EXPECT_EQ(reason, c.message) << c.key;
      EXPECT_EQ(shown, std::string("Error: ") + c.message + "\n") << c.key;
    }
  }
  std::string lower = "river";
  // With 0 as the third argument nothing is shown, and the reason may be null. The key is still
  // upper-cased, and a bad key passes without a message.
  Container().ValidateStringKey(lower, own, 0, nullptr);
  EXPECT_EQ(lower, "RIVER");
  EXPECT_EQ(Messages([&] {
              std::string bad = "a b";
              Container().ValidateStringKey(bad, own, 0, nullptr);
            }),
            "");
}

TEST_F(CurviContainer, BeyondTheCoresStringCapacityTheLastStringsAreHeldBack) {
  // The bound is inclusive, which makes 251 strings, one more than fit. The one put on the edit
  // list is the last, index 250, and index 249 stays off it.
  for (int i = 0; i <= 250; ++i) Polyline({{0, 10.0 * i}, {100, 10.0 * i}});
  std::string shown = Messages([] { EXPECT_EQ(Container().CheckCurviLimits(1), 0); });
  EXPECT_EQ(shown, "Error: The maximum number of string geometries has been reached.\n");
  EXPECT_FALSE(Container().IsEditing(Container().CurviStringAt(249)));
  EXPECT_TRUE(Container().IsEditing(Container().CurviStringAt(250)));
  EXPECT_EQ(Container().EditCount(), 1);
  // The argument controls the message and not the verdict: the answer is still 0 with the surplus
  // string already on the edit list.
  shown = Messages([] { EXPECT_EQ(Container().CheckCurviLimits(0), 0); });
  EXPECT_EQ(shown, "");
  // One string fewer: every string is taken off the edit list again.
  Container().DeleteCurviString(Container().CurviStringAt(0));
  EXPECT_EQ(Container().CheckCurviLimits(1), 1);
  EXPECT_EQ(Container().EditCount(), 0);
}

TEST_F(CurviContainer, TheNodeCapacitiesCountEveryStringsNodes) {
  CurviString_c* s = Container().NewCurviString();
  // Each element starts where the one before it ends, so the joints are shared and 2500 elements
  // give 2501 nodes. A single string that is too large by itself is held back like any surplus
  // one.
  for (int i = 0; i < 2500; ++i) s->AddElement(Straight({double(i), 0}, {double(i + 1), 0}));
  EXPECT_EQ(s->NodeCount(), 2501);
  EXPECT_EQ(Messages([] { EXPECT_EQ(Container().CheckCurviLimits(1), 0); }),
            "Error: The maximum number of string geometry nodes has been reached.\n");
  EXPECT_TRUE(Container().IsEditing(s));
}

// A string with data in two layers is two of the core's curvilinear
// strings and brings its nodes twice.
TEST_F(CurviContainer, AStringWithDataInTwoLayersCountsTwiceForTheCore) {
  UseLayers(2);
  ASSERT_EQ(ModelValues().LayerCount(), 2);
  // 126 strings with data in two layers count as 252, while 125 count as 250 and fit. As
  // geometries they are just 126, well below that limit, so the message names the element strings
  // instead.
  for (int i = 0; i < 126; ++i) {
    CurviString_c* s = Polyline({{0, 10.0 * i}, {100, 10.0 * i}});
    AddData(s->First(), kTypeDrainCU, {50, 10.0 * i}, 1);
    AddData(s->First(), kTypeDrainCU, {50, 10.0 * i}, 2);
  }
  EXPECT_EQ(Messages([] { EXPECT_EQ(Container().CheckCurviLimits(1), 0); }),
            "Error: The maximum number of curvilinear element strings has been reached.\n");
  EXPECT_TRUE(Container().IsEditing(Container().CurviStringAt(125)));
  EXPECT_FALSE(Container().IsEditing(Container().CurviStringAt(124)));
  Container().DeleteCurviString(Container().CurviStringAt(125));
  EXPECT_EQ(Container().CheckCurviLimits(1), 1);
  // 1250 nodes per layer fit, 1251 do not.
  CurviString_c* big = Container().NewCurviString();
  for (int i = 0; i < 1250; ++i) big->AddElement(Straight({double(i), -10}, {double(i + 1), -10}));
  AddData(big->First(), kTypeDrainCU, {0.5, -10}, 1);
  AddData(big->First(), kTypeDrainCU, {0.5, -10}, 2);
  // The small strings must go first: 125 of them and the big one would count 252 and meet the
  // string limit before the node limit. Index 0 is deleted each time because the rest move up. One
  // small string stays, so the nodes are 2 * (1251 + 2) = 2506.
  for (int i = 0; i < 124; ++i) Container().DeleteCurviString(Container().CurviStringAt(0));
  EXPECT_EQ(Messages([] { EXPECT_EQ(Container().CheckCurviLimits(1), 0); }),
            "Error: The maximum number of curvilinear element nodes has been reached.\n");
}

TEST_F(CurviContainer, PickingPrefersSelectedDataAndMovesOnFromTheOneHeld) {
  CurviString_c* s = Polyline({{0, 0}, {100, 0}});
  CU_c* a = AddData(s->First(), kTypeHeadCU, {50, 0});
  // The second string crosses the first at (50, 0), so both SDs lie on the same spot and distance
  // cannot decide between them.
  CU_c* b = AddData(Polyline({{50, -50}, {50, 50}})->First(), kTypeHeadCU, {50, 0});
  CU_c* found = nullptr;
  // The pointer passed in is input as well as result. Null starts afresh and gives a; passing a
  // back in moves on to b.
  ASSERT_EQ(Container().FindStringData(found, {50, 0.5}, 1.0), 1);
  EXPECT_EQ(found, a);
  ASSERT_EQ(Container().FindStringData(found, {50, 0.5}, 1.0), 1);
  EXPECT_EQ(found, b);
  b->ToggleSelected();
  // Holding b moves the pick on to a even though b is the selected one. From null, below, the
  // selected b comes before a.
  found = b;
  ASSERT_EQ(Container().FindStringData(found, {50, 0.5}, 1.0), 1);
  EXPECT_EQ(found, a);
  found = nullptr;
  ASSERT_EQ(Container().FindStringData(found, {50, 0.5}, 1.0), 1);
  EXPECT_EQ(found, b);
  // The nearest SD is 20 away with a tolerance of 1. A miss also clears the pointer, so the caller
  // does not keep the old pick.
  EXPECT_EQ(Container().FindStringData(found, {70, 0.5}, 1.0), 0);
  EXPECT_EQ(found, nullptr);
  // Toggling picks SDs of the current layer.
  EXPECT_EQ(Container().ToggleStringDataAt({50, 0}, 1.0), 1);
  EXPECT_TRUE(a->IsSelected());
  EXPECT_EQ(Container().ToggleCurviElementAt({10, 0.2}, 1.0), 1);
  EXPECT_TRUE(s->First()->IsSelected());
}

TEST_F(CurviContainer, AnElementForANewSdMustCarryTheSameTypeOrNone) {
  CurviString_c* s = Polyline({{0, 0}, {100, 0}});
  CurviElement_c* e = nullptr;
  // An element without data takes an SD of any type.
  EXPECT_EQ(Container().FindCurviElementForType(e, {50, 0.5}, 1.0, kTypeLeakyCU, 1, 1), 1);
  EXPECT_EQ(e, s->First());
  AddData(s->First(), kTypeHeadCU, {20, 0});
  // Another kind under the pointer is named as such, whether the element
  // is selected or not; only where no element lies is none found.
  for (const bool selected : {false, true}) {
    if (selected) s->First()->ToggleSelected();
    EXPECT_EQ(
        Messages([&] { EXPECT_EQ(Container().FindCurviElementForType(e, {50, 0.5}, 1.0, kTypeLeakyCU, 1, 1), 0); }),
        "Error: The curvilinear element clicked on is not of the same type as the current tool.\n");
    EXPECT_EQ(e, nullptr);
  }
  EXPECT_EQ(Messages([&] { EXPECT_EQ(Container().FindCurviElementForType(e, {50, 30}, 1.0, kTypeLeakyCU, 1, 1), 0); }),
            "Error: No curvilinear element was found.\n");
  EXPECT_EQ(Container().FindCurviElementForType(e, {50, 0.5}, 1.0, kTypeHeadCU, 1, 1), 1);
  // The type is compared within the asked layer. The head SD is in layer 1, so the element still
  // counts as empty in layer 2 and a leaky SD is accepted there.
  EXPECT_EQ(Container().FindCurviElementForType(e, {50, 0.5}, 1.0, kTypeLeakyCU, 2, 1), 1);
}

TEST_F(CurviContainer, DeletingEverySdOrElementOfAStringDeletesItAndTheRestMoveUp) {
  CurviString_c* a = Polyline({{0, 0}, {100, 0}});
  CurviString_c* b = Polyline({{0, 50}, {100, 50}});
  CU_c* d = AddData(b->First(), kTypeDrainCU, {50, 50});
  d->ToggleSelected();
  // Removing the last SD leaves the element and its string in place, so the count is still 2
  // afterwards.
  Container().DeleteSelectedStringData();
  EXPECT_EQ(b->First()->DataPointCount(), 0);
  EXPECT_EQ(Container().GetCurviStringCount(), 2);
  a->ToggleSelected();
  EXPECT_EQ(Container().DeleteSelected(), 1);
  ASSERT_EQ(Container().GetCurviStringCount(), 1);
  EXPECT_EQ(Container().CurviStringAt(0), b);
  EXPECT_EQ(Container().CurviStringIndex(b), 0);
  // The string b has a single element, and deleting it leaves no strings in the container.
  EXPECT_EQ(Container().DeleteElement(b), 1);
  EXPECT_EQ(Container().GetCurviStringCount(), 0);
}

TEST_F(CurviContainer, TheStringAndCurelBlocksOfTheModelFile) {
  CurviString_c* s = Container().NewCurviString();
  s->SetKey("river");
  s->AddElement(Element({0, 0}, {50, 20}, {100, 0}));
  s->AddElement(Straight({100, 0}, {200, 0}));
  // Different values, 3 and 4, let the element lines in the curel block show that each element
  // writes its own. The 4 that ends both lines is the default overspecification.
  for (int i = 0; i < 2; ++i) s->ElementAt(i)->degreeOfFreedom = 3 + i;
  CurviString_c* ring = Polyline({{0, 100}, {10, 100}, {10, 110}, {0, 100}}, true);
  // The SD on the second element is added first, yet the block lists (0, 0) before (150, 0): the
  // order follows the string and not the order of adding.
  AddData(s->ElementAt(1), kTypeQDrainCU, {150, 0}, 1);
  AddData(s->ElementAt(0), kTypeQDrainCU, {0, 0}, 1);
  // The first cu of a string writes start, middle and end; a later one leaves out its start, which
  // is the end before it. Straight elements write their midpoint too, such as 150 0 between 100
  // and 200.
  EXPECT_EQ(Written([](FILE* f) { Container().WriteStrings(f, false); }),
            "string\n"
            "  open\n"
            "  input RIVER\n"
            "  cu\n"
            "    0 0\n"
            "    50 20\n"
            "    100 0\n"
            "  cu\n"
            "    150 0\n"
            "    200 0\n"
            "    return\n"
            "  closed\n"
            "  input STRING_#2\n"
            "  cu\n"
            "    0 100\n"
            "    5 100\n"
            "    10 100\n"
            "  cu\n"
            "    10 105\n"
            "    10 110\n"
            "  cu\n"
            "    5 105\n"
            "    0 100\n"
            "    return\n"
            "  return\n");
  // The ring has no SD in the layer and does not appear, although the string block lists it.
  EXPECT_EQ(Written([](FILE* f) { Container().WriteCurviElements(f, 1, false); }),
            "curel\n"
            "  layer 1\n"
            "  string RIVER\n"
            "  qdrain 10\n"
            "  element 1 3 4\n"
            "  element 2 4 4\n"
            "  boundary condition\n"
            "    0 0 1\n"
            "    150 0 1\n"
            "    return\n"
            "  return\n");
  // A layer without data writes nothing at all, not even the curel line and its return.
  EXPECT_EQ(Written([](FILE* f) { Container().WriteCurviElements(f, 2, false); }), "");
  // A selection: the strings wholly selected, with every SD of the layer.
  ring->ToggleSelected();
  const std::string selected = Written([](FILE* f) { Container().WriteStrings(f, true); });
  EXPECT_EQ(selected.find("RIVER"), std::string::npos);
  EXPECT_NE(selected.find("  input STRING_#2\n"), std::string::npos);
  s->ToggleSelected();
  // Selecting the string does not select its SDs, so the selection has no curel block until both
  // SDs are toggled as well.
  EXPECT_EQ(Written([](FILE* f) { Container().WriteCurviElements(f, 1, true); }), "");
  s->ElementAt(0)->DataPointAt(0)->ToggleSelected();
  s->ElementAt(1)->DataPointAt(0)->ToggleSelected();
  EXPECT_NE(Written([](FILE* f) { Container().WriteCurviElements(f, 1, true); }).find("  string RIVER\n"),
            std::string::npos);
  EXPECT_EQ(Container().CountCurviStringsInLayer(1), 1);
  // Both strings are selected, but the ring has no data in layer 1, so the count by layer below is
  // 1.
  EXPECT_EQ(Container().CountSelectedCurviStrings(), 2);
  EXPECT_EQ(Container().CountSelectedCurviStringsInLayer(1), 1);
}
