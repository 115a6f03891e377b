#include "command/files.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "bridge/gui.h"
#include "command/command_line.h"
#include "command/console_device.h"
#include "command/messages.h"
#include "command/readers.h"
#include "command/str_utils.h"
#include "command/switch_channels.h"
#include "command/units.h"

namespace {

constexpr int kTempUnits[kTempUnitCount] = {21, 22, 23, 24, 25};
constexpr const char* kNotRegularLine = "+++THE NAME IS A FIFO, A SOCKET OR A DEVICE, NOT A FILE+++";

// The pool of temporary units and the overwrite switch, for the whole run.
struct FileState {
  bool temp_in_use[kTempUnitCount] = {false, false, false, false, false};
  int temp_unit_count = 0;
  bool overwrite = false;
} g_files;

UnitForm form_of(int type) { return type == kFileUnformatted ? UnitForm::unformatted : UnitForm::formatted; }

std::string_view buffer_name() { return std::string_view(cmd_file_name().text, kFileNameLength); }

std::string trimmed_name() { return std::string(str_trimmed(buffer_name())); }

void keep_temp_flags() {
  for (int i = 0; i < kTempUnitCount; ++i) unit_table_set_flag(kUtTempInUse + i, g_files.temp_in_use[i]);
}

// A file-name question is answered in a command file by its own line
// only: the lines after it were written as commands, not as other names
// for a name refused.  So while the lines come from a command file a name
// that is refused is not asked for again: the command is given up with
// the reason on an error line, and the front end hears of the file (the
// console program's exit status), so that the file's next line runs as
// the command it is.  False at the console, or at the end of the input
// (which aborts the question).
bool given_up_in_file(bool create, std::string_view reason) {
  if (!cmd_lines_from_file() || gui_quit_requested()) return false;
  msg_text(kMsgError, create ? "+++NO OTHER FILE NAME IN THE COMMAND FILE; NOTHING IS WRITTEN+++"
                             : "+++NO OTHER FILE NAME IN THE COMMAND FILE; NOTHING IS READ+++");
  std::string name = trimmed_name();
  if (name.empty()) name = "(no name)";
  if (create)
    gui_write_failed(name, reason);
  else
    gui_read_failed(name, reason);
  return true;
}

// The file-name question of CRFILE (`create`) and file_open_old.  Returns
// false when the user aborted, or when a command file gave a name that is
// refused.
bool ask_file_name(bool create) {
  CmdFlags& f = cmd_flags();
  while (true) {
    if (f.missing || f.illegal) {
      msg_text(kMsgError, create ? "+++ ILLEGAL OR MISSING PARAMETERS IN CRFILE +++"
                                 : "+++ ILLEGAL OR MISSING PARAMETERS IN OPFILU +++");
      if (given_up_in_file(create, f.missing ? "the command file gives no file name"
                                             : "a file name is one word, and only a unit number may follow it")) {
        cmd_clear_flags();
        return false;
      }
    }
    cmd_clear_flags();
    msg_text(kMsgMessage, create ? "<FILENAME><R>{to abort}" : "PLEASE ENTER FILENAME; <R> TO ABORT");
    msg_write(kMsgRead, 1);
    cmd_tokenize();
    cmd_get_filename(1);
    const std::string_view name = cmd_file_name().view();
    const bool abort_word =
        (name.size() == 1 && (name[0] == 'R' || name[0] == 'r')) ||
        (name.size() == 3 && str_to_upper(name[0]) == 'R' && str_to_upper(name[1]) == 'E' &&
         str_to_upper(name[2]) == 'T');
    if (abort_word || (gui_quit_requested() && (f.missing || name.empty()))) {
      // The end of the input aborts the question as well.
      cmd_clear_flags();
      return false;
    }
    if (create && cmd_token_exists(2)) {
      int unused = 0;
      cmd_get_int(unused, 2);  // a unit number after the name is read, not used
    }
    if (!f.missing && !f.illegal) return true;
  }
}

// Writes the replace question and reads the answer; true for yes.
bool ask_replace() {
  const std::string question = "DELETE? PLEASE ANSWER YES OR PRESS ENTER FOR NO";
  std::vector<std::string> lines = file_name_report("FILE ", buffer_name(), 70, "", false);
  if (lines.size() == 1) {
    lines.push_back("ALREADY EXISTS; " + question);
  } else {
    lines.back() += "ALREADY EXISTS;";
    lines.push_back(question);
  }
  file_write_report(kMsgMessage, lines);
  return cmd_ask_yes();
}

void create_named(int unit, int type, int& status, int prefix_kind) {
  const bool console = file_name_is_console(buffer_name());
  file_add_prefix(prefix_kind);
  if (type != kFileUnformatted && type != kFileFormatted) {
    msg_text(kMsgError, "+++ TYPE NOT SUPPORTED FOR CREATING A FILE +++");
    status = 3;
    return;
  }
  if (type == kFileFormatted && console) {
    file_console_open(unit, status);
    if (status != 0) {
      msg_text(kMsgError, "+++ ERROR DETECTED WHILE ALLOCATING FILE. PLEASE REMEDY +++");
      status = 1;
    }
    return;
  }
  const std::string name = trimmed_name();
  // The old file is not deleted first: the new one is written beside it
  // and takes its place only when it is whole (see unit_close).  A file
  // that a unit holds, or that the commands come from, is never replaced.
  const int holder = unit_of_file(name);
  if (holder >= 0 || unit_is_standard_input(name)) {
    msg_text(kMsgError, "+++ERROR OCCURRED IN DELETING FILE; POSSIBLE ERROR IN PATH+++");
    status = 2;
    // Nothing is written over a file the run holds: the front end hears
    // of the write refused (the console program's exit status).
    if (unit_path_kind(name) != UnitPathKind::device)
      gui_write_failed(name, holder < 0 || switch_reads_commands(holder) ? "the run reads its commands from that file"
                                                                         : "the run reads or writes that file already");
  }
  if (unit_open_replacing(unit, name, form_of(type)) != 0) {
    msg_text(kMsgError, "+++ ERROR DETECTED WHILE ALLOCATING FILE. PLEASE REMEDY +++");
    status = 1;
  }
}

}  // namespace

void CRFILE(int unit, int type, int& status, int prefix_kind) {
  cmd_clear_flags();
  status = 0;
  while (true) {
    if (!ask_file_name(true)) {
      status = kStatusAborted;
      return;
    }
    file_add_prefix(prefix_kind);
    const std::string name = trimmed_name();
    // A folder is no file to replace: the create refuses it with the reason.
    if (!unit_file_exists(name) || unit_path_kind(name) == UnitPathKind::folder) {
      if (type != kFileUnformatted && type != kFileFormatted) {
        msg_text(kMsgError, "+++ TYPE NOT SUPPORTED FOR CREATING A FILE +++");
        status = 3;
        return;
      }
      // A new file too takes its name only when it is whole.
      if (unit_open_replacing(unit, name, form_of(type)) != 0) {
        msg_text(kMsgError, "+++ ERROR DETECTED WHILE ALLOCATING FILE. PLEASE REMEDY +++");
        status = 1;
      }
      return;
    }
    if (g_files.overwrite || ask_replace()) {
      create_named(unit, type, status, kPrefixNone);
      return;
    }
    // A command file that did not foresee the question would give its
    // next lines as file names: the file is left as it is and the write is
    // given up.
    if (cmd_question_unanswered()) {
      msg_text(kMsgError, "+++FILE NOT REPLACED; SWITCH OVER ON LETS A COMMAND FILE REPLACE IT+++");
      gui_write_failed(trimmed_name(), "it exists, and the command file does not answer whether to replace it");
      status = kStatusAborted;
      return;
    }
    // A command file that answers no means that the file is not written:
    // its next line is a command, not another name.
    if (cmd_lines_from_file()) {
      msg_text(kMsgMessage, "FILE NOT REPLACED; NOTHING IS WRITTEN");
      status = kStatusAborted;
      return;
    }
    if (gui_quit_requested()) {
      status = kStatusAborted;
      return;
    }
  }
}

bool file_ask_create_name() {
  cmd_clear_flags();
  return ask_file_name(true);
}

void file_create_named(int unit, int type, int& status, int prefix_kind) {
  status = 0;
  create_named(unit, type, status, prefix_kind);
}

void file_delete(int type, int unit, std::string_view name, int& status) {
  if (type != kFileUnformatted && type != kFileFormatted) {
    status = 3;
    return;
  }
  status = 0;
  const std::string path(str_trimmed(name));
  if (!unit_file_exists(path)) return;
  // Only a regular file is ever deleted: a link, a device, a FIFO or a
  // folder of that name stays.
  if (unit_path_kind(path) != UnitPathKind::file || unit_of_file(path) >= 0 ||
      unit_open(unit, path, form_of(type), UnitStatus::unknown) != 0) {
    msg_text(kMsgError, "+++ERROR OCCURRED IN DELETING FILE; POSSIBLE ERROR IN PATH+++");
    status = 2;
    return;
  }
  unit_close(unit, true);
}

void file_open_old(int unit, int type, int& status, int prefix_kind) {
  status = 0;
  cmd_clear_flags();
  if (type != kFileUnformatted && type != kFileFormatted) {
    msg_put(1, "+++ FILE TYPE NOT SUPPORTED FOR OPENING FILE +++");
    msg_put(2, "");
    msg_write(kMsgError, 2);
    status = 3;
    return;
  }
  while (true) {
    if (!ask_file_name(false)) {
      status = kStatusAborted;
      return;
    }
    int error = ENOENT;
    // A FIFO, a socket or a device is no file to read a model from: a FIFO
    // without a writer would wait for ever, a device without end give
    // bytes for ever.
    std::string refusal;
    if (type == kFileUnformatted && file_name_is_console(buffer_name())) {
      int s = 0;
      file_console_open(unit, s);
      if (s == 0) return;
    } else {
      file_add_prefix(prefix_kind);
      refusal = file_not_regular_reason(trimmed_name());
      errno = 0;
      if (refusal.empty() && unit_open(unit, trimmed_name(), form_of(type), UnitStatus::old_file) == 0) return;
      if (errno != 0) error = errno;
      if (unit_path_kind(trimmed_name()) == UnitPathKind::folder) error = EISDIR;
    }
    const std::string_view name = buffer_name();
    if (static_cast<int>(str_trimmed(name).size()) <= 70) {
      msg_put(1, "FILE " + std::string(name.substr(0, 70)));
      msg_put(2, "DOES NOT EXIST; PLEASE ENTER NEW NAME");
      msg_write(kMsgError, 2);
    } else {
      file_write_report(kMsgMessage, file_name_report("FILE ", name, 70,
                                                      "DOES NOT EXIST; PLEASE ENTER NEW NAME", false));
    }
    if (!refusal.empty()) msg_text(kMsgError, kNotRegularLine);
    if (given_up_in_file(false, refusal.empty() ? std::string(std::strerror(error)) : refusal)) {
      status = kStatusAborted;
      return;
    }
  }
}

std::string file_not_regular_reason(std::string_view name) {
  const std::string path(str_trimmed(name));
  if (unit_name_is_null(path)) return {};
  struct stat info, null_device;
  if (path.empty() || ::stat(path.c_str(), &info) != 0 || S_ISREG(info.st_mode) || S_ISDIR(info.st_mode)) {
    // A regular file that the program writes as its standard output or
    // error is being written by the run.
    return unit_path_kind(path) == UnitPathKind::device ? "the run writes that file (its standard output or error)"
                                                        : std::string();
  }
  // The null device is empty: it is read as an empty file.
  if (S_ISCHR(info.st_mode) && ::stat("/dev/null", &null_device) == 0 && info.st_rdev == null_device.st_rdev)
    return {};
  if (S_ISFIFO(info.st_mode)) return "it is a FIFO, not a regular file";
  if (S_ISSOCK(info.st_mode)) return "it is a socket, not a regular file";
  return "it is a device, not a regular file";
}

int file_temp_unit_get(int& status) {
  status = 0;
  if (++g_files.temp_unit_count > kTempUnitCount) {
    msg_text(kMsgError, "+++TOO MANY TEMPORARY LOGICAL UNITS OPENED+++");
    --g_files.temp_unit_count;
    status = kStatusAborted;
    return 0;
  }
  // The count says how many slots are in use, so a free one lies among the
  // first `count`; finding none means the pool is inconsistent.
  for (int i = 0; i < g_files.temp_unit_count; ++i) {
    if (!g_files.temp_in_use[i]) {
      g_files.temp_in_use[i] = true;
      keep_temp_flags();
      return kTempUnits[i];
    }
  }
  msg_text(kMsgError, "+++ERROR IN CREATING TEMPORARY UNIT+++");
  gui_fatal_error("+++ERROR IN CREATING TEMPORARY UNIT+++");
  --g_files.temp_unit_count;
  status = kStatusAborted;
  return 0;
}

void file_temp_unit_release(int unit, TempUnitRelease mode, int& status) {
  int slot = -1;
  for (int i = 0; i < kTempUnitCount; ++i)
    if (kTempUnits[i] == unit) slot = i;
  if (slot < 0) {
    status = kTempUnitNotTemporary;
    return;
  }
  status = 0;
  if (g_files.temp_in_use[slot]) {
    g_files.temp_in_use[slot] = false;
    --g_files.temp_unit_count;
    keep_temp_flags();
  }
  if (!unit_is_open(unit)) {
    status = kTempUnitNotOpen;
    return;
  }
  if (mode == kTempUnitClose && unit_close(unit, false) != 0) status = kUnitErrIo;
  if (mode == kTempUnitDelete) unit_close(unit, true);
}

bool file_temp_unit_release_written(int unit, bool failed, std::string_view message) {
  const std::string name = unit_name(unit);
  const bool replacing = unit_is_replacing(unit);
  const bool named_before = unit_failed(unit) && !unit_take_failure(unit);
  int status = 0;
  file_temp_unit_release(unit, kTempUnitClose, status);
  if (status == kUnitErrIo) failed = true;
  if (!failed) return true;
  if (!named_before) {
    if (message.empty())
      file_write_report(kMsgError, file_write_failure_report(name));
    else
      msg_text(kMsgError, std::string(message));
  }
  if (replacing) msg_text(kMsgError, "+++THE EXISTING FILE OF THAT NAME HAS BEEN LEFT AS IT WAS+++");
  return false;
}

void file_show_text(int help_flag) {
  if (help_flag != 0) file_add_prefix(kPrefixHelp);
  const std::string_view name = buffer_name();
  const std::string path = trimmed_name();
  if (path.empty() || !unit_file_exists(path)) {
    std::vector<std::string> lines;
    if (static_cast<int>(path.size()) <= 60) {
      std::string field(name.substr(0, 60));
      lines.push_back("FILE " + field + " NOT ON LINE");
    } else {
      lines = file_name_report("FILE ", name, 60, " NOT ON LINE", false);
    }
    file_write_report(kMsgMessage, lines);
    return;
  }
  // A free slot of the pool that no one holds; it is borrowed for the
  // listing only, so it is not marked.
  int unit = 0;
  for (int i = 0; i < kTempUnitCount && unit == 0; ++i)
    if (!g_files.temp_in_use[i] && !unit_is_open(kTempUnits[i])) unit = kTempUnits[i];
  if (unit == 0 || unit_open(unit, path, UnitForm::formatted, UnitStatus::old_file) != 0) {
    msg_text(kMsgMessage, "ERROR OCCURRED IN OPENING FILE");
    return;
  }
  std::string record;
  std::size_t cut_length = 0;
  int status = 0;
  while ((status = unit_read_text(unit, record, &cut_length)) == 0) {
    msg_text(kMsgMessage, record.substr(0, kMsgWidth));
    if (cut_length > 0) msg_text(kMsgError, msg_line_cut_text(cut_length));
  }
  if (status > 0) msg_text(kMsgMessage, "ERROR OCCURRED IN READING FILE");
  unit_close(unit, false);
}

bool switch_get_overwrite() { return g_files.overwrite; }
void switch_set_overwrite(int32_t value) { g_files.overwrite = value != 0; }

std::vector<std::string> file_name_report(std::string_view head, std::string_view name, int field,
                                          std::string_view tail, bool head_alone) {
  std::string padded(name.substr(0, std::min<size_t>(name.size(), kFileNameLength)));
  padded.resize(kFileNameLength, ' ');
  const int length = static_cast<int>(str_trimmed(padded).size());
  if (length <= field)
    return {std::string(head) + padded.substr(0, field) + std::string(tail)};
  std::vector<std::string> lines;
  if (head_alone) {
    lines.push_back(std::string(head));
    lines.push_back(padded.substr(0, 70));
  } else {
    lines.push_back(std::string(head) + padded.substr(0, 70));
  }
  lines.push_back(padded.substr(70, 80));
  lines.push_back(padded.substr(150, 80));
  lines.push_back(padded.substr(230, 26) + std::string(tail));
  return lines;
}

std::vector<std::string> file_write_failure_report(std::string_view name) {
  return file_name_report("+++ERROR IN WRITING FILE: ", name, 45, "+++", true);
}

void file_write_report(int kind, const std::vector<std::string>& lines) {
  int n = 0;
  for (const std::string& line : lines) {
    msg_put(++n, line);
    if (n == kMsgLineCount) {
      msg_write(kind, n);
      n = 0;
    }
  }
  if (n > 0) msg_write(kind, n);
}
