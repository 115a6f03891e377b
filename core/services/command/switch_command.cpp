// The SWITCH command: command input from files (nested by CALL), the
// output channels, their echoes, the log, the path prefixes and the unit
// listing.
#include "command/switch_command.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "bridge/gui.h"
#include "command/command_line.h"
#include "command/console_device.h"
#include "command/files.h"
#include "command/fortran_format.h"
#include "command/messages.h"
#include "command/readers.h"
#include "command/staging.h"
#include "command/str_utils.h"
#include "command/switch_channels.h"
#include "command/units.h"

namespace {

constexpr const char* kMainTable = "INPU MESS ERRO OUTP HELP LU LOG END PREF Y CALL BACK OVER RETU $";
constexpr const char* kSecondTable = "ECHO INPU OUTP READ SAVE HELP $";
constexpr const char* kSwitchTable = "ON OFF APP $";

enum Word { kInpu = 1, kMess, kErro, kOutp, kHelp, kLu, kLog, kEnd, kPref, kY, kCall, kBack, kOver, kRetu };
static_assert(cmd_keyword_count(kMainTable) == kRetu, "the keyword table and its words agree");
enum OnOff { kOn = 1, kOff = 2, kApp = 3 };
// ECHO, then one word per prefix kind (INPU..HELP are kinds 1..5).
enum SecondWord { kEcho = 1 };
static_assert(cmd_keyword_count(kSecondTable) == kEcho + kPrefixHelp, "the keyword table and its words agree");
static_assert(cmd_keyword_count(kSwitchTable) == kApp, "the keyword table and its words agree");

// What an action asks of the sub-command loop.
enum class Next { pass, leave };

// A file by what it is (a hard link reaches the same file).
struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  bool operator==(const FileIdentity&) const = default;
};

// State of the SWITCH command kept between calls.
struct SwitchState {
  bool call = false;           // the CALL flag
  bool return_after = false;   // return once the input switch completes
  bool auto_echo = false;      // the input echo was turned on by a switch to a file
  int remembered_echo_unit = 0;
  std::string input_name;      // the input file, for messages
  // The command files each nesting level has run since the level was
  // entered (from the console or by CALL): a file that switches (SWIT
  // name, INPU) to one of them would start a circle that never ends.
  std::vector<FileIdentity> chain[kMaxNestingLevels + 1];
} g_switch;

// One sub-command's request.
struct Request {
  int unit_position = 3;
  bool echo_form = false;
  bool off = false;
  bool append = false;
  int log_word = 0;
  bool chosen = false;
  int new_unit = 0;
  int old_unit = 0;
};

std::string_view buffer_name() { return std::string_view(cmd_file_name().text, kFileNameLength); }

bool identity_of(std::string_view name, FileIdentity& id) {
  struct stat info;
  const std::string path(str_trimmed(name));
  if (path.empty() || ::stat(path.c_str(), &info) != 0) return false;
  id = {info.st_dev, info.st_ino};
  return true;
}

std::vector<FileIdentity>& chain_of(int level) { return g_switch.chain[std::clamp(level, 0, kMaxNestingLevels)]; }

void chains_clear() {
  for (auto& c : g_switch.chain) c.clear();
}

// The file named in the buffer starts to run at `level`.
void chain_add(int level, bool fresh) {
  std::vector<FileIdentity>& c = chain_of(level);
  if (fresh) c.clear();
  FileIdentity id;
  if (identity_of(buffer_name(), id)) c.push_back(id);
}

bool chain_holds(int level, std::string_view name) {
  FileIdentity id;
  if (!identity_of(name, id)) return false;
  const std::vector<FileIdentity>& c = chain_of(level);
  return std::find(c.begin(), c.end(), id) != c.end();
}

int& level() { return unit_table(kUtLevel); }
int& level_unit(int l) { return unit_table(kUtLevelUnit + l - 1); }

void console_name_into_buffer() {
  FileNameBuffer& f = cmd_file_name();
  getconsolename(f.text, kFileNameLength);
  f.length = 7;
}

// A command file that a command of a command file names is not read: the
// front end hears of it (the console program's exit status).  At the
// console the user sees it and gives the command again.
void tell_not_read(std::string_view name, std::string_view reason) {
  if (cmd_lines_from_file()) gui_read_failed(str_trimmed(name), reason);
}

void report_open_error(std::string_view name) {
  switch_report_open_failure("+++ERROR IN OPENING FILE:", name);
  const std::string path(str_trimmed(name));
  const bool held = unit_of_file(path) >= 0;
  const std::string not_regular = file_not_regular_reason(path);
  if (held) msg_text(kMsgError, "+++THE RUN READS OR WRITES THAT FILE ALREADY+++");
  else if (!not_regular.empty()) msg_text(kMsgError, "+++THE NAME IS A FIFO, A SOCKET OR A DEVICE, NOT A FILE+++");
  std::string reason = "it cannot be opened";
  if (held)
    reason = "the run reads or writes that file already";
  else if (!not_regular.empty())
    reason = not_regular;
  else if (unit_path_kind(path) == UnitPathKind::folder)
    reason = std::strerror(EISDIR);
  else if (const int refusal = unit_read_refusal(path))
    reason = std::strerror(refusal);
  tell_not_read(name, reason);
}

// A file that cannot be read as commands: a folder, a file the user may
// not read, one that the run holds already (the file the commands come
// from: a file that switches to itself would run for ever), and a FIFO, a
// socket or a device (a FIFO without a writer would wait for ever, a
// device without end give lines for ever; the null device is an empty
// file).
bool unreadable_input(std::string_view name) {
  const std::string path(str_trimmed(name));
  return unit_of_file(path) >= 0 || unit_path_kind(path) == UnitPathKind::folder || unit_read_refusal(path) != 0 ||
         !file_not_regular_reason(path).empty();
}

// A command file is read only: a FIFO then ends when its writer does.
int open_input(int unit) {
  return unit_open(unit, str_trimmed(buffer_name()), UnitForm::formatted, UnitStatus::old_file, false,
                   UnitAccess::read);
}

// The first words of the placeholders by which a front end runs a file
// whose path the line cannot carry (switch_run_file_line).
constexpr std::string_view kLongPlaceholder = "[long";
constexpr std::string_view kPathPlaceholder = "[path";

// The name of the input file: the token at `n`, or the front end's run path
// when the line is the one by which the front end runs that file ("switch"
// and the path, or a placeholder for a long path).  The path may hold
// blanks, commas and brackets, which split it into several tokens; a name
// written on a line of a command file is the file that is opened.
// Returns true when the name is the run path (which carries its prefix).
bool fetch_input_name(int n) {
  cmd_get_filename(n);
  if (!gui_is_running_file() || g_switch.call || cmd_flags().missing) return false;
  const std::string token(cmd_file_name().view());
  gui_send_run_file_name();
  const std::string run(cmd_file_name().view());
  const bool same = token.rfind(kLongPlaceholder, 0) == 0 || token == kPathPlaceholder ||
                    cmd_tokens_match_line(n, "switch " + run);
  if (!same) cmd_put_file_name(token);
  return same;
}

Next complete_on_file() {
  if (!unit_is_open(unit_table(kUtEchoInput))) {
    g_switch.remembered_echo_unit = unit_table(kUtEchoInput);
    unit_table(kUtEchoInput) = unit_table(kUtConsoleOutput);
    int status = 0;
    file_console_open(unit_table(kUtEchoInput), status);
    if (status == 0) unit_table_set_flag(kUtEchoInputOn, true);
    g_switch.auto_echo = true;
  }
  // Messages stay as they are: a command file runs with the front end not
  // interactive, so its banners, prompts and warnings are shown and logged
  // (a warning such as the iteration limit's must not vanish in a run).
  return g_switch.return_after ? Next::leave : Next::pass;
}

Next complete_on_console() {
  // Back at the console: the files that ran before may run again.
  chains_clear();
  if (g_switch.auto_echo) {
    const int echo = unit_table(kUtEchoInput);
    if (!file_unit_is_console(echo)) unit_close(echo);
    unit_table_set_flag(kUtEchoInputOn, false);
    g_switch.auto_echo = false;
    unit_table(kUtEchoInput) = g_switch.remembered_echo_unit;
  }
  return g_switch.return_after ? Next::leave : Next::pass;
}

Next unwind() {
  chains_clear();
  level() -= 1;
  for (int l = level(); l >= 1; --l) {
    const int u = level_unit(l);
    if (unit_is_open(u) && !file_unit_is_console(u)) unit_close(u);
  }
  level() = 0;
  unit_table(kUtInput) = level_unit(1);
  int status = 0;
  file_console_open(unit_table(kUtInput), status);
  g_switch.return_after = true;
  return complete_on_console();
}

// True when `unit` stands in the unit table for a channel, a reserved or
// temporary unit, the console or a nesting level other than `level`:
// opening a command file on it would take it from its holder.
bool unit_has_role(int unit, int level) {
  for (int entry = 1; entry <= kUtTemp + kTempUnitCount - 1; ++entry)
    if (unit_table(entry) == unit) return true;
  for (int entry = kUtChannel; entry < kUtChannel + 9; ++entry)
    if (unit_table(entry) == unit) return true;
  for (int l = 1; l <= kMaxNestingLevels; ++l)
    if (l != level && level_unit(l) == unit) return true;
  return unit == unit_table(kUtConsoleInput) || unit == unit_table(kUtConsoleOutput);
}

// The first unit from `first` on that nothing holds: neither open nor
// standing for something (unit_has_role, the nesting level `level` aside).
int free_unit_from(int first, int level) {
  for (int k = 0; k <= kUnitMax; ++k) {
    const int unit = (first + k) % (kUnitMax + 1);
    if (unit != 0 && !unit_is_open(unit) && !unit_has_role(unit, level)) return unit;
  }
  return first;
}

// The unit on which the file of nesting level `level` is read: the level's
// own unit, or, when a channel or another file holds it (OUTP to unit 33,
// the unit of level 3), the first unit from it on that nothing holds.
int free_level_unit(int level) {
  const int own = level_unit(level);
  return unit_is_open(own) || unit_has_role(own, level) ? free_unit_from(own, level) : own;
}

Next call_branch(int old_unit) {
  if (level() == 1) level_unit(1) = old_unit;
  level() += 1;
  if (level() > kMaxNestingLevels) {
    msg_text(kMsgError, "+++YOU HAVE REACHED THE MAX.LEVEL OF NESTING; NO FURTHER FILES READ+++");
    tell_not_read(buffer_name(), "CALL nests command files " + std::to_string(kMaxNestingLevels - 1) +
                                     " deep at most: the files of every level are closed, the first too, and the "
                                     "input goes back to the console");
    return unwind();
  }
  // A CALL from level 0 goes to level 1.
  if (level() < 1) level() = 1;
  level_unit(level()) = free_level_unit(level());
  unit_table(kUtInput) = level_unit(level());
  if (open_input(unit_table(kUtInput)) != 0) {
    report_open_error(buffer_name());
    return unwind();
  }
  chain_add(level(), true);
  return complete_on_file();
}

// Makes the file named in the buffer the command input.
Next input_switch(bool chosen, int new_unit, bool from_run_path) {
  g_switch.input_name = std::string(buffer_name());
  bool exists = true;
  const bool console = file_name_is_console(buffer_name());
  if (console) {
    if (!chosen && unit_table(kUtInput) != unit_table(kUtConsoleInput)) {
      chosen = true;
      new_unit = unit_table(kUtConsoleInput);
    }
  } else {
    if (!from_run_path) file_add_prefix(kPrefixInput);
    g_switch.input_name = std::string(buffer_name());
    exists = unit_file_exists(str_trimmed(buffer_name()));
    if (exists && !chosen && unit_table(kUtInput) == unit_table(kUtConsoleInput)) {
      chosen = true;
      new_unit = unit_table(kUtChannel);  // the input channel's default unit
      // A channel may hold it (OUTP to unit 1): the file is read on a unit
      // that nothing holds.
      if (unit_is_open(new_unit)) new_unit = free_unit_from(new_unit, 0);
    }
  }
  if (!exists) {
    if (g_switch.call) {
      msg_text(kMsgError, "+++FILE DOES NOT EXIST+++");
    } else {
      std::vector<std::string> lines = file_name_report("FILE ", buffer_name(), 70, "", false);
      lines.push_back("DOES NOT EXIST; PLEASE ISSUE INPUT COMMAND WITH NEW FILENAME");
      file_write_report(kMsgMessage, lines);
    }
    tell_not_read(buffer_name(), std::strerror(ENOENT));
    return Next::pass;
  }
  // A file that cannot be read as commands is refused before the input
  // changes: the input stays where it was and its next line runs (the file
  // the input leaves is not closed for a file that does not open, nor a
  // CALL's levels unwound).
  if (!console && unreadable_input(buffer_name())) {
    report_open_error(buffer_name());
    return Next::pass;
  }
  // A file that ran at this level already, since the level was entered:
  // the files switch to each other in a circle, which would run for ever.
  // It is refused as the file itself is; the input stays where it was.
  if (!console && !g_switch.call && chain_holds(std::max(level(), 1), buffer_name())) {
    switch_report_open_failure("+++ERROR IN OPENING FILE:", buffer_name());
    msg_text(kMsgError, "+++THAT FILE RAN ALREADY IN THIS CHAIN OF SWITCHES; IT WOULD RUN FOR EVER+++");
    tell_not_read(buffer_name(), "the command files switch to each other in a circle, which would run for ever");
    return Next::pass;
  }
  // A unit that a channel or another file holds is not taken from it (a
  // CALL takes no unit number).
  if (chosen && !console && !g_switch.call && new_unit != unit_table(kUtInput) && unit_is_open(new_unit) &&
      switch_unit_in_use(kChanInput, new_unit)) {
    msg_text(kMsgError, "+++CANNOT CLOSE UNIT " + fmt_i(new_unit, 3) + " WHICH IS IN USE. PLEASE SPECIFY ALTERNATIVE+++");
    return Next::pass;
  }
  int old_unit = 0;
  switch_take_unit(chosen, old_unit, new_unit, unit_table(kUtInput));
  if (g_switch.call && !console) return call_branch(old_unit);
  if (unit_is_open(old_unit) && !file_unit_is_console(old_unit)) unit_close(old_unit);
  const int input = unit_table(kUtInput);
  if (console) {
    int status = 0;
    file_console_open(input, status);
    if (status != 0) {
      report_open_error(buffer_name());
      return Next::pass;
    }
    return complete_on_console();
  }
  if (open_input(input) != 0) {
    report_open_error(buffer_name());
    // The input stays where it was when that is still open (the console).
    if (unit_is_open(old_unit)) unit_table(kUtInput) = old_unit;
    return Next::pass;
  }
  chain_add(std::max(level(), 1), false);
  return complete_on_file();
}

Next to_console() {
  console_name_into_buffer();
  return input_switch(false, 0, false);
}

// END (`set_return`) and BACK above level 1, and the end of an input file.
Next leave_level(bool set_return) {
  console_name_into_buffer();
  if (set_return) g_switch.return_after = true;
  if (level() <= 1) return input_switch(false, 0, false);
  const int u = level_unit(level());
  if (unit_is_open(u) && !file_unit_is_console(u)) unit_close(u);
  chain_of(level()).clear();
  level() -= 1;
  unit_table(kUtInput) = level_unit(level());
  if (level() == 1 && file_unit_is_console(level_unit(1))) {
    g_switch.call = false;
    return input_switch(false, 0, false);
  }
  return Next::pass;
}

Next back_command() {
  if (level() > 1) return leave_level(false);
  const int u = level_unit(1);
  if (unit_is_open(u) && !file_unit_is_console(u)) unit_close(u);
  msg_text(kMsgError, "+++YOU ARE DOWN TO THE LOWEST LEVEL OF NESTING; NO ACTION TAKEN+++");
  g_switch.call = false;
  return to_console();
}

// ---------------------------------------------------------------------------
// Output channels, echoes, the log, prefixes and the listing.
// ---------------------------------------------------------------------------

struct Channel {
  int code;
  int unit_entry;
  int shown_entry;
  int echo_code;
  int echo_entry;
  int echo_on_entry;
};

Channel channel_of(int word) {
  switch (word) {
    case kMess: return {kChanMessage, kUtMessage, kUtMessagesShown, kChanEchoMessage, kUtEchoMessage, kUtEchoMessageOn};
    case kErro: return {kChanError, kUtError, kUtErrorsShown, kChanEchoError, kUtEchoError, kUtEchoErrorOn};
    case kOutp: return {kChanOutput, kUtOutput, kUtOutputShown, kChanEchoOutput, kUtEchoOutput, kUtEchoOutputOn};
    default: return {kChanInput, kUtInput, 0, kChanEchoInput, kUtEchoInput, kUtEchoInputOn};
  }
}

void channel_command(const Channel& c, Request& r) {
  cmd_get_filename(2);
  const std::string_view name = cmd_file_name().view();
  // Only the null device's own name switches the channel off: "nul.txt"
  // is a file like any other.
  const bool nul = unit_name_is_null(name);
  unit_table_set_flag(c.shown_entry, !nul);
  if (nul) return;
  int& entry = unit_table(c.unit_entry);
  const int remembered = entry;
  switch_take_unit(r.chosen, r.old_unit, r.new_unit, entry);
  switch_console_unit(name, r.chosen, r.new_unit);
  switch_take_unit_default(r.chosen, c.code, r.old_unit, r.new_unit, entry);
  // Until the new file is attached the channel writes where it did: the
  // question and the reports of a failed attachment reach the user there.
  entry = remembered;
  if (switch_attach_file(false, 3, c.code, r.old_unit, r.new_unit, kPrefixOutput)) entry = r.new_unit;
}

// Releases an echo or log unit unless another channel uses it.
void release_unit(int code, int unit) {
  if (switch_unit_in_use(code, unit)) return;
  if (!file_unit_is_console(unit)) switch_close_channel_unit(unit);
}

void echo_command(int word, Request& r) {
  const Channel c = channel_of(word);
  int& entry = unit_table(c.echo_entry);
  const int remembered = entry;
  unit_table_set_flag(c.echo_on_entry, false);
  if (word != kInpu) switch_take_unit(r.chosen, r.old_unit, r.new_unit, entry);
  if (r.off) {
    switch_take_unit_default(r.chosen, c.echo_code, r.old_unit, r.new_unit, entry);
    release_unit(c.echo_code, entry);
    return;
  }
  cmd_get_filename(4);
  switch_console_unit(cmd_file_name().view(), r.chosen, r.new_unit);
  switch_take_unit_default(r.chosen, c.echo_code, r.old_unit, r.new_unit, entry);
  const int kind = word == kInpu ? kPrefixInput : kPrefixOutput;
  if (switch_attach_file(r.append, 5, c.echo_code, r.old_unit, r.new_unit, kind))
    unit_table_set_flag(c.echo_on_entry, true);
  else
    entry = remembered;
}

// LOG ON starts "log.txt" (or the named file) afresh; LOG OFF releases the
// log.  LOG APP leaves the switch as it is: while logging is off it
// releases the log as LOG OFF does, while it is on the log goes on after
// what it already holds.
void log_command(Request& r) {
  int& entry = unit_table(kUtLog);
  if (r.log_word == kOff || (r.log_word == kApp && !unit_table_flag(kUtLogOn))) {
    unit_table_set_flag(kUtLogOn, false);
    release_unit(kChanLog, entry);
    return;
  }
  const bool append = r.log_word == kApp;  // only while logging is on
  const int remembered = entry;
  unit_table_set_flag(kUtLogOn, false);
  switch_take_unit(r.chosen, r.old_unit, r.new_unit, entry);
  if (!cmd_token_exists(3)) {
    if (append && unit_is_open(entry)) {
      unit_table_set_flag(kUtLogOn, true);  // already logging: go on writing there
      return;
    }
    // The log's own file is let go first, so that it can be started afresh.
    if (!append) release_unit(kChanLog, entry);
    if (switch_open_channel_file(entry, "log.txt", append)) unit_table_set_flag(kUtLogOn, true);
    return;
  }
  if (switch_attach_file(append, 4, kChanLog, r.old_unit, r.new_unit, kPrefixOutput))
    unit_table_set_flag(kUtLogOn, true);
  else
    entry = remembered;
}

void prefix_command() {
  static const char* const labels[5] = {"INPUT  PREFIX: ", "OUTPUT PREFIX: ", "READ   PREFIX: ",
                                        "SAVE   PREFIX: ", "HELP   PREFIX: "};
  if (!cmd_token_exists(2)) {
    bool short_form = true;
    for (int k = 1; k <= 5; ++k) short_form = short_form && file_prefix(k).size() <= 55;
    std::vector<std::string> lines;
    for (int k = 1; k <= 5; ++k) {
      std::string p(file_prefix(k));
      if (short_form) {
        lines.push_back(labels[k - 1] + p.substr(0, 55));
      } else {
        p.resize(kFileNameLength, ' ');
        lines.push_back(labels[k - 1]);
        lines.push_back(p.substr(0, 70));
        lines.push_back(p.substr(70, 80));
        lines.push_back(p.substr(150, 80));
        lines.push_back(p.substr(230, 26));
      }
    }
    file_write_report(kMsgMessage, lines);
    return;
  }
  int kind = 0;
  cmd_match_keyword(kSecondTable, 2, kind);
  if (cmd_flags().missing || cmd_flags().illegal || kind == kEcho) {
    cmd_flags().missing = true;
    return;
  }
  kind -= kEcho;
  if (!cmd_token_exists(3)) {
    file_set_prefix(kind, "");
    return;
  }
  cmd_get_filename(3);
  file_set_prefix(kind, cmd_file_name().view());
}

void list_units() {
  std::vector<std::string> lines;
  auto unit_lines = [&lines](const char* label, int unit) {
    std::string name = unit_name(unit);
    if (name.size() <= 32) {
      name.resize(32, ' ');
      lines.push_back(std::string(label) + fmt_i(unit, 4) + " FILE= " + name);
      return;
    }
    name.resize(kFileNameLength, ' ');
    lines.push_back(std::string(label) + fmt_i(unit, 4));
    lines.push_back(" FILE= " + name.substr(0, 70));
    lines.push_back(name.substr(70, 80));
    lines.push_back(name.substr(150, 80));
    lines.push_back(name.substr(230, 26));
  };
  unit_lines("INPUT             ON LU ", unit_table(kUtInput));
  unit_lines("MESSAGES          ON LU ", unit_table(kUtMessage));
  unit_lines("ERROR MESS.       ON LU ", unit_table(kUtError));
  unit_lines("OUTPUT            ON LU ", unit_table(kUtOutput));
  const struct {
    const char* on_label;
    const char* default_label;
    int unit_entry, on_entry;
  } echoes[] = {
      {"INPUT ECHO        ON LU ", "INPUT ECHO DEFAULT   LU ", kUtEchoInput, kUtEchoInputOn},
      {"MESSAGE ECHO      ON LU ", "MESSAGE ECHO DEFAULT LU ", kUtEchoMessage, kUtEchoMessageOn},
      {"ERROR ECHO        ON LU ", "ERROR ECHO DEFAULT   LU ", kUtEchoError, kUtEchoErrorOn},
      {"OUTPUT ECHO       ON LU ", "OUTPUT ECHO DEFAULT  LU ", kUtEchoOutput, kUtEchoOutputOn},
      {"LOGGING           ON LU ", "LOGGING DEFAULT      LU ", kUtLog, kUtLogOn},
  };
  for (const auto& e : echoes) {
    if (unit_table_flag(e.on_entry))
      unit_lines(e.on_label, unit_table(e.unit_entry));
    else
      lines.push_back(std::string(e.default_label) + fmt_i(unit_table(e.unit_entry), 4));
  }
  for (int i = 0; i < kTempUnitCount; ++i)
    if (unit_table_flag(kUtTempInUse + i)) lines.push_back("LU FOR TEMPORARY USE   " + fmt_i(unit_table(kUtTemp + i), 4));
  file_write_report(kMsgMessage, lines);
}

// Reads the unit number at the request's position; false when the number
// is reserved (reported) or unreadable (flags).
bool read_unit_number(Request& r) {
  if (!cmd_token_exists(r.unit_position)) return true;
  const int unit = cmd_token_int(r.unit_position);
  if (cmd_flags().missing || cmd_flags().illegal) return false;
  bool reserved = false;
  std::string list = "+++LOGICAL UNITS ";
  for (int i = 0; i < 8; ++i) {
    const int u = i < 3 ? unit_table(kUtReserved + i) : unit_table(kUtTemp + i - 3);
    reserved = reserved || u == unit;
    list += fmt_i(u, 3);
    if (i < 7) list += ",";
  }
  if (reserved) {
    msg_put(1, list);
    msg_put(2, "ARE RESERVED, PLEASE ENTER ALTERNATIVE+++");
    msg_write(kMsgError, 2);
    return false;
  }
  r.new_unit = unit;
  r.chosen = true;
  return true;
}

bool any_flag() {
  const CmdFlags& f = cmd_flags();
  return f.missing || f.illegal || f.no_command;
}

void write_banner() {
  std::string first = "\\\\\\  ROUTINE SWITCH";
  first.resize(62, ' ');
  msg_put(1, first + "       ///");
  msg_put(2, "<INPUT/OUTPUT/MESSAGES/ERROR>(FN)[LU]");
  msg_put(3, "<INPUT/OUTPUT/MESSAGES/ERROR ECHO ON/OFF/APPEND>(FN)[LU]");
  msg_put(4, "<LOG>(<ON>/<OFF>,FN)[LU]<LU><HELP><RETURN><END>");
  msg_put(5, "<OVERWRITEFILES>(<ON>/<OFF>)<CALL>(FILENAME)<BACK>");
  msg_put(6, "<PREFIX>[<INPUT>/<OUTPUT>/<READ>/<SAVE>/<HELP>][PREFIX]");
  msg_write(kMsgMessage, 6);
}

// One sub-command of the line just read.
Next perform(int word, Request& r) {
  CmdFlags& f = cmd_flags();
  if (word == kPref) {
    prefix_command();
    return Next::pass;
  }
  if (word == kLu) {
    list_units();
    return Next::pass;
  }
  if (word == kLog) {
    cmd_match_keyword(kSwitchTable, 2, r.log_word);
    if (any_flag()) return Next::pass;
    r.unit_position = 4;
  } else {
    int second = 0;
    cmd_match_keyword(kSecondTable, 2, second);
    if (!any_flag()) {
      r.echo_form = true;
      int onoff = 0;
      cmd_match_keyword(kSwitchTable, 3, onoff);
      if (any_flag()) return Next::pass;
      r.off = onoff == kOff;
      r.append = onoff == kApp;
      r.unit_position = 5;
    } else {
      cmd_clear_flags();
      f.no_command = false;
    }
  }
  if (!read_unit_number(r) || any_flag()) return Next::pass;

  switch (word) {
    case kInpu:
      if (r.echo_form) {
        echo_command(kInpu, r);
        return Next::pass;
      }
      {
        const bool run_path = fetch_input_name(2);
        if (f.missing) return Next::pass;
        return input_switch(r.chosen, r.new_unit, run_path);
      }
    case kMess:
    case kErro:
    case kOutp:
      if (r.echo_form)
        echo_command(word, r);
      else
        channel_command(channel_of(word), r);
      return Next::pass;
    case kHelp:
      cmd_put_file_name("Switch.hlp");
      file_show_text(1);
      return Next::pass;
    case kLog:
      log_command(r);
      return Next::pass;
    case kEnd: return leave_level(true);
    case kY: return Next::pass;
    case kCall:
      g_switch.call = true;
      g_switch.return_after = true;
      fetch_input_name(2);
      if (f.missing) return Next::pass;
      return input_switch(r.chosen, r.new_unit, false);
    case kBack: return back_command();
    case kOver: {
      int onoff = 0;
      cmd_match_keyword(kSwitchTable, 2, onoff);
      if (any_flag()) return Next::pass;
      if (onoff == kApp)
        f.illegal = true;
      else
        switch_set_overwrite(onoff == kOn ? 1 : 0);
      return Next::pass;
    }
    case kRetu: return Next::leave;
    default: return Next::pass;
  }
}

void sub_command_loop() {
  CmdFlags& f = cmd_flags();
  while (true) {
    if (!gui_is_one_shot()) gui_set_reentry_text("switch#");
    g_switch.call = false;
    if (f.missing)
      msg_text(kMsgError, "+++ILLEGAL OR MISSING PARAMETERS IN SWITCH+++");
    else if (f.illegal)
      msg_text(kMsgError, "+++ILLEGAL COMMAND IN SWITCH+++");
    cmd_clear_flags();
    g_switch.return_after = false;
    write_banner();
    msg_write(kMsgRead, 1);
    cmd_tokenize();
    int word = 0;
    cmd_match_keyword(kMainTable, 1, word);
    if (any_flag()) {
      // An empty line while the front end unwinds its nesting ends SWITCH.
      if (gui_is_one_shot() && f.no_command) {
        f.no_command = false;
        return;
      }
      continue;
    }
    Request r;
    if (perform(word, r) == Next::leave) return;
  }
}

}  // namespace

void SWITCH() {
  if (cmd_token_exists(2)) {
    g_switch.return_after = true;
    Request r;
    const bool run_path = fetch_input_name(2);
    if (!any_flag()) {
      if (input_switch(r.chosen, r.new_unit, run_path) == Next::leave) return;
    }
  } else {
    cmd_clear_flags();
  }
  sub_command_loop();
}

// The start-up file is run by the caller's command loop, as a command file
// named to the front end is: its lines are commands of that loop, not
// SWITCH sub-commands.
void switch_open_input(std::string_view name) {
  cmd_put_file_name(name);
  if (!unit_file_exists(str_trimmed(name))) return;
  // Another user's start-up file in a shared folder (/tmp) is not run: it
  // is skipped, said outside the core's lines, and the run goes on.
  if (const int refusal = stage_startup_refusal(str_trimmed(name)); refusal != 0) {
    if (refusal != ENOENT) gui_read_failed(str_trimmed(name), stage_error_text(refusal));
    return;
  }
  g_switch.return_after = true;
  if (input_switch(false, 0, false) == Next::leave) return;
  sub_command_loop();
}

void switch_close_input() {
  if (leave_level(true) == Next::leave) return;
  sub_command_loop();
}

std::string switch_run_file_line(std::string_view path) {
  constexpr std::size_t kShownPath = 72;
  // The line keeps the path's words when none of them begins with what
  // ends a line and no character of it is a control character.
  bool keeps = true;
  bool word_start = true;
  for (char c : path) {
    if (static_cast<unsigned char>(c) < ' ' || (word_start && (c == '*' || c == ';'))) keeps = false;
    word_start = cmd_is_delimiter(c);
  }
  const std::size_t slash = path.find_last_of('/');
  const std::string_view own = slash == std::string_view::npos ? path : path.substr(slash + 1);
  std::string shown(path);
  if (path.size() > kShownPath)
    shown = "[long path placeholder] " + std::string(own);
  else if (!keeps)
    shown = "[path placeholder] " + std::string(own);
  return ("switch " + shown).substr(0, kLineLength);
}
