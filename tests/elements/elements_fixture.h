// Shared set-up of the element tests: the whole model reset before and
// after each test, the time settings back at their start values, and the
// console's output taken away.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <complex>
#include <string>

#include "aquifer/aquifer.h"
#include "command/command_line.h"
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
    sblock_set_on(false);
    field_reset_all();
    time_set_current(0.0);
    time_set_current(0.0);
    time_set_step_length(0.0);
    time_set_step_count(0);
    time_set_step(0);
    well_draw_on_set(true);
    well_default_storage_set(0.0);
    zone_caches_clear();
    cmd_clear_flags();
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

// The subroutine forms of the field functions as values.
inline PointDp omega_dp(int layer, PointDp z) {
  PointDp v;
  field_omega_dp(v, layer, z);
  return v;
}
inline PointSp omega_sp(int layer, PointSp z) {
  PointSp v;
  field_omega_sp(v, layer, z);
  return v;
}
inline PointDp discharge_dp(int layer, PointDp z) {
  PointDp v;
  field_discharge_dp(v, layer, z);
  return v;
}
inline PointSp discharge_sp(int layer, PointSp z) {
  PointSp v;
  field_discharge_sp(v, layer, z);
  return v;
}
inline PointDp omega_given_dp(int layer, PointDp z) {
  PointDp v;
  field_omega_given_dp(v, layer, z);
  return v;
}
inline PointSp omega_given_sp(int layer, PointSp z) {
  PointSp v;
  field_omega_given_sp(v, layer, z);
  return v;
}
inline PointDp discharge_given_dp(int layer, PointDp z) {
  PointDp v;
  field_discharge_given_dp(v, layer, z);
  return v;
}

// Counts of a text in the console output.
inline int occurrences(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
  return n;
}
