// The varel field: potential and discharge of whole contours in both modes,
// against closed forms, finite differences and each other.
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "framework/field.h"
#include "numeric/numeric.h"
#include "varel/varel_kernels.h"
#include "varel_fixture.h"

namespace {

// W = Qx - i Qy = -(dPhi/dx - i dPhi/dy) by central differences.
template <class Phi>
PointDp gradient_discharge(Phi phi, PointDp z, double h) {
  const double dx = (phi(z + h) - phi(z - h)) / (2.0 * h);
  const double dy = (phi(z + PointDp(0, h)) - phi(z - PointDp(0, h))) / (2.0 * h);
  return -PointDp(dx, -dy);
}

std::vector<PointDp> grid(double x0, double y0, double x1, double y1, int n) {
  std::vector<PointDp> points;
  for (int i = 0; i <= n; ++i)
    for (int j = 0; j <= n; ++j)
      points.emplace_back(x0 + (x1 - x0) * (i + 0.37) / (n + 1), y0 + (y1 - y0) * (j + 0.61) / (n + 1));
  return points;
}

class VarelFieldTest : public VarelTest, public ::testing::WithParamInterface<bool> {
 protected:
  bool approximate_mode() const { return GetParam(); }
};

// A GIVE CONS contour of strength 2 on the 10 x 10 square: the discharge of
// a uniform area sink of that strength, and its potential up to a constant,
// on a grid inside and outside.  Returns the largest relative errors of
// the potential and of the discharge.
std::pair<double, double> constant_contour_errors() {
  const int q = varel_add_contour(1, bn_store_polygon(std::vector<PointDp>{{0, 0}, {10, 0}, {10, 10}, {0, 10}}.data(),
                                                      nullptr, 4, "S"),
                                  1, -1);
  double r = 0.0;
  varel_add_element(-1, 1, 1, 0, false, q, {5, 5}, false, 0.0, 0.0, r, 0.0, 2.0, nullptr);
  CoreWork& work = core_work();
  varel_prepare(work.dwork, kMaxEquations, work.iwork, kIntWorkHalf);
  auto reference = [](PointDp z) { return 2.0 * rectangle_potential(z, 0, 0, 10, 10); };
  double offset = 0.0, worst_phi = 0.0, worst_w = 0.0, scale_phi = 0.0, scale_w = 0.0;
  bool first = true;
  for (PointDp z : grid(-15, -15, 25, 25, 24)) {
    const double phi = varel_potential_given(1, z).real();
    if (first) offset = phi - reference(z);
    first = false;
    worst_phi = std::max(worst_phi, std::fabs(phi - reference(z) - offset));
    scale_phi = std::max(scale_phi, std::fabs(reference(z)));
    const PointDp w_ref = gradient_discharge(reference, z, 1e-4);
    worst_w = std::max(worst_w, std::abs(varel_discharge_given(1, z) - w_ref));
    scale_w = std::max(scale_w, std::abs(w_ref));
  }
  return {worst_phi / scale_phi, worst_w / scale_w};
}

TEST_P(VarelFieldTest, ConstantContourIsAUniformAreaSink) {
  vt().settings.approx_mode = approximate_mode();
  // The constant contour is evaluated in closed form in both modes; just
  // beyond CFAR its far field has FCTE - 2 terms: 13 by default.
  const auto [phi, w] = constant_contour_errors();
  EXPECT_LT(phi, 2e-6);
  EXPECT_LT(w, 1e-4);
  RecordProperty("constant_contour_error_fcte15", varel_figure(phi) + " / " + varel_figure(w));
}

TEST_P(VarelFieldTest, ConstantContourIsAUniformAreaSinkToSinglePrecision) {
  vt().settings.approx_mode = approximate_mode();
  vt().settings.contour_far_terms = 50;
  const auto [phi, w] = constant_contour_errors();
  EXPECT_LT(phi, 1e-7);
  EXPECT_LT(w, 1e-7);
  RecordProperty("constant_contour_error_fcte50", varel_figure(phi) + " / " + varel_figure(w));
}

INSTANTIATE_TEST_SUITE_P(BothModes, VarelFieldTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? std::string("approximate") : std::string("exact");
                         });


// A given contour of three points on the 10 x 10 square (strengths 1, 2,
// 0.5): its density is gamma0 + sum a_j |z - z_j|/P inside, 0 outside.
class VarelThreePointTest : public VarelTest, public ::testing::WithParamInterface<bool> {
 protected:
  // In exact mode with the longest series (TERM 10000 dilogarithm terms,
  // FCTE 50 far terms of the constant part), unless `defaults`.
  void build(bool approximate_mode, bool defaults = false) {
    vt().settings.approx_mode = approximate_mode;
    if (!approximate_mode && !defaults) {
      vt().settings.max_terms = 10000;
      vt().settings.contour_far_terms = 50;
    }
    q_ = contour(1, square(0, 0, 10, "S"), 1, kVarelGiven);
    ASSERT_TRUE(given(q_, {2, 3}, 1.0));
    ASSERT_TRUE(given(q_, {7, 4}, 2.0));
    ASSERT_TRUE(given(q_, {5, 8}, 0.5));
    setup();
    ASSERT_TRUE(vstate().derived_valid);
  }
  static double phi(PointDp z) { return varel_potential_given(1, z).real(); }
  static double density(PointDp z) { return varel_leakage_given(1, 1, z, 0.0); }
  // Away from the sides (where the dilogarithm series converge slowly) and
  // from the switches to each side's far field at |Z| = FAR and CFAR (the
  // truncated series differ there from the near field by their
  // truncation, which differences would magnify).
  bool clean(PointDp z) const {
    const int p = vt().jmlbnptrcont[q_];
    for (int s = 1; s <= 4; ++s) {
      const PointDp Z = num_line_local(z, bn_vertex(s, p), bn_vertex(s + 1, p));
      if (std::fabs(Z.imag()) < 0.12 && std::fabs(Z.real()) < 1.3) return false;
      if (std::abs(Z) > 1.15 && std::abs(Z) < 1.6) return false;
      if (std::abs(Z) > 1.95 && std::abs(Z) < 2.5) return false;
    }
    for (PointDp v : {PointDp(2, 3), PointDp(7, 4), PointDp(5, 8)})
      if (std::abs(z - v) < 0.2) return false;
    return true;
  }
  int q_ = 0;
};

// The largest error of the five-point Laplacian (step h) against the
// density, relative to the largest density.
double laplacian_error(double h, int& inside, int& outside, const std::function<bool(PointDp)>& clean) {
  auto phi = [](PointDp z) { return varel_potential_given(1, z).real(); };
  double worst = 0.0, top = 0.0;
  inside = outside = 0;
  for (PointDp z : grid(-4, -4, 14, 14, 20)) {
    if (!clean(z)) continue;
    const double laplacian = (phi(z + h) + phi(z - h) + phi(z + PointDp(0, h)) + phi(z - PointDp(0, h)) - 4.0 * phi(z)) / (h * h);
    const double gamma = varel_leakage_given(1, 1, z, 0.0);
    (gamma != 0.0 ? inside : outside)++;
    worst = std::max(worst, std::fabs(laplacian - gamma));
    top = std::max(top, std::fabs(gamma));
  }
  return worst / top;
}

double gradient_error(const std::function<bool(PointDp)>& clean) {
  auto phi = [](PointDp z) { return varel_potential_given(1, z).real(); };
  double worst = 0.0, top = 0.0;
  for (PointDp z : grid(-6, -6, 16, 16, 22)) {
    if (!clean(z)) continue;
    const PointDp fd = gradient_discharge(phi, z, 1e-4);
    worst = std::max(worst, std::abs(varel_discharge_given(1, z) - fd));
    top = std::max(top, std::abs(fd));
  }
  return worst / top;
}

TEST_P(VarelThreePointTest, LaplacianOfThePotentialIsTheDensityInsideAndZeroOutside) {
  build(GetParam());
  int inside = 0, outside = 0;
  // The fitted series of the approximate mode carry noise of about 1e-5
  // that a small step would magnify; the exact mode's closed form, which
  // serves the nodes within ZMFA (1.5) of a side's middle, sums its
  // dilogarithm to TERM terms (3e-5).
  const double error = laplacian_error(GetParam() ? 0.2 : 0.05, inside, outside, [&](PointDp z) { return clean(z); });
  EXPECT_GT(inside, 20);
  EXPECT_GT(outside, 20);
  EXPECT_LT(error, GetParam() ? 5e-3 : 4e-5);
  RecordProperty("laplacian_error", varel_figure(error));
}

TEST_P(VarelThreePointTest, DischargeIsMinusTheGradientOfThePotential) {
  build(GetParam());
  const double error = gradient_error([&](PointDp z) { return clean(z); });
  EXPECT_LT(error, GetParam() ? 1e-3 : 1e-6);
  RecordProperty("gradient_error", varel_figure(error));
}

// With the default series lengths (TERM 500, FCTE 40) and radii (FAR and
// ZMFA 1.5) the exact mode keeps about four and a half digits near the
// sides and beyond CFAR (the Laplacian 7e-4, the gradient 4e-5: the
// closed form's dilogarithm of TERM terms).
TEST_F(VarelThreePointTest, ExactModeWithTheDefaultSeries) {
  build(false, true);
  int inside = 0, outside = 0;
  const double laplacian = laplacian_error(0.05, inside, outside, [&](PointDp z) { return clean(z); });
  const double gradient = gradient_error([&](PointDp z) { return clean(z); });
  EXPECT_LT(laplacian, 2e-3);
  EXPECT_LT(gradient, 5e-5);
  RecordProperty("default_series_errors", varel_figure(laplacian) + " / " + varel_figure(gradient));
}

// Far away Re Omega - Kc/(2 pi) ln|z - z1| tends to a constant, Kc the
// total strength gamma0 A + sum a_j R_j.
TEST_P(VarelThreePointTest, FarFieldIsTheTotalStrengthsLogarithm) {
  build(GetParam());
  double Kc = varel_contour_strength_get(q_) * varel_contour_area_get(q_);
  for (int j = 1; j <= 3; ++j) Kc += varel_strength_get(j) * varel_point_r_integral_get(j);
  // The density integrated over the square by quadrature.
  const double total = integrate([&](double x) { return integrate([&](double y) { return density({x, y}); }, 0.0, 10.0, 40); },
                                 0.0, 10.0, 40);
  EXPECT_NEAR(Kc, total, 1e-6 * std::fabs(total));
  for (double R : {1e4, 1e6}) {
    double low = 1e300, high = -1e300;
    for (int k = 0; k < 8; ++k) {
      const PointDp z = PointDp(5, 5) + std::polar(R, 0.3 + k * M_PI / 4);
      const double rest = phi(z) - Kc / (2.0 * M_PI) * std::log(std::abs(z));
      low = std::min(low, rest);
      high = std::max(high, rest);
    }
    EXPECT_LT(high - low, 20.0 / R * std::fabs(Kc)) << R;
  }
}

// Points at and near every vertex give finite values in both modes; at a
// vertex the potential is the limit of its neighbourhood.
TEST_P(VarelThreePointTest, FiniteAtAndNearEveryVertex) {
  build(GetParam());
  const int p = vt().jmlbnptrcont[q_];
  for (int n = 1; n <= 4; ++n) {
    const PointDp v = bn_vertex(n, p);
    for (PointDp d : {PointDp(0, 0), PointDp(1e-9, 0), PointDp(0, -1e-9), PointDp(1e-6, 1e-6), PointDp(-1e-4, 3e-4)}) {
      const PointDp z = v + d;
      for (PointDp value : {varel_potential_given(1, z), varel_discharge_given(1, z)}) {
        EXPECT_TRUE(std::isfinite(value.real()) && std::isfinite(value.imag())) << "vertex " << n << " + " << d << " " << value;
      }
    }
    const PointDp inward = (PointDp(5, 5) - v) / std::abs(PointDp(5, 5) - v);
    for (double d : {1e-7, 1e-5, 1e-3}) {
      EXPECT_NEAR(phi(v), phi(v + d * inward), 1e-3 * std::fabs(phi(v))) << n << " " << d;
      const PointDp w = varel_discharge_given(1, v), w_near = varel_discharge_given(1, v + d * inward);
      EXPECT_LT(std::abs(w - w_near), 0.05 * std::abs(w_near) + 0.05) << n << " " << d;
    }
  }
}

// A grid of discharge through the varels' points: finite everywhere, and
// at each point close to the mean of its neighbours on a small circle (the
// field is smooth there) and to minus the gradient of the potential (the
// exact mode carries ~5e-5 of far-field truncation at (7, 4), whose sides'
// far fields start nearby).
TEST_P(VarelThreePointTest, DischargeAtTheVarelsOwnPoints) {
  build(GetParam());
  for (int i = 0; i <= 20; ++i)
    for (int j = 0; j <= 20; ++j) {
      const PointDp w = varel_discharge_given(1, PointDp(-2.5 + 0.75 * i, -2.0 + 0.75 * j));
      ASSERT_TRUE(std::isfinite(w.real()) && std::isfinite(w.imag())) << i << " " << j;
    }
  for (PointDp zv : {PointDp(2, 3), PointDp(7, 4), PointDp(5, 8)}) {
    const PointDp w = varel_discharge_given(1, zv);
    ASSERT_TRUE(std::isfinite(w.real()) && std::isfinite(w.imag())) << zv;
    PointDp mean;
    for (int k = 0; k < 8; ++k) mean += varel_discharge_given(1, zv + std::polar(1e-3, k * M_PI / 4.0)) / 8.0;
    EXPECT_LT(std::abs(w - mean), 1e-6 * std::abs(w)) << zv;
    const PointDp fd = gradient_discharge(phi, zv, 1e-3);
    EXPECT_LT(std::abs(w - fd), (GetParam() ? 1e-3 : 1e-4) * std::abs(fd)) << zv;
    for (int v = 1; v <= 3; ++v) {
      const PointDp unit = varel_unit_discharge(zv, v);
      EXPECT_TRUE(std::isfinite(unit.real()) && std::isfinite(unit.imag())) << zv << " " << v;
    }
  }
}

// Points on a side (at the foot of each varel's perpendicular, where the
// closed form meets its pieces' ends, and elsewhere) give the limit of the
// potential from inside.
TEST_P(VarelThreePointTest, OnTheSidesThePotentialIsItsLimitFromInside) {
  build(GetParam());
  const int p = vt().jmlbnptrcont[q_];
  for (int s = 1; s <= 4; ++s) {
    const PointDp a = bn_vertex(s, p), b = bn_vertex(s + 1, p);
    const PointDp inward = PointDp(0, 1) * (b - a) / std::abs(b - a);
    std::vector<PointDp> points = {a + 0.37 * (b - a)};
    for (PointDp zv : {PointDp(2, 3), PointDp(7, 4), PointDp(5, 8)})
      points.push_back(num_line_global(PointDp(num_line_local(zv, a, b).real(), 0.0), a, b));
    for (PointDp z : points)
      for (double d : {1e-8, 1e-6}) {
        const double on = phi(z), near = phi(z + d * inward);
        EXPECT_NEAR(on, near, (GetParam() ? 1e-3 : 2e-6) * std::fabs(on)) << "side " << s << " at " << z << " d " << d;
      }
  }
}

// An evaluation leaves nothing behind: the same point gives the same
// values before and after evaluations elsewhere (at a vertex, on a side).
TEST_P(VarelThreePointTest, NoEvaluationChangesAnother) {
  build(GetParam());
  const PointDp z(3.3, 6.1);
  const PointDp omega = varel_potential_given(1, z), w = varel_discharge_given(1, z);
  for (PointDp other : {PointDp(0, 0), PointDp(10, 5), PointDp(5, 1e-9), PointDp(3.3, 6.1) + 1e-7}) {
    varel_potential_given(1, other);
    varel_discharge_given(1, other);
  }
  EXPECT_EQ(varel_potential_given(1, z), omega);
  EXPECT_EQ(varel_discharge_given(1, z), w);
}

INSTANTIATE_TEST_SUITE_P(BothModes, VarelThreePointTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? std::string("approximate") : std::string("exact");
                         });

// Around every vertex of a 100 m square, on rings of 1e-3 to 0.05 m and
// at all angles (inside, outside, on the extensions of the sides), the
// potential is its first-order expansion about the vertex,
// Phi(v) - Re(W (z - v)): the inside terms go with the side functions, so
// nothing jumps where the leakage's tolerant test (0.001 of a side, 0.05 m
// from a vertex) calls an outside point inside, and a point in the node
// tolerance's band along a side (5e-4 m) is taken at its foot for every
// side at once (the remainder there is the slope over the band's width;
// the series of the exact mode's closed form add ~4e-5 with TERM 500).
// Returns the largest
// remainder relative to the largest interior term of the contour, the
// jump that a misplaced inside term would make (`constant_strength`: that
// of a constant entry, which is not the contour's own).
double vertex_ring_jump(int q, double constant_strength) {
  const int p = vt().jmlbnptrcont[q];
  double worst = 0.0;
  for (int n = 1; n <= bn_vertex_count(p); ++n) {
    const PointDp v = bn_vertex(n, p);
    const double phi_v = varel_potential_given(1, v).real();
    // The slope at the vertex from a point 0.2 m inside along the bisector
    // (the discharge is continuous; its change over 0.2 m is far below
    // the tolerance).
    const PointDp inward = (varel_contour_centre_get(q) - v) / std::abs(varel_contour_centre_get(q) - v);
    const PointDp w = varel_discharge_given(1, v + 0.2 * inward);
    for (double r : {1e-3, 2e-3, 5e-3, 1e-2, 2e-2, 4e-2, 5e-2})
      for (int k = 0; k < 24; ++k) {
        const PointDp d = std::polar(r, k * M_PI / 12.0 + 0.01);
        const double remainder = varel_potential_given(1, v + d).real() - (phi_v - (w * d).real());
        worst = std::max(worst, std::fabs(remainder));
      }
  }
  // The interior term at the vertices: sigma_c |z - zc|^2/4 (plus the cones).
  double interior = 0.0;
  for (int n = 1; n <= bn_vertex_count(p); ++n) {
    const PointDp v = bn_vertex(n, p);
    double term = (varel_contour_strength_get(q) + constant_strength) * std::norm(v - varel_contour_centre_get(q)) / 4.0;
    for (int j = 1; j <= vt().contour_points[q]; ++j) {
      const int varel = vt().jmladdelcont[varel_point_index(j, q)];
      const double rv = std::abs(v - varel_point_get(varel));
      term += varel_strength_get(varel) * rv * rv * rv / (9.0 * bn_perimeter(p));
    }
    interior = std::max(interior, std::fabs(term));
  }
  return worst / interior;
}

TEST_P(VarelFieldTest, PotentialIsContinuousAroundTheVerticesOfAConstantContour) {
  vt().settings.approx_mode = approximate_mode();
  const int q = contour(1, square(-50, -50, 100, "S"), 1, -1);
  ASSERT_TRUE(constant(q, {0, 0}, -0.01));
  setup();
  const double jump = vertex_ring_jump(q, -0.01);
  EXPECT_LT(jump, 1e-4);
  // Against the closed form of a uniform area sink as well (a misplaced
  // inside term would be off by 0.01 * 50^2 * 2/4 = 12.5).
  auto reference = [](PointDp z) { return -0.01 * rectangle_potential(z, -50, -50, 50, 50); };
  const double offset = varel_potential_given(1, {300, 200}).real() - reference({300, 200});
  double worst = 0.0;
  for (PointDp v : {PointDp(-50, -50), PointDp(50, -50), PointDp(50, 50), PointDp(-50, 50)})
    for (double r : {1e-3, 1.4e-3, 1e-2, 4e-2})
      for (int k = 0; k < 16; ++k) {
        const PointDp z = v + std::polar(r, k * M_PI / 8.0 + 0.02);
        worst = std::max(worst, std::fabs(varel_potential_given(1, z).real() - offset - reference(z)));
      }
  EXPECT_LT(worst, 1e-4 * 12.5);
  RecordProperty("vertex_ring_jump", varel_figure(jump) + " / " + varel_figure(worst));
}

TEST_P(VarelFieldTest, PotentialIsContinuousAroundTheVerticesOfAVarelContour) {
  vt().settings.approx_mode = approximate_mode();
  const int q = contour(1, polygon({{-50, -50}, {50, -50}, {60, 40}, {-10, 70}, {-55, 20}}, "P"), 1, kVarelGiven);
  ASSERT_TRUE(given(q, {-20, -30}, 0.01));
  ASSERT_TRUE(given(q, {30, -10}, 0.02));
  ASSERT_TRUE(given(q, {0, 40}, 0.005));
  setup();
  ASSERT_TRUE(vstate().derived_valid);
  const double jump = vertex_ring_jump(q, 0.0);
  EXPECT_LT(jump, 1e-4);
  RecordProperty("vertex_ring_jump", varel_figure(jump));
}

TEST_F(VarelTest, ApproximateAndExactModesAgreeWithinTheFitAccuracy) {
  const int q = contour(1, polygon({{0, 0}, {12, 1}, {14, 9}, {6, 13}, {-1, 8}}, "P"), 1, kVarelGiven);
  ASSERT_TRUE(given(q, {3, 3}, 1.0));
  ASSERT_TRUE(given(q, {10, 4}, -0.5));
  ASSERT_TRUE(given(q, {6, 9}, 2.0));
  ASSERT_TRUE(given(q, {4, 7}, 0.0));
  std::vector<PointDp> points = grid(-8, -8, 22, 22, 25);
  std::vector<PointDp> exact_phi, exact_w;
  exact();
  setup();
  for (PointDp z : points) {
    exact_phi.push_back(varel_potential_given(1, z));
    exact_w.push_back(varel_discharge_given(1, z));
  }
  approximate();
  setup();
  double dphi = 0.0, dw = 0.0, sphi = 0.0, sw = 0.0;
  for (std::size_t i = 0; i < points.size(); ++i) {
    dphi = std::max(dphi, std::fabs(varel_potential_given(1, points[i]).real() - exact_phi[i].real()));
    dw = std::max(dw, std::abs(varel_discharge_given(1, points[i]) - exact_w[i]));
    sphi = std::max(sphi, std::fabs(exact_phi[i].real()));
    sw = std::max(sw, std::abs(exact_w[i]));
  }
  EXPECT_LT(dphi / sphi, 1e-3);
  EXPECT_LT(dw / sw, 1e-3);
  RecordProperty("approximate_vs_exact", varel_figure(dphi / sphi) + " / " + varel_figure(dw / sw));
}

// In approximate mode the contour is evaluated from its summed series: the
// strength-weighted sum of the unit evaluations, to round-off (points where
// every side is in its near field, so that the constant part is evaluated
// by the same formulas).
TEST_F(VarelTest, SummedSeriesEqualTheStrengthWeightedUnitValues) {
  approximate();
  const int q = contour(1, square(0, 0, 10, "S"), 1, kVarelGiven);
  ASSERT_TRUE(given(q, {2, 3}, 1.0));
  ASSERT_TRUE(given(q, {7, 4}, 2.0));
  ASSERT_TRUE(given(q, {5, 8}, 0.5));
  setup();
  for (PointDp z : {PointDp(5, 5), PointDp(5.5, 4.6), PointDp(4.6, 5.6), PointDp(5.3, 5.4)}) {
    PointDp sum = varel_contour_strength_get(q) * varel_unit_contour_potential(z, q);
    PointDp wsum = varel_contour_strength_get(q) * varel_unit_contour_discharge(z, q);
    for (int v = 1; v <= 3; ++v) {
      sum += varel_strength_get(v) * varel_unit_potential(z, v);
      wsum += varel_strength_get(v) * varel_unit_discharge(z, v);
    }
    const PointDp summed = varel_potential_given(1, z), wsummed = varel_discharge_given(1, z);
    EXPECT_LT(std::abs(summed - sum), 1e-12 * std::abs(sum)) << z;
    EXPECT_LT(std::abs(wsummed - wsum), 1e-12 * std::abs(wsum)) << z;
  }
}

// A bottom contour negates; a leaky contour on separating boundary 1 acts
// on layer 2 as a top contour and on layer 1 as a bottom one.
TEST_F(VarelTest, BoundariesGiveTheSigns) {
  core_run("AQUI\nLAYE 2\nTHIC 10\nBASE -20\nLAYE 1\nTHIC 10\nBASE 0\nRETU\n");
  for (bool approximate_mode : {false, true}) {
    varel_clear();
    vt().settings.approx_mode = approximate_mode;
    const int poly = square(0, 0, 10, approximate_mode ? "A" : "E");
    const int top = contour(1, poly, 1, kVarelGiven);
    ASSERT_TRUE(given(top, {3, 3}, 1.0, 1, 1));
    ASSERT_TRUE(given(top, {6, 7}, 2.0, 1, 1));
    const int bottom = contour(2, poly, 2, kVarelGiven);
    ASSERT_TRUE(given(bottom, {3, 3}, 1.0, 2, 2));
    ASSERT_TRUE(given(bottom, {6, 7}, 2.0, 2, 2));
    const int lk = contour(1, poly, 2, kVarelLeaky);
    ASSERT_TRUE(leaky(lk, {3, 3}, 10.0, 1, 2, 1));
    ASSERT_TRUE(leaky(lk, {6, 7}, 10.0, 1, 2, 1));
    setup();
    // The leaky contour takes the given contour's strengths.
    varel_strength_set(5, varel_strength_get(1));
    varel_strength_set(6, varel_strength_get(2));
    varel_contour_strength_set(lk, varel_contour_strength_get(top));
    varel_work_sum_solved();
    for (PointDp z : {PointDp(4, 5), PointDp(15, -3)}) {
      const PointDp up = varel_potential_given(1, z);
      EXPECT_LT(std::abs(varel_potential_given(2, z) + up), 1e-12 * std::abs(up)) << approximate_mode;
      EXPECT_LT(std::abs(varel_potential_resist(1, z) + up), 1e-12 * std::abs(up)) << approximate_mode;
      EXPECT_LT(std::abs(varel_potential_resist(2, z) - up), 1e-12 * std::abs(up)) << approximate_mode;
      const PointDp w = varel_discharge_given(1, z);
      EXPECT_LT(std::abs(varel_discharge_resist(1, z) + w), 1e-12 * std::abs(w)) << approximate_mode;
      EXPECT_LT(std::abs(varel_discharge_resist(2, z) - w), 1e-12 * std::abs(w)) << approximate_mode;
    }
  }
}

}  // namespace

// The exact mode's side discharge at the foot of a varel's perpendicular on
// a side: its closed form is 0/0 there (and loses every digit within some
// 1e-8 of it, where a point on the side is taken 10 node tolerances inside:
// 1e-9 with the program's start value 1e-10).  The exact mode against the
// approximate one, whose fitted series have no such point: at every foot
// (on the side, just inside and just outside it), at every varel's point
// and at its mirror image in every side, and on a grid of 5 m whose nodes
// fall on many feet.  Two models: the polygon T of 100 by 100 with three
// varels, and a skewed quadrilateral with a varel 10 m from a side (the
// grid's tolerance is the approximate mode's accuracy, a few 1e-4).
TEST_F(VarelTest, ExactDischargeAtTheFeetOfThePerpendiculars) {
  struct Model {
    const char* name;
    const char* polygon;
    std::vector<PointDp> vertices, varels;
    const char* strengths;
  };
  const Model models[] = {
      {"T", "200 0\n300 0\n300 100\n200 100\n", {{200, 0}, {300, 0}, {300, 100}, {200, 100}},
       {{220, 20}, {270, 30}, {240, 80}}, "220 20 0.001\n270 30 0.002\n240 80 0.0015\n"},
      {"skewed", "200 0\n310 10\n290 100\n205 90\n", {{200, 0}, {310, 10}, {290, 100}, {205, 90}},
       {{240, 40}, {280, 85}, {250, 15}}, "240 40 0.001\n280 85 -0.002\n250 15 0.0015\n"},
  };
  for (const Model& m : models) {
    SCOPED_TRACE(m.name);
    std::vector<PointDp> feet, points;
    for (size_t s = 0; s < m.vertices.size(); ++s) {
      const PointDp a = m.vertices[s], b = m.vertices[(s + 1) % m.vertices.size()];
      const PointDp inward = PointDp(0, 1) * (b - a) / std::abs(b - a);
      for (PointDp zv : m.varels) {
        const PointDp Z = num_line_local(zv, a, b);
        const PointDp foot = num_line_global(PointDp(Z.real(), 0.0), a, b);
        for (double d : {0.0, 1e-9, -1e-9, 1e-6}) feet.push_back(foot + d * inward);
        points.push_back(num_line_global(std::conj(Z), a, b));  // the mirror image
      }
    }
    for (PointDp zv : m.varels) points.push_back(zv);
    // The grid leaves out the vertices, where each mode takes its own limit.
    for (int i = 0; i <= 28; ++i)
      for (int j = 0; j <= 28; ++j) {
        const PointDp z(180 + 5 * i, -20 + 5 * j);
        if (std::none_of(m.vertices.begin(), m.vertices.end(), [z](PointDp v) { return std::abs(z - v) < 1.0; }))
          points.push_back(z);
      }
    std::vector<PointDp> w[2];
    for (int approximate = 0; approximate < 2; ++approximate) {
      reset_all();
      core_run(std::string("AQUI\nPERM 10\nTHIC 10\nBASE 0\nRETU\nREFE\n1000 0 20\nRETU\nPOLY\nINPU T\n") + m.polygon +
               "RETU\nVARE\nNODE 1E-10\n" + (approximate ? "APPR" : "EXAC") + "\nPOLY T\nGIVE\n" + m.strengths +
               "RETU\nSOLV\n");
      for (const PointDp& z : feet) w[approximate].push_back(field_discharge_dp(1, z));
      for (const PointDp& z : points) w[approximate].push_back(field_discharge_dp(1, z));
    }
    double largest = 0.0;
    for (const PointDp& v : w[1]) largest = std::max(largest, std::abs(v));
    for (size_t i = 0; i < w[0].size(); ++i) {
      const PointDp z = i < feet.size() ? feet[i] : points[i - feet.size()];
      const double error = std::abs(w[0][i] - w[1][i]);
      ASSERT_TRUE(std::isfinite(error)) << z;
      if (i < feet.size() + 4 * m.varels.size() + m.varels.size())
        EXPECT_LT(error, 1e-3 * std::abs(w[1][i])) << z;  // feet, mirror images, points
      else
        EXPECT_LT(error, 1e-3 * largest) << z;  // the grid: no spike
    }
  }
}
