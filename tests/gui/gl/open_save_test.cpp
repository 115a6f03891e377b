// Project > Save and Open through the program: a model of every family the
// core holds, at map coordinates, saved, opened after New and solved again
// gives its heads; what a file cannot carry is named before it is written;
// a file opened over a model asks whether to replace it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bridge/core_calls.h"
#include "droot/droot.h"
#include "framework/field.h"
#include "gl/view_fixture.h"
#include "gui/BasicTools.h"
#include "gui/HotKeys.h"
#include "gui/Toolkit.h"
#include "gui/curvi/CurviElement.h"
#include "gui/curvi/CurviString.h"
#include "gui/curvi/StringData.h"
#include "gui/model/ArrayContainer.h"
#include "gui/model/Polygon.h"
#include "gui/model/Well.h"
#include "linesinks/linesinks.h"
#include "positions/model_origin.h"
#include "wells/wells.h"

namespace {

std::string WriteFile(const std::string& name, const std::string& text) {
  std::ofstream(name) << text;
  return (std::filesystem::current_path() / name).string();
}

std::vector<std::string> Lines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Two layers at map coordinates (y near 6,000,000) with ends and corners
// that six digits would move: an inhomogeneity, an aquitard zone, uniform
// flow, given, head-specified and multi-aquifer wells, head line-sinks, a
// canal, an impermeable wall and a crack.
constexpr const char* kMapModel =
    "aquifer\nperm 10.123456\nthick 20\nbase 0\nlayer 2\nperm 5\nthick 8\nbase -25\nlayer 1\nreturn\n"
    "polygon\ninput lens\n612000.5 6000400.25\n612000.5 6000700.75\n612400.5 6000700.75\n612400.5 6000400.25\n"
    "return\n"
    "aquifer\npoly lens\nperm 612200 6000550 2.5\nreturn\n"
    "atar\nlayer 1\nbottom\npoly lens\nrres\n612200 6000550 100\nreturn\n"
    "reference\n611000 6000000 25\nreturn\n"
    "given\nunif 0.5 0\nreturn\n"
    "well\ngiven\n612400.3 6000000.7 500 0.2 [supply1]\n612500.1234567 6000900.7654321 50 0.2 [supply2]\n"
    "head\n612600.1 5999800.9 18 0.2 [headwell]\n"
    "mult 2\n612700 6000800 60 0.35 [m1]\nreturn\n"
    "linesink\nhead\n613200.37 5999200.61 613200.43 5999600.58 15 [river1]\n"
    "613200.43 5999600.58 613200.21 6000000.33 15.2 [river2]\nreturn\n"
    "droot\ncanal\n612800.5 5999300.25 612900.75 5999450.5 16.5 3 [canal1]\n"
    "imperm\n611800.25 6000100.5 611900.75 6000300.25 3 [wall1]\n"
    "crack\n612100.5 5999600.25 612200.25 5999700.75 50 0.5 0.3 3 [crack1]\nreturn\n";

struct Probe {
  int layer;
  double x, y;
};
constexpr Probe kProbes[] = {{1, 612300, 6000100}, {1, 612900, 5999500}, {1, 612150, 5999650},
                             {1, 613100, 5999400}, {2, 612650, 6000800}, {2, 612200, 6000550}};

std::vector<double> Heads() {
  std::vector<double> heads;
  // The core counts its positions from its model origin.
  for (const Probe& p : kProbes) heads.push_back(field_head_dp(p.layer, position_query({p.x, p.y})));
  return heads;
}

void Solve() {
  View().Console().Submit("solve");
  Frames(2);
}

}  // namespace

TEST(SaveAndOpen, AModelAtMapCoordinatesSavedAndOpenedAfterNewGivesItsHeads) {
  View().NewModel();
  Frames(2);
  View().Console().RunLine(WriteFile("map_model.dat", kMapModel));
  Frames(2);
  ASSERT_EQ(core_droot_count(), 3);
  Solve();
  const std::vector<double> before = Heads();

  const std::string path = (std::filesystem::current_path() / "map_saved.dat").string();
  std::filesystem::remove(path);
  View().SaveModelFile(path, false);
  EXPECT_EQ(View().QueuedMessageCount(), 0) << View().FrontPopupText();
  const std::vector<std::string> lines = Lines(path);
  ASSERT_FALSE(lines.empty());
  bool multiWell = false, supply1 = false, supply2 = false;
  for (const std::string& line : lines) {
    EXPECT_LE(line.size(), 80u) << line;
    if (line.find("[m1]") != std::string::npos) {
      multiWell = true;
      EXPECT_NE(line.find(" 0.35 "), std::string::npos) << line;
    }
    // Positions keep every digit the core keeps: as typed where the core
    // holds them so, else to the step of its singles 2.5 km from its
    // origin (2.4e-4 m), not to the half metre of a single at 6,000,000.
    if (line.find("[supply1]") != std::string::npos) {
      supply1 = true;
      EXPECT_EQ(line.rfind("  612400.3 6000000.7 500 0.2 ", 0), 0u) << line;
    }
    if (line.find("[supply2]") != std::string::npos) {
      supply2 = true;
      double x = 0.0, y = 0.0;
      ASSERT_EQ(std::sscanf(line.c_str(), "%lf %lf", &x, &y), 2) << line;
      EXPECT_NEAR(x, 612500.1234567, 1.3e-4) << line;
      EXPECT_NEAR(y, 6000900.7654321, 3.1e-5) << line;
    }
  }
  EXPECT_TRUE(multiWell);
  EXPECT_TRUE(supply1);
  EXPECT_TRUE(supply2);

  View().NewModel();
  Frames(2);
  ASSERT_EQ(core_droot_count(), 0);
  View().OpenModelFile(path);
  Frames(2);
  EXPECT_EQ(View().QueuedQuestionCount(), 0);
  DismissMessages();
  EXPECT_EQ(core_droot_count(), 3);
  EXPECT_EQ(core_linesink_count(), 2);
  // The canvas opens on the model (the file was saved under the default
  // window, which shows none of it): its window on the map holds every
  // probe.
  float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  core_plot_window_get(x1, y1, x2, y2);
  for (const Probe& probe : kProbes) {
    EXPECT_LE(x1, probe.x);
    EXPECT_GE(x2, probe.x);
    EXPECT_LE(y1, probe.y);
    EXPECT_GE(y2, probe.y);
  }
  Solve();
  const std::vector<double> after = Heads();
  for (std::size_t i = 0; i < after.size(); ++i) EXPECT_NEAR(after[i], before[i], 1e-4) << "probe " << i;
  View().NewModel();
  Frames(2);
}

// A command file run in the desktop: a line longer than 80 characters is
// refused whole, never acted on cut inside its label; a line of exactly 80
// characters that ends inside a label without its "]" keeps the label as
// the line holds it, closed, and Save writes it so, with no tail of other
// text.
TEST(SaveAndOpen, ALabelAtTheEndOfItsLineIsSavedAsTheLineHoldsIt) {
  View().NewModel();
  Frames(2);
  const std::string numbers = "10.000000000000000 20.000000000000000 100.00000000000000 0.2000000000000 ";
  const std::string too_long = numbers + "[abcdefghijklmnop";
  const std::string full = numbers + "[abcdef";
  ASSERT_GT(too_long.size(), 80u);
  ASSERT_EQ(full.size(), 80u);
  View().Console().RunLine(WriteFile("cut_label.dat", "well\ngive\n" + too_long + "\nreturn\n"));
  Frames(2);
  DismissMessages();
  EXPECT_EQ(well_total_given(), 0);
  View().Console().RunLine(WriteFile("full_label.dat", "well\ngive\n" + full + "\nreturn\n"));
  Frames(2);
  DismissMessages();
  ASSERT_EQ(well_total_given(), 1);
  const std::string path = (std::filesystem::current_path() / "label_saved.dat").string();
  std::filesystem::remove(path);
  View().SaveModelFile(path, false);
  DismissMessages();
  int found = 0;
  for (const std::string& line : Lines(path)) {
    if (line.find('[') == std::string::npos) continue;
    ++found;
    EXPECT_EQ(line.substr(line.find('[')), "[abcdef]") << line;
  }
  EXPECT_EQ(found, 1);
  View().NewModel();
  Frames(2);
}

// Labels with a blank: a given well labelled "pump two" in its dialog, one
// labelled "east_well" (the blank's written form), a line-sink, a
// double-root wall and two corners of a polygon labelled in a command file,
// and a string with a data point labelled "creek".  Save writes each blank
// as "_"; Open after New gives every label back as it stood, and saved
// again the file is the same.  The data point's label, which the core's
// data points have no place for, is named in the warning before the file
// is written.
TEST(SaveAndOpen, LabelsWithBlanksComeBackAsTheyWere) {
  using namespace aem;
  View().NewModel();
  Frames(2);
  View().Console().RunLine(WriteFile("labelled.dat",
                                     "polygon\ninput lens\n0 0 [corner_a]\n100 0\n100 100 [far_corner]\n0 100\nreturn\n"
                                     "linesink\nhead\n300 -100 300 100 22 [east_reach]\nreturn\n"
                                     "droot\nimpe\n-300 -100 -300 100 3 [old_wall]\nreturn\n"));
  Frames(2);
  DismissMessages();
  ArrayContainer_c& c = *model_container;
  ASSERT_EQ(c.PolygonCount(), 1);
  for (const char* label : {"pump two", "east_well"}) {
    auto* well = new GivenWell_c;
    c.givenWells.all.Append(well);
    well->SetPoint(c.givenWells.all.count * 40.0, 50.0);
    well->strength = 100.0;
    well->radius = 0.2;
    well->SetLabel(label);
    well->MarkChanged();
  }
  CurviString_c* river = c.NewCurviString();
  river->SetKey("river");
  auto* piece = new CurviElement_c({-200, 300});
  piece->SetPoints({-200, 300}, {-100, 320}, {0, 300}, 0.1);
  river->AddElement(piece);
  // A point numbered as the tool numbers a new one ("#1"), and one whose
  // label the user gave in its dialog: only the given label is lost.
  CU_c* numbered = CU_c::Create(kTypeHeadCU);
  numbered->SetPoint({-200, 300});
  numbered->SetLabelNumber(1);
  piece->AddDataPoint(numbered);
  CU_c* creek = CU_c::Create(kTypeHeadCU);
  creek->SetPoint({0, 300});
  creek->SetLabelNumber(2);
  const float values[4] = {};
  creek->ApplyEdits(creek->x, creek->y, "creek", static_cast<float>(creek->width), values);
  ASSERT_EQ(creek->Label(), "creek");
  piece->AddDataPoint(creek);
  river->MarkChanged();
  Frames(2);
  ASSERT_EQ(well_total_given(), 2);

  const auto written = [](const std::string& path) {
    std::string text;
    for (const std::string& line : Lines(path))
      if (line.rfind("window ", 0) != 0) text += line + "\n";
    return text;
  };
  const std::string first = (std::filesystem::current_path() / "labels1.dat").string();
  const std::string second = (std::filesystem::current_path() / "labels2.dat").string();
  std::filesystem::remove(first);
  std::filesystem::remove(second);
  View().SaveModelFile(first, false);
  ASSERT_GE(View().QueuedMessageCount(), 1);
  EXPECT_NE(View().FrontPopupText().find("the label(s) of 1 string data point(s)"), std::string::npos)
      << View().FrontPopupText();
  DismissMessages();
  const std::string saved = written(first);
  for (const char* label : {"[pump_two]", "[east_well]", "[east_reach]", "[old_wall]", "[corner_a]", "[far_corner]"})
    EXPECT_NE(saved.find(std::string(" ") + label + "\n"), std::string::npos) << label << "\n" << saved;
  EXPECT_EQ(saved.find("[pump two]"), std::string::npos) << saved;

  View().NewModel();
  Frames(2);
  View().OpenModelFile(first);
  Frames(2);
  DismissMessages();
  ArrayContainer_c& back = *model_container;
  ASSERT_EQ(back.givenWells.all.count, 2);
  EXPECT_EQ(back.givenWells.all.items[0]->Label(), "pump two");
  EXPECT_EQ(back.givenWells.all.items[1]->Label(), "east well");
  ASSERT_EQ(core_linesink_count(), 1);
  EXPECT_EQ(linesink_label(1), "[east reach]    ");
  ASSERT_EQ(core_droot_count(), 1);
  EXPECT_EQ(std::string(droot_element(1).label, 10), "[old wall]");
  ASSERT_EQ(back.PolygonCount(), 1);
  const Polygon_c* lens = back.PolygonAt(0);
  ASSERT_EQ(lens->nodeCount, 4);
  EXPECT_EQ(lens->nodes.At(0).label, "[corner a]");
  EXPECT_EQ(lens->nodes.At(1).label, "");
  EXPECT_EQ(lens->nodes.At(2).label, "[far corner]");
  ASSERT_EQ(back.GetCurviStringCount(), 1);
  View().SaveModelFile(second, false);
  DismissMessages();
  EXPECT_EQ(written(second), saved);
  View().NewModel();
  Frames(2);
}

TEST(SaveAndOpen, ElementsTheFileCannotCarryAreNamedBeforeItIsWritten) {
  View().NewModel();
  Frames(2);
  // A well-area element typed in the WARE module belongs to no well of the
  // element model.
  View().Console().RunLine(WriteFile(
      "ware_model.dat",
      "aquifer\nlayer 2\nbase -30\nlayer 1\nreturn\npolygon\ninput sq\n-1000 -1000\n1000 -1000\n1000 1000\n-1000 1000\n"
      "return\nware\npoly sq\nwell\n0 0 100 0.2 [w1]\nresi 100\nboun 1\nretu\nretu\n"));
  Frames(2);
  ASSERT_GT(core_warel_count(), 0);
  DismissMessages();
  const std::string path = (std::filesystem::current_path() / "ware_saved.dat").string();
  std::filesystem::remove(path);
  View().SaveModelFile(path, false);
  ASSERT_GE(View().QueuedMessageCount(), 1);
  EXPECT_EQ(View().FrontPopupTitle(), "Warning");
  EXPECT_NE(View().FrontPopupText().find("1 well(s) with well-area elements entered in the WARE module"),
            std::string::npos)
      << View().FrontPopupText();
  EXPECT_NE(View().FrontPopupText().find("'ware_saved.dat' is written without them"), std::string::npos);
  DismissMessages();
  View().NewModel();
  Frames(2);
}

TEST(SaveAndOpen, OpenOverAModelAsksAndYesReplacesItWhileNoAddsTheFile) {
  View().NewModel();
  Frames(2);
  const std::string path =
      WriteFile("one_well.dat",
                "aquifer\nperm 10\nthick 10\nreturn\nreference\n-1000 0 20\nreturn\nwell\ngiven\n0 0 100 0.1 [w1]\n"
                "return\n");
  View().OpenModelFile(path);
  Frames(2);
  EXPECT_EQ(View().QueuedQuestionCount(), 0);  // nothing to replace
  Solve();
  const double single = field_head_dp(1, {10.0, 0.0});
  // The Thiem head of one well of 100 m3/d, 1000 m downstream of the
  // reference head of 20 m: 20 - Q / (2 pi k H) ln(1000 / 10) in a
  // confined aquifer of T = 100 m2/d.
  EXPECT_NEAR(single, 20.0 - 100.0 / (2.0 * M_PI * 100.0) * std::log(100.0), 0.02);

  for (const bool replace : {true, false}) {
    SCOPED_TRACE(replace ? "Yes" : "No");
    View().OpenModelFile(path);
    ASSERT_EQ(View().QueuedQuestionCount(), 1);
    EXPECT_EQ(View().FrontPopupTitle(), aem::TavroView::kOpenModelQuestionTitle);
    EXPECT_EQ(well_total_given(), 1);  // the file waits for the answer
    Frames(3);
    ClickRectangle(View().questionButtons[replace ? 0 : 1]);
    Frames(2);
    DismissMessages();
    EXPECT_EQ(well_total_given(), replace ? 1 : 2);
    Solve();
    if (replace) {
      EXPECT_NEAR(field_head_dp(1, {10.0, 0.0}), single, 1e-6);
    }
  }
  View().NewModel();
  Frames(2);
}

TEST(SaveAndOpen, ATraceStartMarkIsGoneAfterNewAndAfterOpen) {
  const std::string path = WriteFile(
      "traced.dat",
      "aquifer\nperm 10\nthick 20\nbase 0\nreturn\nreference\n-2000 0 25\nreturn\nwell\ngiven\n400 0 500 0.2 [W1]\n"
      "return\nwind -500 -1000 1500 1000\nsolve\n");
  aem::Toolkit_c* kit = View().ResultToolkit();
  for (const bool open : {false, true}) {
    SCOPED_TRACE(open ? "Open" : "New");
    View().NewModel();
    Frames(2);
    View().Console().RunLine(path);
    Frames(2);
    if (!View().InResultsMode()) View().PerformKeyAction(aem::KeyAction::results_tools);
    ASSERT_TRUE(kit->SelectByName("TR"));
    static_cast<aem::TraceTool_c*>(kit->CurrentTool())->elevation = 10.0f;
    ASSERT_TRUE(kit->LeftPress(0.0f, 0.0f));
    Frames(2);
    ASSERT_TRUE(kit->CurrentTool()->HasCoordinate());
    if (open) {
      OpenModel(path, true);
    } else {
      View().NewModel();
    }
    Frames(2);
    // Neither the mark kept in the overlay nor the one the tool draws in
    // every frame is left at the start point.
    EXPECT_FALSE(kit->CurrentTool()->HasCoordinate());
    for (const aem::GraphicsWindow::Batch batch : {aem::GraphicsWindow::kOverlay, aem::GraphicsWindow::kMain}) {
      const sre::MeshBatch& drawn = graphics_window->BatchOf(batch);
      for (int i = 0; i < drawn.itemCount(); ++i)
        for (const glm::vec3& v : drawn.itemVertices(i)) EXPECT_GT(std::hypot(v.x, v.y), 30.0) << "batch " << batch;
    }
    kit->DeactivateCurrent();
  }
  if (View().InResultsMode()) View().PerformKeyAction(aem::KeyAction::input_tools);
  View().NewModel();
  Frames(2);
}
