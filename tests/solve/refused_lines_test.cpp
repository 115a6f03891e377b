// A refused line changes nothing.  For every module, a line of an unknown
// word, and each setting of the module with its number missing and with a
// number that cannot be read, is refused with the module's "+++" line; the
// results of the solved model stay as they were (heads and discharges in
// both layers, the zone doublets and their orders), and the next solve gives the
// heads the model gave without the line, at map coordinates.  The model's
// zone holds doublets of order 6: a refused ORDE or OVER of the aquifer
// once set the order in force to the last value given (0 in a session that
// never gave one), so that RETU made the zone's doublets of order 1.  The
// order 6 is the front end's, as the desktop program sets it; no ORDE was
// typed.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "aquifer/zones.h"
#include "bridge/gui.h"
#include "command/main_menu.h"
#include "doublets/doublets.h"
#include "framework/field.h"
#include "positions/model_origin.h"
#include "support/core_session.h"
#include "support/scratch_files.h"

namespace {

constexpr const char* kModel =
    "WIND 499000 5999000 501000 6001000\n"
    "POLY\nINPU ZONE A\n499900 5999900\n500100 5999900\n500100 6000100\n499900 6000100\nRETURN\n"
    "AQUI\nLAYE 1\nPERM 10\nTHIC 20\nBASE 0\nLAYE 2\nPERM 5\nTHIC 10\nBASE -20\nLAYE 1\n"
    "POLY ZONE A\nPERM 500000 6000000 2\nRETU\n"
    "GIVE\nLAYE 1\nUNIF 0.5 20\nRETU\n"
    "REFE\nLAYE 1\n499000 6000000 40\nLAYE 2\n499000 6000000 40\nLAYE 1\nRETU\n"
    "WELL\nLAYE 1\nGIVE\n500300 6000300 150 0.3 [supply 1]\nRETU\n"
    "LINE\nLAYE 1\nHEAD\n499600 5999500 499800 5999500 38\nRETU\n";

// The modules and the settings that take a number (a second number that
// cannot be read: "KEY 1 x").
struct ModuleLines {
  const char* module;
  std::vector<const char*> settings;
};

const ModuleLines kModules[] = {
    {"AQUI", {"ORDE", "OVER", "PERM", "THIC", "BASE", "PORO", "SYSB", "DELT", "LAYE"}},
    {"POLY", {"TNOD", "TSID", "TOL", "AREA", "XYAV"}},
    {"ATAR", {"DELT", "LAYE"}},
    {"GIVE", {"UNIF", "UNIF 1", "RAIN", "LAYE"}},
    {"REFE", {"LAYE"}},
    {"WELL", {"SYIE", "FACT", "SBFA", "LAYE", "MULT"}},
    {"LINE", {"SBFA", "LAYE", "FCHA"}},
    {"AREL", {"THIC", "PORO", "RART", "RARF", "SBFA", "LAYE"}},
    {"DROO", {"CONT", "POLE", "POLE 3", "DELT", "RAD", "TOL", "LAYE"}},
    {"DOUB", {"ORDE", "OVER", "CONT", "TOLE", "FAR", "TERM", "MINT", "LAYE"}},
    {"STRI", {"STOL"}},
    {"CURE", {"DOF", "OVER", "SBFA", "SBTR", "LAYE"}},
    {"VARE", {"THIC", "PORO", "APTE", "FTER", "FCTE", "FZMT", "TERM", "FAR", "CFAR", "ZMFA", "ROOT", "ROOT 1", "RMLT", "NODE",
              "OVER", "SBFA", "LAYE"}},
    {"WARE", {"TERM", "FAR", "FTER", "R0", "POWE", "POWE 2", "OVER", "LAYE"}},
    {"VDEN", {"DENS", "HSCA", "DELT", "DBLE", "ACCU", "MAXI", "CONV", "LAYE"}},
    {"SUPE", {"XBOX", "TERM", "TOL"}},
};

const PointDp kProbes[] = {{500000, 6000000}, {499950, 6000050}, {500150, 5999950}, {500300, 6000305},
                           {499700, 5999520}, {499200, 6000800}, {500800, 5999200}};

struct Results {
  std::vector<double> values;
  std::vector<int> doublet_orders;
};

Results results() {
  Results r;
  for (int layer = 1; layer <= aquifer_layer_count(); ++layer)
    for (PointDp map : kProbes) {
      const PointDp z = position_query(map);
      r.values.push_back(field_head_dp(layer, z));
      const PointDp q = field_discharge_dp(layer, z);
      r.values.push_back(q.real());
      r.values.push_back(q.imag());
    }
  for (int n = 1; n <= doublet_count(); ++n) r.doublet_orders.push_back(doublet_order(n));
  return r;
}

class RefusedLines : public ::testing::Test {
 protected:
  CoreInScratchFolder session_{"tavro_refused_lines_"};
};

void expect_same(const Results& got, const Results& expected, const std::string& trace) {
  EXPECT_EQ(got.doublet_orders, expected.doublet_orders) << trace;
  ASSERT_EQ(got.values.size(), expected.values.size()) << trace;
  for (size_t i = 0; i < got.values.size(); ++i) EXPECT_EQ(got.values[i], expected.values[i]) << trace << ", value " << i;
}

TEST_F(RefusedLines, ARefusedLineOfEveryModuleLeavesEveryResultAsItWas) {
  core_reset();
  gui_set_aquifer_order(6);
  core_run(std::string(kModel) + "SOLV\n");
  const Results solved = results();
  ASSERT_EQ(solved.doublet_orders, std::vector<int>(4, 6));
  core_run("SOLV\n");
  const Results solved_again = results();
  for (const ModuleLines& m : kModules) {
    std::vector<std::string> lines = {"XQZW 1"};
    for (const char* s : m.settings) lines.push_back(std::string(s) + " x");
    // ORDE and OVER alone too: a number missing.
    if (std::string(m.module) == "AQUI") lines.insert(lines.end(), {"ORDE", "OVER"});
    for (const std::string& line : lines) {
      const std::string trace = std::string(m.module) + " / " + line;
      core_reset();
      gui_set_aquifer_order(6);
      core_run(std::string(kModel) + "SOLV\n");
      const std::string out = core_run(std::string(m.module) + "\n" + line + "\nRETU\n");
      EXPECT_NE(out.find("+++"), std::string::npos) << trace << ": the line is refused\n" << out;
      expect_same(results(), solved, trace + ", before the next solve");
      core_run("SOLV\n");
      expect_same(results(), solved_again, trace + ", solved again");
    }
  }
}

// The data lines of the modules with a number that cannot be read (and one
// missing): each is refused and the model keeps what it had.
TEST_F(RefusedLines, ARefusedDataLineOfEveryModuleLeavesEveryResultAsItWas) {
  core_reset();
  gui_set_aquifer_order(6);
  core_run(std::string(kModel) + "SOLV\n");
  const Results solved = results();
  core_run("SOLV\n");
  const Results solved_again = results();
  const char* const kLines[] = {
      "AQUI\nPOLY ZONE A\nPERM 500000 6000000 x\nRETU\n",
      "AQUI\nPERM x\nRETU\n",
      "REFE\n499000 6000000 x\nRETU\n",
      "REFE\n499000 6000000\nRETU\n",
      "GIVE\nRAIN 0.001 500000 6000000 x 100\nRETU\n",
      "WELL\nGIVE\n500100 6000100 x 0.3\nRETU\n",
      "WELL\nHEAD\n500100 6000100 x 0.3\nRETU\n",
      "LINE\nGIVE\n499000 5999000 499100 5999000 x\nRETU\n",
      "LINE\nHEAD\n499000 5999000 499100 5999000\nRETU\n",
      "AREL\nGIVE\n500400 5999400 500500 5999400 500500 5999500 500400 5999500 x\nRETU\n",
      "DROO\nCANA\n499500 6000500 499600 6000600 x 5\nRETU\n",
      "DOUB\nELEM\n500000 x\nRETU\n",
      "ATAR\nPOLY ZONE A\nRRES\n500000 6000000 x\nRETU\nRETU\n",
      "VDEN\nINPU\n500000 6000000 5 x\nRETURN\n",
  };
  for (const char* lines : kLines) {
    std::string trace = lines;
    for (char& c : trace)
      if (c == '\n') c = '/';
    core_reset();
    gui_set_aquifer_order(6);
    core_run(std::string(kModel) + "SOLV\n");
    const std::string out = core_run(lines);
    EXPECT_NE(out.find("+++"), std::string::npos) << trace << ": the line is refused\n" << out;
    expect_same(results(), solved, trace + ", before the next solve");
    core_run("SOLV\n");
    expect_same(results(), solved_again, trace + ", solved again");
  }
}

}  // namespace
