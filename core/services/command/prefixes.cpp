// Path prefixes by file kind, set by SWITCH PREF and put in front of bare
// file names by the file routines.
#include <algorithm>
#include <cstring>
#include <string>

#include "bridge/gui.h"
#include "command/command_line.h"
#include "command/files.h"
#include "command/str_utils.h"

namespace {

constexpr int kPrefixKinds = 5;

struct PrefixState {
  std::string prefixes[kPrefixKinds];
} g_prefixes;

// A colon counts as an ending too, so prefix "C:" and name "A" join as "C:A" with nothing put
// between.
bool ends_in_separator(const std::string& p) {
  return !p.empty() && (p.back() == file_separator() || p.back() == ':');
}

}  // namespace

char file_separator() { return gui_path_style() == 1 ? '\\' : '/'; }

// The view points into the stored string, so it must not be kept across a file_set_prefix of the
// same kind.
std::string_view file_prefix(int kind) {
  if (kind < 1 || kind > kPrefixKinds) return {};
  return g_prefixes.prefixes[kind - 1];
}

// The cut to kFileNameLength comes before the trimming, so blanks at the front use up part of that
// length.
void file_set_prefix(int kind, std::string_view prefix) {
  if (kind < 1 || kind > kPrefixKinds) return;
  g_prefixes.prefixes[kind - 1] = std::string(str_trimmed(prefix.substr(0, kFileNameLength)));
}

void file_add_prefix(int kind) {
  if (kind < 1 || kind > kPrefixKinds) return;
  const std::string& prefix = g_prefixes.prefixes[kind - 1];
  FileNameBuffer& f = cmd_file_name();
  if (prefix.empty() || f.text[1] == ':') return;
  // An absolute path names its file already.
  if (f.text[0] == '/') return;
  // A copy, because the buffer it is read from is blanked below before the joined name goes in.
  const std::string name(str_trimmed(std::string_view(f.text, kFileNameLength)));
  std::string result = prefix;
  if (!ends_in_separator(prefix)) result += file_separator();
  result += name;
  // A joined name that is too long loses its end, not its prefix.
  result.resize(std::min<size_t>(result.size(), kFileNameLength));
  std::memset(f.text, ' ', kFileNameLength);
  std::memcpy(f.text, result.data(), result.size());
  f.length = static_cast<int>(result.size());
}

void file_prefix_text(int32_t* text, int kind, int& length) {
  length = 0;
  if (kind < 1 || kind > kPrefixKinds) return;
  std::string p = g_prefixes.prefixes[kind - 1];
  if (p.empty()) return;
  if (!ends_in_separator(p)) p += file_separator();
  // The one extra place keeps the separator added to a prefix of full length.
  p.resize(std::min<size_t>(p.size(), kFileNameLength + 1));
  str_to_ints(p.data(), text, static_cast<int>(p.size()));
  length = static_cast<int>(p.size());
}
