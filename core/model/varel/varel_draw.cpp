// Varel drawing, layout listing, working heads of the equations and the
// porosity of the leaky varels at a point.
#include <string>

#include "aquifer/aquifer.h"
#include "command/fortran_format.h"
#include "command/parallel.h"
#include "command/units.h"
#include "density/density.h"
#include "draw/plot_device.h"
#include "framework/core_state.h"
#include "framework/field.h"
#include "given/reference.h"
#include "positions/model_origin.h"
#include "solve/solve.h"
#include "varel/varel.h"
#include "varel/varel_internal.h"

namespace {

constexpr int kXMarker = 3;

// One list of the visiting order: its entries, their count, whether they
// are varels (constant entries have no point), the kind word of the layout
// record and whether its draw switch is on.
struct Block {
  const int* list;
  int count;
  bool varels;
  const char* word;
  bool on;
};

template <class Visit>
void visit_blocks(int layer, Visit visit) {
  const VarelTables& t = vt();
  const bool* draw = t.settings.draw;
  for (int b = 1; b <= 2; ++b) visit(Block{t.jmlptrsc[layer][b], t.const_count[layer][b], false, "given", draw[b - 1]});
  for (int b = 1; b <= 2; ++b) visit(Block{t.jmlptrs[layer][b], t.given_count[layer][b], true, "given", draw[b - 1]});
  for (int b = 1; b <= 2; ++b)
    visit(Block{t.jmlptrr[layer][b], t.resist_count[layer][b], true, "resistance", draw[1 + b]});
  for (int b = 1; b <= 2; ++b)
    visit(Block{t.jmlptrmr[layer][b], t.mresist_count[layer][b], true, "multi-resistance", draw[3 + b]});
  for (int b = 1; b <= 2; ++b) {
    const int s = layer + b - 2;
    if (s > 0 && s < aquifer_max_layers()) visit(Block{t.jmlptrl[s], t.leaky_count[s], true, "leaky", draw[5 + b]});
  }
  visit(Block{t.storage_list[layer], t.storage_count[layer], true, "storage", draw[8]});
}

// Walks a block: the polygon once per run of one contour, then each varel.
template <class Polygon, class Point>
void walk(const Block& block, Polygon polygon, Point point) {
  const VarelTables& t = vt();
  if (!block.on || block.count <= 0) return;
  int previous = 0;
  for (int i = 1; i <= block.count; ++i) {
    const int entry = block.list[i];
    const int c = block.varels ? t.jmlcont[entry] : t.jmlcontc[entry];
    if (i == 1 || c != previous) polygon(t.jmlbnptrcont[c]);
    previous = c;
    if (block.varels) point(entry);
  }
}

}  // namespace

void varel_draw(int layer) {
  if (layer < 1 || layer > kVarelLayers) return;
  plot_marker_type_set(kXMarker);
  visit_blocks(layer, [](const Block& block) {
    walk(block, [](int polygon) { bn_draw_polygon(polygon); },
         [](int v) {
           const PointDp z = varel_point_get(v);
           plot_move_draw(PointSp(static_cast<float>(z.real()), static_cast<float>(z.imag())), -1);
         });
  });
}

void varel_list_lines(int layer, int unit) {
  if (layer < 1 || layer > kVarelLayers) return;
  visit_blocks(layer, [unit](const Block& block) {
    walk(block, [unit](int polygon) { bn_write_polygon(polygon, unit); },
         [unit, &block](int v) {
           const PointDp z = position_out(varel_point_get(v));
           unit_write_text(unit, std::string("\"varel point\" \"") + block.word + "\" 1");
           unit_write_text(unit, fmt_d(z.real(), 23, 15, 1) + fmt_d(z.imag(), 23, 15, 1));
         });
  });
}

void varel_linearisation_restart() {
  if (par_write_refused(__func__)) return;
  vt().solution_flag = false;
}

double varel_head_transmissivity(int layer, int boundary_layer, int r, int kind, int s, PointDp z) {
  VarelTables& t = vt();
  // After the first pass of the model as it stands the heads follow the
  // potential of the solution.
  if (solve_passes_since_change() > 0) t.solution_flag = true;
  const double phi = field_omega_dp_fn(layer, z);
  const bool from_potential = t.solution_flag && phi > field_zero_omega(layer, z);
  if (kind == kVarelStorage) {
    const double base = zone_base(layer, z);
    double head = base + zone_thickness(layer, z);
    if (from_potential) head = zone_head_of_potential(layer, phi, z);
    if (head <= base) head = ref_head_get_r8(layer);
    // The head of the previous step; before the first step there is none.
    const int step = time_get_step();
    const bool record_ok = s >= 1 && s <= kVarelRecordCapacity;
    const double previous =
        step >= 1 && step <= kVarelStepCapacity + 1 && record_ok ? t.storage_head[step - 1][s] : head;
    varel_head_potential_set(r, 1, head);
    varel_head_potential_set(r, 2, phi);
    return zone_transmissivity(layer, z, 0.5 * (head + previous));
  }
  const int component = kind == kVarelLeaky ? s : 1;
  double h0 = 0.0;
  if (kind == kVarelResistance)
    h0 = varel_head_get(r, 1);
  else if (kind == kVarelMultiResistance)
    h0 = aquitard_mhead(layer, boundary_layer, z);
  else
    h0 = zone_base(layer, z) + zone_thickness(layer, z);
  double head = h0, base = 0.0;
  if (vden_layer_on(layer)) {
    // The point-water head at the varel's side once a pass of the model as
    // it stands completed; the first pass after a change starts from h0.
    double k = 0.0, H = 0.0, porosity = 0.0;
    zone_properties(layer, z, k, H, base, porosity);
    const bool upper = kind == kVarelLeaky ? s == 2 : s == 1;
    if (t.solution_flag) head = vden_head_of_potential(layer, z.real(), z.imag(), upper ? base + H : base, phi, k, H, base);
  } else {
    base = zone_base(layer, z);
    if (from_potential) head = zone_head_of_potential(layer, phi, z);
  }
  if (head <= base) head = ref_head_get_r8(layer);
  varel_head_potential_set(r, component, head);
  return zone_transmissivity(layer, z, head);
}

double varel_leaky_porosity_at(int code, PointDp z) {
  // A code that names no separating boundary (0 or positive) has none.
  if (code >= 0 || -code > kVarelSeparations || !vstate().derived_valid) return 0.0;
  const VarelTables& t = vt();
  const int s = -code;
  VarelInside in;
  double porosity = 0.0;
  for (int i = 1; i <= t.leaky_count[s]; ++i) {
    const int v = t.jmlptrl[s][i];
    if (in.test(z, t.jmlcont[v])) porosity = varel_porosity_get(v);
  }
  return porosity;
}

float varel_boundary_porosity_sp(int n, PointSp z) {
  return static_cast<float>(varel_leaky_porosity_at(n, PointDp(z.real(), z.imag())));
}

// The sides of the varel contours that act in the layer (on its top or
// bottom, a leaky one on the boundary above or below it): the curvature of
// the potential steps across each, and a zone side that one crosses is cut
// there (Family::kinked_lines).
void varel_kinked_lines(int layer, void (*take)(PointDp a, PointDp b, void* context), void* context) {
  const VarelTables& t = vt();
  for (int q = 1; q <= t.contour_total; ++q) {
    const bool leaky = t.contour_kind[q] == kVarelLeaky;
    const int b = t.contour_boundary[q];
    if (leaky ? (b != layer && b + 1 != layer) : t.jmlcontlay[q] != layer) continue;
    const int polygon = t.jmlbnptrcont[q];
    const int n = bn_vertex_count(polygon);
    for (int v = 1; v <= n; ++v) take(bn_vertex(v, polygon), bn_vertex(v + 1, polygon), context);
  }
}
