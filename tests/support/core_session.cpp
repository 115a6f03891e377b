/*
 * Feeds command text to the one shared headless console and collects what it writes in a single
 * in-memory stream. core_session_start must come first, since it attaches that stream. Each
 * core_run drains the stream before and after, so earlier output not yet taken is dropped.
 */
#include "support/core_session.h"
#include "support/scratch_files.h"

#include <sstream>

#include "command/main_menu.h"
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
  // Resets the stream's error flags only; the text was emptied by str("").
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
  // The console holds a pointer to the local stream, so it is detached before `in` goes out of
  // scope.
  console.set_input(nullptr);
  console.reset_session();
  return core_output_take();
}

CoreInScratchFolder::CoreInScratchFolder(const std::string& prefix) : files_(prefix) {
  previous_ = std::filesystem::current_path();
  std::filesystem::current_path(std::filesystem::path(files_.path("")));
  headless_console().reset_session();
  core_reset();
  core_output_take();
}

CoreInScratchFolder::~CoreInScratchFolder() {
  core_reset();
  headless_console().reset_session();
  core_output_take();
  // Runs before files_ is destroyed, so the process has left the scratch folder when that is
  // removed.
  std::filesystem::current_path(previous_);
}

// Coordinates are compared exactly, and a stroke with its ends swapped counts as different.
bool same_lines(const std::vector<CanvasLine>& a, const std::vector<CanvasLine>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].x1 != b[i].x1 || a[i].y1 != b[i].y1 || a[i].x2 != b[i].x2 || a[i].y2 != b[i].y2) return false;
  return true;
}
