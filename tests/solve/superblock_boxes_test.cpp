// The wells and line-sinks in the superblock boxes: near lists and their
// limits, far elements in the series in proportion to their strengths, the
// line-sink series against the line-sink itself, layers, the families
// without boxes, and the box tables of the solution file.
#include <cmath>
#include <complex>
#include <numbers>
#include <string>

#include "arel/arel.h"
#include "doublets/doublets.h"
#include "framework/core_state.h"
#include "framework/field.h"
#include "framework/point_sink_expansion.h"
#include "given/reference.h"
#include "linesinks/linesinks.h"
#include "numeric/numeric.h"
#include "solve/element_boxes.h"
#include "solve/superblock_fixture.h"
#include "wells/wells.h"

namespace {

PointDp widen(PointSp z) { return PointDp(z.real(), z.imag()); }

using SuperblockBoxes = SuperblockTest;
constexpr double kPi = std::numbers::pi;
constexpr double kS = 0.15915494309189535;

// The coefficients of (box, layer 1) after a build, `terms` of them.
std::vector<PointDp> coefficients(int box, int terms = 20) {
  std::vector<PointDp> c(terms);
  EXPECT_TRUE(sblock_coefficients_get(box, 1, c.data()));
  return c;
}

void init_quietly() {
  sblock_init();
  core_output_take();
}

TEST_F(SuperblockBoxes, TheEleventhWellNearABoxStopsTheBuild) {
  build_grid(0, 0, 100, 100, 4);
  // Radius 0.3 and the default far factor 400: near every box within 120.
  for (int i = 0; i < 10; ++i) add_given_well(5.0 + i, 5.0, 10.0);
  sblock_init();
  EXPECT_EQ(core_output_take().find("+++"), std::string::npos);
  EXPECT_TRUE(sblock_in_use());
  add_given_well(20.0, 5.0, 10.0);
  sblock_init();
  const std::string out = core_output_take();
  EXPECT_NE(out.find("+++THE NUMBER OF WELLS IN BOX NR    1 EXCEEDS THE MAXIMUMOF   10+++\n"), std::string::npos);
  // Box 1 of layer 1 was the first: the build stopped there.
  EXPECT_EQ(out.find("LAYER    2"), std::string::npos);
  EXPECT_FALSE(sblock_in_use());
  // The direct sums serve meanwhile: all eleven wells count.
  const PointDp z(60.1, 70.3);
  sblock_switch_off();
  const PointDp off = field_omega_dp(1, z);
  sblock_set_on(true);
  EXPECT_EQ(field_omega_dp(1, z), off);
}

TEST_F(SuperblockBoxes, TheInfinityBoxTakesAnyNumberOfWells) {
  build_grid(0, 0, 100, 100, 4);
  well_sbfar_set(0.1f);  // far factor 20, d = 6
  for (int i = 0; i < 40; ++i) add_given_well(300.0 + 10.0 * i, -200.0, 5.0);
  init_quietly();
  EXPECT_TRUE(sblock_in_use());
  NearBoxTables t;
  well_box_tables_get(t);
  EXPECT_EQ(t.count[17][0], 40);
  EXPECT_EQ(t.count[17][1], 40);
  EXPECT_EQ(t.infinity[40], 40);
  EXPECT_EQ(t.count[1][0], 0);
}

TEST_F(SuperblockBoxes, AFarWellAddsItsSeriesTimesItsDischarge) {
  build_grid(0, 0, 100, 100, 4);
  well_sbfar_set(0.1f);  // d = 6: far from box 1, near box 11
  const PointDp zw(70.0, 60.0);
  add_given_well(zw.real(), zw.imag(), 25.0, 0.5);
  init_quietly();
  const PointSp c1 = sblock_box_centre(1);
  PointDp unit[21];
  sblock_local_expansion_point(20, PointDp(kS, 0), PointDp(-kS * std::log(0.5), 0), PointDp(c1.real(), c1.imag()), zw,
                               unit, sblock_box_radius());
  std::vector<PointDp> c = coefficients(1);
  for (int k = 0; k < 20; ++k) EXPECT_NEAR(std::abs(c[k] - 25.0 * unit[k]), 0.0, 1e-12 * (1 + std::abs(c[k]))) << k;
  // Not listed with box 1: its box sum is zero there.
  EXPECT_EQ(well_omega_box(1, 1, PointDp(10, 10)), PointDp());
  // Listed with box 11, whose sum is the well itself.
  const PointSp z(60, 55);
  const PointDp at(60, 55);
  EXPECT_EQ(well_omega_box(11, 1, at), widen(25.0f * well_omega_unit(z, 1)));
  EXPECT_EQ(well_discharge_box(11, 1, at), widen(25.0f * well_discharge_unit(z, PointSp(70, 60), 0.5f)));
  // Twice the discharge, twice the series.
  well_discharge_set(1, 50.0f);
  init_quietly();
  const std::vector<PointDp> c2 = coefficients(1);
  for (int k = 0; k < 20; ++k) EXPECT_NEAR(std::abs(c2[k] - 2.0 * c[k]), 0.0, 1e-12 * (1 + std::abs(c[k])));
}

TEST_F(SuperblockBoxes, TheEleventhLinesinkNearABoxStopsTheBuild) {
  build_grid(0, 0, 100, 100, 4);
  for (int i = 0; i < 10; ++i) add_linesink(kLinesinkGiven, 2.0f + i, 2.0f, 2.5f + i, 3.0f, 1.0f);
  init_quietly();
  EXPECT_TRUE(sblock_in_use());
  add_linesink(kLinesinkGiven, 14.0f, 2.0f, 14.5f, 3.0f, 1.0f);
  sblock_init();
  EXPECT_NE(core_output_take().find("+++THE NUMBER OF LINESINKS IN BOX NR    1 EXCEEDS THE MAXIMUMOF   10+++\n"),
            std::string::npos);
  EXPECT_FALSE(sblock_in_use());
}

TEST_F(SuperblockBoxes, AFarLinesinkAddsItsSeriesTimesItsStrength) {
  build_grid(0, 0, 100, 100, 4);
  add_linesink(kLinesinkGiven, 80.0f, 70.0f, 90.0f, 75.0f, 2.0f);
  init_quietly();
  PointDp unit[21];
  linesink_unit_coefficients(1, false, sblock_box_centre(1), sblock_box_radius(), 20, unit);
  const std::vector<PointDp> c = coefficients(1);
  for (int k = 0; k < 20; ++k) EXPECT_NEAR(std::abs(c[k] - 2.0 * unit[k]), 0.0, 1e-6 * (1 + std::abs(c[k]))) << k;
  EXPECT_EQ(linesink_omega_box(1, 1, PointDp(10, 10)), PointDp());
  // The infinity box: the leading coefficient grows by sigma s L (the
  // element's discharge sigma L over 2 pi) for every far line-sink.
  const int infinity = sblock_box_count_all();
  const double length = std::abs(PointDp(10, 5));
  add_linesink(kLinesinkGiven, 45.0f, 45.0f, 55.0f, 50.0f, 3.0f);
  linesink_strength_set(1, 0.0f);
  init_quietly();
  EXPECT_NEAR(coefficients(infinity)[0].real(), 3.0 * kS * length, 1e-6);
  EXPECT_NEAR(coefficients(infinity)[0].imag(), 0.0, 1e-12);
  // Strength 0 adds nothing: box 1 holds the second line-sink alone.
  linesink_unit_coefficients(2, false, sblock_box_centre(1), sblock_box_radius(), 20, unit);
  const std::vector<PointDp> only_second = coefficients(1);
  for (int k = 0; k < 20; ++k) EXPECT_NEAR(std::abs(only_second[k] - 3.0 * unit[k]), 0.0, 1e-6 * (1 + std::abs(unit[k])));
}

TEST_F(SuperblockBoxes, OneTermChangesOnlyTheFirstCoefficientAndNoneChangeNothing) {
  build_grid(0, 0, 100, 100, 4);
  add_linesink(kLinesinkGiven, 80.0f, 70.0f, 90.0f, 75.0f, 2.0f);
  PointDp work[51];
  PointDp c[3] = {PointDp(1, 1), PointDp(2, 2), PointDp(3, 3)};
  int error = 0;
  linesink_box_assign(1, 1, sblock_box_centre(1), sblock_box_radius(), sblock_far_radius(), 0, work, c, error);
  EXPECT_EQ(c[0], PointDp(1, 1));
  linesink_box_assign(1, 1, sblock_box_centre(1), sblock_box_radius(), sblock_far_radius(), 1, work, c, error);
  const PointSp zc = sblock_box_centre(1);
  EXPECT_NEAR(std::abs(c[0] - PointDp(1, 1) - 2.0 * PointDp(linesink_omega_unit(zc, PointSp(80, 70), PointSp(90, 75)))),
              0.0, 1e-6);
  EXPECT_EQ(c[1], PointDp(2, 2));
  EXPECT_EQ(error, 0);
}

TEST_F(SuperblockBoxes, LinesinkSeriesReproduceTheLinesink) {
  const PointSp z1(12.0f, -3.0f), z2(20.0f, 4.0f);
  add_linesink(kLinesinkGiven, z1.real(), z1.imag(), z2.real(), z2.imag(), 1.0f);
  // The line-sink's own factor s is single precision; its stream function
  // jumps by L (2 pi s L) across a branch cut.
  const double sl = double(kLinesinkStrengthScale) * std::abs(PointDp(8, 7));
  const double jump = 2.0 * kPi * sl;
  // Local series about (0, 0), scale 5, inside the circle of radius 10.
  PointDp local[40];
  linesink_unit_coefficients(1, false, PointSp(0, 0), 5.0, 40, local);
  for (PointSp z : {PointSp(1, 1), PointSp(-4, 2), PointSp(3, -6)}) {
    const PointDp series = num_horner_z(40, local, PointDp(z.real(), z.imag()) / 5.0);
    const PointDp direct(linesink_omega_unit(z, z1, z2));
    EXPECT_NEAR(series.real(), direct.real(), 2e-6);
    const double turns = (series.imag() - direct.imag()) / jump;
    EXPECT_NEAR(turns, std::round(turns), 1e-5);
  }
  // Far series about (0, 0), scale 30, beyond radius 21.
  PointDp far[40];
  linesink_unit_coefficients(1, true, PointSp(0, 0), 30.0, 40, far);
  EXPECT_NEAR(far[0].real(), sl, 1e-12);
  EXPECT_NEAR(std::abs(far[1]), 0.0, 1e-12);
  for (PointSp z : {PointSp(60, 10), PointSp(-40, -35), PointSp(5, 70)}) {
    const PointDp dz(z.real(), z.imag());
    const PointDp series = far[0] * std::log(dz) + num_horner_z(39, far + 1, 30.0 / dz);
    const PointDp direct(linesink_omega_unit(z, z1, z2));
    EXPECT_NEAR(series.real(), direct.real(), 2e-6);
    const double turns = (series.imag() - direct.imag()) / jump;
    EXPECT_NEAR(turns, std::round(turns), 1e-5);
  }
}

// The constant of a far line-sink's box series is its potential at the
// box centre in double precision, with the factor and constant of its
// closed form: for a line-sink of 26 km 50 km out (its potential at the
// centre 4.4e4 a unit of strength, a strength of 2600 making it 1.2e8),
// the single-precision closed form is off by a few of its roundings, which
// differ from box to box.
TEST_F(SuperblockBoxes, AFarLinesinksBoxConstantIsItsPotentialInDoublePrecision) {
  using Cl = std::complex<long double>;
  const PointSp z1(-45898.11f, -13037.12f), z2(-33964.23f, -36026.71f);
  add_linesink(kLinesinkGiven, z1.real(), z1.imag(), z2.real(), z2.imag(), 1.0f);
  const LinesinkShape shape = linesink_shape_of(z1, z2);
  for (const PointSp centre :
       {PointSp(2750.0f, -1500.0f), PointSp(-1250.0f, 2250.0f), PointSp(0.0f, 0.0f), PointSp(30000.0f, 30000.0f)}) {
    PointDp w[4];
    linesink_unit_coefficients(1, false, centre, 353.55, 4, w);
    const Cl a1(z1.real(), z1.imag()), a2(z2.real(), z2.imag()), c(centre.real(), centre.imag());
    const Cl Z = (2.0L * c - a1 - a2) / (a2 - a1);
    const Cl end = (Z + 1.0L) * std::log(Z + 1.0L) - (Z - 1.0L) * std::log(Z - 1.0L);
    const Cl exact = static_cast<long double>(shape.omega_factor) *
                     (end + Cl(shape.omega_constant.real(), shape.omega_constant.imag()) - 2.0L);
    EXPECT_NEAR(w[0].real(), static_cast<double>(exact.real()), 1e-12 * std::abs(exact));
    EXPECT_NEAR(w[0].imag(), static_cast<double>(exact.imag()), 1e-12 * std::abs(exact));
  }
}

TEST_F(SuperblockBoxes, ListsFollowTheLayersAndSumsTakeOnlyTheirLayer) {
  aquifer_check_layer(2);
  build_grid(0, 0, 100, 100, 4);
  ASSERT_TRUE(well_put(2, 1, kWellGiven, PointDp(10, 10), 0.3, 7.0, codes("").data()));
  add_given_well(12, 12, 5.0);
  ASSERT_TRUE(well_put(2, 1, kWellGiven, PointDp(14, 10), 0.3, 3.0, codes("").data()));
  init_quietly();
  NearBoxTables t;
  well_box_tables_get(t);
  EXPECT_EQ(t.count[1][0], 3);
  EXPECT_EQ(t.count[1][1], 1);
  EXPECT_EQ(t.count[1][2], 2);
  EXPECT_EQ(t.list[1][1], 2);  // layer 1 first
  EXPECT_EQ(t.list[1][2], 1);
  EXPECT_EQ(t.list[1][3], 3);
  const PointSp z(20, 20);
  const PointDp at(20, 20);
  EXPECT_EQ(well_omega_box(1, 1, at), widen(5.0f * well_omega_unit(z, 2)));
  // Each term rounded to single precision, the two added in double.
  EXPECT_EQ(well_omega_box(1, 2, at), widen(7.0f * well_omega_unit(z, 1)) + widen(3.0f * well_omega_unit(z, 3)));
  // A layer with nothing near the box: exactly zero.
  EXPECT_EQ(well_omega_box(1, 3, at), PointDp());
  EXPECT_EQ(linesink_omega_box(1, 1, at), PointDp());
  EXPECT_EQ(linesink_discharge_box(1, 2, at), PointDp());
}

// The field with superblocks off, then on, at points in boxes and outside
// the window.
void expect_same_field_on_and_off(double tolerance) {
  const PointDp points[] = {PointDp(12.3, 41.7), PointDp(77.7, 88.1), PointDp(140.2, 50.3), PointDp(-30.1, -20.6)};
  sblock_switch_off();
  PointDp omega[4], w[4];
  for (int i = 0; i < 4; ++i) {
    omega[i] = field_omega_dp(1, points[i]);
    w[i] = field_discharge_dp(1, points[i]);
  }
  sblock_set_on(true);
  ASSERT_TRUE(sblock_in_use());
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(field_omega_dp(1, points[i]).real(), omega[i].real(), tolerance) << i;
    EXPECT_NEAR(std::abs(field_discharge_dp(1, points[i]) - w[i]), 0.0, tolerance) << i;
    // The real part alone (the heads' sum) through the boxes too.
    EXPECT_EQ(field_omega_dp_fn(1, points[i]), field_omega_dp(1, points[i]).real()) << i;
    EXPECT_EQ(field_omega_sp_fn(1, point_sp(points[i])), field_omega_sp(1, point_sp(points[i])).real()) << i;
  }
}

TEST_F(SuperblockBoxes, TransientWellsCountAtTheirModelTime) {
  ref_constant_set(1, 2000.0f);
  add_given_well(50, 50, 20.0);
  ASSERT_TRUE(well_put_transient(1, PointDp(30, 60), 0.3, 80.0, 1.0, 0.001, codes("").data()));
  ASSERT_TRUE(well_put_transient(1, PointDp(200, -50), 0.3, 40.0, 2.0, 0.001, codes("").data()));
  build_grid(0, 0, 100, 100, 4);
  well_sbfar_set(0.1f);
  init_quietly();
  NearBoxTables t;
  well_box_tables_get(t);
  // Neither listed nor expanded: the steady well alone is near box 11.
  EXPECT_EQ(t.count[11][0], 1);
  EXPECT_EQ(t.count[17][0], 0);
  for (double time : {0.5, 1.5, 10.0, 1000.0}) {
    time_set_current(time);
    expect_same_field_on_and_off(1e-4);
  }
}

TEST_F(SuperblockBoxes, DoubletsAndZoneConstantsStayInTheSums) {
  ref_constant_set(1, 500.0f);
  add_given_well(40, 40, 10.0);
  // A doublet of given coefficients.
  ASSERT_TRUE(doublet_add_element(PointDp(20, 20), PointDp(60, 30), 1, 3, 1, 3));
  doublet_coef_set(1, 1, 2.0);
  doublet_coef_set(1, 2, -1.0);
  doublet_coef_set(1, 3, 0.5);
  doublet_build_series();
  // A zone of its own conductivity with a constant.
  const PointDp square[] = {{-50, -50}, {50, -50}, {50, 50}, {-50, 50}};
  const int polygon = bn_store_polygon(square, nullptr, 4, "Z");
  poly_store_finish();
  const int zone = aquifer_add_zone(1, polygon);
  aquifer_put_entry(kConductivity, 1, zone, 2.0, PointDp(0, 0));
  zone_rebuild_entry_lists();
  zone_build_hierarchy();
  mhead_solve_set(true);
  zone_constant_set(zone, 37.0);
  PointDp at;
  zone_constants_potential(at, 1, PointDp(12.3, 41.7));
  ASSERT_EQ(at.real(), 37.0);
  ASSERT_NE(std::abs(doublet_omega_sum(1, PointDp(12.3, 41.7))), 0.0);
  build_grid(0, 0, 100, 100, 4);
  init_quietly();
  expect_same_field_on_and_off(1e-4);
}

TEST_F(SuperblockBoxes, TheFileTablesAreCheckedBeforeTheyAreTaken) {
  aquifer_check_layer(2);
  build_grid(0, 0, 100, 100, 4);
  add_given_well(10, 10, 1.0);
  ASSERT_TRUE(well_put(2, 1, kWellGiven, PointDp(12, 10), 0.3, 1.0, codes("").data()));
  add_linesink(kLinesinkGiven, 10, 20, 12, 20, 1.0f);
  init_quietly();
  NearBoxTables wells, lines;
  well_box_tables_get(wells);
  linesink_box_tables_get(lines);
  EXPECT_TRUE(well_box_tables_set(wells));
  EXPECT_TRUE(linesink_box_tables_set(lines));
  EXPECT_EQ(core_output_take(), "");

  auto refused = [&](void (*spoil)(NearBoxTables&)) {
    NearBoxTables bad = wells;
    spoil(bad);
    EXPECT_FALSE(well_box_tables_set(bad));
    EXPECT_EQ(core_output_take(), "+++THE SUPERBLOCK LISTS OF THE WELLS ON FILE DO NOT FIT THE WELLS+++\n");
  };
  refused([](NearBoxTables& t) { t.list[1][1] = 3; });               // no well 3
  refused([](NearBoxTables& t) { std::swap(t.list[1][1], t.list[1][2]); });  // layers out of order
  refused([](NearBoxTables& t) { t.count[1][0] = 3; });              // the total does not add up
  refused([](NearBoxTables& t) {                                     // eleven near box 1
    t.count[1][0] = 11;
    t.count[1][1] = 11;
  });
  refused([](NearBoxTables& t) { t.count[2][2] = -1; });
  // The tables in force are still the built ones.
  NearBoxTables now;
  well_box_tables_get(now);
  EXPECT_EQ(now.count[1][0], 2);
  EXPECT_EQ(now.list[1][2], 2);

  NearBoxTables bad = lines;
  bad.list[1][1] = 0;
  EXPECT_FALSE(linesink_box_tables_set(bad));
  EXPECT_EQ(core_output_take(), "+++THE SUPERBLOCK LISTS OF THE LINE-SINKS ON FILE DO NOT FIT THE LINE-SINKS+++\n");
}

}  // namespace
