// Shared set-up of the tracing tests: the element tests' core-wide reset
// with the trace settings at their program-start values (the reset's
// factors differ) before and after each test, and models with closed-form
// pathlines.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "command/command_line.h"
#include "command/main_menu.h"
#include "console/headless_console.h"
#include "framework/elements_fixture.h"
#include "plot/plot.h"
#include "records/record_layer.h"
#include "solve/solve.h"
#include "support/core_session.h"
#include "trace/trace.h"
#include "trace/trace_store.h"

class TraceTest : public ElementsTest {
 protected:
  void SetUp() override { reset(); }
  void TearDown() override {
    ElementsTest::TearDown();
    trace_settings() = TraceSettings{};
  }
  static void reset() {
    reset_all();
    trace_settings() = TraceSettings{};
  }

  // One confined layer: k = 10, H = 10, base 0, porosity 0.25, with the
  // head 50 at the reference point (1000, 0) (or far upstream), solved.
  static constexpr float kK = 10.0f, kH = 10.0f, kPorosity = 0.25f;
  static void confined_layer(const std::string& elements, const std::string& reference = "1000 0 50") {
    core_run("AQUI\nPERM 10\nTHIC 10\nBASE 0\nPORO 0.25\nRETU\n" + elements + "REFE\n" + reference +
             "\nRETU\nSOLV\n");
  }
  static void window(float half) { plot_window_set(-half, -half, half, half); }
  // Fixed step lengths, independent of the window.
  static void steps(float max_step, float min_step) {
    TraceSettings& t = trace_settings();
    t.max_step = max_step;
    t.min_step = min_step;
    t.neighbourhood = min_step;
    t.max_step_fixed = t.min_step_fixed = t.neighbourhood_fixed = true;
  }

  // The points of one path, step by step through the engine's contract,
  // until a step stops it (`code` its code) or `max_steps` were taken.
  static std::vector<TracePathState> trace_steps(TracePathState p, int& code, int max_steps = 20000) {
    std::vector<TracePathState> points{p};
    code = 0;
    for (int i = 0; i < max_steps; ++i) {
      bool stop = false;
      trace_take_step(i == 0, p, stop, code);
      points.push_back(p);
      if (stop) break;
    }
    return points;
  }

  static std::vector<std::string> lines_of(const std::string& out) {
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  static bool has_line(const std::string& out, const std::string& line) {
    for (const std::string& l : lines_of(out))
      if (l == line) return true;
    return false;
  }
};
