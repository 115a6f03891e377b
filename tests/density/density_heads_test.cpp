// Heads and potentials with variable density: the hand-over to the
// constant-density conversions, the closed forms of a layer without points
// and of a linear stratification, and the inverse pair.
#include "aquifer/aquifer.h"
#include "density/density_fixture.h"

namespace {

using DensityHeads = DensityTest;

constexpr double kK = 2.0, kH = 40.0, kB = -50.0, kT = kB + kH;

TEST_F(DensityHeads, WithoutDensityTheAquiferConversionsAnswer) {
  for (double phi : {-1.0, 30.0, 900.0, 5000.0}) {
    EXPECT_EQ(vden_head_of_potential(1, 3, 4, -20, phi, kK, kH, kB), aquifer_head_of_potential(phi, kK, kH, kB));
  }
  for (double head : {-60.0, -45.0, -5.0, 12.0})
    EXPECT_EQ(vden_potential_of_head(1, 3, 4, -20, head, kK, kH, kB), aquifer_potential_of_head(head, kK, kH, kB));
  EXPECT_FALSE(vden_layer_on(0));
  EXPECT_FALSE(vden_layer_on(7));
}

TEST_F(DensityHeads, ALayerWithoutPointsFallsWithItsConstant) {
  // phi(z) = Phi/(k H) + nu0 (b + H/2 - z).
  set_function(1, 0.025, {});
  const double phi = 1234.5;
  for (double z : {kB, -33.0, kB + kH / 2, kT}) {
    EXPECT_NEAR(vden_head_of_potential(1, 0, 0, z, phi, kK, kH, kB), phi / (kK * kH) + 0.025 * (kB + kH / 2 - z),
                1e-12);
  }
  // Phi = 0, or k H <= 0: the density part alone, no message.
  EXPECT_NEAR(vden_head_of_potential(1, 0, 0, kT, 0.0, kK, kH, kB), 0.025 * (kB - kT + kH / 2), 1e-12);
  EXPECT_NEAR(vden_head_of_potential(1, 0, 0, kT, 99.0, 0.0, kH, kB), 0.025 * (kB - kT + kH / 2), 1e-12);
  EXPECT_EQ(core_output_take(), "");
}

// nu(z) = p + q z from two centres far above and below the layer on the
// vertical of the evaluation point, with coefficients c and -c: there
// K(z - z_i) = |z - z_i| to 1e-9, so nu = nu0 + c (2z - z1 - z2).
class LinearStratification : public DensityTest {
 protected:
  static constexpr double z1 = -1000.0, z2 = 1000.0, c = -2.5e-4, nu0 = 0.003;
  static constexpr double q = 2 * c, p = nu0 - c * (z1 + z2);
  void SetUp() override {
    DensityTest::SetUp();
    set_kernel(1, 1.0, 0.0, true);
    set_function(1, nu0, {{7, 8, z1, c}, {7, 8, z2, -c}});
  }
  static double nu(double z) { return p + q * z; }
  // M(z) - M(b) and N(t) - N(b) - H M(b) integrated by hand.
  static double m_rise(double z) { return p * (z - kB) + q * (z * z - kB * kB) / 2; }
  static double n_rise() { return p * kH * kH / 2 + q * ((kT * kT * kT - kB * kB * kB) / 6 - kB * kB * kH / 2); }
  // phi(z) = Phi/(kH) + (N(t) - N(b))/H - M(z)
  //        = Phi/(kH) + p (t + b)/2 + q (t^2 + t b + b^2)/6 - p z - q z^2/2.
  static double head(double potential, double z) {
    return potential / (kK * kH) + p * (kT + kB) / 2 + q * (kT * kT + kT * kB + kB * kB) / 6 - p * z - q * z * z / 2;
  }
};

TEST_F(LinearStratification, DensityIntegralsMatchTheirClosedForms) {
  for (double z : {kB, -41.0, -27.5, kT}) {
    EXPECT_NEAR(vden_relative_density_at(1, 7, 8, z), nu(z), 1e-6 * std::abs(nu(z)));
    const double m = vden_int1_sum(1, 7, 8, z) - vden_int1_sum(1, 7, 8, kB);
    if (z != kB) {
      EXPECT_NEAR(m, m_rise(z), 1e-6 * std::abs(m_rise(z))) << z;
    }
  }
  const double n = vden_int2_sum(1, 7, 8, kT) - vden_int2_sum(1, 7, 8, kB) - kH * vden_int1_sum(1, 7, 8, kB);
  EXPECT_NEAR(n, n_rise(), 1e-6 * std::abs(n_rise()));
}

TEST_F(LinearStratification, HeadAndPotentialMatchTheirClosedForms) {
  for (double potential : {150.0, 2400.0}) {
    for (double z : {kB, -38.0, -22.0, kT}) {
      const double expected = head(potential, z);
      const double h = vden_head_of_potential(1, 7, 8, z, potential, kK, kH, kB);
      EXPECT_NEAR(h, expected, 1e-6 * std::abs(expected)) << potential << " " << z;
      const double back = vden_potential_of_head(1, 7, 8, z, expected, kK, kH, kB);
      EXPECT_NEAR(back, potential, 1e-6 * potential) << potential << " " << z;
    }
  }
}

TEST_F(DensityHeads, ConversionsAreInversesAndHeadsDifferByTheFirstIntegral) {
  set_kernel(1, 0.04, 6.0, false);
  set_function(1, 0.01, {{0, 0, -30, 0.002}, {5, 3, -45, -0.001}, {-4, 9, -12, -0.001}});
  for (double z : {kB, -44.0, -31.0, -15.0, kT}) {
    for (double potential : {0.5, 77.0, 6100.0}) {
      const double h = vden_head_of_potential(1, 1, 2, z, potential, kK, kH, kB);
      EXPECT_NEAR(vden_potential_of_head(1, 1, 2, z, h, kK, kH, kB), potential, 1e-9 * potential);
    }
  }
  const double h1 = vden_head_of_potential(1, 1, 2, -44, 500, kK, kH, kB);
  const double h2 = vden_head_of_potential(1, 1, 2, -15, 500, kK, kH, kB);
  EXPECT_NEAR(h1 - h2, vden_int1_sum(1, 1, 2, -15) - vden_int1_sum(1, 1, 2, -44), 1e-12);
}

TEST_F(DensityHeads, ASlabWithoutThicknessTakesTheLimitOfItsMean) {
  set_kernel(1, 1.0, 1.0, true);
  set_function(1, 0.01, {{0, 0, -30, 0.002}, {5, 3, -45, -0.002}});
  const double z = -20.0;
  const double h0 = vden_head_of_potential(1, 1, 2, z, 10.0, kK, 0.0, z);
  EXPECT_TRUE(std::isfinite(h0));
  // (N(b + H) - N(b))/H tends to M(b): compare with a thin slab.
  const double thin = vden_head_of_potential(1, 1, 2, z, 0.0, kK, 1e-6, z);
  EXPECT_NEAR(h0, thin, 1e-6);
  EXPECT_EQ(vden_potential_of_head(1, 1, 2, z, 3.0, kK, 0.0, z), 0.0);
}

TEST_F(DensityHeads, SlabIntegralsAreTheSecondIntegralOverTheReferenceDensity) {
  set_kernel(1, 1.0, 1.0, true);
  set_function(1, 0.01, {{0, 0, -30, 0.002}, {5, 3, -45, -0.002}});
  const double n = vden_int2_sum(1, 1, 2, kT) - vden_int2_sum(1, 1, 2, kB);
  EXPECT_NEAR(vden_slab_integral(1, 1, 2, kB, kH), -n / 1000.0, 1e-15);
  const double n2 = vden_int2_sum(1, 1, 2, -5.0) - vden_int2_sum(1, 1, 2, -25.0);
  EXPECT_NEAR(vden_slab_contrast(1, 1, 2, 3.0, kB, -25.0, kH, 20.0), 3.0 * kH * (n2 / 20.0 - n / kH) / 1000.0, 1e-12);
}

}  // namespace
