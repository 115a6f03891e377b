// The entries that run a piece of the core for the front end: the start-up
// grid and the default grid file, the contour dialog, TRACE started from
// the front end; and the settings and drawing calls of its views.
#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "bridge/gui.h"
#include "bridge_fixture.h"
#include "command/files.h"
#include "command/main_menu.h"
#include "command/units.h"
#include "console/canvas.h"
#include "draw/plot_blocks.h"
#include "plot/plot.h"
#include "support/scratch_files.h"
#include "trace/trace_engine.h"

namespace {

// The tests below write files of a run (the pathline recording): they run
// in a scratch folder of their own.
class BridgeEntriesTest : public BridgeTest {
 protected:
  void SetUp() override {
    BridgeTest::SetUp();
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(std::filesystem::path(files_.path("")));
  }
  void TearDown() override {
    std::filesystem::current_path(previous_);
    BridgeTest::TearDown();
  }
  ScratchFiles files_{"tavro_bridge_entries_"};
  std::filesystem::path previous_;
};

// The grid values, nx * ny of them from the start of the work storage.
std::vector<float> grid_values() {
  const float* v = core_work().swork;
  return std::vector<float>(v, v + static_cast<long long>(grid_nx()) * grid_ny());
}

}  // namespace

// With no grid, the start-up grid is the default quantity (the base) over
// the core's window: the layer's base -7 outside a zone of base -20.  It
// goes to the default grid file, from which core_load_defaults reads it
// back after another routine has used the work storage.
TEST_F(BridgeEntriesTest, StartupGridIsWrittenToTheDefaultGridFileAndReadBack) {
  ASSERT_TRUE(core_aquifer_defaults_set(1, -7.0, 10.0, 20.0, 0.3));
  const PointDp square[4] = {{-100.0, -100.0}, {100.0, -100.0}, {100.0, 100.0}, {-100.0, 100.0}};
  const int32_t key[1] = {'Z'};
  ASSERT_TRUE(core_bn_add_polygon(square, 4, key, 1));
  const int zone = core_aquifer_zone_add(1, 1);
  ASSERT_GT(core_aquifer_add_data_point(3, 1, zone, -20.0, {0.0, 0.0}), 0);
  bool error = true;
  core_aquifer_check_boundaries(false, 0.0, error);
  ASSERT_FALSE(error);
  core_plot_cleared_set(false);
  ASSERT_EQ(core_grid_is_missing(), 1);

  core_startup_grid();
  EXPECT_EQ(core_grid_is_missing(), 0);
  EXPECT_EQ(core_grid_changed(), 1);  // the contour plot counts as cleared
  double lo = 0.0, hi = 0.0;
  core_grid_range(lo, hi);
  EXPECT_EQ(lo, -20.0);
  EXPECT_EQ(hi, -7.0);
  // A scratch file of the run, in the run's own folder, not the working one.
  const std::string default_file = unit_scratch_path("tvdflt.ra");
  ASSERT_TRUE(std::filesystem::exists(default_file));
  EXPECT_FALSE(std::filesystem::exists("tvdflt.ra"));
  const std::vector<float> written = grid_values();
  ASSERT_GT(written.size(), 100u);

  // Another piece of the core overwrites the work storage; the front end
  // reads the grid back.
  std::fill_n(core_work().swork, written.size(), 99.0f);
  core_load_defaults();
  EXPECT_EQ(grid_values(), written);
  core_plot_cleared_set(false);
  EXPECT_EQ(core_grid_changed(), 0);

  // Without the file nothing is read.
  std::filesystem::remove(default_file);
  std::fill_n(core_work().swork, written.size(), 99.0f);
  core_load_defaults();
  EXPECT_EQ(core_work().swork[0], 99.0f);

  // Nor from a file that this run did not write for the present grid: one
  // that the run holds no mark of a saved grid for, or one of another size.
  core_startup_grid();
  ASSERT_TRUE(std::filesystem::exists(default_file));
  grid_values_saved_set(false);
  std::fill_n(core_work().swork, written.size(), 99.0f);
  core_load_defaults();
  EXPECT_EQ(core_work().swork[0], 99.0f);
  core_startup_grid();
  grid_size_set(grid_nx() - 1, grid_ny());
  std::fill_n(core_work().swork, written.size(), 99.0f);
  core_load_defaults();
  EXPECT_EQ(core_work().swork[0], 99.0f);
}

// The grid that the front end asks for after a solve that was aborted
// (two head line-sinks in one place with different heads) is refused as
// CHECK refuses: there is no grid, and no contours are drawn of it.
TEST_F(BridgeEntriesTest, AGridAfterAnAbortedSolveIsRefused) {
  const std::string solve = core_run(
      "REFE\n-1000 0 25\nRETU\nWIND -100 -100 100 100\nLINE\nHEAD\n0 -50 0 50 15\n0 -50 0 50 16\nRETU\nSOLV\n");
  ASSERT_NE(solve.find("PROCESS ABORTED"), std::string::npos) << solve;
  const std::string out = core_run("grid 10\n");
  EXPECT_NE(out.find("+++THE MODEL HAS NO VALID SOLUTION: ITS LAST SOLVE WAS ABORTED+++"), std::string::npos) << out;
  EXPECT_EQ(core_grid_is_missing(), 1);
  console_canvas().batches[0].clear();
  int levels = 10;
  double first = 0.0, increment = 0.0, last = 0.0;
  bool error = false;
  core_plot_contours(true, levels, first, increment, last, error, 0);
  EXPECT_TRUE(error);
  EXPECT_TRUE(console_canvas().batches[0].empty());
}

// The contour dialog's entry: levels from the values given (mode 3) or
// over the grid's range (automatic), the three levels crossing in double
// precision; with no grid, zeros and the error flag.
TEST_F(BridgeEntriesTest, ContourDialogLevelsFromTheValuesOrTheGridRange) {
  int levels = 5;
  double first = 1.0, increment = 2.0, last = 3.0;
  bool error = false;
  core_plot_contours(true, levels, first, increment, last, error, 0);
  EXPECT_TRUE(error);
  EXPECT_EQ(levels, 0);
  EXPECT_EQ(first, 0.0);
  EXPECT_EQ(increment, 0.0);
  EXPECT_EQ(last, 0.0);

  ASSERT_TRUE(core_aquifer_defaults_set(1, 0.0, 10.0, 10.0, 0.25));
  const std::string out = core_run(
      "GIVE\nUNIF 1 0\nRETU\nREFE\n-1000 0 50\nRETU\nSOLV\nWIND -100 -100 100 100\nGRID\nHEAD\nGRID 20\nRETU\n");
  ASSERT_EQ(core_grid_is_missing(), 0) << out;
  double lo = 0.0, hi = 0.0;
  core_grid_range(lo, hi);
  // Uniform flow Q0 = 1 through T = kH = 100: the head falls by Q0/T = 0.01
  // per unit of x over the 200 of the window.
  EXPECT_NEAR(hi - lo, 2.0, 1e-3);

  levels = 0;
  first = lo + 0.25;
  increment = 0.5;
  last = hi;
  core_plot_contours(false, levels, first, increment, last, error, 3);
  EXPECT_FALSE(error);
  EXPECT_EQ(first, static_cast<float>(lo + 0.25));
  EXPECT_EQ(increment, 0.5);
  EXPECT_EQ(levels, 4);  // lo + 0.25, 0.75, 1.25, 1.75

  levels = 4;
  core_plot_contours(true, levels, first, increment, last, error, 0);
  EXPECT_FALSE(error);
  EXPECT_EQ(levels, 4);
  EXPECT_GE(first, lo - increment);
  EXPECT_LE(last, hi + increment);
  EXPECT_GT(increment, 0.0);
}

// TRACE started from the front end reads its lines from the console until
// RETU and returns: a pathline in uniform flow ends where the seepage
// velocity Q0/(nH) = 0.4 carries it in the time given.
TEST_F(BridgeEntriesTest, TraceStartedFromTheFrontEndEndsWhereUniformFlowCarriesThePath) {
  ASSERT_TRUE(core_aquifer_defaults_set(1, 0.0, 10.0, 10.0, 0.25));
  core_run("GIVE\nUNIF 1 0\nRETU\nREFE\n-1000 0 50\nRETU\nSOLV\n");
  trace_settings() = TraceSettings{};
  std::istringstream in("CURS OFF\nSET\nTERM TIME 50\nRETU\nSTAR\n-20 5 TRAC 4\nCONT\nRETU\n");
  HeadlessConsole& console = headless_console();
  console.reset_session();
  console.set_input(&in);
  core_output_take();
  core_trace_start();
  console.set_input(nullptr);
  const std::string out = core_output_take();
  EXPECT_FALSE(console.quit_requested());
  EXPECT_EQ(core_trace_flag(), 0);
  const size_t at = out.find("ENDPOINT OF PATHLINE");
  ASSERT_NE(at, std::string::npos) << out;
  std::string line = out.substr(out.find('\n', at) + 1);
  line = line.substr(line.find(':') + 1);
  std::istringstream numbers(line);
  double x = 0.0, y = 0.0;
  numbers >> x >> y;
  EXPECT_NEAR(x, -20.0 + 0.4 * 50.0, 1e-3);
  EXPECT_NEAR(y, 5.0, 1e-3);
}

// The settings that the front end's dialogs read and write, and a line
// drawn through the core onto the canvas.
TEST_F(BridgeEntriesTest, SettingsAndDrawingOfTheFrontEndsViews) {
  core_switch_replace_set(true);
  EXPECT_TRUE(core_switch_replace_get());
  core_switch_replace_set(false);
  EXPECT_FALSE(core_switch_replace_get());
  core_plot_auto_clear_set(true);
  EXPECT_TRUE(core_plot_auto_clear_get());
  core_plot_auto_clear_set(false);
  EXPECT_FALSE(core_plot_auto_clear_get());

  struct Quantity {
    int code;
    const char* name;
  };
  for (const Quantity& q : {Quantity{1, "Hydraulic Head"}, Quantity{3, "Stream Function"},
                            Quantity{13, "Density"}, Quantity{19, "M-Head"}, Quantity{0, "Hydraulic Head"},
                            Quantity{20, "Hydraulic Head"}}) {
    core_grid_quantity_select(q.code);
    EXPECT_EQ(core_grid_quantity_name(), q.name) << q.code;
  }

  EXPECT_EQ(core_grid_window_synced(), 1);  // the start setting
  core_run("FITW OFF\n");
  EXPECT_EQ(core_grid_window_synced(), 0);
  core_run("FITW ON\n");
  EXPECT_EQ(core_grid_window_synced(), 1);

  // A window of no base is reported and not handed to the canvas.
  core_set_window(-50.0f, -20.0f, 50.0f, 20.0f);
  float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  core_plot_window_get(x1, y1, x2, y2);
  EXPECT_EQ(x1, -50.0f);
  EXPECT_EQ(y2, 20.0f);
  EXPECT_EQ(console_canvas().window[2], 50.0f);
  core_output_take();
  core_set_window(10.0f, -20.0f, 10.0f, 20.0f);
  EXPECT_NE(core_output_take().find("+++ WINDOW OF ZERO BASE, PLEASE RE-ENTER+++"), std::string::npos);
  EXPECT_EQ(console_canvas().window[2], 50.0f);
  core_set_window(-50.0f, -20.0f, 50.0f, 20.0f);

  // Pen 0 moves, pen 1 draws: one line in the open batch, in the core's
  // single precision.
  Canvas& canvas = console_canvas();
  gui_begin_overlay_batch(2);
  const size_t before = canvas.batches[1].size();
  core_plot_line_type(1);
  core_plot_move_draw({1.25, 2.5}, 0);
  core_plot_move_draw({10.1, -3.3}, 1);
  gui_end_overlay_batch();
  ASSERT_EQ(canvas.batches[1].size(), before + 1);
  const CanvasLine& l = canvas.batches[1].back();
  EXPECT_EQ(l.x1, 1.25f);
  EXPECT_EQ(l.y1, 2.5f);
  EXPECT_EQ(l.x2, 10.1f);
  EXPECT_EQ(l.y2, -3.3f);
}
