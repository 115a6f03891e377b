// Varel leakage: the strength density of the varels on one boundary.
#include <cmath>

#include "varel_fixture.h"

namespace {

class VarelLeakageTest : public VarelTest {
 protected:
  void SetUp() override {
    VarelTest::SetUp();
    core_run("AQUI\nLAYE 2\nTHIC 10\nBASE -20\nLAYE 1\nTHIC 10\nBASE 0\nRETU\n");
    exact();
    given_ = contour(1, square(0, 0, 10, "G"), 1, kVarelGiven);
    ASSERT_TRUE(given(given_, {3, 5}, 1.0));
    ASSERT_TRUE(given(given_, {7, 5}, 3.0));
    constant_ = contour(1, square(8, 8, 10, "C"), 1, -1);
    ASSERT_TRUE(constant(constant_, {13, 13}, 0.5));
    resist_ = contour(1, square(0, 20, 10, "R"), 2, kVarelResistance);
    ASSERT_TRUE(resistance(resist_, {5, 25}, 100.0, 3.0, 1, 2));
    leaky_ = contour(1, square(20, 0, 10, "L"), 2, kVarelLeaky);
    ASSERT_TRUE(leaky(leaky_, {25, 5}, 40.0, 1, 2, 1));
    ASSERT_EQ(setup_error(), 0);
    varel_contour_strength_set(resist_, 0.2);
    varel_contour_strength_set(leaky_, -0.1);
  }
  int given_ = 0, constant_ = 0, resist_ = 0, leaky_ = 0;
};

TEST_F(VarelLeakageTest, GivenVarelsAndConstantEntriesOnTheTop) {
  // Inside the given contour only: gamma0 + a1 |z - z1|/P + a2 |z - z2|/P.
  const PointDp z(4, 2);
  const double P = 40.0;
  const double density = varel_contour_strength_get(given_) + varel_strength_get(1) * std::abs(z - PointDp(3, 5)) / P +
                         varel_strength_get(2) * std::abs(z - PointDp(7, 5)) / P;
  EXPECT_NEAR(varel_leakage_given(1, 1, z, 0.0), density, 1e-14);
  // At the given points the density is the specified strength.
  EXPECT_NEAR(varel_leakage_given(1, 1, {3, 5}, 0.0), 1.0, 1e-12);
  EXPECT_NEAR(varel_leakage_given(1, 1, {7, 5}, 0.0), 3.0, 1e-12);
  // Where the constant entry overlaps, both add; outside both, nothing.
  const PointDp w(9, 9);
  const double overlap = 0.5 + varel_contour_strength_get(given_) + varel_strength_get(1) * std::abs(w - PointDp(3, 5)) / P +
                         varel_strength_get(2) * std::abs(w - PointDp(7, 5)) / P;
  EXPECT_NEAR(varel_leakage_given(1, 1, w, 0.0), overlap, 1e-12);
  EXPECT_EQ(varel_leakage_given(1, 1, {50, 50}, 0.0), 0.0);
  // The bottom of layer 1 holds none of them.
  EXPECT_EQ(varel_leakage_given(1, 2, {4, 2}, 0.0), 0.0);
}

// A constant entry carries no switched-off flag: switching off the varel
// that shares its number leaves it in.
TEST_F(VarelLeakageTest, ConstantEntriesIgnoreTheVarelsOffFlags) {
  const double before = varel_leakage_given(1, 1, {12, 12}, 0.0);
  EXPECT_NEAR(before, 0.5, 1e-15);
  vt().off_flag[1] = true;
  EXPECT_NEAR(varel_leakage_given(1, 1, {12, 12}, 0.0), 0.5, 1e-15);
}

TEST_F(VarelLeakageTest, ResistanceAndLeakyVarelsOnTheirBoundaries) {
  // The bottom of layer 1 holds the resistance contour and the leaky
  // contour of separating boundary 1; the top of layer 2 the leaky one.
  EXPECT_NEAR(varel_leakage_resist(1, 2, {5, 25}, 0.0), 0.2, 1e-15);
  EXPECT_NEAR(varel_leakage_resist(1, 2, {25, 5}, 0.0), -0.1, 1e-15);
  EXPECT_NEAR(varel_leakage_resist(2, 2, {25, 5}, 0.0), -0.1, 1e-15);
  EXPECT_EQ(varel_leakage_resist(1, 1, {25, 5}, 0.0), 0.0);
  EXPECT_EQ(varel_leakage_resist(2, 3, {25, 5}, 0.0), 0.0);
  // The time is taken by value.
  double time = 5.0;
  varel_leakage_resist(1, 2, {25, 5}, time);
  EXPECT_EQ(time, 5.0);
}

TEST_F(VarelLeakageTest, PointTestsOfTheStrengthSolves) {
  VarelInside in;
  EXPECT_NEAR(varel_radial_term(in, {4, 5}, 1), 1.0 / 40.0, 1e-15);
  EXPECT_EQ(varel_radial_term(in, {-1, 5}, 1), 0.0);  // outside, close to the point
  EXPECT_EQ(varel_inside_indicator(in, {5, 5}, given_), 1.0);
  EXPECT_EQ(varel_inside_indicator(in, {5, 15}, given_), 0.0);
  // Before any storage solve at a step above 0 the storage sum is 0.
  EXPECT_EQ(varel_contour_sum_at(1, {5, 5}), 0.0);
}

}  // namespace
