// The elements bound to a polygon and the per-node storages of the
// elements that keep side data.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "aquifer/aquitards.h"
#include "gui/model/Aquifer.h"
#include "gui/model/Aquitard.h"
#include "gui/model/Polygon.h"
#include "gui/model/Storage.h"
#include "model_fixture.h"

using namespace aem;

namespace {

// A point element that keeps side data on its polygon, as the
// phreatic-storage varel does.
class StoredElement : public PolyElement_c {
 public:
  // Storages keep a pointer to their element, so they must leave the polygon before the element
  // goes; otherwise the nodes would hold clones that refer to a deleted object. An element never
  // bound has no polygon and skips this.
  ~StoredElement() override {
    if (polygon != nullptr) {
      polygon->RemoveStoragesOf(this);
      polygon->RemoveFromMemberLists(this);
    }
    Retire();
  }
  void WriteInput(FILE*) override {}
  void Draw() override {}
  void DrawInStateColor() override {}
  const char* TypeName() const override { return kind::kPhreaticVA; }
  int TypeCode() const override { return kTypePhreaticVA; }
  const char* GroupName() const override { return "ML"; }
  int Category() const override { return kCategoryVarel; }
  const char* ClassName() const override { return "ML_c"; }
  bool SendToCore() override { return true; }
  int BoundaryKind() const override { return 2; }
  const char* Keyword() const override { return "pstore"; }
  bool IsInLayer(int l, int) const override { return l == layer; }
  // Each call makes a new storage that refers to this element. Two storages of one element thus
  // differ in address, and the polygon has to recognise them by their element.
  PolyElementStorage_c* Storage() override { return new MLPhreaticStorageStorage_c(this); }
  // The pointer must not be null. It is kept for the destructor, and joining the polygon's list is
  // also what brings the element's storage into the polygon and its nodes.
  void SetPolygon(Polygon_c* p) override {
    polygon = p;
    p->AddMLMember(this);
  }
  int CoreValue(int, int, int, int) override { return 0; }
  int TopFlag() const override { return 1; }
};

// Every storage the polygon's nodes hold.
std::vector<MLPhreaticStorageStorage_c*> NodeStorages(Polygon_c& p, int node) {
  std::vector<MLPhreaticStorageStorage_c*> found;
  InfArray<InfArray<PolyElementStorage_c*>>& lists = p.nodes[node].storageLists;
  // The nested lists are flattened into one. The cast holds only while every element with storages
  // in these tests is a StoredElement; another storage type would need its own reader.
  for (int l = 0; l < lists.Used(); ++l)
    for (int i = 0; i < lists[l].Used(); ++i) found.push_back(static_cast<MLPhreaticStorageStorage_c*>(lists[l][i]));
  return found;
}

}  // namespace

class PolygonMembers : public ModelTest {
 protected:
  template <class T>
  T* AddAquitard(AquitardLists& lists, Polygon_c* p, int layer, int top) {
    // Layer and position are set before the element is bound, so the polygon finds their final
    // values when it takes the element in.
    T* e = new T;
    lists.all.Append(e);
    e->layer = layer;
    e->topFlag = top;
    e->SetPolygon(p);
    return e;
  }
};

TEST_F(PolygonMembers, AquitardDataAreMembersAndPointElementsAlsoPointMembers) {
  Polygon_c* p = AddPolygon(Square(0, 0, 10), "P");
  AddAquitard<ATRes_c>(Container().resATs, p, 1, 1);
  AddAquitard<ATHead_c>(Container().headATs, p, 1, 1);
  Container().NewPolyAquifer()->SetPolygon(p);
  EXPECT_EQ(p->members.Used(), 3);
  EXPECT_EQ(p->pointMembers.Used(), 1);
  EXPECT_EQ(p->CountMembersOfKind(kind::kHeadAT), 1);
  // A resistance aquitard of this layer and position is bound, yet the answer is true: it stands
  // in the list of members but not in that of point members.
  EXPECT_TRUE(p->LacksPointMember(kind::kResistanceAT, 1, 1));
  EXPECT_FALSE(p->LacksPointMember(kind::kAQInhomogeneity, 1, 0));
}

TEST_F(PolygonMembers, CombinationsCountTheDistinctLayersAndPositions) {
  Polygon_c* p = AddPolygon({{0, 0}, {10, 0}, {20, 5}, {20, 15}, {10, 20}, {0, 15}}, "HEX");
  AddAquitard<ATRes_c>(Container().resATs, p, 1, 1);
  AddAquitard<ATRes_c>(Container().resATs, p, 1, 1);
  AddAquitard<ATRes_c>(Container().resATs, p, 2, 0);
  int combinations = -1, perCombination = -1, perMember = -1;
  p->CountKindCombinations(kind::kResistanceAT, combinations, perCombination, perMember);
  // The two elements at layer 1, position 1 count as one combination and the one at layer 2,
  // position 0 as another. With six nodes that gives 2 * 6 = 12 per combination and 3 * 6 = 18 per
  // member.
  EXPECT_EQ(combinations, 2);
  EXPECT_EQ(perCombination, 12);
  EXPECT_EQ(perMember, 18);
  Polygon_c* arel = AddPolygon(Square(50, 50, 10), "AREL");
  AddAquitard<ATRes_c>(Container().resATs, arel, 1, 1);
  arel->CountKindCombinations(kind::kResistanceAT, combinations, perCombination, perMember);
  // For an area-element polygon all three results are written as zero; left untouched they would
  // still add up to 2 + 12 + 18 = 32.
  EXPECT_EQ(combinations + perCombination + perMember, 0);
}

TEST_F(PolygonMembers, MembersOfOneLayerAndPositionShareOneCoreZone) {
  Polygon_c* p = AddPolygon(Square(0, 0, 10), "P");
  // The fixture clears the change marks, so the polygon category is marked here before the
  // polygons are sent. Both steps come before the members are numbered.
  ModelValues().SetModified(kCategoryPolygon);
  Container().PolygonsToTavro();
  ATRes_c* a = AddAquitard<ATRes_c>(Container().resATs, p, 1, 1);
  ATRes_c* b = AddAquitard<ATRes_c>(Container().resATs, p, 1, 1);
  ATRes_c* c = AddAquitard<ATRes_c>(Container().resATs, p, 1, 0);
  ATRes_c* editing = AddAquitard<ATRes_c>(Container().resATs, p, 3, 1);
  // A negative number cannot be mistaken for a zone number, which is positive here, so it shows
  // whether the numbering touched this element.
  editing->sequence = -7;
  Container().BeginEdit(editing);
  p->NumberMembers(kind::kResistanceAT, 0);
  // One zone serves a and b, the other serves c, which differs in position. The count is global to
  // the core and relies on the reset before each test.
  EXPECT_EQ(aquitard_zone_count(), 2);
  EXPECT_GT(a->Sequence(), 0);
  EXPECT_EQ(b->Sequence(), a->Sequence());
  EXPECT_NE(c->Sequence(), a->Sequence());
  EXPECT_EQ(editing->Sequence(), -7);  // under edit: no zone, not sent
}

TEST_F(PolygonMembers, TheExtraGroupFollowsItsOwnLine) {
  Polygon_c* p = AddPolygon(Square(0, 0, 10), "P");
  ATRes_c* a = AddAquitard<ATRes_c>(Container().resATs, p, 1, 1);
  ATRes_c* b = AddAquitard<ATRes_c>(Container().resATs, p, 1, 1);
  a->SetPoint(1, 1);
  b->SetPoint(2, 2);
  EXPECT_EQ(Written([p](FILE* f) { p->WriteMembers(f, kind::kResistanceAT, 1, 1); }).find("extra"), std::string::npos);
  a->SetExtra(1);
  std::string text = Written([p](FILE* f) { p->WriteMembers(f, kind::kResistanceAT, 1, 1); });
  // The digits identify the lines: only b's point contains a 2 and only a's a 1. The ordinary
  // member must come first, then the heading, then the extra member.
  const std::size_t second = text.find("2"), extra = text.find("  extra\n"),
                    first = text.find("1");
  ASSERT_NE(extra, std::string::npos) << text;
  EXPECT_LT(second, extra);
  EXPECT_LT(extra, first);
  b->SetExtra(1);
  text = Written([p](FILE* f) { p->WriteMembers(f, kind::kResistanceAT, 1, 1); });
  // Searching backwards from position 0 can match only at the start of the text. With no ordinary
  // member left, the heading is the first line.
  EXPECT_EQ(text.rfind("  extra\n", 0), 0u) << text;
}

TEST_F(PolygonMembers, OneStoragePerElementAndAClonePerNode) {
  Polygon_c* p = AddPolygon(Square(0, 0, 10), "P");
  auto* a = new StoredElement;
  a->SetPoint(4, 4);
  a->SetPolygon(p);
  ASSERT_EQ(p->storages.Used(), 1);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(NodeStorages(*p, i).size(), 1u) << i;
  p->AddStorage(a->Storage());  // the same element again
  // A second storage for the same element does not add an entry.
  EXPECT_EQ(p->storages.Used(), 1);
  auto* b = new StoredElement;
  b->SetPolygon(p);
  EXPECT_EQ(p->storages.Used(), 2);
  EXPECT_EQ(NodeStorages(*p, 3).size(), 2u);
  // The destructor takes out only the storages of a; the one left at every node belongs to b.
  delete a;
  EXPECT_EQ(p->storages.Used(), 1);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(NodeStorages(*p, i).size(), 1u) << i;
  delete b;
  EXPECT_EQ(p->storages.Used(), 0);
}

TEST_F(PolygonMembers, AMovedNodeRecomputesTheTwoSidesAtIt) {
  const std::vector<WorldPoint> pentagon = {{0, 0}, {10, 0}, {15, 8}, {5, 14}, {-5, 8}};
  Polygon_c* p = AddPolygon(pentagon, "PENTA");
  auto* a = new StoredElement;
  a->SetPoint(3, 4);
  a->SetPolygon(p);
  // After binding, every side has been computed once.
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(p->nodes[i].changed, 0) << i;
    ASSERT_EQ(NodeStorages(*p, i).size(), 1u);
    EXPECT_EQ(NodeStorages(*p, i)[0]->changed, 0) << i;
    EXPECT_EQ(NodeStorages(*p, i)[0]->value, 6.0) << i;  // the core's 2 Re z of the element's point
    EXPECT_GE(NodeStorages(*p, i)[0]->values.Used(), 6);
  }
  EXPECT_EQ(a->IsChanged(), 0);
  // The core returns 6.0 for every side here, so a recomputation would not show. With -1.0 as a
  // mark, a side that still has it was not computed again.
  for (int i = 0; i < 5; ++i) NodeStorages(*p, i)[0]->value = -1.0;
  p->MoveNode(2, {16, 9});
  p->RebuildNodeStorages();
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(p->nodes[i].changed, 0) << i;
    // Node 2 ends side 1 and begins side 2, so only these two depend on its position. The other
    // three must keep the mark, which also shows that their storages were not replaced by newly
    // computed ones.
    EXPECT_EQ(NodeStorages(*p, i)[0]->value, i == 1 || i == 2 ? 6.0 : -1.0) << i;
  }
  EXPECT_EQ(a->IsChanged(), 0);
}

TEST_F(PolygonMembers, AStorageOfAnElementNeverPlacedComputesNothing) {
  StoredElement e;
  MLPhreaticStorageStorage_c s(&e);
  s.value = -1.0;
  // Without a point there is nothing to compute for, and the earlier value stays instead of being
  // set to zero.
  s.Compute({0, 0}, {1, 0});
  EXPECT_EQ(s.value, -1.0);
  EXPECT_EQ(s.values.Used(), 0);
  e.SetPoint(2, 0);
  s.Compute({0, 0}, {1, 0});
  // The value is twice the real part of the point, 2 * 2 = 4.
  EXPECT_EQ(s.value, 4.0);
  ASSERT_EQ(s.values.Used(), 6);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(s.values.At(i), std::complex<double>(0, 0)) << i;
  EXPECT_EQ(s.changed, 0);
  // The caller owns the clone. It refers to the same element and carries the computed values
  // along; both storages are destroyed before the element, which was declared first.
  std::unique_ptr<PolyElementStorage_c> copy(s.Clone());
  EXPECT_EQ(copy->Element(), &e);
  EXPECT_EQ(static_cast<MLPhreaticStorageStorage_c*>(copy.get())->values.Used(), 6);
}
