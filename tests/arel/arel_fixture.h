// Shared set-up of the area-element tests: the element fixture (the
// core-wide reset around each test) and helpers that enter elements.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "arel/arel_tables.h"
#include "framework/elements_fixture.h"

class ArelTest : public ElementsTest {
 public:
  // One element through the front end's entry (no label), prepared.
  static bool add(int kind, int layer, int place, std::array<PointDp, 4> c, double value = 1.0,
                  double resistance = 10.0, double head = 5.0) {
    const auto label = codes("");
    const bool leaky = kind == kArelLeaky;
    const bool ok = arel_add_element(kind, layer, leaky ? 1 : place, leaky ? place : 1, {}, c[0], c[1], c[2], c[3],
                                     0.25, 1.0, resistance, 2 * resistance, head - 1, head, head + 1, value,
                                     label.data());
    arel_prepare(1);
    return ok;
  }
  static std::array<PointDp, 4> square(double x, double y, double side) {
    return {PointDp(x, y), PointDp(x + side, y), PointDp(x + side, y + side), PointDp(x, y + side)};
  }
};

inline PointSp sp(double x, double y) { return PointSp(static_cast<float>(x), static_cast<float>(y)); }
