// Shared set-up of the well-area element tests: the element tests'
// core-wide reset before and after each test, a two-layer aquifer and polygons by hand.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "aquifer/aquifer.h"
#include "aquifer/polygons.h"
#include "command/command_line.h"
#include "command/main_menu.h"
#include "console/headless_console.h"
#include "framework/elements_fixture.h"
#include "support/core_session.h"
#include "warel/warel.h"
#include "warel/warel_tables.h"

class WarelTest : public ElementsTest {
 protected:
  // Two confined layers: T1 = 5 * 20 = 100 above T2 = 20 * 10 = 200.
  static void two_layers() {
    ASSERT_TRUE(aquifer_put_layer_values(1, 0.0, 5.0, 20.0, 0.3));
    ASSERT_TRUE(aquifer_put_layer_values(2, -30.0, 20.0, 10.0, 0.3));
  }
  // A counter-clockwise square of half-width h centred at c.
  static int square(double h, PointDp c = PointDp(), const std::string& key = "SQ") {
    const PointDp v[4] = {c + PointDp(-h, -h), c + PointDp(h, -h), c + PointDp(h, h), c + PointDp(-h, h)};
    return bn_store_polygon(v, nullptr, 4, key);
  }
  // The set-up with a work array of its own.
  static int setup() {
    static std::vector<double> work(300 * 300);
    int status = 0;
    warel_setup(work.data(), 300, nullptr, 0, status);
    return status;
  }
};
