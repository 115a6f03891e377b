// Moving a channel of the message writer to another unit or file.
//
// A switching request names the channel by its code (which is also its
// default unit), the unit it used before (old), the unit it is to use (new)
// and whether that unit was fixed by the request (chosen).  These routines
// choose the unit, decide whether the named file may be connected to it,
// ask before an existing file is destroyed, release the channel's previous
// file and open the new one.
#pragma once

#include <string_view>

// old := entry; when chosen, entry := new, else new := entry.
void switch_take_unit(bool& chosen, int& old_unit, int& new_unit, int& entry);
// As switch_take_unit; a channel that leaves the console without a unit
// number moves to its default unit (`code`).
void switch_take_unit_default(bool& chosen, int code, int& old_unit, int& new_unit, int& entry);
// The console name selects the console output unit.
void switch_console_unit(std::string_view name, bool& chosen, int& new_unit);
// True when `unit` is used by a channel other than the one of `code`; a unit
// open on the console is never in use.
bool switch_unit_in_use(int code, int unit);
// True when `unit` is one the commands are read from: the input unit, the
// console's input unit (standard input) or the unit of a command file
// that CALLed the one being read.
bool switch_reads_commands(int unit);
// Connects the file named by the token before `position` to `new_unit`;
// true when the channel may now use it.  With `append` an existing file is
// kept and written after.
bool switch_attach_file(bool append, int position, int code, int old_unit, int new_unit, int prefix_kind);

// Report of a failed open or close with the name in a 45-character field
// (or the long form).
void switch_report_name(std::string_view head, std::string_view name);
// Report of a file that cannot be opened: `head` with the name, followed by
// a line that says so when the name is a folder.
void switch_report_open_failure(std::string_view head, std::string_view name);

// Opens the channel file `name` on `unit`: a device, a FIFO or a link to
// one as it is, for writing only (it is never replaced); a regular file
// kept with `append`, otherwise emptied (through a link, the file it points
// to), written under its own name (unit_open_record).  The file is a
// record of the run: each line reaches it as it is written, so that a
// write that fails or any end of the run leaves it under its name as it
// stands.  A folder is refused.  Failures are reported; true when the unit is open on
// the file.  The file the unit had goes only once the new one is open.
bool switch_open_channel_file(int unit, std::string_view name, bool append);
// Closes a channel's file, keeping it; a failed write or close of it that
// has not been reported is reported now.
void switch_close_channel_unit(int unit);
