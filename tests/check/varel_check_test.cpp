// The varel check: the leaky strip against its closed form, and the
// control-point check of a solved varel model, whose rows meet their
// conditions to the accuracy of the solve.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "check/check.h"
#include "check/varel_check.h"
#include "check_fixture.h"
#include "varel/varel_tables.h"

namespace {

// ---------------------------------------------------------------------------
// The leaky strip
// ---------------------------------------------------------------------------

struct StripCase {
  float width, h1, h2, h0, thickness, k, c1, c2;
};

// The strip in double precision: Phir(x) = (A2 sinh((x + W/2)/l) -
// A1 sinh((x - W/2)/l)) / sinh(W/l), with l^2 = c k H, solves
// Phir'' = Phir / l^2 with Phir(-W/2) = A1, Phir(W/2) = A2.
double exact_rel(const StripCase& s, double x) {
  const double kh = double(s.k) * s.thickness, l = std::sqrt(double(s.c1) * s.c2 * kh);
  const double a1 = (s.h1 - double(s.h0)) * kh, a2 = (s.h2 - double(s.h0)) * kh;
  return (a2 * std::sinh((x + 0.5 * s.width) / l) - a1 * std::sinh((x - 0.5 * s.width) / l)) /
         std::sinh(s.width / l);
}

class StripTest : public CheckTest, public ::testing::WithParamInterface<StripCase> {};

TEST_P(StripTest, EdgesGiveTheHeadsAndPotentialsOfTheClosedForm) {
  const StripCase s = GetParam();
  check_strip_set(s.width, s.h1, s.h2, s.h0, s.thickness, s.k, s.c1, s.c2);
  const double kh = double(s.k) * s.thickness;
  const float left = -0.5f * s.width, right = 0.5f * s.width;
  // Potential of a confined aquifer with its base at 0: k H (h - H/2).
  auto potential_of = [&](double h) { return kh * (h - 0.5 * s.thickness); };
  EXPECT_NEAR(check_strip_head(left), s.h1, 1e-6 * std::fabs(s.h1) + 1e-5);
  EXPECT_NEAR(check_strip_head(right), s.h2, 1e-6 * std::fabs(s.h2) + 1e-5);
  EXPECT_NEAR(check_strip_potential(left), potential_of(s.h1), 1e-6 * std::fabs(potential_of(s.h1)));
  EXPECT_NEAR(check_strip_potential(right), potential_of(s.h2), 1e-6 * std::fabs(potential_of(s.h2)));
  const CheckStripParams& p = check_strip_params();
  for (float x : {left, -0.3f * s.width, 0.0f, 0.1f * s.width, right}) {
    const double rel = check_strip_potential_rel(x), exact = exact_rel(s, x);
    EXPECT_NEAR(rel, exact, 1e-5 * (std::fabs(exact) + std::fabs(p.a1) + std::fabs(p.a2)));
    // The leakage is the potential over lambda squared.
    const double leak = check_strip_leakage(x);
    EXPECT_NEAR(leak, rel / (double(p.lambda) * p.lambda), 1e-6 * std::fabs(leak) + 1e-30);
    // The discharge is minus the slope of the potential.
    const double h = 1e-3 * s.width;
    const double slope = (exact_rel(s, x + h) - exact_rel(s, x - h)) / (2.0 * h);
    EXPECT_NEAR(check_strip_discharge(x), -slope, 1e-4 * (std::fabs(slope) + std::fabs(p.a1 / p.lambda)));
  }
}

INSTANTIATE_TEST_SUITE_P(Strips, StripTest,
                         ::testing::Values(StripCase{100.0f, 10.0f, 12.0f, 11.0f, 10.0f, 10.0f, 100.0f, 1.0f},
                                           StripCase{40.0f, 5.0f, 3.0f, 4.5f, 20.0f, 2.5f, 25.0f, 2.0f},
                                           StripCase{500.0f, 30.0f, 30.0f, 25.0f, 15.0f, 8.0f, 50.0f, 4.0f}));

class VarelStripCommandTest : public CheckTest {};

TEST_F(VarelStripCommandTest, CommandsGiveTheSameValueAtEveryY) {
  const std::string out = core_run(
      "CHEC\nVARE\nPARA 100 10 12 11 10 10 100 1\nAPOT -50 0\nAPOT -50 1000\nAHEA 50 -3\nAHEA 50 77\n"
      "ALEA 20 1\nALEA 20 -1\nADIS -10 0\nADIS -10 5\nRETU\nRETU\n");
  for (const char* pair : {"APOT -50 ", "AHEA 50 ", "ALEA 20 ", "ADIS -10 "}) {
    std::vector<double> values;
    std::vector<std::string> lines = lines_of(out);
    for (size_t i = 0; i + 1 < lines.size(); ++i)
      if (lines[i].rfind(pair, 0) == 0) values.push_back(numbers(lines[i + 1]).back());
    ASSERT_EQ(values.size(), 2u) << out;
    EXPECT_EQ(values[0], values[1]) << pair;
  }
  EXPECT_EQ(answer(out, "APOT -50 0"), std::vector<std::string>{"RX,RY,RPOT  -5.00000E+01  0.00000E+00  5.00000E+02"});
  EXPECT_EQ(answer(out, "AHEA 50 -3"), std::vector<std::string>{"RX,RY,RHEAD   5.00000E+01 -3.00000E+00  1.20000E+01"});
}

TEST_F(VarelStripCommandTest, ParametersWithoutAFiniteStripAreRefused) {
  const std::string out =
      core_run("CHEC\nVARE\nAPOT 1 0\nPARA 100 10 12 11 10 10 100 1\nPARA 0 10 12 11 10 10 100 1\nAHEA 50 0\n"
               "PARA 100 10 12 11 10 10 0 1\nAHEA 50 0\nRETU\nRETU\n");
  // APOT before any PARA and both degenerate PARA lines are reported; the
  // first good parameters stay.
  EXPECT_EQ(answer(out, "APOT 1 0"), std::vector<std::string>{"+++ILLEGAL OR MISSING PARAMETERS IN VAREL-CHECK+++"});
  EXPECT_EQ(answer(out, "PARA 0 10 12 11 10 10 100 1"),
            std::vector<std::string>{"+++ILLEGAL OR MISSING PARAMETERS IN VAREL-CHECK+++"});
  EXPECT_EQ(answer(out, "AHEA 50 0").front(), "RX,RY,RHEAD   5.00000E+01  0.00000E+00  1.20000E+01");
  EXPECT_EQ(out.find("NaN"), std::string::npos);
}

// ---------------------------------------------------------------------------
// The control-point check of a solved model
// ---------------------------------------------------------------------------

// Two layers: resistance varels on the top of layer 1, given varels, a
// constant entry, leaky varels between the layers, a well.
std::string varel_model(bool approximate) {
  return std::string(
             "AQUI\nLAYE 2\nPERM 5\nTHIC 10\nBASE -30\nLAYE 1\nPERM 10\nTHIC 10\nBASE 0\nRETU\n"
             "REFE\n1000 1000 20\nRETU\n"
             "WELL\nGIVE\n50 50 200 0.3\nRETU\n"
             "POLY\nINPU SQ\n0 0\n100 0\n100 100\n0 100\nRETU\n"
             "POLY\nINPU G\n200 0\n300 0\n250 80\nRETU\n"
             "POLY\nINPU C\n-200 200\n-100 200\n-100 300\n-200 300\nRETU\n"
             "POLY\nINPU LK\n-100 -100\n-20 -100\n-20 -20\n-100 -20\nRETU\n"
             "VARE\n") +
         (approximate ? "APPR\n" : "EXAC\n") +
         "POLY SQ\nRESI\n20 20 100 25 [r1]\n70 30 100 24\n40 80 100 26\n"
         "POLY G\nGIVE\n220 10 0.001 [g1]\n250 50 0.002\n"
         "POLY C\nGIVE CONS\n-150 250 0.0005 [c1]\n"
         "LAYE 1\nLKUP OFF\nPOLY LK\nLEAK\n-60 -60 50 0.3\n-40 -80 50 0.25\nRETU\nSOLV\n";
}

// The condition rows of a listing: the two compared columns of every row
// after a heading whose columns it names.
struct Rows {
  int given = 0, resistance = 0, leaky = 0;
  double worst = 0.0;
};

class VarelCheckBase : public CheckTest {
 protected:
  // What the control-point check writes when the CONT sweep calls it
  // (mode 0, the two cells 0).
  static std::string control_output() {
    core_output_take();
    int mode = 0, cell = 0;
    float real = 0.0f;
    varel_check_control_entry(mode, cell, real);
    return core_output_take();
  }
 static Rows condition_rows(const std::vector<std::string>& lines) {
  Rows rows;
  enum { kNone, kGiven, kResistance, kLeaky } block = kNone;
  for (const std::string& line : lines) {
    if (line.rfind("GIVEN ELEMENTS", 0) == 0) block = kGiven;
    else if (line.rfind("RESISTIVITY ELEMENTS", 0) == 0) block = kResistance;
    else if (line.rfind("LEAKY ELEMENTS", 0) == 0) block = kLeaky;
    else if (line.rfind("   XCONTROL", 0) == 0 || line.empty()) continue;
    else if (block != kNone) {
      const std::vector<double> v = numbers(line);
      if (v.size() < 4) continue;
      const double left = v[2], right = v[3];
      rows.worst = std::max(rows.worst, std::fabs(left - right) / std::max(std::fabs(left), std::fabs(right)));
      (block == kGiven ? rows.given : block == kResistance ? rows.resistance : rows.leaky)++;
    }
  }
  return rows;
}
};

class VarelControlTest : public VarelCheckBase, public ::testing::WithParamInterface<bool> {};

TEST_P(VarelControlTest, EveryControlPointMeetsItsConditionAfterASolve) {
  core_run(varel_model(GetParam()));
  const std::string out = control_output();
  const std::vector<std::string> lines = lines_of(out);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(), "CONTROL POINTS FOR VAREL ELEMENTS");
  const Rows rows = condition_rows(lines);
  EXPECT_EQ(rows.given, 2) << out;
  EXPECT_EQ(rows.resistance, 3) << out;
  EXPECT_EQ(rows.leaky, 2) << out;
  // The printed columns agree to the five digits they show.
  EXPECT_LT(rows.worst, 2e-5) << out;
  // The routine's own measure, in full precision.
  EXPECT_EQ(check_error_count(kCheckVarels), 7);
  EXPECT_LT(check_largest_error(kCheckVarels), 1e-5);
  RecordProperty("varel_control_misfit", std::to_string(check_largest_error(kCheckVarels)));
}

INSTANTIATE_TEST_SUITE_P(BothModes, VarelControlTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? std::string("approximate") : std::string("exact");
                         });

class VarelControlListingTest : public VarelCheckBase {};

TEST_F(VarelControlListingTest, RestrictedToTheRangeOfTheModule) {
  core_run(varel_model(true));
  const std::string out = core_run("CHEC\nVARE\nRANG RESI 2\nCONT\nRETU\nRETU\n");
  const std::vector<std::string> rows = answer(out, "CONT");
  ASSERT_EQ(rows.size(), 4u) << out;
  EXPECT_EQ(rows[0], "CONTROL POINTS FOR VAREL ELEMENTS");
  EXPECT_EQ(rows[1], "RESISTIVITY ELEMENTS WITH GIVEN HEAD  LAYER=    1 BOUNDARY= top");
  EXPECT_EQ(rows[2], "   XCONTROL     YCONTROL     FIDIF     LEAK*RESIS   LEAK");
  EXPECT_EQ(rows[3].substr(0, 24), "  7.0000E+01  3.0000E+01");
  // A later unrestricted call checks everything again.
  control_output();
  EXPECT_EQ(check_error_count(kCheckVarels), 7);
  // Any other mode repeats the previous choice.
  int mode = 5, cell = 0;
  float real = 0.0f;
  varel_check_control_entry(mode, cell, real);
  EXPECT_EQ(check_error_count(kCheckVarels), 7);
}

// CONT and SUMM of CHECK reach the varels through their family entry.
TEST_F(VarelControlListingTest, SweepsIncludeTheVarels) {
  core_run(varel_model(false));
  const std::string control = core_run("CHEC\nCONT\nRETU\n");
  EXPECT_NE(control.find("CONTROL POINTS FOR VAREL ELEMENTS"), std::string::npos) << control;
  const Rows rows = condition_rows(lines_of(control));
  EXPECT_EQ(rows.given + rows.resistance + rows.leaky, 7);
  EXPECT_LT(check_largest_error(kCheckVarels), 1e-5);
  const std::string summary = core_run("CHEC\nSUMM\nRETU\n");
  EXPECT_NE(summary.find("VAREL SUMMARY"), std::string::npos) << summary;
  EXPECT_NE(summary.find("  IN LAYER    1 WITH RESISTIVITY SPECIFIED AT TOP            :   3"), std::string::npos);
}

TEST_F(VarelControlListingTest, NoVarelsNoLine) {
  EXPECT_EQ(control_output(), "");
  EXPECT_EQ(check_error_count(kCheckVarels), 0);
}

// Storage varels at step 0: pass 1 gives an empty line per element (no
// step before 0 is read), pass 2 the stored rate and yield.
TEST_F(VarelControlListingTest, StorageAtTheFirstStepReadsNoStepBeforeIt) {
  core_run(
      "AQUI\nPERM 10\nTHIC 10\nBASE 0\nRETU\nREFE\n1000 1000 20\nRETU\n"
      "POLY\nINPU ST\n400 400\n500 400\n500 500\nRETU\n"
      "NSTE 2\nVARE\nPOLY ST\nSTOR\n480 420\n0.1 0.001\n0.2 0.002\n0.3 0.003\nRETU\n");
  const std::vector<std::string> lines = lines_of(control_output());
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[1], "TRANSIENT ELEMENTS:  LAYER=    1");
  EXPECT_EQ(lines[2], "   XCONTROL     YCONTROL     DFI/DT   EXTRACTION/SPYIELD");
  EXPECT_EQ(lines[3].find_first_not_of(' '), std::string::npos);
  EXPECT_EQ(lines[5], "   XCONTROL     YCONTROL   G.EXTR.RATE SPECIFIC YIELD");
  const std::vector<double> v = numbers(lines[6]);
  ASSERT_GE(v.size(), 4u);
  EXPECT_DOUBLE_EQ(v[2], 0.001);
  EXPECT_DOUBLE_EQ(v[3], 0.1);
}

// After transient steps the rate of change of the head over the last step
// stands beside the net extraction over the mean specific yield, which the
// solve made equal; at the first step the start head is that of step 0.
class VarelStorageStepTest : public VarelCheckBase, public ::testing::WithParamInterface<int> {};

TEST_P(VarelStorageStepTest, RateOfChangeMeetsTheExtractionOverTheYield) {
  const int steps = GetParam();
  std::string model =
      "AQUI\nPERM 10\nTHIC 10\nBASE 0\nRETU\nREFE\n1000 1000 20\nRETU\n"
      "POLY\nINPU ST\n400 400\n500 400\n500 500\nRETU\n"
      "NSTE " + std::to_string(steps) + "\nTSTE 1\nVARE\nPOLY ST\nSTOR\n480 420\n";
  for (int w = 0; w <= steps; ++w) model += "0." + std::to_string(w + 1) + " 0.00" + std::to_string(w + 1) + "\n";
  model += "RETU\nSOLV\nTSOL\n";
  for (int w = 1; w <= steps; ++w) model += "0\n";  // the default accuracy of each step
  core_run(model);
  const std::vector<std::string> lines = lines_of(control_output());
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[2], "   XCONTROL     YCONTROL     DFI/DT   EXTRACTION/SPYIELD");
  const std::vector<double> row = numbers(lines[3]);
  ASSERT_EQ(row.size(), 4u) << lines[3];
  EXPECT_GT(std::fabs(row[2]), 1e-4);  // the head moves over the step
  EXPECT_NEAR(row[2], row[3], 1e-3 * std::fabs(row[3])) << lines[3];
  EXPECT_EQ(check_error_count(kCheckVarels), 1);
  EXPECT_LT(check_largest_error(kCheckVarels), 1e-3);
  RecordProperty("storage_misfit", std::to_string(check_largest_error(kCheckVarels)));
  // The second listing shows the stored rate and yield of the step.
  const std::vector<double> stored = numbers(lines[6]);
  ASSERT_EQ(stored.size(), 4u);
  EXPECT_DOUBLE_EQ(stored[2], 0.001 * (steps + 1));
  EXPECT_DOUBLE_EQ(stored[3], 0.1 * (steps + 1));
}

INSTANTIATE_TEST_SUITE_P(Steps, VarelStorageStepTest, ::testing::Values(1, 2));

}  // namespace
