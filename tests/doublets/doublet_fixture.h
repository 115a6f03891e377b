// Shared set-up of the doublet tests: the element tests' core-wide reset
// before and after each test, and doublets of given coefficients.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "aquifer/aquifer.h"
#include "command/command_line.h"
#include "command/main_menu.h"
#include "console/headless_console.h"
#include "doublets/doublets.h"
#include "framework/elements_fixture.h"
#include "support/core_session.h"

class DoubletTest : public ElementsTest {
 protected:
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
