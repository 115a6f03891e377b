// The assembly of the global system: rows formed from the groups'
// influences, square and overspecified blocks, the capacity and block
// checks, and the refusal of a singular system.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "command/main_menu.h"
#include "given/reference.h"
#include "solve/fake_groups.h"
#include "support/core_session.h"

namespace {

using Matrix = std::vector<std::vector<double>>;

class Assembly : public ::testing::Test {
 protected:
  void SetUp() override {
    fake_reset();
    solve_coincidence_check_off();
    core_output_take();
  }
  void TearDown() override {
    fake_reset();
    core_output_take();
  }

  // Family f owns `rows` rows of A from `first_row` and `unknowns` columns
  // from `first_column`.
  static FakeFamily& own(EqFamily f, int first_row, int rows, int first_column, int unknowns) {
    FakeFamily& fam = fake().family[f];
    fam.active = true;
    fam.first_row = first_row;
    fam.first_column = first_column;
    fam.unknowns = unknowns;
    for (int r = 0; r < rows; ++r) fam.rows.push_back(fake_row({10.0 * (first_row + r), 1.0}));
    return fam;
  }

  static SolveStatus pass() { return solve_assemble(fake_table(), core_work().dwork, kDoubleWorkLength); }

  // x of all fake families in column order.
  static std::vector<double> solution() {
    std::vector<double> x;
    for (const FakeFamily& f : fake().family)
      if (f.active) x.insert(x.end(), f.stored.begin(), f.stored.end());
    return x;
  }
};

TEST_F(Assembly, SquareSystemOverTwoFamiliesIsSolved) {
  fake().a = {{4, 1, 2}, {1, 5, -1}, {2, -1, 6}};
  fake().b = {7, 5, 7};
  own(kEqWell, 0, 2, 0, 2);
  own(kEqLinesink, 2, 1, 2, 1);
  ASSERT_EQ(pass(), kSolveDone);
  const std::vector<double> x = solution();
  ASSERT_EQ(x.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    double r = -fake().b[i];
    for (int j = 0; j < 3; ++j) r += fake().a[i][j] * x[j];
    EXPECT_NEAR(r, 0.0, 1e-12) << "row " << i;
  }
  const std::string out = solve_output();
  EXPECT_NE(out.find("WELLS,LINE-SINKS,ARELS     2     1     0\n"), std::string::npos) << out;
  EXPECT_NE(out.find("DROOTS,DOUBLETS,CURELS         0     0     0\n"), std::string::npos) << out;
  EXPECT_NE(out.find("VARELS,REFERENCE               0     1\n"), std::string::npos) << out;
  EXPECT_NE(out.find("SOLVING      3 EQUATIONS\n"), std::string::npos) << out;
}

// A block of three rows for two unknowns enters through its normal
// equations: its residual is orthogonal to its own columns, with the other
// unknown at its final value, while the square block's row holds exactly.
TEST_F(Assembly, OverspecifiedBlockIsALeastSquaresFit) {
  fake().a = {{3, 1, -1}, {1, 2, 0.5}, {0.5, -1, 3}, {-1, 1, 1}};
  fake().b = {2, 1, 4, -3};
  own(kEqWell, 0, 1, 0, 1);
  FakeFamily& ls = own(kEqLinesink, 1, 3, 1, 2);
  ls.block_rows = {3};
  ls.block_unknowns = {2};
  ASSERT_EQ(pass(), kSolveDone);
  const std::vector<double> x = solution();
  ASSERT_EQ(x.size(), 3u);
  std::vector<double> residual(4);
  for (int i = 0; i < 4; ++i) {
    residual[i] = -fake().b[i];
    for (int j = 0; j < 3; ++j) residual[i] += fake().a[i][j] * x[j];
  }
  EXPECT_NEAR(residual[0], 0.0, 1e-12);
  for (int c = 1; c <= 2; ++c) {
    double dot = 0.0;
    for (int i = 1; i <= 3; ++i) dot += fake().a[i][c] * residual[i];
    EXPECT_NEAR(dot, 0.0, 1e-12) << "column " << c;
  }
  // The fit does not meet the three rows exactly (they are inconsistent).
  EXPECT_GT(std::fabs(residual[1]) + std::fabs(residual[2]) + std::fabs(residual[3]), 1e-3);
}

TEST_F(Assembly, DiagonalTermAndFlaggedColumns) {
  fake().a = {{1, 0}, {0, 1}};
  fake().b = {8, 6};
  FakeFamily& w = own(kEqWell, 0, 2, 0, 2);
  w.d = 3.0;  // added on the block diagonal: (1 + 3) x = b
  ASSERT_EQ(pass(), kSolveDone);
  EXPECT_NEAR(w.stored[0], 2.0, 1e-14);
  EXPECT_NEAR(w.stored[1], 1.5, 1e-14);

  // The factor multiplies the influences except in flagged columns of a
  // flagged row.
  w.d = 0.0;
  w.rows[0].point.f1 = 2.0;
  w.rows[1].point.f1 = 2.0;
  w.rows[1].rowflag = true;
  w.colflag = true;
  ASSERT_EQ(pass(), kSolveDone);
  EXPECT_NEAR(w.stored[0], 4.0, 1e-14);
  EXPECT_NEAR(w.stored[1], 6.0, 1e-14);
}

// A difference condition subtracts f2 times the influences at its second
// point: f1 a(i) x - f2 a2(i) x = b(i).
TEST_F(Assembly, DifferenceConditionSubtractsTheSecondPoint) {
  fake().a = {{2, 1}, {1, 3}};
  fake().a2 = {{0, 0}, {1, 1}};
  fake().b = {5, 4};
  FakeFamily& w = own(kEqWell, 0, 2, 0, 2);
  w.rows[1].point.kind = -1;
  w.rows[1].point.f1 = 1.5;
  w.rows[1].point.f2 = 0.5;
  ASSERT_EQ(pass(), kSolveDone);
  const double x1 = w.stored[0], x2 = w.stored[1];
  EXPECT_NEAR(2 * x1 + x2, 5.0, 1e-13);
  EXPECT_NEAR(1.5 * (x1 + 3 * x2) - 0.5 * (x1 + x2), 4.0, 1e-13);
}

TEST_F(Assembly, BlockWithFewerRowsThanUnknownsIsRefused) {
  fake().a = {{1, 1}};
  fake().b = {1};
  FakeFamily& w = own(kEqWell, 0, 1, 0, 2);
  EXPECT_EQ(pass(), kSolveFailed);
  EXPECT_EQ(w.stores, 0);
  EXPECT_NE(solve_output().find("+++THE SYSTEM OF EQUATIONS IS UNDERSPECIFIED+++"), std::string::npos);
}

// The previous strengths stay when the system is singular.
TEST_F(Assembly, SingularSystemIsRefusedAndKeepsTheStrengths) {
  fake().a = {{1, 2}, {2, 4}};
  fake().b = {1, 2};
  FakeFamily& w = own(kEqWell, 0, 2, 0, 2);
  EXPECT_EQ(pass(), kSolveRefused);
  EXPECT_EQ(w.stores, 0);
  EXPECT_NE(solve_output().find("SINGULAR SYSTEM OF EQUATIONS!"), std::string::npos);
}

TEST_F(Assembly, EquationCountAtTheCapacityIsRefusedBeforeAnyRow) {
  fake().a = {{1}};
  fake().b = {1};
  FakeFamily& w = own(kEqWell, 0, 1, 0, 1);
  w.control_count = kEqMaxUnknowns - 1;  // plus one layer constant: the capacity
  EXPECT_EQ(pass(), kSolveFailed);
  EXPECT_TRUE(w.setups.empty());
  const std::string out = solve_output();
  EXPECT_NE(out.find("+++THE NUMBER OF EQUATIONS (IN 2ND ITERATION) WILL EXCEED THE MAXIMUM.\n"
                     "THIS NUMBER OF EQUATIONS IS   2500 AND THE MAXIMUM IS   2500 +++\n"),
            std::string::npos)
      << out;
  w.control_count = kEqMaxUnknowns - 2;
  EXPECT_EQ(pass(), kSolveDone);
  EXPECT_NEAR(w.stored[0], 1.0, 1e-15);
}

// A group that asks for more unknowns than it counted: refused when its
// blocks close, before any row is formed.
TEST_F(Assembly, UnknownsBeyondTheCapacityAreRefused) {
  fake().a = {std::vector<double>(kEqMaxUnknowns + 1, 1.0)};
  fake().b = {1.0};
  FakeFamily& w = own(kEqWell, 0, 1, 0, kEqMaxUnknowns + 1);
  w.control_count = 1;
  EXPECT_EQ(pass(), kSolveFailed);
  EXPECT_EQ(w.stores, 0);
  EXPECT_NE(solve_output().find("THIS NUMBER OF EQUATIONS IS   2501 AND THE MAXIMUM IS   2500 +++\n"),
            std::string::npos);
}

// More control points than the system holds: counted, never stored past
// the end, and the pass refused with the count asked for.
TEST_F(Assembly, ControlPointsBeyondTheCapacityAreRefused) {
  fake().a.assign(kEqMaxRows + 1, {1.0});
  fake().b.assign(kEqMaxRows + 1, 1.0);
  FakeFamily& w = own(kEqWell, 0, kEqMaxRows + 1, 0, 1);
  w.block_rows = {kEqMaxRows + 1};
  w.block_unknowns = {1};
  w.control_count = 1;
  EXPECT_EQ(pass(), kSolveFailed);
  EXPECT_EQ(w.stores, 0);
  const std::string out = solve_output();
  EXPECT_NE(out.find("+++THE NUMBER OF CONTROL POINTS (IN ITERATION) WILL EXCEED THE MAXIMUM.\n"
                     "THE NUMBER OF CONTROL POINTS IS  10001 AND THE MAXIMUM IS  10000 +++\n"),
            std::string::npos);
}

TEST_F(Assembly, OverspecifiedBlockBeyondItsBufferIsRefused) {
  fake().a.assign(kEqMaxBlockRows + 1, {1.0});
  fake().b.assign(kEqMaxBlockRows + 1, 1.0);
  FakeFamily& w = own(kEqWell, 0, kEqMaxBlockRows + 1, 0, 1);
  w.block_rows = {kEqMaxBlockRows + 1};
  w.block_unknowns = {1};
  w.control_count = 1;
  EXPECT_EQ(pass(), kSolveRefused);
  EXPECT_NE(solve_output().find("+++THE NUMBER OF OVERSPECIFIED CONTROL POINTS IS LARGER THAN   5000\n"),
            std::string::npos);
  // At the buffer's size the block is fitted (all rows agree on x = 1).
  fake().a.pop_back();
  fake().b.pop_back();
  w.rows.pop_back();
  w.block_rows = {kEqMaxBlockRows};
  EXPECT_EQ(pass(), kSolveDone);
  EXPECT_NEAR(w.stored[0], 1.0, 1e-12);
}

// Groups that disagree on the counts end the pass with their message; the
// strengths are not touched.
TEST_F(Assembly, GroupsThatMiscountEndThePass) {
  struct Case {
    int FakeFamily::*field;
    const char* message;
    bool stored;
  };
  const Case cases[] = {
      {&FakeFamily::extra_known, "+++ SOLUT: ERROR IN KNOWN VECTOR +++", false},
      {&FakeFamily::extra_columns, "+++ SOLUT: ROW OF INCORRECT LENGTH +++", false},
      {&FakeFamily::extra_stored, "+++ SOLUT: ERROR IN SUBSTITUTION OF SOLUTION +++", true},
  };
  for (const Case& c : cases) {
    fake_reset();
    solve_coincidence_check_off();
    core_output_take();
    fake().a = {{1}};
    fake().b = {1};
    FakeFamily& w = own(kEqWell, 0, 1, 0, 1);
    w.*c.field = 1;
    EXPECT_EQ(pass(), kSolveFailed) << c.message;
    EXPECT_EQ(w.stores, c.stored ? 1 : 0) << c.message;
    EXPECT_NE(solve_output().find(c.message), std::string::npos) << c.message;
  }
}

// With the reference group the layer constant is one more unknown in every
// potential row of its layer.
TEST_F(Assembly, LayerConstantJoinsEveryPotentialRow) {
  fake().a = {{2.0}};
  fake().b = {10.0};
  FakeFamily& w = own(kEqWell, 0, 1, 0, 1);
  w.rows[0] = fake_row({5.0, 0.0}, 1);
  // Head 15 in a confined layer of k = 1, H = 10, base 0: potential
  // k H h - k H^2 / 2 = 100 at the reference point.
  ref_point_set(1, {-3.0f, 4.0f}, 15.0f);
  const SolveStatus status = solve_assemble(fake_table(true), core_work().dwork, kDoubleWorkLength);
  ref_point_set(1, {}, 0.0f);
  ASSERT_EQ(status, kSolveDone);
  // Row 1: C = 100 (the well has no influence there); row 2: 2 x + C = 10.
  EXPECT_NEAR(w.stored[0], -45.0, 1e-12);
  EXPECT_NE(solve_output().find("SOLVING      2 EQUATIONS"), std::string::npos);
}

}  // namespace
