// The equation group of the double-root elements: where the control points
// lie, the rows and known values they give, the substitution of the
// solution, and solved models checked against their conditions and against
// closed forms.
#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "droot/droot.h"
#include "droot/droot_fixture.h"
#include "framework/equation_group.h"
#include "framework/field.h"

namespace {

class DrootEquations : public DrootTest {
 protected:
  void SetUp() override {
    DrootTest::SetUp();
    system_ = std::make_unique<EqSystem>();
    system_->layers = 1;
    system_->nblock = 1;
    system_->brow[1] = 1;
    system_->bunk[1] = 1;
  }
  // Phase A for layers first..last; the number of rows added.
  int setup(int first = 1, int last = 1) {
    int count = 0;
    droot_eq_group().setup(*system_, first, last, count);
    return count;
  }
  EqSystem& s() { return *system_; }
  std::unique_ptr<EqSystem> system_;
};

// A crack's points at the Chebyshev spacing, (1 - cos((i - 1/2) pi / 3)) / 2
// = (1 - sqrt(3)/2) / 2, 1/2 and (1 + sqrt(3)/2) / 2 of the element, mapped
// onto TOL .. 1 - TOL (0.01 .. 9.99).
TEST_F(DrootEquations, CrackControlPointsLieAtTheChebyshevSpacingWithinTol) {
  droot("CRAC\n0 0 10 0 1 1 0.3 3\n");
  ASSERT_EQ(setup(), 3);
  const double x[] = {0.6785332, 5.0, 9.3214668};
  for (int i = 1; i <= 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(s().z1[i].real(), x[i - 1], 1e-6);
    EXPECT_EQ(s().z1[i].imag(), 0.0);
    EXPECT_EQ(s().z2[i], PointDp(1, 0));
    EXPECT_EQ(s().kind[i], 4);
    EXPECT_EQ(s().f1[i], 1.0);
    EXPECT_EQ(s().f2[i], 0.0);
    EXPECT_EQ(s().l1[i], 1);
    EXPECT_EQ(s().l2[i], 1);
  }
  // One square block of three rows and three unknowns.
  EXPECT_EQ(s().nblock, 2);
  EXPECT_EQ(s().brow[2], 4);
  EXPECT_EQ(s().bunk[2], 4);
}

TEST_F(DrootEquations, ControlPointsOfEveryKind) {
  droot("TOL 0.1\nCRAC\n0 0 0 10 1 1 0.3 1\n0 0 10 10 1 1 0.3 2\nCANA\n0 0 10 0 3 1\n0 0 10 0 3 3\nLEAK\n0 0 4 0 "
        "1 1 0.3 5\nDRAI\n0 0 10 0 2\nIMPE\n2 2 2 6 4\n");
  const int rows = setup();
  ASSERT_EQ(rows, droot_control_count());
  struct Expected {
    double x, y;
    int kind;
    PointDp z2;
    double f2;
  } expected[] = {
      {0, 5, 4, {0, 1}, 0},  // a single point at the middle
      // Cracks and walls at the Chebyshev spacing: two points at
      // (1 -+ cos(pi/4)) / 2, mapped onto TOL .. 1 - TOL (0.1 .. 0.9).
      {2.1715729, 2.1715729, 4, {std::sqrt(0.5), std::sqrt(0.5)}, 0},
      {7.8284271, 7.8284271, 4, {std::sqrt(0.5), std::sqrt(0.5)}, 0},
      {5, 0, 1, {0, 0}, 0},  // canals: the middle, or z1 to z2
      {0, 0, 1, {0, 0}, 0},
      {5, 0, 1, {0, 0}, 0},
      {10, 0, 1, {0, 0}, 0},
      // (1 - cos((i - 1/2) pi / 5)) / 2 = 0.0244717, 0.2061074, 1/2, ...
      // within 0.4 .. 3.6.
      {0.4783095, 0, 3, {1, 0}, 0},
      {1.0595436, 0, 3, {1, 0}, 0},
      {2.0, 0, 3, {1, 0}, 0},
      {2.9404564, 0, 3, {1, 0}, 0},
      {3.5216905, 0, 3, {1, 0}, 0},
      {5, 0, -1, {0, 0}, 1},  // drains: z1 + i L/NCP, z2 included
      {10, 0, -1, {0, 0}, 1},
      // Impermeable walls at (1 - cos(i pi / 4)) / 2, z2 included.
      {2, 2.5857864, -2, {2, 2}, 1},
      {2, 4, -2, {2, 2}, 1},
      {2, 5.4142136, -2, {2, 2}, 1},
      {2, 6, -2, {2, 2}, 1},
  };
  ASSERT_EQ(rows, static_cast<int>(std::size(expected)));
  for (int i = 1; i <= rows; ++i) {
    SCOPED_TRACE(i);
    const Expected& e = expected[i - 1];
    EXPECT_NEAR(s().z1[i].real(), e.x, 2e-6);
    EXPECT_NEAR(s().z1[i].imag(), e.y, 2e-6);
    EXPECT_EQ(s().kind[i], e.kind);
    EXPECT_NEAR(std::abs(s().z2[i] - e.z2), 0.0, 1e-7);
    EXPECT_EQ(s().f2[i], e.f2);
  }
}

// Walls end to end: towards the joint the points keep the spacing they
// have in the middle, towards the free ends they crowd.  The first wall's
// at 1 - cos(i pi / 8), the second's at sin(i pi / 8), i = 1..4; a third
// wall, 5 off them, keeps the Chebyshev spacing, (1 - cos(i pi / 4)) / 2.
TEST_F(DrootEquations, AWallsPointsDoNotCrowdTowardsAnEndOnAnotherWall) {
  droot("IMPE\n0 0 10 0 4\n10 0 20 0 4\n21 5 31 5 4\n");
  ASSERT_EQ(setup(), 12);
  const double x[] = {0.7612047, 2.9289322, 6.1731657, 10.0,      13.8268343, 17.0710678,
                      19.2387953, 20.0,      22.4644661, 26.0,      29.5355339, 31.0};
  for (int i = 1; i <= 12; ++i) EXPECT_NEAR(s().z1[i].real(), x[i - 1], 2e-6) << i;
}

TEST_F(DrootEquations, RowsAreCountedLayerByLayerAndBlocksCloseOnlyWithRows) {
  droot("POLE 3 2\nCONT 9\nDRAI\n0 0 10 0\nLAYE 2\nPOLE 0 1\nCONT 2\nIMPE\n0 1 10 1\n");
  EXPECT_EQ(droot_control_count(), 11);
  EXPECT_EQ(droot_element(1).npoly, 1);
  EXPECT_EQ(setup(2, 2), 2);
  EXPECT_EQ(s().nblock, 2);
  EXPECT_EQ(s().l1[1], 2);
  int count = 2;
  droot_eq_group().setup(s(), 3, 3, count);  // nothing in layer 3
  EXPECT_EQ(count, 2);
  EXPECT_EQ(s().nblock, 2);
}

TEST_F(DrootEquations, DrainRowsAreDifferencesOfThePotentialToItsFirstEnd) {
  droot("DRAI\n0 0 10 0 2\n");
  ASSERT_EQ(setup(), 2);
  int count = 0;
  double d = 0.0;
  droot_eq_group().row(s(), 1, count, d);
  ASSERT_EQ(count, 2);
  for (int j = 1; j <= 2; ++j) {
    PointSp Z;
    const float at_point = CFDRDL(0, 1, j, PointSp(5, 0), PointSp(0, 0), PointSp(10, 0), Z, 0).real();
    const float at_z1 = CFDRDL(0, 1, j, PointSp(0, 0), PointSp(0, 0), PointSp(10, 0), Z, 0).real();
    EXPECT_NEAR(eq_row_columns().inf1[j], at_point, 1e-6);
    EXPECT_NEAR(eq_row_columns().inf2[j], at_z1, 1e-6);
    EXPECT_FALSE(eq_row_columns().colflag[j]);
  }
  EXPECT_FALSE(s().rowflag[1]);
  EXPECT_EQ(d, 0.0);
}

TEST_F(DrootEquations, RowsOfAnotherLayerGetZeroColumns) {
  droot("POLE 2 1\nCONT 3\nCANA\n0 0 10 0 5\n");
  s().layers = 2;
  s().z1[1] = PointDp(3, 4);
  s().l1[1] = 2;
  s().l2[1] = 2;
  s().kind[1] = 1;
  int count = 0;
  double d = 0.0;
  droot_eq_group().row(s(), 1, count, d);
  ASSERT_EQ(count, 3);
  for (int j = 1; j <= 3; ++j) {
    EXPECT_EQ(eq_row_columns().inf1[j], 0.0);
    EXPECT_EQ(eq_row_columns().inf2[j], 0.0);
  }
  // A condition code of another family (5) gets zeros in the layer too.
  s().l1[1] = 1;
  s().l2[1] = 1;
  s().kind[1] = 5;
  count = 0;
  droot_eq_group().row(s(), 1, count, d);
  for (int j = 1; j <= 3; ++j) EXPECT_EQ(eq_row_columns().inf1[j], 0.0);
}

TEST_F(DrootEquations, SubstitutionFillsTheCoefficientsInUnknownOrder) {
  droot("POLE 3 2\nCONT 10\nCRAC\n0 0 10 0 1 1 0.3\n");
  for (int j = 1; j <= 10; ++j) s().solution[j] = j;
  int count = 0;
  droot_eq_group().store(s(), count);
  ASSERT_EQ(count, 10);
  const float* a = droot_poly_coefs(1);
  EXPECT_EQ(a[0], 1.0f);
  EXPECT_EQ(a[1], 2.0f);
  EXPECT_EQ(droot_pole_coefs(1, 1)[0], PointSp(3, 0));
  EXPECT_EQ(droot_pole_coefs(1, 1)[1], PointSp(4, 0));
  EXPECT_EQ(droot_pole_coefs(1, 2)[0], PointSp(5, 6));
  EXPECT_EQ(droot_pole_coefs(1, 2)[1], PointSp(7, 8));
  EXPECT_EQ(droot_pole_coefs(1, 3)[0], PointSp(9, 0));
  EXPECT_EQ(droot_pole_coefs(1, 3)[1], PointSp(10, 0));
}

TEST_F(DrootEquations, CanalKnownValueIsThePotentialOfItsHeadLessTheGivenElements) {
  core_run("GIVE\nUNIF 2 0\nRETU\n");
  droot("CANA\n0 0 10 0 30 3\n");
  ASSERT_EQ(setup(), 3);
  int count = 0;
  droot_eq_group().known(s(), count);
  ASSERT_EQ(count, 3);
  const double potential = zone_potential_of_head_sp(1, 30.0f, PointSp(5, 0));
  for (int i = 1; i <= 3; ++i) {
    EXPECT_NEAR(s().rhs[i], potential - field_omega_given_dp(1, s().z1[i]).real(), 1e-9 * std::abs(potential));
  }
  // The uniform flow of 2 along x: the known values fall by 2 per unit x.
  EXPECT_NEAR(s().rhs[1] - s().rhs[3], -20.0, 1e-3);
}

// ---------------------------------------------------------------------------
// Solved models
// ---------------------------------------------------------------------------

class DrootSolved : public DrootTest {
 protected:
  // Uniform flow q0 along x in layer 1 with its reference point far
  // upstream.
  static void uniform_flow(float q0) {
    core_run("GIVE\nUNIF " + std::to_string(q0) + " 0\nRETU\nREFE\n-1000 0 20\nRETU\n");
  }
  static std::string solve() { return core_run("SOLV\n"); }
  static PointDp discharge(double x, double y) { return field_discharge_dp(1, PointDp(x, y)); }
  static PointDp discharge_at(PointDp z) { return field_discharge_dp(1, z); }
  static PointDp omega(PointDp z) { return field_omega_dp(1, z); }
};

// A plate across the flow: Omega = -q0 sqrt(z^2 + a^2), which the element
// represents exactly with its 1/Z term.  So W = q0 z / sqrt(z^2 + a^2)
// everywhere: no flow across the plate on it, q0 |y| / sqrt(a^2 - y^2)
// along it, and the uniform flow far away.
TEST_F(DrootSolved, ImpermeableWallAcrossUniformFlowHasNoNormalFlux) {
  uniform_flow(1.0f);
  droot("IMPE\n0 -5 0 5 5\n");
  const std::string out = solve();
  ASSERT_TRUE(has(out, "SOLVING      6 EQUATIONS")) << out;
  // sqrt(z^2 + 25) with its cut along the plate: 5i sqrt(w - 1) sqrt(w + 1)
  // of the local coordinate w = z / 5i.
  auto exact = [](PointDp z) {
    const PointDp w = z / PointDp(0, 5);
    return z / (PointDp(0, 5) * std::sqrt(w - 1.0) * std::sqrt(w + 1.0));
  };
  for (double y = -4.5; y <= 4.5; y += 0.75) {
    SCOPED_TRACE(y);
    EXPECT_LT(std::abs(discharge(0, y).real()), 1e-5);  // on the plate
    for (double x : {-1e-3, 1e-3, -0.5, 2.0}) {
      const PointDp w = discharge(x, y);
      const PointDp expected = exact(PointDp(x, y));
      EXPECT_NEAR(w.real(), expected.real(), 1e-5 + 1e-4 * std::abs(expected));
      EXPECT_NEAR(w.imag(), expected.imag(), 1e-5 + 1e-4 * std::abs(expected));
    }
    EXPECT_NEAR(std::abs(discharge(1e-3, y).imag()), std::abs(y) / std::sqrt(25.0 - y * y), 1e-3);
  }
  const PointDp far = discharge(500, 300);
  EXPECT_NEAR(far.real(), 1.0, 1e-4);
  EXPECT_NEAR(far.imag(), 0.0, 1e-4);
}

TEST_F(DrootSolved, ObliqueWallWithPolesKeepsItsStreamFunctionAtTheControlPoints) {
  uniform_flow(1.0f);
  droot("POLE 3 1\nCONT 9\nIMPE\n-3 -4 3 4\n");
  ASSERT_TRUE(has(solve(), "SOLVING     10 EQUATIONS"));
  // The normal of the wall is (4, -3)/5; no flux through it along its
  // length, away from the ends.
  for (double t = 0.15; t < 0.9; t += 0.1) {
    const double x = -3 + 6 * t, y = -4 + 8 * t;
    for (double side : {-1e-3, 1e-3}) {
      const PointDp w = discharge(x + 0.8 * side, y - 0.6 * side);
      const double qn = (w.real() * 4 - (-w.imag()) * 3) / 5;
      EXPECT_LT(std::abs(qn), 5e-3) << t;
    }
  }
}

TEST_F(DrootSolved, CanalHeadEqualsItsHeadAtItsControlPoints) {
  uniform_flow(0.5f);
  droot("CONT 5\nCANA\n-10 3 10 -3 25\n");
  ASSERT_TRUE(has(solve(), "SOLVING      6 EQUATIONS"));
  const PointDp z1(-10, 3), z2(10, -3);
  for (int i = 0; i < 5; ++i) {
    const PointDp z = z1 + (z2 - z1) * (i / 4.0);
    EXPECT_NEAR(field_head_dp(1, z), 25.0, 1e-3) << i;
  }
  // The reference head stays where it was given.
  EXPECT_NEAR(field_head_dp(1, PointDp(-1000, 0)), 20.0, 1e-3);
}

// One control point, one unknown: the canal's head holds at its middle,
// the reference head at the reference point.
TEST_F(DrootSolved, CanalOfOneControlPointTakesItsHeadAtItsMiddle) {
  uniform_flow(0.0f);
  droot("CANA\n-1 0 1 0 15\n");
  solve();
  EXPECT_NEAR(field_head_dp(1, PointDp(0, 0)), 15.0, 1e-3);
  EXPECT_NEAR(field_head_dp(1, PointDp(-1000, 0)), 20.0, 1e-3);
}

// An equipotential plate in uniform flow is represented exactly (by the
// 1/Z term), so the potential is one value all along it, also between the
// control points and with poles present.
TEST_F(DrootSolved, DrainHasOnePotentialAllAlongIt) {
  uniform_flow(1.0f);
  droot("POLE 2 1\nCONT 6\nDRAI\n-4 -4 4 4\n");
  solve();
  const double phi0 = omega(PointDp(-4, -4)).real();
  for (double t = 0.1; t <= 1.0; t += 0.15) {
    const double phi = omega(PointDp(-4 + 8 * t, -4 + 8 * t)).real();
    EXPECT_NEAR(phi, phi0, 1e-3) << t;
  }
}

// A crack along the flow: the condition Re(W e) + k (Psi_left -
// Psi_right)/T = 0 holds at its control points.
TEST_F(DrootSolved, CrackBalancesTheFlowAlongIt) {
  uniform_flow(1.0f);
  droot("CRAC\n-5 -1 5 1 20 0.1 0.3 5\n");
  solve();
  const PointDp z1(-5, -1), z2(5, 1);
  const PointDp e = (z2 - z1) / std::abs(z2 - z1);
  const PointDp normal = e * PointDp(0, 1);  // to the left
  const double k = zone_conductivity_sp(1, PointSp(0, 0));
  const double tol = droot_tol();
  int checked = 0;
  for (int i = 0; i < 5; ++i) {
    // Its control points, at the Chebyshev spacing within TOL.
    const double t = tol + (1 - 2 * tol) * (1 - std::cos((i + 0.5) * 3.14159265358979323846 / 5)) / 2;
    const PointDp z = z1 + (z2 - z1) * t;
    const PointDp w = discharge(z.real(), z.imag());
    const double along = (w * e).real();
    const double psi_left = omega(z + 1e-4 * normal).imag();
    const double psi_right = omega(z - 1e-4 * normal).imag();
    EXPECT_NEAR(along + k * (psi_left - psi_right) / 20.0, 0.0, 2e-2 * std::abs(along) + 1e-3) << i;
    ++checked;
  }
  EXPECT_EQ(checked, 5);
}

// A leaky wall across the flow: the flux through it is the jump of the
// potential over the resistance times k, and it is less than the flow
// without the wall.
TEST_F(DrootSolved, LeakyWallPassesFlowThroughItsResistance) {
  uniform_flow(1.0f);
  droot("LEAK\n0 -5 0 5 4 0.1 0.3 5\n");
  solve();
  const double k = zone_conductivity_sp(1, PointSp(0, 0));
  for (double y : {-2.0, 0.0, 2.0}) {
    // The left of z1 -> z2 (upward) is -x, the upstream side.
    const double qn = discharge(0, y).real();
    const double phi_left = omega(PointDp(-1e-4, y)).real();
    const double phi_right = omega(PointDp(1e-4, y)).real();
    EXPECT_NEAR(qn, (phi_left - phi_right) / (4.0 * k), 2e-2) << y;
    EXPECT_GT(qn, 0.0);
    EXPECT_LT(qn, 1.0);
  }
}

// A crack's control point on a drain: the drain has no transmissivity, so
// only the crack's own jump enters the crack's row and the solution stays
// finite.
TEST_F(DrootSolved, ACrackPointOnAnotherElementKeepsTheSolutionFinite) {
  uniform_flow(1.0f);
  droot("CRAC\n-5 0 5 0 20 0.1 0.3 1\nDRAI\n0 -3 0 7 1\n");
  const std::string out = solve();
  EXPECT_FALSE(has(out, "SINGULAR")) << out;
  for (int n = 1; n <= droot_count(); ++n) EXPECT_TRUE(std::isfinite(droot_poly_coefs(n)[0])) << n;
  const PointDp w = discharge(2, 2);
  EXPECT_TRUE(std::isfinite(w.real()) && std::isfinite(w.imag()));
}

// An end of another element on a crack's or a leaky wall's control point,
// or in the middle of an impermeable wall's rows (a T, as round coordinates
// give it), near the origin and far from it (where a line-sink's guard of
// its ends fell within one rounding and moved nothing): the discharge of a
// double-root element or a line-sink is unbounded at its end, and the row
// there, or the flow across the other's band on the rows, was infinite, so
// that the solve was not a number.  A crack's or a leaky wall's point is
// moved off such an end by a fiftieth of the spacing, in
// the equations and in the check alike, the flow across a band at a line's
// end is taken by a rule that keeps its points off the end, and a
// line-sink's guard moves a point by four roundings at least: the solve and
// the check give numbers, and the flow across a wall 0.05 either side, 25
// from the T on both sides, is within a tenth of the ambient flow of what
// it is with the end half a unit off the point.
TEST_F(DrootSolved, AnEndOnACrackOrAWallKeepsTheSolutionFinite) {
  struct Host {
    const char* words;  // the element from (0, 0) to (0, 100), %s its ends
    bool compared;      // the flow across it
  };
  const Host hosts[] = {{"DROO\nCRAC\n%s 5000 0.1 0.3 9\nRETU\n", false},
                        {"DROO\nLEAK\n%s 1e9 1 0.3 9\nRETU\n", true},
                        {"DROO\nIMPE\n%s 8\nRETU\n", false}};
  // The other element from (-50, 50) to the T, %s its ends.
  const char* const others[] = {"DROO\nCANA\n%s 25 5\nRETU\n",          "DROO\nDRAI\n%s 5\nRETU\n",
                                "DROO\nCRAC\n%s 5000 0.1 0.3 5\nRETU\n", "DROO\nIMPE\n%s 5\nRETU\n",
                                "DROO\nLEAK\n%s 1e9 1 0.3 5\nRETU\n",    "LINE\nHEAD\n%s 25\nRETU\n",
                                "LINE\nGIVE\n%s 0.05\nRETU\n"};
  auto with = [](const char* words, const std::string& ends) {
    char text[160];
    std::snprintf(text, sizeof text, words, ends.c_str());
    return std::string(text);
  };
  for (const PointDp o : {PointDp(0, 0), PointDp(300, 6000200)}) {
    for (const Host& host : hosts) {
      for (const char* other : others) {
        std::string name = with(host.words, "..") + with(other, "..") + " at " + xy(o);
        std::replace(name.begin(), name.end(), '\n', ' ');
        SCOPED_TRACE(name);
        std::vector<double> across[2];
        for (const int off : {0, 1}) {
          reset_droot();
          core_run("GIVE\nUNIF 0.5 0\nRETU\nREFE\n" + xy(o + PointDp(-1000, 0)) + " 20\nRETU\n");
          core_run(with(host.words, xy(o) + " " + xy(o + PointDp(0, 100))));
          core_run(with(other, xy(o + PointDp(-50, 50)) + " " + xy(o + PointDp(0, off ? 50.5 : 50))));
          const std::string out =
              solve() + core_run("CHEC\nDROO\nRANG " + std::string(host.words + 5, 4) + " 1\nCONT\nRETU\nRETU\n");
          EXPECT_FALSE(has(out, "NOT A NUMBER")) << out;
          EXPECT_FALSE(has(out, "NAN") || has(out, "INF")) << out;
          for (int n = 1; n <= droot_count(); ++n) EXPECT_TRUE(std::isfinite(droot_poly_coefs(n)[0])) << n;
          for (const double y : {25.0, 75.0})
            for (const double x : {-0.05, 0.05}) across[off].push_back(discharge_at(o + PointDp(x, y)).real());
        }
        // A crack conducts along its line: the flow across it near a T
        // follows where the end lies against its points (with the end 0.05
        // off the point, twice what it is 0.5 off).  An end on an impermeable
        // wall lets water pass there whether it is on a point or not (a wall
        // ending on it, a line ending on it: walls that meet, named), and two
        // impermeable walls with a point each at the T are refused as
        // conflicting conditions at one point.  So the leaky wall's is
        // compared, but beside a head line-sink: held 5 above the heads
        // around it, it pushes through the wall several times the ambient
        // flow all along it (named; 2.6 and 2.4 times at 25 from the T, the
        // end on the point and off it, 7 times on average), wherever its
        // end lies.
        const bool compared = host.compared && std::string(other).rfind("LINE\nHEAD", 0) != 0;
        for (size_t k = 0; k < across[0].size(); ++k) {
          EXPECT_TRUE(std::isfinite(across[0][k])) << k;
          if (compared) {
            EXPECT_NEAR(across[0][k], across[1][k], 0.05) << k;
          }
        }
      }
    }
  }
}

}  // namespace
