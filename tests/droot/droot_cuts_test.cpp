// Double-root conditions where the branch cut of another element crosses
// the element.  The stream function of a well jumps by its discharge across
// the ray from the well along -x, that of a line-sink by its discharge
// across the ray that leaves its first end away from the second, that of a
// pond, an area element, a varel contour, the discharge term of a
// curvilinear string and a canal across the cut of the logarithm of its net
// extraction; the discharge is single-valued.  An impermeable wall's
// condition (no flow across it, a stream-function difference in the
// equations) and a crack's check (a stream-function difference across it)
// hold whatever cuts cross them.
#include <algorithm>
#include <cmath>
#include <regex>
#include <string>
#include <vector>

#include "framework/elements_fixture.h"
#include "framework/field.h"

namespace {

using DrootCuts = ElementsTest;

// The numbers after `word` on the lines of the check's output.
std::vector<std::vector<double>> check_values(const std::string& out, const std::string& word) {
  std::vector<std::vector<double>> rows;
  const std::regex number(R"([-+]?\d\.\d+E[-+]\d\d)");
  size_t at = 0;
  while ((at = out.find("\n" + word, at)) != std::string::npos) {
    at += word.size() + 1;
    const std::string line = out.substr(at, out.find('\n', at) - at);
    std::vector<double> values;
    for (std::sregex_iterator it(line.begin(), line.end(), number), end; it != end; ++it)
      values.push_back(std::stod(it->str()));
    rows.push_back(values);
  }
  return rows;
}

// Aquifer base 10, 20 thick, k 10; uniform flow 0.5 along x; the reference
// head 60 far upstream; then the case's elements, a double-root element,
// the solution and the double-root check of the element's kind.
const char* const kAquifer =
    "AQUI\nPERM 10\nTHIC 20\nBASE 10\nPORO 0.3\nRETU\nGIVE\nUNIF 0.5 0\nRETU\nREFE\n-3000 0 60\nRETU\n";

std::string droot_check(const std::string& kind) { return "CHECK\nDROO\nRANG " + kind + " 1\nCONT\nRETU\nRETU\n"; }

std::string run_case(const std::string& elements, const std::string& kind, const std::string& element) {
  return core_run(kAquifer + elements + "DROO\n" + kind + "\n" + element + "\nRETU\nSOLV\n" + droot_check(kind));
}

struct WallCase {
  const char* name;
  const char* elements;
  const char* wall;
};

// The wall from (-800, 0) to (-700, 400) (or back) with five control points;
// every cut but the reference case's crosses it: a well's cut at y = 200,
// at y = 399, along the line of the wall's end point (y = 400), a
// line-sink's cut along y = 400 and one that meets the wall at an angle, a
// pond's cut.
const WallCase kWalls[] = {
    {"given well, cut above the wall", "WELL\nGIVE\n300 401 1544 0.2\nRETU\n", "-800 0 -700 400 5"},
    {"given well, cut at y 200", "WELL\nGIVE\n300 200 1544 0.2\nRETU\n", "-800 0 -700 400 5"},
    {"given well, wall entered backwards", "WELL\nGIVE\n300 200 1544 0.2\nRETU\n", "-700 400 -800 0 5"},
    {"given well, steep wall", "WELL\nGIVE\n300 150 800 0.2\nRETU\n", "-750 0 -650 300 4"},
    {"head well, cut at y 399", "WELL\nHEAD\n300 399 50 0.2\nRETU\n", "-800 0 -700 400 5"},
    {"head well, cut through the wall's end", "WELL\nHEAD\n300 400 50 0.2\nRETU\n", "-800 0 -700 400 5"},
    {"head line-sink, cut through the wall's end", "LINESINK\nHEAD\n200 400 400 400 50\nRETU\n",
     "-800 0 -700 400 5"},
    {"head line-sink, cut at an angle", "LINESINK\nHEAD\n0 0 200 -100 50\nRETU\n", "-800 0 -700 400 5"},
    {"given line-sink, cut at an angle", "LINESINK\nGIVE\n0 0 200 -100 5\nRETU\n", "-800 0 -700 400 5"},
    {"pond, cut at y 200", "GIVE\nPOND\n300 200 60 -0.05\nRETU\n", "-800 0 -700 400 5"},
    {"given and head wells together", "WELL\nGIVE\n300 200 1544 0.2\nHEAD\n100 100 50 0.2\nRETU\n",
     "-800 0 -700 400 5"},
};

// One element of every family whose stream function has a cut, each with
// that cut along y = 200 westward from about x = 0: it crosses the wall
// above at (-750, 200) and runs along the crack below.  The polygon P is
// the square (0, 200)-(100, 300), its first vertex on the cut; the area
// elements' square (0, 150)-(100, 250) has its corner average on it, where
// the cut of the form that far points take starts.  The Bessel well and the
// well-area elements (a well at (50, 200) in the boundary (0, 150)-(100,
// 250)) have cuts from the well and from their boundary elements' ends.
const char* const kPolygonP = "POLY\nINPU P\n0 200\n100 200\n100 300\n0 300\nRETU\n";
const char* const kStringR = "STRING\nINPUT r\nCU\n0 200\n5 250\n0 300\nRETURN\nRETURN\n";

std::string varels(const char* mode, const char* kind, const char* points) {
  return std::string(kPolygonP) + "VARE\n" + mode + "\nPOLY P\n" + kind + "\n" + points + "RETU\n";
}
std::string string_of(const char* kind, const char* values) {
  return std::string(kStringR) + "CURE\nSTRI r\n" + kind + "\nBOUNDARY\n" + values + "RETURN\nRETURN\n";
}

struct FamilyCase {
  const char* name;
  std::string elements;
  bool crosses = true;  // the cut crosses the wall (not so for a canal pointing east)
};

const FamilyCase kFamilyCuts[] = {
    {"given well", "WELL\nGIVE\n300 200 1544 0.2\nRETU\n"},
    {"head well", "WELL\nHEAD\n300 200 50 0.2\nRETU\n"},
    {"given line-sink", "LINESINK\nGIVE\n0 200 200 200 2\nRETU\n"},
    {"head line-sink", "LINESINK\nHEAD\n0 200 200 200 50\nRETU\n"},
    {"resistance line-sink", "LINESINK\nRESI\n0 200 200 200 2 50 1\nRETU\n"},
    {"multi-resistance line-sink", "LINESINK\nMRES\n0 200 200 200 2 4 51 50 1\nRETU\n"},
    {"pond", "GIVE\nPOND\n300 200 60 -0.05\nRETU\n"},
    {"given area element", "AREL\nGIVE\n0 150 100 150 100 250 0 250 0.001\nRETU\n"},
    {"resistance area element", "AREL\nRESI\n0 150 100 150 100 250 0 250 10 50\nRETU\n"},
    {"constant varel", varels("EXAC", "GIVE CONS", "50 250 0.001\n")},
    {"given varels, exact", varels("EXAC", "GIVE", "20 220 0.001\n70 230 0.002\n40 280 0.0015\n")},
    {"given varels, approximate", varels("APPR", "GIVE", "20 220 0.001\n70 230 0.002\n40 280 0.0015\n")},
    {"resistance varels, exact", varels("EXAC", "RESI", "20 220 100 50\n70 230 100 50\n40 280 100 50\n")},
    {"resistance varels, approximate", varels("APPR", "RESI", "20 220 100 50\n70 230 100 50\n40 280 100 50\n")},
    {"head string", string_of("HEAD", "0 200 50 1\n0 300 50 1\n")},
    {"given string", string_of("GIVE", "0 200 0.5 1\n0 300 1.0 1\n")},
    {"left-discharge string", string_of("LDIS", "0 200 0.2 1\n")},
    {"Bessel well", "WARE\nMANU\nLAMB 100\nBOUN\n0 150\n100 150\n100 250\n0 250\nGIVE\n50 200 100 0.2\nRETU\nRETU\n"},
    {"well-area elements",
     "AQUI\nLAYE 2\nPERM 8\nTHIC 12\nBASE -20\nLAYE 3\nPERM 8\nTHIC 12\nBASE -50\nLAYE 1\nRETU\n"
     "POLY\nINPU Z\n0 150\n100 150\n100 250\n0 250\nRETURN\nWARE\nPOLY Z\nWELL\n50 200 100 0.3\nRESI 100\nBOUN 1\n"
     "RETU\nRETU\n"},
    {"canal, first end facing the wall", "DROO\nCANA\n0 200 100 200 50 5\nRETU\n"},
    {"canal entered the other way", "DROO\nCANA\n100 200 0 200 50 5\nRETU\n", false},
};

// The largest |QN| of the wall's check, against the ambient discharge of
// 0.5: the check's points next to the ends see the wall's end singularity
// to about 1e-4, the others ~1e-6; an uncorrected cut gives 1e-2 to 1e3.
double worst_normal_flow(const std::string& out) {
  const auto qn = check_values(out, "QN ");
  EXPECT_FALSE(qn.empty()) << out;
  double worst = 0.0;
  for (const auto& row : qn) {
    EXPECT_EQ(row.size(), 1u);
    if (!row.empty()) worst = std::max(worst, std::abs(row[0]));
  }
  return worst;
}

TEST_F(DrootCuts, ImpermeableWallHasNoFlowAcrossItWhateverCutsCrossIt) {
  for (const WallCase& c : kWalls) {
    SCOPED_TRACE(c.name);
    reset_all();
    EXPECT_LT(worst_normal_flow(run_case(c.elements, "IMPE", c.wall)), 5e-4);
  }
}

TEST_F(DrootCuts, WallCrossedByTheCutOfEveryFamily) {
  for (const FamilyCase& c : kFamilyCuts) {
    SCOPED_TRACE(c.name);
    reset_all();
    EXPECT_LT(worst_normal_flow(run_case(c.elements, "IMPE", "-800 0 -700 400 5")), 5e-4);
    // The element is there and its cut crosses the wall.
    const double jump = field_psi_cut(1, PointDp(-750.0, 150.0), PointDp(-750.0, 250.0));
    if (c.crosses)
      EXPECT_GT(std::abs(jump), 0.1);
    else
      EXPECT_EQ(jump, 0.0);
  }
}

// A crack along the cut: the check's DPSI (the stream function's
// difference across the crack) is the flow the crack carries, not the
// jump of the cut.
TEST_F(DrootCuts, CrackAlongTheCutOfEveryFamily) {
  for (const FamilyCase& c : kFamilyCuts) {
    SCOPED_TRACE(c.name);
    reset_all();
    const std::string out = run_case(c.elements, "CRAC", "-800 200 -600 200 20 0.1 0.3 5");
    const auto rows = check_values(out, "DPSI,FAC*QS ");
    ASSERT_EQ(rows.size(), 5u) << out;
    for (const auto& row : rows) {
      ASSERT_EQ(row.size(), 2u);
      EXPECT_NEAR(row[0], row[1], 0.01 + 0.005 * std::abs(row[1]));
    }
  }
}

// The same checks with superblocks on (boxes of 100 over -400..400): the
// walls' QN and the cracks' DPSI at the control points equal those with
// superblocks off.  The wall ends 3 m from the corner (-300, 100) of its
// box, with small elements just beyond it, held by the box's series where
// that series converges slowly; the cracks, of the double-root and of the
// curvilinear family, lie on a box border and along the cut of a well that
// crosses the borders, which the series do not carry.
struct OnOffCase {
  const char* name;
  std::string elements;  // the model after the aquifer, up to SOLV
  std::string check;
  const char* heading;  // the check's rows follow it,
  const char* word;     // each beginning with this
};

const char* const kWall = "DROO\nIMPE\n-312 70 -303 98 5\nRETU\n";
const char* const kCutWell = "WELL\nGIVE\n250 130 300 0.2\nRETU\n";

const OnOffCase kOnOff[] = {
    {"wall, area element beyond the box corner",
     std::string("AREL\nGIVE\n-296 104 -291 104 -291 109 -296 109 -0.5\nRETU\n") + kWall, droot_check("IMPE"),
     "CONTROL: DROOT", "QN "},
    {"wall, line-sinks beyond the box", std::string("LINE\nGIVE\n-297 112 -292 112 2\n-297 96 -292 96 2\nRETU\n") + kWall,
     droot_check("IMPE"), "CONTROL: DROOT", "QN "},
    {"crack on a box border", std::string(kCutWell) + "DROO\nCRAC\n-90 100 -10 100 500 0.1 0.3 3\nRETU\n",
     droot_check("CRAC"), "CONTROL: DROOT", "DPSI,FAC*QS "},
    {"crack on a well's cut", std::string(kCutWell) + "DROO\nCRAC\n-90 130 -10 130 500 0.1 0.3 3\nRETU\n",
     droot_check("CRAC"), "CONTROL: DROOT", "DPSI,FAC*QS "},
    {"curvilinear crack on a well's cut",
     std::string(kCutWell) +
         "STRING\nINPUT c1\nTIP\n-90 130\n-50 130\nCU\n-30 131\n-10 130\nTIP\n10 130\nRETURN\nRETURN\n"
         "CURE\nSTRI c1\nCRAC\nBOUNDARY\n-90 130 500 2 0.3\nRETURN\nRETURN\n",
     "CHECK\nCURE\nRANG CRAC 1\nCONT\nRETU\nRETU\n", "DELTA PSI", "   "},
};

std::vector<std::vector<double>> rows_of(const std::string& out, const OnOffCase& c) {
  // From the heading to the next prompt of the menus.
  const size_t at = out.find(c.heading);
  if (at == std::string::npos) return {};
  return check_values(out.substr(at, out.find("\\\\\\", at) - at), c.word);
}

TEST_F(DrootCuts, ChecksWithSuperblocksEqualThoseWithout) {
  for (const OnOffCase& c : kOnOff) {
    SCOPED_TRACE(c.name);
    reset_all();
    const auto off = rows_of(core_run(kAquifer + c.elements + "SOLV\n" + c.check), c);
    const auto on = rows_of(core_run("SUPE\nON\nBWIN -400 -400 400 400\nXBOX 8\nRETU\nBOXS\n" + c.check), c);
    ASSERT_GE(off.size(), 3u);
    ASSERT_EQ(on.size(), off.size());
    for (size_t k = 0; k < off.size(); ++k) {
      ASSERT_EQ(on[k].size(), off[k].size());
      ASSERT_FALSE(off[k].empty());
      // 1e-3 of the ambient discharge 0.5 for QN; of the value for DPSI.
      for (size_t j = 0; j < off[k].size(); ++j)
        EXPECT_NEAR(on[k][j], off[k][j], std::max(5e-4, 1e-3 * std::abs(off[k][j]))) << k;
    }
  }
}

// The wall's equations at their own control points: the normal discharge
// just beside the wall, half-way between the points, is ~0 on both banks.
TEST_F(DrootCuts, WallBanksCarryNoNormalFlowBetweenTheControlPoints) {
  run_case("WELL\nGIVE\n300 200 1544 0.2\nHEAD\n300 400 50 0.2\nRETU\n", "IMPE", "-800 0 -700 400 5");
  const PointDp z1(-800, 0), z2(-700, 400);
  const PointDp e = (z2 - z1) / std::abs(z2 - z1);
  const PointDp left = e * PointDp(0, 1);
  for (double t = 0.1; t < 0.95; t += 0.2) {
    for (double bank : {-1e-2, 1e-2}) {
      const PointDp w = field_discharge_dp(1, z1 + (z2 - z1) * t + bank * left);
      const double qn = left.real() * w.real() - left.imag() * w.imag();  // Q . n with W = Qx - iQy
      EXPECT_LT(std::abs(qn), 5e-3) << t << " " << bank;
    }
  }
}

// The amounts themselves: a cut crossed upwards (from the right bank of its
// ray to the left one) takes the element's discharge off the difference,
// downwards adds it; a segment that does not cross the line, or crosses it
// beyond the ray, takes nothing.
TEST_F(DrootCuts, CutAmountsOfAWellAndALineSink) {
  auto cut = [](PointSp a, PointSp b) { return field_psi_cut_given(1, PointDp(a), PointDp(b)); };
  core_run("WELL\nGIVE\n0 0 100 0.5\nRETU\n");
  EXPECT_NEAR(cut(PointSp(-5, -1), PointSp(-5, 1)), -100.0, 1e-3);
  EXPECT_NEAR(cut(PointSp(-5, 1), PointSp(-5, -1)), 100.0, 1e-3);
  EXPECT_EQ(cut(PointSp(5, -1), PointSp(5, 1)), 0.0);
  EXPECT_EQ(cut(PointSp(-5, 1), PointSp(-6, 3)), 0.0);
  // The stream-function difference plus the amount is the flow across the
  // segment: a quarter of the discharge for a quarter turn around the well.
  const PointSp a(-5, -5), b(-5, 5);
  const double flow = field_omega_given_sp(1, b).imag() - field_omega_given_sp(1, a).imag() + cut(a, b);
  EXPECT_NEAR(std::abs(flow), 25.0, 1e-3);

  // A line-sink of 2 per unit length from (10, 50) to (30, 50): 40 across
  // the ray west of (10, 50); across the element itself what it has taken
  // in up to there (3/4 of it a quarter of the way along).
  reset_all();
  core_run("LINESINK\nGIVE\n10 50 30 50 2\nRETU\n");
  EXPECT_NEAR(cut(PointSp(-5, 49), PointSp(-5, 51)), -40.0, 1e-3);
  EXPECT_NEAR(cut(PointSp(-5, 51), PointSp(0, 49)), 40.0, 1e-3);
  EXPECT_NEAR(cut(PointSp(15, 49), PointSp(15, 51)), -30.0, 1e-3);
  EXPECT_EQ(cut(PointSp(35, 49), PointSp(35, 51)), 0.0);
}

}  // namespace
