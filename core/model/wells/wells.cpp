// Well tables: storing, resetting, the front end's entries and the access
// routines of the other modules.
#include "wells/wells.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "aquifer/aquifer.h"
#include "command/fortran_format.h"
#include "command/messages.h"
#include "command/parallel.h"
#include "command/readers.h"
#include "command/table_check.h"
#include "command/table_pages.h"
#include "framework/core_state.h"
#include "given/reference.h"
#include "numeric/numeric.h"
#include "solve/element_boxes.h"
#include "solve/solve.h"
#include "solve/superblock.h"
#include "wells/well_kernels.h"

namespace {

// Entries are numbered from 1, so the columns here have kN + 1 places and the number 0 is free to
// mean "no entry" (entry_of, last_transient).
constexpr int kN = kWellCapacity;
constexpr int kLayers = kWellLayers;

// A per-layer list of entry numbers with its count.
// The tables are the file's image of the wells (lists[kind] holds the
// entries of each kind per layer) and what the module keeps beside it.
struct WellTables : WellFileState {
  // Outside the file's part of the tables, and clear_tables leaves it alone: the switch keeps its
  // setting through both resets and through a restored solution file.
  bool draw_on = true;
  bool changed = false;
  // The entry count as it stood at the last well_reset, well_changed_set or well_file_state_set;
  // well_append does not move it.
  int changed_count = 0;
  // The newest transient entry (0: none since the reset) and the
  // saturated thickness its coefficient used; a "/" entry continues it.
  int last_transient = 0;
  double last_thickness = 1.0;
  // The kernels' constants of the radii (well_kernels.h), formed with
  // them (radius_constants_set).
  float inverse_radius[kN + 1] = {};
  double at_most_radius[kN + 1] = {};
  double below_radius[kN + 1] = {};
};

// The kernels' constants of entries first..last from their radii.
void radius_constants_set(WellTables& t, int first, int last) {
  // Both ends are included, so first = 1 with last = 0 (empty tables restored) does nothing. The
  // radii must be positive, or the inverse would be infinite; well_append and tables_sound see to
  // that beforehand.
  for (int k = first; k <= last; ++k) {
    const float rw = t.radius[k];
    t.inverse_radius[k] = 1.0f / rw;
    t.at_most_radius[k] = num_sqrt_at_most(rw);
    t.below_radius[k] = num_sqrt_below(rw);
  }
}

// The tables are built once, on the first call, and are not deleted, so the references, views and
// column pointers handed out from them stay valid until the program ends.
WellTables& wt() {
  static WellTables* tables = [] {
    auto* t = new WellTables{};
    std::memset(t->label, ' ', sizeof t->label);
    for (int k = 0; k <= kN; ++k) t->layer[k] = 1;
    t->dry_tolerance = 0.05f;
    t->default_radius = 0.3f;
    t->sbfar = kWellSbfarStart;
    t->sbfar_scale = kWellSbfarStart;
    return t;
  }();
  return *tables;
}

// Positions count from 1, hence the increment before the store. Nothing is checked here:
// well_append has already tested the layer and the room. Entries arrive in rising order of number,
// which tables_sound requires of each list.
void append(WellLayerLists& lists, int layer, int entry) {
  const int n = ++lists.count[layer];
  lists.list[layer][n] = entry;
}

int total(const WellLayerLists& lists) {
  int n = 0;
  for (int l = 1; l <= kLayers; ++l) n += lists.count[l];
  return n;
}

// Positions, radii and values keep their old numbers: with the counts at zero no list leads to
// them, and well_append writes those its kind needs. Discharges and labels must be cleared,
// because well_append does not write them for every well: a head well would otherwise start with
// the discharge of an earlier entry.
void clear_tables(WellTables& t) {
  t.count = 0;
  t.maq_entries = 0;
  for (WellLayerLists& lists : t.lists)
    for (int l = 0; l <= kLayers; ++l) lists.count[l] = 0;
  for (int k = 0; k <= kN; ++k) {
    t.discharge[k] = 0.0f;
    t.maq_discharge[k] = 0.0f;
    t.layer[k] = 1;
  }
  std::memset(t.label, ' ', sizeof t.label);
  // With 0 here a "/" entry is refused until a new transient well has been stored.
  t.last_transient = 0;
  t.last_thickness = 1.0;
}

void parameters_error() { msg_text(kMsgError, "+++ILLEGAL OR MISSING PARAMETERS IN WELL+++"); }

// The message names the lowest layer asked for: a well from layer 2 through 3 layers ends in layer
// 4, which is refused when 3 are in use. A layer count below 1 is refused as well.
bool layers_in_range(int layer, int layers) {
  const int in_use = aquifer_layer_count();
  const int last = layer + layers - 1;
  if (layers >= 1 && layer >= 1 && last <= in_use) return true;
  msg_text(kMsgError, "+++ATTEMPT TO ACCESS LAYER " + fmt_i(last, 4) + " MAXIMUM NUMBER IS " + fmt_i(in_use, 4) +
                          " ENTRY VOID+++");
  return false;
}

// The saturated thickness for the Theis coefficient at the start of a
// transient well: the layer's thickness there, else the reference head
// above the base, else 1 (a dry or empty layer must not divide by zero).
double transient_thickness(int layer, PointDp at, double start) {
  // The thickness is wanted at the well's start, so the current time is replaced for this one
  // call. It must be put back before anything else runs; the fallbacks below therefore work at the
  // caller's time.
  time_set_current(start);
  double h = zone_thickness_any(layer, at);
  time_restore();
  if (h < num_tiny_r4()) h = ref_head_get_r8(layer) - zone_base(layer, at);
  if (h < num_tiny_r4()) h = 1.0;
  return h;
}

PointDp widen(PointSp z) { return PointDp(z.real(), z.imag()); }

void label_codes(const char* text, int32_t* codes) {
  // The cast through unsigned char keeps characters above 127 as codes 128 to 255 instead of
  // negative numbers. The caller provides room for kLabelLength codes.
  for (int i = 0; i < kLabelLength; ++i) codes[i] = static_cast<unsigned char>(text[i]);
}

// The n-th entry of a per-layer list counted over the layers from 1.
bool nth_of_kind(const WellLayerLists& lists, int& layer, int& n) {
  // On input `layer` is ignored; on success it and `n` become the layer and the position within
  // it. With 2, 0 and 3 entries in layers 1 to 3, n = 4 is reduced to 2 by layer 1, stays 2 past
  // the empty layer 2, and ends as position 2 of layer 3. On failure both keep their values.
  if (n < 1) return false;
  int m = n;
  for (int l = 1; l <= kLayers; ++l) {
    if (m <= lists.count[l]) {
      layer = l;
      n = m;
      return true;
    }
    m -= lists.count[l];
  }
  return false;
}

}  // namespace

// All the checks come before the first write, so a refused entry leaves the tables as they were. A
// stored one takes the numbers following the present count, one for each layer it covers, and is
// put into the list of its kind.
bool well_append(const WellEntry& e) {
  if (par_write_refused(__func__)) return false;
  WellTables& t = wt();
  const int layers = e.kind == kWellMultiAquifer ? e.layers : 1;
  if (!layers_in_range(e.layer, layers)) return false;
  // A "/" entry takes its place, radius and thickness from the entry just before it, so that entry
  // must be a transient one. If entry 5 is transient and a given well is stored as entry 6, a "/"
  // entry is refused.
  const bool continues = e.kind != kWellTransientNext || (t.last_transient > 0 && t.last_transient == t.count);
  // A well of no radius has no potential (its logarithm is infinite); nor
  // has one whose radius squared is no single-precision number.
  const float radius = e.kind == kWellTransientNext ? 1.0f : e.radius;
  // A negative storage coefficient would make the Theis u negative and its
  // logarithm undefined.
  const bool transient = e.kind == kWellTransient || e.kind == kWellTransientNext;
  // Written as >= so that a storage that is not a number fails too.
  const bool storage_ok = !transient || e.storage >= 0.0;
  if (!continues || !cmd_positive_parameter(radius) || !storage_ok) {
    parameters_error();
    return false;
  }
  // A multi-aquifer well needs an entry for each of its layers, and is stored with all of them or
  // not at all.
  if (t.count + layers > kN) {
    msg_text(kMsgError, "+++MAXIMUM NUMBER OF WELLS ( " + fmt_i(kN, 4) + " ) EXCEEDED+++");
    return false;
  }
  const int k = t.count + 1;
  t.count += layers;
  const int layer = e.layer;
  t.layer[k] = layer;
  t.z[k] = e.z;
  t.radius[k] = e.radius;
  switch (e.kind) {
    case kWellGiven:
      append(t.lists[kWellListGiven], layer, k);
      // The stored discharge includes the factor, and well_get_given divides by it again: 100
      // entered with a factor of 2 is stored as 200 and read back as 100.
      t.discharge[k] = e.value * t.factor;
      break;
    case kWellHead:
      append(t.lists[kWellListHead], layer, k);
      // A head well stores its head here; its discharge is a result of the solution and stays as
      // it is until well_discharge_set fills it.
      t.value[k] = e.value;
      solve_mark_changed();
      break;
    case kWellTransient:
    case kWellTransientNext: {
      append(t.lists[kWellListTransient], layer, k);
      if (e.kind == kWellTransientNext) {
        // These replace the place and radius copied from `e` above, and must do so before the
        // conductivity is looked up at t.z[k]. last_thickness is left as the preceding transient
        // entry set it.
        t.z[k] = t.z[k - 1];
        t.radius[k] = t.radius[k - 1];
      } else {
        t.last_thickness = transient_thickness(layer, widen(e.z), e.start);
      }
      t.discharge[k] = e.value * t.factor;
      // The column has two meanings by kind: the start time of a transient well, the specified
      // head of a head well.
      t.value[k] = e.start;
      t.storage[k] = e.storage;
      const double conductivity = zone_conductivity(layer, widen(t.z[k]));
      // The constant c of u = c r^2/(t - t0). A storage of 0.2, a conductivity of 10 and a
      // thickness of 5 give 0.2/200 = 0.001, so that u is 0.1 at a distance of 10 after one unit
      // of time.
      t.theis_coef[k] = e.storage / (4.0 * conductivity * t.last_thickness);
      t.last_transient = k;
      break;
    }
    case kWellMultiAquifer:
      // The well's own list gets its first entry once, the layer list one entry per layer. A well
      // from layer 2 through 3 layers whose first entry is 7 takes entries 7, 8 and 9 in layers 2,
      // 3 and 4, each with maq_first 7 and maq_layers 3.
      append(t.lists[kWellListMaq], layer, k);
      for (int j = 0; j < layers; ++j) {
        const int entry = k + j;
        append(t.lists[kWellListMaqLayer], layer + j, entry);
        t.layer[entry] = layer + j;
        t.z[entry] = e.z;
        t.radius[entry] = e.radius;
        t.maq_first[entry] = k;
        t.maq_layers[entry] = layers;
        // The discharge of the whole well, repeated in each of its entries, not a share per layer.
        t.maq_discharge[entry] = e.value * t.factor;
      }
      t.maq_entries += layers;
      solve_mark_changed();
      break;
    default:
      break;
  }
  // This has to follow the switch, where a "/" entry receives its radius and the further layers of
  // a multi-aquifer well receive theirs. The count already includes the new entries, so k to
  // t.count is exactly the new range.
  radius_constants_set(t, k, t.count);
  if (e.has_label) std::memcpy(t.label[k], e.label, kLabelLength);
  // A given well marks no change of the solution, but the model's results
  // change and the expansions miss it all the same.
  solve_model_changed();
  sblock_expansions_outdated();
  return true;
}

// Forms the Theis coefficients of the stored transient wells again from the aquifer's present
// data. The wells themselves stay as entered, and the model is marked changed if at least one
// coefficient came out different.
void well_retake_entry_data() {
  if (par_write_refused(__func__)) return;
  WellTables& t = wt();
  bool moved = false;
  for (int l = 1; l <= kLayers; ++l) {
    const WellLayerLists& lists = t.lists[kWellListTransient];
    double thickness = 1.0;
    int previous = 0;
    for (int i = 1; i <= lists.count[l]; ++i) {
      const int k = lists.list[l][i];
      // A "/" entry continues the transient well entered just before it, at
      // its place: it took that well's thickness.
      const bool continues = previous == k - 1 && t.z[k] == t.z[previous] && t.radius[k] == t.radius[previous];
      if (!continues) thickness = transient_thickness(l, widen(t.z[k]), t.value[k]);
      // The factors are multiplied in the same order as in well_append, so unchanged data give the
      // same bits and the exact comparison below reports no change.
      const double coefficient = t.storage[k] / (4.0 * zone_conductivity(l, widen(t.z[k])) * thickness);
      if (coefficient != t.theis_coef[k]) {
        t.theis_coef[k] = coefficient;
        moved = true;
      }
      previous = k;
    }
  }
  if (moved) solve_model_changed();
}

// Applies to wells stored from now on: the discharges already in the tables are not rescaled.
void well_factor_set(float factor) {
  if (par_write_refused(__func__)) return;
  wt().factor = factor;
}
void well_sbfar_set(float r) {
  if (par_write_refused(__func__)) return;
  // Half of r times the scale: r = 10 with a scale of 4 gives 20. The scale itself is left as it
  // is.
  wt().sbfar = r * 0.5f * wt().sbfar_scale;
}
void well_default_storage_set(double storage) {
  if (par_write_refused(__func__)) return;
  wt().default_storage = storage;
}
void well_draw_on_set(bool on) {
  if (par_write_refused(__func__)) return;
  wt().draw_on = on;
}

// Besides emptying the tables, this returns the factor, the two sbfar values and the
// computed-heads switch to their starting values and clears the box tables. The default radius,
// default storage, dry tolerance and drawing switch are kept.
void well_reset() {
  if (par_write_refused(__func__)) return;
  WellTables& t = wt();
  clear_tables(t);
  t.factor = kWellFactorStart;
  t.sbfar = kWellSbfarStart;
  t.sbfar_scale = kWellSbfarStart;
  t.maq_computed_heads = false;
  t.changed = true;
  // Read after clear_tables, so this is 0.
  t.changed_count = t.count;
  well_box_tables_clear();
  solve_invalidate();
}

// Empties the entries alone: unlike well_reset, it keeps the factor, the sbfar values and the
// change mark, and does not touch the box tables.
void well_reset_tables() {
  if (par_write_refused(__func__)) return;
  clear_tables(wt());
  solve_invalidate();
}

int well_capacity() { return kN; }
int well_total_given() { return total(wt().lists[kWellListGiven]); }
int well_total_head() { return total(wt().lists[kWellListHead]); }
int well_total_transient() { return total(wt().lists[kWellListTransient]); }
// Counts each multi-aquifer well once, whatever its number of layers; well_maq_entries gives the
// entries they occupy.
int well_total_maq() { return total(wt().lists[kWellListMaq]); }

bool well_changed_get() { return wt().changed; }
// The count is taken on clearing the mark as well as on setting it.
void well_changed_set(bool changed) {
  if (par_write_refused(__func__)) return;
  wt().changed = changed;
  wt().changed_count = wt().count;
}
int well_changed_count() { return wt().changed_count; }

namespace {

// The front end's label codes as the label of an entry.
void entry_label(WellEntry& e, const int32_t* codes) {
  char text[kLabelLength];
  // Without codes the text is all blanks. Of each code the low byte is kept, which reverses
  // label_codes.
  for (int i = 0; i < kLabelLength; ++i) text[i] = codes ? static_cast<char>(codes[i] & 0xff) : ' ';
  int32_t packed[4];
  label_from_text(text, e.has_label, e.label, packed);
}

}  // namespace

// The transient kinds are refused because a start time and a storage cannot be given here;
// well_put_transient takes them.
bool well_put(int layer, int layers, int kind, PointDp z, double radius, double value, const int32_t* label) {
  if (kind != kWellGiven && kind != kWellHead && kind != kWellMultiAquifer) {
    parameters_error();
    return false;
  }
  WellEntry e;
  e.layer = aquifer_check_layer(layer);
  e.layers = kind == kWellMultiAquifer ? layers : 1;
  e.kind = kind;
  // The tables hold positions in single precision, whose steps are 0.5 near 6,000,000: a
  // coordinate of 6,000,000.3 is stored as 6,000,000.5.
  e.z = PointSp(static_cast<float>(z.real()), static_cast<float>(z.imag()));
  e.radius = static_cast<float>(radius);
  e.value = static_cast<float>(value);
  entry_label(e, label);
  return well_append(e);
}

bool well_put_transient(int layer, PointDp z, double radius, double discharge, double start, double storage,
                        const int32_t* label) {
  WellEntry e;
  e.layer = aquifer_check_layer(layer);
  e.kind = kWellTransient;
  e.z = PointSp(static_cast<float>(z.real()), static_cast<float>(z.imag()));
  e.radius = static_cast<float>(radius);
  e.value = static_cast<float>(discharge);
  e.start = static_cast<float>(start);
  e.storage = storage;
  entry_label(e, label);
  return well_append(e);
}

namespace {

// A well of the front end's count, without the factor in its discharge.
int entry_of(const WellLayerLists& lists, int& layer, int& n) {
  // The 0 returned for a number beyond the list is no valid entry, and the well_get functions turn
  // it into false before they write their other outputs.
  if (!nth_of_kind(lists, layer, n)) return 0;
  return lists.list[layer][n];
}

void common_outputs(int k, PointDp& z, double& radius, int32_t* label, int& length) {
  const WellTables& t = wt();
  z = widen(t.z[k]);
  radius = t.radius[k];
  label_codes(t.label[k], label);
  length = kLabelLength;
}

}  // namespace

bool well_get_given(int& layer, int& n, PointDp& z, double& radius, double& discharge, int32_t* label,
                    int& length) {
  const int k = entry_of(wt().lists[kWellListGiven], layer, n);
  if (k == 0) return false;
  common_outputs(k, z, radius, label, length);
  discharge = wt().discharge[k] / wt().factor;
  return true;
}

bool well_get_head(int& layer, int& n, PointDp& z, double& radius, double& head, int32_t* label, int& length) {
  const int k = entry_of(wt().lists[kWellListHead], layer, n);
  if (k == 0) return false;
  common_outputs(k, z, radius, label, length);
  // A head carries no factor, so it is returned as stored.
  head = wt().value[k];
  return true;
}

bool well_get_transient(int& layer, int& n, PointDp& z, double& radius, double& discharge, double& start,
                        double& storage, int32_t* label, int& length) {
  const int k = entry_of(wt().lists[kWellListTransient], layer, n);
  if (k == 0) return false;
  common_outputs(k, z, radius, label, length);
  discharge = wt().discharge[k] / wt().factor;
  start = wt().value[k];
  storage = wt().storage[k];
  return true;
}

// `n` counts wells, not entries, and `layer` returns the well's top layer, since this list holds
// first entries.
bool well_get_maq(int& layer, int& layers, int& n, PointDp& z, double& radius, double& discharge, int32_t* label,
                  int& length) {
  const int k = entry_of(wt().lists[kWellListMaq], layer, n);
  if (k == 0) return false;
  common_outputs(k, z, radius, label, length);
  layers = wt().maq_layers[k];
  discharge = wt().maq_discharge[k] / wt().factor;
  return true;
}

int well_count() { return wt().count; }
// The list accessors from here on take a layer and a position counted from 1 to the list's count;
// neither is checked.
int well_count_given(int layer) { return wt().lists[kWellListGiven].count[layer]; }
int well_list_given(int i, int layer) { return wt().lists[kWellListGiven].list[layer][i]; }
int well_count_head(int layer) { return wt().lists[kWellListHead].count[layer]; }
int well_list_head(int i, int layer) { return wt().lists[kWellListHead].list[layer][i]; }
int well_count_transient(int layer) { return wt().lists[kWellListTransient].count[layer]; }
int well_list_transient(int i, int layer) { return wt().lists[kWellListTransient].list[layer][i]; }
int well_count_maq(int layer) { return wt().lists[kWellListMaq].count[layer]; }
int well_list_maq(int i, int layer) { return wt().lists[kWellListMaq].list[layer][i]; }
int well_count_maq_layer(int layer) { return wt().lists[kWellListMaqLayer].count[layer]; }
int well_list_maq_layer(int i, int layer) { return wt().lists[kWellListMaqLayer].list[layer][i]; }
int well_maq_entries() { return wt().maq_entries; }

PointSp well_z(int k) { return wt().z[k]; }
float well_radius(int k) { return wt().radius[k]; }
int well_layer(int k) { return wt().layer[k]; }
float well_discharge(int k) { return wt().discharge[k]; }
// Stores the value as it is, without the factor, and marks neither the solution nor the model as
// changed.
void well_discharge_set(int k, float discharge) {
  if (par_write_refused(__func__)) return;
  wt().discharge[k] = discharge;
}
float well_value(int k) { return wt().value[k]; }
double well_theis_coef(int k) { return wt().theis_coef[k]; }
double well_storage(int k) { return wt().storage[k]; }
// The view points into the tables: it has the full label length, padding included, relies on no
// terminating zero, and shows later changes to the entry.
std::string_view well_label(int k) { return std::string_view(wt().label[k], kLabelLength); }
int well_maq_first(int k) { return wt().maq_first[k]; }
int well_maq_layers(int k) { return wt().maq_layers[k]; }
float well_maq_discharge(int k) { return wt().maq_discharge[k]; }
float well_maq_head(int k) { return wt().maq_head[k]; }
void well_maq_head_set(int k, float head) {
  if (par_write_refused(__func__)) return;
  wt().maq_head[k] = head;
}
float well_maq_transmissivity(int k) { return wt().maq_transmissivity[k]; }
void well_maq_transmissivity_set(int k, float transmissivity) {
  if (par_write_refused(__func__)) return;
  wt().maq_transmissivity[k] = transmissivity;
}
bool well_maq_computed_heads() { return wt().maq_computed_heads; }
void well_maq_computed_heads_set(bool on) {
  if (par_write_refused(__func__)) return;
  wt().maq_computed_heads = on;
}

float well_factor() { return wt().factor; }
float well_dry_tolerance() { return wt().dry_tolerance; }
float well_default_radius() { return wt().default_radius; }
double well_default_storage() { return wt().default_storage; }
float well_sbfar() { return wt().sbfar; }
float well_sbfar_scale() { return wt().sbfar_scale; }
bool well_draw_on() { return wt().draw_on; }

namespace {


// Indexed by list number in tables_sound, so the order must follow that of the kWellList
// constants.
constexpr const char* kListNames[kWellFileLists] = {"lists[given]", "lists[head]", "lists[transient]",
                                                    "lists[multi-aquifer]", "lists[multi-aquifer layer]"};

// The rules of wells.h, of the live tables and of a solution file's alike.
bool tables_sound(const WellFileState& s, TableCheck& c) {
  if (!c.rule(table_count_fits(s.count, kN), "count", s.count, "within the table") ||
      !c.rule(s.maq_entries >= 0 && s.maq_entries <= s.count, "maq_entries", s.maq_entries, "within the count"))
    return false;
  for (int k = 1; k <= s.count; ++k) {
    if (!c.rule(s.layer[k] >= 1 && s.layer[k] <= kLayers, "layer", k, "a layer of the tables") ||
        !c.rule(s.radius[k] > 0.0f && std::isfinite(s.radius[k]), "radius", k, "positive") ||
        !c.rule(table_finite(s.z[k]), "z", k, "finite") ||
        !c.rule(table_finite(s.discharge[k]) && table_finite(s.maq_discharge[k]), "discharge", k, "finite") ||
        !c.rule(table_finite(s.value[k]), "value", k, "finite") ||
        !c.rule(table_finite(s.theis_coef[k]) && s.storage[k] >= 0.0, "theis_coef", k, "finite, of a storage >= 0"))
      return false;
  }
  // Which list holds each entry (its number + 1; the multi-aquifer wells'
  // list names their first entries, which the layer list holds too).
  uint8_t listed[kN + 1] = {};
  for (int which = 0; which < kWellFileLists; ++which) {
    const char* name = kListNames[which];
    for (int l = 1; l <= kLayers; ++l) {
      const int n = s.lists[which].count[l];
      if (!c.rule(n >= 0 && n <= s.count, name, l, 0, "a count within the entry count")) return false;
      int previous = 0;
      for (int i = 1; i <= n; ++i) {
        const int k = s.lists[which].list[l][i];
        // Strictly rising numbers also exclude an entry that occurs twice in one list of a layer;
        // `listed` below catches one that occurs in two lists.
        if (!c.rule(k > previous && k <= s.count, name, l, i, "a stored entry, in order of entry") ||
            !c.rule(s.layer[k] == l, name, l, i, "an entry of the list's layer"))
          return false;
        previous = k;
        if (which == kWellListMaq) continue;
        if (!c.rule(listed[k] == 0, name, l, i, "an entry of one kind's list")) return false;
        listed[k] = static_cast<uint8_t>(which + 1);
      }
    }
  }
  // Together with the test above, this puts each stored entry in exactly one list, leaving aside
  // the list of first entries.
  for (int k = 1; k <= s.count; ++k)
    if (!c.rule(listed[k] != 0, "layer", k, "an entry of a kind's list of its layer")) return false;
  // A multi-aquifer well: consecutive entries, one per layer from its top
  // layer down, each naming the first and the number of layers.
  int maq = 0;
  for (int l = 1; l <= kLayers; ++l) {
    for (int i = 1; i <= s.lists[kWellListMaq].count[l]; ++i) {
      const int k = s.lists[kWellListMaq].list[l][i];
      const int layers = s.maq_layers[k];
      // The range is tested before the loop reads it: a well at k = 7 with 3 layers reads entries
      // 7 to 9, which must not pass the count.
      if (!c.rule(layers >= 1 && l + layers - 1 <= kLayers && k + layers - 1 <= s.count, "maq_layers", k,
                  "the layers of a multi-aquifer well within the tables"))
        return false;
      for (int j = 0; j < layers; ++j) {
        const int e = k + j;
        if (!c.rule(listed[e] == kWellListMaqLayer + 1 && s.maq_first[e] == k && s.maq_layers[e] == layers &&
                        s.layer[e] == l + j,
                    "maq_first", e, "the entries of a multi-aquifer well consecutive from its top layer down"))
          return false;
      }
      // Two wells cannot claim the same entry, because its maq_first names a single k; the sum
      // therefore counts distinct entries.
      maq += layers;
    }
  }
  return c.rule(maq == s.maq_entries, "maq_entries", s.maq_entries, "the entries of the multi-aquifer wells");
}

}  // namespace

void well_file_state_get(WellFileState& s) { table_copy(s, static_cast<const WellFileState&>(wt())); }
const WellFileState& well_tables_view() { return wt(); }

// The pointers lead into the live tables and are indexed by entry number, so discharges stored
// later by well_discharge_set are seen without fetching the columns again.
WellKernelColumns well_kernel_columns() {
  const WellTables& t = wt();
  return WellKernelColumns{t.z, t.discharge, t.inverse_radius, t.at_most_radius, t.below_radius};
}

bool well_field_terms(int layer) {
  // A layer outside the tables gets true before any count is read, so the answer rules nothing out
  // for it.
  if (layer < 1 || layer > kLayers) return true;
  const WellTables& t = wt();
  // The list of multi-aquifer wells is left out because its entries are in the layer list too.
  return t.lists[kWellListGiven].count[layer] + t.lists[kWellListTransient].count[layer] +
             t.lists[kWellListHead].count[layer] + t.lists[kWellListMaqLayer].count[layer] >
         0;
}

// Added for the solution file: the tables exactly as they were saved,
// solved discharges included, which well_append cannot give.
bool well_file_state_set(const WellFileState& s) {
  if (par_write_refused(__func__)) return false;
  TableCheck check;
  // The whole state is checked before the live tables are touched, so a refused file leaves them
  // as they were.
  if (!tables_sound(s, check)) return false;
  WellTables& t = wt();
  // The copy below replaces the file's part alone; this also resets last_transient, so a "/" entry
  // cannot continue a well from before the restore.
  clear_tables(t);
  static_cast<WellFileState&>(t) = s;
  // The kernels' constants are not part of the file state and must be formed again from the
  // restored radii, or the field sums would use those of the earlier wells.
  radius_constants_set(t, 1, t.count);
  t.changed_count = t.count;
  return true;
}

void well_tables_check(TableCheck& check) {
  // The box tables name wells by entry number, so they are examined once the entries themselves
  // have passed.
  if (!tables_sound(wt(), check) || !sblock_in_use()) return;
  // While the superblocks are in use, the near lists are those of the
  // present grid (a file written next reads back).
  thread_local NearBoxTables boxes;  // scratch of the checking thread
  well_box_tables_get(boxes);
  check.rule(near_box_tables_valid(boxes, sblock_box_count_all(), wt().count, well_layer), "box tables", 0,
             "near lists of the grid's boxes and of stored wells");
}
