// Times the dense solvers of the core (the row-wise one and the block
// solver of the global system, on one thread) against LAPACK's dgesv on
// the same dense systems, and prints the ratio of the times per size and
// the block solver's rate (2 n^3 / 3 floating-point operations).
//
// Both timings include handing the system over (the solver takes it row by
// row, dgesv needs a fresh column-major copy since it overwrites it): an
// O(n^2) share of an O(n^3) solve.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "command/parallel.h"
#include "numeric/block_solver.h"
#include "numeric/numeric.h"

extern "C" void dgesv_(const int* n, const int* nrhs, double* a, const int* lda, int* ipiv,
                       double* b, const int* ldb, int* info);

namespace {

// A dense system with entries uniform in [-1, 1]; rows hold a(i,1..n), b(i).
struct DenseSystem {
  int n;
  std::vector<double> rows;  // row-major n x (n + 1)
};

const DenseSystem& dense_system(int n) {
  static std::map<int, DenseSystem> cache;
  auto it = cache.find(n);
  if (it != cache.end()) return it->second;
  std::mt19937_64 gen(20240601u + n);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  DenseSystem s{n, std::vector<double>(static_cast<std::size_t>(n) * (n + 1))};
  for (double& v : s.rows) v = u(gen);
  return cache.emplace(n, std::move(s)).first->second;
}

std::map<int, std::vector<double>> g_rowwise_x, g_block_x, g_lapack_x;

void BM_RowwiseSolve(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const DenseSystem& s = dense_system(n);
  const int64_t m = num_solve_work_size(n);
  std::vector<double> work(m), row(n + 1), scratch(n + 1);
  std::vector<int32_t> cmap(n + 1), pmap(n + 1);
  for (auto _ : state) {
    int status = kNumSolveDone;
    for (int i = 1; i <= n; ++i) {
      const double* src = s.rows.data() + static_cast<std::size_t>(i - 1) * (n + 1);
      std::copy(src, src + n + 1, row.begin());
      status = num_solve_rowwise(work.data(), m, n, row.data(), i, cmap.data(), scratch.data(),
                                 pmap.data());
    }
    if (status != kNumSolveDone) state.SkipWithError("the solver failed");
    benchmark::DoNotOptimize(row.data());
  }
  g_rowwise_x[n].assign(row.begin(), row.begin() + n);
}

// The block solver fed rows in batches of 64, as the assembly feeds it,
// on one thread (--threads N: on N).
int g_threads = 1;

void BM_BlockSolve(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const DenseSystem& s = dense_system(n);
  std::vector<double> work(num_solve_work_size(n));
  BlockSolver solver;
  par_thread_count_set(g_threads);
  for (auto _ : state) {
    int status = solver.start(n, work.data(), static_cast<int64_t>(work.size()), BlockSolverVector::avx512);
    for (int first = 0; first < n && status == kNumSolveDone; first += 64)
      status = solver.take(s.rows.data() + static_cast<std::size_t>(first) * (n + 1), std::min(64, n - first));
    if (status != kNumSolveDone) state.SkipWithError("the solver failed");
    benchmark::DoNotOptimize(solver.solution());
  }
  g_block_x[n].assign(solver.solution(), solver.solution() + n);
  state.counters["GFlop/s"] =
      benchmark::Counter(2.0 * n * n * double(n) / 3.0, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_LapackDgesv(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const DenseSystem& s = dense_system(n);
  std::vector<double> a(static_cast<std::size_t>(n) * n), b(n);
  std::vector<int> ipiv(n);
  for (auto _ : state) {
    for (int i = 0; i < n; ++i) {
      const double* src = s.rows.data() + static_cast<std::size_t>(i) * (n + 1);
      for (int j = 0; j < n; ++j) a[static_cast<std::size_t>(j) * n + i] = src[j];
      b[i] = src[n];
    }
    const int nrhs = 1;
    int info = 0;
    dgesv_(&n, &nrhs, a.data(), &n, ipiv.data(), b.data(), &n, &info);
    if (info != 0) state.SkipWithError("dgesv failed");
    benchmark::DoNotOptimize(b.data());
  }
  g_lapack_x[n] = b;
}

// The console report, and the mean real time of every run kept by name.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs)
      if (!r.error_occurred) times[r.benchmark_name()] = r.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> times;
};

constexpr int kSizes[] = {500, 1001, 1251, 2500};

}  // namespace

BENCHMARK(BM_RowwiseSolve)->Arg(500)->Arg(1001)->Arg(1251)->Arg(2500)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BlockSolve)->Arg(500)->Arg(1001)->Arg(1251)->Arg(2500)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LapackDgesv)->Arg(500)->Arg(1001)->Arg(1251)->Arg(2500)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
  for (int i = 1; i + 1 < argc; ++i)
    if (std::string(argv[i]) == "--threads") {
      g_threads = std::max(1, std::atoi(argv[i + 1]));
      for (int j = i; j + 2 <= argc; ++j) argv[j] = argv[j + 2];
      argc -= 2;
      break;
    }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  for (const char* name : {"BM_RowwiseSolve", "BM_BlockSolve"}) {
    const bool block = std::string(name) == "BM_BlockSolve";
    std::printf("\n%s time / LAPACK dgesv time (same system, real time):\n",
                block ? "block solver" : "row-wise solver");
    for (int n : kSizes) {
      const std::string suffix = "/" + std::to_string(n) + "/real_time";
      auto a = reporter.times.find(name + suffix);
      auto b = reporter.times.find("BM_LapackDgesv" + suffix);
      if (a == reporter.times.end() || b == reporter.times.end() || b->second <= 0) continue;
      double diff = 0, scale = 0;
      const std::vector<double>& x = block ? g_block_x[n] : g_rowwise_x[n];
      const std::vector<double>& y = g_lapack_x[n];
      for (std::size_t i = 0; i < x.size() && i < y.size(); ++i) {
        diff = std::max(diff, std::fabs(x[i] - y[i]));
        scale = std::max(scale, std::fabs(y[i]));
      }
      std::printf("  n = %4d: %8.2f ms / %8.2f ms = %6.2f   (solutions differ by %.1e relative)\n", n,
                  a->second, b->second, a->second / b->second, scale > 0 ? diff / scale : diff);
    }
  }
  return 0;
}
