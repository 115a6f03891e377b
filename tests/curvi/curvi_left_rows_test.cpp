// The one-sided rows of left-discharge strings equal the normal discharge
// Im(t W) of the same unknown approached from the left of the string: the
// limit of the ordinary rows at z + i d t as d goes to 0 from above, for
// node unknowns, the string discharge and orders, on start tips, end tips,
// straight and curved elements, and at the nodes of a straight string.
#include <cmath>
#include <functional>

#include "curvi/curvi_geometry.h"
#include "curvi_fixture.h"
#include "numeric/numeric.h"

namespace {

class CurviLeftRows : public CurviTest {
 protected:
  // The left-bank limit of Im(t W(z)) for W the ordinary discharge row of
  // the unknown, t the tangent of element q at z, from the values at
  // distances d L along the left normal.  Inside an element: two tiny
  // distances.  At a node the ordinary rows take their regularised node
  // values within 1e-4 of it, so the limit is fitted as a + b d ln d + c d
  // to distances of 1, 2 and 4 thousandths of the chord.
  static double at_distance(const std::function<PointDp(PointDp)>& w, PointDp z, PointDp t, double d) {
    return (t * w(z + PointDp(0.0, d) * t)).imag();
  }
  static double left_limit(const std::function<PointDp(PointDp)>& w, PointDp z, int q) {
    const PointDp t = curvi_unit_tangent(z, q);
    const double L = curvi_get_chord_length(q);
    return 2.0 * at_distance(w, z, t, 1e-8 * L) - at_distance(w, z, t, 2e-8 * L);
  }
  static double node_limit(const std::function<PointDp(PointDp)>& w, PointDp z, int q) {
    const PointDp t = curvi_unit_tangent(z, q);
    const double L = curvi_get_chord_length(q);
    const double d[3] = {1e-3, 2e-3, 4e-3};
    double a[3][3], v[3];
    for (int i = 0; i < 3; ++i) {
      a[i][0] = 1.0, a[i][1] = d[i] * std::log(d[i]), a[i][2] = d[i];
      v[i] = at_distance(w, z, t, d[i] * L);
    }
    // Cramer's rule for the constant term.
    auto det = [](double m[3][3]) {
      return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
             m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    };
    double b[3][3];
    for (int i = 0; i < 3; ++i) b[i][0] = v[i], b[i][1] = a[i][1], b[i][2] = a[i][2];
    return det(b) / det(a);
  }

  // Checks every unknown of string s at the point z on element q.
  static void check_point(int s, PointDp z, int q, int& compared, int& one_sided, bool at_node = false) {
    const double tolerance_factor = at_node ? 1e-4 : 2e-6;
    auto left_limit = [at_node](const std::function<PointDp(PointDp)>& w, PointDp p, int e) {
      return at_node ? node_limit(w, p, e) : CurviLeftRows::left_limit(w, p, e);
    };
    const int f = curvi_get_string_first_element(s);
    const std::string where = " at " + std::to_string(z.real()) + "," + std::to_string(z.imag()) + " on " +
                              std::to_string(q);
    auto expect = [&](double row, bool flag, double limit, const std::string& what) {
      const double tolerance = tolerance_factor * (1.0 + std::fabs(limit));
      EXPECT_NEAR(row, limit, tolerance) << what << where;
      ++compared;
      one_sided += flag;
    };
    for (int n = f; n < f + curvi_get_string_node_count(s); ++n)
      for (int k = 1; k <= 2; ++k) {
        // The free end of a tip carries no unknown on a left-discharge
        // string; its row (of its one parameter, IMU 2) is checked all the
        // same.
        const bool free_end = k == 2 && ((n == f && curvi_get_element_tip(f)) ||
                                         (n == f + curvi_get_string_element_count(s) &&
                                          curvi_get_element_tip(n - 1)));
        if (!curvi_get_node_unknown(k, n) && !free_end) continue;
        bool flag = false;
        const double row = curvi_eq_rows_full(z, q, n, k, flag).real();
        const double ordinary = (curvi_unit_tangent(z, q) * curvi_eq_discharge_rows(z, n, k, false)).imag();
        const double limit = left_limit([&](PointDp p) { return curvi_eq_discharge_rows(p, n, k, false); }, z, q);
        expect(flag ? row : ordinary, flag, limit, "node " + std::to_string(n) + " kind " + std::to_string(k));
      }
    if (curvi_get_string_q_unknown(s)) {
      const int e = curvi_get_string_q_element(s);
      bool flag = false;
      const double row = curvi_eq_rows_full_q(z, q, e, 1, flag).real();
      const double ordinary = (curvi_unit_tangent(z, q) * curvi_eq_discharge_rows(z, e, 1, true)).imag();
      const double limit = left_limit([&](PointDp p) { return curvi_eq_discharge_rows(p, e, 1, true); }, z, q);
      expect(flag ? row : ordinary, flag, limit, "string discharge");
    }
    for (int e = f; e < f + curvi_get_string_element_count(s); ++e)
      for (int o = 1; o <= curvi_get_element_dof(e); ++o) {
        bool flag = false;
        const double row = curvi_eq_rows_full_near(z, q, e, o, flag).real();
        const double ordinary = (curvi_unit_tangent(z, q) * curvi_eq_order_discharge_rows(z, e, o)).imag();
        const double limit = left_limit([&](PointDp p) { return curvi_eq_order_discharge_rows(p, e, o); }, z, q);
        expect(flag ? row : ordinary, flag, limit, "order " + std::to_string(o) + " of " + std::to_string(e));
      }
  }
};

// A start tip, a curved element, a straight element and an end tip.
TEST_F(CurviLeftRows, InsideEveryElementTheRowIsTheLeftLimit) {
  const int g = geometry("ld", {0, 0},
                         {{true, {100, 0}, {}}, {false, {200, 0}, {150, 30}}, {false, {300, 20}, {250, 10}},
                          {true, {400, 40}, {}}});
  const int s = build(g, kCurviLeftDischarge, 2);
  const int f = curvi_get_string_first_element(s);
  ASSERT_TRUE(curvi_get_element_tip(f));
  ASSERT_TRUE(curvi_get_element_tip(f + 3));
  ASSERT_FALSE(curvi_get_element_straight(f + 1));
  int compared = 0, one_sided = 0;
  for (int e = f; e < f + 4; ++e)
    for (double x : {-0.8, -0.35, 0.1, 0.55, 0.9}) {
      PointDp zeta(x, 0.0);
      const PointDp z = curvi_get_element_tip(e) ? num_line_global(zeta, curvi_get_node_z(e), curvi_get_node_z(e + 1))
                                                 : curvi_point_at_zeta(zeta, e);
      check_point(s, z, e, compared, one_sided);
    }
  EXPECT_GT(one_sided, 40);
  EXPECT_GT(compared, 200);
}

// At the nodes of a straight string, where the two elements' logarithms
// are regularised and share the angle of the string there.
TEST_F(CurviLeftRows, AtTheNodesOfAStraightStringTheRowIsTheLeftLimit) {
  const int g = geometry("ld", {0, 0},
                         {{true, {100, 50}, {}}, {false, {200, 100}, {150, 75}}, {false, {300, 150}, {250, 125}},
                          {true, {400, 200}, {}}});
  const int s = build(g, kCurviLeftDischarge, 1);
  const int f = curvi_get_string_first_element(s);
  int compared = 0, one_sided = 0;
  for (int n = f + 1; n <= f + 3; ++n)
    for (int q : {n - 1, n}) check_point(s, curvi_get_node_z(n), q, compared, one_sided, true);
  EXPECT_GT(one_sided, 10);
}

}  // namespace
