// The row-wise dense solver: agreement with partial-pivot elimination,
// its packed storage, the pivoting rule and the failure reports.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "command/main_menu.h"
#include "numeric/numeric.h"
#include "support/core_session.h"

namespace {

// A system held whole: row i is a(i,1..n) followed by b(i).
struct System {
  int n = 0;
  std::vector<double> a;  // n x (n + 1), row-major
  double* row(int i) { return a.data() + static_cast<std::size_t>(i) * (n + 1); }
  const double* row(int i) const { return a.data() + static_cast<std::size_t>(i) * (n + 1); }
};

// Uniform entries in [-1, 1]: pivoting is exercised, conditioning is
// moderate (it grows about like n).
System random_system(int n, unsigned seed) {
  std::mt19937_64 gen(seed);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  System s{n, std::vector<double>(static_cast<std::size_t>(n) * (n + 1))};
  for (double& v : s.a) v = u(gen);
  return s;
}

// Uniform entries plus a large entry in each row at a shuffled column: well
// conditioned, and the pivots must be found away from the diagonal.
System permuted_dominant_system(int n, unsigned seed) {
  System s = random_system(n, seed);
  std::vector<int> perm(n);
  std::iota(perm.begin(), perm.end(), 0);
  std::shuffle(perm.begin(), perm.end(), std::mt19937(seed + 1));
  for (int i = 0; i < n; ++i) s.row(i)[perm[i]] += 2.0 * n;
  return s;
}

// Ordinary Gaussian elimination with partial pivoting on the whole matrix.
std::vector<double> reference_solve(System s) {
  const int n = s.n;
  for (int k = 0; k < n; ++k) {
    int piv = k;
    for (int i = k + 1; i < n; ++i)
      if (std::fabs(s.row(i)[k]) > std::fabs(s.row(piv)[k])) piv = i;
    if (piv != k) std::swap_ranges(s.row(k), s.row(k) + n + 1, s.row(piv));
    for (int i = k + 1; i < n; ++i) {
      const double f = s.row(i)[k] / s.row(k)[k];
      for (int j = k; j <= n; ++j) s.row(i)[j] -= f * s.row(k)[j];
    }
  }
  std::vector<double> x(n);
  for (int i = n - 1; i >= 0; --i) {
    double t = s.row(i)[n];
    for (int j = i + 1; j < n; ++j) t -= s.row(i)[j] * x[j];
    x[i] = t / s.row(i)[i];
  }
  return x;
}

// The caller's arrays of one system, each inside a guard region that the
// solver must never touch.
class SolverArrays {
 public:
  static constexpr int kGuard = 64;
  static constexpr double kSentinel = -7.25e200;
  static constexpr int32_t kIntSentinel = -123456789;

  explicit SolverArrays(int n, int64_t work_size = -1)
      : n_(n),
        m_(work_size >= 0 ? work_size : num_solve_work_size(n)),
        work_(static_cast<std::size_t>(m_) + 2 * kGuard, kSentinel),
        row_(n + 1 + 2 * kGuard, kSentinel),
        scratch_(n + 1 + 2 * kGuard, kSentinel),
        cmap_(n + 1 + 2 * kGuard, kIntSentinel),
        pmap_(n + 1 + 2 * kGuard, kIntSentinel) {}

  double* work() { return work_.data() + kGuard; }
  double* row() { return row_.data() + kGuard; }
  int32_t* column_map() { return cmap_.data() + kGuard; }
  int32_t* position_map() { return pmap_.data() + kGuard; }

  // Hands equation i (1-based) of `s` to the solver.
  int feed(const System& s, int i) {
    std::copy(s.row(i - 1), s.row(i - 1) + n_ + 1, row());
    return call(i);
  }

  // Calls the solver with row number i and whatever the row holds.
  int call(int i) {
    return num_solve_rowwise(work(), m_, n_, row(), i, column_map(), scratch_.data() + kGuard,
                             position_map());
  }

  // Feeds the whole system; returns the status of the last call made.
  int solve(const System& s) {
    int status = kNumSolveDone;
    for (int i = 1; i <= n_ && status == kNumSolveDone; ++i) status = feed(s, i);
    return status;
  }

  std::vector<double> solution() const {
    return std::vector<double>(row_.begin() + kGuard, row_.begin() + kGuard + n_);
  }

  bool guards_intact() const {
    auto intact = [](const auto& v, auto sentinel) {
      return std::all_of(v.begin(), v.begin() + kGuard, [&](auto x) { return x == sentinel; }) &&
             std::all_of(v.end() - kGuard, v.end(), [&](auto x) { return x == sentinel; });
    };
    return intact(work_, kSentinel) && intact(row_, kSentinel) && intact(scratch_, kSentinel) &&
           intact(cmap_, kIntSentinel) && intact(pmap_, kIntSentinel);
  }

 private:
  int n_;
  int64_t m_;
  std::vector<double> work_, row_, scratch_;
  std::vector<int32_t> cmap_, pmap_;
};

double max_abs(const std::vector<double>& v) {
  double m = 0;
  for (double x : v) m = std::max(m, std::fabs(x));
  return m;
}

double max_rel_diff(const std::vector<double>& x, const std::vector<double>& y) {
  double d = 0;
  for (std::size_t i = 0; i < x.size(); ++i) d = std::max(d, std::fabs(x[i] - y[i]));
  return d / std::max(max_abs(y), 1e-300);
}

// max |A x - b| / (max |A| max |x| + max |b|).
double scaled_residual(const System& s, const std::vector<double>& x) {
  double r = 0, amax = 0, bmax = 0;
  for (int i = 0; i < s.n; ++i) {
    double t = -s.row(i)[s.n];
    for (int j = 0; j < s.n; ++j) {
      t += s.row(i)[j] * x[j];
      amax = std::max(amax, std::fabs(s.row(i)[j]));
    }
    bmax = std::max(bmax, std::fabs(s.row(i)[s.n]));
    r = std::max(r, std::fabs(t));
  }
  return r / (amax * max_abs(x) + bmax);
}

void expect_agreement(int n, unsigned seed) {
  SCOPED_TRACE("n = " + std::to_string(n));
  {
    const System s = permuted_dominant_system(n, seed);
    SolverArrays arr(n);
    ASSERT_EQ(arr.solve(s), kNumSolveDone);
    EXPECT_LT(max_rel_diff(arr.solution(), reference_solve(s)), 1e-13);
    EXPECT_TRUE(arr.guards_intact());
  }
  {
    const System s = random_system(n, seed + 17);
    SolverArrays arr(n);
    ASSERT_EQ(arr.solve(s), kNumSolveDone);
    const std::vector<double> x = arr.solution();
    // Both eliminations are backward stable: tiny residuals, and solutions
    // that differ by no more than the conditioning allows.
    EXPECT_LT(scaled_residual(s, x), 1e-14 * n);
    EXPECT_LT(max_rel_diff(x, reference_solve(s)), 1e-9);
    EXPECT_TRUE(arr.guards_intact());
  }
}

TEST(RowwiseSolver, WorkSizeIsAQuarterSquarePlusNPlusThree) {
  EXPECT_EQ(num_solve_work_size(1), 4);
  EXPECT_EQ(num_solve_work_size(2), 6);
  EXPECT_EQ(num_solve_work_size(3), 8);
  EXPECT_EQ(num_solve_work_size(1251), 392504);
  // The core's double work array holds the largest system exactly.
  EXPECT_EQ(num_solve_work_size(kMaxEquations), kDoubleWorkLength);
}

TEST(RowwiseSolver, AgreesWithPartialPivotEliminationOnSampledSizes) {
  core_output_take();
  for (int n : {1, 2, 3, 4, 5, 6, 7, 17, 100, 257, 500}) expect_agreement(n, 1000u + n);
  EXPECT_EQ(core_output_take(), "");
}

// The largest systems take seconds of arithmetic: only in optimised builds.
TEST(RowwiseSolver, AgreesWithPartialPivotEliminationOnLargeSystems) {
#if defined(TAVRO_ADDRESS_SANITIZER)
  GTEST_SKIP() << "large systems run in the optimised build";
#else
  {
    const System s = permuted_dominant_system(2500, 2599u);
    SolverArrays arr(2500);
    ASSERT_EQ(arr.solve(s), kNumSolveDone);
    EXPECT_LT(max_rel_diff(arr.solution(), reference_solve(s)), 1e-13);
    EXPECT_TRUE(arr.guards_intact());
  }
  const System s = random_system(1251, 4242u);
  SolverArrays arr(1251);
  ASSERT_EQ(arr.solve(s), kNumSolveDone);
  EXPECT_LT(scaled_residual(s, arr.solution()), 1e-14 * 1251);
  EXPECT_LT(max_rel_diff(arr.solution(), reference_solve(s)), 1e-8);
  EXPECT_TRUE(arr.guards_intact());
#endif
}

// Every size up to 160 and a few larger ones of both parities: the packed
// equations and the two slots stay within the m entries of the work array,
// and the solution is still right (an overlap of slot and packed area
// would corrupt it).  In the sanitizer build the arrays are also handed
// over at their exact sizes, so a read past them is caught too.
TEST(RowwiseSolver, StaysInsideItsStorageForEverySize) {
  std::vector<int> sizes(160);
  std::iota(sizes.begin(), sizes.end(), 1);
  for (int n : {255, 256, 301, 302}) sizes.push_back(n);
  for (int n : sizes) {
    SCOPED_TRACE("n = " + std::to_string(n));
    const System s = permuted_dominant_system(n, 7u * n);
    const std::vector<double> ref = reference_solve(s);

    SolverArrays arr(n);
    ASSERT_EQ(arr.solve(s), kNumSolveDone);
    EXPECT_TRUE(arr.guards_intact());
    EXPECT_LT(max_rel_diff(arr.solution(), ref), 1e-13);

    std::vector<double> work(num_solve_work_size(n)), row(n + 1), scratch(n + 1);
    std::vector<int32_t> cmap(n + 1), pmap(n + 1);
    int status = kNumSolveDone;
    for (int i = 1; i <= n && status == kNumSolveDone; ++i) {
      std::copy(s.row(i - 1), s.row(i - 1) + n + 1, row.begin());
      status = num_solve_rowwise(work.data(), static_cast<int64_t>(work.size()), n, row.data(), i,
                                 cmap.data(), scratch.data(), pmap.data());
    }
    ASSERT_EQ(status, kNumSolveDone);
    row.resize(n);
    EXPECT_LT(max_rel_diff(row, ref), 1e-13);
  }
}

TEST(RowwiseSolver, SingleEquation) {
  System s{1, {4.0, 10.0}};
  SolverArrays arr(1);
  ASSERT_EQ(arr.solve(s), kNumSolveDone);
  EXPECT_EQ(arr.solution()[0], 2.5);
}

// a(1,1) = 0: equation 1 pivots on position 2; the maps record the
// interchange and the solution comes back in the caller's order.
TEST(RowwiseSolver, ZeroLeadingCoefficientIsPivotedByColumnInterchange) {
  System s{2, {0.0, 2.0, 6.0,    // 2 y = 6
               1.0, 1.0, 8.0}};  // x + y = 8
  SolverArrays arr(2);
  ASSERT_EQ(arr.feed(s, 1), kNumSolveDone);
  EXPECT_EQ(arr.column_map()[0], 2);
  EXPECT_EQ(arr.column_map()[1], 1);
  EXPECT_EQ(arr.position_map()[0], 2);
  EXPECT_EQ(arr.position_map()[1], 1);
  ASSERT_EQ(arr.feed(s, 2), kNumSolveDone);
  EXPECT_EQ(arr.solution(), (std::vector<double>{5.0, 3.0}));
  // Marks: no small pivot, no zero pivot.
  EXPECT_EQ(arr.column_map()[2], 3);
  EXPECT_EQ(arr.position_map()[2], 3);
}

// Coefficients of equal magnitude: the lower position is the pivot.
TEST(RowwiseSolver, TiesInThePivotSearchGoToTheLowerPosition) {
  struct Case {
    std::vector<double> first_row;
    int pivot_unknown;
  };
  const Case cases[] = {
      {{1.0, -1.0, 0.5, 1.0}, 1},
      {{0.5, -2.0, 2.0, 1.0}, 2},
      {{0.0, 3.0, -3.0, 1.0}, 2},
      {{1.0, 1.0, -4.0, 1.0}, 3},
  };
  for (const Case& c : cases) {
    System s{3, c.first_row};
    SolverArrays arr(3);
    ASSERT_EQ(arr.feed(s, 1), kNumSolveDone);
    EXPECT_EQ(arr.column_map()[0], c.pivot_unknown);
  }
}

TEST(RowwiseSolver, ZeroPivotIsSingularAndRefusesTheRest) {
  // Equation 3 is the sum of the first two: its reduced form vanishes
  // exactly (all values are small binary fractions).
  System s{3, {1.0, 2.0, 0.0, 1.0,
               0.0, 1.0, 4.0, 2.0,
               1.0, 3.0, 4.0, 3.0,
               0.0, 0.0, 0.0, 0.0}};
  s.a.resize(12);
  core_output_take();
  SolverArrays arr(3);
  EXPECT_EQ(arr.feed(s, 1), kNumSolveDone);
  EXPECT_EQ(arr.feed(s, 2), kNumSolveDone);
  EXPECT_EQ(arr.feed(s, 3), kNumSolveSingular);
  EXPECT_EQ(arr.position_map()[3], 3);  // zero-pivot mark
  // No solution: the row keeps what the caller put there.
  EXPECT_EQ(arr.solution(), (std::vector<double>{1.0, 3.0, 4.0}));

  // An all-zero equation before the last: the later equations are refused
  // as well, and nothing is written outside.
  System z{3, {2.0, 1.0, 1.0, 1.0,
               0.0, 0.0, 0.0, 5.0,
               1.0, 1.0, 3.0, 1.0}};
  SolverArrays arr2(3);
  EXPECT_EQ(arr2.feed(z, 1), kNumSolveDone);
  EXPECT_EQ(arr2.feed(z, 2), kNumSolveSingular);
  EXPECT_EQ(arr2.feed(z, 3), kNumSolveSingular);
  EXPECT_EQ(arr2.solution(), (std::vector<double>{1.0, 1.0, 3.0}));
  EXPECT_TRUE(arr2.guards_intact());

  // The solver is usable again at once.
  System ok{2, {1.0, 1.0, 3.0, 1.0, -1.0, 1.0}};
  SolverArrays arr3(2);
  EXPECT_EQ(arr3.solve(ok), kNumSolveDone);
  EXPECT_EQ(arr3.solution(), (std::vector<double>{2.0, 1.0}));
}

// A pivot of 5e-11 is recorded; the status says so once, after the last
// equation, and the solution is still delivered.
TEST(RowwiseSolver, SmallPivotIsIllConditionedAfterTheLastEquation) {
  System s{3, {1.0, 0.0, 0.0, 1.0,
               0.0, 5.0e-11, 0.0, 1.0,
               0.0, 0.0, 2.0, 1.0}};
  core_output_take();
  SolverArrays arr(3);
  EXPECT_EQ(arr.feed(s, 1), kNumSolveDone);
  EXPECT_EQ(arr.feed(s, 2), kNumSolveDone);
  EXPECT_EQ(arr.column_map()[3], 2);  // small-pivot mark
  EXPECT_EQ(arr.feed(s, 3), kNumSolveIllConditioned);
  const std::vector<double> x = arr.solution();
  EXPECT_EQ(x[0], 1.0);
  EXPECT_DOUBLE_EQ(x[1], 2.0e10);
  EXPECT_EQ(x[2], 0.5);

  // The threshold is 1.0e-10 in single precision: a pivot of exactly
  // 1.0e-10 in double precision lies below it.
  System t{1, {1.0e-10, 1.0}};
  SolverArrays one(1);
  EXPECT_EQ(one.solve(t), kNumSolveIllConditioned);
  System u{1, {1.0e-9, 1.0}};
  SolverArrays two(1);
  EXPECT_EQ(two.solve(u), kNumSolveDone);
}

// The solver writes nothing, whatever it meets: its callers report the
// status (framework/numeric_messages.h).
TEST(RowwiseSolver, WritesNoMessage) {
  core_output_take();
  System singular{2, {1.0, 1.0, 1.0, 2.0, 2.0, 2.0}};
  SolverArrays arr(2);
  EXPECT_EQ(arr.solve(singular), kNumSolveSingular);
  System small{1, {1.0e-10, 1.0}};
  SolverArrays one(1);
  EXPECT_EQ(one.solve(small), kNumSolveIllConditioned);
  EXPECT_EQ(arr.feed(singular, 2), kNumSolveBadCall);
  EXPECT_EQ(core_output_take(), "");
}

TEST(RowwiseSolver, NonFiniteCoefficientsAreNotPassedOffAsASolution) {
  System s{2, {1.0, 1.0, std::numeric_limits<double>::quiet_NaN(), 1.0, -1.0, 0.0}};
  core_output_take();
  SolverArrays arr(2);
  EXPECT_EQ(arr.solve(s), kNumSolveNotFinite);
}

TEST(RowwiseSolver, BadCallsAreRefusedWithoutTouchingTheArrays) {
  core_output_take();
  System s = random_system(4, 5u);
  SolverArrays small(4, num_solve_work_size(4) - 1);
  EXPECT_EQ(small.feed(s, 1), kNumSolveNoWorkSpace);
  EXPECT_TRUE(small.guards_intact());

  SolverArrays arr(4);
  EXPECT_EQ(arr.feed(s, 2), kNumSolveBadCall);  // no system started
  ASSERT_EQ(arr.feed(s, 1), kNumSolveDone);
  EXPECT_EQ(arr.feed(s, 3), kNumSolveBadCall);  // skips equation 2
  EXPECT_EQ(arr.feed(s, 1 + 1), kNumSolveDone);
  EXPECT_EQ(arr.feed(s, 3), kNumSolveDone);
  EXPECT_EQ(arr.feed(s, 4), kNumSolveDone);
  EXPECT_LT(max_rel_diff(arr.solution(), reference_solve(s)), 1e-13);
  EXPECT_EQ(arr.call(5), kNumSolveBadCall);  // past the last equation
  EXPECT_TRUE(arr.guards_intact());

  double row[1] = {1.0};
  double w[4], scratch[1];
  int32_t c[1], p[1];
  EXPECT_EQ(num_solve_rowwise(w, 4, 0, row, 1, c, scratch, p), kNumSolveBadCall);
}

// Row 1 abandons an unfinished system and starts a new one.
TEST(RowwiseSolver, RowOneRestartsTheSystem) {
  const System first = random_system(6, 11u);
  const System second = permuted_dominant_system(5, 12u);
  SolverArrays a6(6);
  for (int i = 1; i <= 3; ++i) ASSERT_EQ(a6.feed(first, i), kNumSolveDone);
  SolverArrays a5(5);
  ASSERT_EQ(a5.solve(second), kNumSolveDone);
  EXPECT_LT(max_rel_diff(a5.solution(), reference_solve(second)), 1e-13);
}

}  // namespace

// The small systems of the walls' steps and the wells' modes: a system that
// needs row interchanges is solved to round-off; a singular one, one with a
// pivot that is not a number, and sizes outside 1..4 are refused and leave
// x as it was.
TEST(SmallSystem, SolvesWithRowInterchangesAndRefusesSingularOnes) {
  double a[4][4] = {{0, 2, 1, 0}, {1, 0, 0, 3}, {4, 1, 0, 0}, {0, 0, 5, 1}};
  const double want[4] = {1.5, -2.0, 0.25, 4.0};
  double r[4];
  for (int i = 0; i < 4; ++i) {
    r[i] = 0.0;
    for (int j = 0; j < 4; ++j) r[i] += a[i][j] * want[j];
  }
  double x[4] = {};
  ASSERT_TRUE(num_solve_small(4, a, r, x));
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(x[i], want[i], 1.0e-14) << i;

  struct Refused {
    const char* name;
    int n;
    double a00;  // with the rest of a 2 x 2 system [[a00, 1], [2 a00, 2]]
  };
  for (const Refused c : {Refused{"singular", 2, 1.0}, Refused{"not a number", 2, std::nan("")},
                          Refused{"no unknowns", 0, 1.0}, Refused{"too many", 5, 1.0}}) {
    SCOPED_TRACE(c.name);
    double b[4][4] = {{c.a00, 1.0}, {2.0 * c.a00, 2.0}}, s[4] = {1.0, 2.0}, y[4] = {7.0, 7.0, 7.0, 7.0};
    EXPECT_FALSE(num_solve_small(c.n, b, s, y));
    for (const double v : y) EXPECT_EQ(v, 7.0);
  }
}
