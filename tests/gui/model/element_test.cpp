// The bases of the element class tree: identification, labels, keys,
// points, position keywords, change announcements and the pen by state.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>
#include <string>

#include "gui/model/Aquifer.h"
#include "gui/model/Aquitard.h"
#include "gui/model/BoundingPolygon.h"
#include "gui/model/Density.h"
#include "gui/model/Doublet.h"
#include "gui/model/Polygon.h"
#include "model_fixture.h"

using namespace aem;

namespace {

// Polls codes 2 to 10 and returns those marked as a set, so a test can compare the exact result:
// an extra mark fails it just as a missing one does. Codes outside that range go unseen.
std::set<int> Marked() {
  std::set<int> marked;
  for (int code = 2; code <= 10; ++code)
    if (ModelValues().IsModified(code)) marked.insert(code);
  return marked;
}

}  // namespace

class ElementIdentity : public ModelTest {};

TEST_F(ElementIdentity, EveryKindAnswersItsNamesCodesAndCategory) {
  // C++ has no arrays of length zero, so one unused point stands here and the bounding polygon is
  // told its count is 0.
  const WorldPoint none[1] = {};
  const int32_t key[1] = {'B'};
  // Paired by position with the rows of `expected`: a kind added here needs its row at the same
  // index there.
  std::unique_ptr<AEMObject_c> objects[] = {
      std::make_unique<ATRes_c>(),       std::make_unique<ATLeaky_c>(),    std::make_unique<ATHead_c>(),
      std::make_unique<ATMRes_c>(),      std::make_unique<ATMHead_c>(),    std::make_unique<Doublet_c>(),
      std::make_unique<InfAquifer_c>(),  std::make_unique<PolyAquifer_c>(), std::make_unique<Density_c>(),
      std::make_unique<Polygon_c>(),     std::make_unique<BoundingPolygon_c>(none, 0, key, 1)};
  const struct {
    const char *type, *group, *className;
    int code, category;
  } expected[] = {
      {"Resistance AT", "AT", "AT_c", 19, 5},
      {"Leaky AT", "AT", "AT_c", 20, 5},
      {"Head AT", "AT", "AT_c", 21, 5},
      {"Multi-Resistance AT", "AT", "AT_c", 22, 5},
      {"Multi-Head AT", "AT", "AT_c", 23, 5},
      {"doublet", "doublet", "Doublet_c", 24, 7},
      {"Global AQ", "Global AQ", "InfAquifer_c", 25, 8},
      {"AQ Inhomogeneity", "AQ Inhomogeneity", "PolyAquifer_c", 26, 8},
      {"Density", "Density", "Density_c", 30, 9},
      {"polygon", "polygon", "Polygon_c", 32, 2},
      {"BoundingPolygon", "BoundingPolygon", "BoundingPolygon_c", 33, 1},
  };
  // The bound comes from `expected` alone, so `objects` must hold at least as many entries.
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    const AEMObject_c& o = *objects[i];
    EXPECT_STREQ(o.TypeName(), expected[i].type);
    EXPECT_STREQ(o.GroupName(), expected[i].group) << expected[i].type;
    EXPECT_STREQ(o.ClassName(), expected[i].className) << expected[i].type;
    EXPECT_EQ(o.TypeCode(), expected[i].code) << expected[i].type;
    EXPECT_EQ(o.Category(), expected[i].category) << expected[i].type;
    EXPECT_EQ(o.SubtypeCode(), 0) << expected[i].type;
    EXPECT_EQ(o.GetOwner(), nullptr) << expected[i].type;
    // A new element already counts as changed, which is why later tests set `changed` to 0 before
    // they look for a change.
    EXPECT_EQ(o.IsChanged(), 1) << expected[i].type;
  }
  // The temporary lives until the end of the whole statement, so the text it returns can still be
  // compared.
  EXPECT_STREQ(ATRes_c().Keyword(), "rresistivity");
  EXPECT_STREQ(ATLeaky_c().Keyword(), "lresistivity");
  EXPECT_STREQ(ATHead_c().Keyword(), "fhead");
  EXPECT_STREQ(ATMRes_c().Keyword(), "mresistivity");
  EXPECT_STREQ(ATMHead_c().Keyword(), "mfhead");
  EXPECT_STREQ(InfAquifer_c().Keyword(), "aquifer");
  EXPECT_STREQ(PolyAquifer_c().Keyword(), "");
  EXPECT_STREQ(Density_c().Keyword(), "vdens");
  EXPECT_EQ(ATLeaky_c().BoundaryKind(), 1);
  EXPECT_EQ(ATRes_c().BoundaryKind(), 2);
  EXPECT_EQ(Density_c().BoundaryKind(), 0);
}

TEST_F(ElementIdentity, ThePositionKeywordOfTheLeakyKindsIsTheLookUpSwitch) {
  ATLeaky_c leaky;
  ATRes_c resistance;
  InfAquifer_c global;
  EXPECT_STREQ(leaky.PositionKeyword(1), "lkup on");
  EXPECT_STREQ(leaky.PositionKeyword(0), "lkup off");
  EXPECT_STREQ(resistance.PositionKeyword(1), "top");
  EXPECT_STREQ(resistance.PositionKeyword(0), "bottom");
  EXPECT_STREQ(global.PositionKeyword(1), "top");
  // A kind without position keywords answers an empty string, not null.
  EXPECT_STREQ(PolyAquifer_c().PositionKeyword(1), "");
}

class ElementLabels : public ModelTest {};

TEST_F(ElementLabels, ALabelIsBracketedCutTo14CharactersAndMirroredInCodes) {
  Density_c e;
  EXPECT_EQ(e.Label(), "");
  // Twenty letters are cut to 14; with the two brackets that makes 16, exactly the number of codes
  // in `labelInts`.
  e.SetLabel("abcdefghijklmnopqrst");
  EXPECT_STREQ(e.BracketedLabel(), "[abcdefghijklmn]");
  EXPECT_EQ(e.Label(), "abcdefghijklmn");
  for (int i = 0; i < 16; ++i) EXPECT_EQ(e.labelInts[i], static_cast<unsigned char>("[abcdefghijklmn]"[i])) << i;
  // The same text again changes nothing.
  e.changed = 0;
  e.SetLabel("abcdefghijklmn");
  EXPECT_EQ(e.IsChanged(), 0);
}

TEST_F(ElementLabels, ANumberLabelIsHashAndTheCounterPaddedWithBlanks) {
  Density_c e;
  e.SetLabelNumber(7);
  EXPECT_STREQ(e.BracketedLabel(), "[#7]");
  // Four codes carry the label and twelve blanks (code 32) fill the rest up to 16.
  const int32_t expected[16] = {'[', '#', '7', ']', 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32};
  for (int i = 0; i < 16; ++i) EXPECT_EQ(e.labelInts[i], expected[i]) << i;
  // A number of nine digits becomes 99999999: it is capped, since cutting it would have given
  // 12345678.
  e.SetLabelNumber(123456789);
  EXPECT_STREQ(e.BracketedLabel(), "[#99999999]");
}

TEST_F(ElementLabels, LabelsFromTheCoreNeedBothBracketsAndAtMost16Codes) {
  Density_c e;
  e.SetLabel("well");
  int32_t tooLong[17];
  for (int32_t& c : tooLong) c = 'x';
  e.changed = 0;
  // 17 codes are one too many: the message appears and the old label stays, but the element still
  // counts as changed.
  const std::string out = Output([&] { e.SetLabelInts(tooLong, 17); });
  EXPECT_EQ(out, "error allocating label occured\n");
  EXPECT_STREQ(e.BracketedLabel(), "[well]");
  EXPECT_EQ(e.IsChanged(), 1);
  const int32_t bare[4] = {'a', 'b', 'c', 'd'};
  // Four codes fit, but without brackets they empty the label, where the overlong input left it
  // standing.
  e.SetLabelInts(bare, 4);
  EXPECT_STREQ(e.BracketedLabel(), "");
  int32_t core[16];
  const char* text = "[from core]     ";
  for (int i = 0; i < 16; ++i) core[i] = text[i];
  e.SetLabelInts(core, 16);
  EXPECT_EQ(e.Label(), "from core");
  EXPECT_STREQ(e.BracketedLabel(), "[from core]");  // the blanks of the core's field stay out
  // Only the bracketed text drops the blanks; the codes keep the whole field of 16.
  EXPECT_EQ(e.labelInts[15], ' ');
  // The same codes up to the closing bracket change nothing.
  e.changed = 0;
  // The closing bracket is at index 10, so this code lies behind it and takes no part in the
  // comparison.
  core[14] = 'z';
  e.SetLabelInts(core, 16);
  EXPECT_EQ(e.IsChanged(), 0);
}

class ElementPoints : public ModelTest {};

TEST_F(ElementPoints, MovingAPointToWhereItIsChangesNothing) {
  Density_c e;
  e.changed = 0;
  // A new element already stands at the origin, so this is no move and it stays unplaced.
  e.SetPoint(0.0, 0.0);
  EXPECT_EQ(e.IsPlaced(), 0);
  EXPECT_EQ(e.IsChanged(), 0);
  e.SetPoint(3.0, 4.0);
  EXPECT_EQ(e.IsPlaced(), 1);
  EXPECT_EQ(e.IsChanged(), 1);
  // The radius is inclusive: a distance of exactly 0.5 hits, 0.6 misses.
  EXPECT_TRUE(e.HitTest(3.0, 4.5, 0.5));
  EXPECT_FALSE(e.HitTest(3.0, 4.6, 0.5));
}

TEST_F(ElementPoints, SetLayerMarksOnlyADifferentLayer) {
  ATRes_c e;
  e.changed = 0;
  // Layer 1 is what a new element starts with, so setting it is no change.
  e.SetLayer(1);
  EXPECT_EQ(e.IsChanged(), 0);
  e.SetLayer(2);
  EXPECT_EQ(e.GetLayer(), 2);
  EXPECT_EQ(e.IsChanged(), 1);
}

class ElementChanges : public ModelTest {};

TEST_F(ElementChanges, AChangeMarksItsCategoryAndThoseThatDependOnIt) {
  {
    // The inner block destroys the aquitard before ClearMarks, so marks left by its destruction
    // cannot leak into the aquifer's half.
    ATRes_c aquitard;
    aquitard.MarkChanged();
    EXPECT_EQ(Marked(), (std::set<int>{4, 5, 10}));
  }
  ClearMarks();
  PolyAquifer_c aquifer;
  aquifer.changed = 0;
  // With `changed` at 0 nothing is passed on; after SetBase the same call marks the aquifer's own
  // category 8 and also 7, that of the doublets.
  aquifer.PropagateChanged();
  EXPECT_TRUE(Marked().empty());
  aquifer.SetBase(2.0);
  aquifer.PropagateChanged();
  EXPECT_EQ(Marked(), (std::set<int>{7, 8}));
}

TEST_F(ElementChanges, DestroyingAnElementAnnouncesItAndEndsItsEdit) {
  auto* doublet = Container().NewDoublet();
  Container().BeginEdit(doublet);
  Container().BeginEdit(doublet);  // at most once in the list
  EXPECT_EQ(Container().EditCount(), 1);
  // Wipes the marks made so far, so that those found below come from the deletion alone.
  ClearMarks();
  // Deleting through the container removes the doublet from its list and from the edit list, and
  // marks category 7 only.
  Container().DeleteDoublet(doublet);
  EXPECT_EQ(Container().EditCount(), 0);
  EXPECT_EQ(Marked(), (std::set<int>{7}));
  EXPECT_EQ(Container().DoubletCount(), 0);
}
