// Coinciding control points: which pairs conflict, how they are reported
// and kept for the layout plot, and when the assembly runs the check.
#include <gtest/gtest.h>

#include <complex>
#include <string>
#include <vector>

#include "command/main_menu.h"
#include "console/canvas.h"
#include "plot/plot.h"
#include "solve/fake_groups.h"
#include "support/core_session.h"

namespace {

class Coincidence : public ::testing::Test {
 protected:
  void SetUp() override {
    fake_reset();
    core_output_take();
  }
  void TearDown() override {
    fake_reset();
    core_output_take();
  }

  // Adds a control point to family f (a family with no unknowns: the check
  // looks at phase A only).
  static FakeRow& point(EqFamily f, PointDp z, int kind, int layer = 1) {
    FakeFamily& fam = fake().family[f];
    fam.active = true;
    fam.rows.push_back(fake_row(z, kind, layer));
    fam.control_count = 0;
    return fam.rows.back();
  }
};

struct PairCase {
  const char* name;
  EqFamily fi;
  int kind_i, layer_i, l2_i, c1_i;
  double f1_i;
  EqFamily fj;
  int kind_j, layer_j, l2_j, c1_j;
  double f1_j;
  bool conflict;
};

TEST_F(Coincidence, PairsConflictByTheirFamilies) {
  const PairCase cases[] = {
      {"two head wells", kEqWell, 1, 1, 1, 0, 1, kEqWell, 1, 1, 1, 0, 1, true},
      {"wells in two layers", kEqWell, 1, 1, 1, 0, 1, kEqWell, 1, 2, 2, 0, 1, false},
      {"equal-head rows of one well", kEqWell, -1, 1, 3, 0, 1, kEqWell, -1, 1, 3, 0, 1, false},
      {"equal-head rows to other layers", kEqWell, -1, 1, 3, 0, 1, kEqWell, -1, 1, 2, 0, 1, true},
      {"kinds of opposite sign", kEqWell, 1, 1, 1, 0, 1, kEqWell, -1, 1, 1, 0, 1, false},
      {"closure conditions", kEqWell, 5, 1, 1, 0, 1, kEqWell, 5, 1, 1, 0, 1, false},
      {"potential and stream function", kEqWell, 1, 1, 1, 0, 1, kEqWell, 2, 1, 1, 0, 1, false},
      {"reference point and well", kEqReference, 1, 1, 1, 0, 1, kEqWell, 1, 1, 1, 0, 1, true},
      {"reference point and line-sink", kEqReference, 1, 1, 1, 0, 1, kEqLinesink, 1, 1, 1, 0, 1, true},
      {"well and line-sink", kEqWell, 1, 1, 1, 0, 1, kEqLinesink, 1, 1, 1, 0, 1, true},
      {"line-sink and double root", kEqLinesink, 1, 1, 1, 0, 1, kEqDroot, 1, 1, 1, 0, 1, true},
      {"two double roots", kEqDroot, 1, 1, 1, 0, 1, kEqDroot, 1, 1, 1, 0, 1, true},
      {"well and doublet", kEqWell, 1, 1, 1, 0, 1, kEqDoublet, 1, 1, 1, 0, 1, false},
      {"two doublets", kEqDoublet, 1, 1, 1, 0, 1, kEqDoublet, 1, 1, 1, 0, 1, true},
      {"doublet without second layer", kEqDoublet, 1, 1, 0, 0, 1, kEqDoublet, 1, 1, 1, 0, 1, false},
      {"one curvilinear element", kEqCurvi, 1, 1, 1, 7, 1, kEqCurvi, 1, 1, 1, 7, 1, false},
      {"two curvilinear elements", kEqCurvi, 1, 1, 1, 7, 1, kEqCurvi, 1, 1, 1, 8, 1, true},
      {"curvilinear point and well", kEqCurvi, 1, 1, 1, 7, 1, kEqWell, 1, 1, 1, 0, 1, false},
      {"area elements, leaky and resistance", kEqArel, -1, 1, 1, 0, 1, kEqArel, 1, 1, 1, 0, 1, true},
      {"area elements on top and bottom", kEqArel, 1, 1, 1, 0, 1, kEqArel, 1, 1, 1, 0, -1, false},
      {"leaky area element and top", kEqArel, -1, 2, 2, 0, 1, kEqArel, 1, 2, 2, 0, 1, true},
      {"leaky area element and bottom", kEqArel, -1, 2, 2, 0, 1, kEqArel, 1, 2, 2, 0, -1, false},
      {"two varels", kEqVarel, 1, 1, 1, 0, 1, kEqVarel, 1, 1, 1, 0, 1, true},
      {"varel and area element", kEqVarel, 1, 1, 1, 0, 1, kEqArel, 1, 1, 1, 0, 1, false},
  };
  aquifer_check_layer(2);
  for (const PairCase& c : cases) {
    fake_reset();
    aquifer_check_layer(2);
    solve_check_distance_set(1.0e-6);
    core_output_take();
    FakeRow& i = point(c.fi, {3.0, 4.0}, c.kind_i, c.layer_i);
    i.point.l2 = c.l2_i;
    i.point.c1 = c.c1_i;
    i.point.f1 = c.f1_i;
    FakeRow& j = point(c.fj, {3.0 + 0.5e-6, 4.0}, c.kind_j, c.layer_j);
    j.point.l2 = c.l2_j;
    j.point.c1 = c.c1_j;
    j.point.f1 = c.f1_j;
    EXPECT_EQ(solve_check_coincidence_of(fake_table()), c.conflict) << c.name;
    EXPECT_EQ(solve_output().find("+++CONTROL POINT") != std::string::npos, c.conflict) << c.name;
  }
}

TEST_F(Coincidence, ConflictIsReportedPointByPoint) {
  point(kEqReference, {-5.0, 0.0}, 1);
  point(kEqWell, {1.0, 2.0}, 1);
  point(kEqWell, {1.0, 2.0}, 1);
  EXPECT_TRUE(solve_check_coincidence_of(fake_table()));
  EXPECT_EQ(solve_output(),
            "LAYER    1\n"
            "+++CONTROL POINT    2 (WELL NR    1 AT   1.00000E+00  2.00000E+00)\n"
            "   IS WITHIN A DISTANCE   5.65685E-06 FROM\n"
            "+++CONTROL POINT    3 (WELL NR    2 AT   1.00000E+00  2.00000E+00)\n");
  // The distance was computed from the window and is kept.
  EXPECT_DOUBLE_EQ(solve_check_distance_get(), 1.0e-8 * plot_window_diagonal());
}

// Points in no order along x, pairs at the distance along x or along y,
// pairs within it along x but not as the crow flies, points that share
// their x: every conflicting pair is reported once, in the order of the
// first point's number and then the second's, as a scan of every pair
// meets them.
TEST_F(Coincidence, EveryPairWithinTheDistanceIsReportedInTheOrderOfTheirNumbers) {
  const double d = 0.5;
  solve_check_distance_set(d);
  std::vector<PointDp> at;
  for (int k = 0; k < 40; ++k) {
    const double x = 7.0 * ((k * 37) % 40) * 0.1 + (k % 3 == 0 ? 0.0 : 0.13 * (k % 5));
    const double y = (k % 4) * 0.35 + (k % 7 == 0 ? 0.5 : 0.0);
    at.push_back({x, y});
  }
  at.push_back(at[5] + PointDp(d, 0.0));
  at.push_back(at[9] + PointDp(0.0, -d));
  at.push_back(at[12] + PointDp(0.45, 0.45));
  at.push_back(at[20]);
  for (const PointDp z : at) point(kEqWell, z, 1);
  std::string expected;
  for (std::size_t i = 0; i < at.size(); ++i)
    for (std::size_t j = i + 1; j < at.size(); ++j) {
      const PointDp dz = at[i] - at[j];
      if (std::abs(dz.real()) > d || std::abs(dz.imag()) > d || std::abs(dz) > d) continue;
      expected += std::to_string(i + 1) + "-" + std::to_string(j + 1) + " ";
    }
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(solve_check_coincidence_of(fake_table()), true);
  const std::string out = solve_output();
  std::string got;
  const std::string head = "+++CONTROL POINT ";
  bool first = true;
  for (std::size_t pos = out.find(head); pos != std::string::npos; pos = out.find(head, pos + 1)) {
    got += std::to_string(std::stoi(out.substr(pos + head.size(), 4))) + (first ? "-" : " ");
    first = !first;
  }
  EXPECT_EQ(got, expected);
}

TEST_F(Coincidence, DescriptionsNameTheFamilyAndBoundary) {
  struct Case {
    EqFamily family;
    int kind;
    double f1;
    const char* text;
  };
  const Case cases[] = {
      {kEqReference, 1, 1, "(REFERENCE POINT AT "},
      {kEqLinesink, 1, 1, "(LINESINK NR    1 AT "},
      {kEqDroot, 1, 1, "(DROOT CTRL PT    1 AT "},
      {kEqDoublet, 1, 1, "(DOUBLET CTRL PT NR    1 AT "},
      {kEqCurvi, 1, 1, "(CURVILINEAR CTRL PT    1 AT "},
      {kEqArel, 1, -1, "(RS BNDRY    2 AREL NR    1 AT  1.00000E+00"},
      {kEqArel, -1, 1, "(LK BNDRY    1 AREL NR    1 AT  1.00000E+00"},
      {kEqVarel, 1, 1, "(RS BNDRY    1 MLAREL NR    1 AT  1.00000E+00"},
  };
  for (const Case& c : cases) {
    fake_reset();
    core_output_take();
    FakeRow& p = point(c.family, {1.0, 2.0}, c.kind);
    p.point.f1 = c.f1;
    p.point.c1 = 1;
    // A second point of a family that conflicts with it.
    FakeRow& q = point(c.family == kEqReference ? kEqWell : c.family, {1.0, 2.0}, c.kind);
    q.point.f1 = c.f1;
    q.point.c1 = 2;
    EXPECT_TRUE(solve_check_coincidence_of(fake_table())) << c.text;
    EXPECT_NE(solve_output().find(std::string("+++CONTROL POINT    1 ") + c.text), std::string::npos) << c.text;
  }
}

TEST_F(Coincidence, ConflictingPointsAreKeptForTheLayoutPlot) {
  // 21 conflicting pairs at 21 places: all reported, 20 kept.
  for (int k = 0; k < 21; ++k) {
    point(kEqWell, {100.0 * k, 0.0}, 1);
    point(kEqWell, {100.0 * k, 0.0}, 1);
  }
  EXPECT_TRUE(solve_check_coincidence_of(fake_table()));
  const std::string out = solve_output();
  int reported = 0;
  for (std::size_t at = out.find("IS WITHIN"); at != std::string::npos; at = out.find("IS WITHIN", at + 1)) ++reported;
  EXPECT_EQ(reported, 21);

  Canvas& canvas = console_canvas();
  canvas.markers.clear();
  solve_draw_coinciding(2);
  EXPECT_TRUE(canvas.markers.empty());
  solve_draw_coinciding(1);
  ASSERT_EQ(canvas.markers.size(), 20u);
  EXPECT_DOUBLE_EQ(canvas.markers[19].x, 1900.0);
  EXPECT_EQ(canvas.markers[0].marker, '+');

  // A check without conflict hides them.
  fake().family[kEqWell].rows.pop_back();
  fake().family[kEqWell].rows.erase(fake().family[kEqWell].rows.begin() + 1, fake().family[kEqWell].rows.end());
  EXPECT_FALSE(solve_check_coincidence_of(fake_table()));
  canvas.markers.clear();
  solve_draw_coinciding(1);
  EXPECT_TRUE(canvas.markers.empty());
}

TEST_F(Coincidence, CheckSwitchedOffFindsNothing) {
  point(kEqWell, {1.0, 2.0}, 1);
  point(kEqWell, {1.0, 2.0}, 1);
  solve_coincidence_check_off();
  EXPECT_FALSE(solve_check_coincidence_of(fake_table()));
  EXPECT_EQ(solve_output(), "");
  EXPECT_TRUE(fake().family[kEqWell].setups.empty());
}

// The groups see a running check as pass counter -1; it is restored.
TEST_F(Coincidence, PassCounterIsMinusOneWhileTheCheckRuns) {
  static int seen = 0;
  struct Spy {
    static void setup(EqSystem&, int, int, int&) { seen = solve_pass_count(); }
  };
  EqGroup spy;
  spy.setup = Spy::setup;
  EqGroupTable table = fake_table();
  table.group[kEqLinesink] = &spy;
  solve_pass_counter_set(4);
  solve_check_coincidence_of(table);
  EXPECT_EQ(seen, -1);
  EXPECT_EQ(solve_pass_count(), 4);
}

class CoincidenceInPass : public Coincidence {
 protected:
  // Two unknowns at two points in layers 1 and 2.
  void SetUp() override {
    Coincidence::SetUp();
    aquifer_check_layer(2);
    fake().a = {{1, 0}, {0, 1}};
    fake().b = {3, 4};
    FakeFamily& w = fake().family[kEqWell];
    w.active = true;
    w.unknowns = 2;
    w.rows = {fake_row({0.0, 0.0}, 1, 1), fake_row({1.0e-9 * plot_window_diagonal(), 0.0}, 1, 2)};
  }
  static SolveStatus pass() { return solve_assemble(fake_table(), core_work().dwork, kDoubleWorkLength); }
  static std::vector<std::pair<int, int>> setups() {
    auto s = fake().family[kEqWell].setups;
    fake().family[kEqWell].setups.clear();
    return s;
  }
  // Which of the set-ups listed the points only (EqSystem::listing).
  static std::vector<bool> listings() {
    auto l = fake().family[kEqWell].listings;
    fake().family[kEqWell].listings.clear();
    return l;
  }
};

using Setups = std::vector<std::pair<int, int>>;
using Listings = std::vector<bool>;

// A changed model lists its points, checks them layer by layer (each
// list the points alone) and sets its rows up once in full.
TEST_F(CoincidenceInPass, ChangedModelIsCheckedOnceAndSolved) {
  solve_mark_changed();
  solve_mark_changed();
  ASSERT_EQ(pass(), kSolveDone);
  EXPECT_EQ(setups(), (Setups{{1, 2}, {1, 1}, {2, 2}, {1, 2}}));
  EXPECT_EQ(listings(), (Listings{true, true, true, false}));
  EXPECT_NEAR(fake().family[kEqWell].stored[0], 3.0, 1e-15);
  EXPECT_NEAR(fake().family[kEqWell].stored[1], 4.0, 1e-15);
  ASSERT_EQ(pass(), kSolveDone);
  EXPECT_EQ(setups(), (Setups{{1, 2}}));
  EXPECT_EQ(listings(), (Listings{false}));
  // A deleted element asks for the check again.
  solve_invalidate();
  ASSERT_EQ(pass(), kSolveDone);
  EXPECT_EQ(setups(), (Setups{{1, 2}, {1, 1}, {2, 2}, {1, 2}}));
  EXPECT_EQ(listings(), (Listings{true, true, true, false}));
}

TEST_F(CoincidenceInPass, ConflictRefusesTheSolutionUntilMended) {
  fake().family[kEqWell].rows[1].point.l1 = 1;
  fake().family[kEqWell].rows[1].point.l2 = 1;
  EXPECT_EQ(pass(), kSolveRefused);
  EXPECT_EQ(fake().family[kEqWell].stores, 0);
  EXPECT_NE(solve_output().find("CONFLICTING BOUNDARY CONDITIONS AT COINCIDING CONTROL POINTS; SOLUTION INVALID\n"),
            std::string::npos);
  // The conflict makes the next pass check again, although nothing changed.
  setups();
  listings();
  EXPECT_EQ(pass(), kSolveRefused);
  EXPECT_EQ(setups(), (Setups{{1, 2}, {1, 1}, {2, 2}}));
  EXPECT_EQ(listings(), (Listings{true, true, true}));
  // Switched off, the same points solve.
  solve_coincidence_check_off();
  EXPECT_EQ(pass(), kSolveDone);
}

// The points listed, none within the distance: no layer is checked, and
// the rows are set up in full.
TEST_F(CoincidenceInPass, PointsFartherThanTheDistanceAreNotChecked) {
  fake().family[kEqWell].rows[1].point.z1 = {1.0e-7 * plot_window_diagonal(), 0.0};
  fake().family[kEqWell].rows[1].point.l1 = 1;
  ASSERT_EQ(pass(), kSolveDone);
  EXPECT_EQ(setups(), (Setups{{1, 2}, {1, 2}}));
  EXPECT_EQ(listings(), (Listings{true, false}));
  EXPECT_NEAR(fake().family[kEqWell].stored[0], 3.0, 1e-15);
}

}  // namespace
