// Curvilinear strings in a solved model: the head conditions are met at
// and between the control points.
#include "aquifer/zones.h"
#include "bridge/core_calls_curvi.h"
#include "curvi_fixture.h"
#include "curvi/curvi_geometry.h"
#include "elements/field.h"

TEST_F(CurviTest, HeadStringMeetsItsHeadsAlongTheString) {
  core_run(
      "REFE\n2000 0 25\nRETU\n"
      "STRING\nINPUT river\nTIP\n-300 0\n-100 0\nCU\n0 30\n100 0\nTIP\n300 0\nRETURN\nRETURN\n"
      "CURE\nSTRI river\nDOF 4\nHEAD\nBOUNDARY\n-300 0 20 1\n300 0 20 1\nRETURN\nRETURN\nSOLV\n");
  core_output_take();
  ASSERT_EQ(curvi_get_string_count(), 1);
  const int s = 1;
  const int c0 = curvi_get_string_first_cp(s);
  ASSERT_GT(curvi_get_string_cp_count(s), 6);
  double worst = 0.0;
  for (int cp = c0; cp < c0 + curvi_get_string_cp_count(s); ++cp)
    worst = std::max(worst, std::fabs(field_head_dp(1, curvi_get_cp_z(cp)) - 20.0) / 20.0);
  EXPECT_LT(worst, 1e-5);
  // Between the control points, on the arc and on the straight elements.
  for (int e = curvi_get_string_first_element(s); e < curvi_get_string_first_element(s) + 3; ++e)
    for (double zeta : {-0.77, -0.31, 0.13, 0.58}) {
      PointDp x(zeta, 0.0);
      const PointDp z = curvi_point_at_zeta(x, e);
      EXPECT_LT(std::fabs(field_head_dp(1, z) - 20.0) / 20.0, 1e-4) << z;
    }
}

namespace {

// The normal discharge Q.n (n the left normal of element q at z) just left
// (side +1) or right (side -1) of the string.
double normal_discharge(PointDp z, int q, int side) {
  const PointDp t = curvi_unit_tangent(z, q);
  const PointDp n = PointDp(0.0, 1.0) * t;
  const PointDp w = field_discharge_dp(1, z + side * 1e-7 * curvi_get_chord_length(q) * n);
  // W = Qx - i Qy.
  return w.real() * n.real() - w.imag() * n.imag();
}

// Points of every element of string s at element coordinates inside it.
template <typename F>
void along_string(int s, F f) {
  const int first = curvi_get_string_first_element(s);
  for (int e = first; e < first + curvi_get_string_element_count(s); ++e)
    for (double x : {-0.83, -0.41, 0.07, 0.52, 0.88}) {
      PointDp zeta(x, 0.0);
      const PointDp z = curvi_get_element_tip(e)
                            ? curvi_get_node_z(e) + 0.5 * (x + 1.0) * (curvi_get_node_z(e + 1) - curvi_get_node_z(e))
                            : curvi_point_at_zeta(zeta, e);
      f(z, e);
    }
}

}  // namespace

// A straight river of head 20 between tips, solved with a reference point,
// and the same river as a chain of 50 head line-sinks: away from the river
// the two heads agree.
TEST_F(CurviTest, HeadStringAgreesWithAChainOfHeadLineSinks) {
  const std::string reference = "REFE\n0 1500 25\nRETU\n";
  const PointDp probes[] = {{0, 300}, {-600, 200}, {700, -250}, {200, -800}, {-900, -100}, {400, 1000}};
  core_run(reference +
           "STRING\nINPUT river\nTIP\n-500 0\n-400 0\nCU\n-300 0\n-200 0\nCU\n-100 0\n0 0\nCU\n100 0\n200 0\n"
           "CU\n300 0\n400 0\nTIP\n500 0\nRETURN\nRETURN\n"
           "CURE\nSTRI river\nDOF 4\nHEAD\nBOUNDARY\n-500 0 20 1\nRETURN\nRETURN\nSOLV\n");
  ASSERT_EQ(curvi_get_string_count(), 1);
  std::vector<double> curvilinear;
  for (PointDp z : probes) curvilinear.push_back(field_head_dp(1, z));

  reset_all();
  std::string chain = reference + "LINESINK\nHEAD\n";
  for (int i = 0; i < 50; ++i)
    chain += std::to_string(-500 + 20 * i) + " 0 " + std::to_string(-480 + 20 * i) + " 0 20\n";
  core_run(chain + "RETU\nSOLV\n");
  for (size_t i = 0; i < std::size(probes); ++i) {
    const double h = field_head_dp(1, probes[i]);
    EXPECT_LT(std::fabs(curvilinear[i] - h) / std::fabs(h), 1e-3) << probes[i] << " " << curvilinear[i] << " " << h;
    // Of the head's rise above the river, too.
    EXPECT_LT(std::fabs(curvilinear[i] - h) / std::fabs(h - 20.0), 1e-2) << probes[i];
  }
}

// A resistance string of width 3 and resistance 2 to 4, with as many
// control points as unknowns: at every control point the inflow per unit
// area (the jump of the normal discharge across the string over the width)
// equals (head - given head) / resistance, on the tips, the arc and the
// straight element alike; the solution's own residual is that inflow.
TEST_F(CurviTest, ResistanceStringMeetsItsResistanceCondition) {
  const std::string out = core_run(
      "REFE\n0 1500 25\nRETU\n"
      "STRING\nINPUT lake\nTIP\n-300 0\n-200 0\nCU\n-100 40\n0 0\nCU\n100 0\n200 0\nTIP\n300 0\nRETURN\nRETURN\n"
      "CURE\nSTRI lake\nDOF 3\nOVER 1\nRESI\nBOUNDARY\n-300 0 2 18 3\n300 0 4 19 3\nRETURN\nRETURN\nSOLV\n");
  ASSERT_EQ(curvi_get_string_count(), 1) << out;
  const int c0 = curvi_get_string_first_cp(1), nc = curvi_get_string_cp_count(1);
  ASSERT_EQ(nc, curvi_count_unknowns());
  double mean = 0.0, worst = 0.0;
  std::vector<double> misfit;
  for (int cp = c0; cp < c0 + nc; ++cp) {
    const PointDp z = curvi_get_cp_z(cp);
    const int q = curvi_get_cp_element(cp);
    const double inflow = (normal_discharge(z, q, -1) - normal_discharge(z, q, 1)) / curvi_get_cp_width(cp);
    const double drive = (field_head_dp(1, z) - curvi_get_cp_head(cp)) / curvi_get_cp_resistance(cp, 1);
    mean += std::fabs(inflow) / nc;
    misfit.push_back(inflow - drive);
    EXPECT_NEAR(curvi_cp_residual(z, q, 1, cp), inflow, 1e-5 * std::fabs(inflow)) << cp;
  }
  ASSERT_GT(mean, 1e-3);
  for (double m : misfit) worst = std::max(worst, std::fabs(m) / mean);
  EXPECT_LT(worst, 1e-5);
  // The accuracy report says the same.
  const size_t at = out.find("CU REQUIRED ACCURACY,(DISCH-COMP.DISCH)/AVG.DISCH  5.00000E-02");
  ASSERT_NE(at, std::string::npos) << out;
  EXPECT_LT(std::stod(out.substr(at + 63, 13)), 1e-5) << out.substr(at, 80);
}

// A given-discharge string takes 0.5 per unit length at its start and 1.0
// at its end: 300 over its 400 units, which is what crosses a closed line
// round it, and what the string records as its total.
TEST_F(CurviTest, GivenStringCarriesItsTotalDischarge) {
  core_run(
      "REFE\n0 1500 25\nRETU\n"
      "STRING\nINPUT canal\nCU\n0 -300\n100 -300\n200 -300\nCU\n300 -300\n400 -300\nRETURN\nRETURN\n"
      "CURE\nSTRI canal\nGIVE\nBOUNDARY\n0 -300 0.5 1\n400 -300 1.0 1\nRETURN\nRETURN\nSOLV\n");
  ASSERT_EQ(curvi_get_string_count(), 1);
  // Counter-clockwise round the canal: the flux from right to left of each
  // side is the water entering the rectangle, all of it taken by the canal.
  const PointSp corners[] = {{-50, -350}, {450, -350}, {450, -250}, {-50, -250}};
  double flux = 0.0;
  for (int i = 0; i < 4; ++i) {
    float error = 0.0f;
    flux += field_flux_across_line(1, corners[i], corners[(i + 1) % 4], 1e-5f, 1e-6f, error, 18);
  }
  EXPECT_NEAR(flux, 300.0, 300.0 * 1e-4);
  EXPECT_NEAR(curvi_get_string_discharge(1), 300.0, 1e-9);
  // Through the CHECK module's NDIS, side by side, the same as printed.
  const std::string out = core_run(
      "CHECK\nNDIS -50 -350 450 -350 1E-6 18\nNDIS 450 -350 450 -250 1E-6 18\n"
      "NDIS 450 -250 -50 -250 1E-6 18\nNDIS -50 -250 -50 -350 1E-6 18\nRETU\n");
  double printed = 0.0;
  int sides = 0;
  for (size_t at = out.find("FLUX="); at != std::string::npos; at = out.find("FLUX=", at + 1), ++sides)
    printed += std::stod(out.substr(at + 6, 13));
  EXPECT_EQ(sides, 4) << out;
  EXPECT_NEAR(printed, 300.0, 0.01) << out;
}

// A left-discharge string along which 0.2 per unit length leaves on the
// left, with as many control points as unknowns: the normal discharge on
// the left bank is 0.2 at every control point, on the straight ends as on
// the arc, and close to it between them.
TEST_F(CurviTest, LeftDischargeStringMeetsItsDischargeOnTheLeftBank) {
  core_run(
      "REFE\n0 1500 25\nRETU\n"
      "STRING\nINPUT ditch\nCU\n-300 0\n-250 0\n-200 0\nCU\n-100 40\n0 0\nCU\n100 0\n200 0\nCU\n250 0\n300 0\n"
      "RETURN\nRETURN\n"
      "CURE\nSTRI ditch\nDOF 3\nOVER 1\nLDIS\nBOUNDARY\n-300 0 0.2 1\nRETURN\nRETURN\nSOLV\n");
  ASSERT_EQ(curvi_get_string_count(), 1);
  const int c0 = curvi_get_string_first_cp(1), nc = curvi_get_string_cp_count(1);
  double worst = 0.0;
  for (int cp = c0; cp < c0 + nc; ++cp)
    worst = std::max(worst, std::fabs(normal_discharge(curvi_get_cp_z(cp), curvi_get_cp_element(cp), 1) - 0.2));
  EXPECT_LT(worst, 1e-6);
  // Between them the collocation leaves its error, largest next to the
  // corners of the string.
  double between = 0.0, mean = 0.0;
  int points = 0;
  along_string(1, [&](PointDp z, int e) {
    const double d = std::fabs(normal_discharge(z, e, 1) - 0.2);
    between = std::max(between, d);
    mean += d;
    ++points;
  });
  EXPECT_LT(mean / points, 0.015);
  EXPECT_LT(between, 0.08);
}

// A left-discharge string over a geometry string with a TIP segment is
// refused before it is begun, by the string dialogue and by the front
// end's entry, with the lines that say why: a tip's strength starts as
// chi^(3/2) at the free end and cannot carry a left discharge there (two
// tips make the system singular).  No table changes; the same geometry
// takes other kinds, and CU ends take the left discharge.
TEST_F(CurviTest, LeftDischargeStringsWithTipsAreRefused) {
  const char* geometries[] = {"TIP\n0 0\n50 0\nTIP\n100 0\n", "TIP\n0 0\n50 0\nCU\n75 0\n100 0\n",
                              "CU\n0 0\n25 0\n50 0\nTIP\n100 0\n"};
  for (const char* geometry : geometries) {
    reset_all();
    core_run(std::string("REFE\n0 1000 25\nRETU\nSTRING\nINPUT tt\n") + geometry + "RETURN\nRETURN\n");
    const int real_total = curvi_get_real_param_total(), complex_total = curvi_get_complex_param_total();
    const std::string out = core_run("CURE\nSTRI tt\nDOF 2\nLDIS\nBOUNDARY\n0 0 0.2 1\nRETURN\nRETURN\n");
    EXPECT_NE(out.find("LDIS\n+++A LEFT DISCHARGE CANNOT BE SPECIFIED ALONG TIP ELEMENTS:\n"
                       "THE LEFT DISCHARGE CANNOT BE MET NEXT TO A TIP; USE CU SEGMENTS+++\n"),
              std::string::npos)
        << geometry << out;
    EXPECT_EQ(curvi_get_string_count(), 0) << geometry;
    EXPECT_EQ(curvi_get_layer_kind_count(1, kCurviLeftDischarge), 0) << geometry;
    EXPECT_EQ(curvi_get_real_param_total(), real_total) << geometry;
    EXPECT_EQ(curvi_get_complex_param_total(), complex_total) << geometry;
    // The front end's entry refuses it the same way.
    EXPECT_EQ(core_curvi_element_begin(1, kCurviLeftDischarge, 1, 0.0), 0) << geometry;
    EXPECT_NE(core_output_take().find("USE CU SEGMENTS+++"), std::string::npos) << geometry;
    EXPECT_EQ(curvi_get_string_count(), 0) << geometry;
    // A head-specified string over the same geometry is taken.
    core_run("CURE\nSTRI tt\nHEAD\nBOUNDARY\n0 0 20 1\nRETURN\nRETURN\n");
    EXPECT_EQ(curvi_get_string_count(), 1) << geometry;
  }
}

// The resistance factor at a control point and the head it records:
// before any solve the given head, whatever the store switch; once the
// strings are solved the head of the solution, recorded by switch 2 only;
// a separating head equal to the reference head keeps the first
// resistance.
TEST_F(CurviTest, ResistanceFactorAndTheRecordedHead) {
  core_run(
      "REFE\n0 1500 25\nRETU\n"
      "STRING\nINPUT m\nCU\n-100 0\n-50 0\n0 0\nCU\n50 0\n100 0\nRETURN\nRETURN\n"
      "CURE\nSTRI m\nDOF 1\nMRES\nBOUNDARY\n-100 0 2 5 19 19 3\nRETURN\nRETURN\n");
  ASSERT_EQ(curvi_get_string_count(), 1);
  const int cp = curvi_get_string_first_cp(1);
  const PointDp z = curvi_get_cp_z(cp);
  ASSERT_FALSE(curvi_heads_solved());
  for (int store : {1, 2}) {
    curvi_set_cp_computed_head(cp, -7.0);
    const double f = curvi_update_mres_cp(z, 1, kCurviMultiResistance, cp, store);
    EXPECT_EQ(curvi_get_cp_computed_head(cp), 19.0) << store;
    // Separating head 19 equals the given head 19: the first resistance.
    EXPECT_DOUBLE_EQ(f, 2.0 * zone_transmissivity(1, z, 19.0)) << store;
    EXPECT_EQ(curvi_mres_factor(z, 1, kCurviMultiResistance, cp), f);
  }
  core_run("SOLV\n");
  ASSERT_TRUE(curvi_heads_solved());
  const double h = field_head_dp(1, z);
  ASSERT_GT(std::fabs(h - 19.0), 1e-3);
  curvi_set_cp_computed_head(cp, -7.0);
  curvi_update_mres_cp(z, 1, kCurviMultiResistance, cp, 1);
  EXPECT_EQ(curvi_get_cp_computed_head(cp), -7.0);
  const double f = curvi_update_mres_cp(z, 1, kCurviMultiResistance, cp, 2);
  EXPECT_NEAR(curvi_get_cp_computed_head(cp), h, 1e-9);
  const double resistance = h > 19.0 ? 5.0 : 2.0;
  EXPECT_NEAR(f, resistance * zone_transmissivity(1, z, h), 1e-9 * std::fabs(f));
  EXPECT_EQ(curvi_mres_factor(z, 1, kCurviMultiResistance, cp), f);
}
