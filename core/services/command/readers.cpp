#include "command/readers.h"

#include <algorithm>
#include <cstring>

#include "bridge/gui.h"
#include "command/command_line.h"
#include "command/console_device.h"
#include "command/messages.h"
#include "command/str_utils.h"

namespace {

bool missing() { return cmd_flags().missing; }

void read_and_tokenize() {
  msg_write(kMsgRead, 1);
  cmd_tokenize();
}

// The bracketed label scan shared by the line and by 16-character texts.
void scan_label(const char* text, int length, bool& found, char* label, int32_t* packed) {
  std::memset(label, ' ', kLabelLength);
  found = false;
  for (int i = 0; i < length; ++i) {
    if (text[i] != '[') continue;
    found = true;
    std::memset(label, ' ', kLabelLength);
    label[0] = '[';
    int copied = 0;
    int j = i + 1;
    while (j < length && text[j] != ']' && copied < kLabelLength - 2) {
      label[1 + copied] = text[j] == '_' ? ' ' : text[j];
      ++copied;
      label[1 + copied] = ']';
      ++j;
    }
    i = j - 1;
  }
  for (int k = 0; k < 4; ++k) packed[k] = str_pack4(label + 4 * k);
}

}  // namespace

int cmd_get_int(int& var, int n) {
  const int v = cmd_token_int(n);
  if (!missing()) var = v;
  return v;
}

void cmd_get_real(float& var, int n) {
  const float v = cmd_token_real(n);
  if (!missing()) var = v;
}

void cmd_get_double(double& var, int n) {
  const double v = cmd_token_double(n);
  if (!missing()) var = v;
}

void cmd_get_xy(PointDp& point, int n) {
  point = PointDp(0.0, 0.0);
  const double x = cmd_token_double(n);
  const double y = cmd_token_double(n + 1);
  if (!missing()) point = PointDp(x, y);
}

void cmd_get_xy_keep(PointDp& point, int n) {
  const double x = cmd_token_double(n);
  const double y = cmd_token_double(n + 1);
  if (!missing()) point = PointDp(x, y);
}

void cmd_get_3double(double* triple, int n) {
  for (int i = 0; i < 3; ++i) {
    const double v = cmd_token_double(n + i);
    if (!missing()) triple[i] = v;
  }
}

bool cmd_try_int(int& var, int n) {
  if (!cmd_token_exists(n)) return false;
  cmd_get_int(var, n);
  return true;
}

int cmd_next_int(int& p) { return cmd_token_int(p++); }
float cmd_next_real(int& p) { return cmd_token_real(p++); }
double cmd_next_double(int& p) { return cmd_token_double(p++); }

void cmd_get_letter(char& c, int n) {
  CmdFlags& f = cmd_flags();
  if (f.no_command) {
    c = '*';
  } else if (cmd_token_exists(n)) {
    c = cmd_token(n)[0];
    f.missing = false;
  } else {
    c = ' ';
    f.missing = true;
  }
}

bool cmd_get_onoff(int& word, int n) {
  cmd_match_keyword("ON OFF $", n, word);
  const CmdFlags& f = cmd_flags();
  if (f.missing || f.no_command) return false;
  return word == 1 && !f.illegal;
}

void cmd_get_label(bool& found, char* label, int32_t* packed) {
  // Tokenizing compacts the tokens to the front of the line and leaves the
  // rest of the typed text behind them: a label without its "]" ends with
  // the last token, not in that rest.
  const int end = cmd_token_start(cmd_token_count() + 1) - 1;
  scan_label(cmd_input_line(), std::clamp(end, 0, kLineLength), found, label, packed);
}

void cmd_find_keyword(const char* table, int& position, int& word, int& count) {
  position = 0;
  if (!cmd_token_exists(1)) {
    count = 0;
    return;
  }
  count = cmd_token_count();
  for (int i = 1; i <= count; ++i) {
    cmd_match_keyword(table, i, word);
    const CmdFlags& f = cmd_flags();
    if (!f.missing && !f.illegal && !f.no_command) {
      position = i;
      return;
    }
  }
}

int cmd_token_count() {
  int n = 0;
  while (cmd_token_exists(n + 1)) ++n;
  return n;
}

namespace {

// Reads lines until `read_value` leaves the illegal flag clear, or until the
// front end ends the program.
// A command file answers once: a line refused there is not followed by
// another (cmd_question_given_up), and the illegal flag stays set for the
// caller.
template <typename ReadValue>
void read_until_good(ReadValue read_value) {
  while (true) {
    cmd_flags().missing = false;
    read_and_tokenize();
    const bool command = cmd_line_is_command();
    read_value();
    if (!cmd_flags().illegal) return;
    if (gui_quit_requested()) {
      cmd_clear_flags();
      return;
    }
    msg_text(kMsgError, "+++ILLEGAL OR MISSING PARAMETERS+++");
    if (cmd_question_given_up(command)) {
      cmd_flags().illegal = true;
      return;
    }
  }
}

}  // namespace

void cmd_read_int_line(int& var) {
  read_until_good([&] {
    const int v = cmd_token_int(1);
    if (!cmd_flags().illegal) var = v;
  });
}

void cmd_read_reals_line(float* values, int n) {
  read_until_good([&] {
    for (int i = 0; i < n; ++i) values[i] = cmd_token_real(i + 1);
  });
}

void cmd_read_letter_line(char& c) {
  while (true) {
    read_and_tokenize();
    if (cmd_token_exists(1)) {
      c = cmd_token(1)[0];
      return;
    }
    if (gui_quit_requested()) {
      c = ' ';
      return;
    }
    msg_text(kMsgError, "+++ILLEGAL OR MISSING PARAMETERS+++");
    // A command file answers with this line only (a blank line is none).
    if (cmd_question_given_up(true)) {
      c = ' ';
      return;
    }
  }
}

bool cmd_ask_letter(char letter, bool& blank) {
  blank = false;
  msg_write(kMsgRead, 1);
  if (str_trim_len(kLineLength, cmd_input_line()) == 0) {
    blank = true;
    cmd_tokenize();
    return false;
  }
  cmd_tokenize();
  char c = ' ';
  cmd_get_letter(c, 1);
  return str_to_upper(c) == str_to_upper(letter);
}

namespace {

// An answer word of a yes/no question: YES or NO, or the start of one
// (Y, YE, N), in any case.
bool answer_word(std::string_view word) {
  if (word.empty() || word.size() > 3) return false;
  std::string upper(word);
  for (char& c : upper) c = str_to_upper(c);
  return std::string_view("YES").starts_with(upper) || std::string_view("NO").starts_with(upper);
}

// Reads the answer to a yes/no question: 'Y' or 'N' (the first letter of
// the line's first word), ' ' for a blank line, another letter for any
// other line at the console; '?' for a line of a command file that is no
// answer, which is put back to run as the command it is.  A command file
// answers with a word of YES or NO (or a blank line for no): any other
// line, also one whose first word begins with Y or N ("NSTE 5"), is a
// command the file wrote where it did not foresee the question.
char read_answer() {
  CmdFlags& flags = cmd_flags();
  flags.unanswered = false;
  const bool from_file = cmd_lines_from_file();
  const int input = unit_table(kUtInput);
  msg_write(kMsgRead, 1);
  cmd_tokenize();
  if (str_trim_len(kLineLength, cmd_input_line()) == 0) return ' ';
  char c = ' ';
  cmd_get_letter(c, 1);
  c = str_to_upper(c);
  // The end of the file (the input went back to the console) or of the
  // session answers no, as it always did.
  if (!from_file || unit_table(kUtInput) != input || gui_quit_requested()) return c;
  if ((c == 'Y' || c == 'N') && !flags.no_command && answer_word(cmd_token(1))) return c;
  msg_unread_line();
  msg_text(kMsgError, "+++NO ANSWER IN THE COMMAND FILE; TAKEN AS NO+++");
  cmd_clear_flags();
  flags.unanswered = true;
  return '?';
}

}  // namespace

bool cmd_line_is_command() {
  if (cmd_flags().no_command || !cmd_token_exists(1)) return false;
  return str_is_letter(cmd_token(1)[0]);
}

bool cmd_question_given_up(bool no_answer) {
  if (!cmd_lines_from_file() || gui_quit_requested()) return false;
  CmdFlags& flags = cmd_flags();
  if (no_answer) {
    msg_unread_line();
    msg_text(kMsgError, "+++NO ANSWER IN THE COMMAND FILE; THE COMMAND IS GIVEN UP+++");
  } else {
    msg_text(kMsgError, "+++NO OTHER ANSWER IN THE COMMAND FILE; THE COMMAND IS GIVEN UP+++");
  }
  cmd_clear_flags();
  flags.no_command = false;
  flags.unanswered = no_answer;
  ++flags.questions_given_up;
  return true;
}

int cmd_questions_given_up() { return cmd_flags().questions_given_up; }

bool cmd_ask_yes() { return read_answer() == 'Y'; }

bool cmd_question_unanswered() { return cmd_flags().unanswered; }

bool cmd_ask_return(bool& blank) {
  const bool yes = cmd_ask_letter('R', blank);
  if (!blank && !yes) msg_text(kMsgError, "+++ILLEGAL COMMAND+++");
  return yes;
}

bool cmd_lines_from_file() {
  return !file_unit_is_console(unit_table(kUtInput)) || (!gui_is_one_shot() && !gui_lines_typed());
}

bool cmd_confirm() { return cmd_confirm_unless(nullptr); }

bool cmd_confirm_unless(bool (*refused)()) {
  while (true) {
    cmd_clear_flags();
    msg_text(kMsgMessage, "ARE YOU SURE? PLEASE ANSWER YES OR NO");
    const bool from_file = cmd_lines_from_file() && !gui_quit_requested();
    const int input = unit_table(kUtInput);
    char c = read_answer();
    // A command file answers with this line only: a blank line there is
    // taken as no, not followed by another question.  (A blank line of the
    // front end that unwinds, at the end of the file, answers nothing.)
    if (c == ' ' && from_file && unit_table(kUtInput) == input && !gui_is_one_shot() && !gui_quit_requested()) {
      msg_text(kMsgError, "+++NO ANSWER IN THE COMMAND FILE; TAKEN AS NO+++");
      c = 'N';
    }
    if (c == 'Y' || c == 'N' || c == '?') {
      const bool yes = c == 'Y';
      if (yes && refused && refused()) return false;
      msg_text(kMsgMessage, yes ? "ACTION TAKEN" : "NO ACTION TAKEN");
      return yes;
    }
    if (gui_quit_requested()) {
      cmd_clear_flags();
      return false;
    }
  }
}

void label_from_text(const char* text16, bool& found, char* label, int32_t* packed) {
  // The blanks that pad a text are not part of a label left open.
  scan_label(text16, static_cast<int>(str_trimmed(std::string_view(text16, kLabelLength)).size()), found, label,
             packed);
}

void label_unpack(char* label, const int32_t* packed) {
  for (int k = 0; k < 4; ++k) str_unpack4(label + 4 * k, packed[k]);
}
