// The varel equation group: a model with resistance and leaky varels over
// an aquitard solves and meets its conditions at the control points; a
// GIVE CONS square gives the heads of a uniform area sink.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "aquifer/aquitards.h"
#include "framework/field.h"
#include "positions/model_origin.h"
#include "support/core_session.h"
#include "varel_fixture.h"

namespace {

// Two layers; resistance varels on the top of layer 1 over SQ, leaky
// varels between layers 1 and 2 over LK, a well.
std::string model(bool approximate) {
  return std::string(
             "AQUI\nLAYE 2\nPERM 5\nTHIC 10\nBASE -30\nLAYE 1\nPERM 10\nTHIC 10\nBASE 0\nRETU\n"
             "REFE\n1000 1000 20\nRETU\n"
             "WELL\nGIVE\n50 50 200 0.3\nRETU\n"
             "POLY\nINPU SQ\n0 0\n100 0\n100 100\n0 100\nRETU\n"
             "POLY\nINPU LK\n-100 -100\n-20 -100\n-20 -20\n-100 -20\nRETU\n"
             "VARE\n") +
         (approximate ? "APPR\n" : "EXAC\n") +
         "POLY SQ\nRESI\n20 20 100 25\n70 30 100 24\n40 80 100 26\n"
         "LAYE 1\nLKUP OFF\nPOLY LK\nLEAK\n-60 -60 50 0.3\n-40 -80 50 0.3\nRETU\n";
}

// The two ratios of the report: resistance, then leaky.
std::vector<double> report_ratios(const std::string& out) {
  std::vector<double> ratios;
  const std::string key = "(diff in head/resistance-leakage)/average leakage=";
  for (size_t p = out.find(key); p != std::string::npos; p = out.find(key, p + 1)) {
    std::string number = out.substr(p + key.size(), 14);
    for (char& c : number)
      if (c == 'D') c = 'E';
    ratios.push_back(std::stod(number));
  }
  return ratios;
}

class VarelEquationsTest : public VarelTest, public ::testing::WithParamInterface<bool> {};

TEST_P(VarelEquationsTest, ResistanceAndLeakyVarelsMeetTheirConditions) {
  const std::string out = core_run(model(GetParam()) + "SOLV\n");
  ASSERT_NE(out.find("VARELS,REFERENCE               7     2"), std::string::npos) << out;
  const std::vector<double> ratios = report_ratios(out);
  ASSERT_GE(ratios.size(), 2u) << out;
  // The last iteration's report.
  const double resistance_ratio = ratios[ratios.size() - 2], leaky_ratio = ratios.back();
  EXPECT_LT(std::fabs(resistance_ratio), 1e-5);
  EXPECT_LT(std::fabs(leaky_ratio), 1e-5);
  RecordProperty("report_ratios", varel_figure(resistance_ratio) + " / " + varel_figure(leaky_ratio));

  // The conditions themselves, from the field functions: leakage upward
  // through the top of layer 1 = (h - h*)/c at the resistance points, and
  // through the boundary between layers 1 and 2 = (h2 - h1)/c at the leaky
  // points.
  const VarelTables& t = vt();
  double worst = 0.0, scale = 0.0;
  for (int i = 1; i <= t.resist_count[1][1]; ++i) {
    const int v = t.jmlptrr[1][1][i];
    const PointDp z = varel_point_get(v);
    const double q = field_leakage_dp(1, 1, z, 0.0);
    const double expected = (field_head_dp(1, z) - varel_head_get(v, 1)) / varel_resistance_get(v, 1);
    worst = std::max(worst, std::fabs(q - expected));
    scale = std::max(scale, std::fabs(expected));
  }
  for (int i = 1; i <= t.leaky_count[1]; ++i) {
    const int v = t.jmlptrl[1][i];
    const PointDp z = varel_point_get(v);
    const double q = field_leakage_dp(2, 2, z, 0.0);
    const double expected = (field_head_dp(2, z) - field_head_dp(1, z)) / varel_resistance_get(v, 1);
    worst = std::max(worst, std::fabs(q - expected));
    scale = std::max(scale, std::fabs(expected));
  }
  ASSERT_GT(scale, 0.0);
  EXPECT_LT(worst / scale, 1e-5);
  RecordProperty("condition_error", varel_figure(worst / scale));
}

INSTANTIATE_TEST_SUITE_P(BothModes, VarelEquationsTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? std::string("approximate") : std::string("exact");
                         });

// Two storage varels on one contour of an unconfined layer (Sy 0.1,
// extraction 5e-4 at steps 1 to 3, steps of 0.1): after a steady solution
// every step of TSOL 0.0001 20 converges within a few passes, and the
// storage balance of each step holds at the varels' points,
// 2 S (h(F) - h(F-1))/dt = C(F) + C(F-1) - G(F) - G(F-1).  The balance of
// such a short step is 2 S/dt = 2 times the head change: a head off by the
// rounding of the single-precision layer constant (some 1e-7) would keep
// its residual at about 1e-3 of the storage density, pass after pass.
TEST_P(VarelEquationsTest, StorageVarelsConvergeInATransientSolve) {
  const std::string out = core_run(std::string("AQUI\nPERM 10\nTHIC 30\nBASE 0\nRETU\nREFE\n1000 0 20\nRETU\n"
                                               "POLY\nINPU SQ\n0 0\n100 0\n100 100\n0 100\nRETU\n"
                                               "NSTE 3\nTSTE 0.1\nVARE\n") +
                                   (GetParam() ? "APPR\n" : "EXAC\n") +
                                   "POLY SQ\nSTOR\n30 30\n0.1 0\n0.1 5e-4\n0.1 5e-4\n0.1 5e-4\n"
                                   "70 60\n0.1 0\n0.1 5e-4\n0.1 5e-4\n0.1 5e-4\nRETU\n"
                                   "SOLV\nITER 0.0001 5\nTSOL 0.0001 20\n");
  EXPECT_EQ(out.find("+++MAXIMUM ITERATIONS REACHED"), std::string::npos) << out;
  const std::string key = "(diff in head/eq. resistance-(storage-given extr)=";
  int reports = 0;
  for (size_t p = out.find(key); p != std::string::npos; p = out.find(key, p + 1)) ++reports;
  // One pass to take the heads of the step, one to confirm them.
  EXPECT_GE(reports, 3);
  EXPECT_LE(reports, 9);
  const VarelTables& t = vt();
  ASSERT_EQ(t.storage_count[1], 2);
  double worst = 0.0;
  for (int i = 1; i <= 2; ++i) {
    const int r = t.storage_record[1][i];
    for (int F = 1; F <= 3; ++F) {
      const double storage = 2.0 * 0.1 * (t.storage_head[F][r] - t.storage_head[F - 1][r]) / 0.1;
      const double balance = t.storage_flux[F][r] + t.storage_flux[F - 1][r] - t.storage_rate[F][r] - t.storage_rate[F - 1][r];
      ASSERT_GT(std::fabs(balance), 1e-4) << F;
      worst = std::max(worst, std::fabs(storage - balance) / std::fabs(balance));
    }
    // The last step's head is the head of the model.
    EXPECT_NEAR(t.storage_head[3][r], field_head_dp(1, varel_point_get(t.storage_list[1][i])), 1e-6);
  }
  // Within the accuracy asked of TSOL: the residual is measured against
  // the storage term.
  EXPECT_LT(worst, 1e-4);
  RecordProperty("storage_balance_error", varel_figure(worst));
}

// Four given varels and a storage varel on one contour (Sy 0.3, extraction
// 1e-3 at steps 1 to 3), steps of 0.01 down to 1e-4: each step of TSOL
// converges within its pass limit, and the balance holds.  Over so short a
// step the water comes from storage, 2 S (h(F) - h(F-1))/dt ~ -G(F), while
// the contour's own sum C(F) is some 1e-4 of it; the residual, the rounding
// of the heads times 2 S/dt, is measured against the storage term as the
// rows take it, not against C(F), which left a floor of 1.6e-4 at steps of
// 1e-3 and 2e-3 at 1e-4.
TEST_P(VarelEquationsTest, StorageVarelsConvergeAtShortTimeSteps) {
  for (const char* step : {"0.01", "0.001", "0.0001"}) {
    SCOPED_TRACE(step);
    reset_all();
    const std::string out = core_run(std::string("AQUI\nPERM 10\nTHIC 30\nBASE 0\nRETU\nREFE\n1000 0 20\nRETU\n"
                                                 "POLY\nINPU SQ\n0 0\n100 0\n100 100\n0 100\nRETU\nNSTE 3\nTSTE ") +
                                     step + "\nVARE\n" + (GetParam() ? "APPR\n" : "EXAC\n") +
                                     "POLY SQ\nGIVE\n20 20 0.001\n80 20 0.001\n80 80 0.001\n20 80 0.001\n"
                                     "STOR\n50 50\n0.3 0\n0.3 0.001\n0.3 0.001\n0.3 0.001\nRETU\n"
                                     "SOLV\nTSOL 0.0001 20\n");
    const std::string transient = out.substr(out.find("TSOL"));
    EXPECT_EQ(transient.find("+++MAXIMUM ITERATIONS REACHED"), std::string::npos) << transient;
    const VarelTables& t = vt();
    ASSERT_EQ(t.storage_count[1], 1);
    const int r = t.storage_record[1][1];
    const double dt = std::stod(step);
    for (int F = 1; F <= 3; ++F) {
      const double storage = 2.0 * 0.3 * (t.storage_head[F][r] - t.storage_head[F - 1][r]) / dt;
      const double balance =
          t.storage_flux[F][r] + t.storage_flux[F - 1][r] - t.storage_rate[F][r] - t.storage_rate[F - 1][r];
      EXPECT_NEAR(storage, balance, 1e-6 * std::fabs(balance)) << F;
    }
  }
}

// The area elements are not on main yet: the GIVE CONS square is compared
// with the closed form of a uniform area sink over that square.  A confined
// aquifer (heads above the top), so that the head is the potential over kH
// plus a constant.
TEST_P(VarelEquationsTest, GiveConsSquareGivesTheHeadsOfAUniformAreaSink) {
  const std::string out = core_run(std::string("AQUI\nPERM 10\nTHIC 10\nBASE 0\nRETU\n"
                                               "REFE\n5000 0 40\nRETU\n"
                                               "POLY\nINPU SQ\n0 0\n100 0\n100 100\n0 100\nRETU\n"
                                               "VARE\n") +
                                   (GetParam() ? "APPR\n" : "EXAC\n") +
                                   "FCTE 50\nPOLY SQ\nGIVE CONS\n50 50 0.001\nRETU\nSOLV\n");
  const double kH = 100.0, strength = 0.001;
  auto reference = [&](PointDp z) { return strength * rectangle_potential(z, 0, 0, 100, 100) / kH; };
  const PointDp z0(-150, -150);
  const double h0 = field_head_dp(1, z0);
  ASSERT_GT(h0, 10.0) << out;
  double worst = 0.0, range = 0.0;
  for (int i = 0; i <= 12; ++i)
    for (int j = 0; j <= 12; ++j) {
      const PointDp z(-150 + 400.0 * (i + 0.3) / 13, -150 + 400.0 * (j + 0.7) / 13);
      const double dh = field_head_dp(1, z) - h0, dref = reference(z) - reference(z0);
      worst = std::max(worst, std::fabs(dh - dref));
      range = std::max(range, std::fabs(dref));
    }
  EXPECT_LT(worst / range, 1e-6);
  RecordProperty("give_cons_head_error", varel_figure(worst / range));
}

}  // namespace

namespace {

// A multi-resistance varel takes its resistance and the head beyond it
// from the aquitard's surfaces, which every pass fits anew at the heads it
// gave: at the end of a solve the varel's law holds for the surfaces of
// the heads of the solution, (h - h*)/c = q at its point.  Where the
// surface of the resistance passes below zero at the varel's point (three
// data points of very different resistances, the varel beyond them), the
// solve names the varel and the value.
constexpr const char* kMresLayer =
    "AQUI\nPERM 20\nTHIC 10\nBASE 0\nRETU\nREFE\n498000 6000000 20\nRETU\n"
    "POLY\nINPU ZONE\n499800 5999800\n500200 5999800\n500200 6000200\n499800 6000200\nRETURN\n"
    "POLY\nINPU PATCH\n499950 5999950\n500050 5999950\n500050 6000050\n499950 6000050\nRETURN\n";

TEST_F(VarelTest, AMultiResistanceVarelMeetsItsLawAtTheSurfacesOfItsHeads) {
  const std::string out = core_run(
      std::string(kMresLayer) +
      "ATAR\nLAYE 1\nTOP\nPOLY ZONE\nMRES\n"
      "499900 5999900\n20 10\n200 20\nRETU\n500100 5999920\n30 10\n240 20\nRETU\n500000 6000120\n25 10\n220 20\nRETU\n"
      "MFHE\n499900 5999900\n10 10\n12 20\nRETU\n500100 5999920\n10.5 10\n12.5 20\nRETU\n500000 6000120\n10.2 10\n12.2 "
      "20\n"
      "RETU\nRETU\n"
      "VARE\nLAYE 1\nTOP\nPOLY PATCH\nMRES\n500000 6000000\nRETU\nRETU\nSOLV\nITER 0.000001 60\n");
  // SOLV may stop at its three passes; ITER goes on to the accuracy.
  ASSERT_EQ(out.find("+++MAXIMUM ITERATIONS", out.rfind("ITER 0.000001 60")), std::string::npos) << out;
  EXPECT_EQ(out.find("NOT POSITIVE"), std::string::npos) << out;
  const PointDp z = position_in_dp(PointDp(500000, 6000000));
  const double c = aquitard_mresistance(1, 1, z), h0 = aquitard_mhead(1, 1, z);
  const double h = field_head_dp(1, z), q = field_leakage_dp(1, 1, z, 0.0);
  // Heads between the 10-12.5 m beyond and the 20 m far off, resistances
  // of their curves there.
  ASSERT_TRUE(h > h0 && h < 20.0 && c > 20.0 && c < 240.0) << h << " " << h0 << " " << c;
  EXPECT_NEAR((h - h0) / c, q, 1.0e-5 * std::fabs(q));
}

TEST_F(VarelTest, AMultiResistanceVarelWhereTheFittedResistanceIsNegativeIsNamed) {
  const std::string out = core_run(
      "AQUI\nPERM 20\nTHIC 10\nBASE 0\nRETU\nREFE\n498000 6000000 20\nRETU\n"
      "POLY\nINPU ZONE\n503202 5999341\n503267 5999123\n503480 5999216\n503412 5999398\nRETURN\n"
      "POLY\nINPU PATCH\n503305 5999274\n503338 5999236\n503368 5999259\n503345 5999295\nRETURN\n"
      "ATAR\nLAYE 1\nTOP\nPOLY ZONE\nMRES\n"
      "503297.5 5999275.85\n30.3942 0\nRETU\n503304.68 5999307.68\n626.428 0\nRETU\n503340.6 5999310.36\n21.6374 "
      "0\nRETU\n"
      "MFHE\n503297.5 5999275.85\n10 0\nRETU\n503304.68 5999307.68\n10 0\nRETU\n503340.6 5999310.36\n10 0\nRETU\nRETU\n"
      "VARE\nLAYE 1\nTOP\nPOLY PATCH\nMRES\n503346.18 5999262.82\nRETU\nRETU\nSOLV\n");
  // The surface through 30.4, 626.4 and 21.6 at the three points is -50.2
  // at the varel's point.
  EXPECT_NE(out.find("+++MULTI-RESISTANCE VAREL    1 IN LAYER   1 AT\n"
                     "   X,Y   5.03346E+05  5.99926E+06\n"
                     "   THE AQUITARD'S RESISTANCE THERE IS -5.02146E+01 (NOT POSITIVE);\n"
                     "   ITS LAW HOLDS AT MORE THAN ONE SET OF HEADS+++"),
            std::string::npos)
      << out;
}

}  // namespace
