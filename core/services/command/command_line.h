// The command line, its tokens and keyword matching.
//
// Every command of the core arrives as one line of 80 characters in
// `input_line`.  cmd_tokenize() splits it into tokens (compacting them to
// the start of the line); cmd_match_keyword() looks a token up in a keyword
// table; the token readers convert tokens to numbers and file names.
//
// Failures travel in three flags, never as messages: `missing` (a parameter
// asked for is absent), `illegal` (a word not in its table, or a token that
// does not convert) and `no_command` (the line is blank, a comment, or began
// with STOP or a function-key word already handed to the front end).  They
// persist until cleared: cmd_tokenize clears illegal and no_command, a
// successful match clears missing and illegal, callers clear missing and
// illegal after reporting.
//
// Keyword table: words separated by single blanks and ended by "$", e.g.
// "ON OFF $".  Words are matched without regard to case; a token matches a
// word it abbreviates, or a word it begins with ("AQUIFER" matches AQUI); a
// one-character word matches only a one-character token; the first word in
// table order wins.  A lookup scans only up to the first "$".
//
// Token positions are numbered from 1.
#pragma once

#include <cstdint>
#include <string_view>

inline constexpr int kLineLength = 80;
inline constexpr int kMaxTokens = 40;
inline constexpr int kFileNameLength = 256;

struct CmdFlags {
  bool missing = false;
  bool illegal = false;
  bool no_command = false;
  // the last question was met by a command of a command file (see
  // cmd_question_unanswered)
  bool unanswered = false;
  // the questions of command files given up so far (cmd_question_given_up)
  int questions_given_up = 0;
};

// The shared file-name buffer (blank-filled) and the number of characters
// last put into it.
struct FileNameBuffer {
  char text[kFileNameLength];
  int length = 0;
  std::string_view view() const { return {text, static_cast<size_t>(length)}; }
};

// The current line: 80 characters, blank-padded.
char* cmd_input_line();
// Replaces the current line (cut or blank-padded to 80 characters); used
// by the line reader and by tests.
void cmd_set_input_line(std::string_view text);
CmdFlags& cmd_flags();
// Clears the missing and illegal flags.
void cmd_clear_flags();
FileNameBuffer& cmd_file_name();
// Blank-fills the file-name buffer and puts `name` into it.
void cmd_put_file_name(std::string_view name);

bool cmd_get_usa_flag();
void cmd_set_usa_flag(bool on);

// Splits `input_line` into tokens.  Sets no_command for a line whose first
// token would start with "*" or ";".
void cmd_tokenize();
// Start position (1-based) of token i in the compacted line; entry n + 1 is
// one past the end of token n, later entries are 0.
int cmd_token_start(int i);
// True when token i exists.
bool cmd_token_exists(int i);
// Token i as text (empty when missing).
std::string_view cmd_token(int i);
// True when the current line, split by cmd_tokenize, holds from token
// `from` on the same tokens as `text` would (cut to a line of 80
// characters).
bool cmd_tokens_match_line(int from, std::string_view text);

// Looks token n up in `table`; result = word number from 1.  Not found:
// result 2 and the illegal flag.  Missing token: result 1 and either the
// no_command flag (an empty line) or missing and illegal.
void cmd_match_keyword(const char* table, int n, int& result);
// The number of words of a keyword table (those before its first "$").
// Each module checks at compile time that its table and the enum of its
// word numbers agree: a word added to one and not the other would shift
// every word after it onto the wrong action.
constexpr int cmd_keyword_count(std::string_view table) {
  int words = 0;
  bool in_word = false;
  for (const char c : table) {
    if (c == '$') break;
    if (c == ' ') {
      in_word = false;
    } else if (!in_word) {
      in_word = true;
      ++words;
    }
  }
  return words;
}
static_assert(cmd_keyword_count("ON OFF $") == 2 && cmd_keyword_count("ON OFF $CHEC $") == 2);
// As cmd_match_keyword with words compared only at equal length (words
// longer than `width` count as `width`); the table is at most `table_len`
// characters long.  No abbreviation.
void cmd_match_exact(int width, int table_len, const char* table, int n, int& result);

// The largest magnitude of an integer parameter.  No count, number or
// setting the commands take comes near it, and below it the sums and
// differences the modules form of their parameters (a first layer plus a
// number of layers, a position plus a count) cannot overflow.
inline constexpr int kCmdIntMax = 99999999;

// The largest magnitude of a real parameter.  Below it every square,
// difference and product of two parameters is finite, in single precision
// too (1e30 at the most), as are the potentials, heads and times the
// modules form of them with the other bounds (thicknesses within 1e6,
// positions within kOriginLimit); a larger number (1e154, whose square is
// the largest double, 1e308) gave heads, times and strengths that are no
// numbers, or fields of asterisks.
inline constexpr double kCmdRealMax = 1.0e15;

// Numeric value of token n; 0 with flags on failure.  When the illegal flag
// is already set they return 0 at once.  At most 23 characters are read.
// An integer of more than kCmdIntMax in magnitude is illegal.  A real that
// is not finite or of more than kCmdRealMax in magnitude is illegal and
// missing: the readers keep the caller's variable, as for a parameter not
// given.
int cmd_token_int(int n);
float cmd_token_real(int n);
double cmd_token_double(int n);

// Copies token n into the file-name buffer (missing flag when empty).
void cmd_get_filename(int n);
// Puts bridge text (its low bytes) into the file-name buffer.
void cmd_set_file_name(const int32_t* text, int length);

bool cmd_is_delimiter(char c);
