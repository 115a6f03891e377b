/*
 * Flags raised by one command stay set until the next pass, which reports and clears them before
 * it reads and tokenizes another line.
 */
#include "command/module_loop.h"

#include "bridge/gui.h"
#include "command/command_line.h"
#include "command/messages.h"

bool module_any_flag() {
  const CmdFlags& f = cmd_flags();
  return f.missing || f.illegal || f.no_command;
}

bool module_blank_line() { return cmd_flags().no_command || !cmd_token_exists(1); }

void module_report_flags(std::string_view missing, std::string_view illegal) {
  const CmdFlags& f = cmd_flags();
  // With both flags set, only the missing text is written.
  if (f.missing)
    msg_text(kMsgError, missing);
  else if (f.illegal)
    msg_text(kMsgError, illegal);
  cmd_clear_flags();
}

bool module_next_line(std::string_view reentry, std::string_view missing, std::string_view illegal,
                      const std::function<void()>& banner, bool& first_pass) {
  if (!gui_is_one_shot()) gui_set_reentry_text(reentry);
  module_report_flags(missing, illegal);
  banner();
  msg_write(kMsgRead, 1);
  // In one-shot mode a second pass gets this far only to report the first command's flags; its
  // line stays untokenized.
  if (gui_is_one_shot() && !first_pass) return false;
  first_pass = false;
  cmd_tokenize();
  return true;
}
