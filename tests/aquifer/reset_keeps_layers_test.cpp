// The AQUIFER module's RESE under elements that stand below layer 1: the
// zones and their entries go and the layers take their reset values, but
// the layers that the families' tables use stay in use, so that SAVE
// writes a file that READ takes back whole and the tables' checks hold.  A
// solution file carries the layer-indexed sections for the layers in use
// alone: an element left below them was lost, or the file refused.
//
// One row per family that stores a layer (or a separating boundary): the
// element is entered in layer 3 of a three-layer aquifer (a multi-aquifer
// well from layer 2 down, a leaky area element on the boundary between
// layers 2 and 3), the aquifer reset, the model saved, emptied and read;
// the file read must be the model saved, byte for byte when saved again.
#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

#include "command/table_check.h"
#include "framework/core_state.h"
#include "framework/elements_fixture.h"
#include "framework/family.h"
#include "support/scratch_files.h"

namespace {

// Three layers; a reference point in layer 1 only, so that each row's
// family alone uses layer 3.
constexpr const char* kThreeLayers =
    "SWIT\nOVER ON\nRETU\n"
    "AQUI\nLAYE 1\nPERM 10\nTHIC 10\nBASE 0\nLAYE 2\nPERM 10\nTHIC 10\nBASE -11\n"
    "LAYE 3\nPERM 10\nTHIC 10\nBASE -22\nRETU\n"
    "REFE\nLAYE 1\n5000 0 30\nRETU\n"
    "POLY\nINPU VA\n300 0\n400 0\n400 100\n300 100\nRETURN\n"
    "POLY\nINPU WA\n0 0\n100 0\n100 100\n0 100\nRETURN\n"
    "POLY\nINPU LENS\n0 400\n0 700\n400 700\n400 400\nRETURN\n";

constexpr const char* kAquiferReset = "AQUI\nRESE\nYES\n";

struct Row {
  const char* name;
  const char* family;    // Family::name
  const char* commands;  // after kThreeLayers
  int before;            // the family's deepest layer before the reset
  int after;             // and after it
};

const Row kRows[] = {
    {"wells", "well", "WELL\nLAYE 3\nGIVE\n100 100 50 0.2 [deep well]\nRETU\n", 3, 3},
    {"multi_aquifer_wells", "well", "WELL\nLAYE 2\nMULT 2\n-100 100 50 0.2\nRETU\n", 3, 3},
    {"line_sinks", "line-sink", "LINE\nLAYE 3\nHEAD\n600 -200 600 200 22 [river]\nRETU\n", 3, 3},
    {"area_elements", "area element", "AREL\nLAYE 3\nGIVE\n0 -400 100 -400 100 -300 0 -300 -0.001\nRETU\n", 3, 3},
    {"leaky_area_elements", "area element", "AREL\nLAYE 2\nLKUP OFF\nLEAK\n0 -400 100 -400 100 -300 0 -300 100\nRETU\n",
     3, 3},
    {"double_root", "double-root", "DROO\nLAYE 3\nLEAK\n-200 600 -100 650 40 0.2 0.35 5 [wall]\nRETU\n", 3, 3},
    // Doublets entered by hand, with the automatic doublets off at the
    // reset: where they are on, the reset (as the aquifer's RETU) makes the
    // doublet table anew from the zones' sides.
    {"doublets", "doublet", "DOUB\nLAYE 3\nELEM\n200 -200\n300 -200\n300 -100\n200 -100\nRETU\n", 3, 3},
    {"curvilinear", "curvilinear element",
     "STRING\nINPUT riv\nCU\n-500 -600\n-300 -560\n-100 -580\nRETURN\nRETURN\n"
     "CURE\nLAYE 3\nSTRI riv\nHEAD\nBOUNDARY\n-500 -600 21 1.0\n-100 -580 20 1.0\nRETURN\nRETU\n",
     3, 3},
    {"varels", "varel", "VARE\nLAYE 3\nPOLY VA\nRESI\n320 20 100 25 [r1]\n370 60 100 24\nRETU\nRETU\n", 3, 3},
    {"well_area_elements", "well-area element",
     "WARE\nLAYE 3\nPOLY WA\nWELL\n50 50 100 0.3 [wa]\nRESI 100\nBOUN 3\nRETU\nRETU\n", 3, 3},
    {"bessel_wells", "Bessel well",
     "WARE\nLAYE 3\nMANU\nLAMB 10\nBOUN\n-620 -20\n-580 -20\n-580 20\n-620 20\nGIVE\n-600 0 100 0.2 [b1]\n"
     "RETU\nRETU\n",
     3, 3},
    {"aquitards", "aquitard", "ATAR\nLAYE 3\nPOLY LENS\nRRES\n100 500 50\n300 600 60\nRETU\nRETU\n", 3, 3},
    {"density_points", "variable density",
     "VDEN\nLAYE 3\nINPUT\n700 700 -15 1025\n720 700 -15 1010\n700 720 -15 1015\nRETURN\nRETU\n", 3, 3},
    {"uniform_flow", "given", "GIVE\nLAYE 3\nUNIF 0.5 30\nRETU\n", 3, 3},
    {"reference_points", "reference", "REFE\nLAYE 3\n5000 0 28\nRETU\n", 3, 3},
    // The aquifer's own tables go with the reset: zones, their entries
    // and the automatic doublets on the zones' sides of layer 3 leave one
    // layer in use, as the reset has it when nothing else stands below
    // layer 1.  Measured heads stay (they stand on the polygon, not on the
    // zone), and so does their layer.
    {"zones", "aquifer", "AQUI\nLAYE 3\nPOLY LENS\nPERM 100 500 20\nRETU\nRETU\n", 3, 0},
    {"zones_and_measured_heads", "aquifer",
     "AQUI\nLAYE 3\nPOLY LENS\nPERM 100 500 20\nMHEA\n100 500 -14\n300 600 -15\nRETU\nRETU\n", 3, 3},
};

void PrintTo(const Row& row, std::ostream* os) { *os << row.name; }

const Family* family_named(const std::string& name) {
  for (const Family* f : family_reset_order())
    if (name == f->name) return f;
  return nullptr;
}

std::string fault_of_tables() {
  TableFault fault;
  return family_tables_check(fault) ? std::string() : table_fault_text(fault);
}

std::string bytes_of(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class ResetKeepsLayers : public ElementsTest, public ::testing::WithParamInterface<Row> {};

TEST_P(ResetKeepsLayers, TheFileSavedReadsBackWholeAndTheTablesHold) {
  const Row& row = GetParam();
  const Family* family = family_named(row.family);
  ASSERT_NE(family, nullptr) << row.family;
  ASSERT_NE(family->deepest_layer, nullptr) << row.family;
  CoreInScratchFolder folder(std::string("reset_keeps_layers_") + row.name);
  core_run(std::string(kThreeLayers) + row.commands);
  ASSERT_EQ(family->deepest_layer(), row.before);
  ASSERT_EQ(fault_of_tables(), "");

  // Doublets entered by hand stay only with the automatic doublets off
  // (a setting of the front end, on for every run of commands here).
  const bool by_hand = row.family == std::string("doublet");
  const std::string reset = core_run(std::string(by_hand ? "AQUI\nAUTO OFF\nRETU\n" : "") + kAquiferReset);
  const int layers = row.after > 1 ? row.after : 1;
  EXPECT_EQ(family->deepest_layer(), row.after);
  EXPECT_EQ(family_deepest_layer(), std::max(row.after, 1));
  EXPECT_EQ(aquifer_layer_count(), layers);
  EXPECT_LE(layer_get_current(), aquifer_layer_count());
  EXPECT_EQ(reset.find("+++ELEMENTS STAND IN LAYERS UP TO    3: THESE LAYERS STAY IN USE,") != std::string::npos,
            row.after == 3)
      << reset;
  EXPECT_EQ(fault_of_tables(), "");
  core_run("RETU\n");
  EXPECT_EQ(fault_of_tables(), "");
  const int deepest = family->deepest_layer();
  const int in_use = aquifer_layer_count();

  const std::string saved = core_run("SAVE\nS\nfirst.sol\n");
  ASSERT_NE(saved.find("SOLUTION FILE HAS BEEN WRITTEN"), std::string::npos) << saved;
  core_run("RESE\nYES\n");
  ASSERT_EQ(family_deepest_layer(), 0);
  const std::string read = core_run("READ\nS\nfirst.sol\n");
  EXPECT_EQ(first_error_line(read), "") << read;
  ASSERT_NE(read.find("SOLUTION FILE HAS BEEN READ"), std::string::npos) << read;
  EXPECT_EQ(family->deepest_layer(), deepest);
  EXPECT_EQ(aquifer_layer_count(), in_use);
  EXPECT_EQ(fault_of_tables(), "");
  core_run("SAVE\nS\nsecond.sol\n");
  EXPECT_EQ(bytes_of("first.sol"), bytes_of("second.sol"));
}

INSTANTIATE_TEST_SUITE_P(Families, ResetKeepsLayers, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

}  // namespace
