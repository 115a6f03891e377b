// The iteration driver: limits, accuracy, reports, the pass counter and the
// layer constants after a reset.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "command/command_line.h"
#include "command/main_menu.h"
#include "framework/core_state.h"
#include "given/reference.h"
#include "solve/fake_groups.h"
#include "solve/solve_state.h"
#include "support/core_session.h"

namespace {

class Iteration : public ::testing::Test {
 protected:
  void SetUp() override {
    fake_reset();
    core_output_take();
    // One family with one unknown and a report.
    fake().a = {{2.0}};
    fake().b = {6.0};
    FakeFamily& w = fake().family[kEqWell];
    w.active = true;
    w.unknowns = 1;
    w.rows = {fake_row({1.0, 1.0})};
  }
  void TearDown() override {
    cmd_set_input_line("");
    cmd_tokenize();
    fake_reset();
    core_output_take();
  }

  static FakeFamily& wells() { return fake().family[kEqWell]; }

  // Runs the driver on the command line `line`.
  static void iterate(const std::string& line, bool first_solve = false) {
    cmd_set_input_line(line);
    cmd_clear_flags();
    cmd_tokenize();
    solve_iterate_with(fake_table(), core_work(), first_solve);
  }
  static int passes_of(const std::string& line, bool first_solve = false) {
    const int before = wells().reports;
    iterate(line, first_solve);
    return wells().reports - before;
  }
};

TEST_F(Iteration, FirstSolveRunsAtMostThreePasses) {
  wells().satisfied_from_pass = 100;
  EXPECT_EQ(passes_of("SOLV 0.3 9", true), 3);
  const std::string out = solve_output();
  EXPECT_NE(out.find("ITERATION    3\n"), std::string::npos);
  EXPECT_NE(out.find("+++MAXIMUM ITERATIONS REACHED BEFORE CONVERGING TO DESIRED ACCURACY+++\n"), std::string::npos);
  // SOLV does not read its line: the tolerance stayed at its default.
  EXPECT_DOUBLE_EQ(wells().accuracies.back(), 0.05);
  EXPECT_NEAR(wells().stored[0], 3.0, 1e-15);
}

TEST_F(Iteration, AccuracyFromTheCommandLine) {
  const std::pair<const char*, double> cases[] = {
      {"ITER 0.01", 0.01}, {"ITER 0", 0.05}, {"ITER -2", 0.05}, {"ITER 1E-4 2", 1e-4}};
  for (const auto& [line, accuracy] : cases) {
    iterate(line);
    EXPECT_DOUBLE_EQ(wells().accuracies.back(), accuracy) << line;
  }
}

TEST_F(Iteration, LimitStaysForLaterCommands) {
  wells().satisfied_from_pass = 1000;
  wells().known_drift = 1.0;
  EXPECT_EQ(passes_of("ITER 0.01 5"), 5);
  EXPECT_EQ(passes_of("ITER 0.01"), 5);
  EXPECT_EQ(passes_of("ITER 0.01 2"), 2);
  // The numbering goes on across commands until a reset.
  EXPECT_EQ(solve_iteration_count(), 12);
  solve_reset();
  EXPECT_EQ(passes_of("ITER 0.01 4"), 4);
  EXPECT_EQ(solve_iteration_count(), 4);
}

TEST_F(Iteration, WithoutLimitPassesRepeatUntilEveryReportIsSatisfied) {
  wells().satisfied_from_pass = 7;
  wells().known_drift = 1.0;
  EXPECT_EQ(passes_of("ITER 0.01"), 7);
  EXPECT_EQ(solve_output().find("MAXIMUM ITERATIONS"), std::string::npos);
  EXPECT_EQ(solve_pass_count(), 7);
}

// A model that never converges: without a limit, or with one below 1, a
// command ends after kPassesWithoutLimit passes with the limit's message;
// a limit typed on the line is kept whatever its size, and the next ITER
// goes on from the strengths of the last pass.
TEST_F(Iteration, NeverConvergingModelEndsAfterTheUnlimitedPassCount) {
  wells().satisfied_from_pass = 1000000;
  wells().known_drift = 1.0e-3;
  const std::pair<const char*, int> cases[] = {
      {"ITER 0.01", kPassesWithoutLimit},      {"ITER 0.01 0", kPassesWithoutLimit},
      {"ITER 0.01 -3", kPassesWithoutLimit},   {"ITER 0.01", kPassesWithoutLimit},
      {"ITER 0.01 250", 250},                  {"ITER 0.01 1", 1}};
  int total = 0;
  for (const auto& [line, passes] : cases) {
    EXPECT_EQ(passes_of(line), passes) << line;
    total += passes;
    const std::string out = solve_output();
    EXPECT_NE(out.find("+++MAXIMUM ITERATIONS REACHED BEFORE CONVERGING TO DESIRED ACCURACY+++\n"), std::string::npos)
        << line;
    EXPECT_EQ(solve_iteration_count(), total) << line;
  }
  // The strengths of the last pass: b + drift x (reports before it).
  EXPECT_NEAR(wells().stored[0], 3.0 + 0.5e-3 * (wells().reports - 1), 1e-9);
  // Converging before the count: no message.
  solve_reset();
  wells().satisfied_from_pass = 2 * kPassesWithoutLimit - 1;
  wells().reports = 0;
  EXPECT_EQ(passes_of("ITER 0.01 0"), kPassesWithoutLimit);
  solve_output();
  EXPECT_EQ(passes_of("ITER 0.01 0"), kPassesWithoutLimit - 1);
  EXPECT_EQ(solve_output().find("MAXIMUM ITERATIONS"), std::string::npos);
}

// Passes that come to rest short of the accuracy: two passes in a row that
// give the strengths of the pass before end the command as its limit does,
// with the limit's message after a line that says why; the reports before
// it give the accuracy reached.  The next command goes on from those
// strengths and rests again.  A pass that still moves the strengths, by as
// little as 1e-8 of them, goes on to the limit; one that moves them by
// 1e-10, below the rounding the passes carry, is at rest.
TEST_F(Iteration, PassesThatChangeNoStrengthEndTheCommand) {
  wells().satisfied_from_pass = 1000000;
  for (const char* line : {"ITER 0.01 30", "ITER 0.01", "ITER 0.01 2"}) {
    const int expected = std::string(line) == "ITER 0.01 2" ? 2 : 3;
    EXPECT_EQ(passes_of(line), expected) << line;
    const std::string out = solve_output();
    const std::size_t resting = out.find("+++THE PASSES CHANGE NO STRENGTH: MORE REACH NO BETTER ACCURACY+++\n");
    EXPECT_EQ(resting != std::string::npos, expected == 3) << line;
    EXPECT_NE(out.find("+++MAXIMUM ITERATIONS REACHED BEFORE CONVERGING TO DESIRED ACCURACY+++\n"), std::string::npos)
        << line;
    EXPECT_NEAR(wells().stored[0], 3.0, 1e-15) << line;
  }
  // Satisfied on the pass the strengths come to rest: converged, no message.
  solve_reset();
  wells().satisfied_from_pass = wells().reports + 3;
  EXPECT_EQ(passes_of("ITER 0.01 30"), 3);
  const std::string converged = solve_output();
  EXPECT_EQ(converged.find("MAXIMUM ITERATIONS"), std::string::npos);
  EXPECT_EQ(converged.find("CHANGE NO STRENGTH"), std::string::npos);
  // Strengths that still move go on to the limit.
  solve_reset();
  wells().satisfied_from_pass = 1000000;
  wells().known_drift = 6.0e-8;
  EXPECT_EQ(passes_of("ITER 0.01 12"), 12);
  EXPECT_EQ(solve_output().find("CHANGE NO STRENGTH"), std::string::npos);
  solve_reset();
  wells().known_drift = 6.0e-10;
  EXPECT_EQ(passes_of("ITER 0.01 12"), 3);
  EXPECT_NE(solve_output().find("CHANGE NO STRENGTH"), std::string::npos);
}

TEST_F(Iteration, ReportsComeInTheirOrder) {
  for (EqFamily f : {kEqVarel, kEqCurvi, kEqLinesink, kEqArel, kEqDoublet}) fake().family[f].active = true;
  iterate("ITER 0.01 1");
  EXPECT_EQ(fake().report_log, (std::vector<int>{kEqCurvi, kEqArel, kEqWell, kEqLinesink, kEqDoublet, kEqVarel}));
}

TEST_F(Iteration, IllegalParameterRunsNoPass) {
  for (const char* line : {"ITER X", "ITER 0.01 Y"}) {
    EXPECT_EQ(passes_of(line), 0) << line;
    EXPECT_EQ(solve_output(), "+++MISSING OR ILLEGAL PARAMETERS IN ITERATE+++\n") << line;
    EXPECT_FALSE(cmd_flags().illegal || cmd_flags().missing);
  }
}

TEST_F(Iteration, RefusedPassRestartsTheNumbering) {
  iterate("ITER 0.01");
  iterate("ITER 0.01");
  EXPECT_EQ(solve_pass_count(), 2);
  fake().a = {{0.0}};  // singular
  EXPECT_EQ(passes_of("ITER 0.01"), 0);
  EXPECT_NE(solve_output().find("SINGULAR SYSTEM OF EQUATIONS!\n"
                                    "+++ERROR OCCURRED IN ATTEMPTING TO OBTAIN A SOLUTION\n"
                                    "PROCESS ABORTED.+++\n"),
            std::string::npos);
  EXPECT_EQ(solve_pass_count(), 0);
  EXPECT_NEAR(wells().stored[0], 3.0, 1e-15);  // the last solution stays
  fake().a = {{4.0}};
  iterate("ITER 0.01");
  EXPECT_EQ(solve_iteration_count(), 1);
  EXPECT_NEAR(wells().stored[0], 1.5, 1e-15);
}

// A report whose error is not a number (a head the arithmetic could not
// form) ends the command after that pass, as a solution that is not a
// number does, whatever the limit; the model then has no valid solution,
// and the next command starts afresh.
TEST_F(Iteration, AnErrorThatIsNotANumberEndsTheCommand) {
  wells().satisfied_from_pass = 1000;
  wells().not_a_number_from_pass = 2;
  const std::pair<const char*, bool> cases[] = {{"ITER 0.01 500", false}, {"ITER 0.01", false}, {"SOLV", true}};
  for (const auto& [line, first_solve] : cases) {
    wells().reports = 0;
    solve_reset();
    EXPECT_EQ(passes_of(line, first_solve), 2) << line;
    const std::string out = solve_output();
    EXPECT_NE(out.find("+++THE ERROR AT A FAKE ELEMENT IS NOT A NUMBER+++\n"
                       "+++ERROR OCCURRED IN ATTEMPTING TO OBTAIN A SOLUTION\n"
                       "PROCESS ABORTED.+++\n"),
              std::string::npos)
        << line << out;
    EXPECT_EQ(out.find("MAXIMUM ITERATIONS"), std::string::npos) << line;
    EXPECT_TRUE(solve_solution_aborted()) << line;
    EXPECT_EQ(solve_pass_count(), 0) << line;
  }
  // A pass whose errors are numbers again solves as before.
  wells().not_a_number_from_pass = 0;
  wells().satisfied_from_pass = 0;
  EXPECT_EQ(passes_of("ITER 0.01"), 1);
  EXPECT_FALSE(solve_solution_aborted());
  EXPECT_NEAR(wells().stored[0], 3.0, 1e-15);
}

TEST_F(Iteration, FailedPassLeavesTheCounters) {
  iterate("ITER 0.01");
  wells().unknowns = 2;  // one row for two unknowns
  fake().a = {{1.0, 1.0}};
  EXPECT_EQ(passes_of("ITER 0.01"), 0);
  EXPECT_EQ(solve_pass_count(), 1);
  EXPECT_NE(solve_output().find("UNDERSPECIFIED"), std::string::npos);
  // The strengths are no solution of the model: its results are refused
  // until a pass completes.
  EXPECT_TRUE(solve_solution_aborted());
  wells().unknowns = 1;
  fake().a = {{4.0}};
  iterate("ITER 0.01");
  EXPECT_FALSE(solve_solution_aborted());
}

// REIT: before the first pass the doublets take their control points again
// on an empty list and report; the pass then counts as pass 1.
TEST_F(Iteration, ReiterationRunsTheDoubletsFirst) {
  FakeFamily& d = fake().family[kEqDoublet];
  d.active = true;
  iterate("ITER 0.01");
  iterate("ITER 0.01");
  d.setups.clear();
  d.listings.clear();
  fake().report_log.clear();
  solve_pass_counter_set(-1);
  iterate("REIT 0.01 1");
  // Its own set-up, then the pass's (which lists the points first, for the
  // check of coinciding points that a changed model takes).
  EXPECT_EQ(d.setups, (std::vector<std::pair<int, int>>{{1, 1}, {1, 1}, {1, 1}}));
  EXPECT_EQ(d.listings, (std::vector<bool>{false, true, false}));
  EXPECT_EQ(fake().report_log, (std::vector<int>{kEqDoublet, kEqWell, kEqDoublet}));
  EXPECT_EQ(solve_pass_count(), 1);
  EXPECT_EQ(solve_iteration_count(), 3);
}

// The layer constants are fixed once per full reset; the zone constants
// are taken and the groups told before every solve (the zones may have
// changed since the last), even with the AQUIFER module's SOLV switch off.
TEST_F(Iteration, LayerConstantsOncePerReset) {
  const EqGroupTable table = fake_table(true);
  solve_run_with(table, core_work());
  EXPECT_EQ(solve_output(), "SOLVING    1 EQUATIONS\n");
  EXPECT_EQ(fake().prepared, 1);
  solve_run_with(table, core_work());
  solve_invalidate();
  solve_run_with(table, core_work());
  EXPECT_EQ(solve_output(), "");
  EXPECT_EQ(fake().prepared, 3);
  solve_reset();
  mhead_solve_set(false);
  solve_run_with(table, core_work());
  mhead_solve_set(true);
  EXPECT_EQ(solve_output(), "");
  EXPECT_EQ(fake().prepared, 4);
}

// A converged pass after a time step saves the solution under the step's
// number: three characters with blanks as "_", or the whole number when it
// does not fit, so that no two steps share a file.
TEST_F(Iteration, TransientSaveNamesNeverCollide) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::path(::testing::TempDir()) / "tavro_transient_names";
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string base = (dir / "run").string();
  time_set_save_name(static_cast<int>(base.size()), base);
  // A reference point: no layer is held at a head of its own choosing.
  ref_point_set(1, PointSp(100.0f, 0.0f), 10.0f);
  const std::pair<int, const char*> cases[] = {{7, "run.__7"},     {12, "run._12"},   {999, "run.999"},
                                               {1000, "run.1000"}, {-5, "run._-5"},   {-100, "run.-100"}};
  for (const auto& [step, name] : cases) {
    time_advance_step(step);
    iterate("ITER 0.01");
    EXPECT_TRUE(fs::exists(dir / name)) << name;
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 6);
  EXPECT_EQ(solve_output().find("MAXIMUM ITERATIONS"), std::string::npos);
  keep_transient_saves_in_temp();
  time_set_step(0);
  ref_point_set(1, PointSp(), 0.0f);
  fs::remove_all(dir);
}

}  // namespace

namespace {

// The same through the command loop on a real model: a lens of other
// permeability whose doublets cannot meet an accuracy of 1E-300.  Without
// a limit ITER ends after kPassesWithoutLimit passes; the next ITER goes on
// with the numbering.
TEST(IterationModel, NeverConvergingModelEndsInTheConsole) {
  core_reset();
  core_output_take();
  core_run(
      "AQUI\nPERM 10\nTHIC 20\nBASE 0\nPOLY\nINPU lens\n0 400\n0 700\n400 700\n400 400\nRETURN\n"
      "PERM 200 550 2\nRETU\nGIVE\nUNIF 0.5 0\nRETU\nREFE\n-2000 0 25\nRETU\n"
      "WELL\nGIVE\n400 0 500 0.2\nRETU\n");
  core_output_take();
  auto count = [](const std::string& out, const std::string& what) {
    int n = 0;
    for (std::size_t at = out.find(what); at != std::string::npos; at = out.find(what, at + 1)) ++n;
    return n;
  };
  // Its passes come to rest: after the first, two that change no strength,
  // and the command ends with the limit's message, the second one too
  // (the numbering goes on).
  for (int command = 1; command <= 2; ++command) {
    const std::string out = core_run("ITER 1E-300\n");
    EXPECT_EQ(count(out, "\nITERATION "), 3) << command;
    EXPECT_NE(out.find("ITERATION    " + std::to_string(command * 3) + "\n"), std::string::npos) << command;
    EXPECT_EQ(count(out, "+++THE PASSES CHANGE NO STRENGTH: MORE REACH NO BETTER ACCURACY+++"), 1) << command;
    EXPECT_EQ(count(out, "+++MAXIMUM ITERATIONS REACHED BEFORE CONVERGING TO DESIRED ACCURACY+++"), 1) << command;
  }
  core_reset();
  core_output_take();
}

// TSOL reads its line at every time step: one without an accuracy asks at
// each step, and a step takes the accuracy and limit of its own answer
// (not the limit of the answer before as its accuracy); one with an
// accuracy asks nothing.
TEST(IterationModel, EachTimeStepReadsTheTransientSolveLine) {
  core_reset();
  core_run(
      "AQUI\nPERM 10\nTHIC 20\nBASE 0\nPOLY\nINPU lens\n0 400\n0 700\n400 700\n400 400\nRETURN\n"
      "PERM 200 550 2\nRETU\nGIVE\nUNIF 0.5 0\nRETU\nREFE\n-2000 0 25\nRETU\nSOLV\nNSTE 3\nTSTE 1\n");
  core_output_take();
  auto accuracies = [](const std::string& out) {
    std::vector<std::string> shown;
    for (std::size_t at = out.find("DOUBLET ITER:MAX ER,AV ER,ACC "); at != std::string::npos;
         at = out.find("DOUBLET ITER:MAX ER,AV ER,ACC ", at + 1))
      shown.push_back(out.substr(at + 56, 13));
    shown.erase(std::unique(shown.begin(), shown.end()), shown.end());
    return shown;
  };
  auto prompts = [](const std::string& out) {
    int n = 0;
    for (std::size_t at = out.find("ITERATION ACCURACY: TYPE 0"); at != std::string::npos;
         at = out.find("ITERATION ACCURACY: TYPE 0", at + 1))
      ++n;
    return n;
  };
  const std::string asked = core_run("TSOL\n0.03 20\n0.02 20\n0.01 20\nTIME\n");
  EXPECT_EQ(prompts(asked), 3);
  EXPECT_EQ(accuracies(asked), (std::vector<std::string>{"  3.00000E-02", "  2.00000E-02", "  1.00000E-02"})) << asked;
  EXPECT_EQ(asked.find("+++"), std::string::npos) << asked;
  EXPECT_NE(asked.find("CURRENT TIME IS       3.00000  UNITS"), std::string::npos) << asked;
  const std::string on_line = core_run("TSOL 0.02 20\n");
  EXPECT_EQ(prompts(on_line), 0);
  EXPECT_EQ(accuracies(on_line), (std::vector<std::string>{"  2.00000E-02"})) << on_line;
  core_reset();
  core_output_take();
}

}  // namespace
