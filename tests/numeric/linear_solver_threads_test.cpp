// The solver fed in batches, eliminating on the thread pool: the solution,
// the maps and the status are those of the row-wise solver on one thread,
// bit for bit, on any number of threads and any batch sizes, also where
// pivots tie, a pivot is small or zero, or values are not finite.
#include <gtest/gtest.h>

#include <sched.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "command/parallel.h"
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
  par_thread_count_set(1);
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

// Fed in batches of `batch` rows on `threads` threads; work_size < 0: the
// size the row-wise solver needs (the batched one then takes storage of
// its own), else that many entries.
Outcome solve_batched(const Matrix& a, int n, int threads, int batch, int64_t work_size = -1) {
  par_thread_count_set(threads);
  std::vector<double> work(work_size < 0 ? num_solve_work_size(n) : work_size), scratch(n + 1);
  Matrix rows = a;
  Outcome o;
  o.column_map.assign(n + 1, 0);
  o.position_map.assign(n + 1, 0);
  int first = 1;
  double* last = nullptr;
  while (first <= n) {
    const int count = std::min(batch, n + 1 - first);
    double* block = rows.data() + static_cast<std::ptrdiff_t>(first - 1) * (n + 1);
    int taken = 0;
    o.status = num_solve_rows(work.data(), static_cast<int64_t>(work.size()), n, block, first, count,
                              o.column_map.data(), scratch.data(), o.position_map.data(), taken);
    o.rows_taken = first + taken - 1;
    last = block + static_cast<std::ptrdiff_t>(std::max(taken - 1, 0)) * (n + 1);
    if (o.status < 0 || taken != count) break;
    first += count;
  }
  par_thread_count_set(0);
  o.solution.assign(last, last + n);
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

Matrix random_matrix(int n, unsigned seed) {
  std::mt19937_64 gen(seed);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  Matrix a(static_cast<std::size_t>(n) * (n + 1));
  for (double& v : a) v = u(gen);
  return a;
}

double& at(Matrix& a, int n, int i, int j) { return a[static_cast<std::size_t>(i) * (n + 1) + j]; }

class BatchedSolver : public ::testing::Test {
 protected:
  void TearDown() override { par_thread_count_set(0); }
};

// Random systems of sizes below, at and beyond a few chunks of columns,
// fed in batches of several sizes on 1, 2, 3 and 8 threads.
TEST_F(BatchedSolver, SolutionIsTheRowwiseOneBitForBitOnAnyNumberOfThreads) {
  struct Case {
    int n;
    int batch;
  };
  const Case cases[] = {{1, 1}, {7, 3}, {31, 5}, {33, 64}, {64, 1}, {97, 17}, {250, 64}, {613, 100}};
  for (const Case& c : cases) {
    const Matrix a = random_matrix(c.n, 31u * c.n + 7u);
    const Outcome reference = solve_rowwise(a, c.n);
    ASSERT_EQ(reference.status, kNumSolveDone);
    for (int threads : {1, 2, 3, 8}) {
      SCOPED_TRACE("n = " + std::to_string(c.n) + ", threads = " + std::to_string(threads));
      expect_same_bits(reference, solve_batched(a, c.n, threads, c.batch));
    }
  }
}

// A system whose diagonal dominates, as the model's systems mostly are:
// equation L pivots on unknown L, so the chunks of columns empty in their
// order and the threads' shares of them move along as they do; a few rows
// whose largest coefficient lies far off the diagonal pivot across chunks.
TEST_F(BatchedSolver, DiagonallyDominantSystemsAsOnOneThread) {
  for (const int n : {150, 700}) {
    Matrix a = random_matrix(n, 23u + n);
    for (int i = 0; i < n; ++i) at(a, n, i, i) += (i % 97 == 5 ? 0.0 : 2.0 * n);
    for (int i = 5; i < n; i += 97) at(a, n, i, n - 1 - i % 40) += 3.0 * n;
    const Outcome reference = solve_rowwise(a, n);
    ASSERT_EQ(reference.status, kNumSolveDone);
    for (int threads : {2, 5, 8}) {
      SCOPED_TRACE("n = " + std::to_string(n) + ", threads = " + std::to_string(threads));
      expect_same_bits(reference, solve_batched(a, n, threads, 64));
    }
  }
}

// Eight threads on one core, as on a machine whose other work holds most
// of the threads back at any moment: each step goes on with the threads
// that run (a thread whose units nobody takes would hold every step for a
// time slice of the machine), with the bits of one thread.
TEST_F(BatchedSolver, EightThreadsSharingOneCoreAsOnOneThread) {
  cpu_set_t before;
  CPU_ZERO(&before);
  ASSERT_EQ(sched_getaffinity(0, sizeof before, &before), 0);
  int cpu = 0;
  while (cpu < CPU_SETSIZE && !CPU_ISSET(cpu, &before)) ++cpu;
  ASSERT_LT(cpu, CPU_SETSIZE);
  const int n = 300;
  const Matrix a = random_matrix(n, 29u);
  const Outcome reference = solve_rowwise(a, n);
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(cpu, &one);
  // The pool's threads, where this process starts them now, keep this mask.
  ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
  const Outcome shared = solve_batched(a, n, 8, 100);
  sched_setaffinity(0, sizeof before, &before);
  expect_same_bits(reference, shared);
}

// Coefficients of equal magnitude in every column: every pivot search ties,
// and the lowest position must win as on one thread.  A tiny but nonzero
// pivot is ill-conditioned; an exactly zero one ends the system at its row.
TEST_F(BatchedSolver, TiesSmallAndZeroPivotsAsOnOneThread) {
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
    for (int threads : {2, 3, 8})
      for (int batch : {1, 16, n}) {
        SCOPED_TRACE(std::string(c.name) + ", threads = " + std::to_string(threads) +
                     ", batch = " + std::to_string(batch));
        expect_same_bits(reference, solve_batched(*c.a, n, threads, batch));
      }
  }
}

// A work array large enough for the chunked storage is used in place; a
// shorter one (but long enough for the packed storage) makes the solver
// take its own; shorter still is refused as the row-wise solver refuses it.
TEST_F(BatchedSolver, WorkArrayOfEitherSizeAndTooShort) {
  const int n = 200;
  const Matrix a = random_matrix(n, 19u);
  const Outcome reference = solve_rowwise(a, n);
  expect_same_bits(reference, solve_batched(a, n, 4, 50, int64_t{n} * (n + 64)));
  expect_same_bits(reference, solve_batched(a, n, 4, 50, num_solve_work_size(n)));
  std::vector<double> work(num_solve_work_size(n) - 1), rows(a), scratch(n + 1);
  std::vector<int32_t> cmap(n + 1), pmap(n + 1);
  int taken = -1;
  par_thread_count_set(4);
  EXPECT_EQ(num_solve_rows(work.data(), static_cast<int64_t>(work.size()), n, rows.data(), 1, n, cmap.data(),
                           scratch.data(), pmap.data(), taken),
            kNumSolveNoWorkSpace);
  EXPECT_EQ(taken, 0);
  // Rows out of order are refused.
  work.resize(num_solve_work_size(n));
  EXPECT_EQ(num_solve_rows(work.data(), static_cast<int64_t>(work.size()), n, rows.data(), 1, 10, cmap.data(),
                           scratch.data(), pmap.data(), taken),
            kNumSolveDone);
  EXPECT_EQ(num_solve_rows(work.data(), static_cast<int64_t>(work.size()), n, rows.data(), 12, 10, cmap.data(),
                           scratch.data(), pmap.data(), taken),
            kNumSolveBadCall);
}

}  // namespace
