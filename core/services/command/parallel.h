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
// The number of threads: TAVRO_THREADS in the environment (at least 1),
// else every core of the machine; par_thread_count_set overrides it.
#pragma once

#include <cstdint>
#include <functional>

inline constexpr int kParMaxThreads = 256;

int par_thread_count();
// n >= 1 threads from now on; n < 1 returns to TAVRO_THREADS or the cores.
void par_thread_count_set(int n);

// True on every thread of a running pass (the caller's included) while it
// runs tasks: the place to choose per-thread state or to refuse shared
// writes.
bool par_in_pass();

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
