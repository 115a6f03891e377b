// Varel leakage and point tests.
//
// The density of a contour at z: inside its polygon gamma0 + sum_j a_j
// |z - z_j|/P, outside 0.  The leakage routines add the densities of the
// varels on one boundary: the caller names the boundary of layer L by the
// layer M below it (M = L the top, any other M the bottom); the leaky
// varels there are those of separating boundary M - 1.  All terms enter
// with a plus sign (leakage is positive upward on either boundary).
//
// Each call keeps its own inside test (VarelInside), so that these run on
// several threads at once and no answer outlives the tables it came from.
#include <cmath>

#include "aquifer/aquifer.h"
#include "varel/varel.h"
#include "varel/varel_internal.h"

bool VarelInside::test(PointDp z, int c) {
  if (z == point && c == contour) return answer;
  point = z;
  contour = c;
  answer = bn_point_inside(z, vt().jmlbnptrcont[c], vset().tolerance);
  return answer;
}

double varel_radial_term(VarelInside& in, PointDp z, int v) {
  const int c = vt().jmlcont[v];
  if (!in.test(z, c)) return 0.0;
  return std::abs(z - varel_point_get(v)) / bn_perimeter(vt().jmlbnptrcont[c]);
}

double varel_inside_indicator(VarelInside& in, PointDp z, int c) { return in.test(z, c) ? 1.0 : 0.0; }

namespace {

// The densities of a contour-grouped list: the contour constant once per
// run of varels of one contour, then each varel's cone term, for varels
// whose contour holds z.
double grouped_density(VarelInside& in, const int* list, int n, PointDp z, bool skip_off) {
  const VarelTables& t = vt();
  double q = 0.0;
  int previous = 0;
  for (int i = 1; i <= n; ++i) {
    const int v = list[i];
    if (skip_off && t.off_flag[v]) continue;
    const int c = t.jmlcont[v];
    if (!in.test(z, c)) continue;
    if (c != previous) {
      q += varel_contour_strength_get(c);
      previous = c;
    }
    q += varel_strength_get(v) * std::abs(z - varel_point_get(v)) / bn_perimeter(t.jmlbnptrcont[c]);
  }
  return q;
}

}  // namespace

double varel_leakage_given(int layer, int boundary_layer, PointDp z, double) {
  const VarelTables& t = vt();
  if (!vstate().derived_valid || layer < 1 || layer > kVarelLayers) return 0.0;
  const int b = boundary_layer == layer ? 1 : 2;
  VarelInside in;
  double q = 0.0;
  // Constant entries carry no switched-off flag of their own.
  if (t.const_total != 0)
    for (int i = 1; i <= t.const_count[layer][b]; ++i) {
      const int e = t.jmlptrsc[layer][b][i];
      if (in.test(z, t.jmlcontc[e])) q += varel_const_strength_get(e);
    }
  if (t.count != 0) q += grouped_density(in, t.jmlptrs[layer][b], t.given_count[layer][b], z, true);
  if (b == 1 && t.storage_count[layer] > 0) {
    int previous = 0;
    for (int i = 1; i <= t.storage_count[layer]; ++i) {
      const int v = t.storage_list[layer][i];
      const int e = t.storage_record[layer][i];
      if (t.off_flag[v]) continue;
      const int c = t.jmlcont[v];
      if (!in.test(z, c)) continue;
      if (c != previous) {
        q += t.step_contour_strength[c];
        previous = c;
      }
      if (t.contour_points[c] > 1)
        q += t.step_point_strength[e] * std::abs(z - varel_point_get(v)) / bn_perimeter(t.jmlbnptrcont[c]);
    }
  }
  return q;
}

double varel_leakage_resist(int layer, int boundary_layer, PointDp z, double) {
  const VarelTables& t = vt();
  if (t.count == 0 || !vstate().derived_valid || layer < 1 || layer > kVarelLayers) return 0.0;
  const int b = boundary_layer == layer ? 1 : 2;
  VarelInside in;
  double q = grouped_density(in, t.jmlptrr[layer][b], t.resist_count[layer][b], z, true);
  q += grouped_density(in, t.jmlptrmr[layer][b], t.mresist_count[layer][b], z, true);
  const int s = boundary_layer - 1;
  if (s >= 1 && s <= aquifer_boundary_count() && s <= kVarelSeparations)
    q += grouped_density(in, t.jmlptrl[s], t.leaky_count[s], z, true);
  return q;
}

double varel_contour_sum_at(int layer, PointDp z) {
  const VarelTables& t = vt();
  if (!vstate().storage_started || !vstate().derived_valid) return 0.0;
  VarelInside in;
  double q = 0.0;
  int previous = 0;
  for (int i = 1; i <= t.storage_count[layer]; ++i) {
    const int v = t.storage_list[layer][i];
    if (t.off_flag[v]) continue;
    const int c = t.jmlcont[v];
    const bool inside = in.test(z, c);
    if (t.constant_flag[v]) {
      if (inside) q += varel_contour_strength_get(c);
      continue;
    }
    if (c != previous) {
      if (inside) q += varel_contour_strength_get(c);
      previous = c;
    }
    if (inside) q += varel_strength_get(v) * std::abs(z - varel_point_get(v)) / bn_perimeter(t.jmlbnptrcont[c]);
  }
  return q;
}
