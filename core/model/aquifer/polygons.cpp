// The polygon store: vertices, keys, set-up, point-in-polygon tests,
// caches, drawing and layout records.
#include "aquifer/polygons.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <complex>
#include <cstring>
#include <new>
#include <string>

#include "aquifer/aquifer.h"
#include "command/command_line.h"
#include "command/fortran_format.h"
#include "command/messages.h"
#include "command/parallel.h"
#include "command/str_utils.h"
#include "command/table_check.h"
#include "command/table_pages.h"
#include "command/units.h"
#include "draw/plot_device.h"
#include "framework/model_changes.h"
#include "numeric/numeric.h"
#include "positions/model_origin.h"

namespace {

// pi and 6.2 as the single-precision constants the geometry has always
// used: angles and argument sums are compared against these exact values.
constexpr double kPiSp = static_cast<double>(3.14159265358979f);
constexpr double kFullTurnSp = static_cast<double>(6.2f);

// The store is the file's image of its tables (BnStoreFileState: the
// polygons, the points, the keys) and what it keeps beside them.
struct BnStore : BnStoreFileState {
  double node_factor = kBnNodeFactorStart;
  double side_factor = kBnSideFactorStart;
  int key_length_saved = 0;
  int selected = 0;
  int layer_current = -1;
  int changed_count = 0;
  long serial = 0;

  // Per polygon, index 1..2500.
  double node_tolerance[kBnMaxPolygons + 1] = {};
  double side_tolerance[kBnMaxPolygons + 1] = {};
};

// The store on zero pages of its own, so that its tables take memory as
// polygons fill them (a model without polygons takes none), with the start
// values that the declarations give and that are not zero, and a key of
// blanks.  A point's label is set when the point is stored; none is read
// past the points in use.
BnStore* new_store() {
  BnStore* s = std::launder(static_cast<BnStore*>(table_pages_map(sizeof(BnStore))));
  s->tolerance = kBnToleranceStart;
  s->tolerance_sp = 0.001f;
  s->node_factor = kBnNodeFactorStart;
  s->layer_current = -1;
  std::memset(s->key_text, ' ', sizeof s->key_text);
  return s;
}

BnStore& bn() {
  static BnStore* store = new_store();
  return *store;
}

// Caches of the varel kernels, per polygon: the point last looked at and
// the vertex or side it lies on.  They are keyed by a point, so each thread
// has its own; a reset of the store empties every thread's (the epoch
// counts the resets, and a thread's caches of an older epoch are stale).
struct Cache {
  bool vertex_hit = false, vertex_pinned = false;
  PointDp vertex_point;
  int vertex_number = 0;
  bool side_hit = false, side_pinned = false;
  PointDp side_point;
  int side_number = 0;
};

struct ThreadCaches {
  uint64_t epoch = 0;
  Cache cache[kBnMaxPolygons + 1];
};

std::atomic<uint64_t> g_cache_epoch{1};

// In the thread's own storage, made with the thread: no storage is taken
// at the first use, and nothing is left to undo at the thread's end (a
// thread's first use of an object that has to be destroyed with it
// registers the destruction, and where that finds no memory the C library
// ends the program).
Cache* thread_caches() {
  static thread_local ThreadCaches t;
  const uint64_t epoch = g_cache_epoch.load(std::memory_order_relaxed);
  if (t.epoch != epoch) {
    for (Cache& c : t.cache) c = Cache{};
    t.epoch = epoch;
  }
  return t.cache;
}

void caches_reset() { g_cache_epoch.fetch_add(1, std::memory_order_relaxed); }

bool valid_polygon(int p) { return p >= 1 && p <= bn().count; }

// Vertex n of p wrapped fully (internal callers may step far round).
int wrap_full(int n, int count) {
  if (count < 1) return 1;
  int k = (n - 1) % count;
  if (k < 0) k += count;
  return k + 1;
}

// Once-cyclic wrap of the accessors.
int wrap_once(int n, int count) {
  if (n > count) return n - count;
  if (n < 1) return n + count;
  return n;
}

int point_of(int n, int p) {
  const BnStore& s = bn();
  const int count = s.vertex_counts[p];
  return s.vertex_index[p][wrap_full(wrap_once(n, count), count) - 1];
}

void changed() { ++bn().serial; }

void clear_store(bool keep_settings) {
  BnStore& s = bn();
  if (!keep_settings) {
    s.tolerance_sp = 0.001f;
    s.tolerance = kBnToleranceStart;
    std::fill(std::begin(s.areas), std::end(s.areas), 0.0);
    s.layer_current = -1;
    s.changed_count = 0;
  }
  s.count = 0;
  std::fill(std::begin(s.vertex_counts), std::end(s.vertex_counts), 0);
  for (int i = 1; i <= s.point_count; ++i) std::memset(s.labels[i], ' ', kBnLabelWidth);
  s.point_count = 0;
  s.key_length = 0;
  s.key_length_saved = 0;
  std::memset(s.key_text, ' ', sizeof s.key_text);
  caches_reset();
  bn_sidelist_clear_counts();
  changed();
  solve_invalidate();
}

// The argument that side i subtends at a point of local coordinate z.
double side_angle(PointDp z) { return std::arg((z - 1.0) / (z + 1.0)); }

void write_capacity_error(std::string_view first, std::string_view second) {
  msg_put(1, first);
  msg_put(2, second);
  msg_write(kMsgError, 2);
}

// The vertex record of the layout list: x and y as 1PD23.15.
std::string vertex_record(PointDp point) {
  const PointDp z = position_out(point);
  return fmt_d(z.real(), 23, 15, 1) + fmt_d(z.imag(), 23, 15, 1);
}

}  // namespace

// ---------------------------------------------------------------------------
// Store management
// ---------------------------------------------------------------------------

void bn_reset() {
  if (par_write_refused(__func__)) return;
  clear_store(false);
}
void bn_clear() {
  if (par_write_refused(__func__)) return;
  clear_store(true);
}

int bn_store_polygon(const PointDp* vertices, const char (*labels)[kBnLabelWidth], int n,
                     std::string_view key) {
  if (par_write_refused(__func__)) return 0;
  BnStore& s = bn();
  if (s.count >= kBnMaxPolygons) {
    write_capacity_error("+++YOU WILL EXCEEED THE MAXIMUM NUMBER, = " + fmt_i(kBnMaxPolygons, 4) +
                             " OF POLYGONS STORED;",
                         "THE FINAL ENTRY IS VOID+++");
    return 0;
  }
  if (n < 1 || n > kBnMaxVertices) {
    write_capacity_error("+++THE NUMBER OF SIDES SPECIFIED EXCEEDS THE MAXIMUM OF " + fmt_i(kBnMaxVertices, 4),
                         "THE POLYGON WILL NOT BE STORED+++");
    return 0;
  }
  if (s.point_count + n > kBnMaxPoints) {
    write_capacity_error("+++YOU ARE ABOUT TO EXCEED THE MAXIMUM ALLOWABLE TOTAL NUMBER OF SIDES",
                         "IN POLYGON; THE LAST ENTRY IS VOID+++");
    return 0;
  }
  // A key is one word: an empty key or one with a blank would shift the
  // words of every later polygon in the key text.
  if (key.empty() || key.size() > static_cast<size_t>(kBnKeyWidth) ||
      key.find(' ') != std::string_view::npos || s.key_length + static_cast<int>(key.size()) + 1 > kBnKeyCapacity) {
    msg_text(kMsgError, "+++A POLYGON KEY MUST BE ONE WORD OF 1 TO 32 CHARACTERS; THE POLYGON WILL NOT BE STORED+++");
    return 0;
  }
  const int p = s.count + 1;
  s.vertex_counts[p] = n;
  for (int i = 0; i < n; ++i) {
    const int point = s.point_count + 1 + i;
    s.points[point] = vertices[i];
    if (labels)
      std::memcpy(s.labels[point], labels[i], kBnLabelWidth);
    else
      std::memset(s.labels[point], ' ', kBnLabelWidth);
    s.vertex_index[p][i] = point;
  }
  s.point_count += n;
  s.count = p;
  s.key_length_saved = s.key_length;
  std::memcpy(s.key_text + s.key_length, key.data(), key.size());
  s.key_text[s.key_length + key.size()] = ' ';
  s.key_length += static_cast<int>(key.size()) + 1;
  bn_setup_polygon(p);
  s.areas[p] = bn_signed_area(p);
  bn_extents(p, s.extents[p]);
  changed();
  return p;
}

bool bn_add_polygon(const PointDp* vertices, int n, const int32_t* key, int key_length, const int32_t* labels) {
  if (par_write_refused(__func__)) return false;
  char text[kBnKeyWidth + 1];
  const int length = std::clamp(key_length, 0, kBnKeyWidth + 1);
  for (int i = 0; i < length; ++i) text[i] = static_cast<char>(key[i] & 0xff);
  static char label_text[kBnMaxVertices][kBnLabelWidth];
  const bool labelled = labels != nullptr && n >= 1 && n <= kBnMaxVertices;
  if (labelled)
    for (int i = 0; i < n; ++i)
      for (int c = 0; c < kBnLabelWidth; ++c) label_text[i][c] = static_cast<char>(labels[i * kBnLabelWidth + c] & 0xff);
  return bn_store_polygon(vertices, labelled ? label_text : nullptr, n, std::string_view(text, length)) > 0;
}

void bn_delete_last() {
  if (par_write_refused(__func__)) return;
  BnStore& s = bn();
  if (s.count < 1) return;
  s.vertex_counts[s.count] = 0;
  --s.count;
  s.key_length = s.key_length_saved;
  std::memset(s.key_text + s.key_length, ' ', kBnKeyCapacity - s.key_length);
  changed();
}

void bn_setup_polygon(int p) {
  if (par_write_refused(__func__)) return;
  if (p < 1 || p > kBnMaxPolygons) return;
  BnStore& s = bn();
  const int n = s.vertex_counts[p];
  PointDp w[kBnMaxVertices + 1];
  for (int i = 0; i < n; ++i) w[i] = s.points[s.vertex_index[p][i]];
  if (n < 1) {
    s.perimeters[p] = 0.0;
    return;
  }
  w[n] = w[0];
  for (int i = 0; i < n; ++i) s.side_lengths[s.vertex_index[p][i]] = std::abs(w[i + 1] - w[i]);
  if (bn_signed_area(p) < 0.0) {
    // Reverse the order keeping vertex 1; every label stays with its node.
    std::reverse(w + 1, w + n);
    w[n] = w[0];
    for (int k = 1, l = n - 1; k < l; ++k, --l) {
      char tmp[kBnLabelWidth];
      std::memcpy(tmp, s.labels[s.vertex_index[p][k]], kBnLabelWidth);
      std::memcpy(s.labels[s.vertex_index[p][k]], s.labels[s.vertex_index[p][l]], kBnLabelWidth);
      std::memcpy(s.labels[s.vertex_index[p][l]], tmp, kBnLabelWidth);
    }
  }
  double perimeter = 0.0;
  for (int i = 0; i < n; ++i) {
    const double length = std::abs(w[i + 1] - w[i]);
    s.side_lengths[s.vertex_index[p][i]] = length;
    perimeter += length;
    s.points[s.vertex_index[p][i]] = w[i];
  }
  s.perimeters[p] = perimeter;
  for (int i = 0; i < n; ++i) {
    const PointDp a = w[(i + n - 1) % n], b = w[i], c = w[(i + 1) % n];
    // pi minus the turning angle from side a-b to side b-c (positive for a
    // left turn); a corner with a zero-length side counts as straight.
    double angle = kPiSp;
    if (a != b && b != c) angle = kPiSp - std::arg(num_line_local(c, a, b) - 1.0);
    s.vertex_angles[s.vertex_index[p][i]] = angle;
  }
  const double mean = perimeter / n;
  s.node_tolerance[p] = s.node_factor * mean;
  s.side_tolerance[p] = s.side_factor * mean;
  changed();
}

double bn_signed_area(int p) {
  if (p < 1 || p > kBnMaxPolygons) return 0.0;
  const BnStore& s = bn();
  const int n = s.vertex_counts[p];
  if (n < 1) return 0.0;
  const PointDp c = bn_vertex_average(p);
  // Sum of the signed triangles from the vertex mean: a point left of a
  // side (Im Z > 0) adds 0.25 Im Z L^2 = distance * L / 2.
  double area = 0.0;
  for (int i = 1; i <= n; ++i) {
    const PointDp a = bn_vertex(i, p), b = bn_vertex(i + 1, p);
    if (a == b) continue;
    const double length = s.side_lengths[point_of(i, p)];
    area += 0.25 * num_line_local(c, a, b).imag() * length * length;
  }
  return area;
}

void bn_get_polygon(PointDp* vertices, int& n, int32_t* key, int& key_length, int p) {
  n = 0;
  key_length = 0;
  if (!valid_polygon(p)) return;
  n = bn_vertex_count(p);
  for (int i = 1; i <= n; ++i) vertices[i - 1] = bn_vertex(i, p);
  char buffer[kBnKeyWidth];
  key_length = bn_polygon_key(kBnKeyWidth, buffer, p);
  for (int i = 0; i < kBnKeyWidth; ++i) key[i] = static_cast<unsigned char>(buffer[i]);
}

void poly_store_finish() {
  if (par_write_refused(__func__)) return;
  BnStore& s = bn();
  for (int p = 1; p <= s.count; ++p) {
    s.areas[p] = bn_signed_area(p);
    bn_extents(p, s.extents[p]);
  }
  changed();
}

int bn_polygon_count() { return bn().count; }
int bn_max_polygons() { return kBnMaxPolygons; }
int bn_max_vertices() { return kBnMaxVertices; }
int bn_point_total() { return bn().point_count; }
int bn_layer() { return bn().layer_current; }
void bn_set_layer(int layer) {
  if (par_write_refused(__func__)) return;
  bn().layer_current = layer;
  bn().changed_count = bn().count;
}
int bn_changed_count() { return bn().changed_count; }
void bn_changed_set(bool changed) { bn_set_layer(changed ? -1 : 0); }
void bn_set_selected_polygon(int p) {
  if (par_write_refused(__func__)) return;
  bn().selected = p;
}
double& bn_tolerance() { return bn().tolerance; }
double& bn_node_factor() { return bn().node_factor; }
double& bn_side_factor() { return bn().side_factor; }
long bn_change_serial() { return bn().serial; }

// ---------------------------------------------------------------------------
// Accessors
// ---------------------------------------------------------------------------

int bn_vertex_count(int p) { return (p >= 1 && p <= kBnMaxPolygons) ? bn().vertex_counts[p] : 0; }

PointDp bn_vertex(int n, int p) {
  if (bn_vertex_count(p) < 1) return {};
  return bn().points[point_of(n, p)];
}

PointSp bn_vertex_sp(int n, int p) {
  const int count = bn_vertex_count(p);
  if (count < 1) return {};
  if (n > count || n < 1) n = 1;
  const PointDp z = bn().points[bn().vertex_index[p][n - 1]];
  return {static_cast<float>(z.real()), static_cast<float>(z.imag())};
}

std::string_view bn_vertex_label(int n, int p) {
  static const char kBlank[kBnLabelWidth + 1] = "                ";
  if (n < 1 || n > bn_vertex_count(p)) return {kBlank, kBnLabelWidth};
  return {bn().labels[bn().vertex_index[p][n - 1]], kBnLabelWidth};
}

double bn_side_length(int n, int p) { return bn_vertex_count(p) < 1 ? 0.0 : bn().side_lengths[point_of(n, p)]; }
double bn_vertex_angle(int n, int p) { return bn_vertex_count(p) < 1 ? 0.0 : bn().vertex_angles[point_of(n, p)]; }
double bn_perimeter(int p) { return (p >= 1 && p <= kBnMaxPolygons) ? bn().perimeters[p] : 0.0; }
double bn_area(int p) { return (p >= 1 && p <= kBnMaxPolygons) ? bn().areas[p] : 0.0; }

void bn_extents(int p, double* box) {
  const int n = bn_vertex_count(p);
  if (n < 1) {
    std::fill(box, box + 4, 0.0);
    return;
  }
  const PointDp first = bn_vertex(1, p);
  box[0] = box[2] = first.real();
  box[1] = box[3] = first.imag();
  for (int i = 2; i <= n; ++i) {
    const PointDp v = bn_vertex(i, p);
    box[0] = std::min(box[0], v.real());
    box[1] = std::min(box[1], v.imag());
    box[2] = std::max(box[2], v.real());
    box[3] = std::max(box[3], v.imag());
  }
}

PointDp bn_vertex_average(int p) {
  const int n = bn_vertex_count(p);
  if (n < 1) return {};
  PointDp sum;
  for (int i = 1; i <= n; ++i) sum += bn_vertex(i, p);
  return sum / static_cast<double>(n);
}

int bn_vertex_wrap(int n, int p) { return n == bn_vertex_count(p) + 1 ? 1 : n; }

PointDp bn_bisector_point(int n, int p, double d) {
  const PointDp v = bn_vertex(n, p);
  const PointDp f = (bn_vertex(n + 1, p) - v) / bn_side_length(n, p) -
                    (v - bn_vertex(n - 1, p)) / bn_side_length(n - 1, p);
  const double size = std::abs(f);
  // Two sides running straight on have no bisector direction of their own.
  if (!(size > 0.0) || !std::isfinite(size)) return v;
  return v + d * f / size;
}

// ---------------------------------------------------------------------------
// Keys
// ---------------------------------------------------------------------------

int bn_polygon_key(int l, char* buffer, int p) {
  const int width = std::clamp(l, 0, kBnKeyWidth);
  std::memset(buffer, ' ', width);
  if (p < 1) return 0;
  char word[kBnKeyCapacity];
  int length = 0;
  if (!str_nth_word(kBnKeyCapacity, bn().key_text, length, word, p)) return 0;
  length = std::min(length, width);
  std::memcpy(buffer, word, length);
  return length;
}

int bn_find_key(std::string_view key) {
  const BnStore& s = bn();
  const int tlen = static_cast<int>(std::min<size_t>(key.size(), kBnKeyWidth));
  if (tlen == 0) return 0;
  int word = 0;
  int pos = 0;
  while (pos < s.key_length) {
    if (s.key_text[pos] == ' ') {
      ++pos;
      continue;
    }
    ++word;
    int wlen = 0;
    while (pos + wlen < s.key_length && s.key_text[pos + wlen] != ' ') ++wlen;
    // Only words of the token's length compare; a key character matches
    // the token character or its upper-case form.
    if (std::min(wlen, kBnKeyWidth) == tlen) {
      bool same = true;
      for (int j = 0; j < tlen && same; ++j) {
        const char k = s.key_text[pos + j];
        same = k == key[j] || k == str_to_upper(key[j]);
      }
      if (same) return word;
    }
    pos += wlen;
  }
  return 0;
}

void bn_read_polygon_key(int token, int& polygon) {
  CmdFlags& f = cmd_flags();
  if (!cmd_token_exists(token)) {
    f.missing = true;
    f.illegal = true;
    polygon = -1;
    return;
  }
  const int found = bn_find_key(cmd_token(token));
  if (found > 0) {
    f.missing = false;
    f.illegal = false;
    polygon = found;
    return;
  }
  f.illegal = true;
  cmd_get_filename(token);
  const char* name = cmd_file_name().text;
  polygon = (name[1] == 'i' && name[2] == 'n' && name[3] == 'f') ? 0 : -1;
}

// ---------------------------------------------------------------------------
// Drawing and layout records
// ---------------------------------------------------------------------------

void bn_draw_open(int p) {
  const int n = bn_vertex_count(p);
  if (n < 1) return;
  plot_move_draw(bn_vertex_sp(1, p), 0);
  for (int i = 2; i <= n; ++i) plot_move_draw(bn_vertex_sp(i, p), 1);
}

void bn_draw_polygon(int p) {
  if (bn_vertex_count(p) < 1) return;
  bn_draw_open(p);
  plot_move_draw(bn_vertex_sp(1, p), 1);
}

void bn_draw_all() {
  if (!poly_draw_switch()) return;
  for (int p = 1; p <= bn().count; ++p) bn_draw_polygon(p);
}

void bn_write_polygon(int p, int unit) {
  const int n = bn_vertex_count(p);
  char key[kBnKeyWidth];
  const int length = bn_polygon_key(kBnKeyWidth, key, p);
  std::string header = "\"polygon\" ";
  if (length > 0)
    header += "\"" + std::string(key, kBnKeyWidth) + "\"" + fmt_i(n + 1, 8);
  else
    header += "\"\" " + fmt_i(n + 1, 8);
  unit_write_text(unit, header);
  for (int i = 1; i <= n; ++i) unit_write_text(unit, vertex_record(bn_vertex(i, p)));
  if (n >= 1) unit_write_text(unit, vertex_record(bn_vertex(1, p)));
}

// ---------------------------------------------------------------------------
// Point-in-polygon tests
// ---------------------------------------------------------------------------

namespace {

// The extents pre-check: only the lower-left and the upper-right corner
// regions are rejected.
bool extents_reject(PointDp z, int p) {
  const double* e = bn().extents[p];
  return (z.real() < e[0] && z.imag() < e[1]) || (z.real() > e[2] && z.imag() > e[3]);
}

}  // namespace

bool bn_beyond_box(PointDp z, int p, double half_sides) {
  if (p < 1 || p > kBnMaxPolygons) return false;
  const double* e = bn().extents[p];
  const double scale = std::max(std::max(std::abs(e[0]), std::abs(e[1])), std::max(std::abs(e[2]), std::abs(e[3])));
  const double pad = std::abs(half_sides) * ((e[2] - e[0]) + (e[3] - e[1])) + 1e-9 * scale;
  return z.real() < e[0] - pad || z.real() > e[2] + pad || z.imag() < e[1] - pad || z.imag() > e[3] + pad;
}

bool bn_point_inside(PointDp z, int p, double tol) {
  const int n = bn_vertex_count(p);
  if (n < 1) return false;
  // A point near a vertex counts as inside: within tol half-sides of it,
  // and a side is no longer than the box's width and height together.
  if (extents_reject(z, p) || bn_beyond_box(z, p, tol)) return false;
  // First pass: local coordinates, kept for the second pass.  A point on
  // the inner side of every side line (or on one) is inside at once.
  PointDp local[kBnMaxVertices];
  bool degenerate[kBnMaxVertices];
  bool all_left = true;
  for (int i = 0; i < n; ++i) {
    const PointDp a = bn_vertex(i + 1, p), b = bn_vertex(i + 2, p);
    degenerate[i] = a == b;
    if (degenerate[i]) continue;
    local[i] = num_line_local(z, a, b);
    if (local[i].imag() < 0.0) all_left = false;
  }
  if (all_left) return true;
  // Second pass: the sum of the angles the sides subtend (2 pi inside,
  // 0 outside); a point near a vertex counts as inside.
  double sum = 0.0;
  for (int i = 0; i < n; ++i) {
    if (degenerate[i]) continue;
    if (std::abs(local[i] - 1.0) <= tol || std::abs(local[i] + 1.0) <= tol) return true;
    sum += side_angle(local[i]);
  }
  return std::abs(sum) > kFullTurnSp;
}

bool bn_point_outside(PointDp z, int p, double tol) {
  const int n = bn_vertex_count(p);
  if (n < 1) return true;
  if (extents_reject(z, p)) return true;
  double sum = 0.0;
  for (int i = 1; i <= n; ++i) {
    const PointDp a = bn_vertex(i, p), b = bn_vertex(i + 1, p);
    if (a == b) continue;
    sum += side_angle(num_line_local(z, a, b) + PointDp(0.0, 10.0 * tol));
  }
  return std::abs(sum) < 0.1;
}

bool bn_point_in_node_list(PointDp z, int n, const PointDp* nodes) {
  if (n < 1) return false;
  const double tol = bn().tolerance;
  bool all_left = true;
  for (int i = 0; i < n; ++i) {
    const PointDp a = nodes[i], b = nodes[(i + 1) % n];
    if (a != b && num_line_local(z, a, b).imag() < 0.0) all_left = false;
  }
  if (all_left) return true;
  // A side whose two nodes coincide subtends no angle.
  double sum = 0.0;
  for (int i = 0; i < n; ++i) {
    const PointDp a = nodes[i], b = nodes[(i + 1) % n];
    if (a == b) continue;
    const PointDp local = num_line_local(z, a, b);
    if (std::abs(local - 1.0) < tol || std::abs(local + 1.0) < tol) return true;
    sum += side_angle(local);
  }
  return std::abs(sum) > 6.2;
}

bool bn_point_in_vertex_list(PointSp z, int n, const PointSp* v) {
  if (n <= 0) return false;
  const double tol = bn().tolerance_sp;
  float sum = 0.0f;
  for (int i = 0; i < n; ++i) {
    const PointSp a = v[i], b = v[(i + 1) % n];
    if (a == b) continue;
    const PointSp local = num_line_local_c8(z, a, b);
    if (tol > std::abs(PointDp(local) - 1.0) || tol > std::abs(PointDp(local) + 1.0)) return true;
    sum += std::log((local - 1.0f) / (local + 1.0f)).imag();
  }
  return std::abs(sum) > 6.2f;
}

namespace {

// The ray test of lfbninside and lfbnbnind over a vertex accessor.
template <typename Real, typename Vertex>
bool ray_test(Real x, Real y, int n, Vertex vertex, Real tol, int on_side, const char* name) {
  if (n <= 0) return false;
  for (int k = 1; k <= 18; ++k) {
    const int base = k <= 9 ? k : k - 9;
    const Real sign = k <= 9 ? Real(1) : Real(-1);
    const Real ck = sign * static_cast<Real>(10 - base) / Real(10);
    const Real sk = sign * static_cast<Real>(base) / Real(10);
    int crossed = 0;
    bool give_up = false;
    for (int i = 0; i < n && !give_up; ++i) {
      const auto a = vertex(i), b = vertex((i + 1) % n);
      // A side of zero length is crossed by no ray.
      if (a == b) continue;
      const Real ax = a.real(), ay = a.imag(), bx = b.real(), by = b.imag();
      const auto z = (Real(2) * decltype(a)(x, y) - a - b) / (b - a);
      if (z.imag() == Real(0) && std::abs(z.real()) <= Real(1)) return on_side == 0;
      const Real d = ck * (by - ay) - sk * (bx - ax);
      if (std::abs(d) < tol) {
        give_up = true;
        break;
      }
      const Real t = (ax * by - ay * bx + (bx - ax) * y - (by - ay) * x) / d;
      if (t < Real(0)) continue;
      const Real u = ((ax + bx) * sk + Real(2) * (y * ck - x * sk) - (ay + by) * ck) / d;
      if (std::abs(u - Real(1)) < tol || std::abs(u + Real(1)) < tol) {
        give_up = true;
        break;
      }
      if (std::abs(u) < Real(1)) ++crossed;
    }
    if (!give_up) return crossed % 2 == 1;
  }
  msg_put(1, std::string("+++routine ") + name + " could not decide within " + fmt_i(18, 4) + " tries ");
  msg_put(2, "whether point is inside boundary. process aborted; errors may result+++");
  msg_write(kMsgError, 2);
  return false;
}

}  // namespace

bool lfbnbnind(PointDp z, int p, int on_side) {
  const int n = bn_vertex_count(p);
  return ray_test<double>(z.real(), z.imag(), n, [p](int i) { return bn_vertex(i + 1, p); },
                          bn().tolerance, on_side, "lfbnbnind");
}

bool lfbninside(PointSp z, int n, const PointSp* vertices, int on_side) {
  return ray_test<float>(z.real(), z.imag(), n, [vertices](int i) { return vertices[i]; },
                         bn().tolerance_sp, on_side, "lfbninside");
}

void bn_vertex_list_circle(PointSp& centre, float& inner, float& outer, int n, const PointSp* v) {
  if (n < 1) {
    centre = {};
    return;
  }
  PointSp sum;
  for (int i = 0; i < n; ++i) sum += v[i];
  centre = sum / static_cast<float>(n);
  outer = 0.0f;
  inner = 1.0e25f;
  for (int i = 0; i < n; ++i) {
    outer = std::max(outer, std::abs(v[i] - centre));
    const PointSp a = v[i], b = v[(i + 1) % n];
    if (a == b) continue;
    const float distance = 0.5f * std::abs(b - a) * std::abs(num_line_local_c8(centre, a, b).imag());
    inner = std::min(inner, distance);
  }
}

// ---------------------------------------------------------------------------
// Caches
// ---------------------------------------------------------------------------

bool bn_vertex_cache_match(PointDp z, int n, int p) {
  if (p < 1 || p > kBnMaxPolygons) return false;
  const Cache& c = thread_caches()[p];
  if (n == bn_vertex_count(p) + 1) n = 1;
  return z == c.vertex_point && n == c.vertex_number && c.vertex_hit;
}

bool bn_vertex_cache_flag(PointDp z, int p) {
  if (p < 1 || p > kBnMaxPolygons) return false;
  const Cache& c = thread_caches()[p];
  return z == c.vertex_point && c.vertex_hit;
}

void bn_side_cache_store(PointDp z, int n, int p) {
  if (p < 1 || p > kBnMaxPolygons) return;
  Cache& c = thread_caches()[p];
  c.side_hit = true;
  c.side_point = z;
  c.side_number = n;
}

bool bn_side_cache_match(PointDp z, int n, int p) {
  if (p < 1 || p > kBnMaxPolygons) return false;
  const Cache& c = thread_caches()[p];
  return z == c.side_point && n == c.side_number && c.side_hit;
}

bool bn_side_cache_flag(PointDp z, int p) {
  if (p < 1 || p > kBnMaxPolygons) return false;
  const Cache& c = thread_caches()[p];
  return z == c.side_point && c.side_hit;
}

void bn_vertex_cache_clear() {
  BnStore& s = bn();
  Cache* cache = thread_caches();
  for (int p = 1; p <= s.count; ++p)
    if (cache[p].vertex_pinned) return;
  for (int p = 1; p <= s.count; ++p) cache[p].vertex_hit = false;
}

void bn_side_cache_clear() {
  BnStore& s = bn();
  Cache* cache = thread_caches();
  for (int p = 1; p <= s.count; ++p)
    if (cache[p].side_pinned) return;
  for (int p = 1; p <= s.count; ++p) cache[p].side_hit = false;
}

void bn_cache_prime(PointDp z) {
  const BnStore& s = bn();
  Cache* cache = thread_caches();
  for (int p = 1; p <= s.count; ++p) {
    Cache& c = cache[p];
    c.vertex_hit = c.vertex_pinned = c.side_hit = c.side_pinned = false;
    const int n = s.vertex_counts[p];
    for (int i = 1; i <= n; ++i) {
      const PointDp a = bn_vertex(i, p), b = bn_vertex(i + 1, p);
      if (std::abs(z - a) < s.node_tolerance[p]) {
        c.vertex_hit = c.vertex_pinned = true;
        c.vertex_point = z;
        c.vertex_number = i;
      }
      if (a == b) continue;
      // The side tolerance is a length: compare it with the distance of z
      // from the side line, |Im Z| L / 2.
      const PointDp local = num_line_local(z, a, b);
      const double distance = 0.5 * std::abs(local.imag()) * std::abs(b - a);
      if (std::abs(local.real()) < 1.0 && distance < s.side_tolerance[p]) {
        c.side_hit = c.side_pinned = true;
        c.side_point = z;
        c.side_number = i;
      }
    }
  }
}

void bn_cache_release() {
  Cache* cache = thread_caches();
  for (int p = 1; p <= bn().count; ++p) {
    Cache& c = cache[p];
    c.vertex_hit = c.vertex_pinned = c.side_hit = c.side_pinned = false;
  }
}

namespace {

bool find_side(PointDp z1, PointDp z2, int& side, int& p, double tol) {
  const BnStore& s = bn();
  for (int q = 1; q <= s.count; ++q) {
    for (int i = 1; i <= s.vertex_counts[q]; ++i) {
      if (std::abs(bn_vertex(i, q) - z1) < tol && std::abs(bn_vertex(i + 1, q) - z2) < tol) {
        side = i;
        p = q;
        return true;
      }
    }
  }
  side = 0;
  p = s.count + 1;
  return false;
}

}  // namespace

void bn_side_cache_find(PointDp c, PointDp z1, PointDp z2, int& side, int& p, double tol) {
  if (!find_side(z1, z2, side, p, tol)) return;
  bn_side_cache_store(c, side, p);
}

bool bn_side_cache_lookup(PointDp c, PointDp z1, PointDp z2, int& side, int& p, double tol) {
  if (!find_side(z1, z2, side, p, tol)) return false;
  return bn_side_cache_flag(c, p);
}

namespace {

// The part of the tables in use, by the counts of `from`: polygons
// 0..count, points 0..point_count and the key's characters.  Nothing reads
// the places past them, so a file image needs no more (the tables are some
// 13 MB; a small model uses kilobytes of them).
void copy_used_tables(BnStoreFileState& to, const BnStoreFileState& from) {
  to.count = from.count;
  to.point_count = from.point_count;
  to.tolerance = from.tolerance;
  to.tolerance_sp = from.tolerance_sp;
  to.key_length = from.key_length;
  const std::size_t polygons = static_cast<std::size_t>(from.count) + 1;
  const std::size_t points = static_cast<std::size_t>(from.point_count) + 1;
  std::memcpy(to.vertex_counts, from.vertex_counts, polygons * sizeof from.vertex_counts[0]);
  std::memcpy(to.vertex_index, from.vertex_index, polygons * sizeof from.vertex_index[0]);
  std::memcpy(to.perimeters, from.perimeters, polygons * sizeof from.perimeters[0]);
  std::memcpy(to.areas, from.areas, polygons * sizeof from.areas[0]);
  std::memcpy(to.extents, from.extents, polygons * sizeof from.extents[0]);
  std::memcpy(to.points, from.points, points * sizeof from.points[0]);
  std::memcpy(to.labels, from.labels, points * sizeof from.labels[0]);
  std::memcpy(to.side_lengths, from.side_lengths, points * sizeof from.side_lengths[0]);
  std::memcpy(to.vertex_angles, from.vertex_angles, points * sizeof from.vertex_angles[0]);
  std::memcpy(to.key_text, from.key_text, static_cast<std::size_t>(from.key_length));
}

}  // namespace

void bn_file_state_get(BnFileState& f) {
  copy_used_tables(f, bn());
  bn_sidelist_file_get(f);
}

// Added for the solution file: the store exactly as it was saved (the
// set-up of bn_store_polygon would put the vertices in order anew).
namespace {

// The store's rules of polygons.h, of the store and of a solution file's
// alike.
bool tables_sound(const BnStoreFileState& f, TableCheck& c) {
  if (!c.rule(table_count_fits(f.count, kBnMaxPolygons), "count", f.count, "within the table") ||
      !c.rule(table_count_fits(f.point_count, kBnMaxPoints), "point_count", f.point_count, "within the point table") ||
      !c.rule(table_count_fits(f.key_length, kBnKeyCapacity), "key_length", f.key_length, "within the key store"))
    return false;
  for (int p = 1; p <= f.count; ++p) {
    if (!c.rule(f.vertex_counts[p] >= 0 && f.vertex_counts[p] <= kBnMaxVertices, "vertex_counts", p, "0..100") ||
        !c.rule(table_finite(f.perimeters[p]) && table_finite(f.areas[p]), "perimeters", p, "finite"))
      return false;
    for (int i = 0; i < f.vertex_counts[p]; ++i) {
      const int point = f.vertex_index[p][i];
      if (!c.rule(point >= 1 && point <= f.point_count, "vertex_index", p, i + 1, "a point of the point table") ||
          !c.rule(table_finite(f.points[point]) && table_finite(f.side_lengths[point]) &&
                      table_finite(f.vertex_angles[point]),
                  "points", point, "a finite vertex, side length and angle"))
        return false;
    }
  }
  // The keys: one word of 1 to 32 characters, ended by a blank, per
  // polygon (the n-th word names polygon n).
  int words = 0;
  for (int i = 0; i < f.key_length;) {
    int end = i;
    while (end < f.key_length && f.key_text[end] != ' ') ++end;
    if (!c.rule(end > i && end - i <= kBnKeyWidth && end < f.key_length, "key_text", i + 1,
                "a word of 1 to 32 characters ended by a blank"))
      return false;
    ++words;
    i = end + 1;
  }
  return c.rule(words == f.count, "key_text", words, "one key per polygon");
}

}  // namespace

bool bn_file_state_set(const BnFileState& f) {
  if (par_write_refused(__func__)) return false;
  TableCheck check;
  if (!tables_sound(f, check)) return false;
  if (!bn_sidelist_file_set(f, true)) return false;
  bn_sidelist_file_set(f, false);
  BnStore& s = bn();
  // The file brings its solution along: the store is replaced without
  // the reset, which would mark the solution out of date.
  caches_reset();
  copy_used_tables(s, f);
  // The last key starts after the blank that ends the one before it: a
  // deletion of the last polygon takes its key back from there.
  int start = s.key_length - 1;
  while (start > 0 && s.key_text[start - 1] != ' ') --start;
  s.key_length_saved = std::max(start, 0);
  for (int p = 1; p <= s.count; ++p) {
    const int n = s.vertex_counts[p];
    const double mean = n > 0 ? s.perimeters[p] / n : 0.0;
    s.node_tolerance[p] = s.node_factor * mean;
    s.side_tolerance[p] = s.side_factor * mean;
  }
  changed();
  return true;
}

void bn_tables_check(TableCheck& c) {
  const BnStore& s = bn();
  if (!tables_sound(s, c)) return;
  for (int p = 1; p <= s.count; ++p) {
    if (!c.rule(s.vertex_counts[p] == 0 || bn_signed_area(p) >= 0.0, "vertex_index", p, "counter-clockwise vertices") ||
        !c.rule(s.node_tolerance[p] >= 0.0 && std::isfinite(s.node_tolerance[p]) && s.side_tolerance[p] >= 0.0 &&
                    std::isfinite(s.side_tolerance[p]),
                "node_tolerance", p, "finite tolerances, not negative"))
      return;
  }
  bn_sidelist_tables_check(c);
}
