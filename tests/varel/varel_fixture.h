// Shared set-up of the varel tests: the whole model reset before and after
// each test, polygons and contours built through the family's own add
// routines, the set-up run with the core's work storage, and numerical
// quadrature of the fields the varels stand for.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdio>
#include <string>
#include <vector>

#include "aquifer/aquifer.h"
#include "command/main_menu.h"
#include "framework/elements_fixture.h"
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

// The Legendre polynomial P_n(t) and its derivative, by the recurrence.
inline void legendre(int n, double t, double& p, double& dp) {
  double p0 = 1.0, p1 = t;
  for (int k = 2; k <= n; ++k) {
    const double p2 = ((2.0 * k - 1.0) * t * p1 - (k - 1.0) * p0) / k;
    p0 = p1;
    p1 = p2;
  }
  p = p1;
  dp = n * (t * p1 - p0) / (t * t - 1.0);
}

// Gauss-Legendre nodes and weights on [-1, 1] (n points), by Newton on the
// Legendre recurrence.
inline void gauss_legendre(int n, std::vector<double>& x, std::vector<double>& w) {
  x.assign(n, 0.0);
  w.assign(n, 0.0);
  for (int i = 0; i < n; ++i) {
    double t = std::cos(M_PI * (i + 0.75) / (n + 0.5)), p = 0.0, dp = 1.0;
    for (int it = 0; it < 100; ++it) {
      legendre(n, t, p, dp);
      const double dt = p / dp;
      t -= dt;
      if (std::fabs(dt) < 1e-16) break;
    }
    legendre(n, t, p, dp);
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

// (1/(2 pi)) times the integral of ln|z - zeta| over [x1, x2] x [y1, y2]:
// the potential of a uniform area sink of unit strength (its Laplacian is 1
// inside the rectangle, 0 outside), from the antiderivative
// F(u, v) = (u v ln(u^2 + v^2) - 3 u v + u^2 atan(v/u) + v^2 atan(u/v))/2.
inline double rectangle_potential(PointDp z, double x1, double y1, double x2, double y2) {
  auto F = [](double u, double v) {
    const double r2 = u * u + v * v;
    double f = -3.0 * u * v;
    if (r2 > 0.0) f += u * v * std::log(r2);
    if (u != 0.0) f += u * u * std::atan(v / u);
    if (v != 0.0) f += v * v * std::atan(u / v);
    return 0.5 * f;
  };
  const double x = z.real(), y = z.imag();
  const double I = F(x2 - x, y2 - y) - F(x1 - x, y2 - y) - F(x2 - x, y1 - y) + F(x1 - x, y1 - y);
  return I / (2.0 * M_PI);
}

// A two-layer model with varels of every kind, as commands: resistance
// varels over SQ, given varels over G, a constant entry over C, leaky
// varels over LK, a storage varel over ST (three time steps), an estimation
// point over SQ, labels; the mode first.
inline std::string varel_full_model(bool approximate) {
  return std::string(
             "AQUI\nLAYE 2\nPERM 5\nTHIC 10\nBASE -30\nLAYE 1\nPERM 10\nTHIC 10\nBASE 0\nRETU\n"
             "REFE\n1000 1000 20\nRETU\n"
             "POLY\nINPU SQ\n0 0\n100 0\n100 100\n0 100\nRETU\n"
             "POLY\nINPU G\n200 0\n300 0\n250 80\nRETU\n"
             "POLY\nINPU C\n-200 200\n-100 200\n-100 300\n-200 300\nRETU\n"
             "POLY\nINPU LK\n-100 -100\n-20 -100\n-20 -20\n-100 -20\nRETU\n"
             "POLY\nINPU ST\n400 400\n500 400\n500 500\nRETU\n"
             "NSTE 2\n"
             "VARE\n") +
         (approximate ? "APPR\n" : "EXAC\n") +
         "POLY SQ\nRESI\n20 20 100 25 [r1]\n70 30 100 24\n40 80 100 26\n"
         "POLY G\nGIVE\n220 10 0.001 [g1]\n250 50 0.002\n"
         "POLY C\nGIVE CONS\n-150 250 0.0005 [c1]\n"
         "LKUP OFF\nPOLY LK\nLEAK\n-60 -60 50 0.3\n-40 -80 50 0.25\n"
         "POLY ST\nSTOR\n480 420\n0.1 0.001\n0.2 0.002\n0.3 0.003\n"
         "PARE ON\nPOLY SQ\nRESI\nEXTR ON\n50 50 22\nRETU\nVARE\nPARE OFF\nRETU\n";
}
