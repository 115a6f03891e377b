// The SWITCH command and the core's command input.
//
// SWITCH redirects input and output: command files (nested by CALL up to
// five levels), the message, error and output channels, their echoes, the
// log, the path prefixes and the unit listing.
#pragma once

#include <string_view>

// SWIT: acts on the current command line (direct form with a file name, or
// the sub-command loop).
void SWITCH();
// Makes the file `name` the command input of the caller's command loop;
// nothing when it does not exist.
void switch_open_input(std::string_view name);
// Ends the current input file (the END action): the input returns one
// nesting level, to the console at the lowest level.
void switch_close_input();
