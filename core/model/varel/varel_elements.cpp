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

constexpr const char* kIllegal = "+++ILLEGAL OR MISSING PARAMETERS IN VAREL+++";

// The list of a kind and its count.
int* list_of(int kind, int layer, int b, int*& count) {
  VarelTables& t = vt();
  switch (kind) {
    case kVarelGiven: count = &t.given_count[layer][b]; return t.jmlptrs[layer][b];
    case kVarelResistance: count = &t.resist_count[layer][b]; return t.jmlptrr[layer][b];
    case kVarelMultiResistance: count = &t.mresist_count[layer][b]; return t.jmlptrmr[layer][b];
    case kVarelLeaky: count = &t.leaky_count[b]; return t.jmlptrl[b];
    default: count = &t.storage_count[layer]; return t.storage_list[layer];
  }
}

void labels_from_codes(const int32_t* codes, char* label16) {
  char text[16];
  for (int i = 0; i < 16; ++i) text[i] = codes ? static_cast<char>(codes[i] & 0xff) : ' ';
  bool found = false;
  int32_t packed[4];
  label_from_text(text, found, label16, packed);
  if (!found) std::memset(label16, ' ', 16);
}

void label_to_codes(const char* label16, int32_t* codes) {
  for (int i = 0; i < 16; ++i) codes[i] = static_cast<unsigned char>(label16[i]);
}

}  // namespace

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
  vstate().derived_valid = false;
  return q;
}

void varel_drop_last_contour() {
  VarelTables& t = vt();
  if (t.contour_total > 0) --t.contour_total;
}

bool varel_point_acceptable(int q, PointDp z) {
  const VarelTables& t = vt();
  const int polygon = t.jmlbnptrcont[q];
  const int n = bn_vertex_count(polygon);
  for (int s = 1; s <= n; ++s) {
    const PointDp a = bn_vertex(s, polygon), b = bn_vertex(s + 1, polygon);
    if (a == b) return false;
    if (!(std::fabs(num_line_local(z, a, b).imag()) >= vset().node_tolerance)) return false;
  }
  // Two points at one place give the strength systems two equal rows.
  const double close = 1.0e-12 * bn_perimeter(polygon);
  for (int v = 1; v <= t.count; ++v)
    if (t.jmlcont[v] == q && std::abs(varel_point_get(v) - z) <= close) return false;
  return true;
}

int varel_append(int kind, int layer, int b, int q, PointDp z, bool off, int record) {
  VarelTables& t = vt();
  const int v = ++t.count;
  t.jmlcont[v] = table_index_guard(q, "jmlcont");
  t.jmltype[v] = table_index_guard(kind, "jmltype");
  t.off_flag[v] = off;
  t.at_data_flag[v] = false;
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
  if (kind == kVarelGiven)
    ++t.given_total;
  else
    ++t.resist_total;
  int* count = nullptr;
  int* list = list_of(kind, layer, b, count);
  list[++*count] = table_index_guard(v, kind == kVarelGiven             ? "jmlptrs"
                                        : kind == kVarelResistance      ? "jmlptrr"
                                        : kind == kVarelMultiResistance ? "jmlptrmr"
                                        : kind == kVarelLeaky           ? "jmlptrl"
                                                                        : "jmlptrs");
  if (kind == kVarelStorage) t.storage_record[layer][*count] = record;
  vstate().derived_valid = false;
  return v;
}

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

void varel_set_label(int v, const char* label16) { std::memcpy(vt().label[v], label16, 16); }
void varel_set_const_label(int e, const char* label16) { std::memcpy(vt().const_label[e], label16, 16); }

// ---------------------------------------------------------------------------
// Front-end interface
// ---------------------------------------------------------------------------

int varel_add_contour(int layer, int polygon, int boundary, int kind) {
  const bool leaky = kind == kVarelLeaky;
  const int position = leaky ? (boundary == 1 ? layer - 1 : layer) : boundary;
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
  const int q = varel_open_contour(layer, polygon);
  vt().contour_kind[q] = kind;
  vt().contour_boundary[q] = position;
  return q;
}

bool varel_add_element(int kind, int layer, int boundary, int separating, bool at_data, int q, PointDp z, bool off,
                       double porosity, double thickness, double& resistance, double head, double strength,
                       const int32_t* label16) {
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
  const int b = kind == kVarelLeaky ? separating : boundary;
  const PointSp zs(static_cast<float>(z.real()), static_cast<float>(z.imag()));
  t.node_total += vertices;
  const int v = varel_append(kind, layer, b, q, z, off, 0);
  switch (kind) {
    case kVarelGiven: varel_given_strength_set(v, strength); break;
    case kVarelResistance: {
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
    case kVarelMultiResistance: varel_thickness_set(v, thickness); break;
    default:  // leaky
      t.at_data_flag[v] = at_data;
      if (at_data) resistance = aquitard_leakage_sp(layer, separating + 1, zs);
      varel_resistance_set(v, 1, resistance);
      if (separating == layer && aquifer_layer_count() < layer + 1) aquifer_check_layer(layer + 1);
      varel_porosity_set(v, porosity);
      break;
  }
  varel_set_label(v, label);
  varel_mark_changed();
  return true;
}

namespace {

// The i-th entry over the lists of (layer 1..6, boundary 1..2).
bool find_in_layer_lists(int kind, int i, int& layer, int& b, int& v) {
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

void fill_common(int v, int layer, int b, VarelElementView& out) {
  const VarelTables& t = vt();
  out.layer = layer;
  out.top = b == 1 ? 1 : 0;
  out.point = varel_point_get(v);
  out.at_data = t.at_data_flag[v] ? 1 : 0;
  out.off = t.off_flag[v] ? 1 : 0;
  out.polygon = t.jmlbnptrcont[t.jmlcont[v]];
  out.estimated = varel_on_estimation_contour(v) ? 1 : 0;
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

bool varel_get_given_element(int i, VarelElementView& out) {
  const VarelTables& t = vt();
  int layer = 0, b = 0, v = 0;
  if (i < 1) return false;
  if (find_in_layer_lists(kVarelGiven, i, layer, b, v)) {
    fill_common(v, layer, b, out);
    out.strength = varel_given_strength_get(v);
    return true;
  }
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
  if (q < 1 || q > t.contour_total) return false;
  if (t.contour_kind[q] != kVarelResistance && t.contour_kind[q] != kVarelLeaky) return false;
  if (t.extra_term_flag[q]) return true;
  for (int k = 1; k <= t.pa_total; ++k)
    if (t.jmlpacont[k] == q) return true;
  return false;
}

// A point at map coordinates, then the numbers, then the label.
std::string point_line(PointDp z, std::initializer_list<double> values, const char* label16) {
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

void varel_estimation_clear() {
  if (par_write_refused(__func__)) return;
  VarelTables& t = vt();
  t.pa_total = 0;
  for (int l = 1; l <= kVarelLayers; ++l) t.pa_count[l][1] = t.pa_count[l][2] = 0;
  for (int q = 1; q <= kVarelContourCapacity; ++q) t.extra_term_flag[q] = false;
  varel_mark_changed();
}

void varel_estimation_model_block() {
  const VarelTables& t = vt();
  for (int q = 1; q <= t.contour_total; ++q) {
    if (!estimation_contour(q)) continue;
    char key[kBnKeyWidth];
    const int length = bn_polygon_key(kBnKeyWidth, key, t.jmlbnptrcont[q]);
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
