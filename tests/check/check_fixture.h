// Shared set-up of the check tests: an empty model before and after each
// test, and the numbers of the lines that CHECK writes.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "command/command_line.h"
#include "command/main_menu.h"
#include "console/headless_console.h"
#include "framework/elements_fixture.h"
#include "support/core_session.h"

class CheckTest : public ElementsTest {
 protected:
  // The lines of a transcript.
  static std::vector<std::string> lines_of(const std::string& out) {
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  // The lines written after the echo of `command` up to the next banner.
  // The models of the closed forms are not solved (their layer constant is
  // 0): the warning that says so is no part of the answer.
  static std::vector<std::string> answer(const std::string& out, const std::string& command) {
    const std::vector<std::string> lines = lines_of(out);
    std::vector<std::string> result;
    size_t i = 0;
    while (i < lines.size() && lines[i] != command) ++i;
    bool warning = false;
    for (++i; i < lines.size() && lines[i].rfind("\\\\\\", 0) != 0; ++i) {
      if (lines[i].rfind("+++WARNING: THE MODEL HAS NOT BEEN SOLVED;", 0) == 0) warning = true;
      if (!warning) result.push_back(lines[i]);
      if (warning && lines[i].size() >= 3 && lines[i].compare(lines[i].size() - 3, 3, "+++") == 0) warning = false;
    }
    return result;
  }

  // The numbers of a line (E and D exponents), from its first number on;
  // text before it is skipped.
  static std::vector<double> numbers(const std::string& line) {
    std::vector<double> values;
    std::istringstream in(line);
    for (std::string token; in >> token;) {
      for (char& c : token)
        if (c == 'D') c = 'E';
      char* end = nullptr;
      const double v = std::strtod(token.c_str(), &end);
      if (end != token.c_str() && *end == '\0') values.push_back(v);
    }
    return values;
  }
};
