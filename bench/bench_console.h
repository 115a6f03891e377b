// What the benchmarks share: commands fed to the core through the headless
// console, as standard input feeds them.
#pragma once

#include <cstdio>
#include <sstream>
#include <string>

#include "console/headless_console.h"

// Runs `commands` through the command loop; what the console writes goes
// where its output was set.
inline void bench_feed(const std::string& commands) {
  HeadlessConsole& console = headless_console();
  std::istringstream in(commands);
  console.reset_session();
  console.set_input(&in);
  console.run_input();
  console.set_input(nullptr);
  console.reset_session();
}

// The console's output set to go to `output`, the core started, and what
// the start wrote taken away.
inline void bench_console_start(std::ostringstream& output) {
  HeadlessConsole& console = headless_console();
  console.set_output(&output);
  console.init_core();
  output.str("");
}

// Runs `commands` and gives what the console wrote to `output` (emptied).
inline std::string bench_run_taken(const std::string& commands, std::ostringstream& output) {
  bench_feed(commands);
  std::string said = output.str();
  output.str("");
  return said;
}

// Runs `commands` with the console's output going to `output`; the first
// refusal they met, if any, is said on standard error, and the output is
// emptied.
inline void bench_run_said(const std::string& commands, std::ostringstream& output) {
  bench_feed(commands);
  const std::string out = output.str();
  const size_t at = out.find("+++");
  if (at != std::string::npos) {
    const size_t start = out.rfind('\n', at), end = out.find('\n', at);
    std::fprintf(stderr, "%s\n", out.substr(start == std::string::npos ? 0 : start + 1, end - start - 1).c_str());
  }
  output.str("");
}

// A coordinate for a command line, to a micrometre.
inline std::string bench_number(double v) {
  char text[48];
  std::snprintf(text, sizeof text, "%.6f", v);
  return text;
}
