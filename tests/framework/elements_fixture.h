// Shared set-up of the element tests: the core-wide reset before and after
// each test, and the console's output taken away.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <complex>
#include <string>

#include "aquifer/aquifer.h"
#include "command/command_line.h"
#include "command/main_menu.h"
#include "console/headless_console.h"
#include "solve/solve.h"
#include "support/core_session.h"

class ElementsTest : public ::testing::Test {
 protected:
  void SetUp() override { reset_all(); }
  void TearDown() override {
    reset_all();
    headless_console().reset_session();
    core_output_take();
  }
  static void reset_all() {
    core_reset();
    core_output_take();
  }
  // The POLYGON lines of a square polygon `key` of side `size` from
  // (x0, y0), counter-clockwise.
  static std::string square_polygon_lines(const std::string& key, double x0, double y0, double size) {
    auto xy = [](double x, double y) { return std::to_string(x) + " " + std::to_string(y) + "\n"; };
    return "POLY\nINPU " + key + "\n" + xy(x0, y0) + xy(x0 + size, y0) + xy(x0 + size, y0 + size) + xy(x0, y0 + size) +
           "RETURN\n";
  }
  // A label of the front end: 16 character codes.
  static std::array<int32_t, 16> codes(const std::string& text) {
    std::array<int32_t, 16> c{};
    for (int i = 0; i < 16; ++i) c[i] = i < static_cast<int>(text.size()) ? text[i] : ' ';
    return c;
  }
};

inline PointDp widen(PointSp z) { return PointDp(z.real(), z.imag()); }

// A point as a command line takes it: "x y".
inline std::string xy(PointDp z) { return std::to_string(z.real()) + " " + std::to_string(z.imag()); }

// The first "+++" line of a run's output, or empty when it has none.  The
// note that positions are held in coarser steps of single precision is
// left out: the core reset keeps the grid (a plot setting), so a grid an
// earlier model made, brought over to the origin of a model at map
// coordinates, can give it; it says nothing of the model itself.
inline std::string first_error_line(const std::string& out) {
  size_t start = 0;
  while (start < out.size()) {
    size_t end = out.find('\n', start);
    if (end == std::string::npos) end = out.size();
    const std::string line = out.substr(start, end - start);
    if (line.find("+++") != std::string::npos && line.rfind("+++POSITIONS", 0) != 0) return line;
    start = end + 1;
  }
  return {};
}

// The output without the solve's messages that name a wall
// passing water between its control points (four lines each, from the
// header to the line that ends in "+++").
inline std::string without_passing(const std::string& out) {
  std::string kept;
  bool inside = false;
  size_t start = 0;
  while (start < out.size()) {
    size_t end = out.find('\n', start);
    if (end == std::string::npos) end = out.size();
    const std::string line = out.substr(start, end - start);
    if ((line.rfind("+++DOUBLE-ROOT WALL", 0) == 0 || line.rfind("+++CURVILINEAR WALL", 0) == 0) &&
        line.find(" PASSES WATER BETWEEN CONTROL POINTS AT") != std::string::npos)
      inside = true;
    if (!inside) kept += line + "\n";
    if (inside && line.size() >= 3 && line.compare(line.size() - 3, 3, "+++") == 0) inside = false;
    start = end + 1;
  }
  return kept;
}

// Counts of a text in the console output.
inline int occurrences(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
  return n;
}
