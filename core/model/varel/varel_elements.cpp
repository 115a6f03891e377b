// Adding varels to the tables and reading them back.
#include "varel/varel_elements.h"

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "aquifer/aquifer.h"
#include "aquifer/polygons.h"
#include "bridge/gui.h"
#include "command/fortran_format.h"
#include "command/messages.h"
#include "command/parallel.h"
#include "command/readers.h"
#include "command/str_utils.h"
#include "numeric/numeric.h"
#include "positions/model_origin.h"
#include "varel/varel.h"
#include "varel/varel_internal.h"

namespace {

// Shown for every refusal that has no more specific text: a bad kind, layer, boundary, contour or
// point all end in this one message.
constexpr const char* kIllegal = "+++ILLEGAL OR MISSING PARAMETERS IN VAREL+++";

// The list of a kind and its count.
int* list_of(int kind, int layer, int b, int*& count) {
  // The list and its count both come back as places inside the shared tables, so a caller appends
  // with list[++*count] and entries start at index 1. For the leaky kind b is the separating
  // boundary and layer is not read; for storage b is not read. A kind that matches no case is
  // taken as storage.
  VarelTables& t = vt();
  switch (kind) {
    case kVarelGiven: count = &t.given_count[layer][b]; return t.jmlptrs[layer][b];
    case kVarelResistance: count = &t.resist_count[layer][b]; return t.jmlptrr[layer][b];
    case kVarelMultiResistance: count = &t.mresist_count[layer][b]; return t.jmlptrmr[layer][b];
    case kVarelLeaky: count = &t.leaky_count[b]; return t.jmlptrl[b];
    default: count = &t.storage_count[layer]; return t.storage_list[layer];
  }
}

// Each code gives one character, from its low byte, and a null array counts as sixteen blanks.
// When label_from_text reports nothing found the result is blanked, so the caller's sixteen
// characters are defined either way. The packed form is not used here.
void labels_from_codes(const int32_t* codes, char* label16) {
  char text[16];
  for (int i = 0; i < 16; ++i) text[i] = codes ? static_cast<char>(codes[i] & 0xff) : ' ';
  bool found = false;
  int32_t packed[4];
  label_from_text(text, found, label16, packed);
  if (!found) std::memset(label16, ' ', 16);
}

// The step through unsigned char keeps a character above 127 positive: it comes out as 128 to 255
// and not as a negative code.
void label_to_codes(const char* label16, int32_t* codes) {
  for (int i = 0; i < 16; ++i) codes[i] = static_cast<unsigned char>(label16[i]);
}

// The number the front end's contour q (just opened) or varel v (just
// appended to its list of kind, layer and b) takes among the ones
// varel_clear_ordinary kept (below); q or v when none was kept.
int varel_place_sent_contour(int q);
void varel_place_sent_varel(int v, int kind, int layer, int b);

}  // namespace

// Takes the next contour number and sets its fields anew, because varel_drop_last_contour lowers
// only the count and leaves old values behind. A full table gives 0 without a message, so
// varel_add_contour tests the capacity first in order to report it. Kind and boundary stay 0 until
// the caller fills them in.
int varel_open_contour(int layer, int polygon) {
  VarelTables& t = vt();
  if (t.contour_total >= kVarelContourCapacity) return 0;
  const int q = ++t.contour_total;
  t.jmlcontlay[q] = table_index_guard(layer, "jmlcontlay");
  t.jmlbnptrcont[q] = table_index_guard(polygon, "jmlbnptrcont");
  t.jmladconstcont[q] = 0;
  t.extra_term_flag[q] = false;
  t.contour_kind[q] = 0;
  t.contour_boundary[q] = 0;
  t.contour_points[q] = 0;
  t.contour_off_points[q] = 0;
  t.contour_sides[q] = bn_vertex_count(polygon);
  varel_contour_centre_set(q, bn_vertex_average(polygon));
  varel_contour_strength_set(q, 0.0);
  t.contour_strength_integral[q] = 0.0;
  // No storage strength yet, nor one a contour of this number left (the
  // solution file carries it for every contour).
  t.step_contour_strength[q] = 0.0;
  // Derived data no longer match the tables once a contour is added. While this flag is down
  // varel_leaky_porosity_at, for one, answers 0.
  vstate().derived_valid = false;
  return q;
}

// Only the count falls. Varels or constant entries that name the contour are not touched, so they
// have to be dropped by the caller as well.
void varel_drop_last_contour() {
  VarelTables& t = vt();
  if (t.contour_total > 0) --t.contour_total;
}

// Tests a control point against the sides of contour q and against the points the contour already
// has. It has to run before varel_append, since the new varel would otherwise be found at its own
// place and refused.
bool varel_point_acceptable(int q, PointDp z) {
  const VarelTables& t = vt();
  const int polygon = t.jmlbnptrcont[q];
  const int n = bn_vertex_count(polygon);
  for (int s = 1; s <= n; ++s) {
    const PointDp a = bn_vertex(s, polygon), b = bn_vertex(s + 1, polygon);
    if (a == b) return false;
    // Written as a negated >= so that a NaN offset is refused too; a plain < would let it through.
    // The zero-length side is turned away before this, as it defines no local coordinate.
    if (!(std::fabs(num_line_local(z, a, b).imag()) >= vset().node_tolerance)) return false;
  }
  // Two points at one place give the strength systems two equal rows.
  const double close = 1.0e-12 * bn_perimeter(polygon);
  // The distance scales with the polygon: with a perimeter of 400, points no more than 4e-10 apart
  // count as one. Only points of the same contour are compared, so two contours may share a place.
  for (int v = 1; v <= t.count; ++v)
    if (t.jmlcont[v] == q && std::abs(varel_point_get(v) - z) <= close) return false;
  return true;
}

// Makes a varel with all its values at zero and files its number in the list of its kind; the
// caller then sets the values that kind needs. Capacity and position are not checked here:
// varel_add_element does both first. For a leaky varel b is the separating boundary, otherwise 1
// for top and 2 for bottom.
int varel_append(int kind, int layer, int b, int q, PointDp z, bool off, int record) {
  VarelTables& t = vt();
  const int v = ++t.count;
  t.jmlcont[v] = table_index_guard(q, "jmlcont");
  t.jmltype[v] = table_index_guard(kind, "jmltype");
  t.off_flag[v] = off;
  t.at_data_flag[v] = false;
  // No row until the equations give it one (the solution file carries it).
  t.jmlcontrow[v] = 0;
  std::memset(t.label[v], ' ', 16);
  varel_point_set(v, z);
  varel_given_strength_set(v, 0.0);
  varel_strength_set(v, 0.0);
  for (int k = 1; k <= 2; ++k) {
    varel_resistance_set(v, k, 0.0);
    varel_head_set(v, k, 0.0);
    varel_head_potential_set(v, k, 0.0);
  }
  varel_mres_extra_set(v, 0.0);
  varel_thickness_set(v, 0.0);
  varel_porosity_set(v, 0.0);
  // given_total counts the given varels alone; every other kind, storage included, goes into
  // resist_total. varel_drop_last and varel_clear_ordinary split them the same way.
  if (kind == kVarelGiven)
    ++t.given_total;
  else
    ++t.resist_total;
  int* count = nullptr;
  int* list = list_of(kind, layer, b, count);
  // The count rises before the store, which leaves index 0 unused. The text chosen by kind only
  // tells table_index_guard which table the number is meant for.
  list[++*count] = table_index_guard(v, kind == kVarelGiven             ? "jmlptrs"
                                        : kind == kVarelResistance      ? "jmlptrr"
                                        : kind == kVarelMultiResistance ? "jmlptrmr"
                                        : kind == kVarelLeaky           ? "jmlptrl"
                                                                        : "jmlptrs");
  // storage_record runs parallel to storage_list: index i in both belongs to the same varel. Code
  // that reorders or compacts one has to carry the other along.
  if (kind == kVarelStorage) t.storage_record[layer][*count] = record;
  vstate().derived_valid = false;
  return v;
}

// Takes back the latest varel_append, so kind, layer and b must be the ones given to that call;
// otherwise the count of one list falls while its last number belongs to an earlier varel.
// node_total is left alone because varel_append does not raise it either.
void varel_drop_last(int kind, int layer, int b) {
  VarelTables& t = vt();
  int* count = nullptr;
  list_of(kind, layer, b, count);
  if (*count > 0) --*count;
  if (t.count > 0) --t.count;
  if (kind == kVarelGiven) {
    if (t.given_total > 0) --t.given_total;
  } else if (t.resist_total > 0) {
    --t.resist_total;
  }
}

// Constant entries are numbered in a series of their own, apart from the varels. The link is set
// in both directions: jmlcontc leads from entry to contour, and a nonzero jmladconstcont[q] is
// what makes varel_add_element refuse points on that contour.
int varel_append_constant(int layer, int b, int q, double strength, PointDp z) {
  VarelTables& t = vt();
  const int e = ++t.const_total;
  t.jmlptrsc[layer][b][++t.const_count[layer][b]] = table_index_guard(e, "jmlptrsc");
  varel_const_strength_set(e, strength);
  varel_const_point_set(e, z);
  t.jmlcontc[e] = table_index_guard(q, "jmlcontc");
  t.jmladconstcont[q] = table_index_guard(e, "jmladconstcont");
  std::memset(t.const_label[e], ' ', 16);
  vstate().derived_valid = false;
  return e;
}

// The source must hold sixteen characters. Labels are padded and carry no terminating zero, so
// they cannot be handled as C strings.
void varel_set_label(int v, const char* label16) { std::memcpy(vt().label[v], label16, 16); }
void varel_set_const_label(int e, const char* label16) { std::memcpy(vt().const_label[e], label16, 16); }

// ---------------------------------------------------------------------------
// Front-end interface
// ---------------------------------------------------------------------------

int varel_add_contour(int layer, int polygon, int boundary, int kind) {
  // A leaky contour is stored by its separating boundary, which has one number seen from either
  // side: the top of layer 3 gives 3 - 1 = 2 and the bottom of layer 2 gives 2. The top of layer 1
  // gives 0 and is refused. Other kinds keep 1 for top or 2 for bottom.
  const bool leaky = kind == kVarelLeaky;
  const int position = leaky ? (boundary == 1 ? layer - 1 : layer) : boundary;
  // Kind -1 stands for an entry of constant strength, which varel_add_element stores through
  // varel_append_constant.
  const bool kind_ok = kind == -1 || (kind >= kVarelGiven && kind <= kVarelStorage);
  if (!kind_ok || layer < 1 || layer > kVarelLayers || polygon < 1 || polygon > bn_polygon_count() ||
      (boundary != 1 && boundary != 2) || (leaky && (position < 1 || position > kVarelSeparations))) {
    msg_text(kMsgError, kIllegal);
    return 0;
  }
  if (vt().contour_total >= kVarelContourCapacity) {
    msg_text(kMsgError, "+++MAXIMUM NUMBER OF CONTOURS " + fmt_i(kVarelContourCapacity, 4) + " EXCEEDED+++");
    return 0;
  }
  if (bn_vertex_count(polygon) > kVarelPolygonSides || bn_vertex_count(polygon) < 3) {
    msg_put(1, "+++THE MAXIMUM NUMBER OF SIDES, " + fmt_i(kVarelPolygonSides, 4) + " HAS BEEN EXCEEDED; THE ENTRY IS VOID+++");
    msg_write(kMsgError, 1);
    return 0;
  }
  // All refusals lie above this call, so an entry that is turned down leaves the tables as they
  // were.
  const int q = varel_open_contour(layer, polygon);
  vt().contour_kind[q] = kind;
  vt().contour_boundary[q] = position;
  // Comes after kind and boundary are set, because placing copies the whole record to its final
  // number. The number returned can be lower than q once contours were kept by
  // varel_clear_ordinary, and it is the one later calls to varel_add_element must use.
  return varel_place_sent_contour(q);
}

bool varel_add_element(int kind, int layer, int boundary, int separating, bool at_data, int q, PointDp z, bool off,
                       double porosity, double thickness, double& resistance, double head, double strength,
                       const int32_t* label16) {
  // Checks everything first and changes the tables only after the last refusal. resistance is
  // passed by reference: with at_data on, the aquitard value found at the point goes back to the
  // caller as well as into the varel. A head looked up the same way is only stored.
  VarelTables& t = vt();
  char label[16];
  labels_from_codes(label16, label);
  const bool place_ok = q >= 1 && q <= t.contour_total && layer >= 1 && layer <= kVarelLayers &&
                        (boundary == 1 || boundary == 2);
  if (!place_ok || (kind != -1 && (kind < kVarelGiven || kind > kVarelLeaky)) ||
      (kind == kVarelLeaky && (separating < 1 || separating > kVarelSeparations))) {
    msg_text(kMsgError, kIllegal);
    return false;
  }
  // A contour holds either one constant entry or points.
  bool has_points = false;
  for (int j = 1; j <= t.count && !has_points; ++j) has_points = t.jmlcont[j] == q;
  if (kind == -1 ? has_points : t.jmladconstcont[q] != 0) {
    msg_text(kMsgError, kIllegal);
    return false;
  }
  // Each entry costs as many nodes as its contour has sides, so five varels on a polygon of eight
  // sides use 40. A contour without a stored side count takes it from the polygon.
  const int vertices = t.contour_sides[q] > 0 ? t.contour_sides[q] : bn_vertex_count(t.jmlbnptrcont[q]);
  if (t.node_total + vertices > kVarelNodeCapacity) {
    msg_put(1, "+++THE MAXIMUM VALUE OF THE SUM OF THE PRODUCTS FOR EACH 'POLYGON  OF THE");
    msg_put(2, "NUMBER OF CONTROL POINTS AND THE NUMBER OF SIDES, WHICH IS " + fmt_i(t.node_total + vertices, 8));
    msg_put(3, "IS EXCEEDED. THE LAST ENTRY IS VOID+++");
    msg_write(kMsgError, 3);
    return false;
  }
  if (kind == -1) {
    if (t.const_total >= kVarelConstCapacity) {
      msg_text(kMsgError, "+++NUMBER OF ELEMENTS EXCEEDS MAX. (" + fmt_i(kVarelConstCapacity, 6) + "); LAST ENTRY VOID +++");
      return false;
    }
    t.node_total += vertices;
    const int e = varel_append_constant(layer, boundary, q, strength, z);
    varel_set_const_label(e, label);
    varel_mark_changed();
    return true;
  }
  if (t.count >= kVarelCapacity) {
    msg_text(kMsgError, "+++NUMBER OF ELEMENTS EXCEEDS MAX. (" + fmt_i(kVarelCapacity, 6) + "); LAST ENTRY VOID +++");
    return false;
  }
  if (!varel_point_acceptable(q, z)) {
    msg_text(kMsgError, kIllegal);
    return false;
  }
  // The leaky lists are indexed by separating boundary, the others by layer and side, so b means
  // something different for each. The same b has to reach varel_append and varel_place_sent_varel,
  // which both look up the list with it.
  const int b = kind == kVarelLeaky ? separating : boundary;
  // The aquitard lookups take single precision; the varel itself keeps the double precision point.
  const PointSp zs(static_cast<float>(z.real()), static_cast<float>(z.imag()));
  t.node_total += vertices;
  const int v = varel_append(kind, layer, b, q, z, off, 0);
  switch (kind) {
    case kVarelGiven: varel_given_strength_set(v, strength); break;
    case kVarelResistance: {
      // Boundaries are numbered downward through the layers: the top of layer 3 is 3 + 1 - 1 = 3
      // and its bottom 4. The leaky case uses the same numbering with separating + 1, so the
      // boundary between layers 2 and 3 is 3 again.
      const int D = layer + boundary - 1;
      t.at_data_flag[v] = at_data;
      if (at_data) {
        resistance = aquitard_resistance_sp(layer, D, zs);
        head = aquitard_head_sp(layer, D, zs);
      }
      varel_resistance_set(v, 1, resistance);
      varel_head_set(v, 1, head);
      varel_thickness_set(v, thickness);
      break;
    }
    // Only the thickness is stored. The working head of this kind comes from aquitard_mhead when
    // varel_head_transmissivity runs.
    case kVarelMultiResistance: varel_thickness_set(v, thickness); break;
    default:  // leaky
      t.at_data_flag[v] = at_data;
      if (at_data) resistance = aquitard_leakage_sp(layer, separating + 1, zs);
      varel_resistance_set(v, 1, resistance);
      // A leaky varel at the bottom of its layer needs a layer beneath it. With two layers
      // present, separating boundary 2 entered from layer 2 leads to a check of layer 3.
      if (separating == layer && aquifer_layer_count() < layer + 1) aquifer_check_layer(layer + 1);
      varel_porosity_set(v, porosity);
      break;
  }
  varel_set_label(v, label);
  // Must follow all the setters. It may move the varel to a lower number and shift others up,
  // after which v can belong to a different varel.
  varel_place_sent_varel(v, kind, layer, b);
  varel_mark_changed();
  return true;
}

namespace {

// The i-th entry over the lists of (layer 1..6, boundary 1..2).
bool find_in_layer_lists(int kind, int i, int& layer, int& b, int& v) {
  // Treats the lists as one long row, layer by layer with boundary 1 before 2, and takes the
  // length of each list passed off i. With 3 and 2 entries in the first two lists, i = 4 becomes 1
  // and gives the first entry of the second. The caller ensures i is at least 1; past the end the
  // answer is false.
  VarelTables& t = vt();
  for (layer = 1; layer <= kVarelLayers; ++layer)
    for (b = 1; b <= 2; ++b) {
      int* count = nullptr;
      const int* list = list_of(kind, layer, b, count);
      if (i <= *count) {
        v = list[i];
        return true;
      }
      i -= *count;
    }
  (void)t;
  return false;
}

// Fills what the varel kinds have in common; the getters add or overwrite the rest. The polygon is
// reached through the contour, so v must have a valid one.
void fill_common(int v, int layer, int b, VarelElementView& out) {
  const VarelTables& t = vt();
  out.layer = layer;
  out.top = b == 1 ? 1 : 0;
  out.point = varel_point_get(v);
  out.at_data = t.at_data_flag[v] ? 1 : 0;
  out.off = t.off_flag[v] ? 1 : 0;
  out.polygon = t.jmlbnptrcont[t.jmlcont[v]];
  out.estimated = 0;
  // The rank of v among the varels on estimation contours, counted in number order, and 0 for a
  // varel on another contour. If varels 2, 5 and 7 lie on such contours, varel 5 gets 2.
  // varel_keep_estimation_varels expects the same ranks, so the two countings must agree.
  if (varel_on_estimation_contour(v))
    for (int w = 1; w <= v; ++w) out.estimated += varel_on_estimation_contour(w) ? 1 : 0;
  label_to_codes(t.label[v], out.label);
  out.length = 16;
}

}  // namespace

bool varel_get_resist_element(int i, VarelElementView& out) {
  int layer = 0, b = 0, v = 0;
  if (i < 1 || !find_in_layer_lists(kVarelResistance, i, layer, b, v)) return false;
  fill_common(v, layer, b, out);
  out.resistance = varel_resistance_get(v, 1);
  out.head = varel_head_get(v, 1);
  out.thickness = varel_thickness_get(v);
  return true;
}

bool varel_get_mresist_element(int i, VarelElementView& out) {
  int layer = 0, b = 0, v = 0;
  if (i < 1 || !find_in_layer_lists(kVarelMultiResistance, i, layer, b, v)) return false;
  fill_common(v, layer, b, out);
  out.thickness = varel_thickness_get(v);
  return true;
}

bool varel_get_leaky_element(int i, VarelElementView& out) {
  const VarelTables& t = vt();
  if (i < 1) return false;
  for (int s = 1; s <= kVarelSeparations; ++s) {
    if (i <= t.leaky_count[s]) {
      const int v = t.jmlptrl[s][i];
      fill_common(v, 0, 1, out);
      // fill_common turned b = 1 into top = 1. A leaky varel belongs to a boundary and not to one
      // side of a layer, so both fields go to 0 and boundary carries s.
      out.layer = 0;
      out.top = 0;
      out.boundary = s;
      out.resistance = varel_resistance_get(v, 1);
      out.porosity = varel_porosity_get(v);
      return true;
    }
    i -= t.leaky_count[s];
  }
  return false;
}

// One index runs over the given varels and then over the constant entries: with 4 given varels, i
// = 5 is the first constant entry. For a constant entry at_data, off and estimated are not written
// and keep what the caller put there.
bool varel_get_given_element(int i, VarelElementView& out) {
  const VarelTables& t = vt();
  int layer = 0, b = 0, v = 0;
  if (i < 1) return false;
  if (find_in_layer_lists(kVarelGiven, i, layer, b, v)) {
    fill_common(v, layer, b, out);
    out.strength = varel_given_strength_get(v);
    return true;
  }
  // find_in_layer_lists counted down its own copy of i, so the given varels are still to be taken
  // off here.
  i -= varel_given_element_count();
  for (layer = 1; layer <= kVarelLayers; ++layer)
    for (b = 1; b <= 2; ++b) {
      if (i <= t.const_count[layer][b]) {
        const int e = t.jmlptrsc[layer][b][i];
        out.layer = layer;
        out.top = b == 1 ? 1 : 0;
        out.point = varel_const_point_get(e);
        out.strength = varel_const_strength_get(e);
        out.polygon = t.jmlbnptrcont[t.jmlcontc[e]];
        label_to_codes(t.const_label[e], out.label);
        out.length = 16;
        return true;
      }
      i -= t.const_count[layer][b];
    }
  return false;
}

namespace {
// Taking the array by reference with its full size lets only a table per layer and two sides fit.
// Row 0 and column 0 are unused and stay out of the sum.
int sum_counts(const int (&counts)[kVarelLayers + 1][3]) {
  int n = 0;
  for (int l = 1; l <= kVarelLayers; ++l) n += counts[l][1] + counts[l][2];
  return n;
}
}  // namespace

int varel_resist_element_count() { return sum_counts(vt().resist_count); }
int varel_given_element_count() { return sum_counts(vt().given_count); }
int varel_const_element_count() { return sum_counts(vt().const_count); }
int varel_mresist_element_count() { return sum_counts(vt().mresist_count); }
int varel_leaky_element_count() {
  int n = 0;
  for (int s = 1; s <= kVarelSeparations; ++s) n += vt().leaky_count[s];
  return n;
}

int varel_max_elements() { return kVarelCapacity; }
int varel_max_contours() { return kVarelContourCapacity; }
int varel_max_contour_nodes() { return kVarelPolygonSides; }
int varel_max_sides() { return kVarelSideCapacity; }
int varel_max_nodes() { return kVarelNodeCapacity; }

// Puts z, 2z, up to nz into A, which needs room for n values; n below 1 writes none. For z = (3,
// 1) and n = 3 it gives (3, 1), (6, 2), (9, 3) and d = 6. The return value is 2 whatever the
// input.
int varel_fill_multiples(PointDp z, double& d, PointDp* A, int n) {
  for (int k = 1; k <= n; ++k) A[k - 1] = static_cast<double>(k) * z;
  d = 2.0 * z.real();
  return 2;
}

// ---------------------------------------------------------------------------
// Contours fixed by parameter-estimation points
// ---------------------------------------------------------------------------

namespace {

// Whether contour q is one of the kinds the estimation takes whose
// strengths its points fix: one entered in estimation mode, or one that
// holds estimation points alone.
bool estimation_contour(int q) {
  const VarelTables& t = vt();
  // The range test makes a contour number of 0 a plain no, so callers can pass what a table holds
  // without checking it first.
  if (q < 1 || q > t.contour_total) return false;
  if (t.contour_kind[q] != kVarelResistance && t.contour_kind[q] != kVarelLeaky) return false;
  // The flag is enough by itself. Without it a single estimation point on the contour decides,
  // which costs a pass over all points on each call.
  if (t.extra_term_flag[q]) return true;
  for (int k = 1; k <= t.pa_total; ++k)
    if (t.jmlpacont[k] == q) return true;
  return false;
}

// A point at map coordinates, then the numbers, then the label.
std::string point_line(PointDp z, std::initializer_list<double> values, const char* label16) {
  // Coordinates are converted from model to map here, so callers pass the point as the tables hold
  // it. The label is given its length of 16 explicitly, as it has no terminator; a null label is
  // written as empty, which the estimation points use.
  std::vector<double> numbers{map_x(z.real()), map_y(z.imag())};
  numbers.insert(numbers.end(), values);
  const std::string label = label16 != nullptr ? str_label_written(std::string_view(label16, 16)) : std::string();
  return str_model_line("  ", numbers, label);
}

}  // namespace

bool varel_on_estimation_contour(int v) {
  const VarelTables& t = vt();
  return v >= 1 && v <= t.count && estimation_contour(t.jmlcont[v]);
}

int varel_estimation_point_count() { return vt().pa_total; }

// Writes each estimation contour as a block of input commands that would enter it again. Settings
// changed inside a block are put back before its end, so blocks do not influence each other.
void varel_estimation_model_block() {
  const VarelTables& t = vt();
  for (int q = 1; q <= t.contour_total; ++q) {
    if (!estimation_contour(q)) continue;
    char key[kBnKeyWidth];
    const int length = bn_polygon_key(kBnKeyWidth, key, t.jmlbnptrcont[q]);
    // The polygon is referred to by its key, so a contour whose polygon yields none cannot be
    // written and is passed over.
    if (length < 1) continue;
    const bool leaky = t.contour_kind[q] == kVarelLeaky;
    gui_write_model_line("vare");
    // The leaky kind lies on separating boundary S: layer S, LKUP OFF.
    gui_write_model_line("  layer " + std::to_string(leaky ? t.contour_boundary[q] : t.jmlcontlay[q]));
    gui_write_model_line(leaky ? "  lkup off" : t.contour_boundary[q] == 1 ? "  top" : "  bottom");
    gui_write_model_line("  pare on");
    gui_write_model_line("  poly " + std::string(key, static_cast<std::size_t>(length)));
    gui_write_model_line(leaky ? "  leak" : "  resi");
    // The varels: the head a resistance varel holds, and its thickness.
    for (int v = 1; v <= t.count; ++v) {
      if (t.jmlcont[v] != q || t.jmltype[v] != t.contour_kind[q]) continue;
      const PointDp z = varel_point_get(v);
      gui_write_model_line(leaky ? point_line(z, {}, t.label[v])
                                 : point_line(z, {varel_head_get(v, 1), varel_thickness_get(v)}, t.label[v]));
    }
    // The estimation points, each after the layer whose head it takes.
    int layer = 0;
    bool extra = false;
    for (int k = 1; k <= t.pa_total; ++k) {
      if (t.jmlpacont[k] != q) continue;
      if (!extra) gui_write_model_line("  extr on");
      extra = true;
      // A layer line is written only on a change: points in layers 2, 2 and 3 give one line for 2,
      // two points, one line for 3, one point. Starting from 0 forces a line before the first
      // point, needed because the block's own layer may differ.
      if (t.pa_layer[k] != layer) gui_write_model_line("  laye " + std::to_string(t.pa_layer[k]));
      layer = t.pa_layer[k];
      gui_write_model_line(point_line(t.pa_point[k], {t.pa_value[k]}, nullptr));
    }
    gui_write_model_line("  pare off");
    // The module's side of leaky and of other varels as it stands.
    if (leaky && vset().lkup) gui_write_model_line("  lkup on");
    if (!leaky && (t.contour_boundary[q] == 1) != vset().top) gui_write_model_line(vset().top ? "  top" : "  bottom");
    gui_write_model_line("  return");
  }
}

// ---------------------------------------------------------------------------
// The clear that keeps the contours fixed by parameter-estimation points
// ---------------------------------------------------------------------------

namespace {

// Everything the tables and the store hold of one contour and of one varel
// but the running sums, which the set-up makes again.
struct ContourRecord {
  int polygon = 0, layer = 0, kind = 0, boundary = 0, constant = 0;
  bool extra = false;
  int points = 0, off_points = 0, sides = 0;
  PointDp centre;
  double strength = 0.0, area = 0.0, strength_integral = 0.0, step_strength = 0.0;
};

struct VarelRecord {
  int contour = 0, type = 0, row = 0, zmptr = 0;
  bool off = false, at_data = false, constant = false;
  char label[16] = {};
  double given = 0.0, strength = 0.0, mres_extra = 0.0, thickness = 0.0, porosity = 0.0;
  // Components count 1 and 2 as in the store, so index 0 is unused.
  double resistance[3] = {}, head[3] = {}, head_potential[3] = {};
  PointDp point;
};

// A record from the tables (`put` false) or into them, item by item, one
// routine for both directions.
template <class T>
void record_item(bool put, T& table, T& field) {
  if (put)
    table = field;
  else
    field = table;
}
// The counterpart of record_item for values reached through get and set functions instead of a
// table cell.
template <class T, class Get, class Set>
void record_store_item(bool put, int i, Get get, Set set, T& field) {
  if (put)
    set(i, field);
  else
    field = get(i);
}

// Naming each field once for both directions keeps reading and writing in step. A field added to
// the contour tables has to be added here and to ContourRecord; otherwise it stays behind at the
// old number when contours are shifted.
void contour_record_io(int q, ContourRecord& r, bool put) {
  VarelTables& t = vt();
  record_item(put, t.jmlbnptrcont[q], r.polygon);
  record_item(put, t.jmlcontlay[q], r.layer);
  record_item(put, t.contour_kind[q], r.kind);
  record_item(put, t.contour_boundary[q], r.boundary);
  record_item(put, t.jmladconstcont[q], r.constant);
  record_item(put, t.extra_term_flag[q], r.extra);
  record_item(put, t.contour_points[q], r.points);
  record_item(put, t.contour_off_points[q], r.off_points);
  record_item(put, t.contour_sides[q], r.sides);
  record_item(put, t.contour_strength_integral[q], r.strength_integral);
  record_item(put, t.step_contour_strength[q], r.step_strength);
  record_store_item(put, q, varel_contour_centre_get, varel_contour_centre_set, r.centre);
  record_store_item(put, q, varel_contour_strength_get, varel_contour_strength_set, r.strength);
  record_store_item(put, q, varel_contour_area_get, varel_contour_area_set, r.area);
}

void varel_record_io(int v, VarelRecord& r, bool put) {
  VarelTables& t = vt();
  record_item(put, t.jmlcont[v], r.contour);
  record_item(put, t.jmltype[v], r.type);
  record_item(put, t.jmlcontrow[v], r.row);
  record_item(put, t.jmlzmptrptr[v], r.zmptr);
  record_item(put, t.off_flag[v], r.off);
  record_item(put, t.at_data_flag[v], r.at_data);
  record_item(put, t.constant_flag[v], r.constant);
  if (put)
    std::memcpy(t.label[v], r.label, 16);
  else
    std::memcpy(r.label, t.label[v], 16);
  record_store_item(put, v, varel_given_strength_get, varel_given_strength_set, r.given);
  record_store_item(put, v, varel_strength_get, varel_strength_set, r.strength);
  record_store_item(put, v, varel_mres_extra_get, varel_mres_extra_set, r.mres_extra);
  record_store_item(put, v, varel_thickness_get, varel_thickness_set, r.thickness);
  record_store_item(put, v, varel_porosity_get, varel_porosity_set, r.porosity);
  record_store_item(put, v, varel_point_get, varel_point_set, r.point);
  for (int k = 1; k <= 2; ++k) {
    // The accessors take a component besides the number, so small lambdas fix k and leave the
    // shape record_store_item expects.
    record_store_item(
        put, v, [k](int i) { return varel_resistance_get(i, k); },
        [k](int i, double x) { return varel_resistance_set(i, k, x); }, r.resistance[k]);
    record_store_item(
        put, v, [k](int i) { return varel_head_get(i, k); }, [k](int i, double x) { return varel_head_set(i, k, x); },
        r.head[k]);
    record_store_item(
        put, v, [k](int i) { return varel_head_potential_get(i, k); },
        [k](int i, double x) { return varel_head_potential_set(i, k, x); }, r.head_potential[k]);
  }
}

ContourRecord contour_record(int q) {
  ContourRecord r;
  contour_record_io(q, r, false);
  return r;
}
// The record comes by value because contour_record_io needs a modifiable reference even when it
// only reads the record. This also allows a temporary, as in the shifting loops below.
void put_contour_record(int q, ContourRecord r) { contour_record_io(q, r, true); }
VarelRecord varel_record(int v) {
  VarelRecord r;
  varel_record_io(v, r, false);
  return r;
}
void put_varel_record(int v, VarelRecord r) { varel_record_io(v, r, true); }

// Every list of varel numbers with its count: per layer and boundary the
// given, resistance and multi-resistance lists, per separating boundary the
// leaky ones, per layer the storage ones.
template <class Visit>
void for_each_list(Visit visit) {
  // Kind, layer and b are passed in the form list_of takes, so an entry noted here can later be
  // filed again in the same list. Leaky lists pass layer 0. The visitor may change the numbers in
  // a list.
  VarelTables& t = vt();
  for (int l = 1; l <= kVarelLayers; ++l)
    for (int b = 1; b <= 2; ++b) {
      visit(kVarelGiven, l, b, t.jmlptrs[l][b], t.given_count[l][b]);
      visit(kVarelResistance, l, b, t.jmlptrr[l][b], t.resist_count[l][b]);
      visit(kVarelMultiResistance, l, b, t.jmlptrmr[l][b], t.mresist_count[l][b]);
    }
  for (int s = 1; s <= kVarelSeparations; ++s) visit(kVarelLeaky, 0, s, t.jmlptrl[s], t.leaky_count[s]);
  for (int l = 1; l <= kVarelLayers; ++l) visit(kVarelStorage, l, 1, t.storage_list[l], t.storage_count[l]);
}

// The estimation points of each contour (what the set-up's lists give).
void file_points_by_contour() {
  // Builds the lists per contour from jmlpacont alone, with point numbers rising. It has to run
  // again whenever contours are renumbered, since the lists are indexed by contour number.
  VarelTables& t = vt();
  for (int q = 1; q <= t.contour_total; ++q) {
    int n = 0;
    for (int i = 1; i <= t.pa_total; ++i)
      if (t.jmlpacont[i] == q) t.jmlpaptr[q][++n] = i;
    t.contour_pa_count[q] = n;
  }
}

// How many of the kept ones (their counts of sent ones before them in
// `before`, rising) stand before the sent one that follows `sent` others.
int kept_before(const int* before, int kept, int sent) {
  // Suppose contours 2 and 5 of an earlier numbering were kept, so before holds 1 and 3. With none
  // sent yet no kept one comes first; after one sent, the first does; after three, both do. The
  // sent ones so take numbers 1, 3, 4 and 6, leaving 2 and 5 to the kept ones.
  int n = 0;
  while (n < kept && before[n + 1] <= sent) ++n;
  return n;
}

int varel_place_sent_contour(int q) {
  VarelState::Kept& kept = vstate().kept;
  // With nothing kept, the number given on opening is already the right one.
  if (kept.contours == 0 || q < 1) return q;
  VarelTables& t = vt();
  const int place = kept.sent_contours + 1 + kept_before(kept.contour_before, kept.contours, kept.sent_contours);
  ++kept.sent_contours;
  if (place >= q) return q;
  // Contour q into `place`, the kept ones from there one number up.
  const ContourRecord opened = contour_record(q);
  // Goes downward so that each record is copied before it is overwritten. For q = 4 and place = 2,
  // contour 3 goes to 4, then 2 to 3, and the opened one into 2.
  for (int c = q; c > place; --c) put_contour_record(c, contour_record(c - 1));
  put_contour_record(place, opened);
  // Varels, constant entries and estimation points refer to contours by number, so all three
  // follow the shift. Leaving one out would tie its entries to a neighbouring contour.
  const auto moved = [q, place](int& c) {
    if (c == q)
      c = place;
    else if (c >= place && c < q)
      ++c;
  };
  for (int v = 1; v <= t.count; ++v) moved(t.jmlcont[v]);
  for (int e = 1; e <= t.const_total; ++e) moved(t.jmlcontc[e]);
  for (int i = 1; i <= t.pa_total; ++i) moved(t.jmlpacont[i]);
  file_points_by_contour();
  return place;
}

void varel_place_sent_varel(int v, int kind, int layer, int b) {
  VarelState::Kept& kept = vstate().kept;
  // The test is on contours, not varels: a contour may have been kept for its estimation points
  // alone, and the sent varels are still counted then.
  if (kept.contours == 0 || v < 1) return;
  const int place = kept.sent_varels + 1 + kept_before(kept.varel_before, kept.varels, kept.sent_varels);
  ++kept.sent_varels;
  if (place >= v) return;
  // Varel v into `place`, the kept ones from there one number up; its list
  // stays in the order of the numbers.
  const VarelRecord sent = varel_record(v);
  for (int w = v; w > place; --w) put_varel_record(w, varel_record(w - 1));
  put_varel_record(place, sent);
  // Every list is renumbered, not just the one of the new varel, because the kept varels that
  // moved up can be in any of them.
  for_each_list([v, place](int, int, int, int* list, int count) {
    for (int i = 1; i <= count; ++i) {
      if (list[i] == v)
        list[i] = place;
      else if (list[i] >= place && list[i] < v)
        ++list[i];
    }
  });
  int* count = nullptr;
  int* list = list_of(kind, layer, b, count);
  // The new number sits at the end of its list, so it is moved forward to its rank: 1, 3, 4, 2
  // becomes 1, 2, 3, 4. No storage varel arrives this way, so storage_record needs no matching
  // swaps.
  for (int i = *count; i > 1 && list[i - 1] > list[i]; --i) std::swap(list[i - 1], list[i]);
}

}  // namespace

// Works in three stages: decide what stays and copy it under new numbers, empty the tables with
// varel_clear, then put the copies back. Finally it notes in the kept state how many dropped ones
// stood before each kept one, from which contours and varels sent afterwards find their old
// places.
void varel_clear_ordinary() {
  if (par_write_refused(__func__)) return;
  VarelTables& t = vt();
  const VarelState& state = vstate();
  // The estimation contours whose polygon the front end still holds, and
  // of their varels those it still holds (all while it named none): a
  // contour stays while it keeps a varel or an estimation point.
  const auto slot = [](int i) { return static_cast<std::size_t>(i); };
  std::vector<char> candidate(slot(t.contour_total) + 1, 0), varel_kept(slot(t.count) + 1, 0);
  std::vector<int> held(slot(t.contour_total) + 1, 0);
  // The storage contours, which the front end holds nothing of, stay whole
  // while their polygon does.
  const auto storage_contour = [&t](int q) { return t.contour_kind[q] == kVarelStorage; };
  for (int q = 1; q <= t.contour_total; ++q)
    candidate[slot(q)] = (estimation_contour(q) || storage_contour(q)) && !state.polygon_gone[q];
  for (int v = 1, rank = 0; v <= t.count; ++v) {
    const int q = t.jmlcont[v];
    if (q < 1 || q > t.contour_total) continue;
    // Storage varels are handled before the rank is raised, as they do not take part in the ranks
    // of the estimation varels.
    if (storage_contour(q)) {
      if (candidate[slot(q)]) {
        varel_kept[slot(v)] = 1;
        ++held[slot(q)];
      }
      continue;
    }
    if (!estimation_contour(q)) continue;
    // The rank rises for each varel on an estimation contour, also where the polygon is gone and
    // the varel is about to be dropped. Counting only the candidates would shift later ranks away
    // from those fill_common reported.
    ++rank;
    if (candidate[slot(q)] && (!state.keep_named || state.keep_rank[rank])) {
      varel_kept[slot(v)] = 1;
      ++held[slot(q)];
    }
  }
  for (int i = 1; i <= t.pa_total; ++i)
    if (const int q = t.jmlpacont[i]; q >= 1 && q <= t.contour_total) ++held[slot(q)];
  // What is kept, under the numbers it takes: the contours in their order,
  // their varels in theirs, the points of those contours in theirs.  A
  // contour takes its sides and centre from its polygon as it stands now
  // (the front end may have moved its nodes).
  std::vector<int> new_contour(static_cast<std::size_t>(t.contour_total) + 1, 0);
  std::vector<ContourRecord> contours;
  std::vector<int> contour_before;
  for (int q = 1; q <= t.contour_total; ++q)
    if (candidate[slot(q)] && held[slot(q)] > 0) {
      // Copied out now because varel_clear empties the tables before the record is put back.
      contours.push_back(contour_record(q));
      ContourRecord& kept_contour = contours.back();
      kept_contour.constant = 0;  // the resistance and leaky kinds hold none
      if (kept_contour.polygon >= 1 && kept_contour.polygon <= bn_polygon_count()) {
        kept_contour.sides = bn_vertex_count(kept_contour.polygon);
        kept_contour.centre = bn_vertex_average(kept_contour.polygon);
      }
      new_contour[static_cast<std::size_t>(q)] = static_cast<int>(contours.size());
      // The count of contours not kept that lie ahead of this one, which is what kept_before
      // compares with the number sent.
      contour_before.push_back(q - static_cast<int>(contours.size()));
    }
  std::vector<int> new_varel(static_cast<std::size_t>(t.count) + 1, 0);
  std::vector<VarelRecord> varels;
  std::vector<int> varel_before;
  int nodes = 0;
  for (int v = 1; v <= t.count; ++v) {
    const int q = t.jmlcont[v];
    if (q < 1 || q > t.contour_total || new_contour[static_cast<std::size_t>(q)] == 0 || !varel_kept[slot(v)]) continue;
    varels.push_back(varel_record(v));
    varels.back().contour = new_contour[static_cast<std::size_t>(q)];
    new_varel[static_cast<std::size_t>(v)] = static_cast<int>(varels.size());
    varel_before.push_back(v - static_cast<int>(varels.size()));
    // Adds the sides once per varel, as varel_add_element does, but with the polygon's present
    // number of vertices, so node_total stays right after nodes were added or removed.
    nodes += contours[slot(new_contour[slot(q)]) - 1].sides;
  }
  struct Listed {
    int kind, layer, b, v, record;
  };
  // A kept storage varel keeps its series of yields and rates, its record
  // numbered among the kept ones in their order (all kept: as it was).
  std::vector<Listed> listed;
  std::vector<int> new_record(static_cast<std::size_t>(kVarelRecordCapacity) + 1, 0);
  for_each_list([&](int kind, int layer, int b, const int* list, int count) {
    for (int i = 1; i <= count; ++i)
      if (list[i] >= 1 && list[i] <= t.count && new_varel[static_cast<std::size_t>(list[i])] != 0) {
        const int record = kind == kVarelStorage ? t.storage_record[layer][i] : 0;
        // The 1 is only a mark that the record is in use; the pass below replaces it by the new
        // number.
        if (record >= 1 && record <= kVarelRecordCapacity) new_record[slot(record)] = 1;
        listed.push_back({kind, layer, b, new_varel[static_cast<std::size_t>(list[i])], record});
      }
  });
  int records = 0;
  for (int r = 1; r <= kVarelRecordCapacity; ++r) {
    if (new_record[slot(r)] == 0) continue;
    new_record[slot(r)] = ++records;
    // The new number is never above the old one and r rises, so moving down in place overwrites no
    // series still to be read. With records 2 and 5 in use, 2 moves to 1 and then 5 to 2.
    if (records == r) continue;
    for (int step = 0; step <= kVarelStepCapacity; ++step) {
      t.storage_yield[step][records] = t.storage_yield[step][r];
      t.storage_rate[step][records] = t.storage_rate[step][r];
      t.storage_flux[step][records] = t.storage_flux[step][r];
      t.storage_head[step][records] = t.storage_head[step][r];
    }
  }
  // Each storage entry changes to the new number of its record; one without a valid record gets 0.
  for (Listed& entry : listed)
    if (entry.kind == kVarelStorage) entry.record = entry.record >= 1 ? new_record[slot(entry.record)] : 0;
  int points = 0;
  for (int i = 1; i <= t.pa_total; ++i) {
    const int q = t.jmlpacont[i];
    if (q < 1 || q > t.contour_total || new_contour[static_cast<std::size_t>(q)] == 0) continue;
    // Points are compacted in place, which works because the target never passes the source. Only
    // pa_total is set again after varel_clear, so this relies on that call leaving the point
    // arrays as they are.
    ++points;
    t.pa_point[points] = t.pa_point[i];
    t.pa_value[points] = t.pa_value[i];
    t.pa_layer[points] = t.pa_layer[i];
    t.jmlpacont[points] = new_contour[static_cast<std::size_t>(q)];
  }

  varel_clear();
  for (int q = 1; q <= kVarelContourCapacity; ++q) t.extra_term_flag[q] = false;
  // The counts of points per layer and boundary of their entry stay with
  // the points (no point lies on a contour that is not kept).
  t.pa_total = points;
  if (points == 0)
    for (int l = 1; l <= kVarelLayers; ++l) t.pa_count[l][1] = t.pa_count[l][2] = 0;
  if (contours.empty()) return;

  for (std::size_t i = 0; i < contours.size(); ++i) put_contour_record(static_cast<int>(i) + 1, contours[i]);
  t.contour_total = static_cast<int>(contours.size());
  for (std::size_t i = 0; i < varels.size(); ++i) {
    put_varel_record(static_cast<int>(i) + 1, varels[i]);
    // put_varel_record writes fields but raises no totals, so these are counted again by kind.
    if (varels[i].type == kVarelGiven)
      ++t.given_total;
    else
      ++t.resist_total;
  }
  t.count = static_cast<int>(varels.size());
  for (const Listed& entry : listed) {
    // The entries were noted list by list in order, so appending them restores each list's order,
    // and the storage record lands at the same index as its varel.
    int* count = nullptr;
    int* list = list_of(entry.kind, entry.layer, entry.b, count);
    list[++*count] = entry.v;
    if (entry.kind == kVarelStorage) t.storage_record[entry.layer][*count] = entry.record;
  }
  t.storage_records = records;
  t.node_total = nodes;
  file_points_by_contour();
  VarelState::Kept& kept = vstate().kept;
  kept.contours = t.contour_total;
  kept.varels = t.count;
  for (int i = 1; i <= kept.contours; ++i) kept.contour_before[i] = contour_before[static_cast<std::size_t>(i) - 1];
  for (int i = 1; i <= kept.varels; ++i) kept.varel_before[i] = varel_before[static_cast<std::size_t>(i) - 1];
  // The counts of sent ones start from zero: from here on, each contour or varel the front end
  // adds moves them on by one.
  kept.sent_contours = kept.sent_varels = 0;
  varel_mark_changed();
}

void varel_follow_polygons(const int* new_number, int old_count) {
  if (par_write_refused(__func__)) return;
  VarelTables& t = vt();
  VarelState& state = vstate();
  // new_number starts at index 0 while polygons start at 1. With {1, 0, 2} a contour on polygon 3
  // moves to 2 and one on polygon 2 loses its polygon; a number outside the table also gives 0.
  const auto follow = [new_number, old_count](int p) { return p >= 1 && p <= old_count ? new_number[p - 1] : 0; };
  for (int q = 1; q <= t.contour_total; ++q) {
    // A contour that lost its polygon still holds the old number, which may by now belong to
    // another polygon, so it must not follow later renumberings. varel_clear_ordinary drops such a
    // contour.
    if (state.polygon_gone[q]) continue;
    if (const int n = follow(t.jmlbnptrcont[q]); n > 0)
      t.jmlbnptrcont[q] = n;
    else
      state.polygon_gone[q] = true;
  }
  t.current_polygon = follow(t.current_polygon);
  t.last_polygon = follow(t.last_polygon);
}

// The ranks are those fill_common reports as estimated; others outside the table are ignored. Each
// call replaces the earlier choice.
void varel_keep_estimation_varels(const int* ranks, int n) {
  if (par_write_refused(__func__)) return;
  VarelState& state = vstate();
  for (bool& keep : state.keep_rank) keep = false;
  for (int i = 0; i < n; ++i)
    if (ranks[i] >= 1 && ranks[i] <= kVarelCapacity) state.keep_rank[ranks[i]] = true;
  // Set even for n = 0, which then means that no estimation varel is kept. Without any call, all
  // of them on contours that still have their polygon stay.
  state.keep_named = true;
}

// Equals the highest rank fill_common can report, as both count with varel_on_estimation_contour.
int varel_estimation_varel_count() {
  const VarelTables& t = vt();
  int n = 0;
  for (int v = 1; v <= t.count; ++v) n += varel_on_estimation_contour(v) ? 1 : 0;
  return n;
}
