// The curvilinear unknowns' terms that the solve's rows take an element at
// a time: the kernels' own bits where no zone side crosses the element,
// near it and beyond its switch circle alike; where steps cross it, the
// kernels' values to their rounding (the steps' far series re-expanded
// about the element's middle); and the kernels one unknown at a time where
// the strings changed after the terms were formed.  The terms' far sums
// run in vector lanes: every variant the machine runs gives the same bits.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "curvi/curvi_row_terms.h"
#include "curvi/curvi_steps.h"
#include "curvi_fixture.h"
#include "framework/kernel_variants.h"

namespace {

class CurviRowTerms : public CurviTest {
 protected:
  void TearDown() override {
    kernel_variant_set(first_);
    CurviTest::TearDown();
  }
  KernelVariant first_ = kernel_variant();

  // Four zones (x from -200, 50 apart, 30 wide) across a wall in the
  // doublet form with orders and tips, and a river in the sink form north
  // of them that no zone side crosses.
  static void solve_model() {
    std::string commands = "AQUI\nPERM 10\nTHIC 20\nBASE 10\nRETU\nGIVE\nUNIF 0.5 80\nRETU\nREFE\n-3000 0 60\nRETU\n";
    for (int i = 0; i < 4; ++i) {
      const std::string x = std::to_string(-200 + 50 * i), x2 = std::to_string(-170 + 50 * i);
      commands += "POLY\nINPU Z" + std::to_string(i) + "\n" + x + " -400\n" + x2 + " -400\n" + x2 + " 400\n" + x +
                  " 400\nRETU\nAQUI\nPOLY Z" + std::to_string(i) + "\nPERM " + std::to_string(-185 + 50 * i) +
                  " 0 2\nRETU\n";
    }
    commands +=
        "STRING\nINPUT w\nTIP\n-230 0\n-190 3\nCU\n-171.5 5\n-153 3\nCU\n-134.5 3\n-116 3\nCU\n-97.5 7\n"
        "-79 3\nCU\n-60.5 3\n-42 3\nTIP\n-10 0\nRETURN\n"
        "INPUT river\nTIP\n-300 600\n-200 600\nCU\n-100 640\n0 600\nCU\n100 600\n200 600\nTIP\n300 600\nRETURN\n"
        "RETURN\n"
        "CURE\nSTRI w\nDOF 3\nIMPE\nBOUNDARY\n-230 0 1\nRETURN\n"
        "STRI river\nDOF 2\nHEAD\nBOUNDARY\n-300 600 70 1\n300 600 69 1\nRETURN\nRETURN\nSOLV\n";
    core_run(commands);
    core_output_take();
  }

  // An unknown of the rows: node unknown (m, k), or order k of element m
  // (`order`), or the total discharge of a string (`q`, m its element).
  struct Unknown {
    bool order;
    int m, k;
    bool q = false;
  };

  // The unknowns of string s in the group's order: its nodes' strengths,
  // its total discharge, its orders.
  static std::vector<Unknown> unknowns_of(int s) {
    std::vector<Unknown> list;
    const int f = curvi_get_string_first_element(s);
    for (int n = f; n < f + curvi_get_string_node_count(s); ++n)
      for (int k = 1; k <= 2; ++k)
        if (curvi_get_node_unknown(k, n)) list.push_back({false, n, k});
    if (curvi_get_string_q_unknown(s)) list.push_back({false, curvi_get_string_q_element(s), 1, true});
    for (int e = f; e < f + curvi_get_string_element_count(s); ++e)
      for (int o = 1; o <= curvi_get_element_dof(e); ++o) list.push_back({true, e, o});
    return list;
  }

  static std::vector<Unknown> unknowns() {
    std::vector<Unknown> list;
    for (int s = 1; s <= curvi_get_string_count(); ++s) {
      const int f = curvi_get_string_first_element(s);
      for (int n = f; n < f + curvi_get_string_node_count(s); ++n)
        for (int k = 1; k <= 2; ++k)
          if (curvi_get_node_unknown(k, n)) list.push_back({false, n, k});
      for (int e = f; e < f + curvi_get_string_element_count(s); ++e)
        for (int o = 1; o <= curvi_get_element_dof(e); ++o) list.push_back({true, e, o});
    }
    return list;
  }

  // The elements an unknown acts on.
  static std::vector<int> elements_of(const Unknown& u) {
    if (u.order) return {u.m};
    std::vector<int> list;
    for (const int e : {curvi_get_element_prev(u.m), curvi_get_element_next(u.m)})
      if (e != 0) list.push_back(e);
    return list;
  }

  static PointDp kernel(const Unknown& u, PointDp z, bool discharge) {
    if (u.order) return discharge ? curvi_eq_order_discharge_rows(z, u.m, u.k) : curvi_eq_order_rows(z, u.m, u.k);
    return discharge ? curvi_eq_discharge_rows(z, u.m, u.k, false) : curvi_eq_potential_rows(z, u.m, u.k, false);
  }

  static PointDp terms(CurviRowPoint& at, const Unknown& u) { return u.order ? at.order(u.m, u.k) : at.node(u.m, u.k); }

  // Points about element e from its chord (a third of its length off it)
  // to a thousand chord lengths, within and beyond its switch circle.
  static std::vector<PointDp> points_about(int e) {
    const PointDp z1 = curvi_get_node_z(e), z2 = curvi_get_node_z(e + 1);
    const double L = std::abs(z2 - z1);
    std::vector<PointDp> points;
    for (double r : {0.33, 0.6, 0.8, 1.0, 1.3, 2.0, 5.0, 30.0, 1000.0})
      for (int k = 0; k < 7; ++k) points.push_back(0.5 * (z1 + z2) + std::polar(r * L, 0.3 + 0.897 * k));
    return points;
  }
};

TEST_F(CurviRowTerms, AreTheKernelsBitsUncrossedAndTheirValuesCrossedInEveryVariant) {
  solve_model();
  curvi_row_terms_prepare(1);
  const std::vector<Unknown> list = unknowns();
  int crossed = 0, uncrossed = 0;
  for (const KernelVariant v : {KernelVariant::baseline, KernelVariant::avx2, KernelVariant::avx512}) {
    if (!kernel_variant_set(v)) continue;
    SCOPED_TRACE(kernel_variant_name(v));
    for (int s = 1; s <= curvi_get_string_count(); ++s) {
      const int f = curvi_get_string_first_element(s);
      for (int e = f; e < f + curvi_get_string_element_count(s); ++e)
        for (const PointDp z : points_about(e))
          for (const bool discharge : {false, true}) {
            // Every unknown of both strings at one row's point, as a row asks.
            CurviRowPoint at(0, z, discharge);
            ASSERT_TRUE(at.ready());
            for (const Unknown& u : list) {
              const std::vector<int> on = elements_of(u);
              const bool stepped = std::any_of(on.begin(), on.end(), [](int g) { return curvi_crossing_step(g) != 0; });
              const PointDp value = terms(at, u), expected = kernel(u, z, discharge);
              if (!stepped) {
                ++uncrossed;
                EXPECT_EQ(value, expected) << (u.order ? "order " : "node ") << u.m << " " << u.k << " at " << z
                                           << (discharge ? " W" : " Omega");
                continue;
              }
              ++crossed;
              // To 1e-10 of the terms at the switch circles of the unknown's
              // elements (4.4e-11 the largest here, beside the switch circle
              // of an element whose zone side passes near its end).
              double scale = std::abs(expected);
              for (const int g : on) {
                const PointDp a = curvi_get_node_z(g), b = curvi_get_node_z(g + 1);
                scale += std::abs(kernel(u, 0.5 * (a + b) + PointDp(0.0, 1.6 * std::abs(b - a)), discharge));
              }
              EXPECT_LE(std::abs(value - expected), 1.0e-10 * scale)
                  << (u.order ? "order " : "node ") << u.m << " " << u.k << " at " << z << (discharge ? " W" : " Omega")
                  << ": " << value << " " << expected;
            }
          }
    }
  }
  EXPECT_GT(crossed, 1000);
  EXPECT_GT(uncrossed, 1000);
}

TEST_F(CurviRowTerms, ChangedStringsLeaveTheRowsToTheKernels) {
  solve_model();
  curvi_row_terms_prepare(1);
  const PointDp z{-120.0, 50.0};
  {
    CurviRowPoint at(0, z, false);
    EXPECT_TRUE(at.ready());
  }
  // A write to the strings' tables: the terms formed are stale, and a row
  // takes each unknown's kernels.
  ASSERT_TRUE(curvi_set_string_discharge(2, curvi_get_string_discharge(2)));
  const int e = curvi_get_string_first_element(1) + 2;
  {
    CurviRowPoint at(0, z, true);
    EXPECT_FALSE(at.ready());
    EXPECT_EQ(at.order(e, 3), curvi_eq_order_discharge_rows(z, e, 3));
    EXPECT_EQ(at.node(e, 2), curvi_eq_discharge_rows(z, e, 2, false));
  }
  curvi_row_terms_prepare(1);
  CurviRowPoint at(0, z, true);
  EXPECT_TRUE(at.ready());
  std::vector<PointDp> all;
  EXPECT_EQ(at.string_terms(1, all), static_cast<int>(unknowns_of(1).size()));
  // A string that is not one of the strings prepared has no terms.
  EXPECT_EQ(at.string_terms(curvi_get_string_count() + 1, all), -1);
  ASSERT_TRUE(curvi_set_string_discharge(2, curvi_get_string_discharge(2)));
  CurviRowPoint stale(0, z, true);
  EXPECT_EQ(stale.string_terms(1, all), -1);
}

// A row's terms of a whole string at once are those of its unknowns one at
// a time, bit for bit, in the order of the group's unknowns (the total
// discharge, which the terms do not hold, the kernels'), near the elements
// and far from them, crossed or not, in every variant.
TEST_F(CurviRowTerms, AStringsTermsAtOnceAreThoseOfItsUnknownsOneAtATime) {
  solve_model();
  curvi_row_terms_prepare(1);
  int compared = 0;
  for (const KernelVariant v : {KernelVariant::baseline, KernelVariant::avx2, KernelVariant::avx512}) {
    if (!kernel_variant_set(v)) continue;
    SCOPED_TRACE(kernel_variant_name(v));
    for (int s = 1; s <= curvi_get_string_count(); ++s) {
      const std::vector<Unknown> list = unknowns_of(s);
      const int f = curvi_get_string_first_element(s);
      for (int e = f; e < f + curvi_get_string_element_count(s); ++e)
        for (const PointDp z : points_about(e))
          for (const bool discharge : {false, true}) {
            CurviRowPoint one(0, z, discharge), all_at(1, z, discharge);
            std::vector<PointDp> all;
            ASSERT_EQ(all_at.string_terms(s, all), static_cast<int>(list.size()));
            for (std::size_t i = 0; i < list.size(); ++i, ++compared) {
              const Unknown& u = list[i];
              const PointDp expected = u.q ? (discharge ? curvi_eq_discharge_rows(z, u.m, 1, true)
                                                        : curvi_eq_potential_rows(z, u.m, 1, true))
                                           : terms(one, u);
              EXPECT_EQ(all[i], expected) << "string " << s << " unknown " << i << " at " << z;
            }
          }
    }
  }
  EXPECT_GT(compared, 1000);
}

// The node bases an element's terms take near it follow its nodes: moved,
// the element's node unknowns give the bases of its new chord.
TEST_F(CurviRowTerms, TheNodeBasesFollowAMovedNode) {
  solve_model();
  const int e = curvi_get_string_first_element(1) + 2;
  double before[4], after[4];
  ASSERT_TRUE(curvi_node_unknown_strength(e, e + 1, 2, before));
  const PointDp z = curvi_get_node_z(e + 1);
  ASSERT_TRUE(curvi_set_node_z(e + 1, z + PointDp(3.0, 0.0)));
  ASSERT_TRUE(curvi_set_chord_length(e, curvi_get_chord_length(e) + 3.0));
  ASSERT_TRUE(curvi_node_unknown_strength(e, e + 1, 2, after));
  // The end slope's basis scales with the chord.
  EXPECT_NE(std::vector<double>(before, before + 4), std::vector<double>(after, after + 4));
  ASSERT_TRUE(curvi_set_node_z(e + 1, z));
  ASSERT_TRUE(curvi_set_chord_length(e, curvi_get_chord_length(e) - 3.0));
  ASSERT_TRUE(curvi_node_unknown_strength(e, e + 1, 2, after));
  EXPECT_EQ(std::vector<double>(before, before + 4), std::vector<double>(after, after + 4));
}

}  // namespace
