// The common frame of the check modules: the pass, the error lines, the
// element range, layout, help and the stored messages.
#include "check/check_frame.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "aquifer/aquifer.h"
#include "bridge/gui.h"
#include "check/check.h"
#include "command/command_line.h"
#include "command/files.h"
#include "command/fortran_format.h"
#include "command/messages.h"
#include "command/readers.h"
#include "draw/plot_device.h"
#include "framework/core_state.h"
#include "solve/solve.h"

namespace {

// CHECK, a level-2 module, and the Bessel-well check that the well-area
// element check calls: three levels above the top level.
constexpr int kCheckLevels = 3;

// The count alone tells whether a level's text is valid: clearing a message sets its count to 0
// and leaves the characters in place.
struct CheckFrameState {
  int level = 0;
  // The stored message of each level (0 is the top level), with its count.
  char message[kCheckLevels + 1][kMsgWidth];
  int message_count[kCheckLevels + 1] = {};
} g_frame;

// A level beyond the table (a nesting that no module makes) shares the
// deepest entry rather than writing outside it.
int stack_index() { return std::clamp(g_frame.level, 0, kCheckLevels); }

}  // namespace

CheckLevel::CheckLevel() { ++g_frame.level; }
// The count must be cleared before the level drops. stack_index() reads the level, so in the other
// order the caller's message would be lost and this level's would stay for the next module to
// enter.
CheckLevel::~CheckLevel() {
  g_frame.message_count[stack_index()] = 0;
  --g_frame.level;
}
int check_level() { return g_frame.level; }

// The text is blank-padded, or cut, to kMsgWidth without a terminator. A second store at the same
// level replaces the first.
void check_message_store(std::string_view line) {
  const int i = stack_index();
  std::memset(g_frame.message[i], ' ', kMsgWidth);
  std::memcpy(g_frame.message[i], line.data(), std::min<size_t>(line.size(), kMsgWidth));
  ++g_frame.message_count[i];
}

void check_message_clear() { g_frame.message_count[stack_index()] = 0; }

// On success the line has the full kMsgWidth, trailing blanks included; on false it is left as it
// was. Reading does not clear the message, so a replay repeats on each call until the message is
// cleared or the level ends.
bool check_stored_message(std::string& line) {
  const int i = stack_index();
  if (g_frame.message_count[i] <= 0) return false;
  line.assign(g_frame.message[i], kMsgWidth);
  return true;
}

void check_message_replay() {
  std::string stored;
  if (!check_stored_message(stored)) return;
  msg_text(kMsgOutput, "");
  msg_text(kMsgOutput, "");
  msg_text(kMsgOutput, stored);
  msg_text(kMsgOutput, "");
  msg_text(kMsgOutput, "");
}

// ---------------------------------------------------------------------------
// The pass
// ---------------------------------------------------------------------------

bool check_read_failed() {
  // An empty line (no_command) is not a failure here; callers that care test it themselves.
  const CmdFlags& f = cmd_flags();
  return f.missing || f.illegal;
}

// Errors are reported one pass late: a command that cannot read its parameters just returns with
// the flags set, and the next pass writes the line. When both flags are set, the missing line
// wins.
void check_pass_begin(const CheckModuleText& text, CheckRange* range) {
  if (text.context != nullptr && !gui_is_one_shot()) gui_set_reentry_text(text.context);
  const CmdFlags& f = cmd_flags();
  const char* error = f.missing ? text.missing_line : f.illegal ? text.illegal_line : nullptr;
  if (error != nullptr) msg_text(kMsgError, error);
  // The request comes from check_range_deferred and is dropped here, so one refused command gives
  // one message.
  if (range != nullptr && range->request) {
    msg_text(kMsgError, "+++YOU MUST SET THE RANGE FIRST+++");
    range->request = false;
  }
  // Clearing comes last because f refers to the live flags; done earlier, the previous command's
  // error would vanish unreported.
  cmd_clear_flags();
}

// The solver is asked only for words in neither list, so settings and data listings stay available
// when results are refused.
bool check_results_refused(const CheckModuleText& text, std::string_view word) {
  if (check_word_listed(kCheckSettingWords, word) || check_word_listed(text.data_words, word)) return false;
  return solve_results_refused();
}

// In one-shot mode the second call leaves before reading anything. By then the caller's new pass
// has already reported errors of the single command. On kCheckSkip the flags stay set for that
// same report.
CheckRead check_read_command(const char* table, bool& first_pass, int& word) {
  msg_write(kMsgRead, 1);
  if (gui_is_one_shot() && !first_pass) return kCheckLeave;
  first_pass = false;
  cmd_tokenize();
  word = 0;
  cmd_match_keyword(table, 1, word);
  if (cmd_flags().no_command || check_read_failed()) return kCheckSkip;
  return kCheckRun;
}

void check_module_loop(const CheckModuleText& text, CheckRange* range, const char* table, void (*banner)(),
                       bool (*run)(int word)) {
  CheckLevel level;
  // Flags left by the caller's command would otherwise be reported as this module's error on its
  // first pass.
  cmd_clear_flags();
  bool first_pass = true;
  while (true) {
    check_pass_begin(text, range);
    banner();
    int word = 0;
    const CheckRead read = check_read_command(table, first_pass, word);
    if (read == kCheckLeave) return;
    if (read != kCheckRun || check_results_refused(text, check_table_word(table, word))) continue;
    if (!run(word)) return;
  }
}

// ---------------------------------------------------------------------------
// Range
// ---------------------------------------------------------------------------

namespace {

void range_line(const CheckModuleText& text, const char* head, int count) {
  const std::string word = text.element_word != nullptr ? text.element_word : "";
  msg_text(kMsgError, std::string(head) + fmt_i(count, 6) + " SUCH " + word + "+++");
}

}  // namespace

void check_range_report_start(const CheckModuleText& text, int count) {
  range_line(text, "+++START ADDRESS OUT OF RANGE, THERE ARE ", count);
}

void check_range_report_end(const CheckModuleText& text, int count) {
  range_line(text, "+++END ADDRESS OUT OF RANGE, THERE ARE ", count);
}

// Without type_with_numbers the new type is kept even if the numbers then fail to read; with it,
// type and numbers change together. With 10 elements, 5 to 20 is reported and stored as 5 to 10. A
// lone 15 is reported and stored as start 15, end 10: set, but empty.
void check_range_command(const CheckModuleText& text, CheckRange& range, const char* type_table,
                         CheckCountFn count, int layer, bool type_with_numbers) {
  int first = 2;
  int type = range.type;
  if (type_table != nullptr) {
    cmd_match_keyword(type_table, 2, type);
    if (check_read_failed()) return;
    if (!type_with_numbers) range.type = type;
    first = 3;
  }
  const int nr1 = cmd_token_int(first);
  const int nr2 = cmd_token_exists(first + 1) ? cmd_token_int(first + 1) : nr1;
  if (check_read_failed()) return;
  range.type = type;
  range.start = nr1 > 0 ? nr1 : 1;
  range.end = nr2;
  range.set = true;
  range.count = count(range.type, layer);
  if (range.start > range.count)
    check_range_report_start(text, range.count);
  else if (range.end > range.count)
    check_range_report_end(text, range.count);
  // The end is cut only after the tests above, which need the number as typed.
  range.end = std::min(range.end, range.count);
}

// Unlike check_range_command, this one pulls the start back too and stores nothing until all is
// read. With 10 elements, 15 to 20 gives both messages and the range 10 to 10; with none, the old
// range stays.
void check_range_clamped(const CheckModuleText& text, CheckRange& range, const char* type_table,
                         CheckCountFn count, int layer, bool missing_on_failure) {
  int type = 0;
  cmd_match_keyword(type_table, 2, type);
  if (check_read_failed()) return;
  int nr1 = cmd_token_int(3);
  int nr2 = cmd_token_exists(4) ? cmd_token_int(4) : nr1;
  if (check_read_failed()) {
    // Makes the next pass write the missing line even when the number was illegal, since missing
    // is tested first.
    if (missing_on_failure) cmd_flags().missing = true;
    return;
  }
  const int n = count(type, layer);
  // The lists are numbered from 1: a start below it lists from the first.
  nr1 = std::max(nr1, 1);
  if (nr1 > n) {
    check_range_report_start(text, n);
    if (n == 0) return;
    nr1 = n;
  }
  if (nr2 > n) {
    check_range_report_end(text, n);
    nr2 = n;
  }
  range.type = type;
  range.start = nr1;
  range.end = nr2;
  range.count = n;
  range.set = true;
}

// Fits the stored range to the present count without changing it. For a stored 3 to 10, a count of
// 6 gives 3 to 6 with the end message; a count of 2 gives the start message and false.
bool check_range_span(const CheckModuleText& text, const CheckRange& range, int count, int& first, int& last) {
  first = std::max(range.start, 1);
  last = std::min(range.end, count);
  // A range whose start lies past its own end is empty and gets no message here; the function then
  // returns false.
  if (first <= range.end && first > count) {
    check_range_report_start(text, count);
    return false;
  }
  if (range.end > count && first <= count) check_range_report_end(text, count);
  return first <= last;
}

// For a stored 5 to 9, a count of 7 leaves 5 to 7, while a count of 3 sets the start to 0 and
// unsets the range, so it must be given again.
void check_range_fit_layer(CheckRange& range, CheckCountFn count, int layer) {
  range.count = count(range.type, layer);
  if (range.start > range.count) range.start = 0;
  range.end = std::min(range.end, range.count);
  if (range.start == 0 || range.end == 0) range.set = false;
}

// Leaves the message to the next check_pass_begin, whereas check_range_immediate writes its own at
// once.
bool check_range_deferred(CheckRange& range) {
  if (range.set) return true;
  range.request = true;
  return false;
}

bool check_range_immediate(const CheckRange& range) {
  if (range.set) return true;
  msg_text(kMsgError, "+++YOU MUST SET THE RANGE FIRST FOR THIS COMMAND+++");
  return false;
}

// ---------------------------------------------------------------------------
// Layer, layout, help, control block
// ---------------------------------------------------------------------------

bool check_layer_command(int& layer, bool set_current, CheckRange* range, CheckCountFn count) {
  const int n = cmd_token_int(2);
  if (check_read_failed()) return false;
  layer = set_current ? aquifer_layer_set_current(n) : aquifer_check_layer(n);
  // The fit follows the assignment because the count must be that of the new layer.
  if (range != nullptr && count != nullptr) check_range_fit_layer(*range, count, layer);
  return true;
}

void check_layout(bool family_has_elements, void (*draw)(int layer), int layer) {
  if (!family_has_elements) {
    plot_new_page();
    return;
  }
  DRAWIN();
  draw(layer);
  // Reading a line holds the drawing before the plot defaults are restored; the empty page above
  // does not wait.
  msg_read_line();
  plot_defaults_reset();
}

void check_help(const char* file) {
  cmd_put_file_name(file);
  file_show_text(1);
}

void check_switch_command(bool (*get)(), void (*set)(bool), const char* on_line, const char* off_line) {
  if (cmd_token_exists(2)) {
    int word = 0;
    const bool on = cmd_get_onoff(word, 2);
    if (!check_read_failed()) set(on);
  }
  // The state is read back after the change, so the line shows what is in force, also when the
  // word was unreadable or absent.
  msg_text(kMsgMessage, get() ? on_line : off_line);
}

// The result is 16 characters wide whatever the input, which keeps columns aligned; NUL characters
// in the label become blanks.
std::string check_label(std::string_view label) {
  std::string text(label.substr(0, 16));
  text.resize(16, ' ');
  std::replace(text.begin(), text.end(), '\0', ' ');
  return text;
}

// The block holds a copy, so later changes of the range do not reach it until it is set again. The
// restricted flag is not touched.
void check_control_block_set(CheckControlBlock& block, int layer, const CheckRange& range) {
  block.layer = layer;
  block.type = range.type;
  block.start = range.start;
  block.end = range.end;
}

// The choice lives in the block: after a call with mode 2, mode 1 stays restricted until a call
// with mode 0.
bool check_control_restricted(CheckControlBlock& block, int mode) {
  if (mode == 0) block.restricted = false;
  if (mode == 2) block.restricted = true;
  return block.restricted;
}

// ---------------------------------------------------------------------------
// Largest errors
// ---------------------------------------------------------------------------

namespace {

struct CheckErrors {
  double largest[kCheckFamilyCount] = {};
  int count[kCheckFamilyCount] = {};
} g_errors;

}  // namespace

// Needed before a new check, because check_error_note only raises the largest value and adds to
// the count.
void check_error_clear(CheckFamily family) {
  g_errors.largest[family] = 0.0;
  g_errors.count[family] = 0;
}

// The scale keeps a small miss near zero from counting as total: computed 0.01 against required 0
// gives 1 with scale 0, but 0.0001 with scale 100.
void check_error_note(CheckFamily family, double computed, double required, double scale) {
  const double size = std::max({std::fabs(computed), std::fabs(required), std::fabs(scale)});
  const double difference = std::fabs(computed - required);
  // A condition met exactly at a value of 0 has no error; one that is not
  // finite has an infinite one.
  double error = size > 0.0 ? difference / size : difference;
  // A NaN would be lost in the std::max below, which keeps its first argument when the comparison
  // is false; infinity makes the failure show.
  if (!std::isfinite(error)) error = std::numeric_limits<double>::infinity();
  g_errors.largest[family] = std::max(g_errors.largest[family], error);
  ++g_errors.count[family];
}

double check_largest_error(CheckFamily family) { return g_errors.largest[family]; }
// Tells a largest error of 0 from exact agreement (count above 0) apart from a check that compared
// nothing.
int check_error_count(CheckFamily family) { return g_errors.count[family]; }
