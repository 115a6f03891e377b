// The far tables' terms of curvilinear elements are the bits of the kernels
// they stand for, element by element and in the field sums, and the kernels
// take over where the tables are stale.
#include <cmath>
#include <vector>

#include "curvi/curvi_far_tables.h"
#include "curvi_fixture.h"

namespace {

class CurviFarTables : public CurviTest {
 protected:
  // Strings of every form of element: tips, arcs and straight elements,
  // sink and doublet forms, solved.
  static void solve_model() {
    core_run(
        "REFE\n0 1500 25\nRETU\n"
        "STRING\nINPUT river\nTIP\n-300 0\n-200 0\nCU\n-100 40\n0 0\nCU\n100 0\n200 0\nTIP\n300 0\nRETURN\n"
        "INPUT lake\nCU\n-300 -300\n-250 -300\n-200 -300\nCU\n-150 -280\n-100 -300\nRETURN\n"
        "INPUT wall\nTIP\n-300 300\n-250 320\nCU\n-200 300\n-100 330\nTIP\n-50 300\nRETURN\n"
        "INPUT canal\nCU\n100 300\n200 300\n300 300\nRETURN\nRETURN\n"
        "CURE\nDOF 2\nSTRI river\nHEAD\nBOUNDARY\n-300 0 20 1\n300 0 19 1\nRETURN\n"
        "STRI lake\nLEAK\nBOUNDARY\n-300 -300 50 1 0.3\nRETURN\n"
        "STRI wall\nIMPE\nBOUNDARY\n-300 300 1\nRETURN\n"
        "STRI canal\nGIVE\nBOUNDARY\n100 300 0.2 1\nRETURN\nRETURN\n"
        "SOLV\n");
    core_output_take();
  }

  static PointDp kernel(PointDp z, int e, bool discharge) {
    if (curvi_get_element_tip(e)) return discharge ? curvi_tip_discharge(z, e) : curvi_tip_potential(z, e);
    return discharge ? curvi_element_discharge(z, e) : curvi_element_potential(z, e);
  }

  // Points about every element from just beyond its switch circle to a
  // thousand chord lengths.
  static std::vector<PointDp> points_about(int e) {
    const PointDp z1 = curvi_get_node_z(e), z2 = curvi_get_node_z(e + 1);
    const double L = std::abs(z2 - z1);
    std::vector<PointDp> points;
    for (double r : {0.76, 0.8, 1.0, 1.3, 2.0, 5.0, 10.0, 100.0, 1000.0})
      for (int k = 0; k < 11; ++k) points.push_back(0.5 * (z1 + z2) + std::polar(r * L, 0.3 + 0.571 * k));
    return points;
  }
};

TEST_F(CurviFarTables, EveryElementsFarTermIsItsKernels) {
  solve_model();
  ASSERT_EQ(curvi_get_string_count(), 4);
  int far = 0, tips = 0;
  for (int s = 1; s <= curvi_get_string_count(); ++s) {
    const int f = curvi_get_string_first_element(s);
    for (int e = f; e < f + curvi_get_string_element_count(s); ++e) {
      const CurviFarShape* shape = curvi_far_shape(e);
      ASSERT_NE(shape, nullptr) << "element " << e;
      for (const PointDp z : points_about(e))
        for (bool discharge : {false, true}) {
          PointDp value;
          bool beyond = false;
          curvi_far_block(&shape, 1, z, discharge, &value, &beyond);
          if (!beyond) continue;
          ++far;
          if (curvi_get_element_tip(e)) ++tips;
          EXPECT_EQ(value, kernel(z, e, discharge)) << "element " << e << " z " << z << (discharge ? " W" : " Omega");
        }
    }
  }
  EXPECT_GT(far, 500);
  EXPECT_GT(tips, 100);
}

// A block of elements gives each the bits it has alone.
TEST_F(CurviFarTables, ABlockGivesEachElementItsOwnBits) {
  solve_model();
  const int f = curvi_get_string_first_element(1), n = curvi_get_string_element_count(1);
  ASSERT_GE(n, kCurviFarBlock);
  const CurviFarShape* shapes[kCurviFarBlock];
  for (int j = 0; j < kCurviFarBlock; ++j) shapes[j] = curvi_far_shape(f + j);
  for (const PointDp z : {PointDp(40.0, 2500.0), PointDp(-900.0, -70.0), PointDp(0.0, 650.0)})
    for (bool discharge : {false, true}) {
      PointDp block[kCurviFarBlock];
      bool far[kCurviFarBlock];
      curvi_far_block(shapes, kCurviFarBlock, z, discharge, block, far);
      for (int j = 0; j < kCurviFarBlock; ++j) {
        PointDp alone;
        bool beyond = false;
        curvi_far_block(&shapes[j], 1, z, discharge, &alone, &beyond);
        ASSERT_TRUE(far[j] && beyond);
        EXPECT_EQ(block[j], alone);
      }
    }
}

// The field sums with the tables, after a write that leaves them stale (the
// kernels alone), and with the tables formed anew: the same bits.
TEST_F(CurviFarTables, StaleTablesLeaveTheSumsToTheKernels) {
  solve_model();
  struct Sums {
    std::vector<PointDp> values;
  };
  auto sums = [] {
    Sums r;
    for (int i = 0; i < 60; ++i) {
      const PointDp z(-700.0 + 23.7 * i, -650.0 + 21.9 * i);
      for (bool discharge : {false, true}) {
        r.values.push_back(discharge ? curvi_discharge_sum(1, z) : curvi_potential_sum(1, z));
        r.values.push_back(discharge ? curvi_discharge_sum_b(1, z) : curvi_potential_sum_b(1, z));
        r.values.push_back(discharge ? curvi_discharge_sum_c(0, 1, z) : curvi_potential_sum_c(0, 1, z));
        r.values.push_back(curvi_string_discharge(2, z));
      }
    }
    return r;
  };
  ASSERT_NE(curvi_far_shape(1), nullptr);
  const Sums fast = sums();
  ASSERT_TRUE(curvi_set_string_discharge(1, curvi_get_string_discharge(1)));
  EXPECT_EQ(curvi_far_shape(1), nullptr);
  const Sums kernels = sums();
  for (size_t i = 0; i < fast.values.size(); ++i) EXPECT_EQ(fast.values[i], kernels.values[i]) << i;
  curvi_far_tables_refresh();
  ASSERT_NE(curvi_far_shape(1), nullptr);
  const Sums again = sums();
  for (size_t i = 0; i < fast.values.size(); ++i) EXPECT_EQ(fast.values[i], again.values[i]) << i;
}

}  // namespace
