// Curvilinear strings in a solved model: the head conditions are met at
// and between the control points.
#include <sstream>

#include "aquifer/zones.h"
#include "bridge/core_calls_curvi.h"
#include "curvi/curvi_geometry.h"
#include "curvi_fixture.h"
#include "field/field.h"
#include "framework/field.h"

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
// equals (head - given head) / resistance, on the straight ends, the arc
// and the straight middle alike; the solution's own residual is that
// inflow.
TEST_F(CurviTest, ResistanceStringMeetsItsResistanceCondition) {
  const std::string out = core_run(
      "REFE\n0 1500 25\nRETU\n"
      "STRING\nINPUT lake\nCU\n-300 0\n-250 0\n-200 0\nCU\n-100 40\n0 0\nCU\n100 0\n200 0\nCU\n250 0\n300 0\n"
      "RETURN\nRETURN\n"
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

namespace {

// The length of element e along its arc, summed over fine chords (the
// construction walks it in 200 steps of the element coordinate).
double arc_length_of(int e) {
  if (curvi_get_element_straight(e) || curvi_get_element_tip(e))
    return std::abs(curvi_get_node_z(e + 1) - curvi_get_node_z(e));
  constexpr int kSteps = 20000;
  double length = 0.0;
  PointDp zeta(-1.0, 0.0);
  PointDp previous = curvi_point_at_zeta(zeta, e);
  for (int i = 1; i <= kSteps; ++i) {
    zeta = PointDp(-1.0 + 2.0 * i / kSteps, 0.0);
    const PointDp z = curvi_point_at_zeta(zeta, e);
    length += std::abs(z - previous);
    previous = z;
  }
  return length;
}

// A row of CHECK's control listing of a given string: its element (within
// the string) and the specified and computed discharges.
struct CheckRow {
  int element;
  double specified, computed;
};

std::vector<CheckRow> given_check_rows(const std::string& out) {
  std::vector<CheckRow> rows;
  std::istringstream lines(out);
  bool in = false;
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("CONTROL: ", 0) == 0) in = line == "CONTROL: CURVILINEAR GIVEN DISCHARGE SINK";
    if (!in || line.empty() || line[0] != ' ') continue;
    std::istringstream fields(line);
    CheckRow row{};
    double x = 0.0, y = 0.0;
    if (fields >> row.element >> x >> y >> row.specified >> row.computed) rows.push_back(row);
  }
  return rows;
}

// The flux into the rectangle from `low` to `high`, counter-clockwise.
double flux_into(PointSp low, PointSp high) {
  const PointSp corners[] = {low, {high.real(), low.imag()}, high, {low.real(), high.imag()}};
  double flux = 0.0;
  for (int i = 0; i < 4; ++i) {
    float error = 0.0f;
    flux += field_flux_across_line(1, corners[i], corners[(i + 1) % 4], 1e-5f, 1e-6f, error, 18);
  }
  return flux;
}

}  // namespace

// Given-discharge strings take their given discharge times their arc
// length, on arcs of every bulge (the arc point at 0.3 to 0.95 of the
// half-chord from the chord's midpoint), on a meander of arcs that bulge
// to alternate sides, along TIP ends and round a closed string, with the
// discharge constant or varying along the string; a closed line round the
// string sees the same water go in.
TEST_F(CurviTest, GivenStringsTakeTheirDischargeTimesTheirArcLength) {
  struct Case {
    const char* name;
    const char* segments;  // of the geometry string, from (0,0)
    const char* conditions;
    bool closed;
  };
  const Case cases[] = {
      {"bulge 0.3", "CU\n0 0\n50 15\n100 0\n", "0 0 1 1\n", false},
      {"bulge 0.6", "CU\n0 0\n50 30\n100 0\n", "0 0 1 1\n", false},
      {"bulge 0.8", "CU\n0 0\n50 40\n100 0\n", "0 0 1 1\n", false},
      {"bulge 0.95", "CU\n0 0\n50 47.5\n100 0\n", "0 0 1 1\n100 0 1 1\n", false},
      {"meander", "CU\n0 0\n50 40\n100 0\nCU\n150 -47.5\n200 0\nCU\n250 30\n300 0\nCU\n350 -15\n400 0\n",
       "0 0 0.5 1\n400 0 1.5 1\n", false},
      {"straight, tip ends", "TIP\n0 0\n250 0\nCU\n500 0\n750 0\nTIP\n1000 0\n", "0 0 1 1\n", false},
      {"arc between tips", "TIP\n0 0\n100 0\nCU\n150 40\n200 0\nTIP\n300 0\n", "0 0 0.5 1\n300 0 1 1\n",
       false},
      {"closed", "CU\n0 0\n50 -40\n100 0\nCU\n100 50\n100 100\nCU\n50 140\n0 100\nCU\n-40 50\n0 0\n",
       "0 0 1 1\n", true},
  };
  for (const Case& c : cases) {
    reset_all();
    core_run(std::string("REFE\n0 5000 25\nRETU\nSTRING\n") + (c.closed ? "CLOSED\n" : "") + "INPUT g\n" +
             c.segments + "RETURN\nRETURN\nCURE\nSTRI g\nGIVE\nBOUNDARY\n" + c.conditions +
             "RETURN\nRETURN\nSOLV\n");
    ASSERT_EQ(curvi_get_string_count(), 1) << c.name;
    // The given discharge along the string: linear in arc length between
    // the first and the last data point (at the string's ends).
    const int f = curvi_get_string_first_element(1), m = curvi_get_string_element_count(1);
    const int sd = curvi_get_string_first_sd(1), nsd = curvi_get_string_sd_count(1);
    const double q0 = curvi_get_sd_discharge(sd), q1 = curvi_get_sd_discharge(sd + nsd - 1);
    double length = 0.0;
    for (int e = f; e < f + m; ++e) length += arc_length_of(e);
    const double expected = length * 0.5 * (q0 + q1);
    EXPECT_NEAR(curvi_get_string_discharge(1), expected, 1e-3 * expected) << c.name;
    // Every element takes water (none gives it back at its middle).
    for (int e = f; e < f + m; ++e) {
      PointDp middle(0.0, 0.0);
      const PointDp z = curvi_get_element_tip(e) || curvi_get_element_straight(e)
                            ? 0.5 * (curvi_get_node_z(e) + curvi_get_node_z(e + 1))
                            : curvi_point_at_zeta(middle, e);
      EXPECT_GT(normal_discharge(z, e, -1) - normal_discharge(z, e, 1), 0.1) << c.name << " element " << e;
    }
    // Round the string, some 20 to 40 units off it (uneven margins: on a
    // symmetric box the first trapezoid passes could agree by chance).
    double x0 = 1e30, y0 = 1e30, x1 = -1e30, y1 = -1e30;
    for (int e = f; e < f + m; ++e)
      for (int i = 0; i <= 40; ++i) {
        const double x = -1.0 + 0.05 * i;
        PointDp zeta(x, 0.0);
        const PointDp z = curvi_get_element_tip(e) || curvi_get_element_straight(e)
                              ? curvi_get_node_z(e) + 0.5 * (x + 1.0) * (curvi_get_node_z(e + 1) - curvi_get_node_z(e))
                              : curvi_point_at_zeta(zeta, e);
        x0 = std::min(x0, z.real()), x1 = std::max(x1, z.real());
        y0 = std::min(y0, z.imag()), y1 = std::max(y1, z.imag());
      }
    const double flux = flux_into(PointSp(x0 - 23, y0 - 31), PointSp(x1 + 37, y1 + 29));
    EXPECT_NEAR(flux, expected, 1e-3 * expected) << c.name;
    // CHECK compares, at each control point, what the point's element
    // takes with what it is given, both per unit of its arc: the mean of
    // the given discharge over the element's arc.  A condition met reads
    // as met, on the arcs and along the tips alike.
    const std::vector<CheckRow> rows = given_check_rows(core_run("CHECK\nCONT\nRETU\n"));
    EXPECT_EQ(static_cast<int>(rows.size()), curvi_get_string_cp_count(1)) << c.name;
    for (const CheckRow& row : rows) {
      const int e = f + row.element - 1;
      double before = 0.0;
      for (int i = f; i < e; ++i) before += arc_length_of(i);
      const double mean = q0 + (q1 - q0) * (before + 0.5 * arc_length_of(e)) / length;
      EXPECT_NEAR(row.specified, mean, 1e-3 * mean) << c.name << " element " << row.element;
      EXPECT_NEAR(row.computed, row.specified, 1e-9 * mean) << c.name << " element " << row.element;
    }
  }
}

// The computed column is read from the model: a node strength raised by
// hand (STRE ENTE of the curvilinear check) shows in the two elements
// that meet at the node, the one before it taking the rise less and the
// one after it taking it more, over each one's arc, and in no other.
TEST_F(CurviTest, GivenStringCheckReadsWhatTheElementsTake) {
  core_run("REFE\n0 5000 25\nRETU\nSTRING\nINPUT g\nTIP\n0 0\n100 0\nCU\n150 40\n200 0\nTIP\n300 0\n"
           "RETURN\nRETURN\nCURE\nSTRI g\nGIVE\nBOUNDARY\n0 0 0.5 1\n300 0 1 1\nRETURN\nRETURN\nSOLV\n");
  ASSERT_EQ(curvi_get_string_count(), 1);
  const int f = curvi_get_string_first_element(1);
  const double node3 = curvi_get_node_strength(1, f + 2), change = 7.0;
  core_run("CHECK\nCURE\nRANG GIVE 1\nSTRE ENTE 3 " + std::to_string(node3 + change) + "\nRETU\nRETU\n");
  ASSERT_NEAR(curvi_get_node_strength(1, f + 2), node3 + change, 1e-4);
  const std::vector<CheckRow> rows = given_check_rows(core_run("CHECK\nCONT\nRETU\n"));
  ASSERT_EQ(rows.size(), 5u);
  for (const CheckRow& row : rows) {
    const double arc = curvi_get_element_arclength(f + row.element - 1);
    const double off = row.element == 2 ? -change / arc : row.element == 3 ? change / arc : 0.0;
    EXPECT_NEAR(row.computed - row.specified, off, 1e-5) << "element " << row.element;
  }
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

// Strings that a TIP segment would keep from their condition are refused
// before they are begun, by the string dialogue and by the front end's
// entry, with the lines that say why: left-discharge, resistance and
// multi-resistance strings along any tip (a tip's strength starts as
// chi^(3/2) at a free end without its own unknown: neither a left
// discharge nor an inflow per unit area can be met there), and strings
// with a total discharge whose first element is a tip not followed by a
// regular element (the discharge would ride on a tip, a point sink in the
// middle node).  No table changes; the same geometry takes the kinds it
// fits, and CU ends take every kind.
TEST_F(CurviTest, StringsThatTipsKeepFromTheirConditionAreRefused) {
  const std::string left = "+++A LEFT DISCHARGE CANNOT BE SPECIFIED ALONG TIP ELEMENTS:\n"
                           "THE LEFT DISCHARGE CANNOT BE MET NEXT TO A TIP; USE CU SEGMENTS+++\n";
  const std::string inflow = "+++A RESISTANCE CANNOT BE SPECIFIED ALONG TIP ELEMENTS:\n"
                             "THE INFLOW CANNOT BE MET NEXT TO A TIP; USE CU SEGMENTS+++\n";
  const std::string on_tip = "+++THE DISCHARGE OF THE STRING CANNOT BE CARRIED BY A TIP ELEMENT:\n"
                             "A TIP AT THE START OF THE STRING MUST BE FOLLOWED BY A CU SEGMENT+++\n";
  const char* two_tips = "TIP\n0 0\n50 0\nTIP\n100 0\n";
  const char* tip_cu = "TIP\n0 0\n50 0\nCU\n75 0\n100 0\n";
  const char* cu_tip = "CU\n0 0\n25 0\n50 0\nTIP\n100 0\n";
  const char* one_tip = "TIP\n0 0\n100 0\n";
  struct Case {
    const char* geometry;
    int kind;
    const char* word;        // the kind's keyword
    const char* condition;   // one boundary condition of the kind
    const std::string& why;  // the refusal, or empty: the string is taken
  };
  const std::string taken;
  const Case cases[] = {
      {two_tips, kCurviLeftDischarge, "LDIS", "0 0 0.2 1", left},
      {tip_cu, kCurviLeftDischarge, "LDIS", "0 0 0.2 1", left},
      {cu_tip, kCurviLeftDischarge, "LDIS", "0 0 0.2 1", left},
      {tip_cu, kCurviResistance, "RESI", "0 0 2 18 3", inflow},
      {cu_tip, kCurviResistance, "RESI", "0 0 2 18 3", inflow},
      {cu_tip, kCurviMultiResistance, "MRES", "0 0 2 5 19 18 3", inflow},
      {two_tips, kCurviGiven, "GIVE", "0 0 1 1", on_tip},
      {one_tip, kCurviGiven, "GIVE", "0 0 1 1", on_tip},
      {two_tips, kCurviHead, "HEAD", "0 0 20 1", on_tip},
      {two_tips, kCurviQDrain, "QDRA 10", "0 0 1", on_tip},
      {tip_cu, kCurviGiven, "GIVE", "0 0 1 1", taken},
      {cu_tip, kCurviHead, "HEAD", "0 0 20 1", taken},
      {two_tips, kCurviImpermeable, "IMPE", "0 0 1", taken},
  };
  for (const Case& c : cases) {
    reset_all();
    core_run(std::string("REFE\n0 1000 25\nRETU\nSTRING\nINPUT tt\n") + c.geometry + "RETURN\nRETURN\n");
    const int real_total = curvi_get_real_param_total(), complex_total = curvi_get_complex_param_total();
    const std::string out = core_run(std::string("CURE\nSTRI tt\nDOF 2\n") + c.word + "\nBOUNDARY\n" + c.condition +
                                     "\nRETURN\nRETURN\n");
    const std::string trace = std::string(c.word) + " over " + c.geometry;
    if (c.why.empty()) {
      EXPECT_EQ(out.find("+++"), std::string::npos) << trace << out;
      EXPECT_EQ(curvi_get_string_count(), 1) << trace;
      continue;
    }
    EXPECT_NE(out.find(std::string(c.word) + "\n" + c.why), std::string::npos) << trace << out;
    EXPECT_EQ(curvi_get_string_count(), 0) << trace;
    EXPECT_EQ(curvi_get_layer_kind_count(1, c.kind), 0) << trace;
    EXPECT_EQ(curvi_get_real_param_total(), real_total) << trace;
    EXPECT_EQ(curvi_get_complex_param_total(), complex_total) << trace;
    // The front end's entry refuses it the same way.
    EXPECT_EQ(core_curvi_element_begin(1, c.kind, 1, 0.0), 0) << trace;
    EXPECT_NE(core_output_take().find(c.why), std::string::npos) << trace;
    EXPECT_EQ(curvi_get_string_count(), 0) << trace;
  }
}

// A TIP segment that is not at an open end of its string (between two
// segments, or anywhere in a closed string) is refused for every kind,
// before the kind's own tests, naming the segment; the string's lines are
// passed over to its RETURN.  Tips at the open ends are taken.
TEST_F(CurviTest, TipsThatAreNotAtAnOpenEndAreRefusedForEveryKind) {
  struct Case {
    const char* geometry;  // STRING lines up to the string's RETURN
    int segment;           // the tip refused, 0: taken
  };
  const Case cases[] = {
      {"OPEN\nINPUT tt\nCU\n0 0\n25 0\n50 0\nTIP\n75 0\nCU\n87.5 0\n100 0\n", 2},
      {"OPEN\nINPUT tt\nCU\n0 0\n10 0\n20 0\nCU\n30 0\n40 0\nTIP\n70 0\nCU\n85 0\n100 0\n", 3},
      {"CLOSED\nINPUT tt\nTIP\n0 0\n100 0\nCU\n100 50\n100 100\nCU\n50 50\n0 0\n", 1},
      {"CLOSED\nINPUT tt\nCU\n0 0\n50 0\n100 0\nCU\n100 50\n100 100\nTIP\n0 0\n", 3},
      {"OPEN\nINPUT tt\nTIP\n0 0\n50 0\nCU\n62.5 0\n75 0\nTIP\n100 0\n", 0},
  };
  struct Kind {
    int kind;
    const char* word;
    const char* condition;
  };
  const Kind kinds[] = {
      {kCurviLeaky, "LEAK", "0 0 1 1 0.3"},         {kCurviImpermeable, "IMPE", "0 0 1"},
      {kCurviCrack, "CRAC", "0 0 100 1 0.3"},       {kCurviDrain, "DRAI", "0 0 1"},
      {kCurviQDrain, "QDRA 10", "0 0 1"},           {kCurviHead, "HEAD", "0 0 20 1"},
      {kCurviGiven, "GIVE", "0 0 1 1"},             {kCurviLeftDischarge, "LDIS", "0 0 0.2 1"},
      {kCurviResistance, "RESI", "0 0 2 18 3"},     {kCurviMultiResistance, "MRES", "0 0 2 5 19 18 3"},
  };
  for (const Case& c : cases) {
    for (const Kind& k : kinds) {
      const std::string trace = std::string(k.word) + " over " + c.geometry;
      reset_all();
      core_run(std::string("REFE\n0 1000 25\nRETU\nSTRING\n") + c.geometry + "RETURN\nRETURN\n");
      ASSERT_EQ(string_get_count(), 1) << trace;
      const std::string out = core_run(std::string("CURE\nSTRI tt\nDOF 2\n") + k.word + "\nBOUNDARY\n" +
                                       k.condition + "\nRETURN\nRETURN\nWELL\nRETURN\n");
      // The module's own RETURN ends it, and the next command runs from the
      // main menu.
      EXPECT_EQ(out.find("ILLEGAL COMMAND"), std::string::npos) << trace << out;
      EXPECT_NE(out.find("Module=WELL"), std::string::npos) << trace << out;
      if (c.segment == 0) {
        // Taken, or refused by the kind's own tip tests.
        EXPECT_EQ(out.find("+++A TIP MUST LIE"), std::string::npos) << trace << out;
        continue;
      }
      const std::string why = "+++A TIP MUST LIE AT AN OPEN END OF ITS STRING, WHERE ITS STRENGTH VANISHES:\n"
                              "SEGMENT" + std::string(c.segment < 10 ? "   " : "  ") + std::to_string(c.segment) +
                              " IS JOINED TO THE STRING AT BOTH ENDS; USE A CU SEGMENT+++\n";
      EXPECT_EQ(curvi_get_string_count(), 0) << trace;
      // A closed left-discharge string is refused before its geometry is
      // looked at.
      if (k.kind == kCurviLeftDischarge && c.geometry[0] == 'C') continue;
      EXPECT_NE(out.find(std::string(k.word) + "\n" + why), std::string::npos) << trace << out;
      // The front end's entry refuses it the same way.
      EXPECT_EQ(core_curvi_element_begin(1, k.kind, 1, 0.0), 0) << trace;
      EXPECT_NE(core_output_take().find(why), std::string::npos) << trace;
      EXPECT_EQ(curvi_get_string_count(), 0) << trace;
    }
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
