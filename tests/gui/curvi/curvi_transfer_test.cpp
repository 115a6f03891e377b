// The curvilinear model and the core: strings sent to the core's STRING
// and curvilinear tables, solved there, and read back as they were sent.
#include <cmath>
#include <string>
#include <vector>

#include "bridge/core_calls.h"
#include "bridge/core_calls_curvi.h"
#include "bridge/core_entry.h"
#include "command/main_menu.h"
#include "curvi/strings.h"
#include "curvi_fixture.h"
#include "framework/field.h"
#include "solve/solve.h"
#include "solve/superblock.h"

using namespace aem;

namespace {

// What the model holds of a string, to compare after a read-back.
struct SentData {
  int type, layer;
  PointDp at;
  double width, values[4];
};
struct SentElement {
  PointDp z1, zm, z2;
  int dof;
  double overspec;
  std::vector<SentData> data;
};
struct SentString {
  std::string key;
  int closed;
  std::vector<SentElement> elements;
};

std::vector<SentString> Snapshot() {
  std::vector<SentString> model;
  for (int i = 0; i < model_container->GetCurviStringCount(); ++i) {
    const CurviString_c* s = model_container->CurviStringAt(i);
    SentString out{s->Key(), s->closed, {}};
    for (int k = 0; k < s->ElementCount(); ++k) {
      const CurviElement_c* e = s->ElementAt(k);
      SentElement el{e->z1, e->zm, e->z2, e->degreeOfFreedom, e->overspecification, {}};
      for (int j = 0; j < e->DataPointCount(); ++j) {
        const CU_c* d = e->DataPointAt(j);
        el.data.push_back({d->TypeCode(), d->GetLayer(), d->Point(), d->width,
                           {d->Value(0), d->Value(1), d->Value(2), d->Value(3)}});
      }
      out.elements.push_back(el);
    }
    model.push_back(out);
  }
  return model;
}

void ExpectSame(const std::vector<SentString>& a, const std::vector<SentString>& b) {
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].key, b[i].key);
    EXPECT_EQ(a[i].closed, b[i].closed) << a[i].key;
    ASSERT_EQ(a[i].elements.size(), b[i].elements.size()) << a[i].key;
    for (size_t k = 0; k < a[i].elements.size(); ++k) {
      const SentElement &x = a[i].elements[k], &y = b[i].elements[k];
      EXPECT_EQ(x.z1, y.z1) << a[i].key << " " << k;
      EXPECT_EQ(x.z2, y.z2) << a[i].key << " " << k;
      EXPECT_LT(std::abs(x.zm - y.zm), 1e-9) << a[i].key << " " << k;
      EXPECT_EQ(x.dof, y.dof);
      EXPECT_EQ(x.overspec, y.overspec);
      ASSERT_EQ(x.data.size(), y.data.size()) << a[i].key << " " << k;
      for (size_t j = 0; j < x.data.size(); ++j) {
        EXPECT_EQ(x.data[j].type, y.data[j].type);
        EXPECT_EQ(x.data[j].layer, y.data[j].layer);
        EXPECT_LT(std::abs(x.data[j].at - y.data[j].at), 1e-9) << x.data[j].at << y.data[j].at;
        EXPECT_EQ(x.data[j].width, y.data[j].width);
        for (int v = 0; v < 4; ++v) EXPECT_EQ(x.data[j].values[v], y.data[j].values[v]) << j << " " << v;
      }
    }
  }
}

// A solve as the core's SOLV runs it.
void Solve() {
  sblock_switch_off();
  solve_run(core_work(), true);
  solve_iterate(core_work(), true);
}

void MarkCoreChanged() {
  core_string_changed_set(1);
  core_curvi_changed_set(1);
}

}  // namespace

class CurviTransfer : public CurviModelTest {
 protected:
  // A river of head 20 (a straight, a curved and a straight element) and a
  // leaky wall.
  void BuildModel() {
    river = Container().NewCurviString();
    river->SetKey("river");
    river->AddElement(Straight({-300, 0}, {-100, 0}));
    river->AddElement(Element({-100, 0}, {0, 60}, {100, 0}));
    river->AddElement(Straight({100, 0}, {300, 0}));
    river->ElementAt(1)->degreeOfFreedom = 5;
    AddData(river->First(), kTypeHeadCU, {-300, 0});
    AddData(river->Last(), kTypeHeadCU, {300, 0});
    wall = Polyline({{-200, -300}, {0, -350}, {200, -300}});
    CU_c* leaky = AddData(wall->First(), kTypeLeakyCU, {-150, -310});
    static_cast<CULeaky_c*>(leaky)->resistance() = 250.0;
    AddData(wall->Last(), kTypeLeakyCU, {150, -310});
    ModelValues().SetModified(kCategoryCurvi);
  }
  CurviString_c* river = nullptr;
  CurviString_c* wall = nullptr;
};

TEST_F(CurviTransfer, NothingIsSentWhileTheCurvilinearFamilyIsUnchanged) {
  BuildModel();
  ModelValues().ClearModified(kCategoryCurvi);
  Container().SendCurviToCore();
  int n = -1;
  core_string_count(n);
  EXPECT_EQ(n, 0);
}

// The head condition holds along the whole river after the solve, on the
// front end's own curve of the middle element too.
TEST_F(CurviTransfer, SentStringsSolveInTheCore) {
  BuildModel();
  Container().SendCurviToCore();
  EXPECT_FALSE(ModelValues().IsModified(kCategoryCurvi));
  EXPECT_EQ(core_string_changed(), 0);
  EXPECT_EQ(core_curvi_changed(), 0);
  int strings = 0, curvilinear = 0;
  core_string_count(strings);
  core_curvi_string_count(curvilinear);
  ASSERT_EQ(strings, 2);
  ASSERT_EQ(curvilinear, 2);
  int g = 0, type = 0, layer = 0, sds = 0, cps = 0;
  double q = 0.0;
  core_curvi_string_get(1, g, type, layer, q, sds, cps);
  EXPECT_EQ(g, 1);
  EXPECT_EQ(type, kTypeHeadCU);
  EXPECT_EQ(sds, 2);
  EXPECT_GT(cps, 6);
  core_aquifer_reference_set(1, 25.0, {2000, 0});
  Solve();
  // On the curved element (the front end's own curve) to 1e-4; on the
  // straight end elements, which end without tips, to 1e-3.
  const CurviElement_c* curved = river->ElementAt(1);
  for (const double c : {-0.9, -0.5, 0.0, 0.4, 0.85})
    EXPECT_LT(std::fabs(field_head_dp(1, curved->CurvePoint(c)) - 20.0) / 20.0, 1e-4) << c;
  for (const double x : {-250.0, -180.0, 130.0, 260.0})
    EXPECT_LT(std::fabs(field_head_dp(1, {x, 0}) - 20.0) / 20.0, 1e-3) << x;
  // Away from the river the head is neither the river's nor the reference's.
  const double away = field_head_dp(1, {0, 800});
  EXPECT_GT(away, 20.0);
  EXPECT_LT(away, 25.0);
}

TEST_F(CurviTransfer, WhatWasSentIsReadBackAsItWas) {
  BuildModel();
  wall->closed = 0;
  AddData(river->ElementAt(1), kTypeHeadCU, river->ElementAt(1)->HandlePoint(), 2);
  Container().SendCurviToCore();
  const std::vector<SentString> sent = Snapshot();
  MarkCoreChanged();
  Container().StringsFromTavro();
  ExpectSame(Snapshot(), sent);
  EXPECT_STREQ(Container().CurviStringAt(0)->Key(), "RIVER");
}

TEST_F(CurviTransfer, NothingIsReadBackWhileTheCoresMarksAreClear) {
  BuildModel();
  Container().SendCurviToCore();
  CurviString_c* kept = Container().CurviStringAt(0);
  Container().StringsFromTavro();
  EXPECT_EQ(Container().CurviStringAt(0), kept);
}

// The core joins each element to the string's last node: the front end's
// points follow.
TEST_F(CurviTransfer, TheCoreJoinsTheElementsOfAStringAndTheFrontEndFollows) {
  CurviString_c* s = Container().NewCurviString();
  s->AddElement(Element({0, 0}, {50, 30}, {100, 0}));
  s->AddElement(Element({100.4, 0.3}, {150, -30}, {200, 0}));
  ModelValues().SetModified(kCategoryCurvi);
  Container().SendCurviToCore();
  EXPECT_EQ(s->ElementAt(1)->z1, s->ElementAt(0)->z2);
}

// Strings under edit stay out; the core numbers the others 1, 2, ... and
// each curvilinear string names its own geometry.
TEST_F(CurviTransfer, StringsUnderEditStayOutAndTheOthersKeepTheirData) {
  BuildModel();
  CurviString_c* third = Polyline({{-200, 300}, {200, 300}});
  AddData(third->First(), kTypeDrainCU, {0, 300});
  Container().BeginEdit(river);
  Container().SendCurviToCore();
  int strings = 0, curvilinear = 0;
  core_string_count(strings);
  core_curvi_string_count(curvilinear);
  ASSERT_EQ(strings, 2);
  ASSERT_EQ(curvilinear, 2);
  for (int k = 1; k <= 2; ++k) {
    int g = 0, type = 0, layer = 0, sds = 0, cps = 0;
    double q = 0.0;
    core_curvi_string_get(k, g, type, layer, q, sds, cps);
    EXPECT_EQ(g, k);
    EXPECT_EQ(type, k == 1 ? kTypeLeakyCU : kTypeDrainCU);
  }
}

TEST_F(CurviTransfer, ADischargeDrainComesBackWithItsTotal) {
  CurviString_c* s = Polyline({{0, 0}, {100, 0}, {200, 0}});
  AddData(s->First(), kTypeQDrainCU, {10, 0});
  AddData(s->Last(), kTypeQDrainCU, {190, 0});
  s->First()->DataPointAt(0)->SetTotalDischarge(35.0);
  ModelValues().SetModified(kCategoryCurvi);
  Container().SendCurviToCore();
  MarkCoreChanged();
  Container().StringsFromTavro();
  ASSERT_EQ(Container().GetCurviStringCount(), 1);
  const CurviString_c* back = Container().CurviStringAt(0);
  EXPECT_EQ(back->LayerDischarge(1), 35.0);
  ASSERT_EQ(back->DataPointCount(), 2);
  EXPECT_EQ(back->First()->DataPointAt(0)->Value(0), 35.0);
  EXPECT_EQ(back->Last()->DataPointAt(0)->Value(0), 35.0);
}

// An SD that lies on none of the string's elements is reported and left
// out; the reading goes on.
TEST_F(CurviTransfer, ADataPointOffTheStringIsReportedAndDropped) {
  CurviString_c* s = Polyline({{0, 0}, {100, 0}, {200, 0}});
  AddData(s->First(), kTypeLeakyCU, {10, 0});
  AddData(s->Last(), kTypeLeakyCU, {190, 0});
  ModelValues().SetModified(kCategoryCurvi);
  Container().SendCurviToCore();
  // The geometry's first element moved away under the first SD.
  ASSERT_TRUE(string_set_node_z(string_get_node_first(1), {0, 50}));
  MarkCoreChanged();
  const std::string shown = Messages([] { Container().StringsFromTavro(); });
  EXPECT_EQ(shown,
            "Error: Error reading the 'Leaky CU' string data point located at "
            "(1.000000000000000e+01,0.000000000000000e+00); point discarded.\n");
  EXPECT_EQ(Container().CurviStringAt(0)->DataPointCount(), 1);
}

// Merging turns the other string's elements round: their data points keep
// their places and reach the core in order along the merged string.
TEST_F(CurviTransfer, TheDataOfAStringMergedTheOtherWayRoundAllReachTheCore) {
  CurviString_c* s = Polyline({{0, 0}, {100, 0}});
  CurviString_c* t = Polyline({{300, 0}, {200, 0}, {100, 0}});
  AddData(s->First(), kTypeLeakyCU, {50, 0});
  AddData(t->First(), kTypeLeakyCU, {250, 0});
  AddData(t->Last(), kTypeLeakyCU, {180, 0});
  AddData(t->Last(), kTypeLeakyCU, {120, 0});
  ASSERT_EQ(s->Merge(t, 1.0), 1);
  ASSERT_EQ(s->ElementCount(), 3);
  EXPECT_EQ(s->Last()->z2, PointDp(300, 0));
  ASSERT_EQ(s->ElementAt(1)->DataPointCount(), 2);
  EXPECT_EQ(s->ElementAt(1)->DataPointAt(0)->Point(), PointDp(120, 0));
  EXPECT_DOUBLE_EQ(s->ElementAt(1)->DataPointAt(0)->relative_position, 0.2);
  ModelValues().SetModified(kCategoryCurvi);
  Container().SendCurviToCore();
  int g = 0, type = 0, layer = 0, sds = 0, cps = 0;
  double q = 0.0;
  core_curvi_string_get(1, g, type, layer, q, sds, cps);
  EXPECT_EQ(sds, 4);
}
