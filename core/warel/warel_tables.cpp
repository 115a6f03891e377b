// Warel tables: reset, creation of the warels of one well, the front-end
// entries, drawing and the layout-list lines.
#include "warel/warel_tables.h"

#include <cmath>
#include <cstring>
#include <string>

#include "elements/model_origin.h"
#include "aquifer/aquifer.h"
#include "aquifer/polygons.h"
#include "aquifer/zones.h"
#include "bridge/gui.h"
#include "command/fortran_format.h"
#include "command/messages.h"
#include "command/readers.h"
#include "command/units.h"
#include "elements/core_state.h"
#include "plot/plot.h"
#include "solve/solve.h"
#include "warel/bessel_table.h"
#include "warel/bessel_wells.h"
#include "warel/warel.h"
#include "warel/well_modes.h"

namespace {

// One table holds the warels that this file handles, numbered from 1 to len in parallel arrays. A
// well that takes nb boundaries adds nb x nb consecutive elements, ordered by boundary and then by
// mode. The counting and look-up routines below depend on that order.
WarelTables g_warel;

constexpr double kTwoPi = 6.283185307179586;

PointSp narrow(PointDp z) { return PointSp(static_cast<float>(z.real()), static_cast<float>(z.imag())); }

// No element carries a well number, so a well is recognised as a run of neighbouring elements that
// agree in centre, discharge, radius and layer. Callers compare an element only with the one
// before it.
bool same_well(int i, int j) {
  const WarelTables& t = g_warel;
  return gui_points_equal16(t.center[i].real(), t.center[i].imag(), t.center[j].real(), t.center[j].imag()) &&
         gui_doubles_equal16(t.discharge[i], t.discharge[j]) && gui_doubles_equal16(t.radius[i], t.radius[j]) &&
         t.layer[i] == t.layer[j];
}

// The boundary drawn and listed for the layer (marker symbol 3 selected):
// its top when the leakage refers to the top, else its bottom, each under
// its own switch; 0 when nothing is to be drawn.
int layout_boundary(int layer) {
  const WarelTables& t = g_warel;
  if (!t.draw_on) return 0;
  plot_marker_type_set(3);
  // Boundary b is the top of layer b, so layer 3 gives 3 for its top and 4 for its bottom. The
  // bottom of layer kWarelLayers falls outside the table and gives 0, like a switch that is off.
  const int b = layer_get_leakage_boundary() ? (t.draw_top ? layer : 0) : (t.draw_bottom ? layer + 1 : 0);
  return b >= 1 && b <= kWarelLayers ? b : 0;
}

std::string point_record(PointDp point) {
  const PointDp z = position_out(point);
  return fmt_d(z.real(), 23, 15, 1) + fmt_d(z.imag(), 23, 15, 1);
}

}  // namespace

WarelTables& warel_tables() { return g_warel; }
const WarelTables& warel_tables_view() { return g_warel; }

void warel_shape_bessel() {
  WarelTables& t = g_warel;
  t.tables = bessel_published_tables();
  bessel_shape(t.shape, t.tables);
}

void warel_reset() {
  WarelTables& t = g_warel;
  t.len = 0;
  t.terms = 10;
  t.far_terms = 15;
  t.overspec = 3.0;
  t.tolerance = 1.0e-5;
  t.far_radius = 2.5;
  t.exact = false;
  t.bound_auto[0] = true;
  int status = 0;
  warel_store_clear(status);
  warel_side_groups_reset();
  // The mark is -1 after a reset, which differs from the 0 that warel_changed_set(false) leaves.
  t.layer_current = -1;
}

void warel_clear() {
  // In the exact setting the front end's systems became Bessel wells: they
  // go too, or each send would add them once more.
  bessel_remove_sent_wells();
  // Unlike warel_reset, this assigns none of the settings such as the term counts, the tolerance
  // and the exact switch, so the next systems are built under the same ones.
  g_warel.len = 0;
  int status = 0;
  warel_store_clear(status);
  warel_side_groups_reset();
}

// The mark is a layer number, not a plain yes or no: the current layer when changed, 0 when not.
void warel_changed_set(bool changed) { g_warel.layer_current = changed ? layer_get_current() : 0; }
int warel_layer_get() { return g_warel.layer_current; }
void warel_layer_set(int layer) { g_warel.layer_current = layer; }
int warel_max_boundaries() { return kWarelMaxBoundaries; }
int warel_count() { return g_warel.len; }

bool warel_make_well(int layer, PointDp zw, double q, double rw, const int32_t* label, int f, int nb,
                     bool closed_top, const WellModes& modes) {
  WarelTables& t = g_warel;
  // The room for the whole well is tested before the first element is written, so a refused well
  // leaves nothing half made. Three boundaries need 9 places.
  if (t.len + nb * nb > kWarelMax) {
    msg_text(kMsgError, "+++MAXIMUM NUMBER OF BESSEL WELLS, " + fmt_i(kWarelMax, 6) + " EXCEEDED+++");
    return false;
  }
  for (int v = f; v < f + nb; ++v) {
    // The mode strengths of the layer just below boundary v in the stack.
    const int row = v - f + (closed_top ? 1 : 0);
    for (int i = 0; i < nb; ++i) {
      const int j = ++t.len;
      t.discharge[j] = q;
      t.layer[j] = layer;
      t.boundary[j] = v;
      t.leaky_top[j] = v == f && !closed_top;
      t.polygon[j] = t.bound_polygon[v];
      t.center[j] = zw;
      t.omega[j] = modes.omega[i];
      t.radius[j] = rw;
      // The shaped term of strength s passes -2 pi s x G1(x) through the
      // well's radius (x = omega r_w): s makes that the mode's strength.
      const double x = modes.omega[i] * rw;
      t.strength[j] = -modes.top[row][i] / (kTwoPi * x * bessel_shaped_g1(t.shape, x));
      t.strength_2pi[j] = kTwoPi * t.strength[j];
      // A boundary without a polygon (number not positive) skips the inside test and counts as not
      // containing the well.
      t.well_inside[j] = t.polygon[j] > 0 && bn_point_inside(zw, t.polygon[j], t.tolerance);
      t.cut[j] = false;
      for (int k = 0; k < 4; ++k) t.label[j][k] = label ? label[k] : 0x20202020;
    }
  }
  solve_mark_changed();
  return true;
}

bool warel_build_system(int layer, int f, int nb, bool closed_top, PointDp zw, double q, double rw,
                        const int32_t* label) {
  WarelTables& t = g_warel;
  // Example: f = 3 and nb = 2 under a closed top give layers 2 to 4 (n = 3, last = 4). With a
  // leaky top the same input gives layers 3 and 4 (n = 2).
  const int first_layer = closed_top ? f - 1 : f;
  const int n = closed_top ? nb + 1 : nb;
  const int last = f + nb - 1;
  // The stack must lie in layers 1..6 and hold the well; at most four
  // aquifers; every resistance positive (a closed top at boundary 1 would
  // need a layer 0).
  bool ok = nb >= 1 && first_layer >= 1 && last <= kWarelLayers && n <= kModesMaxAquifers &&
            layer >= first_layer && layer <= first_layer + n - 1 && rw > 0.0;
  double k[4] = {}, H[4] = {}, c[4] = {};
  // The test of ok in the loop condition keeps an oversized or misplaced stack from indexing the
  // four-place arrays or the layer tables.
  for (int i = 0; ok && i < n; ++i) {
    const int l = first_layer + i;
    k[i] = zone_conductivity(l, zw);
    H[i] = zone_thickness(l, zw);
    // A closed top has no entered resistance to use. The 1.0 only fills its place and passes the
    // test for a positive value.
    c[i] = (closed_top && i == 0) ? 1.0 : t.bound_resistance[l];
    if (!(c[i] > 0.0)) ok = false;
  }
  WellModes modes;
  // The well's layer is passed as its place in the stack, counted from 1: layer 3 in a stack that
  // starts at layer 2 is place 2. The mode count must equal nb because warel_make_well reads one
  // mode for each of the nb elements on a boundary.
  if (ok) ok = bessel_well_modes(n, layer - first_layer + 1, closed_top, q, rw, k, H, c, modes) && modes.count == nb;
  if (!ok) {
    msg_text(kMsgError, "+++ILLEGAL OR MISSING PARAMETERS IN WAREL+++");
    return false;
  }
  // The shape must be ready before either branch: warel_make_well divides by the shaped G1 to get
  // its strengths.
  warel_shape_bessel();
  // In the exact setting the well goes to the Bessel wells and adds no element to this table, so
  // warel_count does not change.
  if (t.exact) {
    // The exact elements are set up at once: nothing else would run their
    // set-up before they are evaluated.
    const bool made = bessel_wells_from_modes(closed_top, zw, f, nb, modes, t.bound_polygon, rw);
    if (made) bessel_setup();
    return made;
  }
  return warel_make_well(layer, zw, q, rw, label, f, nb, closed_top, modes);
}

// ---------------------------------------------------------------------------
// Front-end entries.
// ---------------------------------------------------------------------------

void warel_boundary_set(uint8_t clear, int boundary, int polygon, double resistance) {
  WarelTables& t = g_warel;
  if (clear & 1) {
    for (int b = 1; b <= kWarelLayers; ++b) {
      t.bound_polygon[b] = -1;
      t.bound_resistance[b] = -1.0;
    }
  }
  if (boundary < 1 || boundary > kWarelLayers) return;
  t.bound_polygon[boundary] = polygon;
  t.bound_resistance[boundary] = resistance;
}

bool warel_add_well(int layer, int f, int32_t& closed_top, PointDp zw, double q, double rw, const int32_t* label16) {
  // Only the lowest bit counts on entry, and the caller gets the flag back as -1 or 0.
  closed_top = (closed_top & 1) ? -1 : 0;
  char text[kLabelLength];
  for (int i = 0; i < kLabelLength; ++i) text[i] = static_cast<char>(label16[i] & 0xff);
  bool found = false;
  char label[kLabelLength];
  int32_t packed[4];
  label_from_text(text, found, label, packed);
  if (f < 1 || f > kWarelLayers) {
    msg_text(kMsgError, "+++ILLEGAL OR MISSING PARAMETERS IN WAREL+++");
    return false;
  }
  // The stack runs from f down to the last boundary before the first resistance that is not
  // positive. With f = 2, positive values at 2 and 3 and -1 at 4, e is 3 and nb is 2. If boundary
  // f itself has none, nb is 0 and warel_build_system refuses it with its message.
  int e = kWarelLayers;
  for (int v = f; v <= kWarelLayers; ++v)
    if (g_warel.bound_resistance[v] <= 0.0) {
      e = v - 1;
      break;
    }
  BesselTablesState& bessel = bessel_tables();
  // The count before the build tells which Bessel wells this call added. They are marked as sent
  // so that warel_clear can remove them; outside the exact setting the marking loop finds nothing.
  const int bessel_before = bessel.count;
  const bool made = warel_build_system(layer, f, e - f + 1, closed_top != 0, zw, q, rw, found ? packed : nullptr);
  for (int i = bessel_before + 1; i <= bessel.count; ++i) bessel.well[i].sent = true;
  return made;
}

int warel_well_count() {
  const WarelTables& t = g_warel;
  int wells = 0;
  for (int j = 1; j <= t.len; ++j)
    if (j == 1 || !same_well(j, j - 1)) ++wells;
  return wells;
}

// Both p (the well) and q (its boundary) count from 1. Each boundary holds a block of elements,
// one per mode, so a new boundary number starts the next block: with nb = 2 the second boundary
// begins at the well's third element. When nothing matches, the outputs keep their values.
bool warel_get_boundary(int p, int q, int& boundary, int& layer, PointDp& point, double& discharge, double& radius,
                        int& polygon) {
  const WarelTables& t = g_warel;
  int wells = 0, first = 0;
  for (int j = 1; j <= t.len && !first; ++j)
    if ((j == 1 || !same_well(j, j - 1)) && ++wells == p) first = j;
  if (!first) return false;
  int changes = 0;
  for (int j = first; j <= t.len; ++j) {
    if (j > first && !same_well(j, j - 1)) break;
    if (j == first || t.boundary[j] != t.boundary[j - 1]) {
      if (++changes == q) {
        boundary = t.boundary[j];
        layer = t.layer[j];
        point = t.center[j];
        discharge = t.discharge[j];
        radius = t.radius[j];
        polygon = t.polygon[j];
        return true;
      }
    }
  }
  return false;
}

// ---------------------------------------------------------------------------
// Layout.
// ---------------------------------------------------------------------------

void warel_draw(int layer) {
  const WarelTables& t = g_warel;
  const int b = layout_boundary(layer);
  if (b == 0) return;
  for (int i = 1; i <= t.side_count[b]; ++i) {
    const int g = t.side_list[b][i];
    plot_move_draw(narrow(t.side_start[g]), 0);
    plot_move_draw(narrow(t.side_end[g]), 1);
  }
  // The start value lies far from any usual centre, so the first element passes the comparison.
  // Elements that share a centre then give one point.
  PointSp previous(1.0e20f, 1.0e20f);
  for (int j = 1; j <= t.len; ++j) {
    if (t.boundary[j] != b) continue;
    const PointSp z = narrow(t.center[j]);
    if (z != previous) plot_move_draw(z, -1);
    previous = z;
    // The circles are not reduced to one per centre, because each mode has its own radius: the
    // distance where omega times r reaches the cutoff. A cutoff of 8 and an omega of 0.02 would
    // give 400.
    if (t.draw_circles) plot_dot(z, static_cast<float>(t.shape.cutoff / t.omega[j]));
  }
}

void warel_list_lines(int layer, int unit) {
  const WarelTables& t = g_warel;
  const int b = layout_boundary(layer);
  if (b == 0) return;
  for (int i = 1; i <= t.side_count[b]; ++i) {
    const int g = t.side_list[b][i];
    // The number that ends a heading is the count of point records after it: 2 for a side, 1 for a
    // warel point.
    unit_write_text(unit, "\"side\" \"\"" + fmt_i(2, 8));
    unit_write_text(unit, point_record(t.side_start[g]));
    unit_write_text(unit, point_record(t.side_end[g]));
  }
  PointDp previous(1.0e20, 1.0e20);
  for (int j = 1; j <= t.len; ++j) {
    if (t.boundary[j] != b || t.center[j] == previous) continue;
    previous = t.center[j];
    unit_write_text(unit, "\"Warel point\" \"given\" 1");
    unit_write_text(unit, point_record(t.center[j]));
  }
}

float warel_boundary_porosity(int, PointSp) { return 0.0f; }

// ---------------------------------------------------------------------------
// Side groups.
// ---------------------------------------------------------------------------

void warel_side_groups_reset() {
  WarelTables& t = g_warel;
  t.side_total = 0;
  // Setting the counts to zero is enough, since the side lists are read only up to their counts.
  for (int l = 0; l <= kWarelLayers; ++l) t.side_count[l] = 0;
}

// A side already listed for this layer is returned with is_new false and takes no new place. The
// match is exact and directed, so the same two ends in reverse order make another side. False
// means a table is full; g and both counts are then unchanged.
bool warel_side_add(int layer, PointDp start, PointDp end, bool& is_new, int& g) {
  WarelTables& t = g_warel;
  is_new = false;
  for (int i = 1; i <= t.side_count[layer]; ++i) {
    const int s = t.side_list[layer][i];
    if (t.side_start[s] == start && t.side_end[s] == end) {
      g = s;
      return true;
    }
  }
  if (t.side_total >= kWarelMaxSides || t.side_count[layer] >= kWarelSidesPerLayer) return false;
  g = ++t.side_total;
  t.side_start[g] = start;
  t.side_end[g] = end;
  t.side_list[layer][++t.side_count[layer]] = g;
  is_new = true;
  return true;
}
