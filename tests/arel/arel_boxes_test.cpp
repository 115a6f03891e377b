// Area elements in the superblock boxes: the five-part form against the
// closed form, the near lists and their limit, and a model of some hundred
// area elements with superblocks on against off.
#include <algorithm>
#include <cmath>
#include <vector>

#include "arel/arel_tables.h"
#include "framework/field.h"
#include "solve/superblock_fixture.h"

namespace {


class ArelBoxes : public SuperblockTest {
 protected:
  static bool add(int kind, std::array<PointDp, 4> c, double value, int side = 1) {
  const bool ok = arel_add_element(kind, 1, side, 1, {}, c[0], c[1], c[2], c[3], 0.3, 1.0, 20.0, 40.0, 280.0, 290.0,
                                   295.0, value, codes("").data());
  arel_prepare(1);
  return ok;
}

  // Several hundred area elements of three kinds with the wells and
// line-sinks of the regional model.
  static void area_model() {
  int n = 0;
  for (int i = 0; i < 17; ++i) {
    for (int j = 0; j < 17; ++j, ++n) {
      const double x = 30.0 + 57.0 * i + 8.0 * jitter(n, 11);
      const double y = 30.0 + 57.0 * j + 8.0 * jitter(n, 12);
      const double a = 3.0 + 2.0 * jitter(n, 13), b = 3.0 + 2.0 * jitter(n, 14);
      const std::array<PointDp, 4> c = {PointDp(x, y), PointDp(x + a, y + 0.5), PointDp(x + a - 0.3, y + b),
                                        PointDp(x - 0.4, y + b - 0.2)};
      const int kind = n % 7 == 0 ? kArelResistance : kArelGiven;
      ASSERT_TRUE(add(kind, c, 0.002 + 0.001 * jitter(n, 15), n % 3 == 0 ? 2 : 1));
    }
  }
}
};

PointSp sp(double x, double y) { return PointSp(static_cast<float>(x), static_cast<float>(y)); }

TEST_F(ArelBoxes, FivePartsAndTheInteriorTermAreTheClosedForm) {
  ASSERT_TRUE(add(kArelGiven, {PointDp(3, -2), PointDp(40, 5), PointDp(30, 33), PointDp(-4, 20)}, 1.0));
  // The exact side functions everywhere (no side series).
  arel_sbfar_set(100.0f);
  arel_box_expand();
  const ArelTables& t = arel_tables();
  double worst_phi = 0.0, worst_w = 0.0;
  for (int k = 0; k < 400; ++k) {
    const PointSp z = sp(-30 + 100 * (0.5 + 0.5 * jitter(k, 1)), -30 + 90 * (0.5 + 0.5 * jitter(k, 2)));
    bool near_corner = false;
    for (int c = 0; c < 4; ++c) near_corner = near_corner || std::abs(z - t.corner[c][1]) < 0.5f;
    if (near_corner) continue;
    double phi = 0.0;
    PointDp w;
    bool corner = false;
    for (int part = 1; part <= 5; ++part) {
      phi += arel_part_potential(part, z, 1, corner).real();
      w += widen(arel_part_discharge(part, z, 1));
    }
    if (arel_point_in_element(z, 1)) {
      phi += arel_interior_potential(z, 1);
      w += widen(arel_interior_discharge(z, 1));
    }
    EXPECT_FALSE(corner);
    const double direct = arel_omega_unit(z, 1).real();
    const PointDp wd = widen(arel_discharge_unit(z, 1));
    worst_phi = std::max(worst_phi, std::fabs(phi - direct) / (1.0 + std::fabs(direct)));
    worst_w = std::max(worst_w, std::abs(w - wd) / (1.0 + std::abs(wd)));
  }
  // Five single-precision parts of up to 30 times the result's size.
  EXPECT_LT(worst_phi, 5e-5);
  EXPECT_LT(worst_w, 5e-5);
}

TEST_F(ArelBoxes, SideSeriesHoldWhereTheyAreAccurate) {
  ASSERT_TRUE(add(kArelGiven, {PointDp(0, 0), PointDp(10, 0), PointDp(10, 10), PointDp(0, 10)}, 1.0));
  arel_box_expand();
  // Side 1 from (0, 0) to (10, 0): local |Z| = 2.2 and 6 on the far side of
  // twice the far factor 1.  Eight terms would leave 2.2^-9, so the side
  // keeps its closed form there; at 6 the series leaves 6^-9.
  for (double distance : {11.0, 30.0}) {
    const PointSp z = sp(5, -distance);
    bool corner = false;
    const PointSp series = arel_part_potential(1, z, 1, corner);
    arel_sbfar_set(100.0f);
    const PointSp exact = arel_part_potential(1, z, 1, corner);
    const PointSp w_exact = arel_part_discharge(1, z, 1);
    arel_sbfar_set(1.0f);
    const PointSp w_series = arel_part_discharge(1, z, 1);
    const double bound = distance < 20 ? 1e-6 : 2e-5;
    EXPECT_NEAR(std::abs(series - exact), 0.0, bound * std::abs(exact) + 1e-6) << distance;
    EXPECT_NEAR(std::abs(w_series - w_exact), 0.0, 5 * bound * std::abs(w_exact) + 1e-7) << distance;
  }
}

TEST_F(ArelBoxes, PartExpansionsReproduceTheParts) {
  ASSERT_TRUE(add(kArelGiven, {PointDp(300, 300), PointDp(340, 310), PointDp(330, 340), PointDp(296, 330)}, 1.0));
  build_grid(0, 0, 1000, 1000, 10);
  arel_box_expand();
  PointDp work[kSblockMaxTerms + 1];
  // Box 1 (centre 50, 50) and the infinity box.
  for (int box : {1, sblock_box_count_all()}) {
    const PointSp centre = sblock_box_centre(box);
    const bool infinity = box == sblock_box_count_all();
    const PointSp z = infinity ? sp(-800, 1900) : centre + sp(20, -13);
    for (int part = 1; part <= 5; ++part) {
      arel_part_expansion(1, part, box, centre, sblock_box_radius(), sblock_far_radius(), work, 30);
      const PointDp u = widen(z) - widen(centre);
      PointDp value;
      if (!infinity) {
        for (int k = 29; k >= 0; --k) value = value * (u / static_cast<double>(sblock_box_radius())) + work[k];
      } else {
        const PointDp w = static_cast<double>(sblock_far_radius()) / u;
        value = work[0] * std::log(u) + work[1];
        PointDp powers = w;
        for (int k = 2; k < 30; ++k) {
          value += work[k] * powers;
          powers *= w;
        }
      }
      bool corner = false;
      const double exact = arel_part_potential(part, z, 1, corner).real();
      EXPECT_NEAR(value.real(), exact, 2e-5 * (1 + std::fabs(exact))) << "box " << box << " part " << part;
    }
  }
}

TEST_F(ArelBoxes, AnEleventhNearElementEndsTheSetUp) {
  build_grid(0, 0, 1000, 1000, 10);
  for (int k = 0; k < 11; ++k) ASSERT_TRUE(add(kArelGiven, {PointDp(10 + 7 * k, 10), PointDp(14 + 7 * k, 10), PointDp(14 + 7 * k, 14), PointDp(10 + 7 * k, 14)}, 1.0));
  sblock_init();
  const std::string out = core_output_take();
  EXPECT_NE(out.find("+++THE NR. OF AREA-SINKS IN BOX NR    1,EXCEEDS THE MAXIMUMOF   10+++"), std::string::npos) << out;
  EXPECT_FALSE(sblock_in_use());
  EXPECT_LE(arel_tables().boxes.count[1][0], kArelBoxNear);
  // Ten are accepted.
  reset_all();
  build_grid(0, 0, 1000, 1000, 10);
  for (int k = 0; k < 10; ++k) ASSERT_TRUE(add(kArelGiven, {PointDp(10 + 7 * k, 10), PointDp(14 + 7 * k, 10), PointDp(14 + 7 * k, 14), PointDp(10 + 7 * k, 14)}, 1.0));
  sblock_init();
  core_output_take();
  EXPECT_TRUE(sblock_in_use());
}

TEST_F(ArelBoxes, ABoxInsideALargeElementTakesTheInteriorTermWithoutATest) {
  build_grid(0, 0, 1000, 1000, 10);
  ASSERT_TRUE(add(kArelGiven, {PointDp(-500, -400), PointDp(1500, -300), PointDp(1400, 1450), PointDp(-450, 1500)}, 0.001));
  sblock_init();
  core_output_take();
  ASSERT_TRUE(sblock_in_use());
  const ArelBoxTables& bt = arel_tables().boxes;
  const int box = sblock_box_of_point(sp(450, 450));
  ASSERT_EQ(bt.count[box][1], 1);
  EXPECT_TRUE(bt.near[box][1].box_inside);
  const int inf = sblock_box_count_all();
  for (int k = 1; k <= bt.count[inf][0]; ++k) EXPECT_FALSE(bt.infinity[k].box_inside);
  // The field with the boxes is the direct one.
  const PointDp on = field_omega_dp(1, PointDp(451, 437));
  sblock_set_on(false);
  const PointDp off = field_omega_dp(1, PointDp(451, 437));
  EXPECT_NEAR(on.real(), off.real(), 1e-5 * std::fabs(off.real()));
}

double lattice_phi(std::vector<double>& out) {
  out.clear();
  for (int i = 0; i <= 40; ++i)
    for (int j = 0; j <= 40; ++j) out.push_back(field_omega_dp(1, PointDp(-200.0 + 35.0 * i + 0.37, -200.0 + 35.0 * j + 0.61)).real());
  return *std::max_element(out.begin(), out.end()) - *std::min_element(out.begin(), out.end());
}

TEST_F(ArelBoxes, HeadsAndSolutionAgreeWithSuperblocksOff) {
  regional_model();
  area_model();
  core_run("SOLV\n");
  std::vector<float> strengths(arel_tables().strength + 1, arel_tables().strength + 1 + arel_count());
  std::vector<double> off, on;
  const double range = lattice_phi(off);

  reset_all();
  regional_model();
  area_model();
  ASSERT_TRUE(sblock_nterms_set(40));
  build_grid(0, 0, 1000, 1000, 10);
  sblock_init();
  core_output_take();
  ASSERT_TRUE(sblock_in_use());
  core_run("SOLV\n");
  ASSERT_TRUE(sblock_in_use());
  lattice_phi(on);
  double worst = 0.0;
  for (size_t k = 0; k < off.size(); ++k) worst = std::max(worst, std::fabs(on[k] - off[k]) / range);
  EXPECT_LT(worst, 1e-5);
  double worst_strength = 0.0, largest = 0.0;
  for (int n = 1; n <= arel_count(); ++n) {
    largest = std::max(largest, std::fabs(static_cast<double>(strengths[n - 1])));
    worst_strength = std::max(worst_strength, std::fabs(static_cast<double>(arel_tables().strength[n] - strengths[n - 1])));
  }
  EXPECT_LT(worst_strength, 1e-5 * largest);
}

// Far from an element its closed-form discharge is a sum of side terms
// that cancel to the net sink's field, which single precision resolves to
// about 6e-8 |Z|^2 of it: at 70 side lengths 3e-4, where the boxes' series
// hold to 1e-7.  A table of points 20 to 2000 from an element of some 30
// (outside the box window, as in a regional model whose window is the area
// of interest), every way around: superblocks on and off agree, and so do
// the discharge and minus the gradient of the potential.
TEST_F(ArelBoxes, FarDischargeIsTheBoxSeries) {
  build_grid(0, 0, 1000, 1000, 10);
  ASSERT_TRUE(sblock_nterms_set(20));
  ASSERT_TRUE(add(kArelGiven, {PointDp(206, 1046), PointDp(179, 1051), PointDp(172, 1027), PointDp(193, 1021)}, 0.01));
  sblock_init();
  core_output_take();
  ASSERT_TRUE(sblock_in_use());
  const PointDp centre(187.5, 1036.25);
  for (double d : {20.0, 60.0, 150.0, 165.0, 180.0, 300.0, 700.0, 1200.0, 2000.0}) {
    double worst = 0.0, worst_gradient = 0.0;
    for (int a = 0; a < 16; ++a) {
      const double angle = 0.39269908 * a + 0.05;
      const PointDp z = centre + d * PointDp(std::cos(angle), std::sin(angle));
      if (z.real() < 1.0 || z.real() > 999.0 || z.imag() < 1.0 || z.imag() > 999.0) continue;
      sblock_set_on(true);
      const PointDp on = field_discharge_dp(1, z);
      sblock_set_on(false);
      const PointDp off = field_discharge_dp(1, z);
      worst = std::max(worst, std::abs(on - off) / std::abs(off));
      const PointDp w = widen(arel_discharge_unit(sp(z.real(), z.imag()), 1));
      const double h = 1e-3 * d;
      auto phi = [](double x, double y) { return static_cast<double>(arel_omega_unit(sp(x, y), 1).real()); };
      const PointDp gradient((phi(z.real() + h, z.imag()) - phi(z.real() - h, z.imag())) / (2 * h),
                             (phi(z.real(), z.imag() + h) - phi(z.real(), z.imag() - h)) / (2 * h));
      worst_gradient = std::max(worst_gradient, std::abs(w + std::conj(gradient)) / std::abs(w));
    }
    EXPECT_LT(worst, 1e-5) << "distance " << d;
    // The potential's single-precision floor over the difference step.
    EXPECT_LT(worst_gradient, 2e-2) << "distance " << d;
  }
}

// Next to a corner the discharge of the near parts is a difference of two
// poles that single-precision side coefficients do not resolve; the boxes
// take the closed form there.  A table of points at 1e-3 to 5 from each
// corner, in sixteen directions (inside and outside), of a square of 100
// across four boxes and of a long skewed element whose far end is expanded
// in the boxes at its near end: superblocks on and off agree.
TEST_F(ArelBoxes, DischargeNextToCornersIsTheDirectSum) {
  const std::array<PointDp, 4> elements[2] = {
      {PointDp(430, 440), PointDp(530, 440), PointDp(530, 540), PointDp(430, 540)},
      {PointDp(120, 720), PointDp(410, 790), PointDp(395, 860), PointDp(105, 810)}};
  for (int n = 0; n < 2; ++n) {
    reset_all();
    build_grid(0, 0, 1000, 1000, 10);
    ASSERT_TRUE(add(kArelGiven, elements[n], n == 0 ? 0.001 : -0.002));
    sblock_init();
    core_output_take();
    ASSERT_TRUE(sblock_in_use());
    const ArelTables& t = arel_tables();
    if (n == 1) {
      // The boxes at the ends of the long element list it without the side
      // at its other end.
      bool part_far = false;
      for (int c = 0; c < 4; ++c) {
        const int box = sblock_box_of_point(t.corner[c][1] + sp(0.01, 0.01));
        for (int k = 1; k <= t.boxes.count[box][0]; ++k) part_far = part_far || t.boxes.near[box][k].part_count < 5;
      }
      EXPECT_TRUE(part_far);
    }
    for (int c = 0; c < 4; ++c) {
      for (double d : {1e-3, 2e-3, 5e-3, 1e-2, 3e-2, 0.1, 0.3, 1.0, 2.0, 5.0}) {
        double worst = 0.0;
        for (int a = 0; a < 16; ++a) {
          const double angle = 0.39269908 * a + 0.1;
          const PointDp z = widen(t.corner[c][1]) + d * PointDp(std::cos(angle), std::sin(angle));
          sblock_set_on(true);
          const PointDp on = field_discharge_dp(1, z);
          sblock_set_on(false);
          const PointDp off = field_discharge_dp(1, z);
          worst = std::max(worst, std::abs(on - off) / std::abs(off));
        }
        EXPECT_LT(worst, 1e-4) << "element " << n + 1 << " corner " << c + 1 << " distance " << d;
      }
    }
  }
}

// An element with a corner on a corner of four boxes: the boxes on the
// other side of that corner list it for its near sides, and its other
// parts, which would be expanded about their centres, lie just beyond the
// box's corner, where the series hardly converges.  A table of elements of
// 5 and 20 with each of their corners in turn on a box corner, and points
// at 0.1 to 5 from it in sixteen directions: superblocks on and off agree.
TEST_F(ArelBoxes, AnElementWithACornerOnABoxCorner) {
  struct Case {
    const char* name;
    std::array<PointDp, 4> corners;
    PointDp on;  // the corner on the box corner
  };
  const Case cases[] = {
      {"5 by 5, corner 1", {PointDp(400, 400), PointDp(405, 400), PointDp(405, 405), PointDp(400, 405)}, {400, 400}},
      {"5 by 5, corner 2", {PointDp(395, 400), PointDp(400, 400), PointDp(400, 405), PointDp(395, 405)}, {400, 400}},
      {"5 by 5, corner 3", {PointDp(395, 395), PointDp(400, 395), PointDp(400, 400), PointDp(395, 400)}, {400, 400}},
      {"5 by 5, corner 4", {PointDp(400, 395), PointDp(405, 395), PointDp(405, 400), PointDp(400, 400)}, {400, 400}},
      {"20 by 14, skewed", {PointDp(300, 300), PointDp(320, 303), PointDp(317, 314), PointDp(298, 311)}, {300, 300}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reset_all();
    build_grid(0, 0, 800, 800, 8);
    ASSERT_TRUE(add(kArelGiven, c.corners, -0.01));
    sblock_init();
    core_output_take();
    ASSERT_TRUE(sblock_in_use());
    for (double d : {0.1, 0.2, 0.5, 1.0, 2.0, 5.0}) {
      double worst = 0.0;
      for (int a = 0; a < 16; ++a) {
        const double angle = 0.39269908 * a + 0.1;
        const PointDp z = c.on + d * PointDp(std::cos(angle), std::sin(angle));
        sblock_set_on(true);
        const PointDp on = field_discharge_dp(1, z);
        sblock_set_on(false);
        const PointDp off = field_discharge_dp(1, z);
        worst = std::max(worst, std::abs(on - off) / std::abs(off));
      }
      EXPECT_LT(worst, 1e-4) << "distance " << d;
    }
  }
}

}  // namespace
