// The row-wise solver fed in batches, eliminating on the thread pool.
//
// The arithmetic is that of num_solve_rowwise, value for value: equation L
// is reduced against the earlier ones in their order, pivoted on its
// largest remaining coefficient (the lowest position on ties), and y(L) is
// substituted out of every earlier equation.  Only the storage and who does
// the work differ, so the solution is the same bits on any number of
// threads.
//
// Storage: the unknowns (and the known value, column n) are dealt out in
// chunks of kChunk columns; chunk q holds, for each of its columns, the
// coefficient of every earlier equation (row i at q * n * kChunk +
// (i - 1) * kChunk).  A column keeps its chunk for the whole system; when
// one is pivoted out its slot becomes a hole, which the chunk fills with
// its topmost column, so the live columns stay packed at the chunk's start.
//
// Step L of a batch is a unit per chunk that still holds columns (one
// whose columns have all been pivoted out has no more units): substitute
// y(L-1) (pivot of the step before) out of the chunk's columns of
// equations 1..L-2, store the chunk's part of equation L-1, reduce
// equation L on the chunk's columns, and offer the chunk's largest
// coefficient.  Each unit writes only its own
// chunk, and reads of other chunks touch only the column pivoted last,
// which nobody writes in that step.  Each thread folds the offers of the
// units it ran into one of its own (the largest coefficient, the lowest
// position on ties, whatever the order), and the thread that finishes a
// step's last unit chooses the pivot from those and opens the next step.
//
// Who runs a unit: the chunks are dealt out to the threads in runs of
// about equal live columns (share_chunks), so that a chunk's storage stays
// in one thread's cache.  A thread runs its own units of the step, then,
// while the step waits, those that their owners have not begun after a
// while: on a machine whose other work deschedules a thread, the step goes
// on without it, and a pass on fewer threads than asked (or on one) ends
// as well.  A thread that has waited longer sleeps, leaving its core to
// the threads the step waits for.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "command/parallel.h"
#include "numeric/numeric.h"
#include "numeric/solver_pivot.h"

namespace {

constexpr int kChunk = 32;
// Pauses a thread waits for a step before it takes others' units, and
// before it sleeps.
constexpr int kSpinsBeforeHelp = 512;
constexpr int kSpinsBeforeSleep = 4096;

struct alignas(64) Chunk {
  int cols[kChunk];      // the unknown (0-based; n: the known value) in each slot, -1 a hole
  double s[kChunk];      // the reduced equation of the latest step in each slot
  int used = 0;          // slots 0..used-1 may hold columns
  int frozen = -1;       // the slot pivoted at the step before (read by every unit, written by none)
  double best = 0.0;     // the offer: largest |s| over the live unknowns
  int best_position = 0; // its position (0: none)
  // The offer's column in equations 1..L-1, by the parity of step L: read
  // by every unit of the next step when it is the pivot.
  std::vector<double> offer_column[2];
};

// The best offer of the units one participant ran in a step (tagged with
// the step), so that the pivot is chosen from one line per participant.
struct alignas(64) Offer {
  int step = 0;
  double best = -1.0;
  int position = 0;  // 0: none
};

struct Pivot {
  int chunk = 0, slot = 0;
  double value = 0.0;
  const double* column = nullptr;  // its column gathered (a chunk's offer), or null
};

struct RowsState {
  int n = 0;
  int last_row = 0;
  bool failed = false;
  bool ill_conditioned = false;
  bool chunked = false;  // the chunked storage; else num_solve_rowwise
  int chunks = 0;
  double* store = nullptr;
  std::vector<double> own_store;
  std::vector<Chunk> chunk;
  std::vector<std::pair<int, int>> slot_of;  // unknown -> (chunk, slot)
  Pivot pending;                             // pivot of the last step taken
  // The batch of one pass.
  const double* rows = nullptr;
  int first = 0, count = 0;
  int32_t* column_map = nullptr;
  int32_t* position_map = nullptr;
  // Per chunk: the last step claimed (a cache line each, as the counters
  // below, so that claims and the waits do not slow each other).
  struct alignas(64) Claim {
    std::atomic<int> step{0};
  };
  std::unique_ptr<Claim[]> claimed;
  alignas(64) std::atomic<int> opened{0};        // the step whose units may be claimed
  alignas(64) std::atomic<int64_t> finished{0};  // units finished in this pass
  // Units of the pass up to the open step's last: a chunk whose columns
  // have all been pivoted out has no more units.
  alignas(64) std::atomic<int64_t> target{0};
  alignas(64) std::atomic<bool> stop{false};
  int status = kNumSolveDone;
  int taken = 0;
  uint64_t pass = 0;  // passes run, for the threads' gathered columns
  // The chunks each participant claims first in the open step: those of
  // bound[p] .. bound[p + 1] - 1, set with the step (a thread late for its
  // step may still read them, and then finds nothing to claim).
  int participants = 1;
  std::unique_ptr<std::atomic<int>[]> bound;
  std::vector<int> used;  // each chunk's used slots after its latest unit
  std::vector<Offer> offers;  // one per participant
};

RowsState g_rows;

// Whether a coefficient of magnitude v at `position` is a better pivot
// than the best so far (`best` at `best_position`): larger, or as large at
// a lower position.  The best of many offers is the same in any order.
bool better_pivot(double v, int position, double best, int best_position) {
  return v > best || (v == best && position < best_position);
}

double* chunk_data(RowsState& st, int q) { return st.store + static_cast<std::ptrdiff_t>(q) * st.n * kChunk; }

typedef double Pair __attribute__((vector_size(16)));

Pair load_pair(const double* a) {
  Pair v;
  __builtin_memcpy(&v, a, sizeof v);
  return v;
}
void store_pair(double* a, Pair v) { __builtin_memcpy(a, &v, sizeof v); }

// Eight columns of equations 1..rows (stride kChunk from d): e = e + u(i) p,
// then t += f(i) e, in the order of num_solve_rowwise for each column.
void substitute_and_reduce8(double* d, std::size_t rows, const double* u, const double* f, const double* p,
                            double* t) {
  const Pair p0 = load_pair(p), p1 = load_pair(p + 2), p2 = load_pair(p + 4), p3 = load_pair(p + 6);
  Pair t0 = load_pair(t), t1 = load_pair(t + 2), t2 = load_pair(t + 4), t3 = load_pair(t + 6);
  for (std::size_t i = 0; i < rows; ++i) {
    double* e = d + i * kChunk;
    const Pair ui = {u[i], u[i]};
    const Pair fi = {f[i], f[i]};
    const Pair v0 = load_pair(e) + ui * p0;
    const Pair v1 = load_pair(e + 2) + ui * p1;
    const Pair v2 = load_pair(e + 4) + ui * p2;
    const Pair v3 = load_pair(e + 6) + ui * p3;
    store_pair(e, v0);
    store_pair(e + 2, v1);
    store_pair(e + 4, v2);
    store_pair(e + 6, v3);
    t0 = t0 + fi * v0;
    t1 = t1 + fi * v1;
    t2 = t2 + fi * v2;
    t3 = t3 + fi * v3;
  }
  store_pair(t, t0);
  store_pair(t + 2, t1);
  store_pair(t + 4, t2);
  store_pair(t + 6, t3);
}

// The same for two columns.
void substitute_and_reduce2(double* d, std::size_t rows, const double* u, const double* f, const double* p,
                            double* t) {
  const Pair p0 = load_pair(p);
  Pair t0 = load_pair(t);
  for (std::size_t i = 0; i < rows; ++i) {
    double* e = d + i * kChunk;
    const Pair ui = {u[i], u[i]};
    const Pair fi = {f[i], f[i]};
    const Pair v0 = load_pair(e) + ui * p0;
    store_pair(e, v0);
    t0 = t0 + fi * v0;
  }
  store_pair(t, t0);
}

void substitute_and_reduce_one(double* d, std::size_t rows, const double* u, const double* f, double p, double& t) {
  double acc = t;
  for (std::size_t i = 0; i < rows; ++i) {
    const double v = d[i * kChunk] + u[i] * p;
    d[i * kChunk] = v;
    acc = acc + f[i] * v;
  }
  t = acc;
}

// Unit (L, q): see the head of the file.
void run_unit(RowsState& st, int L, int q) {
  Chunk& ch = st.chunk[static_cast<std::size_t>(q)];
  const int n = st.n;
  const double* raw = st.rows + static_cast<std::ptrdiff_t>(L - st.first) * (n + 1);
  double* const d = chunk_data(st, q);
  const int32_t* column_map = st.column_map;
  int moves[kChunk][2];
  int move_count = 0;
  if (L >= 2) {
    if (ch.frozen >= 0) ch.cols[ch.frozen] = -1;
    ch.frozen = st.pending.chunk == q ? st.pending.slot : -1;
    // Fill holes with the topmost movable columns.
    while (true) {
      while (ch.used > 0 && ch.cols[ch.used - 1] < 0) --ch.used;
      int h = 0;
      while (h < ch.used && ch.cols[h] >= 0) ++h;
      if (h >= ch.used) break;
      int t = ch.used - 1;
      while (t > h && (t == ch.frozen || ch.cols[t] < 0)) --t;
      if (t <= h) break;
      ch.cols[h] = ch.cols[t];
      ch.s[h] = ch.s[t];
      ch.cols[t] = -1;
      st.slot_of[static_cast<std::size_t>(ch.cols[h])] = {q, h};
      moves[move_count][0] = h;
      moves[move_count][1] = t;
      ++move_count;
    }
  }
  // Runs of live slots.
  int runs[kChunk][2];
  int run_count = 0;
  for (int k = 0; k < ch.used;) {
    if (ch.cols[k] < 0 || k == ch.frozen) {
      ++k;
      continue;
    }
    int e = k;
    while (e < ch.used && ch.cols[e] >= 0 && e != ch.frozen) ++e;
    runs[run_count][0] = k;
    runs[run_count][1] = e;
    ++run_count;
    k = e;
  }
  double t[kChunk];
  for (int r = 0; r < run_count; ++r)
    for (int k = runs[r][0]; k < runs[r][1]; ++k) {
      const int c = ch.cols[k];
      t[k] = c == n ? -raw[n] : raw[c];
    }
  if (L >= 2) {
    const Pivot& pv = st.pending;
    const double pivot = pv.value;
    double* __restrict p = d + static_cast<std::ptrdiff_t>(L - 2) * kChunk;
    for (int r = 0; r < run_count; ++r)
      for (int k = runs[r][0]; k < runs[r][1]; ++k) p[k] = -ch.s[k] / pivot;
    const double* u_column = chunk_data(st, pv.chunk) + pv.slot;
    for (int m = 0; m < move_count; ++m)
      for (int i = 1; i <= L - 2; ++i) {
        double* e = d + static_cast<std::ptrdiff_t>(i - 1) * kChunk;
        e[moves[m][0]] = e[moves[m][1]];
      }
    // The pivoted column and the equation's coefficients of the pivoted
    // unknowns, gathered once per thread and step.
    thread_local std::vector<double> u, coefficient;
    thread_local uint64_t gathered = 0;
    const std::size_t rows = static_cast<std::size_t>(std::max(L - 2, 0));
    const uint64_t tag = (st.pass << 32) | static_cast<uint32_t>(L);
    if (gathered != tag) {
      if (u.size() < rows) {
        u.resize(static_cast<std::size_t>(n));
        coefficient.resize(static_cast<std::size_t>(n));
      }
      if (pv.column)
        std::copy_n(pv.column, rows, u.begin());
      else
        for (std::size_t i = 0; i < rows; ++i) u[i] = u_column[static_cast<std::ptrdiff_t>(i) * kChunk];
      for (std::size_t i = 0; i < rows; ++i) coefficient[i] = raw[column_map[i] - 1];
      gathered = tag;
    }
    for (int r = 0; r < run_count; ++r) {
      int k = runs[r][0];
      const int b = runs[r][1];
      for (; k + 8 <= b; k += 8) substitute_and_reduce8(d + k, rows, u.data(), coefficient.data(), p + k, t + k);
      for (; k + 2 <= b; k += 2) substitute_and_reduce2(d + k, rows, u.data(), coefficient.data(), p + k, t + k);
      if (k < b) substitute_and_reduce_one(d + k, rows, u.data(), coefficient.data(), p[k], t[k]);
    }
    const double f = raw[column_map[L - 2] - 1];
    for (int r = 0; r < run_count; ++r)
      for (int k = runs[r][0]; k < runs[r][1]; ++k) t[k] += f * p[k];
  }
  ch.best = -1.0;
  ch.best_position = 0;
  int best_slot = -1;
  const int32_t* position_map = st.position_map;
  for (int r = 0; r < run_count; ++r)
    for (int k = runs[r][0]; k < runs[r][1]; ++k) {
      ch.s[k] = t[k];
      const int c = ch.cols[k];
      if (c == n) continue;
      const double v = std::fabs(t[k]);
      if (std::isnan(v)) continue;
      const int position = position_map[c];
      if (better_pivot(v, position, ch.best, ch.best_position)) {
        ch.best = v;
        ch.best_position = position;
        best_slot = k;
      }
    }
  if (best_slot >= 0) {
    double* column = ch.offer_column[L % 2].data();
    for (int i = 1; i <= L - 1; ++i) column[i - 1] = d[static_cast<std::ptrdiff_t>(i - 1) * kChunk + best_slot];
  }
}

// Chunks that still hold columns (the known value's always does).
int live_chunks(const RowsState& st) {
  int live = 0;
  for (const int u : st.used) live += u > 0 ? 1 : 0;
  return live;
}

// The chunks dealt out to the participants in runs of about equal live
// columns, in chunk order, so that a chunk stays with one thread (and in
// its cache) while the columns of the chunks before it are pivoted out.
void share_chunks(RowsState& st) {
  const int p_count = st.participants;
  int64_t total = 0;
  for (const int u : st.used) total += u;
  int p = 1;
  int64_t before = 0;  // live columns of the chunks before q
  for (int q = 0; q < st.chunks && p < p_count; ++q) {
    while (p < p_count && before * p_count >= total * p) st.bound[p++].store(q, std::memory_order_relaxed);
    before += st.used[static_cast<std::size_t>(q)];
  }
  while (p < p_count) st.bound[p++].store(st.chunks, std::memory_order_relaxed);
}

// After every unit of step L: the pivot, as num_solve_rowwise chooses it.
// False when the step ends the system (a zero pivot).
bool choose_pivot(RowsState& st, int L) {
  const int n = st.n;
  int32_t* column_map = st.column_map;
  int32_t* position_map = st.position_map;
  auto s_of = [&st](int unknown) {
    const auto [q, k] = st.slot_of[static_cast<std::size_t>(unknown)];
    return st.chunk[static_cast<std::size_t>(q)].s[k];
  };
  int f = L;
  const double at_l = std::fabs(s_of(column_map[L - 1] - 1));
  if (!std::isnan(at_l)) {
    double best = at_l;
    for (int p = 0; p < st.participants; ++p) {
      const Offer& o = st.offers[static_cast<std::size_t>(p)];
      if (o.step != L || o.position == 0) continue;
      if (better_pivot(o.best, o.position, best, f)) {
        best = o.best;
        f = o.position;
      }
    }
  }
  num_pivot::interchange(L, f, column_map, position_map);
  const int pivot_unknown = column_map[L - 1] - 1;
  const double pivot = s_of(pivot_unknown);
  if (!num_pivot::mark(pivot, n, L, column_map, position_map, st.ill_conditioned, st.failed)) return false;
  const auto [q, k] = st.slot_of[static_cast<std::size_t>(pivot_unknown)];
  const Chunk& ch = st.chunk[static_cast<std::size_t>(q)];
  const bool offered = ch.best_position == f;
  st.pending = Pivot{q, k, pivot, offered ? ch.offer_column[L % 2].data() : nullptr};
  share_chunks(st);
  return true;
}

// Unit (L, q) when nobody has claimed it yet, with its offer; the step's
// last unit chooses the pivot and opens the next step.
bool try_unit(RowsState& st, int L, int q, int participant) {
  std::atomic<int>& claim = st.claimed[static_cast<std::size_t>(q)].step;
  int expected = L - 1;
  if (claim.load(std::memory_order_relaxed) != expected ||
      !claim.compare_exchange_strong(expected, L, std::memory_order_acq_rel))
    return false;
  try {
    run_unit(st, L, q);
  } catch (...) {
    // No storage for the unit's gathered columns: the pass ends, and the
    // other threads with it.
    st.stop.store(true, std::memory_order_release);
    st.opened.store(L + 1, std::memory_order_release);
    st.opened.notify_all();
    throw;
  }
  const Chunk& ch = st.chunk[static_cast<std::size_t>(q)];
  st.used[static_cast<std::size_t>(q)] = ch.used;
  // Its last column pivoted out: the chunk has no more units.
  if (ch.used == 0) claim.store(std::numeric_limits<int>::min(), std::memory_order_relaxed);
  Offer& o = st.offers[static_cast<std::size_t>(participant)];
  if (o.step != L) o = Offer{L, -1.0, 0};
  if (ch.best_position != 0 && better_pivot(ch.best, ch.best_position, o.best, o.position)) {
    o.best = ch.best;
    o.position = ch.best_position;
  }
  const int64_t done = st.finished.fetch_add(1, std::memory_order_acq_rel) + 1;
  if (done == st.target.load(std::memory_order_relaxed)) {
    // The step's last unit: the pivot, then the next step.
    const bool go_on = choose_pivot(st, L);
    st.target.store(done + live_chunks(st), std::memory_order_relaxed);
    st.taken = L - st.first + 1;
    if (!go_on) {
      st.status = kNumSolveSingular;
      st.stop.store(true, std::memory_order_release);
    }
    st.opened.store(L + 1, std::memory_order_release);
    st.opened.notify_all();
  }
  return true;
}

// One thread's part of a pass, until the batch is done: in each step its
// own chunks, then, while the step waits, the units of others that their
// owners have not begun after a while (an owner descheduled, or behind),
// then asleep, so that a waiting thread leaves its core to the ones the
// step waits for.
void take_part(RowsState& st, int participant) {
  const int end = st.first + st.count;
  while (true) {
    const int L = st.opened.load(std::memory_order_acquire);
    if (L >= end || st.stop.load(std::memory_order_acquire)) return;
    const int own = st.bound[participant].load(std::memory_order_relaxed);
    const int own_end = std::max(own, st.bound[participant + 1].load(std::memory_order_relaxed));
    for (int q = own; q < own_end; ++q) try_unit(st, L, q, participant);
    for (int spins = 1; st.opened.load(std::memory_order_acquire) == L; ++spins) {
      if (spins % kSpinsBeforeHelp == 0)
        for (int j = 0; j < st.chunks; ++j) try_unit(st, L, (own_end + j) % st.chunks, participant);
      if (spins >= kSpinsBeforeSleep) {
        st.opened.wait(L, std::memory_order_acquire);
        break;
      }
#if defined(__x86_64__) || defined(__i386__)
      __builtin_ia32_pause();
#endif
    }
  }
}

bool start_chunked(RowsState& st, double* work, int64_t work_size, int n) {
  st.chunks = (n + 1 + kChunk - 1) / kChunk;
  if (par_thread_count() < 2 || st.chunks < 2) return false;
  const int64_t need = static_cast<int64_t>(st.chunks) * kChunk * n;
  try {
    if (need <= work_size) {
      st.store = work;
    } else {
      if (static_cast<int64_t>(st.own_store.size()) < need) {
        std::vector<double>().swap(st.own_store);
        st.own_store.resize(static_cast<std::size_t>(need));
      }
      st.store = st.own_store.data();
    }
    st.chunk.assign(static_cast<std::size_t>(st.chunks), Chunk{});
    for (Chunk& ch : st.chunk)
      for (std::vector<double>& column : ch.offer_column) column.resize(static_cast<std::size_t>(n));
    st.slot_of.assign(static_cast<std::size_t>(n) + 1, {0, 0});
    st.claimed.reset(new RowsState::Claim[static_cast<std::size_t>(st.chunks)]);
    st.used.assign(static_cast<std::size_t>(st.chunks), 0);
    st.offers.assign(static_cast<std::size_t>(kParMaxThreads), Offer{});
    st.bound.reset(new std::atomic<int>[static_cast<std::size_t>(kParMaxThreads) + 1]);
  } catch (const std::bad_alloc&) {
    // No room for the chunked storage: the packed one, on one thread.
    std::vector<double>().swap(st.own_store);
    return false;
  }
  for (int q = 0; q < st.chunks; ++q) {
    Chunk& ch = st.chunk[static_cast<std::size_t>(q)];
    for (int k = 0; k < kChunk; ++k) {
      const int c = q * kChunk + k;
      ch.cols[k] = c <= n ? c : -1;
      if (c <= n) st.slot_of[static_cast<std::size_t>(c)] = {q, k};
    }
    ch.used = std::min(kChunk, n + 1 - q * kChunk);
  }
  return true;
}

// After step n: y(n) out of the known values, and the solution.
int finish_chunked(RowsState& st, double* solution) {
  const int n = st.n;
  const Pivot& pv = st.pending;
  const auto [qc, kc] = st.slot_of[static_cast<std::size_t>(n)];
  Chunk& ch = st.chunk[static_cast<std::size_t>(qc)];
  const double p = -ch.s[kc] / pv.value;
  double* known = chunk_data(st, qc) + kc;
  const double* u_column = chunk_data(st, pv.chunk) + pv.slot;
  for (int i = 1; i <= n - 1; ++i) {
    double& e = known[static_cast<std::ptrdiff_t>(i - 1) * kChunk];
    e = e + u_column[static_cast<std::ptrdiff_t>(i - 1) * kChunk] * p;
  }
  bool finite = true;
  for (int j = 1; j <= n; ++j) {
    const int position = st.position_map[j - 1];
    const double x = position == n ? p : known[static_cast<std::ptrdiff_t>(position - 1) * kChunk];
    solution[j - 1] = x;
    finite = finite && std::isfinite(x);
  }
  st.last_row = 0;
  if (!finite) return kNumSolveNotFinite;
  if (st.ill_conditioned) return kNumSolveIllConditioned;
  return kNumSolveDone;
}

}  // namespace

int num_solve_rows(double* work, int64_t work_size, int n, double* rows, int first_row, int count,
                   int32_t* column_map, double* scratch, int32_t* position_map, int& taken) {
  RowsState& st = g_rows;
  taken = 0;
  if (count < 1) return kNumSolveBadCall;
  if (first_row == 1) {
    st.last_row = 0;
    if (n < 1) return kNumSolveBadCall;
    if (work_size < num_solve_work_size(n)) return kNumSolveNoWorkSpace;
    st.n = n;
    st.failed = false;
    st.ill_conditioned = false;
    st.chunked = start_chunked(st, work, work_size, n);
  } else if (st.last_row == 0 || n != st.n || first_row != st.last_row + 1) {
    return kNumSolveBadCall;
  }
  if (first_row + count - 1 > n) return kNumSolveBadCall;
  const std::ptrdiff_t width = n + 1;
  if (!st.chunked) {
    int status = kNumSolveDone;
    for (int k = 0; k < count; ++k) {
      status = num_solve_rowwise(work, work_size, n, rows + k * width, first_row + k, column_map, scratch,
                                 position_map);
      taken = k + 1;
      st.last_row = first_row + k;
      if (status < 0) break;
    }
    if (st.last_row == n) st.last_row = 0;
    return status;
  }
  if (st.failed) {
    taken = 1;
    return kNumSolveSingular;
  }
  if (first_row == 1) num_pivot::reset_maps(n, column_map, position_map);
  st.rows = rows;
  st.first = first_row;
  st.count = count;
  st.column_map = column_map;
  st.position_map = position_map;
  st.status = kNumSolveDone;
  st.taken = 0;
  st.stop.store(false);
  ++st.pass;
  st.finished.store(0);
  st.opened.store(first_row);
  for (int q = 0; q < st.chunks; ++q) {
    const int used = st.chunk[static_cast<std::size_t>(q)].used;
    st.used[static_cast<std::size_t>(q)] = used;
    // A chunk without columns is never claimed again.
    st.claimed[static_cast<std::size_t>(q)].step.store(used > 0 ? first_row - 1 : std::numeric_limits<int>::min());
  }
  st.target.store(live_chunks(st));
  const int participants = std::min(par_thread_count(), st.chunks);
  st.participants = participants;
  st.bound[0].store(0, std::memory_order_relaxed);
  st.bound[participants].store(st.chunks, std::memory_order_relaxed);
  std::fill_n(st.offers.begin(), participants, Offer{});
  share_chunks(st);
  par_for(participants, [&st](int64_t k) { take_part(st, static_cast<int>(k)); });
  taken = st.taken;
  st.last_row = first_row + taken - 1;
  if (st.status < 0) return st.status;
  if (st.last_row < n) return kNumSolveDone;
  return finish_chunked(st, rows + (count - 1) * width);
}
