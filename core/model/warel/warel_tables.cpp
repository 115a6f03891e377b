// Warel tables: reset, creation of the warels of one well, the front-end
// entries, drawing and the layout-list lines.
#include "warel/warel_tables.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "aquifer/aquifer.h"
#include "aquifer/polygons.h"
#include "aquifer/zones.h"
#include "bridge/gui.h"
#include "command/fortran_format.h"
#include "command/messages.h"
#include "command/parallel.h"
#include "command/readers.h"
#include "command/units.h"
#include "draw/plot_device.h"
#include "framework/core_state.h"
#include "positions/model_origin.h"
#include "solve/solve.h"
#include "warel/bessel_table.h"
#include "warel/bessel_wells.h"
#include "warel/warel.h"
#include "warel/well_modes.h"

namespace {

// The one table set behind every function here. Warels sit in slots 1..len, those of one system
// side by side, boundary by boundary and mode by mode. Slot 0 is scratch for the rotation in
// warel_add_well. Nothing stores where a system ends: same_well finds it by comparing neighbours,
// so any reordering has to keep a system's warels together.
WarelTables g_warel;

constexpr double kTwoPi = 6.283185307179586;

PointSp narrow(PointDp z) { return PointSp(static_cast<float>(z.real()), static_cast<float>(z.imag())); }

// Neighbours count as one well when centre, discharge, radius and pumped layer agree. Boundary and
// omega are left out because they differ within one system.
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
  // Selected before the switches are looked at, so the marker type is changed even when the result
  // is 0.
  plot_marker_type_set(3);
  const int b = layer_get_leakage_boundary() ? (t.draw_top ? layer : 0) : (t.draw_bottom ? layer + 1 : 0);
  // The bottom of layer kWarelLayers would be boundary kWarelLayers + 1, which has no table entry,
  // so it yields 0 just as a switched-off boundary does.
  return b >= 1 && b <= kWarelLayers ? b : 0;
}

std::string point_record(PointDp point) {
  const PointDp z = position_out(point);
  return fmt_d(z.real(), 23, 15, 1) + fmt_d(z.imag(), 23, 15, 1);
}

}  // namespace

// Writers come through here and are checked against parallel sections. Code that evaluates on
// several threads has to take warel_tables_view, which makes no such check.
WarelTables& warel_tables() {
  par_assert_writable(__func__);
  return g_warel;
}
const WarelTables& warel_tables_view() { return g_warel; }

// Starts from the published tables on each call, so what an earlier shaping left in t.tables does
// not carry over into the new one.
void warel_shape_bessel() {
  WarelTables& t = g_warel;
  t.tables = bessel_published_tables();
  bessel_shape(t.shape, t.tables);
}

// Changes the cut-off and powers while holding each warel's flux through its well radius: strength
// times G1(x) stays the same. If G1 at x = omega r_w falls from 0.8 to 0.4, the strength doubles.
void warel_reshape(double cutoff, int m, int n) {
  if (par_write_refused(__func__)) return;
  WarelTables& t = g_warel;
  // Copied before the fields change, since the rescaling below needs G1 of the old shape as well
  // as the new.
  const BesselShape before = t.shape;
  t.shape.cutoff = cutoff;
  t.shape.m = m;
  t.shape.n = n;
  warel_shape_bessel();
  for (int j = 1; j <= t.len; ++j) {
    const double x = t.omega[j] * t.radius[j];
    const double g1 = bessel_shaped_g1(t.shape, x);
    // A zero G1, as at an x beyond the new cut-off, or a NaN or infinite one cannot be divided by;
    // that warel keeps its strength.
    if (!(g1 != 0.0) || !std::isfinite(g1)) continue;
    t.strength[j] *= bessel_shaped_g1(before, x) / g1;
    // The full 2 pi applies until warel_setup runs again and takes off the part of the flux that
    // crosses the polygon's edge.
    t.strength_2pi[j] = kTwoPi * t.strength[j];
  }
  if (t.len > 0) solve_mark_changed();
}

void warel_reset() {
  if (par_write_refused(__func__)) return;
  WarelTables& t = g_warel;
  t.len = 0;
  // warel_settings_lines lists a setting when it differs from its kWarel...Start constant. A
  // default altered here but not there would show up as a command line straight after a reset.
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
  t.layer_current = -1;
  // With len at 0 the records of warel systems point at nothing. Those of exact systems stay,
  // because their elements live in the Bessel tables, which are not emptied here.
  warel_systems_forget(false);
  solve_invalidate();
}

namespace {

// Warel `from` into slot `to` (every per-warel value).
void move_warel(int to, int from) {
  // A per-warel array added to the tables has to be copied here too. Otherwise the compaction in
  // warel_clear and the rotation in warel_add_well would leave its values behind at the old slot.
  WarelTables& t = g_warel;
  t.center[to] = t.center[from];
  t.discharge[to] = t.discharge[from];
  t.radius[to] = t.radius[from];
  t.layer[to] = t.layer[from];
  t.boundary[to] = t.boundary[from];
  t.polygon[to] = t.polygon[from];
  t.leaky_top[to] = t.leaky_top[from];
  t.omega[to] = t.omega[from];
  t.strength[to] = t.strength[from];
  t.strength_2pi[to] = t.strength_2pi[from];
  t.well_inside[to] = t.well_inside[from];
  t.cut[to] = t.cut[from];
  for (int k = 0; k < 4; ++k) t.label[to][k] = t.label[from][k];
  t.kept[to] = t.kept[from];
}

// The system (1.. in warel order) of each warel.
std::vector<int> system_of_warels() {
  const WarelTables& t = g_warel;
  // Indexed like the warels, with entry 0 unused. Two wells with two boundaries each give eight
  // warels and the entries 1 1 1 1 2 2 2 2.
  std::vector<int> system(static_cast<std::size_t>(t.len) + 1, 0);
  for (int j = 1, s = 0; j <= t.len; ++j) {
    if (j == 1 || !same_well(j, j - 1)) ++s;
    system[static_cast<std::size_t>(j)] = s;
  }
  return system;
}

}  // namespace

// Names the systems that the next warel_clear is to keep, by their number in the present warel
// order. A new call replaces the earlier names, and numbers outside 1..kWarelMax are ignored.
void warel_keep_systems(const int* numbers, int n) {
  if (par_write_refused(__func__)) return;
  WarelTables& t = g_warel;
  for (bool& keep : t.keep_system) keep = false;
  for (int i = 0; i < n; ++i)
    if (numbers[i] >= 1 && numbers[i] <= kWarelMax) t.keep_system[numbers[i]] = true;
  t.keep_named = true;
}

// Reports the present numbers of the systems that survived the last warel_clear. Numbers beyond
// the capacity are dropped, and the result counts those written.
int warel_kept_systems(int* numbers, int capacity) {
  const WarelTables& t = g_warel;
  const std::vector<int> system = system_of_warels();
  int n = 0;
  for (int j = 1; j <= t.len; ++j)
    if (t.kept[j] && (j == 1 || !same_well(j, j - 1)) && n < capacity)
      numbers[n++] = system[static_cast<std::size_t>(j)];
  return n;
}

void warel_clear() {
  if (par_write_refused(__func__)) return;
  WarelTables& t = g_warel;
  // In the exact setting the front end's systems became Bessel wells: they
  // go too, or each send would add them once more.
  bessel_remove_sent_wells();
  // The systems named stay, in their order, with the records of the
  // systems they were made as (their first warel moved with them).
  const std::vector<int> system = system_of_warels();
  // Maps a warel's old slot to its new one, with 0 for a warel that goes; the system records are
  // renumbered through it below.
  std::vector<int> new_first(static_cast<std::size_t>(t.len) + 1, 0);
  int kept = 0, kept_systems = 0;
  // Compacts in place. The write position never passes j, so slots j and j - 1 still hold their
  // old values when same_well compares them.
  for (int j = 1; j <= t.len; ++j) {
    const int s = system[static_cast<std::size_t>(j)];
    if (!t.keep_named || !t.keep_system[s]) continue;
    if (j == 1 || !same_well(j, j - 1)) {
      ++kept_systems;
      // The number of dropped systems ahead of this one. Keeping systems 2 and 4 of four gives 2 -
      // 1 = 1 and 4 - 2 = 2; warel_add_well uses these to put newly sent systems back between the
      // kept ones.
      t.kept_before[kept_systems] = s - kept_systems;
    }
    move_warel(++kept, j);
    t.kept[kept] = true;
    new_first[static_cast<std::size_t>(j)] = kept;
  }
  int records = 0;
  for (int i = 1; i <= t.system_count; ++i) {
    WarelTables::System r = t.systems[i];
    // An exact record counts in the Bessel tables, to which new_first does not apply, so it passes
    // unchanged. A warel record follows its first warel or goes with it.
    if (!r.exact) {
      if (r.first < 1 || r.first > t.len || new_first[static_cast<std::size_t>(r.first)] == 0) continue;
      r.first = new_first[static_cast<std::size_t>(r.first)];
    }
    t.systems[++records] = r;
  }
  t.system_count = records;
  // Set only now: the loops above, same_well's scan and the range test on r.first all need the old
  // length.
  t.len = kept;
  t.kept_systems = kept_systems;
  // A new round of sending starts. The names given to warel_keep_systems are used up, so a further
  // clear without new names keeps nothing.
  t.sent_systems = 0;
  t.keep_named = false;
  int status = 0;
  // The stored side fits are sums over warels that may be gone, so they are dropped as a whole;
  // warel_setup makes them anew.
  warel_store_clear(status);
  warel_side_groups_reset();
  solve_invalidate();
}

// Stores the current layer for a change and 0 for none, both distinct from the -1 that warel_reset
// leaves.
void warel_changed_set(bool changed) { g_warel.layer_current = changed ? layer_get_current() : 0; }
int warel_layer_get() { return g_warel.layer_current; }
void warel_layer_set(int layer) {
  if (par_write_refused(__func__)) return;
  g_warel.layer_current = layer;
}
int warel_max_boundaries() { return kWarelMaxBoundaries; }
int warel_count() { return g_warel.len; }

// Appends nb x nb warels, one for each boundary and mode. The shape must be current
// (warel_shape_bessel) because the strengths divide by its G1, and the modes must hold at least nb
// entries. Side elements are not made here; that is left to warel_setup.
bool warel_make_well(int layer, PointDp zw, double q, double rw, const int32_t* label, int f, int nb,
                     bool closed_top, const WellModes& modes) {
  if (par_write_refused(__func__)) return false;
  WarelTables& t = g_warel;
  // Tested before anything is written, so a refusal leaves the tables as they were. A system with
  // three boundaries needs nine free slots.
  if (t.len + nb * nb > kWarelMax) {
    msg_text(kMsgError, "+++MAXIMUM NUMBER OF BESSEL WELLS, " + fmt_i(kWarelMax, 6) + " EXCEEDED+++");
    return false;
  }
  for (int v = f; v < f + nb; ++v) {
    // The mode strengths of the layer just below boundary v in the stack.
    const int row = v - f + (closed_top ? 1 : 0);
    // With a closed top, row 0 belongs to layer f - 1, which has no leaky boundary above it. For f
    // = 3, boundary 3 therefore reads row 1, the strengths of layer 3.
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
      // Solves -2 pi s x G1(x) = top for s. The well radius and omega have to be positive, or x
      // would be zero.
      t.strength[j] = -modes.top[row][i] / (kTwoPi * x * bessel_shaped_g1(t.shape, x));
      t.strength_2pi[j] = kTwoPi * t.strength[j];
      // Decides whether warel_potential and warel_discharge add the logarithmic well term. A
      // polygon number of 0 or less means there is no polygon.
      t.well_inside[j] = t.polygon[j] > 0 && bn_point_inside(zw, t.polygon[j], t.tolerance);
      t.cut[j] = false;
      // Without a label each of the four words is filled with ASCII blanks, four to a word.
      for (int k = 0; k < 4; ++k) t.label[j][k] = label ? label[k] : 0x20202020;
      t.kept[j] = false;
    }
  }
  solve_mark_changed();
  return true;
}

// Gathers the aquifer data at the well, solves for the modes and makes either warels or exact
// Bessel wells from them, then records the inputs so that warel_retake_entry_data can solve the
// system again when the layer data change.
bool warel_build_system(int layer, int f, int nb, bool closed_top, PointDp zw, double q, double rw,
                        const int32_t* label) {
  if (par_write_refused(__func__)) return false;
  WarelTables& t = g_warel;
  // An open stack has one layer under each boundary; a closed one has an extra layer on top. For f
  // = 2 and nb = 2 that is layers 2 and 3 when open, and 1, 2 and 3 when closed.
  const int first_layer = closed_top ? f - 1 : f;
  const int n = closed_top ? nb + 1 : nb;
  const int last = f + nb - 1;
  // The stack must lie in layers 1..6 and hold the well; at most four
  // aquifers; every resistance positive (a closed top at boundary 1 would
  // need a layer 0).
  bool ok = nb >= 1 && first_layer >= 1 && last <= kWarelLayers && n <= kModesMaxAquifers &&
            layer >= first_layer && layer <= first_layer + n - 1 && rw > 0.0;
  double k[4] = {}, H[4] = {}, c[4] = {};
  // The test on ok keeps an invalid stack from reaching the zone lookups or running past the
  // four-entry arrays.
  for (int i = 0; ok && i < n; ++i) {
    const int l = first_layer + i;
    k[i] = zone_conductivity(l, zw);
    H[i] = zone_thickness(l, zw);
    // Boundary l is the top of layer l, hence the index. A closed top has no resistance of its
    // own, and 1.0 merely lets it pass the positivity test.
    c[i] = (closed_top && i == 0) ? 1.0 : t.bound_resistance[l];
    // Written as a negated comparison so that NaN is refused along with zero and the -1 of a
    // boundary that was not set.
    if (!(c[i] > 0.0)) ok = false;
  }
  WellModes modes;
  if (ok) ok = bessel_well_modes(n, layer - first_layer + 1, closed_top, q, rw, k, H, c, modes) && modes.count == nb;
  if (!ok) {
    msg_text(kMsgError, "+++ILLEGAL OR MISSING PARAMETERS IN WAREL+++");
    return false;
  }
  // Has to come before warel_make_well, whose strengths depend on G1 of the shaped function.
  warel_shape_bessel();
  WarelTables::System record;
  record.exact = t.exact;
  record.layer = layer;
  record.f = f;
  record.nb = nb;
  record.closed_top = closed_top;
  record.zw = zw;
  record.q = q;
  record.rw = rw;
  std::copy(k, k + 4, record.k);
  std::copy(H, H + 4, record.H);
  std::copy(c, c + 4, record.c);
  bool made = false;
  if (t.exact) {
    // The exact elements are set up at once: nothing else would run their
    // set-up before they are evaluated.
    record.first = bessel_tables().count + 1;
    made = bessel_wells_from_modes(closed_top, zw, f, nb, modes, t.bound_polygon, rw);
    if (made) bessel_setup();
    record.count = bessel_tables().count - record.first + 1;
  } else {
    // Taken before the warels are made; the count is then the growth of the table, nb x nb on
    // success.
    record.first = t.len + 1;
    made = warel_make_well(layer, zw, q, rw, label, f, nb, closed_top, modes);
    record.count = t.len - record.first + 1;
  }
  // Room by the tables' sizes (kSystemsMax): every system made is kept.
  if (made && t.system_count < WarelTables::kSystemsMax) t.systems[++t.system_count] = record;
  return made;
}

// Drops the records of one kind, exact or warel, and closes the gaps in order. The elements
// themselves are not touched.
void warel_systems_forget(bool exact) {
  if (par_write_refused(__func__)) return;
  WarelTables& t = g_warel;
  int kept = 0;
  for (int i = 1; i <= t.system_count; ++i)
    if (t.systems[i].exact != exact) t.systems[++kept] = t.systems[i];
  t.system_count = kept;
}

namespace {

// The modes of a recorded system with the aquifer's layer data as they
// stand at its well; false when they are those it was made with, or when
// the system can no longer be solved (it then stays as it was made).
bool system_modes_moved(WarelTables::System& r, WellModes& modes) {
  const int first_layer = r.closed_top ? r.f - 1 : r.f;
  const int n = r.closed_top ? r.nb + 1 : r.nb;
  double k[4] = {}, H[4] = {};
  bool moved = false;
  for (int i = 0; i < n; ++i) {
    k[i] = zone_conductivity(first_layer + i, r.zw);
    H[i] = zone_thickness(first_layer + i, r.zw);
    // Compared exactly, so the smallest change in conductivity or thickness counts. Resistances
    // are not read again; the solution below uses the recorded ones.
    moved = moved || k[i] != r.k[i] || H[i] != r.H[i];
  }
  if (!moved) return false;
  if (!bessel_well_modes(n, r.layer - first_layer + 1, r.closed_top, r.q, r.rw, k, H, r.c, modes) ||
      modes.count != r.nb)
    return false;
  // The record is updated only after a successful solution. A system that could not be solved
  // still differs from the aquifer and is tried again on the next call.
  std::copy(k, k + 4, r.k);
  std::copy(H, H + 4, r.H);
  return true;
}

// The recorded system still names the elements it made.
bool system_stands(const WarelTables::System& r) {
  const WarelTables& t = g_warel;
  if (r.count < 1) return false;
  if (r.exact) {
    const BesselTablesState& b = bessel_tables();
    // The range test comes first, so the well is read only at an index within the table.
    return r.first + r.count - 1 <= b.count && b.well[r.first].position == r.zw;
  }
  // Checks the block's length and its first warel against the record. This relies on a system's
  // warels staying together, as warel_clear and warel_add_well keep them.
  return r.first + r.count - 1 <= t.len && r.count == r.nb * r.nb && t.center[r.first] == r.zw &&
         t.discharge[r.first] == r.q && t.boundary[r.first] == r.f;
}

}  // namespace

void warel_retake_entry_data() {
  if (par_write_refused(__func__)) return;
  WarelTables& t = g_warel;
  // Collected over all systems so that each costly set-up runs at most once, after the last
  // strength is in place.
  bool warels_moved = false, wells_moved = false;
  for (int i = 1; i <= t.system_count; ++i) {
    WarelTables::System& r = t.systems[i];
    WellModes modes;
    // The order matters: system_modes_moved overwrites the recorded layer data, so it may run only
    // for a record that still names its elements.
    if (!system_stands(r) || !system_modes_moved(r, modes)) continue;
    if (r.exact) {
      // The order of bessel_wells_from_modes: layer by layer, top side then
      // bottom side, mode by mode.
      BesselTablesState& b = bessel_tables();
      const int F = r.closed_top ? r.f - 1 : r.f, E = r.f + r.nb - 1;
      int w = r.first;
      for (int L = F; L <= E; ++L)
        for (int side = 1; side <= 2; ++side) {
          // The last layer has no leaky bottom and a closed first layer no leaky top. An open
          // stack of three layers thus has 2 + 2 + 1 = 5 sides, and with three modes 15 wells.
          if ((L == E && side == 2) || (r.closed_top && L == F && side == 1)) continue;
          for (int m = 0; m < r.nb && w < r.first + r.count; ++m, ++w) {
            b.well[w].omega = modes.omega[m];
            b.well[w].q = static_cast<float>(side == 1 ? modes.top[L - F][m] : modes.bottom[L - F][m]);
          }
        }
      wells_moved = true;
      continue;
    }
    // The order of warel_make_well: boundary by boundary, mode by mode.
    int j = r.first;
    // Only omega and the strengths depend on the layer data; centre, polygon and well_inside stay
    // valid because the well has not moved.
    for (int v = r.f; v < r.f + r.nb; ++v) {
      const int row = v - r.f + (r.closed_top ? 1 : 0);
      for (int m = 0; m < r.nb; ++m, ++j) {
        t.omega[j] = modes.omega[m];
        const double x = modes.omega[m] * r.rw;
        t.strength[j] = -modes.top[row][m] / (kTwoPi * x * bessel_shaped_g1(t.shape, x));
        t.strength_2pi[j] = kTwoPi * t.strength[j];
      }
    }
    warels_moved = true;
  }
  if (wells_moved) bessel_setup();
  // The side fits were made with the old omega and strengths, so they are redone before anything
  // is evaluated.
  if (warels_moved) warel_prepare_with_core_work();
  if (wells_moved || warels_moved) solve_mark_changed();
}

// ---------------------------------------------------------------------------
// Front-end entries.
// ---------------------------------------------------------------------------

void warel_boundary_set(uint8_t clear, int boundary, int polygon, double resistance) {
  if (par_write_refused(__func__)) return;
  WarelTables& t = g_warel;
  // Clearing comes before the range test, so a call with boundary 0 and the bit set just clears.
  // The negative resistance marks a boundary as absent and ends the stack in warel_add_well.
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
  if (par_write_refused(__func__)) return false;
  // Only the low bit counts, and the caller's variable is rewritten as -1 or 0: 1 becomes -1, 2
  // becomes 0.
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
  // The stack runs from f down to the last boundary before one without a positive resistance. With
  // f = 2 and boundary 4 unset, e = 3 and nb = 2. If f itself is unset, nb = 0 and
  // warel_build_system refuses it.
  int e = kWarelLayers;
  for (int v = f; v <= kWarelLayers; ++v)
    if (g_warel.bound_resistance[v] <= 0.0) {
      e = v - 1;
      break;
    }
  BesselTablesState& bessel = bessel_tables();
  const int bessel_before = bessel.count;
  WarelTables& t = g_warel;
  const int len_before = t.len;
  const bool made = warel_build_system(layer, f, e - f + 1, closed_top != 0, zw, q, rw, found ? packed : nullptr);
  // Marks the exact wells just made as the front end's own, for bessel_remove_sent_wells in
  // warel_clear. In the warel setting the count has not grown and the loop does nothing.
  for (int i = bessel_before + 1; i <= bessel.count; ++i) bessel.well[i].sent = true;
  if (made && t.len > len_before && t.kept_systems > 0) {
    // The system's warels into the place of its number among the kept
    // systems, the warels from there on one block up.
    int place = t.sent_systems + 1;
    // Adds the kept systems that belong ahead of this one. With systems 2 and 4 kept, kept_before
    // is 1 and 2: the first sent system gets place 1, the second 2 + 1 = 3, which restores the
    // order 1 2 3 4.
    for (int i = 1; i <= t.kept_systems; ++i) place += t.kept_before[i] <= t.sent_systems ? 1 : 0;
    const std::vector<int> system = system_of_warels();
    // Stays at the end when no earlier system has this number or a higher one.
    int at = len_before + 1;
    for (int j = 1; j <= len_before; ++j)
      if (system[static_cast<std::size_t>(j)] >= place) {
        at = j;
        break;
      }
    const int block = t.len - len_before;
    if (at <= len_before) {
      // Rotate [at, len] so that the block [len_before + 1, len] comes first.
      for (int r = 0; r < block; ++r) {
        // Each turn moves the last warel to position at by way of slot 0. After as many turns as
        // the block is long, the new warels stand there in their own order: A B C D with C D new
        // becomes D A B C, then C D A B.
        move_warel(0, t.len);
        for (int j = t.len; j > at; --j) move_warel(j, j - 1);
        move_warel(at, 0);
      }
      for (int i = 1; i <= t.system_count; ++i) {
        WarelTables::System& r = t.systems[i];
        if (r.exact) continue;
        // Records follow the move. With at = 5, len_before = 8 and a block of 4, the new system's
        // first goes from 9 to 5 and an old first of 5 becomes 9.
        if (r.first > len_before)
          r.first = at;
        else if (r.first >= at)
          r.first += block;
      }
    }
  }
  // Counts systems made, not calls, since the places of later systems are worked out from it.
  if (made) ++t.sent_systems;
  return made;
}

int warel_well_count() {
  const WarelTables& t = g_warel;
  int wells = 0;
  for (int j = 1; j <= t.len; ++j)
    if (j == 1 || !same_well(j, j - 1)) ++wells;
  return wells;
}

// Finds the q-th boundary of the p-th well, both counted from 1. When there is none it returns
// false and leaves the output arguments alone.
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
    // The modes of one boundary follow each other, so only a change of boundary counts. For
    // boundaries 3 3 4 4, q = 2 stops at the third warel.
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
  // A position far outside any model, so that the first warel is drawn. Later ones at the same
  // point, the other modes of the well, add no second marker.
  PointSp previous(1.0e20f, 1.0e20f);
  for (int j = 1; j <= t.len; ++j) {
    if (t.boundary[j] != b) continue;
    const PointSp z = narrow(t.center[j]);
    if (z != previous) plot_move_draw(z, -1);
    previous = z;
    // The cut-off circle in model units, where omega times distance reaches the cut-off. Every
    // mode has its own omega and so its own circle.
    if (t.draw_circles) plot_dot(z, static_cast<float>(t.shape.cutoff / t.omega[j]));
  }
}

void warel_list_lines(int layer, int unit) {
  const WarelTables& t = g_warel;
  const int b = layout_boundary(layer);
  if (b == 0) return;
  for (int i = 1; i <= t.side_count[b]; ++i) {
    const int g = t.side_list[b][i];
    // The number that ends a heading equals the point records after it: 2 for a side, 1 for a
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
  if (par_write_refused(__func__)) return;
  WarelTables& t = g_warel;
  // Resetting the counts is enough: readers go no further than side_count, so the old ends and
  // lists are never reached.
  t.side_total = 0;
  for (int l = 0; l <= kWarelLayers; ++l) t.side_count[l] = 0;
}

bool warel_side_add(int layer, PointDp start, PointDp end, bool& is_new, int& g) {
  if (par_write_refused(__func__)) return false;
  WarelTables& t = g_warel;
  is_new = false;
  // Ends are matched exactly. The second pass of warel_setup relies on this: it cuts the same
  // polygons again and finds the groups of the first pass. The search covers one layer, so equal
  // segments in two layers get separate groups.
  for (int i = 1; i <= t.side_count[layer]; ++i) {
    const int s = t.side_list[layer][i];
    if (t.side_start[s] == start && t.side_end[s] == end) {
      g = s;
      return true;
    }
  }
  // Both limits are tested before anything is stored. On failure g is left unset, so a caller may
  // not use it.
  if (t.side_total >= kWarelMaxSides || t.side_count[layer] >= kWarelSidesPerLayer) return false;
  g = ++t.side_total;
  t.side_start[g] = start;
  t.side_end[g] = end;
  t.side_list[layer][++t.side_count[layer]] = g;
  is_new = true;
  return true;
}

// The sides of the well-area elements on the boundaries at the top and the
// bottom of the layer (boundary b is the top of layer b): the potential
// has a kink across each, and a zone side that one crosses is cut there
// (Family::kinked_lines).
void warel_kinked_lines(int layer, void (*take)(PointDp a, PointDp b, void* context), void* context) {
  const WarelTables& t = warel_tables_view();
  for (int b = layer; b <= layer + 1; ++b) {
    // The outermost layers have only one boundary in the tables. A segment present in both lists
    // is passed to take twice.
    if (b < 1 || b > kWarelLayers) continue;
    for (int i = 1; i <= t.side_count[b]; ++i) {
      const int g = t.side_list[b][i];
      take(t.side_start[g], t.side_end[g], context);
    }
  }
}
