// Elements at one place in two layers are two elements: whatever compares
// elements by their place compares their layers too.  A zone of one polygon
// in two layers gets its doublets in both (the duplicate test of the
// doublets), head-specified wells and line-sinks at one place in two
// layers each hold their own head (the coinciding-control-point check
// looks at one layer at a time), and aquitard data at one place in two
// layers each hold their own value (the duplicate test of the aquitard
// store).
#include <cmath>
#include <string>

#include "aquifer/aquitards.h"
#include "doublets/doublets.h"
#include "framework/elements_fixture.h"
#include "framework/family.h"
#include "framework/field.h"

namespace {

using TwoLayerPlaces = ElementsTest;

// Two layers (k 10 and 5); the polygon "clay" (0, 400)-(400, 700) is a zone
// of k 2 in layer 1 and of thickness 5 in layer 2; uniform flow in both.
const char* const kAquifer =
    "AQUI\nPERM 10\nTHIC 20\nBASE 0\nLAYE 2\nPERM 5\nTHIC 10\nBASE -30\nLAYE 1\n"
    "POLY\nINPU clay\n0 400\n0 700\n400 700\n400 400\nRETURN\nPERM 200 550 2\n"
    "LAYE 2\nPOLY clay\nTHIC 200 550 5\nLAYE 1\nRETU\n";
const char* const kFlow = "GIVE\nUNIF 0.5 0\nLAYE 2\nUNIF 0.2 0\nRETU\nREFE\nLAYE 1\n-2000 0 25\n-2000 0 -10\nRETU\n";

constexpr double kOff = 0.05;    // 5 cm inside and outside a side
constexpr double kAgree = 0.01;  // the heads on the two sides agree to this

// The zone's sides, corner to corner, with their outward normals.
struct Side {
  PointDp from, to, outward;
};
const Side kSides[] = {
    {{0, 400}, {0, 700}, {-1, 0}},
    {{0, 700}, {400, 700}, {0, 1}},
    {{400, 700}, {400, 400}, {1, 0}},
    {{400, 400}, {0, 400}, {0, -1}},
};

TEST_F(TwoLayerPlaces, AZoneOfOnePolygonInTwoLayersHasItsDoubletsInBoth) {
  // The doublets' rows are linearised about the heads of the pass before:
  // a few passes more than the default three.
  const std::string out = core_run(std::string(kAquifer) + kFlow + "ITER 0.01 10\nSOLV\n");
  ASSERT_NE(out.find("SOLVING"), std::string::npos) << out;
  EXPECT_EQ(doublet_count_in_layer(1), 4);
  EXPECT_EQ(doublet_count_in_layer(2), 4);
  for (int layer = 1; layer <= 2; ++layer) {
    for (const Side& side : kSides) {
      for (double t : {0.25, 0.5, 0.75}) {
        const PointDp z = side.from + (side.to - side.from) * t;
        SCOPED_TRACE(std::to_string(layer) + ": " + std::to_string(z.real()) + " " + std::to_string(z.imag()));
        EXPECT_NEAR(field_head_dp(layer, z - kOff * side.outward), field_head_dp(layer, z + kOff * side.outward),
                    kAgree);
      }
    }
  }
  // Inside, layer 2's zone is thinner and so carries less: its head is not
  // the base, where a zone without doublets sends it.
  EXPECT_GT(field_head_dp(2, {200, 550}), -25.0);
}

// The duplicate test of every family that has one: the same place in
// another layer is no duplicate.
TEST_F(TwoLayerPlaces, NoFamilyTakesAnElementOfAnotherLayerForADuplicate) {
  core_run(std::string(kAquifer));
  int families = 0;
  for (const Family* f : family_reset_order()) {
    if (!f->duplicate) continue;
    ++families;
    SCOPED_TRACE(f->name);
    EXPECT_TRUE(f->duplicate(1, {0, 400}, {0, 700}));
    EXPECT_TRUE(f->duplicate(2, {0, 700}, {0, 400}));
    EXPECT_FALSE(f->duplicate(3, {0, 400}, {0, 700}));
  }
  EXPECT_GE(families, 1);
}

// Head-specified elements at one place in both layers: each layer's element
// holds its own head, and the check of coinciding control points finds no
// conflict.
struct HeadCase {
  const char* name;
  const char* elements;
  PointDp at;  // where the heads are given
};
const HeadCase kHeads[] = {
    {"head wells", "WELL\nHEAD\n-500 0 23 0.2\nLAYE 2\nHEAD\n-500 0 -12 0.2\nLAYE 1\nRETU\n", {-499.8, 0}},
    {"head line-sinks", "LINESINK\nHEAD\n-500 -50 -500 50 23\nLAYE 2\nHEAD\n-500 -50 -500 50 -12\nLAYE 1\nRETU\n",
     {-500, 0}},
};

TEST_F(TwoLayerPlaces, HeadElementsAtOnePlaceInTwoLayersEachHoldTheirHead) {
  for (const HeadCase& c : kHeads) {
    SCOPED_TRACE(c.name);
    reset_all();
    const std::string out = core_run(std::string(kAquifer) + kFlow + c.elements + "SOLV\n");
    ASSERT_NE(out.find("SOLVING"), std::string::npos) << out;
    EXPECT_EQ(out.find("+++CONTROL POINT"), std::string::npos) << out;
    EXPECT_NEAR(field_head_dp(1, c.at), 23.0, 1e-3);
    EXPECT_NEAR(field_head_dp(2, c.at), -12.0, 1e-3);
  }
}

TEST_F(TwoLayerPlaces, AquitardDataAtOnePlaceInTwoLayersAreBothKept) {
  const std::string out =
      core_run(std::string(kAquifer) + "ATAR\nPOLY clay\nLAYE 1\nRRES\n200 550 100\nLAYE 2\nRRES\n200 550 300\nRETU\n");
  EXPECT_EQ(out.find("COINCIDES"), std::string::npos) << out;
  EXPECT_EQ(aquitard_rres_total(), 2);
  EXPECT_NEAR(field_atar_a_dp(1, 1, {200, 550}, 0.0), 100.0, 1e-6);
  EXPECT_NEAR(field_atar_a_dp(2, 2, {200, 550}, 0.0), 300.0, 1e-6);
}

}  // namespace
