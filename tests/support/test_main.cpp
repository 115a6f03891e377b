// Test entry: the core is initialised once (mode 1), as the front end does
// at start-up, with the console's output kept in memory.  Every test starts
// from the core-wide reset, so that the tests pass in one process in any
// order (also those without a fixture of their own).  The files the
// tests write under ::testing::TempDir() go to a folder of the process's
// own, so that runs side by side (other checkouts, the one-process runs)
// never meet in one file.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "command/main_menu.h"
#include "command/table_check.h"
#include "framework/family.h"
#include "support/core_session.h"

namespace {

class CoreResetBeforeEachTest : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override {
    core_reset();
    core_output_take();
  }
  // While the tables are checked (table_checks_on), a test leaves every
  // family's tables holding their rules, whatever it did to them.
  void OnTestEnd(const ::testing::TestInfo&) override {
    TableFault fault;
    if (table_checks_on() && !core_tables_check(fault)) ADD_FAILURE() << table_fault_text(fault);
  }
};

}  // namespace

int main(int argc, char** argv) {
  std::string own;
  if (std::getenv("TEST_TMPDIR") == nullptr) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/tavro-tests.XXXXXX";
    if (mkdtemp(pattern.data()) != nullptr) {
      own = pattern;
      setenv("TEST_TMPDIR", (own + "/").c_str(), 1);
    }
  }
  ::testing::InitGoogleTest(&argc, argv);
  core_session_start();
  ::testing::UnitTest::GetInstance()->listeners().Append(new CoreResetBeforeEachTest);
  const int status = RUN_ALL_TESTS();
  std::error_code ignored;
  if (!own.empty()) std::filesystem::remove_all(own, ignored);
  return status;
}
