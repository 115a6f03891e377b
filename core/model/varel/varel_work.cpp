// The work storage of the approximate mode and the summed side
// coefficients built from it.
//
// Every point of every contour has its own basis function of strength; its
// potential at unit strength is kept, side by side, as three coefficient
// blocks fitted at set-up: the m + 1 coefficients of the logarithm's
// factor A, the m coefficients of the regular part B (the side's Cauchy
// integral is B(Z) + A(Z) log((Z - 1)/(Z + 1))) and the n far-field
// coefficients (its Laurent series in 1/Z).  The coefficients are linear in
// the strengths, so a contour is evaluated from strength-weighted sums of
// its points' blocks plus its constant part: one set per side however many
// points the contour has.
#include <algorithm>
#include <new>

#include "aquifer/aquifer.h"
#include "command/messages.h"
#include "numeric/numeric.h"
#include "varel/varel_internal.h"

namespace {

// The contour part and the point part of one varel into the sums; `done`
// is the contour whose contour part is already in.
void add_varel(int v, int& done) {
  VarelTables& t = vt();
  const VarelWork& w = vwork();
  const int m = t.settings.approx_degree, n = t.settings.far_terms;
  const double strength = varel_strength_get(v);
  const int p = t.jmlzmptrptr[v], q = t.jmlcont[v];
  const double cs = varel_contour_strength_get(q);
  const int sides = t.contour_sides[q];
  std::vector<PointDp> moments(static_cast<std::size_t>(n));
  for (int s = 1; s <= sides; ++s) {
    PointDp* a1 = &t.side_approx1_sum[varel_side_approx1_index(s, q)];
    PointDp* a = &t.side_approx_sum[varel_side_approx_index(s, q)];
    PointDp* f = &t.side_far_sum[varel_side_far_index(s, q)];
    if (q != done) {
      const int g = varel_side_index(s, q);
      const PointDp poly[3] = {varel_side_poly_coef_get(1, g), varel_side_poly_coef_get(2, g),
                               varel_side_poly_coef_get(3, g)};
      const double d = varel_side_square_factor_get(g);
      const PointDp zc = varel_side_centre_local_get(g);
      for (int k = 0; k < 3; ++k) a1[k] += cs * poly[k];
      // B of the constant part: 2 P2 + 2 P3 Z.
      a[0] -= 4.0 * cs * d * std::conj(zc);
      a[1] += PointDp(2.0 * cs * d, 0.0);
      num_poly_moments(3, n, poly, moments.data());
      for (int j = 0; j < n; ++j) f[j] += cs * moments[j];
      if (s == sides) {
        done = q;
        t.contour_strength_integral[q] += cs * varel_contour_area_get(q);
      }
    }
    const PointDp* u1 = &w.approx1[varel_node_approx1_index(p, s, q) - 1];
    const PointDp* u = &w.approx[varel_node_approx_index(p, s, q) - 1];
    const PointDp* uf = &w.far[varel_node_far_index(p, s, q) - 1];
    for (int i = 0; i <= m; ++i) a1[i] += strength * u1[i];
    for (int i = 0; i < m; ++i) a[i] += strength * u[i];
    for (int i = 0; i < n; ++i) f[i] += strength * uf[i];
  }
  t.contour_strength_integral[q] += strength * varel_point_r_integral_get(varel_point_index(p, q));
}

void clear_contour(int q) {
  VarelTables& t = vt();
  const int m = t.settings.approx_degree, n = t.settings.far_terms;
  for (int s = 1; s <= t.contour_sides[q]; ++s) {
    std::fill_n(&t.side_approx1_sum[varel_side_approx1_index(s, q)], m + 1, PointDp());
    std::fill_n(&t.side_approx_sum[varel_side_approx_index(s, q)], m, PointDp());
    std::fill_n(&t.side_far_sum[varel_side_far_index(s, q)], n, PointDp());
  }
  t.contour_strength_integral[q] = 0.0;
}

// The unit coefficients are in place: allocated and filled by the last
// set-up (not only sized by a solution file).
bool work_filled() { return vwork().allocated && !vstate().sums_from_file && vstate().derived_valid; }

}  // namespace

int varel_work_allocate() {
  VarelWork& w = vwork();
  const VarelTables& t = vt();
  const int m = t.settings.approx_degree, n = t.settings.far_terms;
  const long long nodes = t.contour_total > 0 ? t.node_sum[t.contour_total] : 0;
  w.approx1.clear();
  w.approx.clear();
  w.far.clear();
  w.approx1_size = w.approx_size = w.far_size = 0;
  w.allocated = true;
  try {
    w.approx1.assign(static_cast<std::size_t>(std::max(0LL, (m + 1) * nodes)), PointDp());
    w.approx.assign(static_cast<std::size_t>(std::max(0LL, m * nodes)), PointDp());
    w.far.assign(static_cast<std::size_t>(std::max(0LL, n * nodes)), PointDp());
  } catch (const std::bad_alloc&) {
    msg_put(1, "+++error: required storage could not be allocated");
    msg_put(2, "insufficient memory+++");
    msg_write(kMsgError, 2);
    return 1;
  }
  return 0;
}

void varel_work_add(int selector, int p, int s, int q, const double* values, int count, int mode) {
  VarelWork& w = vwork();
  std::vector<PointDp>* array = nullptr;
  int start = 0;
  int* size = nullptr;
  switch (selector) {
    case 1:
      array = &w.approx1;
      start = varel_node_approx1_index(p, s, q);
      size = &w.approx1_size;
      break;
    case 2:
      array = &w.approx;
      start = varel_node_approx_index(p, s, q);
      size = &w.approx_size;
      break;
    case 3:
      array = &w.far;
      start = varel_node_far_index(p, s, q);
      size = &w.far_size;
      break;
    default: return;
  }
  // A block outside the array is a fault of the caller: nothing is
  // written past the end.
  const int last = start + std::max(count, 0) - 1;
  if (start < 1 || last > static_cast<int>(array->size())) return;
  for (int i = 0; i < count; ++i) {
    PointDp& e = (*array)[static_cast<std::size_t>(start - 1 + i)];
    e = mode == 1 ? PointDp(values[i], 0.0) : PointDp(e.real(), e.imag() + values[i]);
  }
  *size = last;
}

VarelGather varel_work_gather(int p, int q) {
  const VarelWork& w = vwork();
  VarelGather g;
  if (!w.allocated || vt().contour_sides[q] < 1) return g;
  g.approx1 = w.approx1.data() + (varel_node_approx1_index(p, 1, q) - 1);
  g.approx = w.approx.data() + (varel_node_approx_index(p, 1, q) - 1);
  g.far = w.far.data() + (varel_node_far_index(p, 1, q) - 1);
  return g;
}

void varel_work_release() {
  VarelWork& w = vwork();
  w = VarelWork{};
}

void varel_work_sum_solved() {
  if (work_filled() && vset().approx_mode) varel_sum_solved();
}

void varel_sum_given() {
  VarelTables& t = vt();
  if (t.count == 0) return;
  const int m = t.settings.approx_degree, n = t.settings.far_terms;
  for (int q = 1; q <= t.contour_total; ++q) clear_contour(q);
  const int sides = t.contour_total > 0 ? t.jmlsumofsides[t.contour_total] : 0;
  t.side_sum_totals[0] = (m + 1) * sides;
  t.side_sum_totals[1] = m * sides;
  t.side_sum_totals[2] = n * sides;
  if (t.given_total == 0) return;
  int done = 0;
  for (int l = 1; l <= aquifer_layer_count(); ++l)
    for (int b = 1; b <= 2; ++b)
      for (int i = 1; i <= t.given_count[l][b]; ++i) add_varel(t.jmlptrs[l][b][i], done);
}

void varel_sum_solved() {
  VarelTables& t = vt();
  if (t.resist_total == 0) return;
  for (int q = 1; q <= t.contour_total; ++q)
    if (t.contour_kind[q] != kVarelGiven) clear_contour(q);
  const int layers = aquifer_layer_count();
  if (layers < 1) return;
  auto pass = [&](const int* list, int count, int& done) {
    for (int i = 1; i <= count; ++i)
      if (!t.off_flag[list[i]]) add_varel(list[i], done);
  };
  int done = 0;
  for (int l = 1; l <= layers; ++l)
    for (int b = 1; b <= 2; ++b) pass(t.jmlptrr[l][b], t.resist_count[l][b], done);
  for (int l = 1; l <= layers; ++l)
    for (int b = 1; b <= 2; ++b) {
      done = 0;
      pass(t.jmlptrmr[l][b], t.mresist_count[l][b], done);
    }
  for (int sb = 1; sb <= layers - 1; ++sb) {
    done = 0;
    pass(t.jmlptrl[sb], t.leaky_count[sb], done);
  }
  for (int l = 1; l <= layers; ++l) pass(t.storage_list[l], t.storage_count[l], done);
}
