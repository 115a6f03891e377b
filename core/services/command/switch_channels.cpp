#include "command/switch_channels.h"

#include <string>

#include "bridge/gui.h"
#include "command/command_line.h"
#include "command/console_device.h"
#include "command/files.h"
#include "command/fortran_format.h"
#include "command/messages.h"
#include "command/readers.h"
#include "command/str_utils.h"
#include "command/units.h"

namespace {

// The null device, a blank name and the console are devices: they get no
// prefix and may be connected to several units.  Other old device names
// (PRN, LPT1) are ordinary file names on this host.
bool is_device(std::string_view name) {
  const std::string_view t = str_trimmed(name);
  return t.empty() || unit_name_is_null(t) || file_name_is_console(t);
}

std::string_view buffer_name() { return std::string_view(cmd_file_name().text, kFileNameLength); }

void report_close_32(std::string_view name) {
  std::string field(name.substr(0, 32));
  field.resize(32, ' ');
  msg_text(kMsgError, "+++ERROR IN CLOSING FILE: " + field + "+++");
}

void report_in_use(int unit) {
  msg_text(kMsgError, "+++CANNOT CLOSE UNIT " + fmt_i(unit, 3) + " WHICH IS IN USE. PLEASE SPECIFY ALTERNATIVE+++");
}

}  // namespace

void switch_take_unit(bool& chosen, int& old_unit, int& new_unit, int& entry) {
  old_unit = entry;
  if (chosen)
    entry = new_unit;
  else
    new_unit = entry;
}

void switch_take_unit_default(bool& chosen, int code, int& old_unit, int& new_unit, int& entry) {
  switch_take_unit(chosen, old_unit, new_unit, entry);
  if (file_unit_is_console(old_unit) && !chosen) {
    chosen = true;
    new_unit = code;
    old_unit = entry;
    entry = new_unit;
  }
}

void switch_console_unit(std::string_view name, bool& chosen, int& new_unit) {
  if (file_name_is_console(name)) {
    chosen = true;
    new_unit = unit_table(kUtConsoleOutput);
  }
}

bool switch_unit_in_use(int code, int unit) {
  // A unit on the console is shared freely, except the one the console
  // reads from: attached to a file, the commands would come from that file.
  if (file_unit_is_console(unit))
    return code != kChanInput && (unit == unit_table(kUtInput) || unit == unit_table(kUtConsoleInput));
  if (unit == unit_table(kUtInput)) return true;
  // The files that CALLed the current one wait, open, for their next lines.
  for (int l = 1; l < unit_table(kUtLevel) && l <= kMaxNestingLevels; ++l)
    if (unit == unit_table(kUtLevelUnit + l - 1)) return true;
  if (unit == unit_table(kUtMessage) && code != kChanMessage) return true;
  if (unit == unit_table(kUtError) && code != kChanError) return true;
  if (unit == unit_table(kUtOutput) && code != kChanOutput) return true;
  const struct {
    int unit_entry, on_entry, code;
  } echoes[] = {{kUtEchoInput, kUtEchoInputOn, kChanEchoInput},
                {kUtEchoMessage, kUtEchoMessageOn, kChanEchoMessage},
                {kUtEchoError, kUtEchoErrorOn, kChanEchoError},
                {kUtEchoOutput, kUtEchoOutputOn, kChanEchoOutput},
                {kUtLog, kUtLogOn, kChanLog}};
  for (const auto& e : echoes)
    if (unit == unit_table(e.unit_entry) && unit_table_flag(e.on_entry) && code != e.code) return true;
  for (int i = 0; i < kTempUnitCount; ++i)
    if (unit == unit_table(kUtTemp + i) && unit_table_flag(kUtTempInUse + i)) return true;
  return false;
}

bool switch_reads_commands(int unit) {
  if (unit == unit_table(kUtInput) || unit == unit_table(kUtConsoleInput)) return true;
  for (int l = 1; l <= unit_table(kUtLevel) && l <= kMaxNestingLevels; ++l)
    if (unit == unit_table(kUtLevelUnit + l - 1) && !file_unit_is_console(unit)) return true;
  return false;
}

bool switch_attach_file(bool append, int position, int code, int old_unit, int new_unit, int prefix_kind) {
  cmd_get_filename(position - 1);
  if (cmd_flags().missing) return false;
  if (!is_device(buffer_name())) file_add_prefix(prefix_kind);
  const std::string name(str_trimmed(buffer_name()));
  if (file_name_is_console(name)) return true;
  // The file the commands come from on standard input is the console's.
  const int holder = unit_is_standard_input(name) ? unit_table(kUtConsoleInput) : unit_of_file(name);
  // The file the commands come from (standard input's, or a command file
  // being read at any level of CALL) is never written to, on no unit (not
  // on its own either: OUTP with the input's unit number).
  if (holder >= 0 && unit_path_kind(name) != UnitPathKind::device && switch_reads_commands(holder)) {
    switch_report_name("+++ERROR IN OPENING FILE ", name);
    msg_text(kMsgError, "+++THE COMMANDS ARE READ FROM THAT FILE+++");
    gui_write_failed(name, "the run reads its commands from that file");
    return false;
  }
  // The channel writes to this file already: the full names, prefixes
  // included, are the same path.
  if (old_unit == new_unit && holder == new_unit) return true;
  const UnitPathKind kind = unit_path_kind(name);
  // A device or a FIFO (the null device among them) may serve several units.
  if (holder >= 0 && kind != UnitPathKind::device) {
    if (holder == new_unit) {
      if (switch_unit_in_use(code, old_unit) || !unit_is_open(old_unit)) return false;
      if (!file_unit_is_console(old_unit)) switch_close_channel_unit(old_unit);
      return true;
    }
    std::vector<std::string> lines = file_name_report("+++FILE ", buffer_name(), 65, "", false);
    lines.push_back("CANNOT BE ATTACHED TO MORE THAN ONE UNIT PLEASE ENTER UNIT AS " + fmt_i(holder, 3) + "+++");
    file_write_report(kMsgError, lines);
    return false;
  }
  if (switch_unit_in_use(code, new_unit)) {
    report_in_use(new_unit);
    return false;
  }
  // Only a regular file is ever replaced, and only after the question (or
  // with overwriting on); a device is written to as it is.
  if ((kind == UnitPathKind::file || kind == UnitPathKind::linked_file) && !append && !switch_get_overwrite()) {
    msg_text(kMsgMessage, "FILE ALREADY EXISTS; DELETE ? PLEASE ANSWER YES OR NO");
    if (!cmd_ask_yes()) {
      // A command file that did not foresee the question: its next line
      // runs as the command it is, and the file is not written.
      if (cmd_question_unanswered()) {
        msg_text(kMsgError, "+++FILE NOT REPLACED; SWITCH OVER ON LETS A COMMAND FILE REPLACE IT+++");
        gui_write_failed(name, "it exists, and the command file does not answer whether to replace it");
      }
      return false;
    }
  }
  // The old file is let go once the new one is open: a switch that fails
  // leaves the channel where it was.
  const bool leave_old = old_unit != new_unit && !file_unit_is_console(old_unit);
  if (leave_old && (!unit_is_open(old_unit) || switch_unit_in_use(code, old_unit))) {
    report_close_32(unit_name(old_unit));
    return false;
  }
  if (!switch_open_channel_file(new_unit, name, append)) return false;
  if (leave_old) switch_close_channel_unit(old_unit);
  return true;
}

void switch_report_name(std::string_view head, std::string_view name) {
  file_write_report(kMsgError, file_name_report(head, name, 45, "+++", true));
}

void switch_report_open_failure(std::string_view head, std::string_view name) {
  std::vector<std::string> lines = file_name_report(head, name, 45, "+++", true);
  if (unit_path_kind(str_trimmed(name)) == UnitPathKind::folder) lines.push_back("+++THE NAME IS A FOLDER, NOT A FILE+++");
  file_write_report(kMsgError, lines);
}

bool switch_open_channel_file(int unit, std::string_view name, bool append) {
  // The file the unit leaves is on the disk, or reported, before it goes.
  if (unit_is_open(unit) && unit_of_file(name) != unit) {
    unit_flush(unit);
    file_report_failure(unit);
  }
  // The channel's file is a record of the run, written under its name
  // from its first line.
  if (unit_open_record(unit, name, append) == 0) return true;
  switch_report_open_failure("+++ERROR IN OPENING FILE ", name);
  return false;
}

void switch_close_channel_unit(int unit) {
  if (!unit_is_open(unit)) return;
  unit_flush(unit);
  file_report_failure(unit);
  const bool reported = unit_failed(unit);
  const std::string name = unit_name(unit);
  if (unit_close(unit) != 0 && !reported) switch_report_name("+++ERROR IN CLOSING FILE: ", name);
}
