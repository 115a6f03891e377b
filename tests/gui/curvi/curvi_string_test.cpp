// Curvilinear strings: attaching elements so that a string stays
// continuous or closes, the types two strings may carry, cutting and
// opening by taking an element out, merging, and the picking of nodes,
// handles and ends.
#include <memory>

#include "curvi_fixture.h"

using namespace aem;

using CurviString = CurviModelTest;

namespace {

constexpr double kTol = 1.0;

bool Continuous(const CurviString_c& s) {
  for (int i = 0; i + 1 < s.ElementCount(); ++i)
    if (std::abs(s.ElementAt(i)->z2 - s.ElementAt(i + 1)->z1) > 1e-9) return false;
  return true;
}

}  // namespace

TEST_F(CurviString, AnElementStartingAtTheEndIsAppended) {
  CurviString_c* s = Polyline({{0, 0}, {100, 0}});
  CurviElement_c* e = Element({100, 0.5}, {150, 30}, {200, 0});
  ASSERT_EQ(s->AttachElement(e, kTol), 1);
  ASSERT_EQ(s->ElementCount(), 2);
  EXPECT_EQ(s->Last(), e);
  EXPECT_EQ(e->string, s);
  EXPECT_EQ(e->z1, PointDp(100, 0));
  EXPECT_TRUE(Continuous(*s));
}

// The start goes onto the node unless that would bend a straight element
// by less than 0.44 tol: then it keeps straight, off the node by less than
// the tolerance (the core joins the nodes when the string is sent).
TEST_F(CurviString, AStraightElementJoinedNearTheNodeStaysStraight) {
  CurviString_c* s = Polyline({{0, 0}, {100, 0}});
  CurviElement_c* e = Straight({100, 0.5}, {200, 0});
  ASSERT_EQ(s->AttachElement(e, kTol), 1);
  EXPECT_EQ(s->Last(), e);
  EXPECT_TRUE(e->IsStraight());
  EXPECT_LT(std::abs(e->z1 - PointDp(100, 0)), kTol);
}

TEST_F(CurviString, AnElementEndingAtTheEndIsReversedAndAppended) {
  CurviString_c* s = Polyline({{0, 0}, {100, 0}});
  CurviElement_c* e = Element({200, 0}, {150, 20}, {100.3, 0});
  ASSERT_EQ(s->AttachElement(e, kTol), 1);
  EXPECT_EQ(s->Last(), e);
  EXPECT_EQ(e->z1, PointDp(100, 0));
  EXPECT_EQ(e->z2, PointDp(200, 0));
  EXPECT_TRUE(Continuous(*s));
}

TEST_F(CurviString, AnElementStartingAtTheStartIsReversedAndPutInFront) {
  CurviString_c* s = Polyline({{0, 0}, {100, 0}});
  CurviElement_c* e = Element({0, 0.2}, {-50, -30}, {-100, 0});
  ASSERT_EQ(s->AttachElement(e, kTol), 1);
  EXPECT_EQ(s->First(), e);
  EXPECT_EQ(e->z1, PointDp(-100, 0));
  EXPECT_EQ(e->z2, PointDp(0, 0));
  EXPECT_TRUE(Continuous(*s));
}

TEST_F(CurviString, AnElementJoiningBothEndsClosesTheString) {
  CurviString_c* s = Polyline({{0, 0}, {100, 0}, {100, 100}});
  CurviElement_c* e = Element({100, 100}, {20, 80}, {0, 0.3});
  ASSERT_EQ(s->AttachElement(e, kTol), 1);
  EXPECT_EQ(s->closed, 1);
  EXPECT_EQ(s->ElementCount(), 3);
  EXPECT_EQ(e->z2, PointDp(0, 0));
  // A closed string takes no more elements: the element's end only snaps
  // onto it.
  std::unique_ptr<CurviElement_c> more(Straight({50, -50}, {50, 0.4}));
  EXPECT_EQ(s->AttachElement(more.get(), kTol), 0);
  EXPECT_EQ(s->ElementCount(), 3);
  EXPECT_EQ(more->string, nullptr);
  EXPECT_LT(std::abs(more->z2 - PointDp(50, 0)), 1e-9);
}

TEST_F(CurviString, AnElementOfAnotherStringJoinsOnlyByThatStringsEnds) {
  CurviString_c* s = Polyline({{0, 0}, {100, 0}});
  CurviString_c* t = Polyline({{100, 0}, {100, 50}, {100, 100}});
  // t's second element starts inside t, at s's end: that start may not join.
  CurviElement_c* inner = t->ElementAt(1);
  std::string messages = Messages([&] { EXPECT_EQ(s->AttachElement(inner, kTol), 0); });
  EXPECT_EQ(s->ElementCount(), 1);
  EXPECT_EQ(inner->string, t);
  // t's first element starts at t's start: it may (and leaves t, as in a
  // merge).
  CurviElement_c* first = t->ElementAt(0);
  EXPECT_EQ(s->AttachElement(first, kTol), 1);
  EXPECT_EQ(t->RemoveElement(first), t);
  EXPECT_EQ(s->ElementCount(), 2);
  EXPECT_EQ(first->string, s);
}

TEST_F(CurviString, StringsAgreeUnlessALayerCarriesTwoTypes) {
  CurviString_c* a = Polyline({{0, 0}, {100, 0}});
  CurviString_c* b = Polyline({{0, 50}, {100, 50}});
  CurviString_c* c = Polyline({{0, 90}, {100, 90}});
  EXPECT_EQ(a->TypesCompatible(nullptr), 1);
  EXPECT_EQ(a->TypesCompatible(b), 1);  // none against none
  AddData(a->First(), kTypeLeakyCU, {50, 0});
  EXPECT_EQ(a->TypesCompatible(b), 1);  // leaky against none
  AddData(b->First(), kTypeLeakyCU, {50, 50});
  EXPECT_EQ(a->TypesCompatible(b), 1);  // leaky against leaky
  AddData(c->First(), kTypeDrainCU, {50, 90});
  EXPECT_EQ(a->TypesCompatible(c), 0);  // leaky against drain
  EXPECT_EQ(c->TypesCompatible(a), 0);
  EXPECT_EQ(std::string(c->TypeKeyword(1)), "drain");
  EXPECT_EQ(std::string(c->TypeKeyword(2)), "none");
  // The drain string's element does not go onto the leaky string.
  CurviElement_c* drain = c->First();
  drain->z1 = {100, 0};
  drain->UpdateShape(kTol);
  EXPECT_EQ(a->AttachElement(drain, kTol), 0);
  EXPECT_EQ(a->ElementCount(), 1);
  EXPECT_EQ(drain->string, c);
}

TEST_F(CurviString, TakingOutAnInnerElementCutsAnOpenStringInTwo) {
  CurviString_c* s = Polyline({{0, 0}, {100, 0}, {200, 0}, {300, 0}, {400, 0}, {500, 0}});
  CurviElement_c* middle = s->ElementAt(2);
  CurviElement_c* after = s->ElementAt(3);
  CurviString_c* rest = s->RemoveElement(middle);
  ASSERT_NE(rest, nullptr);
  ASSERT_NE(rest, s);
  EXPECT_EQ(s->ElementCount(), 2);
  EXPECT_EQ(rest->ElementCount(), 2);
  EXPECT_EQ(rest->First(), after);
  EXPECT_EQ(after->string, rest);
  EXPECT_EQ(middle->string, s);  // the caller disposes of it
  EXPECT_EQ(Container().GetCurviStringCount(), 2);
  EXPECT_STREQ(rest->Key(), "STRING_#2");
  delete middle;
  EXPECT_EQ(s->RemoveElement(middle), nullptr);
}

TEST_F(CurviString, TakingOutAnElementOpensAClosedString) {
  CurviString_c* s = Polyline({{0, 0}, {100, 0}, {200, 100}, {100, 200}, {0, 100}, {0, 0}}, true);
  CurviElement_c* removed = s->ElementAt(2);
  CurviElement_c* next = s->ElementAt(3);
  EXPECT_EQ(s->RemoveElement(removed), s);
  delete removed;
  EXPECT_EQ(s->closed, 0);
  ASSERT_EQ(s->ElementCount(), 4);
  EXPECT_EQ(s->First(), next);
  EXPECT_TRUE(Continuous(*s));
  EXPECT_EQ(Container().GetCurviStringCount(), 1);
  // The last element of a closed string: the string opens.
  CurviString_c* ring = Polyline({{0, 0}, {10, 0}, {10, 10}, {0, 0}}, true);
  CurviElement_c* last = ring->Last();
  EXPECT_EQ(ring->RemoveElement(last), ring);
  delete last;
  EXPECT_EQ(ring->closed, 0);
  EXPECT_EQ(ring->ElementCount(), 2);
}

TEST_F(CurviString, MergingJoinsTheOtherStringAndNamesBoth) {
  CurviString_c* s = Polyline({{0, 0}, {100, 0}});
  CurviString_c* t = Polyline({{100, 0}, {200, 0}, {300, 0}});
  s->SetKey("west");
  t->SetKey("MERGED_east");
  ASSERT_EQ(s->Merge(t, kTol), 1);
  ASSERT_EQ(Container().GetCurviStringCount(), 1);
  EXPECT_EQ(Container().CurviStringAt(0), s);
  EXPECT_EQ(s->ElementCount(), 3);
  EXPECT_TRUE(Continuous(*s));
  EXPECT_EQ(s->Last()->z2, PointDp(300, 0));
  EXPECT_STREQ(s->Key(), "MERGED_WEST_&_EAST");
}

TEST_F(CurviString, AStringMergedWithItselfAnswersWhetherItClosed) {
  CurviString_c* s = Polyline({{0, 0}, {100, 0}, {100, 100}});
  EXPECT_EQ(s->Merge(s, kTol), 0);
  EXPECT_EQ(s->ElementCount(), 2);
  s->AddElement(Element({100, 100}, {20, 80}, {0, 0.2}));
  EXPECT_EQ(s->Merge(s, kTol), 1);
  EXPECT_EQ(s->closed, 1);
  EXPECT_EQ(s->ElementCount(), 3);
}

// An element the string refuses ends the merge; it stays in the other
// string with those after it.
TEST_F(CurviString, AMergeNeverLosesAnElement) {
  CurviString_c* s = Polyline({{0, 0}, {100, 0}});
  CurviString_c* t = Polyline({{100, 0}, {200, 0}});
  t->AddElement(Straight({400, 0}, {500, 0}));  // a gap in t
  Messages([&] { EXPECT_EQ(s->Merge(t, kTol), 1); });
  ASSERT_GE(Container().CurviStringIndex(t), 0);
  EXPECT_EQ(s->ElementCount(), 2);
  EXPECT_EQ(t->ElementCount(), 1);
  for (int i = 0; i < Container().GetCurviStringCount(); ++i) {
    const CurviString_c* x = Container().CurviStringAt(i);
    for (int k = 0; k < x->ElementCount(); ++k) EXPECT_EQ(x->ElementAt(k)->string, x);
  }
}

TEST_F(CurviString, TheEndTestsAndPickingFollowTheStringsOrder) {
  CurviString_c* s = Polyline({{0, 0}, {100, 0}, {200, 0}});
  EXPECT_EQ(s->IsEndNode({100, 0}, kTol), 0);  // the start of the last element
  EXPECT_EQ(s->IsEndNode({0, 0.5}, kTol), 1);
  EXPECT_EQ(s->IsEndNode({200, 0}, kTol), 1);
  EXPECT_EQ(s->IsAtEnd({200, 0}), 1);
  EXPECT_EQ(s->IsAtEnd({200, 0.001}), 0);
  PointDp node;
  CurviElement_c *before = nullptr, *after = nullptr;
  ASSERT_EQ(s->FindNodeAt({100, 0.5}, node, kTol, before, after), 1);
  EXPECT_EQ(before, s->ElementAt(0));
  EXPECT_EQ(after, s->ElementAt(1));
  ASSERT_EQ(s->FindNodeAt({0, 0}, node, kTol, before, after), 1);
  EXPECT_EQ(before, nullptr);
  s->closed = 1;
  ASSERT_EQ(s->FindNodeAt({0, 0}, node, kTol, before, after), 1);
  EXPECT_EQ(before, s->Last());
  CurviElement_c *previous = nullptr, *element = nullptr, *next = nullptr;
  ASSERT_EQ(s->FindElementByHandle({150, 0.5}, kTol, previous, element, next), 1);
  EXPECT_EQ(element, s->ElementAt(1));
  EXPECT_EQ(next, s->First());  // closed: the last element's next is the first
  // Selected elements are found first.
  CurviElement_c* found = nullptr;
  s->ElementAt(1)->ToggleSelected();
  ASSERT_EQ(s->FindElementAt(found, {100, 0}, kTol), 1);
  EXPECT_EQ(found, s->ElementAt(1));
  EXPECT_FALSE(s->IsSelected());
  s->ToggleSelected();
  EXPECT_TRUE(s->IsSelected());
  s->ToggleSelected();
  EXPECT_FALSE(s->ElementAt(1)->IsSelected());
}

TEST_F(CurviString, DeletingASelectedInnerElementCutsTheString) {
  CurviString_c* s = Polyline({{0, 0}, {100, 0}, {200, 0}, {300, 0}});
  s->ElementAt(1)->ToggleSelected();
  Container().DeleteSelectedCurviElements();
  ASSERT_EQ(Container().GetCurviStringCount(), 2);
  EXPECT_EQ(Container().CurviStringAt(0)->ElementCount(), 1);
  EXPECT_EQ(Container().CurviStringAt(1)->ElementCount(), 1);
  EXPECT_EQ(Container().CurviStringAt(1)->First()->z1, PointDp(200, 0));
  // Every element of a string selected: the string goes.
  Container().CurviStringAt(0)->ToggleSelected();
  Container().DeleteSelectedCurviElements();
  ASSERT_EQ(Container().GetCurviStringCount(), 1);
  EXPECT_EQ(Container().CurviStringAt(0)->First()->z1, PointDp(200, 0));
}
