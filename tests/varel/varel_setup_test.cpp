// The varel set-up: areas and radial integrals, the given-strength solves,
// the side and node limits, numbering and a set-up that fails.
#include <cmath>
#include <string>

#include "varel_fixture.h"

namespace {

class VarelSetupTest : public VarelTest, public ::testing::WithParamInterface<bool> {};

// The integral of the distance from the centre over the unit square is
// (sqrt(2) + ln(1 + sqrt(2)))/6; divided by the perimeter 4.
TEST_P(VarelSetupTest, UnitSquareWithCentrePointGivesAreaAndRadialIntegral) {
  vt().settings.approx_mode = GetParam();
  const int q = contour(1, square(0, 0, 1, "U"), 1, kVarelGiven);
  ASSERT_TRUE(given(q, {0.5, 0.5}, 2.0));
  ASSERT_EQ(setup_error(), 0);
  EXPECT_NEAR(varel_contour_area_get(q), 1.0, 1e-14);
  EXPECT_NEAR(varel_point_r_integral_get(1), (std::sqrt(2.0) + std::log(1.0 + std::sqrt(2.0))) / 24.0, 1e-13);
  // One point: the strength is constant, gamma0 = sigma, a1 = 0.
  EXPECT_NEAR(varel_contour_strength_get(q), 2.0, 1e-13);
  EXPECT_NEAR(varel_strength_get(1), 0.0, 1e-13);
  EXPECT_TRUE(vstate().derived_valid);
}

// Rows (0, d/P, 1 | s1), (d/P, 0, 1 | s2), (1, 1, 0 | 0):
// a1 = -a2 = (s2 - s1) P/(2 d), gamma0 = (s1 + s2)/2.
TEST_P(VarelSetupTest, TwoPointGivenSolveMatchesItsClosedForm) {
  vt().settings.approx_mode = GetParam();
  const int q = contour(1, square(0, 0, 10, "S"), 1, kVarelGiven);
  ASSERT_TRUE(given(q, {3, 5}, 1.0));
  ASSERT_TRUE(given(q, {7, 5}, 3.0));
  core_output_take();
  ASSERT_EQ(setup_error(), 0);
  const double P = 40.0, d = 4.0;
  EXPECT_NEAR(varel_strength_get(1), (3.0 - 1.0) * P / (2.0 * d), 1e-12);
  EXPECT_NEAR(varel_strength_get(2), -(3.0 - 1.0) * P / (2.0 * d), 1e-12);
  EXPECT_NEAR(varel_contour_strength_get(q), 2.0, 1e-12);
  EXPECT_NE(core_output_take().find("solving for given varel strengths;      3 equations"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(BothModes, VarelSetupTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? std::string("approximate") : std::string("exact");
                         });

TEST_F(VarelTest, OnePointGivenSolvePrintsItsLine) {
  const int q = contour(1, square(0, 0, 10, "S"), 1, kVarelGiven);
  ASSERT_TRUE(given(q, {4, 4}, 0.5));
  core_output_take();
  setup();
  EXPECT_NE(core_output_take().find("solving for given varel strengths;      2 equations"), std::string::npos);
}

// A layer and boundary without given varels writes no line.
TEST_F(VarelTest, ContoursWithoutGivenVarelsSolveNothing) {
  const int q = contour(1, square(0, 0, 10, "S"), 1, kVarelResistance);
  ASSERT_TRUE(resistance(q, {4, 4}, 10.0, 5.0));
  core_output_take();
  ASSERT_EQ(setup_error(), 0);
  EXPECT_EQ(core_output_take().find("solving"), std::string::npos);
}

// 45 polygons of 100 sides hold 4500 sides: accepted; three more sides
// pass the limit.
TEST_F(VarelTest, SideLimitAcceptsItsCapacityAndRefusesOneMore) {
  for (int i = 0; i < 45; ++i) {
    const int q = contour(1, regular({300.0 * i, 0}, 100, 100, "P" + std::to_string(i)), 1, -1);
    ASSERT_GT(q, 0);
    ASSERT_TRUE(constant(q, {300.0 * i, 0}, 1.0));
  }
  EXPECT_EQ(setup_error(), 0);
  EXPECT_EQ(vt().jmlsumofsides[45], 4500);
  const int q = contour(1, polygon({{0, 500}, {10, 500}, {5, 510}}, "T"), 1, -1);
  ASSERT_TRUE(constant(q, {5, 503}, 1.0));
  core_output_take();
  EXPECT_EQ(setup_error(), -1);
  EXPECT_EQ(core_output_take(),
            "+++the total number of sides is larger than the maximum of\n    4500+++\n");
  EXPECT_FALSE(vstate().derived_valid);
}

// The entry keeps the node total within 45000; a table that holds more
// (as a solution file could) stops the set-up at the node limit.
TEST_F(VarelTest, NodeLimitStopsTheSetUpWithItsMessage) {
  const int q = contour(1, regular({0, 0}, 1000, 100, "R"), 1, kVarelGiven);
  int added = 0;
  for (int i = 0; i < 30 && added < 451; ++i)
    for (int j = 0; j < 30 && added < 451; ++j, ++added) {
      const PointDp z(-600.0 + 40.0 * i + 0.37 * j, -600.0 + 40.0 * j + 0.11 * i);
      if (added < 450) {
        ASSERT_TRUE(given(q, z, 1.0)) << added;
      } else {
        core_output_take();
        EXPECT_FALSE(given(q, z, 1.0));
        EXPECT_NE(core_output_take().find("IS EXCEEDED. THE LAST ENTRY IS VOID+++"), std::string::npos);
        varel_append(kVarelGiven, 1, 1, q, z, false, 0);
      }
    }
  core_output_take();
  EXPECT_EQ(setup_error(), -2);
  EXPECT_EQ(core_output_take(),
            "+++the product of the number of control points per polygon and the number\n"
            "   of sides summed over all polygons is larger than the maximum of\n"
            "     45000+++\n");
  EXPECT_FALSE(vstate().derived_valid);
  // Nothing half-built is evaluated or solved for.
  EXPECT_EQ(varel_potential_given(1, {3, 4}), PointDp());
  EXPECT_EQ(varel_discharge_given(1, {3, 4}), PointDp());
  EXPECT_EQ(varel_leakage_given(1, 1, {3, 4}, 0.0), 0.0);
}

// Nodes run point by point, side by side, contour after contour.
TEST_F(VarelTest, NumberingOfNodesAndBlocks) {
  const int q1 = contour(1, square(0, 0, 10, "A"), 1, kVarelGiven);
  for (PointDp z : {PointDp(2, 3), PointDp(5, 7), PointDp(8, 2)}) ASSERT_TRUE(given(q1, z, 1.0));
  const int q2 = contour(1, square(20, 0, 10, "B"), 1, kVarelGiven);
  ASSERT_TRUE(given(q2, {24, 4}, 1.0));
  ASSERT_TRUE(given(q2, {26, 7}, 1.0));
  ASSERT_EQ(setup_error(), 0);
  for (int p = 1; p <= 3; ++p)
    for (int s = 1; s <= 4; ++s) EXPECT_EQ(varel_node_index(p, s, q1), (p - 1) * 4 + s);
  EXPECT_EQ(varel_node_index(1, 1, q2), 13);
  EXPECT_EQ(varel_node_far_index(1, 1, q2), 601);
  EXPECT_EQ(varel_node_approx_index(1, 1, q2), 121);
  EXPECT_EQ(varel_node_approx1_index(1, 1, q2), 133);
  EXPECT_EQ(varel_side_index(1, q2), 5);
  EXPECT_EQ(varel_point_index(2, q2), 5);
  EXPECT_EQ(vt().node_sum[q2], 20);
  EXPECT_EQ(vt().jmladdelcont[4], 4);
  EXPECT_EQ(vt().jmlzmptrptr[5], 2);
  // The work storage holds (m + 1) K, m K and n K values after the fits.
  EXPECT_EQ(vwork().approx1_size, 11 * 20);
  EXPECT_EQ(vwork().approx_size, 10 * 20);
  EXPECT_EQ(vwork().far_size, 50 * 20);
}

TEST_F(VarelTest, UnknownsCountFollowsPointsExtraTermAndSwitchedOffPoints) {
  const int q = contour(1, square(0, 0, 10, "A"), 1, kVarelResistance);
  vt().contour_points[q] = 1;
  vt().extra_term_flag[q] = true;
  vt().contour_off_points[q] = 1;
  EXPECT_EQ(varel_unknowns_count(q), 1);
  vt().contour_points[q] = 4;
  vt().contour_off_points[q] = 0;
  EXPECT_EQ(varel_unknowns_count(q), 5);
  vt().extra_term_flag[q] = false;
  vt().contour_off_points[q] = 1;
  EXPECT_EQ(varel_unknowns_count(q), 4);
}

}  // namespace
