// The influence of one area element against the physics it stands for: a
// uniform extraction of its strength over its area (Laplacian of the
// potential 1 inside, 0 outside), a continuous potential, W = -dOmega/dz,
// the inflow through a circle and the far series; and the sums' signs.
#include <cmath>
#include <numbers>

#include "arel_fixture.h"

namespace {

using ArelInfluence = ArelTest;

// Real part of the complex potential of element 1 at unit strength. The point is narrowed to
// single precision and so is the result, which limits how small a difference step the tests can
// use.
double phi(double x, double y) { return arel_omega_unit(sp(x, y), 1).real(); }

// A 10 x 10 given element of unit strength with corner 1 at (0, 0).
void ten_by_ten() { ASSERT_TRUE(ArelTest::add(kArelGiven, 1, 1, ArelTest::square(0, 0, 10))); }

// Five-point difference formula, exact for a quadratic potential. Rounding in phi is divided by h
// * h, so going from h = 0.5 to 0.01 would magnify it 2500 times.
double laplacian(double x, double y, double h) {
  return (phi(x + h, y) + phi(x - h, y) + phi(x, y + h) + phi(x, y - h) - 4 * phi(x, y)) / (h * h);
}

TEST_F(ArelInfluence, LaplacianIsOneInsideAndZeroOutside) {
  ten_by_ten();
  // Each stencil has to stay on one side of the boundary, where the Laplacian jumps. The closest
  // case, (1.2, 1.1) with h = 0.5, reaches down to 0.7 and 0.6 and is still inside.
  for (auto [x, y] : {std::pair{5.0, 5.0}, {2.0, 7.5}, {8.3, 1.6}, {1.2, 1.1}}) EXPECT_NEAR(laplacian(x, y, 0.5), 1.0, 0.02) << x << "," << y;
  for (auto [x, y] : {std::pair{-3.0, 5.0}, {12.0, 12.0}, {5.0, -2.0}, {14.0, 3.0}, {30.0, -20.0}})
    EXPECT_NEAR(laplacian(x, y, 0.5), 0.0, 0.02) << x << "," << y;
}

TEST_F(ArelInfluence, PotentialIsContinuousAcrossTheSides) {
  ten_by_ten();
  // The two points of a pair are 4e-4 apart. The square draws 100 through a perimeter of 40, on
  // average 2.5 per unit length, so the potential itself changes by about 0.001 over the gap, well
  // within the 5e-3 allowed.
  const double e = 2e-4;
  for (double t : {1.0, 3.3, 5.0, 8.7}) {
    EXPECT_NEAR(phi(t, -e), phi(t, e), 5e-3) << "side 1 at " << t;
    EXPECT_NEAR(phi(10 - e, t), phi(10 + e, t), 5e-3) << "side 2 at " << t;
    EXPECT_NEAR(phi(t, 10 - e), phi(t, 10 + e), 5e-3) << "side 3 at " << t;
    EXPECT_NEAR(phi(-e, t), phi(e, t), 5e-3) << "side 4 at " << t;
  }
}

TEST_F(ArelInfluence, SeriesAndClosedFormAgreeWhereTheyMeet) {
  ten_by_ten();
  // Local radius 1.5 about the centre (5, 5) is 15 model units; just
  // outside it the series holds, just inside the closed form.
  const double r = 15.0;
  for (double a = 0.1; a < 6.28; a += 0.7) {
    const double x = 5 + r * std::cos(a), y = 5 + r * std::sin(a);
    // The step outwards of 1e-3 selects the series. It changes the potential by about 100 / (2 pi
    // 15) * 1e-3 = 0.0011, which the tolerance has to cover along with the difference between the
    // two forms.
    const double series = phi(x * 1.0 + 1e-3 * std::cos(a), y + 1e-3 * std::sin(a));
    // A far factor of 1000 moves the switch far out, so the same region is now evaluated in closed
    // form. The 1.5 must be put back before the next angle, whose first evaluation relies on the
    // series.
    arel_far_factor_set(1000.0f);
    const double closed = phi(x, y);
    arel_far_factor_set(1.5f);
    EXPECT_NEAR(series, closed, 2e-4 * std::fabs(closed)) << a;
  }
}

// Beyond the far circle the unit functions are the far series of the
// prepared coefficients; single precision keeps them within a few
// roundings of the same series summed in double precision at the same
// point, for elements near the origin and at map coordinates, square,
// turned and skewed, from just beyond the circle to far away.
TEST_F(ArelInfluence, FarSeriesHoldSinglePrecisionAgainstADoubleSum) {
  struct Case {
    const char* name;
    std::array<PointDp, 4> corners;
  };
  const Case cases[] = {
      {"square", square(0, 0, 10)},
      {"turned", {PointDp(3, -2), PointDp(40, 18), PointDp(27, 45), PointDp(-6, 30)}},
      {"skewed", {PointDp(-100, 50), PointDp(-20, 52), PointDp(-35, 95), PointDp(-98, 70)}},
      {"at map coordinates", {PointDp(500100, 6000200), PointDp(500160, 6000190), PointDp(500170, 6000240),
                              PointDp(500105, 6000250)}},
  };
  for (const Case& c : cases) {
    // Clears the previous case, so that the element under test is number 1 every time.
    arel_reset();
    ASSERT_TRUE(add(kArelGiven, 1, 1, c.corners)) << c.name;
    const ArelTables& t = arel_tables();
    const ArelGeometry& g = t.geo[1];
    // Taken from the stored corners, which may start at another corner than the one entered.
    // Dividing by the first side d maps corner 1 to 0 and corner 2 to 1; these are the local
    // coordinates of the prepared geometry.
    const PointDp z1 = widen(t.corner[0][1]), d = widen(t.corner[1][1]) - z1;
    const double s = g.area_scale, T = static_cast<double>(g.trap_a) + g.trap_b;
    int checked = 0;
    for (const double reach : {1.6, 6.5, 11.0, 40.0, 300.0})
      for (double a = 0.05; a < 6.28; a += 0.37) {
        // A point `reach` local lengths from the local corner average.
        const PointDp local = widen(g.loc_zc) + reach * PointDp(std::cos(a), std::sin(a));
        const PointDp m = z1 + local * d;
        const PointSp z(static_cast<float>(m.real()), static_cast<float>(m.imag()));
        // Worked out again from the rounded point, so that both sums are taken at the same place.
        // Near y = 6000200 neighbouring single precision numbers are 0.5 apart, and using the
        // unrounded point would measure that shift instead of the series.
        const PointDp dz = (widen(z) - z1) / d - widen(g.loc_zc);
        if (std::abs(dz) < 1.55) continue;  // rounded back inside the circle
        const PointDp u = 1.0 / dz;
        PointDp p, q;
        // Horner's scheme from the highest coefficient down: p gathers c1 + c2 u + c3 u^2 and so
        // on, q the same terms weighted by k, which the derivative needs.
        for (int k = kArelFarCoefs; k >= 1; --k) {
          p = p * u + widen(g.far_coef[k - 1]);
          q = q * u + static_cast<double>(k) * widen(g.far_coef[k - 1]);
        }
        const PointDp omega = s * (T * std::log(dz) + u * p);
        // The error is measured against the size of the logarithm and not of the sum, which may
        // cancel. The 3.2 lies just above pi, the largest imaginary part std::log returns.
        const double omega_scale = s * std::fabs(T) * (std::fabs(std::log(std::abs(dz))) + 3.2);
        EXPECT_LE(std::abs(widen(arel_omega_unit(z, 1)) - omega), 1.0e-6 * omega_scale)
            << c.name << " at " << reach << ", " << a;
        if (std::abs(dz) < 6.05) continue;  // the discharge's closed form
        // This is -dOmega/dz: the derivative of u^k is -k u^(k+1), which turns p into q, and the
        // chain rule for the local coordinate brings in 1 / d.
        const PointDp w = -(s / d) * u * (T - u * q);
        EXPECT_LE(std::abs(widen(arel_discharge_unit(z, 1)) - w), 1.0e-6 * std::abs(w))
            << c.name << " at " << reach << ", " << a;
        ++checked;
      }
    // Guards against a case that skips its points and passes untested. Four reaches lie beyond
    // 6.05 and there are 17 angles, so at most 68 points count.
    EXPECT_GT(checked, 40) << c.name;
  }
}

TEST_F(ArelInfluence, FarAwayItIsAWellOfTheArea) {
  ten_by_ten();
  const double s = 100.0 / (2 * std::numbers::pi);
  // Phi - (A/2pi) ln r tends to a constant.
  const double c1 = phi(1005, 5) - s * std::log(1000.0), c2 = phi(5, -4995) - s * std::log(5000.0);
  EXPECT_NEAR(c1, c2, 1e-3 * std::fabs(s * std::log(5000.0)));
  // The factor of the logarithm times 2 pi is the area: for a unit square 0.0795775 * 2 pi * (0 +
  // 2) = 1, and here 100.
  EXPECT_NEAR(arel_tables().geo[1].area_scale * 2 * std::numbers::pi *
                  (arel_tables().geo[1].trap_a + arel_tables().geo[1].trap_b),
              100.0, 1e-4);
}

TEST_F(ArelInfluence, InflowThroughACircleIsStrengthTimesArea) {
  ASSERT_TRUE(add(kArelGiven, 1, 1, {PointDp(0, 0), PointDp(12, 1), PointDp(9, 8), PointDp(1, 6)}, 2.5));
  const PointDp centre(5, 4);
  // The circle has to enclose the whole element; the farthest corner, (12, 1), is about 7.6 from
  // the centre.
  const double r = 9.0;
  const int n = 2000;
  double inflow = 0.0;
  for (int k = 0; k < n; ++k) {
    const double a = 2 * std::numbers::pi * (k + 0.5) / n;
    const PointDp normal(std::cos(a), std::sin(a));
    const PointDp w = arel_discharge_given(1, sp(centre.real() + r * normal.real(), centre.imag() + r * normal.imag()));
    // The discharge is W = qx - i qy, so the outward component is Re W * nx - Im W * ny. It is
    // subtracted because inflow counts as positive.
    inflow -= (w.real() * normal.real() - w.imag() * normal.imag()) * r * 2 * std::numbers::pi / n;
  }
  // The shoelace sum is 87 + 46 = 133, giving an area of 66.5 and an expected inflow of 2.5 * 66.5
  // = 166.25.
  const double area = 0.5 * std::fabs(12 * 8 - 1 * 9 + 9 * 6 - 8 * 1 + 0);  // shoelace
  EXPECT_NEAR(inflow, 2.5 * area, 1e-3 * 2.5 * area);
}

TEST_F(ArelInfluence, DischargeIsMinusTheGradient) {
  ASSERT_TRUE(add(kArelGiven, 1, 1, {PointDp(0, 0), PointDp(12, 1), PointDp(9, 8), PointDp(1, 6)}));
  const double h = 0.01;
  // The last point is about 2 local lengths from the centre, beyond the potential's far circle but
  // still within the closed form of the discharge, so there the one form is checked against the
  // other.
  for (auto [x, y] : {std::pair{5.0, 4.0}, {-3.0, 2.0}, {14.0, 9.0}, {2.0, 0.5}, {25.0, -10.0}}) {
    const PointSp w = arel_discharge_unit(sp(x, y), 1);
    const double qx = -(phi(x + h, y) - phi(x - h, y)) / (2 * h);
    const double qy = -(phi(x, y + h) - phi(x, y - h)) / (2 * h);
    EXPECT_NEAR(w.real(), qx, 2e-3 * (1 + std::fabs(qx))) << x << "," << y;
    EXPECT_NEAR(-w.imag(), qy, 2e-3 * (1 + std::fabs(qy))) << x << "," << y;
  }
}

TEST_F(ArelInfluence, CornersGiveTheLimitAndAFiniteDischarge) {
  ASSERT_TRUE(add(kArelGiven, 1, 1, {PointDp(0, 0), PointDp(12, 1), PointDp(9, 8), PointDp(1, 6)}));
  const ArelTables& t = arel_tables();
  for (int k = 0; k < 4; ++k) {
    const PointSp c = t.corner[k][1];
    // At a corner a logarithm in the closed form has argument zero. The potential still has a
    // finite limit, which must be returned in place of a NaN or infinity.
    const PointSp at = arel_omega_unit(c, 1);
    ASSERT_TRUE(std::isfinite(at.real()) && std::isfinite(at.imag())) << k;
    // Just outside the tolerance, towards the centre: the general form.
    const PointSp towards = c + 0.01f * (t.geo[1].zc - c) / std::abs(t.geo[1].zc - c);
    EXPECT_NEAR(at.real(), arel_omega_unit(towards, 1).real(), 0.05) << k;
    const PointSp w = arel_discharge_unit(c, 1);
    EXPECT_TRUE(std::isfinite(w.real()) && std::isfinite(w.imag())) << k;
    EXPECT_LT(std::abs(w - arel_discharge_unit(towards, 1)), 0.1) << k;
  }
}

TEST_F(ArelInfluence, TopAndBottomCancelAndLeakyElementsActOnBothLayers) {
  core_run("AQUI\nLAYE 2\nPERM 1\nTHIC 10\nBASE -20\nRETU\n");
  ASSERT_TRUE(add(kArelGiven, 1, 1, square(0, 0, 10), 3.0));
  ASSERT_TRUE(add(kArelGiven, 1, 2, square(0, 0, 10), 3.0));
  // Top and bottom elements of equal strength over the same square cancel exactly, since positive
  // strength takes water out at the top and brings it in at the bottom.
  EXPECT_EQ(arel_omega_given(1, sp(4, 4)), PointDp());
  EXPECT_EQ(arel_discharge_given(1, sp(4, 4)), PointDp());
  ASSERT_TRUE(add(kArelLeaky, 1, 1, square(20, 0, 10), 0.0));
  // No solve is run here, so the strength a solve would find is set directly in the tables.
  arel_tables_mut().strength[3] = 2.0f;
  const PointSp unit = arel_omega_unit(sp(25, 5), 3);
  // A positive leaky strength carries water up from layer 2 into layer 1, hence the minus sign for
  // the layer that gains and the plus sign for the one that loses.
  EXPECT_EQ(arel_omega_solved(1, sp(25, 5)), widen(-2.0f * unit));
  EXPECT_EQ(arel_omega_solved(2, sp(25, 5)), widen(2.0f * unit));
  EXPECT_EQ(arel_rate_solved(1, 2, sp(25, 5), 0.0f), 2.0f);
  EXPECT_EQ(arel_rate_solved(1, 1, sp(25, 5), 0.0f), 0.0f);
  EXPECT_EQ(arel_rate_solved(2, 2, sp(25, 5), 0.0f), 2.0f);
}

TEST_F(ArelInfluence, PreparationOfTheUnitSquare) {
  ASSERT_TRUE(add(kArelGiven, 1, 1, square(0, 0, 1)));
  const ArelGeometry& g = arel_tables().geo[1];
  EXPECT_EQ(g.loc_z3, PointSp(1, 1));
  EXPECT_EQ(g.loc_z4, PointSp(0, 1));
  EXPECT_EQ(g.loc_zc, PointSp(0.5f, 0.5f));
  EXPECT_FLOAT_EQ(g.area_scale, 0.07957747f);
  EXPECT_EQ(g.trap_a, 0.0f);
  EXPECT_EQ(g.trap_b, 2.0f);
  EXPECT_EQ(g.zc, PointSp(0.5f, 0.5f));
  EXPECT_NEAR(std::abs(g.side_fac[0]), 0.0f, 1e-7f);
  EXPECT_EQ(g.side_fac[1], PointSp(1, 0));
  EXPECT_NEAR(std::abs(g.side_fac[2]), 0.0f, 1e-7f);
}

// Corners as entered, corners after ordering, and whether the ordered quadrilateral counts as
// convex.
struct OrderCase {
  std::array<PointSp, 4> in, out;
  bool convex;
};

TEST_F(ArelInfluence, CornerOrderAndConvexity) {
  // Ordering makes the corners counter-clockwise and begins with a longest side. In the third case
  // the sides are 1, 2, 1, 2, so the first of length 2 leads and (1, 0) becomes corner 1. In the
  // fourth, (2, 1) is re-entrant. In the last, three corners lie on x = 4, which still counts as
  // convex, and the diagonal side from (4, 4) leads.
  const OrderCase cases[] = {
      {{sp(0, 0), sp(10, 0), sp(10, 10), sp(0, 10)}, {sp(0, 0), sp(10, 0), sp(10, 10), sp(0, 10)}, true},
      {{sp(0, 0), sp(0, 10), sp(10, 10), sp(10, 0)}, {sp(0, 10), sp(0, 0), sp(10, 0), sp(10, 10)}, true},
      {{sp(0, 0), sp(1, 0), sp(1, 2), sp(0, 2)}, {sp(1, 0), sp(1, 2), sp(0, 2), sp(0, 0)}, true},
      {{sp(0, 0), sp(4, 0), sp(2, 1), sp(0, 4)}, {sp(0, 0), sp(4, 0), sp(2, 1), sp(0, 4)}, false},
      {{sp(0, 0), sp(4, 0), sp(4, 2), sp(4, 4)}, {sp(4, 4), sp(0, 0), sp(4, 0), sp(4, 2)}, true},
  };
  for (const OrderCase& c : cases) {
    std::array<PointSp, 4> z = c.in;
    arel_quad_order(z.data());
    EXPECT_EQ(z, c.out);
    EXPECT_EQ(arel_quad_convex(z.data(), 0.001f), c.convex);
  }
}

TEST_F(ArelInfluence, DegenerateQuadrilateralsAreRefusedThroughTheFrontEnd) {
  // Refused in turn: a repeated corner, four corners on one line, a layer, a side and a leaky
  // boundary out of range. The count of 0 afterwards shows that none was partly entered.
  EXPECT_FALSE(add(kArelGiven, 1, 1, {PointDp(0, 0), PointDp(0, 0), PointDp(1, 1), PointDp(0, 1)}));
  EXPECT_FALSE(add(kArelGiven, 1, 1, {PointDp(0, 0), PointDp(1, 0), PointDp(2, 0), PointDp(3, 0)}));
  EXPECT_FALSE(add(kArelGiven, 7, 1, square(0, 0, 1)));
  EXPECT_FALSE(add(kArelGiven, 1, 3, square(0, 0, 1)));
  EXPECT_FALSE(add(kArelLeaky, 1, 6, square(0, 0, 1)));
  EXPECT_EQ(arel_count(), 0);
  PointDp control;
  EXPECT_FALSE(arel_quad_control_point(PointDp(0, 0), PointDp(1, 1), PointDp(2, 2), PointDp(3, 3), control));
  for (int n = 0; n < kArelCapacity; ++n) ASSERT_TRUE(arel_add_element(kArelGiven, 1, 1, 1, {}, {0, 0}, {1, 0}, {1, 1}, {0, 1}, 0, 0, 0, 0, 0, 0, 0, 1, codes("").data()));
  EXPECT_FALSE(add(kArelGiven, 1, 1, square(0, 0, 1)));
  EXPECT_EQ(arel_count(), kArelCapacity);
}

// A given and a leaky element sent by the front end, which uses no
// thickness for them, hold the thickness of 1 that AREL's entry gives
// them: the desktop's send of a typed model leaves its tables as typed.
TEST_F(ArelInfluence, TheKindsWithoutAThicknessHoldTheTypedOneWhenTheFrontEndSendsThem) {
  // The second number after the corners is the thickness, sent as 0 for both elements, yet 1 is
  // stored.
  ASSERT_TRUE(arel_add_element(kArelGiven, 1, 1, 1, {}, {0, 0}, {0, 10}, {10, 10}, {10, 0}, 0, 0, 0, 0, 0, 0, 0, 2e-3,
                               codes("").data()));
  ASSERT_TRUE(arel_add_element(kArelLeaky, 1, 0, 1, {}, {20, 0}, {20, 10}, {30, 10}, {30, 0}, 0.3, 0, 40, 0, 0, 0, 0, 0,
                               codes("").data()));
  ASSERT_EQ(arel_count(), 2);
  EXPECT_EQ(arel_tables().thickness[1], 1.0f);
  EXPECT_EQ(arel_tables().thickness[2], 1.0f);
}

TEST_F(ArelInfluence, FrontEndRoundTrip) {
  const auto west = codes("[WEST]");
  ASSERT_TRUE(arel_add_element(kArelResistance, 1, 1, 1, {}, {0, 0}, {0, 10}, {10, 10}, {10, 0}, 0, 2, 50, 0, 0, 7, 0, 0, west.data()));
  ASSERT_TRUE(add(kArelResistance, 1, 1, square(20, 0, 5)));
  ASSERT_TRUE(add(kArelResistance, 1, 2, square(40, 0, 5)));
  EXPECT_EQ(arel_tables().corner[0][1], PointSp(0, 10));  // counter-clockwise, a longest side first
  // On entry i counts the elements of the kind over both sides; on return it is the place within
  // the element's own side. The third resistance element is the first at the bottom, so 3 comes
  // back as 1 with top 0.
  int layer = 0, top = -1, boundary = 0, i = 3, length = 0;
  PointDp control, c[4];
  // Porosity starts at -1, an impossible value, to show that the call leaves alone what the kind
  // does not use.
  double porosity = -1, thickness = 0, resistance = 0, r2 = 0, shead = 0, head = 0, hd2 = 0, strength = 0;
  int32_t label[16];
  ASSERT_TRUE(arel_get_element(kArelResistance, layer, top, boundary, i, control, c[0], c[1], c[2], c[3], porosity,
                               thickness, resistance, r2, shead, head, hd2, strength, label, length));
  EXPECT_EQ(top, 0);
  EXPECT_EQ(i, 1);
  EXPECT_EQ(c[0], PointDp(40, 0));
  EXPECT_EQ(control, PointDp(42.5, 2.5));
  EXPECT_EQ(porosity, -1);  // not a value of the kind
  i = 1;
  ASSERT_TRUE(arel_get_element(kArelResistance, layer, top, boundary, i, control, c[0], c[1], c[2], c[3], porosity,
                               thickness, resistance, r2, shead, head, hd2, strength, label, length));
  std::string text;
  for (int32_t ch : label) text += static_cast<char>(ch);
  EXPECT_EQ(text, "[WEST]          ");
  EXPECT_EQ(length, 16);
  EXPECT_EQ(resistance, 50);
  EXPECT_EQ(head, 7);
  EXPECT_EQ(thickness, 2);
  // There are three resistance elements, so asking for the fourth must fail.
  i = 4;
  EXPECT_FALSE(arel_get_element(kArelResistance, layer, top, boundary, i, control, c[0], c[1], c[2], c[3], porosity,
                                thickness, resistance, r2, shead, head, hd2, strength, label, length));
  PointDp cp;
  // The control point is the average of the corners. Here that would be (2.75, 2.75), past the
  // re-entrant corner (1, 1) and so outside the element, and it is refused. With the corner at (4,
  // 4) the average (3.5, 3.5) falls inside.
  EXPECT_FALSE(arel_quad_control_point({0, 0}, {10, 0}, {1, 1}, {0, 10}, cp));
  EXPECT_TRUE(arel_quad_control_point({0, 0}, {10, 0}, {4, 4}, {0, 10}, cp));
  EXPECT_EQ(cp, PointDp(3.5, 3.5));
}

}  // namespace
