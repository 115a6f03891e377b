// The list of objects under edit and the tree of member containers: the
// program never makes a tree, so every owner stays null; a tree made by
// hand shows what the owner operations do with one.
#include <gtest/gtest.h>

#include "gui/model/MemberContainer.h"
#include "gui/model/Polygon.h"
#include "gui/model/Well.h"
#include "model_fixture.h"

using namespace aem;

class MemberContainers : public ModelTest {
 protected:
  void TearDown() override {
    delete Container().memberRoot;
    Container().memberRoot = nullptr;
    ModelTest::TearDown();
  }
  static HeadWell_c* AddWell(double x, double y) {
    auto* w = new HeadWell_c;
    Container().headWells.all.Append(w);
    w->SetPoint(x, y);
    return w;
  }
};

TEST_F(MemberContainers, TheEditListHoldsEachObjectOnceInTheOrderOfItsBeginnings) {
  HeadWell_c* a = AddWell(1, 1);
  HeadWell_c* b = AddWell(2, 2);
  HeadWell_c* c = AddWell(3, 3);
  Container().BeginEdit(a);
  Container().BeginEdit(a);
  EXPECT_EQ(Container().EditCount(), 1);
  Container().EndEdit(a);
  EXPECT_EQ(Container().EditCount(), 0);
  Container().EndEdit(b);  // not listed: nothing changes
  for (HeadWell_c* w : {a, b, c}) Container().BeginEdit(w);
  Container().EndEdit(b);
  ASSERT_EQ(Container().EditCount(), 2);
  EXPECT_EQ(Container().editList[0], a);
  EXPECT_EQ(Container().editList[1], c);
  EXPECT_FALSE(Container().IsEditing(nullptr));
  Container().BeginEdit(nullptr);
  EXPECT_EQ(Container().EditCount(), 2);
}

TEST_F(MemberContainers, WithoutATreeEveryOwnerStaysNull) {
  Polygon_c* p = AddPolygon(Square(0, 0, 100), "P");
  HeadWell_c* w = AddWell(10, 10);
  w->SetPoint(60, 60);
  w->MarkChanged();
  EXPECT_EQ(w->GetOwner(), nullptr);
  EXPECT_EQ(p->GetOwner(), nullptr);
  EXPECT_EQ(Container().FindEnclosing(w), nullptr);
  WorldPoint q(1, 1);
  EXPECT_EQ(Container().SnapToMemberNode(q, 5.0), 0);
  EXPECT_EQ(Container().SnapToMemberSide(q, 5.0), 0);
  EXPECT_EQ(q, WorldPoint(1, 1));
}

TEST_F(MemberContainers, ATreeGivesEachElementTheDeepestContainerThatEnclosesIt) {
  Polygon_c* outer = AddPolygon(Square(0, 0, 100), "OUTER");
  Polygon_c* inner = AddPolygon(Square(20, 20, 20), "INNER");
  auto* root = new MemberContainer_c;
  Container().memberRoot = root;
  MemberContainer_c* a = root->AddChild(outer);
  MemberContainer_c* b = a->AddChild(inner);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->parent, a);
  HeadWell_c* w = AddWell(30, 30);
  w->UpdateOwner();
  EXPECT_EQ(w->GetOwner(), b);
  EXPECT_EQ(b->HasMember(w), 1);
  // A change marks the owner.
  w->MarkChanged();
  EXPECT_EQ(b->changed, 1);
  // Moving out of the inner polygon hands it to the outer container, and
  // out of both to the root.
  w->SetPoint(80, 80);
  EXPECT_EQ(w->GetOwner(), a);
  EXPECT_EQ(b->HasMember(w), 0);
  w->SetPoint(500, 500);
  EXPECT_EQ(w->GetOwner(), root);
  WorldPoint near(19.5, 20.5);
  EXPECT_EQ(Container().SnapToMemberNode(near, 1.0), 1);
  EXPECT_EQ(near, WorldPoint(20, 20));
  // A destroyed element leaves its container.
  Container().DeleteWell(Container().headWells, w);
  EXPECT_EQ(root->members.Used(), 0);
}
