// The aquitard store: zones, data points, their lists and pair tables, the
// look-ups of the fitted surfaces, drawing, layout records and the front
// end's transfer.
#include "aquifer/aquitards.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>

#include "aquifer/aquifer.h"
#include "aquifer/polygons.h"
#include "aquifer/zones.h"
#include "command/fortran_format.h"
#include "command/messages.h"
#include "command/parallel.h"
#include "command/readers.h"
#include "command/table_check.h"
#include "command/table_pages.h"
#include "command/units.h"
#include "draw/plot_device.h"
#include "framework/capacities.h"
#include "framework/family.h"
#include "framework/model_changes.h"
#include "positions/model_origin.h"

namespace {

constexpr int kLayers = kModelMaxLayers;
constexpr int kBoundaries = kModelMaxBoundaries;
// The lists of the kinds that live on a side of a layer, by list index.
constexpr int kSideKinds = 4;

// The result is the first index of side_count and side_list. LRES has lists by boundary instead,
// so it gives -1 like an unknown kind.
int side_list_index(int kind) {
  switch (kind) {
    case kRres: return 0;
    case kMres: return 1;
    case kMfhe: return 2;
    case kFhea: return 3;
    default: return -1;
  }
}

// The slot of a kind in the kind counts, kept in the order RRES, MRES,
// MFHE, LRES, FHEA.
int count_slot(int kind) {
  // Not interchangeable with side_list_index: FHEA is 3 there and 4 here, because LRES takes a
  // slot among the counts.
  switch (kind) {
    case kRres: return 0;
    case kMres: return 1;
    case kMfhe: return 2;
    case kLres: return 3;
    case kFhea: return 4;
    default: return -1;
  }
}

using PairTable = AtarFileState::Pairs;
// Loops in this file run to kLayers and kBoundaries over these arrays, whose place 0 is unused. A
// capacity changed on one side alone stops the build here.
static_assert(std::extent_v<decltype(AtarFileState::side_count), 0> == kSideKinds &&
                  std::extent_v<decltype(AtarFileState::side_count), 1> == kLayers + 1 &&
                  std::extent_v<decltype(AtarFileState::lres_count)> == kBoundaries + 1,
              "the file's image has the store's shape");

// The store is the file's image of its tables (every point, zone, list
// and pair table) and what it keeps beside them: the spare values, the
// entry and drawing switches and the module layer.
struct AtarStore : AtarFileState {
  double point_spare[kAtarMaxPoints + 1] = {};

  bool lkup_flag = false;
  bool top_flag = true;
  // -1 stands for changed and 0 for unchanged when set through aquitard_changed_set;
  // aquitard_set_layer can put any layer number here.
  int module_layer = -1;
  // The number of data points at the last call of aquitard_set_layer, not a running count.
  int changed_count = 0;
  // Two switches for each kind, side 1 then side 2, at place 2 * (kind - 1) + side - 1.
  bool draw_switches[kAquitardDrawSwitches] = {};

  AtarStore() { blank_labels(); }
  void blank_labels() {
    const int32_t blank = str_pack_blank();
    for (auto& l : point_label) std::fill(std::begin(l), std::end(l), blank);
  }
  // Four ASCII spaces in one word; the bytes are equal, so byte order does not matter.
  static int32_t str_pack_blank() { return 0x20202020; }
};

// Built at the first call and never deleted, so references into the store stay valid until the
// program ends.
AtarStore& at() {
  static AtarStore* store = new AtarStore();
  return *store;
}

// Points and zones are numbered from 1, which leaves 0 free to mean none.
bool valid_point(int i) { return i >= 1 && i <= at().data_count; }
bool valid_zone(int g) { return g >= 1 && g <= at().zone_count; }

PairTable* pairs_of(int kind) {
  if (kind == kMres) return &at().mres;
  if (kind == kMfhe) return &at().mfhe;
  return nullptr;
}

// The list of (kind, layer, place): a side list, or for LRES the list of
// boundary `place`.  nullptr outside the tables.
int* list_of(int kind, int layer, int place, int*& count) {
  AtarStore& s = at();
  if (kind == kLres) {
    // For LRES the place alone selects the list; the layer is not looked at.
    if (place < 1 || place > kBoundaries) return nullptr;
    count = &s.lres_count[place];
    return s.lres_list[place];
  }
  const int k = side_list_index(kind);
  if (k < 0 || layer < 1 || layer > kLayers) return nullptr;
  // Any place other than 1 means side 2. The front end relies on this, as aquitard_get_point hands
  // out side 2 as 0.
  const int side = place == 1 ? 1 : 2;
  count = &s.side_count[k][layer][side];
  return s.side_list[k][layer][side];
}

int kind_total(int kind) {
  const int slot = count_slot(kind);
  return slot < 0 ? 0 : at().kind_counts[slot];
}

// The fitted surface of the smallest zone containing z among the zones
// with data points in the list; 0 when none contains it.
double lookup(int kind, int layer, int b, PointDp z) {
  AtarStore& s = at();
  // Most of the cost lies in the polygon tests below, so a kind without points is answered first.
  if (kind_total(kind) == 0) return 0.0;
  int* count = nullptr;
  int* list = nullptr;
  if (kind == kLres) {
    // Here b is the layer on the far side of the boundary: b = 3 asks for boundary 2, between
    // layers 2 and 3. b = 1 has no boundary and gives 0.
    const int boundary = b - 1;
    if (boundary < 1 || boundary > aquifer_boundary_count()) return 0.0;
    list = list_of(kind, layer, boundary, count);
  } else {
    // For the other kinds b tells the side: from layer 3, b = 3 reads side 1 and any other b reads
    // side 2.
    list = list_of(kind, layer, b == layer ? 1 : 2, count);
  }
  if (!list || *count == 0) return 0.0;
  // A list may mix points of several zones, so a sum is kept for each zone and one pass serves
  // them all. The zone to use is known only at the end.
  double sum[kAtarMaxZones + 1];
  bool started[kAtarMaxZones + 1];
  std::fill(sum, sum + s.zone_count + 1, 0.0);
  std::fill(started, started + s.zone_count + 1, false);
  int best = 0;
  double best_area = 0.0;
  for (int n = 0; n < *count; ++n) {
    const int i = list[n];
    const int g = s.point_zone[i];
    if (!valid_zone(g) || !bn_point_inside(z, s.zone_polygon[g], s.tolerance)) continue;
    const double area = bn_area(s.zone_polygon[g]);
    // The test is strict, so of two zones with equal areas the one met first in the list wins.
    if (best == 0 || area < best_area) {
      best = g;
      best_area = area;
    }
    // The points of a zone in one list share its constant, so it is added once, from the first of
    // them. With constant 2, coefficients 0.5 and -0.5 and distances 4 and 2, the surface is 2 + 2
    // - 1 = 3.
    if (!started[g]) {
      sum[g] += s.point_const[i];
      started[g] = true;
    }
    sum[g] += s.point_coef[i] * aquitard_basis(z, i);
  }
  return best ? sum[best] : 0.0;
}

PointDp widen(PointSp z) { return {z.real(), z.imag()}; }

// Linear between the pairs and constant beyond both ends. With separating heads 10 and 20 and
// values 100 and 300, head 5 gives 100, head 15 gives 100 + 200 / 10 * 5 = 200, and head 25 gives
// 300. The search stops at the first separating head above h, so the pairs are taken to be in
// rising order of head.
double curve(const PairTable& t, int i, double h) {
  if (!valid_point(i)) return 0.0;
  const int f = t.first[i], n = t.npairs[i];
  if (n < 1) return 0.0;
  if (h < t.separating_head[f]) return t.value[f];
  for (int k = f + 1; k <= f + n - 1; ++k) {
    if (h < t.separating_head[k]) {
      const double ds = t.separating_head[k] - t.separating_head[k - 1];
      // Equal separating heads: the step is taken at once.
      if (ds == 0.0) return t.value[k];
      return t.value[k - 1] + (t.value[k] - t.value[k - 1]) / ds * (h - t.separating_head[k - 1]);
    }
  }
  // No separating head lies above h, so the last value holds. A point with a single pair also ends
  // here when h is at or above its head.
  return t.value[f + n - 1];
}

// Setting the counts to 0 is what empties the store; positions, kinds and zone numbers stay behind
// as leftovers that the number checks no longer reach. The drawing switches survive in either
// mode.
void clear(AtarStore& s, bool keep_settings) {
  if (!keep_settings) {
    s.tolerance = 1.0e-5;
    s.lkup_flag = false;
    s.top_flag = true;
    s.module_layer = -1;
    s.changed_count = 0;
  }
  s.data_count = 0;
  std::fill(std::begin(s.kind_counts), std::end(s.kind_counts), 0);
  s.zone_count = 0;
  std::fill(std::begin(s.point_coef), std::end(s.point_coef), 0.0);
  std::fill(std::begin(s.point_const), std::end(s.point_const), 0.0);
  std::fill(std::begin(s.point_delta), std::end(s.point_delta), 0.0);
  s.blank_labels();
  std::fill(std::begin(s.zone_const), std::end(s.zone_const), 0.0);
  std::fill(std::begin(s.zone_npoints), std::end(s.zone_npoints), 0);
  for (auto& k : s.side_count)
    for (auto& l : k) std::fill(std::begin(l), std::end(l), 0);
  std::fill(std::begin(s.lres_count), std::end(s.lres_count), 0);
  // The mark is the next free place and pairs start at place 1, so 1 means an empty table.
  s.mres.fill = 1;
  s.mfhe.fill = 1;
  solve_invalidate();
}

// The walk of the layout: kinds RRES, LRES, MRES, FHEA, MFHE, each side 1
// then 2, over the lists whose drawing switch is on.  `zone_start` is
// called where a zone's polygon belongs, `point` for every data point.
template <typename ZoneStart, typename Point>
void walk_layout(int layer, ZoneStart zone_start, Point point) {
  const AtarStore& s = at();
  for (int kind : {kRres, kLres, kMres, kFhea, kMfhe}) {
    for (int side = 1; side <= 2; ++side) {
      // Kinds count from 1: kind 3 on side 2 reads switch 5.
      if (!s.draw_switches[2 * (kind - 1) + side - 1]) continue;
      int* count = nullptr;
      int* list = nullptr;
      if (kind == kLres) {
        // A layer touches two boundaries: side 1 is boundary layer - 1 and side 2 is boundary
        // layer. Layer 1 has no boundary on side 1 and is passed over.
        const int boundary = side == 1 ? layer - 1 : layer;
        if (boundary < 1 || boundary > kBoundaries) continue;
        list = list_of(kind, layer, boundary, count);
      } else {
        list = list_of(kind, layer, side, count);
      }
      if (!list || *count == 0) continue;
      // No zone has number -1, so the first point opens its zone. A zone is opened again whenever
      // the number changes: points in zones 1, 1, 2, 1 give three calls.
      int previous_zone = -1;
      for (int n = 0; n < *count; ++n) {
        const int i = list[n];
        if (s.point_zone[i] != previous_zone) {
          zone_start(s.point_zone[i]);
          previous_zone = s.point_zone[i];
        }
        point(i, kind);
      }
    }
  }
}

// Any kind not named falls to the last word, so callers should pass one of the five kinds.
const char* kind_word(int kind) {
  switch (kind) {
    case kRres: return "resistance";
    case kLres: return "leakage";
    case kMres: return "multi-resistance";
    case kFhea: return "head";
    default: return "multi-head";
  }
}

// The n-th point of a kind over its lists; its place in its list in n.
int nth_point(int kind, int& n) {
  // On success n changes from the number within the kind to the place within the list: with lists
  // of 3 and 4 points, n = 5 returns a point of the second list and leaves n = 2. When no point is
  // found the result is 0 and n is unchanged.
  if (n < 1) return 0;
  int seen = 0;
  if (kind == kLres) {
    for (int b = 1; b <= kBoundaries; ++b) {
      const int count = at().lres_count[b];
      if (n <= seen + count) {
        n -= seen;
        return at().lres_list[b][n - 1];
      }
      seen += count;
    }
    return 0;
  }
  const int k = side_list_index(kind);
  if (k < 0) return 0;
  // The numbering follows layers and sides, not the order of entry, so a point added to an early
  // list shifts the numbers of those in later lists.
  for (int layer = 1; layer <= kLayers; ++layer)
    for (int side = 1; side <= 2; ++side) {
      const int count = at().side_count[k][layer][side];
      if (n <= seen + count) {
        n -= seen;
        return at().side_list[k][layer][side][n - 1];
      }
      seen += count;
    }
  return 0;
}

}  // namespace

// ---------------------------------------------------------------------------
// Look-ups
// ---------------------------------------------------------------------------

double aquitard_resistance(int layer, int b, PointDp z) { return lookup(kRres, layer, b, z); }
double aquitard_leakage(int layer, int b, PointDp z) { return lookup(kLres, layer, b, z); }
double aquitard_head(int layer, int b, PointDp z) { return lookup(kFhea, layer, b, z); }
double aquitard_mresistance(int layer, int b, PointDp z) { return lookup(kMres, layer, b, z); }
double aquitard_mhead(int layer, int b, PointDp z) { return lookup(kMfhe, layer, b, z); }

// The single-precision forms compute in double and round the result at the end. With an empty
// store they return 0 without a look-up.
float aquitard_resistance_sp(int layer, int b, PointSp z) {
  return at().data_count == 0 ? 0.0f : static_cast<float>(aquitard_resistance(layer, b, widen(z)));
}
float aquitard_leakage_sp(int layer, int b, PointSp z) {
  return at().data_count == 0 ? 0.0f : static_cast<float>(aquitard_leakage(layer, b, widen(z)));
}
float aquitard_head_sp(int layer, int b, PointSp z) {
  return at().data_count == 0 ? 0.0f : static_cast<float>(aquitard_head(layer, b, widen(z)));
}

// The distance from z to the point: the fitted surface is a constant plus a weighted sum of these
// distances. An unknown point contributes 0.
double aquitard_basis(PointDp z, int i) { return valid_point(i) ? std::abs(z - at().point_pos[i]) : 0.0; }
// The companion of aquitard_basis for the constant term, which has the same weight at any place.
double aquitard_basis_const(PointDp) { return 1.0; }
double aquitard_mres_curve(int i, double h) { return curve(at().mres, i, h); }
double aquitard_mhead_curve(int i, double h) { return curve(at().mfhe, i, h); }
bool aquitard_no_zones() { return at().zone_count < 1; }

// ---------------------------------------------------------------------------
// Drawing and layout records
// ---------------------------------------------------------------------------

void aquitard_draw(int layer) {
  // Drawing takes the single-precision positions, while the layout record below writes the double
  // ones.
  plot_marker_type_set(4);
  walk_layout(
      layer, [](int g) { bn_draw_polygon(aquitard_zone_polygon(g)); },
      [](int i, int) { plot_move_draw(at().point_pos_sp[i], -1); });
}

void aquitard_write_layout(int layer, int unit) {
  walk_layout(
      layer, [unit](int g) { bn_write_polygon(aquitard_zone_polygon(g), unit); },
      [unit](int i, int kind) {
        // Stored positions go through position_out before they are written; the polygon records
        // are left to bn_write_polygon.
        const PointDp z = position_out(at().point_pos[i]);
        unit_write_text(unit, std::string("\"aquitard point\" \"") + kind_word(kind) + "\" 1");
        unit_write_text(unit, fmt_d(z.real(), 23, 15, 1) + fmt_d(z.imag(), 23, 15, 1));
      });
}

// A switch number outside the table reads as off, and setting it does nothing.
bool aquitard_draw_switch(int s) { return s >= 0 && s < kAquitardDrawSwitches && at().draw_switches[s]; }
void aquitard_draw_switch_set(int s, bool on) {
  // Functions that change the store through this guard return early when the write is refused, and
  // the store stays as it was.
  if (par_write_refused(__func__)) return;
  if (s >= 0 && s < kAquitardDrawSwitches) at().draw_switches[s] = on;
}

// ---------------------------------------------------------------------------
// Resets and settings
// ---------------------------------------------------------------------------

void aquitard_reset() {
  if (par_write_refused(__func__)) return;
  // Brings the tolerance, the flags and the module layer back to their defaults as well;
  // aquitard_clear_store empties the tables but keeps those settings.
  clear(at(), false);
}
void aquitard_clear_store() {
  if (par_write_refused(__func__)) return;
  clear(at(), true);
}
void aquitard_set_layer(int layer) {
  if (par_write_refused(__func__)) return;
  at().module_layer = layer;
  at().changed_count = at().data_count;
}
int aquitard_changed_count() { return at().changed_count; }
// Either way the call also records the present point count, through aquitard_set_layer.
void aquitard_changed_set(bool changed) { aquitard_set_layer(changed ? -1 : 0); }
int aquitard_get_layer() { return at().module_layer; }
// Callers get the stored value itself, so a new tolerance applies from the next look-up, which
// hands it to bn_point_inside.
double& aquitard_tolerance() { return at().tolerance; }
bool aquitard_lkup_flag() { return at().lkup_flag; }
void aquitard_lkup_set(bool on) {
  if (par_write_refused(__func__)) return;
  at().lkup_flag = on;
}
bool aquitard_top_flag() { return at().top_flag; }
void aquitard_top_set(bool on) {
  if (par_write_refused(__func__)) return;
  at().top_flag = on;
}

// ---------------------------------------------------------------------------
// Store operations
// ---------------------------------------------------------------------------

int aquitard_data_count() { return at().data_count; }
int aquitard_zone_count() { return at().zone_count; }
int aquitard_zone_polygon(int g) { return valid_zone(g) ? at().zone_polygon[g] : 0; }
int aquitard_zone_layer(int g) { return valid_zone(g) ? at().zone_layer[g] : 0; }

int aquitard_add_zone(int layer, int polygon) {
  if (par_write_refused(__func__)) return 0;
  AtarStore& s = at();
  if (s.zone_count >= kAtarMaxZones) {
    msg_text(kMsgError, "+++MAXIMUM NUMBER OF CONTOURS " + fmt_i(kAtarMaxZones, 4) + " EXCEEDED+++");
    return 0;
  }
  // A zone names a layer of the tables and a stored polygon (the front end
  // passes numbers of its own).
  if (layer < 1 || layer > kAquiferMaxLayers || polygon < 1 || polygon > bn_polygon_count()) {
    msg_text(kMsgError, "+++ ILLEGAL OR MISSING PARAMETERS IN AQUITARD +++");
    return 0;
  }
  // The number is taken after the checks, so a refused zone leaves the tables alone. The point
  // count stays 0 until aquitard_build_zone_lists runs, even when points are stored in the zone.
  const int g = ++s.zone_count;
  s.zone_layer[g] = layer;
  s.zone_polygon[g] = polygon;
  s.zone_const[g] = 0.0;
  s.zone_npoints[g] = 0;
  return g;
}

void aquitard_drop_last_zone() {
  if (par_write_refused(__func__)) return;
  AtarStore& s = at();
  if (s.zone_count < 1) return;
  // Dropping the zone of the newest point would leave that point with a zone number above the
  // count.
  if (s.data_count > 0 && s.point_zone[s.data_count] == s.zone_count) return;
  --s.zone_count;
}

// With the fill mark at 41, places 1 to 40 are taken and kAtarPairSlots - 40 are free. Kinds
// without pairs have no room at all.
int aquitard_pair_room(int kind) {
  const PairTable* t = pairs_of(kind);
  return t ? kAtarPairSlots + 1 - t->fill : 0;
}

// The checks come before the first change, so a refused entry returns 0 and leaves the store as it
// was. Otherwise the result is the new point's number. The pair arrays are read for MRES and MFHE
// alone, and a null label stands for blanks.
int aquitard_store_point(int kind, int layer, int place, int zone, PointDp position, double delta, double value,
                         const double* values, const double* separating_heads, int npairs, const int32_t* label) {
  if (par_write_refused(__func__)) return 0;
  AtarStore& s = at();
  if (s.data_count >= kAtarMaxPoints) {
    msg_text(kMsgError, "+++NUMBER OF DATA POINTS EXCEEDS MAX. (" + fmt_i(kAtarMaxPoints, 4) + "); LAST ENTRY VOID +++");
    return 0;
  }
  int* count = nullptr;
  int* list = list_of(kind, layer, place, count);
  const int slot = count_slot(kind);
  if (!list || slot < 0 || !valid_zone(zone)) {
    msg_text(kMsgError, "+++ILLEGAL OR MISSING PARAMETERS IN AQUITARD+++");
    return 0;
  }
  // Two points of one zone and list at one place would make its fit
  // singular.
  for (int n = 0; n < *count; ++n) {
    const int j = list[n];
    if (s.point_zone[j] == zone && s.point_pos[j] == position) {
      msg_text(kMsgError, "+++DATA POINT COINCIDES WITH DATA POINT NR " + fmt_i(j, 6) + "; LAST ENTRY VOID +++");
      return 0;
    }
  }
  PairTable* pairs = pairs_of(kind);
  if (pairs) {
    if (npairs < 1) {
      msg_text(kMsgError, "+++NO PAIRS WERE ENTERED; LAST ENTRY VOID +++");
      return 0;
    }
    if (npairs > aquitard_pair_room(kind)) {
      msg_text(kMsgError, "+++NUMBER OF PAIRS EXCEEDS MAX. (" + fmt_i(kAtarPairSlots, 4) + "); LAST ENTRY VOID +++");
      return 0;
    }
  }
  const int i = ++s.data_count;
  s.point_zone[i] = zone;
  s.point_layer[i] = layer;
  s.point_kind[i] = kind;
  // The side is reduced to 1 or 2 just as list_of does, so the point agrees with the list that
  // holds it. tables_sound checks that they match.
  s.point_side[i] = kind == kLres ? place : (place == 1 ? 1 : 2);
  s.point_pos[i] = position;
  s.point_pos_sp[i] = PointSp(static_cast<float>(position.real()), static_cast<float>(position.imag()));
  s.point_delta[i] = delta;
  // Just one field carries the entered number, chosen by kind; a point with pairs has 0 in both
  // and takes its values from the pair table.
  s.point_value[i] = (kind == kRres || kind == kLres) ? value : 0.0;
  s.point_head[i] = kind == kFhea ? value : 0.0;
  s.point_spare[i] = 0.0;
  // Until it is fitted the point does not alter its zone's surface: its coefficient is 0, and the
  // look-up takes the constant from the zone's first point in the list.
  s.point_coef[i] = 0.0;
  s.point_const[i] = 0.0;
  if (label)
    std::copy(label, label + 4, s.point_label[i]);
  else
    std::fill(std::begin(s.point_label[i]), std::end(s.point_label[i]), AtarStore::str_pack_blank());
  list[(*count)++] = i;
  if (pairs) {
    // Pairs are appended in one block: with the mark at 1, three pairs take places 1 to 3 and move
    // it to 4.
    pairs->first[i] = pairs->fill;
    pairs->npairs[i] = npairs;
    for (int k = 0; k < npairs; ++k) {
      pairs->value[pairs->fill + k] = values[k];
      pairs->separating_head[pairs->fill + k] = separating_heads[k];
    }
    pairs->fill += npairs;
  }
  ++s.kind_counts[slot];
  // A leakage point on boundary `layer` lies between that layer and the next, so the aquifer is
  // asked for layer + 1 if it has fewer layers.
  if (kind == kLres && place == layer && aquifer_layer_count() < layer + 1) aquifer_check_layer(layer + 1);
  return i;
}

// Undoes the newest entry and nothing older. The caller must name the kind and list it was stored
// in; on a mismatch nothing changes.
void aquitard_drop_last_point(int kind, int layer, int place) {
  if (par_write_refused(__func__)) return;
  AtarStore& s = at();
  const int i = s.data_count;
  const int slot = count_slot(kind);
  if (i < 1 || slot < 0 || s.point_kind[i] != kind) return;
  int* count = nullptr;
  int* list = list_of(kind, layer, place, count);
  if (!list || *count < 1 || list[*count - 1] != i) return;
  --*count;
  --s.kind_counts[slot];
  // The newest point's pairs end at the fill mark, so moving the mark back to their first place
  // frees just them.
  if (PairTable* pairs = pairs_of(kind)) pairs->fill = pairs->first[i];
  --s.data_count;
}

PointDp aquitard_point_position(int i) { return valid_point(i) ? at().point_pos[i] : PointDp(); }
int aquitard_point_zone(int i) { return valid_point(i) ? at().point_zone[i] : 0; }
int aquitard_point_side(int i) { return valid_point(i) ? at().point_side[i] : 0; }
double aquitard_point_value(int i) { return valid_point(i) ? at().point_value[i] : 0.0; }
double aquitard_point_head(int i) { return valid_point(i) ? at().point_head[i] : 0.0; }
double aquitard_point_delta(int i) { return valid_point(i) ? at().point_delta[i] : 0.0; }
double aquitard_point_coefficient(int i) { return valid_point(i) ? at().point_coef[i] : 0.0; }
double aquitard_point_constant(int i) { return valid_point(i) ? at().point_const[i] : 0.0; }
std::string aquitard_point_label(int i) {
  // The text has kLabelLength characters in any case: blanks for an unknown point, and no trimming
  // for a short label.
  char text[kLabelLength];
  std::fill(text, text + kLabelLength, ' ');
  if (valid_point(i)) label_unpack(text, at().point_label[i]);
  return std::string(text, kLabelLength);
}

void aquitard_set_fit(int i, double coefficient, double constant) {
  if (par_write_refused(__func__)) return;
  if (!valid_point(i)) return;
  AtarStore& s = at();
  s.point_coef[i] = coefficient;
  s.point_const[i] = constant;
  // This keeps the constant of the list fitted last in the zone. The look-ups use the constant in
  // the points, since lists of one zone differ.
  s.zone_const[s.point_zone[i]] = constant;
}

int aquitard_list_count(int kind, int layer, int side) {
  int* count = nullptr;
  // For LRES the boundary arrives in the layer argument, as in fit_list, and is passed on as the
  // place; the side is ignored.
  return list_of(kind, layer, kind == kLres ? layer : side, count) ? *count : 0;
}

int aquitard_list_point(int kind, int layer, int side, int n) {
  int* count = nullptr;
  int* list = list_of(kind, layer, kind == kLres ? layer : side, count);
  // Places in a list count from 1 for callers, while the array starts at 0. A place outside the
  // list gives 0, which is no point.
  if (!list || n < 1 || n > *count) return 0;
  return list[n - 1];
}

// Groups the point numbers by zone in one pool: points in zones 1, 2, 1 give the pool 1, 3, 2,
// with zone 1 starting at 0 and zone 2 at 2. Run it again after points or zones change and before
// a fit, because stored points do not update the counts.
void aquitard_build_zone_lists() {
  AtarStore& s = at();
  int next = 0;
  for (int g = 1; g <= s.zone_count; ++g) {
    s.zone_first[g] = next;
    s.zone_npoints[g] = 0;
    for (int i = 1; i <= s.data_count; ++i) {
      if (s.point_zone[i] != g) continue;
      s.zone_pool[next++] = i;
      ++s.zone_npoints[g];
    }
  }
}

// The count as of the last aquitard_build_zone_lists or loaded file state, over the lists of all
// kinds.
int aquitard_zone_points(int g) { return valid_zone(g) ? at().zone_npoints[g] : 0; }

// ---------------------------------------------------------------------------
// Front-end transfer
// ---------------------------------------------------------------------------

int aquitard_rres_total() { return kind_total(kRres); }
int aquitard_lres_total() { return kind_total(kLres); }
int aquitard_fhea_total() { return kind_total(kFhea); }
int aquitard_mres_total() { return kind_total(kMres); }
int aquitard_mfhe_total() { return kind_total(kMfhe); }

// n runs over the lists of the kind as in aquitard_get_point, so a caller can size its arrays
// before fetching the pairs. The caller's n is not changed, being passed by value.
int aquitard_mres_npairs(int n) {
  const int i = nth_point(kMres, n);
  return i ? at().mres.npairs[i] : 0;
}

int aquitard_mfhe_npairs(int n) {
  const int i = nth_point(kMfhe, n);
  return i ? at().mfhe.npairs[i] : 0;
}

int aquitard_max_points() { return kAtarMaxPoints; }
int aquitard_max_zones() { return kAtarMaxZones; }
int aquitard_max_polygon_nodes() { return kAtarMaxPolygonNodes; }

bool aquitard_get_point(int kind, int& layer, int& side, int& n, PointDp& position, double& delta, double& value,
                        double* values, double* separating_heads, int& npairs, int& polygon, int32_t* label,
                        int& label_length) {
  // From here on n is the place within the point's list, which is what the caller gets back.
  const int i = nth_point(kind, n);
  if (i == 0) return false;
  const AtarStore& s = at();
  if (kind == kLres) {
    // A leakage point has no layer and side of its own to report: both receive its boundary.
    layer = side = s.point_side[i];
  } else {
    layer = s.point_layer[i];
    // Side 2 leaves as 0; sent back through aquitard_put_point, it becomes side 2 again in
    // list_of.
    side = s.point_side[i] == 1 ? 1 : 0;
  }
  position = s.point_pos[i];
  delta = s.point_delta[i];
  polygon = aquitard_zone_polygon(s.point_zone[i]);
  // For the pair kinds `value` keeps what the caller had in it, and for the other kinds npairs and
  // the two arrays do.
  if (kind == kRres || kind == kLres) value = s.point_value[i];
  if (kind == kFhea) value = s.point_head[i];
  if (const PairTable* t = pairs_of(kind)) {
    npairs = t->npairs[i];
    // The caller's arrays must have room for npairs values each; no size is passed to check
    // against.
    for (int k = 0; k < npairs; ++k) {
      values[k] = t->value[t->first[i] + k];
      separating_heads[k] = t->separating_head[t->first[i] + k];
    }
  }
  char text[kLabelLength];
  label_unpack(text, s.point_label[i]);
  // One character per integer. The cast through unsigned char keeps codes above 127 from turning
  // negative.
  for (int k = 0; k < kLabelLength; ++k) label[k] = static_cast<unsigned char>(text[k]);
  label_length = kLabelLength;
  return true;
}

bool aquitard_put_point(int kind, int layer, int side, int boundary, int zone, PointDp position, double delta,
                        double value, const double* values, const double* separating_heads, int npairs,
                        const int32_t* label) {
  char text[kLabelLength];
  // The reverse of the label transfer in aquitard_get_point: the low byte of each integer is the
  // character, so the caller must supply kLabelLength integers.
  for (int k = 0; k < kLabelLength; ++k) text[k] = static_cast<char>(label[k] & 0xff);
  bool found = false;
  char unpacked[kLabelLength];
  int32_t packed[4];
  label_from_text(text, found, unpacked, packed);
  // Leakage points go by boundary and the others by side, so one of the two arguments is ignored.
  const int place = kind == kLres ? boundary : side;
  return aquitard_store_point(kind, layer, place, zone, position, delta, value, values, separating_heads, npairs,
                              packed) > 0;
}

namespace {

// One list's rules; `listed` counts the lists that hold each point.
bool list_sound(const AtarFileState& f, const int* list, int count, int kind, int layer, int side, int* listed,
                const char* name, TableCheck& c) {
  // The count is checked before the list is read, because it bounds the loop below.
  if (!c.rule(count >= 0 && count <= f.data_count, name, layer, side, "a count within the point count"))
    return false;
  for (int n = 0; n < count; ++n) {
    const int i = list[n];
    // The number is tested first: the fields of the point are read only once i is known to lie in
    // the tables. For LRES `side` is the boundary, and the layer is not compared.
    if (!c.rule(i >= 1 && i <= f.data_count && f.point_kind[i] == kind && f.point_side[i] == side &&
                    (kind == kLres || f.point_layer[i] == layer),
                name, layer, n + 1, "a stored point of its kind, layer and side"))
      return false;
    ++listed[i];
  }
  return true;
}

bool pairs_sound(const AtarFileState& f, const AtarFileState::Pairs& p, int kind, TableCheck& c) {
  // The mark must be within the table before the points' blocks are measured against it.
  if (!c.rule(p.fill >= 1 && p.fill <= kAtarPairSlots + 1, "pairs fill", p.fill, "within the pair table"))
    return false;
  for (int i = 1; i <= f.data_count; ++i) {
    if (f.point_kind[i] != kind) continue;
    // The sum is formed in 64 bits so that huge numbers from a file cannot overflow and pass. With
    // the mark at 4, two pairs from place 2 fit, as 2 + 2 = 4, but three do not.
    if (!c.rule(p.npairs[i] >= 1 && p.first[i] >= 1 && int64_t{p.first[i]} + p.npairs[i] <= p.fill, "pairs", i,
                "the point's pairs below the fill mark"))
      return false;
    for (int k = p.first[i]; k < p.first[i] + p.npairs[i]; ++k)
      if (!c.rule(table_finite(p.value[k]) && table_finite(p.separating_head[k]), "pairs", i, "finite pairs"))
        return false;
  }
  return true;
}

// The rules of aquitards.h, of the store and of a solution file's alike.
bool tables_sound(const AtarFileState& f, TableCheck& c) {
  // These two counts bound the loops and array reads that follow, so nothing else may be checked
  // before them.
  if (!c.rule(table_count_fits(f.data_count, kAtarMaxPoints), "data_count", f.data_count, "within the table") ||
      !c.rule(table_count_fits(f.zone_count, kAtarMaxZones), "zone_count", f.zone_count, "within the table"))
    return false;
  for (int g = 1; g <= f.zone_count; ++g) {
    const int first = f.zone_first[g], n = f.zone_npoints[g];
    if (!c.rule(f.zone_layer[g] >= 1 && f.zone_layer[g] <= kLayers, "zone_layer", g, "a layer of the tables") ||
        !c.rule(f.zone_polygon[g] >= 0 && f.zone_polygon[g] <= kBnMaxPolygons, "zone_polygon", g,
                "a polygon number of the polygon store") ||
        !c.rule(n >= 0 && first >= 0 && int64_t{first} + n <= kAtarMaxPoints, "zone_first", g,
                "points inside the pool") ||
        !c.rule(table_finite(f.zone_const[g]), "zone_const", g, "finite"))
      return false;
    for (int j = first; j < first + n; ++j)
      if (!c.rule(f.zone_pool[j] >= 1 && f.zone_pool[j] <= f.data_count, "zone_pool", j, "a stored point"))
        return false;
  }
  int of_kind[5] = {};
  for (int i = 1; i <= f.data_count; ++i) {
    const int slot = count_slot(f.point_kind[i]);
    // The zone must exist because aquitard_set_fit writes to the zone's entry without a further
    // check.
    if (!c.rule(f.point_zone[i] >= 1 && f.point_zone[i] <= f.zone_count, "point_zone", i, "a stored zone") ||
        !c.rule(slot >= 0, "point_kind", i, "a kind 1..5") ||
        !c.rule(table_finite(f.point_pos[i]) && table_finite(f.point_value[i]) && table_finite(f.point_head[i]) &&
                    table_finite(f.point_coef[i]) && table_finite(f.point_const[i]) && table_finite(f.point_delta[i]),
                "point_value", i, "a finite position, value, head and fit"))
      return false;
    ++of_kind[slot];
  }
  // The look-ups return 0 at once for a kind whose total is 0, so a wrong total could hide a
  // fitted surface.
  for (int slot = 0; slot < 5; ++slot)
    if (!c.rule(f.kind_counts[slot] == of_kind[slot], "kind_counts", slot + 1, "the points of the kind"))
      return false;
  int listed[kAtarMaxPoints + 1] = {};
  // Must keep the order of side_list_index; otherwise each list would be checked against another
  // kind.
  const int kinds[kSideKinds] = {kRres, kMres, kMfhe, kFhea};
  for (int k = 0; k < kSideKinds; ++k)
    for (int l = 1; l <= kLayers; ++l)
      for (int side = 1; side <= 2; ++side)
        if (!list_sound(f, f.side_list[k][l][side], f.side_count[k][l][side], kinds[k], l, side, listed, "side_list",
                        c))
          return false;
  // Layer 0 is a filler, as list_sound does not compare layers for LRES; the boundary goes in as
  // the side.
  for (int b = 1; b <= kBoundaries; ++b)
    if (!list_sound(f, f.lres_list[b], f.lres_count[b], kLres, 0, b, listed, "lres_list", c)) return false;
  // A point in no list would never be fitted or looked up, and one listed twice would count twice
  // in the surface.
  for (int i = 1; i <= f.data_count; ++i)
    if (!c.rule(listed[i] == 1, "point_kind", i, "a point of exactly one list")) return false;
  return pairs_sound(f, f.mres, kMres, c) && pairs_sound(f, f.mfhe, kMfhe, c);
}

}  // namespace

// Copies the tables alone; the flags, drawing switches and module layer are not part of the file's
// image.
void aquitard_file_state_get(AtarFileState& f) { table_copy(f, static_cast<const AtarFileState&>(at())); }

// Added for the solution file: the store with its fits as they were saved.
bool aquitard_file_state_set(const AtarFileState& f) {
  if (par_write_refused(__func__)) return false;
  TableCheck check;
  // The check comes before the assignment, so a state that breaks a rule returns false and leaves
  // the present store whole.
  if (!tables_sound(f, check)) return false;
  AtarStore& s = at();
  // Assigns the base part of the store, tolerance included. The flags, drawing switches and module
  // layer keep their values.
  static_cast<AtarFileState&>(s) = f;
  std::fill(std::begin(s.point_spare), std::end(s.point_spare), 0.0);
  // A point's single-precision position is its position rounded, as at
  // entry: the file's copy is not trusted.
  for (int i = 1; i <= s.data_count; ++i) s.point_pos_sp[i] = point_sp(s.point_pos[i]);
  return true;
}

// Zones count as well as points, so a zone that has no points yet still holds its layer.
int aquitard_deepest_layer() {
  const AtarStore& s = at();
  int deepest = family_deepest_of(s.zone_count, [&s](int g) { return s.zone_layer[g]; });
  for (int list = 0; list < 4; ++list)
    for (int l = 1; l <= kLayers; ++l)
      for (int side = 1; side <= 2; ++side)
        if (s.side_count[list][l][side] > 0) deepest = std::max(deepest, l);
  // Boundary b separates layers b and b + 1: a leakage point on boundary 2 needs layer 3.
  for (int b = 1; b <= kBoundaries; ++b)
    if (s.lres_count[b] > 0) deepest = std::max(deepest, b + 1);
  return deepest;
}

void aquitard_tables_check(TableCheck& c) {
  const AtarStore& s = at();
  if (!tables_sound(s, c)) return;
  // This rule applies to the live store alone; aquitard_file_state_set computes these positions
  // afresh instead of checking them. Exact comparison works because the same rounding gives the
  // same number.
  for (int i = 1; i <= s.data_count; ++i)
    if (!c.rule(s.point_pos_sp[i] == point_sp(s.point_pos[i]), "point_pos_sp", i, "the position rounded")) return;
}
