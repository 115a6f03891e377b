// Superblocks on against off next to a small element just beyond a box.
//
// The near tests measure an element's distance in its own size, so a well
// of radius 0.01, a line-sink or an area element of 5 a few metres beyond
// the corner of a box of 100 is held by that box's series, whose ratio t
// comes close to 1 at the corner: twenty terms alone are 5 to 10 % off
// there.  The same holds for an element just inside the window seen from
// just outside it (the infinity box).  The box's fringe sums such elements
// exactly where their series fails; on and off then agree to 1e-3 at
// every point of the window, the points a metre from the element included.
//
// The measures: the potential's difference against its range over the
// points; the discharge's against its size at the point, no smaller than a
// tenth of its largest size (no relative error at a stagnation point).
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "framework/field.h"
#include "solve/superblock_fixture.h"

namespace {

using SuperblockFringe = SuperblockTest;

struct FringeCase {
  const char* name;
  const char* elements;
  // The box whose series holds the element, and the points of the fine
  // lattice: from (x0, y0), 31 by 31 at 0.5 apart.
  int box;
  double x0, y0;
};

// Window 0..400 cut into boxes of 100: box 1 is (0, 0)-(100, 100), the
// infinity box (17) everything beyond x = 400.  The fine lattice lies
// across the corner (100, 100) of box 1 or across the window's edge, next
// to the element.
const FringeCase kCases[] = {
    {"given well", "WELL\nGIVE\n106 106 30 0.01\nRETU\n", 1, 90.13, 90.21},
    {"given line-sink", "LINESINK\nGIVE\n104 108 109 108 2\nRETU\n", 1, 90.13, 90.21},
    {"head line-sink", "LINESINK\nHEAD\n104 108 109 108 15\nRETU\n", 1, 90.13, 90.21},
    {"given area element", "AREL\nGIVE\n104 104 109 104 109 109 104 109 -0.01\nRETU\n", 1, 90.13, 90.21},
    {"given well, seen from outside the window", "WELL\nGIVE\n394 200 30 0.01\nRETU\n", 17, 396.13, 192.21},
    {"given line-sink, seen from outside the window", "LINESINK\nGIVE\n378 198 378 203 2\nRETU\n", 17, 396.13,
     192.21},
};

struct Sample {
  PointDp z;
  PointDp omega;
  PointDp w;
};

// The fine lattice of the case and a coarse one over the window and a
// margin of 40 around it, in the state of the switch.
std::vector<Sample> samples(const FringeCase& c) {
  std::vector<PointDp> points;
  for (int i = 0; i <= 30; ++i)
    for (int j = 0; j <= 30; ++j) points.emplace_back(c.x0 + 0.5 * i, c.y0 + 0.5 * j);
  for (int i = 0; i <= 48; ++i)
    for (int j = 0; j <= 48; ++j) points.emplace_back(-40.0 + 10.0 * i + 0.37, -40.0 + 10.0 * j + 0.61);
  std::vector<Sample> out;
  for (const PointDp& z : points) out.push_back({z, field_omega_dp(1, z), field_discharge_dp(1, z)});
  return out;
}

struct Differences {
  double phi = 0.0;
  double w = 0.0;
  int fine_in_box = 0;  // fine-lattice points in the case's box
};

Differences compare(const FringeCase& c, const std::vector<Sample>& off, const std::vector<Sample>& on) {
  double phi_min = HUGE_VAL, phi_max = -HUGE_VAL, w_max = 0.0;
  for (const Sample& s : off) {
    phi_min = std::min(phi_min, s.omega.real());
    phi_max = std::max(phi_max, s.omega.real());
    w_max = std::max(w_max, std::abs(s.w));
  }
  Differences d;
  for (size_t k = 0; k < off.size(); ++k) {
    const PointSp z(static_cast<float>(off[k].z.real()), static_cast<float>(off[k].z.imag()));
    if (k < 31 * 31 && sblock_box_of_point(z) == c.box) ++d.fine_in_box;
    d.phi = std::max(d.phi, std::fabs(on[k].omega.real() - off[k].omega.real()) / (phi_max - phi_min));
    d.w = std::max(d.w, std::abs(on[k].w - off[k].w) / std::max(std::abs(off[k].w), 0.1 * w_max));
  }
  return d;
}

TEST_F(SuperblockFringe, SmallElementsJustBeyondABoxAgreeWithTheDirectSums) {
  for (const FringeCase& c : kCases) {
    SCOPED_TRACE(c.name);
    reset_all();
    core_run(std::string("AQUI\nPERM 10\nTHIC 10\nBASE 0\nRETU\nREFE\n2000 0 30\nRETU\n") + c.elements + "SOLV\n");
    const std::vector<Sample> off = samples(c);
    build_grid(0, 0, 400, 400, 4);
    sblock_init();
    core_output_take();
    ASSERT_TRUE(sblock_in_use());
    ASSERT_EQ(sblock_box_count_all(), 17);
    // The element is held by the series of the case's box, not listed near
    // it, and its series fails at points of the box.
    EXPECT_EQ(sblock_fringe_count(c.box, 1), 1);
    const Differences d = compare(c, off, samples(c));
    EXPECT_GT(d.fine_in_box, 100);
    EXPECT_LT(d.phi, 1e-3);
    EXPECT_LT(d.w, 1e-3);
  }
}

// The fringe belongs to the model and the grid it was built for: after the
// core-wide reset, the same grid (not yet built) holds no fringe entry and
// no series, so that a box's far field is its own coefficients' alone,
// also at the points where the last model's element was summed exactly.
TEST_F(SuperblockFringe, ANewModelKeepsNoFringeOrSeriesOfTheLastOne) {
  const FringeCase& c = kCases[0];
  core_run(std::string("AQUI\nPERM 10\nTHIC 10\nBASE 0\nRETU\nREFE\n2000 0 30\nRETU\n") + c.elements + "SOLV\n");
  build_grid(0, 0, 400, 400, 4);
  sblock_init();
  core_output_take();
  ASSERT_EQ(sblock_fringe_count(c.box, 1), 1);
  reset_all();
  build_grid(0, 0, 400, 400, 4);
  std::vector<PointDp> series(sblock_nterms());
  for (int box = 1; box <= sblock_box_count_all(); ++box) {
    EXPECT_EQ(sblock_fringe_count(box, 1), 0) << box;
    ASSERT_TRUE(sblock_coefficients_get(box, 1, series.data()));
    for (const PointDp& term : series) EXPECT_EQ(term, PointDp()) << box;
  }
  series.assign(series.size(), PointDp());
  series[0] = PointDp(3.0, -0.5);
  ASSERT_TRUE(sblock_coefficients_set(c.box, 1, series.data()));
  for (int i = 0; i <= 30; i += 5) {
    const PointSp z(static_cast<float>(c.x0 + 0.5 * i), static_cast<float>(c.y0 + 0.5 * i));
    EXPECT_EQ(sblock_omega_far(c.box, 1, z), PointSp(3.0f, -0.5f));
    EXPECT_EQ(sblock_discharge_far(c.box, 1, z), PointSp());
  }
}

// A model whose fringes outgrow the table: 10 by 10 boxes of 100, each
// holding 10 wells, 10 line-sinks of a metre and 10 area elements of a
// metre square near its centre, so that every box lists only its own
// elements as near and holds those of the boxes around it in its series
// and, with ten terms, in its fringe: some 170 a box, where the table
// holds 8192 in all, so that the boxes built after the 55th find it full
// (without their fringe the discharge beyond their corners would be 1.7 %
// of its scale off).
// The boxes the table cannot hold are summed directly, with a warning:
// on and off agree to 1e-4 of the largest discharge a few metres beyond
// every box corner, the boxes built last included.
TEST_F(SuperblockFringe, BoxesBeyondAFullFringeTableAreSummedDirectly) {
  reset_all();
  std::string wells = "WELL\nGIVE\n", sinks = "LINESINK\nGIVE\n", arels = "AREL\nGIVE\n";
  int n = 0;
  for (int bx = 0; bx < 10; ++bx)
    for (int by = 0; by < 10; ++by)
      for (int k = 0; k < 10; ++k, ++n) {
        auto at = [&](int salt) { return 27.0 + 23.0 * (1.0 + jitter(n, salt)); };
        const int x = static_cast<int>(100 * bx + at(1)), y = static_cast<int>(100 * by + at(2));
        wells += std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(10 + n % 7) + " 0.01\n";
        const int sx = static_cast<int>(100 * bx + at(3)), sy = static_cast<int>(100 * by + at(4));
        sinks += std::to_string(sx) + " " + std::to_string(sy) + " " + std::to_string(sx) + " " +
                 std::to_string(sy + 1) + " 0.5\n";
        const int ax = static_cast<int>(100 * bx + at(5)), ay = static_cast<int>(100 * by + at(6));
        const std::string x1 = std::to_string(ax), x2 = std::to_string(ax + 1), y1 = std::to_string(ay),
                          y2 = std::to_string(ay + 1);
        arels += x1 + " " + y1 + " " + x2 + " " + y1 + " " + x2 + " " + y2 + " " + x1 + " " + y2 + " -0.01\n";
      }
  core_run("AQUI\nPERM 10\nTHIC 20\nBASE 0\nRETU\nREFE\n-1500 0 40\nRETU\n" + wells + "RETU\n" + sinks +
           "RETU\n" + arels + "RETU\nSOLV\n");
  std::vector<PointDp> points;
  for (int i = 1; i < 10; ++i)
    for (int j = 1; j < 10; ++j)
      for (const double dx : {-3.0, 3.0})
        for (const double dy : {-3.0, 3.0}) points.emplace_back(100.0 * i + dx, 100.0 * j + dy);
  std::vector<PointDp> off;
  for (const PointDp& z : points) off.push_back(field_discharge_dp(1, z));
  // Ten terms: the fringe reaches farther (its ratio is the floor, 1/2).
  ASSERT_TRUE(sblock_nterms_set(10));
  build_grid(0, 0, 1000, 1000, 10);
  sblock_init();
  const std::string out = core_output_take();
  ASSERT_TRUE(sblock_in_use());
  EXPECT_NE(out.find("+++WARNING: THE SUPERBLOCK FRINGE TABLE IS FULL;"), std::string::npos) << out;
  double scale = 0.0, worst = 0.0;
  for (const PointDp& w : off) scale = std::max(scale, std::abs(w));
  for (size_t k = 0; k < points.size(); ++k) worst = std::max(worst, std::abs(field_discharge_dp(1, points[k]) - off[k]));
  int pairs = 0;
  for (int box = 1; box <= sblock_box_count_all(); ++box) pairs += sblock_fringe_count(box, 1);
  EXPECT_LT(worst, 1e-4 * scale) << pairs << " fringe entries";
}

}  // namespace
