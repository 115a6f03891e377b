// The common frame of the check modules.
//
// Every level-2 check module is one routine with a command loop of the same
// shape, which check_module_loop runs: each pass hands over the context
// text, writes the error lines of the last command, writes the banner,
// reads a line and runs the command of its first word, until RETURN.
//
// Errors are never written where they arise: a failed read leaves the
// reader's missing or illegal flag, and the next pass writes the module's
// line before its banner.  A command that needs a range may defer its
// complaint the same way (check_range_deferred).
//
// The element range selects elements by their position within one kind
// (the range type) and one layer: start..end, counted from 1.
#pragma once

#include <string>
#include <string_view>

#include "check/check.h"

// The texts of one module.  A null pointer means the module has none.
struct CheckModuleText {
  const char* context;       // "check#given#": handed to the console
  const char* missing_line;  // "+++ILLEGAL OR MISSING PARAMETERS IN ...+++"
  const char* illegal_line;  // "+++ILLEGAL COMMAND IN ...++"
  const char* help_file;     // "TvWlChck.hlp"
  const char* element_word;  // "WELLS": named in the range lines
  // The words of the module's table whose output comes from the model's
  // data alone (its input, geometry, counts and settings, the fits of its
  // data), separated by blanks.  Every other word of the table, apart from
  // the settings that every module shares (kCheckSettingWords), shows
  // values of the solution: the frame asks the solution's state before it
  // runs (check_results_refused), so that a module added later warns and
  // refuses as every other one unless it names a word here.
  const char* data_words = "";
};

// The settings words of the common frame: they never show a value.
inline constexpr std::string_view kCheckSettingWords = "RANG LAYE LAYO PAGE HELP RETU TOP BOTT";

// The word of a blank-separated list (a keyword table ends at its "$")
// that starts at or after `at`, empty at the end; `at` moves past it.
constexpr std::string_view check_next_word(std::string_view list, std::size_t& at) {
  while (at < list.size() && list[at] == ' ') ++at;
  if (at >= list.size() || list[at] == '$') return {};
  const std::size_t first = at;
  while (at < list.size() && list[at] != ' ' && list[at] != '$') ++at;
  return list.substr(first, at - first);
}

// Word n (from 1) of a keyword table, empty beyond its last word.
constexpr std::string_view check_table_word(std::string_view table, int n) {
  std::size_t at = 0;
  for (int k = 1;; ++k) {
    const std::string_view w = check_next_word(table, at);
    if (w.empty() || k == n) return w;
  }
}

// Whether `word` is one of the words of `list` (a blank-separated list or
// a keyword table).
constexpr bool check_word_listed(std::string_view list, std::string_view word) {
  std::size_t at = 0;
  for (std::string_view w = check_next_word(list, at); !w.empty(); w = check_next_word(list, at))
    if (w == word) return true;
  return false;
}

// Whether every word of `words` is a word of `table`: each module asserts
// it of its data words, so that a word misspelt there cannot leave a
// command of the table unasked.
constexpr bool check_words_in_table(std::string_view words, std::string_view table) {
  std::size_t at = 0;
  for (std::string_view w = check_next_word(words, at); !w.empty(); w = check_next_word(words, at))
    if (!check_word_listed(table, w)) return false;
  return true;
}
static_assert(check_table_word("SUMM CONT $", 2) == "CONT" && check_table_word("SUMM CONT $", 3).empty());
static_assert(check_words_in_table("CONT", "SUMM CONT $") && !check_words_in_table("DISC", "SUMM CONT $"));

struct CheckRange {
  int type = 1;           // position of the kind in the module's type table
  int start = 1;
  int end = 1;
  bool set = false;       // a RANG succeeded and the layer still holds it
  int count = 0;          // elements of the type in the module layer
  bool request = false;   // a command wanted a range that was not set
};

// The number of elements of kind `type` in `layer`.
using CheckCountFn = int (*)(int type, int layer);

// What a family's control-point routine reads: the range that its level-2
// module selected at its last CONT, and whether the last call was
// restricted to it.
struct CheckControlBlock {
  int layer = 1;
  int side = 1;  // families with sides: 1 top, 2 bottom, or a boundary
  int type = 1;
  int start = 1;
  int end = 1;
  bool restricted = false;
};

// ---------------------------------------------------------------------------
// The loop and its pass
// ---------------------------------------------------------------------------

// Runs a module: the reader's flags cleared, then passes until `run`
// answers false (RETURN) or the front end takes control back.  `run` gets
// the number of the command word in `table`.
void check_module_loop(const CheckModuleText& text, CheckRange* range, const char* table, void (*banner)(),
                       bool (*run)(int word));

// Marks a check level (1 for CHECK, 2 for a level-2 module, 3 for a module
// called from one) for as long as the object lives.
class CheckLevel {
 public:
  CheckLevel();
  ~CheckLevel();
  CheckLevel(const CheckLevel&) = delete;
  CheckLevel& operator=(const CheckLevel&) = delete;
};
int check_level();

// Steps before the banner: the context text (while the console feeds the
// user's lines), the line of the reader's flag left by the last command
// (missing first), the pending range request; then the flags are cleared.
// `range` may be null for modules without a range.
void check_pass_begin(const CheckModuleText& text, CheckRange* range);

enum CheckRead { kCheckRun, kCheckSkip, kCheckLeave };
// Reads one command line and looks its first word up in `table`.
// kCheckLeave: the front end replays one command at a time and this was
// not the first pass, so the module returns to its caller.  kCheckSkip: an
// empty or comment line, or a word not in the table (flag left for the
// next pass).  kCheckRun: `word` is the word's number.
CheckRead check_read_command(const char* table, bool& first_pass, int& word);

// True when the reader's missing or illegal flag is set.
bool check_read_failed();

// The question every check asks before a command of its table runs
// (check_module_loop asks it for the level-2 modules, CHECK for its own
// words): a settings word or one of the module's data words answers false
// at once; any other word shows values of the solution and asks
// solve_results_refused, which warns while the model is not solved as it
// stands and refuses (true) while its last solve was aborted or refused.
bool check_results_refused(const CheckModuleText& text, std::string_view word);

// ---------------------------------------------------------------------------
// Common commands
// ---------------------------------------------------------------------------

// RANG (TYPE,NR1)[NR2] with a type table, (NR1)[NR2] with `type_table`
// null.  Sets the range in `layer` and writes the START or END line when
// it reaches beyond the elements there; the range stays set in every case.
// A failed read leaves the range as it was, except a type word that was
// found (unless `type_with_numbers`: then the type too changes only with
// both numbers read).
void check_range_command(const CheckModuleText& text, CheckRange& range, const char* type_table,
                         CheckCountFn count, int layer, bool type_with_numbers = false);
// RANG (TYPE,NR1)[NR2] in the clamped form of the area-element and
// aquitard checks: a start past the count is reported and becomes the
// count, an end past it likewise; a start below 1 becomes 1.  With no
// element of the type at all, or a word or number not read, the range
// stays as it was.  `missing_on_failure`: an unreadable number is reported
// as a missing one.
void check_range_clamped(const CheckModuleText& text, CheckRange& range, const char* type_table,
                         CheckCountFn count, int layer, bool missing_on_failure);
// Fits the range to a new module layer: a start beyond the elements there
// clears the range; the end is cut to the count.
void check_range_fit_layer(CheckRange& range, CheckCountFn count, int layer);
// The two forms of a command that needs a range.  Both answer true when
// the range is set.  Deferred: otherwise the request is left for the next
// pass.  Immediate: otherwise "+++YOU MUST SET THE RANGE FIRST FOR THIS
// COMMAND+++" at once.
bool check_range_deferred(CheckRange& range);
bool check_range_immediate(const CheckRange& range);
// The START and END lines of the range with the module's element word.
void check_range_report_start(const CheckModuleText& text, int count);
void check_range_report_end(const CheckModuleText& text, int count);
// The positions first..last that a listing of the range may visit: start
// (at least 1) to end, cut to the family's present `count`.  A stored
// range that reaches past the count (the model changed since the range
// was set) is never read there: its START line (nothing to list) or END
// line (listed up to the count) is written.  False when nothing is to be
// listed.
bool check_range_span(const CheckModuleText& text, const CheckRange& range, int count, int& first, int& last);

// LAYE (NR): the integer at token 2 validated by aquifer_check_layer, or
// by aquifer_layer_set_current when `set_current` (which also makes it the
// core-wide layer); the range, when given, is fitted to it.  False, with
// the layer unchanged, when the read failed.
bool check_layer_command(int& layer, bool set_current, CheckRange* range, CheckCountFn count);

// LAYO: the family's elements of the layer drawn on a fresh device, one
// line read and dropped, the plot settings restored; a new page only when
// the family has no element at all.
void check_layout(bool family_has_elements, void (*draw)(int layer), int layer);
// HELP: lists the module's help file with the help prefix.
void check_help(const char* file);
// A switch of the family set by ON or OFF at token 2 (without a word, or
// with another one, it stays; the next pass reports the other word), then
// one message line stating it: `on_line` or `off_line`.
void check_switch_command(bool (*get)(), void (*set)(bool), const char* on_line, const char* off_line);
// A stored label as the A16 field writes it: 16 characters, a character
// code 0 (a label never given) as a blank.
std::string check_label(std::string_view label);

// CONT of a level-2 module: the range and layer go into the family's
// block, which then restricts the family's control-point check (mode 2).
void check_control_block_set(CheckControlBlock& block, int layer, const CheckRange& range);
// The choice of a control-point routine: mode 0 checks everything, mode 2
// the block's range; any other mode keeps the previous call's choice.
// Answers whether this call is restricted.
bool check_control_restricted(CheckControlBlock& block, int mode);

// ---------------------------------------------------------------------------
// The largest errors of the control-point checks (check_largest_error)
// ---------------------------------------------------------------------------

// Forgets the family's errors: its control-point check starts.
void check_error_clear(CheckFamily family);
// One condition of the family checked: `computed` against `required`.  The
// error is their difference relative to the larger of the two and
// `scale` (a magnitude the family's condition is measured by; 0 for none).
void check_error_note(CheckFamily family, double computed, double required, double scale = 0.0);

// ---------------------------------------------------------------------------
// Stored messages: one 80-character line per check level, with a count,
// replayed on request.
// ---------------------------------------------------------------------------

// Stores `line` as the message of the current level.
void check_message_store(std::string_view line);
// Forgets the message of the current level.
void check_message_clear();
// The stored message of the current level between two empty lines before
// and after (kind output); nothing when the level holds none.
void check_message_replay();
