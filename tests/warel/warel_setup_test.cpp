// The warel set-up: side pieces where cut-off circles reach their
// polygon's edge, and the continuity they give across the edge.
#include <cmath>
#include <cstdio>

#include "warel_fixture.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;

class WarelSides : public WarelTest {
 protected:
  double lambda = std::sqrt(1000.0 * 100.0 * 200.0 / 300.0);
  // The well of the two-aquifer case at `at` inside a square of half-width
  // h (in lambdas) round the origin.
  void make(double h, PointDp at) {
    two_layers();
    const int p = square(h * lambda);
    warel_boundary_set(1, 2, p, 1000.0);
    int32_t closed = 1;
    int32_t label[16];
    for (int& ch : label) ch = ' ';
    ASSERT_TRUE(warel_add_well(1, 2, closed, at * lambda, 100.0, 0.1, label));
    ASSERT_EQ(setup(), 0);
  }
};

TEST_F(WarelSides, CircleInsideItsPolygonGivesNoSides) {
  make(10.0, PointDp(0.0, 0.0));
  const WarelTables& t = warel_tables_view();
  EXPECT_EQ(t.side_total, 0);
  EXPECT_FALSE(t.cut[1]);
  EXPECT_DOUBLE_EQ(t.strength_2pi[1], kTwoPi * t.strength[1]);
}

// The worst jumps of the potential and of the normal discharge across the
// edges inside the circle (corners, where the end terms sit, left out),
// relative to the strength, for the near-field order N.
struct Jumps {
  double potential = 0.0, discharge = 0.0;
};

TEST_F(WarelSides, JumpAcrossTheEdgeInsideTheCircleIsTheFitErrorAndFallsWithTheOrder) {
  auto measure = [this](int order) {
    reset_all();
    warel_tables().terms = order;
    make(3.0, PointDp(2.0, 0.0));
    const WarelTables& t = warel_tables_view();
    EXPECT_TRUE(t.cut[1]);
    // Pieces on the right edge (distance 1 lambda) and on the top and
    // bottom edges (3 lambda); the left edge lies beyond the circle.
    EXPECT_EQ(t.side_count[1], 3);
    EXPECT_EQ(t.side_count[2], 3);
    const double s = std::fabs(t.strength[1]);
    const double d = 1e-7 * lambda;
    Jumps j;
    for (int layer : {1, 2}) {
      auto jump = [&](PointDp on, PointDp normal) {
        const PointDp in = on - d * normal, out = on + d * normal;
        j.potential = std::max(
            j.potential, std::fabs(warel_potential(layer, in).real() - warel_potential(layer, out).real()) / s);
        const double qn_in = (std::conj(warel_discharge(layer, in)) * std::conj(normal)).real();
        const double qn_out = (std::conj(warel_discharge(layer, out)) * std::conj(normal)).real();
        j.discharge = std::max(j.discharge, std::fabs(qn_in - qn_out) * lambda / s);
      };
      for (double y = -2.9; y <= 2.95; y += 0.1) jump(PointDp(3.0, y) * lambda, PointDp(1.0, 0.0));
      for (double x = -0.6; x <= 2.95; x += 0.1) jump(PointDp(x, 3.0) * lambda, PointDp(0.0, 1.0));
    }
    return j;
  };
  const Jumps coarse = measure(10), fine = measure(25);
  std::printf("[ figure ] warel side jump across the edge, order 10: %.2e s (normal discharge %.2e s/lambda)\n",
              coarse.potential, coarse.discharge);
  std::printf("[ figure ] warel side jump across the edge, order 25: %.2e s (normal discharge %.2e s/lambda)\n",
              fine.potential, fine.discharge);
  // Without the side elements the jump would be s G0, up to 0.42 s here.
  EXPECT_LT(coarse.potential, 1e-2);
  EXPECT_LT(fine.potential, 1e-4);
  EXPECT_LT(fine.discharge, 1e-3);
  EXPECT_LT(fine.potential, coarse.potential / 50.0);
}

TEST_F(WarelSides, RunningTheSetUpTwiceGivesTheSameSides) {
  make(3.0, PointDp(2.0, 0.0));
  const PointDp z(2.9 * lambda, 1.0 * lambda);
  const PointDp first = warel_potential(2, z);
  ASSERT_EQ(setup(), 0);
  EXPECT_EQ(warel_potential(2, z), first);
}

TEST_F(WarelSides, ModesAndWellsShareNothingButIdenticalPieces) {
  // Two wells at the same place: their pieces coincide and are listed once.
  make(3.0, PointDp(2.0, 0.0));
  int32_t closed = 1;
  int32_t label[16];
  for (int& ch : label) ch = ' ';
  ASSERT_TRUE(warel_add_well(1, 2, closed, PointDp(2.0, 0.0) * lambda, 50.0, 0.1, label));
  ASSERT_EQ(setup(), 0);
  EXPECT_EQ(warel_tables_view().side_count[2], 3);
  EXPECT_EQ(warel_well_count(), 2);
}

}  // namespace

namespace {

// The side fits take int(OVER N) nodes for N terms: OVER below 1 is
// refused with the module's line and the factor stays, so that no side
// is left without its fit (refused, it would leave the warels adding
// nothing across their polygons' edges).
TEST_F(WarelSides, AnOverspecificationBelowOneIsRefused) {
  const double before = warel_tables_view().overspec;
  std::string out = core_run("WARE\nOVER 0.5\nRETU\n");
  EXPECT_NE(out.find("+++ILLEGAL OR MISSING PARAMETERS IN WAREL+++"), std::string::npos) << out;
  EXPECT_EQ(warel_tables_view().overspec, before);
  out = core_run("WARE\nOVER 3\nRETU\n");
  EXPECT_EQ(out.find("+++"), std::string::npos) << out;
  EXPECT_EQ(warel_tables_view().overspec, 3.0);
  make(1.0, PointDp(0.2, 0.1));
  EXPECT_GT(warel_tables_view().side_total, 0);
}

}  // namespace
