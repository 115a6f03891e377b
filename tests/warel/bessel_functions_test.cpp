// The modified Bessel functions against tabulated values and an
// independent implementation, and the shaping of the Bessel term.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "warel/bessel_functions.h"
#include "warel/far_math.h"

namespace {

// Compares four modified Bessel functions, their shaped form and a complex logarithm with values
// obtained by other routes: fixed digits, the standard library, identities and difference
// quotients. Tests that evaluate a shaped term follow one order: the cut-off is stored in a
// BesselShape, bessel_shape then sets its coefficients and the working tables, and only after that
// are terms evaluated or the tables refitted. Each of these tests builds its own shape and tables,
// so no state passes between them.
struct Reference {
  double x, i0, i1, k0, k1;
};

// Values of the functions to 16 digits (tables of the functions).
constexpr Reference kTable[] = {
    {0.1, 1.0025015629340956, 0.05006252604709269, 2.4270690247020166, 9.853844780870606},
    {0.5, 1.0634833707413236, 0.25789430539089636, 0.9244190712276659, 1.6564411200033007},
    {1.0, 1.2660658777520082, 0.5651591039924851, 0.42102443824070834, 0.6019072301972346},
    {2.0, 2.2795853023360673, 1.5906368546373291, 0.11389387274953344, 0.13986588181652243},
    {2.5, 3.2898391440501231, 2.5167162452886984, 0.062347553200366, 0.07389081634774707},
    {5.0, 27.239871823604442, 24.335642142450524, 0.0036910983340425942, 0.004044613445452164},
    {10.0, 2815.716628466254, 2670.988303701255, 1.778006231616917e-05, 1.864877345382558e-05},
    {20.0, 43558282.55955634, 42454973.385127775, 5.741237815336524e-10, 5.883057969557038e-10},
};

// The error is relative to b, so the reference goes second and must not be zero. A result that is
// not a number fails the EXPECT_LT around it, because comparisons with it are false.
double rel(double a, double b) { return std::fabs(a - b) / std::fabs(b); }

TEST(BesselFunctions, MatchTabulatedValuesSmallAndLarge) {
  for (const Reference& r : kTable) {
    EXPECT_LT(rel(bessel_i0(r.x), r.i0), 1e-12) << "I0 at " << r.x;
    EXPECT_LT(rel(bessel_i1(r.x), r.i1), 1e-12) << "I1 at " << r.x;
    EXPECT_LT(rel(bessel_k0(r.x), r.k0), 1e-12) << "K0 at " << r.x;
    EXPECT_LT(rel(bessel_k1(r.x), r.k1), 1e-12) << "K1 at " << r.x;
  }
}

// I1(0) is 0, which rel cannot take as a reference, hence exact equality. K0 and K1 grow without
// bound at zero and have no value to compare.
TEST(BesselFunctions, ExactValuesAtZero) {
  EXPECT_EQ(bessel_i0(0.0), 1.0);
  EXPECT_EQ(bessel_i1(0.0), 0.0);
}

#if defined(__STDCPP_MATH_SPEC_FUNCS__) || defined(__GLIBCXX__)
// The standard library's special functions as an independent check over a
// dense range of arguments, across the switch points 2 and 30.
TEST(BesselFunctions, AgreeWithStandardLibraryToOneInABillion) {
  // Steps of 7 % sample small arguments as densely, in proportion, as large ones, about 129 points
  // in all. The start must be above zero, or the multiplication would never advance x.
  for (double x = 0.01; x < 60.0; x *= 1.07) {
    EXPECT_LT(rel(bessel_k0(x), std::cyl_bessel_k(0.0, x)), 1e-9) << x;
    EXPECT_LT(rel(bessel_k1(x), std::cyl_bessel_k(1.0, x)), 1e-9) << x;
    EXPECT_LT(rel(bessel_i0(x), std::cyl_bessel_i(0.0, x)), 1e-9) << x;
    EXPECT_LT(rel(bessel_i1(x), std::cyl_bessel_i(1.0, x)), 1e-9) << x;
  }
}
#endif

TEST(BesselFunctions, WronskianHoldsEverywhere) {
  // I0 K1 + I1 K0 = 1/x.
  for (double x = 0.05; x < 80.0; x *= 1.3)
    EXPECT_NEAR(x * (bessel_i0(x) * bessel_k1(x) + bessel_i1(x) * bessel_k0(x)), 1.0, 1e-13) << x;
}

TEST(BesselShape, ShapedTermVanishesWithItsSlopeAtTheCutOff) {
  for (double X : {2.0, 4.0, 7.5, 20.0}) {
    BesselShape s;
    s.cutoff = X;
    BesselTables t = bessel_published_tables();
    bessel_shape(s, t);
    EXPECT_NEAR(bessel_shaped_g0(s, X), 0.0, 1e-15);
    EXPECT_NEAR(bessel_shaped_g1(s, X), 0.0, 1e-15);
    // With the slope already zero here, the Laplacian G0'' + G0'/x reduces to the second
    // derivative, so this checks a third condition at the cut-off.
    EXPECT_NEAR(bessel_shaped_laplacian(s, X), 0.0, 1e-15);
    // G1 is minus the derivative of G0, the Laplacian that of G0(r).
    const double x = 0.37 * X, d = 1e-5 * X;
    // The step d scales with the cut-off: for X = 2 the point is 0.74 and d is 2e-5.
    const double dg0 = (bessel_shaped_g0(s, x + d) - bessel_shaped_g0(s, x - d)) / (2 * d);
    EXPECT_NEAR(bessel_shaped_g1(s, x), -dg0, 1e-7 * std::fabs(dg0));
    // Dividing by d * d magnifies rounding: for X = 2, 1e-16 / 4e-10 is about 2.5e-7, so the
    // tolerance below is looser than the one for the slope.
    const double lap = (bessel_shaped_g0(s, x + d) - 2 * bessel_shaped_g0(s, x) + bessel_shaped_g0(s, x - d)) /
                           (d * d) +
                       dg0 / x;
    EXPECT_NEAR(bessel_shaped_laplacian(s, x), lap, 1e-5 * std::fabs(lap));
  }
}

TEST(BesselShape, FoldsTheShapingIntoTheWorkingTables) {
  BesselShape s;
  BesselTables t = bessel_published_tables();
  // The expected value is a float widened to double; the plain double literal differs from it and
  // would fail this exact comparison.
  EXPECT_EQ(t.i0[6], static_cast<double>(0.0045813f));
  bessel_shape(s, t);
  EXPECT_DOUBLE_EQ(t.k0_work[6], t.k0_base[6] + s.a);
  EXPECT_DOUBLE_EQ(t.k0_work[5], t.k0_base[5] + s.b);
  EXPECT_DOUBLE_EQ(t.k0_work[0], t.k0_base[0] + s.shift);
  // Index j stands for the power 2j of x. Taking -x d/dx of a term keeps its power and brings down
  // -2j, hence -12 at index 6 and -10 at index 5.
  EXPECT_DOUBLE_EQ(t.k1_work[6], t.k1_base[6] - 12 * s.a);
  EXPECT_DOUBLE_EQ(t.k1_work[5], t.k1_base[5] - 10 * s.b);
  EXPECT_EQ(t.k0_work[3], t.k0_base[3]);
}

TEST(BesselShape, RefusesDegenerateCutOffsAndPowers) {
  EXPECT_TRUE(bessel_shape_valid(4.0, 6, 5));
  EXPECT_FALSE(bessel_shape_valid(0.0, 6, 5));
  // Equal powers would make the two coefficients multiply the same term, leaving too few unknowns
  // for the conditions at the cut-off.
  EXPECT_FALSE(bessel_shape_valid(4.0, 5, 5));
  // The seven-term tables end at index 6, so a power of 7 has no entry to be folded into.
  EXPECT_FALSE(bessel_shape_valid(4.0, 7, 5));
  // Power 0 is the constant term, which the shift already adjusts.
  EXPECT_FALSE(bessel_shape_valid(4.0, 6, 0));
}

}  // namespace

namespace {

TEST(BesselShape, RefittedTablesFollowTheAccurateShapedTerm) {
  for (double X : {2.0, 4.0}) {
    BesselShape s;
    s.cutoff = X;
    BesselTables t = bessel_published_tables();
    bessel_shape(s, t);
    // The fit takes the shape as bessel_shape left it, so it must come second.
    bessel_fit_tables(s, t);
    double worst0 = 0.0, worst1 = 0.0;
    for (double x = 0.01 * X; x <= X; x += 0.01 * X) {
      worst0 = std::max(worst0, std::fabs(bessel_table_g0(t, x) - bessel_shaped_g0(s, x)));
      // K1 behaves as 1/x near zero, about 50 at x = 0.02, so the error is weighted by x to keep
      // the first points from dominating.
      worst1 = std::max(worst1, std::fabs(bessel_table_g1(t, x) - bessel_shaped_g1(s, x)) * x);
    }
    std::printf("[ figure ] seven-term tables refitted on (0, %g]: G0 within %.1e, x G1 within %.1e\n", X, worst0,
                worst1);
    EXPECT_LT(worst0, 2e-6);
    EXPECT_LT(worst1, 5e-6);
  }
}

// The far forms' logarithm against the library's: its arc tangent within
// a few roundings of pi in every octant, at the eighths where its table
// changes, on the axes and the diagonals (with either zero), and its
// modulus part within a few roundings of |ln |z||, from 1e-3 to 1e7.
TEST(FarMath, LogarithmAndArcTangentKeepDoublePrecision) {
  std::vector<double> angles;
  // The offset of 0.37 of a step keeps these evenly spread angles off the axes.
  for (int k = 0; k < 4000; ++k) angles.push_back(-3.14159265 + 6.2831853 * (k + 0.37) / 4000.0);
  // Tangents 1/32, 3/32 up to 33/32, each nudged by 1e-15 to either side and turned into all four
  // quadrants.
  for (int k = 0; k <= 16; ++k)
    for (double side : {-1e-15, 0.0, 1e-15})
      for (double turn : {0.0, 1.5707963267948966, 3.1415926535897931, -1.5707963267948966})
        angles.push_back(turn + std::atan((k + 0.5) / 16.0) + side);
  double worst_angle = 0.0, worst_modulus = 0.0;
  for (double r : {1e-3, 0.7, 1.0, 1.3, 250.0, 1e7})
    for (double a : angles) {
      const PointDp z = std::polar(r, a);
      // Both logarithms get the same rounded z, so the rounding in std::polar does not count as
      // error.
      const PointDp mine = far_log(z), library = std::log(z);
      worst_angle = std::max(worst_angle, std::fabs(mine.imag() - library.imag()));
      // Near modulus 1 the logarithm is close to zero and a relative error would blow up, so the
      // divisor is at least 1; at 1e7 it is about 16.1.
      worst_modulus = std::max(worst_modulus, std::fabs(mine.real() - library.real()) / std::max(1.0, std::fabs(library.real())));
    }
  std::printf("[ figure ] far forms' logarithm: angle within %.1e, modulus part within %.1e\n", worst_angle,
              worst_modulus);
  EXPECT_LT(worst_angle, 4.0 * 3.1415926535897931 * 0x1p-52);
  EXPECT_LT(worst_modulus, 4.0 * 0x1p-52);
  struct Case {
    double y, x, angle;
  };
  const Case cases[] = {{0.0, 1.0, 0.0},   {-0.0, 1.0, -0.0},  {0.0, -1.0, 3.1415926535897931},
                        {-0.0, -1.0, -3.1415926535897931}, {1.0, 0.0, 1.5707963267948966},
                        {-1.0, 0.0, -1.5707963267948966},  {1.0, 1.0, 0.78539816339744828},
                        {-2.0, -2.0, -2.3561944901923448}, {0.0, 0.0, 0.0}};
  for (const Case& c : cases) {
    EXPECT_NEAR(far_atan2(c.y, c.x), c.angle, 4.0 * 0x1p-52) << c.y << " " << c.x;
    // EXPECT_NEAR cannot tell -0.0 from 0.0, so the sign is compared separately. On the negative x
    // axis the sign of a zero y selects pi or -pi.
    EXPECT_EQ(std::signbit(far_atan2(c.y, c.x)), std::signbit(c.angle)) << c.y << " " << c.x;
  }
}

}  // namespace
