// Double-root influence functions: the circle-plane mapping and its
// inverse, the poles, the potential and discharge of each kind against
// closed forms and against each other, the influences of single unknowns,
// drawing and layout records.
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "command/units.h"
#include "console/canvas.h"
#include "droot/droot.h"
#include "droot/droot_fixture.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;

class DrootInfluence : public DrootTest {
 protected:
  // Gives every coefficient of every element a value: polynomial terms
  // 0.3, -0.2, ...; the outer poles real values, the inner poles complex
  // ones (the equations never set imaginary parts of the outer poles).
  static void fill_coefficients() {
    for (int n = 1; n <= droot_count(); ++n) {
      const DrootElement& e = droot_element(n);
      for (int j = 0; j < e.npoly; ++j) droot_poly_coef_set(e.poly_first + j, 0.3f * (j % 2 ? -1.0f : 1.0f) / (j + 1));
      for (int p = 1; p <= e.npole; ++p) {
        for (int m = 1; m <= e.order; ++m) {
          const float re = 0.05f * p - 0.02f * m;
          const float im = (p == 1 || p == e.npole) ? 0.0f : 0.03f * m - 0.01f * p;
          droot_pole_coef_set(e.pole_first + (p - 1) * e.order + m - 1, PointSp(re, im));
        }
      }
    }
  }
  // The unknowns of element n in the order of the influence functions.
  static std::vector<float> unknowns(int n) {
    const DrootElement& e = droot_element(n);
    std::vector<float> x;
    for (int j = 0; j < e.npoly; ++j) x.push_back(droot_poly_coefs(n)[j]);
    for (int p = 1; p <= e.npole; ++p) {
      const PointSp* c = droot_pole_coefs(n, p);
      for (int m = 0; m < e.order; ++m) {
        x.push_back(c[m].real());
        if (p != 1 && p != e.npole) x.push_back(c[m].imag());
      }
    }
    return x;
  }
  static bool is_wall(int kind) { return kind == kDrootLeakyWall || kind == kDrootImpermeable; }
};

TEST_F(DrootInfluence, WithoutElementsBothSumsAreZero) {
  EXPECT_EQ(droot_omega(1, PointSp(3, 4)), PointSp());
  EXPECT_EQ(droot_discharge(1, PointSp(3, 4)), PointSp());
}

TEST_F(DrootInfluence, MappingToTheCircleAndBackReturnsThePoint) {
  droot("DRAI\n1 2 7 -3\n");
  const float rad = droot_radius();
  const PointSp points[] = {{0, 0}, {4, -0.3f}, {4, -0.7f}, {100, 50}, {-3, 8}, {7.5f, -3.5f}, {1, 2.2f}};
  for (PointSp z : points) {
    SCOPED_TRACE(::testing::PrintToString(z));
    const PointSp Z = droot_circle_point(1, z);
    EXPECT_GT(std::abs(Z), rad);
    EXPECT_LT(distance(droot_circle_to_plane(1, Z), z), 2e-5 * (1 + std::abs(z)));
  }
  EXPECT_LT(distance(droot_circle_to_plane(1, PointSp(rad, 0)), PointSp(7, -3)), 1e-5);
  EXPECT_LT(distance(droot_circle_to_plane(1, PointSp(-rad, 0)), PointSp(1, 2)), 1e-5);
  // Any point of the circle lands on the element's segment.
  for (double a = 0.3; a < 6.2; a += 0.7) {
    const PointSp on = droot_circle_to_plane(1, PointSp(rad * std::cos(a), rad * std::sin(a)));
    const double t = ((on.real() - 1) * 6 + (on.imag() - 2) * -5) / 61.0;
    EXPECT_GT(t, 0.0);
    EXPECT_LT(t, 1.0);
    EXPECT_LT(distance(on, PointSp(1 + 6 * t, 2 - 5 * t)), 1e-5);
  }
}

TEST_F(DrootInfluence, TheLeftBankMapsToTheUpperHalfOfTheCircle) {
  droot("DRAI\n0 0 10 0\n");
  const PointSp left = droot_circle_point(1, PointSp(4, 1e-3f));
  const PointSp right = droot_circle_point(1, PointSp(4, -1e-3f));
  EXPECT_GT(left.imag(), 0.0f);
  EXPECT_LT(right.imag(), 0.0f);
  EXPECT_NEAR(std::abs(left), droot_radius(), 1e-2);
  // Beyond the ends, on the element's line, Z is real.
  EXPECT_NEAR(droot_circle_point(1, PointSp(12, 0)).imag(), 0.0f, 1e-6);
  EXPECT_GT(droot_circle_point(1, PointSp(12, 0)).real(), droot_radius());
  EXPECT_LT(droot_circle_point(1, PointSp(-2, 0)).real(), -droot_radius());
}

TEST_F(DrootInfluence, PolesLieOnTheUpperHalfOfTheirCircle) {
  droot("POLE 2 1\nCONT 3\nDRAI\n0 0 10 0\nPOLE 3 1\nCONT 5\nDRAI\n0 1 10 1\n");
  const float rho = droot_element(1).pole_radius;
  EXPECT_LT(distance(droot_pole_position(1, 1), PointSp(rho, 0)), 1e-6);
  EXPECT_LT(distance(droot_pole_position(1, 2), PointSp(-rho, 0)), 1e-6);
  EXPECT_LT(distance(droot_pole_position(2, 2), PointSp(0, rho)), 1e-6);
  // The first pole lies on the element's line beyond z2, the last beyond
  // z1, the inner ones to the right of z1 -> z2.
  const PointSp first = droot_circle_to_plane(2, droot_pole_position(2, 1));
  const PointSp middle = droot_circle_to_plane(2, droot_pole_position(2, 2));
  const PointSp last = droot_circle_to_plane(2, droot_pole_position(2, 3));
  EXPECT_GT(first.real(), 10.0f);
  EXPECT_NEAR(first.imag(), 1.0f, 1e-5);
  EXPECT_LT(last.real(), 0.0f);
  EXPECT_LT(middle.imag(), 1.0f);
  const PointSp image = droot_circle_to_plane(2, std::conj(droot_pole_position(2, 2)));
  EXPECT_GT(image.imag(), 1.0f);
}

// A canal of one term is a line sink of total discharge a_1: Omega =
// a_1/(2 pi) log Z, far away -a_1/(2 pi z) for its discharge.
TEST_F(DrootInfluence, CanalOfOneTermIsALogarithm) {
  droot("CANA\n-5 0 5 0 3\n");
  const float q = 7.0f;
  droot_poly_coef_set(droot_element(1).poly_first, q);
  const PointSp points[] = {{0, 1}, {3, -2}, {-8, 0.5f}};
  for (PointSp z : points) {
    const std::complex<double> Z(droot_circle_point(1, z));
    const std::complex<double> expected = static_cast<double>(q) / kTwoPi * std::log(Z);
    EXPECT_LT(std::abs(std::complex<double>(droot_omega(1, z)) - expected), 1e-5 * std::abs(expected));
  }
  const PointSp far(800, 600);
  const std::complex<double> w_far(droot_discharge(1, far));
  const std::complex<double> sink = -static_cast<double>(q) / (kTwoPi * std::complex<double>(800, 600));
  EXPECT_LT(std::abs(w_far - sink), 1e-4 * std::abs(sink));
  // Very far away the circle-plane point squared passes single precision;
  // the discharge is still the sink's.
  const PointSp very_far(-1e25f, 3e24f);
  const std::complex<double> w_very_far(droot_discharge(1, very_far));
  const std::complex<double> sink_very_far = -static_cast<double>(q) / (kTwoPi * std::complex<double>(very_far));
  EXPECT_LT(std::abs(w_very_far - sink_very_far), 1e-4 * std::abs(sink_very_far));
}

// F(conj Z) = conj F(Z): on mirrored points a crack has one potential and
// opposite stream functions; a leaky wall (Omega = -i F) the reverse.
TEST_F(DrootInfluence, BanksAreSymmetricByKind) {
  droot("POLE 3 2\nCONT 10\nCRAC\n0 0 10 0 1 1 0.3\nLAYE 2\nLEAK\n0 0 10 0 1 1 0.3\n");
  fill_coefficients();
  for (float d : {0.5f, 2.0f, 1e-3f}) {
    SCOPED_TRACE(d);
    const PointSp crack_left = droot_omega(1, PointSp(3, d)), crack_right = droot_omega(1, PointSp(3, -d));
    EXPECT_NEAR(crack_left.real(), crack_right.real(), 1e-5);
    EXPECT_NEAR(crack_left.imag(), -crack_right.imag(), 1e-5);
    EXPECT_GT(std::abs(crack_left.imag()), 1e-3);
    const PointSp wall_left = droot_omega(2, PointSp(3, d)), wall_right = droot_omega(2, PointSp(3, -d));
    EXPECT_NEAR(wall_left.imag(), wall_right.imag(), 1e-5);
    EXPECT_NEAR(wall_left.real(), -wall_right.real(), 1e-5);
    EXPECT_GT(std::abs(wall_left.real()), 1e-3);
  }
}

// W = -dOmega/dz, checked by central differences for every kind, with
// polynomial terms and poles.
TEST_F(DrootInfluence, DischargeIsMinusTheDerivativeOfThePotential) {
  const char* kinds[] = {"CRAC\n1 1 9 3 1 1 0.3\n", "CANA\n1 1 9 3 5\n", "LEAK\n1 1 9 3 1 1 0.3\n", "DRAI\n1 1 9 3\n",
                         "IMPE\n1 1 9 3\n"};
  for (const char* kind : kinds) {
    SCOPED_TRACE(kind);
    reset_droot();
    droot(std::string("POLE 3 2\nCONT 11\n") + kind);
    ASSERT_EQ(droot_count(), 1);
    fill_coefficients();
    const PointSp points[] = {{5, 4}, {-2, 0}, {12, -3}, {4, 1.2f}};
    for (PointSp z : points) {
      const float h = 1e-2f;
      const std::complex<double> slope =
          (std::complex<double>(droot_omega(1, z + PointSp(h, 0))) - std::complex<double>(droot_omega(1, z - PointSp(h, 0)))) /
          (2.0 * h);
      const std::complex<double> w(droot_discharge(1, z));
      EXPECT_LT(std::abs(w + slope), 2e-3 * (std::abs(w) + 1e-2));
      EXPECT_GT(std::abs(w), 1e-4);
    }
  }
}

// The influences of the unknowns, times the unknowns, add up to the
// element's function; their discharges to its discharge.
TEST_F(DrootInfluence, InfluencesOfTheUnknownsAddUpToTheElement) {
  for (int kind = 1; kind <= 5; ++kind) {
    SCOPED_TRACE(kind);
    reset_droot();
    const char* lines[] = {"", "CRAC\n0 0 4 4 1 1 0.3\n", "CANA\n0 0 4 4 5\n", "LEAK\n0 0 4 4 1 1 0.3\n",
                           "DRAI\n0 0 4 4\n", "IMPE\n0 0 4 4\n"};
    droot(std::string("POLE 4 2\nCONT 15\n") + lines[kind]);
    ASSERT_EQ(droot_count(), 1);
    fill_coefficients();
    const std::vector<float> x = unknowns(1);
    ASSERT_EQ(static_cast<int>(x.size()), droot_element(1).ncp);
    const PointSp z(3, -1.5f);
    PointSp value{}, w{};
    PointSp Z;
    for (int j = 1; j <= droot_element(1).ncp; ++j) {
      value += x[j - 1] * CFDRDL(0, 1, j, z, PointSp(0, 0), PointSp(4, 4), Z, 0);
      w += x[j - 1] * CFDRDL(kDrootDischargeMode, 1, j, z, PointSp(0, 0), PointSp(4, 4), Z, 0);
    }
    const PointSp factor = is_wall(kind) ? PointSp(0, -1) : PointSp(1, 0);
    EXPECT_LT(distance(factor * value, droot_omega(1, z)), 1e-5);
    EXPECT_LT(distance(factor * w, droot_discharge(1, z)), 1e-5);
  }
}

TEST_F(DrootInfluence, AGivenCirclePointIsUsedInPlaceOfThePoint) {
  droot("POLE 2 1\nCONT 4\nCRAC\n0 0 10 0 1 1 0.3\n");
  for (int mode : {kDrootFunctionMode, kDrootDischargeMode}) {
    for (int j = 1; j <= 4; ++j) {
      PointSp Z;
      const PointSp first = CFDRDL(mode, 1, j, PointSp(2, 3), PointSp(0, 0), PointSp(10, 0), Z, 0);
      EXPECT_EQ(Z, droot_circle_point(1, PointSp(2, 3)));
      PointSp given = Z;
      const PointSp again = CFDRDL(mode, 1, j, PointSp(-50, 7), PointSp(0, 0), PointSp(10, 0), given, 1);
      EXPECT_EQ(again, first);
      EXPECT_EQ(given, Z);
    }
  }
}

TEST_F(DrootInfluence, UnknownsOfAPoleExpansionFollowTheirOrder) {
  // 3 poles of order 2: a_1, Re c11, Re c12, (Re, Im) c21, (Re, Im) c22,
  // Re c31, Re c32.
  droot("POLE 3 2\nCONT 9\nDRAI\n0 0 10 0\n");
  PointSp Z(3.0f, 1.0f);
  const PointSp zp[4] = {{}, droot_pole_position(1, 1), droot_pole_position(1, 2), droot_pole_position(1, 3)};
  auto expected = [&](int p, int m, bool imaginary) {
    const std::complex<double> u = 1.0 / (std::complex<double>(Z) - std::complex<double>(zp[p]));
    const std::complex<double> v = 1.0 / (std::complex<double>(Z) - std::conj(std::complex<double>(zp[p])));
    const std::complex<double> a = std::complex<double>(zp[p]) * std::pow(u, m);
    const std::complex<double> b = std::conj(std::complex<double>(zp[p])) * std::pow(v, m);
    return imaginary ? std::complex<double>(0, 1) * (a - b) : a + b;
  };
  struct Case {
    int j, p, m;
    bool imaginary;
  } cases[] = {{2, 1, 1, false}, {3, 1, 2, false}, {4, 2, 1, false}, {5, 2, 1, true},
               {6, 2, 2, false}, {7, 2, 2, true},  {8, 3, 1, false}, {9, 3, 2, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.j);
    PointSp given = Z;
    const std::complex<double> got(CFDRDL(0, 1, c.j, PointSp(), PointSp(0, 0), PointSp(10, 0), given, 1));
    EXPECT_LT(std::abs(got - expected(c.p, c.m, c.imaginary)), 1e-5);
  }
  PointSp given = Z;
  EXPECT_LT(distance(CFDRDL(0, 1, 1, PointSp(), PointSp(0, 0), PointSp(10, 0), given, 1), PointSp(1.0f) / Z), 1e-6);
}

// Two lengths and more from an element's middle its potential and
// discharge are those of the closed mapping, its series and its poles
// taken in double precision at the same point and rounded once: for each
// kind, with poles and without, at any distance.
TEST_F(DrootInfluence, FarAwayEachKindIsItsFunctionInDoublePrecision) {
  using C = std::complex<double>;
  const char* kinds[] = {"CRAC\n2 1 9 4 1 1 0.3\n", "CANA\n2 1 9 4 5\n", "LEAK\n2 1 9 4 1 1 0.3\n",
                         "DRAI\n2 1 9 4\n", "IMPE\n2 1 9 4\n"};
  for (const char* poles : {"", "POLE 3 2\nCONT 11\n"})
    for (const char* kind : kinds) {
      SCOPED_TRACE(std::string(poles) + kind);
      reset_droot();
      droot(std::string(poles) + kind);
      ASSERT_EQ(droot_count(), 1);
      fill_coefficients();
      const DrootElement& e = droot_element(1);
      const double rad = droot_radius();
      const C z1(e.z1), z2(e.z2);
      const double length = std::abs(z2 - z1);
      int checked = 0;
      for (const double reach : {2.05, 3.0, 8.0, 60.0, 4000.0})
        for (double a = 0.1; a < 6.28; a += 0.45) {
          const C m = 0.5 * (z1 + z2) + reach * length * C(std::cos(a), std::sin(a));
          const PointSp z(static_cast<float>(m.real()), static_cast<float>(m.imag()));
          const C w = (2.0 * C(z) - z1 - z2) / (z2 - z1);
          const C Z = rad * (w + std::sqrt(w - 1.0) * std::sqrt(w + 1.0));
          const float* a_j = droot_poly_coefs(1);
          C F, slope;
          double size = 0.0;  // the largest term, against which the sum may cancel
          const int series = e.kind == kDrootCanal ? e.npoly - 1 : e.npoly;
          for (int j = 1; j <= series; ++j) {
            F += static_cast<double>(a_j[j - 1]) * std::pow(Z, -j);
            slope -= static_cast<double>(j) * a_j[j - 1] * std::pow(Z, -j - 1);
            size = std::max(size, std::abs(static_cast<double>(a_j[j - 1]) * std::pow(Z, -j)));
          }
          if (e.kind == kDrootCanal) {
            F += static_cast<double>(a_j[e.npoly - 1]) / kTwoPi * std::log(Z);
            slope += static_cast<double>(a_j[e.npoly - 1]) / kTwoPi / Z;
          }
          for (int p = 1; p <= e.npole; ++p) {
            const C zp(droot_pole_position(1, p));
            const PointSp* c = droot_pole_coefs(1, p);
            for (int k = 1; k <= e.order; ++k) {
              const C own = C(c[k - 1]) * zp, mirrored = std::conj(C(c[k - 1]) * zp);
              F += own * std::pow(Z - zp, -k) + mirrored * std::pow(Z - std::conj(zp), -k);
              slope -= static_cast<double>(k) *
                       (own * std::pow(Z - zp, -k - 1) + mirrored * std::pow(Z - std::conj(zp), -k - 1));
              size = std::max(size, std::abs(own * std::pow(Z - zp, -k)));
            }
          }
          const C factor = is_wall(e.kind) ? C(0, -1) : C(1, 0);
          const C omega = factor * F;
          const C dZ = 4.0 * rad * Z * Z / ((z2 - z1) * (Z * Z - rad * rad));
          const C discharge = -factor * slope * dZ;
          const C got_omega(droot_omega(1, z)), got_discharge(droot_discharge(1, z));
          EXPECT_LE(std::abs(got_omega - omega), 2.0e-7 * std::abs(omega) + 1.0e-12 * size) << reach << ", " << a;
          EXPECT_LE(std::abs(got_discharge - discharge), 2.0e-7 * std::abs(discharge) + 1.0e-12 * size / std::abs(m))
              << reach << ", " << a;
          ++checked;
        }
      EXPECT_GT(checked, 60);
    }
}

// The layer's sums take the far terms of the elements without poles and
// steps side by side from a table of the layer: they are each element's
// own term added in the order of the groups, to the bit, near and far
// from the elements, after the coefficients and after the radius change.
TEST_F(DrootInfluence, LayerSumsAreEachElementsTermAddedInOrder) {
  droot("IMPE\n0 0 10 0 2\n30 5 38 11 4\nCRAC\n-20 3 -14 -5 1 1 0.3 3\nCANA\n5 20 15 24 5 3\nLEAK\n-5 -30 5 -31 1 1 "
        "0.3 5\nDRAI\n40 -10 40 -2 2\nCONT 9\nPOLE 3 2\nIMPE\n-40 30 -30 36 9\nCRAC\n60 60 70 60 1 1 0.3 9\nLAYE 2\n"
        "POLE 0 1\nCONT 2\nIMPE\n0 1 10 1\n");
  ASSERT_EQ(droot_count(), 9);
  fill_coefficients();
  auto compare = [](const char* when) {
    int far = 0;
    for (int layer = 1; layer <= 2; ++layer)
      for (const double r : {0.3, 6.0, 25.0, 90.0, 700.0, 30000.0})
        for (double a = 0.05; a < 6.28; a += 0.37) {
          const PointSp z(static_cast<float>(10.0 + r * std::cos(a)), static_cast<float>(5.0 + r * std::sin(a)));
          std::complex<double> omega, discharge;
          for (int kind = 1; kind <= kDrootKinds; ++kind)
            for (int n = droot_group_first(kind, layer); n < droot_group_first(kind, layer) + droot_group_count(kind, layer);
                 ++n) {
              omega += std::complex<double>(droot_element_omega(n, z));
              discharge += std::complex<double>(droot_element_discharge(n, z));
            }
          EXPECT_EQ(droot_omega_sum(layer, z), omega) << when << ", layer " << layer << ", " << r << ", " << a;
          EXPECT_EQ(droot_discharge_sum(layer, z), discharge) << when << ", layer " << layer << ", " << r << ", " << a;
          EXPECT_EQ(droot_omega(layer, z), PointSp(omega)) << when;
          if (r >= 90.0 && omega != std::complex<double>()) ++far;
        }
    EXPECT_GT(far, 100) << when;
  };
  compare("coefficients set");
  ASSERT_TRUE(droot_radius_set(3.5f));
  compare("radius changed");
  droot_poly_coef_set(1, -2.0f);
  compare("coefficient changed");
}

TEST_F(DrootInfluence, OnlyTheLayersElementsContribute) {
  droot("LAYE 2\nCANA\n0 0 1 0 3\n");
  droot_poly_coef_set(1, 5.0f);
  EXPECT_EQ(droot_omega(1, PointSp(3, 3)), PointSp());
  EXPECT_NE(droot_omega(2, PointSp(3, 3)), PointSp());
  EXPECT_EQ(droot_omega(7, PointSp(3, 3)), PointSp());
}

class DrootRecords : public DrootInfluence {
 protected:
  std::vector<std::string> records(int layer) {
    const std::string name = ::testing::TempDir() + "droot_layout.txt";
    EXPECT_EQ(unit_open(71, name, UnitForm::formatted, UnitStatus::replace), 0);
    droot_layout_records(layer, 71);
    unit_close(71);
    std::ifstream in(name);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    std::remove(name.c_str());
    return lines;
  }
};

TEST_F(DrootRecords, ThreeRecordsPerElementAndFourPerPoleWhenDrawn) {
  droot("POLE 3 1\nCONT 5\nDRAI\n0 0 10 0\nLAYE 2\nDRAI\n0 1 10 1\n");
  std::vector<std::string> lines = records(1);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "\"double-root element\" \"\" -2");
  EXPECT_EQ(lines[1], "  0.000000000000000D+00  0.000000000000000D+00");
  EXPECT_EQ(lines[2], "  1.000000000000000D+01  0.000000000000000D+00");

  droot("PDRAW\n");
  lines = records(1);
  ASSERT_EQ(lines.size(), 3u + 4u * 3u);
  EXPECT_EQ(lines[3], "\"double-root pole\" \"\" 1");
  EXPECT_EQ(lines[5], "\"double-root image pole\" \"\" 1");
  // The first pole: on the line beyond z2, at 5 (1 + w) with w = (1/2 +
  // 2/1)/2 for rho = 1, RAD = 2.
  EXPECT_EQ(lines[4], "  1.125000000000000D+01  0.000000000000000D+00");
}

TEST_F(DrootRecords, DrawingPutsMarkersAtThePolesWhenAsked) {
  droot("POLE 2 1\nCONT 3\nDRAI\n0 0 10 0\n");
  Canvas& canvas = console_canvas();
  canvas.markers.clear();
  droot_draw(1);
  EXPECT_TRUE(canvas.markers.empty());
  droot("PDRAW\n");
  droot_draw(1);
  ASSERT_EQ(canvas.markers.size(), 4u);
  EXPECT_NEAR(canvas.markers[0].x, 11.25, 1e-4);
  EXPECT_NEAR(canvas.markers[0].y, 0.0, 1e-4);
  droot_draw(2);
  EXPECT_EQ(canvas.markers.size(), 4u);
  canvas.markers.clear();
}

}  // namespace
