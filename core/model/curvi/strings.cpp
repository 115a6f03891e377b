// The geometry-string tables, their entries and their drawing.
#include "curvi/strings.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "command/fortran_format.h"
#include "command/messages.h"
#include "command/parallel.h"
#include "command/table_check.h"
#include "curvi/curvi_geometry.h"
#include "draw/plot_device.h"
#include "numeric/numeric.h"
#include "solve/solve.h"

namespace {

// Rows and nodes count from 1. The entries z2, z3, kind, flag and tolerance at node n describe the
// segment from node n to node n + 1, so a string's last node carries only its position z.
struct StringTables {
  int count = 0;
  int node_first[kStringMaxStrings + 1] = {};
  int node_count[kStringMaxStrings + 1] = {};
  int segment_count[kStringMaxStrings + 1] = {};
  int layer[kStringMaxStrings + 1] = {};
  bool open[kStringMaxStrings + 1] = {};
  // Keys are padded with blanks and have no terminating null, so every use must give the length.
  char key[kStringMaxStrings + 1][kStringKeyLength] = {};
  PointDp z[kStringMaxNodes + 2] = {};
  PointDp z2[kStringMaxNodes + 2] = {};
  PointDp z3[kStringMaxNodes + 2] = {};
  bool kind[kStringMaxNodes + 2] = {};
  bool flag[kStringMaxNodes + 2] = {};
  double tolerance[kStringMaxNodes + 2] = {};

  // The reset stores -0.0001; the start-up makes it non-negative, so the
  // program starts with 0.0001.
  double stol = kStringToleranceStart;
  double reserved = 0.0;
  bool open_setting = true;
  bool draw = false;
  int range[3] = {0, 1, 0};
  int changed = -1;
};

// Built at the first call and never deleted, so the tables stay valid until the program ends, even
// for code that runs during static destruction.
StringTables& tables() {
  static StringTables* t = new StringTables();
  return *t;
}

constexpr const char* kAllocMessage = "ERROR DURING ALLOCATION OF MEMORY FOR STRINGS";

bool refuse() {
  msg_text(kMsgError, kAllocMessage);
  return false;
}
// Tests the table's capacity, not the number of strings stored. Writers rely on this to fill a row
// before the count includes it; a reader that needs a stored string must compare with the count
// itself.
bool string_ok(int s) { return s >= 1 && s <= kStringMaxStrings; }
bool node_ok(int n) { return n >= 1 && n <= kStringMaxNodes; }

// An index outside the table reads as zero or false without a message, whereas the setters report
// it and return false.
template <typename T>
T string_value(const T* table, int s) {
  return string_ok(s) ? table[s] : T{};
}
template <typename T>
bool set_string_value(T* table, int s, T v) {
  if (!string_ok(s)) return refuse();
  table[s] = v;
  return true;
}
template <typename T>
T node_value(const T* table, int n) {
  return node_ok(n) ? table[n] : T{};
}
template <typename T>
bool set_node_value(T* table, int n, T v) {
  if (!node_ok(n)) return refuse();
  table[n] = v;
  return true;
}

PointSp narrow(PointDp z) { return PointSp(static_cast<float>(z.real()), static_cast<float>(z.imag())); }

// The chord coordinate of the middle point, Z = (2 zm - z1 - z2)/(z2 - z1).
PointDp middle_local(PointDp start, PointDp middle, PointDp end) { return num_line_local(middle, start, end); }

// The chord coordinate of an arc point at the limit of a half circle, |Z| =
// 1, comes out of the division within a few units of the last place.
constexpr double kArcLimitRounding = 1.0e-12;

}  // namespace

int string_get_count() { return tables().count; }
// Like the other setters, this first asks par_write_refused and leaves the tables alone if the
// write is refused. A count out of range is clamped silently: -3 becomes 0.
bool string_set_count(int n) {
  if (par_write_refused(__func__)) return false;
  tables().count = std::clamp(n, 0, kStringMaxStrings);
  return true;
}
int string_get_node_first(int s) { return string_value(tables().node_first, s); }
bool string_set_node_first(int s, int n) {
  if (par_write_refused(__func__)) return false;
  return set_string_value(tables().node_first, s, n);
}
int string_get_node_count(int s) { return string_value(tables().node_count, s); }
bool string_set_node_count(int s, int n) {
  if (par_write_refused(__func__)) return false;
  return set_string_value(tables().node_count, s, n);
}
int string_get_segment_count(int s) { return string_value(tables().segment_count, s); }
bool string_set_segment_count(int s, int n) {
  if (par_write_refused(__func__)) return false;
  return set_string_value(tables().segment_count, s, n);
}
bool string_get_open(int s) { return string_value(tables().open, s); }
bool string_set_open(int s, bool open) {
  if (par_write_refused(__func__)) return false;
  return set_string_value(tables().open, s, open);
}
int string_get_layer(int s) { return string_value(tables().layer, s); }
bool string_set_layer(int s, int layer) {
  if (par_write_refused(__func__)) return false;
  return set_string_value(tables().layer, s, layer);
}

std::string string_get_key(int s) {
  if (!string_ok(s)) return std::string(kStringKeyLength, ' ');
  return std::string(tables().key[s], kStringKeyLength);
}
bool string_set_key(int s, const std::string& key) {
  if (par_write_refused(__func__)) return false;
  if (!string_ok(s)) return refuse();
  char* k = tables().key[s];
  // The blanks matter because string_find_key compares the full length: a short key written over a
  // longer one would otherwise keep the old tail and never match. A key that is too long is cut.
  std::fill(k, k + kStringKeyLength, ' ');
  std::memcpy(k, key.data(), std::min<size_t>(key.size(), kStringKeyLength));
  return true;
}

PointDp string_get_node_z(int n) { return node_value(tables().z, n); }
bool string_set_node_z(int n, PointDp z) {
  if (par_write_refused(__func__)) return false;
  return set_node_value(tables().z, n, z);
}
PointDp string_get_node_z2(int n) { return node_value(tables().z2, n); }
bool string_set_node_z2(int n, PointDp z) {
  if (par_write_refused(__func__)) return false;
  return set_node_value(tables().z2, n, z);
}
bool string_get_node_kind(int n) { return node_value(tables().kind, n); }
bool string_set_node_kind(int n, bool tip) {
  if (par_write_refused(__func__)) return false;
  return set_node_value(tables().kind, n, tip);
}
bool string_get_node_flag(int n) { return node_value(tables().flag, n); }
bool string_set_node_flag(int n, bool straight) {
  if (par_write_refused(__func__)) return false;
  return set_node_value(tables().flag, n, straight);
}
double string_get_node_tolerance(int n) { return node_value(tables().tolerance, n); }
bool string_set_node_tolerance(int n, double h) {
  if (par_write_refused(__func__)) return false;
  return set_node_value(tables().tolerance, n, h);
}
PointDp string_get_node_z3(int n) { return node_value(tables().z3, n); }
bool string_set_node_z3(int n, PointDp gamma) {
  if (par_write_refused(__func__)) return false;
  return set_node_value(tables().z3, n, gamma);
}

// Callers write through this reference, so such a write passes neither par_write_refused nor a
// sign check.
double& string_tolerance() { return tables().stol; }
void string_fix_tolerance() {
  if (par_write_refused(__func__)) return;
  tables().stol = std::fabs(tables().stol);
}
bool string_open_setting() { return tables().open_setting; }
bool string_draw_on() { return tables().draw; }
// Only words 1 and 2 exist for callers; other indexes read as 0 and are ignored when set.
int string_range_word(int i) { return i == 1 || i == 2 ? tables().range[i] : 0; }
void string_set_range_word(int i, int value) {
  if (par_write_refused(__func__)) return;
  if (i == 1 || i == 2) tables().range[i] = value;
}
double& string_reserved_value() { return tables().reserved; }

// Module-private access for the command module.
void string_settings_set(bool open_setting, bool draw) {
  if (par_write_refused(__func__)) return;
  tables().open_setting = open_setting;
  tables().draw = draw;
}

// Puts the open and draw switches back to their defaults, but keeps the size of the tolerance and
// only removes its sign. Stored strings are not touched.
void string_settings_reset() {
  if (par_write_refused(__func__)) return;
  string_settings_set(true, false);
  string_fix_tolerance();
}

// Fills the row after the last string and raises the count at the end. The string starts without
// nodes; string_add_segment then always works on this last string.
bool string_create(const int32_t* key, int length, bool open) {
  if (par_write_refused(__func__)) return false;
  StringTables& t = tables();
  const int s = t.count + 1;
  if (!string_ok(s)) {
    refuse();
    msg_text(kMsgError, "+++THE LIMIT OF " + fmt_i(kStringMaxStrings, 4) + " STRINGS IS REACHED; STRING NOT ENTERED+++");
    return false;
  }
  std::string k;
  for (int i = 0; i < std::min(length, kStringKeyLength); ++i) k.push_back(static_cast<char>(key[i] & 0xff));
  string_set_key(s, k);
  t.open[s] = open;
  t.node_count[s] = 0;
  t.segment_count[s] = 0;
  t.layer[s] = 0;
  // With the previous string starting at node 4 and holding 3 nodes, this one starts at node 7.
  // That is final only because the earlier string can no longer grow.
  t.node_first[s] = s == 1 ? 1 : t.node_first[s - 1] + t.node_count[s - 1];
  t.count = s;
  return true;
}

// The imaginary part of the chord coordinate is the offset from the chord in units of half its
// length. With a tolerance of 0.0001 the limit is 0.002, so on a chord of 100 a middle point less
// than 0.1 off the line counts as straight.
bool string_segment_is_straight(PointDp start, PointDp middle, PointDp end) {
  return std::fabs(middle_local(start, middle, end).imag()) < 20.0 * tables().stol;
}

// Appends a segment to the last string. Both start and middle are also outputs: start returns the
// node actually used, and middle the adjusted point. All checks come before the first table write,
// so a refused segment leaves the string as it was; removing the string is up to the caller.
bool string_add_segment(bool tip, PointDp& start, PointDp end, PointDp& middle) {
  if (par_write_refused(__func__)) return false;
  StringTables& t = tables();
  const int s = t.count;
  if (!string_ok(s)) return refuse();
  // This is the string's last node, or its first free slot while it is empty. A string starting at
  // node 4 with two segments holds nodes 4 to 6, so n is 6 and the new end goes to 7.
  const int n = t.node_first[s] + t.segment_count[s];
  if (!node_ok(n) || !node_ok(n + 1)) {
    refuse();
    msg_text(kMsgError, "+++THE LIMIT OF " + fmt_i(kStringMaxNodes, 4) +
                            " NODES OF ALL STRINGS IS REACHED; STRING NOT ENTERED+++");
    msg_text(kMsgError, "INPUT OF THIS STRING IS ABORTED");
    return false;
  }
  // Once the string has a node, the caller's start is ignored and the segment continues from the
  // last end.
  const PointDp a = t.node_count[s] > 0 ? t.z[n] : start;
  // The chord coordinate divides by end - a, so coinciding ends must be turned away before
  // middle_local is called.
  if (end == a) {
    msg_text(kMsgError, "+++ILLEGAL OR MISSING PARAMETERS IN STRING+++");
    return false;
  }
  PointDp m = middle;
  bool straight = true;
  if (tip) {
    // A tip takes the midpoint of its chord, whatever middle point was passed in.
    m = 0.5 * (a + end);
  } else if (string_segment_is_straight(a, m, end)) {
    // Dropping the imaginary part moves the point onto the chord. From 0 to 100, a middle point 60
    // + 0.05i has Z = 0.2 + 0.001i and is stored as 60.
    m = num_line_global(PointDp(middle_local(a, m, end).real(), 0.0), a, end);
  } else {
    straight = false;
    // An arc point farther than half the chord from its midpoint would need
    // end tangents turned by more than a right angle (|gamma| > 1/2): no
    // element can be built on it.  At half the chord exactly (|gamma| = 1/2,
    // a half circle) dzeta/dZ = 1 + 2 gamma Z vanishes on the element, at
    // the arc point itself, and the element's coordinate folds there: its
    // kernels and rows blow up, so the limit is refused as well (up to the
    // rounding of the chord coordinate).
    if (std::abs(middle_local(a, m, end)) >= 1.0 - kArcLimitRounding) {
      msg_text(kMsgError, "+++ILLEGAL OR MISSING PARAMETERS IN STRING+++");
      return false;
    }
  }
  start = a;
  middle = m;
  // The first segment stores two nodes and each later one only its end, which keeps the node count
  // one above the segment count.
  if (t.node_count[s] == 0) {
    t.z[n] = a;
    t.node_count[s] = 1;
  }
  t.z[n + 1] = end;
  ++t.node_count[s];
  t.z2[n] = m;
  t.flag[n] = straight;
  ++t.segment_count[s];
  t.kind[n] = tip;
  // A tip is flagged straight, so string_draw_one does not read its z3 and tolerance.
  if (!tip) {
    if (straight) {
      t.z3[n] = {};
      t.tolerance[n] = 0.0;
    } else {
      const PointDp Z = middle_local(a, m, end);
      const double X = Z.real(), Y = Z.imag();
      // These are the slopes, against the chord, of the lines to the arc point from the start (Z =
      // -1) and from the end (Z = 1). The limit test above keeps |X| below 1, so neither division
      // meets zero.
      const double pa = Y / (1.0 + X), pb = Y / (1.0 - X);
      // For Z = 0.5i both slopes are 0.5, which gives gamma = 0.25i, r = 0.25 and h = 2; the
      // stored height is 2 - sqrt(3), about 0.268. The height takes the sign of gamma's imaginary
      // part, so it tells on which side of the chord the arc lies.
      const PointDp gamma((pa - pb) / (2.0 * (pa + pb)), pa * pb / (pa + pb));
      const double r = std::abs(gamma), h = 1.0 / (2.0 * r);
      t.z3[n] = gamma;
      // Below the half circle r is under 1/2 and h above 1; the max keeps rounding close to that
      // limit from giving the root a negative argument.
      t.tolerance[n] = gamma.imag() * (h - std::sqrt(std::max(h * h - 1.0, 0.0))) / r;
    }
  }
  return true;
}

int string_report_count(int& count) {
  count = tables().count;
  return count;
}

// The front end's read-backs name strings and segments by numbers of its
// own: one outside the strings stored, or outside the string's segments,
// leaves the outputs as they were (the module's tolerance is still
// reported).
void string_report_string(int s, int32_t* key, int& key_length, bool& open, double& stol, int& segments) {
  stol = tables().stol;
  if (s < 1 || s > tables().count) return;
  const std::string k = string_get_key(s);
  key_length = kStringKeyLength;
  // The key ends at its first blank. Elements of key from there on are not written, so the caller
  // must go by key_length and provide room for kStringKeyLength codes.
  for (int i = 0; i < kStringKeyLength; ++i) {
    if (k[i] == ' ') {
      key_length = i;
      break;
    }
    key[i] = static_cast<unsigned char>(k[i]);
  }
  open = string_get_open(s);
  stol = tables().stol;
  segments = string_get_segment_count(s);
}

void string_report_segment(int s, int i, bool& tip, PointDp& start, PointDp& end, PointDp& middle) {
  if (s < 1 || s > tables().count || i < 1 || i > string_get_segment_count(s)) return;
  // Segment i runs from the string's node i to its node i + 1, so its own entries are found at
  // first + i - 1.
  const int n = string_get_node_first(s) + i - 1;
  tip = string_get_node_kind(n);
  start = string_get_node_z(n);
  end = string_get_node_z(n + 1);
  middle = string_get_node_z2(n);
}

// Forgets the strings but keeps the tolerance, the switches and the changed word; string_reset
// also puts back the tolerance and the changed word. The old rows stay in memory, out of reach of
// loops that run to the count.
void string_clear() {
  if (par_write_refused(__func__)) return;
  StringTables& t = tables();
  t.count = 0;
  t.range[1] = 1;
  t.range[2] = 0;
  solve_invalidate();
}

// The key is cut or padded to full length first, so trailing blanks make no difference, while
// upper and lower case do. The first match wins, and s is left unchanged when there is none.
bool string_find_key(const std::string& key32, int& s) {
  std::string k = key32.substr(0, kStringKeyLength);
  k.resize(kStringKeyLength, ' ');
  for (int i = 1; i <= tables().count; ++i) {
    if (std::memcmp(tables().key[i], k.data(), kStringKeyLength) == 0) {
      s = i;
      return true;
    }
  }
  return false;
}

// Each segment begins with its own move, so no line depends on where the pen was left. The index s
// is not compared with the count here; string_draw_layout passes stored strings only.
void string_draw_one(int s) {
  const StringTables& t = tables();
  plot_marker_type_set(5);
  const int first = string_get_node_first(s);
  for (int i = 1; i <= string_get_segment_count(s); ++i) {
    const int n = first + i - 1;
    const PointDp z1 = t.z[n], z2 = t.z[n + 1];
    if (t.flag[n]) {
      plot_move_draw(narrow(z1), 0);
      plot_move_draw(narrow(z2), 1);
      continue;
    }
    // The arc points come in chord coordinates and are mapped to the plane in double precision,
    // then narrowed for the plotter. The first one moves the pen and the others draw.
    curvi_for_arc_points(t.z3[n], t.tolerance[n], [&](int k, PointDp Z) {
      plot_move_draw(narrow(num_line_global(Z, z1, z2)), k == 1 ? 0 : 1);
    });
  }
}

void string_draw_layout() {
  if (!tables().draw) return;
  for (int s = 1; s <= tables().count; ++s) string_draw_one(s);
}

void string_reset() {
  if (par_write_refused(__func__)) return;
  StringTables& t = tables();
  t.count = 0;
  // The negative sign must be removed with string_fix_tolerance before segments are entered:
  // against a negative limit string_segment_is_straight is never true.
  t.stol = -kStringToleranceStart;
  t.range[1] = 1;
  t.range[2] = 0;
  t.changed = -1;
  solve_invalidate();
}

// Lowering the count is enough, because the next string_create takes the same row and works out
// its first node from the string before, so the dropped nodes are written over. With no strings
// the count stays 0.
void string_drop_last() {
  if (par_write_refused(__func__)) return;
  tables().count = std::max(tables().count - 1, 0);
}

int string_get_changed() { return tables().changed; }
void string_set_changed(int value) {
  if (par_write_refused(__func__)) return;
  tables().changed = value;
}
int string_max_strings() { return kStringMaxStrings; }
int string_max_nodes() { return kStringMaxNodes; }

// Walks the strings in order, with first as the node where the next one must begin, and stops at
// the first broken rule. Three segments from node 1 need 4 nodes, so the following string must
// start at 5; a string without segments must have no nodes.
void string_tables_check(TableCheck& c) {
  const StringTables& t = tables();
  if (!c.rule(table_count_fits(t.count, kStringMaxStrings), "count", t.count, "within the table")) return;
  int first = 1;
  for (int s = 1; s <= t.count; ++s) {
    const int segments = t.segment_count[s];
    if (!c.rule(t.node_first[s] == first && segments >= 0 && t.node_count[s] == segments + (segments > 0 ? 1 : 0) &&
                    first + t.node_count[s] - 1 <= kStringMaxNodes,
                "node_first", s, "its nodes after the string before, one more than its segments"))
      return;
    // Reading node n + 1 stays inside the table because the rule above has already confirmed that
    // the string's last node fits.
    for (int n = first; n < first + segments; ++n)
      if (!c.rule(table_finite(t.z[n]) && table_finite(t.z[n + 1]) && t.z[n] != t.z[n + 1] &&
                      table_finite(t.z2[n]) && table_finite(t.z3[n]) && std::isfinite(t.tolerance[n]),
                  "z", n, "a segment of finite nodes apart, its middle point and arc finite"))
        return;
    first += t.node_count[s];
  }
}
