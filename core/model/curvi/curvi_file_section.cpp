// The curvilinear sections of the solution file and the layout file.
//
// The solution-file section moves every table of the curvilinear strings:
// bookkeeping, geometry, coefficient tables and pools, strengths, data
// points, control points, the settings kept with the model and the
// superblock tables the file carries.  Writing copies the tables into an
// image and moves it; reading moves the file into an image, checks every
// count and index against its table as soon as it is read (a later loop
// never runs on an unchecked count), and only a complete, consistent image
// replaces the tables.  A refused file leaves the tables as they were.
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "aquifer/zones.h"
#include "command/fortran_format.h"
#include "command/messages.h"
#include "curvi/curvi.h"
#include "curvi/curvi_geometry.h"
#include "curvi/curvi_switches.h"
#include "curvi/curvi_tables.h"
#include "framework/section_io.h"
#include "solve/superblock.h"

namespace {

constexpr const char* kAborted = "I/O OF CURVILINEAR ELEMENTS IS ABORTED";
// This length and the next size the image's series arrays and the runs transfer moves for each
// node, so a change to either changes the layout of the file.
constexpr int kNear = 6;   // correction terms of a node basis
constexpr int kFar = 30;   // far-field terms of a node basis

// The values of a data point or control point, in the order of the file.
constexpr int kPointValues = 10;

// The bookkeeping of one string. The integers are int32_t because transfer hands them to the
// stream by reference, the same call reading into a field or writing from it.
struct StringImage {
  int32_t node_count = 0, geometry = 0, element_count = 0, layer = 0, type = 0, first_element = 0;
  bool open = false, doublet = false, sink = false, q_unknown = false;
  double discharge = 0.0;
  int32_t q_element = 0, real_ptr = 0, complex_ptr = 0;
  int32_t first_sd = 0, sd_count = 0, first_cp = 0, cp_count = 0;
  // Fixed width and zero-filled. It need not end in a zero character, so it is turned back into a
  // string with its length given.
  char key[kCurviKeyLength] = {};
};

// One node index: the node and the element that starts there.
struct NodeImage {
  PointDp z{}, arc_point{}, gamma{};
  bool tip = false, straight = false, unknown1 = false, unknown2 = false;
  // Indices into the node table; 0 stands for no neighbour, and transfer's test for the free end
  // of a tip depends on that.
  int32_t prev = 0, next = 0, string = 0, dof = 0;
  double strength1 = 0.0, strength2 = 0.0;
  double overspec = 0.0, chord = 0.0, arclength = 0.0, slope = 0.0, arc_parameter = 0.0;
  // The first index is the basis number less one: bases 1 and 2 of the tables are entries 0 and 1
  // here. The four series below follow the same rule.
  double rcoef_a[2][kCurviRealRows] = {}, rcoef_b[2][kCurviRealRows] = {};
  PointDp cseries_a[2][kNear] = {}, cseries_b[2][kFar] = {}, cseries_c[2][kNear] = {}, cseries_d[2][kFar] = {};
  // Entry 0 is unused: orders run from 1 to dof, and entries beyond dof stay zero and are not
  // moved.
  double strength[kCurviMaxDof + 1] = {};
  // Per order: near pointer and count, correction pointer and count, far
  // pointer and count.
  int32_t order[6][kCurviMaxDof + 1] = {};
  int32_t ranges[6] = {};  // the same six for the element's totals
  int32_t far_box = 0;
};

// One record serves data points and control points. What value[v] means is fixed by the cases of
// point_value, and entry 8 differs between the two kinds.
struct PointImage {
  PointDp z{};
  int32_t element = 0;
  double value[kPointValues] = {};
};

// The whole section in memory, between the tables and the file. Every vector is indexed from 1 as
// the tables are, with an unused entry 0, so a filled vector's count is its size less one. When
// writing, the vectors arrive sized by image_from_tables; when reading, transfer sizes each one
// once its count has passed its check.
struct CurviImage {
  int32_t strings = 0;
  int32_t kind_count[kCurviKinds + 1][kCurviLayers + 1] = {};
  std::vector<int32_t> kind_strings[kCurviKinds + 1][kCurviLayers + 1];
  std::vector<StringImage> string;
  std::vector<NodeImage> node;
  std::vector<double> real_pool;
  std::vector<PointDp> complex_pool;
  std::vector<PointImage> sd, cp;
  bool draw_nodes = false, heads_solved = false;
  float sbfar = 0.0f, factor = 0.0f;
  // Box b uses entries 1 to box_total[b] of its row in box_entry, and entries 1 to the number of
  // layers in box_layer.
  std::vector<int32_t> box_total;
  std::vector<std::array<int32_t, kCurviSbEntries + 1>> box_entry;
  std::vector<std::array<int32_t, kCurviLayers + 1>> box_layer;
};

// The nodes of all strings together, which is also the highest node index the image carries:
// strings of 5 and 3 nodes give 8. It reads m.string, so the strings must be in the image first.
int node_total(const CurviImage& m) {
  int n = 0;
  for (int s = 1; s <= m.strings; ++s) n += m.string[s].node_count;
  return n;
}

// ---------------------------------------------------------------------------
// Tables to image, image to tables
// ---------------------------------------------------------------------------

double point_value(bool control, int i, int v) {
  // The case numbers are the order of the values in the file. set_point_value must keep the same
  // numbering, or a model read back would have its values exchanged.
  switch (v) {
    case 0: return control ? curvi_get_cp_arclength(i) : curvi_get_sd_arclength(i);
    case 1: return control ? curvi_get_cp_resistance(i, 1) : curvi_get_sd_resistance(i, 1);
    case 2: return control ? curvi_get_cp_resistance(i, 2) : curvi_get_sd_resistance(i, 2);
    case 3: return control ? curvi_get_cp_width(i) : curvi_get_sd_width(i);
    case 4: return control ? curvi_get_cp_porosity(i) : curvi_get_sd_porosity(i);
    case 5: return control ? curvi_get_cp_transmissivity(i) : curvi_get_sd_transmissivity(i);
    case 6: return control ? curvi_get_cp_discharge(i) : curvi_get_sd_discharge(i);
    case 7: return control ? curvi_get_cp_head(i) : curvi_get_sd_head(i);
    // The one value whose meaning depends on the kind of point: the computed head of a control
    // point, the reserve of a data point.
    case 8: return control ? curvi_get_cp_computed_head(i) : curvi_get_sd_reserve(i);
    default: return control ? curvi_get_cp_separating_head(i) : curvi_get_sd_separating_head(i);
  }
}

// The inverse of point_value, case by case. The setter's answer is passed on so that
// points_to_tables can stop at a refusal.
bool set_point_value(bool control, int i, int v, double x) {
  switch (v) {
    case 0: return control ? curvi_set_cp_arclength(i, x) : curvi_set_sd_arclength(i, x);
    case 1: return control ? curvi_set_cp_resistance(i, 1, x) : curvi_set_sd_resistance(i, 1, x);
    case 2: return control ? curvi_set_cp_resistance(i, 2, x) : curvi_set_sd_resistance(i, 2, x);
    case 3: return control ? curvi_set_cp_width(i, x) : curvi_set_sd_width(i, x);
    case 4: return control ? curvi_set_cp_porosity(i, x) : curvi_set_sd_porosity(i, x);
    case 5: return control ? curvi_set_cp_transmissivity(i, x) : curvi_set_sd_transmissivity(i, x);
    case 6: return control ? curvi_set_cp_discharge(i, x) : curvi_set_sd_discharge(i, x);
    case 7: return control ? curvi_set_cp_head(i, x) : curvi_set_sd_head(i, x);
    case 8: return control ? curvi_set_cp_computed_head(i, x) : curvi_set_sd_reserve(i, x);
    default: return control ? curvi_set_cp_separating_head(i, x) : curvi_set_sd_separating_head(i, x);
  }
}

// The caller sizes the vector to the number of points plus one; that size is the only count used
// here.
void points_from_tables(bool control, std::vector<PointImage>& points) {
  for (size_t i = 1; i < points.size(); ++i) {
    PointImage& p = points[i];
    const int k = static_cast<int>(i);
    p.z = control ? curvi_get_cp_z(k) : curvi_get_sd_z(k);
    p.element = control ? curvi_get_cp_element(k) : curvi_get_sd_element(k);
    for (int v = 0; v < kPointValues; ++v) p.value[v] = point_value(control, k, v);
  }
}

// Stores the points in index order and stops at the first refusal. The points before it are then
// already in the tables, which the caller must clear.
bool points_to_tables(bool control, const std::vector<PointImage>& points) {
  bool ok = true;
  for (size_t i = 1; i < points.size() && ok; ++i) {
    const PointImage& p = points[i];
    const int k = static_cast<int>(i);
    ok = control ? curvi_set_cp_z(k, p.z) && curvi_set_cp_element(k, p.element)
                 : curvi_set_sd_z(k, p.z) && curvi_set_sd_element(k, p.element);
    for (int v = 0; v < kPointValues && ok; ++v) ok = set_point_value(control, k, v, p.value[v]);
  }
  return ok;
}

// Copies the tables into an image for writing. The strings come first because the later sizes
// derive from them: the node table from their node counts, the point lists from their data and
// control point counts.
void image_from_tables(CurviImage& m, int layers, int boxes) {
  m.strings = curvi_get_string_count();
  for (int t = 1; t <= kCurviKinds; ++t)
    for (int l = 1; l <= layers; ++l) {
      // The tables take the layer before the kind, while the image is indexed by kind and then
      // layer.
      m.kind_count[t][l] = curvi_get_layer_kind_count(l, t);
      m.kind_strings[t][l].assign(m.kind_count[t][l] + 1, 0);
      for (int i = 1; i <= m.kind_count[t][l]; ++i) m.kind_strings[t][l][i] = curvi_get_layer_kind_strings(i, l, t);
    }
  m.string.assign(m.strings + 1, StringImage{});
  for (int s = 1; s <= m.strings; ++s) {
    StringImage& g = m.string[s];
    g.node_count = curvi_get_string_node_count(s);
    g.geometry = curvi_get_string_geometry(s);
    g.element_count = curvi_get_string_element_count(s);
    g.layer = curvi_get_string_layer(s);
    g.type = curvi_get_string_sink_type(s);
    g.first_element = curvi_get_string_first_element(s);
    g.open = curvi_get_string_open_flag(s);
    g.doublet = curvi_get_string_flag(s, 1);
    g.sink = curvi_get_string_flag(s, 2);
    g.discharge = curvi_get_string_discharge(s);
    g.q_unknown = curvi_get_string_q_unknown(s);
    g.q_element = curvi_get_string_q_element(s);
    g.real_ptr = curvi_get_string_real_param_ptr(s);
    g.complex_ptr = curvi_get_string_complex_param_ptr(s);
    g.first_sd = curvi_get_string_first_sd(s);
    g.sd_count = curvi_get_string_sd_count(s);
    g.first_cp = curvi_get_string_first_cp(s);
    g.cp_count = curvi_get_string_cp_count(s);
    const std::string key = curvi_get_string_key(s);
    // The copy runs over the key's own length, which must not exceed kCurviKeyLength; a shorter
    // key leaves zeros behind it.
    std::copy(key.begin(), key.end(), g.key);
  }
  const int N = node_total(m);
  m.node.assign(N + 1, NodeImage{});
  // The end node of a string is no element: its element entries are left
  // from whatever used the index before and are not carried.
  std::vector<bool> element(N + 1, false);
  // Marks the indices where an element starts. A string with first element 4, 3 nodes and 2
  // elements marks 4 and 5, and node 6 stays unmarked as its end node.
  for (int s = 1; s <= m.strings; ++s)
    for (int e = m.string[s].first_element; e < m.string[s].first_element + m.string[s].element_count; ++e)
      if (e >= 1 && e <= N) element[e] = true;
  for (int n = 1; n <= N; ++n) {
    NodeImage& d = m.node[n];
    // Position, links, strengths and unknown flags belong to the node itself, so they are taken
    // for end nodes too.
    d.z = curvi_get_node_z(n);
    d.prev = curvi_get_element_prev(n);
    d.next = curvi_get_element_next(n);
    d.strength1 = curvi_get_node_strength(1, n);
    d.strength2 = curvi_get_node_strength(2, n);
    d.unknown1 = curvi_get_node_unknown(1, n);
    d.unknown2 = curvi_get_node_unknown(2, n);
    // Everything below belongs to the element. For an end node it keeps the zeros of a fresh
    // NodeImage, so the file does not depend on leftovers in the tables.
    if (!element[n]) continue;
    d.arc_point = curvi_get_arc_point(n);
    d.tip = curvi_get_element_tip(n);
    d.straight = curvi_get_element_straight(n);
    d.string = curvi_get_element_string(n);
    d.overspec = curvi_get_element_overspec(n);
    d.chord = curvi_get_chord_length(n);
    d.arclength = curvi_get_element_arclength(n);
    d.slope = curvi_get_slope(n);
    d.arc_parameter = curvi_get_arc_parameter(n);
    d.gamma = curvi_get_gamma(n);
    for (int k = 1; k <= 2; ++k) {
      curvi_fill_rcoef_a(kCurviRealRows, k, n, d.rcoef_a[k - 1], kCurviRealRows);
      curvi_fill_cseries_a(kNear, k, n, d.cseries_a[k - 1], kNear);
      curvi_fill_cseries_b(kFar, k, n, d.cseries_b[k - 1], kFar);
      curvi_fill_rcoef_b(kCurviRealRows, k, n, d.rcoef_b[k - 1], kCurviRealRows);
      curvi_fill_cseries_c(kNear, k, n, d.cseries_c[k - 1], kNear);
      curvi_fill_cseries_d(kFar, k, n, d.cseries_d[k - 1], kFar);
    }
    // The clamp keeps the loop over the orders within the image's arrays, which have room for
    // orders 1 to kCurviMaxDof.
    d.dof = std::clamp(curvi_get_element_dof(n), 0, kCurviMaxDof);
    for (int o = 1; o <= d.dof; ++o) {
      d.strength[o] = curvi_get_strength_table(o, n);
      d.order[0][o] = curvi_get_order_near_ptr(o, n);
      d.order[1][o] = curvi_get_order_near_count(o, n);
      d.order[2][o] = curvi_get_order_corr_ptr(o, n);
      d.order[3][o] = curvi_get_order_corr_count(o, n);
      d.order[4][o] = curvi_get_order_far_ptr(o, n);
      d.order[5][o] = curvi_get_order_far_count(o, n);
    }
    // The order of these six entries is the one image_to_tables stores and element_ranges_fit
    // checks: pointer and count of the near, the correction and the far run.
    d.ranges[0] = curvi_get_near_ptr(n);
    d.ranges[1] = curvi_get_near_count(n);
    d.ranges[2] = curvi_get_corr_ptr(n);
    d.ranges[3] = curvi_get_corr_count(n);
    d.ranges[4] = curvi_get_far_ptr(n);
    d.ranges[5] = curvi_get_far_count(n);
    d.far_box = curvi_get_jcusbptrfar(n);
  }
  // The pools are copied whole, with parameter 1 at index 1, so the pointers held by strings and
  // elements apply to the image unchanged. An empty pool skips its copy.
  const int R = curvi_get_real_param_total(), C = curvi_get_complex_param_total();
  m.real_pool.assign(R + 1, 0.0);
  if (R > 0) curvi_fill_real_param(R, 1, m.real_pool.data() + 1, R);
  m.complex_pool.assign(C + 1, PointDp{});
  if (C > 0) curvi_fill_complex_param(C, 1, m.complex_pool.data() + 1, C);
  int D = 0, P = 0;
  // The point totals are the sums over the strings, since the image keeps no separate count of
  // them.
  for (int s = 1; s <= m.strings; ++s) D += m.string[s].sd_count, P += m.string[s].cp_count;
  m.sd.assign(D + 1, PointImage{});
  points_from_tables(false, m.sd);
  m.cp.assign(P + 1, PointImage{});
  points_from_tables(true, m.cp);
  m.draw_nodes = curvi_draw_nodes();
  m.heads_solved = curvi_heads_solved();
  m.sbfar = curvi_sbfar();
  m.factor = curvi_factor();
  m.box_total.assign(boxes + 1, 0);
  m.box_entry.assign(boxes + 1, {});
  m.box_layer.assign(boxes + 1, {});
  for (int b = 1; b <= boxes; ++b) {
    // The clamp bounds the loop below by the row length of box_entry, whose entries run from 1 to
    // kCurviSbEntries.
    m.box_total[b] = std::clamp(curvi_get_mcusbtot(b), 0, kCurviSbEntries);
    for (int i = 1; i <= m.box_total[b]; ++i) m.box_entry[b][i] = curvi_get_jcusbptr(i, b);
    for (int l = 1; l <= layers; ++l) m.box_layer[b][l] = curvi_get_mcusb(b, l);
  }
}

// The image becomes the tables.  Every count and index was checked while
// it was read, so only the front end's store can refuse (when it has no
// memory left).
bool image_to_tables(const CurviImage& m, int layers, int boxes) {
  // From this call on the former tables are gone, so a refusal further down leaves them partly
  // filled. The caller answers a false result with a full reset.
  curvi_tables_clear_counts();
  bool ok = curvi_set_string_count(m.strings);
  for (int t = 1; t <= kCurviKinds; ++t)
    for (int l = 1; l <= layers; ++l) {
      curvi_set_layer_kind_count(l, t, m.kind_count[t][l]);
      for (int i = 1; i <= m.kind_count[t][l]; ++i) curvi_set_layer_kind_strings(i, l, t, m.kind_strings[t][l][i]);
    }
  // The loops end as soon as ok turns false. Only the setters whose answer is assigned to ok can
  // bring that about; the answers of the others are not looked at.
  for (int s = 1; s <= m.strings && ok; ++s) {
    const StringImage& g = m.string[s];
    curvi_set_string_node_count(s, g.node_count);
    curvi_set_string_geometry(s, g.geometry);
    curvi_set_string_element_count(s, g.element_count);
    curvi_set_string_layer(s, g.layer);
    curvi_set_string_sink_type(s, g.type);
    curvi_set_string_first_element(s, g.first_element);
    curvi_set_string_open_flag(s, g.open);
    curvi_set_string_flag(s, 1, g.doublet);
    curvi_set_string_flag(s, 2, g.sink);
    curvi_set_string_q_unknown(s, g.q_unknown);
    curvi_set_string_q_element(s, g.q_element);
    curvi_set_string_real_param_ptr(s, g.real_ptr);
    curvi_set_string_complex_param_ptr(s, g.complex_ptr);
    curvi_set_string_first_sd(s, g.first_sd);
    curvi_set_string_sd_count(s, g.sd_count);
    curvi_set_string_first_cp(s, g.first_cp);
    curvi_set_string_cp_count(s, g.cp_count);
    // The explicit length carries all kCurviKeyLength characters over; without it the string would
    // end at the first zero character, or run on where there is none.
    curvi_set_string_key(s, std::string(g.key, kCurviKeyLength));
    ok = curvi_set_string_discharge(s, g.discharge);
  }
  for (size_t i = 1; i < m.node.size() && ok; ++i) {
    const int n = static_cast<int>(i);
    const NodeImage& d = m.node[n];
    curvi_set_element_tip(n, d.tip);
    curvi_set_element_straight(n, d.straight);
    curvi_set_element_prev(n, d.prev);
    curvi_set_element_next(n, d.next);
    curvi_set_element_string(n, d.string);
    curvi_set_node_unknown(1, n, d.unknown1);
    curvi_set_node_unknown(2, n, d.unknown2);
    curvi_set_element_overspec(n, d.overspec);
    curvi_set_element_arclength(n, d.arclength);
    curvi_set_element_dof(n, d.dof);
    for (int o = 1; o <= d.dof; ++o) {
      curvi_set_order_near_ptr(o, n, d.order[0][o]);
      curvi_set_order_near_count(o, n, d.order[1][o]);
      curvi_set_order_corr_ptr(o, n, d.order[2][o]);
      curvi_set_order_corr_count(o, n, d.order[3][o]);
      curvi_set_order_far_ptr(o, n, d.order[4][o]);
      curvi_set_order_far_count(o, n, d.order[5][o]);
    }
    curvi_set_near_ptr(n, d.ranges[0]);
    curvi_set_near_count(n, d.ranges[1]);
    curvi_set_corr_ptr(n, d.ranges[2]);
    curvi_set_corr_count(n, d.ranges[3]);
    curvi_set_far_ptr(n, d.ranges[4]);
    curvi_set_far_count(n, d.ranges[5]);
    curvi_set_jcusbptrfar(n, d.far_box);
    // The chain stops at the first setter that refuses, and the series, the strengths and the
    // remaining nodes are then skipped as well.
    ok = curvi_set_node_z(n, d.z) && curvi_set_arc_point(n, d.arc_point) && curvi_set_node_strength(1, n, d.strength1) &&
         curvi_set_node_strength(2, n, d.strength2) && curvi_set_chord_length(n, d.chord) &&
         curvi_set_slope(n, d.slope) && curvi_set_arc_parameter(n, d.arc_parameter) && curvi_set_gamma(n, d.gamma);
    for (int k = 1; k <= 2 && ok; ++k)
      ok = curvi_store_rcoef_a(kCurviRealRows, k, n, d.rcoef_a[k - 1]) &&
           curvi_store_cseries_a(kNear, k, n, d.cseries_a[k - 1]) &&
           curvi_store_cseries_b(kFar, k, n, d.cseries_b[k - 1]) &&
           curvi_store_rcoef_b(kCurviRealRows, k, n, d.rcoef_b[k - 1]) &&
           curvi_store_cseries_c(kNear, k, n, d.cseries_c[k - 1]) &&
           curvi_store_cseries_d(kFar, k, n, d.cseries_d[k - 1]);
    for (int o = 1; o <= d.dof && ok; ++o) ok = curvi_set_strength_table(o, n, d.strength[o]);
  }
  // Each size counts the unused entry 0, so the number of parameters is one less.
  const int R = static_cast<int>(m.real_pool.size()) - 1, C = static_cast<int>(m.complex_pool.size()) - 1;
  ok = ok && curvi_set_real_param_total(R) && curvi_set_complex_param_total(C);
  // The whole pool goes back as one run from entry 1, the place it was copied from, so the
  // pointers stored above need no adjustment.
  if (ok && R > 0) ok = curvi_store_real_param(R, 1, m.real_pool.data() + 1);
  if (ok && C > 0) ok = curvi_store_complex_param(C, 1, m.complex_pool.data() + 1);
  ok = ok && points_to_tables(false, m.sd) && points_to_tables(true, m.cp);
  curvi_set_draw_nodes(m.draw_nodes);
  curvi_set_heads_solved(m.heads_solved);
  // These two accessors give references, so the assignment writes the setting itself.
  curvi_sbfar() = m.sbfar;
  curvi_factor() = m.factor;
  for (int b = 1; b <= boxes; ++b) {
    curvi_set_mcusbtot(b, m.box_total[b]);
    for (int i = 1; i <= m.box_total[b]; ++i) curvi_set_jcusbptr(i, b, m.box_entry[b][i]);
    for (int l = 1; l <= layers; ++l) curvi_set_mcusb(b, l, m.box_layer[b][l]);
  }
  // Done last and whatever ok is, so that nothing cached from the replaced tables is kept, even
  // when the store stopped half way.
  curvi_caches_invalidate();
  return ok;
}

// ---------------------------------------------------------------------------
// The transfer
// ---------------------------------------------------------------------------

// The largest superblock entry: the tables hold 16-bit words.
constexpr int32_t kSuperblockWordMax = 32767;

// A section that fails: its line (after the cause's own lines), error -2.
bool fail(SectionStream& s) {
  // The result is false so that a check can report and leave its caller in a single return.
  msg_text(kMsgError, kAborted);
  s.error = kIoRefused;
  return false;
}

// A count beyond the capacity of its table: the tables' own refusal, then
// the section's line.
bool within_capacity(SectionStream& s, long long count, long long capacity) {
  // Only a reading stream that is still in order is tested. Writing passes through, and a stream
  // that has already failed gives false without a second message. A count equal to the capacity is
  // accepted; a negative one is refused.
  if (!s.reading() || !s.ok() || (count >= 0 && count <= capacity)) return s.ok();
  msg_text(kMsgError, kCurviAllocMessage);
  return fail(s);
}

// A count or index that contradicts what was read before it.
bool consistent(SectionStream& s, bool holds) {
  // The same rule as within_capacity: the condition counts only while reading. It is evaluated by
  // the caller in every case, however, so it must be sound to compute when writing and after a
  // failed read too.
  if (!s.reading() || !s.ok() || holds) return s.ok();
  return fail(s);
}

// Both ends belong to the range. The arguments are long long so that limits such as R + 1 cannot
// overflow on the way in.
bool in(long long v, long long low, long long high) { return v >= low && v <= high; }

// A run of `count` pool entries from `ptr` lies within a pool of `total`.
bool run_in_pool(int32_t ptr, int32_t count, int total) {
  // The last entry is ptr + count - 1: in a pool of 100, a run of 3 from 98 ends at 100 and fits,
  // while one from 99 ends at 101 and does not. An empty run fits with any pointer.
  return count == 0 || (ptr >= 1 && static_cast<long long>(ptr) + count - 1 <= total);
}

// The coefficient ranges of an element are those its degree of freedom
// gives (the pools are evaluated through buffers of exactly that size):
// near dof + 4; correction dof + 4 (tip) or 2 dof + 6; far kCurviFarTerms;
// per order o: o + 4, o + 4 or 2 o + 6, kCurviFarTerms.  A tip of no order
// in a file written while its series had 12 terms keeps them (the kernels
// take the further terms from its near coefficients).  Every run lies within its
// pool: the near runs in the real pool, the correction and far runs in the
// complex pool, or in the real pool for a tip element.
constexpr int kCurviEarlierTipFarTerms = 12;

// For a degree of freedom of 3 the near count must be 7, and the correction count 7 for a tip or
// 12 for a regular element. The degree must already be known to lie within 0 to kCurviMaxDof, as
// it sets the reach into the order arrays.
bool element_ranges_fit(const NodeImage& d, int R, int C) {
  // The pool of the correction and far runs, chosen once for the totals and for every order.
  const int other = d.tip ? R : C;
  const int dof = d.dof;
  const bool far_fits =
      d.ranges[5] == kCurviFarTerms || (d.tip && dof == 0 && d.ranges[5] == kCurviEarlierTipFarTerms);
  // The counts are compared before the runs are placed, so run_in_pool sees only the positive
  // counts required here.
  bool fits = d.ranges[1] == dof + 4 && d.ranges[3] == (d.tip ? dof + 4 : 2 * dof + 6) && far_fits &&
              run_in_pool(d.ranges[0], d.ranges[1], R) &&
              run_in_pool(d.ranges[2], d.ranges[3], other) && run_in_pool(d.ranges[4], d.ranges[5], other);
  // Each order has runs of its own: order 2 needs 6 near entries, and 6 correction entries for a
  // tip or 10 for a regular element.
  for (int o = 1; o <= dof && fits; ++o)
    fits = d.order[1][o] == o + 4 && d.order[3][o] == (d.tip ? o + 4 : 2 * o + 6) && d.order[5][o] == kCurviFarTerms &&
           run_in_pool(d.order[0][o], d.order[1][o], R) && run_in_pool(d.order[2][o], d.order[3][o], other) &&
           run_in_pool(d.order[4][o], d.order[5][o], other);
  return fits;
}

// Per-string integers, one loop.
template <typename Field>
void string_ints(SectionStream& s, CurviImage& m, const char* name, Field field) {
  // One item is moved for all strings before the next item begins, which is how the file is laid
  // out. The field function returns a reference, so the same loop reads and writes. Nothing is
  // checked here; the caller tests the values before using them.
  for (int k = 1; k <= m.strings; ++k) s.i4(name, field(m.string[k]));
}
template <typename Field>
void node_ints(SectionStream& s, CurviImage& m, const char* name, Field field) {
  // The loop takes its length from the node table, which must therefore have its final size before
  // any node item is moved.
  for (size_t n = 1; n < m.node.size(); ++n) s.i4(name, field(m.node[n]));
}
template <typename Field>
void node_reals(SectionStream& s, CurviImage& m, const char* name, Field field) {
  for (size_t n = 1; n < m.node.size(); ++n) s.r8(name, field(m.node[n]));
}
template <typename Field>
void node_points(SectionStream& s, CurviImage& m, const char* name, Field field) {
  for (size_t n = 1; n < m.node.size(); ++n) s.dpt(name, field(m.node[n]));
}

// Items 41-45 (data points) or 46-50 (control points): first point and
// count per string, then the points; their total within `capacity`.
bool points(SectionStream& s, CurviImage& m, bool control) {
  // These two functions pick the fields of the wanted kind, so that one body serves both sets of
  // points.
  auto first = [control](StringImage& g) -> int32_t& { return control ? g.first_cp : g.first_sd; };
  auto count = [control](StringImage& g) -> int32_t& { return control ? g.cp_count : g.sd_count; };
  string_ints(s, m, control ? "first_cp" : "first_sd", first);
  string_ints(s, m, control ? "cp_count" : "sd_count", count);
  long long total = 0;
  for (int k = 1; k <= m.strings; ++k) total += count(m.string[k]) < 0 ? kCurviMaxCp + 1LL : count(m.string[k]);
  if (!within_capacity(s, total, control ? kCurviMaxCp : kCurviMaxSd)) return false;
  std::vector<PointImage>& p = control ? m.cp : m.sd;
  if (s.reading()) {
    for (int k = 1; k <= m.strings; ++k) {
      StringImage& g = m.string[k];
      // Formed in long long because both numbers come from the file and their sum may exceed 32
      // bits. A first point of 4 with a count of 3 ends at 6.
      const long long last = static_cast<long long>(first(g)) + count(g) - 1;
      if (!consistent(s, count(g) == 0 || (first(g) >= 1 && last <= total))) return false;
    }
    // Sized only now that the total has passed its capacity check. When writing, the list filled
    // by image_from_tables is used as it is.
    p.assign(total + 1, PointImage{});
  }
  // The number of nodes, the upper limit for a point's element. Because of it the points can only
  // follow the node table.
  const int N = static_cast<int>(m.node.size()) - 1;
  const std::string kind = control ? "cp." : "sd.";
  for (size_t i = 1; i < p.size(); ++i) s.dpt((kind + "z").c_str(), p[i].z);
  for (size_t i = 1; i < p.size(); ++i) s.i4((kind + "element").c_str(), p[i].element);
  // Index 0 is accepted, for a point that names no element.
  if (s.reading())
    for (size_t i = 1; i < p.size(); ++i)
      if (!consistent(s, in(p[i].element, 0, N))) return false;
  // Value by value over all points, not point by point. The number v is the case number of
  // point_value.
  for (int v = 0; v < kPointValues; ++v) {
    const std::string name = kind + "value" + std::to_string(v);
    for (size_t i = 1; i < p.size(); ++i) s.r8(name.c_str(), p[i].value[v]);
  }
  return s.ok();
}

// Items 1 to 58.  False after a failure (already reported).
bool transfer(SectionStream& s, CurviImage& m, int layers, int boxes) {
  // The one sequence of calls below serves both directions, so their order is the file format: a
  // call that is moved, added or dropped makes existing files unreadable. When reading, each count
  // is checked before it sizes a vector or bounds a loop.
  const bool reading = s.reading();
  s.i4("strings", m.strings);
  if (!within_capacity(s, m.strings, kCurviMaxStrings)) return false;
  if (reading) m.string.assign(m.strings + 1, StringImage{});
  const int S = m.strings;
  for (int t = 1; t <= kCurviKinds; ++t)
    for (int l = 1; l <= layers; ++l) {
      // The number of layers is not recorded in this section, so reading takes as many entries as
      // the current aquifer has layers. It must be the same number as when the file was written.
      s.i4("kind_count", m.kind_count[t][l]);
      if (!consistent(s, in(m.kind_count[t][l], 0, S))) return false;
    }

  string_ints(s, m, "node_count", [](StringImage& g) -> int32_t& { return g.node_count; });
  long long N = 0;
  // A negative count adds one more than the whole capacity instead of its own value, so it cannot
  // be hidden by the others: counts of -2 and 10 would otherwise sum to an acceptable 8.
  for (int k = 1; k <= S; ++k) N += m.string[k].node_count < 0 ? kCurviMaxNodes + 1LL : m.string[k].node_count;
  if (!within_capacity(s, N, kCurviMaxNodes)) return false;
  if (reading) m.node.assign(N + 1, NodeImage{});
  node_points(s, m, "z", [](NodeImage& d) -> PointDp& { return d.z; });
  node_points(s, m, "arc_point", [](NodeImage& d) -> PointDp& { return d.arc_point; });
  string_ints(s, m, "geometry", [](StringImage& g) -> int32_t& { return g.geometry; });
  string_ints(s, m, "element_count", [](StringImage& g) -> int32_t& { return g.element_count; });
  string_ints(s, m, "layer", [](StringImage& g) -> int32_t& { return g.layer; });
  string_ints(s, m, "type", [](StringImage& g) -> int32_t& { return g.type; });
  for (int k = 1; k <= S; ++k) s.l4("string.open", m.string[k].open);
  // The two flags alternate string by string, unlike the items around them, which run over all
  // strings one item at a time.
  for (int k = 1; k <= S; ++k) {
    s.l4("string.doublet", m.string[k].doublet);
    s.l4("string.sink", m.string[k].sink);
  }
  for (int k = 1; k <= S; ++k) {
    const StringImage& g = m.string[k];
    // A string has at most one element fewer than it has nodes, 4 for 5 nodes; the max keeps the
    // limit at 0 for a string of no nodes. The layer must lie in the table range because it serves
    // as an index.
    if (!consistent(s, in(g.geometry, 0, kStringMaxStrings) && in(g.element_count, 0, std::max(g.node_count - 1, 0)) &&
                           in(g.layer, 1, kCurviLayers) && in(g.type, 1, kCurviKinds)))
      return false;
  }
  for (int t = 1; t <= kCurviKinds; ++t)
    for (int l = 1; l <= layers; ++l) {
      std::vector<int32_t>& list = m.kind_strings[t][l];
      // The length is the kind count checked above against the number of strings.
      if (reading) list.assign(m.kind_count[t][l] + 1, 0);
      for (int i = 1; i <= m.kind_count[t][l]; ++i) s.i4("list", list[i]);
      for (int i = 1; i <= m.kind_count[t][l]; ++i)
        if (!consistent(s, in(list[i], 1, S))) return false;
    }
  string_ints(s, m, "first_element", [](StringImage& g) -> int32_t& { return g.first_element; });
  for (int k = 1; k <= S; ++k) {
    const StringImage& g = m.string[k];
    // Tests the run of nodes: a first element of 7 with 4 nodes ends at node 10. As a string has
    // fewer elements than nodes, this also keeps later loops over its elements inside the node
    // table.
    const long long last = static_cast<long long>(g.first_element) + g.node_count - 1;
    if (!consistent(s, g.node_count == 0 || (g.first_element >= 1 && last <= N))) return false;
  }

  for (size_t n = 1; n < m.node.size(); ++n) s.l4("node.tip", m.node[n].tip);
  for (size_t n = 1; n < m.node.size(); ++n) s.l4("node.straight", m.node[n].straight);
  node_ints(s, m, "prev", [](NodeImage& d) -> int32_t& { return d.prev; });
  node_ints(s, m, "next", [](NodeImage& d) -> int32_t& { return d.next; });
  node_ints(s, m, "string", [](NodeImage& d) -> int32_t& { return d.string; });
  // This check must come before the test for free ends below, which uses prev and next as indices
  // into the node table.
  for (size_t n = 1; n < m.node.size(); ++n) {
    const NodeImage& d = m.node[n];
    if (!consistent(s, in(d.prev, 0, N) && in(d.next, 0, N) && in(d.string, 0, S))) return false;
  }
  // These four are moved together node by node, not as one item over all nodes.
  for (size_t n = 1; n < m.node.size(); ++n) {
    NodeImage& d = m.node[n];
    s.r8("strength1", d.strength1);
    s.r8("strength2", d.strength2);
    s.l4("unknown1", d.unknown1);
    s.l4("unknown2", d.unknown2);
  }
  // The free end of a tip carries no value unknown: its kernels have none
  // (they would stop the program on being asked for it).
  for (size_t n = 1; n < m.node.size(); ++n) {
    // A free end has a neighbour on one side only, and that neighbour is a tip. The tests for a
    // nonzero index keep the unused entry 0 from being consulted; a node with no neighbour at all
    // is no free end.
    const NodeImage& d = m.node[n];
    const bool free_end = (d.prev == 0 && d.next != 0 && m.node[d.next].tip) ||
                          (d.next == 0 && d.prev != 0 && m.node[d.prev].tip);
    if (!consistent(s, !(free_end && d.unknown1))) return false;
  }
  for (int k = 1; k <= S; ++k) s.r8("string.discharge", m.string[k].discharge);
  for (int k = 1; k <= S; ++k) s.l4("string.q_unknown", m.string[k].q_unknown);
  // The index may be 0, for a string that names no element.
  string_ints(s, m, "q_element", [](StringImage& g) -> int32_t& { return g.q_element; });
  for (int k = 1; k <= S; ++k)
    if (!consistent(s, in(m.string[k].q_element, 0, N))) return false;
  node_reals(s, m, "overspec", [](NodeImage& d) -> double& { return d.overspec; });
  node_reals(s, m, "chord", [](NodeImage& d) -> double& { return d.chord; });
  node_reals(s, m, "arclength", [](NodeImage& d) -> double& { return d.arclength; });
  node_reals(s, m, "slope", [](NodeImage& d) -> double& { return d.slope; });
  node_reals(s, m, "arc_parameter", [](NodeImage& d) -> double& { return d.arc_parameter; });
  node_points(s, m, "gamma", [](NodeImage& d) -> PointDp& { return d.gamma; });
  // The series are moved for end nodes as well, as the zeros they have in the image, so the length
  // of this block depends on the number of nodes alone.
  for (size_t n = 1; n < m.node.size(); ++n) {
    NodeImage& d = m.node[n];
    for (int k = 0; k < 2; ++k) {
      s.r8s("rcoef_a", d.rcoef_a[k], kCurviRealRows);
      s.dpts("cseries_a", d.cseries_a[k], kNear);
      s.dpts("cseries_b", d.cseries_b[k], kFar);
      s.r8s("rcoef_b", d.rcoef_b[k], kCurviRealRows);
      s.dpts("cseries_c", d.cseries_c[k], kNear);
      s.dpts("cseries_d", d.cseries_d[k], kFar);
    }
  }
  // The degrees are read and checked for all nodes first, because they are the lengths of the runs
  // that follow.
  node_ints(s, m, "dof", [](NodeImage& d) -> int32_t& { return d.dof; });
  for (size_t n = 1; n < m.node.size(); ++n) {
    const int32_t dof = m.node[n].dof;
    // The negative case is refused here with the section's line alone; a degree that is too high
    // gets a message that names both numbers.
    if (!consistent(s, dof >= 0)) return false;
    if (!section_count_ok(s, dof, kCurviMaxDof,
                          "+++CURVILINEAR ELEMENT POLYNOMIAL DEGREE OF FREEDOM IN RESTART FILE IS " + fmt_i(dof, 5),
                          ", AND EXCEEDS MAXIMUM ALLOWABLE NUMBER (" + fmt_i(kCurviMaxDof, 5) + "); I/O ABORTED+++",
                          kIoRefused))
      return false;
  }
  // The length varies by node: a degree of 2 moves 2 strengths and then six runs of 2 integers,
  // and a degree of 0 moves no values.
  for (size_t n = 1; n < m.node.size(); ++n) {
    NodeImage& d = m.node[n];
    s.r8s("strength", &d.strength[1], d.dof);
    for (int r = 0; r < 6; ++r) s.i4s("order", &d.order[r][1], d.dof);
  }
  static constexpr const char* kRanges[6] = {"ranges0", "ranges1", "ranges2", "ranges3", "ranges4", "ranges5"};
  // The lambda captures r, so the six totals are moved as six items, each over all nodes, in the
  // order element_ranges_fit expects.
  for (int r = 0; r < 6; ++r) node_ints(s, m, kRanges[r], [r](NodeImage& d) -> int32_t& { return d.ranges[r]; });
  string_ints(s, m, "real_ptr", [](StringImage& g) -> int32_t& { return g.real_ptr; });
  string_ints(s, m, "complex_ptr", [](StringImage& g) -> int32_t& { return g.complex_ptr; });

  // When writing, this is the size of the copied pool. When reading, the vector is still empty and
  // the value is -1 until the file's own count replaces it.
  int32_t R = static_cast<int32_t>(m.real_pool.size()) - 1;
  s.i4("real_pool_size", R);
  if (!within_capacity(s, R, kCurviRealPool)) return false;
  if (reading) m.real_pool.assign(R + 1, 0.0);
  s.r8s("real_pool", m.real_pool.data() + 1, R);
  int32_t C = static_cast<int32_t>(m.complex_pool.size()) - 1;
  s.i4("complex_pool_size", C);
  if (!within_capacity(s, C, kCurviComplexPool)) return false;
  if (reading) m.complex_pool.assign(C + 1, PointDp{});
  s.dpts("complex_pool", m.complex_pool.data() + 1, C);
  // The elements' coefficient ranges (the end nodes of the strings carry
  // none and are never evaluated).
  for (int k = 1; k <= S; ++k) {
    // The ranges can be tested only here, after both pool sizes are known. The node indices in
    // this loop were bounded by the checks on element counts and first elements.
    const StringImage& g = m.string[k];
    for (int e = g.first_element; e < g.first_element + g.element_count; ++e)
      if (!consistent(s, element_ranges_fit(m.node[e], R, C))) return false;
  }
  // A string's pointer may stand one past the last entry: in a pool of 100, 101 passes and 102
  // does not, and an empty pool allows 1.
  for (int k = 1; k <= S; ++k)
    if (!consistent(s, in(m.string[k].real_ptr, 1, R + 1LL) && in(m.string[k].complex_ptr, 1, C + 1LL))) return false;

  if (!points(s, m, false) || !points(s, m, true)) return false;

  s.l4("draw_nodes", m.draw_nodes);
  s.l4("heads_solved", m.heads_solved);
  // The key goes as two labels, the second starting at character 16 of the array.
  for (int k = 1; k <= S; ++k) {
    s.label("string.key", m.string[k].key);
    s.label("string.key", m.string[k].key + 16);
  }
  s.r4("sbfar", m.sbfar);
  s.r4("factor", m.factor);
  // The number of boxes comes from the superblock tables of the running program, not from this
  // section. It must fit the curvilinear tables before the three box vectors are sized by it.
  if (!within_capacity(s, boxes, kCurviSbBoxes)) return false;
  if (reading) {
    m.box_total.assign(boxes + 1, 0);
    m.box_entry.assign(boxes + 1, {});
    m.box_layer.assign(boxes + 1, {});
  }
  for (int b = 1; b <= boxes; ++b) s.i4("box_total", m.box_total[b]);
  // Every total is checked before the entries are read, since each one is the length of a run into
  // a row of fixed size.
  for (int b = 1; b <= boxes; ++b)
    if (!within_capacity(s, m.box_total[b], kCurviSbEntries)) return false;
  for (int b = 1; b <= boxes; ++b) s.i4s("box_entry", &m.box_entry[b][1], m.box_total[b]);
  // The layer is the outer loop here although the image is indexed by box first; this order is
  // part of the file format.
  for (int l = 1; l <= layers; ++l)
    for (int b = 1; b <= boxes; ++b) s.i4("box_layer", m.box_layer[b][l]);
  node_ints(s, m, "far_box", [](NodeImage& d) -> int32_t& { return d.far_box; });
  // The superblock entries are 16-bit words: their setters would stop the
  // program on a larger value, so a file that holds one is refused here.
  for (int b = 1; b <= boxes; ++b) {
    for (int i = 1; i <= m.box_total[b]; ++i)
      if (!consistent(s, m.box_entry[b][i] <= kSuperblockWordMax)) return false;
    for (int l = 1; l <= layers; ++l)
      if (!consistent(s, m.box_layer[b][l] <= kSuperblockWordMax)) return false;
  }
  for (size_t n = 1; n < m.node.size(); ++n)
    if (!consistent(s, m.node[n].far_box <= kSuperblockWordMax)) return false;
  return s.ok();
}

}  // namespace

// Writing goes from tables to image to file, reading from file to image to tables. The layer and
// box counts are taken from the program's present state, so when reading, the aquifer and the
// superblocks must already be those of the model in the file.
void curvi_restart_io(IoMode mode, int unit, int& error) {
  SectionStream s{mode, unit, error};
  const int layers = std::min(aquifer_layer_count(), kCurviLayers);
  const int boxes = sblock_box_count_all();
  CurviImage m;
  if (!s.reading()) image_from_tables(m, layers, boxes);
  // A failed transfer leaves here before any table is touched, with its message already given; a
  // finished write has nothing more to do.
  if (!transfer(s, m, layers, boxes) || !s.reading()) return;
  if (!image_to_tables(m, layers, boxes)) {
    // The former tables were cleared when the store began and cannot be brought back, so the
    // partly filled ones are emptied rather than left as a mixture.
    curvi_reset();
    fail(s);
  }
}

// Moves the outline of one layer's strings, straight from the tables without an image. Each
// element forms a line of its own, even where it continues the one before it, because the pen is
// lifted at every element's first point.
void curvi_layout_io(IoMode mode, int unit, int& error, int layer) {
  SectionStream s{mode, unit, error};
  for (int k = 1; k <= curvi_get_string_count(); ++k) {
    if (curvi_get_string_layer(k) != layer) continue;
    const int f = curvi_get_string_first_element(k);
    for (int e = f; e < f + curvi_get_string_element_count(k); ++e) {
      PointDp points[kCurviArcPoints];
      // The return value is the number of points to draw, and the array has room for
      // kCurviArcPoints of them. A result of 0 moves nothing for the element.
      const int n = curvi_element_points(e, points);
      for (int i = 0; i < n; ++i) {
        // 0 moves to the point and 1 draws to it, so an element of 3 points gives 0, 1, 1.
        int32_t pen = i == 0 ? 0 : 1;
        s.i4("pen", pen);
        s.dpt("points", points[i]);
      }
    }
  }
}
