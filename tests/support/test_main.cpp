// Test entry: the core is initialised once (mode 1), as the front end does
// at start-up, with the console's output kept in memory.  Every test starts
// from the core-wide reset, so that the tests pass in one process in any
// order (also those without a fixture of their own).
#include <gtest/gtest.h>

#include "command/main_menu.h"
#include "support/core_session.h"

namespace {

class CoreResetBeforeEachTest : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override {
    core_reset();
    core_output_take();
  }
};

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  core_session_start();
  ::testing::UnitTest::GetInstance()->listeners().Append(new CoreResetBeforeEachTest);
  return RUN_ALL_TESTS();
}
