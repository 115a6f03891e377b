/*
 * Turns one fixed 80-character line into keyword numbers, numeric values and a file name, all
 * through a single shared state. A line is stored, split in place by the tokenizer, and then read
 * by token number. Lookups first hand stop and function-key words to the front end, while the
 * number readers copy a token into a small field before converting it. Outcomes are left in shared
 * flags, so a result is only meaningful together with them. A new line must be tokenized before
 * any token is read, since the start positions still describe the previous one.
 */
#include "command/command_line.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "bridge/gui.h"
#include "command/keyword_log.h"

namespace {

constexpr int kFieldWidth = 23;

// The state of the current line, shared by every command module.
struct CommandLineState {
  char line[kLineLength];
  // Entry n + 1 closes token n. Tokens need a delimiter between them, so 80 characters hold at
  // most 40, and the closing entry is at most 41.
  int token_starts[kMaxTokens + 2];  // entries 1..41 used
  CmdFlags flags;
  bool usa = true;
  FileNameBuffer file_name;
  char field[kFieldWidth];
} g_line = [] {
  CommandLineState s{};
  // Blanks rather than zero bytes: a zero byte is no delimiter, so the tokenizer would take an
  // untouched line for one long token.
  std::memset(s.line, ' ', sizeof s.line);
  std::memset(s.file_name.text, ' ', sizeof s.file_name.text);
  std::memset(s.field, ' ', sizeof s.field);
  return s;
}();

char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// `word` must be given in upper case, as only `text` is folded.
bool starts_with_ci(const char* text, int len, std::string_view word) {
  if (len < static_cast<int>(word.size())) return false;
  for (size_t i = 0; i < word.size(); ++i)
    if (upper(text[i]) != word[i]) return false;
  return true;
}

// STOP and the function-key words at the start of the line go to the front
// end before any table is consulted.  Returns true when the line began with
// one of them.
bool handle_special_word() {
  // The test looks at the start of the whole line, not at the token being looked up.
  const char* s = g_line.line;
  const int n = kLineLength;
  if (starts_with_ci(s, n, "STOP")) {
    gui_request_stop();
    return true;
  }
  if (upper(s[0]) != 'F') return false;
  // These are prefix tests, so longer words come first: "F12+S" before "F12", and both before
  // "F1", which would otherwise take them.
  if (starts_with_ci(s, n, "F12+S")) { gui_hide_windows_all(); return true; }
  if (starts_with_ci(s, n, "F12")) { gui_hide_windows(); return true; }
  // Taken without any action, which also keeps them from reaching the F1 test below.
  if (starts_with_ci(s, n, "F10") || starts_with_ci(s, n, "F11")) return true;
  if (starts_with_ci(s, n, "F1")) { gui_toggle_input_tools(); return true; }
  if (starts_with_ci(s, n, "F2")) { gui_toggle_results_tools(); return true; }
  if (starts_with_ci(s, n, "F5")) { gui_toggle_console(); return true; }
  if (starts_with_ci(s, n, "F6+S")) { gui_toggle_demo_window(); return true; }
  if (starts_with_ci(s, n, "F6")) { gui_toggle_shortcuts(); return true; }
  if (starts_with_ci(s, n, "F7+S")) { gui_toggle_menu_bar(); return true; }
  if (starts_with_ci(s, n, "F7")) { gui_toggle_basemap(); return true; }
  if (starts_with_ci(s, n, "F8")) { gui_capture_frame(); return true; }
  return false;
}

// Common start of both lookups: a missing token gives result 1 and either
// no_command (an empty or comment line) or missing and illegal.
bool token_missing(int n, int& result) {
  if (cmd_token_exists(n)) return false;
  result = 1;
  CmdFlags& f = g_line.flags;
  // Token 1 is closed by entry 2, so a zero there means the line gave no tokens.
  const bool empty_line = g_line.token_starts[2] == 0;
  const bool comment = n >= 1 && n <= kMaxTokens && g_line.token_starts[n] > 0 &&
                       g_line.token_starts[n] <= kLineLength && g_line.line[g_line.token_starts[n] - 1] == '*';
  if (empty_line || comment) {
    f.missing = f.illegal = false;
    f.no_command = true;
  } else {
    f.missing = f.illegal = true;
    f.no_command = false;
  }
  return true;
}

void found(int word, int& result) {
  result = word;
  g_line.flags.missing = g_line.flags.illegal = false;
}

void not_found(int& result) {
  result = 2;
  g_line.flags.illegal = true;
  g_line.flags.missing = false;
}

// Result 1 is also the number of a table's first word, so callers must check no_command before
// acting on it.
void special(int& result) {
  result = 1;
  g_line.flags.no_command = true;
}

// Fills the 23-character conversion field with token n, right-justified,
// and sets the flags.  Returns false when the token is missing.
bool prepare_field(int n) {
  std::memset(g_line.field, ' ', kFieldWidth);
  int len = 0;
  // For the position just past the last token the next entry is 0, which makes the difference
  // negative; it counts as missing, like a zero length.
  if (n >= 1 && n <= kMaxTokens) len = g_line.token_starts[n + 1] - g_line.token_starts[n];
  if (len <= 0) {
    g_line.flags.missing = g_line.flags.illegal = true;
    return false;
  }
  // A token longer than the field keeps its first 23 characters; the rest is dropped without a
  // flag.
  const int take = std::min(len, kFieldWidth);
  std::memcpy(g_line.field + kFieldWidth - take, g_line.line + g_line.token_starts[n] - 1, take);
  g_line.flags.missing = false;
  return true;
}

// An integer in the field: blanks count as nothing, an optional sign, then
// digits.  A field of blanks is 0.
bool convert_int(int& value) {
  long long v = 0;
  bool negative = false, sign_seen = false, digit_seen = false;
  for (char c : g_line.field) {
    if (c == ' ') continue;
    if ((c == '+' || c == '-') && !sign_seen && !digit_seen) {
      sign_seen = true;
      negative = c == '-';
      continue;
    }
    if (c < '0' || c > '9') return false;
    digit_seen = true;
    v = v * 10 + (c - '0');
    // Checked after each digit, so v stays far below the range of long long however many digits
    // follow.
    if (v > kCmdIntMax) return false;
  }
  // A sign alone is no number.
  if (sign_seen && !digit_seen) return false;
  value = static_cast<int>(negative ? -v : v);
  return true;
}

}  // namespace

char* cmd_input_line() { return g_line.line; }

// Leaves the token positions and flags as they were; cmd_tokenize must follow before tokens are
// read.
void cmd_set_input_line(std::string_view text) {
  std::memset(g_line.line, ' ', kLineLength);
  std::memcpy(g_line.line, text.data(), std::min<size_t>(text.size(), kLineLength));
}

CmdFlags& cmd_flags() { return g_line.flags; }

void cmd_clear_flags() { g_line.flags.missing = g_line.flags.illegal = false; }

FileNameBuffer& cmd_file_name() { return g_line.file_name; }

void cmd_put_file_name(std::string_view name) {
  FileNameBuffer& f = g_line.file_name;
  std::memset(f.text, ' ', kFileNameLength);
  f.length = static_cast<int>(std::min<size_t>(name.size(), kFileNameLength));
  std::memcpy(f.text, name.data(), f.length);
}

bool cmd_get_usa_flag() { return g_line.usa; }
void cmd_set_usa_flag(bool on) { g_line.usa = on; }

bool cmd_is_delimiter(char c) {
  // With the flag off a comma stays inside its token.
  return c == ' ' || c == '=' || c == '(' || c == ')' || (c == ',' && cmd_get_usa_flag());
}

// Works in place: the write position never passes the read position, so no unread character is
// overwritten. "ADD (12,3)" with the comma as delimiter becomes "ADD123" with starts 1, 4, 6 and
// the closing entry 7. The delimiters between tokens are lost, so a second run on the same line
// would not find the same tokens.
void cmd_tokenize() {
  CommandLineState& s = g_line;
  s.flags.illegal = s.flags.no_command = false;
  s.file_name.length = 0;
  std::fill(std::begin(s.token_starts), std::end(s.token_starts), 0);
  int k = 0;  // read position (0-based)
  int p = 0;  // write position (0-based)
  int n = 0;
  while (k < kLineLength) {
    const char c = s.line[k];
    if (cmd_is_delimiter(c)) {
      ++k;
      continue;
    }
    // Only a mark at the start of a token opens a comment; "A*B" stays one token.
    if (c == '*' || c == ';') {
      if (n == 0) s.flags.no_command = true;
      break;
    }
    ++n;
    s.token_starts[n] = p + 1;
    while (k < kLineLength && !cmd_is_delimiter(s.line[k])) s.line[p++] = s.line[k++];
    ++k;  // the delimiter
  }
  // Closes the last token. On a line without tokens this sets entry 1 while entry 2 stays 0, so
  // token 1 still does not exist.
  s.token_starts[n + 1] = p + 1;
}

int cmd_token_start(int i) {
  return (i >= 1 && i <= kMaxTokens + 1) ? g_line.token_starts[i] : 0;
}

bool cmd_token_exists(int i) {
  // Tests the closing entry, because entry i itself is also set for the position one past the last
  // token.
  return i >= 1 && i <= kMaxTokens && g_line.token_starts[i + 1] != 0;
}

// The view points into the shared line, so it must be used or copied before the line is replaced
// or tokenized again.
std::string_view cmd_token(int i) {
  if (!cmd_token_exists(i)) return {};
  const int start = g_line.token_starts[i];
  const int len = g_line.token_starts[i + 1] - start;
  if (len <= 0) return {};
  return {g_line.line + start - 1, static_cast<size_t>(len)};
}

// The comparison respects case, unlike the keyword lookups, and extra tokens on the current line
// make it fail.
bool cmd_tokens_match_line(int from, std::string_view text) {
  // The tokens of `text` as cmd_tokenize finds them.
  std::vector<std::string_view> tokens;
  const std::size_t n = std::min<std::size_t>(text.size(), kLineLength);
  std::size_t k = 0;
  while (k < n) {
    if (cmd_is_delimiter(text[k])) {
      ++k;
      continue;
    }
    if (text[k] == '*' || text[k] == ';') break;
    const std::size_t start = k;
    while (k < n && !cmd_is_delimiter(text[k])) ++k;
    tokens.push_back(text.substr(start, k - start));
  }
  int i = from;
  for (std::size_t t = static_cast<std::size_t>(std::max(from, 1)) - 1; t < tokens.size(); ++t, ++i)
    if (!cmd_token_exists(i) || cmd_token(i) != tokens[t]) return false;
  return !cmd_token_exists(i);
}

// With the table "ON OFF $", token "OF" fails on ON at its second letter and then runs out inside
// OFF, giving 2. Token "O" already runs out inside ON and gives 1, so table order decides between
// words sharing a beginning.
void cmd_match_keyword(const char* table, int n, int& result) {
  if (token_missing(n, result)) return;
  g_line.flags.no_command = false;
  const std::string_view token = cmd_token(n);
  const int tlen = static_cast<int>(token.size());
  bool special_tested = false;
  int word = 1;
  const char* w = table;
  while (true) {
    // A one-character word matches only a one-character token.
    if (w[0] != '$' && w[0] != ' ' && w[1] == ' ' && tlen > 1) {
      // Steps over the letter and its blank; the word still counts, so later numbers do not shift.
      w += 2;
      ++word;
      continue;
    }
    if (!special_tested) {
      // Tested once, before the first word that is really compared, so a special word wins over
      // any table entry.
      special_tested = true;
      if (handle_special_word()) {
        special(result);
        return;
      }
    }
    int j = 0;
    while (j < tlen && w[j] != ' ' && w[j] != '$' && w[j] != '\0' && upper(token[j]) == w[j]) ++j;
    // Either the token ran out (an abbreviation) or the word did (the token begins with it).
    // Requiring j > 0 keeps the end of the table from passing as a match.
    if (j == tlen || (j > 0 && (w[j] == ' ' || w[j] == '$'))) {
      found(word, result);
      cmd_keyword_matched(table, word);
      return;
    }
    if (j == 0 && (w[0] == ' ' || w[0] == '$')) {
      not_found(result);
      return;
    }
    // Skip to the next word.
    const char* q = w + j;
    while (*q != ' ' && *q != '$' && *q != '\0') ++q;
    // The table ended right after this word, with no blank before the "$".
    if (*q != ' ') {
      not_found(result);
      return;
    }
    w = q + 1;
    ++word;
  }
}

// With width 4 the word CHECK counts as CHEC: token "CHEC" matches it, while "CHECK" has five
// characters and does not.
void cmd_match_exact(int width, int table_len, const char* table, int n, int& result) {
  if (token_missing(n, result)) return;
  g_line.flags.no_command = false;
  if (handle_special_word()) {
    special(result);
    return;
  }
  const std::string_view token = cmd_token(n);
  const int tlen = static_cast<int>(token.size());
  int pos = 0;
  int word = 1;
  while (pos < table_len && table[pos] != '$' && table[pos] != '\0') {
    int wlen = 0;
    while (pos + wlen < table_len && table[pos + wlen] != ' ' && table[pos + wlen] != '$' &&
           table[pos + wlen] != '\0')
      ++wlen;
    const int counted = std::min(wlen, width);
    if (counted == tlen) {
      bool same = true;
      for (int j = 0; j < tlen && same; ++j) same = upper(token[j]) == table[pos + j];
      if (same) {
        found(word, result);
        cmd_keyword_matched(table, word);
        return;
      }
    }
    pos += wlen;
    // Exactly one blank is stepped over. A second one would be counted as an empty word and raise
    // the number of every word after it.
    if (pos >= table_len || table[pos] != ' ') break;
    ++pos;
    ++word;
  }
  not_found(result);
}

// An earlier illegal flag stops the reading, so a caller can read several parameters in a row and
// check once; the first failure is kept. A 0 may be a real value or a failure, which only the
// flags tell apart.
int cmd_token_int(int n) {
  if (g_line.flags.illegal) return 0;
  if (!prepare_field(n)) return 0;
  int v = 0;
  if (!convert_int(v)) {
    g_line.flags.illegal = true;
    return 0;
  }
  return v;
}

double cmd_token_double(int n) {
  if (g_line.flags.illegal) return 0.0;
  if (!prepare_field(n)) return 0.0;
  double v = 0.0;
  // The parser gets the whole field, leading blanks included.
  if (!gui_parse_real(std::string_view(g_line.field, kFieldWidth), v)) {
    g_line.flags.illegal = true;
    return 0.0;
  }
  // A number the model cannot hold counts as none: the readers keep the
  // variable as it was, and the module refuses it as a missing parameter.
  if (!(std::fabs(v) <= kCmdRealMax)) {
    g_line.flags.illegal = g_line.flags.missing = true;
    return 0.0;
  }
  return v;
}

// Every value cmd_token_double gives lies within kCmdRealMax, which single
// precision holds.
static_assert(kCmdRealMax < std::numeric_limits<float>::max());
float cmd_token_real(int n) { return static_cast<float>(cmd_token_double(n)); }

// Unlike the number readers this ignores an illegal flag already set, and an absent token raises
// missing alone. A position below 1 just empties the buffer, with no flag.
void cmd_get_filename(int n) {
  FileNameBuffer& f = g_line.file_name;
  std::memset(f.text, ' ', kFileNameLength);
  if (n < 1) {
    f.length = 0;
    return;
  }
  int len = 0;
  if (n <= kMaxTokens) len = g_line.token_starts[n + 1] - g_line.token_starts[n];
  // The lower bound catches the negative difference just past the last token, the upper one the
  // size of the buffer.
  len = std::clamp(len, 0, kFileNameLength);
  f.length = len;
  if (len == 0) {
    g_line.flags.missing = true;
    return;
  }
  std::memcpy(f.text, g_line.line + g_line.token_starts[n] - 1, len);
}

// Sets no flags, even for an empty name; a negative length counts as 0 and a longer text is cut to
// the buffer.
void cmd_set_file_name(const int32_t* text, int length) {
  FileNameBuffer& f = g_line.file_name;
  std::memset(f.text, ' ', kFileNameLength);
  f.length = std::clamp(length, 0, kFileNameLength);
  for (int i = 0; i < f.length; ++i) f.text[i] = static_cast<char>(text[i] & 0xff);
}
