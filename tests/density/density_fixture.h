// Shared set-up of the density tests: the element tests' core-wide reset
// (the density table at its start values, the time and the pathline stops
// at their start) before and after each test, and the console's output
// taken away.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "command/command_line.h"
#include "command/main_menu.h"
#include "console/headless_console.h"
#include "density/density.h"
#include "density/density_integrals.h"
#include "density/density_table.h"
#include "framework/elements_fixture.h"
#include "support/core_session.h"
#include "trace/trace.h"

class DensityTest : public ElementsTest {
 protected:
  // Layer L's function made of the given points (x, y, z, c) and nu0,
  // switched on, without a fit.
  struct Centre {
    double x, y, z, c;
  };
  static void set_function(int layer, double nu0, std::initializer_list<Centre> centres) {
    VdenTable& t = vden_table();
    const int l = layer - 1;
    for (const Centre& p : centres) {
      const int i = t.count++;
      t.x[i] = p.x, t.y[i] = p.y, t.z[i] = p.z, t.coef[i] = p.c, t.off[i] = false;
      t.layer_list[l][t.layer_count[l]++] = i + 1;
    }
    t.constant[l] = nu0;
    t.layer_active[l] = true;
  }
  // LINE (R < 0) or CUBI with radius R; hs the horizontal factor.
  static void set_kernel(int layer, double hs, double R, bool linear) {
    VdenTable& t = vden_table();
    t.kernel_linear = linear;
    t.hscale[layer - 1] = std::sqrt(hs);
    t.hscale_sq[layer - 1] = hs;
    t.delta[layer - 1] = R;
    t.delta_sq[layer - 1] = R * R;
  }
};
