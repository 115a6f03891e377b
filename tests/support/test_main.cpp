// Test entry: the core is initialised once (mode 1), as the front end does
// at start-up, with the console's output kept in memory.
#include <gtest/gtest.h>

#include "support/core_session.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  core_session_start();
  return RUN_ALL_TESTS();
}
