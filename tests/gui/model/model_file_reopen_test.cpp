// A model typed into the core (a command file run as the console runs one),
// read into the element model and saved by the desktop, then opened again
// through the core after a reset: the same heads.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bridge/core_calls.h"
#include "bridge/core_calls_curvi.h"
#include "command/main_menu.h"
#include "command/units.h"
#include "framework/field.h"
#include "gui/TavroView.h"
#include "gui/curvi/CUStorage.h"
#include "gui/model/MLStorage.h"
#include "gui/model/Varel.h"
#include "gui/model/Warel.h"
#include "gui/model/Well.h"
#include "model_fixture.h"
#include "positions/model_origin.h"

using namespace aem;

namespace {

struct Probe {
  int layer;
  double x, y;
};

class ReopenedModel : public ModelTest {
 protected:
  // A folder of each test process's own: the cases run side by side.
  std::filesystem::path dir = std::filesystem::temp_directory_path() /
                              ("gui_model_file_reopen." + std::to_string(getpid()) + "." +
                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
  std::string reopenMessages;  // what opening the saved file showed
  std::string typedMessages;   // and what the typed model showed
  std::vector<int> typedCounts, reopenedCounts;  // the core's tables before the save and after the open
  std::string leftOut;                           // what Save's warning names
  // The solution file of the typed model is that of the saved file opened
  // again, byte for byte: every table of the core, every setting the files
  // carry.
  bool sameTables = false;
  void SetUp() override {
    ModelTest::SetUp();
    std::filesystem::create_directories(dir);
  }
  void TearDown() override {
    std::filesystem::remove_all(dir);
    core_reset();
    ModelTest::TearDown();
  }

  // The file run through the console of a view, as Project > Open runs one
  // (a view that was never set up stands in for the program's).
  // What the run showed (the console's lines and the "Error" boxes).
  static std::string RunFile(TavroView& view, const std::filesystem::path& path) {
    const std::size_t before = view.Console().Lines().size();
    std::string shown;
    shown += Output([&] { shown += Messages([&] { view.Console().RunLine(path.string()); }); });
    const std::vector<std::string>& lines = view.Console().Lines();
    for (std::size_t i = std::min(before, lines.size()); i < lines.size(); ++i) shown += lines[i] + "\n";
    return shown;
  }
  void Write(const std::vector<std::string>& lines, const std::filesystem::path& path) {
    std::ofstream out(path);
    for (const std::string& line : lines) out << line << "\n";
  }

  // The core's tables: the count of each kind of element it holds.
  static std::vector<int> Counts() {
    int strings = 0;
    core_string_count(strings);
    return {core_bn_polygon_count(),         core_aquifer_points_count(),     core_well_given_count(),
            core_well_head_count(),          core_well_multi_count(),         core_aquitard_resistance_count(),
            core_aquitard_leaky_count(),     core_aquitard_head_count(),      core_aquitard_mres_count(),
            core_aquitard_mhead_count(),     core_varel_resistance_count(),   core_varel_leaky_count(),
            core_varel_given_count(),        core_varel_mres_count(),         core_varel_storage_count(),
            core_arel_resis_count(),         core_arel_leaky_count(),         core_arel_given_count(),
            core_arel_mres_count(),          core_linesink_count(),           core_droot_count(),
            core_doublet_count(),            core_vden_point_count(),         core_given_pond_count(),
            strings};
  }

  // Two layers at map coordinates in uniform flow, with a reference point
  // in each.
  static std::vector<std::string> TwoLayersInUniformFlow() {
    return {"AQUI",
            "LAYE 1",
            "PERM 23.5",
            "THIC 13.7",
            "BASE 19.2",
            "LAYE 2",
            "PERM 4.6",
            "THIC 32.1",
            "BASE -16.6",
            "LAYE 1",
            "RETU",
            "GIVE",
            "UNIF 0.2 30",
            "RETU",
            "REFE",
            "LAYE 1",
            "497500 6000759 31.6",
            "LAYE 2",
            "497500 6000759 18.9",
            "RETU"};
  }

  static std::vector<float> Heads(const std::vector<Probe>& probes) {
    std::vector<float> heads;
    for (const Probe& p : probes) heads.push_back(field_head_sp(p.layer, position_in(PointDp(p.x, p.y))));
    return heads;
  }

  // Runs `work` with a view that stands in for the program's (its console
  // runs the files), then gives the program's objects back.
  template <class Work>
  static void InView(Work work) {
    ArrayContainer_c* container = model_container;
    MLStorage_c* store = ml_storage;
    {
      TavroView view;
      main_view = &view;
      work(view);
      main_view = nullptr;
      // The view would take the program's objects with it.
      model_container = nullptr;
      ml_storage = nullptr;
    }
    model_container = container;
    ml_storage = store;
    // The view took the curvilinear store with it.
    CreateCurviStore(10);
  }

  // The model's heads at the probes, then those of its saved file opened
  // again in a reset core, each solved and saved (in the working folder:
  // a name a command file gives holds 80 characters); `text` the saved file.
  void SaveAndReopen(const std::vector<std::string>& start, const std::vector<std::string>& model,
                     const std::vector<Probe>& probes, std::vector<float>& typed, std::vector<float>& reopened,
                     std::string& text) {
    core_reset();
    std::vector<std::string> solved = start;
    solved.insert(solved.end(), model.begin(), model.end());
    solved.push_back("SOLV");
    for (const char* line : {"SAVE", "S", "typed.sol", "SWITCH", "END"}) solved.push_back(line);
    std::filesystem::remove("typed.sol");
    std::filesystem::remove("reopened.sol");
    Write(solved, dir / "typed.cmd");
    Write({"SOLV", "SAVE", "S", "reopened.sol"}, dir / "solve.cmd");
    const std::filesystem::path saved = dir / "saved model.dat";
    InView([&](TavroView& view) {
      typedMessages = RunFile(view, dir / "typed.cmd");
      typed = Heads(probes);
      typedCounts = Counts();
      Container().FromTavro(true);
      leftOut = Container().LeftOutOfModelFile();
      Output([&] { EXPECT_TRUE(Container().WriteModelFile(saved.string(), "saved model.dat")); });
      core_reset();
      reopenMessages = RunFile(view, saved);
      RunFile(view, dir / "solve.cmd");
      reopened = Heads(probes);
      reopenedCounts = Counts();
    });
    text = ReadAll(saved);
    const std::string typedSolution = ReadAll("typed.sol");
    sameTables = !typedSolution.empty() && typedSolution == ReadAll("reopened.sol");
  }
  // The lines of what a run showed that refused a command (the warnings of
  // a solve left out).
  static std::string RefusalLines(const std::string& shown) {
    std::istringstream in(shown);
    std::string refusals;
    for (std::string line; std::getline(in, line);)
      for (const char* word : {"ILLEGAL", "MISSING", "NOT STORED", "EXCEEDED", "MUST", "NOT EQUAL"})
        if (line.find("+++") != std::string::npos && line.find(word) != std::string::npos) {
          refusals += line + "\n";
          break;
        }
    return refusals;
  }
  // The "+++" lines of what a run showed.
  static std::string ErrorLines(const std::string& shown) {
    std::istringstream in(shown);
    std::string errors;
    for (std::string line; std::getline(in, line);)
      if (line.find("+++") != std::string::npos) errors += line + "\n";
    return errors;
  }
  // The saved file opened again is the model saved: no command refused, the
  // same tables (the solution files byte for byte), nothing named as left
  // out, the same heads.
  void ExpectTheSameModel(const std::vector<float>& typed, const std::vector<float>& reopened,
                          const std::string& text) const {
    EXPECT_EQ(RefusalLines(reopenMessages), "") << text << reopenMessages;
    EXPECT_EQ(reopenedCounts, typedCounts) << text;
    EXPECT_TRUE(sameTables) << text;
    EXPECT_EQ(leftOut, "");
    ASSERT_EQ(typed.size(), reopened.size());
    for (size_t i = 0; i < typed.size(); ++i)
      EXPECT_NEAR(reopened[i], typed[i], 1e-5 * std::max(1.0f, std::abs(typed[i]))) << "probe " << i << "\n" << text;
  }
  // The model typed (`model` after two layers in uniform flow), solved and
  // its solution file saved; then, in the desktop, `change(false)` edits an
  // element and the desktop sends its model, `change(true)` edits it back
  // and the desktop sends it again (the desktop reads the core's model back
  // after each send, as it does after an edit): the core's solution file
  // after the edit and back is the one saved before, byte for byte, the
  // tables hold as many elements, no send showed an error line.
  template <class Change>
  void ExpectAnEditAndBackToKeepTheCoresModel(const std::vector<std::string>& model, Change change) {
    std::vector<std::string> typed = TwoLayersInUniformFlow();
    typed.insert(typed.end(), model.begin(), model.end());
    for (const char* line : {"SOLV", "SAVE", "S", "before.sol", "SWITCH", "END"}) typed.push_back(line);
    std::filesystem::remove("before.sol");
    std::filesystem::remove("after.sol");
    Write(typed, dir / "typed.cmd");
    Write({"SOLV", "SAVE", "S", "after.sol", "SWITCH", "END"}, dir / "save.cmd");
    std::vector<int> counts, afterCounts;
    std::string shown;
    InView([&](TavroView& view) {
      core_reset();
      typedMessages = RunFile(view, dir / "typed.cmd");
      counts = Counts();
      Container().FromTavro(true);
      for (const bool back : {false, true}) {
        change(back);
        shown += Output([&] { shown += Messages([&] { Container().ToTavro(); }); });
        Container().FromTavro(true);
      }
      RunFile(view, dir / "save.cmd");
      afterCounts = Counts();
    });
    EXPECT_EQ(RefusalLines(typedMessages), "") << typedMessages;
    EXPECT_EQ(ErrorLines(shown), "") << shown;
    EXPECT_EQ(afterCounts, counts);
    const std::string saved = ReadAll("before.sol");
    EXPECT_FALSE(saved.empty());
    EXPECT_TRUE(saved == ReadAll("after.sol"));
    std::filesystem::remove("before.sol");
    std::filesystem::remove("after.sol");
  }
  // A polygon of four nodes at map coordinates, `dx` east of the first.
  static std::vector<std::string> Quadrangle(const std::string& key, double dx) {
    const auto node = [dx](double x, double y) {
      std::ostringstream text;
      text.precision(10);
      text << x + dx << " " << y;
      return text.str();
    };
    return {"POLY",
            "INPU " + key,
            node(500104, 6000327),
            node(499942, 6000369),
            node(499907, 6000258),
            node(500047, 6000224),
            "RETURN"};
  }
  // The desktop's resistance varel of a label.
  static MLRes_c* ResistanceVarel(const std::string& label) {
    for (int i = 0; i < Container().resVarels.all.count; ++i)
      if (ML_c* varel = Container().resVarels.all.items[i]; varel->Label() == label)
        return static_cast<MLRes_c*>(varel);
    return nullptr;
  }
  static std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
};

}  // namespace

// Each model lost or altered something in the saved file: a wall's TIP
// elements came back as straight CU elements, the model time as 0, and a
// density point in a lower layer made that layer one in use before the
// layers above it were read, so that leaving the AQUIFER module refused the
// layers' bases and the rest of the file ran in the wrong module.
TEST_F(ReopenedModel, ASavedModelOpensAgainWithTheSameHeads) {
  const std::vector<std::string> aquifer = {"AQUI", "LAYE 1", "PERM 15", "THIC 20", "BASE 5", "RETU",
                                            "GIVE", "LAYE 1", "UNIF 0.8 30", "RETU",
                                            "REFE", "LAYE 1", "498243 6001231.68 40", "RETU"};
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    std::vector<Probe> probes;
    const char* written;  // a line the saved file holds
  };
  const Case cases[] = {
      {"a leaky wall ending in TIP elements",
       {"STRING", "INPU W3", "TIP", "499379.88 5999476.42", "499446.78 5999656.26", "TIP",
        "499544.99 5999822.52", "RETURN", "RETU", "CURE", "LAYE 1", "STRI W3", "DOF 3", "LEAK",
        "BOUNDARY", "499379.88 5999476.42 2651.17 1 0.3", "RETURN", "RETU"},
       {{1, 499420.0, 5999600.0}, {1, 499470.0, 5999640.0}, {1, 499600.0, 5999900.0}},
       "  tip\n"},
      {"a transient well at the model time 45",
       {"WELL", "LAYE 1", "TWEL", "498535.64 6001115.15 [pump_one]", "-71.25 0.43 29 0.00025314", "RETU",
        "TIME 45"},
       {{1, 498540.0, 6001120.0}, {1, 498600.0, 6001000.0}},
       "time 45\n"},
      {"a density point in the third of three layers",
       {"AQUI", "LAYE 2", "PERM 3.85", "THIC 38.48", "BASE -39.97", "LAYE 3", "PERM 12.66", "THIC 8.79",
        "BASE -50.78", "RETU", "REFE", "LAYE 2", "495502 6001874.95 -9.73", "LAYE 3", "495502 6001874.95 -43.01",
        "RETU", "VDEN", "LAYE 3", "INPU", "497504.72 6001546.72 -44.04 1007.66", "RETU", "WELL", "LAYE 2", "GIVE",
        "498168 6001987 300 0.3", "RETU"},
       {{1, 498100.0, 6001900.0}, {2, 498168.0, 6002000.0}, {3, 497600.0, 6001500.0}},
       "    base -50.78\n"},
  };
  for (const Case& c : cases) {
    std::vector<float> typed, reopened;
    std::string text;
    SaveAndReopen(aquifer, c.lines, c.probes, typed, reopened, text);
    EXPECT_NE(text.find(c.written), std::string::npos) << c.what << "\n" << text;
    ASSERT_EQ(typed.size(), reopened.size());
    for (size_t i = 0; i < typed.size(); ++i)
      EXPECT_NEAR(reopened[i], typed[i], 1e-4 * std::max(1.0f, std::abs(typed[i])))
          << c.what << ": probe " << i << "\n" << text;
  }
}

// A double-root element with poles is written with its count of control
// points ahead of its poles: the file opens again without the message that
// the poles need more control points than the module's count.
TEST_F(ReopenedModel, ADoubleRootElementWithPolesOpensAgainWithoutAMessage) {
  const std::vector<std::string> model = {"DROO", "LAYE 1", "CONT 9", "POLE 2 2", "DELT 0.24", "CRAC",
                                          "500025.51 6001505.78 500092 6001696.71 277.7 0.69 0.3 9 [crack one]",
                                          "RETU"};
  std::vector<float> typed, reopened;
  std::string text;
  SaveAndReopen({}, model, {{1, 500100.0, 6001600.0}}, typed, reopened, text);
  EXPECT_NE(text.find("  cont 9\n  pole 2 2\n"), std::string::npos) << text;
  EXPECT_EQ(reopenMessages.find("CONTROL POINTS MUST BE"), std::string::npos) << reopenMessages;
  EXPECT_NEAR(reopened[0], typed[0], 1e-4 * std::max(1.0f, std::abs(typed[0])));
}

// Every kind of element the front end holds, each optional parameter of its
// data line and the module settings that change results set to a value
// other than its default: the saved file opened again gives the same
// tables (the count of each kind the core holds) and the same heads at the
// element, without density points and with them.  What a line cannot carry
// (a storage varel's series, doublets typed in a model without zones while
// the core makes its doublets itself) is named in Save's warning instead.
TEST_F(ReopenedModel, EveryKindWithItsOptionalParametersSetOpensAgainWithTheSameHeads) {
  const std::vector<std::string> aquifer = {"AQUI", "PERM 15", "THIC 20", "BASE 5", "RETU",
                                            "GIVE", "UNIF 0.8 30", "RETU", "REFE", "-3000 0 40", "RETU"};
  const std::vector<std::string> density = {"VDEN", "INPU", "-0.72 502.14 1.17 1011.2",
                                            "-300.5 -800.25 2.5 1004.5", "RETURN", "RETU"};
  const char* const corners = "-658 -537 -602 -555 -576 -507 -649 -484";
  const std::vector<Probe> atArel = {{1, -620.0, -520.0}, {1, -500.0, -400.0}};
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    std::vector<Probe> probes;
    const char* written = "";  // settings the file must hold (the heads show little of them)
    const char* named = nullptr;  // what Save's warning names instead of writing it
    // The file holds the model in another order than it was typed (the
    // front end turns a polygon counterclockwise, writes a zone's data kind
    // by kind and the aquitard data block by block): its tables hold the
    // same elements, numbered otherwise.
    bool reordered = false;
  };
  const Case cases[] = {
      {"a multi-resistance area element on top with its thickness",
       {"AREL", "TOP", "MRES", std::string(corners) + " 11 178 40.1 39.4 43.6 20 [a1]", "RETU"}, atArel},
      {"a resistance area element at the bottom with its thickness",
       {"AREL", "BOTT", "RESI", std::string(corners) + " 150 38.5 12 [a2]", "RETU"}, atArel},
      {"a leaky area element with its porosity", {"AREL", "LEAK", std::string(corners) + " 250 0.27 [a3]", "RETU"},
       atArel},
      {"a given area element", {"AREL", "GIVE", std::string(corners) + " -0.0012 [a4]", "RETU"}, atArel},
      {"area elements with the module's far factors",
       {"AREL", "RARF 3", "SBFA 2.5", "RESI", std::string(corners) + " 150 38.5 12 [a5]", "RETU"}, atArel,
       "arel\n  rarf 3\n  sbfa 2.5\n  return\n"},
      {"a head line-sink with the module's far factor",
       {"LINE", "SBFA 3", "HEAD", "-200 300 200 350 38.2 [river]", "RETU"}, {{1, 0.0, 330.0}, {1, 0.0, 360.0}},
       "linesink\n  sbfa 3\n"},
      {"a resistance line-sink with its width",
       {"LINE", "RESI", "-200 300 200 350 20 38.2 4.5 [ditch]", "RETU"}, {{1, 0.0, 330.0}, {1, 0.0, 360.0}}},
      {"a double-root crack with the module's control points and poles",
       {"DROO", "CONT 1", "POLE 0 1", "DELT 0.238843", "CRAC", "100 -200 300 -150 277.7 0.69 0.3 [crack]", "RETU"},
       {{1, 200.0, -170.0}, {1, 200.0, -240.0}}},
      {"wells entered with a discharge factor and the module's far factor",
       {"WELL", "FACT 2.5", "SBFA 300", "GIVE", "400 0 500 0.45 [given]", "RETU"}, {{1, 400.6, 0.0}, {1, 300.0, 0.0}},
       "  400 0 1250 0.45 [given]\n"},
      {"doublets of another order",
       {"DOUB", "ORDE 4", "ELEM", "200 -200", "300 -200", "300 -100", "200 -100", "RETU"},
       {{1, 250.0, -150.0}, {1, 320.0, -150.0}}, "", "2 doublet(s) typed in a model without zones"},
      {"resistance varels with their thicknesses",
       {"POLY", "INPU VA", "300 0", "400 0", "400 100", "300 100", "RETURN", "RETU", "VARE", "POLY VA", "RESI",
        "320 20 100 25 6.5 [r1]", "370 60 100 24 7.5 [r2]", "RETU"},
       {{1, 350.0, 50.0}, {1, 450.0, 50.0}}},
      {"leaky varels with their porosities",
       {"POLY", "INPU VA", "300 0", "400 0", "400 100", "300 100", "RETURN", "RETU", "VARE", "POLY VA", "LEAK",
        "320 20 100 0.27 [l1]", "370 60 100 0.21 [l2]", "RETU"},
       {{1, 350.0, 50.0}, {1, 450.0, 50.0}}},
      {"doublets with the module's far field",
       {"DOUB", "FAR 1.2", "TERM 4", "MINT 2", "ELEM", "200 -200", "300 -200", "300 -100", "200 -100", "RETU"},
       {{1, 250.0, -150.0}, {1, 420.0, -150.0}}, "doublet\n  tole 1e-08\n  far 1.2\n  term 4\n  mint 2\n  return\n",
       "2 doublet(s) typed in a model without zones"},
      {"varels with the module's far field",
       {"POLY", "INPU VA", "300 0", "400 0", "400 100", "300 100", "RETURN", "RETU", "VARE", "FAR 1.2", "TERM 4",
        "POLY VA", "RESI", "320 20 100 25 6.5 [r1]", "370 60 100 24 7.5 [r2]", "RETU"},
       {{1, 350.0, 50.0}, {1, 460.0, 50.0}}, "  far 1.2\n"},
      {"varels in the exact mode",
       {"POLY", "INPU VA", "300 0", "400 0", "400 100", "300 100", "RETURN", "RETU", "VARE", "EXAC", "APTE 6",
        "POLY VA", "RESI", "320 20 100 25 6.5 [r1]", "370 60 100 24 7.5 [r2]", "RETU"},
       {{1, 350.0, 50.0}, {1, 460.0, 50.0}}, "  apte 6\n  exac\n"},
      {"wells with their radii",
       {"WELL", "GIVE", "400 0 500 0.45 [given]", "HEAD", "600 100 37.5 0.35 [head]", "RETU"},
       {{1, 400.6, 0.0}, {1, 600.4, 100.0}}},
      {"a curvilinear head string with its own orders and the module's superblock factors",
       {"STRING", "INPU W4", "TIP", "-300 -400", "-250 -390", "CU", "-200 -380", "-150 -390", "TIP", "-100 -400",
        "RETURN", "RETU", "CURE", "SBFA 2", "SBTR 10", "OVER 3", "DOF 4", "STRI W4", "HEAD", "BOUNDARY",
        "-300 -400 38.5 2.5", "RETURN", "RETU"},
       {{1, -200.0, -370.0}, {1, -200.0, -300.0}}, "curel\n  sbfa 2\n  sbtr 10\n  return\n"},
      {"aquitard resistivities with their deltas, taken by resistance varels",
       {"POLY", "INPU VA", "300 0", "400 0", "400 100", "300 100", "RETURN", "RETU", "ATAR", "POLY VA", "DELT 0.5",
        "RRES", "320 20 4 [p1]", "380 80 5 [p2]", "350 50 4.5 [p3]", "RETU", "VARE", "POLY VA", "RESI", "320 20 25 [r1]",
        "370 60 24 [r2]", "RETU"},
       {{1, 350.0, 50.0}, {1, 450.0, 50.0}}, "atard\n  supp off\n  return\n"},
      {"an aquifer zone with its own permeability, thickness and base",
       {"AQUI", "POLY", "INPU LENS", "0 400", "0 700", "400 700", "400 400", "RETURN", "PERM 200 550 45",
        "THIC 200 550 25", "BASE 200 550 2", "RETU"},
       {{1, 200.0, 550.0}, {1, -100.0, 550.0}}, "", nullptr, true},
      {"a multi-aquifer well through two layers",
       {"AQUI", "LAYE 2", "PERM 5", "THIC 20", "BASE -30", "LAYE 1", "RETU", "REFE", "LAYE 2", "-3000 0 41", "RETU",
        "WELL", "LAYE 1", "MULT 2", "400 0 500 0.45 [multi]", "RETU"},
       {{1, 400.6, 0.0}, {2, 400.6, 0.0}, {1, 300.0, 0.0}}},
      {"a curvilinear resistance string", 
       {"STRING", "INPU W5", "TIP", "-300 -400", "-250 -390", "CU", "-200 -380", "-150 -390", "TIP", "-100 -400",
        "RETURN", "RETU", "CURE", "STRI W5", "DOF 3", "RESI", "BOUNDARY", "-300 -400 50 38.2 3", "RETURN", "RETU"},
       {{1, -200.0, -370.0}, {1, -200.0, -300.0}}},
      {"aquitard leakage resistivities with their deltas, taken by leaky varels",
       {"POLY", "INPU VA", "300 0", "400 0", "400 100", "300 100", "RETURN", "RETU", "ATAR", "POLY VA", "DELT 0.25",
        "LRES", "320 20 300 [q1]", "380 80 350 [q2]", "350 50 320 [q3]", "RETU", "VARE", "POLY VA", "LEAK",
        "320 20 0.27 [l1]", "370 60 0.21 [l2]", "RETU"},
       {{1, 350.0, 50.0}, {1, 450.0, 50.0}}, "atard\n  supp off\n  return\n"},
      {"aquitard heads and multi-resistivities with their pairs, taken by multi-resistance varels",
       {"POLY", "INPU VA", "300 0", "400 0", "400 100", "300 100", "RETURN", "RETU", "ATAR", "POLY VA", "DELT 0.5",
        "FHEA", "320 20 38.5", "380 80 39.5", "350 50 39", "MRES", "320 20 [m1]", "100 38", "200 39.5", "RETURN",
        "380 80 [m2]", "120 38.2", "180 39.1", "RETURN", "RETU", "VARE", "POLY VA", "MRES", "320 20 25 [v1]",
        "370 60 24 [v2]", "RETU"},
       {{1, 350.0, 50.0}, {1, 450.0, 50.0}}, "atard\n  supp off\n  return\n", nullptr, true},
      {"curvilinear given and left-discharge strings with their widths",
       {"STRING", "INPU W6", "TIP", "-300 -400", "-250 -390", "CU", "-200 -380", "-150 -390", "TIP", "-100 -400",
        "RETURN", "INPU W7", "TIP", "-300 -500", "-250 -490", "CU", "-200 -480", "-150 -490", "TIP", "-100 -500",
        "RETURN", "RETU", "CURE", "STRI W6", "GIVE", "BOUNDARY", "-300 -400 0.02 2.5", "RETURN", "STRI W7", "LDIS",
        "BOUNDARY", "-300 -500 0.01 1.5", "RETURN", "RETU"},
       {{1, -200.0, -370.0}, {1, -200.0, -440.0}}},
      {"an aquifer zone with doublets of another order and overspecification",
       {"AQUI", "ORDE 4", "OVER 3", "POLY", "INPU LENS", "0 400", "0 700", "400 700", "400 400", "RETURN",
        "PERM 200 550 45", "PORO 200 550 0.21", "RETU"},
       {{1, 200.0, 550.0}, {1, -100.0, 550.0}}, "  order 4\n  overspec 3\n"},
      {"a pond", {"GIVE", "POND", "350 50 60 0.002", "RETU"}, {{1, 350.0, 50.0}, {1, 450.0, 50.0}}},
      {"a storage varel",
       {"NSTE 2", "POLY", "INPU VA", "300 0", "400 0", "400 100", "300 100", "RETURN", "RETU", "VARE", "POLY VA",
        "STOR", "350 50 [s1]", "0.1 0.001", "0.2 0.002", "0.2 0.002", "RETU"},
       {{1, 350.0, 50.0}, {1, 450.0, 50.0}}, "", "1 storage varel(s) with their yields and rates per time step"},
  };
  for (const bool withDensity : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (withDensity ? ", with density points" : ""));
      std::vector<std::string> lines = c.lines;
      if (withDensity) lines.insert(lines.end(), density.begin(), density.end());
      std::vector<float> typed, reopened;
      std::string text;
      SaveAndReopen(aquifer, lines, c.probes, typed, reopened, text);
      EXPECT_NE(text.find(c.written), std::string::npos) << text;
      if (c.named == nullptr) {
        EXPECT_TRUE(sameTables || c.reordered) << text;
        EXPECT_EQ(reopenedCounts, typedCounts) << text;
        EXPECT_EQ(leftOut, "");
      } else {
        EXPECT_NE(leftOut.find(c.named), std::string::npos) << leftOut;
      }
      // The model's elements were all taken at entry (the aquifer alone
      // holds none).
      EXPECT_GT(std::count_if(typedCounts.begin(), typedCounts.end(), [](int n) { return n > 0; }), 0) << text;
      ASSERT_EQ(typed.size(), reopened.size());
      for (size_t i = 0; i < typed.size(); ++i)
        EXPECT_NEAR(reopened[i], typed[i], 1e-5 * std::max(1.0f, std::abs(typed[i]))) << "probe " << i << "\n" << text;
    }
  }
}

// A varel entered after EXTR ON, which the core keeps out of its
// equations, is written after "  extr on": the file opened again gives the
// same tables and heads (written as an ordinary varel it took a row of
// its own and moved the heads).
TEST_F(ReopenedModel, AVarelSwitchedOutOfTheEquationsStaysSo) {
  const std::vector<std::string> aquifer = {"AQUI",        "PERM 15", "THIC 20", "BASE 5",     "RETU", "GIVE",
                                            "UNIF 0.8 30", "RETU",    "REFE",    "-3000 0 40", "RETU"};
  const std::vector<std::string> model = {"POLY",    "INPU VA",
                                          "300 0",   "400 0",
                                          "400 100", "300 100",
                                          "RETURN",  "RETU",
                                          "VARE",    "POLY VA",
                                          "RESI",    "320 20 100 25 6.5 [r1]",
                                          "EXTR ON", "370 60 100 24 7.5 [r2]",
                                          "RETU"};
  std::vector<float> typed, reopened;
  std::string text;
  SaveAndReopen(aquifer, model, {{1, 350.0, 50.0}, {1, 450.0, 50.0}}, typed, reopened, text);
  EXPECT_NE(text.find("  320 20 100 25 6.5 [r1]\n  extr on\n  370 60 100 24 7.5 [r2]\n"), std::string::npos) << text;
  ExpectTheSameModel(typed, reopened, text);
}

// The measured heads of the AQUIFER module, which no element of the front
// end carries, and its SOLV switch turned off: the file enters them again
// group by group, each point after the DELT it was entered with (the
// RETURN that ends the points leaves the module), so that the solution
// file of the session is that of the file.
TEST_F(ReopenedModel, MeasuredHeadsAndTheZoneConstantsSwitchOpenAgain) {
  const std::vector<std::string> aquifer = {"AQUI",        "PERM 15", "THIC 20", "BASE 5",     "RETU", "GIVE",
                                            "UNIF 0.8 30", "RETU",    "REFE",    "-3000 0 40", "RETU"};
  const std::vector<std::string> model = {"POLY",
                                          "INPU FIELD",
                                          "499000 6000000",
                                          "500000 6000000",
                                          "500000 6001000",
                                          "499000 6001000",
                                          "RETURN",
                                          "POLY",
                                          "INPU LENS",
                                          "499400 6000400",
                                          "499600 6000400",
                                          "499600 6000600",
                                          "499400 6000600",
                                          "RETURN",
                                          "AQUI",
                                          "SOLV OFF",
                                          "POLY LENS",
                                          "PERM 499500 6000500 45",
                                          "POLY FIELD",
                                          "MHEA",
                                          "499200 6000200 41.2 [well_one]",
                                          "DELT 0.5",
                                          "499800 6000800 40.9",
                                          "499500 6000700 41.05",
                                          "RETURN"};
  std::vector<float> typed, reopened;
  std::string text;
  SaveAndReopen(aquifer, model, {{1, 499500.0, 6000500.0}, {1, 499300.0, 6000500.0}}, typed, reopened, text);
  EXPECT_EQ(RefusalLines(typedMessages), "") << typedMessages;
  for (const char* written :
       {"  poly FIELD\n  mhea\n  delt 0\n   499200 6000200 41.2 [well_one]\n  delt 0.5\n", "  solv off\n"})
    EXPECT_NE(text.find(written), std::string::npos) << written << "\n" << text;
  ExpectTheSameModel(typed, reopened, text);
}

// Varel contours whose strengths parameter-estimation points fix: leaky
// varels with points taking the heads of the layer above, resistance varels
// with their heads and thicknesses and points taking those of two layers,
// and a contour of estimation points alone.  The saved file enters them
// again as they were typed (PARE ON, the varels, EXTR ON, each point after
// the layer whose head it takes): the same tables, every estimation point
// with its layer and head (the solution file of the session is that of the
// file, byte for byte), the same heads, nothing named as left out.
TEST_F(ReopenedModel, VarelsOfParameterEstimationOpenAgainWithTheirPoints) {
  const std::vector<std::string> aquifer = TwoLayersInUniformFlow();
  const std::vector<std::string> model = {
      "POLY", "INPU LEAKY_FIT", "501104 6000327", "500942 6000369", "500907 6000258", "501047 6000224", "RETURN",
      "POLY", "INPU RESIST_FIT", "502104 6000327", "501942 6000369", "501907 6000258", "502047 6000224", "RETURN",
      "POLY", "INPU POINTS_ONLY", "503104 6000327", "502942 6000369", "502907 6000258", "503047 6000224", "RETURN",
      // Leaky varels between layers 1 and 2, fitted to heads of layer 1.
      "VARE", "LAYE 1", "PARE ON", "POLY LEAKY_FIT", "LEAK", "500980.25 6000310.5 [leak_a]", "501000 6000290",
      "500960 6000320", "EXTR ON", "LAYE 1", "500985.5 6000305.25 31.05", "501005 6000280 30.95", "500955 6000330 31.2",
      "PARE OFF", "LAYE 1", "RETU",
      // Resistance varels at the bottom of layer 1.
      "VARE", "LAYE 1", "BOTT", "PARE ON", "POLY RESIST_FIT", "RESI", "501980 6000310 30.5 2.5 [res_a]",
      "502000 6000290 30.4", "501960 6000320 30.6 3", "EXTR ON", "LAYE 1", "501985 6000305 31", "502005 6000280 30.9",
      "501955 6000330 31.2", "PARE OFF", "TOP", "LAYE 1", "RETU",
      // Estimation points alone.
      "VARE", "LAYE 1", "PARE ON", "POLY POINTS_ONLY", "LEAK", "EXTR ON", "LAYE 2", "503000 6000300 18.95", "PARE OFF",
      "LAYE 1", "RETU"};
  const std::vector<Probe> probes = {
      {1, 500990.0, 6000300.0}, {2, 500990.0, 6000300.0}, {1, 501990.0, 6000300.0}, {1, 499500.0, 6000500.0}};
  std::vector<float> typed, reopened;
  std::string text;
  SaveAndReopen(aquifer, model, probes, typed, reopened, text);
  EXPECT_EQ(RefusalLines(typedMessages), "") << typedMessages;
  EXPECT_EQ(core_varel_estimation_point_count(), 7);
  for (const char* written : {"  pare on\n  poly LEAKY_FIT\n  leak\n", "  extr on\n  laye 1\n",
                              "  laye 2\n   503000 6000300 18.95\n  pare off\n"})
    EXPECT_NE(text.find(written), std::string::npos) << written << "\n" << text;
  ExpectTheSameModel(typed, reopened, text);
  // Save As (Selected), which carries no contour the core writes, names
  // the selected varels of such contours as left out.
  Container().FromTavro(true);
  ASSERT_EQ(Container().leakyVarels.all.count, 3);
  EXPECT_EQ(Container().LeftOutOfModelFile(true), "");
  for (int i = 0; i < Container().leakyVarels.all.count; ++i)
    Container().SelectElement(Container().leakyVarels.all.items[i]);
  EXPECT_EQ(Container().LeftOutOfModelFile(true), "  3 varel(s) of contours fixed by parameter-estimation points\n");
  const std::filesystem::path selected = dir / "selected.dat";
  Output([&] { EXPECT_TRUE(Container().WriteSelected(selected.string(), "selected.dat")); });
  EXPECT_EQ(ReadAll(selected).find("500980.25"), std::string::npos) << ReadAll(selected);
}

// An ordinary varel edited in the desktop sends the desktop's varels to
// the core again: the contours whose strengths parameter-estimation points
// fix, which the desktop's varels have no room for, stay as they were typed
// (once they lost their points, and their varels came back as ordinary
// ones with no resistance).  The varel is edited and edited back: the
// core's solution file is the one saved before the edits, byte for byte,
// with the same estimation points and heads.
TEST_F(ReopenedModel, EditingAnOrdinaryVarelKeepsTheContoursOfParameterEstimation) {
  const std::vector<std::string> typed = {
      "AQUI", "LAYE 1", "PERM 23.5", "THIC 13.7", "BASE 19.2", "LAYE 2", "PERM 4.6", "THIC 32.1", "BASE -16.6",
      "LAYE 1", "RETU", "GIVE", "UNIF 0.2 30", "RETU", "REFE", "LAYE 1", "497500 6000759 31.6", "LAYE 2",
      "497500 6000759 18.9", "RETU", "POLY", "INPU ORDINARY ZONE", "500104 6000327", "499942 6000369", "499907 6000258",
      "500047 6000224", "RETURN", "POLY", "INPU LEAKY_FIT", "501104 6000327", "500942 6000369", "500907 6000258",
      "501047 6000224", "RETURN", "POLY", "INPU RESIST_FIT", "502104 6000327", "501942 6000369", "501907 6000258",
      "502047 6000224", "RETURN", "POLY", "INPU POINTS_ONLY", "503104 6000327", "502942 6000369", "502907 6000258",
      "503047 6000224", "RETURN",
      // The ordinary resistance varels the desktop edits.
      "VARE", "LAYE 1", "POLY ORDINARY ZONE", "RESI", "499980 6000310 30.2 40 [plain a]", "500000 6000290 30.1 35",
      "RETU",
      // Leaky varels fitted to heads of layer 1, resistance varels at the
      // bottom of layer 1 fitted to heads of layers 1 and 2, and a contour
      // of estimation points alone.
      "VARE", "LAYE 1", "PARE ON", "POLY LEAKY_FIT", "LEAK", "500980.25 6000310.5 [leak_a]", "501000 6000290",
      "500960 6000320", "EXTR ON", "LAYE 1", "500985.5 6000305.25 31.05", "501005 6000280 30.95", "500955 6000330 31.2",
      "PARE OFF", "LAYE 1", "RETU", "VARE", "LAYE 1", "BOTT", "PARE ON", "POLY RESIST_FIT", "RESI",
      "501980 6000310 30.5 2.5 [res_a]", "502000 6000290 30.4", "501960 6000320 30.6 3", "EXTR ON", "LAYE 1",
      "501985 6000305 31", "502005 6000280 30.9", "501955 6000330 31.2", "PARE OFF", "TOP", "LAYE 1", "RETU", "VARE",
      "LAYE 1", "PARE ON", "POLY POINTS_ONLY", "LEAK", "EXTR ON", "LAYE 2", "503000 6000300 18.95", "PARE OFF",
      "LAYE 1", "RETU", "SOLV", "SAVE", "S", "before.sol", "SWITCH", "END"};
  const std::vector<Probe> probes = {{1, 500990.0, 6000300.0},
                                     {2, 500990.0, 6000300.0},
                                     {1, 501990.0, 6000300.0},
                                     {1, 499990.0, 6000300.0},
                                     {1, 499500.0, 6000500.0}};
  std::filesystem::remove("before.sol");
  std::filesystem::remove("after.sol");
  Write(typed, dir / "typed.cmd");
  Write({"SOLV", "SWITCH", "END"}, dir / "solve.cmd");
  Write({"SOLV", "SAVE", "S", "after.sol", "SWITCH", "END"}, dir / "save.cmd");
  std::vector<float> before, edited, after;
  int points = 0, editedPoints = 0, afterPoints = 0, estimated = 0;
  std::vector<int> counts, afterCounts;
  std::string shown;
  InView([&](TavroView& view) {
    core_reset();
    typedMessages = RunFile(view, dir / "typed.cmd");
    before = Heads(probes);
    points = core_varel_estimation_point_count();
    counts = Counts();
    Container().FromTavro(true);
    ASSERT_EQ(Container().resVarels.all.count, 5);
    // The desktop's ordinary resistance varel labelled "plain a".
    const auto find = []() -> MLRes_c* {
      for (int i = 0; i < Container().resVarels.all.count; ++i)
        if (ML_c* varel = Container().resVarels.all.items[i];
            varel->estimated == 0 && varel->Label().rfind("plain", 0) == 0)
          return static_cast<MLRes_c*>(varel);
      return nullptr;
    };
    MLRes_c* plain = find();
    ASSERT_NE(plain, nullptr);
    // The resistance edited, the model solved, then the resistance edited
    // back; each edit sends the varels again.
    const double resistance = plain->resistance;
    const auto edit = [&](double value) {
      plain->resistance = value;
      plain->MarkChanged();
      shown += Output([&] { shown += Messages([&] { Container().ToTavro(); }); });
      Container().FromTavro(true);
    };
    edit(4.0 * resistance);
    RunFile(view, dir / "solve.cmd");
    edited = Heads(probes);
    editedPoints = core_varel_estimation_point_count();
    // The desktop's varels now are the varels found again.
    plain = find();
    ASSERT_NE(plain, nullptr);
    edit(resistance);
    RunFile(view, dir / "save.cmd");
    after = Heads(probes);
    afterPoints = core_varel_estimation_point_count();
    afterCounts = Counts();
    // The desktop reads the contours' varels back as the core's own again.
    Container().FromTavro(true);
    for (const VarelLists* lists : {&Container().resVarels, &Container().leakyVarels})
      for (int i = 0; i < lists->all.count; ++i) estimated += lists->all.items[i]->estimated != 0 ? 1 : 0;
  });
  EXPECT_EQ(RefusalLines(typedMessages), "") << typedMessages;
  EXPECT_EQ(ErrorLines(shown), "") << shown;
  EXPECT_EQ(points, 7);
  EXPECT_EQ(editedPoints, points);
  EXPECT_EQ(afterPoints, points);
  EXPECT_EQ(afterCounts, counts);
  EXPECT_EQ(estimated, 6);
  // The edit reached the core: the heads inside the ordinary contour moved.
  EXPECT_GT(std::abs(edited[3] - before[3]), 1e-3f);
  const std::string saved = ReadAll("before.sol");
  EXPECT_FALSE(saved.empty());
  EXPECT_TRUE(saved == ReadAll("after.sol"));
  ASSERT_EQ(after.size(), before.size());
  for (size_t i = 0; i < before.size(); ++i)
    EXPECT_NEAR(after[i], before[i], 1e-5 * std::max(1.0f, std::abs(before[i]))) << "probe " << i;
  std::filesystem::remove("before.sol");
  std::filesystem::remove("after.sol");
}

// The same edit where the contours fixed by parameter-estimation points
// stand between the ordinary ones (estimation B between ordinary A and C,
// estimation D and a contour of points alone after them), made without a
// view, and in a view while the run's scratch folder takes no file (a file
// stands in its place).  The core's reset keeps those contours, their
// points and which contour each point fixes, and the varels the desktop
// sends again take their numbers around them: no "Error" box, the same
// estimation points, the solution file of the edit and back the one saved
// before, byte for byte.  (Once the contours' lines ran again through a
// scratch file and the console: without a view their varels were gone,
// where the file could not be written the contours were, and the contours
// between ordinary ones came back after them.)
TEST_F(ReopenedModel, EditingAnOrdinaryVarelKeepsTheContoursOfEstimationWithoutAViewOrAScratchFile) {
  const std::vector<std::string> typed = {
      "AQUI", "LAYE 1", "PERM 23.5", "THIC 13.7", "BASE 19.2", "LAYE 2", "PERM 4.6", "THIC 32.1", "BASE -16.6",
      "LAYE 1", "RETU", "GIVE", "UNIF 0.2 30", "RETU", "REFE", "LAYE 1", "497500 6000759 31.6", "LAYE 2",
      "497500 6000759 18.9", "RETU", "POLY", "INPU ORDINARY_A", "500104 6000327", "499942 6000369", "499907 6000258",
      "500047 6000224", "RETURN", "POLY", "INPU LEAKY_FIT", "501104 6000327", "500942 6000369", "500907 6000258",
      "501047 6000224", "RETURN", "POLY", "INPU ORDINARY_C", "502104 6000327", "501942 6000369", "501907 6000258",
      "502047 6000224", "RETURN", "POLY", "INPU RESIST_FIT", "503104 6000327", "502942 6000369", "502907 6000258",
      "503047 6000224", "RETURN", "POLY", "INPU POINTS_ONLY", "504104 6000327", "503942 6000369", "503907 6000258",
      "504047 6000224", "RETURN",
      // Ordinary A, the contour of estimation B, ordinary C, estimation D,
      // the points alone.
      "VARE", "LAYE 1", "POLY ORDINARY_A", "RESI", "499980 6000310 30.2 40 [first]", "500000 6000290 30.1 35", "RETU",
      "VARE", "LAYE 1", "PARE ON", "POLY LEAKY_FIT", "LEAK", "500980.25 6000310.5 [leak_a]", "501000 6000290",
      "500960 6000320", "EXTR ON", "LAYE 1", "500985.5 6000305.25 31.05", "501005 6000280 30.95", "500955 6000330 31.2",
      "PARE OFF", "LAYE 1", "RETU", "VARE", "LAYE 1", "POLY ORDINARY_C", "RESI", "501980 6000310 30.4 25 [second]",
      "502000 6000290 30.3 20", "RETU", "VARE", "LAYE 1", "BOTT", "PARE ON", "POLY RESIST_FIT", "RESI",
      "502980 6000310 30.5 2.5 [res_a]", "503000 6000290 30.4", "502960 6000320 30.6 3", "EXTR ON", "LAYE 1",
      "502985 6000305 31", "503005 6000280 30.9", "LAYE 2", "502955 6000330 18.8", "PARE OFF", "TOP", "LAYE 1", "RETU",
      "VARE", "LAYE 1", "PARE ON", "POLY POINTS_ONLY", "LEAK", "EXTR ON", "LAYE 2", "504000 6000300 18.95", "PARE OFF",
      "LAYE 1", "RETU", "SOLV", "SAVE", "S", "before.sol", "SWITCH", "END"};
  Write(typed, dir / "typed.cmd");
  Write({"SOLV", "SWITCH", "END"}, dir / "solve.cmd");
  Write({"SOLV", "SAVE", "S", "after.sol", "SWITCH", "END"}, dir / "save.cmd");
  // The run's scratch folder, where the core keeps the files of the run.
  const std::filesystem::path folder = std::filesystem::path(unit_scratch_path("x")).parent_path();
  ASSERT_FALSE(folder.empty());
  for (const bool withView : {false, true}) {
    SCOPED_TRACE(withView ? "in a view, the scratch folder taking no file" : "without a view");
    std::filesystem::remove("before.sol");
    std::filesystem::remove("after.sol");
    std::string typedShown, shown;
    int points = 0, editedPoints = 0, afterPoints = 0, estimated = 0;
    std::vector<int> counts, afterCounts;
    float editedHead = 0.0f, beforeHead = 0.0f;
    InView([&](TavroView& view) {
      core_reset();
      typedShown = RunFile(view, dir / "typed.cmd");
      beforeHead = field_head_sp(1, position_in(PointDp(499990.0, 6000300.0)));
      points = core_varel_estimation_point_count();
      counts = Counts();
      Container().FromTavro(true);
      MLRes_c* plain = nullptr;
      for (int i = 0; i < Container().resVarels.all.count; ++i)
        if (ML_c* varel = Container().resVarels.all.items[i]; varel->Label() == "first")
          plain = static_cast<MLRes_c*>(varel);
      ASSERT_NE(plain, nullptr);
      const double resistance = plain->resistance;
      const auto edit = [&](double value) {
        if (withView) {
          std::filesystem::rename(folder, folder.string() + ".away");
          std::ofstream(folder.string()) << "not a folder\n";
        } else {
          main_view = nullptr;
        }
        plain->resistance = value;
        plain->MarkChanged();
        shown += Output([&] { shown += Messages([&] { Container().ToTavro(); }); });
        if (withView) {
          std::filesystem::remove(folder);
          std::filesystem::rename(folder.string() + ".away", folder);
        } else {
          main_view = &view;
        }
        Container().FromTavro(true);
      };
      edit(4.0 * resistance);
      RunFile(view, dir / "solve.cmd");
      editedHead = field_head_sp(1, position_in(PointDp(499990.0, 6000300.0)));
      editedPoints = core_varel_estimation_point_count();
      plain = nullptr;
      for (int i = 0; i < Container().resVarels.all.count; ++i)
        if (ML_c* varel = Container().resVarels.all.items[i]; varel->Label() == "first")
          plain = static_cast<MLRes_c*>(varel);
      ASSERT_NE(plain, nullptr);
      edit(resistance);
      RunFile(view, dir / "save.cmd");
      afterPoints = core_varel_estimation_point_count();
      afterCounts = Counts();
      Container().FromTavro(true);
      for (const VarelLists* lists : {&Container().resVarels, &Container().leakyVarels})
        for (int i = 0; i < lists->all.count; ++i) estimated += lists->all.items[i]->estimated != 0 ? 1 : 0;
    });
    EXPECT_EQ(RefusalLines(typedShown), "") << typedShown;
    EXPECT_EQ(shown.find("Error"), std::string::npos) << shown;
    EXPECT_EQ(ErrorLines(shown), "") << shown;
    EXPECT_EQ(points, 7);
    EXPECT_EQ(editedPoints, points);
    EXPECT_EQ(afterPoints, points);
    EXPECT_EQ(afterCounts, counts);
    EXPECT_EQ(estimated, 6);
    EXPECT_GT(std::abs(editedHead - beforeHead), 1e-3f);
    const std::string saved = ReadAll("before.sol");
    EXPECT_FALSE(saved.empty());
    EXPECT_TRUE(saved == ReadAll("after.sol"));
  }
  std::filesystem::remove("before.sol");
  std::filesystem::remove("after.sol");
}

// Deleting, in the desktop, a polygon or a varel that the contours fixed
// by parameter-estimation points (which the core keeps whole when the
// desktop sends its varels again) name or hold: the core's model is the
// model typed without what was deleted.  An ordinary polygon before those
// contours goes (the later polygons take its number: the contours follow
// their own polygons); the polygon of an estimation contour goes, the
// contour with it, its varels and its points; a contour of points alone
// goes with its polygon; one varel of an estimation contour goes and the
// contour keeps its others and its points.  After each: the same tables,
// estimation points and heads as the typed model without what went, and
// the desktop's saved file opened again gives them too.  (Once the
// contours kept the polygon numbers they had, standing on the polygon
// after theirs, and a deleted varel of theirs stayed in the core.)
TEST_F(ReopenedModel, DeletingAPolygonOrAVarelUnderAContourOfEstimationReachesTheCore) {
  struct Block {
    std::string name;
    std::vector<std::string> lines;
  };
  const std::vector<std::string> start = TwoLayersInUniformFlow();
  // The blocks in their order: each polygon, then the varels on it.
  const std::vector<Block> blocks = {
      {"polygon A", Quadrangle("ORDINARY_A", 0)},
      {"polygon B", Quadrangle("LEAKY_FIT", 1000)},
      {"polygon C", Quadrangle("ORDINARY_C", 2000)},
      {"polygon D", Quadrangle("POINTS_ONLY", 3000)},
      {"varels A",
       {"VARE", "LAYE 1", "POLY ORDINARY_A", "RESI", "499980 6000310 30.2 40 [first]", "500000 6000290 30.1 35",
        "RETU"}},
      {"varels B",
       {"VARE", "LAYE 1", "PARE ON", "POLY LEAKY_FIT", "LEAK", "500980.25 6000310.5 [leak_a]", "501000 6000290",
        "500960 6000320", "EXTR ON", "LAYE 1", "500985.5 6000305.25 31.05", "501005 6000280 30.95",
        "500955 6000330 31.2", "PARE OFF", "LAYE 1", "RETU"}},
      {"varels C",
       {"VARE", "LAYE 1", "POLY ORDINARY_C", "RESI", "501980 6000310 30.4 25 [second]", "502000 6000290 30.3 20",
        "RETU"}},
      {"varels D",
       {"VARE", "LAYE 1", "PARE ON", "POLY POINTS_ONLY", "LEAK", "EXTR ON", "LAYE 2", "503000 6000300 18.95",
        "PARE OFF", "LAYE 1", "RETU"}},
  };
  const std::vector<Probe> probes = {{1, 499990.0, 6000300.0}, {1, 500990.0, 6000300.0}, {2, 500990.0, 6000300.0},
                                     {1, 501990.0, 6000300.0}, {2, 502990.0, 6000300.0}, {1, 499500.0, 6000500.0}};
  // The model typed without the blocks named (and a line of one block
  // left out).
  const auto typed = [&](const std::vector<std::string>& without, const std::string& line_left_out) {
    std::vector<std::string> lines = start;
    for (const Block& block : blocks) {
      if (std::find(without.begin(), without.end(), block.name) != without.end()) continue;
      for (const std::string& line : block.lines)
        if (line != line_left_out) lines.push_back(line);
    }
    return lines;
  };
  struct Case {
    const char* what;
    const char* polygon;  // the polygon deleted, or the varel's label
    const char* varel;
    std::vector<std::string> without;
    std::string line;
  };
  const std::vector<Case> cases = {
      {"the ordinary polygon before the contours", "ORDINARY_A", nullptr, {"polygon A", "varels A"}, ""},
      {"the polygon of an estimation contour", "LEAKY_FIT", nullptr, {"polygon B", "varels B"}, ""},
      {"the polygon of a contour of points alone", "POINTS_ONLY", nullptr, {"polygon D", "varels D"}, ""},
      // (A blank of a label is typed "_".)
      {"a varel of an estimation contour", nullptr, "leak a", {}, "500980.25 6000310.5 [leak_a]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The model typed without what the desktop deletes.
    std::vector<std::string> reference = typed(c.without, c.line);
    reference.insert(reference.end(), {"SOLV", "SWITCH", "END"});
    Write(reference, dir / "reference.cmd");
    std::vector<std::string> whole = typed({}, "");
    whole.insert(whole.end(), {"SOLV", "SWITCH", "END"});
    Write(whole, dir / "whole.cmd");
    Write({"SOLV", "SWITCH", "END"}, dir / "solve.cmd");
    const std::filesystem::path saved = dir / "after delete.dat";
    std::vector<float> expected, edited, reopened;
    std::vector<int> expectedCounts, editedCounts, reopenedCounts;
    int expectedPoints = -1, editedPoints = -2, reopenedPoints = -3;
    std::string shown, wholeShown;
    InView([&](TavroView& view) {
      core_reset();
      RunFile(view, dir / "reference.cmd");
      expected = Heads(probes);
      expectedCounts = Counts();
      expectedPoints = core_varel_estimation_point_count();
      core_reset();
      wholeShown = RunFile(view, dir / "whole.cmd");
      Container().FromTavro(true);
      // The delete, as "Delete Selected" makes it, and the transfer after.
      if (c.polygon != nullptr) {
        Polygon_c* deleted = nullptr;
        for (int i = 0; i < Container().polygons.count; ++i)
          if (std::string(Container().polygons.items[i]->Key()) == c.polygon) deleted = Container().polygons.items[i];
        ASSERT_NE(deleted, nullptr);
        Container().DeletePolygon(deleted);
      } else {
        ML_c* deleted = nullptr;
        for (int i = 0; i < Container().leakyVarels.all.count; ++i)
          if (Container().leakyVarels.all.items[i]->Label() == c.varel) deleted = Container().leakyVarels.all.items[i];
        ASSERT_NE(deleted, nullptr);
        EXPECT_NE(deleted->estimated, 0);
        Container().DeleteVarel(Container().leakyVarels, deleted);
      }
      shown += Output([&] { shown += Messages([&] { Container().ToTavro(); }); });
      RunFile(view, dir / "solve.cmd");
      edited = Heads(probes);
      editedCounts = Counts();
      editedPoints = core_varel_estimation_point_count();
      Output([&] { EXPECT_TRUE(Container().WriteModelFile(saved.string(), "after delete.dat")); });
      core_reset();
      RunFile(view, saved);
      RunFile(view, dir / "solve.cmd");
      reopened = Heads(probes);
      reopenedCounts = Counts();
      reopenedPoints = core_varel_estimation_point_count();
    });
    EXPECT_EQ(RefusalLines(wholeShown), "") << wholeShown;
    EXPECT_EQ(ErrorLines(shown), "") << shown;
    EXPECT_EQ(editedCounts, expectedCounts);
    EXPECT_EQ(editedPoints, expectedPoints);
    EXPECT_EQ(reopenedCounts, expectedCounts);
    EXPECT_EQ(reopenedPoints, expectedPoints);
    ASSERT_EQ(edited.size(), expected.size());
    ASSERT_EQ(reopened.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
      EXPECT_NEAR(edited[i], expected[i], 1e-5 * std::max(1.0f, std::abs(expected[i]))) << "probe " << i;
      EXPECT_NEAR(reopened[i], expected[i], 1e-5 * std::max(1.0f, std::abs(expected[i]))) << "probe " << i;
    }
  }
}

// Storage varels (VARE STOR), which the desktop holds nothing of, between
// and after ordinary resistance varels: an edit of an ordinary varel in
// the desktop and back leaves the core's model as it was.  The core's
// reset before the desktop's send keeps the storage contours with their
// varels and their series of yields and rates, and the varels sent take
// their numbers around them.  (Once the send dropped them from the core.)
TEST_F(ReopenedModel, EditingAnOrdinaryVarelKeepsTheStorageVarels) {
  std::vector<std::string> model = {"NSTE 1", "TSTE 5"};
  const std::vector<std::pair<std::string, double>> polygons = {
      {"ORDINARY_A", 0}, {"STORED_B", 1000}, {"ORDINARY_C", 2000}, {"STORED_D", 3000}};
  for (const auto& [key, dx] : polygons) {
    const std::vector<std::string> lines = Quadrangle(key, dx);
    model.insert(model.end(), lines.begin(), lines.end());
  }
  const std::vector<std::string> varels = {"VARE",
                                           "LAYE 1",
                                           "POLY ORDINARY_A",
                                           "RESI",
                                           "499980 6000310 30.2 40 [first]",
                                           "500000 6000290 30.1 35",
                                           "RETU",
                                           "VARE",
                                           "LAYE 1",
                                           "TOP",
                                           "POLY STORED_B",
                                           "STOR",
                                           "500980 6000310 [kept b]",
                                           "0.27 -0.0003",
                                           "0.1 0.0009",
                                           "501000 6000290",
                                           "0.25 -0.0002",
                                           "0.12 0.0007",
                                           "RETU",
                                           "VARE",
                                           "LAYE 1",
                                           "POLY ORDINARY_C",
                                           "RESI",
                                           "501980 6000310 30.4 25 [second]",
                                           "502000 6000290 30.3 20",
                                           "RETU",
                                           "VARE",
                                           "LAYE 1",
                                           "TOP",
                                           "POLY STORED_D",
                                           "STOR",
                                           "502990 6000300 [kept d]",
                                           "0.3 0.0004",
                                           "0.2 -0.0006",
                                           "RETU"};
  model.insert(model.end(), varels.begin(), varels.end());
  double resistance = 0.0;
  ExpectAnEditAndBackToKeepTheCoresModel(model, [&resistance](bool back) {
    MLRes_c* plain = ResistanceVarel("first");
    ASSERT_NE(plain, nullptr);
    if (!back) resistance = plain->resistance;
    plain->resistance = back ? resistance : 4.0 * resistance;
    plain->MarkChanged();
  });
  EXPECT_EQ(core_varel_storage_series_count(), 3);
}

// Well-area elements typed in the WARE module at places where the desktop
// has no well, which it does not hold (its Save names them left out): an
// edit of a well in the desktop, and back, leaves the core's model as it
// was.  The core's reset before the desktop's send of its well-area
// elements keeps the systems the desktop does not hold, in their order.
// (Once the send dropped them from the core.)
TEST_F(ReopenedModel, EditingAWellKeepsTheWellAreaElementsTypedWhereTheDesktopHasNoWell) {
  std::vector<std::string> model = Quadrangle("AREA", 0);
  model.insert(model.end(), {"WELL", "LAYE 1", "GIVE", "499500 6000500 25 0.2 [plain]", "RETU"});
  model.insert(model.end(), {"WARE", "LAYE 1", "POLY AREA"});
  for (const char* well : {"499990 6000280 60 0.25 [typed a]", "500030 6000260 30 0.2"}) {
    const std::vector<std::string> lines = {"WELL", well, "RESI 100", "BOUN 1", "RESI 200", "BOUN 2", "RETU"};
    model.insert(model.end(), lines.begin(), lines.end());
  }
  model.push_back("RETU");
  double strength = 0.0;
  ExpectAnEditAndBackToKeepTheCoresModel(model, [&strength](bool back) {
    ASSERT_EQ(Container().givenWells.all.count, 1);
    auto* plain = static_cast<GivenWell_c*>(Container().givenWells.all.items[0]);
    if (!back) strength = plain->strength;
    plain->SetStrength(back ? strength : 2.0 * strength);
    plain->MarkChanged();
  });
  EXPECT_EQ(core_warel_count(), 2);
}

// The settings of each module changed after its elements were entered:
// the saved file opened again gives the tables of the session (its
// solution file is the session's, byte for byte), the same heads and no
// error line.  A setting that an element takes at its entry (a double-root
// element's poles placed by RAD and DELT, a well's discharge multiplied
// by FACT, the thickness and porosity given to elements entered without
// them) is written before that element, the one in force at the end after
// the elements.
TEST_F(ReopenedModel, SettingsChangedAfterTheElementsOpenAgainAsTheSessionHadThem) {
  const std::vector<std::string> aquifer = {"AQUI", "PERM 15", "THIC 20", "BASE 5", "RETU",
                                            "GIVE", "UNIF 0.8 30", "RETU", "REFE", "-3000 0 40", "RETU"};
  const std::vector<std::string> square = {"POLY", "INPU VA", "300 0", "400 0", "400 100", "300 100", "RETURN",
                                           "RETU"};
  const char* const corners = "-658 -537 -602 -555 -576 -507 -649 -484";
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    std::vector<Probe> probes;
  };
  const Case cases[] = {
      {"a drain whose poles were placed at RAD 2, with RAD 1.3 after it",
       {"DROO", "CONT 13", "POLE 3 2", "DELT 0.3", "RAD 2", "DRAI", "0 0 60 80 13", "RAD 1.3", "RETU"},
       {{1, 30.0, 45.0}, {1, 61.0, 82.0}, {1, -40.0, 10.0}}},
      {"double-root elements with and without poles, each entered with other settings",
       {"DROO", "TOL 0.002", "DELT 0.238843", "CRAC", "100 -200 300 -150 277.7 0.69 0.3 [crack]", "CONT 13",
        "POLE 3 2", "DELT 0.3", "RAD 2", "DRAI", "0 0 60 80 13", "CONT 5", "POLE 2 1", "DELT 0.6", "RAD 1.5",
        "CANA", "-300 100 -100 250 38.5 5 [canal]", "RAD 1.3", "TOL 0.004", "DELT 0.45", "CONT 3", "RETU"},
       {{1, 200.0, -170.0}, {1, 30.0, 45.0}, {1, -200.0, 180.0}}},
      {"wells entered under discharge factors and yields changed after them",
       {"WELL", "FACT 2.5", "SBFA 300", "GIVE", "400 0 500 0.45 [given]", "FACT 4", "GIVE", "300 200 120.7 0.3",
        "SYIE 0.002", "TWEL", "-200 100 [twell]", "-71.25 0.43 29", "SYIE 0.005", "FACT 1.5", "SBFA 350", "RETU",
        "TIME 45"},
       {{1, 400.6, 0.0}, {1, 300.3, 200.0}, {1, -199.5, 100.0}}},
      {"a head line-sink with the far factor changed after it",
       {"LINE", "SBFA 3", "HEAD", "-200 300 200 350 38.2 [river]", "SBFA 4", "RETU"}, {{1, 0.0, 330.0}, {1, 0.0, 360.0}}},
      {"area elements entered with the module's thickness and porosity, changed after them",
       {"AREL", "RARF 3", "SBFA 2.5", "THIC 12", "RESI", std::string(corners) + " 150 38.5 [a1]", "THIC 15", "PORO 0.25",
        "LEAK", "-458 -537 -402 -555 -376 -507 -449 -484 250 [a2]", "PORO 0.2", "RARF 2.5", "SBFA 3", "RETU"},
       {{1, -620.0, -520.0}, {1, -420.0, -520.0}, {1, -500.0, -400.0}}},
      {"an aquifer zone whose doublets' order and overspecification changed after it",
       {"AQUI", "ORDE 4", "OVER 3", "POLY", "INPU LENS", "0 400", "400 400", "400 700", "0 700", "RETURN",
        "PERM 200 550 45", "PORO 200 550 0.21", "ORDE 5", "OVER 2", "RETU"},
       {{1, 200.0, 550.0}, {1, -100.0, 550.0}}},
      {"resistance varels entered with the module's thickness and far field, changed after them",
       {"POLY", "INPU VA", "300 0", "400 0", "400 100", "300 100", "RETURN", "RETU", "VARE", "FAR 1.2", "TERM 4",
        "THIC 20", "APTE 6", "EXAC", "POLY VA", "RESI", "320 20 100 25 [r1]", "370 60 100 24 7.5 [r2]", "THIC 25", "FAR 1.4",
        "TERM 5", "APTE 5", "APPR", "RETU"},
       {{1, 350.0, 50.0}, {1, 460.0, 50.0}}},
      {"aquitard resistivities entered at one delta, with another after them",
       {"POLY", "INPU VA", "300 0", "400 0", "400 100", "300 100", "RETURN", "RETU", "ATAR", "POLY VA", "DELT 0.5",
        "RRES", "320 20 4 [p1]", "380 80 5 [p2]", "350 50 4.5 [p3]", "DELT 0.25", "RETU", "VARE", "POLY VA", "RESI",
        "320 20 25 [r1]", "370 60 24 [r2]", "RETU"},
       {{1, 350.0, 50.0}, {1, 450.0, 50.0}}},
      {"a curvilinear string entered with degrees and overspecification changed after it",
       {"STRING", "STOL 0.002", "INPU W4", "TIP", "-300 -400", "-250 -390", "CU", "-200 -380", "-150 -390", "TIP",
        "-100 -400", "RETURN", "STOL 0.003", "RETU", "CURE", "SBFA 2", "SBTR 10", "OVER 3", "DOF 4", "STRI W4", "HEAD",
        "BOUNDARY", "-300 -400 38.5 2.5", "RETURN", "DOF 3", "OVER 2", "SBFA 2.5", "SBTR 12", "RETU"},
       {{1, -200.0, -370.0}, {1, -200.0, -300.0}}},
      {"doublets typed beside a zone without automatic doublets, the module's settings changed after them",
       {"AQUI", "AUTO OFF", "POLY", "INPU LENS", "0 400", "400 400", "400 700", "0 700", "RETURN",
        "PERM 200 550 45", "RETU", "DOUB", "ORDE 4", "FAR 1.2", "TERM 4", "ELEM", "0 400", "400 400", "ORDE 5",
        "OVER 3", "ELEM", "400 400", "400 700", "ORDE 3", "FAR 1.5", "TERM 6", "MINT 3", "RETU"},
       {{1, 200.0, 550.0}, {1, -100.0, 550.0}}},
      {"density points entered at one scale and tolerance, changed after them",
       {"VDEN", "HSCA 2", "DELT 3", "DBLE 0.5", "ACCU 0.002", "MAXI 30", "CUBI", "INPU", "-0.72 502.14 1.17 1011.2",
        "-300.5 -800.25 2.5 1004.5", "RETURN", "VDEN", "HSCA 1.5", "DELT 2", "DBLE 0.25", "ACCU 0.003", "MAXI 25",
        "RETU"},
       {{1, 0.0, 500.0}, {1, -300.0, -700.0}}},
      {"polygon tolerances changed after the polygon",
       {"POLY", "TOL 0.002", "INPU VA", "300 0", "400 0", "400 100", "300 100", "RETURN", "POLY", "TOL 0.003", "RETU",
        "VARE",
        "POLY VA", "LEAK", "320 20 100 0.27 [l1]", "370 60 100 0.21 [l2]", "RETU"},
       {{1, 350.0, 50.0}, {1, 450.0, 50.0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<float> typed, reopened;
    std::string text;
    SaveAndReopen(aquifer, c.lines, c.probes, typed, reopened, text);
    EXPECT_EQ(RefusalLines(typedMessages), "");
    EXPECT_TRUE(sameTables) << text;
    EXPECT_EQ(reopenedCounts, typedCounts) << text;
    EXPECT_EQ(leftOut, "");
    EXPECT_EQ(ErrorLines(reopenMessages), "");
    ASSERT_EQ(typed.size(), reopened.size());
    for (size_t i = 0; i < typed.size(); ++i) EXPECT_EQ(reopened[i], typed[i]) << "probe " << i;
  }
}
