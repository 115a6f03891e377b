// Shared set-up of the superblock tests: the element tests' reset (which
// also empties the superblock grid), a box window and a model of dozens of
// wells and line-sinks spread over it and around it.
#pragma once

#include <cmath>
#include <string>

#include "framework/elements_fixture.h"
#include "linesinks/linesinks.h"
#include "plot/plot.h"
#include "solve/superblock.h"
#include "wells/wells.h"

class SuperblockTest : public ElementsTest {
 protected:
  // The box window, cut into `columns` columns; the grid build's lines are
  // taken away.
  static void build_grid(float x1, float y1, float x2, float y2, int columns) {
    ASSERT_TRUE(sblock_window_set(x1, y1, x2, y2));
    sblock_columns_set(columns);
    int error = 1;
    sblock_build_grid(error);
    ASSERT_EQ(error, 0);
    core_output_take();
  }

  static void add_given_well(double x, double y, double q, double radius = 0.3) {
    ASSERT_TRUE(well_put(1, 1, kWellGiven, PointDp(x, y), radius, q, codes("").data()));
  }

  static void add_linesink(int kind, float x1, float y1, float x2, float y2, float value) {
    LinesinkEntry e;
    e.kind = kind;
    e.z1 = PointSp(x1, y1);
    e.z2 = PointSp(x2, y2);
    if (kind == kLinesinkGiven)
      e.rate = value;
    else
      e.head = value;
    ASSERT_TRUE(linesink_append(e));
  }

  // A deterministic scatter in [-1, 1] (no library distribution, so the
  // model is the same with every standard library).
  static double jitter(int i, int salt) {
    return std::sin(12.9898 * i + 78.233 * salt) * 0.999;
  }

  // The model of the agreement tests over the window 0..1000 by 0..1000:
  // a reference point and uniform flow; given and head-specified wells on a
  // jittered lattice of 180 inside the window; given and head line-sinks of
  // lengths 30 to 60 between them; wells and line-sinks around the window.
  // Confined throughout (heads well above the top at 10).
  static void regional_model() {
    core_run("REFE\n-3000 -3000 300\nRETU\nGIVE\nUNIF 0.02 20\nRETU\n");
    int n = 0;
    for (int i = 0; i < 6; ++i) {
      for (int j = 0; j < 6; ++j, ++n) {
        const double x = 50.0 + 180.0 * i + 40.0 * jitter(n, 1);
        const double y = 50.0 + 180.0 * j + 40.0 * jitter(n, 2);
        if (n % 5 == 0) {
          ASSERT_TRUE(well_put(1, 1, kWellHead, PointDp(x, y), 0.3, 290.0 + 5.0 * jitter(n, 3), codes("").data()));
        } else {
          add_given_well(x, y, 40.0 + 30.0 * jitter(n, 4));
        }
        const float lx = static_cast<float>(140.0 + 180.0 * i + 20.0 * jitter(n, 5));
        const float ly = static_cast<float>(140.0 + 180.0 * j + 20.0 * jitter(n, 6));
        const float half = static_cast<float>(15.0 + 7.5 * (1.0 + jitter(n, 7)));
        const float angle = static_cast<float>(3.0 * jitter(n, 8));
        const float dx = half * std::cos(angle), dy = half * std::sin(angle);
        if (n % 4 == 0)
          add_linesink(kLinesinkHead, lx - dx, ly - dy, lx + dx, ly + dy, 292.0f + 3.0f * static_cast<float>(jitter(n, 9)));
        else
          add_linesink(kLinesinkGiven, lx - dx, ly - dy, lx + dx, ly + dy, 0.2f + 0.1f * static_cast<float>(jitter(n, 10)));
      }
    }
    for (int k = 0; k < 8; ++k) {
      const double angle = 0.785 * k + 0.2;
      add_given_well(500.0 + 900.0 * std::cos(angle), 500.0 + 900.0 * std::sin(angle), 60.0);
      const float cx = static_cast<float>(500.0 + 1500.0 * std::cos(angle + 0.4));
      const float cy = static_cast<float>(500.0 + 1500.0 * std::sin(angle + 0.4));
      add_linesink(kLinesinkGiven, cx - 100.0f, cy, cx + 100.0f, cy + 30.0f, 0.5f);
    }
  }
};
