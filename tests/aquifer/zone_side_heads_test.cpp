// Heads on the sides and corners of an inhomogeneity zone.  The potential
// jumps across a zone side (the doublets on it) and so do the properties of
// the zone look-up, but the head is continuous: a point on a side or at a
// corner has the head found just inside and just outside it, in every
// function that gives a head.
#include <cmath>
#include <complex>
#include <string>

#include "field/field.h"
#include "framework/elements_fixture.h"
#include "framework/field.h"

namespace {

class ZoneSideHeads : public ElementsTest {
 protected:
  // A clay lens (k = 2 in an aquifer of k = 10, base 0, 20 thick) in a
  // uniform flow towards a well and a head-specified well, its boundary
  // held by doublets; the heads stay below the top around the lens
  // (unconfined), above it far upstream.
  void SetUp() override {
    ElementsTest::SetUp();
    const std::string out = core_run(
        "AQUI\nPERM 10\nTHIC 20\nBASE 0\nPOLY\nINPU clay\n0 400\n0 700\n400 700\n400 400\nRETURN\n"
        "PERM 200 550 2\nRETU\n"
        "GIVE\nUNIF 0.5 0\nRETU\nREFE\n-2000 0 25\nRETU\n"
        "WELL\nGIVE\n400 0 500 0.2\nHEAD\n600 -200 18 0.2\nRETU\n"
        "SOLV\n");
    ASSERT_NE(out.find("SOLVING"), std::string::npos) << out;
    ASSERT_EQ(out.find("+++"), std::string::npos) << out;
  }
  static double head(PointDp z) { return field_head_dp(1, z); }
};

constexpr double kOff = 0.05;     // "just inside" and "just outside": 5 cm off the side
constexpr double kAgree = 0.01;   // the doublets' residual jump and the slope over kOff stay well below this

// Points on each side of the lens (corner to corner, anticlockwise from
// (0, 400)), with the outward normal of the side.
struct Side {
  PointDp from, to, outward;
};
const Side kSides[] = {
    {{0, 400}, {400, 400}, {0, -1}},
    {{400, 400}, {400, 700}, {1, 0}},
    {{400, 700}, {0, 700}, {0, 1}},
    {{0, 700}, {0, 400}, {-1, 0}},
};

TEST_F(ZoneSideHeads, PointsOnTheSidesHaveTheHeadsJustInsideAndOutside) {
  for (const Side& side : kSides) {
    for (double t : {0.0625, 0.25, 0.5, 0.9375}) {
      const PointDp z = side.from + (side.to - side.from) * t;
      SCOPED_TRACE(std::to_string(z.real()) + " " + std::to_string(z.imag()));
      const double inside = head(z - kOff * side.outward);
      const double outside = head(z + kOff * side.outward);
      // The lens holds: the heads on both sides agree (the doublets' condition).
      ASSERT_NEAR(inside, outside, kAgree);
      EXPECT_NEAR(head(z), inside, kAgree);
      EXPECT_NEAR(field_head_sp(1, PointSp(z)), inside, kAgree);
      EXPECT_NEAR(field_head_at_elevation_dp(1, z, 10.0), inside, kAgree);
      // Below the top: the saturated zone ends at the head, and the tracer's
      // saturated thickness is the head above the base.
      EXPECT_NEAR(field_sat_top_dp(1, z), inside, kAgree);
      EXPECT_NEAR(zone_saturated_thickness_sp(1, PointSp(z)), inside, kAgree);
      EXPECT_NEAR(field_grid_head(PointSp(z)), inside, kAgree);
    }
  }
}

TEST_F(ZoneSideHeads, CornersHaveTheHeadsAroundThem) {
  for (const Side& side : kSides) {
    const PointDp corner = side.from;
    SCOPED_TRACE(std::to_string(corner.real()) + " " + std::to_string(corner.imag()));
    const double at = head(corner);
    // Eight points around the corner, inside and outside the lens.
    for (int k = 0; k < 8; ++k) {
      const PointDp around = corner + std::polar(kOff, (2 * k + 1) * 3.14159265358979 / 8);
      EXPECT_NEAR(at, head(around), 2 * kAgree) << k;
    }
    EXPECT_NEAR(field_grid_head(PointSp(corner)), at, kAgree);
    EXPECT_NEAR(zone_saturated_thickness_sp(1, PointSp(corner)), at, kAgree);
  }
}

// A point off every side is taken as it is: the head there is the sum's
// own, bit for bit.
TEST_F(ZoneSideHeads, PointsOffTheSidesAreNotMoved) {
  for (const PointDp z : {PointDp(200, 550), PointDp(-100, 550), PointDp(200, 700.5), PointDp(400.01, 300)}) {
    EXPECT_EQ(field_off_side_point(1, z), z);
    EXPECT_EQ(head(z), zone_head_of_potential(1, field_omega_dp_fn(1, z), z));
  }
  const PointDp on(200, 700);
  const PointDp moved = field_off_side_point(1, on);
  EXPECT_NE(moved, on);
  EXPECT_LT(std::abs(moved - on), 0.1);
}

}  // namespace
