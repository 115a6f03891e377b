// The SWITCH command and the core's command input.
//
// SWITCH redirects input and output: command files (nested by CALL up to
// five levels), the message, error and output channels, their echoes, the
// log, the path prefixes and the unit listing.
#pragma once

#include <string>
#include <string_view>

// SWIT: acts on the current command line (direct form with a file name, or
// the sub-command loop).
void SWITCH();
// Makes the start-up file `name` the command input of the caller's
// command loop; nothing when it does not exist, nor when the rule of
// shared folders refuses it (stage_startup_refusal, command/staging.h:
// another user's file in /tmp), which is told to the front end as a file
// not read (gui_read_failed) with the reason.
void switch_open_input(std::string_view name);
// Ends the current input file (the END action): the input returns one
// nesting level, to the console at the lowest level.
void switch_close_input();
// The line by which a front end runs the command file whose path it hands
// over whole (gui_send_run_file_name): "switch " and the path where the
// line holds it and its words read back as the path's; otherwise "switch
// [long path placeholder] " (a path longer than 72 characters) or "switch
// [path placeholder] " (a word of it that begins with "*" or ";", which
// would end the line, or a character below the blank), followed by the
// file's own name for the user to see.  Either way the file opened is the
// one the path names.
std::string switch_run_file_line(std::string_view path);
