// The block solver of the global system (block_solver.h).
//
// After L equations, the reduced equation of each position i <= L reads
//   y(i) = E(i, 0) y(L+1) + ... + E(i, n-L-1) y(n) + E(i, n-L),
// W = n + 1 - L values, kept row after row in `work` (stride W), the live
// positions L+1..n in order and then the constant: the packed layout of
// num_solve_rowwise.  A block of k new equations s y + s(n+1) = 0 is then
//   1. reduced against the L earlier ones: S = S + A E, A the block's
//      coefficients of positions 1..L (a product of k x L by L x W);
//   2. solved among themselves by Gauss-Jordan, row after row as the
//      row-wise solver does, in halves (below): each of the k rows is
//      pivoted on its largest live coefficient, and becomes the reduced
//      equation P(r) of its pivot in the live slots, zero in every slot
//      that a pivot took ("dead");
//   3. substituted into the earlier ones: E(i, c) = E(i, c) +
//      sum_r E(i, p(r)) P(r, c) over the block's pivots p(r) (a product of
//      L x k by k x W'), each equation rewritten from stride W to
//      W' = W - k with its live slots in the new order of positions;
//   4. appended: P(r) become equations L+1..L+k.
// Within the block the slots keep the order of positions at its start
// (the maps say where each position went); the pivots leave dead slots,
// which a product adds zeros to, and which the rewrite of step 3 drops.
//
// Step 2 in halves: rows r0..r1 are solved by solving the first half, the
// second half reduced against it (a product), solving the second half, and
// the first half rewritten with the second's pivots (a product); a half of
// at most kBaseRows rows goes row by row.  The order of every sum is then
// fixed by the block's size alone.
//
// Products: C = C + A B, each entry c = c + a b for the terms in the order
// of A's columns, no two of them added first; tiles of 6 (2 in the
// baseline) rows by 8 columns of C stay in vector registers while the
// terms go by, in runs of kTermRun terms whose A and B are packed in the
// order the tiles read them and stay in the cache.  A tile's shape
// changes the order of nothing, so every vector variant, and any split of
// the columns or rows among threads, gives the same bits.
//
// Threads: the product of step 1 is split by columns of S, that of step 3
// by slabs of rows of E.  Step 3 rewrites E in place: slab j's new rows
// (stride W') lie at or before its old ones (stride W) and may cover the
// old rows of the slabs before it.  Each slab copies its old rows out
// first and marks them copied; it writes its new rows only once every slab
// whose old rows they cover is marked.  Step 2 runs on the calling thread.
#include "numeric/block_solver.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <memory>
#include <new>

#include "command/parallel.h"
#include "numeric/solver_pivot.h"

namespace {

using Index = std::ptrdiff_t;

constexpr int kBaseRows = 8;
constexpr int kTermRun = 256;
// Columns of S per task of step 1, doubles of a slab's copy in step 3.
constexpr int kColumnsPerTask = 128;
constexpr Index kSlabValues = 16384;
constexpr Index kSlabMaxRows = 256;

// The vectors of the tiles: of two doubles in the baseline (what SSE2
// holds in a register), of four with AVX2 and AVX-512.
typedef double V2 __attribute__((vector_size(16)));
typedef double V4 __attribute__((vector_size(32)));

// The helpers that take and give V4 are always inlined: no call passes
// one, whatever the instructions of the caller.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wpsabi"
#endif

template <typename V>
[[gnu::always_inline]] inline V load(const double* p) {
  V v;
  __builtin_memcpy(&v, p, sizeof v);
  return v;
}
template <typename V>
[[gnu::always_inline]] inline void store(double* p, V v) {
  __builtin_memcpy(p, &v, sizeof v);
}

// C[MR x 8] = C + A B over K terms, A packed as K groups of MR values, B
// as K rows of 8: the 8 columns in two V4 (the AVX2 and AVX-512 tiles) or
// in four V2 (the baseline's), each row's written out so that the
// compiler keeps them all in registers.
template <int MR>
[[gnu::always_inline]] inline void tile(int K, const double* __restrict A, const double* __restrict B, double* C,
                                        Index ldc) {
  V4 c0[MR], c1[MR];
  for (int m = 0; m < MR; ++m) {
    c0[m] = load<V4>(C + m * ldc);
    c1[m] = load<V4>(C + m * ldc + 4);
  }
  for (int k = 0; k < K; ++k) {
    const V4 b0 = load<V4>(B + 8 * k), b1 = load<V4>(B + 8 * k + 4);
    for (int m = 0; m < MR; ++m) {
      const double a = A[MR * k + m];
      const V4 av = {a, a, a, a};
      c0[m] = c0[m] + av * b0;
      c1[m] = c1[m] + av * b1;
    }
  }
  for (int m = 0; m < MR; ++m) {
    store<V4>(C + m * ldc, c0[m]);
    store<V4>(C + m * ldc + 4, c1[m]);
  }
}

template <int MR>
[[gnu::always_inline]] inline void tile_of_pairs(int K, const double* __restrict A, const double* __restrict B,
                                                 double* C, Index ldc) {
  V2 c0[MR], c1[MR], c2[MR], c3[MR];
  for (int m = 0; m < MR; ++m) {
    c0[m] = load<V2>(C + m * ldc);
    c1[m] = load<V2>(C + m * ldc + 2);
    c2[m] = load<V2>(C + m * ldc + 4);
    c3[m] = load<V2>(C + m * ldc + 6);
  }
  for (int k = 0; k < K; ++k) {
    const V2 b0 = load<V2>(B + 8 * k), b1 = load<V2>(B + 8 * k + 2);
    const V2 b2 = load<V2>(B + 8 * k + 4), b3 = load<V2>(B + 8 * k + 6);
    for (int m = 0; m < MR; ++m) {
      const double a = A[MR * k + m];
      const V2 av = {a, a};
      c0[m] = c0[m] + av * b0;
      c1[m] = c1[m] + av * b1;
      c2[m] = c2[m] + av * b2;
      c3[m] = c3[m] + av * b3;
    }
  }
  for (int m = 0; m < MR; ++m) {
    store<V2>(C + m * ldc, c0[m]);
    store<V2>(C + m * ldc + 2, c1[m]);
    store<V2>(C + m * ldc + 4, c2[m]);
    store<V2>(C + m * ldc + 6, c3[m]);
  }
}

// The tile of MR rows in vectors of four (kPairs false) or two doubles.
template <bool kPairs, int MR>
[[gnu::always_inline]] inline void tile_of(int K, const double* A, const double* B, double* C, Index ldc) {
  if constexpr (kPairs)
    tile_of_pairs<MR>(K, A, B, C, ldc);
  else
    tile<MR>(K, A, B, C, ldc);
}

// C[M x N] = C + A[M x K] B[K x N], with packing room for M x
// min(K, kTermRun) values of A and kTermRun x 8 of B.
// Per run of kTermRun terms: A's rows packed tile by tile, and for each 8
// columns B's run packed, so that the tiles read both in the order they
// use them.  Columns past the last 8 go one by one, in the same order of
// terms.
template <bool kPairs, int MR>
[[gnu::always_inline]] inline void product(int M, int N, int K, const double* A, Index lda, const double* B, Index ldb,
                                           double* C, Index ldc, double* pack_a, double* pack_b) {
  // The rows in tiles of MR, the rest in tiles of 4, 2 and 1 (of fewer
  // accumulators, whose chains of sums would make them slower still).
  auto rows_of = [M](int m0) {
    const int left = M - m0;
    return left >= MR ? MR : left >= 4 ? 4 : left >= 2 ? 2 : 1;
  };
  for (int k0 = 0; k0 < K; k0 += kTermRun) {
    const int kc = std::min(kTermRun, K - k0);
    for (int m0 = 0; m0 < M;) {
      const int g = rows_of(m0);
      for (int k = 0; k < kc; ++k)
        for (int m = 0; m < g; ++m) pack_a[m0 * kc + g * k + m] = A[(m0 + m) * lda + k0 + k];
      m0 += g;
    }
    int n0 = 0;
    for (; n0 + 8 <= N; n0 += 8) {
      for (int k = 0; k < kc; ++k) std::memcpy(pack_b + 8 * k, B + (k0 + k) * ldb + n0, 8 * sizeof(double));
      for (int m0 = 0; m0 < M;) {
        const int g = rows_of(m0);
        double* c = C + m0 * ldc + n0;
        const double* a = pack_a + m0 * kc;
        if (g == MR)
          tile_of<kPairs, MR>(kc, a, pack_b, c, ldc);
        else if (g == 4)
          tile_of<kPairs, 4>(kc, a, pack_b, c, ldc);
        else if (g == 2)
          tile_of<kPairs, 2>(kc, a, pack_b, c, ldc);
        else
          tile_of<kPairs, 1>(kc, a, pack_b, c, ldc);
        m0 += g;
      }
    }
    for (int m = 0; m < M && n0 < N; ++m)
      for (int j = n0; j < N; ++j) {
        double c = C[m * ldc + j];
        for (int k = 0; k < kc; ++k) c = c + A[m * lda + k0 + k] * B[(k0 + k) * ldb + j];
        C[m * ldc + j] = c;
      }
  }
}

// The packing room of B's values in a product: kTermRun rows of 8 (that of
// A's, pack_room below).
constexpr Index kPackB = 8 * kTermRun;

// s = s + f e over n values.
[[gnu::always_inline]] inline void add_scaled(double* __restrict s, double f, const double* __restrict e, int n) {
  for (int j = 0; j < n; ++j) s[j] = s[j] + f * e[j];
}

// p = -s / pivot in the live slots, 0 in the dead ones.
[[gnu::always_inline]] inline void reduced_equation(double* s, double pivot, const char* dead, int n) {
  for (int j = 0; j < n; ++j) s[j] = dead[j] ? 0.0 : -s[j] / pivot;
}

struct Kernels {
  void (*product)(int, int, int, const double*, Index, const double*, Index, double*, Index, double*, double*);
  void (*add_scaled)(double*, double, const double*, int);
  void (*reduced_equation)(double*, double, const char*, int);
};

void product_baseline(int M, int N, int K, const double* A, Index lda, const double* B, Index ldb, double* C,
                      Index ldc, double* pack_a, double* pack_b) {
  product<true, 2>(M, N, K, A, lda, B, ldb, C, ldc, pack_a, pack_b);
}
void add_scaled_baseline(double* s, double f, const double* e, int n) { add_scaled(s, f, e, n); }
void reduced_equation_baseline(double* s, double pivot, const char* dead, int n) {
  reduced_equation(s, pivot, dead, n);
}

#if defined(__x86_64__)
[[gnu::target("avx2")]] void product_avx2(int M, int N, int K, const double* A, Index lda, const double* B, Index ldb,
                                          double* C, Index ldc, double* pack_a, double* pack_b) {
  product<false, 6>(M, N, K, A, lda, B, ldb, C, ldc, pack_a, pack_b);
}
[[gnu::target("avx2")]] void add_scaled_avx2(double* s, double f, const double* e, int n) { add_scaled(s, f, e, n); }
[[gnu::target("avx2")]] void reduced_equation_avx2(double* s, double pivot, const char* dead, int n) {
  reduced_equation(s, pivot, dead, n);
}
[[gnu::target("avx512f,avx512dq,avx512vl")]] void product_avx512(int M, int N, int K, const double* A, Index lda,
                                                                 const double* B, Index ldb, double* C, Index ldc,
                                                                 double* pack_a, double* pack_b) {
  product<false, 6>(M, N, K, A, lda, B, ldb, C, ldc, pack_a, pack_b);
}
[[gnu::target("avx512f,avx512dq,avx512vl")]] void add_scaled_avx512(double* s, double f, const double* e, int n) {
  add_scaled(s, f, e, n);
}
[[gnu::target("avx512f,avx512dq,avx512vl")]] void reduced_equation_avx512(double* s, double pivot, const char* dead,
                                                                          int n) {
  reduced_equation(s, pivot, dead, n);
}
#endif

Kernels kernels_of(BlockSolverVector v) {
#if defined(__x86_64__)
  if (v == BlockSolverVector::avx512 && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq") &&
      __builtin_cpu_supports("avx512vl"))
    return {product_avx512, add_scaled_avx512, reduced_equation_avx512};
  if (v != BlockSolverVector::baseline && __builtin_cpu_supports("avx2"))
    return {product_avx2, add_scaled_avx2, reduced_equation_avx2};
#endif
  (void)v;
  return {product_baseline, add_scaled_baseline, reduced_equation_baseline};
}

// Whether a coefficient of magnitude v at `position` is a better pivot than
// the best so far: larger, or as large at a lower position.
bool better_pivot(double v, int position, double best, int best_position) {
  return v > best || (v == best && position < best_position);
}

// Room of doubles that grows as it is asked for and is not filled: its
// pages are touched as the products write them.
struct Room {
  std::unique_ptr<double[]> values;
  std::size_t size = 0;
  // False when there is no room for n.
  bool fit(std::size_t n) {
    if (n <= size) return true;
    try {
      values.reset(new double[n]);
    } catch (const std::bad_alloc&) {
      size = 0;
      return false;
    }
    size = n;
    return true;
  }
  double* data() { return values.get(); }
};

// Each thread's scratch: the packing room of its products and, in step 3,
// a slab's rows and their multipliers.
struct Scratch {
  Room pack_a, pack_b, rows, multipliers;
};

// The calling thread's scratch with room for products of `pack` values of
// A, a slab of `slab` values and `multipliers` multipliers; null when there
// is no room for them.
Scratch* scratch(std::size_t pack, std::size_t slab = 0, std::size_t multipliers = 0) {
  static thread_local Scratch s;
  if (!s.pack_a.fit(pack) || !s.pack_b.fit(static_cast<std::size_t>(kPackB)) || !s.rows.fit(slab) ||
      !s.multipliers.fit(multipliers))
    return nullptr;
  return &s;
}

// The packing room of A's values in a product of m rows and `terms` terms.
std::size_t pack_room(Index m, Index terms) { return static_cast<std::size_t>(m * std::min<Index>(terms, kTermRun)); }

// The block's rows in step 2, with what they need.
struct BlockRows {
  const Kernels& kern;
  double* s;     // rows, stride `stride`
  Index stride;
  int width;     // W: slots 0..W-2 positions, W-1 the constant
  int first;     // L, 0-based position of the block's first pivot
  int n;
  int* position_of_slot;  // 0-based positions
  int* slot_of_position;  // indexed by position - L, positions L..n-1
  int* pivot_slot;
  char* dead;
  int32_t* column_map;
  int32_t* position_map;
  bool& ill_conditioned;
  bool failed = false;
  int failed_row = -1;
  std::vector<double> multipliers;
  Scratch* room = nullptr;  // the calling thread's packing room

  double* row(int r) { return s + r * stride; }

  // Row by row, as num_solve_rowwise takes its equations.
  bool rows_one_by_one(int r0, int r1) {
    for (int r = r0; r < r1; ++r) {
      double* e = row(r);
      for (int q = r0; q < r; ++q) kern.add_scaled(e, e[pivot_slot[q]], row(q), width);
      const int position = first + r;
      const int own = slot_of_position[r];
      int best_slot = own;
      int best_position = position;
      double best = std::fabs(e[own]);
      if (!std::isnan(best))
        for (int c = 0; c + 1 < width; ++c) {
          if (dead[c] || c == own) continue;
          const double v = std::fabs(e[c]);
          if (better_pivot(v, position_of_slot[c], best, best_position)) {
            best = v;
            best_position = position_of_slot[c];
            best_slot = c;
          }
        }
      num_pivot::interchange(position + 1, best_position + 1, column_map, position_map);
      position_of_slot[own] = best_position;
      slot_of_position[best_position - first] = own;
      position_of_slot[best_slot] = position;
      slot_of_position[r] = best_slot;
      const double pivot = e[best_slot];
      if (!num_pivot::mark(pivot, n, position + 1, column_map, position_map, ill_conditioned, failed)) {
        failed_row = r;
        return false;
      }
      dead[best_slot] = 1;
      pivot_slot[r] = best_slot;
      kern.reduced_equation(e, pivot, dead, width);
      for (int q = r0; q < r; ++q) {
        double* earlier = row(q);
        const double u = earlier[best_slot];
        kern.add_scaled(earlier, u, e, width);
        earlier[best_slot] = 0.0;
      }
    }
    return true;
  }

  // Rows [t0, t1) = rows + their coefficients of the pivots of the solved
  // rows [f0, f1) times those rows.
  void reduce(int t0, int t1, int f0, int f1) {
    const int m = t1 - t0, terms = f1 - f0;
    multipliers.resize(static_cast<std::size_t>(m) * terms);
    for (int t = 0; t < m; ++t)
      for (int j = 0; j < terms; ++j) multipliers[t * terms + j] = row(t0 + t)[pivot_slot[f0 + j]];
    kern.product(m, width, terms, multipliers.data(), terms, row(f0), stride, row(t0), stride, room->pack_a.data(),
                 room->pack_b.data());
  }

  bool solve(int r0, int r1) {
    if (r1 - r0 <= kBaseRows) return rows_one_by_one(r0, r1);
    const int half = ((r1 - r0) / 2 + kBaseRows - 1) / kBaseRows * kBaseRows;
    const int mid = r0 + half;
    if (!solve(r0, mid)) return false;
    reduce(mid, r1, r0, mid);
    if (!solve(mid, r1)) return false;
    reduce(r0, mid, mid, r1);
    for (int f = r0; f < mid; ++f)
      for (int j = mid; j < r1; ++j) row(f)[pivot_slot[j]] = 0.0;
    return true;
  }
};

}  // namespace

int BlockSolver::start(int n, double* work, int64_t work_size, BlockSolverVector vector, int block_rows) {
  status_ = kNumSolveBadCall;
  eliminated_ = pending_ = 0;
  if (n < 1 || block_rows < 1 || block_rows > kBlockSolverRows) return kNumSolveBadCall;
  block_rows_ = block_rows;
  if (work == nullptr || work_size < num_solve_work_size(n)) return kNumSolveNoWorkSpace;
  n_ = n;
  work_ = work;
  vector_ = vector;
  ill_conditioned_ = false;
  stride_ = (n + 1 + 7) / 8 * 8;
  try {
    const std::size_t block = static_cast<std::size_t>(block_rows);
    a_.assign(block * (static_cast<std::size_t>(n) + 1), 0.0);
    s_.assign(block * static_cast<std::size_t>(stride_), 0.0);
    column_map_.assign(static_cast<std::size_t>(n) + 1, 0);
    position_map_.assign(static_cast<std::size_t>(n) + 1, 0);
    solution_.assign(static_cast<std::size_t>(n), 0.0);
    position_of_slot_.assign(static_cast<std::size_t>(n) + 1, 0);
    slot_of_position_.assign(static_cast<std::size_t>(n) + 1, 0);
    pivot_slot_.assign(block, 0);
    old_slot_.assign(static_cast<std::size_t>(n) + 1, 0);
    dead_.assign(static_cast<std::size_t>(n) + 1, 0);
  } catch (const std::bad_alloc&) {
    a_ = s_ = solution_ = {};
    return kNumSolveNoWorkSpace;
  }
  num_pivot::reset_maps(n, column_map_.data(), position_map_.data());
  status_ = kNumSolveDone;
  return status_;
}

int BlockSolver::take(const double* rows, int count) {
  if (status_ < 0) return status_;
  if (status_ != kNumSolveDone || count < 0 || eliminated_ + pending_ + count > n_) {
    status_ = kNumSolveBadCall;
    return status_;
  }
  const int n = n_;
  for (int k = 0; k < count; ++k) {
    const int L = eliminated_, width = n + 1 - L;
    const double* row = rows + static_cast<Index>(k) * (n + 1);
    double* a = a_.data() + static_cast<Index>(pending_) * (n + 1);
    double* s = s_.data() + static_cast<Index>(pending_) * stride_;
    // In the positions of the block's start (it starts where L stands).
    for (int i = 0; i < L; ++i) a[i] = row[column_map_[i] - 1];
    for (int c = 0; c + 1 < width; ++c) s[c] = row[column_map_[L + c] - 1];
    s[width - 1] = -row[n];
    ++pending_;
    if (pending_ == block_rows_ || eliminated_ + pending_ == n) {
      status_ = eliminate_block();
      if (status_ < 0 || eliminated_ == n) return status_;
    }
  }
  return status_;
}

int BlockSolver::flush() {
  int status = status_;
  if (status == kNumSolveDone && pending_ > 0) status = eliminate_block();
  // The system is abandoned: no further equation is taken.
  status_ = status < 0 ? status : kNumSolveBadCall;
  return status;
}

int BlockSolver::eliminate_block() {
  const Kernels kern = kernels_of(vector_);
  const int n = n_, L = eliminated_, k = pending_;
  const int width = n + 1 - L, new_width = width - k;
  const Index stride = stride_;
  double* const work = work_;
  pending_ = 0;
  ++block_number_;

  // 1. The block reduced against the equations before it.
  if (L > 0) {
    const double* a = a_.data();
    double* s = s_.data();
    const int tasks = (width + kColumnsPerTask - 1) / kColumnsPerTask;
    std::atomic<bool> no_room{false};
    par_for(tasks, [&](int64_t t) {
      Scratch* room = scratch(pack_room(k, L));
      if (!room) {
        no_room.store(true);
        return;
      }
      const int c0 = static_cast<int>(t) * kColumnsPerTask;
      const int c1 = std::min(width, c0 + kColumnsPerTask);
      kern.product(k, c1 - c0, L, a, n + 1, work + c0, width, s + c0, stride, room->pack_a.data(),
                   room->pack_b.data());
    });
    if (no_room.load()) return kNumSolveNoWorkSpace;
  }

  // 2. The block solved among itself.
  for (int c = 0; c < width; ++c) {
    position_of_slot_[c] = L + c;
    slot_of_position_[c] = c;
    dead_[c] = 0;
  }
  BlockRows block{kern,
                  s_.data(),
                  stride,
                  width,
                  L,
                  n,
                  position_of_slot_.data(),
                  slot_of_position_.data(),
                  pivot_slot_.data(),
                  dead_.data(),
                  column_map_.data(),
                  position_map_.data(),
                  ill_conditioned_,
                  false,
                  -1,
                  {},
                  scratch(pack_room(k, k))};
  if (!block.room) return kNumSolveNoWorkSpace;
  if (!block.solve(0, k)) {
    eliminated_ = L + block.failed_row + 1;
    return kNumSolveSingular;
  }

  // The live slots in the new order of positions, then the constant.
  for (int c = 0; c + 1 < new_width; ++c) old_slot_[c] = slot_of_position_[k + c];
  old_slot_[new_width - 1] = width - 1;
  const int* old_slot = old_slot_.data();
  // The block's equations in the new slots (a_ is free after step 1).
  double* gathered = a_.data();
  for (int r = 0; r < k; ++r) {
    const double* p = s_.data() + r * stride;
    double* g = gathered + static_cast<Index>(r) * new_width;
    for (int c = 0; c < new_width; ++c) g[c] = p[old_slot[c]];
  }

  // 3 and 4. The earlier equations rewritten at the new stride, then the
  // block's appended.
  const Index slab_rows = std::clamp<Index>(kSlabValues / std::max(new_width, 1), 4, kSlabMaxRows);
  const int slabs = L > 0 ? static_cast<int>((L + slab_rows - 1) / slab_rows) : 0;
  std::unique_ptr<std::atomic<uint64_t>[]> copied(new std::atomic<uint64_t>[static_cast<std::size_t>(slabs) + 1]);
  for (int j = 0; j <= slabs; ++j) copied[j].store(0, std::memory_order_relaxed);
  std::atomic<bool> abandoned{false};
  const uint64_t tag = block_number_;
  const int* pivots = pivot_slot_.data();
  // Waits until slabs first..last are copied; false when the step was
  // abandoned.
  auto wait_copied = [&](Index first, Index last) {
    for (Index j = first; j <= last; ++j)
      while (copied[j].load(std::memory_order_acquire) != tag) {
        if (abandoned.load(std::memory_order_relaxed)) return false;
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#endif
      }
    return true;
  };
  // The first slab whose old rows the new rows from row i on cover.
  auto first_covered = [&](Index i) { return std::min<Index>(slabs - 1, (i * new_width / width) / slab_rows); };
  par_for(slabs + 1, [&](int64_t t) {
    const int j = static_cast<int>(t);
    if (j == slabs) {
      if (slabs > 0 && !wait_copied(first_covered(L), slabs - 1)) return;
      std::memcpy(work + static_cast<Index>(L) * new_width, gathered, sizeof(double) * k * new_width);
      return;
    }
    const Index i0 = j * slab_rows, i1 = std::min<Index>(L, i0 + slab_rows), m = i1 - i0;
    Scratch* room = scratch(pack_room(m, k), static_cast<std::size_t>(m * new_width), static_cast<std::size_t>(m * k));
    if (!room) {
      abandoned.store(true);
      return;
    }
    double* rows = room->rows.data();
    double* u = room->multipliers.data();
    for (Index i = 0; i < m; ++i) {
      const double* old = work + (i0 + i) * width;
      for (int r = 0; r < k; ++r) u[i * k + r] = old[pivots[r]];
      double* to = rows + i * new_width;
      for (int c = 0; c < new_width; ++c) to[c] = old[old_slot[c]];
    }
    copied[j].store(tag, std::memory_order_release);
    kern.product(static_cast<int>(m), new_width, k, u, k, gathered, new_width, rows, new_width, room->pack_a.data(),
                 room->pack_b.data());
    if (j > 0 && !wait_copied(first_covered(i0), j - 1)) return;
    std::memcpy(work + i0 * new_width, rows, sizeof(double) * m * new_width);
  });
  if (abandoned.load()) return kNumSolveNoWorkSpace;
  eliminated_ = L + k;
  if (eliminated_ < n) return kNumSolveDone;

  // Equation n: y(i) = E(i, 0) for every position i.
  bool finite = true;
  for (int j = 0; j < n; ++j) {
    const double x = work[position_map_[j] - 1];
    solution_[j] = x;
    finite = finite && std::isfinite(x);
  }
  if (!finite) return kNumSolveNotFinite;
  return ill_conditioned_ ? kNumSolveIllConditioned : kNumSolveDone;
}

void block_solver_add_scaled(double* s, double f, const double* e, int n, BlockSolverVector vector) {
  kernels_of(vector).add_scaled(s, f, e, n);
}
