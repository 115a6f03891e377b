// The curvilinear and string checks: after a solve every control point of
// a head string and of a resistance string meets its condition; the range
// of the module restricts the check; STRE changes only what it read; the
// diagnostic listings sum over the whole layer.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "check/curvi_check.h"
#include "check_fixture.h"
#include "curvi/curvi.h"
#include "curvi/curvi_tables.h"

namespace {

class CurviCheckTest : public CheckTest {
 protected:
  // A resistance string "lake" (tips, an arc, straight elements) and a
  // head string "river" with an arc, both in layer 1, solved.
  static std::string model() {
    return "REFE\n0 1500 25\nRETU\n"
           "STRING\nINPUT lake\nTIP\n-300 0\n-200 0\nCU\n-100 40\n0 0\nCU\n100 0\n200 0\nTIP\n300 0\nRETURN\n"
           "INPUT river\nTIP\n-300 -500\n-100 -500\nCU\n0 -470\n100 -500\nTIP\n300 -500\nRETURN\nRETURN\n"
           "CURE\nSTRI lake\nDOF 3\nOVER 1\nRESI\nBOUNDARY\n-300 0 2 18 3\n300 0 4 19 3\nRETURN\n"
           "STRI river\nDOF 4\nHEAD\nBOUNDARY\n-300 -500 20 1\n300 -500 20 1\nRETURN\nRETURN\nSOLV\n";
  }
  static int rows_after(const std::vector<std::string>& lines, const std::string& heading) {
    int n = 0;
    bool in = false;
    for (const std::string& line : lines) {
      if (line.rfind("CONTROL: ", 0) == 0) in = line == heading;
      else if (in && !line.empty() && line[0] == ' ') ++n;
    }
    return n;
  }
};

TEST_F(CurviCheckTest, EveryControlPointMeetsItsConditionAfterASolve) {
  core_run(model());
  core_output_take();
  int mode = 0;
  check_curvi_control(mode);
  const std::vector<std::string> lines = lines_of(core_output_take());
  const int head = curvi_get_string_cp_count(2), resistance = curvi_get_string_cp_count(1);
  EXPECT_EQ(rows_after(lines, "CONTROL: CURVILINEAR HEAD SPECIFIED SINK"), head);
  EXPECT_EQ(rows_after(lines, "CONTROL: CURVILINEAR RESISTANCE SPECIFIED SINK"), resistance);
  const CheckConditionMisfit m = check_curvi_control_misfit();
  EXPECT_EQ(m.rows, head + resistance);
  EXPECT_LT(m.relative(), 1e-5);
  RecordProperty("curvi_control_misfit", std::to_string(m.relative()));
  // The printed columns of the resistance rows: the two head terms and the
  // leakage agree.
  for (const std::string& line : lines) {
    const std::vector<double> v = numbers(line);
    if (v.size() != 6) continue;
    EXPECT_NEAR(v[4], v[5], 2e-4 * std::fabs(v[5])) << line;
  }
}

TEST_F(CurviCheckTest, TheCheckLeavesTheRecordedHeadsAsTheyWere) {
  core_run(model());
  std::vector<double> before;
  const int c0 = curvi_get_string_first_cp(1), n = curvi_get_string_cp_count(1);
  for (int c = c0; c < c0 + n; ++c) before.push_back(curvi_get_cp_computed_head(c));
  int mode = 0;
  check_curvi_control(mode);
  for (int c = c0; c < c0 + n; ++c) EXPECT_EQ(curvi_get_cp_computed_head(c), before[c - c0]);
}

TEST_F(CurviCheckTest, RangeRestrictsTheCheckAndTheSweepChecksAllAgain) {
  core_run(model());
  const std::string out = core_run("CHEC\nCURE\nCONT\nRANG HEAD 1\nCONT\nRETU\nCONT\nRETU\n");
  const std::vector<std::string> immediate = answer(out, "CONT");
  EXPECT_EQ(immediate, std::vector<std::string>{"+++YOU MUST SET THE RANGE FIRST FOR THIS COMMAND+++"});
  const size_t restricted = out.find("RANG HEAD 1");
  const size_t level1 = out.find("\nCONT\n", out.find("\nRETU\n", restricted));
  const std::string module_part = out.substr(restricted, level1 - restricted);
  EXPECT_EQ(module_part.find("RESISTANCE SPECIFIED SINK"), std::string::npos);
  EXPECT_NE(module_part.find("CONTROL: CURVILINEAR HEAD SPECIFIED SINK\nLAYER  1 STRING #   1 KEY river"),
            std::string::npos);
  // CONT at level 1 checks every string.
  EXPECT_NE(out.find("RESISTANCE SPECIFIED SINK", level1), std::string::npos);
  EXPECT_NE(out.find("HEAD SPECIFIED SINK", level1), std::string::npos);
}

TEST_F(CurviCheckTest, RangeLinesAndTheResetSelection) {
  core_run(model());
  const std::string out = core_run("CHEC\nCURE\nRANG LEAK 3 5\nRANG RESI 2 1\nRANG RESI 0 1\nRETU\nRETU\n");
  EXPECT_EQ(answer(out, "RANG LEAK 3 5"),
            (std::vector<std::string>{"+++START ADDRESS OUT OF RANGE, THERE ARE      0 SUCH STRINGS+++",
                                      "+++END ADDRESS OUT OF RANGE, THERE ARE      0 SUCH STRINGS+++"}));
  EXPECT_EQ(answer(out, "RANG RESI 2 1"),
            (std::vector<std::string>{"+++START ADDRESS OUT OF RANGE, THERE ARE      1 SUCH STRINGS+++",
                                      "+++START ADDRESS    2 MUST BE LESS OR EQUAL TO END ADDRESS    1+++"}));
  EXPECT_TRUE(answer(out, "RANG RESI 0 1").empty());
  EXPECT_EQ(curvi_range_word(2), 1);  // a start of 0 starts at 1
  // The curvilinear reset leaves kind 1 and the empty range 1..0.
  curvi_reset();
  EXPECT_EQ(curvi_range_word(1), 1);
  EXPECT_EQ(curvi_range_word(2), 1);
  EXPECT_EQ(curvi_range_word(3), 0);
}

TEST_F(CurviCheckTest, StrengthChangesStoreOnlyWhatWasRead) {
  core_run(model());
  const int e0 = curvi_get_string_first_element(1);
  const double coefficient = curvi_get_strength_table(1, e0 + 1);
  const std::string out = core_run(
      "CHEC\nCURE\nRANG RESI 1\nSTRE ENTE 2 5.0\nSTRE TCOE 2 1\nSTRE TCOE 2 9 0.5\nSTRE TCOE 99 1 0.5\n"
      "STRE ENTE 2\nRETU\nRETU\n");
  EXPECT_EQ(curvi_get_node_strength(1, e0 + 1), 5.0);
  EXPECT_EQ(curvi_get_node_strength(2, e0 + 1), 5.0);
  // Without a value the coefficient keeps its own, and no line reports it.
  EXPECT_EQ(curvi_get_strength_table(1, e0 + 1), coefficient);
  EXPECT_EQ(answer(out, "STRE TCOE 2 1").back().find("+++"), std::string::npos);
  // An order, an element or a strength the string does not have: nothing
  // stored, the missing-parameter line.
  for (const char* refused : {"STRE TCOE 2 9 0.5", "STRE TCOE 99 1 0.5", "STRE ENTE 2"})
    EXPECT_EQ(answer(out, refused).back(), "+++ILLEGAL OR MISSING PARAMETERS IN SD/CUREL-CHECK+++") << refused;
  EXPECT_EQ(curvi_get_strength_table(9, e0 + 1), 0.0);
}

TEST_F(CurviCheckTest, FunctionsListTheLayerSumsForEveryString) {
  core_run(model());
  const std::string out = core_run("CHEC\nCURE\nRANG RESI 1\nFUNC 10 20\nRANG HEAD 1\nFUNC 10 20\nRETU\nRETU\n");
  std::vector<std::string> sums;
  for (const std::string& line : lines_of(out))
    if (line.rfind("COMPLEX POTENTIAL = ", 0) == 0) sums.push_back(line);
  ASSERT_EQ(sums.size(), 2u) << out;
  EXPECT_EQ(sums[0], sums[1]);
  // A tip element lists the chi block, a curved one its arc parameter.
  EXPECT_NE(out.find("CHI^.5                     = "), std::string::npos);
  EXPECT_NE(out.find("PFPBIGG          =   0.00000E+00  0.20000E+00"), std::string::npos);
}

TEST_F(CurviCheckTest, SummariesCountTheStringsOfEachKind) {
  core_run(model());
  const std::string out = core_run("CHEC\nSUMM\nSTRI\nSUMM\nRETU\nRETU\n");
  EXPECT_NE(out.find("TOTAL NUMBER OF CURVILINEAR ELEMENT STRINGS   :   2"), std::string::npos) << out;
  EXPECT_NE(out.find("   TYPE HEAD SPECIFIED SINK                   :   1"), std::string::npos);
  EXPECT_NE(out.find("   TYPE RESISTANCE SINK                       :   1"), std::string::npos);
  EXPECT_NE(out.find("NUMBER OF STRINGS ENTERED:    2"), std::string::npos);
}

TEST_F(CurviCheckTest, StringRangeLines) {
  core_run(model());
  const std::string out = core_run("CHEC\nSTRI\nNODE\nRANG 0 1\nRANG 2 1\nRANG 3\nRETU\nRETU\n");
  EXPECT_EQ(answer(out, "NODE"), std::vector<std::string>{"+++YOU MUST SET THE RANGE FIRST FOR THIS COMMAND+++"});
  EXPECT_TRUE(answer(out, "RANG 0 1").empty());
  EXPECT_EQ(answer(out, "RANG 2 1"),
            std::vector<std::string>{"+++START ADDRESS    2 MUST BE LESS OR EQUAL TO END ADDRESS    1+++"});
  EXPECT_EQ(answer(out, "RANG 3"),
            (std::vector<std::string>{"+++START ADDRESS OUT OF RANGE, THERE ARE    2 STRINGS+++",
                                      "+++END ADDRESS OUT OF RANGE, THERE ARE    2 STRINGS+++"}));
}

}  // namespace
