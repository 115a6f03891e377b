/*
 * Connects the console's channels to files and units. A channel's unit number is settled first, by
 * switch_take_unit or its variants, which change the caller's table entry and hand back the former
 * number. switch_attach_file then takes that old and new number, reads a file name into the shared
 * file-name buffer, looks for a unit that already holds the file, and closes, deletes and opens as
 * that requires. switch_unit_in_use guards these steps, so that a unit still serving another
 * channel is not closed or taken over.
 */
#include "command/switch_channels.h"

#include <string>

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
  if (t.empty()) return true;
  if (t.size() >= 3 && str_to_upper(t[0]) == 'N' && str_to_upper(t[1]) == 'U' && str_to_upper(t[2]) == 'L' &&
      (t.size() == 3 || t[3] == ' '))
    return true;
  return file_name_is_console(t);
}

// The two names agree when the shorter equals the end of the longer.
bool tails_agree(std::string_view a, std::string_view b) {
  // Blank names agree with nothing. A prefix put before a name does not disturb the match:
  // "RUN.DAT" agrees with "OUT/RUN.DAT".
  a = str_trimmed(a);
  b = str_trimmed(b);
  if (a.empty() || b.empty()) return false;
  if (a.size() > b.size()) std::swap(a, b);
  return b.substr(b.size() - a.size()) == a;
}

// The view covers the whole fixed-length buffer, trailing blanks included, and changes with it;
// callers that need the name later copy it.
std::string_view buffer_name() { return std::string_view(cmd_file_name().text, kFileNameLength); }

void report_close_32(std::string_view name) {
  std::string field(name.substr(0, 32));
  field.resize(32, ' ');
  msg_text(kMsgError, "+++ERROR IN CLOSING FILE: " + field + "+++");
}

void report_in_use(int unit) {
  msg_text(kMsgError, "+++CANNOT CLOSE UNIT " + fmt_i(unit, 3) + " WHICH IS IN USE. PLEASE SPECIFY ALTERNATIVE+++");
}

// The name comes from the file-name buffer, which must hold the final, prefixed name by now. With
// `as_existing` a missing file is an error, otherwise it is created.
bool open_unit(int unit, bool as_existing, bool append) {
  const std::string name(str_trimmed(buffer_name()));
  const UnitStatus status = as_existing ? UnitStatus::old_file : UnitStatus::unknown;
  if (unit_open(unit, name, UnitForm::formatted, status, append) != 0) {
    file_write_report(kMsgError, file_name_report("+++ERROR IN OPENING FILE ", buffer_name(), 45, "+++", true));
    return false;
  }
  return true;
}

// Releases `old_unit` unless another channel uses it; a unit on the
// console stays connected.
bool release_old(int code, int old_unit) {
  if (!unit_is_open(old_unit) || switch_unit_in_use(code, old_unit)) {
    report_close_32(unit_name(old_unit));
    return false;
  }
  if (!file_unit_is_console(old_unit)) unit_close(old_unit);
  return true;
}

}  // namespace

// After the call `entry` and `new_unit` are equal: a chosen unit goes into the table, and without
// a choice the table's unit is the new one. `old_unit` keeps the former entry in both cases.
void switch_take_unit(bool& chosen, int& old_unit, int& new_unit, int& entry) {
  old_unit = entry;
  if (chosen)
    entry = new_unit;
  else
    new_unit = entry;
}

// A channel still on the console with no unit chosen gets its own channel code as unit number, so
// the console's unit is not the one attached to a file. For code 7 and console unit 6, `old_unit`
// is 6 and both `entry` and `new_unit` become 7.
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
  // The input unit counts as in use even for the input channel itself; the message, error and
  // output units below are free to their own channel.
  if (unit == unit_table(kUtInput)) return true;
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
  // Echo and log units count only while their switch is on; a number left in the table by an echo
  // that is off blocks nothing.
  for (const auto& e : echoes)
    if (unit == unit_table(e.unit_entry) && unit_table_flag(e.on_entry) && code != e.code) return true;
  for (int i = 0; i < kTempUnitCount; ++i)
    if (unit == unit_table(kUtTemp + i) && unit_table_flag(kUtTempInUse + i)) return true;
  return false;
}

// Returns true when the channel may use `new_unit`, false when the name is missing, a unit is in
// use, the user declines or an opening fails.
bool switch_attach_file(bool append, int position, int code, int old_unit, int new_unit, int prefix_kind) {
  cmd_get_filename(position - 1);
  if (cmd_flags().missing) return false;
  const std::string requested(buffer_name());

  // The channel already writes to this file: nothing is reopened, so its position is kept. The
  // test comes before the prefix is added, hence the comparison of tails.
  if (old_unit == new_unit && unit_is_open(new_unit) && tails_agree(unit_name(new_unit), requested)) return true;

  const bool device = is_device(requested);
  if (!device) file_add_prefix(prefix_kind);
  const std::string name(str_trimmed(buffer_name()));
  const bool console = file_name_is_console(name);
  const int holder = console ? -1 : unit_of_file(name);

  // The console needs no opening here, and the old unit is left as it is.
  if (console) return true;
  // Taken for an ordinary file held by some unit, or a device held by `new_unit` itself. A device
  // held by another unit goes on to the next case.
  if (holder >= 0 && !(device && holder != new_unit)) {
    // The wanted unit has the file open already, so what remains is to release the old one.
    if (holder == new_unit) {
      if (switch_unit_in_use(code, old_unit) || !unit_is_open(old_unit)) return false;
      if (!file_unit_is_console(old_unit)) unit_close(old_unit);
      return true;
    }
    std::vector<std::string> lines = file_name_report("+++FILE ", buffer_name(), 65, "", false);
    lines.push_back("CANNOT BE ATTACHED TO MORE THAN ONE UNIT PLEASE ENTER UNIT AS " + fmt_i(holder, 3) + "+++");
    file_write_report(kMsgError, lines);
    return false;
  }
  if (holder >= 0) {
    // A device that is open elsewhere is connected to this unit as well.
    if (switch_unit_in_use(code, new_unit)) {
      report_in_use(new_unit);
      return false;
    }
    if (switch_unit_in_use(code, old_unit) || !unit_is_open(old_unit)) return false;
    if (!file_unit_is_console(old_unit)) unit_close(old_unit);
    return open_unit(new_unit, true, false);
  }

  // Not connected anywhere.
  if (switch_unit_in_use(code, new_unit)) {
    report_in_use(new_unit);
    return false;
  }
  // A device is opened as existing, so it is neither asked about nor deleted.
  bool as_existing = device;
  if (!device && unit_file_exists(name)) {
    if (append) {
      as_existing = true;
    } else if (!switch_get_overwrite()) {
      // The question comes before any unit is closed, so a "no" leaves the channel's connections
      // as they were.
      msg_text(kMsgMessage, "FILE ALREADY EXISTS; DELETE ? PLEASE ANSWER YES OR NO");
      if (!cmd_ask_yes()) return false;
    }
    if (!append) {
      int status = 0;
      file_delete(kFileFormatted, new_unit, name, status);
      // open_unit takes the name from the buffer, so it is put there again after the deletion.
      cmd_put_file_name(name);
    }
  }
  // When the unit stays the same, its present file is closed to make room; when it changes, the
  // old unit must be released first, and a refusal there ends the attachment.
  if (old_unit == new_unit) {
    if (unit_is_open(new_unit) && !file_unit_is_console(new_unit)) unit_close(new_unit);
  } else if (!file_unit_is_console(old_unit)) {
    if (!release_old(code, old_unit)) return false;
  }
  return open_unit(new_unit, as_existing, append);
}

void switch_report_name(std::string_view head, std::string_view name) {
  file_write_report(kMsgError, file_name_report(head, name, 45, "+++", true));
}
