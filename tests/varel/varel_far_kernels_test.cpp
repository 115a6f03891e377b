// The far block sums of the constant entries (varel_far_kernels.h):
// their term counts are the series rule's, and the sums of the potential
// and the discharge agree with the unit functions of the contours to
// single precision wherever the point lies (far, inside a polygon larger
// than its sides, in a notch, on a side or a vertex), and equal them where
// the table does not serve the settings.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "varel/varel_far_kernels.h"
#include "varel/varel_kernels.h"
#include "varel_fixture.h"

namespace {

constexpr double kEps = 1.0 / 16777216.0;  // 2^-24

class VarelFarKernelsTest : public VarelTest {
 protected:
  // Constant contours on the top and the bottom of layer 1: a square, a
  // triangle, a polygon of 40 short sides around its centre and an L with
  // a notch inside its extents.
  void build() {
    const int square_poly = square(0, 0, 10, "S");
    const int triangle = polygon({{30, -5}, {42, -3}, {35, 9}}, "T");
    const int ring = regular(PointDp(-150, 60), 80, 40, "R");
    const int ell = polygon({{60, 40}, {100, 40}, {100, 50}, {70, 50}, {70, 80}, {60, 80}}, "L");
    struct Entry {
      int poly, boundary;
      PointDp z;
      double strength;
    };
    for (const Entry& e : {Entry{square_poly, 1, {5, 5}, 2.0}, Entry{triangle, 2, {36, 0}, 0.7},
                           Entry{ring, 1, {-150, 60}, 0.003}, Entry{ell, 2, {65, 60}, -0.4}}) {
      const int q = contour(1, e.poly, e.boundary, -1);
      ASSERT_TRUE(constant(q, e.z, e.strength, 1, e.boundary));
    }
    setup();
    ASSERT_TRUE(vstate().derived_valid);
  }

  // The terms of the sums by the unit functions: value and the sum of the
  // terms' moduli.
  template <class Unit>
  static PointDp reference(PointDp z, Unit unit, double& scale) {
    const VarelTables& t = vt();
    PointDp sum;
    scale = 0.0;
    for (int b = 1; b <= 2; ++b)
      for (int i = 1; i <= t.const_count[1][b]; ++i) {
        const int entry = t.jmlptrsc[1][b][i];
        const PointDp term = (b == 1 ? 1.0 : -1.0) * varel_const_strength_get(entry) * unit(z, t.jmlcontc[entry]);
        sum += term;
        scale += std::abs(term);
      }
    return sum;
  }

  static std::vector<PointDp> points() {
    std::vector<PointDp> p;
    // Rings about the model from just beyond the switch circles to far.
    for (double r : {25.0, 40.0, 75.0, 150.0, 400.0, 1e3, 4e3, 2e4, 1e5})
      for (int a = 0; a < 24; ++a) p.push_back(PointDp(-20, 30) + std::polar(r, 0.2617993878 * a + 0.05));
    p.emplace_back(-150, 60);                                  // the centre of the 40 sides
    p.emplace_back(-120, 45);                                  // inside them
    p.emplace_back(85, 70);                                    // the L's notch
    p.emplace_back(5, 5);                                      // inside the square
    p.emplace_back(10, 5);                                     // on its side
    p.emplace_back(10, 10);                                    // at its vertex
    p.emplace_back(0, 0);                                      // at its first vertex
    p.emplace_back(12, 13);                                    // near it
    for (double x = -300; x <= 300; x += 37.7) p.emplace_back(x, 61.3);  // across all of them
    return p;
  }
};

TEST_F(VarelFarKernelsTest, TermCountsAreTheSeriesRule) {
  struct Setting {
    int terms;
    double radius;
  };
  for (const Setting s : {Setting{40, 2.0}, Setting{15, 2.0}, Setting{50, 3.5}, Setting{3, 1.5}}) {
    core_reset();
    vt().settings.contour_far_terms = s.terms;
    vt().settings.contour_far_radius = s.radius;
    build();
    ASSERT_TRUE(varel_far_table_current()) << s.terms << ", " << s.radius;
    const VarelFarTable& far = varel_far_table();
    int compared = 0;
    for (double modulus = s.radius * 1.0001; modulus < 1e7; modulus *= 1.00731) {
      // Within a hair of a step the two forms may round either way.
      const double rule = (s.terms - 1.0) * std::log(s.radius) / std::log(modulus);
      if (std::fabs(rule - std::round(rule)) < 1e-9) continue;
      ASSERT_EQ(varel_far_terms_at(far, modulus * modulus), varel_contour_far_count(modulus))
          << "|Z| " << modulus << ", FCTE " << s.terms << ", CFAR " << s.radius;
      ++compared;
    }
    EXPECT_GT(compared, 1000);
  }
}

TEST_F(VarelFarKernelsTest, SumsAgreeWithTheUnitFunctionsToSinglePrecision) {
  build();
  ASSERT_TRUE(varel_far_table_current());
  // The centre of the 40 sides lies beyond the switch circle of every side:
  // only the extents tell that it is inside.
  const VarelTables& t = vt();
  const VarelFarTable& far = varel_far_table();
  const int ring = 3;
  for (int I = 1; I <= t.contour_sides[ring]; ++I)
    ASSERT_GT(std::abs(varel_far_local(PointDp(-150, 60), far.sides[varel_side_index(I, ring)])),
              vset().contour_far_radius);
  double worst_omega = 0.0, worst_w = 0.0;
  for (PointDp z : points()) {
    double scale_omega, scale_w;
    const PointDp omega = reference(z, varel_unit_contour_potential, scale_omega);
    const PointDp w = reference(z, varel_unit_contour_discharge, scale_w);
    const double e_omega = std::abs(varel_potential_given(1, z) - omega) / scale_omega;
    const double e_w = std::abs(varel_discharge_given(1, z) - w) / scale_w;
    EXPECT_LT(e_omega, 4.0 * kEps) << z;
    EXPECT_LT(e_w, 4.0 * kEps) << z;
    worst_omega = std::max(worst_omega, e_omega);
    worst_w = std::max(worst_w, e_w);
  }
  RecordProperty("worst_in_units_of_2^-24", varel_figure(worst_omega / kEps) + " / " + varel_figure(worst_w / kEps));
}

TEST_F(VarelFarKernelsTest, SumsAreTheUnitFunctionsWhereTheTableDoesNotServe) {
  build();
  // A switch radius set after the set-up: the sums take every contour by
  // its closed forms, in the unit functions' order.
  vt().settings.contour_far_radius = 2.5;
  ASSERT_FALSE(varel_far_table_current());
  for (PointDp z : points()) {
    double scale;
    EXPECT_EQ(varel_potential_given(1, z), reference(z, varel_unit_contour_potential, scale)) << z;
    EXPECT_EQ(varel_discharge_given(1, z), reference(z, varel_unit_contour_discharge, scale)) << z;
  }
}

}  // namespace
