// The signals that end the program: the cleanup runs on the thread that
// runs the core, once, while every other ending signal waits, and the
// workers of the thread pool never take them.
#include <gtest/gtest.h>

#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "command/ending_signals.h"
#include "command/messages.h"
#include "command/parallel.h"
#include "command/units.h"
#include "console/headless_console.h"

namespace {

namespace fs = std::filesystem;

fs::path test_folder() {
  const fs::path dir = fs::temp_directory_path() / ("tavro_signals_" + std::to_string(::getpid()) + "_" +
                                                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
  fs::create_directories(dir);
  return dir;
}

// The name of the file staged beside `name` in `dir`.
std::string staged_beside(const fs::path& dir, const std::string& name) {
  for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
    const std::string file = entry.path().filename().string();
    if (file.size() == name.size() + 7 && file.compare(0, name.size() + 1, name + ".") == 0) return entry.path();
  }
  return {};
}

// ThreadSanitizer does not let a child of a process with threads start
// threads of its own, and a signal it defers there never comes: the tests
// in a child are left to the other builds.
#if defined(__SANITIZE_THREAD__)
constexpr bool kChildrenTakeSignals = false;
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
constexpr bool kChildrenTakeSignals = false;
#else
constexpr bool kChildrenTakeSignals = true;
#endif
#else
constexpr bool kChildrenTakeSignals = true;
#endif

// A child process that a signal ends removes the run's scratch folder,
// which it shares with this process: the session's units are connected
// again afterwards, in a folder of their own.
class EndingSignalsInAChild : public ::testing::Test {
 protected:
  void TearDown() override {
    unit_end_run();
    unit_table_reset();
    headless_console().init_core();
  }
};

// In the child: no core file of SIGQUIT.
void no_core_file() {
  struct rlimit none{0, 0};
  setrlimit(RLIMIT_CORE, &none);
}

bool blocked_here(int signal) {
  sigset_t mask;
  pthread_sigmask(SIG_BLOCK, nullptr, &mask);
  return sigismember(&mask, signal) == 1;
}

}  // namespace

// Every worker of the pool holds the ending signals back, so that the
// system gives them to the thread that runs the core; that thread takes
// them.
TEST(EndingSignals, TheWorkersOfThePoolHoldThemBack) {
  par_thread_count_set(4);
  const std::thread::id caller = std::this_thread::get_id();
  std::atomic<int> on_workers{0}, taken_on_workers{0};
  par_for(64, [&](int64_t) {
    // Tasks long enough that the workers take some.
    std::this_thread::sleep_for(std::chrono::microseconds(200));
    if (std::this_thread::get_id() == caller) return;
    on_workers.fetch_add(1);
    for (int signal : {SIGTERM, SIGINT, SIGQUIT, SIGHUP, SIGPIPE, SIGRTMIN})
      if (!blocked_here(signal)) taken_on_workers.fetch_add(1);
  });
  par_thread_count_set(0);
  EXPECT_GT(on_workers.load(), 0);
  EXPECT_EQ(taken_on_workers.load(), 0);
  EXPECT_FALSE(blocked_here(SIGTERM));
  EXPECT_FALSE(blocked_here(SIGQUIT));
}

// While one lives the ending signals wait on its thread; a signal that came
// meanwhile is taken when it ends.
TEST(EndingSignals, AHeldStepTakesTheSignalWhenItEnds) {
  static std::atomic<int> taken{0};
  struct sigaction count{}, previous{};
  count.sa_handler = [](int) { taken.fetch_add(1); };
  sigemptyset(&count.sa_mask);
  ASSERT_EQ(sigaction(SIGUSR2, &count, &previous), 0);
  {
    EndingSignalsHeld held;
    EXPECT_TRUE(blocked_here(SIGUSR2));
    EXPECT_TRUE(blocked_here(SIGTERM));
    pthread_kill(pthread_self(), SIGUSR2);
    EXPECT_EQ(taken.load(), 0);
  }
  EXPECT_EQ(taken.load(), 1);
  EXPECT_FALSE(blocked_here(SIGUSR2));
  sigaction(SIGUSR2, &previous, nullptr);
}

// A signal that a thread of another kind takes (a library's, which holds
// nothing back) is handed to the core's thread, which cleans up and ends
// the program: the core's thread never runs on beside the cleanup, so it
// never finds the file it is writing gone.  In a child process, whose
// main thread runs the core.
TEST_F(EndingSignalsInAChild, ASignalAnotherThreadTakesEndsTheRunOnTheCoresThread) {
  if (!kChildrenTakeSignals) GTEST_SKIP() << "a child may start no thread under ThreadSanitizer";
  const fs::path dir = test_folder();
  int answer[2];
  ASSERT_EQ(pipe(answer), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(answer[0]);
    no_core_file();
    catch_ending_signals();
    if (unit_open_replacing(80, (dir / "half.asc").string(), UnitForm::formatted) != 0) _exit(10);
    unit_write_text(80, "half a grid");
    const std::string staged = staged_beside(dir, "half.asc");
    if (staged.empty()) _exit(11);
    std::thread other([] {
      pthread_kill(pthread_self(), SIGTERM);
      std::this_thread::sleep_for(std::chrono::seconds(30));
    });
    other.detach();
    // The core's thread goes on writing; it must end before it meets the
    // cleanup's work.
    for (const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
         std::chrono::steady_clock::now() < end;) {
      if (access(staged.c_str(), F_OK) != 0) {
        (void)!write(answer[1], "gone", 4);
        _exit(12);
      }
      unit_write_text(80, "more of it");
    }
    _exit(13);
  }
  close(answer[1]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  char text[8] = {};
  const ssize_t got = read(answer[0], text, sizeof text);
  close(answer[0]);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM)
      << (WIFEXITED(status) ? "status " + std::to_string(WEXITSTATUS(status)) : "another signal");
  EXPECT_EQ(got, 0) << "the core's thread ran on after the cleanup";
  // The staged grid went; nothing else was made.
  EXPECT_TRUE(fs::is_empty(dir));
  fs::remove_all(dir);
}

// Two ending signals at once: the program ends by one of them, after one
// cleanup, the other held back meanwhile; the staged file and the scratch
// file go.
TEST_F(EndingSignalsInAChild, TwoSignalsAtOnceEndTheRunOnceByOneOfThem) {
  if (!kChildrenTakeSignals) GTEST_SKIP() << "a signal in a child is not delivered under ThreadSanitizer";
  const fs::path dir = test_folder();
  // The scratch folder the child shares.
  ASSERT_EQ(unit_open_scratch(82, "TVDFLT.GRD", UnitForm::unformatted, UnitStatus::replace), 0);
  const fs::path scratch_folder = fs::path(unit_scratch_path("TVDFLT.GRD")).parent_path();
  unit_close(82, true);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    no_core_file();
    catch_ending_signals();
    if (unit_open_replacing(80, (dir / "grid.asc").string(), UnitForm::formatted) != 0) _exit(10);
    if (unit_open_scratch(81, "tvdflt.ra", UnitForm::unformatted, UnitStatus::replace) != 0) _exit(11);
    if (unit_write_record(81, "grid", 4) != 0) _exit(12);
    // Both come while the program is in a step that holds them back.
    {
      EndingSignalsHeld held;
      kill(getpid(), SIGTERM);
      kill(getpid(), SIGQUIT);
    }
    _exit(13);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status)) << "status " << WEXITSTATUS(status);
  EXPECT_TRUE(WTERMSIG(status) == SIGTERM || WTERMSIG(status) == SIGQUIT) << WTERMSIG(status);
  EXPECT_TRUE(fs::is_empty(dir));
  EXPECT_FALSE(fs::exists(scratch_folder));
  fs::remove_all(dir);
}
