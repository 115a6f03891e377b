// The signals that end the program, each ending it as SIGTERM does.
//
// A signal whose default is to end the program (a terminal's hang-up or
// interrupt, SIGTERM, a closed pipe, a CPU time limit, an alarm, the user
// signals and the real-time ones that `timeout -s` or a batch system may
// send) first cleans up the run's files (unit_remove_run_files: the
// scratch files and their folder go, a data file being written goes and a
// file it was to replace stays, a channel's file keeps what it holds under
// its name), then ends the program as that signal ends it, so that the
// caller sees the signal.  The program's own faults (SIGSEGV, SIGBUS,
// SIGFPE, SIGILL, SIGABRT, SIGSYS, SIGTRAP) are left to their default,
// and SIGXFSZ to whoever ignores it (a write past the file-size limit
// then fails, and the writer reports it).
//
// The cleanup runs once, on the thread that runs the core (the one that
// called catch_ending_signals), and nothing of the run goes on after it
// began:
//   - while it runs, every ending signal waits (a second one close behind
//     the first, as a job manager sends or a user's Ctrl+C then Ctrl+\,
//     cannot cut into it), and the program ends by the signal it was
//     begun for;
//   - a signal that another thread takes (a thread of a library that does
//     not hold them back) is handed to the core's thread, so that the
//     core's thread never writes on beside a cleanup; the workers of the
//     thread pool hold every ending signal back (EndingSignalsHeld around
//     their start), as they write no file;
//   - the run's own steps that a signal must not cut in two (making the
//     scratch folder, staging a file, the cleanup at the normal end of the
//     run) hold the signals back while they run: a signal that comes then
//     is taken once the step is done.
//
// An exception that nothing catches (which would abort the program) ends
// it as a fatal stop does instead: a "+++" line on standard output, the
// reason on standard error, the run's files put in order as for a signal,
// and status 1.
#pragma once

#include <signal.h>

// Takes every such signal that is at its default: one the caller ignores
// (nohup, a background job) stays ignored, and one a library handles
// already (the window layer turns SIGINT and SIGTERM into a request to
// quit) stays with it.  The calling thread becomes the core's thread.
// Also takes the end by an uncaught exception.
void catch_ending_signals();

// While one lives, the signals that end the program (every one of the
// list above, taken or not) wait on the calling thread; its end lets them
// in again (a signal that came meanwhile is taken then).  A thread started
// while one lives starts with them held back, for good.
class EndingSignalsHeld {
 public:
  EndingSignalsHeld();
  ~EndingSignalsHeld();
  EndingSignalsHeld(const EndingSignalsHeld&) = delete;
  EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

 private:
  sigset_t previous_;
};
