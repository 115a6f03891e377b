// Shared set-up of the varel tests: the whole model reset before and after
// each test, polygons and contours built through the family's own add
// routines, the set-up run with the core's work storage, and numerical
// quadrature of the fields the varels stand for.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <complex>
#include <string>
#include <vector>

#include "aquifer/aquifer.h"
#include "command/main_menu.h"
#include "elements/elements_fixture.h"
#include "varel/varel.h"
#include "varel/varel_elements.h"
#include "varel/varel_internal.h"
#include "varel/varel_tables.h"

class VarelTest : public ElementsTest {
 protected:
  // A polygon of the store from its vertices (counter-clockwise or not).
  static int polygon(const std::vector<PointDp>& vertices, const std::string& key) {
    return bn_store_polygon(vertices.data(), nullptr, static_cast<int>(vertices.size()), key);
  }
  static int square(double x0, double y0, double side, const std::string& key) {
    return polygon({{x0, y0}, {x0 + side, y0}, {x0 + side, y0 + side}, {x0, y0 + side}}, key);
  }
  // A regular polygon of n vertices around centre with radius r.
  static int regular(PointDp centre, double r, int n, const std::string& key) {
    std::vector<PointDp> v;
    for (int i = 0; i < n; ++i) v.push_back(centre + std::polar(r, 2.0 * M_PI * i / n));
    return polygon(v, key);
  }
  static int contour(int layer, int poly, int boundary, int kind) {
    return varel_add_contour(layer, poly, boundary, kind);
  }
  static bool given(int q, PointDp z, double strength, int layer = 1, int boundary = 1) {
    double r = 0.0;
    return varel_add_element(kVarelGiven, layer, boundary, 0, false, q, z, false, 0.0, 0.0, r, 0.0, strength, nullptr);
  }
  static bool constant(int q, PointDp z, double strength, int layer = 1, int boundary = 1) {
    double r = 0.0;
    return varel_add_element(-1, layer, boundary, 0, false, q, z, false, 0.0, 0.0, r, 0.0, strength, nullptr);
  }
  static bool resistance(int q, PointDp z, double c, double head, int layer = 1, int boundary = 1,
                         double thickness = 1.0) {
    double r = c;
    return varel_add_element(kVarelResistance, layer, boundary, 0, false, q, z, false, 0.0, thickness, r, head,
                             0.0, nullptr);
  }
  static bool leaky(int q, PointDp z, double c, int layer, int boundary, int separating, double porosity = 0.3) {
    double r = c;
    return varel_add_element(kVarelLeaky, layer, boundary, separating, false, q, z, false, porosity, 0.0, r, 0.0,
                             0.0, nullptr);
  }
  // The set-up through the core's entry.
  static void setup() {
    CoreWork& w = core_work();
    varel_prepare(w.dwork, kMaxEquations, w.iwork, kIntWorkHalf);
  }
  static int setup_error() {
    VarelSolver solver;
    solver.matrix = core_work().dwork;
    solver.matrix_size = kDoubleWorkLength;
    bool skip = false;
    return varel_allocate(solver, skip);
  }
  static void exact() { vt().settings.approx_mode = false; }
  static void approximate() { vt().settings.approx_mode = true; }
};

// A measured figure for the test report, in exponent form.
inline std::string varel_figure(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2e", value);
  return text;
}

// Gauss-Legendre nodes and weights on [-1, 1] (n points), by Newton on the
// Legendre recurrence.
inline void gauss_legendre(int n, std::vector<double>& x, std::vector<double>& w) {
  x.assign(n, 0.0);
  w.assign(n, 0.0);
  for (int i = 0; i < n; ++i) {
    double t = std::cos(M_PI * (i + 0.75) / (n + 0.5));
    for (int it = 0; it < 100; ++it) {
      double p0 = 1.0, p1 = t;
      for (int k = 2; k <= n; ++k) {
        const double p2 = ((2.0 * k - 1.0) * t * p1 - (k - 1.0) * p0) / k;
        p0 = p1;
        p1 = p2;
      }
      const double dp = n * (t * p1 - p0) / (t * t - 1.0);
      const double dt = p1 / dp;
      t -= dt;
      if (std::fabs(dt) < 1e-16) break;
    }
    double p0 = 1.0, p1 = t;
    for (int k = 2; k <= n; ++k) {
      const double p2 = ((2.0 * k - 1.0) * t * p1 - (k - 1.0) * p0) / k;
      p0 = p1;
      p1 = p2;
    }
    const double dp = n * (t * p1 - p0) / (t * t - 1.0);
    x[i] = t;
    w[i] = 2.0 / ((1.0 - t * t) * dp * dp);
  }
}

// Composite Gauss quadrature of f over [a, b]: `pieces` intervals of 16
// points.
template <class F>
auto integrate(F f, double a, double b, int pieces = 64) {
  static std::vector<double> x, w;
  if (x.empty()) gauss_legendre(16, x, w);
  decltype(f(a)) sum{};
  const double h = (b - a) / pieces;
  for (int p = 0; p < pieces; ++p) {
    const double lo = a + p * h;
    for (int i = 0; i < 16; ++i) sum += w[i] * 0.5 * h * f(lo + 0.5 * h * (x[i] + 1.0));
  }
  return sum;
}
