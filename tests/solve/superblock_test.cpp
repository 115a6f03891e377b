// The superblock module: the box grid and its refusals, the box of a point,
// the near and far tests, the far fields against their series, the point-
// sink expansions, the state the field functions rely on, the drawing and
// the solution file's interface.
#include <cmath>
#include <complex>
#include <numbers>
#include <string>

#include "arel/arel.h"
#include "console/canvas.h"
#include "framework/field.h"
#include "framework/point_sink_expansion.h"
#include "given/reference.h"
#include "numeric/numeric.h"
#include "solve/solve.h"
#include "solve/superblock_fixture.h"
#include "wells/wells.h"

namespace {

using Superblock = SuperblockTest;
constexpr double kPi = std::numbers::pi;

// The real parts agree and the imaginary parts agree up to a whole number
// of 2 pi q (the branch of the logarithm).
void expect_same_modulo_branch(PointDp a, PointDp b, double q, double tolerance) {
  EXPECT_NEAR(a.real(), b.real(), tolerance);
  const double turns = (a.imag() - b.imag()) / (2.0 * kPi * q);
  EXPECT_NEAR(turns, std::round(turns), tolerance);
}

TEST_F(Superblock, GridOfTheWindowTenBySevenWithFourColumns) {
  build_grid(0, 0, 10, 7, 4);
  EXPECT_EQ(sblock_columns(), 4);
  EXPECT_EQ(sblock_rows(), 3);  // 7 / 2.5 = 2.8, rounded up
  EXPECT_EQ(sblock_box_count(), 12);
  EXPECT_EQ(sblock_box_count_all(), 13);
  EXPECT_FLOAT_EQ(sblock_box_size(), 2.5f);
  EXPECT_FLOAT_EQ(sblock_box_radius(), 1.7677670f);
  EXPECT_FLOAT_EQ(sblock_far_radius(), 6.25f);  // half the diagonal of 10 by 7.5
  float x1, y1, x2, y2;
  sblock_window_get(x1, y1, x2, y2);
  EXPECT_EQ(x2, 10.0f);
  EXPECT_EQ(y2, 7.5f);
  // Row by row from the lower left; the infinity box at the window centre.
  EXPECT_EQ(sblock_box_centre(1), PointSp(1.25f, 1.25f));
  EXPECT_EQ(sblock_box_centre(4), PointSp(8.75f, 1.25f));
  EXPECT_EQ(sblock_box_centre(5), PointSp(1.25f, 3.75f));
  EXPECT_EQ(sblock_box_centre(12), PointSp(8.75f, 6.25f));
  EXPECT_EQ(sblock_box_centre(13), PointSp(5.0f, 3.75f));
  EXPECT_TRUE(sblock_get_on());
  // The grid alone is not enough for the field functions.
  EXPECT_FALSE(sblock_in_use());
  sblock_init();
  EXPECT_TRUE(sblock_in_use());
}

TEST_F(Superblock, AVeryWideWindowKeepsItsFarRadiusAndSeriesFinite) {
  // 1e30 wide: the squared sides pass single precision, the radius does not.
  ASSERT_TRUE(sblock_nterms_set(5));
  build_grid(-1e30f, 100.0f, -250.0f, 320.0f, 9);
  const float r = sblock_far_radius();
  ASSERT_TRUE(std::isfinite(r));
  // Nine boxes of 1e30/9 across, one row of one box high.
  float x1, y1, x2, y2;
  sblock_window_get(x1, y1, x2, y2);
  EXPECT_NEAR(r, 0.5 * std::hypot(double(x2) - x1, double(y2) - y1), 1e-6 * r);
  EXPECT_NEAR(double(y2) - y1, 1e30 / 9, 1e23);
  const PointDp c[5] = {{1.0, 0.0}, {0.5, 0.1}, {0.25, 0.0}, {0.1, -0.1}, {0.05, 0.0}};
  ASSERT_TRUE(sblock_coefficients_set(sblock_box_count_all(), 1, c));
  const PointSp far = sblock_omega_far(sblock_box_count_all(), 1, PointSp(0.0f, -40.0f));
  EXPECT_TRUE(std::isfinite(far.real()) && std::isfinite(far.imag()));
}

TEST_F(Superblock, TheBuildReportsTheMovedCorner) {
  ASSERT_TRUE(sblock_window_set(0, 0, 10, 7));
  sblock_columns_set(4);
  int error = 1;
  sblock_build_grid(error);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(core_output_take(),
            "THE COORDINATES OF THE UPPER RIGHT CORNER OF THE BOX WINDOW\n"
            "ARE      10.00000      7.50000\n");
}

struct Refusal {
  float x2, y2;
  int columns;
  const char* line;
};

TEST_F(Superblock, GridsThatPassTheTablesAreRefusedAndEmptied) {
  const Refusal cases[] = {
      {10, 10, 11, "+++THE TOTAL NUMBER OF BOXES  121 EXCEEDS THE MAXIMUM OF  100\n"},
      {110, 5, 11, "+++THE NUMBER OF BOX COLUMNS   11 EXCEEDS THE MAXIMUM OF   10+++\n"},
      {10, 110, 1, "+++THE NUMBER OF BOX ROWS   11 EXCEEDS THE MAXIMUM OF   10+++\n"},
      // So thin that the row count would pass an integer.
      {1, 1.0e12f, 1, "+++THE TOTAL NUMBER OF BOXES  101 EXCEEDS THE MAXIMUM OF  100\n"},
  };
  for (const Refusal& c : cases) {
    build_grid(0, 0, 100, 100, 4);
    sblock_init();
    core_output_take();
    ASSERT_TRUE(sblock_window_set(0, 0, c.x2, c.y2));
    sblock_columns_set(c.columns);
    int error = 0;
    sblock_build_grid(error);
    EXPECT_EQ(error, -1);
    EXPECT_EQ(core_output_take(), c.line);
    EXPECT_EQ(sblock_box_count(), 0);
    EXPECT_EQ(sblock_columns(), 0);
    EXPECT_EQ(sblock_rows(), 0);
    EXPECT_EQ(sblock_columns_requested(), 0);
    EXPECT_FALSE(sblock_in_use());
    EXPECT_EQ(sblock_box_of_point(PointSp(1, 1)), 1);
  }
  // Exactly the tables: ten by ten.
  build_grid(0, 0, 10, 10, 10);
  EXPECT_EQ(sblock_box_count(), 100);
}

TEST_F(Superblock, NoColumnsKeepThePreviousGrid) {
  build_grid(0, 0, 10, 7, 4);
  for (int columns : {0, -3}) {
    sblock_columns_set(columns);
    int error = 0;
    sblock_build_grid(error);
    EXPECT_EQ(error, -1);
    EXPECT_EQ(core_output_take(), "+++THE NUMBER OF BOXES MUST BE POSITIVE+++\n");
    EXPECT_EQ(sblock_box_count(), 12);
  }
}

TEST_F(Superblock, ANegativeAreaIsRefusedAndTheWindowStays) {
  ASSERT_TRUE(sblock_window_set(1, 2, 3, 4));
  EXPECT_FALSE(sblock_window_set(10, 0, 5, 5));
  EXPECT_FALSE(sblock_window_set(0, 0, 5, 0));
  EXPECT_EQ(core_output_take(), "+++THE WINDOW DEFINES A NEGATIVE AREA TO BE BOXED; PLEASE RE-ENTER+++\n"
            "+++THE WINDOW DEFINES A NEGATIVE AREA TO BE BOXED; PLEASE RE-ENTER+++\n");
  float x1, y1, x2, y2;
  sblock_window_get(x1, y1, x2, y2);
  EXPECT_EQ(x1, 1.0f);
  EXPECT_EQ(y2, 4.0f);
}

TEST_F(Superblock, ANegativeToleranceIsAFractionOfThePlotWindowDiagonal) {
  plot_window_set(0, 0, 300, 400);
  sblock_tolerance_set(-0.01f);
  build_grid(0, 0, 10, 10, 2);
  EXPECT_FLOAT_EQ(sblock_tolerance(), 5.0f);
  // Half a box (2.5) plus 5: the point 7 beyond the first column's centre
  // still belongs to it.
  EXPECT_EQ(sblock_box_of_point(PointSp(9.9f, 2.5f)), 1);
}

TEST_F(Superblock, BoxOfAPoint) {
  build_grid(0, 0, 10, 7, 4);
  EXPECT_EQ(sblock_box_of_point(PointSp(1, 1)), 1);
  EXPECT_EQ(sblock_box_of_point(PointSp(9, 7)), 12);
  EXPECT_EQ(sblock_box_of_point(PointSp(6, 4)), 7);
  // On the border of boxes 6, 7, 10 and 11: the lower column and row.
  EXPECT_EQ(sblock_box_of_point(PointSp(5, 5)), 6);
  // Outside the window, on any side: the infinity box.
  for (PointSp z : {PointSp(-1, 3), PointSp(11, 3), PointSp(5, -0.5f), PointSp(5, 7.6f)})
    EXPECT_EQ(sblock_box_of_point(z), 13);
  // The tolerance reaches just past the window.
  EXPECT_EQ(sblock_box_of_point(PointSp(10.000005f, 3)), 8);
}

TEST_F(Superblock, PointElementsNearAndFar) {
  build_grid(0, 0, 100, 100, 4);  // side 25, r = 17.68, window radius 50
  const float r = sblock_box_radius();
  // Box 1 at (12.5, 12.5): far beyond r + d.
  EXPECT_TRUE(sblock_point_is_far(1, PointSp(12.5f + r + 10.01f, 12.5f), 10.0f, 1.0f));
  EXPECT_FALSE(sblock_point_is_far(1, PointSp(12.5f + r + 9.99f, 12.5f), 10.0f, 1.0f));
  EXPECT_FALSE(sblock_point_is_far(1, PointSp(12.5f, 12.5f), 10.0f, 1.0f));
  const int infinity = sblock_box_count_all();
  // The infinity box: well inside the window.
  EXPECT_TRUE(sblock_point_is_far(infinity, PointSp(50, 50), 10.0f, 1.0f));
  EXPECT_TRUE(sblock_point_is_far(infinity, PointSp(50, 89.9f), 10.0f, 1.0f));
  EXPECT_FALSE(sblock_point_is_far(infinity, PointSp(50, 90.1f), 10.0f, 1.0f));
  EXPECT_FALSE(sblock_point_is_far(infinity, PointSp(150, 50), 10.0f, 1.0f));
  // Inside the window shrunk by d, but in its corner: the series about the
  // centre would not converge at points just outside the window's sides,
  // which are nearer the centre than the element.
  EXPECT_FALSE(sblock_point_is_far(infinity, PointSp(85, 85), 10.0f, 1.0f));
}

TEST_F(Superblock, LineElementsNearAndFar) {
  build_grid(0, 0, 100, 100, 4);
  const float r = sblock_box_radius();
  // Box 1: the mid-point beyond r + f L.
  const float x = 12.5f + r + 20.0f;
  EXPECT_TRUE(sblock_segment_is_far(1, PointSp(x + 0.1f, 10), PointSp(x + 0.1f, 20), 2.0f, 10.0f));
  EXPECT_FALSE(sblock_segment_is_far(1, PointSp(x - 0.1f, 10), PointSp(x - 0.1f, 20), 2.0f, 10.0f));
  // A small far factor still keeps the element out of the box's circle.
  const float y = 12.5f + r + 5.0f;
  EXPECT_FALSE(sblock_segment_is_far(1, PointSp(12.5f, y - 0.1f - 5), PointSp(12.5f, y - 0.1f + 5), 0.1f, 10.0f));
  EXPECT_TRUE(sblock_segment_is_far(1, PointSp(12.5f, y + 0.1f - 5), PointSp(12.5f, y + 0.1f + 5), 0.1f, 10.0f));
}

TEST_F(Superblock, LineElementsAndTheInfinityBoxOfATallWindow) {
  // 20 wide, 100 high (five boxes of 20 each way: one column, five rows):
  // the test region is the centred 20 by 20 square shrunk by 2d.
  build_grid(0, 0, 20, 100, 1);
  const int infinity = sblock_box_count_all();
  EXPECT_EQ(sblock_box_centre(infinity), PointSp(10, 50));
  // L = 2, f = 1: 2d = 4; the square from 4 to 16 and 44 to 56.
  EXPECT_TRUE(sblock_segment_is_far(infinity, PointSp(9, 50), PointSp(11, 50), 1.0f, 2.0f));
  EXPECT_TRUE(sblock_segment_is_far(infinity, PointSp(9, 53), PointSp(11, 53), 1.0f, 2.0f));
  // Inside the window, but outside the centred square.
  EXPECT_FALSE(sblock_segment_is_far(infinity, PointSp(9, 70), PointSp(11, 70), 1.0f, 2.0f));
  EXPECT_FALSE(sblock_segment_is_far(infinity, PointSp(14, 50), PointSp(16, 50), 1.0f, 2.0f));
}

// A window of 0..100 with 4 columns and the given number of terms, its
// coefficients of (box, layer 1) set to `c`.
void with_coefficients(int box, int terms, const PointDp* c) {
  ASSERT_TRUE(sblock_nterms_set(terms));
  ASSERT_TRUE(sblock_window_set(0, 0, 100, 100));
  sblock_columns_set(4);
  int error = 0;
  sblock_build_grid(error);
  ASSERT_TRUE(sblock_coefficients_set(box, 1, c));
}

TEST_F(Superblock, OneTermIsAConstantOrALogarithm) {
  const PointDp c0(3.0, -0.5);
  with_coefficients(6, 1, &c0);
  EXPECT_EQ(sblock_omega_far(6, 1, PointSp(40, 30)), PointSp(3.0f, -0.5f));
  EXPECT_EQ(sblock_discharge_far(6, 1, PointSp(40, 30)), PointSp());
  with_coefficients(17, 1, &c0);
  const PointSp z(130, 90);
  const PointDp dz = PointDp(130, 90) - PointDp(50, 50);
  const PointDp omega = c0 * std::log(dz);
  const PointDp w = -c0 / dz;
  EXPECT_NEAR(std::abs(PointDp(sblock_omega_far(17, 1, z)) - omega), 0.0, 1e-6);
  EXPECT_NEAR(std::abs(PointDp(sblock_discharge_far(17, 1, z)) - w), 0.0, 1e-8);
  // No value at the centre itself (only a grid without boxes sends a point
  // there): zero, not a NaN.
  EXPECT_EQ(sblock_omega_far(17, 1, PointSp(50, 50)), PointSp());
  EXPECT_EQ(sblock_discharge_far(17, 1, PointSp(50, 50)), PointSp());
}

TEST_F(Superblock, FarDischargeIsMinusTheDerivativeOfTheFarPotential) {
  PointDp c[12];
  for (int k = 0; k < 12; ++k) c[k] = PointDp(std::cos(1.7 * k), std::sin(0.9 * k + 1)) / (1.0 + k);
  const struct {
    int box;
    PointSp z;
  } cases[] = {{6, PointSp(31, 42)}, {6, PointSp(47, 26)}, {17, PointSp(140, -20)}, {17, PointSp(-60, 75)}};
  for (const auto& k : cases) {
    with_coefficients(k.box, 12, c);
    // Central differences of the potential in double precision, from the
    // series itself.
    const double h = 1e-3;
    auto omega = [&](double dx, double dy) {
      const PointDp zc = PointDp(sblock_box_centre(k.box).real(), sblock_box_centre(k.box).imag());
      const PointDp dz = PointDp(k.z.real() + dx, k.z.imag() + dy) - zc;
      if (k.box <= sblock_box_count()) return num_horner_z(12, c, dz / double(sblock_box_radius()));
      return c[0] * std::log(dz) + num_horner_z(11, c + 1, double(sblock_far_radius()) / dz);
    };
    const PointDp d = (omega(h, 0) - omega(-h, 0)) / (2 * h);
    EXPECT_NEAR(std::abs(PointDp(sblock_omega_far(k.box, 1, k.z)) - omega(0, 0)), 0.0, 1e-5 * std::abs(omega(0, 0)));
    EXPECT_NEAR(std::abs(PointDp(sblock_discharge_far(k.box, 1, k.z)) + d), 0.0, 1e-5 * std::abs(d)) << k.box;
  }
}

TEST_F(Superblock, PointSinkSeriesReproduceTheLogarithm) {
  const PointDp q(0.8, 0.0), a(-1.5, 0.25), zc(10, 20), zs(13, 24);
  PointDp local[30], far[31];
  sblock_local_expansion_point(30, q, a, zc, zs, local, 2.0);
  sblock_far_expansion_point(30, q, a, zc, zs, far, 50.0);
  EXPECT_EQ(local[0], a + q * std::log(zc - zs));
  EXPECT_EQ(far[0], q);
  EXPECT_EQ(far[1], a);
  // Inside the circle through zs (|z - zc| = 5): the local series.
  for (PointDp z : {PointDp(11, 21), PointDp(8, 19), PointDp(10, 22)})
    expect_same_modulo_branch(num_horner_z(30, local, (z - zc) / 2.0), q * std::log(z - zs) + a, q.real(), 1e-6);
  // Outside it: the far series (log term, constant, inverse powers).
  for (PointDp z : {PointDp(40, 0), PointDp(-20, 40), PointDp(10, 60)}) {
    const PointDp value = far[0] * std::log(z - zc) + num_horner_z(29, far + 1, 50.0 / (z - zc));
    expect_same_modulo_branch(value, q * std::log(z - zs) + a, q.real(), 1e-6);
  }
  // One term: the value at the centre; the far form its two leading
  // entries and no inverse power.
  PointDp one[2] = {PointDp(9, 9), PointDp(9, 9)};
  sblock_local_expansion_point(1, q, a, zc, zs, one, 2.0);
  EXPECT_EQ(one[0], local[0]);
  EXPECT_EQ(one[1], PointDp(9, 9));
  PointDp two[3] = {PointDp(9, 9), PointDp(9, 9), PointDp(9, 9)};
  sblock_far_expansion_point(1, q, a, zc, zs, two, 50.0);
  EXPECT_EQ(two[0], q);
  EXPECT_EQ(two[1], a);
  EXPECT_EQ(two[2], PointDp(9, 9));
}

TEST_F(Superblock, TermsAreCappedAtFiftyAndMustBePositive) {
  EXPECT_TRUE(sblock_nterms_set(60));
  EXPECT_EQ(sblock_nterms(), 50);
  EXPECT_EQ(core_output_take(),
            "+++THE NUMBER OF TERMS MUST BE LESS THAN   51;\n"
            "   IT HAS BEEN SET TO                      50 +++\n");
  EXPECT_FALSE(sblock_nterms_set(0));
  EXPECT_FALSE(sblock_nterms_set(-2));
  EXPECT_EQ(sblock_nterms(), 50);
  EXPECT_EQ(core_output_take(), "");
}

TEST_F(Superblock, TheFieldFunctionsUseTheBoxesOnlyWhileTheExpansionsAreComplete) {
  add_given_well(30, 30, 100.0);
  ref_constant_set(1, 500.0f);
  const PointDp z(70.2, 60.3);
  const double direct = field_omega_dp(1, z).real();
  // Switched on without a grid: the direct sums.
  sblock_set_on(true);
  EXPECT_FALSE(sblock_in_use());
  EXPECT_EQ(field_omega_dp(1, z).real(), direct);
  // A grid without expansions: still the direct sums, not a model without
  // its well.
  build_grid(0, 0, 100, 100, 4);
  well_sbfar_set(0.05f);  // far factor 10, d = 3: the well is far from box 15
  EXPECT_EQ(field_omega_dp(1, z).real(), direct);
  sblock_init();
  core_output_take();
  ASSERT_TRUE(sblock_in_use());
  EXPECT_NEAR(field_omega_dp(1, z).real(), direct, 1e-4);
  // A new number of terms, a new grid, the model reset: built again first.
  sblock_nterms_set(21);
  EXPECT_FALSE(sblock_in_use());
  sblock_init();
  EXPECT_TRUE(sblock_in_use());
  build_grid(0, 0, 100, 100, 2);
  EXPECT_FALSE(sblock_in_use());
  sblock_init();
  EXPECT_TRUE(sblock_in_use());
  sblock_defaults();
  EXPECT_FALSE(sblock_get_on());
  EXPECT_FALSE(sblock_in_use());
  EXPECT_EQ(sblock_box_count(), 0);
}

// RETURN builds the grid again; over the window and columns of the present
// grid that is the grid SOLV built its expansions on, and they stay in use.
// A window that does not divide into whole boxes shows it: the first build
// moves its upper right corner, and a second lay-out over the moved window
// would shift the boxes by the rounding of the first.
TEST_F(Superblock, ReturnKeepsTheExpansionsThatSolveBuiltOnTheSameGrid) {
  add_given_well(3.3, 2.2, 100.0);
  core_run("SUPE\nBWIN 0.1 0.2 3.7 2.9\nXBOX 3\nSOLV\nRETU\n");
  ASSERT_TRUE(sblock_get_on());
  EXPECT_TRUE(sblock_in_use());
  float x1, y1, x2, y2;
  sblock_window_get(x1, y1, x2, y2);
  const float corner[2] = {x2, y2};
  core_run("SUPE\nRETU\n");
  EXPECT_TRUE(sblock_in_use());
  sblock_window_get(x1, y1, x2, y2);
  EXPECT_EQ(x2, corner[0]);
  EXPECT_EQ(y2, corner[1]);
  // Other columns or another window: a new grid, on which the expansions
  // that were in use are built again as the command is left.
  const unsigned long revision = solve_model_revision();
  EXPECT_NE(core_run("SUPE\nXBOX 4\nRETU\n").find("--INITIALIZING SUPERBLOCK DATA--"), std::string::npos);
  EXPECT_TRUE(sblock_in_use());
  EXPECT_EQ(sblock_columns(), 4);
  EXPECT_GT(solve_model_revision(), revision);
  core_run("SUPE\nBWIN 0 0 8 8\nRETU\n");
  EXPECT_TRUE(sblock_in_use());
  // After a change of the model the expansions wait for its solve: a new
  // grid then is laid out alone.
  add_given_well(1.1, 1.2, 50.0);
  EXPECT_FALSE(sblock_in_use());
  EXPECT_EQ(core_run("SUPE\nXBOX 2\nRETU\n").find("--INITIALIZING"), std::string::npos);
  EXPECT_TRUE(sblock_get_on());
  EXPECT_FALSE(sblock_in_use());
  EXPECT_EQ(sblock_columns(), 2);
}

// A change of the number of terms, of the columns or of the tolerance
// takes effect as the SUPERBLOCK command is left, where BOXS would have
// taken it: the results are those of the new expansions at once, and a
// result made before (a grid) is of another state.  ON and OFF are
// changes of the results too; BOXS is one whenever it builds.
TEST_F(Superblock, ASettingTakesEffectAsTheCommandIsLeft) {
  regional_model();
  core_run("WIND 0 0 1000 1000\nSUPE\nXBOX 4\nRETU\nSOLV\n");
  core_output_take();
  ASSERT_TRUE(sblock_in_use());
  const PointDp z(812.3, 307.9);
  const auto discharge = [&] { return field_discharge_dp(1, z); };
  const PointDp twenty = discharge();
  for (const char* change : {"TERM 4", "XBOX 5", "TOL 0.01"}) {
    const unsigned long revision = solve_model_revision();
    core_run(std::string("SUPE\n") + change + "\nRETU\n");
    EXPECT_TRUE(sblock_in_use()) << change;
    EXPECT_GT(solve_model_revision(), revision) << change;
    const PointDp at_once = discharge();
    core_run("BOXS\n");
    EXPECT_EQ(discharge(), at_once) << change;
  }
  EXPECT_NE(discharge(), twenty);
  EXPECT_EQ(solve_unsolved_causes(), 0u);
  unsigned long revision = solve_model_revision();
  core_run("BOXS\n");
  EXPECT_GT(solve_model_revision(), revision);
  revision = solve_model_revision();
  core_run("SUPE\nOFF\nRETU\n");
  EXPECT_GT(solve_model_revision(), revision);
  revision = solve_model_revision();
  core_run("SUPE\nRETU\n");
  EXPECT_EQ(solve_model_revision(), revision);
  core_run("SUPE\nON\nRETU\n");
  EXPECT_GT(solve_model_revision(), revision);
  EXPECT_TRUE(sblock_in_use());
  core_output_take();
}

TEST_F(Superblock, InitializationReportsEveryLayer) {
  aquifer_check_layer(2);
  build_grid(0, 0, 10, 7, 4);
  sblock_init();
  const std::string out = core_output_take();
  EXPECT_EQ(out.find("--INITIALIZING SUPERBLOCK DATA--\n"), 0u);
  EXPECT_NE(out.find("  LAYER    1 FOR   13 BOXES\n"), std::string::npos);
  EXPECT_NE(out.find("  LAYER    2 FOR   13 BOXES\n"), std::string::npos);
  EXPECT_NE(out.find("   0 ..........\n  10 ...\n"), std::string::npos);
}

TEST_F(Superblock, DrawingShowsTheGridAndTheCentres) {
  build_grid(0, 0, 10, 7, 4);
  Canvas& canvas = console_canvas();
  for (auto& batch : canvas.batches) batch.clear();
  canvas.markers.clear();
  canvas.open[0] = true;
  sblock_draw();
  EXPECT_TRUE(canvas.batches[0].empty());
  sblock_draw_on_set(true);
  sblock_draw();
  canvas.open[0] = false;
  // The left edge and 4 column lines, the bottom edge and 3 row lines.
  ASSERT_EQ(canvas.batches[0].size(), 9u);
  EXPECT_EQ(canvas.batches[0][0].x1, 0.0f);
  EXPECT_EQ(canvas.batches[0][0].y2, 7.5f);
  EXPECT_EQ(canvas.batches[0][4].x1, 10.0f);
  EXPECT_EQ(canvas.batches[0][5].x2, 10.0f);
  EXPECT_EQ(canvas.batches[0][8].y1, 7.5f);
  EXPECT_EQ(canvas.markers.size(), 12u);
}

TEST_F(Superblock, PolygonAgainstABox) {
  build_grid(0, 0, 100, 100, 4);  // box 6 from 25 to 50 each way, centre 37.5
  bool inside = true, cover = true;
  // Far away: neither, no crossing.
  const PointSp far_square[] = {{200, 200}, {210, 200}, {210, 210}, {200, 210}};
  EXPECT_FALSE(sblock_polygon_vs_box(6, 4, far_square, PointSp(205, 205), 5.0f, 7.1f, inside, cover));
  EXPECT_FALSE(inside || cover);
  // A small square in the box.
  const PointSp small[] = {{36, 36}, {39, 36}, {39, 39}, {36, 39}};
  EXPECT_FALSE(sblock_polygon_vs_box(6, 4, small, PointSp(37.5f, 37.5f), 1.5f, 2.2f, inside, cover));
  EXPECT_TRUE(inside);
  EXPECT_FALSE(cover);
  // A large square around it.
  const PointSp large[] = {{0, 0}, {90, 0}, {90, 90}, {0, 90}};
  EXPECT_FALSE(sblock_polygon_vs_box(6, 4, large, PointSp(45, 45), 45.0f, 63.7f, inside, cover));
  EXPECT_FALSE(inside);
  EXPECT_TRUE(cover);
  // Across the box's right side.
  const PointSp across[] = {{45, 30}, {60, 30}, {60, 40}, {45, 40}};
  EXPECT_TRUE(sblock_polygon_vs_box(6, 4, across, PointSp(52.5f, 35), 5.0f, 9.1f, inside, cover));
  EXPECT_FALSE(inside || cover);
  // An edge on the line of a side but far beyond its end does not cross it.
  const PointSp beyond[] = {{80, 25}, {90, 25}, {90, 15}, {80, 15}};
  EXPECT_FALSE(sblock_polygon_vs_box(6, 4, beyond, PointSp(85, 20), 5.0f, 7.1f, inside, cover));
}

TEST_F(Superblock, TheFileStateTravelsWholeAndIsCheckedOnTheWay) {
  build_grid(0, 0, 10, 7, 4);
  sblock_draw_on_set(true);
  SblockGrid g;
  sblock_grid_get(g);
  // The switch is saved on only with complete expansions behind it.
  EXPECT_FALSE(g.on);
  sblock_init();
  core_output_take();
  PointDp c[20];
  for (int k = 0; k < 20; ++k) c[k] = PointDp(k, -k);
  ASSERT_TRUE(sblock_coefficients_set(13, 1, c));
  sblock_grid_get(g);
  EXPECT_TRUE(g.on);
  EXPECT_EQ(g.nbox, 12);
  EXPECT_EQ(g.nx, 4);
  EXPECT_EQ(g.ny, 3);
  EXPECT_EQ(g.centre[13], PointSp(5, 3.75f));
  EXPECT_EQ(g.column_x[4], 8.75f);
  EXPECT_EQ(g.row_y[3], 6.25f);

  sblock_defaults();
  ASSERT_TRUE(sblock_grid_set(g));
  ASSERT_TRUE(sblock_coefficients_set(13, 1, c));
  EXPECT_TRUE(sblock_in_use());
  EXPECT_TRUE(sblock_draw_on());
  EXPECT_EQ(sblock_box_of_point(PointSp(9, 7)), 12);
  EXPECT_EQ(sblock_columns_requested(), 4);
  PointDp back[20];
  ASSERT_TRUE(sblock_coefficients_get(13, 1, back));
  EXPECT_EQ(back[19], c[19]);
  EXPECT_FALSE(sblock_coefficients_get(14, 1, back));
  EXPECT_FALSE(sblock_coefficients_set(0, 1, c));
  EXPECT_FALSE(sblock_coefficients_set(13, 7, c));
}

struct FileCounts {
  int boxes, columns, rows, terms;
  const char* text;
};

TEST_F(Superblock, CountsOnAFileBeyondTheTablesAreRefused) {
  build_grid(0, 0, 10, 7, 4);
  const FileCounts cases[] = {
      {101, 10, 10, 20, "+++NUMBER OF BOXES,    101 ON FILE IS GREATER THAN MAX OF    100 +++\n"},
      {22, 11, 2, 20, "+++NUMBER OF X-BOXES,     11 ON FILE IS GREATER THAN MAX OF     10 +++\n"},
      {22, 2, 11, 20, "+++NUMBER OF Y-BOXES,     11 ON FILE IS GREATER THAN MAX OF     10 +++\n"},
      {4, 2, 2, 51,
       "+++MAX NUMBER OF TERMS IN TAYLOR SERIES FOR EACH BOX,     51\nIS LARGER THAN THE MAXIMUM OF     50\n"},
      // Counts that fit the tables but do not make a grid.
      {12, 4, 4, 20, "+++THE SUPERBLOCK DATA ON FILE DO NOT FORM A BOX GRID+++\n"},
      {-4, -2, 2, 20, "+++THE SUPERBLOCK DATA ON FILE DO NOT FORM A BOX GRID+++\n"},
      {4, 2, 2, 0, "+++THE SUPERBLOCK DATA ON FILE DO NOT FORM A BOX GRID+++\n"},
  };
  for (const FileCounts& k : cases) {
    SblockGrid g;
    g.nbox = k.boxes;
    g.nx = k.columns;
    g.ny = k.rows;
    g.nterms = k.terms;
    EXPECT_FALSE(sblock_grid_set(g));
    EXPECT_EQ(core_output_take(), k.text);
    // The state is as it was.
    EXPECT_EQ(sblock_box_count(), 12);
    EXPECT_EQ(sblock_nterms(), 20);
  }
  EXPECT_TRUE(sblock_file_counts_check(100, 10, 10, 50));
}

}  // namespace
