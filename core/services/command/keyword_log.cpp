#include "command/keyword_log.h"

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string_view>
#include <utility>

namespace {

// Look-ups run on the command loop's thread only: no field function asks
// for a keyword.
struct KeywordLog {
  bool opened = false;
  std::FILE* file = nullptr;
  // A table is a string constant of its module: its address names it.
  std::set<std::pair<const char*, int>> seen;
} g_log;

std::FILE* log_file() {
  if (!g_log.opened) {
    g_log.opened = true;
    if (const char* path = std::getenv("TAVRO_KEYWORD_LOG"); path != nullptr && *path != '\0')
      g_log.file = std::fopen(path, "a");
  }
  return g_log.file;
}

}  // namespace

void cmd_keyword_matched(const char* table, int word) {
  std::FILE* f = log_file();
  if (f == nullptr || !g_log.seen.insert({table, word}).second) return;
  const std::string_view text(table);
  const std::size_t end = text.find('$');
  const std::string_view words = text.substr(0, end == std::string_view::npos ? text.size() : end + 1);
  std::fprintf(f, "%.*s\t%d\n", static_cast<int>(words.size()), words.data(), word);
  // Written at once: a run that ends by a signal or a fatal stop keeps what
  // it reached.
  std::fflush(f);
}
