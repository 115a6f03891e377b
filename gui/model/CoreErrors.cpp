#include "gui/model/CoreErrors.h"

#include <deque>
#include <mutex>

namespace aem {

namespace {

constexpr std::size_t kHeldErrorLines = 200;

// The error lines of the core (it may write them on its own thread).
struct CoreErrorLog {
  std::mutex mutex;
  std::deque<std::string> lines;  // the last kHeldErrorLines lines
  std::size_t total = 0;          // every line so far
};

CoreErrorLog& ErrorLog() {
  static CoreErrorLog log;
  return log;
}

}  // namespace

void NoteCoreErrorLine(const std::string& text) {
  CoreErrorLog& log = ErrorLog();
  const std::lock_guard<std::mutex> lock(log.mutex);
  log.lines.push_back(text);
  if (log.lines.size() > kHeldErrorLines) log.lines.pop_front();
  ++log.total;
}

std::size_t CoreErrorMark() {
  CoreErrorLog& log = ErrorLog();
  const std::lock_guard<std::mutex> lock(log.mutex);
  return log.total;
}

std::string CoreErrorsSince(std::size_t mark) {
  CoreErrorLog& log = ErrorLog();
  const std::lock_guard<std::mutex> lock(log.mutex);
  const std::size_t first = log.total - log.lines.size();
  std::string text;
  for (std::size_t n = mark > first ? mark : first; n < log.total; ++n) {
    const std::string& line = log.lines[n - first];
    const std::size_t end = line.find_last_not_of(' ');
    if (end == std::string::npos) continue;
    if (!text.empty()) text += '\n';
    text += line.substr(0, end + 1);
  }
  return text;
}

}  // namespace aem
