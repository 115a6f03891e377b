// What the benchmarks share: commands fed to the core through the headless
// console, as standard input feeds them.
#pragma once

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
