// tavro-core: the computational core run headless.
//
//   tavro-core [options] [command-file ...]
//
// Initialises the core, runs "Initaem.dat" from the working directory when
// it exists, runs each command file named on the command line, then reads
// commands from standard input until its end or STOP.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <new>

#include "bridge/core_entry.h"
#include "console/headless_console.h"

namespace {

// A working folder where files cannot be made: the run goes on (its
// scratch files live elsewhere), and a command that writes there says it
// cannot.
void note_working_folder() {
  if (::access(".", W_OK) == 0) return;
  const int error = errno;
  std::error_code ec;
  const std::string folder = std::filesystem::current_path(ec).string();
  std::cerr << "tavro-core: files cannot be made in the working folder " << (ec ? "." : folder) << ": "
            << std::strerror(error) << '\n';
}

void usage(std::ostream& out) {
  out << "usage: tavro-core [--help] [--] [command-file ...]\n"
         "\n"
         "Runs the TAVRO core without a window: initialises it, runs \"Initaem.dat\"\n"
         "from the working directory when it exists, runs each command file in turn,\n"
         "then reads commands from standard input until its end or STOP.  \"--\" ends\n"
         "the options: every argument after it names a command file.\n"
         "\n"
         "Exit status: 0 after a normal end, 1 after a fatal stop, 2 for a bad option,\n"
         "3 when a command file cannot be opened (nothing after it runs), 4 when a\n"
         "write failed (said on standard error; the file is not left under its name);\n"
         "a signal ends the run as it ends a program, the files of its channels kept.\n";
}

}  // namespace

int main(int argc, char** argv) {
  // A write past the file-size limit fails with an error, which the writer
  // reports, instead of ending the program with nothing saved.
  std::signal(SIGXFSZ, SIG_IGN);
  std::vector<std::string> files;
  bool options_done = false;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    if (!options_done && std::strcmp(arg, "--") == 0) {
      options_done = true;
    } else if (!options_done && (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0)) {
      usage(std::cout);
      std::cout.flush();
      if (std::cout) return kExitNormal;
      std::cerr << "tavro-core: cannot write standard output: " << std::strerror(errno ? errno : EIO) << '\n';
      return kExitWriteFailed;
    } else if (!options_done && arg[0] == '-' && arg[1] != '\0') {
      std::cerr << "tavro-core: unknown option " << arg << "\n";
      usage(std::cerr);
      return kExitBadOption;
    } else {
      files.emplace_back(arg);
    }
  }

  core_catch_ending_signals();
  note_working_folder();
  HeadlessConsole& console = headless_console();
  struct stat input;
  console.set_input(&std::cin, fstat(STDIN_FILENO, &input) == 0 && S_ISREG(input.st_mode));
  console.set_typed(::isatty(STDIN_FILENO) == 1);
  console.set_output(&std::cout);
  console.set_error_output(&std::cerr);
  try {
    console.init_core();
    if (!console.quit_requested()) console.startup_run();
    for (const std::string& file : files)
      if (!console.quit_requested()) console.run_file(file);
    if (!console.quit_requested()) console.run_input();
  } catch (const std::bad_alloc&) {
    // Storage the run needs cannot be had (a memory limit): the run ends
    // as a fatal stop does, its files put in order below.
    console.out_of_memory();
  }
  core_end_run();
  std::cout.flush();
  if (!std::cout) console.note_output_failure(errno);
  return console.exit_code();
}
