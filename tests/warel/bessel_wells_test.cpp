// Bessel wells: the closed form of the two-aquifer case, agreement with
// the well-area elements, the strength, and the derivative checks of the
// single-term kernels against difference quotients.
#include <cmath>
#include <cstdio>
#include <limits>

#include "framework/elements_fixture.h"
#include "framework/field.h"
#include "positions/model_origin.h"
#include "warel/bessel_functions.h"
#include "warel/bessel_table.h"
#include "warel/bessel_wells.h"
#include "warel_fixture.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;

class BesselWellTest : public WarelTest {
 protected:
  double T1 = 100.0, T2 = 200.0, c = 1000.0, Q = 100.0, rw = 0.1;
  double lambda() const { return std::sqrt(c * T1 * T2 / (T1 + T2)); }
  // The two-aquifer well of the well-area tests, as warels or (exact) as
  // Bessel wells, with the cut-off at 20 lambda.
  void make(bool exact) {
    two_layers();
    warel_tables().shape.cutoff = 20.0;
    bessel_tables().shape.cutoff = 20.0;
    warel_tables().exact = exact;
    const int p = square(100.0 * lambda(), PointDp(), exact ? "BW" : "WA");
    warel_boundary_set(1, 2, p, c);
    int32_t closed = 1;
    int32_t label[16];
    for (int& ch : label) ch = ' ';
    ASSERT_TRUE(warel_add_well(1, 2, closed, PointDp(0.0, 0.0), Q, rw, label));
    if (exact) bessel_setup();
  }
  double head(int layer, PointDp z, bool exact) const {
    double phi = exact ? bessel_potential(layer, z).real() : warel_potential(layer, z).real();
    if (layer == 1) phi += Q / kTwoPi * std::log(std::abs(z));
    return phi / (layer == 1 ? T1 : T2);
  }
};

TEST_F(BesselWellTest, TwoAquiferCaseMatchesTheClosedFormAndTheWarels) {
  make(true);
  ASSERT_EQ(bessel_well_count(), 2);  // the bottom of layer 1 and the top of layer 2
  const double L = lambda();
  const PointDp dir = std::polar(1.0, 0.3), ref = 10.0 * L * dir;
  auto closed = [&](int layer, double r) {
    const double k0 = bessel_k0(r / L);
    return Q / (kTwoPi * (T1 + T2)) * (std::log(r) + (layer == 1 ? -T2 / T1 * k0 : k0));
  };
  double worst = 0.0;
  double bessel_heads[2][64];
  int n = 0;
  for (double r = rw; r <= 5.0 * L; r *= 1.25, ++n) {
    for (int layer : {1, 2}) {
      const double model = head(layer, r * dir, true) - head(layer, ref, true);
      const double exact = closed(layer, r) - closed(layer, 10 * L);
      worst = std::max(worst, std::fabs(model - exact) / std::fabs(exact));
      bessel_heads[layer - 1][n] = model;
    }
  }
  std::printf("[ figure ] Bessel well two-aquifer closed form: worst relative error %.2e\n", worst);
  EXPECT_LT(worst, 1e-4);
  // The same well as warels.
  reset_all();
  make(false);
  ASSERT_EQ(setup(), 0);
  double agree = 0.0;
  n = 0;
  for (double r = rw; r <= 5.0 * L; r *= 1.25, ++n)
    for (int layer : {1, 2}) {
      const double model = head(layer, r * dir, false) - head(layer, ref, false);
      agree = std::max(agree, std::fabs(model - bessel_heads[layer - 1][n]) / std::fabs(model));
    }
  std::printf("[ figure ] Bessel well against warel: worst relative difference %.2e\n", agree);
  EXPECT_LT(agree, 1e-6);
}

TEST_F(BesselWellTest, PotentialAtTheWellPointAndStrength) {
  make(true);
  const BesselTablesState& b = bessel_tables_view();
  const BesselWell& w = b.well[2];  // top of layer 2
  const double xw = w.omega * w.radius;
  const double S = -w.q / (kTwoPi * xw * bessel_shaped_g1(b.shape, xw));
  EXPECT_DOUBLE_EQ(bessel_strength(2), S);
  const PointDp at = bessel_potential(2, w.position);
  EXPECT_NEAR(at.real(), S * (std::log(xw) + bessel_shaped_g0(b.shape, xw)), 1e-12 * std::fabs(at.real()));
  EXPECT_EQ(at.imag(), 0.0);
  // Doubling the discharge doubles the strength.
  bessel_tables().well[2].q *= 2.0f;
  bessel_setup();
  EXPECT_DOUBLE_EQ(bessel_strength(2), 2.0 * S);
}

TEST_F(BesselWellTest, LeakageSignsFollowTheBoundaryCode) {
  make(true);
  const double L = lambda();
  const PointDp z(0.7 * L, 0.2 * L);
  const double top = bessel_leakage(2, 2, z, 0.0);
  const double bottom = bessel_leakage(1, 2, z, 0.0);
  EXPECT_NE(top, 0.0);
  // Both wells describe the same leakage through boundary 2.
  EXPECT_NEAR(top, bottom, 1e-6 * std::fabs(top));
  EXPECT_EQ(bessel_leakage(1, 1, z, 0.0), 0.0);
  EXPECT_EQ(bessel_leakage(2, 3, z, 0.0), 0.0);
  // The leakage is the Laplacian of the layer's potential.
  const double H = 1e-3 * L;
  auto phi = [&](PointDp p) { return bessel_potential(2, p).real(); };
  const double lap =
      (phi(z + H) + phi(z - H) + phi(z + PointDp(0, H)) + phi(z - PointDp(0, H)) - 4 * phi(z)) / (H * H);
  EXPECT_NEAR(top, lap, 1e-4 * std::fabs(top));
}

// A manual Bessel well whose disc reaches its boundary: elements.
class BesselElementTest : public BesselWellTest {
 protected:
  void SetUp() override {
    BesselWellTest::SetUp();
    BesselTablesState& b = bessel_tables();
    b.omega_input = 0.01;
    b.buffer_count = 0;
    const PointSp corners[] = {{-300, -300}, {100, -300}, {100, 300}, {-300, 300}};
    for (PointSp p : corners) b.buffer[b.buffer_count++] = p;
    bessel_boundary_orient();
    core_run("WARE\nMANU\nGIVE\n0 0 100 0.2\nRETU\nRETU\n");
    core_output_take();
    ASSERT_EQ(bessel_well_count(), 0);  // no boundary line was given: refused
    b.boundary_given = true;
    b.next_index = 1;
    core_run("WARE\nMANU\nGIVE\n0 0 100 0.2\nRETU\nRETU\n");
    core_output_take();
    ASSERT_EQ(bessel_well_count(), 1);
  }
};

TEST_F(BesselElementTest, DerivativesAgreeWithDifferenceQuotients) {
  const BesselTablesState& b = bessel_tables_view();
  // The disc (radius 400) reaches the right side at distance 100.
  ASSERT_TRUE(b.element[b.well[1].first_element + 1].active);
  // The dilogarithm series take int(factor |w|^3) terms: at the largest
  // factor (TERM 300) their tails are below 1e-8 for |w| <= 0.95, so the
  // difference quotients see the kernels, not the truncation.
  bessel_tables().term_factor = 300;
  const double delta = 1e-6;
  auto check = [&](PointDp analytic, PointDp f0, PointDp f1, const char* what) {
    const PointDp quotient = (f1 - f0) / delta;
    EXPECT_LT(std::abs(analytic - quotient), 1e-4 * std::max(1.0, std::abs(analytic))) << what << " " << f0;
  };
  const int i = 2;
  for (PointDp z : {PointDp(0.3, 0.4), PointDp(-0.5, 0.2), PointDp(0.2, -0.7)}) {
    check(bessel_corner_dilog_dz(2, z, i, 1), bessel_corner_dilog(2, z, i, 1), bessel_corner_dilog(2, z + delta, i, 1),
          "corner kernel");
    check(bessel_series_d_derivative(z, i, 1), bessel_series_d_value(z, i, 1), bessel_series_d_value(z + delta, i, 1),
          "near-field polynomial");
  }
  const PointDp e = b.element[b.well[1].first_element + 1].eps;
  for (PointDp dz : {PointDp(0.05, 0.02), PointDp(-0.03, 0.04)})
    check(bessel_side_kernel_dz(e + dz, 1.0, e), bessel_side_kernel(e + dz, 1.0, e),
          bessel_side_kernel(e + dz + delta, 1.0, e), "side kernel");
  for (PointDp z : {PointDp(150.0, 40.0), PointDp(60.0, -120.0), PointDp(400.0, 10.0), PointDp(90.0, 250.0)}) {
    check(bessel_element_derivative(z, i, 1), bessel_element_potential(z, i, 1),
          bessel_element_potential(z + delta, i, 1), "element");
    const double d = std::abs(z);
    const PointDp dir = z / d;
    check(bessel_dphi_dr(z, 1), bessel_phi(z, 1), bessel_phi(z + delta * dir, 1), "Bessel term");
  }
}

TEST_F(BesselElementTest, PotentialIsContinuousAcrossTheBoundaryInsideTheDisc) {
  const BesselTablesState& b = bessel_tables_view();
  const double S = std::fabs(bessel_strength(1));
  double worst = 0.0;
  for (double y = -280.0; y <= 280.0; y += 20.0) {
    const PointDp in(100.0 - 1e-6, y), out(100.0 + 1e-6, y);
    worst = std::max(worst, std::fabs(bessel_potential(1, in).real() - bessel_potential(1, out).real()) / S);
  }
  std::printf("[ figure ] Bessel well jump across its boundary: %.2e S\n", worst);
  EXPECT_LT(worst, 1e-4);
  (void)b;
}

}  // namespace

namespace {

// A stack whose wells do not all fit in the table is refused whole: the
// table keeps the wells it had, none of the stack's is made.
TEST_F(BesselWellTest, StackThatDoesNotFitLeavesTheTableAsItWas) {
  WellModes modes;
  modes.count = 2;
  for (int k = 0; k < 2; ++k) {
    modes.omega[k] = 0.01 * (k + 1);
    for (int i = 0; i < 2; ++i) modes.top[i][k] = modes.bottom[i][k] = 1.0;
  }
  // One entry per boundary 0..6, as the well-area elements hold them.
  const int no_polygon[kBesselLayers + 1] = {};
  // A stack down to the last layer: boundary 7 below it is not looked at.
  ASSERT_TRUE(bessel_wells_from_modes(false, PointDp(5.0, 6.0), 5, 2, modes, no_polygon, 0.1));
  EXPECT_EQ(bessel_well_count(), 6);
  // One aquifer with a leaky top: one well per call.
  WellModes one = modes;
  one.count = 1;
  while (bessel_well_count() < kBesselMaxWells - 5)
    ASSERT_TRUE(bessel_wells_from_modes(false, PointDp(1.0, 2.0), 1, 1, one, no_polygon, 0.1));
  core_output_take();
  // Two aquifers with a leaky top: three sides (top and bottom of the
  // first, top of the second) of two modes each, six wells for five places.
  EXPECT_FALSE(bessel_wells_from_modes(false, PointDp(3.0, 4.0), 1, 2, modes, no_polygon, 0.1));
  EXPECT_NE(core_output_take().find("+++MAXIMUM NUMBER OF BESSEL WELLS,"), std::string::npos);
  EXPECT_EQ(bessel_well_count(), kBesselMaxWells - 5);
  // One mode between two aquifers under a closed top: the bottom of the
  // first and the top of the second, two wells, fit.
  EXPECT_TRUE(bessel_wells_from_modes(true, PointDp(3.0, 4.0), 2, 1, one, no_polygon, 0.1));
  EXPECT_EQ(bessel_well_count(), kBesselMaxWells - 3);
}

}  // namespace

namespace {

// A point of a degenerate boundary (not a number) gives a dilogarithm that
// is not a number, and no conversion of it to a term count (which the
// undefined-behaviour sanitizer reports); ordinary points keep their values.
TEST_F(BesselWellTest, DilogarithmOfAPointThatIsNotANumber) {
  bessel_setup();  // the series' coefficients
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (PointDp z : {PointDp(nan, 0.0), PointDp(0.5, nan), PointDp(3.0, nan), PointDp(nan, nan)}) {
    const PointDp value = bessel_dilog(z);
    EXPECT_TRUE(std::isnan(value.real()) || std::isnan(value.imag())) << z;
  }
  // Li2(1/2) = pi^2/12 - ln(2)^2/2, to the rounding of double precision
  // (the series of the term factor, 12 terms there, missed 1.3e-6); and
  // beyond the unit circle by the inversion formula: Li2(-2) =
  // -1.4367463668836809.
  const double half = kTwoPi * kTwoPi / 48.0 - 0.5 * std::log(2.0) * std::log(2.0);
  EXPECT_NEAR(bessel_dilog(PointDp(0.5, 0.0)).real(), half, 1e-15);
  EXPECT_LT(std::abs(bessel_dilog(PointDp(-2.0, 0.0)) - PointDp(-1.4367463668836809, 0.0)), 1e-15);
}

}  // namespace

namespace {

// Every value the solution file holds of the Bessel wells' elements.
bool element_series_finite() {
  const BesselTablesState& b = bessel_tables_view();
  auto finite = [](const PointDp* v, int n) {
    for (int k = 0; k < n; ++k)
      if (!std::isfinite(v[k].real()) || !std::isfinite(v[k].imag())) return false;
    return true;
  };
  for (int i = 0; i < b.element_total; ++i) {
    const BesselElement& el = b.element[i];
    if (!finite(el.series_u, kBesselSeries) || !finite(el.series_v, kBesselSeries) ||
        !finite(el.series_d, kBesselSeries - 1) || !finite(el.far, kBesselSeries) ||
        !finite(el.corner_a, kBesselSeries) || !finite(el.corner_b, kBesselSeries))
      return false;
  }
  return true;
}

// Boundaries a Bessel well cannot act in are refused at entry, by hand
// (WARE/MANU: the boundary when it is finished, the well when a corner
// lies in its disc) and from the modes of a stack (WARE in exact mode,
// the boundary the polygon of a layer): one or two corners, corners on one
// line, the well on a corner or with a corner inside its radius.  Such
// wells had elements whose series were not a number, which SAVE wrote and
// READ refused.  The table keeps its wells; a boundary that holds the well,
// also with the well on a side, is taken and its series are numbers.
TEST_F(BesselWellTest, BoundariesThatEncloseNothingOrHoldTheWellAreRefused) {
  struct Case {
    const char* name;
    std::vector<PointDp> corners;
    PointDp well;
    bool taken;
  };
  const Case cases[] = {
      {"two corners", {{0, 0}, {0, 100}}, {0, 0}, false},
      {"two corners, well off them", {{0, 0}, {0, 100}}, {50, 50}, false},
      {"corners on one line", {{0, 0}, {50, 0}, {100, 0}}, {50, 0}, false},
      {"well on a corner", {{0, 0}, {100, 0}, {100, 100}, {0, 100}}, {0, 0}, false},
      {"corner inside the radius", {{0, 0}, {100, 0}, {100, 100}, {0, 100}}, {0.1, 0.1}, false},
      {"well inside", {{0, 0}, {100, 0}, {100, 100}, {0, 100}}, {50, 50}, true},
      {"well on a side", {{0, 0}, {100, 0}, {100, 100}, {0, 100}}, {50, 0}, true},
      {"clockwise triangle", {{0, 0}, {0, 100}, {100, 0}}, {20, 20}, true},
  };
  auto xy = [](PointDp z) { return std::to_string(z.real()) + " " + std::to_string(z.imag()); };
  for (const Case& c : cases) {
    // By hand: lambda 100, the well's radius 0.5.
    reset_all();
    std::string lines = "WARE\nMANU\nLAMB 100\nBOUN\n";
    for (PointDp z : c.corners) lines += xy(z) + "\n";
    lines += "GIVE\n" + xy(c.well) + " 30 0.5\nRETU\nRETU\n";
    std::string out = core_run(lines);
    EXPECT_EQ(bessel_well_count(), c.taken ? 1 : 0) << c.name << " by hand";
    EXPECT_EQ(out.find("+++ILLEGAL OR MISSING PARAMETERS IN BESSELWELL+++") == std::string::npos, c.taken)
        << c.name << " by hand\n" << out;
    EXPECT_TRUE(element_series_finite()) << c.name << " by hand";

    // From the modes of a stack: the polygon bounds the top of layer 2.
    reset_all();
    two_layers();
    warel_tables().exact = true;
    const int p = bn_store_polygon(c.corners.data(), nullptr, static_cast<int>(c.corners.size()), "BW");
    ASSERT_GT(p, 0) << c.name;
    warel_boundary_set(1, 2, p, this->c);
    int32_t closed = 1;
    int32_t label[16];
    for (int& ch : label) ch = ' ';
    EXPECT_EQ(warel_add_well(1, 2, closed, c.well, Q, 0.5, label), c.taken) << c.name << " from modes";
    out = core_output_take();
    EXPECT_EQ(bessel_well_count(), c.taken ? 2 : 0) << c.name << " from modes";
    EXPECT_EQ(out.find("+++ILLEGAL OR MISSING PARAMETERS IN BESSELWELL+++") == std::string::npos, c.taken)
        << c.name << " from modes\n" << out;
    EXPECT_TRUE(element_series_finite()) << c.name << " from modes";
  }
}

}  // namespace

namespace {

// An aquifer of k 10 and thickness 20 (in map coordinates), a boundary of
// 100 corners on a circle of 400 about (500, 500), and n Bessel wells of Q
// 10 along y = 500 inside it, entered by hand with lambda 100: the head
// at (500, 700).
double head_with_wells(int n) {
  const PointDp o(500000.0, 6000000.0);
  std::string lines = "AQUI\nPERM 10\nTHIC 20\nBASE 0\nRETU\nREFE\n" + xy(o + PointDp(3000.0, 0.0)) +
                      " 40\nRETU\nWARE\nMANU\nLAMB 100\nBOUN\n";
  for (int k = 0; k < kBesselMaxCorners; ++k)
    lines += xy(o + PointDp(500.0, 500.0) + std::polar(400.0, 2.0 * M_PI * k / kBesselMaxCorners)) + "\n";
  for (int t = 0; t < n; ++t) lines += "GIVE\n" + xy(o + PointDp(150.0 + 700.0 * t / 63.0, 500.0)) + " 10 0.5\n";
  const std::string out = core_run(lines + "RETU\nRETU\nSOLV\n");
  EXPECT_EQ(first_error_line(out), "") << out;
  EXPECT_EQ(bessel_well_count(), n);
  return field_head_dp(1, position_query(o + PointDp(500.0, 700.0)));
}

}  // namespace

// The element table holds the boundary sides of every well the entry
// takes: 64 wells of 100 corners each keep their sides, so that every well
// adds its drawdown (a table of 2000 sides in all would give the 21st well
// of 100 corners no boundary, and the heads would stay 30.8525 with 20, 21
// and 22 wells).
TEST_F(BesselWellTest, EveryWellKeepsTheSidesOfItsBoundary) {
  std::vector<double> heads;
  for (const int n : {19, 20, 21, 22, kBesselMaxWells}) {
    reset_all();
    heads.push_back(head_with_wells(n));
    for (int t = 1; t <= n; ++t) EXPECT_EQ(bessel_tables_view().well[t].corners, kBesselMaxCorners) << t;
    EXPECT_EQ(bessel_tables_view().element_total, n * kBesselMaxCorners);
  }
  // Each well of the next three moves the head by much what the 20th did.
  const double step = heads[1] - heads[0];
  ASSERT_GT(std::fabs(step), 1e-3);
  for (int k = 2; k <= 3; ++k) {
    const double next = heads[static_cast<size_t>(k)] - heads[static_cast<size_t>(k) - 1];
    EXPECT_GT(next / step, 0.3) << k;
    EXPECT_LT(next / step, 3.0) << k;
  }
  EXPECT_GT(std::fabs(heads[4] - heads[3]), 10.0 * std::fabs(step));
}

namespace {

// The far forms that a well's potential and discharge take beyond its
// elements' far circles (its elements' series about the well as one, and
// their end logarithms joined where they meet) against the sum of its
// elements one by one, each in its own form, the logarithm and the Bessel
// term: on rings of 30 m to 10 km about wells whose discs hold, cut or miss
// sides of square and twelve-sided boundaries, at the origin and at map
// coordinates.
TEST_F(BesselWellTest, FarFormsAgreeWithTheElementsOneByOne) {
  struct Case {
    const char* name;
    double lambda, x, y;
    int corners;
    double radius;  // of the twelve-sided boundary about (0, 0); a square 0..100 with none
    int active;     // elements
  };
  const Case cases[] = {
      {"square within the disc", 100.0, 50.0, 50.0, 4, 0.0, 4},
      {"disc cutting every side", 20.0, 30.0, 40.0, 4, 0.0, 4},
      {"well outside its square", 100.0, 160.0, 30.0, 4, 0.0, 4},
      {"twelve sides within the disc", 50.0, 40.0, 20.0, 12, 150.0, 12},
      {"disc reaching two of twelve sides", 50.0, 100.0, 0.0, 12, 300.0, 2},
  };
  for (const Case& c : cases)
    for (const PointDp o : {PointDp(0.0, 0.0), PointDp(500000.0, 6000000.0)}) {
      reset_all();
      auto at = [&](double x, double y) {
        char text[80];
        std::snprintf(text, sizeof text, "%.4f %.4f\n", o.real() + x, o.imag() + y);
        return std::string(text);
      };
      char lambda[32];
      std::snprintf(lambda, sizeof lambda, "%.1f", c.lambda);
      std::string lines = "WARE\nMANU\nLAMB " + std::string(lambda) + "\nBOUN\n";
      if (c.radius == 0.0)
        lines += at(0, 0) + at(100, 0) + at(100, 100) + at(0, 100);
      else
        for (int k = 0; k < c.corners; ++k)
          lines += at(c.radius * std::cos(0.5235987756 * k), c.radius * std::sin(0.5235987756 * k));
      const std::string out = core_run(lines + "GIVE\n" + at(c.x, c.y).substr(0, at(c.x, c.y).size() - 1) +
                                       " 30 0.5\nRETU\nRETU\n");
      ASSERT_EQ(bessel_well_count(), 1) << c.name << "\n" << out;
      const BesselTablesState& b = bessel_tables_view();
      const BesselWell& w = b.well[1];
      ASSERT_EQ(w.corners, c.corners) << c.name;
      int active = 0;
      for (int i = 0; i < w.corners; ++i) active += b.element[w.first_element + i].active ? 1 : 0;
      ASSERT_EQ(active, c.active) << c.name;
      const double S = bessel_strength(1);
      double worst_omega = 0.0, worst_w = 0.0;
      for (double d : {30.0, 100.0, 200.0, 300.0, 500.0, 800.0, 1300.0, 3000.0, 10000.0})
        for (int a = 0; a < 16; ++a) {
          const PointDp v = std::polar(d, 0.39269908 * a + 0.1), z = w.position + v;
          const PointDp omega = bessel_potential(1, z), discharge = bessel_discharge(1, z);
          PointDp sum, slope;
          for (int i = 1; i <= w.corners; ++i) {
            sum += bessel_element_potential(z, i, 1);
            slope += bessel_element_derivative(z, i, 1);
          }
          if (w.center_inside) {
            sum += std::log(w.omega * v);
            slope += 1.0 / v;
          }
          sum += bessel_phi(z, 1);
          slope += bessel_dphi_dr(z, 1) * std::conj(v) / d;
          worst_omega = std::max(worst_omega, std::abs(omega - S * sum) / std::abs(S * sum));
          worst_w = std::max(worst_w, std::abs(discharge + S * slope) / std::abs(S * slope));
        }
      std::printf("[ figure ] Bessel well far forms, %s: worst relative differences %.2e / %.2e\n", c.name,
                  worst_omega, worst_w);
      EXPECT_LT(worst_omega, 1e-13) << c.name << ", origin " << o;
      EXPECT_LT(worst_w, 1e-13) << c.name << ", origin " << o;
    }
}

}  // namespace
