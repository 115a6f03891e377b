// The curvilinear model through the program: strings built in the front
// end go to the core in the frames, are saved, and after a reset the saved
// file read by the core gives the same strings and the same file again.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "bridge/core_calls_curvi.h"
#include "bridge/frontend.h"
#include "command/main_menu.h"
#include "gl/view_fixture.h"
#include "gui/curvi/CurviElement.h"
#include "gui/curvi/CurviString.h"
#include "gui/curvi/StringData.h"
#include "gui/model/ArrayContainer.h"

using namespace aem;

namespace {

// The file's lines without those of the canvas's window (the view and the
// core round it differently).
std::string ReadCurviModel(const std::string& path) {
  std::ifstream in(path);
  std::string text, line;
  // getline drops the line end and it is put back here, so a last line without one still compares
  // equal. A file that cannot be opened gives an empty string.
  while (std::getline(in, line))
    if (line.rfind("window ", 0) != 0) text += line + "\n";
  return text;
}

// Empties both sides, the core and the front end's container. References into the old container
// dangle afterwards, so callers fetch model_container again. No global aquifer is set up here; a
// caller that needs one calls InitGlobalAquifer itself.
void NewCurviModel() {
  core_reset();
  delete model_container;
  model_container = new ArrayContainer_c;
}

CurviElement_c* Piece(PointDp a, PointDp m, PointDp b) {
  auto* e = new CurviElement_c(a);
  e->SetPoints(a, m, b, 0.1);
  return e;
}

CU_c* Data(CurviElement_c* e, int kind, PointDp at, double value = 0.0) {
  CU_c* d = CU_c::Create(kind);
  d->SetPoint(at);
  // Zero means "keep what Create gave", so this helper cannot set a value of 0 explicitly.
  if (value != 0.0) d->value[0] = value;
  e->AddDataPoint(d);
  return d;
}

}  // namespace

TEST(CurviRoundTrip, StringsBuiltInTheFrontEndAreSavedReadByTheCoreAndSavedAgainTheSame) {
  View().HotKey(static_cast<int>(::HotKey::hide_windows));
  NewCurviModel();
  model_container->InitGlobalAquifer();
  ArrayContainer_c& c = *model_container;
  CurviString_c* river = c.NewCurviString();
  river->SetKey("river");
  // The three pieces join end to end at (30, 10) and (50, 10); the middle one, index 1, bends up
  // to y = 18 and carries the settings checked after reading.
  river->AddElement(Piece({10, 10}, {20, 10}, {30, 10}));
  river->AddElement(Piece({30, 10}, {40, 18}, {50, 10}));
  river->AddElement(Piece({50, 10}, {60, 10}, {70, 10}));
  river->ElementAt(1)->degreeOfFreedom = 4;
  river->ElementAt(1)->overspecification = 3.0;
  Data(river->First(), kTypeHeadCU, {10, 10}, 12.5);
  Data(river->Last(), kTypeHeadCU, {70, 10}, 11.0);
  CurviString_c* pond = c.NewCurviString();
  pond->AddElement(Piece({40, 30}, {45, 28}, {50, 30}));
  pond->AddElement(Piece({50, 30}, {50, 35}, {50, 40}));
  pond->AddElement(Piece({50, 40}, {42, 38}, {40, 30}));
  // The last piece already ends at (40, 30), where the first begins, but the flag is set
  // separately and is checked on its own after the reload.
  pond->closed = 1;
  CU_c* wall = Data(pond->First(), kTypeLeakyCU, {45, 29.5});
  // The cast is unchecked and relies on the point having been created as kTypeLeakyCU. The 250 is
  // expected back as Value(1).
  static_cast<CULeaky_c*>(wall)->resistance() = 250.0;
  CurviString_c* ditch = c.NewCurviString();
  ditch->AddElement(Piece({10, 40}, {20, 40}, {30, 40}));
  Data(ditch->First(), kTypeQDrainCU, {15, 40})->SetTotalDischarge(12.5);
  river->MarkChanged();
  Frames(2);
  // The counts below are meaningful once the frames have left nothing waiting to go to the core.
  ASSERT_FALSE(View().Values().AnyModified());
  int strings = 0, curvilinear = 0;
  core_string_count(strings);
  core_curvi_string_count(curvilinear);
  ASSERT_EQ(strings, 3);
  ASSERT_EQ(curvilinear, 3);

  const std::string first = (std::filesystem::current_path() / "curvi1.dat").string();
  const std::string second = (std::filesystem::current_path() / "curvi2.dat").string();
  View().SaveModelFile(first, false);
  const std::string saved = ReadCurviModel(first);
  // The key was set as "river"; the file and the string read back are expected to hold it in
  // capitals.
  ASSERT_NE(saved.find("  input RIVER\n"), std::string::npos) << saved;
  ASSERT_NE(saved.find("  qdrain 12.5\n"), std::string::npos) << saved;

  NewCurviModel();
  // The core must be empty here, or the strings found after opening could be left over from before
  // the save.
  core_string_count(strings);
  ASSERT_EQ(strings, 0);
  View().OpenModelFile(first);
  Frames(2);
  // Taken after the file is opened, because c refers to the container deleted above.
  ArrayContainer_c& back = *model_container;
  ASSERT_EQ(back.GetCurviStringCount(), 3);
  const CurviString_c* r = back.CurviStringAt(0);
  EXPECT_STREQ(r->Key(), "RIVER");
  ASSERT_EQ(r->ElementCount(), 3);
  EXPECT_EQ(r->ElementAt(1)->zm, PointDp(40, 18));
  EXPECT_EQ(r->ElementAt(1)->degreeOfFreedom, 4);
  EXPECT_EQ(r->ElementAt(1)->overspecification, 3.0);
  ASSERT_EQ(r->DataPointCount(), 2);
  EXPECT_EQ(r->Last()->DataPointAt(0)->Value(0), 11.0);
  const CurviString_c* p = back.CurviStringAt(1);
  // The pond was given no key; as the second string it comes back under a numbered one.
  EXPECT_STREQ(p->Key(), "STRING_#2");
  EXPECT_EQ(p->closed, 1);
  ASSERT_EQ(p->DataPointCount(), 1);
  EXPECT_EQ(p->First()->DataPointAt(0)->Value(1), 250.0);
  EXPECT_EQ(back.CurviStringAt(2)->LayerDischarge(1), 12.5);
  View().SaveModelFile(second, false);
  EXPECT_EQ(ReadCurviModel(second), saved);

  // Leaves an empty model with its global aquifer for whatever test runs next, since
  // model_container is shared.
  NewCurviModel();
  model_container->InitGlobalAquifer();
  Frames(2);
}

// A data point's dialog and a string's key dialog hold their object under
// edit while they show; the string data point is drawn meanwhile.
TEST(CurviDialogs, TheDialogsOfADataPointAndOfAStringShowOverTheModel) {
  NewCurviModel();
  Frames(2);
  ArrayContainer_c& c = *model_container;
  CurviString_c* s = c.NewCurviString();
  s->AddElement(Piece({10, 10}, {20, 16}, {30, 10}));
  CU_c* d = Data(s->First(), kTypeMResCU, {20, 15});
  View().Values().curviToolActive = true;  // the handles are drawn too
  d->OpenPropertyWindow();
  Frames(2);
  EXPECT_EQ(d->justOpened, 0);
  EXPECT_TRUE(c.IsEditing(d));
  // Editing a data point is expected to hold its string as well.
  EXPECT_TRUE(c.IsEditing(s));
  d->windowOpen = 0;
  // Ends the point's hold before the string's dialog opens; otherwise the string could still count
  // as edited on the point's account.
  d->EndEdit();
  s->OpenPropertyWindow();
  Frames(2);
  EXPECT_EQ(s->justOpened, 0);
  EXPECT_TRUE(c.IsEditing(s));
  EXPECT_TRUE(c.IsEditing(s->First()));
  s->windowOpen = 0;
  s->EndEdit();
  Frames(2);
  EXPECT_EQ(c.EditCount(), 0);
  // The flag lives in the shared view, so it is put back for later tests.
  View().Values().curviToolActive = false;
  NewCurviModel();
  model_container->InitGlobalAquifer();
  Frames(2);
}
