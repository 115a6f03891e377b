// String data points: the ten kinds with their creation values, their
// lines of the model file, what their dialog's OK applies, and the total
// discharge that a discharge-specified drain shares with its string.
#include <memory>

#include "curvi_fixture.h"

using namespace aem;

using StringData = CurviModelTest;

TEST_F(StringData, OnlyTheTenKindsCanBeMadeEachWithItsNamesAndDefaults) {
  EXPECT_EQ(CU_c::Create(0), nullptr);
  EXPECT_EQ(CU_c::Create(11), nullptr);
  const char* names[] = {"Leaky CU", "imperm CU", "crack CU", "drain CU", "qdrain CU",
                         "Head CU",  "given CU",  "ldis CU",  "res CU",   "mres CU"};
  for (int code = 1; code <= 10; ++code) {
    std::unique_ptr<CU_c> d(CU_c::Create(code));
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->TypeCode(), code);
    EXPECT_STREQ(d->TypeName(), names[code - 1]);
    EXPECT_STREQ(d->ClassName(), "CU_c");
    EXPECT_EQ(d->Category(), 6);
    EXPECT_EQ(d->GetLayer(), 1);
    EXPECT_EQ(d->relative_position, 0.5);
    EXPECT_EQ(d->width, 1.0);
    EXPECT_EQ(d->IsChanged(), 1);
  }
  std::unique_ptr<CU_c> m(CU_c::Create(10));
  auto* mres = static_cast<CUMRes_c*>(m.get());
  EXPECT_EQ(mres->resistance1(), 1000.0);
  EXPECT_EQ(mres->resistance2(), 2000.0);
  EXPECT_EQ(mres->separating_head(), 10.0);
  EXPECT_EQ(mres->head(), 20.0);
  // Defaults are single precision, widened.
  std::unique_ptr<CU_c> l(CU_c::Create(1));
  EXPECT_EQ(static_cast<CULeaky_c*>(l.get())->porosity(), static_cast<double>(0.3f));
  CUDefaults().head = 12.5f;
  std::unique_ptr<CU_c> h(CU_c::Create(6));
  EXPECT_EQ(static_cast<CUHead_c*>(h.get())->head(), 12.5);
}

TEST_F(StringData, EachKindWritesItsLineOfTheModelFile) {
  struct Case {
    int code;
    double values[4];
    const char* line;
  };
  const Case cases[] = {
      {1, {0.3, 1000}, "    1 2 1000 1 0.3\n"},
      {2, {}, "    1 2 1\n"},
      {3, {0.25, 100}, "    1 2 100 1 0.25\n"},
      {4, {}, "    1 2 1\n"},
      {5, {10}, "    1 2 1\n"},
      {6, {20}, "    1 2 20 1\n"},
      {7, {1234.5678}, "    1 2 1234.5678 1\n"},
      {8, {-0.5}, "    1 2 -0.5 1\n"},
      {9, {500, 20}, "    1 2 500 20 1\n"},
      {10, {1000, 2000, 10, 20}, " 1 2 1000 2000 10 20 1\n"},
  };
  for (const Case& c : cases) {
    std::unique_ptr<CU_c> d(CU_c::Create(c.code));
    d->x = 1.0;
    d->y = 2.0;
    d->width = 1.0;
    for (int i = 0; i < 4; ++i) d->value[i] = c.values[i];
    EXPECT_EQ(Written([&](FILE* f) { d->WriteInput(f); }), c.line) << c.code;
  }
}

// OK without typing changes nothing: each number is compared in the single
// precision it was edited in.
TEST_F(StringData, TheDialogsOkTakesOnlyWhatWasEdited) {
  std::unique_ptr<CU_c> d(CU_c::Create(1));
  d->x = 5.0;
  d->y = 6.0;
  d->value[0] = 0.3;  // as read back from the core
  d->value[1] = 1000.0;
  d->SetLabel("a");
  d->SetChanged(0);
  const float same[2] = {static_cast<float>(d->value[0]), static_cast<float>(d->value[1])};
  d->ApplyEdits(5.0, 6.0, "a", static_cast<float>(d->width), same);
  EXPECT_EQ(d->value[0], 0.3);
  EXPECT_EQ(d->IsChanged(), 0);
  // A typed value is taken, widened from single precision.
  const float typed[2] = {0.35f, 1000.0f};
  d->ApplyEdits(5.0, 6.0, "a", static_cast<float>(d->width), typed);
  EXPECT_EQ(d->value[0], static_cast<double>(0.35f));
  EXPECT_EQ(d->value[1], 1000.0);
  EXPECT_EQ(d->IsChanged(), 1);
  // The location is edited in place: it counts when it is not the one of
  // the opening.
  d->SetChanged(0);
  d->x = 7.0;
  d->ApplyEdits(5.0, 6.0, "a", static_cast<float>(d->width), typed);
  EXPECT_EQ(d->IsChanged(), 1);
  EXPECT_TRUE(ModelValues().IsModified(6));
  d->SetChanged(0);
  d->ApplyEdits(7.0, 6.0, "b", static_cast<float>(d->width), typed);
  EXPECT_EQ(d->Label(), "b");
  EXPECT_EQ(d->IsChanged(), 1);
}

TEST_F(StringData, ADischargeDrainSharesTheTotalDischargeOfItsStringInItsLayer) {
  CurviString_c* s = Polyline({{0, 0}, {100, 0}, {200, 0}});
  CU_c* a = AddData(s->ElementAt(0), kTypeQDrainCU, {50, 0}, 2);
  CU_c* b = AddData(s->ElementAt(1), kTypeQDrainCU, {150, 0}, 2);
  CU_c* other = AddData(s->ElementAt(1), kTypeHeadCU, {120, 0}, 3);
  EXPECT_EQ(s->LayerDischarge(2), 10.0);  // the default, taken from the SD added
  a->SetTotalDischarge(25.0);
  EXPECT_EQ(s->LayerDischarge(2), 25.0);
  EXPECT_EQ(b->Value(0), 25.0);
  EXPECT_EQ(other->Value(0), 20.0);
  // The value both already hold changes nothing.
  b->SetChanged(0);
  b->SetTotalDischarge(25.0);
  EXPECT_EQ(b->IsChanged(), 0);
  // The dialog of one changes the whole string's.
  const float edited[1] = {40.0f};
  b->ApplyEdits(b->x, b->y, "", 1.0f, edited);
  EXPECT_EQ(a->Value(0), 40.0);
  EXPECT_EQ(s->LayerDischarge(2), 40.0);
}

TEST_F(StringData, ASdIsInItsOwnLayerOnlyAndIsDrawnAsAMarker) {
  std::unique_ptr<CU_c> d(CU_c::Create(4));
  d->SetLayer(3);
  EXPECT_TRUE(d->IsInLayer(3, 0));
  EXPECT_TRUE(d->IsInLayer(3, 1));
  EXPECT_FALSE(d->IsInLayer(1, 0));
  d->SetPoint({3, 4});
  EXPECT_TRUE(d->HitTest(3, 5, 1.0));
  EXPECT_FALSE(d->HitTest(3, 5.5, 1.0));
  EXPECT_FALSE(d->IsInside(nullptr));
  EXPECT_EQ(d->GetOwner(), nullptr);
  EXPECT_EQ(StringTypeKeyword(5), std::string("qdrain"));
  EXPECT_EQ(StringTypeKeyword(10), std::string("mresistance"));
  EXPECT_EQ(StringTypeKeyword(11), std::string("none"));
}
