// The same final model, entered in another order and through a history of
// changes with solves between (settings changed and put back, the model
// time moved and put back, a reference point entered again, a module reset
// and its elements entered again, a reset answered no, the model saved and
// read back), gives the heads of the model entered once.  (A well-area
// element read back from a file keeps the layer data the file holds: the
// histories save once the layer data at its well are final.)
// The model (a confined aquifer with a zone, given, head-specified and
// resistance elements of several families, a transient well, a well-area
// element and given varels, and a multi-resistance line-sink and area
// element whose laws jump at a separating head between their given head
// and the heads about them, so that each has two exact solutions) is
// solved by SOLV and then iterated to a tight accuracy: a solve starts from
// the strengths the history left, and the zone's doublets and the
// resistance line-sink iterate, so that one SOLV gives the converged heads
// only to its tolerance; a solve after a change starts the multi-resistance
// elements from their given heads, as the model entered once does.  Every history is
// generated from a seed, which a failure names.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "command/main_menu.h"
#include "console/headless_console.h"
#include "framework/field.h"
#include "positions/model_origin.h"
#include "support/core_session.h"
#include "support/scratch_files.h"

namespace {

// One block of the final model, and the blocks it needs entered before it.
struct Block {
  const char* name;
  const char* commands;
  std::vector<int> needs;
};

enum : int { kAquifer, kZonePolygon, kZone, kUniform, kReference, kWells, kTransient, kLinesink, kResistance,
             kCanal, kArel, kVarelPolygon, kVarels, kWarelPolygon, kWarel, kTime, kMresLinesink, kMresArel, kBlocks };

const Block kModel[kBlocks] = {
    {"aquifer", "AQUI\nGLOB\nPERM 20\nTHIC 100\nBASE -200\nRETU\n", {}},
    {"zone polygon", "POLY\nINPU LENS\n0 400\n0 700\n400 700\n400 400\nRETURN\nRETU\n", {}},
    {"zone", "AQUI\nPOLY LENS\nPERM 200 550 60\nRETU\n", {kZonePolygon}},
    {"uniform flow", "GIVE\nUNIF 0.5 0\nRETU\n", {}},
    {"reference point", "REFE\n-2000 0 25\nRETU\n", {}},
    {"wells", "WELL\nGIVE\n300 -300 200 0.3\nHEAD\n-300 300 24 0.3\nRETU\n", {}},
    {"transient well", "WELL\nTWEL\n-100 -400\n500 0.3 0 0.2\nRETU\n", {}},
    {"line-sink", "LINE\nHEAD\n600 -200 600 200 22\nRETU\n", {}},
    {"resistance line-sink", "LINE\nRESI\n-700 -600 -600 -500 2 22.5 1\nRETU\n", {}},
    {"canal", "DROO\nCANA\n-600 600 -500 700 23 5\nRETU\n", {}},
    {"area element", "AREL\nGIVE\n-900 -900 -800 -900 -800 -800 -900 -800 0.001\nRETU\n", {}},
    {"varel polygon", "POLY\nINPU GQ\n700 700\n800 700\n800 800\n700 800\nRETURN\nRETU\n", {}},
    {"varels", "VARE\nPOLY GQ\nGIVE\n720 720 0.001\n780 780 0.002\nRETU\n", {kVarelPolygon}},
    {"well-area polygon", "POLY\nINPU WZ\n-500 -100\n-300 -100\n-300 100\n-500 100\nRETURN\nRETU\n", {}},
    {"well-area element", "WARE\nPOLY WZ\nWELL\n-400 0 100 0.3\nRESI 100\nBOUN 1\nRETU\nRETU\n", {kWarelPolygon}},
    {"model time", "TIME 10\n", {}},
    // Given heads 20, separating heads 22.5, about 24 and 23.5 around them:
    // below 22.5 the small resistance holds the head near 20, above it the
    // large one leaves it near the heads about.  Entered once, a model
    // starts from the given heads and settles near 20.
    {"multi-resistance line-sink", "LINE\nMRES\n-300 -900 -100 -900 0.05 1000 22.5 20 2\nRETU\n", {}},
    {"multi-resistance area element", "AREL\nTOP\nMRES\n800 -700 1000 -700 1000 -500 800 -500 5 1E5 22.5 20 20\nRETU\n",
     {}},
};

// The wells enter again after their module's reset.
const std::vector<int> kWellBlocks = {kWells, kTransient};

// Changes that the history puts back later (the second command), with
// solves between when the seed says so.
struct Excursion {
  const char* there;
  const char* back;
};
const Excursion kExcursions[] = {
    {"AQUI\nGLOB\nPERM 35\nRETU\n", "AQUI\nGLOB\nPERM 20\nRETU\n"},
    {"TIME 50\n", "TIME 10\n"},
    {"VARE\nFTER 30\nRETU\n", "VARE\nFTER 50\nRETU\n"},
    {"DROO\nRAD 3\nRETU\n", "DROO\nRAD 2\nRETU\n"},
    {"TRAC\nTIME 70\nRETU\n", "TIME 10\n"},
};

// Steps that leave the model as it was.
const char* const kNeutral[] = {
    "REFE\n-2000 0 25\nRETU\n",
    "WARE\nRESE\nNO\nRETU\n",
    "GRID\nHEAD\nGRID 3\nRETU\n",
};

const PointDp kProbes[] = {{-200, -200}, {200, 550},    {500, 10},    {-100, 25},  {-400, 60},
                           {750, 750},   {-550, 650},   {-150, -390}, {-640, -560}, {1500, -900},
                           {-200, -900}, {900, -600}};

std::vector<double> heads() {
  std::vector<double> h;
  for (PointDp z : kProbes) h.push_back(field_head_dp(1, z));
  return h;
}

// The solve that ends every history and the model entered once.
constexpr const char* kFinalSolve = "SOLV\nITER 0.000001 60\n";

// A history of the final model from `seed`: the blocks in an order that
// keeps each after those it needs, with solves, excursions, neutral steps
// and a reset of the wells between them; one SOLV at the end.
std::string history(unsigned seed, std::string& told) {
  std::mt19937 random(seed);
  auto chance = [&](double p) { return std::uniform_real_distribution<double>(0.0, 1.0)(random) < p; };
  std::vector<int> order(kBlocks);
  for (int i = 0; i < kBlocks; ++i) order[i] = i;
  std::shuffle(order.begin(), order.end(), random);
  // Each block after those it needs.
  for (bool moved = true; moved;) {
    moved = false;
    for (size_t i = 0; i < order.size() && !moved; ++i)
      for (int need : kModel[order[i]].needs) {
        const auto at = std::find(order.begin(), order.end(), need) - order.begin();
        if (static_cast<size_t>(at) > i) {
          std::swap(order[i], order[at]);
          moved = true;
          break;
        }
      }
  }
  std::string commands;
  std::vector<int> entered;
  std::vector<const char*> pending;  // excursions still to be put back
  int saves = 0;
  for (int b : order) {
    commands += kModel[b].commands;
    entered.push_back(b);
    told += std::string(kModel[b].name) + "; ";
    if (chance(0.4)) {
      commands += "SOLV\n";
      told += "SOLV; ";
    }
    if (chance(0.3)) {
      const Excursion& e = kExcursions[random() % std::size(kExcursions)];
      commands += e.there;
      pending.push_back(e.back);
      told += std::string("excursion ") + e.there + "; ";
    }
    if (!pending.empty() && chance(0.5)) {
      commands += pending.back();
      pending.pop_back();
      told += "put back; ";
    }
    if (chance(0.3)) {
      const char* step = kNeutral[random() % std::size(kNeutral)];
      commands += step;
      told += std::string(step) + "; ";
    }
    // A well-area element read from a solution file keeps the layer data
    // the file holds (the file holds no resistances to make its modes anew
    // from other data): the file is written once the layer data at the
    // well are final.
    const auto in = [&](int b) { return std::find(entered.begin(), entered.end(), b) != entered.end(); };
    const bool layer_data_final = in(kAquifer) && in(kZone) &&
                                  std::find(pending.begin(), pending.end(), kExcursions[0].back) == pending.end();
    if (layer_data_final && chance(0.15)) {
      // A file of its own: a SAVE over an existing file would ask first.
      const std::string file = "history_" + std::to_string(seed) + "_" + std::to_string(++saves) + ".sol";
      commands += "SAVE\nS\n" + file + "\nREAD\nS\n" + file + "\n";
      told += "SAVE and READ; ";
    }
    if (chance(0.1)) {
      // The wells deleted and entered again, those entered so far.
      commands += "WELL\nRESE\nYES\nRETU\n";
      for (int w : kWellBlocks)
        if (std::find(entered.begin(), entered.end(), w) != entered.end()) commands += kModel[w].commands;
      told += "wells reset and entered again; ";
    }
  }
  while (!pending.empty()) {
    commands += pending.back();
    pending.pop_back();
  }
  return commands + kFinalSolve;
}

class ChangeHistories : public ::testing::Test {
 protected:
  std::vector<double> solved(const std::string& commands) {
    core_reset();
    core_run("WIND -1000 -1000 1000 1000\n" + commands);
    return heads();
  }
  CoreInScratchFolder session_{"tavro_change_histories_"};
};

TEST_F(ChangeHistories, EveryHistoryGivesTheHeadsOfTheModelEnteredOnce) {
  std::string once;
  for (const Block& b : kModel) once += b.commands;
  const std::vector<double> expected = solved(once + kFinalSolve);
  for (double h : expected) ASSERT_TRUE(std::isfinite(h) && h > 15.0 && h < 35.0) << h;
  for (unsigned seed = 1; seed <= 12; ++seed) {
    std::string told;
    const std::string commands = history(seed, told);
    std::replace(told.begin(), told.end(), '\n', '/');
    const std::vector<double> got = solved(commands);
    for (size_t i = 0; i < expected.size(); ++i)
      EXPECT_NEAR(got[i], expected[i], 1.0e-5) << "seed " << seed << ", probe " << i << ": " << told;
    const char* show = std::getenv("TAVRO_HISTORY");
    if (show && std::atoi(show) == static_cast<int>(seed)) std::fputs(commands.c_str(), stderr);
  }
}

}  // namespace

namespace {

// A model saved after its layer data changed, read into a fresh model and
// solved: the well-area element and the transient well hold the data of
// the file (the SAVE took them again), not those of their entry.
TEST_F(ChangeHistories, ASolutionSavedHoldsTheDataTakenAgain) {
  std::string once;
  for (const Block& b : kModel) once += b.commands;
  const std::vector<double> expected = solved(once + kFinalSolve);
  std::string entered_first;
  for (int b = 0; b < kBlocks; ++b)
    if (b != kAquifer) entered_first += kModel[b].commands;
  solved(entered_first + kModel[kAquifer].commands + "SAVE\nS\nsaved.sol\n");
  const std::vector<double> got = solved(std::string("READ\nS\nsaved.sol\n") + kFinalSolve);
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(got[i], expected[i], 1.0e-5) << "probe " << i;
}

}  // namespace

namespace {

// A model of variable density with a zone: every change that builds the
// zone's doublets anew after a solve (a zone entered, its value retyped,
// the zones deleted, a line element that cuts a zone side, the layer's own
// values retyped) and a density point entered after a solve make the next
// solve fix the layer and zone constants for the model as it now is.  The
// history then converges to the heads of the model entered once; with the
// constants of the model before the change its doublets' errors stay far
// above the accuracy on every pass.
constexpr const char* kDensityAquifer =
    "AQUI\nLAYE 1\nPERM 5\nTHIC 30\nBASE 18\nRETU\nGIVE\nUNIF 1.7 52\nRETU\nREFE\n-2500 -627 64\nRETU\n";
constexpr const char* kDensityPoint = "VDEN\nLAYE 1\nINPU\n-950 1085 34 1003\nRETU\n";
std::string density_zone(const char* conductivity) {
  return std::string("AQUI\nLAYE 1\nPOLY\nINPU K6\n-17 -199\n-11 27\n-321 -29\n-184 -339\nRETURN\n") +
         "PERM -133.25 -135 " + conductivity + "\nRETU\n";
}
constexpr const char* kCuttingLinesink = "LINE\nGIVE\n-100 -100 100 -100 0.01\nRETU\n";

struct RebuildCase {
  const char* name;
  std::string history;
  std::string once;
};

TEST_F(ChangeHistories, AZoneRebuiltAfterASolveGivesTheHeadsOfTheModelEnteredOnce) {
  const std::string model = std::string(kDensityAquifer) + kDensityPoint;
  const std::string zone = density_zone("17.03");
  const RebuildCase cases[] = {
      {"zone entered after a solve", model + "SOLV\n" + zone, model + zone},
      {"zone value retyped after a solve", model + density_zone("3") + "SOLV\nAQUI\nLAYE 1\nPERM -133.25 -135 17.03\nRETU\n",
       model + zone},
      {"zones deleted after a solve", model + zone + "SOLV\nPOLY\nRESE\nYES\nRETU\n", model},
      {"line-sink across a zone side after a solve", model + zone + "SOLV\n" + kCuttingLinesink,
       model + zone + kCuttingLinesink},
      {"layer value retyped after a solve",
       model + zone + "AQUI\nLAYE 1\nPERM 8\nRETU\nSOLV\nAQUI\nLAYE 1\nPERM 5\nRETU\n", model + zone},
      {"density point entered after a solve", kDensityAquifer + zone + "SOLV\n" + kDensityPoint, model + zone},
  };
  const PointDp probes[] = {{-222, 678}, {-150, -150}, {-60, -90}, {400, -400}, {-1500, 300}};
  const std::string final_solve = "SOLV\nITER 0.005 30\n";
  const char* const kLimit = "+++MAXIMUM ITERATIONS REACHED";
  for (const RebuildCase& c : cases) {
    core_reset();
    const std::string once_output = core_run("WIND -1000 -1000 1000 1000\n" + c.once + final_solve);
    ASSERT_EQ(once_output.find(kLimit), std::string::npos) << c.name << ": the model entered once converges";
    std::vector<double> expected;
    for (PointDp z : probes) expected.push_back(field_head_dp(1, z));
    core_reset();
    const std::string history_output = core_run("WIND -1000 -1000 1000 1000\n" + c.history + final_solve);
    // The history's own solves before its change may stop at their limit;
    // its last one converges.
    const size_t last_solve = history_output.rfind("SOLV\n");
    ASSERT_NE(last_solve, std::string::npos) << c.name;
    const std::string last = history_output.substr(last_solve);
    EXPECT_EQ(last.find(kLimit), std::string::npos) << c.name << ": the last solve converges";
    for (size_t i = 0; i < std::size(probes); ++i) {
      ASSERT_TRUE(std::isfinite(expected[i])) << c.name << ", probe " << i;
      EXPECT_NEAR(field_head_dp(1, probes[i]), expected[i], 1.0e-5) << c.name << ", probe " << i;
    }
  }
}

}  // namespace

namespace {

// Multi-resistance varels over aquitard data whose resistances and heads
// follow the heads in the layer (MRES and MFHE pairs): every pass fits
// the aquitard's surfaces anew at the heads it gave, and a solve goes on
// until the varels' law holds for the surfaces the heads make, not only
// for those the pass began with.  A history that solves the model before
// its varels are entered (SOLV, or a zero-start ZSOL, with the aquitard
// data alone) starts the final solve from surfaces fitted at other heads;
// it gives the heads of the model entered once.  The model lies at map
// coordinates: one confined layer held at 20 m far off, a zone of
// aquitard data with three points whose resistances grow from 20-30 days
// at a head of 10 m to 200-240 at 20 m (heads beyond 10-12.5 m), and a
// varel patch inside it.  A second zone, 3 km off, holds a law that jumps
// at 15 m: a resistance of 1 day below it holds its patch near the head of
// 10 m beyond, one of 1000 days above it leaves the patch near 20 m, and
// both are exact solutions.  A solve before its varel takes the heads near
// 20 m into the surfaces; the final solve starts from the first pair of
// each curve, as the model entered once does, and settles near 10 m.
constexpr const char* kMresAquifer =
    "AQUI\nPERM 20\nTHIC 10\nBASE 0\nRETU\nREFE\n498000 6000000 20\nRETU\n"
    "POLY\nINPU SMOOTH\n499800 5999800\n500200 5999800\n500200 6000200\n499800 6000200\nRETURN\n"
    "POLY\nINPU PATCH\n499950 5999950\n500050 5999950\n500050 6000050\n499950 6000050\nRETURN\n"
    "POLY\nINPU STEP\n502800 5999800\n503200 5999800\n503200 6000200\n502800 6000200\nRETURN\n"
    "POLY\nINPU STEP_PATCH\n502950 5999950\n503050 5999950\n503050 6000050\n502950 6000050\nRETURN\n";
constexpr const char* kMresAquitard =
    "ATAR\nLAYE 1\nTOP\nPOLY SMOOTH\nMRES\n"
    "499900 5999900\n20 10\n200 20\nRETU\n500100 5999920\n30 10\n240 20\nRETU\n500000 6000120\n25 10\n220 20\nRETU\n"
    "MFHE\n"
    "499900 5999900\n10 10\n12 20\nRETU\n500100 5999920\n10.5 10\n12.5 20\nRETU\n500000 6000120\n10.2 10\n12.2 "
    "20\nRETU\n"
    "RETU\n";
constexpr const char* kMresVarels = "VARE\nLAYE 1\nTOP\nPOLY PATCH\nMRES\n500000 6000000\nRETU\nRETU\n";
constexpr const char* kStepAquitard =
    "ATAR\nLAYE 1\nTOP\nPOLY STEP\nMRES\n503000 6000000\n1 14.9\n1000 15.1\nRETU\nMFHE\n503000 6000000\n10 0\nRETU\n"
    "RETU\n";
constexpr const char* kStepVarels = "VARE\nLAYE 1\nTOP\nPOLY STEP_PATCH\nMRES\n503000 6000000\nRETU\nRETU\n";

TEST_F(ChangeHistories, MultiResistanceVarelsGiveTheHeadsOfTheModelEnteredOnce) {
  const std::string model = kMresAquifer;
  const std::string smooth = model + kMresAquitard + kMresVarels;
  const std::string both = model + kMresAquitard + kStepAquitard + kMresVarels + kStepVarels;
  const RebuildCase cases[] = {
      {"solved before the varels", model + kMresAquitard + "SOLV\n" + kMresVarels, smooth},
      {"solved from zero before the varels", model + kMresAquitard + "ZSOL 0.01 20\n" + kMresVarels, smooth},
      {"varels entered first", model + kMresVarels + kMresAquitard, smooth},
      {"a law with two solutions solved before its varels",
       model + kMresAquitard + kStepAquitard + "SOLV\n" + kMresVarels + kStepVarels, both},
      {"a law with two solutions, solved from zero before its varels",
       model + kMresAquitard + kStepAquitard + "ZSOL 0.01 20\n" + kMresVarels + kStepVarels, both},
  };
  const PointDp probes[] = {{500000, 6000000}, {500150, 5999850}, {499700, 6000300}, {503000, 6000000}};
  // SOLV may stop at its three passes; ITER goes on to the accuracy.
  const std::string iterate = "ITER 0.00001 60\n";
  const std::string final_solve = "SOLV\n" + iterate;
  const char* const kLimit = "+++MAXIMUM ITERATIONS REACHED";
  const auto iterated = [&](const std::string& output) { return output.substr(output.rfind(iterate)); };
  const std::string window = "WIND 497000 5998000 504000 6002000\n";
  for (const RebuildCase& c : cases) {
    core_reset();
    const std::string once_output = core_run(window + c.once + final_solve);
    ASSERT_EQ(iterated(once_output).find(kLimit), std::string::npos) << c.name << ": the model entered once converges";
    std::vector<double> expected;
    for (PointDp z : probes) expected.push_back(field_head_dp(1, position_in_dp(z)));
    core_reset();
    const std::string history_output = core_run(window + c.history + final_solve);
    EXPECT_EQ(iterated(history_output).find(kLimit), std::string::npos) << c.name << ": the last solve converges";
    // The varels draw the heads down from 20 m towards the aquitard's; the
    // jumping law's patch settles on its small resistance.
    const bool step = c.once == both;
    for (size_t i = 0; i < std::size(probes); ++i) {
      const bool at_step = step && i == std::size(probes) - 1;
      ASSERT_TRUE(at_step ? expected[i] < 12.0 : expected[i] > 15.0 && expected[i] < 21.0)
          << c.name << ", probe " << i << ": " << expected[i];
      EXPECT_NEAR(field_head_dp(1, position_in_dp(probes[i])), expected[i], 1.0e-5) << c.name << ", probe " << i;
    }
  }
}

}  // namespace

namespace {

// Resistance varels entered without values take their resistance and the
// head beyond it from the aquitard data at their points.  Data entered
// anew after the varels and a solve (after the aquitard's reset, in a
// session of its own or in the same one) give the varels what the model
// entered once gives them: the solve takes them again.
constexpr const char* kAtDataAquifer =
    "AQUI\nPERM 20\nTHIC 10\nBASE 0\nRETU\nREFE\n498000 6000000 20\nRETU\n"
    "POLY\nINPU [DATA ZONE]\n499800 5999800\n500200 5999800\n500200 6000200\n499800 6000200\nRETURN\n"
    "POLY\nINPU PATCH\n499950 5999950\n500050 5999950\n500050 6000050\n499950 6000050\nRETURN\n";
constexpr const char* kFirstData = "LAYE 1\nTOP\nPOLY [DATA ZONE]\nRRES\n500000 6000000 50\nFHEA\n500000 6000000 10\n";
constexpr const char* kFinalData = "LAYE 1\nTOP\nPOLY [DATA ZONE]\nRRES\n500000 6000000 200\nFHEA\n500000 6000000 12\n";
constexpr const char* kAtDataVarel = "VARE\nLAYE 1\nTOP\nPOLY PATCH\nRESI\n500000 6000000\nRETU\nRETU\n";

TEST_F(ChangeHistories, VarelsAtTheAquitardDataGiveTheHeadsOfTheModelEnteredOnce) {
  const std::string model = kAtDataAquifer;
  const std::string first = std::string("ATAR\n") + kFirstData + "RETU\n";
  const std::string once = model + "ATAR\n" + kFinalData + "RETU\n" + kAtDataVarel;
  const RebuildCase cases[] = {
      {"data entered anew after a reset of their own",
       model + first + kAtDataVarel + "SOLV\nATAR\nRESE\nYES\nRETU\nATAR\n" + kFinalData + "RETU\n", once},
      {"data reset and entered anew in one session",
       model + first + kAtDataVarel + "SOLV\nATAR\nRESE\nYES\n" + kFinalData + "RETU\n", once},
  };
  const PointDp probes[] = {{500000, 6000000}, {500150, 5999850}, {503000, 6000000}};
  const std::string final_solve = "SOLV\nITER 0.00001 30\n";
  const std::string window = "WIND 497000 5998000 504000 6002000\n";
  for (const RebuildCase& c : cases) {
    core_reset();
    core_run(window + c.once + final_solve);
    std::vector<double> expected;
    for (PointDp z : probes) expected.push_back(field_head_dp(1, position_in_dp(z)));
    // The varel of 200 days to a head of 12 m draws its patch down from
    // the 20 m far off by about a metre.
    ASSERT_TRUE(expected[0] > 18.0 && expected[0] < 19.5) << c.name << ": " << expected[0];
    core_reset();
    core_run(window + c.history + final_solve);
    for (size_t i = 0; i < std::size(probes); ++i)
      EXPECT_NEAR(field_head_dp(1, position_in_dp(probes[i])), expected[i], 1.0e-5) << c.name << ", probe " << i;
  }
}

}  // namespace
