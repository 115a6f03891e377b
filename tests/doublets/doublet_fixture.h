// Shared set-up of the doublet tests: the core-wide reset before and after
// each test, and doublets of given coefficients.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "aquifer/aquifer.h"
#include "command/command_line.h"
#include "command/main_menu.h"
#include "console/headless_console.h"
#include "doublets/doublets.h"
#include "support/core_session.h"

class DoubletTest : public ::testing::Test {
 protected:
  void SetUp() override { reset(); }
  void TearDown() override {
    reset();
    headless_console().reset_session();
    core_output_take();
  }
  static void reset() {
    core_reset();
    core_output_take();
  }
  // Stores a doublet and gives it the coefficients (its order is their
  // number); returns its number.
  static int doublet(PointDp z1, PointDp z2, std::initializer_list<double> coefficients, int layer = 1) {
    const int order = static_cast<int>(coefficients.size());
    EXPECT_TRUE(doublet_add_element(z1, z2, layer, order, 1, order));
    const int n = doublet_count();
    int h = 1;
    for (double c : coefficients) doublet_coef_set(n, h++, c);
    doublet_build_series();
    return n;
  }
};
