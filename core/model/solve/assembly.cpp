// Assembly and solution of the global system.
//
// The matrix is never held whole: each row is formed from the groups'
// influences and handed at once to the block solver
// (numeric/block_solver.h), which eliminates the rows 64 at a time and
// keeps the reduced ones packed in about n^2/4 values of the work array.  An overspecified block (more
// control points than unknowns) cannot go to the solver row by row; its
// rows are kept as they arrive, and after its last row the equations of
// their least squares (least_squares_equations) go to the solver, u rows
// of n + 1 for its u unknowns.
#include "solve/assembly.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "aquifer/aquifer.h"
#include "command/console_device.h"
#include "command/fortran_format.h"
#include "command/messages.h"
#include "command/parallel.h"
#include "draw/plot_window.h"
#include "framework/family.h"
#include "framework/field.h"
#include "framework/kernel_variants.h"
#include "framework/numeric_messages.h"
#include "numeric/block_solver.h"
#include "numeric/numeric.h"
#include "solve/solve.h"
#include "solve/solve_state.h"

namespace {

// The distance that stands for "computed from the window".
constexpr double kDistanceFromWindow = -1.0;
constexpr int kDotsPerLine = 10;

struct AssemblyState {
  EqSystem system;
  // The solver's row (coefficients 0..n-1, known value n), scratch vector
  // and maps.
  double row[kEqMaxUnknowns + 1] = {};
  double scratch[kEqMaxUnknowns + 1] = {};
  int32_t column_map[kEqMaxUnknowns + 1] = {};
  int32_t position_map[kEqMaxUnknowns + 1] = {};
  // The rows of the open overspecified block as they come, and the
  // equations of its least squares made of them: u rows of n + 1.
  std::vector<double> block_rows;
  std::vector<double> normal;
  // The solver of the passes' systems.
  BlockSolver solver;
};

AssemblyState& state() {
  static AssemblyState* s = new AssemblyState();
  return *s;
}

void report_too_many_equations(int number) {
  msg_put(1, "+++THE NUMBER OF EQUATIONS (IN 2ND ITERATION) WILL EXCEED THE MAXIMUM.");
  msg_put(2, "THIS NUMBER OF EQUATIONS IS " + fmt_i(number, 6) + " AND THE MAXIMUM IS " + fmt_i(kEqMaxUnknowns, 6) +
                 " +++");
  msg_write(kMsgError, 2);
}

void report_too_many_control_points(int number) {
  msg_put(1, "+++THE NUMBER OF CONTROL POINTS (IN ITERATION) WILL EXCEED THE MAXIMUM.");
  msg_put(2, "THE NUMBER OF CONTROL POINTS IS " + fmt_i(number, 6) + " AND THE MAXIMUM IS " + fmt_i(kEqMaxRows, 6) +
                 " +++");
  msg_write(kMsgError, 2);
}

void report_row_length() { msg_text(kMsgError, "+++ SOLUT: ROW OF INCORRECT LENGTH +++"); }
void report_substitution() { msg_text(kMsgError, "+++ SOLUT: ERROR IN SUBSTITUTION OF SOLUTION +++"); }

int control_count(const EqGroupTable& groups, EqFamily f) {
  const EqGroup& g = *groups.group[f];
  return g.control_count ? g.control_count() : 0;
}

// The count line of control points, three groups a line in the order of
// family_count_line_order, each line headed by the labels of its groups
// joined by commas; the heads of the lines after the first take 26
// columns, four more than the first's, as the line has always been
// written.  Returns the total that the capacity of unknowns holds.
long long write_control_counts(const EqGroupTable& groups) {
  constexpr int kPerLine = 3;
  constexpr std::size_t kLaterHeadWidth = 26;
  const std::span<const EqCountEntry> line = family_count_line_order();
  long long total = 0;
  int lines = 0;
  for (std::size_t first = 0; first < line.size(); first += kPerLine) {
    std::string head;
    std::string counts;
    for (std::size_t k = first; k < line.size() && k < first + kPerLine; ++k) {
      const int count = control_count(groups, line[k].group);
      if (line[k].in_total) total += count;
      head += (k == first ? "" : ",") + std::string(line[k].label);
      counts += fmt_i(count, 6);
    }
    if (lines > 0 && head.size() < kLaterHeadWidth) head.resize(kLaterHeadWidth, ' ');
    msg_put(++lines, head + counts);
  }
  msg_write(kMsgOutput, lines);
  return total;
}

// Phase A of every group for layers first..last; returns the row count.
int setup_all(const EqGroupTable& groups, EqSystem& s, int first, int last) {
  eq_start_list(s);
  int count = 0;
  for (const EqGroup* g : groups.group)
    if (g->setup) g->setup(s, first, last, count);
  return count;
}

// Row i of the system into `a` (n coefficients, then the known value),
// from the calling thread's columns of phase C.
// Each coefficient is f1 inf1 (inf1 alone in a flagged column of a flagged
// row), less f2 inf2 in a difference's row, plus d on the block's diagonal:
// the loops of the three kinds of rows take the same steps in the same
// order, the diagonal's d added last.
void form_row(const EqSystem& s, int i, int n, double d, int block_row, int block_unknown, double* a) {
  const bool flagged_row = s.rowflag[i];
  const EqRowColumns& c = eq_row_columns();
  const double f1 = s.f1[i], f2 = s.f2[i];
  const double* inf1 = c.inf1 + 1;
  const double* inf2 = c.inf2 + 1;
  const bool* colflag = c.colflag + 1;
  if (eq_is_difference(s, i)) {
    for (int j = 0; j < n; ++j) a[j] = ((flagged_row && colflag[j]) ? inf1[j] : f1 * inf1[j]) - f2 * inf2[j];
  } else if (flagged_row) {
    for (int j = 0; j < n; ++j) a[j] = colflag[j] ? inf1[j] : f1 * inf1[j];
  } else {
    for (int j = 0; j < n; ++j) a[j] = f1 * inf1[j];
  }
  const int diagonal = i - block_row + block_unknown;
  if (diagonal >= 1 && diagonal <= n) a[diagonal - 1] += d;
  a[n] = s.rhs[i];
}

// The families keep their strengths in single precision: a solution
// beyond its range is as unusable as one that is not a number, and is
// refused before any table takes it.
bool solution_fits_tables(const double* solution, int n) {
  for (int j = 0; j < n; ++j)
    if (!(std::abs(solution[j]) <= std::numeric_limits<float>::max())) {
      msg_text(kMsgError, "+++SOLUTION OF THE SYSTEM OF EQUATIONS IS NOT A NUMBER+++");
      return false;
    }
  return true;
}

// The solver's vector instructions: those of the field kernels, named by
// the same ordinals.
static_assert(static_cast<int>(BlockSolverVector::baseline) == static_cast<int>(KernelVariant::baseline) &&
              static_cast<int>(BlockSolverVector::avx2) == static_cast<int>(KernelVariant::avx2) &&
              static_cast<int>(BlockSolverVector::avx512) == static_cast<int>(KernelVariant::avx512));
BlockSolverVector solver_vector() { return static_cast<BlockSolverVector>(static_cast<int>(kernel_variant())); }

// A new system of n equations in `matrix`; false, with the message, when
// it cannot be started.
bool start_solver(AssemblyState& st, double* matrix, int64_t matrix_size, int n) {
  return numeric_report_solve(st.solver.start(n, matrix, matrix_size, solver_vector()));
}

// After the solver took equations: one progress dot per equation it
// eliminated since `before`, the message of a failure (or of the last
// equation) before the dot of the equation it met; false when the system
// must be abandoned.
bool report_solver(const AssemblyState& st, int before, int status, bool dots) {
  const int done = st.solver.eliminated() - before;
  if (dots)
    for (int k = 0; k + 1 < done; ++k) msg_progress_dot(kDotsPerLine);
  const bool go_on = numeric_report_solve(status);
  if (dots && done > 0) msg_progress_dot(kDotsPerLine);
  return go_on;
}

// Hands the solver `count` rows (n + 1 values each).
bool feed_solver(AssemblyState& st, const double* rows, int count, bool dots) {
  if (count == 0) return true;
  const int before = st.solver.eliminated();
  return report_solver(st, before, st.solver.take(rows, count), dots);
}

// The rows the solver took but has not eliminated, eliminated now: the
// system is being abandoned, and its dots and messages come as the rows
// taken so far give them.
bool flush_solver(AssemblyState& st, bool dots) {
  const int before = st.solver.eliminated();
  return report_solver(st, before, st.solver.flush(), dots);
}

// Any two of rows 1..rows within `distance` of each other (a box test
// first, then the distance itself).
bool any_pair_within(const EqSystem& s, int rows, double distance) {
  for (int i = 1; i < rows; ++i) {
    for (int j = i + 1; j <= rows; ++j) {
      const PointDp dz = s.z1[i] - s.z1[j];
      if (std::fabs(dz.real()) > distance || std::fabs(dz.imag()) > distance) continue;
      if (std::abs(dz) <= distance) return true;
    }
  }
  return false;
}

void take_stop_request(bool stop) {
  if (stop) solve_stop_after_pass();
}

// The damping of an overspecified block's least squares: each unknown's
// weight (the sum of the squares of its column over the block's rows) is
// raised by this share of itself, as a row of its own.  Where the block's
// unknowns are all but dependent on each other (the orders of a
// curvilinear element of many orders that zone sides cross, whose steps'
// bases span eight orders of magnitude), a direction the rows determine no
// better than the rounding took whatever the rounding of a solve gave it,
// which differed from one solve to the next and with the solution a solve
// started from.  Damped, such a direction is held at zero; one the rows
// determine (its share of the weight well above the damping) changes by
// the damping's share of it.  About 450 times the double precision's
// rounding: the least that kept a wall of twelve orders across a narrow
// zone to 1e-7 m from one solve to the next through the normal equations.
constexpr double kNormalDamping = 1.0e-13;

// The equations of an overspecified block's least squares (its `rows`
// rows of `width`, in st.block_rows, its `unknowns` unknowns from column
// `first`) in st.normal: the block's rows, and a row of each unknown that
// damps it by kNormalDamping of its own weight (the sum of the squares of
// its column), turned by Householder reflections until its unknowns'
// columns are upper triangular; the first `unknowns` rows.  They are the
// damped normal equations multiplied by the inverse of the triangle's
// transpose, and keep the condition of the rows where the normal
// equations, summed from the rows, square it: a single square crossing of
// a curvilinear element of twelve orders let up to a third of the flow
// against it pass through them at scattered places along its chord
// (docs/accuracy.md).  Serial, in the rows' order: the same numbers on
// any number of threads and with every kernel.
void least_squares_equations(AssemblyState& st, int rows, int first, int unknowns, std::size_t width) {
  const int m = rows + unknowns;
  std::vector<double>& a = st.block_rows;
  a.resize(static_cast<std::size_t>(m) * width);
  std::fill(a.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(rows) * width), a.end(), 0.0);
  auto at = [&a, width](int i, std::size_t c) -> double& { return a[static_cast<std::size_t>(i) * width + c]; };
  for (int u = 0; u < unknowns; ++u) {
    const std::size_t c = static_cast<std::size_t>(first + u);
    double weight = 0.0;
    for (int i = 0; i < rows; ++i) weight += at(i, c) * at(i, c);
    at(rows + u, c) = std::sqrt(kNormalDamping * weight);
  }
  std::vector<double> v(static_cast<std::size_t>(m)), dot(width);
  // The row sums in the solver's vector loops, to the bits of the scalar
  // sums.
  const BlockSolverVector vector = solver_vector();
  for (int j = 0; j < unknowns; ++j) {
    const std::size_t c = static_cast<std::size_t>(first + j);
    double size = 0.0;
    for (int i = j; i < m; ++i) size += at(i, c) * at(i, c);
    size = std::sqrt(size);
    if (size == 0.0) continue;
    const double top = at(j, c), diagonal = top >= 0.0 ? -size : size;
    for (int i = j; i < m; ++i) v[static_cast<std::size_t>(i)] = at(i, c);
    v[static_cast<std::size_t>(j)] = top - diagonal;
    const double scale = 1.0 / (size * (size + std::fabs(top)));  // 2 / |v|^2
    std::fill(dot.begin(), dot.end(), 0.0);
    for (int i = j; i < m; ++i) {
      const double vi = v[static_cast<std::size_t>(i)];
      if (vi == 0.0) continue;
      block_solver_add_scaled(dot.data(), vi, &at(i, 0), static_cast<int>(width), vector);
    }
    for (int i = j; i < m; ++i) {
      const double vi = scale * v[static_cast<std::size_t>(i)];
      if (vi == 0.0) continue;
      block_solver_add_scaled(&at(i, 0), -vi, dot.data(), static_cast<int>(width), vector);
    }
  }
  st.normal.assign(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(unknowns) * width));
}

// Rows formed in batches: the rows of a batch are formed on every thread
// (phase C of every group, then the row itself), then the solver takes
// them, its elimination on every thread too.  A row depends on its number
// alone, so the rows, and the solution, are those of one thread.  Each
// batch ends two passes, and a pass ends when its slowest thread does: a
// few large batches lose less to a thread that the machine's other work
// has descheduled than many small ones.
constexpr int kRowsPerThread = 32;

struct RowBatch {
  int first = 0;  // the batch's first row
  int count = 0;
  std::vector<double> rows;    // count rows of n + 1 values
  std::vector<int> columns;    // the columns each row's groups handed in
};

// The block of each of rows 1..rows.
std::vector<int> blocks_of_rows(const EqSystem& s, int rows, int closed_blocks) {
  std::vector<int> block(static_cast<std::size_t>(rows) + 1, 1);
  int b = 1;
  for (int i = 1; i <= rows; ++i) {
    while (b < closed_blocks && s.brow[b + 1] <= i) ++b;
    block[i] = b;
  }
  return block;
}

// Forms the batch's rows on the pool.
void form_batch(const EqGroupTable& groups, EqSystem& s, const std::vector<int>& block, int n, RowBatch& batch) {
  const std::size_t width = static_cast<std::size_t>(n) + 1;
  batch.rows.resize(static_cast<std::size_t>(batch.count) * width);
  batch.columns.assign(static_cast<std::size_t>(batch.count), 0);
  par_for(batch.count, [&groups, &s, &block, n, width, &batch](int64_t k) {
    const int i = batch.first + static_cast<int>(k);
    double d = 0.0;
    int count = 0;
    // A group that sets no flag leaves the row as an ordinary one.
    s.rowflag[i] = false;
    for (const EqGroup* g : groups.group)
      if (g->row) g->row(s, i, count, d);
    eq_add_flow_correction(s, i, count);
    batch.columns[static_cast<std::size_t>(k)] = count;
    if (count != n) return;
    const int b = block[i];
    form_row(s, i, n, d, s.brow[b], s.bunk[b], batch.rows.data() + static_cast<std::size_t>(k) * width);
  });
}

// Forms rows 1..rows and eliminates them; the solution lands in
// s.solution[1..n].  kSolveDone, or the failure with its message written.
SolveStatus eliminate(const EqGroupTable& groups, AssemblyState& st, double* matrix, int64_t matrix_size, int rows,
                      int n, int closed_blocks, bool& stop) {
  EqSystem& s = st.system;
  const bool dots = file_output_is_console();
  stop = false;
  if (dots) msg_progress_begin(stop);
  for (const EqGroup* g : groups.group)
    if (g->before_rows) g->before_rows(s);
  eq_flow_corrections(groups, s, rows, n);
  if (!start_solver(st, matrix, matrix_size, n)) return kSolveRefused;
  const std::vector<int> block = blocks_of_rows(s, rows, closed_blocks);
  const std::size_t width = static_cast<std::size_t>(n) + 1;
  RowBatch batch;
  std::vector<double> solver_rows;  // the rows of the batch the solver takes
  const int batch_rows = kRowsPerThread * par_thread_count();
  for (int first = 1; first <= rows; first += batch.count) {
    batch.first = first;
    batch.count = std::min(batch_rows, rows - first + 1);
    form_batch(groups, s, block, n, batch);
    solver_rows.clear();
    int pending = 0;
    auto feed = [&] {
      const bool go_on = feed_solver(st, solver_rows.data(), pending, dots);
      solver_rows.clear();
      pending = 0;
      return go_on;
    };
    for (int i = first; i < first + batch.count; ++i) {
      const std::size_t k = static_cast<std::size_t>(i - first);
      if (batch.columns[k] != n) {
        if (!feed() || !flush_solver(st, dots)) return kSolveRefused;
        report_row_length();
        return kSolveFailed;
      }
      const int b = block[i];
      const int first_row = s.brow[b];
      const int first_unknown = s.bunk[b];
      const int block_rows = s.brow[b + 1] - first_row;
      const int block_unknowns = s.bunk[b + 1] - first_unknown;
      const double* row = batch.rows.data() + k * width;
      if (block_rows == block_unknowns) {
        solver_rows.insert(solver_rows.end(), row, row + width);
        ++pending;
        continue;
      }
      // Overspecified block: its rows are kept until its last, then taken
      // by their least squares.
      if (i == first_row) st.block_rows.clear();
      st.block_rows.insert(st.block_rows.end(), row, row + width);
      if (i != first_row + block_rows - 1) continue;
      least_squares_equations(st, block_rows, first_unknown - 1, block_unknowns, width);
      solver_rows.insert(solver_rows.end(), st.normal.begin(), st.normal.end());
      pending += block_unknowns;
    }
    if (!feed()) return kSolveRefused;
  }
  const double* solution = st.solver.solution();
  if (!solution_fits_tables(solution, n)) return kSolveRefused;
  for (int j = 1; j <= n; ++j) s.solution[j] = solution[j - 1];
  return kSolveDone;
}

// Checks the closed blocks: fewer rows than unknowns, or an overspecified
// block beyond the capacity of its buffer.
SolveStatus check_blocks(const EqSystem& s, int closed_blocks) {
  for (int b = 1; b <= closed_blocks; ++b) {
    const int rows = s.brow[b + 1] - s.brow[b];
    const int unknowns = s.bunk[b + 1] - s.bunk[b];
    if (rows < unknowns) {
      msg_text(kMsgError, "+++THE SYSTEM OF EQUATIONS IS UNDERSPECIFIED+++");
      return kSolveFailed;
    }
    if (rows > unknowns && rows > kEqMaxBlockRows) {
      msg_text(kMsgError, "+++THE NUMBER OF OVERSPECIFIED CONTROL POINTS IS LARGER THAN " + fmt_i(kEqMaxBlockRows, 6));
      return kSolveRefused;
    }
  }
  return kSolveDone;
}

void attach_solver_work(AssemblyState& st, double* matrix, int64_t matrix_size) {
  EqSystem& s = st.system;
  s.matrix = matrix;
  s.matrix_size = matrix_size;
  s.work_row = st.row;
  s.work_scratch = st.scratch;
  s.work_column_map = st.column_map;
  s.work_position_map = st.position_map;
}

}  // namespace

EqSystem& solve_system() { return state().system; }

void eq_report_not_a_number(const char* where) {
  msg_text(kMsgError, std::string("+++THE ERROR AT ") + where + " IS NOT A NUMBER+++");
  solve_system().report_not_a_number = true;
}
bool eq_reports_not_a_number() { return solve_system().report_not_a_number; }

void solve_write_progress_line(const std::string& text) {
  if (!file_output_is_console()) msg_text(kMsgMessage, text);
  msg_text(kMsgOutput, text);
}

SolveStatus solve_assemble(const EqGroupTable& groups, double* matrix, int64_t matrix_size) {
  AssemblyState& st = state();
  EqSystem& s = st.system;
  attach_solver_work(st, matrix, matrix_size);

  const int layers = aquifer_layer_count();
  const long long equations = write_control_counts(groups);
  if (equations >= kEqMaxUnknowns) {
    report_too_many_equations(static_cast<int>(std::min<long long>(equations, 999999)));
    return kSolveFailed;
  }

  int rows = 0;
  int n = 0;
  int closed_blocks = 0;
  // Where the check of coinciding control points is due, the first set-up
  // lists the points only (EqSystem::listing), and so do the check's own
  // of each layer; the rows are then set up once in full.
  bool listing = solve_check_due();
  bool prepare = true;
  while (true) {
    s.layers = layers;
    if (prepare)
      for (const EqGroup* g : groups.group)
        if (g->prepare_pass) g->prepare_pass(s);
    prepare = false;
    s.listing = listing;
    rows = setup_all(groups, s, 1, layers);
    s.listing = false;
    if (s.setup_refused) return kSolveFailed;
    if (rows > kEqMaxRows) {
      report_too_many_control_points(rows);
      return kSolveFailed;
    }
    // Rows that no group placed in a block enter no unknown.
    if (rows >= s.brow[s.nblock]) eq_close_block(s, rows, 0);
    if (s.block_overflow) {
      report_too_many_equations(s.unknowns_requested);
      return kSolveFailed;
    }
    closed_blocks = s.nblock - 1;
    n = s.bunk[s.nblock] - 1;
    const SolveStatus blocks = check_blocks(s, closed_blocks);
    if (blocks != kSolveDone) return blocks;

    if (!listing) break;
    listing = false;
    if (solve_check_distance_get() == kDistanceFromWindow)
      solve_check_distance_set(solve_check_factor_get() * plot_window_diagonal());
    if (any_pair_within(s, rows, solve_check_distance_get())) {
      if (solve_check_coincidence_of(groups, true)) {
        msg_text(kMsgError, "CONFLICTING BOUNDARY CONDITIONS AT COINCIDING CONTROL POINTS; SOLUTION INVALID");
        return kSolveRefused;
      }
      // The check overwrote the lists: the pass starts again.
      prepare = true;
    }
    // The points were listed only: the rows are set up in full.
  }

  int count = 0;
  for (const EqGroup* g : groups.group)
    if (g->known) g->known(s, count);
  if (count != rows) {
    msg_text(kMsgError, "+++ SOLUT: ERROR IN KNOWN VECTOR +++");
    return kSolveFailed;
  }
  solve_write_progress_line("SOLVING " + fmt_i(n, 6) + " EQUATIONS");
  if (n > kEqMaxUnknowns) {
    report_too_many_equations(n);
    return kSolveFailed;
  }
  if (n < 1) return kSolveDone;

  bool stop = false;
  const SolveStatus solved = eliminate(groups, st, matrix, matrix_size, rows, n, closed_blocks, stop);
  if (solved != kSolveDone) return solved;
  take_stop_request(stop);

  count = 0;
  for (const EqGroup* g : groups.group)
    if (g->store) g->store(s, count);
  // New strengths: the cached saturated thicknesses belong to the old heads.
  zone_caches_clear();
  if (count != n) {
    report_substitution();
    return kSolveFailed;
  }
  // The strengths are held in single precision: what a group takes from the
  // field of the new strengths (the layer constants that meet the reference
  // heads with them) is taken once they all stand.
  for (const EqGroup* g : groups.group)
    if (g->after_store) g->after_store();
  return kSolveDone;
}

namespace {

// The layer constants from the reference points alone; SOLUT runs it once
// after each full reset.
void solve_layer_constants(const EqGroupTable& groups, double* matrix, int64_t matrix_size) {
  AssemblyState& st = state();
  EqSystem& s = st.system;
  const EqGroup& ref = *groups.group[kEqReference];
  if (mhead_solve_on() && ref.setup) {
    attach_solver_work(st, matrix, matrix_size);
    s.layers = aquifer_layer_count();
    eq_start_list(s);
    int n = 0;
    ref.setup(s, 1, s.layers, n);
    int count = 0;
    if (ref.known) ref.known(s, count);
    solve_write_progress_line("SOLVING " + fmt_i(n, 4) + " EQUATIONS");
    if (n < 1 || n > kEqMaxUnknowns) return;
    const bool dots = file_output_is_console();
    bool stop = false;
    if (dots) msg_progress_begin(stop);
    if (!start_solver(st, matrix, matrix_size, n)) return;
    for (int i = 1; i <= n; ++i) {
      double d = 0.0;
      count = 0;
      s.rowflag[i] = false;
      if (ref.row) ref.row(s, i, count, d);
      if (count != n) {
        report_row_length();
        return;
      }
      form_row(s, i, n, d, 1, 1, st.row);
      if (!feed_solver(st, st.row, 1, dots)) return;
    }
    std::copy_n(st.solver.solution(), n, st.row);
    if (ref.solution_adjust) ref.solution_adjust(s, st.row, n);
    if (!solution_fits_tables(st.row, n)) return;
    for (int j = 1; j <= n; ++j) s.solution[j] = st.row[j - 1];
    take_stop_request(stop);
    count = 0;
    if (ref.store) ref.store(s, count);
    if (count != n) {
      report_substitution();
      return;
    }
  }
}

}  // namespace

void SOLUT(const EqGroupTable& groups, double* matrix, int64_t matrix_size) {
  if (solve_layer_constants_take()) solve_layer_constants(groups, matrix, matrix_size);
  // Before every solve, not only after a full reset: the zone constants are
  // those of the zones and reference heads as they stand, as a model
  // entered anew and solved has them.  A zone or layer value changed since
  // the last solve clears them (the zone doublets' update); solved from there
  // the doublets would carry each zone's whole jump of potential, and the
  // heads would depend on the order of entry and solves (where a wall of
  // many orders crosses a zone side, by millimetres and with flow where
  // nothing drives it).  Where nothing changed they come out as they were.
  for (const Family* f : family_solution_taken_order()) f->solution_taken();
  zone_caches_clear();
  for (const EqGroup* g : groups.group)
    if (g->after_layer_constants) g->after_layer_constants();
}
