// The variable-density check: after the fit, the fitted density meets the
// measured one at every data point; head and potential convert into each
// other both ways; points outside every layer are refused.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "check_fixture.h"

namespace {

class VdenCheckTest : public CheckTest {
 protected:
  // Two layers, density points in layer 1 (one switched off), fitted by
  // SOLV.
  static std::string model() {
    return "AQUI\nLAYE 2\nPERM 5\nTHIC 10\nBASE -30\nLAYE 1\nPERM 10\nTHIC 10\nBASE 0\nRETU\n"
           "REFE\n1000 1000 20\nRETU\n"
           "VDEN\nINPUT\n10 20 5 1010\n60 20 5 1020\n30 70 2 1005\n80 80 8 1030\n45 45 4 1015\nRETURN\nRETU\n"
           "SOLV\n";
  }
};

TEST_F(VdenCheckTest, FittedDensityMeetsTheMeasuredOneAtEveryPoint) {
  const std::string out = core_run(model() + "CHEC\nVDEN\nCONT\nRETU\nRETU\n");
  const std::vector<std::string> rows = answer(out, "CONT");
  ASSERT_EQ(rows.size(), 7u) << out;
  EXPECT_EQ(rows[0], "VARDENS-CONTROL:");
  EXPECT_EQ(rows[1], "     X            Y            Z           DENSITY  MEASURED DENS.");
  double worst = 0.0;
  for (size_t i = 2; i < rows.size(); ++i) {
    const std::vector<double> v = numbers(rows[i]);
    ASSERT_EQ(v.size(), 5u) << rows[i];
    worst = std::max(worst, std::fabs(v[3] - v[4]) / v[4]);
  }
  // The listing shows six digits: the fit interpolates its points.
  EXPECT_LT(worst, 1e-6);
}

TEST_F(VdenCheckTest, HeadAndPotentialConvertBothWays) {
  const std::string out =
      core_run(model() + "CHEC\nVDEN\nHTPO 30 40 3 21.5\nPOTH\nSDIS 30 40 3\nRETU\nRETU\n");
  const std::vector<std::string> to_potential = answer(out, "HTPO 30 40 3 21.5");
  ASSERT_EQ(to_potential.size(), 2u) << out;
  const double potential = numbers(to_potential[1])[1];
  // POTH without numbers takes the stored point and the potential HTPO
  // computed (the missing numbers are reported), and gives the head back.
  const std::vector<std::string> to_head = answer(out, "POTH");
  ASSERT_EQ(to_head.size(), 3u) << out;
  EXPECT_EQ(to_head[2], "+++ILLEGAL OR MISSING PARAMETERS IN VARDENS-CHECK+++");
  EXPECT_EQ(to_head[0].substr(0, 26), "LAYER, X,Y,Z        :    1");
  EXPECT_NEAR(numbers(to_head[1])[0], 21.5, 1e-9 * 21.5);
  EXPECT_EQ(numbers(to_head[1])[1], potential);
  EXPECT_EQ(answer(out, "SDIS 30 40 3").front().find("+++"), std::string::npos);
}

TEST_F(VdenCheckTest, PointsOutsideEveryLayerAreRefused) {
  // Above the system, and in the separating boundary between the layers.
  const std::string out = core_run(model() + "CHEC\nVDEN\nPOTH 10 20 50 1000\nSDIS 10 20 -10\nSUMM\nRETU\nRETU\n");
  EXPECT_EQ(answer(out, "POTH 10 20 50 1000"),
            std::vector<std::string>{"+++ILLEGAL OR MISSING PARAMETERS IN VARDENS-CHECK+++"});
  EXPECT_EQ(answer(out, "SDIS 10 20 -10"),
            std::vector<std::string>{"+++ILLEGAL OR MISSING PARAMETERS IN VARDENS-CHECK+++"});
}

TEST_F(VdenCheckTest, RangeWithOneNumberReplacesTheStartOnly) {
  const std::string out =
      core_run(model() + "CHEC\nVDEN\nRANG 2 3\nRANG 4\nCONT\nRANG 9 9\nLAYE 2\nRANG 1 1\nCONT\nRETU\nRETU\n");
  // RANG 4 keeps the end 3: CONT lists nothing after its heading.
  EXPECT_EQ(answer(out, "RANG 4"), std::vector<std::string>{"+++ILLEGAL OR MISSING PARAMETERS IN VARDENS-CHECK+++"});
  const std::vector<std::string> rows = answer(out, "CONT");
  EXPECT_EQ(rows.size(), 2u) << out;
  EXPECT_EQ(answer(out, "RANG 9 9"),
            (std::vector<std::string>{"+++STARTING ADDRESS (=   9) OUT OF RANGE; THERE ARE    5 MEASUREMENTS+++",
                                      "+++END ADDRESS (=   9 OUT OF RANGE; THERE ARE    5 MEASUREMENTS+++"}));
  // Layer 2 has no point: the range is unset and CONT says so.
  EXPECT_EQ(answer(out, "RANG 1 1"),
            std::vector<std::string>{"+++STARTING ADDRESS (=   1) OUT OF RANGE; THERE ARE    0 MEASUREMENTS+++"});
  const size_t last_cont = out.rfind("\nCONT\n");
  EXPECT_EQ(out.substr(last_cont + 6, 46), "+++THERE ARE NO MEASUREMENTS IN LAYER    2 +++");
}

}  // namespace
