// The model file: the frame of blocks, the given-flow block, what a
// selection writes, the report and a file that cannot be opened.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "bridge/core_calls.h"
#include "bridge/core_entry.h"
#include "command/main_menu.h"
#include "given/given.h"
#include "gui/model/Aquifer.h"
#include "gui/model/Density.h"
#include "gui/model/Polygon.h"
#include "gui/model/Well.h"
#include "model_fixture.h"
#include "plot/plot.h"

using namespace aem;

class ModelFile : public ModelTest {
 protected:
  // In the process's scratch folder (the tests' main makes it).
  std::filesystem::path path = std::filesystem::current_path() / "gui_model_file_test.dat";
  void TearDown() override {
    std::filesystem::remove(path);
    ModelTest::TearDown();
  }
  std::string Save(bool selected = false) {
    std::string report;
    report = Output([&] {
      EXPECT_TRUE(selected ? Container().WriteSelected(path.string(), "m.dat")
                           : Container().WriteModelFile(path.string(), "m.dat"));
    });
    lastReport = report;
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  std::string lastReport;
};

TEST_F(ModelFile, AModelWithoutElementsIsTheFramesThreeLines) {
  ASSERT_TRUE(given_uniform_flow_set(1, 2.5f, 30.0f));
  EXPECT_EQ(Save(), "  return\nswitch\n  end\n");
  EXPECT_NE(lastReport.find("Wrote 0 global aquifers the file 'm.dat'\n"), std::string::npos) << lastReport;
  EXPECT_NE(lastReport.find("Wrote 0 linesinks to the file 'm.dat'\n"), std::string::npos);
}

TEST_F(ModelFile, ThePreambleComesOnlyWithLayerOnesGlobalAquifer) {
  ASSERT_TRUE(given_uniform_flow_set(1, 2.5f, 30.0f));
  ASSERT_TRUE(core_aquifer_defaults_set(2, -50, 5, 10, 0.2));
  InfAquifer_c* second = Container().NewInfAquifer();
  second->ReadFromCore(2);
  Container().NewDensityPoint()->layer = 2;
  std::string text = Save();
  EXPECT_EQ(text.rfind("  return\naquifer\n  layer 2\n  global\n", 0), 0u) << text;
  EXPECT_EQ(text.find("given"), std::string::npos) << text;
  EXPECT_EQ(text.find("dblepoint"), std::string::npos) << text;
  Container().InitGlobalAquifer();
  text = Save();
  // After the global aquifers: a layer line of the given or density block
  // would make that layer one in use before its own aquifer is read.
  EXPECT_EQ(text.rfind("  return\naquifer\n  layer 1\n  global\n", 0), 0u) << text;
  EXPECT_NE(text.find("  0 0 0\n  return\ngiven\n  layer 1\n  uniflow 2.5 30\n return\n"), std::string::npos) << text;
  // The core's density settings follow the given block.
  EXPECT_NE(text.find(" return\nvdens\n  dblepoint"), std::string::npos) << text;
}

TEST_F(ModelFile, APondWithoutRainOrFlowIsTheWholeGivenBlock) {
  ASSERT_TRUE(given_pond_add({10.0f, 20.0f}, 5.0f, 0.25f));
  EXPECT_EQ(Written([](FILE* f) { Container().WriteGivenBlock(f); }),
            "given\n"
            "  layer 1\n"
            "  pond\n"
            "    10 20 5 0.25\n"
            " return\n");
}

TEST_F(ModelFile, SmallRatesKeepTheirValueAndOppositeRatesDoNotCancel) {
  ASSERT_TRUE(core_aquifer_defaults_set(2, -50, 5, 10, 0.2));
  ASSERT_TRUE(given_uniform_flow_set(2, 1.0e-7f, 0.0f));
  EXPECT_EQ(Written([](FILE* f) { Container().WriteGivenBlock(f); }),
            "given\n"
            "  layer 2\n"
            "  uniflow 1e-07 0\n"
            " return\n");
  ASSERT_TRUE(given_uniform_flow_set(2, -1.0f, 0.0f));
  ASSERT_TRUE(given_rain_set(1.0f, {0.0f, 0.0f}, 100.0f, 50.0f, 0.0f));
  const std::string text = Written([](FILE* f) { Container().WriteGivenBlock(f); });
  EXPECT_NE(text.find("  rain 1 0 0 100 50 0\n"), std::string::npos)
      << text;
  EXPECT_NE(text.find("  uniflow -1 0\n"), std::string::npos) << text;
}

TEST_F(ModelFile, TheBlocksFollowInTheirOrderAndAreaElementPolygonsStayOut) {
  Container().InitGlobalAquifer();
  Polygon_c* p = AddPolygon(Square(0, 0, 10), "P");
  AddPolygon(Square(0, 0, 10), "AREL");
  PolyAquifer_c* a = Container().NewPolyAquifer();
  a->SetPolygon(p);
  a->SetPoint(5, 5);
  a->SetPorosity(0.2);
  a->SetPorosityOn(1);
  Density_c* d = Container().NewDensityPoint();
  d->SetPoint(1, 1);
  const std::string text = Save();
  const std::size_t global = text.find("  global\n"), polygon = text.find("polygon\n  input P\n"),
                    inhomogeneity = text.find("  polygon P\n    por"), density = text.find("vdens\n  layer 1\n  input");
  ASSERT_NE(global, std::string::npos) << text;
  ASSERT_NE(polygon, std::string::npos) << text;
  ASSERT_NE(inhomogeneity, std::string::npos) << text;
  ASSERT_NE(density, std::string::npos) << text;
  EXPECT_LT(global, polygon);
  EXPECT_LT(polygon, inhomogeneity);
  EXPECT_LT(inhomogeneity, density);
  EXPECT_EQ(text.find("AREL"), std::string::npos);
  EXPECT_TRUE(text.ends_with("\nswitch\n  end\n"));
  EXPECT_NE(lastReport.find("Wrote 1 polygons to the file 'm.dat'"), std::string::npos) << lastReport;
  EXPECT_NE(lastReport.find("Wrote 1 poly-aquifers the file 'm.dat'"), std::string::npos);
  EXPECT_NE(lastReport.find("Wrote 1 density points the file 'm.dat'"), std::string::npos);
}

// What Save wrote is the model's text as Save leaves it saved: the file
// (here without a canvas, so without a window) and what it cannot carry;
// a save of the selection leaves the saved text alone.
TEST_F(ModelFile, TheTextSaveLeavesIsTheModelsTextAndTheFilesOwn) {
  Container().InitGlobalAquifer();
  Polygon_c* p = AddPolygon(Square(0, 0, 10), "P");
  PolyAquifer_c* a = Container().NewPolyAquifer();
  a->SetPolygon(p);
  a->SetPorosity(0.2);
  a->SetPorosityOn(1);
  const std::string text = Save();
  EXPECT_EQ(Container().WrittenModelText(), text);
  EXPECT_EQ(Container().ModelText(), text);
  a->SetPorosity(0.25);
  Save(true);
  EXPECT_EQ(Container().WrittenModelText(), text);
  EXPECT_NE(Container().ModelText(), text);
}

TEST_F(ModelFile, ASelectionWritesTheGlobalAquifersAndTheSelectedElementsOnly) {
  Container().InitGlobalAquifer();
  Polygon_c* p = AddPolygon(Square(0, 0, 10), "P");
  AddPolygon(Square(20, 0, 10), "Q");
  PolyAquifer_c* a = Container().NewPolyAquifer();
  a->SetPolygon(p);
  a->SetBaseOn(1);
  std::string text = Save(true);
  EXPECT_NE(text.find("  global\n"), std::string::npos);
  EXPECT_EQ(text.find("polygon"), std::string::npos) << text;
  EXPECT_TRUE(text.ends_with("\nswitch\n  end\n"));
  EXPECT_EQ(lastReport.find("linesinks"), std::string::npos);
  Container().TogglePolygonAt({25, 5});
  a->ToggleSelected();
  text = Save(true);
  EXPECT_NE(text.find("  input Q\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("  input P\n"), std::string::npos) << text;
  EXPECT_NE(text.find("  polygon P\n    base"), std::string::npos) << text;
  EXPECT_NE(lastReport.find("Wrote 1 polygons to the file 'm.dat'"), std::string::npos);
}

TEST_F(ModelFile, AFileThatCannotBeOpenedIsReportedAndNotWritten) {
  const std::string missing = (path.parent_path() / "no_such_directory" / "m.dat").string();
  bool written = true;
  std::string report;
  const std::string messages = Messages([&] { report = Output([&] { written = Container().WriteModelFile(missing); }); });
  EXPECT_FALSE(written);
  EXPECT_NE(messages.find("Could not open the file " + missing + " \n"), std::string::npos) << messages;
  EXPECT_TRUE(report.empty());
}

// The model file is staged as the core's files are: through a link that
// leads nowhere it is made at the link's target (the link stays), a folder
// is no file to write, and a file written whole leaves nothing beside it.
TEST_F(ModelFile, TheFileIsStagedBesideTheTargetOfItsLink) {
  namespace fs = std::filesystem;
  const fs::path store = path.parent_path() / "model_file_store";
  fs::remove_all(store);
  fs::create_directories(store / "folder");
  const fs::path link = store / "model.dat";
  fs::create_symlink("target.dat", link);
  std::string report;
  EXPECT_EQ(Messages([&] { report = Output([&] { EXPECT_TRUE(Container().WriteModelFile(link.string())); }); }), "");
  EXPECT_TRUE(fs::is_symlink(link));
  std::ifstream in(store / "target.dat");
  std::string first;
  EXPECT_TRUE(std::getline(in, first) && first == "  return");
  // Only the link, its target and the folder.
  EXPECT_EQ(std::distance(fs::directory_iterator(store), fs::directory_iterator()), 3);
  bool written = true;
  const std::string messages =
      Messages([&] { report = Output([&] { written = Container().WriteModelFile((store / "folder").string()); }); });
  EXPECT_FALSE(written);
  EXPECT_NE(messages.find("Could not open the file " + (store / "folder").string() + " \nIs a directory"),
            std::string::npos)
      << messages;
  EXPECT_TRUE(fs::is_empty(store / "folder"));
  fs::remove_all(store);
}

// A label is written as a command line carries it, a blank inside as "_";
// a string data point's label, which the core has no place for, is named
// among what the file cannot carry.
TEST_F(ModelFile, LabelsAreWrittenWithTheirBlanksAsUnderscores) {
  auto* well = AddWell<GivenWell_c>(Container().givenWells, 10, 20);
  well->strength = 100;
  well->radius = 0.2;
  well->SetLabel("pump two");
  EXPECT_EQ(well->Label(), "pump two");
  EXPECT_EQ(well->WrittenLabel(), "[pump_two]");
  // Typed with the blank's written form, the label is the same.
  well->SetLabel("pump_two");
  EXPECT_EQ(well->Label(), "pump two");
  EXPECT_EQ(Written([&](FILE* f) { well->WriteInput(f); }), "  10 20 100 0.2 [pump_two]\n");
  EXPECT_EQ(Container().LeftOutOfModelFile(), "");
}

// Open asks before it runs a file over a model that is not the start-up
// model: aquifer data typed into the AQUIFER module (a second layer, a
// base, a reference) make a model though no element exists.
TEST_F(ModelFile, TypedAquiferDataMakeAModelThatIsNotEmpty) {
  Container().NoteStartupModel();
  EXPECT_TRUE(Container().ModelIsEmpty());
  struct Case {
    const char* what;
    void (*change)();
  };
  const Case cases[] = {
      {"a second layer with its base", [] { ASSERT_TRUE(core_aquifer_defaults_set(2, -30.0, 10.0, 10.0, 0.2)); }},
      {"layer 1's base", [] {
         double base = 0, k = 0, h = 0, n = 0;
         core_aquifer_defaults_get(1, base, k, h, n);
         ASSERT_TRUE(core_aquifer_defaults_set(1, base - 30.0, k, h, n));
       }},
      {"the reference", [] { core_aquifer_reference_set(1, 12.0, {500100.0, 6000200.0}); }},
  };
  for (const Case& c : cases) {
    core_reset();
    Container().NoteStartupModel();
    ASSERT_TRUE(Container().ModelIsEmpty()) << c.what;
    c.change();
    EXPECT_FALSE(Container().ModelIsEmpty()) << c.what;
    // Project > New notes the reset core as the start-up model again.
    core_reset();
    Container().NoteStartupModel();
    EXPECT_TRUE(Container().ModelIsEmpty()) << c.what;
  }
}

// The title the model was given through TITL comes back through TITL; the
// title of a model that has none writes nothing.
TEST_F(ModelFile, TheModelsTitleIsWrittenThroughTitl) {
  EXPECT_EQ(Save(), "  return\nswitch\n  end\n");
  grid_title_set("River valley 2");
  EXPECT_EQ(Save(), "  return\ntitl\nRiver valley 2\nswitch\n  end\n");
  // A selection is no model of its own.
  EXPECT_EQ(Save(true).find("titl"), std::string::npos);
}
