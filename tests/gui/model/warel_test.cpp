// Well-area elements: the rules by which a sequence grows, its limits, the
// check of gaps and aquitard data, deletion, the "warel" block and the
// transfer of a sequence to the core and back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "aquifer/zones.h"
#include "bridge/core_calls.h"
#include "bridge/core_entry.h"
#include "framework/core_state.h"
#include "gui/model/Aquitard.h"
#include "gui/model/Polygon.h"
#include "gui/model/Warel.h"
#include "gui/model/Well.h"
#include "varel_fixture.h"

using namespace aem;

// Puts wells and warels straight into the model, past the tools. The tests lean on one numbering
// of boundaries: boundary n is the top of layer n and the bottom of layer n - 1. An accepted warel
// belongs to its well's sequence from then on; a test deletes one itself only to see how the
// sequence closes up.
class Warels : public VarelModel {
 protected:
  // The well goes straight into the list of all given wells, and no layer list is rebuilt here.
  // Strength 500 and radius 0.3 are the figures that the "warel" block prints; the core test reads
  // the strength back.
  GivenWell_c* AddWell(double x, double y, int layer) {
    auto* w = new GivenWell_c;
    Container().givenWells.all.Append(w);
    w->SetPoint(x, y);
    w->layer = layer;
    w->strength = 500;
    w->radius = 0.3;
    return w;
  }
  // A warel on boundary b bound to the polygon (as the read-back makes it).
  static Warel_c* NewWarel(int b, Polygon_c* p) {
    // Layer b with the top flag set gives boundary b itself; without the flag the same layer would
    // give b + 1, its bottom.
    auto* w = new Warel_c;
    w->SetLayer(b);
    w->SetTopFlag(1);
    w->SetPolygon(p);
    return w;
  }
  // Attaches a warel on boundary b; its answer, the warel kept or deleted.
  static int Attach(GivenWell_c* well, int b, Polygon_c* p, std::string* messages = nullptr) {
    Warel_c* w = NewWarel(b, p);
    int attached = 0;
    // Messages runs the lambda and returns the text put out meanwhile, so a refusal can be checked
    // by its wording as well as by its answer.
    const std::string text = Messages([&] { attached = well->AddWarel(w, 1); });
    if (messages != nullptr) *messages = text;
    // A refused warel was not taken over by the well, so it is freed here. An accepted one must
    // not be, because the sequence now links it.
    if (attached == 0) delete w;
    return attached;
  }
  static std::vector<int> Boundaries(const GivenWell_c* well) {
    std::vector<int> b;
    // Follows the next links, so the result is the order of the sequence, top down, and not the
    // order of attaching: warels attached as 2, 3, 1 read back as 1, 2, 3.
    for (const Warel_c* w = well->FirstWarel(); w != nullptr; w = w->next) b.push_back(w->BoundaryIndex());
    return b;
  }
  // The warels bound to the polygon.
  static int WarelMembers(const Polygon_c* p) {
    int n = 0;
    // Members are told apart by their type name, so anything else bound to the polygon does not
    // count.
    for (int i = 0; i < p->members.Used(); ++i)
      if (SameKind(p->members.At(i)->TypeName(), kind::kWarel)) ++n;
    return n;
  }
  // Polygons and aquitard data to the core, and the data's fit.
  static void SendAquitards() {
    // Polygons go first because the aquitard elements refer to them. Each category is marked
    // modified right before its own transfer.
    ModelValues().SetModified(kCategoryPolygon);
    Container().PolygonsToTavro();
    ModelValues().SetModified(kCategoryAquitard);
    Container().AquitardsToTavro();
  }
};

// BoundaryIndex is layer + 1 without the top flag and the layer itself with it: layer 2 gives 3,
// then 2. IsInLayer can name one boundary from either side, so boundary 3 is both the bottom (0)
// of layer 2 and the top (1) of layer 3.
TEST_F(Warels, TheKindAndItsBoundaries) {
  Warel_c w;
  EXPECT_EQ(w.GetLayer(), 0);
  EXPECT_EQ(w.TopFlag(), 0);
  EXPECT_STREQ(w.TypeName(), "Well Area-Element");
  EXPECT_STREQ(w.GroupName(), "Well Area-Element");
  EXPECT_EQ(w.TypeCode(), 31);
  EXPECT_EQ(w.Category(), 10);
  EXPECT_STREQ(w.ClassName(), "Warel_c");
  EXPECT_STREQ(w.Keyword(), "warel");
  w.SetLayer(2);
  EXPECT_EQ(w.BoundaryIndex(), 3);  // the bottom of layer 2
  EXPECT_TRUE(w.IsInLayer(2, 0));
  EXPECT_TRUE(w.IsInLayer(3, 1));
  w.SetTopFlag(1);
  EXPECT_EQ(w.BoundaryIndex(), 2);
  EXPECT_TRUE(w.IsInLayer(2, 1));
  EXPECT_FALSE(w.IsInLayer(2, 0));
}

TEST_F(Warels, AFirstWarelLiesOnTheTopOrTheBottomOfTheWellsLayer) {
  Polygon_c* p = AddPolygon(Square(0, 0, 100), "P");
  // A fresh well for each boundary, since this rule concerns only the first warel of a sequence.
  // Layer 2 has boundary 2 above it and 3 below it; boundary 1 touches neither side and is refused
  // further down.
  for (int b : {2, 3}) {
    GivenWell_c* well = AddWell(50, 50, 2);
    ASSERT_EQ(Attach(well, b, p), 1) << b;
    EXPECT_EQ(well->FirstWarel()->well, well);
  }
  GivenWell_c* well = AddWell(50, 50, 2);
  std::string text;
  EXPECT_EQ(Attach(well, 1, p, &text), 0);
  EXPECT_NE(text.find("Warels must be added to the boundary either above or below the well layer before they can be "
                      "added to the current boundary."),
            std::string::npos)
      << text;
  EXPECT_EQ(well->HasWarels(), 0);
}

// Growing down and growing up follow different rules. From 2 down to 3 no data is needed. Up to 1
// needs leakage data between the new warel and the present top one, because the present top then
// stops being the first and works with leakage instead of resistance.
TEST_F(Warels, ASequenceGrowsOnTopOnlyOverLeakyDataAndAConfinedOneHoldsThree) {
  Polygon_c* p = AddPolygon(Square(0, 0, 100), "P");
  GivenWell_c* well = AddWell(50, 50, 2);
  ASSERT_EQ(Attach(well, 2, p), 1);
  ASSERT_EQ(Attach(well, 3, p), 1);
  std::string text;
  // The refusal leaves the sequence at 2, 3, so the same call can succeed once the data is there.
  EXPECT_EQ(Attach(well, 1, p, &text), 0);
  EXPECT_NE(text.find("The top well-area element attached to this well uses resistance AT for resistance elements.\n"
                      "Please add a resistance AT for leaky elements to the boundary below the current boundary."),
            std::string::npos)
      << text;
  // With leakage data on bed 1 (between layers 1 and 2) it goes on top and
  // takes the well.
  AddAquitard<ATLeaky_c>(Container().leakyATs, p, 1, 1, 40, 40, 100);
  ASSERT_EQ(Attach(well, 1, p), 1);
  EXPECT_EQ(Boundaries(well), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(well->FirstWarel()->well, well);
  // The former first warel gives the pointer up when it is pushed down, so just one warel here
  // names the well.
  EXPECT_EQ(well->FirstWarel()->next->well, nullptr);
  // No aquitard resistance above the first warel: confined, three at most.
  EXPECT_EQ(well->FirstWarel()->IsConfined(), 1);
  // Boundary 4 adjoins the bottom warel, so it is the count that stops it: 1, 2 and 3 already make
  // three.
  EXPECT_EQ(Attach(well, 4, p, &text), 0);
  EXPECT_NE(text.find("Each confined system of well-area elements may have only 3 warels."), std::string::npos) << text;
  // Boundary 6 would leave out 4 and 5. The message about adjacency must come even though the
  // sequence is also full.
  EXPECT_EQ(Attach(well, 6, p, &text), 0);
  EXPECT_NE(text.find("New warels must be added to either the boundary above the top warel or the boundary below the "
                      "bottom warel."),
            std::string::npos)
      << text;
  EXPECT_EQ(well->WarelCount(), 3);
}

// Resistance on the top boundary raises the limit from three warels to four: 1 to 4 are taken, and
// 5 is refused by the count although it adjoins 4.
TEST_F(Warels, ASemiConfinedSequenceHoldsFourBoundaries) {
  UseLayers(5);
  Polygon_c* p = AddPolygon(Square(0, 0, 100), "P");
  AddAquitard<ATRes_c>(Container().resATs, p, 1, 1, 40, 40, 250);
  // The data must be in the core before the first warel is attached. The lookup below has to find
  // a resistance above zero at the well's point, or the system would count as confined and stop at
  // three.
  SendAquitards();
  GivenWell_c* well = AddWell(50, 50, 1);
  ASSERT_GT(core_atard_boundary_lookup(1, 1, {50, 50}, 0.0), 0.0);
  // A well in layer 1 may start at boundary 1; each further warel lies just below the last and so
  // needs no leakage data.
  for (int b = 1; b <= 4; ++b) ASSERT_EQ(Attach(well, b, p), 1) << b;
  EXPECT_EQ(well->FirstWarel()->IsConfined(), 0);
  std::string text;
  EXPECT_EQ(Attach(well, 5, p, &text), 0);
  EXPECT_NE(text.find("Each semi-confined system of well-area elements may have only 4 warels."), std::string::npos)
      << text;
  EXPECT_EQ(Boundaries(well), (std::vector<int>{1, 2, 3, 4}));
}

// The leakage data on beds 1 and 2 serves the warels on boundaries 2 and 3, the resistance and
// head data the one on top. With all of it present, the gap is the only thing wrong, and the last
// check can answer 0.
TEST_F(Warels, AGapIsCountedOnceAndFilledWithoutTests) {
  Polygon_c* p = AddPolygon(Square(0, 0, 100), "P");
  AddAquitard<ATLeaky_c>(Container().leakyATs, p, 1, 1, 40, 40, 100);
  AddAquitard<ATLeaky_c>(Container().leakyATs, p, 2, 2, 40, 40, 100);
  AddAquitard<ATRes_c>(Container().resATs, p, 1, 1, 40, 40, 100);
  AddAquitard<ATHead_c>(Container().headATs, p, 1, 1, 45, 45, 10);
  GivenWell_c* well = AddWell(50, 50, 2);
  for (int b : {2, 3}) ASSERT_EQ(Attach(well, b, p), 1);
  // Attached last because boundary 1 does not touch layer 2: the sequence has to exist at 2 before
  // it can grow up to 1.
  ASSERT_EQ(Attach(well, 1, p), 1);
  // The neighbours 1 and 3 are linked directly after this, so the gap shows only as a jump in the
  // boundary numbers.
  delete well->FirstWarel()->next;  // boundary 2
  EXPECT_EQ(Boundaries(well), (std::vector<int>{1, 3}));
  EXPECT_EQ(well->CountGaps(), 1);
  const std::string text = Messages([] { EXPECT_GE(Container().CheckWarelSequences(1), 1); });
  EXPECT_NE(text.find("1 well(s) are missing well-area elements in their sequence - please check your model"),
            std::string::npos)
      << text;
  // Boundary 2 lies neither above the top warel nor below the bottom one, yet it is accepted,
  // because it fills a hole inside the sequence.
  EXPECT_EQ(Attach(well, 2, p), 1);
  EXPECT_EQ(Boundaries(well), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(Container().CheckWarelSequences(0), 0);
  EXPECT_EQ(Container().EditCount(), 0);  // the check let the sequence go
}

// The check answers with the number of warels that lack data: 2 at first, 1 once the first warel
// has its resistance and head, 0 once the second has its leakage. Failing warels are put under
// edit, which keeps them out of the written block, and a later check that passes takes them out of
// edit again.
TEST_F(Warels, ASequenceWithoutItsAquitardDataIsHeldUnderEditOutOfTheFileAndTheCount) {
  Polygon_c* p = AddPolygon(Square(0, 0, 100), "P");
  GivenWell_c* well = AddWell(50, 50, 1);
  ASSERT_EQ(Attach(well, 1, p), 1);
  ASSERT_EQ(Attach(well, 2, p), 1);
  const std::string text = Messages([] { EXPECT_EQ(Container().CheckWarelSequences(1), 2); });
  EXPECT_NE(text.find("2 well-area element(s) do not have the proper AT elements present - please check your model"),
            std::string::npos)
      << text;
  EXPECT_TRUE(Container().IsEditing(well->FirstWarel()));
  EXPECT_TRUE(Container().IsEditing(well->FirstWarel()->next));
  EXPECT_EQ(Written([](FILE* f) { Container().WriteWarels(f, 1, false); }), "");
  // The sequence under edit is left out of both counts, although the well still links its two
  // warels.
  EXPECT_EQ(Container().WarelCount(), 0);
  EXPECT_EQ(Container().WarelSequenceCount(), 0);
  // The first warel on the top of layer 1 takes resistance and head data,
  // the second the leakage of bed 1.
  AddAquitard<ATRes_c>(Container().resATs, p, 1, 1, 40, 40, 100);
  AddAquitard<ATHead_c>(Container().headATs, p, 1, 1, 45, 45, 10);
  EXPECT_EQ(Container().CheckWarelSequences(0), 1);
  AddAquitard<ATLeaky_c>(Container().leakyATs, p, 1, 1, 40, 40, 100);
  EXPECT_EQ(Container().CheckWarelSequences(0), 0);
  EXPECT_EQ(Container().EditCount(), 0);
  EXPECT_EQ(Container().WarelCount(), 2);
  EXPECT_EQ(Container().WarelSequenceCount(), 1);
}

TEST_F(Warels, DeletingTheFirstOfThreeHandsTheWellToTheNext) {
  Polygon_c* p = AddPolygon(Square(0, 0, 100), "P");
  AddAquitard<ATLeaky_c>(Container().leakyATs, p, 1, 1, 40, 40, 100);
  GivenWell_c* well = AddWell(50, 50, 2);
  // The order matters: 2 and 3 touch the well's layer, and 1 may come on top only afterwards, over
  // the leakage data.
  for (int b : {2, 3, 1}) ASSERT_EQ(Attach(well, b, p), 1) << b;
  // The destructor alone has to repair everything: the next warel becomes the first, takes the
  // well pointer and loses its previous link, and the polygon drops the deleted member.
  delete well->FirstWarel();
  EXPECT_EQ(Boundaries(well), (std::vector<int>{2, 3}));
  EXPECT_EQ(well->FirstWarel()->well, well);
  EXPECT_EQ(well->FirstWarel()->previous, nullptr);
  EXPECT_EQ(WarelMembers(p), 2);
  // Selected warels go with Delete Selected; the well goes with its last.
  well->FirstWarel()->ToggleSelected();
  well->FirstWarel()->next->ToggleSelected();
  // Both remaining warels are selected, so the whole sequence goes, and the polygon must keep no
  // pointer to either.
  Container().DeleteSelectedWarels();
  EXPECT_EQ(well->HasWarels(), 0);
  EXPECT_EQ(WarelMembers(p), 0);
}

TEST_F(Warels, AWellTakesItsSequenceAlongAndAPolygonItsWarels) {
  Polygon_c* p = AddPolygon(Square(0, 0, 100), "P");
  Polygon_c* q = AddPolygon(Square(0, 0, 200), "Q");
  GivenWell_c* well = AddWell(50, 50, 1);
  ASSERT_EQ(Attach(well, 1, p), 1);
  ASSERT_EQ(Attach(well, 2, q), 1);
  // Only the warel bound to P goes with it; the well and its warel on boundary 2 stay. p is not
  // used after this call.
  Container().DeletePolygon(p);
  EXPECT_EQ(Boundaries(well), (std::vector<int>{2}));
  // The well takes its remaining warel along, and that warel leaves Q's members. Without this Q
  // would hold a pointer to freed memory.
  Container().DeleteWell(Container().givenWells, well);
  EXPECT_EQ(q->members.Used(), 0);
}

// The block belongs to the layer of the well: the sequence reaches boundary 2, the top of layer 2,
// but layer 2 writes nothing. The polygon named ahead of "well" is here that of the first warel,
// and the pairs after the well's line run down the sequence.
TEST_F(Warels, TheBlockOfALayerHoldsEachWellsSequence) {
  // Keys are kept in upper case.
  Polygon_c* p1 = AddPolygon(Square(0, 0, 300), "polygon_1");
  Polygon_c* p2 = AddPolygon(Square(0, 0, 400), "polygon_2");
  GivenWell_c* well = AddWell(100, 200, 1);
  well->SetLabel("P1");
  ASSERT_EQ(Attach(well, 1, p1), 1);
  ASSERT_EQ(Attach(well, 2, p2), 1);
  const std::string block =
      "warel\n"
      "  layer 1\n"
      "  polygon POLYGON_1\n"
      "  well\n"
      "  100 200 500 0.3 [P1]\n"
      "    polygon POLYGON_1\n"
      "    boundary 1\n"
      "    polygon POLYGON_2\n"
      "    boundary 2\n"
      "    return\n"
      "  return\n";
  EXPECT_EQ(Written([](FILE* f) { Container().WriteWarels(f, 1, false); }), block);
  EXPECT_EQ(Written([](FILE* f) { Container().WriteWarels(f, 2, false); }), "");
  // A selection: only selected wells, with a word on partial selections.
  well->FirstWarel()->ToggleSelected();
  std::string text;
  std::string written;
  // Two captures are nested: the inner one collects the block, the outer one the notice given
  // during the same call. That is why the block leaves the lambda by reference.
  text = Messages([&written] { written = Written([](FILE* f) { Container().WriteWarels(f, 1, true); }); });
  EXPECT_EQ(written, "");
  EXPECT_NE(text.find("Only the well area-elements associated with selected (highlighted) wells have been written."),
            std::string::npos)
      << text;
  // The selection of the well is what counts. With only its warel selected nothing was written;
  // now the whole sequence comes out, just as without a selection.
  Container().ToggleGivenWellSelection(well);
  text = Messages([&written] { written = Written([](FILE* f) { Container().WriteWarels(f, 1, true); }); });
  EXPECT_EQ(written, block);
  EXPECT_NE(text.find("The well area-elements associated with selected (highlighted) wells have been written."),
            std::string::npos)
      << text;
  EXPECT_EQ(Container().SelectedWarelSequenceCount(), 1);
}

// The order of the transfers matters: polygons and aquitard data, then wells, then warels, since a
// sequence refers to the others. Sending the wells marks the warels modified, so their own
// transfer becomes due.
TEST_F(Warels, ASequenceGoesToTheCoreWithItsWellAndComesBackOnTheSameBoundariesAndPolygons) {
  UseLayers(2);
  Polygon_c* p = AddPolygon(Square(0, 0, 100), "P");
  Polygon_c* q = AddPolygon(Square(-50, -50, 200), "Q");
  AddAquitard<ATRes_c>(Container().resATs, p, 1, 1, 40, 40, 200);
  AddAquitard<ATHead_c>(Container().headATs, p, 1, 1, 45, 45, 10);
  AddAquitard<ATLeaky_c>(Container().leakyATs, q, 1, 1, 30, 30, 300);
  SendAquitards();
  GivenWell_c* well = AddWell(50, 50, 1);
  ASSERT_EQ(Attach(well, 1, p), 1);
  ASSERT_EQ(Attach(well, 2, q), 1);
  ModelValues().SetModified(kCategoryWell);
  Container().WellsToTavro();
  EXPECT_TRUE(ModelValues().IsModified(kCategoryWarel));
  const std::string text = Messages([] { Container().WarelsToTavro(); });
  EXPECT_TRUE(text.empty()) << text;
  EXPECT_FALSE(ModelValues().IsModified(kCategoryWarel));
  EXPECT_EQ(core_warel_layer(), 0);
  ASSERT_EQ(core_warel_count(), 1);
  int boundary = 0, wellLayer = 0, polygon = 0;
  PointDp point;
  double strength = 0.0, radius = 0.0;
  // Asks for the second warel of the first sequence; the values come back through the reference
  // arguments. Polygon 2 is Q, the second one added.
  ASSERT_EQ(core_warel_check(1, 2, boundary, wellLayer, point, strength, radius, polygon), 1);
  EXPECT_EQ(boundary, 2);
  EXPECT_EQ(wellLayer, 1);
  EXPECT_EQ(polygon, 2);
  EXPECT_EQ(strength, 500);

  // Kept only to compare addresses. It must not be followed after the read-back, which replaces
  // the sequence.
  Warel_c* sent = well->FirstWarel();
  // The transfer left the core's warel layer at 0, so the well's layer is set before reading back.
  core_warel_layer_set(1);
  Container().WarelsFromTavro();
  ASSERT_NE(well->FirstWarel(), nullptr);
  EXPECT_NE(well->FirstWarel(), sent);  // the core's sequence took the place of the sent one
  EXPECT_EQ(Boundaries(well), (std::vector<int>{1, 2}));
  EXPECT_EQ(well->FirstWarel()->GetPolygon(), p);
  EXPECT_EQ(well->FirstWarel()->next->GetPolygon(), q);
  EXPECT_EQ(well->FirstWarel()->well, well);
  // Still one member: the old warel left P when the new one was bound, so round trips do not pile
  // up members.
  EXPECT_EQ(WarelMembers(p), 1);
  EXPECT_EQ(Container().EditCount(), 0);
}

// The current layer and the leakage-boundary switch together pick one boundary. Layer 1 with false
// and layer 2 with true both mean boundary 2, so the two halves of the test reach the same warel
// from above and from below.
TEST_F(Warels, AWellUnderEditTakesItsWarelOnTheCurrentBoundaryAndAWellOfAnotherLayerItsWarelsSelection) {
  UseLayers(2);
  Polygon_c* p = AddPolygon(Square(0, 0, 100), "P");
  Polygon_c* q = AddPolygon(Square(-50, -50, 200), "Q");
  GivenWell_c* well = AddWell(50, 50, 1);
  ASSERT_EQ(Attach(well, 1, p), 1);
  ASSERT_EQ(Attach(well, 2, q), 1);
  aquifer_layer_set_current(1);
  layer_set_leakage_boundary(false);  // the bottom of layer 1: boundary 2
  well->BeginEdit();
  EXPECT_TRUE(Container().IsEditing(well));
  EXPECT_TRUE(Container().IsEditing(well->FirstWarel()->next));
  EXPECT_TRUE(Container().IsEditing(q));
  // This warel lies on boundary 1, not on the current one, so it stays out of the edit.
  EXPECT_FALSE(Container().IsEditing(well->FirstWarel()));
  EXPECT_EQ(well->WarelCount(), 0);  // a well under edit counts no warels
  // EndEdit has to release all that BeginEdit took, the warel and Q along with the well, or the
  // count would not return to 0.
  well->EndEdit();
  EXPECT_EQ(Container().EditCount(), 0);
  // With its sequence the well lies where its warels' polygons lie.
  Polygon_c* small = AddPolygon(Square(40, 40, 20), "SMALL");
  // The well's own point does not decide. SMALL, of size 20, cannot hold P and Q, of sizes 100 and
  // 200; LARGE, of size 400, holds both.
  EXPECT_FALSE(well->IsInside(small));
  Polygon_c* large = AddPolygon(Square(-100, -100, 400), "LARGE");
  EXPECT_TRUE(well->IsInside(large));
  // From layer 2 the well of layer 1 is selected through its warel on the
  // top of layer 2 (boundary 2).
  aquifer_layer_set_current(2);
  layer_set_leakage_boundary(true);
  // The answer 1 stands for the warel's selection, so a caller cannot conclude from it that the
  // well itself is selected.
  EXPECT_EQ(Container().ToggleGivenWellSelection(well), 1);
  EXPECT_FALSE(well->IsSelected());
  EXPECT_TRUE(well->FirstWarel()->next->IsSelected());
  EXPECT_FALSE(well->FirstWarel()->IsSelected());
}
