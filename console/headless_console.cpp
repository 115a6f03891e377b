#include "console/headless_console.h"

#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string_view>
#include <utility>

#include "bridge/core_calls.h"
#include "bridge/core_entry.h"

namespace {
constexpr std::string_view kUnwindText = "ret#ret#ret#ret#ret#";

// The next line of the input without its line end and trailing blanks, as
// the core's own line reader reads a file: a line's worth is kept and the
// rest passed over up to the line end; the line's length in the input is
// kept too (the bridge reports a line longer than the core takes with it).
// Input that is not a regular file and runs past kCoreLineDiscard
// characters without a line end is no text (a device without end), as the
// core's reader takes it in a command file: `endless` is set and the input
// ends there.
bool read_input_line(std::istream& in, bool regular, HeadlessConsole::InputLine& line, bool& endless) {
  line.text.clear();
  endless = false;
  std::size_t length = 0;
  int c = 0, last = 0;
  bool any = false;
  while ((c = in.get()) != std::char_traits<char>::eof()) {
    any = true;
    if (c == '\n') break;
    if (length <= kCoreLineCapacity) line.text.push_back(static_cast<char>(c));
    ++length;
    last = c;
    if (!regular && length > kCoreLineDiscard) {
      endless = true;
      return false;
    }
  }
  if (!any) return false;
  std::string& text = line.text;
  while (!text.empty() && (text.back() == '\r' || text.back() == ' ')) text.pop_back();
  if (text.size() > kCoreLineCapacity) text.resize(kCoreLineCapacity);
  line.length = std::max(text.size(), last == '\r' ? length - 1 : length);
  return true;
}
// Whether the core can open `path` as a command file: the name it gets
// (the path's first 256 characters, trailing blanks off; "nul" is the null
// device) names a readable regular file, or the null device.  A FIFO, a
// socket or another device the core refuses, as it refuses a folder: a
// FIFO without a writer would wait for ever, a device without end give
// lines for ever.  Nothing is opened here.
bool command_file_readable(std::string path) {
  if (path.size() > kCoreLineCapacity) path.resize(kCoreLineCapacity);
  while (!path.empty() && path.back() == ' ') path.pop_back();
  if (strcasecmp(path.c_str(), "nul") == 0) return true;
  struct stat info, null_device;
  if (::stat(path.c_str(), &info) != 0 || ::access(path.c_str(), R_OK) != 0) return false;
  return S_ISREG(info.st_mode) ||
         (S_ISCHR(info.st_mode) && ::stat("/dev/null", &null_device) == 0 && info.st_rdev == null_device.st_rdev);
}
}  // namespace

HeadlessConsole& headless_console() {
  static HeadlessConsole console;
  return console;
}

void HeadlessConsole::write(const std::string& text) {
  std::ostream& out = output_ ? *output_ : std::cout;
  if (!open_line_.empty()) {
    out << open_line_ << '\n';
    open_line_.clear();
  }
  out << text << '\n';
  out.flush();
  if (out) return;
  const int error = errno;
  out.clear();
  note_output_failure(error);
}

void HeadlessConsole::note_output_failure(int error) {
  // Standard output cannot take the run's lines (a full disk or device):
  // said once, and the run goes on to write its files.
  if (output_failed_) return;
  output_failed_ = true;
  report_write_failure("standard output", std::strerror(error != 0 ? error : EIO));
}

void HeadlessConsole::report_write_failure(const std::string& name, const std::string& reason) {
  write_failed_ = true;
  std::ostream& errors = errors_ ? *errors_ : std::cerr;
  errors << "tavro-core: cannot write " << name << ": " << reason << '\n';
  errors.flush();
}

void HeadlessConsole::report_read_failure(const std::string& name, const std::string& reason) {
  read_failed_ = true;
  std::ostream& errors = errors_ ? *errors_ : std::cerr;
  errors << "tavro-core: cannot read " << name << ": " << reason << '\n';
  errors.flush();
}

void HeadlessConsole::set_line_source(LineSource source) {
  line_source_ = source;
  script_position_ = 0;
}

void HeadlessConsole::update_line_source() {
  if (line_source_ == kContext && script_position_ >= context_.size())
    set_line_source(kUser);
  else if (line_source_ == kUnwind && !core_running_)
    set_line_source(kUser);
  else if (line_source_ == kUser && startup_run_)
    set_line_source(kUnwind);
}

std::string HeadlessConsole::next_piece(const std::string& text) {
  if (script_position_ >= text.size()) {
    script_position_ = text.size() + 1;
    return {};
  }
  const std::size_t end = text.find('#', script_position_);
  const std::size_t stop = end == std::string::npos ? text.size() : end;
  std::string piece = text.substr(script_position_, stop - script_position_);
  script_position_ = stop + 1;
  return piece;
}

std::string HeadlessConsole::read_line_for_core() {
  InputLine line = next_line_for_core();
  incoming_length_ = std::max(line.text.size(), line.length);
  return std::move(line.text);
}

HeadlessConsole::InputLine HeadlessConsole::next_line_for_core() {
  update_line_source();
  switch (line_source_) {
    case kContext:
      return {next_piece(context_)};
    case kUnwind:
      // Unwinding answers every question with "ret"; a question that still
      // asks once those are spent would ask forever: the run ends as at the
      // end of input.
      if (script_position_ > kUnwindText.size()) quit_requested_ = true;
      return {next_piece(std::string(kUnwindText))};
    case kUser:
      break;
  }
  if (!pending_.empty()) {
    InputLine line = pending_.front();
    pending_.erase(pending_.begin());
    return line;
  }
  // The user's next line; a running command file never waits for one.
  InputLine line;
  if (!running_file_ && input_ && !input_ended_ && read_user_line(line)) return line;
  if (!running_file_) {
    // The end of the input ends the run as STOP does.
    input_ended_ = true;
    quit_requested_ = true;
  }
  set_line_source(kUnwind);
  return {};
}

bool HeadlessConsole::read_user_line(InputLine& line) {
  bool endless = false;
  if (!read_input_line(*input_, input_regular_, line, endless)) {
    if (endless) {
      // What follows would be more of the same: the input ends here.
      input_ended_ = true;
      show_error("A line of standard input runs past " + std::to_string(kCoreLineDiscard) +
                 " characters without its end: the input is no text and is not read further.");
    }
    return false;
  }
  // A byte-order mark that an editor put before the first line is no text.
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (!std::exchange(input_started_, true) && line.text.starts_with(kByteOrderMark)) {
    line.text.erase(0, kByteOrderMark.size());
    line.length -= kByteOrderMark.size();
  }
  return true;
}

void HeadlessConsole::set_context(std::string text) { context_ = std::move(text); }

void HeadlessConsole::add_line(const std::string& text) { write(text); }

void HeadlessConsole::add_core_line(const std::string& text) {
  if (line_source_ == kUser) write(text);
}

void HeadlessConsole::add_error_line(const std::string& text) { write(text); }

void HeadlessConsole::put_char(int code) {
  if (code == 13 || code == 10) {
    if (!open_line_.empty()) {
      std::ostream& out = output_ ? *output_ : std::cout;
      out << open_line_ << '\n';
      out.flush();
      open_line_.clear();
    }
    return;
  }
  open_line_.push_back(static_cast<char>(code & 0xff));
}

void HeadlessConsole::show_error(const std::string& text) {
  std::istringstream lines(text);
  std::string line;
  bool first = true;
  while (std::getline(lines, line)) {
    write((first ? "Error: " : "       ") + line);
    first = false;
  }
  if (first) write("Error:");
}

void HeadlessConsole::fatal_error(const std::string& text) {
  // A run without a window: the text goes to standard output only.
  write(text);
  exit_code_ = kExitFatal;
  request_quit();
}

void HeadlessConsole::out_of_memory() {
  std::ostream& errors = errors_ ? *errors_ : std::cerr;
  errors << "tavro-core: out of memory: storage the run needs cannot be had; the run ends\n";
  errors.flush();
  fatal_error("+++NO MEMORY AVAILABLE TO COMPLETE ACTION: THE RUN ENDS+++");
}

void HeadlessConsole::request_quit() {
  quit_requested_ = true;
  set_line_source(kUnwind);
}

void HeadlessConsole::send_run_file_name() {
  std::string path = run_file_path_;
  if (path.size() > 256) {
    show_error("The text is longer than 256 characters (" + std::to_string(path.size()) +
               ")\n\n" + path + "\n\nand was truncated to:\n\n" + path.substr(0, 256));
    path.resize(256);
  }
  int32_t ints[256];
  for (std::size_t i = 0; i < path.size(); ++i) ints[i] = static_cast<signed char>(path[i]);
  core_set_file_name(ints, static_cast<int>(path.size()));
}

void HeadlessConsole::set_flag(int bit, bool on) {
  if (bit >= 0 && bit < 5) flags_[bit] = on;
}

bool HeadlessConsole::flag(int bit) const { return bit >= 0 && bit < 5 && flags_[bit]; }

bool HeadlessConsole::tool_has_point() {
  if (has_pick_) return true;
  update_line_source();
  if (line_source_ != kUser || running_file_) return false;
  InputLine line;
  if (!pending_.empty()) {
    line = pending_.front();
    pending_.erase(pending_.begin());
  } else if (input_ && !input_ended_ && read_user_line(line)) {
  } else {
    return false;
  }
  std::istringstream fields(line.text);
  double x = 0.0, y = 0.0;
  std::string rest;
  if (fields >> x >> y && !(fields >> rest)) {
    has_pick_ = true;
    pick_x_ = static_cast<float>(x);
    pick_y_ = static_cast<float>(y);
    return true;
  }
  pending_.insert(pending_.begin(), line);
  return false;
}

bool HeadlessConsole::take_picked_point(float& x, float& y) {
  if (!has_pick_) return false;
  x = pick_x_;
  y = pick_y_;
  has_pick_ = false;
  return true;
}

void HeadlessConsole::run_core(bool initialise, bool startup) {
  core_running_ = true;
  core_run_main(initialise, startup);
  core_running_ = false;
  if (line_source_ == kUnwind) set_line_source(kUser);
}

void HeadlessConsole::init_core() {
  set_line_source(kUser);
  run_core(true, false);
}

void HeadlessConsole::startup_run() {
  set_line_source(kUser);
  startup_run_ = true;
  run_core(false, true);
  startup_run_ = false;
}

void HeadlessConsole::run_file(const std::string& name) {
  file_error_count_ = 0;
  std::ostream& errors = errors_ ? *errors_ : std::cerr;
  // A name the core cannot give to the file system as it stands: nothing
  // after it runs.
  const auto refuse = [&](const std::string& why) {
    errors << "tavro-core: " << why << '\n';
    errors.flush();
    if (exit_code_ == 0) exit_code_ = kExitFileNotOpened;
    request_quit();
  };
  if (name.empty()) return refuse("the name of a command file is empty");
  // The core's file names end with their last character that is not a
  // blank: a name ending in a blank would open another file.
  if (name.back() == ' ') return refuse("the name of a command file ends with a blank: '" + name + "'");
  // A path longer than a file name cannot be opened as it is: a file named
  // by its first characters would run in its place.
  if (name.size() > kCoreLineCapacity)
    return refuse("the path of a command file is longer than " + std::to_string(kCoreLineCapacity) + " characters (" +
                  std::to_string(name.size()) + "): " + name);
  // A name the core takes for its console stands for the file of that name
  // in the working folder.
  const std::string path = core_file_name_is_console(name) && name.find('/') == std::string::npos ? "./" + name : name;
  const bool readable = command_file_readable(path);
  pending_.push_back({core_run_file_line(path)});
  set_line_source(kUser);
  run_file_path_ = path;
  running_file_ = true;
  run_core(false, false);
  running_file_ = false;
  pending_.clear();
  // The desktop's box after a file with errors, as one line: the count
  // (one for each line of the file that met errors) and the file's name;
  // the lines framed by "+++" above say what failed.
  if (file_error_count_ > 0) {
    const std::size_t slash = path.find_last_of('/');
    show_error(std::to_string(file_error_count_) + " error(s) occured while opening file: " +
               (slash == std::string::npos ? path : path.substr(slash + 1)));
  }
  // The core has said why it could not open the file; nothing after it
  // runs, on a model that lacks what the file would have built.
  if (!readable) {
    if (exit_code_ == 0) exit_code_ = kExitFileNotOpened;
    request_quit();
  }
}

void HeadlessConsole::run_input() {
  set_line_source(kUser);
  run_core(false, false);
}

void HeadlessConsole::reset_session() {
  quit_requested_ = false;
  input_ended_ = false;
  exit_code_ = kExitNormal;
  write_failed_ = false;
  read_failed_ = false;
  output_failed_ = false;
  pending_.clear();
  has_pick_ = false;
  auto_doublets = true;
  doublet_order = 6;
  doublet_overspec = 4;
  set_line_source(kUser);
}
