// The console program's front end: the command console that feeds the core
// its lines and shows what it writes, without a window.
//
// It answers every front-end entry of the bridge.  Lines for the core come
// from three sources, as in the desktop console: the stored re-entry path
// (0), the unwind text "ret" x 5 (1) and the user's lines (2), here read
// from an input stream.  The end of that stream ends the run as STOP does:
// the console asks to quit and unwinds the core with "ret" lines, so no
// question waits for an answer that cannot come.
//
// Output lines of the core go to an output stream, one per line; error
// boxes are written as lines that begin with "Error: ".
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

// Exit statuses of the console program: a normal end, a fatal stop, a bad
// option, a command file named on the command line that cannot be opened
// (or whose name no file system call can take as it stands), or a file
// that a command of a command file was to read (the command given up), a
// run in which a write failed (a file the core makes, a scratch file, or
// standard output).  A run that a signal ends ends as that signal ends a program.
inline constexpr int kExitNormal = 0;
inline constexpr int kExitFatal = 1;
inline constexpr int kExitBadOption = 2;
inline constexpr int kExitFileNotOpened = 3;
inline constexpr int kExitWriteFailed = 4;

class HeadlessConsole {
 public:
  enum LineSource { kContext = 0, kUnwind = 1, kUser = 2 };

  // The user's lines; a UTF-8 byte-order mark before its first line is
  // passed over.  Input that is not a regular file (a pipe, a terminal, a
  // device) ends at a line that runs past kUnitTextDiscard characters
  // without its end; a regular file has an end, and such a line in it is
  // passed over whole, as in a command file.
  void set_input(std::istream* in, bool regular_file = false) {
    input_ = in;
    input_regular_ = regular_file;
    input_started_ = false;
  }
  // Whether a user types the lines one by one (a terminal): a question is
  // then asked again after an answer refused, as at the desktop console.
  void set_typed(bool typed) { typed_ = typed; }
  bool lines_typed() const { return typed_; }
  void set_output(std::ostream* out) { output_ = out; }
  // Where the console tells of writes that failed (standard error).
  void set_error_output(std::ostream* errors) { errors_ = errors; }

  // Core entry points, as the desktop console runs them.
  void init_core();                          // mode 1
  void startup_run();                        // mode 2: "Initaem.dat", then the loop
  // Runs the command file `name` as the desktop console runs one: the line
  // of core_run_file_line, the name handed over whole (a name the core
  // keeps for its console as "./" and the name).  A file that cannot be
  // opened ends the run with kExitFileNotOpened once the core has reported
  // it; so does, with the reason on the error stream and nothing run, a
  // name the core cannot give the file system as it stands (empty, ending
  // with a blank, longer than kUnitTextMax).
  void run_file(const std::string& name);
  void run_input();                          // the input stream until its end or STOP
  // Starts a new session: clears the quit request and restores the front
  // end's doublet settings (tests that run several sessions in one process).
  void reset_session();

  // The run's exit status: a fatal stop or a command file not opened
  // first, then a failed read, then a failed write.
  int exit_code() const {
    if (exit_code_ != kExitNormal) return exit_code_;
    if (read_failed_) return kExitFileNotOpened;
    return write_failed_ ? kExitWriteFailed : kExitNormal;
  }
  bool quit_requested() const { return quit_requested_; }
  int errors_counted() const { return error_count_; }
  const std::string& context() const { return context_; }

  // A line of the user's input: at most a line's worth of its text
  // (kUnitTextMax characters), and the number of characters it had.
  struct InputLine {
    std::string text;
    std::size_t length = 0;
  };

  // Front-end entries (called through the bridge).
  std::string read_line_for_core();
  // The length in the input of the line last given to the core.
  std::size_t incoming_length() const { return incoming_length_; }
  void set_context(std::string text);
  void add_line(const std::string& text);
  void add_core_line(const std::string& text);
  void add_error_line(const std::string& text);
  void put_char(int code);
  void show_error(const std::string& text);
  void fatal_error(const std::string& text);
  // Storage the run needs could not be had: said on standard error, and
  // the run ends as a fatal stop does.
  void out_of_memory();
  // A file that the core makes could not be written: said on the error
  // stream ("tavro-core: cannot write NAME: REASON") and remembered.
  void report_write_failure(const std::string& name, const std::string& reason);
  // A file that a command file named for reading could not be opened:
  // said on the error stream ("tavro-core: cannot read NAME: REASON") and
  // remembered.
  void report_read_failure(const std::string& name, const std::string& reason);
  // The output stream failed with the system's `error`: said once.
  void note_output_failure(int error);
  void request_quit();
  void count_error() { ++error_count_; ++file_error_count_; }
  void send_run_file_name();
  int one_shot() const { return line_source_ != kUser ? 1 : 0; }
  bool running_file() const { return running_file_; }
  bool long_run_active() const { return running_file_; }
  void set_flag(int bit, bool on);
  bool flag(int bit) const;
  // The results tool: a point picked by the user.  Without a window the
  // user picks it on the input: when the core asks whether the tool holds
  // a point, a next input line of exactly two numbers "x y" is that point
  // (and is not a command); any other line stays for the core and the tool
  // holds none.  The point is used by one request.
  bool tool_has_point();
  bool take_picked_point(float& x, float& y);
  void clear_picked_point() { has_pick_ = false; }

  // Aquifer doublet settings of the front end's model.
  bool auto_doublets = true;
  int doublet_order = 6;
  int doublet_overspec = 4;

 private:
  // The next line of the input stream (without a byte-order mark before
  // its first line); false at its end.
  bool read_user_line(InputLine& line);
  void update_line_source();
  void set_line_source(LineSource source);
  std::string next_piece(const std::string& text);
  InputLine next_line_for_core();
  void run_core(bool initialise, bool startup);
  void write(const std::string& text);

  std::istream* input_ = nullptr;
  bool input_regular_ = false;
  bool input_started_ = false;
  bool typed_ = false;
  std::ostream* output_ = nullptr;
  std::ostream* errors_ = nullptr;
  bool write_failed_ = false;
  bool read_failed_ = false;
  bool output_failed_ = false;  // standard output's failure was said
  LineSource line_source_ = kUser;
  std::size_t script_position_ = 0;
  std::string context_;
  std::vector<InputLine> pending_;  // lines waiting for the core
  std::size_t incoming_length_ = 0;
  bool core_running_ = false;
  bool startup_run_ = false;
  bool running_file_ = false;
  bool input_ended_ = false;
  std::string run_file_path_;
  bool quit_requested_ = false;
  int exit_code_ = kExitNormal;
  int error_count_ = 0;
  int file_error_count_ = 0;
  std::string open_line_;  // characters put on the current console line
  bool flags_[5] = {false, false, false, false, false};
  bool has_pick_ = false;
  float pick_x_ = 0.0f, pick_y_ = 0.0f;
};

HeadlessConsole& headless_console();
