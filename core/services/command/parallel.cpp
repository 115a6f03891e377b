// The thread pool: workers that sleep between passes, a shared task
// counter, and the queue of the serial actions.
//
// The workers live as long as the program (they are never joined; a pass
// that needs fewer threads than exist leaves the rest asleep).  A pass:
// the caller publishes the body and the count under the lock and raises
// the generation; every worker allowed in the pass takes task numbers from
// the atomic counter until they run out, then leaves and hands over its
// queued serial actions.  The caller takes tasks as well, reports finished
// tasks through `done`, and returns once every worker has left.
#include "command/parallel.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <climits>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "bridge/gui.h"
#include "command/ending_signals.h"

namespace {

struct Deferred {
  int64_t task;
  std::function<void()> action;
};

struct Pool {
  std::mutex lock;
  std::condition_variable wake;      // workers: a new pass, or nothing
  std::condition_variable progress;  // the caller: a task finished, or a worker left
  std::vector<std::thread> workers;
  uint64_t generation = 0;
  int helpers = 0;  // workers taking part in the current pass
  int running = 0;  // of those, the ones that have not left yet
  const std::function<void(int64_t)>* body = nullptr;
  int64_t count = 0;
  std::atomic<int64_t> next{0};
  std::atomic<int64_t> finished{0};
  std::vector<Deferred> deferred;  // handed over by the threads of the pass
  // The first exception a task of the pass threw (storage that could not
  // be had): the pass takes no more tasks, and the thread that started it
  // throws it again once every worker has left.
  std::exception_ptr error;
  // A worker could not be started (no memory for its stack, a limit on
  // threads): the passes run on the workers there are, and no more are
  // tried.
  bool start_failed = false;
};

// Created once and never destroyed: the workers may still wait on it while
// the program ends.
Pool& pool() {
  static Pool* p = new Pool();
  return *p;
}

// The thread count chosen by the caller (0: the environment's).
std::atomic<int> g_requested{0};

thread_local bool t_in_pass = false;
thread_local int64_t t_task = 0;
thread_local std::vector<Deferred>* t_deferred = nullptr;

// The tables are frozen while a task runs, also when it throws.
struct Frozen {
  Frozen() { par_detail::freeze(); }
  ~Frozen() { par_detail::thaw(); }
  Frozen(const Frozen&) = delete;
  Frozen& operator=(const Frozen&) = delete;
};

// Runs task i of a pass on the pool; an exception it throws is kept for the
// thread that started the pass, and the tasks not yet taken are dropped.
void run_task(Pool& p, const std::function<void(int64_t)>& body, int64_t i, int64_t count) {
  try {
    Frozen frozen;
    body(i);
  } catch (...) {
    std::lock_guard<std::mutex> guard(p.lock);
    if (!p.error) p.error = std::current_exception();
    p.next.store(count, std::memory_order_relaxed);
  }
}

// Runs tasks from the shared counter until none is left.
void take_tasks(Pool& p, const std::function<void(int64_t)>& body, int64_t count, bool report) {
  for (int64_t i = p.next.fetch_add(1, std::memory_order_relaxed); i < count;
       i = p.next.fetch_add(1, std::memory_order_relaxed)) {
    t_task = i;
    run_task(p, body, i, count);
    p.finished.fetch_add(1, std::memory_order_release);
    if (report) {
      // Taking the lock orders the count before the caller's look at it.
      std::lock_guard<std::mutex> guard(p.lock);
      p.progress.notify_one();
    }
  }
}

void worker_main(int index) {
  Pool& p = pool();
  uint64_t seen = 0;
  std::vector<Deferred> local;
  std::unique_lock<std::mutex> guard(p.lock);
  while (true) {
    p.wake.wait(guard, [&] { return p.generation != seen; });
    seen = p.generation;
    if (index >= p.helpers) continue;
    const std::function<void(int64_t)>& body = *p.body;
    const int64_t count = p.count;
    guard.unlock();
    t_in_pass = true;
    t_deferred = &local;
    take_tasks(p, body, count, true);
    t_in_pass = false;
    t_deferred = nullptr;
    guard.lock();
    for (Deferred& d : local) p.deferred.push_back(std::move(d));
    local.clear();
    --p.running;
    p.progress.notify_one();
  }
}

// A pass on the calling thread alone.  Its tasks' serial actions wait for
// the end of the pass and then run in task order, as the pool runs them:
// an action that writes a table runs outside the pass whatever the number
// of threads.  A pass inside a task leaves them to the pass around it.
void run_serial(int64_t count, const std::function<void(int64_t)>& body, const std::function<void()>& done) {
  std::vector<Deferred> own;
  const bool outermost = t_deferred == nullptr;
  for (int64_t i = 0; i < count; ++i) {
    if (outermost) {
      t_task = i;
      t_deferred = &own;
    }
    {
      // The thread's state is put back also when the task throws.
      struct Restore {
        bool outermost;
        ~Restore() {
          if (outermost) t_deferred = nullptr;
        }
      } restore{outermost};
      Frozen frozen;
      body(i);
    }
    if (done) done();
  }
  for (Deferred& d : own) d.action();
}

std::atomic<long> g_refused_writes{0};

}  // namespace

int par_available_cpus() {
#ifdef CPU_COUNT
  // A mask of a fixed cpu_set_t holds 1024 CPUs; a machine with more makes
  // sched_getaffinity fail with EINVAL, and a mask of twice the size is
  // tried, up to 65536 CPUs.
  for (int cpus = CPU_SETSIZE; cpus <= 65536; cpus *= 2) {
    cpu_set_t* mask = CPU_ALLOC(cpus);
    if (mask == nullptr) break;
    const size_t size = CPU_ALLOC_SIZE(cpus);
    CPU_ZERO_S(size, mask);
    const int status = sched_getaffinity(0, size, mask);
    const int count = status == 0 ? CPU_COUNT_S(size, mask) : 0;
    const bool too_small = status != 0 && errno == EINVAL;
    CPU_FREE(mask);
    if (count >= 1) return count;
    if (!too_small) break;
  }
#endif
  const unsigned cores = std::thread::hardware_concurrency();
  return cores == 0 ? 1 : static_cast<int>(std::min<unsigned>(cores, static_cast<unsigned>(INT32_MAX)));
}

namespace {

// TAVRO_THREADS as a count: the text (blanks around it aside) a whole
// number of at least 1, or 0 when it is none; -1 when it is not set or
// empty.  A count too large for a long is taken as the largest.
long threads_asked() {
  const char* text = std::getenv("TAVRO_THREADS");
  if (text == nullptr) return -1;
  std::string_view value(text);
  while (!value.empty() && std::isspace(static_cast<unsigned char>(value.front()))) value.remove_prefix(1);
  while (!value.empty() && std::isspace(static_cast<unsigned char>(value.back()))) value.remove_suffix(1);
  if (value.empty()) return -1;
  long n = 0;
  for (char c : value) {
    if (c < '0' || c > '9') return 0;
    n = n > (LONG_MAX - 9) / 10 ? LONG_MAX : n * 10 + (c - '0');
  }
  return n;
}

}  // namespace

int par_default_thread_count() {
  const long asked = threads_asked();
  if (asked >= 1) return static_cast<int>(std::min<long>(asked, kParMaxThreads));
  return std::min(par_available_cpus(), kParMaxThreads);
}

std::string par_threads_setting_note() {
  const long asked = threads_asked();
  if (asked < 0 || (asked >= 1 && asked <= kParMaxThreads)) return {};
  const std::string value = std::getenv("TAVRO_THREADS");
  const int used = par_default_thread_count();
  if (asked > kParMaxThreads)
    return "TAVRO_THREADS=" + value + " is more than the " + std::to_string(kParMaxThreads) +
           " threads a run can use: " + std::to_string(used) + " are used";
  return "TAVRO_THREADS=" + value + " is no whole number of 1 or more: " + std::to_string(used) +
         (used == 1 ? " thread is used" : " threads are used") + " (the CPUs the run may use)";
}

int par_thread_count() {
  const int requested = g_requested.load(std::memory_order_relaxed);
  if (requested >= 1) return requested;
  static const int from_environment = par_default_thread_count();
  return from_environment;
}

void par_thread_count_set(int n) { g_requested.store(n >= 1 ? std::min(n, kParMaxThreads) : 0); }

bool par_in_pass() { return t_in_pass; }

bool par_refuse_write(const char* routine) {
  g_refused_writes.fetch_add(1, std::memory_order_relaxed);
  const std::string text = std::string("+++INTERNAL FAULT: ") + routine + " WRITES A TABLE INSIDE A PARALLEL PASS+++";
  std::fprintf(stderr, "%s\n", text.c_str());
  std::fflush(stderr);
  par_serial([text] { gui_fatal_error(text); });
  return true;
}

long par_refused_writes() { return g_refused_writes.load(std::memory_order_relaxed); }

void par_serial(std::function<void()> action) {
  if (t_deferred) {
    t_deferred->push_back(Deferred{t_task, std::move(action)});
    return;
  }
  action();
}

namespace {

// Publishes a pass of `count` tasks to `helpers` workers, or to as many
// as could be started: returns the number that take part.
int publish(Pool& p, int64_t count, const std::function<void(int64_t)>* body, int helpers) {
  std::lock_guard<std::mutex> guard(p.lock);
  // A worker writes no file: it starts with the signals that end the
  // program held back for good, so that they reach the thread that runs
  // the core (command/ending_signals.h).
  if (static_cast<int>(p.workers.size()) < helpers && !p.start_failed) {
    EndingSignalsHeld held;
    while (static_cast<int>(p.workers.size()) < helpers && !p.start_failed) {
      const int index = static_cast<int>(p.workers.size());
      try {
        p.workers.emplace_back(worker_main, index);
      } catch (const std::exception&) {
        // std::system_error (no thread), std::bad_alloc (no room in the list).
        p.start_failed = true;
      }
    }
  }
  helpers = std::min(helpers, static_cast<int>(p.workers.size()));
  p.body = body;
  p.count = count;
  p.next.store(0, std::memory_order_relaxed);
  p.finished.store(0, std::memory_order_relaxed);
  p.helpers = helpers;
  p.running = helpers;
  p.deferred.clear();
  p.error = nullptr;
  ++p.generation;
  return helpers;
}

// Waits until every worker of the pass has left; `report` is called as
// tasks finish.  Returns the workers' serial actions.
template <typename Report>
std::vector<Deferred> finish(Pool& p, Report& report) {
  std::unique_lock<std::mutex> guard(p.lock);
  while (true) {
    p.progress.wait(guard, [&] { return p.running == 0 || report.pending(); });
    guard.unlock();
    report();
    guard.lock();
    if (p.running == 0) break;
  }
  std::vector<Deferred> all = std::move(p.deferred);
  p.deferred.clear();
  p.body = nullptr;
  // A task that threw: the pass is given up, its serial actions with it.
  if (std::exception_ptr error = std::exchange(p.error, nullptr)) std::rethrow_exception(error);
  return all;
}

void run_deferred(std::vector<Deferred>& all) {
  // One task's actions come from one thread, in order: a stable sort by
  // task gives the serial order.
  std::stable_sort(all.begin(), all.end(), [](const Deferred& a, const Deferred& b) { return a.task < b.task; });
  for (Deferred& d : all) d.action();
}

struct NoReport {
  bool pending() const { return false; }
  void operator()() const {}
};

// The body of the pass started by par_start.
std::function<void(int64_t)> g_started;
bool g_started_on_workers = false;

}  // namespace

void par_start(int64_t count, std::function<void(int64_t)> body) {
  const int threads = static_cast<int>(std::min<int64_t>(par_thread_count(), count + 1));
  if (t_in_pass || threads <= 1 || count <= 0 || g_started_on_workers) {
    run_serial(count, body, {});
    return;
  }
  Pool& p = pool();
  g_started = std::move(body);
  if (publish(p, count, &g_started, threads - 1) == 0) {
    // No worker could be started: the calling thread runs the pass.
    std::function<void(int64_t)> own = std::move(g_started);
    g_started = nullptr;
    run_serial(count, own, {});
    return;
  }
  g_started_on_workers = true;
  par_detail::freeze();
  p.wake.notify_all();
}

void par_wait() {
  if (!g_started_on_workers) return;
  g_started_on_workers = false;
  NoReport none;
  std::vector<Deferred> all;
  {
    // The tables thaw before the serial actions run, also when a task threw.
    struct Thaw {
      ~Thaw() {
        g_started = nullptr;
        par_detail::thaw();
      }
    } thaw;
    all = finish(pool(), none);
  }
  run_deferred(all);
}

void par_for(int64_t count, const std::function<void(int64_t)>& body, const std::function<void()>& done) {
  if (count <= 0) return;
  const int threads = static_cast<int>(std::min<int64_t>(par_thread_count(), count));
  // Inside a task, with one thread, or while a started pass holds the
  // workers: the plain loop (the serial actions of a nested loop stay
  // queued with the outer task).
  if (t_in_pass || threads <= 1 || g_started_on_workers) {
    run_serial(count, body, done);
    return;
  }
  Pool& p = pool();
  std::vector<Deferred> own;
  if (publish(p, count, &body, threads - 1) == 0) {
    // No worker could be started: the plain loop.
    run_serial(count, body, done);
    return;
  }
  p.wake.notify_all();

  struct Progress {
    Pool& p;
    const std::function<void()>& done;
    int64_t reported = 0;
    bool pending() const { return p.finished.load(std::memory_order_acquire) > reported; }
    void operator()() {
      const int64_t finished = p.finished.load(std::memory_order_acquire);
      for (; reported < finished; ++reported)
        if (done) done();
    }
  } report{p, done};
  std::vector<Deferred> all;
  try {
    t_in_pass = true;
    t_deferred = &own;
    for (int64_t i = p.next.fetch_add(1, std::memory_order_relaxed); i < count;
         i = p.next.fetch_add(1, std::memory_order_relaxed)) {
      t_task = i;
      run_task(p, body, i, count);
      p.finished.fetch_add(1, std::memory_order_release);
      // `done` runs as outside the pass.
      t_in_pass = false;
      t_deferred = nullptr;
      report();
      t_in_pass = true;
      t_deferred = &own;
    }
    t_in_pass = false;
    t_deferred = nullptr;
    all = finish(p, report);
    report();
  } catch (...) {
    // A task or `done` threw: no more tasks are taken, and the pass ends
    // only once every worker has left it, since they run `body`.
    t_in_pass = false;
    t_deferred = nullptr;
    p.next.store(count, std::memory_order_relaxed);
    NoReport none;
    try {
      finish(p, none);
    } catch (...) {
    }
    throw;
  }
  for (Deferred& d : own) all.push_back(std::move(d));
  run_deferred(all);
}
