// Varel set-up: the derived tables of every contour, side, point and node,
// built whole from the entered contours and varels, then the node series
// (exact mode) or the fitted unit coefficients (approximate mode), the
// given strengths and the given sums.  Also the equation count, the zeroing
// of strengths for ZSOL and the strength integral over a polygon (CHECK).
#include <algorithm>
#include <cmath>
#include <string>

#include "aquifer/aquifer.h"
#include "bridge/gui.h"
#include "command/fortran_format.h"
#include "command/messages.h"
#include "command/work_storage.h"
#include "framework/numeric_messages.h"
#include "numeric/numeric.h"
#include "varel/varel.h"
#include "varel/varel_far_kernels.h"
#include "varel/varel_internal.h"
#include "varel/varel_store_series.h"

namespace {

// The node the Chebyshev fit's callback evaluates: set before each fit.
// The set-up runs on one thread; the fit takes a plain function.
struct FitNode {
  int k = 0, s = 0, q = 0;
};
thread_local FitNode g_fit_node;

PointDp fit_callback(PointDp x) {
  const FitNode& n = g_fit_node;
  return PointDp(0.0, varel_node_cumulative_get(n.k)) + varel_root_term(x, n.k, n.s, n.q);
}

void side_limit_message() {
  msg_put(1, "+++the total number of sides is larger than the maximum of ");
  msg_put(2, fmt_i(kVarelSideCapacity, 8) + "+++");
  msg_write(kMsgError, 2);
}

void node_limit_message() {
  msg_put(1, "+++the product of the number of control points per polygon and the number");
  msg_put(2, "   of sides summed over all polygons is larger than the maximum of");
  msg_put(3, "  " + fmt_i(kVarelNodeCapacity, 8) + "+++");
  msg_write(kMsgError, 3);
}

void side_line_message(int q) {
  msg_put(1, "+++A CONTROL POINT OF CONTOUR " + fmt_i(q, 4) + " LIES ON THE LINE OF A SIDE OF ITS POLYGON;");
  msg_put(2, "   THE VARELS CANNOT BE SET UP+++");
  msg_write(kMsgError, 2);
}

// The root of a node at a side end: sqrt(c^2 + Y^2) in the plain branch,
// else Re(i sqrt(Y - i c) sqrt(-Y - i c)) with c carrying the signed zero
// imaginary part that places it on its side of the cut.
double end_root(double c, double sign_of_zero, double Y, bool plain) {
  if (plain) return std::sqrt(c * c + Y * Y);
  const PointDp cz(c, std::copysign(0.0, sign_of_zero));
  const PointDp i(0.0, 1.0);
  return (i * std::sqrt(Y - i * cz) * std::sqrt(-Y - i * cz)).real();
}

// c + r with r^2 = c^2 + Y^2, formed as Y^2/(r - c) where c and r have
// opposite signs (the sum then cancels).
double root_sum(double c, double r, double Y) { return c * r < 0.0 ? Y * Y / (r - c) : c + r; }

// Pass 3: side factors; false at the side limit.
bool side_factors() {
  VarelTables& t = vt();
  for (int q = 1; q <= t.contour_total; ++q) {
    const int polygon = t.jmlbnptrcont[q];
    const double perimeter = bn_perimeter(polygon);
    for (int s = 1; s <= t.contour_sides[q]; ++s) {
      const int m = varel_side_index(s, q);
      if (m > kVarelSideCapacity) {
        side_limit_message();
        return false;
      }
      const double half = 0.5 * bn_side_length(s, polygon);
      varel_side_cube_factor_set(m, half * (1.0 / 9.0) * half * half / -perimeter);
      varel_side_square_factor_set(m, -half * half / 4.0);
    }
  }
  return true;
}

// Pass 4: the parameter-estimation points of each contour.
void estimation_lists() {
  VarelTables& t = vt();
  for (int q = 1; q <= t.contour_total; ++q) {
    int n = 0;
    for (int i = 1; i <= t.pa_total; ++i)
      if (t.jmlpacont[i] == q) t.jmlpaptr[q][++n] = table_index_guard(i, "jmlpaptr");
    t.contour_pa_count[q] = n;
  }
}

// Pass 5: points and nodes; 0, -2 at the node limit, -3 for a point on the
// line of one of its contour's sides.
int nodes() {
  VarelTables& t = vt();
  const VarelSettings& set = t.settings;
  int k = 0, point = 0;
  for (int q = 1; q <= t.contour_total; ++q) {
    if (t.jmladconstcont[q] != 0) {
      t.contour_points[q] = 0;
      continue;
    }
    const int polygon = t.jmlbnptrcont[q];
    int points = 0, off = 0;
    for (int j = 1; j <= t.count; ++j) {
      if (t.jmlcont[j] != q) continue;
      ++points;
      if (t.off_flag[j]) ++off;
      ++point;
      t.jmlzmptrptr[j] = table_index_guard(points, "jmlzmptrptr");
      t.jmladdelcont[point] = table_index_guard(j, "jmladdelcont");
      const PointDp z = varel_point_get(j);
      for (int s = 1; s <= t.contour_sides[q]; ++s) {
        if (++k > kVarelNodeCapacity) {
          node_limit_message();
          return -2;
        }
        const PointDp Z = num_line_local(z, bn_vertex(s, polygon), bn_vertex(s + 1, polygon));
        if (!(std::fabs(Z.imag()) >= set.node_tolerance)) {
          side_line_message(q);
          return -3;
        }
        varel_node_local_set(k, Z);
        if (set.approx_mode) continue;
        const double X = Z.real(), Y = Z.imag();
        const bool plain = set.root_low < std::fabs(Y) && std::fabs(Y) < set.root_high;
        t.jmlrootplus[k] = static_cast<int8_t>(table_index_guard(plain ? 1 : 0, "jmlrootplus"));
        const double a = -1.0 - X, b = 1.0 - X;
        const double start = root_sum(a, end_root(a, -1.0, Y, plain), Y);
        const double end = root_sum(b, end_root(b, 1.0, Y, plain), Y);
        varel_node_root_start_set(k, start);
        varel_node_root_end_set(k, end);
        t.jmlsplit[k] = static_cast<int8_t>(table_index_guard(start / end < 0.0 ? 1 : 0, "jmlsplit"));
        varel_node_log_start_set(k, std::log(std::fabs(start)));
        varel_node_log_end_set(k, std::log(std::fabs(end)));
        varel_node_log_y_set(k, std::log(std::fabs(Y)));
      }
    }
    t.contour_off_points[q] = off;
    t.contour_points[q] = points;
  }
  return 0;
}

// Pass 8: the running radial integral through the sides of every point.
void radial_integrals() {
  VarelTables& t = vt();
  for (int q = 1; q <= t.contour_total; ++q) {
    for (int p = 1; p <= t.contour_points[q]; ++p) {
      double A = 0.0;
      for (int s = 1; s <= t.contour_sides[q]; ++s) {
        const int k = varel_node_index(p, s, q);
        const double v = varel_side_cube_factor_get(varel_side_index(s, q));
        const PointDp Z = varel_node_local_get(k);
        const double X = Z.real(), Y = Z.imag();
        const double w = -1.0 - X;
        const double R = std::sqrt(w * w + Y * Y);
        varel_node_partial_set(k, A);
        // The start term of the side, Im of the root term at x0 = -1.
        const double cumulative = A - 1.5 * v * Y * (w * R + Y * Y * varel_log_root_sum(w, Y));
        varel_node_cumulative_set(k, cumulative);
        A = cumulative + varel_root_term(PointDp(1.0, 0.0), k, s, q).imag();
        if (!vset().approx_mode) varel_node_series_setup(k, s, q);
      }
      varel_point_r_integral_set(varel_point_index(p, q), -A);
    }
  }
}

// Pass 9: the strength polynomial and far field of the constant part of
// every side, and the contour areas.
void side_polynomials() {
  VarelTables& t = vt();
  const VarelSettings& set = t.settings;
  // The contour kernel reads FCTE - 2 far terms: expand to cover both.
  const int n = std::max(set.far_terms, set.contour_far_terms);
  std::vector<PointDp> scratch(static_cast<std::size_t>(n) + 3);
  for (int q = 1; q <= t.contour_total; ++q) {
    const int polygon = t.jmlbnptrcont[q];
    const PointDp centre = varel_contour_centre_get(q);
    double B = 0.0;
    for (int s = 1; s <= t.contour_sides[q]; ++s) {
      const int m = varel_side_index(s, q);
      const double w = varel_side_square_factor_get(m);
      const PointDp Zc = num_line_local(centre, bn_vertex(s, polygon), bn_vertex(s + 1, polygon));
      varel_side_centre_local_set(m, Zc);
      varel_side_area_partial_set(m, B);
      const double partial = B;
      B += 4.0 * w * Zc.imag();
      const double modulus2 = std::hypot(Zc.real(), Zc.imag()) * std::hypot(Zc.real(), Zc.imag());
      varel_side_poly_coef_set(1, m, PointDp(w * modulus2, 2.0 * w * Zc.imag() + partial));
      varel_side_poly_coef_set(2, m, -2.0 * w * std::conj(Zc));
      varel_side_poly_coef_set(3, m, PointDp(w, 0.0));
      // The decaying part of -i/(2 pi) F(Z) log((Z - 1)/(Z + 1)) for the
      // side from -1 to 1: coefficient t + 2 of the expansion multiplies
      // Z^(-t).  (Its polynomial part cancels the side's 2 d (Z - 2 conj
      // Zc) term, so the far field is the decaying part alone.)
      varel_store_far_expansion_47_48(1, m, n, 3, PointDp(0.0, -kVarelOneOverTwoPi), PointDp(),
                                      PointDp(-1.0, 0.0), PointDp(1.0, 0.0), 1.0, scratch.data());
      for (int j = 1; j <= n - 2; ++j) varel_side_far_coef_set(j, m, varel_side_far_coef_get(j + 2, m));
    }
    varel_contour_area_set(q, -B);
  }
  varel_far_table_make();
}

// Pass 10, approximate mode: the unit coefficients of every node, fitted
// by Chebyshev series (real part, then imaginary part).
bool fit_nodes(const VarelSolver& solver) {
  VarelTables& t = vt();
  const VarelSettings& set = t.settings;
  const int side = static_cast<int>(std::sqrt(static_cast<double>(solver.matrix_size)));
  for (int q = 1; q <= t.contour_total; ++q) {
    for (int p = 1; p <= t.contour_points[q]; ++p) {
      for (int s = 1; s <= t.contour_sides[q]; ++s) {
        g_fit_node = FitNode{varel_node_index(p, s, q), s, q};
        for (int selector : {1, 0}) {
          int degree = set.approx_degree;
          NumChebFitBlocks blocks;
          const int fitted = num_cheb_fit(solver.matrix, std::min(side, cfg_work_matrix_size()), degree,
                                          set.far_terms, set.approx_node_factor, selector, fit_callback, blocks);
          numeric_report_fit_order(set.approx_degree, degree);
          if (fitted != 1 || degree != set.approx_degree) return false;
          const int mode = selector == 1 ? 1 : 0;
          varel_work_add(1, p, s, q, solver.matrix + blocks.coef_start - 1, blocks.coef_count, mode);
          varel_work_add(2, p, s, q, solver.matrix + blocks.q_start - 1, blocks.q_count, mode);
          varel_work_add(3, p, s, q, solver.matrix + blocks.r_start - 1, set.far_terms, mode);
        }
      }
    }
  }
  return true;
}

// The store tables indexed by varel, contour, constant entry, side and
// point, grown to their last entry now: the set-up writes every node and
// side row the kernels read, so no evaluation grows a table (evaluations
// may run on several threads).
void grow_store_tables() {
  const VarelTables& t = vt();
  const int sides = t.contour_total > 0 ? t.jmlsumofsides[t.contour_total] : 0;
  const int points = t.contour_total > 0 ? t.jmlsumofpoints[t.contour_total] : 0;
  varel_given_strength_get(t.count);
  varel_strength_get(t.count);
  for (int k = 1; k <= 2; ++k) {
    varel_resistance_get(t.count, k);
    varel_head_get(t.count, k);
    varel_head_potential_get(t.count, k);
  }
  varel_mres_extra_get(t.count);
  varel_thickness_get(t.count);
  varel_porosity_get(t.count);
  varel_point_get(t.count);
  varel_contour_centre_get(t.contour_total);
  varel_contour_strength_get(t.contour_total);
  varel_contour_area_get(t.contour_total);
  varel_const_strength_get(t.const_total);
  varel_const_point_get(t.const_total);
  varel_side_cube_factor_get(sides);
  varel_side_square_factor_get(sides);
  varel_side_centre_local_get(sides);
  varel_side_area_partial_get(sides);
  varel_point_r_integral_get(points);
}

}  // namespace

double varel_log_root_sum(double b, double Y) {
  const double R = std::sqrt(b * b + Y * Y);
  if (b >= 0.0) return std::log(b + R);
  return std::log(Y * Y / (R - b));
}

PointDp varel_root_term(PointDp x0, int k, int s, int q) {
  const PointDp Z = varel_node_local_get(k);
  const double Y = Z.imag();
  const PointDp b = x0 - Z.real();
  const PointDp R = std::sqrt(b * b + Y * Y);
  const double v = varel_side_cube_factor_get(varel_side_index(s, q));
  const PointDp i(0.0, 1.0);
  // On the side (x0 real) b + R is positive: its logarithm is real.
  const PointDp log_sum = x0.imag() == 0.0 ? PointDp(varel_log_root_sum(b.real(), Y), 0.0) : std::log(b + R);
  return v * ((b * b + Y * Y + 1.5 * i * Y * b) * R + 1.5 * i * (Y * Y * Y) * log_sum);
}

int varel_solver_capacity(const VarelSolver& solver) {
  int n = kVarelCapacity + 1;
  while (n > 0 && num_solve_work_size(n) > solver.matrix_size) --n;
  return n;
}

int varel_allocate(const VarelSolver& solver, bool& skip) {
  VarelTables& t = vt();
  VarelState& state = vstate();
  const VarelSettings& set = t.settings;
  state.derived_valid = false;
  if (!skip) state.sums_from_file = false;

  // Pass 1: the dilogarithm table of the exact kernels, filled once.
  if (!set.approx_mode && state.dilog_pending) {
    num_dilog_init();
    state.dilog_pending = false;
  }
  // Pass 2: sides and their running sum.
  for (int q = 1; q <= t.contour_total; ++q) {
    t.contour_sides[q] = bn_vertex_count(t.jmlbnptrcont[q]);
    t.jmlsumofsides[q] = table_index_guard(t.jmlsumofsides[q - 1] + t.contour_sides[q], "jmlsumofsides");
  }
  if (!side_factors()) return -1;
  estimation_lists();
  const int node_error = nodes();
  if (node_error != 0) return node_error;
  // Pass 6: single-point contours carry a constant strength.
  for (int j = 1; j <= t.count; ++j) t.constant_flag[j] = t.contour_points[t.jmlcont[j]] == 1;
  // Pass 7: running offsets.
  for (int q = 1; q <= t.contour_total; ++q) {
    t.node_sum[q] = t.node_sum[q - 1] + t.contour_points[q] * t.contour_sides[q];
    t.jmlsumofpoints[q] = table_index_guard(t.jmlsumofpoints[q - 1] + t.contour_points[q], "jmlsumofpoints");
  }
  radial_integrals();
  side_polynomials();
  grow_store_tables();

  // Pass 10: strengths (and the unit coefficients of the approximate mode).
  const int layers = aquifer_layer_count();
  auto solve_given = [&]() {
    int error = 0;
    for (int l = 1; l <= layers && error == 0; ++l)
      for (int b = 1; b <= 2 && error == 0; ++b) error = varel_given_solve(l, b, solver);
    return error;
  };
  if (!set.approx_mode) {
    if (!skip && solve_given() != 0) return 1;
    state.derived_valid = true;
    return 0;
  }
  if (skip) {
    skip = false;
    state.derived_valid = true;
    return 0;
  }
  if (varel_work_allocate() != 0) {
    gui_fatal_error("+++insufficient memory to store all requested varels+++");
    return 1;
  }
  if (!fit_nodes(solver)) {
    msg_text(kMsgError, "+++THE APPROXIMATION OF THE VAREL ELEMENTS FAILED+++");
    return 1;
  }
  if (solve_given() != 0) return 1;
  varel_sum_given();
  // The strengths solved for stay in the field: the set-up changes how the
  // varels are evaluated, not what was solved.
  varel_sum_solved();
  state.derived_valid = true;
  return 0;
}

int varel_equation_count() {
  const VarelTables& t = vt();
  if (!vstate().derived_valid) return 0;
  int count = 0;
  // Contour-grouped lists: 1 per constant-flag varel, else 1 per varel and
  // 1 more for each new contour.
  auto grouped = [&](const int* list, int n) {
    int previous = 0;
    for (int i = 1; i <= n; ++i) {
      const int v = list[i];
      if (t.off_flag[v]) continue;
      ++count;
      if (t.constant_flag[v]) continue;
      if (t.jmlcont[v] != previous) {
        ++count;
        previous = t.jmlcont[v];
      }
    }
  };
  for (int l = 1; l <= aquifer_layer_count(); ++l) {
    for (int b = 1; b <= 2; ++b) grouped(t.jmlptrr[l][b], t.resist_count[l][b]);
    for (int b = 1; b <= 2; ++b) {
      for (int i = 1; i <= t.mresist_count[l][b]; ++i) {
        const int v = t.jmlptrmr[l][b][i];
        if (t.off_flag[v]) continue;
        count += (t.constant_flag[v] || t.jmlcont[v] == 0) ? 1 : 2;
      }
    }
    if (l >= 2) grouped(t.jmlptrl[l - 1], t.leaky_count[l - 1]);
  }
  return count;
}

void varel_zero_strengths() {
  const VarelTables& t = vt();
  if (t.resist_total == 0) return;
  auto zero = [&](int v) {
    varel_strength_set(v, 0.0);
    varel_contour_strength_set(t.jmlcont[v], 0.0);
  };
  for (int l = 1; l <= kVarelLayers; ++l)
    for (int b = 1; b <= 2; ++b) {
      for (int i = 1; i <= t.resist_count[l][b]; ++i) zero(t.jmlptrr[l][b][i]);
      for (int i = 1; i <= t.mresist_count[l][b]; ++i) zero(t.jmlptrmr[l][b][i]);
    }
  for (int s = 1; s <= kVarelSeparations; ++s)
    for (int i = 1; i <= t.leaky_count[s]; ++i) zero(t.jmlptrl[s][i]);
  // The summed series carry the strengths in approximate mode.
  varel_work_sum_solved();
}

PointDp varel_contour_flow_in_polygon(int polygon) {
  const VarelTables& t = vt();
  double total = 0.0;
  for (int q = 1; q <= t.contour_total; ++q) {
    const int own = t.jmlbnptrcont[q];
    const int entry = t.jmladconstcont[q];
    const PointDp zc = entry != 0 ? varel_const_point_get(entry) : varel_contour_centre_get(q);
    const double perimeter = bn_perimeter(own);
    bn_isect_reset();
    bool found = false, done = false;
    for (int m = 1; !done; ++m) {
      bn_intersect(m, polygon, own, found, done);
      if (!found) continue;
      bn_draw_isect();
      const int n = bn_isect_vertex_count();
      // a: the area of the piece; cone: the integrals of |z - zj| over it.
      double a = 0.0;
      for (int i = 1; i <= n; ++i) {
        const PointDp z1 = bn_isect_vertex(i), z2 = bn_isect_vertex(i % n + 1);
        if (z1 == z2) continue;
        const double half = 0.5 * std::abs(z2 - z1);
        a += half * half * num_line_local(zc, z1, z2).imag();
      }
      if (entry != 0) {
        total += varel_const_strength_get(entry) * a;
        continue;
      }
      total += varel_contour_strength_get(q) * a;
      for (int p = 1; p <= t.contour_points[q]; ++p) {
        const int j = t.jmladdelcont[varel_point_index(p, q)];
        const PointDp zj = varel_point_get(j);
        double cone = 0.0;
        for (int i = 1; i <= n; ++i) {
          const PointDp z1 = bn_isect_vertex(i), z2 = bn_isect_vertex(i % n + 1);
          if (z1 == z2) continue;
          const double half = 0.5 * std::abs(z2 - z1);
          const PointDp Z = num_line_local(zj, z1, z2);
          const double X = Z.real(), Y = Z.imag();
          if (Y * Y <= num_tiny_r8()) continue;
          auto T = [&](double x) {
            const double rho = std::sqrt((x - X) * (x - X) + Y * Y);
            return (Y / 6.0) * ((x - X) * rho + Y * Y * std::log(x - X + rho)) * half * half * half;
          };
          cone += T(1.0) - T(-1.0);
        }
        total += varel_strength_get(j) / perimeter * cone;
      }
    }
  }
  return PointDp(total, 0.0);
}
