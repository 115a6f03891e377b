#include "command/ending_signals.h"

#include <unistd.h>

#include <csignal>
#include <cstring>
#include <exception>
#include <new>

#include "command/units.h"

namespace {

void end_by_signal(int signal) {
  unit_remove_run_files();
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

void take(int signal) {
  struct sigaction action{};
  if (sigaction(signal, nullptr, &action) != 0 || action.sa_handler != SIG_DFL) return;
  action.sa_handler = end_by_signal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;
  sigaction(signal, &action, nullptr);
}

void say(int fd, const char* text) {
  for (std::size_t n = std::strlen(text); n > 0;) {
    const ssize_t written = write(fd, text, n);
    if (written <= 0) return;
    text += written;
    n -= static_cast<std::size_t>(written);
  }
}

// The program's last step after an exception nothing caught: no storage
// is asked for on the way out.
[[noreturn]] void end_by_exception() {
  const char* reason = "an internal fault";
  bool memory = false;
  if (std::exception_ptr error = std::current_exception()) {
    try {
      std::rethrow_exception(error);
    } catch (const std::bad_alloc&) {
      memory = true;
    } catch (const std::exception& e) {
      reason = e.what();
    } catch (...) {
    }
  }
  say(STDOUT_FILENO, memory ? "+++NO MEMORY AVAILABLE TO COMPLETE ACTION: THE RUN ENDS+++\n"
                            : "+++INTERNAL FAULT: THE RUN ENDS+++\n");
  say(STDERR_FILENO, "the run ends: ");
  say(STDERR_FILENO, memory ? "out of memory" : reason);
  say(STDERR_FILENO, "\n");
  unit_remove_run_files();
  _exit(1);
}

}  // namespace

void catch_ending_signals() {
  std::set_terminate(end_by_exception);
  for (int signal : {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGPIPE, SIGALRM, SIGUSR1, SIGUSR2, SIGXCPU, SIGVTALRM,
                     SIGPROF, SIGIO, SIGPWR, SIGSTKFLT})
    take(signal);
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) take(signal);
}
