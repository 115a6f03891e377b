// Text exchange between the core and its front end.
#include <algorithm>
#include <string>

#include "bridge/frontend.h"
#include "bridge/gui.h"

namespace {

// Message texts that cross to the front end (boxes, the fatal stop, model
// lines, standard output) are converted with this capacity.
constexpr int kMessageCapacity = 1000;

struct IntText {
  int32_t ints[kMessageCapacity];
  int n = kMessageCapacity;
};

// The length of `text` without its trailing blank run: the text ends at the
// first blank that is followed by ten more blanks (fewer near the end); that
// blank is kept, so "ABC" and 77 blanks keeps "ABC ".
int kept_length(std::string_view text, int n) {
  for (int i = 0; i < n; ++i) {
    if (text[i] != ' ') continue;
    const int look = std::min(10, n - i - 1);
    bool run = true;
    for (int k = 1; k <= look && run; ++k) run = text[i + k] == ' ';
    if (run) return i + 1;
  }
  return n;
}

IntText convert(std::string_view text) {
  IntText t;
  CONVERTASTRINGTOISTRING(text, t.ints, t.n);
  return t;
}

}  // namespace

void CONVERTASTRINGTOISTRING(std::string_view text, int32_t* ints, int& n) {
  const int capacity = n;
  n = static_cast<int>(text.size());
  if (capacity < n) {
    gui_show_error("+++ ISTRING < ASTRING IN CONVERTASTRINGTOISTRING +++");
    n = capacity;
  }
  n = kept_length(text, n);
  for (int i = 0; i < n; ++i) ints[i] = static_cast<unsigned char>(text[i]);
}

void chars_to_ints(const char* text, int32_t* ints, int n) {
  for (int i = 0; i < n; ++i) ints[i] = static_cast<unsigned char>(text[i]);
}

void chars_from_ints(const int32_t* ints, char* text, int n) {
  for (int i = 0; i < n; ++i) text[i] = static_cast<char>(ints[i] & 0xff);
}

void READGUIALINE(char* line, int length) {
  if (length != 80) {
    std::string msg = "ALINE length not consistent with ILINE in READGUIALINE: ILINE length = " +
                      std::to_string(length);
    gui_fatal_error(msg);
    // Leave the caller's line as blanks, within its own length.
    std::fill(line, line + std::max(0, std::min(length, 80)), ' ');
    return;
  }
  int32_t ints[80];
  int n = 80;
  fe_read_line(ints, n);
  n = std::clamp(n, 0, 80);
  chars_from_ints(ints, line, n);
  std::fill(line + n, line + 80, ' ');
}

void gui_set_reentry_text(std::string_view text) {
  int32_t ints[256];
  int n = static_cast<int>(std::min<std::size_t>(text.size(), 256));
  chars_to_ints(text.data(), ints, n);
  fe_set_reentry_text(ints, n);
}

void gui_console_write_string(const int32_t* text, int n) { fe_console_write_string(text, n); }
void gui_console_write_error(const int32_t* text, int n) { fe_console_write_error(text, n); }
void gui_console_put_char(int code) { fe_console_put_char(code); }
void gui_console_clear() { fe_console_clear(); }

void gui_show_error(std::string_view text) {
  // Converted without the capacity report, which would call back here.
  int32_t ints[kMessageCapacity];
  int n = static_cast<int>(std::min<std::size_t>(text.size(), kMessageCapacity));
  const int end = kept_length(text, n);
  chars_to_ints(text.data(), ints, end);
  fe_show_error(ints, end);
}

void gui_fatal_error(std::string_view text) {
  std::string_view t = text;
  while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
  IntText it = convert(t);
  while (it.n > 0 && it.ints[it.n - 1] == ' ') --it.n;
  fe_fatal_error(it.ints, it.n);
}

void gui_write_model_line(std::string_view text) {
  IntText it = convert(text);
  fe_write_model_line(it.ints, it.n);
}

void gui_discard_text(std::string_view text) { (void)convert(text); }

namespace {
// A name of up to a file name's worth and a reason of one line, handed to
// the front end's entry `tell`.
void tell_file_failure(void (*tell)(const int32_t*, int, const int32_t*, int), std::string_view name,
                       std::string_view reason) {
  int32_t name_ints[kMessageCapacity];
  int32_t reason_ints[kMessageCapacity];
  const int n = static_cast<int>(std::min<std::size_t>(name.size(), kMessageCapacity));
  const int m = static_cast<int>(std::min<std::size_t>(reason.size(), kMessageCapacity));
  chars_to_ints(name.data(), name_ints, n);
  chars_to_ints(reason.data(), reason_ints, m);
  tell(name_ints, n, reason_ints, m);
}
}  // namespace

void gui_write_failed(std::string_view name, std::string_view reason) { tell_file_failure(fe_write_failed, name, reason); }

void gui_read_failed(std::string_view name, std::string_view reason) { tell_file_failure(fe_read_failed, name, reason); }

bool gui_parse_real(std::string_view text, double& value) {
  int32_t ints[80];
  int n = static_cast<int>(std::min<std::size_t>(text.size(), 80));
  chars_to_ints(text.data(), ints, n);
  if (!fe_parse_real(ints, n, value)) {
    value = 0.0;
    return false;
  }
  return true;
}

void gui_send_run_file_name() { fe_send_run_file_name(); }
int gui_is_one_shot() { return fe_is_one_shot(); }
bool gui_lines_typed() { return fe_lines_typed(); }
bool gui_is_running_file() { return fe_is_running_file(); }
bool gui_is_present() { return true; }
bool gui_quit_requested() { return fe_quit_requested(); }
int gui_batch_running() { return fe_batch_running(); }
void gui_count_error() { fe_count_error(); }
