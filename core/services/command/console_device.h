// The console device: the units that stand for the front end's console.
//
// A unit is connected to the console by opening one of the scratch files
// "CONtmp1" .. "CONtmp9" of the run (in its own folder, see
// unit_open_scratch).  A line written to a unit whose file carries such a
// name goes to the front end's command console instead of the file; a read
// from such a unit takes the console's next line.  The scratch files are
// deleted when the console units are closed.
#pragma once

#include <string_view>

// Console name test: "CON" .. "CONtmpX" (or the same in lower case) for
// names of 3 to 6 characters; for longer names characters t-6..t-1 must be
// "CONtmp" or "contmp" (so a path ending in a scratch name counts).
bool file_name_is_console(std::string_view name);
bool file_unit_is_console(int unit);
// The current output unit is a console.
bool file_output_is_console();
// The unit's file is a printer or serial device, whose lines get a leading
// blank.  Never on this host, where such names are ordinary files.
bool file_unit_is_device(int unit);
// Connects a unit that is not open to the first free console scratch file;
// `status` receives the code of the last attempt (0 on success).  An open
// unit is left alone and `status` unchanged.
void file_console_open(int unit, int& status);
void file_console_close();
// Puts "CONtmpX" into the first seven characters of `text` (blank-filled to
// `length`); a text shorter than seven gets nothing.
void getconsolename(char* text, int length);

// One line (the last non-blank character within `length` ends it) to the
// unit or, when the unit is a console, to the front end; kind 3 goes as an
// error line.
void file_write_line(int kind, int unit, const char* text, int length);
// A write or flush of a channel's file that failed (a full disk, a
// file-size limit) is reported once per file by file_report_failure:
// "+++ERROR IN WRITING FILE: " with the file's name, as an error, and on the
// console as well when the error channel's own file fails.  Nothing is
// reported when the unit has no failure or its failure was reported
// already.
void file_report_failure(int unit);

// Characters onto the console's current line, for the progress display.
void msg_put_char(char c);
void msg_new_line();
