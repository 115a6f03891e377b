// Line-sink influence functions against independent quadratures of the
// distributed well, their far field, their closed form within the far
// circle against the same form in double precision, their ends, and the
// sums (by blocks of both forms, against the unit terms one by one),
// drawing, layout records and conductance factor.
#include <algorithm>
#include <cmath>
#include <complex>
#include <cstring>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

#include "command/units.h"
#include "console/canvas.h"
#include "framework/elements_fixture.h"
#include "framework/field.h"
#include "framework/kernel_variants.h"
#include "given/reference.h"
#include "linesinks/linesink_kernels.h"
#include "linesinks/linesink_switches.h"
#include "linesinks/linesinks.h"
#include "numeric/numeric.h"

namespace {

using LinesinkInfluence = ElementsTest;
constexpr double kPi = std::numbers::pi;
constexpr double kS = 1.0 / (2 * kPi);

// The line-sink as wells of discharge L dt spread along it (midpoint rule
// with many points, double precision): Phi = s L int ln|z - xi| dt and
// W = -s L int dt / (z - xi).
struct Quadrature {
  double phi;
  PointDp w;
};
Quadrature distributed(PointDp z, PointDp z1, PointDp z2) {
  constexpr int kPoints = 20000;
  const double length = std::abs(z2 - z1);
  Quadrature q{0.0, {}};
  for (int k = 0; k < kPoints; ++k) {
    const PointDp xi = z1 + (z2 - z1) * ((k + 0.5) / kPoints);
    q.phi += std::log(std::abs(z - xi));
    q.w -= 1.0 / (z - xi);
  }
  q.phi *= kS * length / kPoints;
  q.w *= kS * length / kPoints;
  return q;
}

uint64_t bits(double v) {
  uint64_t b;
  std::memcpy(&b, &v, sizeof b);
  return b;
}

PointDp unit_omega(PointSp z, PointSp z1, PointSp z2) { return widen(linesink_omega_unit(z, z1, z2)); }
PointDp unit_w(PointSp z, PointSp z1, PointSp z2) { return widen(linesink_discharge_unit(z, z1, z2)); }

TEST_F(LinesinkInfluence, UnitFunctionsAgreeWithTheDistributedWell) {
  const PointSp z1(-20.0f, 10.0f), z2(40.0f, 50.0f);
  for (PointSp z : {PointSp(0, 0), PointSp(10, 40), PointSp(-30, 30), PointSp(45, 45), PointSp(100, -80)}) {
    const Quadrature q = distributed(widen(z), widen(z1), widen(z2));
    EXPECT_NEAR(unit_omega(z, z1, z2).real(), q.phi, 2e-5 * (1 + std::fabs(q.phi))) << z;
    EXPECT_NEAR(std::abs(unit_w(z, z1, z2) - q.w), 0.0, 1e-4 * std::abs(q.w)) << z;
  }
}

TEST_F(LinesinkInfluence, FarFieldIsTheWellAtTheMidPoint) {
  const PointSp z1(0.0f, 0.0f), z2(10.0f, 0.0f);
  const PointDp zm(5.0, 0.0);
  const double sl = kS * 10.0;
  for (double r : {200.0, 1000.0, 5000.0}) {
    // Omega - s L ln(z - zm) falls like s L (L/2)^2 / (6 (z - zm)^2); the
    // single-precision terms (Z +/- 1) ln(Z +/- 1), of size |Z| ln|Z| with
    // |Z| = 2 r / L, cancel to the rest.
    const double big_z = r / 5.0;
    const double tolerance = sl * 25.0 / (6 * r * r) + 1.2e-7 * big_z * (std::log(big_z) + 1) * sl / 2;
    for (double angle : {0.5, 1.7, -2.2}) {
      const PointDp z = zm + std::polar(r, angle);
      const PointSp zs(static_cast<float>(z.real()), static_cast<float>(z.imag()));
      const PointDp expected = sl * std::log(widen(zs) - zm);
      const PointDp omega = unit_omega(zs, z1, z2);
      EXPECT_NEAR(omega.real(), expected.real(), tolerance) << r << " " << angle;
      EXPECT_NEAR(std::remainder(omega.imag() - expected.imag(), 10.0), 0.0, tolerance) << r << " " << angle;
      // W = -s L / (z - zm) up to s L (L/2)^2 / (3 |z - zm|^3); ln(Z - 1)
      // - ln(Z + 1), about -2/Z, is the difference of two logarithms of
      // size ln|Z| in single precision.
      const PointDp w = unit_w(zs, z1, z2);
      EXPECT_NEAR(std::abs(w + sl / (widen(zs) - zm)), 0.0,
                  sl * 25.0 / (3 * r * r * r) + sl / r * 2.4e-7 * big_z * (std::log(big_z) + 1))
          << r;
    }
  }
}

// Within the far circle the potential is the closed form of single
// precision logarithms (lane_math.h's) and the discharge their difference:
// each against the same form in double precision from the rounded point,
// to a few roundings of the terms that are added (the end terms a ln a,
// of size |a| (|ln |a|| + pi), the constant 2 ln(d/2) - 2), at points all
// round the element, close to its ends and on its line from both sides.
TEST_F(LinesinkInfluence, ClosedFormIsWithinRoundingsOfItsTerms) {
  // The end terms' limit is taken where the root of |Z -+ 1|^2 would not
  // exceed kLinesinkEndTerm: the bound of the squares is the root's.
  EXPECT_EQ(kLinesinkEndTermBound, num_sqrt_at_most(kLinesinkEndTerm));
  constexpr double kRounding = 5.96e-8;  // 2^-24
  const PointSp z1(311.25f, -240.5f), z2(344.0f, -197.75f);
  const LinesinkShape s = linesink_shape_of(z1, z2);
  const PointDp d = widen(z2) - widen(z1);
  const double length = std::abs(d);
  const PointDp constant = 2.0 * std::log(d * 0.5) - 2.0;
  double worst_omega = 0.0, worst_w = 0.0;
  int points = 0;
  auto check = [&](PointSp z) {
    float X, Y;
    linesink_local(z.real(), z.imag(), s, X, Y);
    const PointDp Z(X, Y);
    if (linesink_far(PointSp(X, Y))) return;
    ++points;
    const PointDp ap = Z + 1.0, am = Z - 1.0;
    auto term = [&](PointDp a) { return std::abs(a) <= kLinesinkEndTerm ? PointDp() : a * std::log(a); };
    auto size = [&](PointDp a) {
      return std::abs(a) == 0.0 ? 0.0 : std::abs(a) * (std::fabs(std::log(std::abs(a))) + kPi);
    };
    const PointDp exact = kS * length / 2 * (term(ap) - term(am) + constant);
    const double scale = kS * length / 2 * (size(ap) + size(am) + std::abs(constant) + 2.0);
    const double error = std::abs(unit_omega(z, z1, z2) - exact) / (kRounding * scale);
    worst_omega = std::max(worst_omega, error);
    EXPECT_LE(error, 4.0) << z << " Z " << Z;
    if (std::abs(widen(z) - widen(z1)) < 1e-4 || std::abs(widen(z) - widen(z2)) < 1e-4) return;
    const PointDp w_exact = kS * length / d * (std::log(am) - std::log(ap));
    const double w_scale =
        kS * length / std::abs(d) * (std::fabs(std::log(std::abs(am))) + std::fabs(std::log(std::abs(ap))) + 2 * kPi);
    const double w_error = std::abs(unit_w(z, z1, z2) - w_exact) / (kRounding * w_scale);
    worst_w = std::max(worst_w, w_error);
    EXPECT_LE(w_error, 4.0) << z << " Z " << Z;
  };
  const PointDp mid = 0.5 * (widen(z1) + widen(z2));
  for (int i = 0; i < 90; ++i)
    for (double r : {0.02, 0.3, 0.55, 0.9, 1.1, 1.6, 1.99, 2.6, 3.3, 3.98})
      check(point_sp(mid + 0.5 * r * d * std::polar(1.0, 0.0698 * i)));
  for (PointSp end : {z1, z2}) {
    check(end);
    for (double eps : {1e-3, 2e-3, 1e-2})
      for (int i = 0; i < 8; ++i)
        check(end + PointSp(static_cast<float>(eps * std::cos(0.8 * i)), static_cast<float>(eps * std::sin(0.8 * i))));
  }
  // On the element's line and a hair off it, both sides.
  for (int i = 1; i < 20; ++i) {
    const PointDp on = widen(z1) + d * (i / 20.0);
    for (double off : {0.0, 1e-4, -1e-4}) check(point_sp(on + off * PointDp(-d.imag(), d.real()) / length));
  }
  EXPECT_GT(points, 600);
  RecordProperty("worst_omega_roundings", std::to_string(worst_omega));
  RecordProperty("worst_discharge_roundings", std::to_string(worst_w));
}

// The sums take their line-sinks a block at a time, each by the form its
// local coordinate takes: blocks wholly near the point, wholly far, and of
// both (few near, few far, half and half), of consecutive entries and of
// entries between others.  Each sum is strength times the unit function of
// every element added one by one in the same parts, bit for bit, the real
// part alone that of the potential's, the discharge with the point moved
// off the ends it lies on.
TEST_F(LinesinkInfluence, BlockSumsAreTheUnitTermsOfEveryElement) {
  aquifer_check_layer(2);
  const PointSp at(500.3f, -200.2f);
  // Near: within two lengths of the point; far: beyond ten.  A pattern per
  // block of 64: n = near, f = far.
  const std::string blocks[] = {std::string(64, 'n'),
                                std::string(60, 'n') + "ffff",
                                "nnn" + std::string(61, 'f'),
                                [] {
                                  std::string b;
                                  for (int i = 0; i < 32; ++i) b += "nf";
                                  return b;
                                }(),
                                std::string(64, 'f'),
                                "nfnnfff"};
  std::string commands = "LINE\nGIVE\n";
  int k = 0;
  for (const std::string& b : blocks) {
    for (char c : b) {
      const double angle = 0.37 * k, length = 1.0 + 0.01 * (k % 7);
      const double r = c == 'n' ? 0.1 + 0.8 * std::fmod(0.618 * k, 1.0) : 15.0 + 3.0 * (k % 11);
      const PointDp centre = widen(at) + std::polar(r * length, 1.1 * k);
      const PointDp a = centre - 0.5 * std::polar(length, angle), b2 = centre + 0.5 * std::polar(length, angle);
      // Every other element of the last two blocks between those of layer 2.
      const bool between = k >= 5 * 64 - 64 && k % 2 == 0;
      if (between) commands += "LAYE 2\nGIVE\n" + xy(a + 7.0) + " " + xy(b2 + 7.0) + " 1.5\nLAYE 1\nGIVE\n";
      commands += xy(a) + " " + xy(b2) + " " + std::to_string(0.1 * (k % 9) - 0.35) + "\n";
      ++k;
    }
  }
  // An element with an end on the point and one through it.
  commands += xy(widen(at)) + " " + xy(widen(at) + PointDp(0.7, 0.4)) + " 0.8\n";
  commands += xy(widen(at) - PointDp(0.3, 0.3)) + " " + xy(widen(at) + PointDp(0.3, 0.3)) + " -0.6\n";
  ASSERT_EQ(first_error_line(core_run(commands + "RETU\n")), "");
  const LinesinkShape* shape = linesink_shapes();
  std::vector<int> layer1;
  for (int i = 1; i <= linesink_count_of(kLinesinkGiven, 1); ++i)
    layer1.push_back(linesink_list_of(kLinesinkGiven, i, 1));
  ASSERT_EQ(static_cast<int>(layer1.size()), k + 2);
  const PointSp points[] = {at,
                            at + PointSp(0.25f, -0.5f),
                            point_sp(widen(shape[layer1[5]].z1)),
                            point_sp(0.5 * (widen(shape[layer1[9]].z1) + widen(shape[layer1[9]].z2))),
                            at + PointSp(40.0f, 3.0f),
                            at + PointSp(0.7f, 0.4f)};
  for (const PointSp z : points) {
    KernelSums omega, w;
    for (size_t j = 0; j < layer1.size(); j += 64) {
      const int m = static_cast<int>(std::min<size_t>(64, layer1.size() - j));
      float ore[64], oim[64], wre[64], wim[64];
      for (int i = 0; i < m; ++i) {
        const int n = layer1[j + i];
        const PointSp o = linesink_strength(n) * linesink_omega_of(z, shape[n]);
        const PointSp v = linesink_strength(n) * linesink_discharge_of(z, shape[n]);
        ore[i] = o.real(), oim[i] = o.imag(), wre[i] = v.real(), wim[i] = v.imag();
      }
      omega.add(ore, oim, m);
      w.add(wre, wim, m);
    }
    const PointDp sum = linesink_omega_given(1, z);
    EXPECT_EQ(sum, PointDp(omega.total_re(), omega.total_im())) << z;
    EXPECT_EQ(bits(linesink_phi_given(1, z)), bits(sum.real())) << z;
    EXPECT_EQ(linesink_discharge_given(1, z), PointDp(w.total_re(), w.total_im())) << z;
    EXPECT_TRUE(std::isfinite(sum.real()) && std::isfinite(sum.imag()) && std::isfinite(w.total_re())) << z;
  }
}

// Near the origin and far from it, where the guard of 1e-5 is less than a
// rounding of the coordinates (it moved nothing there, and the discharge
// at an end was infinite).
TEST_F(LinesinkInfluence, EndsAreFiniteAndTheCallersPointStays) {
  for (const PointSp o : {PointSp(0.0f, 0.0f), PointSp(311.4429f, 239.9519f), PointSp(-4500.5f, 3200.25f)}) {
    SCOPED_TRACE(o.real());
    const PointSp z1 = o + PointSp(3.0f, 4.0f), z2 = o + PointSp(13.0f, 4.0f);
    for (PointSp end : {z1, z2}) {
      const PointDp at_end = unit_omega(end, z1, z2);
      ASSERT_TRUE(std::isfinite(at_end.real()) && std::isfinite(at_end.imag()));
      // The limit at the end: points closing in from all sides.
      for (double angle : {0.3, 1.5, 2.8, -1.0}) {
        for (double eps : {1e-3, 1e-4}) {
          const PointSp near =
              end + PointSp(static_cast<float>(eps * std::cos(angle)), static_cast<float>(eps * std::sin(angle)));
          EXPECT_NEAR(unit_omega(near, z1, z2).real(), at_end.real(), 2e-3) << eps;
        }
      }
      const PointSp z = end;
      const PointDp w = unit_w(z, z1, z2);
      EXPECT_TRUE(std::isfinite(w.real()) && std::isfinite(w.imag()));
      EXPECT_EQ(z, end);
      for (double eps : {1e-6, 1e-5, 1e-3}) {
        const PointDp w_near = unit_w(end + PointSp(0.0f, static_cast<float>(eps)), z1, z2);
        EXPECT_TRUE(std::isfinite(w_near.real()) && std::isfinite(w_near.imag())) << eps;
      }
    }
  }
  // A point on the first end is evaluated 1e-5 further in +x.
  EXPECT_EQ(linesink_discharge_unit(PointSp(0, 0), PointSp(0, 0), PointSp(10, 0)),
            linesink_discharge_unit(PointSp(1.0e-5f, 0), PointSp(0, 0), PointSp(10, 0)));
}

TEST_F(LinesinkInfluence, StreamFunctionJumpsAcrossTheElementLinearly) {
  const PointSp z1(0.0f, 0.0f), z2(20.0f, 0.0f);
  // Unit strength: the jump is the discharge beyond x, 20 (1 - x / 20).
  for (double x : {2.0, 10.0, 18.0}) {
    const double above = unit_omega(PointSp(static_cast<float>(x), 1e-3f), z1, z2).imag();
    const double below = unit_omega(PointSp(static_cast<float>(x), -1e-3f), z1, z2).imag();
    EXPECT_NEAR(std::fabs(above - below), 20.0 * (1 - x / 20.0), 2e-3) << x;
  }
}

TEST_F(LinesinkInfluence, DischargeIsMinusTheDerivativeOfThePotential) {
  const PointSp z1(-5.0f, -5.0f), z2(5.0f, 8.0f);
  for (PointSp z : {PointSp(7, -3), PointSp(-9, 4), PointSp(0.5f, 6)}) {
    const double h = 0.05;
    auto phi = [&](double dx, double dy) {
      return unit_omega(z + PointSp(static_cast<float>(dx), static_cast<float>(dy)), z1, z2).real();
    };
    const PointDp numeric(-(phi(h, 0) - phi(-h, 0)) / (2 * h), (phi(0, h) - phi(0, -h)) / (2 * h));
    EXPECT_NEAR(std::abs(unit_w(z, z1, z2) - numeric), 0.0, 1e-3) << z;
  }
}

TEST_F(LinesinkInfluence, SumsWeighTheUnitFunctionsByTheStrengths) {
  aquifer_check_layer(2);
  core_run("LINE\nGIVE\n0 0 10 0 2\n0 5 10 5 -1\nHEAD\n20 0 30 0 10\nLAYE 2\nGIVE\n0 0 10 0 7\nRETU\n");
  ASSERT_EQ(linesink_count_get(), 4);
  linesink_strength_set(3, 0.5f);
  const PointSp z(4.0f, -6.0f);
  const PointDp given = 2.0 * unit_omega(z, PointSp(0, 0), PointSp(10, 0)) - unit_omega(z, PointSp(0, 5), PointSp(10, 5));
  EXPECT_NEAR(std::abs(linesink_omega_given(1, z) - given), 0.0, 1e-5);
  EXPECT_NEAR(std::abs(linesink_omega_solved(1, z) - 0.5 * unit_omega(z, PointSp(20, 0), PointSp(30, 0))), 0.0,
              1e-6);
  const PointDp w = 2.0 * unit_w(z, PointSp(0, 0), PointSp(10, 0)) - unit_w(z, PointSp(0, 5), PointSp(10, 5));
  EXPECT_NEAR(std::abs(linesink_discharge_given(1, z) - w), 0.0, 1e-6);
  EXPECT_NEAR(std::abs(linesink_omega_given(2, z) - 7.0 * unit_omega(z, PointSp(0, 0), PointSp(10, 0))), 0.0,
              1e-5);
  // The field functions take them in: given strength in the known part.
  EXPECT_NEAR(std::abs(field_omega_given_dp(1, widen(z)) - linesink_omega_given(1, z)), 0.0, 1e-5);
  EXPECT_EQ(linesink_omega_given(3, z), PointDp());
  EXPECT_EQ(linesink_discharge_solved(3, z), PointDp());
}

TEST_F(LinesinkInfluence, DrawingAndLayoutRecordsFollowTheKinds) {
  core_run("LINE\nMRES\n0 0 1 1 1 2 3 4 5\nHEAD\n100 0 100 50 3\nGIVE\n-2.5 1 3 1e4 1\nRESI\n5 5 6 6 1 2 3\nRETU\n");
  Canvas& canvas = console_canvas();
  for (auto& batch : canvas.batches) batch.clear();
  canvas.open[0] = true;
  linesink_draw(1);
  canvas.open[0] = false;
  ASSERT_EQ(canvas.batches[0].size(), 4u);
  EXPECT_EQ(canvas.batches[0][0].x1, -2.5f);  // given first, then head, resistance, multi-resistance
  EXPECT_EQ(canvas.batches[0][1].y2, 50.0f);
  EXPECT_EQ(canvas.batches[0][3].x2, 1.0f);

  const std::string path = ::testing::TempDir() + "linesink_layout.txt";
  constexpr int kUnit = 43;
  ASSERT_EQ(unit_open(kUnit, path, UnitForm::formatted, UnitStatus::replace), 0);
  linesink_layout_records(1, kUnit);
  linesink_layout_records(2, kUnit);
  unit_close(kUnit);
  std::ifstream in(path);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::remove(path.c_str());
  EXPECT_EQ(text,
            "\"lin-sink given\" \"\" -2\n -2.500000000000000D+00  1.000000000000000D+00\n  3.000000000000000D+00  1.000000000000000D+04\n"
            "\"line-sink head\" \"\" -2\n  1.000000000000000D+02  0.000000000000000D+00\n  1.000000000000000D+02  5.000000000000000D+01\n"
            "\"line-sink resistance\" \"\" -2\n  5.000000000000000D+00  5.000000000000000D+00\n  6.000000000000000D+00  6.000000000000000D+00\n"
            "\"line-sink multi-resis\"  \"\" -2\n  0.000000000000000D+00  0.000000000000000D+00\n  1.000000000000000D+00  1.000000000000000D+00\n");
}

TEST_F(LinesinkInfluence, ConductanceFactorInTheLinearAndTheIterativeForm) {
  // k = 1, H = 10, base 0.  Heads 6 (unconfined) and 14 (confined).
  core_run("LINE\nRESI\n0 0 10 0 4 6 2\nMRES\n0 20 10 20 3 7 14 14 1\n0 40 10 40 3 7 13 14 1\nHEAD\n0 60 10 60 5\nRETU\n");
  ASSERT_EQ(linesink_count_get(), 4);
  EXPECT_FLOAT_EQ(linesink_control_value(1, 1, kLinesinkResistance, kConductanceOnly), 4.0f * 6.0f);
  EXPECT_EQ(linesink_extra_value(1), 6.0f);
  // SEP HEAD equal to HEAD: RES1; below it: RES2.
  EXPECT_FLOAT_EQ(linesink_control_value(1, 2, kLinesinkMultiResistance, kConductanceOnly), 3.0f * 10.0f);
  EXPECT_FLOAT_EQ(linesink_control_value(1, 3, kLinesinkMultiResistance, kConductanceOnly), 7.0f * 10.0f);
  EXPECT_EQ(linesink_control_value(1, 4, kLinesinkHead, kConductanceOnly), 0.0f);
  // Nonlinear with the computed head equal to the stored one: c T(h).
  ref_constant_set(1, 18.0f);  // Phi = 18: h = 6
  linesink_nonlinear_set();
  linesink_extra_value_set(1, 6.0f);
  EXPECT_FLOAT_EQ(linesink_control_value(1, 1, kLinesinkResistance, kConductanceKeepHead), 4.0f * 6.0f);
  // Otherwise the secant slope: (Phi(6) - Phi(5)) / (6 - 5) = 18 - 12.5.
  linesink_extra_value_set(1, 5.0f);
  EXPECT_FLOAT_EQ(linesink_control_value(1, 1, kLinesinkResistance, kConductanceOnly), 4.0f * 5.5f);
  EXPECT_EQ(linesink_extra_value(1), 5.0f);  // kConductanceOnly keeps it
  EXPECT_FLOAT_EQ(linesink_control_value(1, 1, kLinesinkResistance, kConductanceKeepHead), 4.0f * 5.5f);
  EXPECT_EQ(linesink_extra_value(1), 6.0f);  // kConductanceKeepHead moves it on
}

TEST_F(LinesinkInfluence, ConductanceFactorOfHeadsThatSinglePrecisionCannotTellApart) {
  // A confined layer far above its base: k H = 1, base -1000, H = 10, so
  // Phi = (h + 1000) - 5, near 1000, where the potential steps by 6e-5,
  // while a head of 1.5 steps by 1.2e-7.  A previous head one step of the
  // last place above the present one has the same potential: the secant
  // quotient is 0 (it took the resistance out of the condition and left
  // the control listing 0/0), and the slope at the head, T = 1, is taken.
  core_run("AQUI\nBASE -1000\nTHIC 10\nPERM 0.1\nRETU\n"
           "LINE\nRESI\n0 0 10 0 4 1.2 2\nMRES\n0 20 10 20 3 7 1.2 9 1\nRETU\n");
  ASSERT_EQ(linesink_count_get(), 2);
  ref_constant_set(1, 996.5f);  // h = 1.5 at both control points
  linesink_nonlinear_set();
  for (int n : {1, 2}) {
    const PointSp zm = linesink_zmid(n);
    const float phi = field_omega_sp_fn(1, zm);
    const float h = zone_head_of_potential_sp(1, phi, zm);
    ASSERT_FLOAT_EQ(h, 1.5f);
    const float above = std::nextafter(h, 2.0f);
    ASSERT_EQ(zone_potential_of_head_sp(1, above, zm), phi);  // the rounding the case is about
    const int kind = n == 1 ? kLinesinkResistance : kLinesinkMultiResistance;
    const float c = n == 1 ? 4.0f : 7.0f;  // SEP HEAD 1.2 below the head: RES2 of the second
    linesink_extra_value_set(n, above);
    EXPECT_FLOAT_EQ(linesink_control_value(1, n, kind, kConductanceOnly), c * 1.0f) << n;
    linesink_extra_value_set(n, std::nextafter(h, 1.0f));
    EXPECT_FLOAT_EQ(linesink_control_value(1, n, kind, kConductanceKeepHead), c * 1.0f) << n;
    EXPECT_EQ(linesink_extra_value(n), h);
  }
}

}  // namespace
