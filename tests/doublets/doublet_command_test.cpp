// The DOUBLET command through the command loop, and the zone-boundary
// doublets that the AQUIFER command places.
#include <cmath>
#include <string>

#include "doublets/doublet_fixture.h"
#include "doublets/doublets.h"
#include "framework/core_state.h"

namespace {

class DoubletCommand : public DoubletTest {
 protected:
  static bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }
};

TEST_F(DoubletCommand, ElementsTakeTheModuleLayerAndSettings) {
  core_run("AQUI\nLAYE 3\nRETU\nDOUB\nLAYE 2\nELEM\n0 0\n10 0\n10 0\n10 10\nLAYE 3\nELEM\n1 1\n2 2\nRETU\n");
  ASSERT_EQ(doublet_count(), 3);
  const DoubletElementSettings& s = doublet_module_settings();
  for (int n = 1; n <= 3; ++n) {
    EXPECT_EQ(doublet_order(n), s.order);
    EXPECT_EQ(doublet_overspec(n), s.overspec);
    EXPECT_EQ(doublet_ncp(n), s.control);
  }
  EXPECT_EQ(doublet_layer(1), 2);
  EXPECT_EQ(doublet_layer(3), 3);
  EXPECT_EQ(doublet_z2(2), PointDp(10, 10));
  // RETU recounted the layers; the module's LAYE made its layer current.
  EXPECT_EQ(doublet_count_in_layer(1), 0);
  EXPECT_EQ(doublet_count_in_layer(2), 2);
  EXPECT_EQ(doublet_count_in_layer(3), 1);
  EXPECT_EQ(layer_get_current(), 3);
  EXPECT_EQ(doublet_changed_get(), -1);
}

TEST_F(DoubletCommand, AFullTableIsReportedAtTheFirstPrompt) {
  for (int i = 0; i < kDoubletCapacity; ++i) doublet_add_element({0.0 + i, 0}, {0.0 + i, 1}, 1, 1, 1, 1);
  const std::string out = core_run("DOUB\nELEM\n-5 0\nRETU\n");
  EXPECT_TRUE(has(out, "-5 0\n+++max.number of elements,   3000 exceeded+++\n"));
  EXPECT_EQ(doublet_count(), kDoubletCapacity);
}

TEST_F(DoubletCommand, ZoneBoundariesGetOneDoubletPerSideAndSharedSidesOnce) {
  core_run("DOUB\nTOLE 1E-3\nFAR 3\nRETU\n");
  EXPECT_EQ(doublet_tolerance(), 1e-3);
  // Two squares side by side: seven sides, the shared one stored once.
  // Where the two zones meet the layer about them (the shared side's ends)
  // each side that ends there is cut a tenth of its length from that end:
  // the shared side in three pieces (1, 8, 1), the four sides along the
  // squares' tops and bottoms in two (1 and 9), the two outer sides whole.
  const std::string out = core_run(square_polygon_lines("WEST", 0, 0, 10) + square_polygon_lines("EAST", 10, 0, 10) +
                                   "AQUI\nPOLY WEST\nPERM 5 5 3\nPOLY EAST\nPERM 15 5 7\nRETU\n"
                                   "DOUB\nTOLE\nFAR\nRETU\n");
  EXPECT_EQ(doublet_count(), 13);
  EXPECT_EQ(doublet_count_in_layer(1), 13);
  double total = 0.0;
  int pieces[11] = {};
  for (int n = 1; n <= 13; ++n) {
    EXPECT_EQ(doublet_order(n), 6);
    EXPECT_EQ(doublet_ncp(n), 24);
    total += doublet_length(n);
    const int length = static_cast<int>(std::lround(doublet_length(n)));
    EXPECT_NEAR(doublet_length(n), length, 1e-12);
    if (length >= 0 && length <= 10) ++pieces[length];
  }
  EXPECT_NEAR(total, 70.0, 1e-12);
  EXPECT_EQ(pieces[1], 6);
  EXPECT_EQ(pieces[8], 1);
  EXPECT_EQ(pieces[9], 4);
  EXPECT_EQ(pieces[10], 2);
  // The rebuild reset the function settings.
  EXPECT_TRUE(has(out, "TOLERANCE FOR DOUBLETS IS   1.000000000000000E-08"));
  EXPECT_TRUE(has(out, "DIMENSIONLESS DISTANCE TO FAR-FIELD   2.000000000000000E+00"));
}

TEST_F(DoubletCommand, ZoneRebuildWithAnOrderBeyondTheStorageIsClampedWithOneMessage) {
  const std::string out =
      core_run(square_polygon_lines("Z", 0, 0, 10) + "AQUI\nORDE 9\nOVER 2\nPOLY Z\nPERM 5 5 3\nRETU\n");
  EXPECT_EQ(doublet_count(), 4);
  EXPECT_EQ(doublet_order(4), 6);
  EXPECT_EQ(doublet_overspec(4), 2);
  EXPECT_EQ(doublet_ncp(4), 12);
  // The front end's settings back to those at start.
  core_run("AQUI\nORDE 6\nOVER 4\nRETU\n");
  size_t first = out.find("+++ORDER OF DOUBLETS MUST BE 1 TO  6; IT IS SET TO  6+++");
  ASSERT_NE(first, std::string::npos);
  EXPECT_EQ(out.find("+++ORDER OF DOUBLETS", first + 1), std::string::npos);
}

TEST_F(DoubletCommand, ResetAsksFirstAndAnswerNoKeepsTheTable) {
  core_run("DOUB\nELEM\n0 0\n1 0\nRESE\nN\nRETU\n");
  EXPECT_EQ(doublet_count(), 1);
  core_run("DOUB\nRESE\nY\nRETU\n");
  EXPECT_EQ(doublet_count(), 0);
}

}  // namespace
