// Shared set-up of the aquifer tests: the element tests' core-wide reset
// before and after each test, polygons made from coordinate lists, and the
// console's output.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "aquifer/aquifer.h"
#include "bridge/gui.h"
#include "command/command_line.h"
#include "command/main_menu.h"
#include "console/canvas.h"
#include "console/headless_console.h"
#include "framework/elements_fixture.h"
#include "support/core_session.h"

class AquiferTest : public ElementsTest {
 protected:
  // Stores a polygon from (x, y) pairs and finishes the store.
  static int polygon(const std::vector<PointDp>& v, const std::string& key) {
    const int p = bn_store_polygon(v.data(), nullptr, static_cast<int>(v.size()), key);
    poly_store_finish();
    return p;
  }
  static int square(double x0, double y0, double size, const std::string& key) {
    return polygon({{x0, y0}, {x0 + size, y0}, {x0 + size, y0 + size}, {x0, y0 + size}}, key);
  }
};

// The aquifer tests that look at what the core draws: the console's canvas
// empty and an overlay batch open for each test.
class AquiferDrawingTest : public AquiferTest {
 protected:
  void SetUp() override {
    AquiferTest::SetUp();
    console_canvas() = Canvas{};
    gui_begin_overlay_batch(1);
  }
  void TearDown() override {
    gui_end_overlay_batch();
    console_canvas() = Canvas{};
    AquiferTest::TearDown();
  }
};

// Shoelace area of the current intersection piece.
inline double isect_area() {
  const int n = bn_isect_vertex_count();
  double sum = 0.0;
  for (int i = 1; i <= n; ++i) {
    const PointDp a = bn_isect_vertex(i), b = bn_isect_vertex(i + 1);
    sum += a.real() * b.imag() - b.real() * a.imag();
  }
  return 0.5 * sum;
}
