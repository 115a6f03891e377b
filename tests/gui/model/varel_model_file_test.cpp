// Varels, an area element and a sequence of well-area elements through the
// model file: saved, read by the core as the console runs a command file,
// read back into a new container and saved again the same.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "command/main_menu.h"
#include "gui/TavroView.h"
#include "gui/model/Aquifer.h"
#include "gui/model/Aquitard.h"
#include "gui/model/MLStorage.h"
#include "gui/model/Polygon.h"
#include "gui/model/Warel.h"
#include "gui/model/Well.h"
#include "varel_fixture.h"

using namespace aem;

class VarelModelFile : public VarelModel {
 protected:
  // In the test process's own scratch folder (its working folder).
  std::filesystem::path first = std::filesystem::current_path() / "gui_varel_model_1.dat";
  std::filesystem::path second = std::filesystem::current_path() / "gui_varel_model_2.dat";

  void TearDown() override {
    std::filesystem::remove(first);
    std::filesystem::remove(second);
    VarelModel::TearDown();
  }

  // The file's lines without the canvas window's, which the core writes
  // from its own window.
  static std::string Save(const std::filesystem::path& path) {
    Output([&] { EXPECT_TRUE(Container().WriteModelFile(path.string(), "m.dat")); });
    std::ifstream in(path);
    std::string text, line;
    while (std::getline(in, line))
      if (line.rfind("window ", 0) != 0) text += line + "\n";
    return text;
  }

  // The core reads the file as the console runs a command file (a view
  // that was never set up stands in for the program's), and the container
  // reads back what the core changed.
  static void RunFile(const std::filesystem::path& path) {
    ArrayContainer_c* container = model_container;
    MLStorage_c* store = ml_storage;
    {
      TavroView view;
      main_view = &view;
      view.Console().RunLine(path.string());
      main_view = nullptr;
      // The view would take the program's objects with it.
      model_container = nullptr;
      ml_storage = nullptr;
    }
    model_container = container;
    ml_storage = store;
    Container().FromTavro();
  }

  // A second layer below the first.
  static void AddSecondLayer() {
    ASSERT_TRUE(core_aquifer_defaults_set(2, -40, 5, 10, 0.2));
    Container().InitGlobalAquifer();
    Container().NewInfAquifer()->ReadFromCore(2);
  }

  // A zone ZONE with aquitard data at the top and bottom of layer 1.
  static void AddAquitardZone() {
    Polygon_c* z = AddPolygon(Square(-20, -20, 400), "ZONE");
    AddAquitard<ATRes_c>(Container().resATs, z, 1, 1, 150, 150, 200);
    AddAquitard<ATHead_c>(Container().headATs, z, 1, 1, 160, 160, 10);
    AddAquitard<ATLeaky_c>(Container().leakyATs, z, 1, 1, 170, 170, 300);
  }

  // A given well W with well-area elements on boundary 1 in `p` and on
  // boundary 2 in `q`; false when one was refused.
  static bool AddWellWithWarels(Polygon_c* p, Polygon_c* q) {
    auto* well = new GivenWell_c;
    Container().givenWells.all.Append(well);
    well->SetPoint(50, 50);
    well->strength = 500;
    well->radius = 0.3;
    well->SetLabel("W");
    for (int boundary : {1, 2}) {
      auto* w = new Warel_c;
      w->SetLayer(boundary);
      w->SetTopFlag(1);
      w->SetPolygon(boundary == 1 ? p : q);
      if (well->AddWarel(w, 1) != 1) return false;
    }
    return true;
  }
};

TEST_F(VarelModelFile, VarelsAnAreaElementAndWarelsAreSavedReadByTheCoreAndSavedAgainTheSame) {
  AddSecondLayer();
  Polygon_c* p = AddPolygon(Square(0, 0, 100), "P");
  Polygon_c* q = AddPolygon(Square(200, 0, 100), "Q");
  AddAquitardZone();
  auto* a = Add<MLRes_c>(Container().resVarels, p, 20, 30);
  a->resistance = 100;
  a->head = 5;
  a->thickness = 2;
  a->SetLabel("a");
  auto* b = Add<MLRes_c>(Container().resVarels, p, 60, 70, 1, 0);
  b->resistance = 200;
  b->head = 6;
  b->thickness = 3;
  Add<MLGiven_c>(Container().givenVarels, q, 230, 40)->strength = 0.5;
  auto* l = Add<MLLeaky_c>(Container().leakyVarels, q, 250, 50, 1);
  l->resistance = 400;
  l->porosity = 0.25;
  // A rectangle, counter-clockwise from its longest side, as the core keeps
  // the corners of its area elements.
  Polygon_c* arel = AddPolygon({{600, 0}, {700, 0}, {700, 50}, {600, 50}}, "AREL");
  auto* e = Add<MLGiven_c>(Container().givenVarels, arel, 650, 25);
  e->strength = 0.125;
  e->SetLabel("e");
  ASSERT_TRUE(AddWellWithWarels(p, q));
  const std::vector<std::string> varels = Described();
  const std::string saved = Save(first);
  for (const char* block : {"varel\n  layer 1\n  top\n  polygon P\n  resistance\n", "varel\n  layer 1\n  bottom\n",
                            "  polygon Q\n  given const\n", "varel\n  layer 1\n  lkup off\n  polygon Q\n  leaky\n",
                            "arel\n  layer 1\n  top\n  given\n  600 0\n",
                            "warel\n  layer 1\n  polygon P\n  well\n"})
    EXPECT_NE(saved.find(block), std::string::npos) << block << "\n" << saved;

  // A new model: the core reset and an empty container read the file.
  core_reset();
  delete model_container;
  model_container = new ArrayContainer_c;
  RunFile(first);
  EXPECT_EQ(Container().PolygonCount(), 4);
  EXPECT_EQ(Described(), varels);
  ASSERT_EQ(Container().givenWells.all.count, 1);
  const auto* back = static_cast<GivenWell_c*>(Container().givenWells.all.items[0]);
  ASSERT_NE(back->FirstWarel(), nullptr);
  EXPECT_EQ(back->FirstWarel()->BoundaryIndex(), 1);
  ASSERT_NE(back->FirstWarel()->next, nullptr);
  EXPECT_EQ(back->FirstWarel()->next->BoundaryIndex(), 2);
  EXPECT_STREQ(back->FirstWarel()->next->GetPolygon()->Key(), "Q");
  EXPECT_EQ(Save(second), saved);
}

// The WARE module's orders, far field, overspecification, cut-off and
// powers shape the well-area elements: the block that holds them carries
// the settings that differ from a run's start, and the file read by a reset
// core saves again the same.
TEST_F(VarelModelFile, WellAreaElementsKeepTheModuleSettingsTheyWereMadeWith) {
  {
    std::ofstream settings(second);
    settings << "WARE\nTERM 8\nFTER 20\nFAR 3\nOVER 4\nR0 5\nPOWE 5 3\nRETU\nSWIT\nEND\n";
  }
  RunFile(second);
  AddSecondLayer();
  Polygon_c* p = AddPolygon(Square(0, 0, 100), "P");
  Polygon_c* q = AddPolygon(Square(200, 0, 100), "Q");
  // The resistivities the well-area elements take.
  AddAquitardZone();
  ASSERT_TRUE(AddWellWithWarels(p, q));
  const std::string saved = Save(first);
  EXPECT_NE(saved.find("warel\n  term 8\n  fter 20\n  far 3\n  over 4\n  r0 5\n  powe 5 3\n  layer 1\n"),
            std::string::npos)
      << saved;

  core_reset();
  delete model_container;
  model_container = new ArrayContainer_c;
  RunFile(first);
  EXPECT_EQ(Save(second), saved);
}
