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
#include "elements/elements_fixture.h"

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
  // Integer text as a string (the low byte of each code).
  static std::string text(const int32_t* c, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s.push_back(static_cast<char>(c[i] & 0xff));
    return s;
  }
};
