#include "command/console_device.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

#include "bridge/gui.h"
#include "command/files.h"
#include "command/messages.h"
#include "command/units.h"

bool file_name_is_console(std::string_view name) {
  int t = static_cast<int>(name.size());
  while (t > 0 && name[t - 1] == ' ') --t;
  if (t < 3) return false;
  static constexpr std::string_view upper_form = "CONtmpX";
  static constexpr std::string_view lower_form = "contmpx";
  if (t <= 6) {
    std::string_view n = name.substr(0, t);
    return n == upper_form.substr(0, t) || n == lower_form.substr(0, t);
  }
  // Characters t-6 .. t-1 (1-based) are the six before the last.
  std::string_view six = name.substr(t - 7, 6);
  return six == "CONtmp" || six == "contmp";
}

bool file_unit_is_console(int unit) {
  return unit_is_open(unit) && file_name_is_console(unit_name(unit));
}

bool file_output_is_console() { return file_unit_is_console(unit_table(kUtOutput)); }

// Printer and serial device names (PRN, LPT1, COM1, AUX) are ordinary file
// names on this host: no unit writes to such a device.
bool file_unit_is_device(int) { return false; }

void file_console_open(int unit, int& status) {
  if (unit_is_open(unit)) return;
  // The console's files are scratch files of the run; without a folder
  // for them nothing is lost, as nothing is stored in them.
  for (int k = 1; k <= 9; ++k) {
    status = unit_open_scratch(unit, "CONtmp" + std::to_string(k), UnitForm::formatted, UnitStatus::unknown, true);
    if (status == 0) return;
  }
}

void file_console_close() {
  unit_close(unit_table(kUtConsoleInput), true);
  unit_close(unit_table(kUtConsoleOutput), true);
}

void getconsolename(char* text, int length) {
  std::fill(text, text + std::max(0, length), ' ');
  if (length >= 7) {
    std::copy_n("CONtmpX", 7, text);
  } else {
    std::puts("getconsolename failed -- passed string too small");
  }
}

namespace {

void write_record(int unit, const char* text, int n) {
  std::string record;
  if (file_unit_is_device(unit)) record += ' ';
  record.append(text, n);
  unit_write_text(unit, record);
}

}  // namespace

void file_write_line(int kind, int unit, const char* text, int length) {
  int n = length;
  while (n > 0 && text[n - 1] == ' ') --n;
  const bool console = file_unit_is_console(unit) && gui_is_present();
  if (n == 0) {
    if (console) {
      const int32_t blank = ' ';
      gui_console_write_string(&blank, 1);
    } else {
      write_record(unit, " ", 1);
    }
    return;
  }
  if (console) {
    int32_t ints[kMsgWidth + 256];
    n = std::min(n, static_cast<int>(sizeof ints / sizeof ints[0]));
    chars_to_ints(text, ints, n);
    if (kind == kMsgError)
      gui_console_write_error(ints, n);
    else
      gui_console_write_string(ints, n);
    return;
  }
  write_record(unit, text, n);
}

void file_report_failure(int unit) {
  if (!unit_take_failure(unit)) return;
  const std::vector<std::string> lines = file_write_failure_report(unit_name(unit));
  file_write_report(kMsgError, lines);
  // An error channel whose own file fails cannot take the report.
  const int console = unit_table(kUtConsoleOutput);
  if (unit_failed(unit_table(kUtError)) && file_unit_is_console(console))
    for (const std::string& line : lines) file_write_line(kMsgError, console, line.data(), static_cast<int>(line.size()));
}

void msg_put_char(char c) { gui_console_put_char(static_cast<unsigned char>(c)); }

void msg_new_line() { gui_console_put_char(13); }
