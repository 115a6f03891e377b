// CONT and SUMM at level 1: the control-point checks and the summaries of
// every family, in the fixed order, without a line of the sweep's own.
#include <algorithm>
#include <string>
#include <vector>

#include "check/check_fixture.h"

namespace {

using Sweeps = CheckTest;

TEST_F(Sweeps, ControlSweepWritesTheReferenceControlAsItsModuleDoes) {
  core_run("REFE\n-20 0 6\nRETU\n");
  const std::vector<std::string> sweep = answer(core_run("CHEC\nCONT\nRETU\n"), "CONT");
  const std::vector<std::string> module = answer(core_run("CHEC\nREFE\nCONT\nRETU\nRETU\n"), "CONT");
  ASSERT_FALSE(module.empty());
  EXPECT_EQ(sweep, module);
  EXPECT_EQ(sweep.front(), "REFERENCE CONTROL:");
}

TEST_F(Sweeps, SummarySweepWritesTheGivenFlowSummaryAsItsModuleDoes) {
  core_run("GIVE\nUNIF 1\nPOND\n0 0 10 0.001\nRETU\n");
  const std::vector<std::string> sweep = answer(core_run("CHEC\nSUMM\nRETU\n"), "SUMM");
  const std::vector<std::string> module = answer(core_run("CHEC\nGIVE\nSUMM\nRETU\nRETU\n"), "SUMM");
  ASSERT_FALSE(module.empty());
  // The given-flow block follows the aquitard summary (seven lines).
  ASSERT_GE(sweep.size(), 7 + module.size());
  EXPECT_EQ(sweep.front(), "MAXIMUM NUMBER OF AQUITARD POINTS          :     1000");
  EXPECT_EQ(std::vector<std::string>(sweep.begin() + 7, sweep.begin() + 7 + module.size()), module);
}

TEST_F(Sweeps, SummarySweepWritesTheBesselWellAndVarelSummariesLast) {
  const std::vector<std::string> sweep = answer(core_run("CHEC\nSUMM\nRETU\n"), "SUMM");
  const auto at = [&](const std::string& line) {
    return std::find(sweep.begin(), sweep.end(), line) - sweep.begin();
  };
  const long bessel = at("WELL-AREA ELEMENT SUMMARY:"), varel = at("VAREL SUMMARY");
  ASSERT_LT(bessel, static_cast<long>(sweep.size()));
  ASSERT_LT(varel, static_cast<long>(sweep.size()));
  EXPECT_LT(bessel, varel);
  EXPECT_EQ(sweep.back(), "MAXIMUM NUMBER OF VAREL ELEMENTS                            :2000");
}

}  // namespace
