// The side kernels against numerical quadrature of what they stand for.
//
// On side I (local coordinate x from -1 to 1) the boundary function of a
// varel's cone part is
//   F(x) = i beta + g [R^3 + 1.5 i Y (x - X) R + 1.5 i Y^3 ln(x - X + R)],
// R = |x - (X + iY)|, and the side's potential is the Cauchy integral
//   Omega(Z) = (1/(2 pi i)) int F(x)/(x - Z) dx,
// its derivative dOmega/dz = (2/Delta) (1/(2 pi i)) int F(x)/(x - Z)^2 dx.
// The node moments are int x^(n-1) F(x)/g dx.
#include <algorithm>
#include <cmath>
#include <complex>
#include <string>

#include "numeric/numeric.h"
#include "varel/varel_kernels.h"
#include "varel_fixture.h"

namespace {

const PointDp kI(0.0, 1.0);

class VarelKernelTest : public VarelTest {
 protected:
  // One contour on a 10 x 10 square with points that give near and far
  // nodes, plain and transformed roots, split and unsplit nodes.
  void build(bool approximate_mode) {
    vt().settings.approx_mode = approximate_mode;
    q_ = contour(1, square(0, 0, 10, "S"), 1, kVarelGiven);
    for (PointDp z : {PointDp(2, 5), PointDp(5, 0.4), PointDp(9.3, 9.6), PointDp(5, 5), PointDp(1.2, 8.1),
                      PointDp(5, 5.25)})
      ASSERT_TRUE(given(q_, z, 1.0));
    ASSERT_EQ(setup_error(), 0);
  }
  // F(x) of node k on side s.
  static PointDp node_function(int k, int s, int q, double x) {
    const PointDp node = varel_node_local_get(k);
    const double X = node.real(), Y = node.imag();
    const double g = varel_side_cube_factor_get(varel_side_index(s, q));
    const double b = x - X, R = std::sqrt(b * b + Y * Y);
    return kI * varel_node_cumulative_get(k) +
           g * (R * R * R + 1.5 * kI * Y * b * R + 1.5 * kI * Y * Y * Y * varel_log_root_sum(b, Y));
  }
  // (1/(2 pi i)) int f(x)/(x - Z) dx, the near singularity subtracted: with
  // xr the nearest point of the side, f(xr) + f'(xr) (x - xr) integrates
  // in closed form, the rest is smooth.
  template <class F>
  static PointDp cauchy(F f, PointDp Z) {
    const double xr = std::clamp(Z.real(), -0.999, 0.999);
    const PointDp fr = f(xr);
    const double h = 1e-4;
    const PointDp dfr = (f(xr + h) - f(xr - h)) / (2.0 * h);
    const PointDp regular =
        integrate([&](double x) { return (f(x) - fr - dfr * (x - xr)) / (x - Z); }, -1.0, 1.0, 400);
    const PointDp lambda = std::log((Z - 1.0) / (Z + 1.0));
    return (regular + fr * lambda + dfr * (2.0 + (Z - xr) * lambda)) / (2.0 * M_PI * kI);
  }
  template <class F>
  static PointDp cauchy_derivative(F f, PointDp Z) {
    return integrate([&](double x) { return f(x) / ((x - Z) * (x - Z)); }, -1.0, 1.0, 2000) / (2.0 * M_PI * kI);
  }
  // z of local coordinate Z on side s of the contour's polygon.
  PointDp global(int s, PointDp Z) const {
    const int p = vt().jmlbnptrcont[q_];
    return num_line_global(Z, bn_vertex(s, p), bn_vertex(s + 1, p));
  }
  int q_ = 0;
};

const double kXs[] = {-1.6, -1.1, -0.93, -0.5, 0.0, 0.31, 0.9, 1.05, 1.7};
const double kYs[] = {-2.0, -0.7, -0.05, -2e-3, 2e-3, 0.05, 0.4, 1.3, 3.0};

TEST_F(VarelKernelTest, NodeMomentsAgreeWithQuadratureOnBothBranches) {
  build(false);
  int near = 0, far = 0;
  for (int p = 1; p <= vt().contour_points[q_]; ++p)
    for (int s = 1; s <= 4; ++s) {
      const int k = varel_node_index(p, s, q_);
      const double g = varel_side_cube_factor_get(varel_side_index(s, q_));
      const double rho = std::abs(varel_node_local_get(k));
      (rho >= vset().zm_far_radius ? far : near)++;
      for (int n = 1; n <= vset().far_terms; ++n) {
        const PointDp reference =
            integrate([&](double x) { return std::pow(x, n - 1) * node_function(k, s, q_, x) / g; }, -1.0, 1.0);
        const PointDp moment = varel_node_coef_get(n, k);
        EXPECT_LT(std::abs(moment - reference), 1e-8 * (1.0 + std::abs(reference))) << "node " << k << " n " << n;
      }
    }
  EXPECT_GT(near, 0);
  EXPECT_GT(far, 0);
}

// The far and near branch of one node meet at rho = ZMFA: the moments of
// the same node agree when the boundary puts it on either side.
TEST_F(VarelKernelTest, NodeSeriesBranchesAgreeWhereTheyMeet) {
  build(false);
  const int k = varel_node_index(1, 1, q_);
  const double rho = std::abs(varel_node_local_get(k));
  PointDp near_moments[51], far_moments[51];
  vt().settings.zm_far_radius = rho * 1.0001;
  varel_node_series_setup(k, 1, q_);
  for (int n = 1; n <= 50; ++n) near_moments[n] = varel_node_coef_get(n, k);
  vt().settings.zm_far_radius = rho;
  varel_node_series_setup(k, 1, q_);
  for (int n = 1; n <= 50; ++n) far_moments[n] = varel_node_coef_get(n, k);
  for (int n = 1; n <= 50; ++n)
    EXPECT_LT(std::abs(near_moments[n] - far_moments[n]), 1e-6 * (1.0 + std::abs(near_moments[n]))) << n;
}

// With X = 0 the real part of G = R^3 is even: its odd moments vanish.
TEST_F(VarelKernelTest, MomentsOfACentredNodeHaveNoOddRealPart) {
  vt().settings.approx_mode = false;
  const int q = contour(1, square(0, 0, 10, "C"), 1, kVarelGiven);
  ASSERT_TRUE(given(q, {5, 3}, 1.0));
  ASSERT_EQ(setup_error(), 0);
  const int k = varel_node_index(1, 1, q);
  ASSERT_NEAR(varel_node_local_get(k).real(), 0.0, 1e-15);
  for (int n = 2; n <= 50; n += 2) EXPECT_NEAR(varel_node_coef_get(n, k).real(), 0.0, 1e-12) << n;
}

// The worst errors of a kernel over the grid of points, relative to
// 1 + |reference|: near the side (|Im Z| < 0.1, where the dilogarithm
// series of TERM terms converges slowly near the foot of the point) or just
// beyond a far-field radius (where the truncated series end), and
// everywhere else.
struct Errors {
  double near = 0.0, elsewhere = 0.0;
  void add(PointDp Z, PointDp value, PointDp reference, double far_radius) {
    const double e = std::abs(value - reference) / (1.0 + std::abs(reference));
    const bool close = (std::fabs(Z.imag()) < 0.1 && std::fabs(Z.real()) <= 1.2) ||
                       (std::abs(Z) > far_radius && std::abs(Z) < 1.3 * far_radius);
    (close ? near : elsewhere) = std::max(close ? near : elsewhere, e);
  }
};

TEST_F(VarelKernelTest, ExactConeSidePotentialEqualsItsCauchyIntegral) {
  build(false);
  Errors errors;
  for (int v = 1; v <= vt().count; ++v)
    for (int s = 1; s <= 4; ++s) {
      const int k = varel_node_index(vt().jmlzmptrptr[v], s, q_);
      for (double x : kXs)
        for (double y : kYs) {
          const PointDp Z(x, y);
          const PointDp reference = cauchy([&](double t) { return node_function(k, s, q_, t); }, Z);
          errors.add(Z, varel_side_potential(global(s, Z), v, s, q_, VarelGather{}), reference, vset().far_radius);
        }
    }
  EXPECT_LT(errors.elsewhere, 1e-6);
  EXPECT_LT(errors.near, 5e-5);
  RecordProperty("exact_cone_potential_error", varel_figure(errors.elsewhere) + " / " + varel_figure(errors.near));
}

TEST_F(VarelKernelTest, ConstantSidePotentialEqualsItsCauchyIntegral) {
  build(false);
  // The side potentials against the Cauchy integrals of their quadratic
  // densities; `near` counts the points within `radius` side half-lengths.
  auto measure = [&](double radius) {
    Errors errors;
    for (int s = 1; s <= 4; ++s) {
      const int m = varel_side_index(s, q_);
      const PointDp c1 = varel_side_poly_coef_get(1, m), c2 = varel_side_poly_coef_get(2, m);
      const PointDp c3 = varel_side_poly_coef_get(3, m);
      auto F = [&](double x) { return c1 + c2 * x + c3 * x * x; };
      for (double x : kXs)
        for (double y : kYs) {
          const PointDp Z(x, y);
          if (std::fabs(y) < 1e-2 && std::abs(Z) < 2.0) continue;  // the kernel lifts such points
          errors.add(Z, varel_contour_side_potential(global(s, Z), s, q_), cauchy(F, Z), radius);
        }
    }
    return errors;
  };
  // Beyond CFAR = 2 the far field has FCTE - 2 = 13 terms.
  const Errors errors = measure(vset().contour_far_radius);
  EXPECT_LT(errors.elsewhere, 1e-4);
  EXPECT_LT(errors.near, 1e-4);
  // With the longest far field the constant side is exact to round-off
  // wherever the series converges well.
  vt().settings.contour_far_terms = 50;
  ASSERT_EQ(setup_error(), 0);
  EXPECT_LT(measure(2.0).elsewhere, 1e-9);
}

TEST_F(VarelKernelTest, ExactSideDischargesEqualTheDerivativeOfTheCauchyIntegral) {
  build(false);
  const int p = vt().jmlbnptrcont[q_];
  Errors constant, cone;
  for (int s = 1; s <= 4; ++s) {
    const PointDp delta = bn_vertex(s + 1, p) - bn_vertex(s, p);
    const int m = varel_side_index(s, q_);
    const PointDp c1 = varel_side_poly_coef_get(1, m), c2 = varel_side_poly_coef_get(2, m);
    const PointDp c3 = varel_side_poly_coef_get(3, m);
    for (double x : kXs)
      for (double y : kYs) {
        if (std::fabs(y) < 1e-2) continue;  // the quadrature of 1/(x - Z)^2 needs a distance
        const PointDp Z(x, y);
        const PointDp constant_ref =
            2.0 / delta * cauchy_derivative([&](double t) { return c1 + c2 * t + c3 * t * t; }, Z);
        constant.add(Z, varel_contour_side_discharge(Z, s, q_), constant_ref, vset().contour_far_radius);
        for (int v = 1; v <= vt().count; ++v) {
          const int k = varel_node_index(vt().jmlzmptrptr[v], s, q_);
          const PointDp ref = 2.0 / delta * cauchy_derivative([&](double t) { return node_function(k, s, q_, t); }, Z);
          cone.add(Z, varel_side_discharge(Z, v, s, q_, VarelGather{}), ref, vset().far_radius);
        }
      }
  }
  EXPECT_LT(constant.elsewhere, 5e-5);
  EXPECT_LT(cone.elsewhere, 2e-7);
  EXPECT_LT(cone.near, 2e-5);
  RecordProperty("exact_cone_discharge_error", varel_figure(cone.elsewhere) + " / " + varel_figure(cone.near));
}

// The fitted unit coefficients of the approximate mode reproduce the same
// integrals within the accuracy of the fit.
// At a varel's own point (and at its mirror image in each side) the root
// of the exact closed form vanishes and its terms become 0/0, while the
// side function, a Cauchy integral over the side, is smooth there: at the
// point itself and around it the discharge is the derivative of the
// integral.
TEST_F(VarelKernelTest, ExactSideDischargeAtAndAroundTheVarelsPoints) {
  build(false);
  const int p = vt().jmlbnptrcont[q_];
  double worst = 0.0;
  int points = 0;
  for (int v = 1; v <= vt().count; ++v)
    for (int s = 1; s <= 4; ++s) {
      const PointDp delta = bn_vertex(s + 1, p) - bn_vertex(s, p);
      const int k = varel_node_index(vt().jmlzmptrptr[v], s, q_);
      const PointDp node = varel_node_local_get(k);
      if (std::abs(node) > vset().far_radius || std::fabs(node.imag()) < 0.05) continue;
      const double a = std::fabs(node.imag());
      for (PointDp centre : {node, std::conj(node)})
        for (double r : {0.0, 1e-12, 1e-6, 0.049 * a, 0.051 * a, 0.2 * a})
          for (double angle : {0.0, 2.5}) {
            const PointDp Z = centre + std::polar(r, angle);
            if (std::abs(Z) > vset().far_radius) continue;
            const PointDp value = varel_side_discharge(Z, v, s, q_, VarelGather{});
            ASSERT_TRUE(std::isfinite(value.real()) && std::isfinite(value.imag())) << v << " " << s << " " << Z;
            const PointDp ref = 2.0 / delta * cauchy_derivative([&](double t) { return node_function(k, s, q_, t); }, Z);
            worst = std::max(worst, std::abs(value - ref) / (1.0 + std::abs(ref)));
            ++points;
          }
    }
  EXPECT_GT(points, 100);
  EXPECT_LT(worst, 2e-7);
  RecordProperty("discharge_at_varel_points_error", varel_figure(worst));
}

TEST_F(VarelKernelTest, ApproximateConeSidePotentialFollowsTheCauchyIntegral) {
  build(true);
  double worst = 0.0;
  for (int v = 1; v <= vt().count; ++v) {
    const VarelGather g = varel_work_gather(vt().jmlzmptrptr[v], q_);
    for (int s = 1; s <= 4; ++s) {
      const int k = varel_node_index(vt().jmlzmptrptr[v], s, q_);
      for (double x : kXs)
        for (double y : kYs) {
          if (std::fabs(y) < 1e-2) continue;
          const PointDp Z(x, y);
          const PointDp reference = cauchy([&](double t) { return node_function(k, s, q_, t); }, Z);
          const PointDp value = varel_side_potential(global(s, Z), v, s, q_, g);
          const double scale = std::abs(varel_side_cube_factor_get(varel_side_index(s, q_)));
          worst = std::max(worst, std::abs(value - reference) / scale);
        }
    }
  }
  EXPECT_LT(worst, 1e-3);
  RecordProperty("approximate_side_error", varel_figure(worst));
}

}  // namespace
