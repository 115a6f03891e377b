// Coefficient generation: the order basis functions of each element and the
// element totals in the two pools.
#include <algorithm>
#include <array>

#include "command/fortran_format.h"
#include "command/messages.h"
#include "curvi/curvi_construction.h"
#include "curvi/curvi_elements.h"
#include "curvi/curvi_series.h"
#include "curvi/curvi_steps.h"
#include "curvi/curvi_switches.h"
#include "curvi/curvi_tables.h"
#include "framework/numeric_messages.h"
#include "numeric/numeric.h"

namespace {

constexpr int kFar = kCurviFarTerms;
constexpr int kMaxNear = kCurviMaxDof + 4;       // 16
constexpr int kMaxCorrection = 2 * kCurviMaxDof + 6;  // 30

// The tip cubics, powers chi^0..chi^3: the free end (1 - chi)^3, and the
// joint's value 35/8 chi - 21/4 chi^2 + 15/8 chi^3 and slope
// -5/2 chi + 4 chi^2 - 3/2 chi^3 (times sqrt chi: value 1 and slope 0, and
// value 0 and slope 1 at chi = 1).
constexpr double kTipCubic[3][4] = {
    {1.0, -3.0, 3.0, -1.0}, {0.0, 4.375, -5.25, 1.875}, {0.0, -2.5, 4.0, -1.5}};

// Correction r(p) = sum over d >= p-1 of P(d) 2/(2(d - p) + 3) and far
// e(s) = -sum P(d) 2/(2(s + d) + 1) of a tip polynomial with n terms:
// Phi = integral over t in [0, 1] of sqrt(t) P(t)/(t - chi).
void tip_series(int n, const double* P, double* correction, int far_count, double* far) {
  for (int p = 1; p <= n; ++p) {
    double r = 0.0;
    for (int d = p - 1; d <= n - 1; ++d) r += P[d] * 2.0 / (2.0 * (d - p) + 3.0);
    correction[p - 1] = r;
  }
  curvi_tip_far_terms(n, P, 1, far_count, far);
}

struct TipBase {
  double correction[3][4];
  double far[3][kFar];
  TipBase() {
    for (int f = 0; f < 3; ++f) tip_series(4, kTipCubic[f], correction[f], kFar, far[f]);
  }
};

const TipBase& tip_base() {
  static const TipBase base;
  return base;
}

// Reserves `count` entries of a pool: the pointer is the old total + 1.
bool reserve(bool real_pool, int count, int& ptr) {
  const int total = real_pool ? curvi_get_real_param_total() : curvi_get_complex_param_total();
  ptr = total + 1;
  return real_pool ? curvi_set_real_param_total(total + count) : curvi_set_complex_param_total(total + count);
}

void clamp_dof(int e, int& dof) {
  dof = curvi_dof_in_range(dof);
  curvi_set_element_dof(e, dof);
}

// Near coefficients of order o (o + 4 values): (1 - zeta^2)^2 T(o-1)(zeta)
// for a regular element, chi (1 - chi)^2 T(o-1)(chi) for a tip element (its
// last coefficient 0); both vanish with zero slope at the nodes, and a
// tip's at its free end.  A tip's strength is sqrt(chi) P(chi): its three
// node bases fix P at the free end and its value and slope at the joint,
// and leave P'(0) tied to them (the plain root sqrt(chi), P = 1, is not
// among them: they give 1 + chi (1 - chi)^2 / 8); the orders free it, so
// that with d orders P is any polynomial of degree d + 2 and the strength
// of a wall's end converges as its tip shortens.
void order_near(int o, bool tip, double* P) {
  double c[kCurviMaxDof + 1] = {};
  numeric_report_polynomial_order(o, tpolycoef(c, o));
  std::fill(P, P + o + 4, 0.0);
  for (int k = 0; k < o; ++k) {
    if (tip) {
      P[k + 1] += c[k];
      P[k + 2] -= 2.0 * c[k];
      P[k + 3] += c[k];
    } else {
      P[k] += c[k];
      P[k + 2] -= 2.0 * c[k];
      P[k + 4] += c[k];
    }
  }
}

bool fill_order(int e, int o, bool tip) {
  const int n = o + 4;
  double P[kMaxNear];
  order_near(o, tip, P);
  if (!curvi_store_real_param(n, curvi_get_order_near_ptr(o, e), P)) return false;
  if (tip) {
    double correction[kMaxNear], far[kFar];
    tip_series(n, P, correction, kFar, far);
    return curvi_store_real_param(n, curvi_get_order_corr_ptr(o, e), correction) &&
           curvi_store_real_param(kFar, curvi_get_order_far_ptr(o, e), far);
  }
  PointDp Q[2 * kMaxNear];
  curvi_near_in_chord(n, P, curvi_get_gamma(e), Q);
  const int degree = 2 * n - 2;
  PointDp correction[kMaxCorrection], far[kFar];
  for (int w = 0; w <= 2 * n - 3; ++w) {
    PointDp c{};
    for (int k = 1; w + 2 * k - 1 <= degree; ++k) c += Q[w + 2 * k - 1] * (2.0 / (2.0 * k - 1.0));
    correction[w] = c;
  }
  curvi_regular_far_terms(degree, Q, 1, kFar, far);
  return curvi_store_complex_param(2 * n - 2, curvi_get_order_corr_ptr(o, e), correction) &&
         curvi_store_complex_param(kFar, curvi_get_order_far_ptr(o, e), far);
}

bool generate(int e, int& dof, bool tip) {
  clamp_dof(e, dof);
  int ptr = 0;
  for (int o = 1; o <= dof; ++o) {
    const int corr = tip ? o + 4 : 2 * o + 6;
    if (!reserve(true, o + 4, ptr)) return false;
    curvi_set_order_near_ptr(o, e, ptr);
    curvi_set_order_near_count(o, e, o + 4);
    if (!reserve(tip, corr, ptr)) return false;
    curvi_set_order_corr_ptr(o, e, ptr);
    curvi_set_order_corr_count(o, e, corr);
    if (!reserve(tip, kFar, ptr)) return false;
    curvi_set_order_far_ptr(o, e, ptr);
    curvi_set_order_far_count(o, e, kFar);
  }
  const int near = dof + 4;
  const int corr = tip ? dof + 4 : 2 * dof + 6;
  const int far = kFar;
  if (!reserve(true, near, ptr)) return false;
  curvi_set_near_ptr(e, ptr);
  curvi_set_near_count(e, near);
  if (!reserve(tip, corr, ptr)) return false;
  curvi_set_corr_ptr(e, ptr);
  curvi_set_corr_count(e, corr);
  if (!reserve(tip, far, ptr)) return false;
  curvi_set_far_ptr(e, ptr);
  curvi_set_far_count(e, far);
  // The element's totals are nothing until a solve fills them: the pools'
  // places may still hold the numbers of a model made before the last
  // reset, which the field of a string entered but not solved would sum.
  constexpr int kLongest = std::max({kMaxNear, kMaxCorrection, kFar});
  const double zero[kLongest] = {};
  const PointDp zero_c[kLongest] = {};
  if (!curvi_store_real_param(near, curvi_get_near_ptr(e), zero)) return false;
  if (!(tip ? curvi_store_real_param(corr, curvi_get_corr_ptr(e), zero)
            : curvi_store_complex_param(corr, curvi_get_corr_ptr(e), zero_c)))
    return false;
  if (!(tip ? curvi_store_real_param(far, curvi_get_far_ptr(e), zero)
            : curvi_store_complex_param(far, curvi_get_far_ptr(e), zero_c)))
    return false;
  for (int o = 1; o <= dof; ++o)
    if (!fill_order(e, o, tip)) return false;
  return true;
}

template <typename T>
void add_scaled(T* total, int n, double weight, const T* values) {
  for (int k = 0; k < n; ++k) total[k] += weight * values[k];
}

// The element totals of a tip element.
void fill_tip(int i) {
  const int prev = curvi_get_element_prev(i);
  const double L = curvi_get_chord_length(i);
  double w[3];  // weights of the free end, the joint's value and slope
  if (prev == 0) {
    w[0] = curvi_get_node_strength(2, i);
    w[1] = curvi_get_node_strength(1, i + 1);
    w[2] = L * curvi_get_node_strength(2, i + 1);
  } else {
    w[0] = curvi_get_node_strength(2, i + 1);
    w[1] = -curvi_get_node_strength(1, i);
    w[2] = L * curvi_get_node_strength(2, i);
  }
  double near[kMaxNear] = {}, corr[kMaxNear] = {}, far[kFar] = {};
  const TipBase& base = tip_base();
  for (int f = 0; f < 3; ++f) {
    add_scaled(near, 4, w[f], kTipCubic[f]);
    add_scaled(corr, 4, w[f], base.correction[f]);
    add_scaled(far, kFar, w[f], base.far[f]);
  }
  const int nn = curvi_get_near_count(i), nc = curvi_get_corr_count(i), nf = curvi_get_far_count(i);
  double order[kFar];
  for (int o = 1; o <= curvi_get_element_dof(i); ++o) {
    const double p = curvi_get_strength_table(o, i);
    curvi_fill_real_param(curvi_get_order_near_count(o, i), curvi_get_order_near_ptr(o, i), order, kFar);
    add_scaled(near, curvi_get_order_near_count(o, i), p, order);
    curvi_fill_real_param(curvi_get_order_corr_count(o, i), curvi_get_order_corr_ptr(o, i), order, kFar);
    add_scaled(corr, curvi_get_order_corr_count(o, i), p, order);
    curvi_fill_real_param(curvi_get_order_far_count(o, i), curvi_get_order_far_ptr(o, i), order, kFar);
    add_scaled(far, curvi_get_order_far_count(o, i), p, order);
  }
  curvi_store_real_param(nn, curvi_get_near_ptr(i), near);
  curvi_store_real_param(nc, curvi_get_corr_ptr(i), corr);
  curvi_store_real_param(nf, curvi_get_far_ptr(i), far);
}

// The element totals of a regular element.
void fill_regular(int i) {
  // The start node's value times the step there; with a crossing step the
  // node bases mixed, and those that the orders add (curvi_steps.h).
  double w[4] = {curvi_step_factor(i) * curvi_get_node_strength(1, i), curvi_get_node_strength(2, i),
                 curvi_step_end_factor(i) * curvi_get_node_strength(1, i + 1), curvi_get_node_strength(2, i + 1)};
  double mix[4][4];
  if (curvi_crossing_mix(i, mix)) {
    double mixed[4] = {};
    for (int j = 0; j < 4; ++j)
      for (int b = 0; b < 4; ++b) mixed[b] += w[j] * mix[j][b];
    for (int o = 1; o <= curvi_get_element_dof(i); ++o) {
      double p[kCurviWork], c[4];
      curvi_order_strength(i, o, p, c);
      for (int b = 0; b < 4; ++b) mixed[b] += curvi_get_strength_table(o, i) * c[b];
    }
    std::copy(mixed, mixed + 4, w);
  }
  double near[kMaxNear] = {};
  PointDp corr[kMaxCorrection] = {}, far[kFar] = {};
  for (int imu = 1; imu <= 2; ++imu) {
    const double wa = w[imu - 1], wb = w[imu + 1];
    double r[4];
    PointDp c[kFar];
    curvi_fill_rcoef_a(4, imu, i, r, 4);
    add_scaled(near, 4, wa, r);
    curvi_fill_rcoef_b(4, imu, i, r, 4);
    add_scaled(near, 4, wb, r);
    curvi_fill_cseries_a(6, imu, i, c, kFar);
    add_scaled(corr, 6, wa, c);
    curvi_fill_cseries_c(6, imu, i, c, kFar);
    add_scaled(corr, 6, wb, c);
    curvi_fill_cseries_b(kFar, imu, i, c, kFar);
    add_scaled(far, kFar, wa, c);
    curvi_fill_cseries_d(kFar, imu, i, c, kFar);
    add_scaled(far, kFar, wb, c);
  }
  for (int o = 1; o <= curvi_get_element_dof(i); ++o) {
    const double p = curvi_get_strength_table(o, i);
    double r[kMaxNear];
    PointDp c[kFar];
    curvi_fill_real_param(curvi_get_order_near_count(o, i), curvi_get_order_near_ptr(o, i), r, kMaxNear);
    add_scaled(near, curvi_get_order_near_count(o, i), p, r);
    curvi_fill_complex_param(curvi_get_order_corr_count(o, i), curvi_get_order_corr_ptr(o, i), c, kFar);
    add_scaled(corr, curvi_get_order_corr_count(o, i), p, c);
    curvi_fill_complex_param(curvi_get_order_far_count(o, i), curvi_get_order_far_ptr(o, i), c, kFar);
    add_scaled(far, curvi_get_order_far_count(o, i), p, c);
  }
  curvi_store_real_param(curvi_get_near_count(i), curvi_get_near_ptr(i), near);
  curvi_store_complex_param(curvi_get_corr_count(i), curvi_get_corr_ptr(i), corr);
  curvi_store_complex_param(curvi_get_far_count(i), curvi_get_far_ptr(i), far);
}

}  // namespace

const double* curvi_tip_near(int form) { return kTipCubic[form]; }
const double* curvi_tip_correction(int form) { return tip_base().correction[form]; }
const double* curvi_tip_far(int form) { return tip_base().far[form]; }

bool curvi_coefficients(int e, int& dof) { return generate(e, dof, false); }
bool curvi_tip_coefficients(int e, int& dof) { return generate(e, dof, true); }

void curvi_fill_pools(int s) {
  const int f = curvi_get_string_first_element(s);
  for (int i = f; i < f + curvi_get_string_element_count(s); ++i) {
    if (curvi_get_element_tip(i))
      fill_tip(i);
    else
      fill_regular(i);
  }
}
