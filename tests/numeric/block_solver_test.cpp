// The block solver of the global system: with blocks of one row it is the
// row-wise solver value for value; with its blocks of 64 rows its solution
// is the same bits on any number of threads, in every vector variant and
// for any sizes of the batches it is fed, agrees with the row-wise one to
// rounding with the same pivots, meets ties, small and zero pivots and
// values that are not finite as the row-wise solver does, and keeps its
// reduced equations within the row-wise solver's storage.
#include <gtest/gtest.h>

#include <sched.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "command/parallel.h"
#include "numeric/block_solver.h"
#include "numeric/numeric.h"

namespace {

struct Outcome {
  int status = kNumSolveDone;
  int rows_taken = 0;
  std::vector<double> solution;
  std::vector<int32_t> column_map, position_map;
};

// Row i is a[i * (n + 1) ...].
using Matrix = std::vector<double>;

Outcome solve_rowwise(const Matrix& a, int n) {
  std::vector<double> work(num_solve_work_size(n)), row(n + 1), scratch(n + 1);
  Outcome o;
  o.column_map.assign(n + 1, 0);
  o.position_map.assign(n + 1, 0);
  for (int i = 1; i <= n; ++i) {
    std::copy_n(a.begin() + static_cast<std::ptrdiff_t>(i - 1) * (n + 1), n + 1, row.begin());
    o.status = num_solve_rowwise(work.data(), static_cast<int64_t>(work.size()), n, row.data(), i,
                                 o.column_map.data(), scratch.data(), o.position_map.data());
    o.rows_taken = i;
    if (o.status < 0) break;
  }
  o.solution.assign(row.begin(), row.begin() + n);
  return o;
}

// A guard after the row-wise solver's storage, which the block solver
// must leave as it found it.
constexpr int kGuard = 64;
constexpr double kSentinel = -7.25e200;

struct Feeding {
  int threads = 1;
  int batch = 64;
  int block_rows = kBlockSolverRows;
  BlockSolverVector vector = BlockSolverVector::avx512;
};

// Fed in batches on a number of threads, the work array exactly the
// row-wise solver's size.
Outcome solve_blocks(const Matrix& a, int n, const Feeding& f) {
  par_thread_count_set(f.threads);
  const int64_t m = num_solve_work_size(n);
  std::vector<double> work(static_cast<std::size_t>(m) + kGuard, kSentinel);
  BlockSolver solver;
  Outcome o;
  o.status = solver.start(n, work.data(), m, f.vector, f.block_rows);
  for (int first = 0; first < n && o.status == kNumSolveDone; first += f.batch)
    o.status = solver.take(a.data() + static_cast<std::ptrdiff_t>(first) * (n + 1), std::min(f.batch, n - first));
  par_thread_count_set(0);
  o.rows_taken = solver.eliminated();
  o.column_map = solver.column_map();
  o.position_map = solver.position_map();
  o.solution.assign(solver.solution(), solver.solution() + n);
  EXPECT_TRUE(std::all_of(work.end() - kGuard, work.end(), [](double v) { return v == kSentinel; }))
      << "storage beyond num_solve_work_size(n) written";
  return o;
}

void expect_same_bits(const Outcome& a, const Outcome& b) {
  EXPECT_EQ(a.status, b.status);
  EXPECT_EQ(a.rows_taken, b.rows_taken);
  EXPECT_EQ(a.column_map, b.column_map);
  EXPECT_EQ(a.position_map, b.position_map);
  ASSERT_EQ(a.solution.size(), b.solution.size());
  if (a.status >= 0) {
    EXPECT_EQ(std::memcmp(a.solution.data(), b.solution.data(), a.solution.size() * sizeof(double)), 0);
  }
}

// The same pivots and a solution within `tolerance` of the row-wise one,
// relative to its largest value.
void expect_close(const Outcome& reference, const Outcome& b, double tolerance) {
  EXPECT_EQ(reference.status, b.status);
  EXPECT_EQ(reference.column_map, b.column_map);
  double scale = 0.0, diff = 0.0;
  for (std::size_t j = 0; j < reference.solution.size(); ++j) {
    scale = std::max(scale, std::fabs(reference.solution[j]));
    diff = std::max(diff, std::fabs(reference.solution[j] - b.solution[j]));
  }
  EXPECT_LE(diff, tolerance * scale);
}

Matrix random_matrix(int n, unsigned seed) {
  std::mt19937_64 gen(seed);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  Matrix a(static_cast<std::size_t>(n) * (n + 1));
  for (double& v : a) v = u(gen);
  return a;
}

double& at(Matrix& a, int n, int i, int j) { return a[static_cast<std::size_t>(i) * (n + 1) + j]; }

// Strong diagonal, a few rows whose largest coefficient lies far off it:
// as the model's systems mostly are.
Matrix dominant_matrix(int n, unsigned seed) {
  Matrix a = random_matrix(n, seed);
  for (int i = 0; i < n; ++i) at(a, n, i, i) += (i % 97 == 5 ? 0.0 : 2.0 * n);
  for (int i = 5; i < n; i += 97) at(a, n, i, n - 1 - i % 40) += 3.0 * n;
  return a;
}

class BlockSolverTest : public ::testing::Test {
 protected:
  void TearDown() override { par_thread_count_set(0); }
};

// Blocks of one row: every product is one term, and the arithmetic is the
// row-wise solver's, so are its bits, maps and status, also on threads.
TEST_F(BlockSolverTest, BlocksOfOneRowAreTheRowwiseSolverBitForBit) {
  for (const int n : {1, 2, 7, 64, 65, 150}) {
    const Matrix a = random_matrix(n, 31u * n + 7u);
    const Outcome reference = solve_rowwise(a, n);
    ASSERT_EQ(reference.status, kNumSolveDone);
    for (const int threads : {1, 3}) {
      SCOPED_TRACE("n = " + std::to_string(n) + ", threads = " + std::to_string(threads));
      expect_same_bits(reference, solve_blocks(a, n, {threads, 5, 1}));
    }
  }
}

// Random systems below, at and beyond a few blocks, fed in batches of
// several sizes on 1, 2, 3 and 8 threads: one solution, whatever the
// threads and batches, within rounding of the row-wise one and pivoted as
// it is.
TEST_F(BlockSolverTest, SolutionIsTheSameBitsOnAnyNumberOfThreadsAndBatches) {
  struct Case {
    int n;
    int batch;
  };
  const Case cases[] = {{1, 1}, {7, 3}, {63, 5}, {64, 64}, {65, 1}, {130, 17}, {250, 64}, {613, 100}};
  for (const Case& c : cases) {
    const Matrix a = random_matrix(c.n, 31u * c.n + 7u);
    const Outcome one = solve_blocks(a, c.n, {1, c.n});
    ASSERT_EQ(one.status, kNumSolveDone);
    expect_close(solve_rowwise(a, c.n), one, 1e-9);
    for (const int threads : {1, 2, 3, 8}) {
      SCOPED_TRACE("n = " + std::to_string(c.n) + ", threads = " + std::to_string(threads));
      expect_same_bits(one, solve_blocks(a, c.n, {threads, c.batch}));
    }
  }
}

// Every vector variant the machine runs gives the baseline's bits (the
// solver takes the baseline for one it does not run).
TEST_F(BlockSolverTest, EveryVectorVariantGivesTheSameBits) {
  const int n = 301;
  const Matrix a = random_matrix(n, 41u);
  const Outcome baseline = solve_blocks(a, n, {2, 50, kBlockSolverRows, BlockSolverVector::baseline});
  for (const BlockSolverVector v : {BlockSolverVector::avx2, BlockSolverVector::avx512})
    expect_same_bits(baseline, solve_blocks(a, n, {2, 50, kBlockSolverRows, v}));
}

TEST_F(BlockSolverTest, DiagonallyDominantSystemsAsTheRowwiseSolver) {
  for (const int n : {150, 700}) {
    const Matrix a = dominant_matrix(n, 23u + n);
    const Outcome reference = solve_rowwise(a, n);
    ASSERT_EQ(reference.status, kNumSolveDone);
    const Outcome one = solve_blocks(a, n, {1, 64});
    expect_close(reference, one, 1e-11);
    for (const int threads : {2, 5, 8}) {
      SCOPED_TRACE("n = " + std::to_string(n) + ", threads = " + std::to_string(threads));
      expect_same_bits(one, solve_blocks(a, n, {threads, 32}));
    }
  }
}

// Eight threads on one core, as on a machine whose other work holds most
// of the threads back at any moment: the slabs that wait for others' to
// be copied go on as those run, with the bits of one thread.
TEST_F(BlockSolverTest, EightThreadsSharingOneCoreAsOnOneThread) {
  cpu_set_t before;
  CPU_ZERO(&before);
  ASSERT_EQ(sched_getaffinity(0, sizeof before, &before), 0);
  int cpu = 0;
  while (cpu < CPU_SETSIZE && !CPU_ISSET(cpu, &before)) ++cpu;
  ASSERT_LT(cpu, CPU_SETSIZE);
  const int n = 300;
  const Matrix a = random_matrix(n, 29u);
  const Outcome one = solve_blocks(a, n, {1, 100});
  cpu_set_t single;
  CPU_ZERO(&single);
  CPU_SET(cpu, &single);
  // The pool's threads, where this process starts them now, keep this mask.
  ASSERT_EQ(sched_setaffinity(0, sizeof single, &single), 0);
  const Outcome shared = solve_blocks(a, n, {8, 100});
  sched_setaffinity(0, sizeof before, &before);
  expect_same_bits(one, shared);
}

// Coefficients of equal magnitude in every column: every pivot search
// ties, and the lowest position wins as in the row-wise solver.  A tiny
// but nonzero pivot is ill-conditioned; an exactly zero one ends the
// system at its row, in the middle of a block; values that are not
// finite give a solution that is not either.
TEST_F(BlockSolverTest, TiesSmallAndZeroPivotsAsTheRowwiseSolver) {
  const int n = 90;
  Matrix ties(static_cast<std::size_t>(n) * (n + 1));
  std::mt19937 gen(5u);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j <= n; ++j) at(ties, n, i, j) = (gen() % 2 ? 1.0 : -1.0) * (j == i ? 2.0 : 1.0);
  Matrix small = random_matrix(n, 11u);
  for (int j = 0; j <= n; ++j) at(small, n, 40, j) *= 1e-12;
  Matrix zero = random_matrix(n, 13u);
  for (int j = 0; j <= n; ++j) at(zero, n, 50, j) = 0.0;
  Matrix not_finite = random_matrix(n, 17u);
  at(not_finite, n, 20, 70) = std::numeric_limits<double>::quiet_NaN();
  at(not_finite, n, 30, 3) = std::numeric_limits<double>::infinity();

  struct Case {
    const char* name;
    const Matrix* a;
    int status;
  };
  const Case cases[] = {{"ties", &ties, kNumSolveDone},
                        {"small pivot", &small, kNumSolveIllConditioned},
                        {"zero pivot", &zero, kNumSolveSingular},
                        {"not finite", &not_finite, kNumSolveNotFinite}};
  for (const Case& c : cases) {
    const Outcome reference = solve_rowwise(*c.a, n);
    EXPECT_EQ(reference.status, c.status) << c.name;
    // Blocks of one row: the row-wise solver's outcome exactly.
    expect_same_bits(reference, solve_blocks(*c.a, n, {2, 7, 1}));
    const Outcome one = solve_blocks(*c.a, n, {1, n});
    EXPECT_EQ(one.status, reference.status) << c.name;
    EXPECT_EQ(one.rows_taken, reference.rows_taken) << c.name;
    EXPECT_EQ(one.column_map, reference.column_map) << c.name;
    EXPECT_EQ(one.position_map, reference.position_map) << c.name;
    for (const int threads : {2, 3, 8})
      for (const int batch : {1, 16, n}) {
        SCOPED_TRACE(std::string(c.name) + ", threads = " + std::to_string(threads) +
                     ", batch = " + std::to_string(batch));
        expect_same_bits(one, solve_blocks(*c.a, n, {threads, batch}));
      }
  }
}

// A zero pivot refuses every later equation; a solver never started, too
// many equations and a work array shorter than the row-wise solver's are
// refused.
TEST_F(BlockSolverTest, RefusesWhatTheRowwiseSolverRefuses) {
  const int n = 100;
  const Matrix a = random_matrix(n, 19u);
  BlockSolver solver;
  EXPECT_EQ(solver.take(a.data(), 1), kNumSolveBadCall);
  std::vector<double> work(num_solve_work_size(n));
  EXPECT_EQ(solver.start(n, work.data(), num_solve_work_size(n) - 1, BlockSolverVector::baseline),
            kNumSolveNoWorkSpace);
  EXPECT_EQ(solver.start(0, work.data(), num_solve_work_size(n), BlockSolverVector::baseline), kNumSolveBadCall);
  ASSERT_EQ(solver.start(n, work.data(), num_solve_work_size(n), BlockSolverVector::baseline), kNumSolveDone);
  EXPECT_EQ(solver.take(a.data(), n), kNumSolveDone);
  EXPECT_EQ(solver.take(a.data(), 1), kNumSolveBadCall);

  Matrix zero = a;
  for (int j = 0; j <= n; ++j) at(zero, n, 10, j) = 0.0;
  ASSERT_EQ(solver.start(n, work.data(), num_solve_work_size(n), BlockSolverVector::baseline), kNumSolveDone);
  EXPECT_EQ(solver.take(zero.data(), 70), kNumSolveSingular);
  EXPECT_EQ(solver.eliminated(), 11);
  EXPECT_EQ(solver.take(zero.data() + 70 * (n + 1), 30), kNumSolveSingular);
  EXPECT_EQ(solver.eliminated(), 11);
}

// A system abandoned half-way: the rows taken so far are eliminated by
// flush, the block not yet full among them, and nothing more is taken.
TEST_F(BlockSolverTest, FlushEliminatesTheRowsTakenSoFar) {
  const int n = 100;
  const Matrix a = random_matrix(n, 37u);
  std::vector<double> work(num_solve_work_size(n));
  BlockSolver solver;
  ASSERT_EQ(solver.start(n, work.data(), num_solve_work_size(n), BlockSolverVector::baseline), kNumSolveDone);
  EXPECT_EQ(solver.take(a.data(), 70), kNumSolveDone);
  EXPECT_EQ(solver.eliminated(), 64);
  EXPECT_EQ(solver.flush(), kNumSolveDone);
  EXPECT_EQ(solver.eliminated(), 70);
  EXPECT_EQ(solver.take(a.data() + 70 * (n + 1), 1), kNumSolveBadCall);
}

}  // namespace
