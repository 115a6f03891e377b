// The point checks of CHECK against the closed form of a well in uniform
// flow: Phi = Q/(2 pi) ln(r/rw) - Q0 x, with k = 1, H = 10 and base 0, so
// that Phi <= k H^2/2 = 50 is unconfined and larger values confined.
#include <cmath>
#include <string>
#include <vector>

#include "check/check_fixture.h"
#include "framework/core_state.h"

namespace {

constexpr double kQ = 100.0, kRw = 0.1, kQ0 = 1.0;
constexpr double kPi = 3.14159265358979323846;

double phi(double x, double y) { return kQ / (2 * kPi) * std::log(std::hypot(x, y) / kRw) - kQ0 * x; }

double head(double x, double y) {
  const double p = phi(x, y);
  if (p <= 0) return 0.0;
  return p <= 50.0 ? std::sqrt(2.0 * p) : (p + 50.0) / 10.0;
}

// W = -dOmega/dz: Qx = -dPhi/dx, Qy = -dPhi/dy.
double qx(double x, double y) { return -kQ / (2 * kPi) * x / (x * x + y * y) + kQ0; }
double qy(double x, double y) { return -kQ / (2 * kPi) * y / (x * x + y * y); }

class PointChecks : public CheckTest {
 protected:
  void SetUp() override {
    CheckTest::SetUp();
    core_run("WELL\nGIVE\n0 0 100 0.1\nRETU\nGIVE\nUNIF 1\nRETU\n");
  }
  // Runs one command in CHECK and returns its lines.
  static std::vector<std::string> check(const std::string& command) {
    return answer(core_run("CHEC\n" + command + "\nRETU\n"), command);
  }
  static std::string xy(double x, double y) { return std::to_string(x) + " " + std::to_string(y); }
};

TEST_F(PointChecks, HeadMatchesTheWellInUniformFlow) {
  struct Point {
    double x, y;
  } points[] = {{0.5, 0.0}, {1.0, 1.0}, {-2.0, 3.0}, {10.0, 0.0}, {-30.0, 20.0}, {25.0, -40.0}};
  bool confined = false, unconfined = false;
  for (const Point& p : points) {
    const std::vector<std::string> lines = check("HEAD " + xy(p.x, p.y));
    ASSERT_FALSE(lines.empty()) << p.x << " " << p.y;
    const std::vector<double> v = numbers(lines.back());
    ASSERT_EQ(v.size(), 4u) << lines.back();
    EXPECT_EQ(v[0], 1.0);
    EXPECT_NEAR(v[1], p.x, 1e-5 * (1 + std::fabs(p.x)));
    EXPECT_NEAR(v[2], p.y, 1e-5 * (1 + std::fabs(p.y)));
    const double h = head(p.x, p.y);
    EXPECT_NEAR(v[3], h, 2e-5 * std::fabs(h)) << "at " << p.x << ", " << p.y;
    (phi(p.x, p.y) > 50.0 ? confined : unconfined) = true;
  }
  // Both branches of the head of a potential were met.
  EXPECT_TRUE(confined);
  EXPECT_TRUE(unconfined);
}

TEST_F(PointChecks, PointsBeyondSinglePrecisionAreRefusedNotEvaluated) {
  // The three-dimensional checks read their point in double precision; a
  // coordinate the single-precision model cannot hold, or one beyond the
  // bound of the commands, gets the module's error, never a head of NaN.
  for (const char* command : {"FWHE 1 1E39 2", "FWHE 1 1 -1E39", "SDIS 1E39 0 1", "DENS 0 1E300 1", "FWHE 1 1E16 2"}) {
    const std::string out = core_run(std::string("CHEC\n") + command + "\nRETU\n");
    EXPECT_NE(out.find("+++ILLEGAL OR MISSING PARAMETERS IN CHECK+++"), std::string::npos) << command << "\n" << out;
    EXPECT_EQ(out.find("NaN"), std::string::npos) << command;
  }
  const std::vector<double> v = numbers(check("FWHE -20 0 3").back());
  ASSERT_EQ(v.size(), 1u);
  EXPECT_NEAR(v[0], head(-20, 0), 2e-5 * head(-20, 0));
}

TEST_F(PointChecks, HeadWithAMeasuredValueGivesTheDifference) {
  const std::vector<std::string> lines = check("HEAD 1 1 8.5");
  const std::vector<double> v = numbers(lines.back());
  ASSERT_EQ(v.size(), 6u);
  const double h = head(1, 1);
  EXPECT_NEAR(v[3], h, 2e-5 * h);
  EXPECT_EQ(v[4], 8.5);
  EXPECT_NEAR(v[5], h - 8.5, 2e-5 * h);
}

TEST_F(PointChecks, OmegaGivesPotentialAndStreamFunction) {
  // Psi = Q/(2 pi) arg(z) - Q0 y.
  const std::vector<double> v = numbers(check("OMEG -3 4").back());
  ASSERT_EQ(v.size(), 5u);
  EXPECT_NEAR(v[3], phi(-3, 4), 1e-5 * phi(-3, 4));
  const double psi = kQ / (2 * kPi) * std::atan2(4.0, -3.0) - kQ0 * 4.0;
  EXPECT_NEAR(v[4], psi, 1e-5 * std::fabs(psi));
}

TEST_F(PointChecks, DischargeAndItsNumericalDerivative) {
  struct Point {
    double x, y;
  } points[] = {{10.0, 5.0}, {-7.0, 3.0}, {4.0, -6.0}, {-20.0, -15.0}};
  for (const Point& p : points) {
    const std::vector<std::string> lines = check("DISC " + xy(p.x, p.y) + " 0.05");
    ASSERT_EQ(lines.size(), 3u);
    const std::vector<double> q = numbers(lines[1]);
    const std::vector<double> approx = numbers(lines[2]);
    ASSERT_EQ(q.size(), 2u);
    ASSERT_EQ(approx.size(), 3u);
    const double size = std::hypot(qx(p.x, p.y), qy(p.x, p.y));
    EXPECT_NEAR(q[0], qx(p.x, p.y), 1e-5 * size) << "at " << p.x << ", " << p.y;
    EXPECT_NEAR(q[1], qy(p.x, p.y), 1e-5 * size);
    // Central differences over 0.05 in single precision: the truncation
    // is of order (0.05 / r)^2, the rounding of the potential (about 60)
    // about 1e-5 / 0.05.
    EXPECT_NEAR(approx[0], q[0], 2e-3 * size) << "at " << p.x << ", " << p.y;
    EXPECT_NEAR(approx[1], q[1], 2e-3 * size);
    EXPECT_FLOAT_EQ(approx[2], 0.05f);
  }
}

TEST_F(PointChecks, DeltaStaysForLaterDiscInLaterVisits) {
  check("DISC 10 5 0.25");
  const std::vector<std::string> lines = check("DISC -7 3");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_NE(lines[2].find("DELTA   2.50000E-01"), std::string::npos) << lines[2];
  // A zero DELTA is refused and changes nothing.
  const std::vector<std::string> refused = check("DISC -7 3 0");
  ASSERT_EQ(refused.size(), 1u);
  EXPECT_EQ(refused[0], "DELTA MUST BE UNEQUAL TO ZERO FOR COMPUTING NUMERICAL DERIVATIVE");
  EXPECT_NE(check("DISC -7 3").back().find("DELTA   2.50000E-01"), std::string::npos);
}

TEST_F(PointChecks, TheModuleLayerIsTheCurrentLayerOnEveryEntry) {
  core_run("AQUI\nLAYE 3\nRETU\nLAYE 2\n");
  const std::string out = core_run("CHEC\nLAYE 3\nRETU\nCHEC\nRETU\n");
  const std::vector<std::string> lines = lines_of(out);
  int layer3 = 0, layer2 = 0;
  for (const std::string& l : lines) {
    if (l.rfind("\\\\\\  Module=CHECK; Layer    3,", 0) == 0) ++layer3;
    if (l.rfind("\\\\\\  Module=CHECK; Layer    2,", 0) == 0) ++layer2;
  }
  EXPECT_EQ(layer2, 2);  // both entries
  EXPECT_EQ(layer3, 1);  // after LAYE 3, until RETU
  EXPECT_EQ(layer_get_current(), 2);  // LAYE in CHECK leaves the core's layer
}

}  // namespace
