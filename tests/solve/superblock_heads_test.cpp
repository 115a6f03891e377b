// The heads through the superblock boxes: for a model of each family, at
// points on the box borders and the window's border and just beside them
// (in the boxes, their corners and the infinity box), the heads' sum of the
// real part alone gives the real part of the whole potential bit for bit,
// and the head is the head of that potential; and a far ring of long head
// line-sinks at map coordinates, whose terms at the window are hundreds of
// millions, leaves the heads continuous across the box borders.
#include <algorithm>
#include <cmath>
#include <complex>
#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

#include "aquifer/zones.h"
#include "framework/field.h"
#include "solve/superblock_fixture.h"

namespace {

using SuperblockHeads = SuperblockTest;

// A model of one family (with an aquifer and a reference point), the
// window of its boxes (x1 y1 x2 y2) cut into `columns` columns, and a
// point among its elements: the borders nearest it are probed.
struct HeadCase {
  const char* family;
  std::string commands;
  double x1 = 0, y1 = -300, x2 = 1800, y2 = 1500;
  int columns = 6;
  PointDp near{300, 300};
};

const std::string kAquifer = "AQUI\nPERM 10\nTHIC 10\nBASE 0\nRETU\n";

std::string reference_at(double x, double y) {
  return "REFE\n" + std::to_string(x) + " " + std::to_string(y) + " 40\nRETU\n";
}

std::vector<HeadCase> cases() {
  const std::string base = kAquifer + reference_at(-2000, 500);
  // At map coordinates: the window about (500000, 6000000).
  const std::string map = kAquifer + reference_at(497000, 6000500);
  return {
      {"given", base + "GIVE\nUNIF 0.1 30\nPOND\n310 290 60 0.002\nRETU\n"},
      {"wells", base + "WELL\nGIVE\n299.9 300.2 10 0.2\nHEAD\n620 310 30 0.3\nRETU\n"},
      {"line-sinks", base + "LINE\nGIVE\n250 280 300 300 0.1\nHEAD\n300 300 360 330 30\n360 330 400 420 30.5\nRETU\n"},
      {"line-sinks at map coordinates",
       map + "LINE\nGIVE\n500250 6000280 500300 6000300 0.1\nHEAD\n500300 6000300 500360 6000330 30\nRETU\nWELL\n"
             "GIVE\n500310 6000290 15 0.3\nRETU\n",
       499700, 5999700, 501500, 6001500, 6, PointDp(500300, 6000300)},
      {"area elements", base + "AREL\nTOP\nGIVE\n280 280\n330 280\n330 320\n280 325\n0.001\nRETU\n"},
      {"walls", base + "DROO\nIMPE\n270 300 340 300\nRETU\n"},
      {"zones", base + "AQUI\nPOLY\nINPU Z\n280 280\n380 280\n380 380\n280 380\nRETURN\nPERM 330 330 20\nRETU\n"},
      {"curvilinear walls",
       base + "STRING\nINPUT s\nTIP\n260 310\n280 310\nCU\n305 310\n330 310\nTIP\n350 310\nRETURN\nRETURN\n"
              "CURE\nSTRI s\nDOF 2\nIMPE\nBOUNDARY\n260 310 1\nRETURN\nRETURN\n"},
      {"well-area elements",
       base + "WARE\nMANU\nLAMB 100\nBOUN\n250 250\n350 250\n350 350\n250 350\nGIVE\n300.1 299.8 30 0.5\nRETU\nRETU\n"},
      {"area-varying elements",
       base + "POLY\nINPU V\n270 270\n330 270\n330 330\n270 330\nRETURN\nVARE\nPOLY V\nGIVE CONS\n300 300 -0.001\n"
              "RETU\n"},
  };
}

// The points: across the borders of the boxes nearest `near` (a vertical and
// a horizontal one and their corner) and across the window's borders,
// each on the border and 1e-4 and 1 cm to either side.
std::vector<PointDp> probes(const HeadCase& k) {
  const double size = (k.x2 - k.x1) / k.columns;
  const double bx = k.x1 + std::round((k.near.real() - k.x1) / size) * size;
  const double by = k.y1 + std::round((k.near.imag() - k.y1) / size) * size;
  std::vector<PointDp> p;
  for (double d : {-1e-2, -1e-4, 0.0, 1e-4, 1e-2}) {
    p.emplace_back(bx + d, k.near.imag() + 7.3);
    p.emplace_back(k.near.real() + 11.9, by + d);
    p.emplace_back(bx + d, by + d);
    p.emplace_back(bx - d, by + d);
    p.emplace_back(k.x1 + d, k.near.imag());
    p.emplace_back(k.near.real(), k.y1 + d);
    p.emplace_back(k.x2 + d, k.y2 - 0.37 * size);
    p.emplace_back(k.x2 - 0.41 * size, k.y2 + d);
  }
  return p;
}

TEST_F(SuperblockHeads, HeadsAreTheRealPartOfThePotentialAcrossEveryBorder) {
  for (const HeadCase& k : cases()) {
    SCOPED_TRACE(k.family);
    reset_all();
    const std::string window = "SUPE\nBWIN " + std::to_string(k.x1) + " " + std::to_string(k.y1) + " " +
                               std::to_string(k.x2) + " " + std::to_string(k.y2) + "\nXBOX " +
                               std::to_string(k.columns) + "\nTERM 20\nON\nRETU\n";
    const std::string out = core_run(k.commands + window + "SOLV\n");
    ASSERT_EQ(first_error_line(out), "") << out;
    ASSERT_TRUE(sblock_in_use());
    int in_boxes = 0, outside = 0;
    // The window as the model holds it (at map coordinates about the
    // model's origin): the probes in the model's coordinates.
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    sblock_window_get(x1, y1, x2, y2);
    const PointDp shift(x1 - k.x1, y1 - k.y1);
    HeadCase held = k;
    held.x1 = x1;
    held.y1 = y1;
    held.x2 = x2;
    held.y2 = y2;
    held.near += shift;
    // With the boxes, then with every element summed directly.
    for (const bool boxes : {true, false}) {
      SCOPED_TRACE(boxes ? "boxes" : "direct");
      if (!boxes) sblock_switch_off();
      for (const PointDp& z : probes(held)) {
        SCOPED_TRACE(::testing::Message() << std::setprecision(17) << z.real() << " " << z.imag());
        const PointSp zs(static_cast<float>(z.real()), static_cast<float>(z.imag()));
        if (boxes) (sblock_box_of_point(zs) > sblock_box_count() ? outside : in_boxes) += 1;
        const PointDp omega = field_omega_dp(1, z);
        EXPECT_EQ(field_omega_dp_fn(1, z), omega.real());
        EXPECT_EQ(field_omega_sp_fn(1, zs), field_omega_sp(1, zs).real());
        const PointDp off = field_off_side_point(1, z);
        EXPECT_EQ(field_head_dp(1, z), zone_head_of_potential(1, field_omega_dp(1, off).real(), off));
      }
    }
    // Both sums were probed: the boxes' and the infinity box's.
    EXPECT_GT(in_boxes, 0);
    EXPECT_GT(outside, 0);
  }
}

// A ring of twelve head line-sinks of 26 km, 50 km about a window at map
// coordinates, under a rain centred in it: the line-sinks' strengths reach
// 2600 and their terms at the window 1.2e8, the box series and the layer
// constant 1.4e9, in a layer of T = 1491.  Rounded to single precision, a
// box's far field steps by 128 (8.6e-2 m of head) wherever it crosses a
// rounding, and a box's constants taken from the single-precision closed
// form differ from box to box by tens (3.4e-2 m).  The same ring of head
// wells at the line-sinks' ends makes a layer constant of 9.1e6: rounded,
// the box series stepped by 1 (6.7e-4 m).  With a recharge area element
// of 120 km over the ring as well, the far field is 2.7e9 (a rounding of
// 256, 0.17 m).  The heads 1 cm either side of each border between boxes
// differ by the field's slope over the centimetre (below 1e-5 m), and by
// the roundings of the area element's own interior term.  (Beyond the window's edge the ring is near the infinity box
// and summed directly, in single precision: there the heads scatter by
// the rounding of its terms, 1.4e-2 m.)
TEST_F(SuperblockHeads, AFarRingOfLargeStrengthsLeavesNoStepAtTheBorders) {
  const double ring[13][2] = {{469204.29, 6034669.23}, {455261.65, 6012839.39}, {454101.89, 5986962.88},
                              {466035.77, 5963973.29}, {487865.61, 5950030.65}, {513742.12, 5948870.89},
                              {536731.71, 5960804.77}, {550674.35, 5982634.61}, {551834.11, 6008511.12},
                              {539900.23, 6031500.71}, {518070.39, 6045443.35}, {492193.88, 6046603.11},
                              {469204.29, 6034669.23}};
  const double heads[12] = {48.1688, 48.1149, 48.1715, 48.7052, 49.1829, 50.1306,
                            50.3104, 50.0207, 50.0731, 49.8106, 48.9095, 48.3407};
  for (const int kind : {0, 1, 2}) {
    const bool wells = kind == 1;
    SCOPED_TRACE(kind == 0 ? "line-sinks" : kind == 1 ? "wells" : "line-sinks and an area element");
    reset_all();
    std::ostringstream c;
    c << std::fixed << std::setprecision(2)
      << "AQUI\nPERM 44.7971\nTHIC 33.29\nBASE 4.62\nRETU\nGIVE\nUNIF 0.0332808 164.841\n"
         "RAIN 0.000956758 503048.32 5997266.89 297.67 586.1 124.708\nRETU\nREFE\n500468 5998334.09 47.57\nRETU\n"
      << (wells ? "WELL\nHEAD\n" : "LINE\n");
    for (int i = 0; i < 12; ++i) {
      if (wells)
        c << ring[i][0] << " " << ring[i][1] << " " << std::setprecision(4) << heads[i] << std::setprecision(2)
          << " 0.3\n";
      else
        c << "HEAD\n"
          << ring[i][0] << " " << ring[i][1] << " " << ring[i + 1][0] << " " << ring[i + 1][1] << " "
          << std::setprecision(4) << heads[i] << std::setprecision(2) << "\n";
    }
    c << "RETU\n";
    if (kind == 2)
      c << "AREL\nTOP\nGIVE\n440000 5940000 560000 5945000 565000 6050000 445000 6060000 -0.0009\nTOP\nRETU\n";
    c << "SUPE\nBWIN 501968 5996737 503968 5998737\nXBOX 4\nTERM 24\nON\nRETU\nSOLV\n";
    const std::string out = core_run(c.str());
    ASSERT_EQ(first_error_line(out), "") << out;
    ASSERT_TRUE(sblock_in_use());
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    sblock_window_get(x1, y1, x2, y2);
    const double side = (x2 - x1) / 4.0;
    // The area element's interior term (0.5 x^2 times its strength, 2.1e6
    // here) is single precision as its direct sum's is, from a position x
    // (68 km) in single precision, and the box adds the terms of its near
    // list in one single-precision partial sum: 1 cm apart they may differ
    // by three roundings, 0.75, besides the slope.
    const double bound = 1.5e-5 + (kind == 2 ? 0.75 / (44.7971 * 33.29) : 0.0);
    double largest = 0.0;
    for (int k = 1; k <= 3; ++k) {
      for (double t = 0.05; t < 4.0; t += 0.1) {
        // Across the vertical border at x1 + k side and the horizontal one
        // at y1 + k side, at a point t boxes along it.
        const PointDp across[2][2] = {
            {PointDp(x1 + k * side - 5e-3, y1 + t * side), PointDp(x1 + k * side + 5e-3, y1 + t * side)},
            {PointDp(x1 + t * side, y1 + k * side - 5e-3), PointDp(x1 + t * side, y1 + k * side + 5e-3)}};
        for (const auto& pair : across) {
          const double step = std::fabs(field_head_dp(1, pair[1]) - field_head_dp(1, pair[0]));
          largest = std::max(largest, step);
          EXPECT_LT(step, bound) << std::setprecision(12) << pair[0].real() << " " << pair[0].imag();
        }
      }
    }
    RecordProperty("largest_step_" + std::to_string(kind), std::to_string(largest));
  }
}
}  // namespace
