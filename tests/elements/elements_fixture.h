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
#include "elements/elements.h"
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
  // A label of the front end: 16 character codes.
  static std::array<int32_t, 16> codes(const std::string& text) {
    std::array<int32_t, 16> c{};
    for (int i = 0; i < 16; ++i) c[i] = i < static_cast<int>(text.size()) ? text[i] : ' ';
    return c;
  }
};

inline PointDp widen(PointSp z) { return PointDp(z.real(), z.imag()); }

// Counts of a text in the console output.
inline int occurrences(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
  return n;
}
