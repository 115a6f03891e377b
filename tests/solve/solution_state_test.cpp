// The solution state: what a full reset and a partial reset restore.
#include <gtest/gtest.h>

#include <iterator>
#include <vector>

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
// an aborted one, each cause of an unsolved one, or several, travel as
// marks that a read turns back into the state.  The marks of earlier
// versions (-1 aborted, -2 zones not solved, -3 both) read as they did.
TEST(SolutionState, TheFileWordCarriesTheStateOfTheSolution) {
  for (bool aborted : {false, true}) {
    for (unsigned unsolved = 0; unsolved <= kUnsolvedAll; ++unsolved) {
      solve_solution_state_set(aborted, unsolved);
      const double word = solve_state_file_word(1.0e-5);
      EXPECT_EQ(word == 1.0e-5, !aborted && unsolved == 0);
      solve_solution_state_set(!aborted, ~unsolved & kUnsolvedAll);
      EXPECT_EQ(solve_state_from_file_word(word), aborted || unsolved != 0);
      EXPECT_EQ(solve_solution_aborted(), aborted);
      EXPECT_EQ(solve_unsolved_causes(), unsolved);
    }
  }
  struct Earlier {
    double word;
    bool aborted;
    unsigned unsolved;
  };
  for (const Earlier e : {Earlier{-1.0, true, 0}, Earlier{-2.0, false, kUnsolvedZones},
                          Earlier{-3.0, true, kUnsolvedZones}}) {
    solve_solution_state_set(false, 0);
    EXPECT_TRUE(solve_state_from_file_word(e.word));
    EXPECT_EQ(solve_solution_aborted(), e.aborted);
    EXPECT_EQ(solve_unsolved_causes(), e.unsolved);
  }
  // Spare values of older files, and words that are no mark: a valid
  // solution.
  for (double spare : {1.0e-5, 0.0, 2.5, -0.5, -1.5, -100.0}) {
    solve_solution_state_set(true, kUnsolvedAll);
    EXPECT_FALSE(solve_state_from_file_word(spare)) << spare;
    EXPECT_FALSE(solve_solution_aborted());
    EXPECT_EQ(solve_unsolved_causes(), 0u);
  }
}

// The warning names every cause recorded, in lines of at most 78
// characters (what a message line writes); a completed pass lifts it.
TEST(SolutionState, TheWarningNamesWhatChanged) {
  solve_model_reset();
  solve_pass_completed();
  core_output_take();
  solve_mark_unsolved(kUnsolvedZones);
  EXPECT_FALSE(solve_results_refused());
  EXPECT_EQ(core_output_take(),
            "+++WARNING: THE AQUIFER ZONES CHANGED SINCE THE LAST SOLVE; THE RESULTS ARE\n"
            "   THOSE OF A MODEL THAT WAS NOT SOLVED: SOLVE AGAIN+++\n");
  solve_mark_unsolved(kUnsolvedDroots | kUnsolvedReference);
  EXPECT_FALSE(solve_results_refused());
  EXPECT_EQ(core_output_take(),
            "+++WARNING: THE AQUIFER ZONES, THE DOUBLE-ROOT ELEMENTS AND THE REFERENCE\n"
            "   POINTS CHANGED SINCE THE LAST SOLVE; THE RESULTS ARE THOSE OF A MODEL THAT\n"
            "   WAS NOT SOLVED: SOLVE AGAIN+++\n");
  solve_pass_completed();
  EXPECT_FALSE(solve_results_refused());
  EXPECT_EQ(core_output_take(), "");
  solve_model_reset();
}

// Each path of the marks and resets by which the model changes.
struct ModelChange {
  const char* name;
  void (*step)();
};
constexpr ModelChange kModelChanges[] = {
    {"an element added", solve_mark_changed},     {"a given element", solve_model_changed},
    {"the varels cleared", solve_model_changed_outdated}, {"a module reset", solve_invalidate},
    {"a full reset", solve_reset},
};

// A new model warns until its first pass; after a pass every change of the
// model (each path of the marks and resets) warns until the next pass; new
// strengths that a pass's follow-up or a solution file bring are no change.
TEST(SolutionState, EveryChangeSinceTheLastPassWarns) {
  constexpr const char* kNever =
      "+++WARNING: THE MODEL HAS NOT BEEN SOLVED; THE RESULTS ARE THOSE OF A MODEL\n"
      "   THAT WAS NOT SOLVED: SOLVE FIRST+++\n";
  constexpr const char* kChanged =
      "+++WARNING: THE MODEL CHANGED SINCE THE LAST SOLVE; THE RESULTS ARE THOSE OF A\n"
      "   MODEL THAT WAS NOT SOLVED: SOLVE AGAIN+++\n";
  solve_model_reset();
  core_output_take();
  EXPECT_FALSE(solve_results_refused());
  EXPECT_EQ(core_output_take(), kNever);
  // A change of a model never solved: still never solved.
  solve_mark_changed();
  EXPECT_FALSE(solve_results_refused());
  EXPECT_EQ(core_output_take(), kNever);
  for (const ModelChange& c : kModelChanges) {
    solve_pass_completed();
    EXPECT_FALSE(solve_results_refused()) << c.name;
    EXPECT_EQ(core_output_take(), "") << c.name;
    c.step();
    EXPECT_FALSE(solve_results_refused()) << c.name;
    EXPECT_EQ(core_output_take(), kChanged) << c.name;
    EXPECT_EQ(solve_unsolved_causes(), unsigned{kUnsolvedModel}) << c.name;
  }
  // The fits that follow a pass change the model as part of the solve.
  solve_pass_completed();
  solve_model_changed();
  solve_pass_followed_up();
  EXPECT_FALSE(solve_results_refused());
  EXPECT_EQ(core_output_take(), "");
  // A solution file read: the state its word carried, whatever the read
  // of its sections marked.
  for (const unsigned carried : {0u, unsigned{kUnsolvedModel}, unsigned{kUnsolvedNever}}) {
    solve_solution_state_set(false, carried);
    const double word = solve_state_file_word(1.0e-5);
    solve_model_reset();
    solve_state_from_file_word(word);
    solve_mark_changed();
    solve_solution_read();
    EXPECT_EQ(solve_unsolved_causes(), carried);
  }
  solve_model_reset();
  core_output_take();
}

// The passes of the model as it stands: a solve command after a change
// (and a new model's first) counts them from 0, so that the families'
// head-dependent conditions start from the given heads; one of an
// unchanged model, a pass's own fits, and a solution file read with a
// solved state go on counting.  While the pass counter is -1 (REIT's first
// pass, the check of coinciding control points) the count is -1.
TEST(SolutionState, PassesCountFromTheLastChangeOfTheModel) {
  solve_model_reset();
  EXPECT_TRUE(solve_passes_begin_after_change());
  EXPECT_EQ(solve_passes_since_change(), 0);
  for (int pass = 1; pass <= 3; ++pass) {
    solve_pass_completed();
    // The fits that follow a pass belong to the solve.
    solve_model_changed();
    solve_pass_followed_up();
    EXPECT_EQ(solve_passes_since_change(), pass);
  }
  // ITER of the unchanged model goes on.
  EXPECT_FALSE(solve_passes_begin_after_change());
  EXPECT_EQ(solve_passes_since_change(), 3);
  std::vector<ModelChange> changes(std::begin(kModelChanges), std::end(kModelChanges));
  changes.push_back({"solved values dropped", [] { solve_mark_unsolved(kUnsolvedDroots); }});
  for (const ModelChange& c : changes) {
    solve_pass_completed();
    solve_pass_followed_up();
    c.step();
    EXPECT_TRUE(solve_passes_begin_after_change()) << c.name;
    EXPECT_EQ(solve_passes_since_change(), 0) << c.name;
    solve_pass_completed();
    EXPECT_EQ(solve_passes_since_change(), 1) << c.name;
  }
  // New strengths are no change of the model: the superblocks built anew,
  // a solution file whose word says it was solved.
  solve_pass_completed();
  solve_results_changed();
  EXPECT_FALSE(solve_passes_begin_after_change());
  solve_solution_state_set(false, 0);
  const double word = solve_state_file_word(1.0e-5);
  solve_state_from_file_word(word);
  solve_mark_changed();
  solve_solution_read();
  EXPECT_FALSE(solve_passes_begin_after_change());
  // A file saved after a change, before its solve: the change stands.
  solve_solution_state_set(false, kUnsolvedModel);
  const double changed = solve_state_file_word(1.0e-5);
  solve_model_reset();
  solve_state_from_file_word(changed);
  solve_solution_read();
  EXPECT_TRUE(solve_passes_begin_after_change());
  solve_pass_counter_set(-1);
  EXPECT_EQ(solve_passes_since_change(), -1);
  solve_pass_completed();
  EXPECT_EQ(solve_passes_since_change(), 1);
  solve_model_reset();
  core_output_take();
}

}  // namespace
