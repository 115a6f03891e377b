// The curvilinear and string checks: after a solve every control point of
// a head string and of a resistance string meets its condition; the range
// of the module restricts the check; STRE changes only what it read; the
// diagnostic listings sum over the whole layer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "check/check.h"
#include "check/curvi_check.h"
#include "check_fixture.h"
#include "curvi/curvi.h"
#include "curvi/curvi_tables.h"

namespace {

class CurviCheckTest : public CheckTest {
 protected:
  // A resistance string "lake" (straight ends, an arc, a straight middle)
  // and a head string "river" with tips and an arc, both in layer 1,
  // solved.
  static std::string model() {
    return "REFE\n0 1500 25\nRETU\n"
           "STRING\nINPUT lake\nCU\n-300 0\n-250 0\n-200 0\nCU\n-100 40\n0 0\nCU\n100 0\n200 0\nCU\n250 0\n300 0\n"
           "RETURN\n"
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
  EXPECT_EQ(check_error_count(kCheckCurvis), head + resistance);
  EXPECT_LT(check_largest_error(kCheckCurvis), 1e-5);
  RecordProperty("curvi_control_misfit", std::to_string(check_largest_error(kCheckCurvis)));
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

// ---------------------------------------------------------------------------
// Every kind of string, solved alone: the headings of its block and a row
// per control point (the drains compare from their second point on), each
// row meeting the condition of its kind.
// ---------------------------------------------------------------------------

struct KindCase {
  const char* word;       // the string's kind in the input
  const char* condition;  // the boundary condition line
  const char* first;      // the block's first heading line
  const char* third;      // its column line
};
void PrintTo(const KindCase& c, std::ostream* os) { *os << c.word; }

// An arc between two straight tips, every element of chord 200, in a
// layer of conductivity 10 and thickness 20 with a uniform flow.  Left-
// discharge, resistance and multi-resistance strings take no tips: their
// ends are straight CU segments.
std::string kind_model(const KindCase& c) {
  const std::string word = c.word;
  const bool tips = word != "LDIS" && word != "RESI" && word != "MRES";
  const std::string ends = tips ? "TIP\n-300 0\n-100 0\nCU\n0 30\n100 0\nTIP\n300 0\n"
                                : "CU\n-300 0\n-200 0\n-100 0\nCU\n0 30\n100 0\nCU\n200 0\n300 0\n";
  return std::string("REFE\n0 3000 25\nRETU\nAQUI\nPERM 10\nTHIC 20\nBASE 0\nRETU\nGIVE\nUNIF 1 30\nRETU\n"
                     "STRING\nINPUT s1\n") +
         ends + "RETURN\nRETURN\nCURE\nDOF 3\nOVER 1\nSTRI s1\n" +
         c.word + "\nBOUNDARY\n-300 0 " + c.condition + "\nRETURN\nRETURN\nSOLV\n";
}

class CurviKindTest : public CheckTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(CurviKindTest, EachRowMeetsTheConditionOfItsKind) {
  const KindCase& c = GetParam();
  core_run(kind_model(c));
  ASSERT_EQ(curvi_get_string_count(), 1);
  core_output_take();
  int mode = 0;
  check_curvi_control(mode);
  const std::vector<std::string> lines = lines_of(core_output_take());
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[0], c.first);
  EXPECT_EQ(lines[1].substr(0, 25), "LAYER  1 STRING #   1 KEY");
  EXPECT_EQ(lines[2], c.third);
  const std::string word = c.word;
  const bool drain = word == "DRAI" || word.rfind("QDRA", 0) == 0;
  const int c0 = curvi_get_string_first_cp(1), n = curvi_get_string_cp_count(1);
  ASSERT_GE(n, 5);
  ASSERT_EQ(static_cast<int>(lines.size()) - 3, drain ? n - 1 : n);
  EXPECT_EQ(check_error_count(kCheckCurvis), drain ? n - 1 : n);
  if (word == "LEAK" || word == "CRAC") {
    // The side points lie d = 5e-4 chord off the element, where the
    // potential (stream function) has moved by d Q.n (d Q.s) on either
    // side: the printed jump is the condition times 1 + 2 d / (k R), with
    // R the resistance, or 1 + 2 d k / T, with T the transmissivity.  To
    // 3e-4 of the largest jump: the start tip's rows, at as many control
    // points as the tip has unknowns of its own, leave its jump swinging
    // along it (1.6 to 5.6 of the wall's 2.6), which the side points see
    // (2.2e-4 at its first control point, below 6e-5 elsewhere).
    const double k = 10.0, d = 5.0e-4 * curvi_get_chord_length(curvi_get_cp_element(c0));
    const double factor = word == "LEAK" ? 1.0 + 2.0 * d / (k * 0.5) : 1.0 + 2.0 * d * k / 500.0;
    double scale = 0.0;
    for (size_t i = 3; i < lines.size(); ++i) scale = std::max(scale, std::fabs(numbers(lines[i])[3]));
    for (size_t i = 3; i < lines.size(); ++i) {
      const std::vector<double> v = numbers(lines[i]);
      ASSERT_EQ(v.size(), 5u) << lines[i];
      EXPECT_NEAR(v[3], factor * v[4], 3e-4 * scale) << lines[i];
    }
  } else if (word == "GIVE") {
    // What each element takes over its arc against what it is given, 0.1
    // per unit length: on the tips as on the arc.  Beside them the jump of
    // the normal discharge at the point: 11.5 % more than that at the
    // tips' middles (their strength goes as sqrt(chi)), within a few per
    // cent of it on the arc and at its nodes.
    for (size_t i = 3; i < lines.size(); ++i) {
      const std::vector<double> v = numbers(lines[i]);
      ASSERT_EQ(v.size(), 6u) << lines[i];
      EXPECT_NEAR(v[3], 0.1, 1e-12) << lines[i];
      EXPECT_NEAR(v[4], 0.1, 1e-12) << lines[i];
      const bool tip_middle = std::fabs(std::fabs(v[1]) - 200.0) < 1e-6;
      EXPECT_NEAR(v[5], tip_middle ? 0.1115 : 0.1, tip_middle ? 5e-4 : 3e-3) << lines[i];
    }
  } else if (word == "LDIS") {
    // The normal discharge is taken d off the element too; beside the
    // junctions of the arc with its neighbours it differs from its value on
    // the element by a few per cent.
    for (size_t i = 3; i < lines.size(); ++i) {
      const std::vector<double> v = numbers(lines[i]);
      ASSERT_EQ(v.size(), 5u) << lines[i];
      EXPECT_NEAR(v[4], v[3], 0.05 * std::fabs(v[3])) << lines[i];
    }
  } else {
    // Met to the accuracy of the solve.
    EXPECT_LT(check_largest_error(kCheckCurvis), 1e-5) << c.word;
    RecordProperty(std::string("misfit_") + c.word, std::to_string(check_largest_error(kCheckCurvis)));
  }
}

INSTANTIATE_TEST_SUITE_P(
    AllKinds, CurviKindTest,
    ::testing::Values(
        KindCase{"LEAK", "0.5 2 0.3", "CONTROL: CURVILINEAR LEAKY WALL",
                 "EL.NR.   XCONTROL     YCONTROL       DELTA PHI   -FAC*QN (FAC=PERM*RESISTANCE)"},
        KindCase{"IMPE", "1", "CONTROL: CURVILINEAR IMPERMEABLE WALL",
                 "EL.NR.   XCONTROL     YCONTROL    NORMAL DISCHARGE"},
        KindCase{"CRAC", "500 2 0.3", "CONTROL: CURVILINEAR CRACK",
                 "EL.NR.   XCONTROL     YCONTROL       DELTA PSI    -FAC*QS (FAC=TRANSMIS./PERM)"},
        KindCase{"DRAI", "1", "CONTROL: CURVILINEAR DRAIN",
                 "EL.NR.   XCONTROL     YCONTROL     CONTROL HEAD  COMPUTED HEAD"},
        KindCase{"QDRA 50", "1", "CONTROL: CURVILINEAR DISCHARGE SPECIFIED DRAIN",
                 "EL.NR.   XCONTROL     YCONTROL     CONTROL HEAD  COMPUTED HEAD"},
        KindCase{"HEAD", "22 1", "CONTROL: CURVILINEAR HEAD SPECIFIED SINK",
                 "EL.NR.   XCONTROL     YCONTROL   SPECIFIED HEAD  COMPUTED HEAD"},
        KindCase{"GIVE", "0.1 1", "CONTROL: CURVILINEAR GIVEN DISCHARGE SINK",
                 "EL.NR.   XCONTROL     YCONTROL    SPECIFIED,COMPUTED DISCHARGE JUMP AT CP"},
        KindCase{"LDIS", "0.05 1", "CONTROL: CURVILINEAR LEFT DISCHARGE SPECIFIED SINK",
                 "EL.NR.   XCONTROL     YCONTROL    SPECIFIED,COMPUTED DISCHARGE"},
        KindCase{"RESI", "2 21 3", "CONTROL: CURVILINEAR RESISTANCE SPECIFIED SINK",
                 "EL.NR.   XCONTROL   YCONTROL   DPHI/RHO-DFI/C (FI-FIO)/C  LEAKAGE"},
        KindCase{"MRES", "2 5 22 21 3", "CONTROL: CURVILINEAR MULTI-RESISTANCE SPECIFIED SINK",
                 "EL.NR.   XCONTROL   YCONTROL   DPHI/RHO-DFI/C (FI-FIO)/C  LEAKAGE"}),
    [](const ::testing::TestParamInfo<KindCase>& info) {
      std::string name = info.param.word;
      return name.substr(0, 4);
    });

}  // namespace
