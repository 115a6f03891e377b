// The influence kernels of curvilinear elements against closed forms,
// quadrature along the arc and central differences.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "curvi/curvi_geometry.h"
#include "curvi/curvi_switches.h"
#include "curvi_fixture.h"
#include "numeric/numeric.h"
#include "positions/model_origin.h"

namespace {

constexpr double kInvTwoPi = 0.15915494309189535;

// P_n(t) and P_(n-1)(t) by the three-term recurrence.
void legendre(int n, double t, double& pn, double& pn1) {
  double p0 = 1.0, p1 = t;
  for (int k = 2; k <= n; ++k) {
    const double p2 = ((2.0 * k - 1.0) * t * p1 - (k - 1.0) * p0) / k;
    p0 = p1;
    p1 = p2;
  }
  pn = p1;
  pn1 = p0;
}

// Gauss-Legendre nodes and weights on [-1, 1] by Newton on P_n.
void gauss_legendre(int n, std::vector<double>& x, std::vector<double>& w) {
  x.resize(n);
  w.resize(n);
  for (int i = 0; i < n; ++i) {
    double t = std::cos(M_PI * (i + 0.75) / (n + 0.5));
    double pn = 0.0, pn1 = 0.0;
    for (int it = 0; it < 100; ++it) {
      legendre(n, t, pn, pn1);
      const double dt = pn / (n * (t * pn - pn1) / (t * t - 1.0));
      t -= dt;
      if (std::fabs(dt) < 1e-16) break;
    }
    legendre(n, t, pn, pn1);
    const double dp = n * (t * pn - pn1) / (t * t - 1.0);
    x[i] = t;
    w[i] = 2.0 / ((1.0 - t * t) * dp * dp);
  }
}

// Phi(Z) = integral along the arc of sigma(zeta)/(t - Z) dt, t the chord
// coordinate of the arc point at zeta, dt = dzeta/(1 + 2 gamma t).
PointDp arc_quadrature(int e, const double* sigma, PointDp Z) {
  std::vector<double> x, w;
  gauss_legendre(40, x, w);
  const PointDp gamma = curvi_get_gamma(e);
  const double h = curvi_get_arc_parameter(e);
  PointDp sum{};
  const int panels = 40;
  for (int p = 0; p < panels; ++p) {
    const double a = -1.0 + 2.0 * p / panels, b = a + 2.0 / panels;
    for (size_t i = 0; i < x.size(); ++i) {
      const double zeta = 0.5 * (a + b) + 0.5 * (b - a) * x[i];
      const PointDp t = curvi_arc_root(gamma, h, PointDp(zeta, 0.0));
      const double s = num_horner_r8(4, sigma, zeta);
      sum += 0.5 * (b - a) * w[i] * s / ((t - Z) * (1.0 + 2.0 * gamma * t));
    }
  }
  return sum;
}

// dF/dz of an analytic F by the central difference of fourth order.
template <typename F>
PointDp derivative(F f, PointDp z, double h) {
  return (8.0 * (f(z + h) - f(z - h)) - (f(z + 2.0 * h) - f(z - 2.0 * h))) / (12.0 * h);
}

}  // namespace

TEST_F(CurviTest, StraightSinkKernelIsTheLineLogarithmNearAndItsSeriesFar) {
  const int g = geometry("river", {1.0, 2.0}, {{false, {5.0, 5.0}, {3.0, 3.5}}});
  const int s = build(g, kCurviHead);
  const int e = curvi_get_string_first_element(s);
  const PointDp z1 = curvi_get_node_z(e), z2 = curvi_get_node_z(e + 1);
  // The closed form inside the switch circle |Z| = 2.5.
  for (PointDp Z : {PointDp(0.3, 0.2), PointDp(-0.9, -0.4), PointDp(1.2, 0.1), PointDp(0.0, 1.25),
                    PointDp(0.5, -0.01), PointDp(1.5, 0.2), PointDp(-2.0, 1.4), PointDp(0.0, -2.45)}) {
    const PointDp z = num_line_global(Z, z1, z2);
    const PointDp omega = PFCUBF(z, e, 1) + PFCUBG(z, e, 1);
    EXPECT_LT(std::abs(omega - kInvTwoPi * std::log((Z - 1.0) / (Z + 1.0))), 1e-12) << Z;
  }
  // Beyond it the series -2 sum Z^-k/k (k odd), as many terms as leave no
  // more than its tail on the circle, 2.5^-31 of the kernel: the kernel is
  // the logarithm to that, just outside the circle and far from it.
  for (PointDp Z : {PointDp(2.5, 0.01), PointDp(0.0, -2.51), PointDp(-2.0, 3.0), PointDp(20.0, 5.0),
                    PointDp(-700.0, 90.0)}) {
    const PointDp z = num_line_global(Z, z1, z2);
    const PointDp exact = kInvTwoPi * std::log((Z - 1.0) / (Z + 1.0));
    EXPECT_LT(std::abs(PFCUBF(z, e, 1) + PFCUBG(z, e, 1) - exact), 1e-12 * std::abs(exact)) << Z;
  }
}

TEST_F(CurviTest, OnTheChordTheLogarithmTakesTheLeftSide) {
  const int g = geometry("flat", {0.0, 0.0}, {{false, {10.0, 0.0}, {5.0, 0.0}}});
  const int e = curvi_get_string_first_element(build(g, kCurviHead));
  EXPECT_NEAR((PFCUBF({3.0, 0.0}, e, 1) + PFCUBG({3.0, 0.0}, e, 1)).imag(), 0.5, 1e-12);
  EXPECT_NEAR((PFCUBF({3.0, -1e-9}, e, 1) + PFCUBG({3.0, -1e-9}, e, 1)).imag(), -0.5, 1e-9);
}

TEST_F(CurviTest, DoubletFormIsMinusITimesTheSinkForm) {
  const int g = geometry("a", {0.0, 0.0}, {{false, {10.0, 0.0}, {5.0, 2.0}}});
  const int sink = build(g, kCurviDrain);
  const int doublet = build(g, kCurviImpermeable);
  const int es = curvi_get_string_first_element(sink), ed = curvi_get_string_first_element(doublet);
  for (PointDp z : {PointDp(3.0, 4.0), PointDp(20.0, -3.0)})
    for (int imu = 1; imu <= 2; ++imu) {
      EXPECT_LT(std::abs(PFCUBG(z, ed, imu) - PointDp(0.0, -1.0) * PFCUBG(z, es, imu)), 1e-13);
      EXPECT_LT(std::abs(PWCUBF(z, ed, imu) - PointDp(0.0, -1.0) * PWCUBF(z, es, imu)), 1e-13);
    }
}

TEST_F(CurviTest, CurvedKernelEqualsQuadratureAlongTheArc) {
  const int g = geometry("arc", {0.0, 0.0}, {{false, {10.0, 0.0}, {5.0, 3.0}}});
  const int s = build(g, kCurviHead);
  const int e = curvi_get_string_first_element(s);
  ASSERT_FALSE(curvi_get_element_straight(e));
  ASSERT_GT(std::abs(curvi_get_gamma(e)), 0.1);
  const PointDp z1 = curvi_get_node_z(e), z2 = curvi_get_node_z(e + 1);
  for (int imu = 1; imu <= 2; ++imu) {
    double a[4], b[4];
    curvi_fill_rcoef_a(4, imu, e, a, 4);
    curvi_fill_rcoef_b(4, imu, e, b, 4);
    // Outside the lens: near points (|Z| <= 1.3) and points where the
    // 30-term series has converged (|Z| >= 2); in between the series is
    // truncated (about 2e-6 relative at |Z| = 1.4).
    for (PointDp z : {PointDp(5.0, 4.5), PointDp(5.0, -1.0), PointDp(-0.5, 1.0), PointDp(10.5, -2.0),
                      PointDp(5.0, 6.4), PointDp(-6.0, 1.0), PointDp(18.0, 4.0), PointDp(30.0, 20.0)}) {
      const PointDp Z = num_line_local(z, z1, z2);
      EXPECT_LT(rel_diff(PFCUBF(z, e, imu), kInvTwoPi * arc_quadrature(e, a, Z)), 1e-8) << z;
      EXPECT_LT(rel_diff(PFCUBG(z, e, imu), kInvTwoPi * arc_quadrature(e, b, Z)), 1e-8) << z;
    }
  }
}

TEST_F(CurviTest, CurvedPotentialJumpsAcrossTheArcNotTheChord) {
  const int g = geometry("arc", {0.0, 0.0}, {{false, {10.0, 0.0}, {5.0, 3.0}}});
  const int s = build(g, kCurviHead);
  const int e = curvi_get_string_first_element(s);
  auto omega = [e](PointDp z) { return PFCUBF(z, e, 1) + PFCUBG(z, e, 1); };
  // Across the chord at its middle: continuous.
  EXPECT_LT(std::abs(omega({5.0, 1e-7}) - omega({5.0, -1e-7})), 1e-6);
  // Across the arc (its top lies at the height of the arc point's half):
  // the stream function jumps by the strength, 1.
  PointDp zeta(0.0, 0.0);
  const PointDp top = curvi_point_at_zeta(zeta, e);
  const PointDp normal = curvi_unit_tangent(top, e) * PointDp(0.0, 1.0);
  const PointDp jump = omega(top + 1e-7 * normal) - omega(top - 1e-7 * normal);
  EXPECT_NEAR(std::fabs(jump.imag()), 1.0, 1e-5);
  EXPECT_NEAR(jump.real(), 0.0, 1e-5);
}


// Where a line (taken through its two points) meets an arc, against the
// arc's drawing points: as many meets as the line changes sides along them, each on the line, on the
// arc, and between the two drawing points where the side changes; not
// where the line meets only the map's other branch (far above the arc).
TEST_F(CurviTest, ALineMeetsAnArcWhereItCrossesItsDrawing) {
  const int g = geometry("arc", {0.0, 0.0}, {{false, {10.0, 0.0}, {5.0, 3.0}}});
  const int e = curvi_get_string_first_element(build(g, kCurviImpermeable));
  PointDp points[kCurviArcPoints];
  const int count = curvi_element_points(e, points);
  ASSERT_GT(count, 100);
  PointDp middle(0.0, 0.0);
  const double top = curvi_point_at_zeta(middle, e).imag();
  const PointDp gamma = curvi_get_gamma(e);
  ASSERT_GT(top, 0.5);
  ASSERT_LT(std::fabs(gamma.real()), 1.0e-12);
  // The other branch above the chord's middle, in map units.
  const double kappa = std::fabs(gamma.imag());
  const double other = 5.0 * (1.0 / kappa + std::sqrt(1.0 / (kappa * kappa) - 4.0)) / 2.0;
  struct Line {
    PointDp a, b;
  };
  for (const Line& l : {Line{{7.0, -1.0}, {7.0, 5.0}}, Line{{-1.0, 0.5 * top}, {11.0, 0.5 * top}},
                        Line{{-2.0, -1.0}, {12.0, -1.0}}, Line{{11.0, 5.0}, {-1.0, -1.0}},
                        Line{{5.0, -1.0}, {5.0, other + 5.0}}, Line{{3.0, top + 1.0}, {3.0, other + 5.0}}}) {
    ::testing::Message trace;
    trace << l.a << " to " << l.b;
    SCOPED_TRACE(trace);
    const PointDp unit = (l.b - l.a) / std::abs(l.b - l.a);
    auto side = [&](PointDp z) { return ((z - l.a) * std::conj(unit)).imag(); };
    std::vector<std::pair<PointDp, PointDp>> changes;
    for (int k = 0; k + 1 < count; ++k)
      if ((side(points[k]) < 0.0) != (side(points[k + 1]) < 0.0)) changes.emplace_back(points[k], points[k + 1]);
    double t[2], s[2];
    const int n = curvi_arc_line_meet(e, l.a, l.b, t, s);
    ASSERT_EQ(n, static_cast<int>(changes.size()));
    if (l.b.imag() > other) {
      // The segment meets the other branch too: one root more.
      double roots[2], c[3];
      const PointDp a = num_line_local(l.a, points[0], points[count - 1]);
      const int all = curvi_arc_line_roots(gamma, a, num_line_local(l.b, points[0], points[count - 1]) - a, roots, c);
      int within = 0, meets_within = 0;
      for (int i = 0; i < all; ++i) within += roots[i] >= 0.0 && roots[i] <= 1.0;
      for (int i = 0; i < n; ++i) meets_within += s[i] >= 0.0 && s[i] <= 1.0;
      EXPECT_EQ(within, meets_within + 1);
    }
    for (int i = 0; i < n; ++i) {
      const PointDp on_line = l.a + s[i] * (l.b - l.a);
      PointDp zeta(2.0 * t[i] - 1.0, 0.0);
      EXPECT_LT(std::abs(curvi_point_at_zeta(zeta, e) - on_line), 1.0e-9) << on_line;
      bool between = false;
      for (const auto& [p, q] : changes)
        between = between || std::abs(on_line - p) + std::abs(on_line - q) <= std::abs(q - p) + 1.0e-3;
      EXPECT_TRUE(between) << on_line;
    }
  }
}

class CurviDerivativeTest : public CurviTest, public ::testing::WithParamInterface<int> {};

TEST_P(CurviDerivativeTest, DischargeIsMinusTheDerivativeOfThePotential) {
  const int kind = GetParam();
  const int g = geometry("s", {0.0, 0.0},
                         {{true, {4.0, 1.0}, {}}, {false, {12.0, 3.0}, {8.0, 5.0}}, {false, {18.0, 0.0}, {15.0, 1.5}},
                          {true, {21.0, -2.0}, {}}});
  const int s = build(g, kind, 2);
  const int f = curvi_get_string_first_element(s);
  double value = 0.3;
  for (int n = f; n < f + 5; ++n) {
    curvi_set_node_strength(1, n, value);
    curvi_set_node_strength(2, n, -0.4 * value + 0.1);
    value += 0.7;
  }
  for (int e = f; e < f + 4; ++e) {
    curvi_set_strength_table(1, e, 0.2 * e);
    curvi_set_strength_table(2, e, -0.1);
  }
  curvi_fill_pools(s);
  auto omega = [](PointDp z) { return curvi_potential_sum_b(1, z); };
  const double h = 1e-3;
  for (PointDp z : {PointDp(2.0, 2.0), PointDp(-0.5, 0.3), PointDp(8.0, 3.5), PointDp(8.0, 6.0), PointDp(15.0, -1.0),
                    PointDp(21.3, -2.4), PointDp(19.5, -0.5), PointDp(40.0, 30.0), PointDp(4.0, 1.3)}) {
    const PointDp w = curvi_discharge_sum_b(1, z);
    const PointDp fd = -derivative(omega, z, h);
    EXPECT_LT(rel_diff(w, fd), 1e-6) << "kind " << kind << " at " << z;
  }
}

INSTANTIATE_TEST_SUITE_P(SinkAndDoublet, CurviDerivativeTest, ::testing::Values(kCurviHead, kCurviImpermeable));

TEST_F(CurviTest, BasisKernelsAgreeWithTheirDerivatives) {
  const int g = geometry("s", {0.0, 0.0}, {{true, {4.0, 1.0}, {}}, {false, {12.0, 3.0}, {8.0, 5.0}},
                                           {true, {15.0, 1.0}, {}}});
  const int s = build(g, kCurviHead, 3);
  const int f = curvi_get_string_first_element(s);
  const double h = 1e-3;
  for (PointDp z : {PointDp(2.0, 1.5), PointDp(8.0, 3.0), PointDp(16.0, 1.5), PointDp(30.0, -20.0)}) {
    auto check = [&](auto pf, auto pw, int e, int imu) {
      const PointDp fd = -derivative([&](PointDp x) { return pf(x, e, imu); }, z, h);
      EXPECT_LT(rel_diff(pw(z, e, imu), fd), 1e-6) << z << " e " << e << " imu " << imu;
    };
    for (int imu = 1; imu <= 2; ++imu) {
      check(PFCUBF, PWCUBF, f + 1, imu);
      check(PFCUBG, PWCUBG, f + 1, imu);
      check(PFTPBG, PWTPBG, f, imu);
      check(PFTPBG, PWTPBG, f + 2, imu);
    }
    check(PFTPBF, PWTPBF, f, 2);
    check(PFTPBF, PWTPBF, f + 2, 2);
    for (int o = 1; o <= 3; ++o)
      for (int e = f; e < f + 3; ++e) {
        const PointDp fd = -derivative([&](PointDp x) { return curvi_eq_order_rows(x, e, o); }, z, h);
        EXPECT_LT(rel_diff(curvi_eq_order_discharge_rows(z, e, o), fd), 1e-6) << z << " e " << e << " o " << o;
      }
  }
}

// The free end of a tip has its amplitude (IMU 2) only: asked for IMU 1,
// both free-end kernels report the fault and answer zero.
TEST_F(CurviTest, FreeEndKernelsReportIMUOne) {
  const int g = geometry("t", {0.0, 0.0}, {{true, {2.0, 0.0}, {}}, {false, {6.0, 0.0}, {}}});
  const int e = curvi_get_string_first_element(build(g, kCurviHead));
  core_output_take();
  const PointDp z(1.0, 0.5);
  EXPECT_NE(std::abs(PFTPBF(z, e, 2)), 0.0);
  EXPECT_NE(std::abs(PWTPBF(z, e, 2)), 0.0);
  EXPECT_EQ(core_output_take(), "");
  EXPECT_EQ(PFTPBF(z, e, 1), PointDp());
  EXPECT_NE(core_output_take().find("PFTPBF ERROR:  IMU = 1"), std::string::npos);
  EXPECT_EQ(PWTPBF(z, e, 1), PointDp());
  EXPECT_NE(core_output_take().find("PWTPBF ERROR:  IMU = 1"), std::string::npos);
}

// A tip kernel's far form is a series in 1/chi about the free end: it
// takes over where |chi| > kCurviTipFarRadius, and across that circle the
// two forms differ by the tail of the series beyond its terms there.  The
// circle is centred on the free end: one about the tip's middle
// (2 |chi - 1/2| = 3.5) would pass 1.25 tip lengths from the free end,
// where the tail of 12 terms is up to 0.6 % of the joint's kernel (its
// derivative more).  The kernel is continuous across the circle.
TEST_F(CurviTest, TipKernelNearAndFarFormsMeetAtTheSwitchCircle) {
  const int g = geometry("t", {0.0, 0.0}, {{true, {2.0, 0.0}, {}}, {false, {6.0, 0.0}, {}}});
  const int s = build(g, kCurviHead);
  const int e = curvi_get_string_first_element(s);
  // chi = z/2; the tail of the series at chi: f_k = -2 sum p_i/(2k + 2i + 1).
  auto tail = [](int form, PointDp chi, int first = kCurviLongFarTerms + 1) {
    const double* p = curvi_tip_near(form);
    PointDp sum{};
    for (int k = first; k <= 2000; ++k) {
      double f = 0.0;
      for (int i = 0; i < 4; ++i) f += p[i] / (2.0 * k + 2.0 * i + 1.0);
      sum += -2.0 * f * std::pow(chi, -k);
    }
    return sum;
  };
  auto kernel = [&](int form, PointDp z) { return form == 0 ? PFTPBF(z, e, 2) : PFTPBG(z, e, 1); };
  for (double t : {0.3, 1.7, 3.0}) {
    const PointDp chi = kCurviTipFarRadius * std::polar(1.0, t);
    const PointDp in = 2.0 * chi * 0.99999999, out = 2.0 * chi * 1.00000001;
    for (int form = 0; form <= 1; ++form)
      EXPECT_LT(std::abs(kernel(form, in) - kernel(form, out) - kInvTwoPi * tail(form, chi)), 1e-6) << t;
  }
  // Across the old circle on the free end's side, where 12 terms missed
  // more than 0.2 % of the joint's kernel.
  for (double t : {2.5, 3.0}) {
    const PointDp chi = 0.5 + 1.75 * std::polar(1.0, t);
    const PointDp in = 2.0 * (0.5 + (chi - 0.5) * 0.99999999), out = 2.0 * (0.5 + (chi - 0.5) * 1.00000001);
    for (int form = 0; form <= 1; ++form) {
      const PointDp near = kernel(form, in);
      if (form == 1) {
        EXPECT_GT(std::abs(kInvTwoPi * tail(form, chi, 13)), 2.0e-3 * std::abs(near)) << t;
      }
      EXPECT_LT(std::abs(kernel(form, out) - near), 1.0e-6 * std::abs(near)) << t;
    }
  }
}

TEST_F(CurviTest, GivenPlusSolvedSumsEqualTheSuperblockForm) {
  const int g = geometry("s", {0.0, 0.0}, {{true, {4.0, 1.0}, {}}, {false, {12.0, 3.0}, {8.0, 5.0}},
                                           {true, {15.0, 1.0}, {}}});
  const int a = build(g, kCurviHead, 1);
  const int b = build(g, kCurviQDrain, 0, 2.5);
  for (int s : {a, b}) {
    const int f = curvi_get_string_first_element(s);
    for (int n = f; n < f + 4; ++n) curvi_set_node_strength(1, n, 0.5 * n), curvi_set_node_strength(2, n, 0.1);
    curvi_set_string_discharge(s, 1.5);
    curvi_fill_pools(s);
  }
  for (PointDp z : {PointDp(3.0, 3.0), PointDp(50.0, 1.0), PointDp(8.0, 4.0)}) {
    EXPECT_LT(std::abs(curvi_potential_sum(1, z) + curvi_potential_sum_b(1, z) - curvi_potential_sum_c(7, 1, z)),
              1e-12);
    EXPECT_LT(std::abs(curvi_discharge_sum(1, z) + curvi_discharge_sum_b(1, z) - curvi_discharge_sum_c(7, 1, z)),
              1e-12);
    EXPECT_EQ(curvi_potential_sum(2, z), PointDp{});
  }
  // The QDRAIN's discharge term is a given part, its elements solved ones.
  EXPECT_NE(curvi_potential_sum(1, {3.0, 3.0}), PointDp{});
}

TEST_F(CurviTest, OrderOneCoefficients) {
  const int g = geometry("s", {0.0, 0.0}, {{true, {2.0, 0.0}, {}}, {false, {6.0, 0.0}, {}}});
  const int s = build(g, kCurviHead, 1);
  const int tip = curvi_get_string_first_element(s), reg = tip + 1;
  double near[16];
  curvi_fill_real_param(5, curvi_get_order_near_ptr(1, reg), near, 16);
  const double regular[] = {1, 0, -2, 0, 1};
  for (int k = 0; k < 5; ++k) EXPECT_EQ(near[k], regular[k]);
  PointDp corr[16];
  curvi_fill_complex_param(8, curvi_get_order_corr_ptr(1, reg), corr, 16);
  const double regular_corr[] = {0, -10.0 / 3.0, 0, 2, 0, 0, 0, 0};
  for (int k = 0; k < 8; ++k) EXPECT_NEAR(std::abs(corr[k] - regular_corr[k]), 0.0, 1e-14);
  PointDp far[30];
  curvi_fill_complex_param(30, curvi_get_order_far_ptr(1, reg), far, 30);
  EXPECT_NEAR(far[0].real(), -16.0 / 15.0, 1e-14);
  EXPECT_NEAR(far[2].real(), -16.0 / 105.0, 1e-14);
  double tip_corr[16], tip_far[30];
  curvi_fill_real_param(5, curvi_get_order_corr_ptr(1, tip), tip_corr, 16);
  curvi_fill_real_param(30, curvi_get_order_far_ptr(1, tip), tip_far, 30);
  // A tip's order 1 is chi (1 - chi)^2: the free end's slope, which its
  // three node bases tie to the nodes' values.
  double tip_near[16];
  curvi_fill_real_param(5, curvi_get_order_near_ptr(1, tip), tip_near, 16);
  const double tip_order[] = {0, 1, -2, 1, 0};
  for (int k = 0; k < 5; ++k) EXPECT_EQ(tip_near[k], tip_order[k]);
  const double expected_corr[] = {16.0 / 105, 16.0 / 15, -10.0 / 3, 2, 0};
  for (int k = 0; k < 5; ++k) EXPECT_NEAR(tip_corr[k], expected_corr[k], 1e-14);
  EXPECT_NEAR(tip_far[0], -16.0 / 315, 1e-15);
  EXPECT_NEAR(tip_far[1], -16.0 / 693, 1e-15);
  // The plain root sqrt(chi) is the free end's basis, the joint's value and
  // half its slope, less an eighth of order 1.
  for (double chi : {0.0, 0.2, 0.5, 0.9, 1.0}) {
    const double plain = num_horner_r8(4, curvi_tip_near(0), chi) + num_horner_r8(4, curvi_tip_near(1), chi) +
                         0.5 * num_horner_r8(4, curvi_tip_near(2), chi) - 0.125 * num_horner_r8(5, tip_near, chi);
    EXPECT_NEAR(plain, 1.0, 1e-15) << chi;
  }
  // The fixed tip base tables.
  EXPECT_NEAR(curvi_tip_correction(0)[0], 0.9142857142857143, 1e-15);
  EXPECT_NEAR(curvi_tip_far(0)[0], -0.10158730158730156, 1e-15);
  EXPECT_NEAR(curvi_tip_correction(1)[3], 3.75, 1e-15);
}

TEST_F(CurviTest, DegreeOfFreedomIsClamped) {
  const int g = geometry("s", {0.0, 0.0}, {{false, {2.0, 0.0}, {}}});
  const int s = build(g, kCurviHead);
  const int e = curvi_get_string_first_element(s);
  int dof = 13;
  core_output_take();
  ASSERT_TRUE(curvi_coefficients(e, dof));
  EXPECT_EQ(dof, 12);
  EXPECT_NE(core_output_take().find("DEGREE OF FREEDOM FOR THIS ELEMENT IS SET TO THE MAXIMUM,  12"),
            std::string::npos);
  dof = -1;
  ASSERT_TRUE(curvi_coefficients(e, dof));
  EXPECT_EQ(dof, 0);
  EXPECT_EQ(core_output_take(), "");
}

namespace {

// The largest step across the switch circle (just inside against just
// outside, 24 points round it) of the potential and of the discharge (per
// unit of the tip length or half-chord) of every order of element e, over
// the order's potential at the element's middle: its own scale.
double order_steps_at_switch_circle(int e) {
  const bool tip = curvi_get_element_tip(e);
  const PointDp z1 = curvi_get_node_z(e), z2 = curvi_get_node_z(e + 1);
  const PointDp centre = tip ? (curvi_get_element_prev(e) != 0 ? z2 : z1) : 0.5 * (z1 + z2);
  const double unit = tip ? std::abs(z2 - z1) : 0.5 * std::abs(z2 - z1);
  const PointDp middle = 0.5 * (z1 + z2) + PointDp(0.0, 1e-3 * unit);
  SwitchPlace place[1];
  EXPECT_EQ(curvi_switch_places(e, place, 1), 1);
  double worst = 0.0;
  for (int o = 1; o <= curvi_get_element_dof(e); ++o) {
    const double scale = std::abs(curvi_eq_order_rows(middle, e, o));
    for (int k = 0; k < 24; ++k) {
      const PointDp u = std::polar(1.0, 2.0 * M_PI * (k + 0.5) / 24.0);
      const PointDp in = centre + place[0].radius * (1.0 - 1e-9) * u, out = centre + place[0].radius * (1.0 + 1e-9) * u;
      const double step = std::max(std::abs(curvi_eq_order_rows(in, e, o) - curvi_eq_order_rows(out, e, o)),
                                   unit * std::abs(curvi_eq_order_discharge_rows(in, e, o) -
                                                   curvi_eq_order_discharge_rows(out, e, o)));
      worst = std::max(worst, step / scale);
    }
  }
  return worst;
}

}  // namespace

// Every order of a string of 12 degrees of freedom of either form, on a
// straight element, an arc whose arc point lies 2 cm off its chord's
// middle, a true arc and the tips at either end (one reversed): the near
// form and the far series meet at the switch circle, within 1e-7 of the
// order's own size (at 2.5 and 30 terms the closed form's rounding made
// steps of 2.3e-5 at the tips, 3.5e-6 on the all but straight arc and 4e-2
// on the true arc; with the chord polynomial by powers of 1/gamma 1.5e16
// and 8e4 on the arcs).  An arc reaches beyond the unit circle of its
// chord coordinate, where its series converges more slowly: within 1e-4
// there.
TEST_F(CurviTest, EveryOrderMeetsItsFarSeriesAtTheSwitchCircle) {
  // The doublet form (leaky, impermeable) and the sink form (head, given).
  const int kinds[] = {kCurviImpermeable, kCurviLeaky, kCurviHead, kCurviGiven};
  for (size_t k = 0; k < 4; ++k) {
    const int g = geometry("w" + std::to_string(k), {0.0, 100.0 * k},
                           {{true, {4.0, 100.0 * k + 3.0}, {}},
                            {false, {10.0, 100.0 * k + 3.0}, {7.0, 100.0 * k + 3.02}},
                            {false, {16.0, 100.0 * k + 3.0}, {13.0, 100.0 * k + 3.0}},
                            {false, {22.0, 100.0 * k + 1.0}, {19.0, 100.0 * k + 3.5}},
                            {true, {26.0, 100.0 * k}, {}}});
    const int s = build(g, kinds[k], 12);
    const int first = curvi_get_string_first_element(s);
    ASSERT_EQ(curvi_get_string_element_count(s), 5);
    const double bound[] = {1e-7, 1e-7, 1e-7, 1e-4, 1e-7};
    for (int e = first; e < first + 5; ++e) {
      ASSERT_EQ(curvi_get_element_dof(e), 12);
      const double step = order_steps_at_switch_circle(e);
      char figure[32];
      std::snprintf(figure, sizeof figure, "%.3g", step);
      RecordProperty("kind_" + std::to_string(kinds[k]) + "_element_" + std::to_string(e - first + 1), figure);
      EXPECT_LT(step, bound[e - first]) << "kind " << kinds[k] << " element " << e - first + 1
                                        << (curvi_get_element_tip(e) ? " (a tip)" : "");
    }
  }
}

// Far from a curved element, at 10 to 1,000 chord lengths every way around,
// its kernels keep single precision of their own value (they are double
// precision, the far series beyond the switch circle): against the
// quadrature along the arc, for an arc of a 100 m chord at the origin and
// at map coordinates (x near 500,000, y near 6,000,000).
TEST_F(CurviTest, CurvedKernelsFarAwayEqualQuadratureAlongTheArc) {
  for (const PointDp origin : {PointDp(0.0, 0.0), PointDp(500000.0, 6000000.0)}) {
    reset_all();
    if (origin != PointDp()) model_origin_set(origin);
    const int g = geometry("far arc", position_in_dp(origin + PointDp(-3.0, 7.0)),
                           {{false, position_in_dp(origin + PointDp(77.0, 67.0)),
                             position_in_dp(origin + PointDp(20.0, 60.0))}});
    const int e = curvi_get_string_first_element(build(g, kCurviHead));
    ASSERT_FALSE(curvi_get_element_straight(e));
    const PointDp z1 = curvi_get_node_z(e), z2 = curvi_get_node_z(e + 1);
    ASSERT_NEAR(std::abs(z2 - z1), 100.0, 1e-9);
    for (int imu = 1; imu <= 2; ++imu) {
      double a[4], b[4];
      curvi_fill_rcoef_a(4, imu, e, a, 4);
      curvi_fill_rcoef_b(4, imu, e, b, 4);
      for (double lengths : {10.0, 30.0, 100.0, 300.0, 1000.0}) {
        double worst = 0.0;
        for (int k = 0; k < 16; ++k) {
          const PointDp z = 0.5 * (z1 + z2) + std::polar(100.0 * lengths, 0.39269908 * k + 0.1);
          const PointDp Z = num_line_local(z, z1, z2);
          worst = std::max({worst, rel_diff(PFCUBF(z, e, imu), kInvTwoPi * arc_quadrature(e, a, Z)),
                            rel_diff(PFCUBG(z, e, imu), kInvTwoPi * arc_quadrature(e, b, Z))});
        }
        EXPECT_LT(worst, 8.0 * 5.96e-8) << "origin " << origin << ", kernel " << imu << ", " << lengths << " lengths";
        char figure[16];
        std::snprintf(figure, sizeof figure, "%.1e", worst);
        RecordProperty((origin == PointDp() ? "origin " : "map ") + std::to_string(imu) + " " +
                           std::to_string(int(lengths)),
                       figure);
      }
    }
  }
}
