#include "command/ending_signals.h"

#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <exception>
#include <new>

#include "command/units.h"

namespace {

// The signals whose default ends the program (the real-time ones added
// below), fixed before any handler is in place and read-only after.
const sigset_t& ending_set() {
  static const sigset_t set = [] {
    sigset_t s;
    sigemptyset(&s);
    for (int signal : {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGPIPE, SIGALRM, SIGUSR1, SIGUSR2, SIGXCPU, SIGVTALRM,
                       SIGPROF, SIGIO, SIGPWR, SIGSTKFLT})
      sigaddset(&s, signal);
    for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) sigaddset(&s, signal);
    return s;
  }();
  return set;
}

// The core runs on the program's main thread, whose thread id is the
// process id (both programs; asked by system calls that a signal handler
// may make).
bool on_core_thread() { return static_cast<pid_t>(syscall(SYS_gettid)) == getpid(); }

// Runs with every ending signal held back (the action's mask), so that a
// second signal waits until the first has ended the program.
void end_by_signal(int signal) {
  if (!on_core_thread()) {
    // The core's thread could go on writing beside a cleanup run here:
    // the signal goes to it, which takes it at its next step (at once, or
    // once a step that holds the signals back is done).
    syscall(SYS_tgkill, getpid(), getpid(), signal);
    return;
  }
  unit_remove_run_files();
  struct sigaction action{};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
  // This signal alone is let in: the program ends by it, whatever else
  // came meanwhile.
  sigset_t own;
  sigemptyset(&own);
  sigaddset(&own, signal);
  pthread_sigmask(SIG_UNBLOCK, &own, nullptr);
  raise(signal);
  _exit(128 + signal);
}

void take(int signal) {
  struct sigaction action{};
  if (sigaction(signal, nullptr, &action) != 0 || action.sa_handler != SIG_DFL) return;
  action.sa_handler = end_by_signal;
  action.sa_mask = ending_set();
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
// is asked for on the way out, and no signal cuts into the cleanup.
[[noreturn]] void end_by_exception() {
  pthread_sigmask(SIG_BLOCK, &ending_set(), nullptr);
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

EndingSignalsHeld::EndingSignalsHeld() { pthread_sigmask(SIG_BLOCK, &ending_set(), &previous_); }

EndingSignalsHeld::~EndingSignalsHeld() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }

void catch_ending_signals() {
  std::set_terminate(end_by_exception);
  for (int signal = 1; signal < NSIG; ++signal)
    if (sigismember(&ending_set(), signal) == 1) take(signal);
}
