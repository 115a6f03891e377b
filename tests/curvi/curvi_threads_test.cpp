// Curvilinear strings of every kind that solves (head with tips and an arc,
// resistance, multi-resistance, left discharge, leaky, given) solved and
// gridded on one thread and on several give the same bits: the rows of the
// system and the grid's columns read the tables only.
#include <cstring>
#include <vector>

#include "command/parallel.h"
#include "curvi_fixture.h"
#include "draw/plot_blocks.h"
#include "field/field.h"
#include "framework/field.h"
#include "plot/grid.h"

namespace {

class CurviThreads : public CurviTest {
 protected:
  // The thread count outlives the test, so it goes back to 0 here, also after a failed assertion;
  // otherwise the 1 or 4 set below would hold for later tests.
  void TearDown() override {
    par_thread_count_set(0);
    CurviTest::TearDown();
  }

  struct Result {
    std::vector<double> strengths;
    std::vector<float> heads;
  };

  // The reset comes first so that the second run starts without the strings and strengths of the
  // first. The count is set before the input runs, so it holds for the solves and the grid alike.
  static Result solve_and_grid(int threads) {
    reset_all();
    par_thread_count_set(threads);
    core_run(
        "REFE\n0 1500 25\nRETU\n"
        "STRING\nINPUT river\nTIP\n-300 0\n-200 0\nCU\n-100 40\n0 0\nCU\n100 0\n200 0\nTIP\n300 0\nRETURN\n"
        "INPUT lake\nCU\n-300 -300\n-250 -300\n-200 -300\nCU\n-150 -280\n-100 -300\nRETURN\n"
        "INPUT ditch\nCU\n100 -300\n125 -300\n150 -300\nCU\n200 -300\n250 -300\nCU\n275 -300\n300 -300\nRETURN\n"
        "INPUT wall\nCU\n-300 300\n-200 300\n-100 300\nRETURN\n"
        "INPUT canal\nCU\n100 300\n200 300\n300 300\nRETURN\nRETURN\n"
        "CURE\nDOF 2\nSTRI river\nHEAD\nBOUNDARY\n-300 0 20 1\n300 0 19 1\nRETURN\n"
        "STRI lake\nMRES\nBOUNDARY\n-300 -300 2 5 19.5 19 3\nRETURN\n"
        "STRI ditch\nLDIS\nBOUNDARY\n100 -300 0.1 1\nRETURN\n"
        "STRI wall\nLEAK\nBOUNDARY\n-300 300 50 1 0.3\nRETURN\n"
        "STRI canal\nGIVE\nBOUNDARY\n100 300 0.2 1\nRETURN\nRETURN\n"
        "SOLV\nSOLV\n");
    Result r;
    for (int s = 1; s <= curvi_get_string_count(); ++s) {
      const int f = curvi_get_string_first_element(s);
      // Nodes and elements of a string are both counted from its first element's index f. The
      // fixed order of the loops gives a value the same index in both runs.
      for (int n = f; n < f + curvi_get_string_node_count(s); ++n) {
        r.strengths.push_back(curvi_get_node_strength(1, n));
        r.strengths.push_back(curvi_get_node_strength(2, n));
      }
      r.strengths.push_back(curvi_get_string_discharge(s));
      for (int e = f; e < f + curvi_get_string_element_count(s); ++e)
        for (int o = 1; o <= curvi_get_element_dof(e); ++o) r.strengths.push_back(curvi_get_strength_table(o, e));
    }
    plot_window_store(-500.0f, -500.0f, 500.0f, 500.0f);
    const GridSizing sizing = grid_sizing(40, 1000.0f, 1000.0f, kGridMaxNodes);
    // Sized for the largest grid and cut to nx * ny after the pass, so the unused tail takes no
    // part in the comparison.
    std::vector<float> values(kGridMaxNodes);
    int leading = 0;
    grid_prepare(values.data(), leading, sizing);
    grid_evaluate_pass(values.data(), leading, field_grid_head);
    core_output_take();
    values.resize(static_cast<size_t>(sizing.nx) * sizing.ny);
    r.heads = values;
    return r;
  }
};

TEST_F(CurviThreads, OneThreadAndSeveralGiveTheSameBits) {
  const Result one = solve_and_grid(1);
  // Two runs that solved nothing would also agree, so the counts are checked first.
  ASSERT_EQ(curvi_get_string_count(), 5);
  ASSERT_GT(one.strengths.size(), 40u);
  const Result four = solve_and_grid(4);
  ASSERT_EQ(one.strengths.size(), four.strengths.size());
  // Compares bytes, not values: a difference in the last bit fails, and so would 0.0 against -0.0.
  // The sizes are asserted equal before because memcmp reads the same length from both.
  EXPECT_EQ(std::memcmp(one.strengths.data(), four.strengths.data(), one.strengths.size() * sizeof(double)), 0);
  ASSERT_EQ(one.heads.size(), four.heads.size());
  EXPECT_EQ(std::memcmp(one.heads.data(), four.heads.data(), one.heads.size() * sizeof(float)), 0);
}

}  // namespace
