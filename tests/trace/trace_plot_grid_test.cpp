// PLOT inside TRACE contours the grid's own values, as PLOT does: a fit or
// a set-up after GRID uses the work storage that holds them (an aquitard
// fit of two resistance points overwrote 12 of a head grid's 121 values,
// one by -6.2e10; TRACE drew 222 lines where the grid has 191).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "command/main_menu.h"
#include "console/canvas.h"
#include "console/headless_console.h"
#include "support/core_session.h"
#include "support/scratch_files.h"

namespace {

constexpr const char* kModel =
    "AQUI\nPERM 10\nTHIC 10\nBASE 0\nPOLY\nINPU LENS\n0 400\n0 700\n400 700\n400 400\nRETURN\n"
    "PERM 200 550 2\nRETU\nGIVE\nUNIF 0.5 0\nRETU\nREFE\n-2000 0 25\nRETU\n"
    "WELL\nGIVE\n300 -300 200 0.3\nRETU\nWIND -1000 -1000 1000 1000\nSOLV\nGRID\nHEAD\nGRID 10\nRETU\n";

std::vector<CanvasLine> drawn(const std::string& commands) {
  console_canvas().batches[0].clear();
  core_run(commands);
  return console_canvas().batches[0];
}

class TracePlotGrid : public ::testing::Test {
 protected:
  CoreInScratchFolder session_{"tavro_trace_plot_"};
};

// The contours of TRACE's PLOT after a use of the work storage are those
// PLOT drew of the grid before it.
TEST_F(TracePlotGrid, TheContoursAreThoseOfTheGridsValues) {
  struct Use {
    const char* name;
    const char* commands;
  };
  for (const Use& use : {Use{"an aquitard fit", "ATAR\nPOLY LENS\nRRES\n100 500 50\n300 600 60\nRETU\n"},
                         Use{"a varel set-up", "VARE\nPOLY LENS\nGIVE\n100 500 0.001\n300 600 0.002\nRETU\n"}}) {
    core_reset();
    core_run(kModel);
    const std::vector<CanvasLine> grid = drawn("PLOT\nD 5\n");
    ASSERT_FALSE(grid.empty()) << use.name;
    core_run(use.commands);
    const std::vector<CanvasLine> traced = drawn("TRAC\nCURS OFF\nPLOT\nD 5\nRETU\n");
    EXPECT_TRUE(same_lines(traced, grid)) << use.name << ": " << traced.size() << " lines against " << grid.size();
  }
}

}  // namespace
