// Every family with a condition that depends on the head (a resistance in
// force chosen by the head, a transmissivity taken at the head), in a layer
// with and without density points, gives the same heads entered once and
// through a history of solves and changes: the first pass after a change
// starts each such condition from its given head, with density points as
// without.  The history solves the model with another reference head first
// (a solve that stops loosely, as a user's does), then sets the reference
// head of the final model and solves; the model entered once has that
// reference head from the start.  The area element and the resistance
// varel are those of a generated model (seed 17001053) whose heads stood
// 0.21 m apart when the element's head in a layer with density points was
// taken from the potential as the solve before the change left it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "aquifer/zones.h"
#include "command/main_menu.h"
#include "framework/field.h"
#include "support/core_session.h"
#include "support/scratch_files.h"

namespace {

// A confined layer with uniform flow (heads near 41 above its top at
// 26.76), and the same layer deep enough to hold the water table, over a
// second layer for the wells screened in both.
constexpr const char* kConfined =
    "AQUI\nLAYE 1\nPERM 1.71103\nTHIC 27.34\nBASE -0.58\nLAYE 1\nRETU\n"
    "GIVE\nLAYE 1\nUNIF 0.299366 83.5389\nRETU\n";
constexpr const char* kUnconfined =
    "AQUI\nLAYE 1\nPERM 1.71103\nTHIC 60\nBASE -0.58\nLAYE 2\nPERM 3\nTHIC 20\nBASE -30\nLAYE 1\nRETU\n"
    "GIVE\nLAYE 1\nUNIF 0.299366 83.5389\nRETU\n";

constexpr const char* kArel =
    "AREL\nLAYE 1\nTOP\nMRES\n-640 -524 -584 -542 -558 -494 -631 -471 11 178 40.1 39.4 43.6 4.6\nRETU\n";
constexpr const char* kVarel =
    "POLY\nINPU K3V2\n-460 -3\n-473 -78\n-377 -93\n-383 -23\nRETURN\n"
    "VARE\nLAYE 1\nTOP\nPOLY K3V2\nRESI\n-412.59 -37.6 263.116 42.234\n-424.25 -58.06 915.655 42.2734\n"
    "-429.78 -41.27 13.7399 43.6184\n-412.27 -45.1 19.7577 42.153\nRETU\nRETU\n";
// Given heads 39.5, separating heads 41: a low resistance below it, a high
// one above, around heads near 41 to 43.
constexpr const char* kMresLinesink = "LINE\nLAYE 1\nMRES\n-300 300 -100 350 0.05 1000 41 39.5 2\nRETU\n";
constexpr const char* kResiLinesink = "LINE\nLAYE 1\nRESI\n-300 300 -100 350 2 38.5 2\nRETU\n";
constexpr const char* kMresString =
    "STRING\nINPUT m\nCU\n100 -300\n150 -300\n200 -300\nCU\n250 -300\n300 -300\nRETURN\nRETURN\n"
    "CURE\nLAYE 1\nSTRI m\nDOF 1\nMRES\nBOUNDARY\n100 -300 2 50 41 39.5 3\nRETURN\nRETURN\n";
constexpr const char* kMultiAquiferWell = "WELL\nLAYE 1\nMULT 2\n-200 -200 150 0.3\nRETU\n";

constexpr const char* kDensity = "VDEN\nLAYE 1\nINPU\n-0.72 502.14 1.17 1011.2\n-500 -600 5 1004\nLAYE 1\nRETU\n";

std::string reference(const char* head, int layers) {
  std::string r = "REFE\n";
  for (int l = 1; l <= layers; ++l)
    r += "LAYE " + std::to_string(l) + "\n-2500 -930.05 " + head + "\n";
  return r + "LAYE 1\nRETU\n";
}

struct Case {
  const char* name;
  const char* aquifer;
  int layers;
  std::string elements;
  // The string's accuracy report measures its discharge against its
  // condition, which its degree of freedom leaves a few 1e-3 off: its
  // passes settle on one solution but never report convergence.
  bool reports_convergence = true;
};

const PointDp kProbes[] = {{366.24, -820.26}, {-600, -500}, {-420, -50}, {-200, 320},
                           {200, -290},       {-200, -195}, {0, 0},      {900, 600}};

constexpr const char* kLimit = "+++MAXIMUM ITERATIONS REACHED";

class HeadDependentHistories : public ::testing::Test {
 protected:
  // The heads at the probes of every layer after the commands, and the
  // output of their last solve.
  std::vector<double> solved(const std::string& commands, std::string& last_solve) {
    core_reset();
    const std::string out = core_run("SWITCH\nOVER ON\nRETU\nWIND -1000 -1000 1000 1000\n" + commands);
    const size_t at = out.rfind("SOLV\n");
    last_solve = at == std::string::npos ? std::string() : out.substr(at);
    std::vector<double> h;
    for (int l = 1; l <= aquifer_layer_count(); ++l)
      for (PointDp z : kProbes) h.push_back(field_head_dp(l, z));
    return h;
  }
  CoreInScratchFolder session_{"tavro_head_dependent_"};
};

TEST_F(HeadDependentHistories, EveryFamilyGivesTheHeadsOfTheModelEnteredOnce) {
  const Case cases[] = {
      {"multi-resistance area element", kConfined, 1, kArel},
      {"resistance varel", kConfined, 1, kVarel},
      {"resistance varel below the water table", kUnconfined, 2, kVarel},
      {"area element and varel", kConfined, 1, std::string(kArel) + kVarel},
      {"multi-resistance line-sink", kConfined, 1, kMresLinesink},
      {"resistance line-sink below the water table", kUnconfined, 2, kResiLinesink},
      {"multi-resistance string", kConfined, 1, kMresString, false},
      {"multi-aquifer well below the water table", kUnconfined, 2, kMultiAquiferWell},
      {"multi-resistance area element below the water table", kUnconfined, 2, kArel},
  };
  const std::string loose_solve = "SOLV\nITER 0.00031639 19\n";
  const std::string final_solve = "SOLV\nITER 0.00001 60\n";
  for (const Case& c : cases) {
    for (bool density : {false, true}) {
      const std::string trace = std::string(c.name) + (density ? ", with density points" : ", without density");
      const std::string model = std::string(c.aquifer) + c.elements + (density ? kDensity : "");
      std::string once_solve, history_solve;
      const std::vector<double> once = solved(reference("43.04", c.layers) + model + final_solve, once_solve);
      if (c.reports_convergence)
        ASSERT_EQ(once_solve.find(kLimit), std::string::npos) << trace << ": entered once it converges";
      const std::vector<double> history =
          solved(reference("41.14", c.layers) + model + loose_solve + reference("43.04", c.layers) + final_solve,
                 history_solve);
      if (c.reports_convergence)
        EXPECT_EQ(history_solve.find(kLimit), std::string::npos) << trace << ": the history's last solve converges";
      ASSERT_EQ(once.size(), history.size()) << trace;
      for (size_t i = 0; i < once.size(); ++i) {
        ASSERT_TRUE(std::isfinite(once[i]) && once[i] > 20.0 && once[i] < 60.0) << trace << ", probe " << i << ": "
                                                                                 << once[i];
        EXPECT_NEAR(history[i], once[i], 1.0e-5) << trace << ", probe " << i;
      }
    }
  }
}

}  // namespace
