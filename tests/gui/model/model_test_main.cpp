// Entry of the element model's tests: the core is initialised once and the
// curvilinear store made, as the desktop program does at start-up, and
// every test starts from the core-wide reset, so that the tests pass in one
// process in any order.
// There is no view: messages go to the standard streams.
#include <gtest/gtest.h>

#include "bridge/core_entry.h"
#include "command/main_menu.h"
#include "gui/curvi/CUStorage.h"

namespace {

class CoreResetBeforeEachTest : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override { core_reset(); }
};

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  aem::CreateCurviStore(10);
  core_run_main(true, false);
  ::testing::UnitTest::GetInstance()->listeners().Append(new CoreResetBeforeEachTest);
  const int status = RUN_ALL_TESTS();
  aem::DestroyCurviStore();
  return status;
}
