// The core's thread pool: independent tasks (grid columns, equation rows,
// points of a check) run on all cores.
//
// A pass runs body(0) .. body(count - 1), each task on one thread; the
// calling thread takes tasks too.  What a task computes must depend on its
// index alone, never on which thread runs it or on the tasks before it:
// then a pass on any number of threads gives the results of one thread,
// bit for bit.  The field functions and everything they call are written
// for that (field.h says how).
//
// The pool is never used re-entrantly: a pass started inside a task runs
// its tasks at once, in order, on the task's thread.  With one thread, or
// one task, a pass is the plain loop.
//
// Work that must stay on the calling thread in serial order (messages,
// writes to the plot words, anything the front end sees) goes through
// par_serial: inside a pass it is queued and runs after the pass, on the
// thread that started it, in task order (the order one thread would have
// run it), outside a pass at once.
//
// A worker that cannot be started (the system has no room for its stack
// under a memory limit, or no more threads) is not tried again: the passes
// run on the workers there are, on the calling thread alone when none
// could be, with the same results.  An exception a task throws (storage
// that could not be had) ends the pass: no more tasks are taken, and it is
// thrown again on the thread that started the pass once every worker has
// left (its serial actions dropped).
//
// The number of threads: TAVRO_THREADS in the environment (at least 1),
// else every CPU the process may run on; par_thread_count_set overrides it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

inline constexpr int kParMaxThreads = 256;

int par_thread_count();
// The CPUs the process may run on: those of its affinity mask (taskset, a
// container's cpuset), which the machine's core count does not see; the
// machine's cores where the mask cannot be read; at least 1.
int par_available_cpus();
// The count par_thread_count starts from, taken afresh: TAVRO_THREADS when
// it is a whole number of at least 1 (blanks around it aside), else
// par_available_cpus, at most kParMaxThreads.  par_thread_count takes it
// once, at its first call.
int par_default_thread_count();
// What the run says of a TAVRO_THREADS it cannot use as it stands (no
// whole number of at least 1, or more than kParMaxThreads): the value and
// the count used instead, a line for standard error; empty when the
// variable is not set, is empty or is used as it is.
std::string par_threads_setting_note();
// n >= 1 threads from now on; n < 1 returns to TAVRO_THREADS or the cores.
void par_thread_count_set(int n);

// True on every thread of a running pass (the caller's included) while it
// runs tasks: the place to choose per-thread state.
bool par_in_pass();

namespace par_detail {
// Tasks the thread is running, and 1 on the thread that started a pass
// with par_start until par_wait.
inline thread_local int t_frozen = 0;
// The times the thread's tables began to hold still (t_frozen left 0).
inline thread_local uint64_t t_freezes = 0;
inline void freeze() {
  if (t_frozen++ == 0) ++t_freezes;
}
inline void thaw() { --t_frozen; }
}  // namespace par_detail

// True while the module tables must hold still for the calling thread: it
// runs a task of a pass (on any number of threads: the plain loop of one
// thread and a pass inside a task included), or it started a pass with
// par_start that par_wait has not ended.  The field functions' contract
// (framework/field.h) is that nothing writes a table then.
inline bool par_tables_frozen() { return par_detail::t_frozen != 0; }
// A number of the span in which the tables hold still for the calling
// thread (par_tables_frozen), which no other span of the thread has; 0
// while they may change.  What a thread derives from the tables alone it
// may keep under this number while it is not 0 (the field functions'
// choice of the families a layer has).
inline uint64_t par_frozen_span() { return par_detail::t_frozen != 0 ? par_detail::t_freezes : 0; }
// The guard at the head of every routine that writes a module's table:
//   if (par_write_refused(__func__)) return;
// Inside a pass (par_tables_frozen) the routine refuses to run: the write
// is an internal fault that no input reaches, said at once on standard
// error with the routine's name, and the run ends with the fatal stop once
// the pass is over.  Outside a pass it costs the test of one thread-local
// flag.
bool par_refuse_write(const char* routine);
inline bool par_write_refused(const char* routine) { return par_tables_frozen() && par_refuse_write(routine); }
// The same report for an accessor that hands out a table to write, which
// cannot refuse: at its head, `par_assert_writable(__func__);`.
inline void par_assert_writable(const char* routine) {
  if (par_tables_frozen()) par_refuse_write(routine);
}
// The writes refused since the program started.
long par_refused_writes();

// Runs body(i), i = 0 .. count - 1, on the pool.  `done`, when given, is
// called once per finished task on the calling thread (progress dots), in
// the order the tasks finish; it must not start a pass.
void par_for(int64_t count, const std::function<void(int64_t)>& body, const std::function<void()>& done = {});

// A pass on the workers alone, while the calling thread goes on with other
// work (the solver takes rows while the next ones are formed): par_start
// returns at once, par_wait returns when every task has run, and then runs
// the pass's serial actions.  One such pass at a time, and no other pass
// until par_wait.  With one thread, par_start runs the tasks itself.
void par_start(int64_t count, std::function<void(int64_t)> body);
void par_wait();

// Runs `action` at once, or, inside a pass, after it (see above).
void par_serial(std::function<void()> action);
