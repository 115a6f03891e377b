#include "command/messages.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "bridge/gui.h"
#include "command/command_line.h"
#include "command/console_device.h"
#include "command/fortran_format.h"
#include "command/parallel.h"
#include "command/switch_command.h"
#include "command/units.h"

namespace {

constexpr int kBoxLength = 1000;

struct MessageState {
  int unit_table[kUnitTableSize + 1];
  // progress display
  int dots = 0;
  int steps = 0;
  char number[4];
  char box[kBoxLength];
  // the line last read, as it was read (tokenizing compacts the line in
  // place), and a line put back: the next read from the same unit takes
  // it again
  std::string last_read;
  bool line_put_back = false;
  int put_back_unit = 0;
  std::string put_back;
  // an error was counted for the line last read (msg_write kind 3)
  bool error_counted = false;
  // run before each command line is read (msg_before_read)
  void (*before_read)() = nullptr;
} g_msg;

void init_unit_table(int* t) {
  std::fill(t, t + kUnitTableSize + 1, 0);
  t[kUtInput] = 45;
  t[kUtMessage] = t[kUtError] = t[kUtOutput] = 46;
  t[5] = 8, t[6] = 9, t[7] = 10;
  t[kUtEchoInput] = 11, t[kUtEchoMessage] = 12, t[kUtEchoError] = 13, t[kUtEchoOutput] = 14;
  t[kUtLog] = 17;
  for (int i = 0; i < kTempUnitCount; ++i) t[kUtTemp + i] = 21 + i;
  t[kUtLevel] = 1;
  for (int i = 0; i < kMaxNestingLevels; ++i) t[kUtLevelUnit + i] = 31 + i;
  t[kUtMessagesShown] = t[kUtErrorsShown] = t[kUtOutputShown] = -1;
  const int channels[] = {kChanInput, kChanMessage, kChanError, kChanOutput, kChanEchoInput,
                          kChanEchoMessage, kChanEchoError, kChanEchoOutput, kChanLog};
  for (int i = 0; i < 9; ++i) t[kUtChannel + i] = channels[i];
  t[kUtConsoleInput] = 45;
  t[kUtConsoleOutput] = 46;
}

struct Init {
  Init() {
    init_unit_table(g_msg.unit_table);
    std::memset(g_msg.number, ' ', sizeof g_msg.number);
  }
} g_init;

// The message buffer: each thread puts its lines into its own, so that a
// field function on any thread of a parallel pass can write a message
// (msg_write queues it for the end of the pass).
struct Lines {
  char text[kMsgLineCount][kMsgWidth];
  Lines() { std::memset(text, ' ', sizeof text); }
};

char (&lines())[kMsgLineCount][kMsgWidth] {
  static thread_local Lines buffer;
  return buffer.text;
}

// Inside a parallel pass: lines 1..n go to the calling thread's queue and
// `write` writes them again after the pass, in task order; true when so.
template <typename Write>
bool deferred(int n, Write write) {
  if (!par_in_pass()) return false;
  std::vector<std::string> copy;
  for (int i = 0; i < n; ++i) copy.emplace_back(lines()[i], kMsgWidth);
  par_serial([copy = std::move(copy), write] {
    for (std::size_t i = 0; i < copy.size(); ++i) msg_put(static_cast<int>(i) + 1, copy[i]);
    write(static_cast<int>(copy.size()));
  });
  msg_clear();
  return true;
}

bool flag(int i) { return (g_msg.unit_table[i] & 1) != 0; }

void write_lines(int kind, int unit, int n) {
  for (int i = 0; i < n; ++i) file_write_line(kind, unit, lines()[i], kMsgWritten);
}

void log_lines(int kind, int n) {
  if (flag(kUtLogOn)) write_lines(kind, g_msg.unit_table[kUtLog], n);
}

constexpr int kChannelEntries[] = {kUtMessage,     kUtError,     kUtOutput,     kUtEchoInput,
                                   kUtEchoMessage, kUtEchoError, kUtEchoOutput, kUtLog};

// The channels' files whose last writes failed are reported, once each,
// after the lines that met the failure.
void report_channel_failures() {
  for (int entry : kChannelEntries) file_report_failure(g_msg.unit_table[entry]);
}

// What the channels wrote goes to the disk before the next command line is
// read: a file keeps up with the commands, and a failure shows with the
// command whose lines met it, not only when a buffer fills or at the end.
void flush_channels() {
  for (int entry : kChannelEntries) unit_flush(g_msg.unit_table[entry]);
  report_channel_failures();
}

void error_box(int n) {
  std::memset(g_msg.box, ' ', kBoxLength);
  for (int i = 0; i < n; ++i) msg_box_append(g_msg.box, lines()[i], kBoxLength, kMsgWidth);
  gui_show_error(std::string_view(g_msg.box, kBoxLength));
}

void read_line() {
  flush_channels();
  if (g_msg.before_read) g_msg.before_read();
  // The errors of the lines up to here have been counted: the front end
  // counts one for each line that met any (a refused command and the
  // lines that say why are one error).
  g_msg.error_counted = false;
  if (std::exchange(g_msg.line_put_back, false) && g_msg.put_back_unit == g_msg.unit_table[kUtInput]) {
    // Read and echoed once already: it only runs now, as it was written.
    cmd_set_input_line(g_msg.put_back);
    g_msg.last_read = g_msg.put_back;
    std::memcpy(lines()[0], cmd_input_line(), kMsgWidth);
    msg_clear();
    return;
  }
  const int input = g_msg.unit_table[kUtInput];
  const bool console = file_unit_is_console(input);
  char* line = cmd_input_line();
  bool end_of_file = false;
  std::size_t refused_length = 0;
  if (gui_is_present() && console) {
    READGUIALINE(line, kLineLength);
  } else {
    std::string record;
    std::size_t cut_length = 0;
    if (unit_read_text(input, record, &cut_length, true) != 0) {
      end_of_file = true;
    } else {
      // A line longer than a command line is never acted on cut short: it
      // is shown, refused, and read as an empty line.
      refused_length = cut_length > 0 ? cut_length : record.size();
      if (refused_length <= static_cast<std::size_t>(kLineLength)) refused_length = 0;
      cmd_set_input_line(record);
    }
  }
  if (end_of_file) {
    msg_clear();
    cmd_set_input_line("RET");
    g_msg.last_read = "RET";
    if (!gui_quit_requested()) {
      std::fputs(" +++END OF FILE ENCOUNTERED; CONTROL TRANSFERRED TO KEYBOARD+++\n\n"
                 "  +++INPUT DATA HAVE BEEN READ INCOMPLETELY AND/OR SKIPPED.+++\n\n",
                 stdout);
      std::fflush(stdout);
    }
    switch_close_input();
    return;
  }
  g_msg.last_read.assign(line, kLineLength);
  std::memcpy(lines()[0], line, kMsgWidth);
  if (!gui_is_one_shot()) {
    if (console) file_write_line(kMsgRead, g_msg.unit_table[kUtMessage], lines()[0], kMsgWritten);
    if (flag(kUtEchoInputOn)) file_write_line(kMsgRead, g_msg.unit_table[kUtEchoInput], lines()[0], kMsgWritten);
    if (flag(kUtLogOn)) file_write_line(kMsgRead, g_msg.unit_table[kUtLog], lines()[0], kMsgWritten);
  }
  msg_clear();
  if (refused_length > 0) {
    msg_text(kMsgError, msg_line_refused_text(refused_length));
    cmd_set_input_line("");
    g_msg.last_read.clear();
  }
}

}  // namespace

int& unit_table(int i) {
  static int dummy = 0;
  if (i < 1 || i > kUnitTableSize) return dummy = 0;
  return g_msg.unit_table[i];
}

bool unit_table_flag(int i) { return i >= 1 && i <= kUnitTableSize && flag(i); }

void unit_table_set_flag(int i, bool on) {
  if (i >= 1 && i <= kUnitTableSize) g_msg.unit_table[i] = on ? -1 : 0;
}

void unit_table_reset() { init_unit_table(g_msg.unit_table); }

char* msg_line(int i) { return lines()[std::clamp(i, 1, kMsgLineCount) - 1]; }

void msg_put(int i, std::string_view text) {
  char* line = msg_line(i);
  std::memset(line, ' ', kMsgWidth);
  std::memcpy(line, text.data(), std::min<size_t>(text.size(), kMsgWidth));
}

void msg_unread_line() {
  g_msg.put_back = g_msg.last_read;
  g_msg.put_back_unit = g_msg.unit_table[kUtInput];
  g_msg.line_put_back = true;
}

void msg_forget_put_back() {
  g_msg.line_put_back = false;
  g_msg.error_counted = false;
}

void msg_clear() { std::memset(lines(), ' ', sizeof(Lines::text)); }

void msg_write(int kind, int n) {
  n = std::clamp(n, 0, kMsgLineCount);
  if (deferred(n, [kind](int lines) { msg_write(kind, lines); })) return;
  switch (kind) {
    case kMsgMessage:
      if (!gui_is_one_shot()) {
        if (flag(kUtMessagesShown)) {
          write_lines(kind, g_msg.unit_table[kUtMessage], n);
          if (flag(kUtEchoMessageOn)) write_lines(kind, g_msg.unit_table[kUtEchoMessage], n);
        }
        log_lines(kind, n);
      }
      break;
    case kMsgError:
      if (flag(kUtErrorsShown)) {
        if (!std::exchange(g_msg.error_counted, true)) gui_count_error();
        write_lines(kind, g_msg.unit_table[kUtError], n);
        if (flag(kUtEchoErrorOn)) write_lines(kind, g_msg.unit_table[kUtEchoError], n);
        if (gui_batch_running() & 1) error_box(n);
      }
      log_lines(kind, n);
      break;
    case kMsgOutput:
      if (flag(kUtOutputShown)) {
        write_lines(kind, g_msg.unit_table[kUtOutput], n);
        if (flag(kUtEchoOutputOn)) write_lines(kind, g_msg.unit_table[kUtEchoOutput], n);
      }
      log_lines(kind, n);
      break;
    default:
      read_line();
      report_channel_failures();
      return;
  }
  msg_clear();
  report_channel_failures();
}

void msg_write_output(int kind, int n) {
  n = std::clamp(n, 0, kMsgLineCount);
  if (deferred(n, [kind](int lines) { msg_write_output(kind, lines); })) return;
  if (flag(kUtOutputShown)) {
    write_lines(kind, g_msg.unit_table[kUtOutput], n);
    if (flag(kUtEchoOutputOn)) write_lines(kind, g_msg.unit_table[kUtEchoOutput], n);
  }
  log_lines(kind, n);
  msg_clear();
  report_channel_failures();
}

void msg_read_line() {
  read_line();
  report_channel_failures();
}

std::string msg_line_cut_text(std::size_t length) {
  return "+++LINE LONGER THAN " + std::to_string(kUnitTextMax) + " CHARACTERS (" + std::to_string(length) +
         "); THE REST OF IT IS IGNORED+++";
}

std::string msg_line_refused_text(std::size_t length) {
  return "+++LINE LONGER THAN " + std::to_string(kLineLength) + " CHARACTERS (" + std::to_string(length) +
         "); IT IS IGNORED+++";
}

void msg_text(int kind, std::string_view text) {
  msg_put(1, text);
  msg_write(kind, 1);
}

void SETLU(const int* list) {
  for (int i = 0; i < 17 && list[i] >= 0; ++i) g_msg.unit_table[i + 1] = list[i];
  for (int entry : {kUtInput, kUtMessage, kUtError, kUtOutput}) {
    int status = 0;
    file_console_open(g_msg.unit_table[entry], status);
    if (status != 0) {
      msg_text(kMsgError, "ERROR IN OPENING FILE IN SETLU; ERROR NR= " + fmt_i(status, 6));
      return;
    }
  }
}

void msg_page() {
  if (file_output_is_console() && !gui_is_present()) {
    msg_text(kMsgMessage, "PLEASE PRESS ENTER FOR CONTINUED DISPLAY");
    msg_write(kMsgRead, 1);
  }
}

void msg_progress_begin(bool& flag_out) {
  flag_out = gui_is_present() ? gui_return_zero() != 0 : false;
  g_msg.dots = 0;
  g_msg.steps = 0;
  std::memset(g_msg.number, ' ', sizeof g_msg.number);
  msg_new_line();
}

void msg_progress_reset() {
  g_msg.dots = 0;
  g_msg.steps = 0;
}

void msg_progress_dot(int dots_per_line) {
  if (gui_is_present()) {
    if (g_msg.steps == 0) msg_new_line();
    gui_keep_alive();
  }
  const std::string number = fmt_i(g_msg.steps, 4);
  std::memcpy(g_msg.number, number.data(), 4);
  auto put_number = [] {
    for (char c : g_msg.number) msg_put_char(c);
    msg_put_char(' ');
  };
  if (g_msg.dots == 0) put_number();
  ++g_msg.dots;
  ++g_msg.steps;
  if (g_msg.dots > dots_per_line) {
    g_msg.dots = 1;
    msg_new_line();
    put_number();
  }
  msg_put_char('.');
}

bool msg_box_append(char* box, const char* line, int box_length, int line_length) {
  int end = box_length;  // 0-based index of the blank that ends the text
  for (int i = 0; i < box_length; ++i) {
    if (box[i] != ' ') continue;
    const int look = std::min(10, box_length - i - 1);
    bool run = true;
    for (int k = 1; k <= look && run; ++k) run = box[i + k] == ' ';
    if (run) {
      end = i;
      break;
    }
  }
  const int start = end + 1;
  if (line_length < 0 || start + line_length > box_length) return false;
  std::memcpy(box + start, line, line_length);
  return true;
}

void msg_before_read(void (*action)()) { g_msg.before_read = action; }
