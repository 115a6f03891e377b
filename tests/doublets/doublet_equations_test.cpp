// The doublets' equations solved through ITER: a circular inhomogeneity in
// uniform flow against its closed form, the jump across a doublet, equal
// properties on both sides, and the accuracy report.
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "doublets/doublet_equations.h"
#include "doublets/doublet_fixture.h"
#include "doublets/doublets.h"
#include "framework/field.h"
#include "numeric/numeric.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

class DoubletEquations : public DoubletTest {
 protected:
  void SetUp() override {
    DoubletTest::SetUp();
    core_run("RESET\nY\n");
    core_output_take();
  }
  void TearDown() override {
    core_run("RESET\nY\n");
    DoubletTest::TearDown();
  }

  // A regular polygon of `sides` vertices on the circle of radius r about
  // the origin, stored as polygon CIRCLE.
  static std::string circle(int sides, double r) {
    std::ostringstream out;
    out.precision(15);
    out << "POLY\nINPU CIRCLE\n";
    for (int i = 0; i < sides; ++i) {
      const double a = 2.0 * kPi * i / sides;
      out << r * std::cos(a) << " " << r * std::sin(a) << "\n";
    }
    out << "RETURN\n";
    return out.str();
  }
  static bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }
};

// Conductivity k1 outside and k2 inside a circle of radius R, thickness H,
// in uniform flow Q0 along x; heads above the top everywhere (confined).
// With T = kH, A = (T1 - T2)/(T1 + T2) and B = 2 Q0/(T1 + T2):
//   outside h = c - (Q0/T1)(x + A R^2 x / r^2),  inside h = c - B x,
// and the discharge inside is uniform, 2 k2/(k1 + k2) Q0.
struct Circle {
  double k1 = 10.0, k2 = 40.0, H = 10.0, R = 50.0, Q0 = 1.0;
  PointDp ref{1000.0, 0.0};
  double href = 100.0;
  double t1() const { return k1 * H; }
  double t2() const { return k2 * H; }
  double a() const { return (t1() - t2()) / (t1() + t2()); }
  double b() const { return 2.0 * Q0 / (t1() + t2()); }
  double outside(PointDp z) const {
    const double r2 = std::norm(z);
    return -(Q0 / t1()) * (z.real() + a() * R * R * z.real() / r2);
  }
  double c() const { return href - outside(ref); }
  double head(PointDp z) const { return std::abs(z) >= R ? c() + outside(z) : c() - b() * z.real(); }
};

TEST_F(DoubletEquations, CircularInhomogeneityInUniformFlowMatchesTheClosedForm) {
  const Circle c;
  const std::string out = core_run("AQUI\nPERM 10\nTHIC 10\nBASE 0\nRETU\n" + circle(64, c.R) +
                                   "AQUI\nPOLY CIRCLE\nPERM 0 0 40\nRETU\nGIVE\nUNIF 1\nRETU\n"
                                   "REFE\n1000 0 100\nRETU\nITER 0.0001 10\n");
  ASSERT_EQ(doublet_count(), 64);
  EXPECT_TRUE(has(out, "DROOTS,DOUBLETS,CURELS         0   384     0"));
  EXPECT_TRUE(has(out, "DOUBLET ITER:MAX ER,AV ER,ACC "));
  EXPECT_FALSE(has(out, "+++MAXIMUM ITERATIONS REACHED"));

  // Inside: uniform discharge 2 k2/(k1 + k2) Q0 = 1.6 along x.
  const double inside = 2.0 * c.k2 / (c.k1 + c.k2) * c.Q0;
  for (PointDp z : {PointDp(0, 0), PointDp(20, 10), PointDp(-25, -20), PointDp(5, 35)}) {
    const PointDp w = field_discharge_dp(1, z);
    EXPECT_NEAR(w.real(), inside, 0.01 * inside) << z;
    EXPECT_NEAR(w.imag(), 0.0, 0.01 * inside) << z;
  }
  // Heads at test points inside and outside, to 1% of the head change that
  // the inhomogeneity brings about across it (Q0 R / T1 = 0.5).
  const double scale = c.Q0 * c.R / c.t1();
  for (PointDp z : {PointDp(0, 0), PointDp(30, 30), PointDp(60, 0), PointDp(-55, 20), PointDp(0, 70),
                    PointDp(120, -80), PointDp(-200, 0), PointDp(40, -10)}) {
    EXPECT_NEAR(field_head_dp(1, z), c.head(z), 0.01 * scale) << z;
  }
}

// Unconfined flow (heads below the top everywhere): Phi = k h^2/2, and the
// continuity of head is the continuity of u = Phi/k = h^2/2, with the flow
// k grad u.  u is the confined solution with k in place of T, so the
// discharge inside is again 2 k2/(k1 + k2) Q0.
TEST_F(DoubletEquations, UnconfinedCircularInhomogeneityMatchesTheClosedForm) {
  const double k1 = 10.0, k2 = 40.0, R = 50.0, Q0 = 1.0;
  const std::string out = core_run("AQUI\nPERM 10\nTHIC 100\nBASE 0\nRETU\n" + circle(48, R) +
                                   "AQUI\nPOLY CIRCLE\nPERM 0 0 40\nRETU\nGIVE\nUNIF 1\nRETU\n"
                                   "REFE\n1000 0 20\nRETU\nITER 1E-5 20\n");
  ASSERT_EQ(doublet_count(), 48);
  EXPECT_FALSE(has(out, "+++MAXIMUM ITERATIONS REACHED"));
  const double inside = 2.0 * k2 / (k1 + k2) * Q0;
  for (PointDp z : {PointDp(0, 0), PointDp(-20, 25), PointDp(30, -5)}) {
    const PointDp w = field_discharge_dp(1, z);
    EXPECT_NEAR(w.real(), inside, 0.01 * inside) << z;
    EXPECT_NEAR(w.imag(), 0.0, 0.01 * inside) << z;
  }
  // u = h^2/2 outside: c - (Q0/k1)(x + A R^2 x/r^2), A = (k1 - k2)/(k1 + k2).
  const double A = (k1 - k2) / (k1 + k2);
  auto u_outside = [&](PointDp z) { return -(Q0 / k1) * (z.real() + A * R * R * z.real() / std::norm(z)); };
  const double c = 0.5 * 20.0 * 20.0 - u_outside({1000.0, 0.0});
  for (PointDp z : {PointDp(60, 10), PointDp(-70, -30), PointDp(0, 55), PointDp(300, 200)}) {
    const double h = std::sqrt(2.0 * (c + u_outside(z)));
    EXPECT_NEAR(field_head_dp(1, z), h, 0.01 * Q0 * R / k1) << z;
  }
}

// A deeper base inside makes the condition nonlinear in the potential:
// the linearised rows take several passes, and the heads then agree on the
// two sides of every control point.
TEST_F(DoubletEquations, ADifferentBaseInsideConvergesOverSeveralPasses) {
  const std::string out = core_run("AQUI\nPERM 10\nTHIC 100\nBASE 0\nRETU\n" + circle(24, 50.0) +
                                   "AQUI\nPOLY CIRCLE\nPERM 0 0 40\nBASE 0 0 -10\nRETU\nGIVE\nUNIF 1\nRETU\n"
                                   "REFE\n1000 0 20\nRETU\nITER 1E-5 20\n");
  ASSERT_EQ(doublet_count(), 24);
  EXPECT_TRUE(has(out, "ITERATION    2"));
  EXPECT_FALSE(has(out, "+++MAXIMUM ITERATIONS REACHED"));
  for (int n = 1; n <= doublet_count(); ++n) {
    for (int j = 1; j <= doublet_ncp(n); j += 5) {
      const PointDp z = doublet_control_point(n, j);
      const PointDp normal = (doublet_z2(n) - doublet_z1(n)) * PointDp(0.0, 1e-7 / doublet_length(n));
      EXPECT_NEAR(field_head_dp(1, z + normal), field_head_dp(1, z - normal), 1e-3) << n << " " << j;
    }
  }
}

// Far downstream the potential of the uniform flow falls below zero: a zone
// there is dry on both sides of its boundary.  (The reference point lies
// outside the zones, so that the layer constant is right from the start.)
TEST_F(DoubletEquations, ControlPointsDryOnBothSidesKeepThePotentialsEqual) {
  const std::string out = core_run(
      "AQUI\nPERM 10\nTHIC 100\nBASE 0\nRETU\n"
      "POLY\nINPU WET\n-20 -20\n20 -20\n20 20\n-20 20\nINPU DRY\n1600 -50\n1700 -50\n1700 50\n1600 50\nRETURN\n"
      "AQUI\nPOLY WET\nPERM 0 0 30\nPOLY DRY\nPERM 1650 0 20\nRETU\nGIVE\nUNIF 1\nRETU\n"
      "REFE\n-100 0 10\nRETU\nITER 1E-3 10\n");
  ASSERT_EQ(doublet_count(), 8);
  EXPECT_FALSE(has(out, "+++MAXIMUM ITERATIONS REACHED"));
  for (int n = 5; n <= 8; ++n) {
    // Each control point asks mu = -DC: the zone constant's jump undone.
    const double dc = doublet_side_props(n).dc;
    EXPECT_NE(dc, 0.0);
    EXPECT_NEAR(doublet_coef(n, 1), -dc, 1e-9 * std::abs(dc)) << n;
    for (int h = 2; h <= doublet_order(n); ++h) EXPECT_NEAR(doublet_coef(n, h), 0.0, 1e-9 * std::abs(dc)) << n;
    for (int j = 1; j <= doublet_ncp(n); ++j) {
      const PointDp z = doublet_control_point(n, j);
      EXPECT_LT(doublet_condition_at_point(1, n, z), 0.0);
    }
  }
  // The wet zone is solved as usual.
  for (int n = 1; n <= 4; ++n) {
    double largest = 0.0;
    for (int h = 1; h <= doublet_order(n); ++h) largest = std::max(largest, std::abs(doublet_coef(n, h)));
    EXPECT_GT(largest, 1.0) << n;
  }
  EXPECT_TRUE(has(out, "DOUBLET ITER:MAX ER,AV ER,ACC "));
}

TEST_F(DoubletEquations, TheJumpAcrossASolvedDoubletIsItsStrength) {
  core_run("AQUI\nPERM 10\nTHIC 10\nBASE 0\nRETU\n" + circle(16, 50.0) +
           "AQUI\nPOLY CIRCLE\nPERM 0 0 40\nRETU\nGIVE\nUNIF 1\nRETU\nREFE\n1000 0 100\nRETU\nITER 0.0001 10\n");
  ASSERT_EQ(doublet_count(), 16);
  int with_strength = 0;
  for (int n = 1; n <= doublet_count(); ++n) {
    const PointDp z1 = doublet_z1(n), z2 = doublet_z2(n);
    // The zone constants (measured-head solving is on) jump by DC across
    // the zone boundary; the doublet adds its own jump mu.
    const double dc = doublet_side_props(n).dc;
    EXPECT_GT(dc, 0.0);
    for (double X : {-0.6, 0.1, 0.7}) {
      const PointDp left = num_line_global({X, 1e-9}, z1, z2), right = num_line_global({X, -1e-9}, z1, z2);
      const double mu = doublet_jump_at_point(n, num_line_global({X, 0.0}, z1, z2));
      const double own = doublet_omega_one(n, left).real() - doublet_omega_one(n, right).real();
      EXPECT_NEAR(own, mu, 1e-7 * (1.0 + std::abs(mu)));
      const double total = field_omega_dp(1, left).real() - field_omega_dp(1, right).real();
      EXPECT_NEAR(total, dc + mu, 1e-7 * (1.0 + std::abs(dc + mu)));
      if (std::abs(mu) > 1e-3) ++with_strength;
      // The heads on the two sides agree although the conductivities differ.
      EXPECT_NEAR(field_head_dp(1, left), field_head_dp(1, right), 1e-3);
    }
  }
  EXPECT_GT(with_strength, 0);
}

// An iteration stops at the first pass whose mean error is within the
// accuracy asked, and not before: with the deeper base inside, the first
// pass leaves a mean error near 0.09 (within ten times 0.01, not within
// 0.01), the second one far below.  An accuracy no pass meets ends with
// the iteration's message after the limit.
TEST_F(DoubletEquations, AnIterationStopsAtTheFirstPassWithinTheAccuracy) {
  core_run("AQUI\nPERM 10\nTHIC 100\nBASE 0\nRETU\n" + circle(24, 50.0) +
           "AQUI\nPOLY CIRCLE\nPERM 0 0 40\nBASE 0 0 -10\nRETU\nGIVE\nUNIF 1\nRETU\nREFE\n1000 0 20\nRETU\n");
  core_output_take();
  struct Case {
    const char* line;
    double accuracy;
    bool met;
  };
  for (const Case& c : {Case{"ITER 0.01 30\n", 0.01, true}, Case{"ITER 1E-6 4\n", 1e-6, false}}) {
    const std::string out = core_run(c.line);
    std::vector<double> means;
    for (size_t at = out.find("DOUBLET ITER:MAX ER,AV ER,ACC "); at != std::string::npos;
         at = out.find("DOUBLET ITER:MAX ER,AV ER,ACC ", at + 1)) {
      std::istringstream row(out.substr(at + 30, out.find('\n', at) - at - 30));
      double largest = 0.0, mean = 0.0, accuracy = 0.0;
      ASSERT_TRUE(row >> largest >> mean >> accuracy) << out;
      EXPECT_DOUBLE_EQ(accuracy, c.accuracy) << c.line;
      means.push_back(mean);
    }
    ASSERT_FALSE(means.empty()) << out;
    EXPECT_EQ(has(out, "+++MAXIMUM ITERATIONS REACHED BEFORE CONVERGING TO DESIRED ACCURACY+++"), !c.met) << out;
    for (size_t k = 0; k + 1 < means.size(); ++k) EXPECT_GT(means[k], c.accuracy) << c.line << " pass " << k + 1;
    EXPECT_EQ(means.back() <= c.accuracy, c.met) << out;
  }
  // The model tells the two apart: its first pass is within ten times 0.01.
  const std::string first = core_run("ZSOL 0.01 1\n");
  const size_t at = first.find("DOUBLET ITER:MAX ER,AV ER,ACC ");
  ASSERT_NE(at, std::string::npos) << first;
  std::istringstream row(first.substr(at + 30));
  double largest = 0.0, mean = 0.0;
  ASSERT_TRUE(row >> largest >> mean);
  EXPECT_GT(mean, 0.01);
  EXPECT_LT(mean, 0.1);
}

TEST_F(DoubletEquations, ReiterationReportsTheDoubletsBeforeItsFirstPass) {
  core_run("AQUI\nPERM 10\nTHIC 10\nBASE 0\nRETU\n" + circle(12, 50.0) +
           "AQUI\nPOLY CIRCLE\nPERM 0 0 40\nRETU\nGIVE\nUNIF 1\nRETU\nREFE\n1000 0 100\nRETU\nITER 0.001 5\n");
  const std::string out = core_run("REIT 0.001 1\n");
  const size_t report = out.find("DOUBLET ITER:MAX ER,AV ER,ACC ");
  const size_t counts = out.find("WELLS,LINE-SINKS,ARELS");
  ASSERT_NE(report, std::string::npos);
  ASSERT_NE(counts, std::string::npos);
  EXPECT_LT(report, counts);
  EXPECT_NE(out.find("DOUBLET ITER:MAX ER,AV ER,ACC ", counts), std::string::npos);
}

TEST_F(DoubletEquations, EqualPropertiesOnBothSidesLeaveTheStrengthsAtZero) {
  const std::string out = core_run("AQUI\nPERM 10\nTHIC 10\nBASE 0\nRETU\n" + circle(12, 50.0) +
                                    "AQUI\nPOLY CIRCLE\nPERM 0 0 10\nRETU\nGIVE\nUNIF 1\nRETU\n"
                                    "REFE\n1000 0 100\nRETU\nITER 0.0001 10\n");
  ASSERT_EQ(doublet_count(), 12);
  for (int n = 1; n <= doublet_count(); ++n)
    for (int h = 1; h <= doublet_order(n); ++h) EXPECT_NEAR(doublet_coef(n, h), 0.0, 1e-12) << n << " " << h;
  EXPECT_TRUE(has(out, "DOUBLET ITER:MAX ER,AV ER,ACC   0.00000E+00  0.00000E+00  1.00000E-04"));
}

TEST_F(DoubletEquations, WithoutDoubletsTheGroupAddsNothing) {
  const std::string out = core_run("REFE\n0 0 10\nRETU\nITER 0.01 3\n");
  EXPECT_TRUE(has(out, "DROOTS,DOUBLETS,CURELS         0     0     0"));
  EXPECT_TRUE(has(out, "SOLVING      1 EQUATIONS"));
  EXPECT_FALSE(has(out, "DOUBLET ITER"));
  EXPECT_EQ(doublet_unknown_count(), 0);
}

}  // namespace
