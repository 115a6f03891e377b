// Shared set-up of the tests of the front end's calls into the core: the
// element tests' core-wide reset, and the density table back at its start
// values before and after each test (the model reset keeps the density
// layers' active flags and functions).
#pragma once

#include <cstdint>
#include <string>

#include "bridge/core_calls.h"
#include "bridge/core_entry.h"
#include "density/density.h"
#include "framework/elements_fixture.h"

class BridgeTest : public ElementsTest {
 protected:
  void SetUp() override {
    ElementsTest::SetUp();
    vden_start_values();
  }
  void TearDown() override {
    vden_start_values();
    ElementsTest::TearDown();
  }
  // An area element as core_arel_read_element gives it back.
  struct ArelBack {
    int layer = 0, top = 0, boundary = 0, n = 0, length = 0;
    PointDp control, c1, c2, c3, c4;
    double porosity = 0, thickness = 0, resistance = 0, resistance2 = 0, sep_head = 0, head = 0, head2 = 0,
           strength = 0;
    int32_t label[16] = {};
  };
  // The n-th area element of a kind through the stub.
  static bool read_arel(int kind, int n, ArelBack& e) {
    e.n = n;
    return core_arel_read_element(kind, e.layer, e.top, e.boundary, e.n, e.control, e.c1, e.c2, e.c3, e.c4,
                                  e.porosity, e.thickness, e.resistance, e.resistance2, e.sep_head, e.head, e.head2,
                                  e.strength, e.label, e.length);
  }
  // Integer text as a string (the low byte of each code).
  static std::string text(const int32_t* c, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s.push_back(static_cast<char>(c[i] & 0xff));
    return s;
  }
};
