#include "support/core_session.h"

#include <sstream>

#include "console/headless_console.h"

namespace {
std::ostringstream g_output;
}

void core_session_start() {
  HeadlessConsole& console = headless_console();
  console.set_output(&g_output);
  console.init_core();
  core_output_take();
}

std::string core_output_take() {
  std::string s = g_output.str();
  g_output.str("");
  g_output.clear();
  return s;
}

std::string core_run(const std::string& commands) {
  HeadlessConsole& console = headless_console();
  std::istringstream in(commands);
  console.reset_session();
  console.set_input(&in);
  core_output_take();
  console.run_input();
  console.set_input(nullptr);
  console.reset_session();
  return core_output_take();
}
