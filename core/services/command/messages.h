// The message writer, the unit table and the console output of the core.
//
// All text of the core goes through msg_write.  A module puts up to eight
// lines of 80 characters into the shared buffer (msg_put / msg_line) and
// calls msg_write with a kind and the number of lines; kind 1 instead reads
// the next command line into the command line buffer.  The writer routes
// each kind to its unit, the unit's echo and the log, as the unit table
// says, and asks the front end whether it is feeding its user's lines.
//
// The unit table holds the core's logical units and switches (entries 1 to
// 58); SWITCH changes it.  Logical entries hold -1 for true and 0 for false.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

inline constexpr int kMsgRead = 1;
inline constexpr int kMsgMessage = 2;
inline constexpr int kMsgError = 3;
inline constexpr int kMsgOutput = 4;

inline constexpr int kMsgLineCount = 8;
inline constexpr int kMsgWidth = 80;
// Of each 80-character line the first 78 are written.
inline constexpr int kMsgWritten = 78;
// The note of a text line of `length` characters read from a file, longer
// than a line's worth (kUnitTextMax): its rest is passed over.
std::string msg_line_cut_text(std::size_t length);
// The refusal of a command line of `length` characters read from a file,
// longer than a command line (80): it is not acted on.
std::string msg_line_refused_text(std::size_t length);

// Entries of the unit table.
enum UnitTableEntry : int {
  kUtInput = 1, kUtMessage = 2, kUtError = 3, kUtOutput = 4,
  kUtReserved = 5,                       // 5..7: units 8, 9, 10
  kUtEchoInput = 8, kUtEchoMessage = 9, kUtEchoError = 10, kUtEchoOutput = 11,
  kUtLog = 12,
  kUtTemp = 13,                          // 13..17: temporary units 21..25
  kUtEchoInputOn = 18, kUtEchoMessageOn = 19, kUtEchoErrorOn = 20, kUtEchoOutputOn = 21,
  kUtLogOn = 22,
  kUtTempInUse = 23,                     // 23..27
  kUtLevel = 32,
  kUtLevelUnit = 33,                     // 33..37: units of nesting levels 1..5
  kUtMessagesShown = 40, kUtErrorsShown = 41, kUtOutputShown = 42,
  kUtChannel = 48,                       // 48..56: channel codes
  kUtConsoleInput = 57, kUtConsoleOutput = 58,
};
inline constexpr int kUnitTableSize = 58;
inline constexpr int kTempUnitCount = 5;
inline constexpr int kMaxNestingLevels = 5;

// Channel codes (entries 48..56 hold them).
inline constexpr int kChanInput = 1, kChanMessage = 2, kChanError = 3, kChanOutput = 4;
inline constexpr int kChanEchoInput = 11, kChanEchoMessage = 12, kChanEchoError = 13,
                     kChanEchoOutput = 14, kChanLog = 17;

// Entry i (1..58) of the unit table.
int& unit_table(int i);
bool unit_table_flag(int i);
void unit_table_set_flag(int i, bool on);
// Restores the table's initial values.
void unit_table_reset();

// Line i (1..8) of the message buffer: 80 characters, blank between calls.
char* msg_line(int i);
// Puts `text` into line i, cut or blank-padded to 80 characters.
void msg_put(int i, std::string_view text);
void msg_clear();

// Kind 1 (and any kind outside 2..4) reads the next command line; kinds
// 2 to 4 write lines 1..n.  The buffer is blank afterwards.  The front end
// counts one error (gui_count_error) for each line read after which error
// lines were written: a command refused is one error, however many lines
// say why.
void msg_write(int kind, int n);
// Writes lines 1..n on the output path, whatever the kind.
void msg_write_output(int kind, int n);
void msg_read_line();
// `action` runs before every read of a command line from now on, that is
// after every command (the tables' check of the test builds); null: none.
void msg_before_read(void (*action)());
// Puts the command line last read back, as it was read (not as tokenizing
// left it): the next read from the same input takes it again (without
// echoing it a second time).
void msg_unread_line();
// Forgets a line put back, and that an error was counted for the line
// last read (a reset of the core).
void msg_forget_put_back();
// One line of one kind: msg_put(1, text) and msg_write(kind, 1).
void msg_text(int kind, std::string_view text);

// Stores units from `list` (ended by a negative value, at most 17) into
// entries 1.. and connects the input, message, error and output units to
// the console when they are not open.
void SETLU(const int* list);

// "PLEASE PRESS ENTER FOR CONTINUED DISPLAY" when the output goes to a
// console and no front end is present.
void msg_page();

// Progress display: one dot per step, `dots_per_line` per console line,
// each line headed by the number of its first step.
void msg_progress_begin(bool& flag);
void msg_progress_dot(int dots_per_line);
// The progress display as at start: the next dot starts a numbered line.
void msg_progress_reset();

// Appends `line` after the text already in `box` (joined by one blank);
// false when it does not fit.
bool msg_box_append(char* box, const char* line, int box_length, int line_length);

