// Entry of the element model's tests: the core is initialised once and the
// curvilinear store made, as the desktop program does at start-up, and
// every test starts from the core-wide reset, so that the tests pass in one
// process in any order.
// There is no view: messages go to the standard streams.  Each process
// works in a scratch folder of its own: the tests write model files under
// fixed names, and ctest runs them side by side.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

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
  std::string scratch = (std::filesystem::temp_directory_path() / "gui_model_tests_XXXXXX").string();
  if (mkdtemp(scratch.data()) == nullptr) return 2;
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(scratch);
  aem::CreateCurviStore(10);
  core_run_main(true, false);
  ::testing::UnitTest::GetInstance()->listeners().Append(new CoreResetBeforeEachTest);
  const int status = RUN_ALL_TESTS();
  aem::DestroyCurviStore();
  std::filesystem::current_path(previous);
  std::filesystem::remove_all(scratch);
  return status;
}
