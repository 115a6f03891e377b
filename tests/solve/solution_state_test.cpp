// The solution state: what a full reset and a partial reset restore.
#include <gtest/gtest.h>

#include "solve/fake_groups.h"
#include "solve/solve_state.h"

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

// An aborted solve leaves no solution: element changes and the resets of
// the modules (partial and full) solve nothing and keep the refusal; a
// completed pass or a new model lifts it.
TEST(SolutionState, OnlyASolveOrANewModelLiftsTheRefusal) {
  struct Case {
    const char* name;
    void (*step)();
    bool aborted_after;
  };
  const Case cases[] = {
      {"an element added", solve_mark_changed, true},
      {"a module reset", solve_invalidate, true},
      {"a full reset", solve_reset, true},
      {"a completed pass", solve_pass_completed, false},
      {"a new model", solve_model_reset, false},
  };
  for (const Case& c : cases) {
    solve_model_reset();
    solve_pass_refused();
    ASSERT_TRUE(solve_solution_aborted()) << c.name;
    c.step();
    EXPECT_EQ(solve_solution_aborted(), c.aborted_after) << c.name;
    core_output_take();
    EXPECT_EQ(solve_results_refused(), c.aborted_after) << c.name;
    EXPECT_EQ(core_output_take().find("+++THE MODEL HAS NO VALID SOLUTION: ITS LAST SOLVE WAS ABORTED+++") !=
                  std::string::npos,
              c.aborted_after)
        << c.name;
  }
  solve_model_reset();
}

// The solution file's spare word: a valid solution leaves the spare value
// (what files of earlier versions hold there reads as a valid solution);
// an aborted one, zones not solved, or both, travel as marks that a read
// turns back into the state.
TEST(SolutionState, TheFileWordCarriesTheStateOfTheSolution) {
  struct Case {
    bool aborted, zones;
  };
  for (const Case c : {Case{false, false}, Case{true, false}, Case{false, true}, Case{true, true}}) {
    solve_solution_state_set(c.aborted, c.zones);
    const double word = solve_state_file_word(1.0e-5);
    EXPECT_EQ(word == 1.0e-5, !c.aborted && !c.zones);
    solve_solution_state_set(!c.aborted, !c.zones);
    EXPECT_EQ(solve_state_from_file_word(word), c.aborted || c.zones);
    EXPECT_EQ(solve_solution_aborted(), c.aborted);
    EXPECT_EQ(solve_zones_unsolved(), c.zones);
  }
  // Spare values of older files: a valid solution.
  for (double spare : {1.0e-5, 0.0, 2.5}) {
    solve_solution_state_set(true, true);
    EXPECT_FALSE(solve_state_from_file_word(spare));
    EXPECT_FALSE(solve_solution_aborted());
    EXPECT_FALSE(solve_zones_unsolved());
  }
}

}  // namespace
