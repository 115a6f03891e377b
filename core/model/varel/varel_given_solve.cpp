// Given-strength and storage solves: the strength parameters a_j and the
// contour constant gamma0 of a contour whose strengths are specified at its
// points.  Row r (the r-th listed varel j of the contour) reproduces the
// specified value at z_j,
//   sum_c a_c |z_j - z_c|/P [z_j inside] + gamma0 = specified(j),
// and the last row makes the parameters add up to zero: sum_c a_c = 0.
#include <string>

#include "command/console_device.h"
#include "command/fortran_format.h"
#include "command/messages.h"
#include "framework/core_state.h"
#include "framework/numeric_messages.h"
#include "numeric/numeric.h"
#include "varel/varel_internal.h"

namespace {

constexpr int kDotsPerLine = 10;
constexpr int kRowCapacity = kVarelCapacity + 2;

// The dense solver's row, scratch vector and maps (the set-up and the
// solver's passes run on one thread).
struct SolveBuffers {
  double row[kRowCapacity + 1] = {};
  double scratch[kRowCapacity + 1] = {};
  int32_t column_map[kRowCapacity + 1] = {};
  int32_t position_map[kRowCapacity + 1] = {};
};

SolveBuffers& buffers() {
  static SolveBuffers* b = new SolveBuffers();
  return *b;
}

// The listed varels of contour q in list order (list[1..n]).
struct ContourRun {
  int count = 0;
  int member[kVarelCapacity + 1];
};

void run_of(const int* list, int n, int q, ContourRun& run) {
  run.count = 0;
  for (int i = 1; i <= n; ++i)
    if (vt().jmlcont[list[i]] == q) run.member[++run.count] = i;
}

// Solves the system of one contour whose listed varels are list[member[r]]
// with specified values value(member[r]); the solution goes to store(r, x)
// for r = 1..F and store(F + 1, gamma0).  false when the system could not
// be solved (the solver wrote why).
template <class Value, class Store>
bool solve_contour(const VarelSolver& solver, const int* list, const ContourRun& run, Value value, Store store,
                   const char* what) {
  SolveBuffers& b = buffers();
  const int F = run.count;
  const int n = F + 1;
  msg_text(kMsgOutput, std::string(what) + fmt_i(n, 6) + " equations");
  const bool dots = file_output_is_console();
  bool stop = false;
  VarelInside inside;
  int status = kNumSolveDone;
  for (int r = 1; r <= F && status >= 0; ++r) {
    const int j = list[run.member[r]];
    const PointDp zj = varel_point_get(j);
    for (int c = 1; c <= F; ++c) b.row[c - 1] = varel_radial_term(inside, zj, list[run.member[c]]);
    b.row[n - 1] = 1.0;
    b.row[n] = value(run.member[r]);
    status = num_solve_rowwise(solver.matrix, solver.matrix_size, n, b.row, r, b.column_map, b.scratch,
                               b.position_map);
    numeric_report_solve(status);
    if (dots) msg_progress_dot(kDotsPerLine);
  }
  if (status >= 0) {
    for (int c = 0; c < F; ++c) b.row[c] = 1.0;
    b.row[n - 1] = 0.0;
    b.row[n] = 0.0;
    status = num_solve_rowwise(solver.matrix, solver.matrix_size, n, b.row, n, b.column_map, b.scratch,
                               b.position_map);
    numeric_report_solve(status);
  }
  if (dots) msg_progress_begin(stop);
  if (status < 0) return false;
  for (int r = 1; r <= n; ++r) store(r, b.row[r - 1]);
  return true;
}

void too_many(int capacity) {
  msg_text(kMsgError, "+++maximum number of varel eqs, " + fmt_i(capacity, 6) + " exceeded+++");
}

}  // namespace

int varel_given_solve(int layer, int boundary, const VarelSolver& solver) {
  const VarelTables& t = vt();
  const int G = t.given_count[layer][boundary];
  if (G == 0) return 0;
  const int* list = t.jmlptrs[layer][boundary];
  const int capacity = varel_solver_capacity(solver);
  static ContourRun* run = new ContourRun();
  for (int q = 1; q <= t.contour_total; ++q) {
    if (t.contour_points[q] == 0) continue;
    run_of(list, G, q, *run);
    if (run->count == 0) continue;
    if (run->count + 1 > capacity) {
      too_many(capacity);
      return 1;
    }
    const bool solved = solve_contour(
        solver, list, *run, [&](int i) { return varel_given_strength_get(list[i]); },
        [&](int r, double x) {
          if (r <= run->count)
            varel_strength_set(list[run->member[r]], x);
          else
            varel_contour_strength_set(q, x);
        },
        "solving for given varel strengths; ");
    if (!solved) return 1;
  }
  return 0;
}

int varel_storage_solve(int layer, const VarelSolver& solver) {
  VarelTables& t = vt();
  const int S = t.storage_count[layer];
  if (S == 0) return 0;
  const int step = time_get_step();
  if (step < 0 || step > kVarelStepCapacity) {
    msg_text(kMsgError, "+++THE TIME STEP " + fmt_i(step, 6) + " LIES BEYOND THE STORAGE DATA OF THE VARELS+++");
    return 1;
  }
  const int* list = t.storage_list[layer];
  const int capacity = varel_solver_capacity(solver);
  static ContourRun* run = new ContourRun();
  for (int q = 1; q <= t.contour_total; ++q) {
    if (t.contour_points[q] == 0) continue;
    run_of(list, S, q, *run);
    if (run->count == 0) continue;
    if (run->count + 1 > capacity) {
      too_many(capacity);
      return 1;
    }
    const bool solved = solve_contour(
        solver, list, *run, [&](int i) { return t.storage_rate[step][t.storage_record[layer][i]]; },
        [&](int r, double x) {
          if (r <= run->count)
            t.step_point_strength[t.storage_record[layer][run->member[r]]] = x;
          else
            t.step_contour_strength[q] = x;
        },
        "solving for given storage varel strengths; ");
    if (!solved) return 1;
  }
  // The storage strengths take part in the field from the first step on;
  // a solve at step 0 (SOLV after time steps) starts the series again, as
  // in a model never stepped, so that its heads are those of the model
  // entered anew and of its solution file read back.
  vstate().storage_started = step > 0;
  return 0;
}
