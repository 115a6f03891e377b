// A solution and a grid of heads computed on one thread and on several are
// the same bit for bit: every node and every row is summed in the same
// order whichever thread takes it.
#include <cstring>
#include <vector>

#include "command/parallel.h"
#include "draw/plot_blocks.h"
#include "droot/droot.h"
#include "field/field.h"
#include "framework/field.h"
#include "linesinks/linesinks.h"
#include "plot/grid.h"
#include "solve/superblock_fixture.h"
#include "wells/wells.h"

namespace {

class ThreadsIdentity : public SuperblockTest {
 protected:
  void TearDown() override {
    par_thread_count_set(0);
    SuperblockTest::TearDown();
  }

  struct Result {
    std::vector<float> strengths;
    std::vector<float> heads;
    std::vector<float> heads_boxed;  // with superblocks on
    std::string output;
  };

  // The regional model with resistance line-sinks (their conductance
  // factors are kept between passes), solved twice, and a grid of 37 by 37
  // heads over a window reaching beyond the boxes, without and with
  // superblocks.
  static Result solve_and_grid(int threads) {
    reset_all();
    par_thread_count_set(threads);
    regional_model();
    for (int k = 0; k < 4; ++k) {
      LinesinkEntry e;
      e.kind = kLinesinkResistance;
      e.z1 = PointSp(100.0f + 200.0f * k, 960.0f);
      e.z2 = PointSp(160.0f + 200.0f * k, 985.0f);
      e.head = 289.0f + k;
      e.resistance = 2.0f;
      e.width = 3.0f;
      EXPECT_TRUE(linesink_append(e));
      // The head of the previous pass starts at the given one whatever the
      // table held before.
      linesink_extra_value_set(linesink_count_get(), e.head);
    }
    Result r;
    r.output = core_run("SOLV\nSOLV\n");
    for (int k = 1; k <= well_count(); ++k) r.strengths.push_back(well_discharge(k));
    for (int n = 1; n <= linesink_count_get(); ++n) r.strengths.push_back(linesink_strength(n));
    plot_window_store(-150.0f, -150.0f, 1150.0f, 1150.0f);
    const GridSizing sizing = grid_sizing(36, 1300.0f, 1300.0f, kGridMaxNodes);
    r.heads = grid(sizing);
    build_grid(0, 0, 1000, 1000, 10);
    sblock_init();
    core_output_take();
    r.heads_boxed = grid(sizing);
    return r;
  }

  static std::vector<float> grid(const GridSizing& sizing) {
    std::vector<float> values(kGridMaxNodes);
    int leading = 0;
    grid_prepare(values.data(), leading, sizing);
    grid_evaluate_pass(values.data(), leading, field_grid_head);
    core_output_take();
    values.resize(static_cast<size_t>(sizing.nx) * sizing.ny);
    return values;
  }

  static bool same_bits(const std::vector<float>& a, const std::vector<float>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
  }
};

TEST_F(ThreadsIdentity, OneThreadAndSeveralGiveTheSameBits) {
  // The resistance conditions turn nonlinear at the first solve, and no
  // reset turns them back: every run below starts from that state.
  solve_and_grid(1);
  ASSERT_TRUE(linesink_nonlinear());
  const Result one = solve_and_grid(1);
  ASSERT_GT(one.strengths.size(), 80u);
  ASSERT_EQ(one.heads.size(), 37u * 37u);
  for (int threads : {2, 5, 8}) {
    const Result many = solve_and_grid(threads);
    EXPECT_TRUE(same_bits(many.strengths, one.strengths)) << threads << " threads";
    EXPECT_TRUE(same_bits(many.heads, one.heads)) << threads << " threads";
    EXPECT_TRUE(same_bits(many.heads_boxed, one.heads_boxed)) << threads << " threads";
    EXPECT_EQ(many.output, one.output) << threads << " threads";
  }
}

// A wall whose rows probe the fields of the elements that cross it (a
// canal, an area element, a curvilinear string): each row takes its probes
// in a place of its own, so the strengths are those of one thread.
TEST_F(ThreadsIdentity, WallRowsThatProbeTheCrossingElementsGiveTheSameBits) {
  auto solve = [](int threads) {
    reset_all();
    par_thread_count_set(threads);
    const std::string out = core_run(
        "AQUI\nPERM 10\nTHIC 20\nBASE 10\nRETU\nGIVE\nUNIF 0.5 30\nRETU\nREFE\n-3000 0 60\nRETU\n"
        "DROO\nCANA\n-200 30 200 50 55 5\nIMPE\n20 -100 -20 100 9\n-40 -100 -80 100 9\nRETU\n"
        "AREL\nRESI\n-120 -80 60 -80 60 -40 -120 -40 10 55\nRETU\n"
        "STRING\nINPUT s\nTIP\n-200 -20\n-100 -10\nCU\n0 0\n100 10\nTIP\n200 20\nRETURN\nRETURN\n"
        "CURE\nSTRI s\nHEAD\nBOUNDARY\n-200 -20 55 1\n200 20 55 1\nRETURN\nRETURN\nSOLV\n");
    std::vector<float> values;
    for (int n = 1; n <= droot_count(); ++n) {
      const DrootElement& el = droot_element(n);
      for (int j = 0; j < el.npoly; ++j) values.push_back(droot_poly_coefs(n)[j]);
    }
    for (const double z : {-90.0, -60.0, -30.0, 0.0, 30.0})
      values.push_back(static_cast<float>(field_head_dp(1, PointDp(z, 0.5 * z))));
    // The walls' far ends pass water beside the canal's crossing (named by
    // the solve, the same message in every run): no other message.
    EXPECT_EQ(occurrences(out, "+++"), 2 * occurrences(out, "PASSES WATER BETWEEN CONTROL POINTS")) << out;
    return values;
  };
  const std::vector<float> one = solve(1);
  ASSERT_EQ(one.size(), 5u + 5u + 9u + 9u);
  for (int threads : {3, 8}) EXPECT_TRUE(same_bits(solve(threads), one)) << threads << " threads";
}

}  // namespace
