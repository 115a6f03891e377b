// The parts that the element command modules (WELL, GIVEN, REFERENCE,
// LINE-SINK) share: one pass of the module loop up to a tokenized line, the
// reader flags as the modules report them, and the LAYE keyword.
#pragma once

#include <string_view>

// The pass before a module's keyword look-up: the re-entry text `context`
// (while the console feeds the user's lines), the error line of the flags
// left by the previous pass ("+++ILLEGAL OR MISSING PARAMETERS IN <name>+++"
// or "+++ILLEGAL COMMAND IN <name>+++"), the banner, one line read and
// tokenized.  false when the module must return to its caller: the front
// end runs one command at a time and this is not the module's first pass.
bool module_next_line(std::string_view context, std::string_view name, void (*banner)(), bool& first_pass);
// The loop state of a module with data loops: a data loop that ends on a
// command line leaves it `pending` for the module's look-up.
struct ModulePass {
  bool first_pass = true;
  bool pending = false;
  int word = 0;
};
// On entry: the module layer from the core-wide current layer, the reader
// flags cleared.
void module_enter(int& module_layer);
// The keyword of the next command: of the pending line or of a new one
// (module_next_line), looked up in `table`; `pass.word` is 0 when the line
// holds none of its keywords (the flags tell why).  false when the module
// must return.
bool module_next_word(const char* table, std::string_view context, std::string_view name, void (*banner)(),
                      ModulePass& pass);
// The reader's missing or illegal flag is set.
bool module_flag_set();
// After a parameter read: true when it failed, with the failure marked as
// a missing parameter, so that the next pass reports it as such.
bool module_parameter_failed();
// The next line of a data loop, read and tokenized: a command when it
// begins with a letter (left for the module's look-up), the end when the
// front end is ending the run (an empty line then), else a data line;
// `first` receives its first character ("*" for a comment line).
enum class DataLine { data, command, ended };
DataLine module_data_line(char& first);

// An empty line read while the front end is ending the run: a data loop
// that gets it stops.
bool module_input_ended();

// An entry whose values run over several lines (AREL's corners one per
// line, LINE-SINK's multi-line form, a doublet's second point, a transient
// well's second line): each line of the form begins one part of the entry.
// True when the part can be read from token p on: token p of the current
// line exists (the part follows on the same line, as the values after the
// last corner do when a user puts them there), or else the next line, read
// without a prompt (comment lines passed over), holds data, and p is 1.
// False when the entry must stop: a value before failed (the reader's flags
// are set), the input ended, or the next line begins with a letter, which
// is a command: it stays the current line, for the module to look up once
// the entry is refused (module_line_is_command), and the missing flag is
// set.  The lines of an entry never swallow the command after them.
bool module_continue_line(int& p);
// The next line of such an entry whatever the current line holds (a part
// that always begins a line of its own, after its prompt): true when it
// holds data; false, as above, at a command line or the end of the input.
bool module_continuation_line();
// The current line begins with a letter: a command.
bool module_line_is_command();
