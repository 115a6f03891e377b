// Shared set-up of the plotting tests: a scratch working directory (grid
// computations write the default grid file), a clean canvas and the plot
// state back at its start values.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "command/command_line.h"
#include "command/main_menu.h"
#include "console/canvas.h"
#include "console/headless_console.h"
#include "draw/plot_blocks.h"
#include "draw/plot_device.h"
#include "plot/grid.h"
#include "plot/plot.h"
#include "support/core_session.h"

class PlotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    cwd_ = std::filesystem::current_path();
    dir_ = std::filesystem::temp_directory_path() /
           ("tavro_plot_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
    std::filesystem::current_path(dir_);
    core_reset();
    console_canvas() = Canvas{};
    plot_window_apply();
    core_output_take();
  }
  void TearDown() override {
    headless_console().set_typed(false);
    headless_console().set_input(nullptr);
    headless_console().reset_session();
    std::filesystem::current_path(cwd_);
    std::filesystem::remove_all(dir_);
    cmd_clear_flags();
    core_output_take();
  }
  // Lines for the routines that read their own answers.
  void answer(const std::string& lines) {
    input_.str(lines);
    input_.clear();
    headless_console().set_input(&input_);
  }
  std::filesystem::path cwd_, dir_;
  std::istringstream input_;
};

// Puts `line` into the command line and tokenizes it.
inline void command(const std::string& line) {
  cmd_set_input_line(line);
  cmd_tokenize();
}

// A value storage for the largest grid.
inline std::vector<float>& grid_storage() {
  static std::vector<float> values(static_cast<size_t>(kGridMaxNodes) + 16, 0.0f);
  return values;
}

// Computes a grid of `increments` with `head` as the point function of
// quantity 1 over the current window; returns the leading dimension.
inline int compute_head_grid(int increments, GridPointFunction head) {
  GridPointFunction functions[kGridPassedFunctions] = {head, head, head, head, head, head, head, head, head};
  cmd_set_input_line("GRID " + std::to_string(increments));
  cmd_tokenize();
  int leading = 0;
  grid_input(grid_storage().data(), leading, kGridMaxDimension, functions);
  return leading;
}
