// Files of the command modules: the file-name questions, creating and
// opening files on a unit, the pool of temporary units, listing a text file
// and the path prefixes by kind.
//
// The routines read the name from the shared file-name buffer (or ask for
// it on the next input line) and leave in it the name actually used, prefix
// included.  Failures are reported through the message writer and as a
// status code:
//    0  done
//  -10  the user aborted at the file-name question, or no temporary unit is free
//    1  the file could not be opened
//    2  an existing file could not be removed
//    3  the file type is neither 1 nor 2
//   -1  the unit given to file_temp_unit_release is not one of the pool
//   -2  the unit given to file_temp_unit_release was not open
//   other: the code of a failed close
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// File types.
inline constexpr int kFileUnformatted = 1;
inline constexpr int kFileFormatted = 2;

// Path-prefix kinds.
inline constexpr int kPrefixNone = 0;
inline constexpr int kPrefixInput = 1;
inline constexpr int kPrefixOutput = 2;
inline constexpr int kPrefixRead = 3;
inline constexpr int kPrefixSave = 4;
inline constexpr int kPrefixHelp = 5;

inline constexpr int kStatusAborted = -10;

// Asks for a file name ("<FILENAME><R>{to abort}") and creates the file on
// `unit`.  An existing file is replaced only after YES, or at once with the
// overwrite switch on; any other answer asks for a new name.
void CRFILE(int unit, int type, int& status, int prefix_kind);
// The file-name question of CRFILE alone: the name goes to the buffer and
// nothing is created or opened; false when the user aborted.  A command
// that has nothing to write still takes the name its caller gives, so that
// the lines of a command file stay in step.
bool file_ask_create_name();
// Creates the file named in the buffer on `unit`, replacing an existing one
// without a question.
void file_create_named(int unit, int type, int& status, int prefix_kind);
// Deletes the regular file `name` (no prefix), using `unit` for the
// operation; any other kind of entry of that name is refused (status 2).
void file_delete(int type, int unit, std::string_view name, int& status);
// Asks for the name of an existing file ("PLEASE ENTER FILENAME; <R> TO
// ABORT") and opens it on `unit`; a missing file asks again.
void file_open_old(int unit, int type, int& status, int prefix_kind);

// Why the file `name` reaches is no file to read commands or a model
// from: a FIFO (which may wait for ever for a writer), a socket or a
// device (which may never end), or the file the program's standard output
// or error goes to; empty for a regular file (also through links), a
// folder, a name that reaches nothing, and the null device (an empty
// file), which the callers treat as they always did.
std::string file_not_regular_reason(std::string_view name);

// A free temporary unit (21..25), or 0 with status -10 when none is free.
int file_temp_unit_get(int& status);
// Returns `unit` to the pool: kTempUnitClose closes it keeping its file,
// kTempUnitDelete deletes the file, kTempUnitKeepOpen leaves it open.
// kTempUnitClose sets status 8 (kUnitErrIo) when a write or the close
// failed: the file is incomplete, or a file it was to replace is left as
// it was.  Status kTempUnitNotTemporary for a unit outside 21..25,
// kTempUnitNotOpen for one that holds no file.
enum TempUnitRelease : int { kTempUnitKeepOpen = 0, kTempUnitClose = 1, kTempUnitDelete = 2 };
inline constexpr int kTempUnitNotTemporary = -1, kTempUnitNotOpen = -2;
void file_temp_unit_release(int unit, TempUnitRelease mode, int& status);
// Ends the writing of a file on temporary unit `unit`: returns the unit to
// the pool keeping the file, and reports a write, flush or close of it
// that failed (`failed`: the caller's transfer met one already) once: the
// module's `message` as one error line, or, when it is empty, "+++ERROR
// IN WRITING FILE: " with the file's name; a failure an earlier report
// named (file_report_failure) is not named again.  When the file was to
// replace one of the same name, that the existing file was left as it was
// follows.  True when the file was written whole.
bool file_temp_unit_release_written(int unit, bool failed, std::string_view message = {});

// Lists the text file named in the buffer as message lines; help_flag 1
// puts the help prefix before the name first.  A missing file gives
// "FILE <name> NOT ON LINE".
void file_show_text(int help_flag);

bool switch_get_overwrite();
void switch_set_overwrite(int32_t value);

// Puts the prefix of `kind` (1..5) in front of the name in the buffer.  An
// absolute path, a name with a drive letter and an empty prefix are left
// alone.
void file_add_prefix(int kind);
// The prefix of `kind` with its trailing separator, for a file dialog.
void file_prefix_text(int32_t* text, int kind, int& length);
// The prefix of `kind` (empty when none) and its setter, for PREF.
std::string_view file_prefix(int kind);
void file_set_prefix(int kind, std::string_view prefix);
// The path separator of the host.
char file_separator();

// Report lines that carry a 256-character file name: the short form puts
// `head`, the name in a field of `field` characters and `tail` on one line
// when the name (trailing blanks removed) fits the field; otherwise the
// name goes over pieces of 70, 80, 80 and 26 characters, the first piece on
// the head's line (or on a line of its own after the head when
// `head_alone`), the last piece followed by `tail`.
std::vector<std::string> file_name_report(std::string_view head, std::string_view name, int field,
                                          std::string_view tail, bool head_alone);
// Writes report lines with one kind, eight at a time.
void file_write_report(int kind, const std::vector<std::string>& lines);
// The report of a file whose writing failed (a full disk, a file-size
// limit): "+++ERROR IN WRITING FILE: " with the name in a field of 45
// characters (or the long form) and "+++".
std::vector<std::string> file_write_failure_report(std::string_view name);
