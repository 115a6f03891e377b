// The curvilinear elements' far tables (curvi_far_tables.h).
#include "curvi/curvi_far_tables.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "command/parallel.h"
#include "curvi/curvi_geometry.h"
#include "curvi/curvi_series.h"
#include "curvi/curvi_steps.h"
#include "curvi/curvi_tables.h"
#include "framework/kernel_variants.h"
#include "numeric/numeric.h"

namespace {

constexpr double kInvTwoPi = 0.15915494309189535;

struct FarTables {
  // The generation the entries were formed at (0: never), and the steps'
  // table's.
  std::uint64_t generation = 0;
  std::uint64_t steps = 0;
  // The highest element with an entry.
  int last = 0;
  CurviFarShape shape[kCurviMaxNodes + 1];
  // The entries' far coefficients term by term, entry by entry in the
  // order of their slots (re[k][slot] + i im[k][slot] = shape[e].far[k]),
  // so that a block of the regular elements (or the tips) of the strings
  // in their order reads its lanes' terms in place; kCurviFarBlock places
  // past the regular elements' and past the tips', which a block's lanes
  // past its elements read (and leave).
  static constexpr int kStride = kCurviMaxNodes + 1 + 2 * kCurviFarBlock;
  double re[kCurviLongFarTerms][kStride];
  double im[kCurviLongFarTerms][kStride];
};

FarTables& far_tables() {
  static FarTables* t = new FarTables();
  return *t;
}

bool doublet_form(int e) { return curvi_get_string_flag(curvi_get_element_string(e), 1); }

PointDp omega_factor(int e) { return doublet_form(e) ? PointDp(0.0, -kInvTwoPi) : PointDp(kInvTwoPi, 0.0); }

// The near coefficients of the element's whole strength into p (at most
// kCurviWork): their number; -1 for a count beyond that, which only the
// kernels report.
int near_run(int e, double* p) {
  const int n = curvi_get_near_count(e);
  if (n > kCurviWork) return -1;
  if (n <= 0) return 0;
  return curvi_fill_real_param(n, curvi_get_near_ptr(e), p, kCurviWork) ? n : -1;
}

// The terms the pool holds, at most kCurviLongFarTerms: their number; -1
// for a run the kernels would refuse.
int held_terms(int e) {
  const int n = curvi_get_far_count(e);
  if (n > kCurviWork) return -1;
  return std::clamp(n, 0, kCurviLongFarTerms);
}

// A regular element's far series as far_regular (curvi_kernels.cpp) forms
// it for a point of kCurviLongFarTerms terms: the pool's terms, then those
// of its near coefficients in the chord.
bool form_regular(int e, CurviFarShape& s) {
  const int held = held_terms(e);
  if (held < 0 || !curvi_fill_complex_param(held, curvi_get_far_ptr(e), s.far, kCurviLongFarTerms)) return false;
  s.count = held;
  if (held < kCurviLongFarTerms) {
    double p[kCurviWork];
    const int n = near_run(e, p);
    if (n < 0) return false;
    if (n > 0) {
      curvi_regular_far_extend(n, p, curvi_get_gamma(e), held, kCurviLongFarTerms, s.far);
      s.count = kCurviLongFarTerms;
    }
  }
  s.a = curvi_get_node_z(e);
  s.b = curvi_get_node_z(e + 1);
  const double dx = s.b.real() - s.a.real(), dy = s.b.imag() - s.a.imag();
  s.d = dx * dx + dy * dy;
  const double L = curvi_get_chord_length(e), theta = curvi_get_slope(e);
  const PointDp h = std::polar(1.0, -theta) / (kCurviPi * L);
  s.omega_factor = omega_factor(e);
  s.discharge_factor = doublet_form(e) ? PointDp(0.0, 1.0) * h : -h;
  s.steps = curvi_crossing_step(e) != 0 && s.count == kCurviLongFarTerms &&
            curvi_crossing_far_terms(e, s.far, kCurviLongFarTerms);
  return true;
}

// A tip's far series as far_tip (curvi_kernels.cpp) forms it for a point
// of kCurviLongFarTerms terms, real, and its ends as curvi_chi takes them
// (a the free end); the factors as tip_w_of and curvi_omega_of apply them.
bool form_tip(int e, CurviFarShape& s) {
  const int held = held_terms(e);
  double far[kCurviLongFarTerms] = {};
  if (held < 0 || !curvi_fill_real_param(held, curvi_get_far_ptr(e), far, kCurviLongFarTerms)) return false;
  s.count = held;
  if (held < kCurviLongFarTerms) {
    double p[kCurviWork];
    const int n = near_run(e, p);
    if (n < 0) return false;
    if (n > 0) {
      curvi_tip_far_terms(n, p, held + 1, kCurviLongFarTerms, far + held);
      s.count = kCurviLongFarTerms;
    }
  }
  s.a = curvi_get_node_z(e), s.b = curvi_get_node_z(e + 1);
  const bool reversed = curvi_get_element_prev(e) != 0;
  if (reversed) std::swap(s.a, s.b);
  const double dx = s.b.real() - s.a.real(), dy = s.b.imag() - s.a.imag();
  s.d = dx * dx + dy * dy;
  const double L = curvi_get_chord_length(e), theta = curvi_get_slope(e);
  PointDp u = std::polar(1.0, -theta) * (kInvTwoPi / L);
  if (!reversed) u = -u;
  // The block sums take a tip's terms as complex ones and its factors as
  // the products curvi_omega_of and tip_w_of form: (0, -1) u for the
  // doublet form's discharge.
  for (int k = 0; k < kCurviLongFarTerms; ++k) s.far[k] = PointDp(far[k], 0.0);
  const bool doublet = doublet_form(e);
  s.omega_factor = doublet ? PointDp(0.0, -kInvTwoPi) : PointDp(kInvTwoPi, 0.0);
  s.discharge_factor = doublet ? PointDp(u.imag(), -u.real()) : u;
  return true;
}

// Whether the pools hold no coefficient of element e's whole strength but
// zeros (false where a run does not fit, which the kernels report).
bool silent_pools(int e, bool tip) {
  const auto zero_run = [](int n, int start, bool complex) {
    if (n <= 0) return n == 0;
    if (complex) {
      PointDp c[kCurviWork];
      return curvi_fill_complex_param(n, start, c, kCurviWork) &&
             std::all_of(c, c + n, [](PointDp v) { return v == PointDp(); });
    }
    double r[kCurviWork];
    return curvi_fill_real_param(n, start, r, kCurviWork) && std::all_of(r, r + n, [](double v) { return v == 0.0; });
  };
  return zero_run(curvi_get_near_count(e), curvi_get_near_ptr(e), false) &&
         zero_run(curvi_get_corr_count(e), curvi_get_corr_ptr(e), !tip) &&
         zero_run(curvi_get_far_count(e), curvi_get_far_ptr(e), !tip);
}

// x y for complex x, y, written out (no special-value handling).
[[gnu::always_inline]] inline void product(double xr, double xi, double yr, double yi, double& re, double& im) {
  re = xr * yr - xi * yi;
  im = xr * yi + xi * yr;
}

}  // namespace

void curvi_far_tables_refresh() {
  if (par_write_refused(__func__)) return;
  // The steps' fields of the strengths as they stand.
  curvi_step_fields_refresh();
  FarTables& t = far_tables();
  const std::uint64_t now = curvi_tables_generation(), steps = curvi_steps_generation();
  if (t.generation == now && t.steps == steps) return;
  for (int e = 1; e <= t.last; ++e) t.shape[e].ready = false, t.shape[e].slot = -1;
  t.last = 0;
  int regular = 0;
  for (int s = 1; s <= curvi_get_string_count(); ++s) {
    const int f = curvi_get_string_first_element(s);
    for (int e = f; e < f + curvi_get_string_element_count(s); ++e) {
      if (!curvi_node_index_ok(e) || !curvi_node_index_ok(e + 1)) continue;
      CurviFarShape& shape = t.shape[e];
      shape.tip = curvi_get_element_tip(e);
      shape.steps = false;
      shape.ready = shape.tip ? form_tip(e, shape) : form_regular(e, shape);
      shape.silent = shape.ready && silent_pools(e, shape.tip);
      shape.slot = -1;
      if (shape.ready && !shape.tip && regular < kCurviMaxNodes) shape.slot = regular++;
      t.last = std::max(t.last, e);
    }
  }
  int slot = regular + kCurviFarBlock;
  for (int s = 1; s <= curvi_get_string_count(); ++s) {
    const int f = curvi_get_string_first_element(s);
    for (int e = f; e < f + curvi_get_string_element_count(s); ++e) {
      if (e < 1 || e > t.last) continue;
      CurviFarShape& shape = t.shape[e];
      if (shape.ready && shape.tip && shape.slot < 0 && slot < FarTables::kStride - kCurviFarBlock) shape.slot = slot++;
    }
  }
  for (int e = 1; e <= t.last; ++e) {
    const CurviFarShape& shape = t.shape[e];
    if (shape.slot < 0) continue;
    for (int k = 0; k < kCurviLongFarTerms; ++k)
      t.re[k][shape.slot] = shape.far[k].real(), t.im[k][shape.slot] = shape.far[k].imag();
  }
  t.generation = now;
  t.steps = steps;
}


CurviFarView curvi_far_view() {
  const FarTables& t = far_tables();
  if (t.generation != curvi_tables_generation() || t.steps != curvi_steps_generation()) return {};
  return {t.shape, t.last};
}

const CurviFarShape* curvi_far_shape(int e) { return curvi_far_entry(curvi_far_view(), e); }

namespace {

constexpr int kBlock = kCurviFarBlock;

// Each lane j is one element, its operations those of a lone element in
// the same order: a lane of fewer terms takes zeros in the place of the
// terms it lacks, which leave its sums unchanged.  The lanes past n hold
// an element of chord 0..1 at the same point, whose terms are all zero.
// The loops over the lanes hold no branch: each variant's compiler forms
// them of its widest registers, the same operations lane by lane.  A tip's
// lane takes chi (curvi_chi_far) in the place of the chord coordinate, and
// the steps of its kernel in the series' real coefficients: the complex
// sum of its discharge, the real remainder sum of its potential.
[[gnu::always_inline]] inline void far_block(const CurviFarShape* const* shapes, int n, PointDp z, bool discharge,
                                             PointDp* value, bool* far) {
  constexpr int B = kBlock;
  alignas(64) double ar[B], ai[B], br[B], bi[B], d[B];
  alignas(64) double wr[B], wi[B], norm[B], pr[B], pi[B], fr[B], fi[B], take[B];
  alignas(64) double tip[B];
  int terms[B] = {};
  n = std::clamp(n, 0, B);
  for (int j = 0; j < B; ++j) {
    tip[j] = j < n && shapes[j]->tip ? 1.0 : 0.0;
    if (j < n) {
      const CurviFarShape& s = *shapes[j];
      ar[j] = s.a.real(), ai[j] = s.a.imag(), br[j] = s.b.real(), bi[j] = s.b.imag(), d[j] = s.d;
    } else {
      ar[j] = 0.0, ai[j] = 0.0, br[j] = 1.0, bi[j] = 0.0, d[j] = 1.0;
    }
    const PointDp f = j < n ? (discharge ? shapes[j]->discharge_factor : shapes[j]->omega_factor) : PointDp();
    fr[j] = f.real(), fi[j] = f.imag();
  }
  const double x = z.real(), y = z.imag();
  // The chord coordinate Z as num_line_local forms it (chi of a tip as
  // curvi_chi_far forms it), |Z|^2 and w = 1/Z (curvi_reciprocal).
  for (int j = 0; j < B; ++j) {
    const double nx = tip[j] != 0.0 ? x - ar[j] : 2.0 * x - ar[j] - br[j];
    const double ny = tip[j] != 0.0 ? y - ai[j] : 2.0 * y - ai[j] - bi[j];
    const double dx = br[j] - ar[j], dy = bi[j] - ai[j];
    const double Zr = (nx * dx + ny * dy) / d[j];
    const double Zi = (ny * dx - nx * dy) / d[j];
    norm[j] = Zr * Zr + Zi * Zi;
    wr[j] = Zr / norm[j];
    wi[j] = -Zi / norm[j];
  }
  // m the terms of the complex sums, t_max those of the tips' potential
  // (the sum of the real series at w, num_horner_r8_z).
  int m = 0, t_max = 0;
  bool tip_sum[B] = {};
  for (int j = 0; j < n; ++j) {
    far[j] = curvi_far_point(norm[j]);
    terms[j] = far[j] ? std::min(curvi_far_terms(norm[j]), shapes[j]->count) : 0;
    take[j] = far[j] ? 1.0 : 0.0;
    tip_sum[j] = !discharge && tip[j] != 0.0;
    if (tip_sum[j])
      t_max = std::max(t_max, terms[j]);
    else
      m = std::max(m, terms[j]);
  }
  for (int j = n; j < B; ++j) take[j] = 0.0;
  // The lanes' terms: term k of lane j is cr[k S + j] + i ci[k S + j], in
  // the tables where the block's entries take consecutive slots, else
  // copied.  A lane takes its term k of the complex sums where k < tc[j],
  // of the tips' potential where k < tt[j], and zero in its place beyond.
  alignas(64) double tc[B], tt[B];
  for (int j = 0; j < B; ++j) {
    tc[j] = j < n && !tip_sum[j] ? terms[j] : 0.0;
    tt[j] = j < n && tip_sum[j] ? terms[j] : 0.0;
  }
  const int first = n > 0 ? shapes[0]->slot : -1;
  bool in_place = first >= 0;
  for (int j = 1; j < n; ++j) in_place = in_place && shapes[j]->slot == first + j;
  const int count = std::max(m, t_max);
  alignas(64) double copy_r[kCurviLongFarTerms][B], copy_i[kCurviLongFarTerms][B];
  const double *cr = &copy_r[0][0], *ci = &copy_i[0][0];
  std::ptrdiff_t S = B;
  if (in_place) {
    const FarTables& tables = far_tables();
    cr = &tables.re[0][first], ci = &tables.im[0][first];
    S = FarTables::kStride;
  } else {
    for (int j = 0; j < B; ++j) {
      const PointDp* f = j < n ? shapes[j]->far : nullptr;
      for (int k = 0; k < count; ++k) {
        copy_r[k][j] = f != nullptr ? f[k].real() : 0.0;
        copy_i[k][j] = f != nullptr ? f[k].imag() : 0.0;
      }
    }
  }
  for (int j = 0; j < B; ++j) pr[j] = pi[j] = 0.0;
  if (m > 0) {
    if (discharge) {
      // -w^2 (c1 + 2 c2 w + ... + m cm w^(m-1)).
      const double top = m;
      {
        const double *c_r = cr + (m - 1) * S, *c_i = ci + (m - 1) * S;
        for (int j = 0; j < B; ++j) {
          const double xr = c_r[j], xi = c_i[j];
          pr[j] = top * (m - 1 < tc[j] ? xr : 0.0);
          pi[j] = top * (m - 1 < tc[j] ? xi : 0.0);
        }
      }
      for (int k = m - 1; k >= 1; --k) {
        const double factor = k;
        const double below = k - 1;
        const double *c_r = cr + (k - 1) * S, *c_i = ci + (k - 1) * S;
        for (int j = 0; j < B; ++j) {
          const double xr = c_r[j], xi = c_i[j];
          double r, i;
          product(pr[j], pi[j], wr[j], wi[j], r, i);
          pr[j] = r + factor * (below < tc[j] ? xr : 0.0);
          pi[j] = i + factor * (below < tc[j] ? xi : 0.0);
        }
      }
      for (int j = 0; j < B; ++j) {
        double sr, si, r, i;
        product(wr[j], wi[j], wr[j], wi[j], sr, si);
        product(sr, si, pr[j], pi[j], r, i);
        pr[j] = -r;
        pi[j] = -i;
      }
    } else {
      // w (c1 + c2 w + ... + cm w^(m-1)).
      {
        const double *c_r = cr + (m - 1) * S, *c_i = ci + (m - 1) * S;
        for (int j = 0; j < B; ++j) {
          const double xr = c_r[j], xi = c_i[j];
          pr[j] = m - 1 < tc[j] ? xr : 0.0;
          pi[j] = m - 1 < tc[j] ? xi : 0.0;
        }
      }
      for (int k = m - 1; k >= 1; --k) {
        const double below = k - 1;
        const double *c_r = cr + (k - 1) * S, *c_i = ci + (k - 1) * S;
        for (int j = 0; j < B; ++j) {
          const double xr = c_r[j], xi = c_i[j];
          double r, i;
          product(pr[j], pi[j], wr[j], wi[j], r, i);
          pr[j] = r + (below < tc[j] ? xr : 0.0);
          pi[j] = i + (below < tc[j] ? xi : 0.0);
        }
      }
      for (int j = 0; j < B; ++j) {
        double r, i;
        product(wr[j], wi[j], pr[j], pi[j], r, i);
        pr[j] = r;
        pi[j] = i;
      }
    }
  }
  if (t_max > 0) {
    // A tip's potential: w P(w), P(w) = A w + B the remainder of the real
    // series divided by t^2 - 2 Re(w) t + |w|^2 (num_horner_r8_z), from
    // A = B = 0 over the zeros in the place of the terms a lane lacks,
    // which leave A and B as they would start.
    alignas(64) double A[B], Bt[B];
    for (int j = 0; j < B; ++j) A[j] = Bt[j] = 0.0;
    for (int k = t_max - 1; k >= 0; --k) {
      const double here = k;
      const double* c_t = cr + k * S;
      for (int j = 0; j < B; ++j) {
        const double x = c_t[j];
        const double p = 2.0 * wr[j], q = wr[j] * wr[j] + wi[j] * wi[j];
        const double a_new = p * A[j] + Bt[j];
        Bt[j] = (here < tt[j] ? x : 0.0) - q * A[j];
        A[j] = a_new;
      }
    }
    for (int j = 0; j < B; ++j) {
      double r, i;
      product(wr[j], wi[j], A[j] * wr[j] + Bt[j], A[j] * wi[j], r, i);
      pr[j] = tip_sum[j] ? r : pr[j];
      pi[j] = tip_sum[j] ? i : pi[j];
    }
  }
  // The factor, and 0 where the point lies within the circle.
  alignas(64) double vr[B], vi[B];
  for (int j = 0; j < B; ++j) {
    double r, i;
    product(pr[j], pi[j], fr[j], fi[j], r, i);
    vr[j] = take[j] != 0.0 ? r : 0.0;
    vi[j] = take[j] != 0.0 ? i : 0.0;
  }
  for (int j = 0; j < n; ++j) value[j] = PointDp(vr[j], vi[j]);
}

using FarBlock = VariantKernel<far_block>;

}  // namespace

void curvi_far_block(const CurviFarShape* const* shapes, int n, PointDp z, bool discharge, PointDp* value,
                     bool* far) {
  FarBlock::pick()(shapes, n, z, discharge, value, far);
}
