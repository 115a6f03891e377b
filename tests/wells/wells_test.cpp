// Wells: the table, the front end's entries, the Theis well against the
// exponential integral, the sums at the radius, plot marks and layout
// records, capacities.
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

#include "command/units.h"
#include "console/canvas.h"
#include "framework/core_state.h"
#include "framework/elements_fixture.h"
#include "framework/field.h"
#include "numeric/numeric.h"
#include "wells/well_kernels.h"
#include "wells/wells.h"

namespace {

using Wells = ElementsTest;
constexpr double kPi = std::numbers::pi;

// E1(u) to twelve digits (from tables of the exponential integral).
struct KnownE1 {
  double u, e1;
};
constexpr KnownE1 kE1[] = {
    {1.0e-4, 8.633224704575}, {0.01, 4.037929576538}, {0.1, 1.822923958419}, {0.5, 0.559773594776},
    {0.9, 0.260183939326},    {1.0, 0.219383934396},  {1.5, 0.100019582407}, {2.0, 0.048900510708},
    {5.0, 0.001148295591},    {10.0, 4.156968929685e-6}, {20.0, 9.835525290650e-11},
};

TEST_F(Wells, TheisFunctionMatchesTheExponentialIntegral) {
  // The polynomial up to u = 1 holds to 2e-7 absolute (1e-6 relative at
  // u = 1); the continued fraction beyond to the digits of the table.
  for (const KnownE1& k : kE1) {
    const double w = static_cast<double>(well_theis_function(k.u));
    const double tolerance = k.u <= 1.0 ? 1e-6 : 1e-9;
    EXPECT_NEAR(w / k.e1, 1.0, tolerance) << "u = " << k.u;
  }
  EXPECT_EQ(well_theis_function(50.5L), 0.0L);
  EXPECT_TRUE(std::isfinite(static_cast<double>(well_theis_function(0.0L))));
  // u = 1 takes the polynomial, just above it the continued fraction: the
  // branch switch is within the polynomial's error.
  EXPECT_NEAR(static_cast<double>(well_theis_function(1.0L) - well_theis_function(1.000001L)), 0.0, 1e-6);
}

// The sums compare an offset with the radius through the bounds of its
// squared modulus that the table keeps with the radius; the unit functions
// take the root.  At offsets a few roundings either side of the radius, and
// at offsets (rw, y) with y so small that the squared modulus lies a unit
// or two of its last place above rw^2 while its root is still rw (radii
// for which such sums exist: four in ten), the sums are the unit functions
// times the discharge (a zero of either sign within the radius), and the
// real part alone is the potential's, bit for bit.
TEST_F(Wells, SumsTellTheRadiusAsTheRootWould) {
  const PointDp zw(0.0, 0.0);
  int root_at_radius = 0;
  for (float rw : {0.3f, 0.2f, 1.7f, 0.05f}) {
    // The next radius above it with sums above rw^2 whose root is rw.
    while (!(num_sqrt_at_most(rw) > static_cast<double>(rw) * rw)) rw = std::nextafter(rw, 10.0f);
    reset_all();
    ASSERT_TRUE(well_put(1, 1, kWellGiven, zw, rw, 25.0, codes("").data()));
    const float q = well_discharge(1), r = well_radius(1);
    ASSERT_EQ(r, rw);
    std::vector<PointSp> points;
    for (int i = 0; i < 400; ++i) {
      const double angle = 0.0157 * i;
      for (int ulps = -3; ulps <= 3; ++ulps) {
        float x = static_cast<float>(r * std::cos(angle)), y = static_cast<float>(r * std::sin(angle));
        for (int k = 0; k < std::abs(ulps); ++k) x = std::nextafter(x, ulps > 0 ? 10.0f : -10.0f);
        points.emplace_back(x, y);
      }
    }
    // y^2 about one unit of the last place of rw^2.
    const double unit = std::nextafter(static_cast<double>(r) * r, 10.0) - static_cast<double>(r) * r;
    for (double f = 0.3; f < 3.0; f += 0.05) points.emplace_back(r, static_cast<float>(std::sqrt(f * unit)));
    for (const PointSp z : points) {
      const double dx = z.real(), dy = z.imag(), s2 = dx * dx + dy * dy;
      if (s2 > static_cast<double>(r) * r && std::sqrt(s2) == static_cast<double>(r)) ++root_at_radius;
      const PointSp term = q * well_omega_unit(z, 1);
      const PointDp sum = well_omega_given(1, z);
      EXPECT_EQ(sum, PointDp(term.real(), term.imag())) << r << " " << z;
      const double phi = well_phi_given(1, z), real = sum.real();
      EXPECT_EQ(std::memcmp(&phi, &real, sizeof phi), 0) << r << " " << z;
      const PointSp w = q * well_discharge_unit(z, well_z(1), r);
      EXPECT_EQ(well_discharge_given(1, z), PointDp(w.real(), w.imag())) << r << " " << z;
    }
  }
  EXPECT_GT(root_at_radius, 0);
}

TEST_F(Wells, TransientWellFollowsTheis) {
  // k = 1, H = 10 (the defaults): c = S/(4 k H).
  constexpr double kQ = 100.0, kS = 0.2, kStart = 2.0;
  const PointDp zw(50.0, 50.0);
  ASSERT_TRUE(well_put_transient(1, zw, 0.25, kQ, kStart, kS, codes("").data()));
  EXPECT_DOUBLE_EQ(well_theis_coef(1), kS / 40.0);
  // Before and at the start: nothing.
  time_set_current(kStart);
  EXPECT_EQ(field_omega_dp(1, zw + PointDp(10, 0)), PointDp(0, 0));
  EXPECT_EQ(field_discharge_dp(1, zw + PointDp(10, 0)), PointDp(0, 0));
  for (double t : {3.0, 7.0, 102.0}) {
    time_set_current(t);
    // Points at distances 1.25, 10 and 40 along (0.6, 0.8): exact in single
    // precision, so the closed form sees the point the terms see.
    for (double r : {1.25, 10.0, 40.0}) {
      const PointDp offset(0.6 * r, 0.8 * r);
      const PointDp z = zw + offset;
      const double u = kS / 40.0 * r * r / (t - kStart);
      const double phi = field_omega_dp(1, z).real();
      const double expected = -kQ * static_cast<double>(well_theis_function(u)) / (4 * kPi);
      EXPECT_NEAR(phi, expected, 1e-6 * std::fabs(expected) + 1e-9) << "t " << t << " r " << r;
      EXPECT_EQ(field_omega_dp(1, z).imag(), 0.0);
      // Radial discharge toward the well: Q e^-u / (2 pi r).
      const PointDp w = field_discharge_dp(1, z);
      const PointDp radial = -kQ * std::exp(-u) / (2 * kPi * r) * std::conj(offset) / r;
      EXPECT_NEAR(std::abs(w - radial), 0.0, 1e-6 * (1 + std::abs(radial))) << "t " << t << " r " << r;
    }
  }
  // Inside the radius: the potential of the radius, the discharge falling
  // linearly to zero at the centre.
  time_set_current(12.0);
  const double phi_rw = field_omega_dp(1, zw + PointDp(0.25, 0)).real();
  EXPECT_NEAR(field_omega_dp(1, zw + PointDp(0.1, 0)).real(), phi_rw, 1e-5);
  const PointDp w_half = field_discharge_dp(1, zw + PointDp(0.125, 0));
  const PointDp w_rim = field_discharge_dp(1, zw + PointDp(0.25, 0));
  EXPECT_NEAR(w_half.real() / w_rim.real(), 0.5, 1e-3);
  EXPECT_EQ(field_discharge_dp(1, zw), PointDp(0, 0));
}

TEST_F(Wells, TransientRateIsTheStorageWeightedChange) {
  constexpr double kQ = 40.0, kS = 0.1;
  ASSERT_TRUE(well_put_transient(1, PointDp(0, 0), 0.3, kQ, 1.0, kS, codes("").data()));
  EXPECT_EQ(well_transient_rate(1, PointDp(5, 0), 1.0), 0.0);
  EXPECT_EQ(well_transient_rate(1, PointDp(5, 0), 0.5), 0.0);
  const double t = 4.0, r = 5.0;
  const double u = kS / 40.0 * r * r / (t - 1.0);
  EXPECT_NEAR(well_transient_rate(1, PointDp(r, 0), t), -kQ * kS * std::exp(-u) / (4 * kPi * (t - 1.0)), 1e-9);
  EXPECT_EQ(well_transient_rate(2, PointDp(r, 0), t), 0.0);
}

TEST_F(Wells, FactorScalesEnteredDischargesAndIsTakenBackOnReading) {
  well_factor_set(2.0f);
  ASSERT_TRUE(well_put(1, 1, kWellGiven, PointDp(1, 2), 0.4, 10.0, codes("[lbl]").data()));
  EXPECT_EQ(well_discharge(1), 20.0f);
  int layer = 0, n = 1, length = 0;
  PointDp z;
  double radius = 0, q = 0;
  std::array<int32_t, 16> label{};
  ASSERT_TRUE(well_get_given(layer, n, z, radius, q, label.data(), length));
  EXPECT_EQ(q, 10.0);
  EXPECT_EQ(layer, 1);
  EXPECT_EQ(z, PointDp(1, 2));
  EXPECT_EQ(length, 16);
  EXPECT_EQ(std::string(label.begin(), label.begin() + 5), "[lbl]");
  EXPECT_EQ(well_label(1), "[lbl]           ");
  // The front end is the source of its wells: no changed mark.
  EXPECT_TRUE(well_changed_get());  // from the reset
  well_changed_set(false);
  ASSERT_TRUE(well_put(1, 1, kWellGiven, PointDp(3, 3), 0.4, 1.0, codes("").data()));
  EXPECT_FALSE(well_changed_get());
}

TEST_F(Wells, RunningNumbersCountLayerByLayer) {
  aquifer_check_layer(3);
  ASSERT_TRUE(well_put(2, 1, kWellHead, PointDp(20, 0), 0.3, 5.0, codes("").data()));
  ASSERT_TRUE(well_put(1, 1, kWellHead, PointDp(10, 0), 0.3, 4.0, codes("").data()));
  ASSERT_TRUE(well_put(2, 1, kWellHead, PointDp(30, 0), 0.3, 6.0, codes("").data()));
  ASSERT_TRUE(well_put(1, 2, kWellMultiAquifer, PointDp(40, 0), 0.3, 9.0, codes("[m]").data()));
  EXPECT_EQ(well_total_head(), 3);
  EXPECT_EQ(well_total_maq(), 1);
  EXPECT_EQ(well_count(), 5);
  struct Case {
    int n, layer, within;
    double head;
  };
  for (Case c : {Case{1, 1, 1, 4.0}, Case{2, 2, 1, 5.0}, Case{3, 2, 2, 6.0}}) {
    int layer = 0, n = c.n, length = 0;
    PointDp z;
    double radius = 0, head = 0;
    std::array<int32_t, 16> label{};
    ASSERT_TRUE(well_get_head(layer, n, z, radius, head, label.data(), length));
    EXPECT_EQ(layer, c.layer);
    EXPECT_EQ(n, c.within);
    EXPECT_EQ(head, c.head);
  }
  int layer = 0, n = 4, length = 0, layers = 0;
  PointDp z;
  double radius = 0, head = 0;
  std::array<int32_t, 16> label{};
  EXPECT_FALSE(well_get_head(layer, n, z, radius, head, label.data(), length));
  n = 1;
  ASSERT_TRUE(well_get_maq(layer, layers, n, z, radius, head, label.data(), length));
  EXPECT_EQ(layers, 2);
  EXPECT_EQ(head, 9.0);
  EXPECT_EQ(z, PointDp(40, 0));
}

TEST_F(Wells, MultiAquiferWellTakesOneEntryPerLayer) {
  aquifer_check_layer(3);
  ASSERT_TRUE(well_put(2, 2, kWellMultiAquifer, PointDp(5, 5), 0.2, 30.0, codes("").data()));
  ASSERT_EQ(well_count(), 2);
  EXPECT_EQ(well_maq_entries(), 2);
  EXPECT_EQ(well_count_maq(2), 1);
  EXPECT_EQ(well_list_maq(1, 2), 1);
  EXPECT_EQ(well_count_maq_layer(2), 1);
  EXPECT_EQ(well_count_maq_layer(3), 1);
  EXPECT_EQ(well_list_maq_layer(1, 3), 2);
  for (int k : {1, 2}) {
    EXPECT_EQ(well_layer(k), k + 1);
    EXPECT_EQ(well_maq_first(k), 1);
    EXPECT_EQ(well_maq_layers(k), 2);
    EXPECT_EQ(well_maq_discharge(k), 30.0f);
    EXPECT_EQ(well_z(k), PointSp(5, 5));
  }
  // Reaching below the last layer in use, or no layer at all, is refused.
  core_output_take();
  EXPECT_FALSE(well_put(3, 2, kWellMultiAquifer, PointDp(0, 0), 0.2, 1.0, codes("").data()));
  EXPECT_EQ(core_output_take(), "+++ATTEMPT TO ACCESS LAYER    4 MAXIMUM NUMBER IS    3 ENTRY VOID+++\n");
  EXPECT_FALSE(well_put(1, 0, kWellMultiAquifer, PointDp(0, 0), 0.2, 1.0, codes("").data()));
  EXPECT_EQ(well_count(), 2);
}

TEST_F(Wells, RadiusOfZeroOrLessIsRefused) {
  for (double radius : {0.0, -0.5}) {
    EXPECT_FALSE(well_put(1, 1, kWellGiven, PointDp(0, 0), radius, 1.0, codes("").data()));
    EXPECT_FALSE(well_put(1, 1, kWellHead, PointDp(0, 0), radius, 1.0, codes("").data()));
    EXPECT_FALSE(well_put_transient(1, PointDp(0, 0), radius, 1.0, 0.0, 0.1, codes("").data()));
    EXPECT_EQ(occurrences(core_output_take(), "+++ILLEGAL OR MISSING PARAMETERS IN WELL+++\n"), 3);
  }
  EXPECT_EQ(well_count(), 0);
}

TEST_F(Wells, TableRefusesTheEntryBeyondItsCapacity) {
  aquifer_check_layer(2);
  for (int i = 0; i < kWellCapacity - 1; ++i)
    ASSERT_TRUE(well_put(1, 1, kWellGiven, PointDp(i, 0), 0.3, 1.0, codes("").data()));
  core_output_take();
  // A two-layer well would pass 1500: refused, nothing stored.
  EXPECT_FALSE(well_put(1, 2, kWellMultiAquifer, PointDp(0, 5), 0.3, 1.0, codes("").data()));
  EXPECT_EQ(core_output_take(), "+++MAXIMUM NUMBER OF WELLS ( 1500 ) EXCEEDED+++\n");
  EXPECT_EQ(well_count(), kWellCapacity - 1);
  EXPECT_EQ(well_maq_entries(), 0);
  EXPECT_TRUE(well_put(1, 1, kWellGiven, PointDp(0, 5), 0.3, 1.0, codes("").data()));
  EXPECT_FALSE(well_put(1, 1, kWellGiven, PointDp(0, 6), 0.3, 1.0, codes("").data()));
  EXPECT_EQ(well_count(), kWellCapacity);
  EXPECT_EQ(well_total_given(), kWellCapacity);
  // The WELL command refuses with the same line.
  const std::string out = core_run("WELL\nGIVE\n1 1 1\nRETU\n");
  EXPECT_EQ(occurrences(out, "+++MAXIMUM NUMBER OF WELLS ( 1500 ) EXCEEDED+++"), 1);
  EXPECT_EQ(well_count(), kWellCapacity);
}

TEST_F(Wells, ResetsEmptyTheTablesAndKeepOrRestoreTheSettings) {
  well_factor_set(3.0f);
  well_sbfar_set(1.0f);
  EXPECT_EQ(well_sbfar(), 200.0f);
  well_maq_computed_heads_set(true);
  ASSERT_TRUE(well_put(1, 1, kWellGiven, PointDp(0, 0), 0.3, 1.0, codes("[x]").data()));
  well_changed_set(false);
  well_reset_tables();
  EXPECT_EQ(well_count(), 0);
  EXPECT_EQ(well_total_given(), 0);
  EXPECT_EQ(well_label(1), std::string(16, ' '));
  EXPECT_EQ(well_factor(), 3.0f);
  EXPECT_EQ(well_sbfar(), 200.0f);
  EXPECT_TRUE(well_maq_computed_heads());
  EXPECT_FALSE(well_changed_get());
  well_reset();
  EXPECT_EQ(well_factor(), 1.0f);
  EXPECT_EQ(well_sbfar(), 400.0f);
  EXPECT_FALSE(well_maq_computed_heads());
  EXPECT_TRUE(well_changed_get());
  EXPECT_EQ(well_changed_count(), 0);
}

TEST_F(Wells, MarksAndLayoutRecordsFollowTheDrawSwitch) {
  aquifer_check_layer(2);
  ASSERT_TRUE(well_put(1, 1, kWellGiven, PointDp(100, -20), 0.3, 1.0, codes("").data()));
  ASSERT_TRUE(well_put(1, 1, kWellHead, PointDp(2.5, 3.0), 0.3, 1.0, codes("").data()));
  ASSERT_TRUE(well_put(1, 2, kWellMultiAquifer, PointDp(-7, 0), 0.3, 1.0, codes("").data()));
  ASSERT_TRUE(well_put_transient(1, PointDp(0.125, 1e4), 0.3, 1.0, 0.0, 0.1, codes("").data()));
  ASSERT_TRUE(well_put(2, 1, kWellGiven, PointDp(55, 55), 0.3, 1.0, codes("").data()));

  Canvas& canvas = console_canvas();
  canvas.markers.clear();
  well_draw(1);
  ASSERT_EQ(canvas.markers.size(), 4u);
  EXPECT_EQ(canvas.markers[0].x, 100.0);
  EXPECT_EQ(canvas.markers[1].x, 2.5);
  EXPECT_EQ(canvas.markers[2].x, -7.0);
  EXPECT_EQ(canvas.markers[3].y, 1e4);

  const std::string path = ::testing::TempDir() + "well_layout.txt";
  constexpr int kUnit = 42;
  ASSERT_EQ(unit_open(kUnit, path, UnitForm::formatted, UnitStatus::replace), 0);
  well_layout_records(1, kUnit);
  well_draw_on_set(false);
  well_layout_records(1, kUnit);
  unit_close(kUnit);
  std::ifstream in(path);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::remove(path.c_str());
  EXPECT_EQ(text,
            "\"disch.spec.well\" \"\" 1\n  1.000000000000000D+02 -2.000000000000000D+01\n"
            "\"head  spec.well\" \"\" 1\n  2.500000000000000D+00  3.000000000000000D+00\n"
            "\"multi-aquifer well\" \"\" 1\n -7.000000000000000D+00  0.000000000000000D+00\n"
            "\"transient well\" \"\" 1\n  1.250000000000000D-01  1.000000000000000D+04\n");
  canvas.markers.clear();
  well_draw(1);
  EXPECT_TRUE(canvas.markers.empty());
}

}  // namespace
