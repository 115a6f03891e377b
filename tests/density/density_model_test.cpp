// Variable density in a solved model: a density equal to the reference
// everywhere changes no head or discharge, the three-dimensional discharge
// satisfies continuity, and qz meets the leakage at the layer's faces.
#include <array>
#include <vector>

#include "density/density_fixture.h"
#include "framework/field.h"
#include "given/given.h"
#include "given/reference.h"

namespace {

using DensityModel = DensityTest;

// A well in uniform flow with a reference head of 30 at (200, 0): k = 1,
// H = 10, base 0 (the defaults), confined at the points below.
void build_model() {
  core_run("WELL\nGIVE\n0 0 100 0.1\nRETU\nGIVE\nUNIF 1\nRETU\n");
  ref_point_set(1, {200.0f, 0.0f}, 30.0f);
}

const std::vector<PointDp> kPoints = {{50, 20}, {-80, 35}, {120, -60}, {-30, -150}, {15, 5}};

struct State {
  std::vector<double> head, potential;
  std::vector<PointDp> discharge;
  std::vector<std::array<double, 3>> q3;
};

State sample() {
  State s;
  for (const PointDp& p : kPoints) {
    s.head.push_back(field_head_dp(1, p));
    s.potential.push_back(field_omega_dp_fn(1, p));
    s.discharge.push_back(field_discharge_dp(1, p));
    for (double z : {0.0, 4.0, 10.0}) {
      std::array<double, 3> q{};
      vden_discharge_3d(1, p.real(), p.imag(), z, q[0], q[1], q[2]);
      s.q3.push_back(q);
    }
  }
  return s;
}

TEST_F(DensityModel, ReferenceDensityEverywhereChangesNoHeadOrDischarge) {
  build_model();
  core_run("SOLV\n");
  const State plain = sample();
  for (double h : plain.head) ASSERT_GT(h, 10.0) << "the comparison needs a confined layer";

  // Points of the reference density: nu = 0 once fitted, density on.
  core_run("VDEN\nINPU\n0 0 -5 1000\n100 50 2 1000\n-70 20 8 1000\nRETU\n");
  ASSERT_TRUE(vden_layer_on(1));
  EXPECT_NEAR(vden_relative_density_at(1, 33, 44, 5), 0.0, 1e-15);
  core_run("SOLV\n");
  const State dense = sample();
  for (size_t i = 0; i < kPoints.size(); ++i) {
    EXPECT_NEAR(dense.head[i], plain.head[i], 1e-12 * plain.head[i]);
    EXPECT_NEAR(std::abs(dense.discharge[i] - plain.discharge[i]), 0.0, 1e-12 * std::abs(plain.discharge[i]));
    // The density form counts the potential from elevation 0 (Phi = k H
    // phi), the constant-density form from mid-depth (Phi = k H (phi - b -
    // H/2)): one constant k H (b + H/2) = 50 apart.
    EXPECT_NEAR(dense.potential[i] - plain.potential[i], 50.0, 1e-10 * plain.potential[i]);
  }
  for (size_t i = 0; i < plain.q3.size(); ++i)
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(dense.q3[i][c], plain.q3[i][c], 1e-13) << i << " " << c;
}

// The density part of the discharge, with the layer's Dupuit part (single
// precision strengths) taken away.
std::array<double, 3> density_part(double x, double y, double z) {
  std::array<double, 3> on{}, off{};
  vden_discharge_3d(1, x, y, z, on[0], on[1], on[2]);
  vden_table().layer_active[0] = false;
  vden_discharge_3d(1, x, y, z, off[0], off[1], off[2]);
  vden_table().layer_active[0] = true;
  return {on[0] - off[0], on[1] - off[1], on[2] - off[2]};
}

TEST_F(DensityModel, ThreeDimensionalDischargeSatisfiesContinuity) {
  build_model();
  core_run("SOLV\n");
  for (bool linear : {true, false}) {
    vden_start_values();
    set_kernel(1, 1.0e-3, 4.0, linear);
    set_function(1, 0.01, {{20, 10, 2, 3.0e-3}, {-40, 30, 7, -2.0e-3}, {60, -20, 5, -1.0e-3}, {45, 15, 3, 1.5e-4}});
    for (const PointDp& p : kPoints) {
      for (double z : {1.0, 5.0, 9.0}) {
        const double h = 1e-3;
        double div = 0.0, scale = 0.0;
        for (int axis = 0; axis < 3; ++axis) {
          double d[3] = {0, 0, 0};
          d[axis] = h;
          const std::array<double, 3> a = density_part(p.real() + d[0], p.imag() + d[1], z + d[2]);
          const std::array<double, 3> b = density_part(p.real() - d[0], p.imag() - d[1], z - d[2]);
          const double term = (a[axis] - b[axis]) / (2 * h);
          div += term;
          scale += std::abs(term);
        }
        EXPECT_GT(scale, 1e-9);
        EXPECT_NEAR(div, 0.0, 1e-6 * scale) << linear << " at " << p << " z " << z;
      }
      // No leakage: qz vanishes at the base and the top.
      double qx, qy, qz;
      vden_discharge_3d(1, p.real(), p.imag(), 0.0, qx, qy, qz);
      EXPECT_NEAR(qz, 0.0, 1e-15);
      vden_discharge_3d(1, p.real(), p.imag(), 10.0, qx, qy, qz);
      EXPECT_NEAR(qz, 0.0, 1e-15);
    }
  }
}

TEST_F(DensityModel, VerticalDischargeMeetsTheLeakageAtTheFaces) {
  given_rain_set(0.002f, {0.0f, 0.0f}, 500.0f, 500.0f, 0.0f);
  build_model();
  core_run("SOLV\n");
  const PointDp p(30, 40);
  const double top = field_leakage_dp(1, 1, p, 0.0), bottom = field_leakage_dp(1, 2, p, 0.0);
  ASSERT_NE(top, 0.0);
  for (bool density : {false, true}) {
    if (density) set_function(1, 0.0, {{20, 10, 2, 3.0e-4}, {-40, 30, 7, -3.0e-4}});
    double qx, qy, qz;
    vden_discharge_3d(1, p.real(), p.imag(), 10.0, qx, qy, qz);
    EXPECT_NEAR(qz, top, 1e-12) << density;
    vden_discharge_3d(1, p.real(), p.imag(), 0.0, qx, qy, qz);
    EXPECT_NEAR(qz, bottom, 1e-12) << density;
  }
  double qx, qy, qz;
  vden_discharge_3d(0, 1, 1, 1, qx, qy, qz);
  EXPECT_EQ(qx, 0.0);
  EXPECT_EQ(qz, 0.0);
}

}  // namespace
