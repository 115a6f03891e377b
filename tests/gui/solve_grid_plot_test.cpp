/*
 * Checks the helpers behind the solve, grid and plot dialogs as plain functions, with no window
 * involved. One group turns dialog values into command lines, another maps between a grid type's
 * place in the list and the kind number sent, and the rest clamp integers, count contour values
 * and format the contour report. The tests share no state, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <set>

#include "gui/SolveGridPlot.h"

using namespace aem;

TEST(SolveDialog, TheSolveLineCarriesAccuracyAndIterations) {
  EXPECT_EQ(SolveCommandLine(false, 0.05f, 3), "iterate 0.05 3");
  EXPECT_EQ(SolveCommandLine(true, 0.05f, 3), "zsolve 0.05 3");
  // The accuracy is printed as a default stream prints it, with at most six significant digits, so
  // 1.0e-6f becomes 1e-06.
  EXPECT_EQ(SolveCommandLine(false, 1.0e-6f, 100), "iterate 1e-06 100");
  EXPECT_EQ(SolveCommandLine(false, 0.125f, 1), "iterate 0.125 1");
  const DialogValues defaults;
  EXPECT_EQ(SolveCommandLine(defaults.resetMatrix, defaults.solutionAccuracy, defaults.maxIterations), "iterate 0.05 3");
}

TEST(GridDialog, TheGridLineCarriesTheSize) {
  EXPECT_EQ(GridCommandLine(DialogValues().gridSize), "grid 100");
  EXPECT_EQ(GridCommandLine(7), "grid 7");
}

TEST(GridDialog, EveryGridTypeSendsItsKindAndEveryKindSelectsItsType) {
  const struct {
    // The kind is index + 1 only for 0 to 11 and for 17 and 18. Between them 12 to 14 give 15 to
    // 17, and 15 and 16 give 13 and 14, so the mapping needs a table.
    int index, kind;
  } cases[] = {{0, 1},   {1, 2},   {2, 3},   {3, 4},   {4, 5},   {5, 6},   {6, 7},   {7, 8},   {8, 9},  {9, 10},
               {10, 11}, {11, 12}, {12, 15}, {13, 16}, {14, 17}, {15, 13}, {16, 14}, {17, 18}, {18, 19}};
  for (const auto& c : cases) {
    EXPECT_EQ(GridKindOfIndex(c.index), c.kind) << c.index;
    EXPECT_EQ(GridIndexOfKind(c.kind), c.index) << c.kind;
  }
  // The two directions fail differently: 0 is no kind, but it is a valid index, so an unknown kind
  // gives -1.
  EXPECT_EQ(GridKindOfIndex(-1), 0);
  EXPECT_EQ(GridKindOfIndex(19), 0);
  EXPECT_EQ(GridIndexOfKind(0), -1);
  EXPECT_EQ(GridIndexOfKind(20), -1);
  // "Water Density" and "qx" by their labels.
  for (const GridType& t : kGridTypes) {
    if (std::string(t.label) == "Water Density") {
      EXPECT_EQ(t.kind, 13);
    }
    if (std::string(t.label) == "Specific discharge in x-direction (qx)") {
      EXPECT_EQ(t.kind, 15);
    }
  }
}

TEST(GridDialog, TheTabsHoldEachTypeOnceInTheirOrder) {
  std::set<int> indices;
  std::string lastTab;
  std::set<std::string> tabsSeen;
  for (const GridType& t : kGridTypes) {
    EXPECT_TRUE(indices.insert(t.index).second) << t.index;
    // A tab's rows stand together.
    if (t.tab != lastTab) {
      // A tab that came back after another one would already be in the set, and the insertion
      // would fail.
      EXPECT_TRUE(tabsSeen.insert(t.tab).second) << t.tab;
    }
    lastTab = t.tab;
  }
  EXPECT_EQ(indices.size(), 19u);
  // With 19 different indices and none negative, a largest value of 18 leaves no gap.
  EXPECT_EQ(*indices.rbegin(), 18);
  EXPECT_EQ(tabsSeen, (std::set<std::string>{"General", "Layer Leak", "Surface Leak", "M-Res", "VD"}));
}

TEST(DialogValues, IntegerFieldsHoldAtLeastOne) {
  EXPECT_EQ(AtLeastOne(0), 1);
  EXPECT_EQ(AtLeastOne(-5), 1);
  EXPECT_EQ(AtLeastOne(1), 1);
  EXPECT_EQ(AtLeastOne(250), 250);
}

TEST(PlotDialog, TheEndValueCountsOnlyWithAnIncrement) {
  // An end value without an increment still counts as 1.
  EXPECT_EQ(GivenContourValues(false, false), 1);
  EXPECT_EQ(GivenContourValues(false, true), 1);
  EXPECT_EQ(GivenContourValues(true, false), 2);
  EXPECT_EQ(GivenContourValues(true, true), 3);
}

TEST(PlotDialog, TheReportNamesTheLevelsUsed) {
  // The first level is above the second here, which shows that the arguments are reported as
  // passed, without sorting.
  const std::vector<std::string> lines = ContourReport(12.5, -3.25e-7, 17);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "Lowest level plotted was 1.25000e+01");
  EXPECT_EQ(lines[1], "Highest level plotted was -3.25000e-07");
  EXPECT_EQ(lines[2], "Number of contours plotted was 17");
}
