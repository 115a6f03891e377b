// The doublet functions against the line integral they stand for, the jump
// across the element, the far-field switch and the sums of a layer (a block
// of doublets at a time, against each doublet's term added one by one).
#include <cmath>
#include <complex>
#include <cstring>
#include <vector>

#include "doublets/doublet_fixture.h"
#include "doublets/doublet_kernels.h"
#include "doublets/doublets.h"
#include "framework/field.h"
#include "framework/kernel_variants.h"
#include "numeric/numeric.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
const PointDp kZ1{1.0, 2.0};
const PointDp kZ2{5.0, -1.0};

// mu(X) = sum c_h T(h-1)(X) by the three-term recurrence.
double jump(const std::vector<double>& c, double X) {
  double t0 = 1.0, t1 = X, mu = 0.0;
  for (size_t h = 0; h < c.size(); ++h) {
    const double t = h == 0 ? t0 : (h == 1 ? t1 : 2.0 * X * t1 - t0);
    if (h >= 2) {
      t0 = t1;
      t1 = t;
    }
    mu += c[h] * t;
  }
  return mu;
}

// Omega = 1/(2 pi i) integral_{-1}^{1} mu(X)/(X - Z) dX by composite
// Simpson, for points off the element.
PointDp omega_by_quadrature(const std::vector<double>& c, PointDp Z) {
  const int n = 20000;
  const double h = 2.0 / n;
  PointDp sum;
  for (int i = 0; i <= n; ++i) {
    const double X = -1.0 + i * h;
    const double w = (i == 0 || i == n) ? 1.0 : (i % 2 == 1 ? 4.0 : 2.0);
    sum += w * jump(c, X) / (X - Z);
  }
  return sum * (h / 3.0) / (2.0 * kPi * PointDp(0.0, 1.0));
}

PointDp at(PointDp Z) { return num_line_global(Z, kZ1, kZ2); }

class DoubletFunctions : public DoubletTest {};

TEST_F(DoubletFunctions, PotentialIsTheLineIntegralOfTheJumpNearAndFar) {
  const std::vector<double> c = {0.7, -0.3, 0.2, 0.1, -0.05, 0.02};
  const int n = doublet(kZ1, kZ2, {0.7, -0.3, 0.2, 0.1, -0.05, 0.02});
  // Near field (|Z| <= 2), just beyond the far-field distance, and far away.
  const PointDp points[] = {{0.3, 0.5}, {-0.9, -0.2}, {1.3, 0.1}, {0.0, -1.2}, {1.9, 0.3},
                            {2.0, 0.1}, {-1.5, -1.4}, {-3.0, 4.0}, {20.0, -7.0}};
  for (PointDp Z : points) {
    const PointDp expected = omega_by_quadrature(c, Z);
    const PointDp one = doublet_omega_one(n, at(Z));
    const PointDp sum = doublet_omega_sum(1, at(Z));
    PointDp units;
    for (int h = 1; h <= 6; ++h) units += c[h - 1] * doublet_omega_unit(n, h, at(Z));
    const double tol = 1e-9 * (1.0 + std::abs(expected));
    EXPECT_NEAR(one.real(), expected.real(), tol) << Z;
    EXPECT_NEAR(one.imag(), expected.imag(), tol) << Z;
    EXPECT_NEAR(std::abs(sum - one), 0.0, 1e-14) << Z;
    EXPECT_NEAR(std::abs(units - one), 0.0, tol) << Z;
  }
}

TEST_F(DoubletFunctions, DischargeIsMinusTheDerivativeOfThePotential) {
  const int n = doublet(kZ1, kZ2, {0.4, 0.25, -0.3, 0.05});
  const double coef[] = {0.4, 0.25, -0.3, 0.05};
  const PointDp points[] = {{0.2, 0.4}, {1.1, -0.3}, {-1.6, 0.9}, {2.3, 0.2}, {6.0, 5.0}};
  for (PointDp Z : points) {
    const PointDp z = at(Z);
    const double step = 1e-5;
    const PointDp numeric = -(doublet_omega_sum(1, z + step) - doublet_omega_sum(1, z - step)) / (2.0 * step);
    const PointDp w = doublet_discharge_sum(1, z);
    EXPECT_NEAR(w.real(), numeric.real(), 1e-8 * (1.0 + std::abs(w))) << Z;
    EXPECT_NEAR(w.imag(), numeric.imag(), 1e-8 * (1.0 + std::abs(w))) << Z;
    PointDp units;
    for (int h = 1; h <= 4; ++h) units += coef[h - 1] * doublet_discharge_unit(n, h, z);
    EXPECT_NEAR(std::abs(units - w), 0.0, 1e-9 * (1.0 + std::abs(w))) << Z;
  }
}

TEST_F(DoubletFunctions, PotentialJumpsByMuAcrossTheElementHigherOnTheLeft) {
  const int n = doublet(kZ1, kZ2, {1.5, -0.5, 0.25});
  for (double X : {-0.8, -0.1, 0.45, 0.9}) {
    const double left = doublet_omega_sum(1, at({X, 1e-10})).real();
    const double right = doublet_omega_sum(1, at({X, -1e-10})).real();
    const double mu = doublet_jump_at_point(n, at({X, 0.0}));
    EXPECT_NEAR(mu, 1.5 - 0.5 * X + 0.25 * (2 * X * X - 1), 1e-12);
    EXPECT_NEAR(left - right, mu, 1e-8);
    EXPECT_NEAR(left, mu / 2, 1e-8);
    EXPECT_NEAR(doublet_jump_unit(n, 3, at({X, 0.0})), 2 * X * X - 1, 1e-12);
  }
}

TEST_F(DoubletFunctions, EndPointsGiveFinitePotentialAndDischarge) {
  doublet(kZ1, kZ2, {1.0, 0.3});
  for (PointDp z : {kZ1, kZ2}) {
    const PointDp omega = doublet_omega_sum(1, z);
    const PointDp w = doublet_discharge_sum(1, z);
    EXPECT_TRUE(std::isfinite(omega.real()) && std::isfinite(omega.imag()));
    EXPECT_TRUE(std::isfinite(w.real()) && std::isfinite(w.imag()));
  }
  // At an end point the logarithm is taken a little to the left, where the
  // angle it measures is a right angle: a quarter of the jump there, the
  // mean of the left side (mu/2) and of the line beyond the end (0).
  EXPECT_NEAR(doublet_omega_sum(1, kZ2).real(), (1.0 + 0.3) / 4, 1e-6);
  EXPECT_NEAR(doublet_omega_sum(1, kZ1).real(), (1.0 - 0.3) / 4, 1e-6);
}

TEST_F(DoubletFunctions, FarFieldTermCountFallsWithDistanceAndStaysWithinTheStoredTerms) {
  // After reset: FAR 2, TERM 200, MINT 5.
  struct Case {
    double modulus;
    int terms;
  } cases[] = {{2.0 + 1e-12, 200}, {2.001, 200}, {4.0, 45}, {10.0, 11}, {1.0e6, 5}};
  for (const Case& c : cases) EXPECT_EQ(doublet_far_terms({0.0, c.modulus}), c.terms) << c.modulus;
  ASSERT_TRUE(doublet_far_term_count_set(20));
  EXPECT_EQ(doublet_far_terms({4.0, 0.0}), 9);
  ASSERT_TRUE(doublet_min_terms_set(0));
  EXPECT_EQ(doublet_far_terms({1.0e6, 0.0}), 0);
}

TEST_F(DoubletFunctions, NearAndFarFormsAgreeAcrossTheFarFieldCircle) {
  doublet(kZ1, kZ2, {0.9, 0.4, -0.2, 0.3, 0.1, -0.1});
  for (double angle : {0.1, 0.8, 2.0, 3.0, -1.2}) {
    const PointDp on = std::polar(2.0, angle);           // near-field formula
    const PointDp beyond = std::polar(2.0 + 1e-9, angle);  // far-field series
    const PointDp a = doublet_omega_sum(1, at(on));
    const PointDp b = doublet_omega_sum(1, at(beyond));
    EXPECT_NEAR(std::abs(a - b), 0.0, 1e-9) << angle;
    const PointDp wa = doublet_discharge_sum(1, at(on));
    const PointDp wb = doublet_discharge_sum(1, at(beyond));
    EXPECT_NEAR(std::abs(wa - wb), 0.0, 1e-9) << angle;
  }
}

TEST_F(DoubletFunctions, OnlyDoubletsOfTheLayerWithStrengthContribute) {
  doublet(kZ1, kZ2, {2.0}, 2);
  const int zero = doublet({0.0, 0.0}, {0.0, 3.0}, {0.0, 0.0});
  const PointDp z{2.0, 3.0};
  EXPECT_EQ(doublet_omega_sum(1, z), PointDp());
  EXPECT_EQ(doublet_discharge_sum(1, z), PointDp());
  EXPECT_NE(doublet_omega_sum(2, z), PointDp());
  EXPECT_EQ(doublet_omega_one(zero, z), PointDp());
  // The field functions add the doublets of the layer to the total.
  doublet_zero_strengths();
  const PointDp without = field_omega_dp(2, z);
  doublet_coef_set(1, 1, 2.0);
  doublet_build_series();
  const PointDp with = field_omega_dp(2, z);
  EXPECT_NEAR(std::abs(with - without - doublet_omega_unit(1, 1, z) * 2.0), 0.0, 1e-12);
  EXPECT_NEAR(std::abs(field_discharge_dp(2, z) - field_discharge_dp(1, z) - doublet_discharge_sum(2, z)), 0.0, 1e-12);
}

// The sums of a layer take its doublets a block at a time, the far series
// of a doublet in each lane, each lane with its own number of terms: they
// are the terms of doublet_omega_one (and of the discharge one doublet at
// a time) added in the doublets' order, bit for bit,
// at points near some doublets and far from others, with doublets of
// other layers and doublets without strength among them, and blocks of
// more doublets than a block holds.
TEST_F(DoubletFunctions, LayerSumIsEachDoubletsTermAddedInOrder) {
  int k = 0;
  for (int i = 0; i < 150; ++i, ++k) {
    const PointDp a(40.0 * std::cos(0.37 * k) + 3.0 * (k % 11), 40.0 * std::sin(0.61 * k) + 2.0 * (k % 7));
    const PointDp b = a + std::polar(2.0 + (k % 5), 0.9 * k);
    const int layer = k % 9 == 4 ? 2 : 1;
    if (k % 13 == 5)
      doublet(a, b, {0.0, 0.0}, layer);
    else
      doublet(a, b, {1.0 + 0.1 * (k % 3), -0.4, 0.05 * (k % 4)}, layer);
  }
  const auto bits = [](PointDp v) {
    uint64_t b[2];
    std::memcpy(b, &v, sizeof b);
    return std::pair{b[0], b[1]};
  };
  for (const PointDp z : {PointDp(0.3, 0.2), PointDp(12.0, -7.5), PointDp(41.0, 3.0), PointDp(400.0, -250.0),
                          PointDp(-33.3, 21.7), num_line_global(PointDp(0.5, 0.0), doublet_z1(7), doublet_z2(7))}) {
    for (int layer : {1, 2}) {
      PointDp one_by_one;
      for (int n = 1; n <= doublet_count(); ++n)
        if (doublet_layer(n) == layer) one_by_one += doublet_omega_one(n, z);
      EXPECT_EQ(bits(doublet_omega_sum(layer, z)), bits(one_by_one)) << z << " layer " << layer;
      // The discharge likewise: each doublet with strength, its far series
      // as num_horner_r8_recip_dz sums it, or its closed form.
      PointDp w_by_one;
      for (int n = 1; n <= doublet_count(); ++n) {
        if (doublet_layer(n) != layer || !doublet_has_strength(n)) continue;
        const DoubletGeometry& g = doublet_geometry_table()[n];
        const PointDp Z = doublet_local(g, z);
        const double R = doublet_far_distance();
        const PointDp dF = std::norm(Z) > R * R
                               ? num_horner_r8_recip_dz(doublet_far_terms_served(Z), doublet_series_far(n), Z)
                               : doublet_near_integral_dz(n, g.order, Z, doublet_tolerance());
        w_by_one += doublet_discharge_of(g, dF);
      }
      EXPECT_EQ(bits(doublet_discharge_sum(layer, z)), bits(w_by_one)) << z << " layer " << layer;
    }
  }
}

// The far series stops where its terms can no longer move the sum: with
// the terms the settings give (200 just beyond the far circle) and with
// those taken, the potential and the discharge of an element of order 6
// agree to the rounding of double precision, from the far circle outwards;
// and the count taken never exceeds the count the settings give.
TEST_F(DoubletFunctions, FarSeriesTakesNoTermThatCouldChangeTheSum) {
  const int n = doublet(kZ1, kZ2, {0.9, 0.4, -0.2, 0.3, 0.1, -0.1});
  int fewer = 0;
  for (double modulus : {2.0 + 1e-9, 2.05, 2.5, 3.0, 4.0, 7.0}) {
    for (double angle : {0.0, 0.7, 1.6, 2.9, -2.2}) {
      const PointDp Z = std::polar(modulus, angle);
      const int terms = doublet_far_terms(Z);
      const PointDp W = 1.0 / Z;
      const PointDp all = W * num_horner_r8_z(terms, doublet_series_far(n), W) / (2.0 * kPi * PointDp(0.0, 1.0));
      const PointDp omega = doublet_omega_one(n, at(Z));
      EXPECT_LE(std::abs(omega - all), 4e-16 * std::abs(all)) << Z;
      const PointDp w_all =
          PointDp(0.0, 1.0) * num_horner_r8_recip_dz(terms, doublet_series_far(n), Z) / (kPi * (kZ2 - kZ1));
      const PointDp w = doublet_discharge_sum(1, at(Z));
      EXPECT_LE(std::abs(w - w_all), 1e-15 * std::abs(w_all)) << Z;
      EXPECT_LE(doublet_far_terms_served(Z), terms) << Z;
      if (doublet_far_terms_served(Z) < terms) ++fewer;
    }
  }
  // Just beyond the far circle 77 of the 200 terms.
  EXPECT_EQ(doublet_far_terms_served({2.0 + 1e-9, 0.0}), 77);
  EXPECT_GE(fewer, 15);
}

// The rows take the unit columns of a block of doublets at once: each is
// the coefficient's own unit potential or discharge to the rounding of
// double precision, near the elements, just beyond the far circle and far
// away, for elements of every order, and every variant gives the same bits.
// (Within the far circle the closed forms of the rows and of the unit
// functions differ in their rounding: an order of 6 at |Z| = 2 cancels
// terms of |Z|^5 to a value of 1e-2.)
TEST_F(DoubletFunctions, UnitColumnsOfABlockAreEachCoefficientsUnitFunction) {
  std::vector<int> list;
  for (int k = 0; k < 70; ++k) {
    const PointDp a(30.0 * std::cos(0.41 * k) + 2.0 * (k % 9), 30.0 * std::sin(0.73 * k) - 1.5 * (k % 5));
    const PointDp b = a + std::polar(1.5 + (k % 4), 1.1 * k);
    const int order = 1 + k % kDoubletMaxOrder;
    ASSERT_TRUE(doublet_add_element(a, b, 1, order, 1, order));
    doublet_tables_for(doublet_count());
    list.push_back(doublet_count());
  }
  DoubletUnitSeries series;
  doublet_unit_series_build(series);
  const double R = doublet_far_distance();
  const DoubletUnitSettings settings{
      {R * R, double(doublet_min_terms()), doublet_far_term_count() * (1.0 - R * R), doublet_tolerance()}, R, &series};
  const KernelVariant first = kernel_variant();
  for (const PointDp z : {PointDp(0.3, 0.2), PointDp(12.0, -7.5), PointDp(31.0, 3.0), PointDp(400.0, -250.0),
                          num_line_global(PointDp(0.5, 0.0), doublet_z1(7), doublet_z2(7)),
                          num_line_global(PointDp(0.0, 2.01), doublet_z1(12), doublet_z2(12))}) {
    for (bool discharge : {false, true}) {
      std::vector<PointDp> baseline;
      for (KernelVariant v : {KernelVariant::baseline, KernelVariant::avx2, KernelVariant::avx512}) {
        if (!kernel_variant_runs(v)) continue;
        ASSERT_TRUE(kernel_variant_set(v));
        std::vector<PointDp> got;
        for (size_t first_of = 0; first_of < list.size(); first_of += 64) {
          const int m = static_cast<int>(std::min<size_t>(64, list.size() - first_of));
          PointDp out[64][kDoubletMaxOrder];
          doublet_unit_block(list.data() + first_of, m, z, discharge, settings, out);
          for (int j = 0; j < m; ++j)
            for (int h = 1; h <= doublet_order(list[first_of + j]); ++h) got.push_back(out[j][h - 1]);
        }
        if (baseline.empty()) {
          baseline = got;
          size_t at = 0;
          for (int n : list)
            for (int h = 1; h <= doublet_order(n); ++h, ++at) {
              const PointDp unit = discharge ? doublet_discharge_unit(n, h, z) : doublet_omega_unit(n, h, z);
              EXPECT_LE(std::abs(got[at] - unit), 2e-12 * std::abs(unit) + 1e-300)
                  << z << " doublet " << n << " coefficient " << h << (discharge ? " discharge" : " potential");
            }
        } else {
          ASSERT_EQ(got.size(), baseline.size());
          EXPECT_EQ(std::memcmp(got.data(), baseline.data(), got.size() * sizeof(PointDp)), 0)
              << kernel_variant_name(v) << " " << z;
        }
      }
    }
  }
  kernel_variant_set(first);
}

}  // namespace
