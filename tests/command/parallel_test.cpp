// The thread pool: every task runs once, a nested pass runs on the task's
// thread, and the serial actions of a pass run after it in task order, as
// one thread would have run them.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "command/messages.h"
#include "command/parallel.h"
#include "support/core_session.h"

namespace {

// Runs the test body with `threads` threads and restores the default.
class ParallelTest : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override { par_thread_count_set(GetParam()); }
  void TearDown() override {
    par_thread_count_set(0);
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

INSTANTIATE_TEST_SUITE_P(Threads, ParallelTest, ::testing::Values(1, 2, 8));

}  // namespace
