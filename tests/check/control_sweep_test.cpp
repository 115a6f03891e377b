// The control-point sweep after a solve: every family's conditions met at
// each of its control points to the solve's accuracy, and an element added
// after the solve shown with its error.
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "bridge/gui.h"
#include "check/check.h"
#include "check/check_fixture.h"

namespace {

// Two confined layers (heads near 20, tops at -100 and -300), uniform flow
// and a reference point; a lens of lower conductivity in layer 1 bounded by
// doublets (one control point per coefficient); head and given wells, a
// multi-aquifer well through both layers; head and resistance line-sinks;
// resistance area elements at the top of layer 1 and a leaky one between
// the layers; double-root canal, drain and leaky wall.
const char* const kModel = R"(AQUI
ORDE 4
OVER 1
PERM 10
THIC 100
BASE -200
LAYE 2
PERM 5
THIC 100
BASE -400
LAYE 1
POLY
INPU lens
0 400
0 700
400 700
400 400
RETURN
PERM 200 550 2
RETU
GIVE
UNIF 0.5 0
RETU
REFE
-2000 0 25
RETU
WELL
GIVE
400 0 500 0.2 [supply1]
HEAD
600 -200 18 0.2 [headwell]
-300 300 21 0.3 [headwell2]
MULT 2
200 -300 300 0.3 [multi]
RETU
LINESINK
HEAD
1200 -800 1200 -400 15 [river1]
1200 -400 1200 0 15 [river2]
RESI
0 -600 300 -600 2 16 1 [ditch]
RETU
AREL
RESI
-500 -500 -300 -500 -300 -300 -500 -300 10 19 [lake]
-200 600 -100 600 -100 700 -200 700 20 23 [marsh]
LEAK
-600 -100 -400 -100 -400 100 -600 100 500 [window]
RETU
DROO
CANA
800 -600 800 -300 17 3 [canal]
DRAI
-800 200 -600 400 4 [drain]
LEAK
-900 -600 -700 -800 200 0.2 0.3 1 [wall]
RETU
SOLV
)";

// The model's doublets take their order and overspecification from the
// console's settings, which the core's reset does not touch: they are
// given back afterwards.
class ControlSweep : public CheckTest {
 protected:
  void SetUp() override {
    CheckTest::SetUp();
    order_ = gui_get_aquifer_order();
    overspec_ = gui_get_aquifer_overspec();
  }
  void TearDown() override {
    gui_set_aquifer_order(order_);
    gui_set_aquifer_overspec(overspec_);
    CheckTest::TearDown();
  }
  int order_ = 0, overspec_ = 0;
  static std::string sweep() { return core_run("CHEC\nCONT\nRETU\n"); }
  // |Q| at a point, from CHECK's DISC.
  static double discharge_at(double x, double y) {
    const std::string command = "DISC " + std::to_string(x) + " " + std::to_string(y);
    for (const std::string& line : answer(core_run("CHEC\n" + command + "\nRETU\n"), command))
      if (line.rfind("QX       ,", 0) == 0) {
        const std::vector<double> q = numbers(line);
        return std::hypot(q.at(0), q.at(1));
      }
    return 0.0;
  }
};

TEST_F(ControlSweep, EveryFamilyMeetsItsConditionsAfterTheSolve) {
  core_run(kModel);
  const std::string out = sweep();
  const CheckFamily families[] = {kCheckWells, kCheckLinesinks, kCheckArels, kCheckDroots, kCheckDoublets};
  // The leaky wall's jump of the potential across it is the difference of
  // two potentials of some 2e4 rounded to single precision: its floor is a
  // little above 1e-5 of the jump.
  for (CheckFamily f : families) {
    EXPECT_GT(check_error_count(f), 0) << f;
    EXPECT_LT(check_largest_error(f), f == kCheckDroots ? 2e-5 : 1e-5) << f;
  }
  // Every layer of the wells is listed, the multi-aquifer well's second
  // one too.
  EXPECT_NE(out.find("CONTROL: WELL - LAYER NUMBER    2"), std::string::npos) << out;
  EXPECT_NE(out.find("LEAKY ELEMENTS;  LAYER=    1 BOUNDARY= BOTTOM"), std::string::npos) << out;
}

// Rows of the sweep whose first line holds `label`: the line after it for
// the families that write two lines per point, else the line itself.
std::vector<double> row_numbers(const std::string& out, const std::string& label, bool next_line) {
  std::vector<std::string> lines;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  for (size_t i = 0; i < lines.size(); ++i)
    if (lines[i].find(label) != std::string::npos) {
      const std::string& row = next_line && i + 1 < lines.size() ? lines[i + 1] : lines[i];
      std::vector<double> values;
      std::istringstream words(row);
      for (std::string w; words >> w;) {
        char* end = nullptr;
        const double v = std::strtod(w.c_str(), &end);
        if (end != w.c_str() && *end == '\0') values.push_back(v);
      }
      return values;
    }
  return {};
}

TEST_F(ControlSweep, AnElementAddedAfterTheSolveShowsItsError) {
  core_run(kModel);
  core_run("WELL\nHEAD\n-1000 -1000 30 0.3 [late]\nRETU\nLINESINK\nHEAD\n-1500 500 -1500 900 28 [lateriver]\nRETU\n");
  const std::string out = sweep();
  // The new well and line-sink have no strength yet: the heads there are
  // the solved field's, far from the ones specified.
  const std::vector<double> well = row_numbers(out, "[late]", true);
  ASSERT_EQ(well.size(), 3u) << out;
  EXPECT_EQ(well[1], 30.0);
  EXPECT_GT(well[2], 1.0);
  EXPECT_NEAR(well[2], std::fabs(well[0] - well[1]), 1e-4);
  const std::vector<double> river = row_numbers(out, "[lateriver]", false);
  ASSERT_EQ(river.size(), 6u) << out;
  EXPECT_EQ(river[4], 28.0);
  EXPECT_GT(river[5], 1.0);
  EXPECT_GT(check_largest_error(kCheckWells), 1e-2);
  EXPECT_GT(check_largest_error(kCheckLinesinks), 1e-2);
  // The other families still meet theirs.
  EXPECT_LT(check_largest_error(kCheckArels), 1e-5);
  // Solved again, the new elements meet theirs too.
  core_run("SOLV\n");
  sweep();
  EXPECT_LT(check_largest_error(kCheckWells), 1e-5);
  EXPECT_LT(check_largest_error(kCheckLinesinks), 1e-5);
}

// A crack's condition: the jump of the stream function across it (taken
// 1e-5 of its length to each side) against the flow along it times
// T/k.  The offset adds the continuous part's change, the discharge times
// twice the offset; beyond that the two agree.  Solved wells and
// line-sinks beside it act on its flux condition with the right component
// of their discharge.
TEST_F(ControlSweep, CrackCarriesTheFlowAlongIt) {
  core_run(R"(AQUI
PERM 10
THIC 100
BASE -200
RETU
GIVE
UNIF 0.5 30
RETU
REFE
-2000 0 25
RETU
WELL
HEAD
600 -200 18 0.2
RETU
LINESINK
HEAD
1200 -800 1200 -400 15
RETU
DROO
CRAC
600 500 800 700 50 0.1 0.3 3 [crack]
LEAK
-900 -600 -700 -800 200 0.2 0.3 3 [wall]
RETU
SOLV
)");
  const std::string out = sweep();
  std::istringstream in(out);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  // Both sides of a point are 1e-5 of the length away from it.
  const double offset = 2 * 1e-5 * std::hypot(200.0, 200.0);
  // Potentials near 1.7e5 carry single precision's rounding of about 0.01.
  const double rounding = 0.05;
  int cracks = 0, walls = 0;
  for (size_t i = 0; i + 1 < lines.size(); ++i) {
    const bool crack = lines[i].find("[crack]") != std::string::npos;
    const bool wall = lines[i].find("[wall]") != std::string::npos;
    if (!crack && !wall) continue;
    // The jump across against the flow along (crack) or across (wall)
    // over the element's factor.
    const std::vector<double> v = numbers(lines[i + 1]);
    ASSERT_EQ(v.size(), 2u) << lines[i + 1];
    const std::vector<double> xy = numbers(lines[i]);
    const double tolerance = offset * discharge_at(xy[0], xy[1]) + rounding;
    EXPECT_NEAR(v[0], v[1], tolerance) << lines[i + 1];
    EXPECT_GT(std::fabs(v[1]), 10 * tolerance) << lines[i + 1];
    ++(crack ? cracks : walls);
  }
  EXPECT_EQ(cracks, 3);
  EXPECT_EQ(walls, 3);
}

}  // namespace
