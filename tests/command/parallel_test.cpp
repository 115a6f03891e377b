// The thread pool: every task runs once, a nested pass runs on the task's
// thread, and the serial actions of a pass run after it in task order, as
// one thread would have run them.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "command/messages.h"
#include "command/parallel.h"
#include "console/headless_console.h"
#include "linesinks/linesinks.h"
#include "support/core_session.h"
#include "wells/wells.h"

namespace {

// Runs the test body with `threads` threads and restores the default.
class ParallelTest : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override { par_thread_count_set(GetParam()); }
  void TearDown() override {
    par_thread_count_set(0);
    headless_console().reset_session();
    core_output_take();
  }
};

TEST_P(ParallelTest, EveryTaskRunsOnceAndDoneCountsThem) {
  std::vector<std::atomic<int>> runs(1000);
  int done = 0;
  par_for(1000, [&](int64_t i) { runs[i].fetch_add(1); }, [&] { ++done; });
  for (int i = 0; i < 1000; ++i) EXPECT_EQ(runs[i].load(), 1) << i;
  EXPECT_EQ(done, 1000);
}

TEST_P(ParallelTest, SerialActionsRunAfterThePassInTaskOrder) {
  std::vector<int> order;
  std::atomic<bool> outside_pass_in_action{true};
  par_for(200, [&](int64_t i) {
    EXPECT_EQ(par_in_pass(), GetParam() > 1);
    par_serial([&order, i] { order.push_back(static_cast<int>(2 * i)); });
    par_serial([&order, i, &outside_pass_in_action] {
      order.push_back(static_cast<int>(2 * i + 1));
      if (par_in_pass()) outside_pass_in_action = false;
    });
  });
  ASSERT_EQ(order.size(), 400u);
  for (int k = 0; k < 400; ++k) EXPECT_EQ(order[k], k);
  EXPECT_TRUE(outside_pass_in_action.load());
  EXPECT_FALSE(par_in_pass());
}

TEST_P(ParallelTest, APassInsideATaskRunsOnTheTasksThread) {
  std::vector<std::atomic<int>> runs(50 * 20);
  std::atomic<int> other_thread{0};
  par_for(50, [&](int64_t i) {
    const std::thread::id outer = std::this_thread::get_id();
    par_for(20, [&, i](int64_t j) {
      if (std::this_thread::get_id() != outer) other_thread.fetch_add(1);
      runs[i * 20 + j].fetch_add(1);
    });
  });
  EXPECT_EQ(other_thread.load(), 0);
  for (auto& r : runs) EXPECT_EQ(r.load(), 1);
}

TEST_P(ParallelTest, MessagesOfAPassAreWrittenInTaskOrder) {
  core_output_take();
  par_for(30, [](int64_t i) { msg_text(kMsgOutput, "TASK " + std::to_string(i)); });
  const std::string out = core_output_take();
  std::string expected;
  for (int i = 0; i < 30; ++i) expected += "TASK " + std::to_string(i) + "\n";
  EXPECT_EQ(out, expected);
}

TEST_P(ParallelTest, AStartedPassRunsWhileTheCallerWorks) {
  std::vector<int> values(500, 0);
  par_start(500, [&values](int64_t i) { values[i] = static_cast<int>(i * i); });
  long caller = 0;
  for (int i = 0; i < 1000; ++i) caller += i;
  par_wait();
  EXPECT_EQ(caller, 499500);
  for (int i = 0; i < 500; ++i) EXPECT_EQ(values[i], i * i);
}

// Storage a task cannot have (std::bad_alloc) ends its pass: the exception
// reaches the thread that started it, on any number of threads, with par_for
// and par_start alike, and from the progress call `done` too; the tables
// thaw, and the next pass runs whole.
TEST_P(ParallelTest, ATaskThatThrowsEndsThePassOnTheCallersThread) {
  enum { in_task, in_started_task, in_done };
  for (int where : {in_task, in_started_task, in_done}) {
    std::atomic<int> ran{0};
    const auto body = [&ran, where](int64_t i) {
      ran.fetch_add(1);
      if (i == 7 && where != in_done) throw std::bad_alloc();
    };
    int dones = 0;
    bool thrown = false;
    try {
      if (where == in_started_task) {
        par_start(100, body);
        par_wait();
      } else {
        par_for(100, body, [&dones, where] {
          if (++dones == 8 && where == in_done) throw std::bad_alloc();
        });
      }
    } catch (const std::bad_alloc&) {
      thrown = true;
    }
    EXPECT_TRUE(thrown) << where;
    EXPECT_GE(ran.load(), 8);
    EXPECT_FALSE(par_tables_frozen());
    EXPECT_FALSE(par_in_pass());
    std::vector<std::atomic<int>> runs(300);
    par_for(300, [&](int64_t i) { runs[i].fetch_add(1); });
    for (auto& r : runs) EXPECT_EQ(r.load(), 1) << where;
  }
}

// No task writes a module's table (framework/field.h): a write from a task
// of a pass, from a pass inside a task, or from the caller of par_start
// before par_wait is refused.  The table keeps its value, the routine is
// named on standard error, and the run ends with the fatal stop once the
// pass is over; outside a pass the write goes through.
TEST_P(ParallelTest, ATableWriteInsideAPassIsRefusedAndEndsTheRun) {
  core_run("WELL\nGIVE\n0 0 100 0.3\nRETU\n");
  ASSERT_EQ(well_count(), 1);
  const float discharge = well_discharge(1);
  const long refused = par_refused_writes();
  ::testing::internal::CaptureStderr();
  par_for(16, [](int64_t i) {
    if (i == 5) well_discharge_set(1, 7.0f);
    if (i == 9) par_for(3, [](int64_t) { linesink_strength_set(1, 2.0f); });
  });
  // With one thread par_start runs its tasks at once: the caller's write
  // comes after the pass.
  par_start(4, [](int64_t) {});
  well_discharge_set(1, 8.0f);
  par_wait();
  const std::string written = ::testing::internal::GetCapturedStderr();
  const long expected = GetParam() > 1 ? 5 : 4;
  EXPECT_EQ(par_refused_writes() - refused, expected);
  EXPECT_EQ(well_discharge(1), GetParam() > 1 ? discharge : 8.0f);
  EXPECT_NE(written.find("+++INTERNAL FAULT: well_discharge_set WRITES A TABLE INSIDE A PARALLEL PASS+++"),
            std::string::npos)
      << written;
  EXPECT_NE(written.find("+++INTERNAL FAULT: linesink_strength_set WRITES A TABLE INSIDE A PARALLEL PASS+++"),
            std::string::npos)
      << written;
  EXPECT_EQ(headless_console().exit_code(), kExitFatal);
  headless_console().reset_session();
  well_discharge_set(1, 9.0f);
  EXPECT_EQ(well_discharge(1), 9.0f);
  EXPECT_FALSE(par_tables_frozen());
}

// A serial action writes the tables after the pass with any number of
// threads (a grid of densities sets a plot word from each task): one thread
// runs it outside the pass as the pool does, never refused.
TEST_P(ParallelTest, ASerialActionWritesItsTableAfterThePass) {
  core_run("WELL\nGIVE\n0 0 100 0.3\nRETU\n");
  ASSERT_EQ(well_count(), 1);
  const long refused = par_refused_writes();
  std::vector<float> seen(8, -1.0f);
  par_for(8, [&seen](int64_t i) {
    seen[i] = well_discharge(1);
    par_serial([i] { well_discharge_set(1, static_cast<float>(10 + i)); });
  });
  EXPECT_EQ(par_refused_writes() - refused, 0);
  // Every task saw the table as it was before the pass; the last action
  // in task order holds.
  for (float q : seen) EXPECT_EQ(q, 100.0f);
  EXPECT_EQ(well_discharge(1), 17.0f);
  EXPECT_EQ(headless_console().exit_code(), kExitNormal);
  EXPECT_FALSE(par_tables_frozen());
}

INSTANTIATE_TEST_SUITE_P(Threads, ParallelTest, ::testing::Values(1, 2, 8));

// The thread count follows the CPUs the process may run on, as taskset or a
// container's cpuset limits them, not the machine's cores; TAVRO_THREADS
// still overrides it.  A child process narrows its affinity mask to one
// CPU and then to two of those it may use (one where it may use one only)
// and answers the counts through a pipe.
TEST(ParallelThreadCount, FollowsTheAffinityMaskAndTheEnvironmentOverridesIt) {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
  const int own = CPU_COUNT(&allowed);
  ASSERT_GE(own, 1);
  EXPECT_EQ(par_available_cpus(), own);

  int answer[2];
  ASSERT_EQ(pipe(answer), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(answer[0]);
    // Each figure in one line: the CPUs and the default count with one CPU,
    // with two (or one), and the default with TAVRO_THREADS=3 on two.
    std::string text;
    int first = -1, second = -1;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
      if (CPU_ISSET(cpu, &allowed)) {
        if (first < 0) first = cpu;
        else if (second < 0) second = cpu;
      }
    unsetenv("TAVRO_THREADS");
    cpu_set_t mask;
    CPU_ZERO(&mask);
    CPU_SET(first, &mask);
    bool ok = sched_setaffinity(0, sizeof mask, &mask) == 0;
    text += std::to_string(par_available_cpus()) + " " + std::to_string(par_default_thread_count()) + "\n";
    if (second >= 0) CPU_SET(second, &mask);
    ok = ok && sched_setaffinity(0, sizeof mask, &mask) == 0;
    text += std::to_string(par_available_cpus()) + " " + std::to_string(par_default_thread_count()) + "\n";
    setenv("TAVRO_THREADS", "3", 1);
    text += std::to_string(par_default_thread_count()) + "\n";
    if (!ok) text = "sched_setaffinity failed\n";
    const ssize_t written = write(answer[1], text.data(), text.size());
    _exit(written == static_cast<ssize_t>(text.size()) ? 0 : 1);
  }
  close(answer[1]);
  std::string text;
  char buffer[256];
  for (ssize_t n; (n = read(answer[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(n));
  close(answer[0]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  const std::string two = own >= 2 ? "2 2\n" : "1 1\n";
  EXPECT_EQ(text, "1 1\n" + two + "3\n");
}

}  // namespace
