#include "command/ending_signals.h"

#include <csignal>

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

}  // namespace

void catch_ending_signals() {
  for (int signal : {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGPIPE, SIGALRM, SIGUSR1, SIGUSR2, SIGXCPU, SIGVTALRM,
                     SIGPROF, SIGIO, SIGPWR, SIGSTKFLT})
    take(signal);
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) take(signal);
}
