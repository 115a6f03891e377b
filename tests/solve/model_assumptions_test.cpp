// What a solve assumes on the user's behalf and says: a layer in use
// without a reference point, an element whose layer is dry at its control
// point; and elements that carry no flow, whose conditions are met to
// round-off and count as met.
#include <string>

#include "framework/elements_fixture.h"

namespace {

class ModelAssumptions : public ElementsTest {
 protected:
  static int count_of(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  }
};

constexpr const char* kTwoLayers =
    "AQUI\nLAYE 2\nPERM 5\nTHIC 10\nBASE -20\nLAYE 1\nPERM 10\nTHIC 10\nBASE 0\nRETU\n";

std::string no_reference(int layer) {
  return "+++LAYER " + std::string(layer < 10 ? "   " : "  ") + std::to_string(layer) +
         " HAS NO REFERENCE POINT; ITS HEAD IS HELD AT 0 AT (0,0)+++\n";
}

// Every solve command names each layer in use that has no reference point,
// once, however many passes it runs: a second layer of the aquifer, the
// layer that a leaky area element at the base of a one-layer model puts in
// use, the only layer of a model without REFE.
TEST_F(ModelAssumptions, ALayerWithoutAReferencePointIsNamedAtEverySolve) {
  struct Case {
    const char* name;
    std::string model;
    int missing;  // the layer named, 0 for none
  };
  const Case cases[] = {
      {"reference in layer 1 of two", std::string(kTwoLayers) + "REFE\n-2000 0 40\nRETU\nWELL\nGIVE\n0 0 500 0.2\nRETU\n", 2},
      {"leaky element at the base",
       "AQUI\nPERM 10\nTHIC 20\nBASE 0\nRETU\nREFE\n-2000 0 40\nRETU\nWELL\nGIVE\n0 0 500 0.2\nRETU\n"
       "AREL\nLEAK\n-400 -100 -200 -100 -200 100 -400 100 100\nRETU\n",
       2},
      {"no reference at all", "AQUI\nPERM 10\nTHIC 20\nBASE 0\nRETU\nWELL\nGIVE\n0 0 500 0.2\nRETU\n", 1},
      {"both layers referenced", std::string(kTwoLayers) + "REFE\n-2000 0 40\n-2000 0 40\nRETU\n", 0},
  };
  for (const Case& c : cases) {
    reset_all();
    core_run(c.model);
    const std::string out = core_run("SOLV\nITER 0.05 2\n");
    EXPECT_EQ(count_of(out, "HAS NO REFERENCE POINT"), c.missing == 0 ? 0 : 2) << c.name << out;
    if (c.missing != 0) {
      EXPECT_EQ(count_of(out, no_reference(c.missing)), 2) << c.name << out;
    }
  }
}

// Elements whose condition holds with no flow through them (the heads on
// both sides of a leaky element equal, the head under a resistance element
// its given head): the mismatch and the mean flow are both round-off, and
// the condition counts as met at the first pass, in every family.
TEST_F(ModelAssumptions, AnElementThatCarriesNoFlowConvergesAtOnce) {
  const std::string two_layers_at_30 = std::string(kTwoLayers) + "REFE\n-2000 0 30\n-2000 0 30\nRETU\n";
  const std::string one_layer_at_30 = "AQUI\nPERM 10\nTHIC 10\nBASE 0\nRETU\nREFE\n-2000 0 30\nRETU\n";
  struct Case {
    const char* name;
    std::string model;
    const char* report;  // the report line of the family
  };
  const Case cases[] = {
      {"leaky area element", two_layers_at_30 + "AREL\nLAYE 1\nLEAK\n100 0 200 0 200 100 100 100 20\nRETU\n",
       "(DIFF IN HEAD/RESISTANCE-LEAKAGE)/AVERAGE LEAKAGE=  0.00000E+00\n"},
      {"resistance area element", one_layer_at_30 + "AREL\nRESI\n0 0 100 0 100 100 0 100 50 30\nRETU\n",
       "(DIFF IN HEAD/RESISTANCE-LEAKAGE)/AVERAGE LEAKAGE=  0.00000E+00\n"},
      {"leaky varel",
       two_layers_at_30 + "POLY\nINPU SQ\n0 0\n100 0\n100 100\n0 100\nRETU\nVARE\nLAYE 1\nPOLY SQ\nLEAK\n"
                          "20 20 50 0.3\n70 30 50 0.3\nRETU\nRETU\n",
       "(diff in head/resistance-leakage)/average leakage=  0.00000E+00\n"},
      {"resistance line-sink", one_layer_at_30 + "LINESINK\nRESI\n0 0 100 0 20 30 2\nRETU\n",
       "LS REQUIRED ACCURACY,(DISCH-COMP.DISCH)/AVG.DISCH  5.00000E-02  0.00000E+00\n"},
      {"resistance string",
       one_layer_at_30 + "STRING\nINPUT lake\nCU\n-300 0\n-250 0\n-200 0\nCU\n-100 40\n0 0\nRETURN\nRETURN\n"
                         "CURE\nSTRI lake\nDOF 3\nRESI\nBOUNDARY\n-300 0 2 30 3\nRETURN\nRETURN\n",
       "CU REQUIRED ACCURACY,(DISCH-COMP.DISCH)/AVG.DISCH  5.00000E-02  0.00000E+00\n"},
  };
  for (const Case& c : cases) {
    reset_all();
    core_run(c.model);
    const std::string out = core_run("SOLV\n");
    EXPECT_NE(out.find(c.report), std::string::npos) << c.name << out;
    EXPECT_EQ(out.find("ITERATION    2"), std::string::npos) << c.name << out;
    EXPECT_EQ(out.find("MAXIMUM ITERATIONS"), std::string::npos) << c.name << out;
  }
}

// A leaky element over a well that draws the upper layer down to its base
// at the element's control point: every pass says that the layer is dry
// there, where the element's condition cannot be met.
TEST_F(ModelAssumptions, AnAreaElementWhoseLayerIsDryAtItsControlPointIsNamed) {
  core_run(std::string(kTwoLayers) +
           "REFE\n-2000 0 30\n-2000 0 30\nRETU\nWELL\nLAYE 1\nGIVE\n150 50 3000 0.3\nRETU\n"
           "AREL\nLAYE 1\nLEAK\n100 0 200 0 200 100 100 100 20\nRESI\n-200 0 -100 0 -100 100 -200 100 50 25\nRETU\n");
  const std::string out = core_run("SOLV\n");
  const std::string dry = "+++LEAKY ELEMENT     1: LAYER  1 IS DRY AT ITS CONTROL POINT+++\n";
  EXPECT_EQ(count_of(out, dry), count_of(out, "ITERATION ")) << out;
  EXPECT_GE(count_of(out, dry), 1) << out;
  // The resistance element away from the well is not named.
  EXPECT_EQ(count_of(out, "+++RESISTANCE ELEMENT"), 0) << out;
}

}  // namespace
