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
// An exception that nothing catches (which would abort the program) ends
// it as a fatal stop does instead: a "+++" line on standard output, the
// reason on standard error, the run's files put in order as for a signal,
// and status 1.
#pragma once

// Takes every such signal that is at its default: one the caller ignores
// (nohup, a background job) stays ignored, and one a library handles
// already (the window layer turns SIGINT and SIGTERM into a request to
// quit) stays with it.
// Also takes the end by an uncaught exception.
void catch_ending_signals();
