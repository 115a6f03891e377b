/*
 * Reads the lines of the element command modules and sorts them into commands, data and end of
 * input. Control passes from one function to the next through the shared reader flags: a failed
 * read leaves a flag, which stops an entry's continuation. A data loop that meets a command leaves
 * that line tokenized, so the module can look it up without reading again.
 */
#include "framework/module_loop.h"

#include <string>

#include "bridge/gui.h"
#include "command/command_line.h"
#include "command/messages.h"
#include "command/module_loop.h"
#include "command/readers.h"
#include "command/str_utils.h"
#include "framework/core_state.h"

bool module_flag_set() {
  const CmdFlags& f = cmd_flags();
  return f.missing || f.illegal;
}

bool module_parameter_failed() {
  if (!module_flag_set()) return false;
  // An illegal value gets the missing flag as well; its illegal flag stays set.
  cmd_flags().missing = true;
  return true;
}

bool module_next_line(std::string_view context, std::string_view name, void (*banner)(), bool& first_pass) {
  const std::string module(name);
  return module_next_line(context, "+++ILLEGAL OR MISSING PARAMETERS IN " + module + "+++",
                          "+++ILLEGAL COMMAND IN " + module + "+++", banner, first_pass);
}

void module_enter(int& module_layer) {
  module_layer = layer_get_current();
  cmd_clear_flags();
}

bool module_next_word(const char* table, std::string_view context, std::string_view name, void (*banner)(),
                      ModulePass& pass) {
  // A pending line is already tokenized, so no new one is read; clearing the mark just after makes
  // the following call read again.
  if (!pass.pending && !module_next_line(context, name, banner, pass.first_pass)) return false;
  pass.pending = false;
  cmd_match_keyword(table, 1, pass.word);
  if (module_flag_set() || cmd_flags().no_command) pass.word = 0;
  return true;
}

DataLine module_data_line(char& first) {
  msg_write(kMsgRead, 1);
  cmd_tokenize();
  if (module_input_ended()) return DataLine::ended;
  cmd_get_letter(first, 1);
  return str_is_letter(first) ? DataLine::command : DataLine::data;
}

bool module_input_ended() { return !cmd_token_exists(1) && !cmd_flags().no_command && gui_quit_requested(); }

bool module_line_is_command() {
  if (cmd_flags().no_command || !cmd_token_exists(1)) return false;
  char first = ' ';
  cmd_get_letter(first, 1);
  return str_is_letter(first);
}

bool module_continuation_line() {
  if (module_flag_set()) return false;
  while (true) {
    msg_write(kMsgRead, 1);
    cmd_tokenize();
    // A line without a command is passed over and its flags cleared, but not once the front end is
    // quitting, when the loop might otherwise never end.
    if (!cmd_flags().no_command || gui_quit_requested()) break;
    cmd_clear_flags();
  }
  if (module_input_ended() || module_line_is_command()) {
    cmd_flags().missing = true;
    return false;
  }
  return true;
}

bool module_continue_line(int& p) {
  if (module_flag_set()) return false;
  if (cmd_token_exists(p)) return true;
  // With p = 3 on a line of two tokens, the part is looked for from token 1 of the next line.
  p = 1;
  return module_continuation_line();
}
