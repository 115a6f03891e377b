// The element model through the program: a model built in the front end
// goes to the core in the frames, is saved, and after a reset the saved
// file read by the core gives the same model and the same file again.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "aquifer/aquitards.h"
#include "aquifer/zones.h"
#include "bridge/frontend.h"
#include "command/main_menu.h"
#include "density/density.h"
#include "doublets/doublets.h"
#include "gl/view_fixture.h"
#include "gui/GraphicsWindow.h"
#include "gui/curvi/CurviElement.h"
#include "gui/curvi/CurviTools.h"
#include "gui/model/Aquifer.h"
#include "gui/model/Aquitard.h"
#include "gui/model/ArrayContainer.h"
#include "gui/model/Density.h"
#include "gui/model/Doublet.h"
#include "gui/model/Polygon.h"
#include "gui/model/PropertyWindows.h"
#include "gui/model/Segment.h"
#include "gui/model/Well.h"
#include "gui/model/WellTools.h"
#include "wells/wells.h"

using namespace aem;

namespace {

// The file's lines without those of the canvas's window, which the view
// and the core round differently, and the density tolerance, which the
// core sets from the window.
std::string ReadModel(const std::string& path) {
  std::ifstream in(path);
  std::string text, line;
  while (std::getline(in, line))
    if (line.rfind("window ", 0) != 0 && line.rfind("  dblepoint", 0) != 0) text += line + "\n";
  return text;
}

// An empty model: the core reset and a new container.
void NewModel() {
  core_reset();
  delete model_container;
  model_container = new ArrayContainer_c;
}

Polygon_c* Add(const std::vector<WorldPoint>& nodes, const char* key) {
  return model_container->AddPolygon(nodes.data(), static_cast<int>(nodes.size()), key);
}

}  // namespace

TEST(ModelRoundTrip, AModelBuiltInTheFrontEndIsSavedReadByTheCoreAndSavedAgainTheSame) {
  View().HotKey(static_cast<int>(::HotKey::hide_windows));
  NewModel();
  ArrayContainer_c& c = *model_container;
  c.InitGlobalAquifer();
  SetAutoDoublets(false);
  Polygon_c* p = Add({{0, 0}, {400, 0}, {400, 300}, {0, 300}}, "PARK");
  Polygon_c* q = Add({{600, 0}, {900, 0}, {750, 250}}, "ridge");
  PolyAquifer_c* aquifer = c.NewPolyAquifer();
  aquifer->SetPolygon(p);
  aquifer->SetPoint(200, 150);
  aquifer->SetPermeability(25.0);
  aquifer->SetPermeabilityOn(1);
  aquifer->SetBase(-4.0);
  aquifer->SetBaseOn(1);
  for (const WorldPoint at : {WorldPoint(700, 50), WorldPoint(800, 60)}) {
    auto* resistance = new ATRes_c;
    c.resATs.all.Append(resistance);
    resistance->SetPolygon(q);
    resistance->SetPoint(at.real(), at.imag());
    resistance->value = 150.0;
    resistance->delta = 2.0;
  }
  c.resATs.all.items[1]->SetLabel("east");
  Doublet_c* doublet = c.NewDoublet();
  doublet->segment = new Segment_c({0, 0}, {400, 0});
  auto* given = new GivenWell_c;
  c.givenWells.all.Append(given);
  given->SetPoint(150, 120);
  given->strength = 250.0;
  given->radius = 0.3;
  given->SetLabel("P1");
  auto* head = new HeadWell_c;
  c.headWells.all.Append(head);
  head->SetPoint(820, 30);
  head->head = 14.5;
  given->MarkChanged();
  Density_c* density = c.NewDensityPoint();
  density->SetPoint(100, 100);
  density->z = -10.0;
  density->density = 1010.0;
  p->MarkChanged();
  density->MarkChanged();
  Frames(2);
  ASSERT_FALSE(View().Values().AnyModified());
  ASSERT_EQ(aquifer_entry_total(), 2);
  ASSERT_EQ(aquitard_rres_total(), 2);
  ASSERT_EQ(doublet_count_get(), 1);
  ASSERT_EQ(vden_point_count(), 1);
  ASSERT_EQ(well_total_given() + well_total_head(), 2);

  const std::string first = (std::filesystem::current_path() / "round1.dat").string();
  const std::string second = (std::filesystem::current_path() / "round2.dat").string();
  std::filesystem::remove(first);
  std::filesystem::remove(second);
  View().SaveModelFile(first, false);
  const std::string saved = ReadModel(first);
  ASSERT_NE(saved.find("  input PARK\n"), std::string::npos) << saved;

  NewModel();
  ASSERT_EQ(aquifer_entry_total(), 0);
  View().OpenModelFile(first);
  Frames(2);
  ArrayContainer_c& back = *model_container;
  ASSERT_EQ(back.PolygonCount(), 2);
  EXPECT_STREQ(back.PolygonAt(1)->Key(), "RIDGE");
  ASSERT_EQ(back.PolyAquiferCount(), 1);
  EXPECT_EQ(back.PolyAquiferAt(0)->permeability, 25.0);
  EXPECT_EQ(back.PolyAquiferAt(0)->GetPolygon(), back.PolygonAt(0));
  ASSERT_EQ(back.resATs.all.count, 2);
  EXPECT_EQ(back.resATs.all.items[1]->Label(), "east");
  EXPECT_EQ(back.DoubletCount(), 1);
  EXPECT_EQ(back.DensityCount(), 1);
  ASSERT_EQ(back.givenWells.all.count, 1);
  EXPECT_EQ(back.givenWells.all.items[0]->Label(), "P1");
  EXPECT_EQ(static_cast<GivenWell_c*>(back.givenWells.all.items[0])->strength, 250.0);
  ASSERT_EQ(back.headWells.all.count, 1);
  EXPECT_EQ(static_cast<HeadWell_c*>(back.headWells.all.items[0])->head, 14.5);
  EXPECT_FALSE(AutoDoublets().autoDoublets);
  View().SaveModelFile(second, false);
  EXPECT_EQ(ReadModel(second), saved);

  SetAutoDoublets(true);
  NewModel();
  model_container->InitGlobalAquifer();
  Frames(2);
}

TEST(ElementDialogs, AnOpenPropertyWindowHoldsItsElementUnderEditUntilItCloses) {
  NewModel();
  Frames(2);  // the reset core's marks are read back first
  ArrayContainer_c& c = *model_container;
  Polygon_c* p = Add({{0, 0}, {100, 0}, {100, 100}, {0, 100}}, "DIALOG");
  PolyAquifer_c* a = c.NewPolyAquifer();
  a->SetPolygon(p);
  a->SetPoint(50, 50);
  PushPropertyWindow(p);
  PushPropertyWindow(a);
  Frames(2);
  // Only the top dialog shows: the inhomogeneity's, which puts it and its
  // polygon under edit; the polygon's dialog has not started yet.
  EXPECT_TRUE(c.IsEditing(a));
  EXPECT_EQ(a->justOpened, 0);
  EXPECT_EQ(p->justOpened, 1);
  EXPECT_EQ(PropertyWindowCount(), 2);
  a->windowOpen = 0;
  a->EndEdit();
  Frames(2);
  EXPECT_EQ(PropertyWindowCount(), 1);
  EXPECT_EQ(TopPropertyWindow(), p);
  EXPECT_EQ(p->justOpened, 0);
  EXPECT_TRUE(c.IsEditing(p));
  // A deleted element leaves the stack.
  c.DeletePolygon(p);
  EXPECT_EQ(PropertyWindowCount(), 0);
  Frames(2);
}

TEST(ElementTools, AWellPlacedThroughTheInputToolkitReachesTheCoreIsSavedUnderItsNameAndGoesWithANewModel) {
  NewModel();
  Frames(2);
  Toolkit_c* kit = View().InputToolkit();
  ASSERT_TRUE(kit->SelectByName("+WL"));
  auto* tool = dynamic_cast<AddWellTool_c*>(kit->CurrentTool());
  ASSERT_NE(tool, nullptr);
  tool->mode = AddWellTool_c::kGivenWells;
  EXPECT_TRUE(kit->LeftPress(400.0f, 250.0f));
  kit->LeftRelease(400.0f, 250.0f);
  ASSERT_EQ(model_container->givenWells.all.count, 1);
  Well_c* well = model_container->givenWells.all.items[0];
  EXPECT_EQ(TopPropertyWindow(), well);
  Frames(2);
  EXPECT_EQ(well_total_given(), 0);  // the dialog has not announced it
  // What the dialog's OK does: the well's change reaches its family's mark.
  well->windowOpen = 0;
  well->EndEdit();
  well->PropagateChanged();
  Frames(2);
  ASSERT_EQ(well_total_given(), 1);
  EXPECT_EQ(PropertyWindowCount(), 0);

  // The report lines of a save name the file, not the scratch file beside it.
  const std::string path = (std::filesystem::current_path() / "tool_well.dat").string();
  View().Console().ClearHistory();
  ASSERT_TRUE(View().WriteModel(path, false));
  std::string report;
  for (const std::string& line : View().Console().Lines()) report += line + "\n";
  EXPECT_NE(report.find("tool_well.dat"), std::string::npos) << report;
  EXPECT_EQ(report.find(".tavro-save"), std::string::npos) << report;
  EXPECT_FALSE(std::filesystem::exists(path + ".tavro-save"));

  View().RequestNewModel();
  Frames(2);
  EXPECT_EQ(model_container->givenWells.all.count, 0);
  EXPECT_EQ(well_total_given(), 0);
  EXPECT_EQ(model_container->InfAquiferCount(), 1);
  kit->DeactivateCurrent();
}

TEST(ElementTools, AStringElementBeingDrawnGoesWithANewModel) {
  NewModel();
  Frames(2);
  Toolkit_c* kit = View().InputToolkit();
  ASSERT_TRUE(kit->SelectByName("+S"));
  auto* tool = dynamic_cast<NewCurviTool_c*>(kit->CurrentTool());
  ASSERT_NE(tool, nullptr);
  const double tol = PixelsToWorld(10.0);
  ASSERT_GT(tol, 0.0);
  // The start and the control point: the element is drawn, in no string.
  ASSERT_TRUE(kit->LeftPress(400.0f, 250.0f));
  kit->LeftRelease(400.0f, 250.0f);
  const float controlX = static_cast<float>(400.0 + 20.0 * tol);
  ASSERT_TRUE(kit->LeftPress(controlX, 250.0f));
  kit->LeftRelease(controlX, 250.0f);
  ASSERT_NE(tool->element, nullptr);
  EXPECT_EQ(tool->step, 2);
  EXPECT_EQ(model_container->editedCurviElement, tool->element);
  Frames(2);

  View().RequestNewModel();
  Frames(2);
  EXPECT_EQ(tool->element, nullptr);
  EXPECT_EQ(tool->step, 0);
  EXPECT_EQ(model_container->editedCurviElement, nullptr);
  EXPECT_EQ(model_container->GetCurviStringCount(), 0);
  // The tool starts a new element afresh.
  ASSERT_TRUE(kit->LeftPress(300.0f, 200.0f));
  kit->LeftRelease(300.0f, 200.0f);
  EXPECT_EQ(tool->step, 1);
  kit->DeactivateCurrent();
  Frames(2);
}
