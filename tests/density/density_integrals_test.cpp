// The closed-form vertical integrals of the density kernel against their
// definitions, by finite differences: dD1/du = K and dD/du = D1 in every
// case, the horizontal gradients of D1 and D, and the horizontal Laplacian
// of D; continuity where a point changes case; the layer sums.
#include <vector>

#include "density/density_fixture.h"

namespace {

using DensityIntegrals = DensityTest;

struct Case {
  const char* name;
  bool linear;
  double hs, R;
  double dx, dy, u;  // offset of the evaluation point from the centre
};

// CUBI with R = 3 (delta = 9) and hs = 1: w = r^2.
const std::vector<Case> kCases = {
    {"line", true, 1.0, 2.0, 0.6, 0.8, 1.7},
    {"line below", true, 2.5, 0.5, -1.2, 0.3, -4.0},
    {"line far", true, 1.0, 1.0, 20.0, -7.0, 55.0},
    {"outside", false, 1.0, 3.0, 3.2, 2.4, 1.3},
    {"inside", false, 1.0, 3.0, 0.6, 0.8, 1.5},
    {"inside below", false, 1.0, 3.0, -0.3, 1.1, -2.0},
    {"crossing", false, 1.0, 3.0, 1.2, 1.6, 3.0},
    {"crossing below", false, 0.5, 3.0, -2.0, 1.0, -6.5},
    {"no cubic zone", false, 1.0, -1.0, 0.1, 0.2, 0.7},
};

constexpr double kXi = 10.0, kYi = -20.0, kZi = 5.0;

class Integrals : public DensityIntegrals {
 protected:
  void use(const Case& c) { set_kernel(1, c.hs, c.R, c.linear); }
  static double K(double x, double y, double z) { return vden_kernel(1, x, y, z, kXi, kYi, kZi); }
  static double D1(double x, double y, double z) { return vden_int1_point(1, x, y, z, kXi, kYi, kZi); }
  static double D(double x, double y, double z) { return vden_int2_point(1, x, y, z, kXi, kYi, kZi); }
};

TEST_F(Integrals, VerticalDerivativesGiveTheKernelAndTheFirstIntegral) {
  for (const Case& c : kCases) {
    use(c);
    const double x = kXi + c.dx, y = kYi + c.dy, z = kZi + c.u, h = 1e-4;
    const double dd1 = (D1(x, y, z + h) - D1(x, y, z - h)) / (2 * h);
    const double dd = (D(x, y, z + h) - D(x, y, z - h)) / (2 * h);
    EXPECT_NEAR(dd1, K(x, y, z), 1e-8 * (1 + std::abs(K(x, y, z)))) << c.name;
    EXPECT_NEAR(dd, D1(x, y, z), 1e-7 * (1 + std::abs(D1(x, y, z)))) << c.name;
    // Both integrals start at the centre's elevation.
    EXPECT_EQ(D1(x, y, kZi), 0.0) << c.name;
    EXPECT_EQ(D(x, y, kZi), 0.0) << c.name;
  }
}

TEST_F(Integrals, GradientsAreThoseOfTheIntegrals) {
  for (const Case& c : kCases) {
    use(c);
    const double x = kXi + c.dx, y = kYi + c.dy, z = kZi + c.u, h = 1e-5;
    double g1x, g1y, g2x, g2y;
    vden_int1_grad_point(1, x, y, z, kXi, kYi, kZi, g1x, g1y);
    vden_int2_grad_point(1, x, y, z, kXi, kYi, kZi, g2x, g2y);
    const double scale1 = 1 + std::abs(D1(x, y, z)), scale2 = 1 + std::abs(D(x, y, z));
    EXPECT_NEAR(g1x, (D1(x + h, y, z) - D1(x - h, y, z)) / (2 * h), 1e-6 * scale1) << c.name;
    EXPECT_NEAR(g1y, (D1(x, y + h, z) - D1(x, y - h, z)) / (2 * h), 1e-6 * scale1) << c.name;
    EXPECT_NEAR(g2x, (D(x + h, y, z) - D(x - h, y, z)) / (2 * h), 1e-6 * scale2) << c.name;
    EXPECT_NEAR(g2y, (D(x, y + h, z) - D(x, y - h, z)) / (2 * h), 1e-6 * scale2) << c.name;
  }
}

TEST_F(Integrals, LaplacianIsThatOfTheSecondIntegral) {
  for (const Case& c : kCases) {
    use(c);
    const double x = kXi + c.dx, y = kYi + c.dy, z = kZi + c.u, h = 2e-3;
    const double fd = (D(x + h, y, z) + D(x - h, y, z) + D(x, y + h, z) + D(x, y - h, z) - 4 * D(x, y, z)) / (h * h);
    EXPECT_NEAR(vden_int2_lap_point(1, x, y, z, kXi, kYi, kZi), fd, 1e-4 * (1 + std::abs(fd))) << c.name;
  }
}

TEST_F(Integrals, ValuesAreContinuousWhereAPointChangesCase) {
  set_kernel(1, 1.0, 3.0, false);
  // w = 9 = delta: outside on one side, crossing on the other.
  const double eps = 1e-9;
  for (double u : {2.0, -4.0}) {
    const double z = kZi + u;
    for (auto f : {&vden_int1_point, &vden_int2_point, &vden_int2_lap_point}) {
      const double a = f(1, kXi + 3.0 - eps, kYi, z, kXi, kYi, kZi);
      const double b = f(1, kXi + 3.0 + eps, kYi, z, kXi, kYi, kZi);
      EXPECT_NEAR(a, b, 1e-6 * (1 + std::abs(a))) << u;
    }
  }
  // w + u^2 = delta: inside on one side, crossing on the other.
  const double u = std::sqrt(9.0 - 4.0);
  for (auto f : {&vden_int1_point, &vden_int2_point, &vden_int2_lap_point}) {
    const double a = f(1, kXi + 2.0, kYi, kZi + u - eps, kXi, kYi, kZi);
    const double b = f(1, kXi + 2.0, kYi, kZi + u + eps, kXi, kYi, kZi);
    EXPECT_NEAR(a, b, 1e-6 * (1 + std::abs(a)));
  }
}

TEST_F(Integrals, TheSecondIntegralIsTheExactDoubleIntegralInsideTheCubicZone) {
  // Inside: K = R/3 + (w + t^2)/R - (w + t^2)^(3/2)/(3 delta), integrated
  // by Simpson's rule over (u - t) K(t), t from 0 to u.
  set_kernel(1, 1.0, 3.0, false);
  const double x = kXi + 0.6, y = kYi + 0.8, u = 1.5;
  const int n = 2000;
  double sum = 0.0;
  for (int i = 0; i <= n; ++i) {
    const double t = u * i / n;
    const double weight = (i == 0 || i == n) ? 1 : (i % 2 ? 4 : 2);
    sum += weight * (u - t) * K(x, y, kZi + t);
  }
  EXPECT_NEAR(D(x, y, kZi + u), sum * u / (3 * n), 1e-12);
}

TEST_F(Integrals, LayerSumsAddTheConstantTermAndSkipSwitchedOffPoints) {
  set_kernel(1, 1.0, 2.0, true);
  set_function(1, 0.004, {{0, 0, -3, 0.01}, {5, 5, -8, -0.02}, {9, 1, -1, 0.03}});
  vden_table().off[2] = true;
  const double x = 1, y = 2, z = -4;
  const double m = 0.004 * z + 0.01 * vden_int1_point(1, x, y, z, 0, 0, -3) - 0.02 * vden_int1_point(1, x, y, z, 5, 5, -8);
  const double nn =
      0.004 * z * z / 2 + 0.01 * vden_int2_point(1, x, y, z, 0, 0, -3) - 0.02 * vden_int2_point(1, x, y, z, 5, 5, -8);
  EXPECT_NEAR(vden_int1_sum(1, x, y, z), m, 1e-14 * std::abs(m));
  EXPECT_NEAR(vden_int2_sum(1, x, y, z), nn, 1e-14 * std::abs(nn));
  // dM/dz = nu and dN/dz = M.
  const double h = 1e-4;
  EXPECT_NEAR((vden_int1_sum(1, x, y, z + h) - vden_int1_sum(1, x, y, z - h)) / (2 * h),
              vden_relative_density_at(1, x, y, z), 1e-9);
  EXPECT_NEAR((vden_int2_sum(1, x, y, z + h) - vden_int2_sum(1, x, y, z - h)) / (2 * h), m, 1e-9);
  // nu0 has no horizontal gradient.
  double gx, gy, px, py;
  vden_int2_grad_sum(1, x, y, z, gx, gy);
  vden_int2_grad_point(1, x, y, z, 0, 0, -3, px, py);
  double qx, qy;
  vden_int2_grad_point(1, x, y, z, 5, 5, -8, qx, qy);
  EXPECT_DOUBLE_EQ(gx, 0.01 * px - 0.02 * qx);
  EXPECT_DOUBLE_EQ(gy, 0.01 * py - 0.02 * qy);
  // A layer without points: the constant part alone.
  EXPECT_DOUBLE_EQ(vden_int1_sum(2, x, y, z), 0.0);
  set_function(2, 0.5, {});
  EXPECT_DOUBLE_EQ(vden_int2_sum(2, x, y, 3.0), 0.5 * 9 / 2);
  EXPECT_DOUBLE_EQ(vden_int2_lap_sum(2, x, y, 3.0), 0.0);
}

}  // namespace
