// Point queries of the area elements: containment, the rates the leakage
// functions add, the porosity of a separating boundary, and the head at a
// control point for the equations.
//
// Boundaries of a layer L are named by the layer M below them: M = L the
// top of L, any other M (normally L + 1) its bottom.  A leaky element on
// separating boundary b is at the bottom of layer b and the top of b + 1.
#include <cmath>

#include "aquifer/polygons.h"
#include "aquifer/zones.h"
#include "arel/arel_tables.h"
#include "command/parallel.h"
#include "density/density.h"
#include "framework/field.h"
#include "solve/solve.h"

namespace {

// Sum of the strengths of the listed elements that contain z.
float strength_at(const ArelTables& t, const int32_t* list, int len, PointSp z) {
  float sum = 0.0f;
  for (int i = 1; i <= len; ++i)
    if (arel_point_in_element(z, list[i])) sum += t.strength[list[i]];
  return sum;
}

}  // namespace

bool arel_point_in_element(PointSp z, int n) {
  const ArelTables& t = arel_tables();
  const PointSp c[4] = {t.corner[0][n], t.corner[1][n], t.corner[2][n], t.corner[3][n]};
  if (!t.convex[n]) return bn_point_in_vertex_list(z, 4, c);
  for (int j = 0; j < 4; ++j) {
    const PointSp a = c[j], b = c[(j + 1) % 4];
    const PointSp num = 2.0f * z - a - b, side = b - a;
    const PointDp Z = PointDp(num.real(), num.imag()) / PointDp(side.real(), side.imag());
    if (static_cast<float>(Z.imag()) < 0.0f) return false;
  }
  return true;
}

float arel_rate_given(int layer, int boundary, PointSp z, float) {
  const ArelTables& t = arel_tables();
  if (t.count == 0 || layer < 1 || layer > kArelLayers) return 0.0f;
  const int side = boundary == layer ? 1 : 2;
  return strength_at(t, t.list[kArelGiven][layer][side], t.len[kArelGiven][layer][side], z);
}

float arel_rate_solved(int layer, int boundary, PointSp z, float) {
  const ArelTables& t = arel_tables();
  if (t.count == 0 || layer < 1 || layer > kArelLayers) return 0.0f;
  const int side = boundary == layer ? 1 : 2;
  float sum = strength_at(t, t.list[kArelResistance][layer][side], t.len[kArelResistance][layer][side], z);
  sum += strength_at(t, t.list[kArelMultiResistance][layer][side], t.len[kArelMultiResistance][layer][side], z);
  const int b = boundary - 1;
  if (b >= 1 && b <= aquifer_boundary_count() && b <= kArelBoundaries)
    sum += strength_at(t, t.leaky_list[b], t.leaky_len[b], z);
  return sum;
}

float arel_boundary_porosity(int n, PointSp z) {
  const int b = -n;
  // Only a separating boundary has leaky elements.
  if (b < 1 || b > kArelBoundaries) return 0.0f;
  const ArelTables& t = arel_tables();
  float porosity = 0.0f;
  for (int i = 1; i <= t.leaky_len[b]; ++i)
    if (arel_point_in_element(z, t.leaky_list[b][i])) porosity = t.porosity[t.leaky_list[b][i]];
  return porosity;
}

void arel_linearisation_restart() {
  if (par_write_refused(__func__)) return;
  arel_tables_mut().use_solved_head = false;
}

float arel_control_head(int layer, int n, int kind, int side) {
  ArelTables& t = arel_tables_mut();
  // Once a pass of the model as it stands completed, the heads come from
  // the solution; the first pass after a change starts from HD1.
  if (solve_passes_since_change() > 0) t.use_solved_head = true;
  const PointSp zc = t.geo[n].zc;
  const PointDp zd(zc.real(), zc.imag());
  const float reference = kind == kArelLeaky ? zone_base_sp(layer, zc) + zone_thickness_any_sp(layer, zc) : t.head1[n];
  const double phi = field_omega_dp_fn(layer, zd);
  float head = reference;
  if (!vden_layer_on(layer)) {
    if (t.use_solved_head && phi > 0.0) head = zone_head_of_potential_sp(layer, static_cast<float>(phi), zc);
  } else if (t.use_solved_head) {
    // With density points the head is the point-water head at the element's
    // side; the first pass after a change starts from HD1 all the same.
    double k = 0.0, thickness = 0.0, base = 0.0, porosity = 0.0;
    zone_properties(layer, zd, k, thickness, base, porosity);
    // A resistance element lies at the top (side 1) or the base of the
    // layer; a leaky one at the base of the layer above (side 1) or the
    // top of the layer below (side 2).
    const bool at_top = kind == kArelLeaky ? side == 2 : side == 1;
    const double elevation = at_top ? base + thickness : base;
    head = static_cast<float>(vden_head_of_potential(layer, zd.real(), zd.imag(), elevation, phi, k, thickness, base));
  }
  const int column = kind == kArelLeaky ? side : 1;
  t.ctrl_head[column - 1][n] = head;
  return zone_transmissivity_sp(layer, head, zc);
}
