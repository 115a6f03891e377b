// Routines shared by the files of the varel family (not for other modules).
#pragma once

#include <cstdint>

#include "command/types.h"
#include "varel/varel_tables.h"

// πf: pi as held in single precision, widened (the branch constant of the
// side functions), and the constants the kernels use.
inline constexpr double kVarelPiF = 3.1415927410125732;
inline constexpr double kVarelHalfPiF = 1.5707963705062866;
inline constexpr double kVarelOneOverTwoPi = 0.15915494309189535;
inline constexpr double kVarelOneOverPi = 0.3183098861837907;

// ln(b + sqrt(b^2 + Y^2)) for real b, without the cancellation of b < 0.
double varel_log_root_sum(double b, double Y);

// A change of the entered varels or of a setting the set-up depends on:
// the derived tables no longer describe the model (derived_valid false)
// and the solution is marked changed.
void varel_mark_changed();

// ---------------------------------------------------------------------------
// Set-up (varel_setup.cpp)
// ---------------------------------------------------------------------------

// The dense solver's packed matrix that the set-up borrows for the
// given-strength solves and the Chebyshev fits.
struct VarelSolver {
  double* matrix = nullptr;
  int64_t matrix_size = 0;
};
// The largest system the matrix holds (num_solve_work_size), at most the
// row buffers of the family.
int varel_solver_capacity(const VarelSolver& solver);

// The set-up passes (derived tables, node series or unit coefficients,
// given strengths, given sums).  Returns 0, or -1 (side limit), -2 (node
// limit), -3 (a point on the line of a side of its contour), 1 (a given
// solve failed); every failure has written its message and leaves the
// varels unusable (derived_valid false) until a set-up succeeds.  `skip`:
// the strengths and sums are known (a solution file was read); cleared in
// approximate mode.
int varel_allocate(const VarelSolver& solver, bool& skip);

// The end-point term of the radial integral of node k (side s, contour q)
// at the local position x0 (7.115): with (X, Y) the node's local point,
// b = x0 - X and R = sqrt(b^2 + Y^2) (principal),
//   v [(b^2 + Y^2 + 1.5 i Y b) R + 1.5 i Y^3 log(b + R)],
// v the side's cube factor.
PointDp varel_root_term(PointDp x0, int k, int s, int q);

// The node series of node k (exact mode): cubic coefficients, moments and,
// for a far node, Taylor and quotient coefficients.
void varel_node_series_setup(int k, int s, int q);
void varel_node_cubic_add(int k, double za, double zb);

// ---------------------------------------------------------------------------
// Point tests (varel_leakage.cpp)
// ---------------------------------------------------------------------------

// The inside test of a point against contours, remembering the last point
// and contour it answered.  Each evaluation keeps its own (field functions
// may run on several threads), so an answer never outlives the tables it
// was taken from.
struct VarelInside {
  PointDp point{};
  int contour = 100000;
  bool answer = false;
  // True when z lies inside the polygon of contour c within the varel
  // tolerance.
  bool test(PointDp z, int c);
};

// |z - zv|/P when z lies inside the polygon of v's contour, else 0.
double varel_radial_term(VarelInside& in, PointDp z, int v);
double varel_inside_indicator(VarelInside& in, PointDp z, int c);
// The strength density of the storage varels of the layer at z (0 before
// the storage solves have started).
double varel_contour_sum_at(int layer, PointDp z);

// ---------------------------------------------------------------------------
// Given-strength and storage solves (varel_given_solve.cpp)
// ---------------------------------------------------------------------------

// Returns 0, or 1 when a contour has too many points or its system could
// not be solved (the message is written).
int varel_given_solve(int layer, int boundary, const VarelSolver& solver);
int varel_storage_solve(int layer, const VarelSolver& solver);

// ---------------------------------------------------------------------------
// Work storage and summed coefficients (varel_work.cpp)
// ---------------------------------------------------------------------------

// 0, or nonzero after a failed allocation (two message lines written).
int varel_work_allocate();
// Selector 1, 2, 3: the (m + 1)-, m- and n-blocks of node (p, s, q).
// Mode 1 stores the values as real parts (imaginary parts 0); any other
// mode adds them to the imaginary parts.
void varel_work_add(int selector, int p, int s, int q, const double* values, int count, int mode);
// The blocks of point p of contour q, side after side: side s's values
// start at (s - 1)(m + 1), (s - 1) m and (s - 1) n.  Read only; the
// pointers stay valid until the next allocation.
struct VarelGather {
  const PointDp* approx1 = nullptr;
  const PointDp* approx = nullptr;
  const PointDp* far = nullptr;
};
VarelGather varel_work_gather(int p, int q);
void varel_work_release();
void varel_work_sum_solved();
// The sums themselves (7.113).
void varel_sum_given();
void varel_sum_solved();

// ---------------------------------------------------------------------------
// Working heads (varel_draw.cpp)
// ---------------------------------------------------------------------------

// The working head at the point of varel r of `kind` (2..5) in layer L
// and the transmissivity there (the factor that turns heads into
// potentials in the varel rows); the head is kept in the varel's working
// heads (component s for kind 4, else 1; for kind 5 head and potential).
// M names the boundary of L as the aquitard data do (kind 3); s selects the
// elevation under variable density (kinds 2, 3: 1 top, 2 base; kind 4: 1
// the layer above the separating boundary, 2 the one below) and for kind 5
// the varel's time-series record.
double varel_head_transmissivity(int layer, int boundary_layer, int r, int kind, int s, PointDp z);
// The porosity of the leaky varels of separating boundary -code at z: of
// the last in list order whose polygon holds z; 0 for none or code >= 0.
double varel_leaky_porosity_at(int code, PointDp z);
