// Far from an element its potential and discharge keep single precision of
// its own contribution, for the double-root elements and the doublets as
// for the other families (far_fields_test.cpp).
//
// Far from a double-root element its potential and discharge keep single
// precision of its own contribution: each kind's function of the circle
// plane, with and without pole expansions, at 10 to 1,000 element lengths
// from it, every way around, against the same function taken wholly in
// double precision (the mapping onto the circle, the series in 1/Z, the
// canal's logarithm, the poles' expansions and the mapping's derivative),
// in a model at map coordinates (x near 500,000, y near 6,000,000) and at
// the origin.  The sum is the one the field functions add: each element's
// term in single precision, the sum in double.  A doublet's (double
// precision, a far series beyond its far circle) against the Cauchy
// integral of its jump by Gauss-Legendre quadrature.  The well-area
// elements beyond their cut-off, where the Bessel part has vanished: the
// warels' logarithms against the leaky well's far form, a Bessel well's
// elements against the Cauchy integrals of their densities.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "doublets/doublet_fixture.h"
#include "doublets/doublets.h"
#include "droot/droot.h"
#include "droot/droot_fixture.h"
#include "positions/model_origin.h"
#include "varel/varel.h"
#include "warel/bessel_table.h"
#include "warel/bessel_wells.h"
#include "warel/warel_fixture.h"

#include "field/far_field_probes.h"

namespace {

using namespace far_field;

constexpr double kTwoPi = 6.283185307179586;




// Element n's Omega and W at z, wholly in double precision from its
// stored ends, poles and coefficients.
void droot_exact(int n, PointDp z, PointDp& omega, PointDp& w) {
  const DrootElement& e = droot_element(n);
  const double rad = droot_radius();
  const PointDp z1 = dp(e.z1), z2 = dp(e.z2);
  const PointDp local = (2.0 * z - z1 - z2) / (z2 - z1);
  const PointDp Z = rad * (local + std::sqrt(local - 1.0) * std::sqrt(local + 1.0));
  PointDp f, slope;
  const float* a = droot_poly_coefs(n);
  for (int j = 1; j <= e.npoly; ++j) {
    if (e.kind == kDrootCanal && j == e.npoly) {
      f += static_cast<double>(a[j - 1]) / kTwoPi * std::log(Z);
      slope += static_cast<double>(a[j - 1]) / (kTwoPi * Z);
    } else {
      f += static_cast<double>(a[j - 1]) * std::pow(Z, -j);
      slope -= static_cast<double>(j) * a[j - 1] * std::pow(Z, -j - 1);
    }
  }
  for (int p = 1; p <= e.npole; ++p) {
    const PointDp zp = dp(droot_pole_position(n, p));
    const PointSp* c = droot_pole_coefs(n, p);
    for (int m = 1; m <= e.order; ++m) {
      const PointDp cm = dp(c[m - 1]);
      f += cm * zp * std::pow(Z - zp, -m) + std::conj(cm) * std::conj(zp) * std::pow(Z - std::conj(zp), -m);
      slope -= static_cast<double>(m) * (cm * zp * std::pow(Z - zp, -m - 1) +
                                         std::conj(cm) * std::conj(zp) * std::pow(Z - std::conj(zp), -m - 1));
    }
  }
  const PointDp dzeta = 4.0 * rad * Z * Z / ((z2 - z1) * (Z * Z - rad * rad));
  const bool wall = e.kind == kDrootLeakyWall || e.kind == kDrootImpermeable;
  const PointDp turn = wall ? PointDp(0.0, -1.0) : PointDp(1.0, 0.0);
  omega = turn * f;
  w = -turn * slope * dzeta;
}

}  // namespace

class FamilyFarFields : public DrootTest {};

// A double-root element of 100 m at an angle of each kind (a drain, a
// canal with its logarithm, a leaky and an impermeable wall with pole
// expansions), solved in a uniform flow: Omega and W at 10 to 1,000
// lengths.
TEST_F(FamilyFarFields, DoubleRootElementKeepsSinglePrecision) {
  struct Case {
    const char* name;
    const char* entry;  // before the ends
    const char* rest;   // after the ends
  };
  const Case cases[] = {
      {"drain", "DRAI\n", " 6\n"},
      {"canal", "CANA\n", " 3 6\n"},
      {"crack with poles", "CONT 12\nPOLE 3 2\nCRAC\n", " 1 1 0.3\n"},
      {"leaky wall", "LEAK\n", " 4 0.1 0.3 5\n"},
      {"impermeable wall with poles", "CONT 12\nPOLE 3 2\nIMPE\n", "\n"},
  };
  for (const Case& c : cases)
    for (const Origin& o : kOrigins) {
      reset_droot();
      // Uniform flow past the element at an angle, solved: the coefficients
      // it takes in a model.
      const std::string out =
          core_run("AQUI\nPERM 10\nTHIC 10\nRETU\nGIVE\nUNIF 0.2 30\nRETU\nREFE\n" + at(o, 3000, 2000) + " 20\nRETU\nDROO\n" +
                   c.entry + at(o, 0, 0) + " " + at(o, 80, 60) + c.rest + "RETU\nSOLV\n");
      ASSERT_EQ(droot_count(), 1) << c.name << "\n" << out;
      ASSERT_EQ(first_error_line(out), "") << c.name << "\n" << out;
      const DrootElement& e = droot_element(1);
      const PointDp z1 = dp(e.z1), z2 = dp(e.z2);
      const double length = std::abs(z2 - z1);
      ASSERT_NEAR(length, 100.0, 1e-2) << c.name;
      for (double lengths : {10.0, 30.0, 100.0, 300.0, 1000.0}) {
        double worst_omega = 0.0, worst_w = 0.0;
        around(0.5 * (z1 + z2), lengths * length, [&](PointSp z) {
          PointDp omega, w;
          droot_exact(1, dp(z), omega, w);
          worst_omega = std::max(worst_omega, std::abs(droot_omega_sum(1, z) - omega) / std::abs(omega));
          worst_w = std::max(worst_w, std::abs(droot_discharge_sum(1, z) - w) / std::abs(w));
        });
        RecordProperty(std::string(c.name) + (o.x == 0.0 ? " origin " : " map ") + std::to_string(int(lengths)),
                       std::to_string(worst_omega / kEps) + " / " + std::to_string(worst_w / kEps));
        EXPECT_LT(worst_omega, kRoundings * kEps) << c.name << ", origin " << o.x << ", " << lengths << " lengths";
        EXPECT_LT(worst_w, kRoundings * kEps) << c.name << ", origin " << o.x << ", " << lengths << " lengths";
      }
    }
}

class DoubletFarFields : public DoubletTest {};

// A doublet of 100 m at an angle with a jump mu(X) = sum c_h T(h-1)(X) of
// six Chebyshev terms: at 10 to 1,000 lengths
//   Omega = 1/(2 pi i) integral_{-1}^{1} mu(X)/(X - Z) dX,
//   W = -(2/(z2 - z1)) 1/(2 pi i) integral_{-1}^{1} mu(X)/(X - Z)^2 dX
// by a Gauss-Legendre rule of 12 points (far from the element it holds to
// the rounding of double precision).
TEST_F(DoubletFarFields, DoubletKeepsSinglePrecision) {
  const auto& kNodes = kGaussNodes;
  const auto& kWeights = kGaussWeights;
  const double c[6] = {0.7, -0.3, 0.2, 0.1, -0.05, 0.02};
  auto jump = [&](double X) {
    double t0 = 1.0, t1 = X, mu = c[0] + c[1] * X;
    for (int h = 2; h < 6; ++h) {
      const double t2 = 2.0 * X * t1 - t0;
      mu += c[h] * t2;
      t0 = t1;
      t1 = t2;
    }
    return mu;
  };
  const PointDp over_two_pi_i = 1.0 / PointDp(0.0, kTwoPi);
  for (const Origin& o : kOrigins) {
    reset_all();
    if (o.x != 0.0) model_origin_set(PointDp(o.x, o.y));
    const PointDp z1 = position_in_dp(PointDp(o.x, o.y)), z2 = position_in_dp(PointDp(o.x + 80.0, o.y + 60.0));
    const int n = doublet(z1, z2, {c[0], c[1], c[2], c[3], c[4], c[5]});
    ASSERT_EQ(n, 1);
    for (double lengths : {10.0, 30.0, 100.0, 300.0, 1000.0}) {
      double worst_omega = 0.0, worst_w = 0.0;
      const PointDp centre = 0.5 * (z1 + z2);
      for (int a = 0; a < 16; ++a) {
        const double angle = 0.39269908 * a + 0.1;
        const PointDp z = centre + lengths * 100.0 * PointDp(std::cos(angle), std::sin(angle));
        const PointDp Z = (2.0 * z - z1 - z2) / (z2 - z1);
        PointDp omega, slope;
        for (int i = 0; i < 12; ++i) {
          const double X = i < 6 ? -kNodes[5 - i] : kNodes[i - 6], wx = i < 6 ? kWeights[5 - i] : kWeights[i - 6];
          omega += wx * jump(X) / (X - Z);
          slope += wx * jump(X) / ((X - Z) * (X - Z));
        }
        omega *= over_two_pi_i;
        const PointDp w = -2.0 / (z2 - z1) * slope * over_two_pi_i;
        worst_omega = std::max(worst_omega, std::abs(doublet_omega_sum(1, z) - omega) / std::abs(omega));
        worst_w = std::max(worst_w, std::abs(doublet_discharge_sum(1, z) - w) / std::abs(w));
      }
      RecordProperty(std::string(o.x == 0.0 ? "origin " : "map ") + std::to_string(int(lengths)),
                     std::to_string(worst_omega / kEps) + " / " + std::to_string(worst_w / kEps));
      EXPECT_LT(worst_omega, kRoundings * kEps) << "origin " << o.x << ", " << lengths << " lengths";
      EXPECT_LT(worst_w, kRoundings * kEps) << "origin " << o.x << ", " << lengths << " lengths";
    }
  }
}

// A varel contour's constant part of unit strength over a rectangle of
// 100 x 80 m, in either mode: the difference of its potential between a
// point and a reference point 10 lengths away, and its discharge, at 10 to
// 1,000 lengths, against
//   Phi = (1/2 pi) integral of ln |z - zeta| dA,
//   W = -(1/2 pi) integral of dA/(z - zeta)
// by a Gauss-Legendre rule of 12 x 12 points over the rectangle (far from
// it they hold to the rounding of double precision), against the larger of
// the two potentials.
TEST_F(FamilyFarFields, VarelContourKeepsSinglePrecision) {
  const auto& kNodes = kGaussNodes;
  const auto& kWeights = kGaussWeights;
  for (const bool exact : {false, true})
    for (const Origin& o : kOrigins) {
      reset_droot();
      const std::string out = core_run(
          "AQUI\nPERM 100\nTHIC 10\nBASE 0\nRETU\nGIVE\nUNIF 0.1 30\nRETU\nREFE\n" + at(o, 3000, 0) +
          " 100\nRETU\nPOLY\nINPU A\n" + at(o, 0, 0) + "\n" + at(o, 100, 0) + "\n" + at(o, 100, 80) + "\n" +
          at(o, 0, 80) + "\nRETU\nVARE\n" + (exact ? "EXAC\n" : "") + "POLY A\nGIVE\n" + at(o, 20, 20) + " 0.001\n" +
          at(o, 70, 50) + " 0.002\n" + at(o, 50, 30) + " 0.0015\nRETU\nSOLV\n");
      ASSERT_EQ(first_error_line(out), "") << out;
      const PointDp c0 = position_query(PointDp(o.x, o.y));
      auto integrate = [&](PointDp z, double& phi, PointDp& w) {
        phi = 0.0;
        w = 0.0;
        for (int i = 0; i < 12; ++i)
          for (int j = 0; j < 12; ++j) {
            const double u = i < 6 ? -kNodes[5 - i] : kNodes[i - 6], wu = i < 6 ? kWeights[5 - i] : kWeights[i - 6];
            const double v = j < 6 ? -kNodes[5 - j] : kNodes[j - 6], wv = j < 6 ? kWeights[5 - j] : kWeights[j - 6];
            const PointDp p = c0 + PointDp(50.0 * (1.0 + u), 40.0 * (1.0 + v));
            const double weight = wu * wv * 2000.0 / kTwoPi;
            phi += weight * std::log(std::abs(z - p));
            w -= weight / (z - p);
          }
      };
      const PointDp centre = c0 + PointDp(50.0, 40.0);
      const PointDp reference = centre + PointDp(0.0, 1000.0);
      double phi_reference;
      PointDp w_reference;
      integrate(reference, phi_reference, w_reference);
      const double omega_reference = varel_unit_contour_potential(reference, 1).real();
      for (double lengths : {10.0, 30.0, 100.0, 300.0, 1000.0}) {
        double worst_omega = 0.0, worst_w = 0.0;
        for (int a = 0; a < 16; ++a) {
          const PointDp z = centre + lengths * 100.0 * std::polar(1.0, 0.39269908 * a + 0.1);
          double phi;
          PointDp w;
          integrate(z, phi, w);
          const double omega = varel_unit_contour_potential(z, 1).real();
          const double scale = std::max(std::fabs(omega), std::fabs(omega_reference));
          worst_omega = std::max(worst_omega, std::fabs((omega - omega_reference) - (phi - phi_reference)) / scale);
          worst_w = std::max(worst_w, std::abs(varel_unit_contour_discharge(z, 1) - w) / std::abs(w));
        }
        RecordProperty(std::string(exact ? "exact " : "approximate ") + (o.x == 0.0 ? "origin " : "map ") +
                           std::to_string(int(lengths)),
                       std::to_string(worst_omega / kEps) + " / " + std::to_string(worst_w / kEps));
        EXPECT_LT(worst_omega, kRoundings * kEps) << "exact " << exact << ", origin " << o.x << ", " << lengths;
        EXPECT_LT(worst_w, kRoundings * kEps) << "exact " << exact << ", origin " << o.x << ", " << lengths;
      }
    }
}

namespace {

class WarelFarFields : public WarelTest {};

// A well screened in layer 1 under a closed top, over one or two leaky
// aquitards, as warels; each boundary's polygon a square of 5,000 m about
// the well, beyond every mode's cut-off circle (no side elements).  At 10
// to 1,000 leakage factors (the largest) the Bessel parts have vanished and
// each layer's potential and discharge are those of its warels' logarithms,
//   Omega = sum_j sigma_j s_j ln(omega_j (z - c)),  W = -sum_j sigma_j s_j / (z
//   - c)
// (sigma_j = 1 for a warel on the layer's top, -1 on its bottom), in double
// precision from the stored centre, strengths and leakage factors; and
// the layer's strengths make the leaky well's far form, heads alike in
// every layer: sum_j sigma_j s_j = Q/(2 pi) (T_i / sum T - [i = 1]) (the
// plain well of discharge Q in layer 1 is another family's), within the
// finite radius's factor.
TEST_F(WarelFarFields, WarelsBeyondTheCutOffAreTheLeakyWellsFarForm) {
  struct Case {
    const char *name;
    int layers;
    double base[3], k[3], H[3], c[2];
  };
  const Case cases[] = {
      {"one aquitard", 2, {0.0, -30.0}, {5.0, 20.0}, {20.0, 10.0}, {1000.0}},
      {"two aquitards",
       3,
       {0.0, -30.0, -60.0},
       {5.0, 20.0, 10.0},
       {20.0, 10.0, 15.0},
       {1000.0, 300.0}},
  };
  const double Q = 100.0, rw = 0.1;
  for (const Case &c : cases)
    for (const Origin &o : kOrigins) {
      reset_all();
      if (o.x != 0.0)
        model_origin_set(PointDp(o.x, o.y));
      double T = 0.0;
      for (int i = 0; i < c.layers; ++i) {
        ASSERT_TRUE(
            aquifer_put_layer_values(i + 1, c.base[i], c.k[i], c.H[i], 0.3))
            << c.name;
        T += c.k[i] * c.H[i];
      }
      const PointDp zw = position_in_dp(PointDp(o.x + 30.0, o.y - 20.0));
      const int p = square(5000.0, zw);
      for (int b = 2; b <= c.layers; ++b)
        warel_boundary_set(b == 2 ? 1 : 0, b, p, c.c[b - 2]);
      int32_t closed = 1;
      int32_t label[16];
      for (int &ch : label)
        ch = ' ';
      ASSERT_TRUE(warel_add_well(1, 2, closed, zw, Q, rw, label)) << c.name;
      ASSERT_EQ(setup(), 0) << c.name;
      const WarelTables &t = warel_tables_view();
      ASSERT_EQ(t.len, (c.layers - 1) * (c.layers - 1)) << c.name;
      double omega_min = t.omega[1];
      for (int j = 1; j <= t.len; ++j) {
        omega_min = std::min(omega_min, t.omega[j]);
        ASSERT_EQ(t.center[j], zw) << c.name;
        ASSERT_TRUE(t.well_inside[j]) << c.name;
      }
      const double lambda = 1.0 / omega_min;
      ASSERT_LT(t.shape.cutoff * lambda, 5000.0)
          << c.name << ": a cut-off circle reaches the polygon";
      ASSERT_EQ(t.side_total, 0) << c.name;
      for (int layer = 1; layer <= c.layers; ++layer) {
        auto sign = [&](int j) {
          return t.boundary[j] == layer       ? 1.0
                 : t.boundary[j] == layer + 1 ? -1.0
                                              : 0.0;
        };
        double total = 0.0;
        for (int j = 1; j <= t.len; ++j)
          total += sign(j) * t.strength[j];
        const double share =
            Q / kTwoPi *
            (c.k[layer - 1] * c.H[layer - 1] / T - (layer == 1 ? 1.0 : 0.0));
        EXPECT_NEAR(total, share, 1e-5 * Q / kTwoPi)
            << c.name << ", layer " << layer;
        for (double factors : {10.0, 30.0, 100.0, 300.0, 1000.0}) {
          double worst_omega = 0.0, worst_w = 0.0;
          around(zw, factors * lambda, [&](PointSp zs) {
            const PointDp z = dp(zs);
            PointDp omega, w;
            for (int j = 1; j <= t.len; ++j) {
              omega +=
                  sign(j) * t.strength[j] * std::log(t.omega[j] * (z - zw));
              w -= sign(j) * t.strength[j] / (z - zw);
            }
            worst_omega = std::max(worst_omega,
                                   std::abs(warel_potential(layer, z) - omega) /
                                       std::abs(omega));
            worst_w = std::max(
                worst_w, std::abs(warel_discharge(layer, z) - w) / std::abs(w));
          });
          RecordProperty(std::string(c.name) +
                             (o.x == 0.0 ? " origin " : " map ") + "layer " +
                             std::to_string(layer) + " " +
                             std::to_string(int(factors)),
                         std::to_string(worst_omega / kEps) + " / " +
                             std::to_string(worst_w / kEps));
          EXPECT_LT(worst_omega, kRoundings * kEps)
              << c.name << ", origin " << o.x << ", layer " << layer << ", "
              << factors << " leakage factors";
          EXPECT_LT(worst_w, kRoundings * kEps)
              << c.name << ", origin " << o.x << ", layer " << layer << ", "
              << factors << " leakage factors";
        }
      }
    }
}

// Element i of Bessel well t beyond its far circle, from its density
// sigma(s) (s in [-1, 1] along it, Z the point there): the Cauchy integral
// without its end singularities,
//   Omega = c0 [integral sigma(s)/(s - Z) ds + sigma(-1) ln(z - z1) - sigma(1)
//   ln(z - z2)],
// c0 = -i/(2 pi), and dOmega/dz, the integrals by the 12-point
// Gauss-Legendre rule on 8 panels (to the rounding of double precision so
// far out).
void bessel_element_closed(const BesselElement &el, int i, int t, PointDp z,
                           PointDp &omega, PointDp &slope) {
  const PointDp z1 = el.start, z2 = el.end, mid = 0.5 * (z1 + z2),
                half = 0.5 * (z2 - z1);
  const PointDp Z = (z - mid) / half;
  PointDp F, dF;
  for (int panel = 0; panel < 8; ++panel)
    for (int k = 0; k < 12; ++k) {
      const double x = k < 6 ? -kGaussNodes[5 - k] : kGaussNodes[k - 6];
      const double wx = k < 6 ? kGaussWeights[5 - k] : kGaussWeights[k - 6];
      const double s = -1.0 + 0.25 * (panel + 0.5 + 0.5 * x);
      const PointDp sigma = bessel_side_density(mid + s * half, i, t);
      F += 0.125 * wx * sigma / (s - Z);
      dF += 0.125 * wx * sigma / ((s - Z) * (s - Z));
    }
  const PointDp lo = bessel_side_density(z1, i, t),
                hi = bessel_side_density(z2, i, t);
  const PointDp c0(0.0, -1.0 / kTwoPi);
  omega = c0 * (F + lo * std::log(z - z1) - hi * std::log(z - z2));
  slope = c0 * (dF / half + lo / (z - z1) - hi / (z - z2));
}

// A Bessel well of the manual input (discharge 30, radius 0.5) on a square
// boundary of 100 m: within its disc (leakage factor 100, cut-off radius
// 400 m), with the disc cutting every side (leakage factor 20), and a well
// outside its boundary.  At 10 to 1,000 boundary sides from the well,
// beyond the cut-off, its potential and discharge against
//   Omega = S [ln(omega (z - zw)) + sum of its elements' Omega],
//   W = -S [1/(z - zw) + sum of their dOmega/dz]
// (the logarithm only for a well inside its boundary).
TEST_F(WarelFarFields, BesselWellBeyondTheCutOffIsItsElementsCauchyIntegrals) {
  struct Case {
    const char *name;
    double lambda, x, y;
  };
  const Case cases[] = {
      {"boundary within the disc", 100.0, 50.0, 50.0},
      {"disc cutting every side", 20.0, 30.0, 40.0},
      {"well outside its boundary", 100.0, 160.0, 30.0},
  };
  for (const Case &c : cases)
    for (const Origin &o : kOrigins) {
      reset_all();
      char lambda[32];
      std::snprintf(lambda, sizeof lambda, "%.1f", c.lambda);
      const std::string out = core_run(
          "WARE\nMANU\nLAMB " + std::string(lambda) + "\nBOUN\n" + at(o, 0, 0) +
          "\n" + at(o, 100, 0) + "\n" + at(o, 100, 100) + "\n" + at(o, 0, 100) +
          "\nGIVE\n" + at(o, c.x, c.y) + " 30 0.5\nRETU\nRETU\n");
      ASSERT_EQ(first_error_line(out), "") << c.name << "\n" << out;
      ASSERT_EQ(bessel_well_count(), 1) << c.name << "\n" << out;
      const BesselTablesState &b = bessel_tables_view();
      const BesselWell &well = b.well[1];
      ASSERT_EQ(well.center_inside, c.x < 100.0) << c.name;
      ASSERT_NEAR(well.omega, 1.0 / c.lambda, 1e-6 / c.lambda) << c.name;
      int active = 0;
      for (int i = 1; i <= well.corners; ++i)
        active += b.element[well.first_element + i - 1].active ? 1 : 0;
      ASSERT_EQ(active, 4) << c.name;
      const double S = bessel_strength(1);
      for (double sides : {10.0, 30.0, 100.0, 300.0, 1000.0}) {
        double worst_omega = 0.0, worst_w = 0.0;
        around(well.position, sides * 100.0, [&](PointSp zs) {
          const PointDp z = dp(zs), v = z - well.position;
          ASSERT_GT(well.omega * std::abs(v), b.shape.cutoff);
          PointDp omega, slope;
          if (well.center_inside) {
            omega = std::log(well.omega * v);
            slope = 1.0 / v;
          }
          for (int i = 1; i <= well.corners; ++i) {
            const BesselElement &el = b.element[well.first_element + i - 1];
            if (!el.active)
              continue;
            PointDp o_el, s_el;
            bessel_element_closed(el, i, 1, z, o_el, s_el);
            omega += o_el;
            slope += s_el;
          }
          omega *= S;
          const PointDp w = -S * slope;
          worst_omega =
              std::max(worst_omega, std::abs(bessel_potential(1, z) - omega) /
                                        std::abs(omega));
          worst_w = std::max(worst_w, std::abs(bessel_discharge(1, z) - w) /
                                          std::abs(w));
        });
        RecordProperty(std::string(c.name) +
                           (o.x == 0.0 ? " origin " : " map ") +
                           std::to_string(int(sides)),
                       std::to_string(worst_omega / kEps) + " / " +
                           std::to_string(worst_w / kEps));
        EXPECT_LT(worst_omega, kRoundings * kEps)
            << c.name << ", origin " << o.x << ", " << sides << " sides";
        EXPECT_LT(worst_w, kRoundings * kEps)
            << c.name << ", origin " << o.x << ", " << sides << " sides";
      }
    }
}

} // namespace
