// The container's operations across families: selection, deletion, the
// lists of the current layer, the limits of polygons with members and the
// snapping of points.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "gui/model/Aquifer.h"
#include "gui/model/Aquitard.h"
#include "gui/model/Density.h"
#include "gui/model/Doublet.h"
#include "gui/model/Polygon.h"
#include "gui/model/Segment.h"
#include "model_fixture.h"

using namespace aem;

// Builds small models from several element families and checks the container operations that must
// keep their lists, selection flags and counts in agreement. Resistances are put straight into the
// list of all elements; RebuildLayerLists then derives the list of the current layer, and the
// tests call it before they click on an aquitard element or read that list. Polygons tie the
// families together, since elements join a polygon as members and are selected, deleted and
// limited through it.
class Container_ : public ModelTest {
 protected:
  ATRes_c* AddResistance(Polygon_c* p, WorldPoint at, int top = 1) {
    auto* e = new ATRes_c;
    // Appending by hand bypasses the drawing tools, so the other lists know nothing of the element
    // through this call; tests that need the current list rebuild it afterwards.
    Container().resATs.all.Append(e);
    e->topFlag = top;
    e->SetPolygon(p);
    e->SetPoint(at.real(), at.imag());
    return e;
  }
};

TEST_F(Container_, UnselectingAllLeavesNoSelectionInAnyFamily) {
  Polygon_c* p = AddPolygon(Square(0, 0, 10), "P");
  ATRes_c* r = AddResistance(p, {5, 5});
  PolyAquifer_c* a = Container().NewPolyAquifer();
  a->SetPolygon(p);
  Density_c* d = Container().NewDensityPoint();
  Doublet_c* dbl = Container().NewDoublet();
  Container().TogglePolygonAt({5, 5});
  Container().RebuildLayerLists();
  // The same point selected the polygon above; this click searches the resistances alone.
  Container().ToggleAquitardAt(Container().resATs, {5, 5}, 0.1);
  a->ToggleSelected();
  d->ToggleSelected();
  dbl->ToggleSelected();
  Container().UnselectAll();
  for (const AEMObject_c* o : std::vector<const AEMObject_c*>{p, r, a, d, dbl}) EXPECT_FALSE(o->IsSelected());
  // The flags on the objects and the container's own counts are separate records, and both must be
  // cleared.
  EXPECT_EQ(Container().SelectedPolygonCount(), 0);
  EXPECT_EQ(Container().resATs.selected.count, 0);
  Container().UnselectAll();  // nothing selected: nothing changes
  EXPECT_EQ(Container().PolygonCount(), 1);
}

TEST_F(Container_, DeleteSelectedTakesTheSelectedElementsAndThePolygonsWithTheirMembers) {
  Polygon_c* keep = AddPolygon(Square(0, 0, 10), "KEEP");
  Polygon_c* drop = AddPolygon(Square(20, 0, 10), "DROP");
  AddResistance(keep, {5, 5});
  ATRes_c* selected = AddResistance(keep, {6, 6});
  AddResistance(drop, {25, 5});
  PolyAquifer_c* a = Container().NewPolyAquifer();
  a->SetPolygon(drop);
  Density_c* d = Container().NewDensityPoint();
  Container().NewDensityPoint();
  d->ToggleSelected();
  Container().RebuildLayerLists();
  // With tolerance 0.1 the click misses the resistance at (5, 5), about 1.4 away.
  Container().ToggleAquitardAt(Container().resATs, {6, 6}, 0.1);
  ASSERT_TRUE(selected->IsSelected());
  Container().TogglePolygonAt({25, 5});
  // Building the model may set marks too; clearing them here ties the marks checked at the end to
  // the deletion.
  ClearMarks();
  EXPECT_EQ(Container().DeleteSelected(), 1);
  EXPECT_EQ(Container().PolygonCount(), 1);
  EXPECT_EQ(Container().PolygonAt(0), keep);
  // Of three resistances one was selected and one belonged to DROP, which leaves the one at (5,
  // 5).
  EXPECT_EQ(Container().resATs.all.count, 1);
  // The list of the current layer must shrink as well, without another rebuild.
  EXPECT_EQ(Container().resATs.current.count, 1);
  EXPECT_EQ(Container().PolyAquiferCount(), 0);
  EXPECT_EQ(Container().DensityCount(), 1);
  // The deleted resistance also leaves its polygon's member list, which falls from two to one.
  EXPECT_EQ(keep->members.Used(), 1);
  EXPECT_TRUE(ModelValues().IsModified(kCategoryPolygon));
  EXPECT_TRUE(ModelValues().IsModified(kCategoryDensity));
}

TEST_F(Container_, DeleteElementFindsAnElementOnlyInTheListOfItsKind) {
  Polygon_c* p = AddPolygon(Square(0, 0, 10), "P");
  Doublet_c* d = Container().NewDoublet();
  EXPECT_EQ(Container().DeleteElement(d), 1);
  EXPECT_EQ(Container().DoubletCount(), 0);
  // This doublet lives on the stack and in no list, so the call must report 0 and leave it alone.
  Doublet_c loose;
  EXPECT_EQ(Container().DeleteElement(&loose), 0);
  // The global aquifer is refused: the result is 0 and it stays in its list.
  InfAquifer_c* global = Container().NewInfAquifer();
  EXPECT_EQ(Container().DeleteElement(global), 0);
  EXPECT_EQ(Container().InfAquiferCount(), 1);
  EXPECT_EQ(Container().DeleteElement(p), 1);
  EXPECT_EQ(Container().PolygonCount(), 0);
}

TEST_F(Container_, SelectingTheMembersOfASelectedPolygonSelectsEachOnce) {
  Polygon_c* p = AddPolygon(Square(0, 0, 10), "P");
  ATRes_c* top = AddResistance(p, {5, 5});
  ATRes_c* bottom = AddResistance(p, {5, 5}, 0);  // the same point, another position
  PolyAquifer_c* a = Container().NewPolyAquifer();
  a->SetPolygon(p);
  Container().TogglePolygonAt({5, 5});
  Container().SelectMembersOfSelected();
  EXPECT_TRUE(top->IsSelected());
  EXPECT_TRUE(bottom->IsSelected());
  EXPECT_TRUE(a->IsSelected());
  // Both resistances lie at (5, 5), so a selection by point could take one twice and miss the
  // other; two entries with both flags set rule that out.
  EXPECT_EQ(Container().resATs.selected.count, 2);
  Container().SelectElement(top);  // already selected: nothing happens
  EXPECT_EQ(Container().resATs.selected.count, 2);
  EXPECT_TRUE(top->IsSelected());
}

TEST_F(Container_, TheCurrentLayerListsFollowTheLayerPositionAndBoundary) {
  Polygon_c* p = AddPolygon(Square(0, 0, 10), "P");
  ATRes_c* top1 = AddResistance(p, {1, 1}, 1);
  AddResistance(p, {2, 2}, 0);
  auto* leaky = new ATLeaky_c;
  Container().leakyATs.all.Append(leaky);
  leaky->SetPolygon(p);
  leaky->SetLayer(1);  // the boundary below layer 1 and above layer 2
  // Three elements go in, and just the resistance with topFlag 1 belongs to the position shown.
  Container().RebuildLayerLists();
  // Layer 1, top: the boundary above layer 1 is none.
  ASSERT_EQ(Container().resATs.current.count, 1);
  EXPECT_EQ(Container().resATs.current.items[0], top1);
  EXPECT_EQ(Container().leakyATs.current.count, 0);
}

TEST_F(Container_, SnappingPrefersASelectedPolygonsNodeToANearerOne) {
  AddPolygon(Square(0, 0, 10), "NEAR");
  AddPolygon(Square(10.55, 0, 10), "FAR");
  Container().TogglePolygonAt({15, 5});
  // NEAR has a corner at (10, 10), 0.1 away, and FAR one at (10.55, 10), 0.45 away; both are
  // within the tolerance of 0.5.
  WorldPoint q(10.1, 10.0);
  ASSERT_EQ(Container().HitsAnyElement(q, 0.5), 1);
  EXPECT_EQ(q, WorldPoint(10.55, 10.0));
  // Nothing selected: the first polygon's node, from which the second
  // polygon's lies beyond the tolerance.
  Container().UnselectAll();
  // The call moves its point, so it has to be set again before each case.
  q = {10.1, 10.0};
  // After the snap to (10, 10) the corner of FAR is 0.55 away, too far to pull the point on.
  ASSERT_EQ(Container().HitsAnyElement(q, 0.5), 1);
  EXPECT_EQ(q, WorldPoint(10.0, 10.0));
  // A side when no node is near.
  q = {5.0, 10.2};
  // The nearest corners are about 5 away, but the side at y = 10 is only 0.2 away.
  ASSERT_EQ(Container().HitsAnyElement(q, 0.5), 1);
  EXPECT_NEAR(q.imag(), 10.0, 1e-12);
  q = {50, 50};
  EXPECT_EQ(Container().HitsAnyElement(q, 0.5), 0);
  EXPECT_EQ(q, WorldPoint(50, 50));
}

TEST_F(Container_, ThePolygonNodeLimitBindsOnlyPolygonsWithVarelsOrAquitardData) {
  std::vector<WorldPoint> ring;
  for (int i = 0; i < 101; ++i) ring.push_back(std::polar(100.0, 2.0 * 3.141592653589793 * i / 101));
  Polygon_c* big = AddPolygon(ring, "BIG");
  ASSERT_EQ(big->NodeCount(), 100);  // a polygon keeps at most 100 nodes
  // The 101st node has index 100; its slot must exist before it is written, and the count is
  // raised last.
  big->nodes.Ensure(100);
  big->nodes[100].SetPosition(ring[100]);
  big->nodeCount = 101;
  Container().NewPolyAquifer()->SetPolygon(big);
  // With an aquifer as its only member the polygon passes despite its 101 nodes; the resistance
  // added next makes the limit apply.
  EXPECT_EQ(Container().CheckMemberPolygonLimits(), 1);
  AddResistance(big, {0, 0});
  const std::string messages = Messages([] { EXPECT_EQ(Container().CheckMemberPolygonLimits(), 0); });
  EXPECT_NE(messages.find("The maximum number of nodes for polygons associated with Aquitard elements is 100."),
            std::string::npos)
      << messages;
}

TEST_F(Container_, APolygonHoldsMembersAtAPointOfItsOwn) {
  Polygon_c* p = AddPolygon(Square(0, 0, 10), "P");
  AddResistance(p, {1, 1});
  // The member is at (1, 1) and the question is asked at (5, 5): what counts is the polygon around
  // the point, not the member's own position.
  EXPECT_EQ(Container().PolygonHasMembersAt(kind::kResistanceAT, {5, 5}, 1, 1), 1);
  // The member was made with topFlag 1, so asking with 0 finds none.
  EXPECT_EQ(Container().PolygonHasMembersAt(kind::kResistanceAT, {5, 5}, 1, 0), 0);
  EXPECT_EQ(Container().PolygonHasMembersAt(kind::kResistanceAT, {50, 5}, 1, 1), 0);
  int zones = 0, b = -1, c = -1;
  Container().CountPolygonZones("AT", zones, b, c);
  EXPECT_EQ(zones, 1);
  EXPECT_EQ(b + c, 0);
}
