// The solution state: what a full reset and a partial reset restore.
#include <gtest/gtest.h>

#include "solve/fake_groups.h"

namespace {

TEST(SolutionState, InvalidateKeepsTheCheckDistanceResetDoesNot) {
  fake_reset();
  solve_check_distance_set(0.25);
  solve_pass_counter_set(5);
  solve_invalidate();
  EXPECT_DOUBLE_EQ(solve_check_distance_get(), 0.25);
  EXPECT_EQ(solve_pass_count(), 0);
  EXPECT_DOUBLE_EQ(solve_check_factor_get(), 1.0e-8);
  solve_reset();
  EXPECT_DOUBLE_EQ(solve_check_distance_get(), -1.0);
  EXPECT_EQ(solve_pass_count(), 0);
}

TEST(SolutionState, SwitchOfTheCheck) {
  solve_coincidence_check_off();
  EXPECT_FALSE(solve_coincidence_check_get());
  // Resets leave the switch as it is.
  solve_reset();
  EXPECT_FALSE(solve_coincidence_check_get());
  solve_coincidence_check_on();
  EXPECT_TRUE(solve_coincidence_check_get());
}

}  // namespace
