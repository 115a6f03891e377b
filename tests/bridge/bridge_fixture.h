// Shared set-up of the tests of the front end's calls into the core: the
// core-wide reset and the density table's start values before and after
// each test, the console's session and output cleared.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include "bridge/core_calls.h"
#include "bridge/core_entry.h"
#include "command/main_menu.h"
#include "console/headless_console.h"
#include "density/density.h"
#include "support/core_session.h"

class BridgeTest : public ::testing::Test {
 protected:
  void SetUp() override { reset_all(); }
  void TearDown() override {
    reset_all();
    headless_console().reset_session();
    core_output_take();
  }
  // The model reset keeps the density layers' active flags and functions:
  // the density table goes back to its start values as well.
  static void reset_all() {
    core_reset();
    vden_start_values();
    core_output_take();
  }
  // A label of the front end: 16 character codes, blank-padded.
  static std::array<int32_t, 16> codes(const std::string& text) {
    std::array<int32_t, 16> c{};
    for (int i = 0; i < 16; ++i) c[i] = i < static_cast<int>(text.size()) ? text[i] : ' ';
    return c;
  }
  static std::string text(const int32_t* c, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s.push_back(static_cast<char>(c[i] & 0xff));
    return s;
  }
};
