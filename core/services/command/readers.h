// Parameter readers, labels and answers.
//
// Command modules read their parameters through these fetchers, built on the
// token readers of command_line.h.  They never report an error themselves
// (except the re-asking readers, cmd_ask_return and cmd_confirm): they leave
// the missing and illegal flags for the caller.  Most leave the caller's
// variable unchanged when the parameter is missing, so that an omitted
// optional parameter keeps its previous or default value.  A present but
// unreadable number counts as 0 with the illegal flag set.
//
// Positions are token numbers from 1.  Running-position readers advance
// their position past what they read.
//
// Re-asking readers (cmd_read_*_line, cmd_confirm) ask again until they get
// a good answer, but give up when the front end is ending the program (the
// end of its input), so that nothing asks forever.  A command file answers
// each question with its own line only (cmd_question_given_up): what is
// refused there is not asked again.
#pragma once

#include <cstdint>

#include "command/types.h"

inline constexpr int kLabelLength = 16;

// A parameter that must be greater than zero (a radius, a width, a
// resistance, a transmissivity, a length scale) must also lie within
// 1e-15 .. 1e15: the functions take it in single precision, where neither
// it nor its square nor its reciprocal may be a denormal or infinite, with
// room for the products they form with it.  A value that passed "> 0"
// alone (1e-45, 1e300) gave heads that are not numbers.  The modules
// refuse a value outside as they refuse one of zero or less.
inline constexpr double kPositiveParameterMin = 1.0e-15;
inline constexpr double kPositiveParameterMax = 1.0e15;
inline bool cmd_positive_parameter(double v) { return v >= kPositiveParameterMin && v <= kPositiveParameterMax; }

// Readers on the current line.
int cmd_get_int(int& var, int n);
void cmd_get_real(float& var, int n);
void cmd_get_double(double& var, int n);
void cmd_get_xy(PointDp& point, int n);
void cmd_get_xy_keep(PointDp& point, int n);
void cmd_get_3double(double* triple, int n);
bool cmd_try_int(int& var, int n);
int cmd_next_int(int& p);
float cmd_next_real(int& p);
double cmd_next_double(int& p);
// First character of token n: blank and the missing flag when absent, "*"
// on a line without a command.
void cmd_get_letter(char& c, int n);
// Token n in "ON OFF $": true only for ON without error; word 1 ON, 2 OFF
// (also 2 when not found).
bool cmd_get_onoff(int& word, int n);
// The last bracketed label of the line as 16 characters ("_" stands for a
// blank) and as four packed integers.
void cmd_get_label(bool& found, char* label, int32_t* packed);
void cmd_find_keyword(const char* table, int& position, int& word, int& count);
int cmd_token_count();

// Readers that first read and tokenize a new line.
void cmd_read_int_line(int& var);
void cmd_read_reals_line(float* values, int n);
void cmd_read_letter_line(char& c);

// Answers (each reads a new line).
bool cmd_ask_letter(char letter, bool& blank);
bool cmd_ask_yes();
bool cmd_ask_return(bool& blank);
// "ARE YOU SURE? PLEASE ANSWER YES OR NO" until Y or N; then "ACTION
// TAKEN" or "NO ACTION TAKEN".  At the end of the input the answer is no;
// in a command file any line but YES or NO is no, asked once.
bool cmd_confirm();
// The same, but a yes that `refused` turns down (it writes why) takes no
// action and writes neither line.
bool cmd_confirm_unless(bool (*refused)());
// True while the core's next lines come from a command file rather than
// from a user answering at the console: its input is a file (SWITCH,
// CALL, a file named to the console program), or the front end feeds it
// lines that no user types one by one (gui_is_one_shot() is 0 and
// gui_lines_typed() false: a command file run by the desktop, a dialog's
// command, or the console program's input).  A question asked then is answered by the next line of
// the file, which was written as a command unless the file could foresee
// the question.
bool cmd_lines_from_file();
// A yes/no question put while the lines come from a command file whose
// next line is no answer at all (neither blank nor a word of YES or NO,
// but "RETU", "CHECK" or "NSTE 5"): the file did not foresee the question.
// The line is put back to run exactly as it was written, the question
// counts as answered no, and "+++NO ANSWER IN THE COMMAND FILE; TAKEN AS
// NO+++" says so.  True when the last question was left unanswered so (or
// given up with its line put back, below).
bool cmd_question_unanswered();
// True when the line just read and tokenized holds a command: its first
// word begins with a letter (a number, a blank or a comment line holds
// none).
bool cmd_line_is_command();
// A question that asks again at the console (a number, a choice, a window
// with an area) is answered in a command file by its own line only: the
// lines after it were written as commands.  Called when that line was
// refused as the answer.  While the lines come from a command file (and
// the run is not ending) it writes why, counts the question as given up
// and returns true: the caller gives its command up and asks nothing
// more.  With `no_answer` (the line is no answer at all: a command,
// cmd_line_is_command, or a blank or comment line) the line is put back
// to run as it was written ("+++NO ANSWER IN THE COMMAND FILE; THE
// COMMAND IS GIVEN UP+++"); otherwise the line was the answer, refused
// ("+++NO OTHER ANSWER IN THE COMMAND FILE; THE COMMAND IS GIVEN
// UP+++").  False at the console: the caller asks again.
bool cmd_question_given_up(bool no_answer);
// The number of questions given up so far in the run: a command that asks
// once for each of its steps (TSOL) ends at the first given up.
int cmd_questions_given_up();

// Labels held elsewhere.
void label_from_text(const char* text16, bool& found, char* label, int32_t* packed);
void label_unpack(char* label, const int32_t* packed);
