// Shared set-up of the double-root tests: the core-wide reset (as for
// every element test, the DOUBLE-ROOT module's start settings with it)
// before and after each test, element entry through the DOUBLE-ROOT
// command, and the console's output.
#pragma once

#include <gtest/gtest.h>

#include <complex>
#include <string>

#include "framework/elements_fixture.h"

class DrootTest : public ElementsTest {
 protected:
  void SetUp() override { reset_droot(); }
  void TearDown() override {
    reset_droot();
    headless_console().reset_session();
    core_output_take();
  }
  static void reset_droot() { reset_all(); }
  // Runs `lines` inside the DOUBLE-ROOT module (which then returns) and
  // gives the transcript.
  static std::string droot(const std::string& lines) { return core_run("DROO\n" + lines + "RETU\n"); }
  static bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }
  static int occurrences(const std::string& text, const std::string& part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
  }
};

inline double distance(PointSp a, PointSp b) { return std::abs(std::complex<double>(a - b)); }
