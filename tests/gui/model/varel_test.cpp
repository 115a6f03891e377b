// Varels: their kinds, their model-file lines and blocks, the transfer to
// the core's varel and area-element tables and back (through a solution),
// the check of the aquitard data they take, and what the read-back does
// with the lists.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "command/main_menu.h"
#include "gui/model/Aquitard.h"
#include "gui/model/MLStorage.h"
#include "gui/model/Polygon.h"
#include "solve/solve.h"
#include "varel_fixture.h"

using namespace aem;

// These tests place varels on small polygons and check what they answer, what they write to a
// model file and how they travel to the solver core. The round-trip tests build the lists, call
// Send to fill the core's tables, in one case solve, then call ReadBack to rebuild the lists from
// what the core holds. The lists, the store and the core's tables are shared state reached through
// global functions, so the order of adding, sending and reading back matters. Edit, change and
// selection flags are checked along the way because they decide what is sent or written.
class Varels : public VarelModel {};

// The given varel is missing from this table because its name, codes and keyword depend on the
// other varels around it, so one fixed row could not describe it.
TEST_F(Varels, EachKindAnswersItsNameCodesAndKeyword) {
  Polygon_c* p = AddPolygon(Square(0, 0, 100), "P");
  struct Row {
    ML_c* varel;
    const char* name;
    int type, subtype, boundaryKind;
    const char* keyword;
  };
  const Row rows[] = {
      {Add<MLRes_c>(Container().resVarels, p, 10, 10), kind::kResistanceVA, 13, 2, 2, "resistance"},
      {Add<MLLeaky_c>(Container().leakyVarels, p, 20, 20), kind::kLeakyVA, 14, 4, 1, "leaky"},
      {Add<MLMRes_c>(Container().mresVarels, p, 30, 30), kind::kMResistanceVA, 17, 3, 2, "mres"},
      {Add<MLPhreaticStorage_c>(Container().phreaticVarels, p, 40, 40), kind::kPhreaticVA, 18, 0, 2, "pstore"},
  };
  for (const Row& r : rows) {
    EXPECT_STREQ(r.varel->TypeName(), r.name);
    EXPECT_EQ(r.varel->TypeCode(), r.type) << r.name;
    EXPECT_EQ(r.varel->SubtypeCode(), r.subtype) << r.name;
    EXPECT_EQ(r.varel->BoundaryKind(), r.boundaryKind) << r.name;
    EXPECT_STREQ(r.varel->Keyword(), r.keyword);
    EXPECT_STREQ(r.varel->GroupName(), "ML");
    EXPECT_STREQ(r.varel->ClassName(), "ML_c");
    EXPECT_EQ(r.varel->Category(), kCategoryVarel);
  }
}

// Whether a given varel is constant is worked out from its polygon's contents when it is asked, so
// adding a neighbour changes the answers of an object nobody touched.
TEST_F(Varels, AGivenVarelAloneInItsPolygonLayerAndPositionIsConstant) {
  Polygon_c* p = AddPolygon(Square(0, 0, 100), "P");
  auto* first = Add<MLGiven_c>(Container().givenVarels, p, 10, 10);
  EXPECT_STREQ(first->TypeName(), kind::kGivenConstVA);
  EXPECT_EQ(first->TypeCode(), 16);
  EXPECT_EQ(first->SubtypeCode(), -1);
  EXPECT_STREQ(first->Keyword(), "given const");
  // One at the other position keeps it constant; a second beside it not.
  Add<MLGiven_c>(Container().givenVarels, p, 20, 20, 1, 0);
  EXPECT_STREQ(first->TypeName(), kind::kGivenConstVA);
  auto* second = Add<MLGiven_c>(Container().givenVarels, p, 30, 30);
  // The loop asks the first varel again on purpose: it goes from 16 and -1 to 15 and 1 merely
  // because a second one now shares its polygon, layer and position.
  for (const MLGiven_c* v : {first, second}) {
    EXPECT_STREQ(v->TypeName(), kind::kGivenVA);
    EXPECT_EQ(v->TypeCode(), 15);
    EXPECT_EQ(v->SubtypeCode(), 1);
    EXPECT_STREQ(v->Keyword(), "given");
  }
  // On an area-element polygon the only given varel stays a given one.
  Polygon_c* arel = AddPolygon(Square(200, 0, 50), "AREL");
  EXPECT_STREQ(Add<MLGiven_c>(Container().givenVarels, arel, 225, 25)->TypeName(), kind::kGivenVA);
}

// A leaky varel is addressed by the bed it lies on, and that bed has two names: bottom of the
// layer above it and top of the layer below it.
TEST_F(Varels, ALeakyVarelLiesOnItsSeparatingBedAtTheBottom) {
  Polygon_c* p = AddPolygon(Square(0, 0, 100), "P");
  auto* v = Add<MLLeaky_c>(Container().leakyVarels, p, 10, 10, 2);
  EXPECT_EQ(v->GetLayer(), 2);
  EXPECT_EQ(v->TopFlag(), 0);
  EXPECT_STREQ(v->PositionKeyword(v->TopFlag()), "lkup off");
  // Bed 2 is the bottom of layer 2 and the top of layer 3.
  EXPECT_TRUE(v->IsInLayer(2, 0));
  // The second argument is the top flag. The top of layer 2 is bed 1, not bed 2, which is why (2,
  // 1) must be refused while (3, 1) matches.
  EXPECT_TRUE(v->IsInLayer(3, 1));
  EXPECT_FALSE(v->IsInLayer(2, 1));
}

// Outside an area element a line starts with the control point, followed by the values of the kind
// and, if there is one, the label in brackets.
TEST_F(Varels, EachKindWritesItsLineAndAnAreaElementItsCorners) {
  Polygon_c* p = AddPolygon(Square(0, 0, 100), "P");
  auto* r = Add<MLRes_c>(Container().resVarels, p, 10, 20);
  r->resistance = 100;
  r->head = 5;
  r->thickness = 2;
  r->SetLabel("#12");
  EXPECT_EQ(Written([r](FILE* f) { r->WriteInput(f); }),
            "  10 20 100 5 2 [#12]\n");
  // With aquitard data switched on, resistance and head drop out of the line because they come
  // from elsewhere, while the thickness remains the varel's own: "100 5 2" shrinks to "2".
  r->SetUseAquitardData(1);
  EXPECT_EQ(Written([r](FILE* f) { r->WriteInput(f); }), "  10 20 2 [#12]\n");
  auto* l = Add<MLLeaky_c>(Container().leakyVarels, p, 1, 2);
  l->resistance = 50;
  l->porosity = 0.25;
  EXPECT_EQ(Written([l](FILE* f) { l->WriteInput(f); }), "  1 2 50 0.25\n");
  // A leaky varel loses only its resistance this way; the porosity is still written.
  l->SetUseAquitardData(1);
  EXPECT_EQ(Written([l](FILE* f) { l->WriteInput(f); }), "  1 2 0.25\n");
  auto* g = Add<MLGiven_c>(Container().givenVarels, p, 3, 4);
  g->strength = 0.001;
  EXPECT_EQ(Written([g](FILE* f) { g->WriteInput(f); }), "   3 4 0.001\n");
  auto* m = Add<MLMRes_c>(Container().mresVarels, p, 5, 6);
  m->thickness = 7;
  EXPECT_EQ(Written([m](FILE* f) { m->WriteInput(f); }),
            "  5 6 7\n");
  // On an area-element polygon: the corners with every digit (six digits
  // would move 1234567 to 1234570).
  Polygon_c* arel = AddPolygon({{1234567.0, 10}, {1234667.0, 10}, {1234667.0, 110}, {1234567.0, 110}}, "AREL");
  // The control point (1234617, 60) does not show up in the expected text. The four corners stand
  // in its place, with the values on a line of their own.
  auto* a = Add<MLRes_c>(Container().resVarels, arel, 1234617.0, 60);
  a->resistance = 10;
  a->head = 1;
  a->thickness = 3;
  EXPECT_EQ(Written([a](FILE* f) { a->WriteInput(f); }),
            "  1234567 10\n"
            "  1234667 10\n"
            "  1234667 110\n"
            "  1234567 110\n"
            "  10 1 3\n");
  auto* ga = Add<MLGiven_c>(Container().givenVarels, AddPolygon(Square(0, 200, 10), "AREL"), 5, 205);
  ga->strength = 2.5;
  const std::string given = Written([ga](FILE* f) { ga->WriteInput(f); });
  // Only the last line is compared. Searching back from size - 2 skips the final newline and finds
  // the one before it, and adding 1 steps to the first character of the last line. With no earlier
  // newline, npos + 1 wraps to 0 and the whole text is taken.
  EXPECT_EQ(given.substr(given.rfind('\n', given.size() - 2) + 1), "  2.5\n") << given;
}

// Within the layer the kinds follow each other as resistance, leaky, given and mres. Polygons of
// one kind and position share a block, and the single "return" comes after the last of them.
TEST_F(Varels, TheBlocksOfALayerComeInTheirOrderAndNameEachPolygonsOwnGivenKeyword) {
  UseLayers(2);
  Polygon_c* p = AddPolygon(Square(0, 0, 100), "P");
  Polygon_c* q = AddPolygon(Square(200, 0, 100), "Q");
  Add<MLGiven_c>(Container().givenVarels, p, 10, 10)->strength = 1;
  Add<MLGiven_c>(Container().givenVarels, q, 210, 10)->strength = 2;
  Add<MLGiven_c>(Container().givenVarels, q, 220, 20)->strength = 3;
  Add<MLRes_c>(Container().resVarels, p, 50, 50, 1, 0);
  Add<MLLeaky_c>(Container().leakyVarels, q, 250, 50, 1);
  Add<MLMRes_c>(Container().mresVarels, q, 260, 60, 1, 1);
  // Area elements and other layers stay out of the layer's varel blocks.
  Add<MLRes_c>(Container().resVarels, AddPolygon(Square(400, 0, 10), "AREL"), 405, 5);
  // This varel sits on the same polygon P but in layer 2, so the one in layer 1 still counts as
  // alone and keeps the keyword "given const".
  Add<MLGiven_c>(Container().givenVarels, p, 40, 40, 2);
  const std::string text = Written([](FILE* f) { Container().WriteVarels(f, 1, false); });
  EXPECT_EQ(text,
            "varel\n  layer 1\n  bottom\n  polygon P\n  resistance\n"
            "  50 50 0 0 10\n  return\n"
            "varel\n  layer 1\n  lkup off\n  polygon Q\n  leaky\n"
            "  250 50 0 0\n  return\n"
            "varel\n  layer 1\n  top\n  polygon P\n  given const\n"
            "   10 10 1\n"
            "  polygon Q\n  given\n"
            "   210 10 2\n"
            "   220 20 3\n  return\n"
            "varel\n  layer 1\n  top\n  polygon Q\n  mres\n"
            "  260 60 0\n  return\n")
      << text;
  // A selection writes the selected ones only.
  Container().givenVarels.all.items[2]->ToggleSelected();
  // The flag on the varel and the list of selected varels are separate, so the test sets both to
  // keep them in step.
  Container().givenVarels.selected.Append(Container().givenVarels.all.items[2]);
  // Only one varel is written, yet the keyword stays "given": it depends on what the polygon
  // holds, which is still two, and not on how many are selected.
  EXPECT_EQ(Written([](FILE* f) { Container().WriteVarels(f, 1, true); }),
            "varel\n  layer 1\n  top\n  polygon Q\n  given\n"
            "   220 20 3\n  return\n");
}

TEST_F(Varels, AModelOfVarelsAndAnAreaElementGoesToTheCoreIsSolvedAndComesBackTheSame) {
  UseLayers(2);
  Polygon_c* p = AddPolygon(Square(0, 0, 100), "P");
  Polygon_c* q = AddPolygon(Square(200, 0, 100), "Q");
  Polygon_c* r = AddPolygon(Square(400, 0, 100), "R");
  Polygon_c* arel = AddPolygon(Square(600, 0, 50), "AREL");
  auto* a = Add<MLRes_c>(Container().resVarels, p, 20, 30);
  a->resistance = 100;
  a->head = 5;
  a->thickness = 2;
  a->SetLabel("a");
  auto* b = Add<MLRes_c>(Container().resVarels, p, 60, 70);
  b->resistance = 200;
  b->head = 6;
  b->thickness = 3;
  auto* c = Add<MLRes_c>(Container().resVarels, p, 40, 50, 1, 0);
  c->resistance = 300;
  c->head = 7;
  c->thickness = 4;
  // Q gets one given varel and R gets two, so the first one is constant and the other two are not.
  // The core counts them in different tables, which the checks after Send rely on.
  Add<MLGiven_c>(Container().givenVarels, q, 230, 40)->strength = 0.5;
  Add<MLGiven_c>(Container().givenVarels, r, 420, 30)->strength = 0.25;
  auto* g3 = Add<MLGiven_c>(Container().givenVarels, r, 470, 60);
  g3->strength = 0.125;
  g3->SetLabel("g3");
  auto* l = Add<MLLeaky_c>(Container().leakyVarels, q, 250, 50, 1);
  l->resistance = 400;
  l->porosity = 0.25;
  Add<MLMRes_c>(Container().mresVarels, r, 450, 50, 2)->thickness = 8;
  // A multi-resistance varel takes its values from the aquitard data.
  auto* mres = new ATMRes_c;
  Container().mresATs.all.Append(mres);
  auto* mhead = new ATMHead_c;
  Container().mheadATs.all.Append(mhead);
  // Both data must match the multi-resistance varel's layer 2 and lie on its polygon R, since the
  // varel itself is given only a thickness.
  for (AT_c* data : {static_cast<AT_c*>(mres), static_cast<AT_c*>(mhead)}) {
    data->layer = 2;
    data->SetPolygon(r);
    data->SetPoint(410, 90);
  }
  auto* e = Add<MLRes_c>(Container().resVarels, arel, 625, 25);
  e->resistance = 50;
  e->head = 9;
  e->thickness = 1;
  e->SetLabel("e");
  // The description is taken once the model is complete and before Send, so the comparison at the
  // end covers everything the transfer and the solution might alter.
  const std::vector<std::string> before = Described();
  const int polygons = Container().PolygonCount();

  Send();
  EXPECT_FALSE(ModelValues().IsModified(kCategoryVarel));
  // Four resistance varels were added, but the one on the area-element polygon is counted with the
  // area elements, which leaves a, b and c here.
  EXPECT_EQ(core_varel_resistance_count(), 3);
  EXPECT_EQ(core_varel_leaky_count(), 1);
  EXPECT_EQ(core_varel_given_count(), 2);
  EXPECT_EQ(core_varel_storage_count(), 1);  // the constant given varel
  EXPECT_EQ(core_varel_mres_count(), 1);
  EXPECT_EQ(core_arel_resis_count(), 1);
  EXPECT_EQ(core_varel_layer(), 0);
  // Being sent clears the change mark of the single varel as well as the modified flag of the
  // whole category.
  for (ML_c* v : {static_cast<ML_c*>(a), static_cast<ML_c*>(c), static_cast<ML_c*>(l)}) EXPECT_EQ(v->IsChanged(), 0);
  // Varels of one polygon, kind, layer and position share one contour.
  EXPECT_EQ(a->Sequence(), b->Sequence());
  EXPECT_NE(a->Sequence(), c->Sequence());
  // The core keeps its varels' points in the program's store.
  const MLStorage_c& store = VarelStore();
  // The two points looked for are those of a and l. Comparing with == works because these whole
  // numbers are exact in a double, and exactly two hits also rules out a point stored twice.
  int found = 0;
  for (int v = 1; v < store.point.Used(); ++v)
    if (store.point.At(v) == std::complex<double>(20, 30) || store.point.At(v) == std::complex<double>(250, 50))
      ++found;
  EXPECT_EQ(found, 2);

  solve_run(core_work(), true);
  solve_iterate(core_work(), true);
  // The finite check alone would pass on a table still full of zeros, so at least one strength
  // must differ from zero to show that the solution reached the store.
  bool solved = false;
  for (int v = 1; v < store.strength.Used(); ++v) {
    ASSERT_TRUE(std::isfinite(store.strength.At(v))) << v;
    if (store.strength.At(v) != 0.0) solved = true;
  }
  EXPECT_TRUE(solved);

  ReadBack();
  // The comparison is element by element, so the order of the descriptions has to survive the
  // round trip too.
  EXPECT_EQ(Described(), before);
  // Nine varels were added: four resistance, three given, one leaky and one mres. The counter is
  // therefore not the total; eight is the number without the area element.
  EXPECT_EQ(Container().varelCounter, 8);
  EXPECT_EQ(Container().resVarels.all.count, 4);
  EXPECT_EQ(Container().givenVarels.all.count, 3);
  // The area element came back on a new polygon of its corners, which took
  // the place of the old one.
  EXPECT_EQ(Container().PolygonCount(), polygons);
  EXPECT_EQ(Container().ArelCount(), 1);
  for (int i = 0; i < Container().resVarels.all.count; ++i) EXPECT_NE(Container().resVarels.all.items[i], nullptr);
  // The slot just past the last varel has to be null, so no stale pointer remains behind the
  // count.
  EXPECT_EQ(Container().resVarels.all.items[4], nullptr);
}

// Send skips a varel whose edit is open and leaves its change mark set, so that a later Send,
// after EndEdit, still brings it to the core.
TEST_F(Varels, AVarelUnderEditStaysOutOfTheCore) {
  Polygon_c* p = AddPolygon(Square(0, 0, 100), "P");
  auto* open = Add<MLRes_c>(Container().resVarels, p, 20, 20);
  Add<MLRes_c>(Container().resVarels, p, 60, 60);
  open->BeginEdit();
  Send();
  EXPECT_EQ(core_varel_resistance_count(), 1);
  EXPECT_EQ(open->IsChanged(), 1);
  open->EndEdit();
  Send();
  EXPECT_EQ(core_varel_resistance_count(), 2);
}

// The check puts a varel that lacks its data under edit, which, as the test before this one shows,
// keeps it out of the core. Once the data are complete, the same check releases it.
TEST_F(Varels, TheAquitardCheckHoldsAVarelWithoutItsDataUntilTheyExist) {
  Polygon_c* p = AddPolygon(Square(0, 0, 100), "P");
  auto* v = Add<MLRes_c>(Container().resVarels, p, 20, 20);
  v->SetUseAquitardData(1);
  auto* plain = Add<MLRes_c>(Container().resVarels, p, 60, 60);
  plain->BeginEdit();  // its dialog is open
  std::string messages = Messages([] { EXPECT_EQ(Container().CheckVarelAquitardDefaults(1), 1); });
  EXPECT_NE(messages.find("The aquitard defaults for 1 VARELs are wrong - please check your model"), std::string::npos)
      << messages;
  EXPECT_TRUE(Container().IsEditing(v));
  EXPECT_EQ(v->CheckAquitardData(0), 0);
  messages = Messages([v] { v->CheckAquitardData(1); });
  EXPECT_NE(messages.find("No AT for resistance elements have been added for this coordinate"), std::string::npos);
  // Only the resistance: the head is missing.
  Polygon_c* zone = AddPolygon(Square(-10, -10, 200), "ZONE");
  auto* rres = new ATRes_c;
  Container().resATs.all.Append(rres);
  rres->SetPolygon(zone);
  rres->SetPoint(90, 90);
  // The resistance is now found, so the check gets as far as the head and names that instead.
  messages = Messages([v] { v->CheckAquitardData(1); });
  EXPECT_NE(messages.find("No AT head for resistance elements"), std::string::npos) << messages;
  auto* head = new ATHead_c;
  Container().headATs.all.Append(head);
  head->SetPolygon(zone);
  head->SetPoint(95, 95);
  // Answering 0 is not enough: the edit that the failed check opened must be closed too, or the
  // varel would stay out of the next Send.
  EXPECT_EQ(Container().CheckVarelAquitardDefaults(1), 0);
  EXPECT_FALSE(Container().IsEditing(v));
  // The open dialog keeps its varel under edit.
  EXPECT_TRUE(Container().IsEditing(plain));
  // An area element may not take aquitard data.
  auto* a = Add<MLLeaky_c>(Container().leakyVarels, AddPolygon(Square(300, 0, 10), "AREL"), 305, 5);
  a->SetUseAquitardData(1);
  messages = Messages([a] { EXPECT_EQ(a->CheckAquitardData(1), 0); });
  EXPECT_NE(messages.find("AREL elements may not use AT data."), std::string::npos);
}

// Three varels go out and the core hands back one. Every place that might still point to the two
// surplus ones has to forget them: the list's slots, the selection and the polygon's members.
TEST_F(Varels, AReadBackOfFewerVarelsDeletesTheSurplusAndClearsTheirSlots) {
  Polygon_c* p = AddPolygon(Square(0, 0, 100), "P");
  for (int i = 1; i <= 3; ++i) Add<MLRes_c>(Container().resVarels, p, 20.0 * i, 10);
  Container().resVarels.all.items[2]->ToggleSelected();
  // The selected varel is the third, one of those that will have no counterpart in the core, so
  // its selection entry would dangle if it were kept.
  Container().resVarels.selected.Append(Container().resVarels.all.items[2]);
  Send();
  // The reset empties the core's varel tables of what Send just wrote, so the contour and the
  // element added below are all that ReadBack finds.
  core_varel_reset();
  // The core keeps one varel on the polygon.
  const int q = core_varel_add_contour(1, 1, 1, kCoreVarelResistance);
  double resistance = 10;
  const int32_t blank[16] = {32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32};
  ASSERT_TRUE(core_varel_add_element(2, 1, 1, 0, false, q, {50, 50}, false, 0, 1, resistance, 3, 0, blank));
  ReadBack();
  ASSERT_EQ(Container().resVarels.all.count, 1);
  EXPECT_EQ(Container().resVarels.all.items[1], nullptr);
  EXPECT_EQ(Container().resVarels.all.items[2], nullptr);
  EXPECT_EQ(Container().resVarels.selected.count, 0);
  EXPECT_EQ(p->members.Used(), 1);
  const auto* v = static_cast<MLRes_c*>(Container().resVarels.all.items[0]);
  // The remaining varel carries the core's position and values, (50, 50), 10 and 3, not those of
  // the varel first placed at (20, 10).
  EXPECT_EQ(v->x, 50);
  EXPECT_EQ(v->resistance, 10);
  EXPECT_EQ(v->head, 3);
  EXPECT_EQ(v->GetPolygon(), p);
}

TEST_F(Varels, SwitchingOffMarksAChangeAndDeletingAVarelUnderEditReleasesItsPolygon) {
  Polygon_c* p = AddPolygon(Square(0, 0, 100), "P");
  auto* v = Add<MLRes_c>(Container().resVarels, p, 20, 20);
  // The mark is cleared first, since otherwise the check below could pass on a change left over
  // from adding the varel.
  v->SetChanged(0);
  v->SetSwitchedOff(1);
  EXPECT_EQ(v->IsChanged(), 1);
  EXPECT_EQ(v->SwitchedOff(), 1);
  v->BeginEdit();
  // Editing a varel also holds its polygon under edit.
  EXPECT_TRUE(Container().IsEditing(p));
  // Deleting in the middle of an edit must undo both holds, the varel's and the polygon's, or the
  // edit count would never return to 0. The pointer v is not used after this call.
  Container().DeleteVarel(Container().resVarels, v);
  EXPECT_EQ(Container().resVarels.all.count, 0);
  EXPECT_EQ(p->members.Used(), 0);
  EXPECT_FALSE(Container().IsEditing(p));
  EXPECT_EQ(Container().EditCount(), 0);
}
