// The doublet table: entry, checks, resets, counts, series, drawing and
// layout records.
#include "doublets/doublets.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "aquifer/aquifer.h"
#include "bridge/gui.h"
#include "command/fortran_format.h"
#include "command/messages.h"
#include "command/parallel.h"
#include "command/table_check.h"
#include "command/units.h"
#include "doublets/doublet_equations.h"
#include "draw/plot_device.h"
#include "framework/numeric_messages.h"
#include "numeric/numeric.h"
#include "positions/model_origin.h"
#include "solve/solve.h"

namespace {

constexpr int kCap = kDoubletCapacity;

struct DoubletTable {
  int count = 0;
  int count_by_layer[kDoubletLayers + 1] = {};

  // Per doublet, entries 1..count (entry 0 unused): the doublet as the
  // file keeps it (its series P, the jump mu(X) as a power series; Q, the
  // polynomial part of the line integral of mu; FAR, its far-field
  // coefficients Z^-1 .. Z^-200), and whether any coefficient is nonzero
  // (the sums skip it while none is).
  DoubletRecord rec[kCap + 1];
  bool has_strength[kCap + 1];
  // The field functions' copy of each doublet's end points, layer and
  // order (geometry_from).
  DoubletGeometry geometry[kCap + 1];
  // Entered by hand (the ELEM step), not made along the zone sides: the
  // zone doublets made anew keep or name these.
  bool by_hand[kCap + 1];

  // Settings of the doublet functions.
  double tolerance = 1.0e-6;
  double far_distance = 1.5;
  int far_terms = kDoubletFarTerms;
  int min_terms = 5;
  double spare = 0.0;

  int changed = 0;
  int changed_count = 0;
  // Times the table was emptied: doublets leave it only that way.
  long clears = 0;
  // The highest slot written since the table was last emptied: the slots
  // above it are as emptying leaves them, and the next emptying clears
  // 1..written alone.  The whole table at first, whose records are not
  // yet in that state.
  int written = kCap;

  // The last out-of-range (order, overspecification) request reported by
  // doublet_add_element: a zone rebuild asks with the same pair for every
  // side, and one message says it all.
  int reported_order = 0;
  int reported_overspec = 0;
};

DoubletTable g_db{};

bool finite(PointDp z) { return std::isfinite(z.real()) && std::isfinite(z.imag()); }

DoubletGeometry geometry_from(const DoubletRecord& r) {
  DoubletGeometry g;
  g.x1 = r.z1.real();
  g.y1 = r.z1.imag();
  g.x2 = r.z2.real();
  g.y2 = r.z2.imag();
  g.dx = g.x2 - g.x1;
  g.dy = g.y2 - g.y1;
  g.inverse_d2 = 1.0 / (g.dx * g.dx + g.dy * g.dy);
  g.layer = r.layer;
  g.order = r.order;
  return g;
}

bool same_geometry(const DoubletGeometry& a, const DoubletGeometry& b) {
  return a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2 && a.y2 == b.y2 && a.dx == b.dx && a.dy == b.dy &&
         a.inverse_d2 == b.inverse_d2 && a.layer == b.layer && a.order == b.order;
}

// Equal as printed to 16 digits.  Values that differ by more than a few
// units in the 15th digit cannot print the same, and are told apart
// without formatting them: a zone rebuild compares every new side with
// every stored doublet.
bool same_value(double a, double b) {
  const double scale = std::max(std::abs(a), std::abs(b));
  if (std::abs(a - b) > 1.0e-13 * scale) return false;
  return gui_doubles_equal16(a, b);
}

bool same_point(PointDp p, PointDp q) { return same_value(p.real(), q.real()) && same_value(p.imag(), q.imag()); }

void zero_series(int n) {
  std::fill(g_db.rec[n].coef, g_db.rec[n].coef + kDoubletMaxOrder, 0.0);
  std::fill(g_db.rec[n].series_p, g_db.rec[n].series_p + kDoubletMaxOrder, 0.0);
  std::fill(g_db.rec[n].series_q, g_db.rec[n].series_q + kDoubletMaxOrder, 0.0);
  std::fill(g_db.rec[n].series_far, g_db.rec[n].series_far + kDoubletFarTerms, 0.0);
  g_db.has_strength[n] = false;
}

void clear_slot(int n) {
  g_db.rec[n].ncp = 2;
  g_db.by_hand[n] = false;
  zero_series(n);
}

// Slot n is about to be written.
void touch(int n) { g_db.written = std::max(g_db.written, n); }

void clear_table() {
  ++g_db.clears;
  g_db.count = 0;
  std::fill(g_db.count_by_layer, g_db.count_by_layer + kDoubletLayers + 1, 0);
  for (int n = 1; n <= g_db.written; ++n) clear_slot(n);
  g_db.written = 0;
  g_db.reported_order = 0;
  g_db.reported_overspec = 0;
}

void report_full() {
  msg_text(kMsgError, "+++max.number of elements, " + fmt_i(kCap, 6) + " exceeded+++");
}

// The checks every entry passes: room in the table, a layer of the table,
// two distinct finite end points.
bool entry_acceptable(PointDp start, PointDp end, int layer) {
  if (g_db.count >= kCap) {
    report_full();
    return false;
  }
  if (layer < 1 || layer > kDoubletLayers || !finite(start) || !finite(end) || same_point(start, end)) {
    msg_text(kMsgError, "+++ILLEGAL OR MISSING PARAMETERS IN DOUBLET+++");
    return false;
  }
  return true;
}

int append(PointDp start, PointDp end, int layer, int order, int overspec, int ncp) {
  const int n = ++g_db.count;
  touch(n);
  g_db.by_hand[n] = false;
  g_db.rec[n].z1 = start;
  g_db.rec[n].z2 = end;
  g_db.rec[n].length = std::abs(end - start);
  g_db.rec[n].layer = layer;
  g_db.rec[n].order = order;
  g_db.rec[n].overspec = overspec;
  g_db.rec[n].ncp = ncp;
  g_db.geometry[n] = geometry_from(g_db.rec[n]);
  // Its control points and side properties at once: a check before the
  // next solve reads them (zero properties have no head).
  doublet_prepare_one(n);
  return n;
}

}  // namespace

// ---------------------------------------------------------------------------
// Range checks shared with the command module
// ---------------------------------------------------------------------------

int doublet_clamp_order(int order) {
  if (order >= 1 && order <= kDoubletMaxOrder) return order;
  const int clamped = std::clamp(order, 1, kDoubletMaxOrder);
  msg_text(kMsgError, "+++ORDER OF DOUBLETS MUST BE 1 TO " + fmt_i(kDoubletMaxOrder, 2) + "; IT IS SET TO " +
                          fmt_i(clamped, 2) + "+++");
  return clamped;
}

int doublet_clamp_overspec(int overspec) {
  if (overspec >= 1 && overspec <= kDoubletMaxOverspec) return overspec;
  const int clamped = std::clamp(overspec, 1, kDoubletMaxOverspec);
  msg_text(kMsgError, "+++OVERSPECIFICATION OF DOUBLETS MUST BE 1 TO " + fmt_i(kDoubletMaxOverspec, 2) +
                          "; IT IS SET TO " + fmt_i(clamped, 2) + "+++");
  return clamped;
}

// ---------------------------------------------------------------------------
// Entry
// ---------------------------------------------------------------------------

namespace {

// An order or overspecification out of range is clamped; the message is
// written once for each distinct request until the table is emptied.
bool clamp_request(int a, int b, int& order, int& overspec) {
  const bool in_range = a >= 1 && a <= kDoubletMaxOrder && b >= 1 && b <= kDoubletMaxOverspec;
  if (in_range) {
    order = a;
    overspec = b;
  } else if (a == g_db.reported_order && b == g_db.reported_overspec) {
    order = std::clamp(a, 1, kDoubletMaxOrder);
    overspec = std::clamp(b, 1, kDoubletMaxOverspec);
  } else {
    order = doublet_clamp_order(a);
    overspec = doublet_clamp_overspec(b);
    g_db.reported_order = a;
    g_db.reported_overspec = b;
  }
  return in_range;
}

}  // namespace

bool doublet_add_element(PointDp start, PointDp end, int layer, int a, int b, int ab) {
  if (par_write_refused(__func__)) return false;
  if (!entry_acceptable(start, end, layer)) return false;
  if (doublet_is_duplicate(layer, start, end)) return false;
  int order = 0, overspec = 0;
  const bool in_range = clamp_request(a, b, order, overspec);
  // The control points follow the clamped values; a count the storage
  // cannot hold is taken as order x overspecification.
  const int ncp = in_range && ab >= 1 && ab <= kDoubletMaxControlPoints ? ab : order * overspec;
  const int n = append(start, end, layer, order, overspec, ncp);
  doublet_zero_element(n);
  g_db.changed = -1;
  solve_mark_changed();
  return true;
}

bool doublet_fe_add(int layer, PointDp start, PointDp end, int order, int overspec) {
  if (par_write_refused(__func__)) return false;
  if (!entry_acceptable(start, end, layer)) return false;
  int a = 0, b = 0;
  clamp_request(order, overspec, a, b);
  append(start, end, layer, a, b, a * b);
  return true;
}

bool doublet_fe_get(int n, int& layer, PointDp& start, PointDp& end, int& order, int& overspec) {
  if (n < 1 || n > g_db.count) return false;
  layer = g_db.rec[n].layer;
  start = g_db.rec[n].z1;
  end = g_db.rec[n].z2;
  order = g_db.rec[n].order;
  overspec = g_db.rec[n].overspec;
  return true;
}

int doublet_count_get() { return g_db.count; }
void doublet_set_by_hand(int n) {
  if (par_write_refused(__func__)) return;
  if (n >= 1 && n <= g_db.count) g_db.by_hand[n] = true;
}

bool doublet_by_hand(int n) { return n >= 1 && n <= g_db.count && g_db.by_hand[n]; }

long doublet_table_clears() { return g_db.clears; }
int doublet_count() { return g_db.count; }

int doublet_changed_get() { return g_db.changed; }
void doublet_changed_set(bool changed) {
  if (par_write_refused(__func__)) return;
  g_db.changed = changed ? -1 : 0;
  g_db.changed_count = g_db.count;
}
int doublet_changed_count() { return g_db.changed_count; }

bool doublet_is_duplicate(int layer, PointDp p, PointDp q) {
  for (int n = 1; n <= g_db.count; ++n) {
    // A zone of one polygon in two layers has a doublet on each side in
    // each layer.
    if (g_db.rec[n].layer != layer) continue;
    if (same_point(p, g_db.rec[n].z1) && same_point(q, g_db.rec[n].z2)) return true;
    if (same_point(p, g_db.rec[n].z2) && same_point(q, g_db.rec[n].z1)) return true;
  }
  return false;
}

// ---------------------------------------------------------------------------
// Resets and counts
// ---------------------------------------------------------------------------

void doublet_reset() {
  if (par_write_refused(__func__)) return;
  g_db.tolerance = 1.0e-8;
  g_db.far_distance = 2.0;
  g_db.spare = 1.0e-5;
  g_db.far_terms = kDoubletFarTerms;
  clear_table();
  g_db.changed = -1;
  solve_invalidate();
}

DoubletFunctionSettings doublet_function_settings_get() {
  return {g_db.tolerance, g_db.far_distance, g_db.far_terms, g_db.min_terms, g_db.spare};
}

void doublet_function_settings_put(const DoubletFunctionSettings& settings) {
  if (par_write_refused(__func__)) return;
  g_db.tolerance = settings.tolerance;
  g_db.far_distance = settings.far_distance;
  g_db.far_terms = settings.far_terms;
  g_db.min_terms = settings.min_terms;
  g_db.spare = settings.spare;
  solve_invalidate();
}

void doublet_clear() {
  if (par_write_refused(__func__)) return;
  clear_table();
}

void doublet_count_by_layer() {
  if (par_write_refused(__func__)) return;
  std::fill(g_db.count_by_layer, g_db.count_by_layer + kDoubletLayers + 1, 0);
  const int layers = std::min(aquifer_layer_count(), kDoubletLayers);
  for (int n = 1; n <= g_db.count; ++n)
    if (g_db.rec[n].layer >= 1 && g_db.rec[n].layer <= layers) ++g_db.count_by_layer[g_db.rec[n].layer];
}

int doublet_count_in_layer(int layer) {
  if (layer < 1 || layer > kDoubletLayers) return 0;
  return g_db.count_by_layer[layer];
}

void doublet_zero_element(int n) {
  if (par_write_refused(__func__)) return;
  if (n >= 1 && n <= kCap) zero_series(n);
}

void doublet_zero_strengths() {
  if (par_write_refused(__func__)) return;
  for (int n = 1; n <= g_db.count; ++n) zero_series(n);
}

int doublet_max_elements() { return kDoubletCapacity; }

// ---------------------------------------------------------------------------
// Series
// ---------------------------------------------------------------------------

namespace {

// Far-field terms `first` to 200 of doublet n from its coefficients (the
// Chebyshev table rows of its order built).
void far_series_from(int n, int first) {
  const int m = g_db.rec[n].order;
  const double* c = g_db.rec[n].coef;
  for (int k = first; k <= kDoubletFarTerms; ++k) {
    double f = 0.0;
    for (int h = 1; h <= m; ++h) f += c[h - 1] * num_cheb_far_coef(h, k);
    g_db.rec[n].series_far[k - 1] = f;
  }
}

}  // namespace

void doublet_tables_for(int n) {
  for (int c = 1; c <= g_db.rec[n].order; ++c) {
    int terms = kDoubletFarTerms;
    numeric_report_cheb_tables(num_cheb_tables(c, terms));
  }
}

// mu(X) = sum_c c_c T(c-1)(X) with T(c-1)(X) = sum_k a(c,k) X^(k-1), so
// P(k) = sum_c c_c a(c,k); the line integral of mu is P(Z) log((Z-1)/(Z+1))
// + Q(Z) near the element and sum_k FAR(k) Z^-k far from it, both linear in
// the coefficients.
void doublet_build_series() {
  if (par_write_refused(__func__)) return;
  for (int n = 1; n <= g_db.count; ++n) {
    doublet_tables_for(n);
    const int m = g_db.rec[n].order;
    const double* c = g_db.rec[n].coef;
    for (int k = 1; k <= m; ++k) {
      double p = 0.0, q = 0.0;
      for (int h = k; h <= m; ++h) {
        p += c[h - 1] * num_cheb_power_coef(h, k);
        q += c[h - 1] * num_cheb_poly_part_coef(h, k);
      }
      g_db.rec[n].series_p[k - 1] = p;
      g_db.rec[n].series_q[k - 1] = k < m ? q : 0.0;
    }
    far_series_from(n, 1);
    g_db.has_strength[n] = std::any_of(c, c + m, [](double v) { return v != 0.0; });
  }
}

void doublet_far_series_complete(int n, int kept) {
  if (par_write_refused(__func__)) return;
  if (n < 1 || n > g_db.count || kept >= kDoubletFarTerms) return;
  doublet_tables_for(n);
  far_series_from(n, std::max(kept, 0) + 1);
}

const double* doublet_series_p(int n) { return g_db.rec[n].series_p; }
const double* doublet_series_q(int n) { return g_db.rec[n].series_q; }
const double* doublet_series_far(int n) { return g_db.rec[n].series_far; }
bool doublet_has_strength(int n) { return g_db.has_strength[n]; }

// ---------------------------------------------------------------------------
// Access
// ---------------------------------------------------------------------------

const DoubletGeometry* doublet_geometry_table() { return g_db.geometry; }
PointDp doublet_z1(int n) { return g_db.rec[n].z1; }
PointDp doublet_z2(int n) { return g_db.rec[n].z2; }
double doublet_length(int n) { return g_db.rec[n].length; }
int doublet_order(int n) { return g_db.rec[n].order; }
int doublet_overspec(int n) { return g_db.rec[n].overspec; }
int doublet_ncp(int n) { return g_db.rec[n].ncp; }
int doublet_layer(int n) { return g_db.rec[n].layer; }
double doublet_coef(int n, int h) { return g_db.rec[n].coef[h - 1]; }
void doublet_coef_set(int n, int h, double value) {
  if (par_write_refused(__func__)) return;
  touch(n);
  g_db.rec[n].coef[h - 1] = value;
}
PointDp doublet_control_point(int n, int j) { return g_db.rec[n].control[j - 1]; }
void doublet_control_point_set(int n, int j, PointDp z) {
  if (par_write_refused(__func__)) return;
  touch(n);
  g_db.rec[n].control[j - 1] = z;
}
const DoubletSideProps& doublet_side_props(int n) { return g_db.rec[n].side; }
void doublet_side_props_set(int n, const DoubletSideProps& props) {
  if (par_write_refused(__func__)) return;
  touch(n);
  g_db.rec[n].side = props;
}

// ---------------------------------------------------------------------------
// Settings
// ---------------------------------------------------------------------------

namespace {
// The settings below shape every doublet's functions: a value other than
// the one held changes the model.
template <typename T>
void change_setting(T& setting, T value) {
  if (setting != value) solve_mark_changed();
  setting = value;
}
}  // namespace

double doublet_tolerance() { return g_db.tolerance; }
bool doublet_tolerance_set(double tolerance) {
  if (par_write_refused(__func__)) return false;
  // The end-point guard moves the logarithm off an end point by 4 TOLE; at
  // zero or below the logarithm of zero would be taken there.
  if (!(tolerance > 0.0)) return false;
  change_setting(g_db.tolerance, tolerance);
  return true;
}

double doublet_far_distance() { return g_db.far_distance; }
bool doublet_far_distance_set(double distance) {
  if (par_write_refused(__func__)) return false;
  // The far-field series in 1/Z converges only outside the unit circle.
  if (!(distance > 1.0)) return false;
  change_setting(g_db.far_distance, distance);
  return true;
}

namespace {
bool set_terms(int& setting, int terms, const char* what) {
  if (terms < 0) return false;
  if (terms > kDoubletFarTerms) {
    msg_text(kMsgError, std::string("+++") + what + " LIMITED TO " + fmt_i(kDoubletFarTerms, 4) + "+++");
    terms = kDoubletFarTerms;
  }
  change_setting(setting, terms);
  return true;
}
}  // namespace

int doublet_far_term_count() { return g_db.far_terms; }
bool doublet_far_term_count_set(int terms) {
  if (par_write_refused(__func__)) return false;
  return set_terms(g_db.far_terms, terms, "NUMBER OF TERMS IN FAR-FIELD EXPANSION");
}
int doublet_min_terms() { return g_db.min_terms; }
bool doublet_min_terms_set(int terms) {
  if (par_write_refused(__func__)) return false;
  return set_terms(g_db.min_terms, terms, "MINIMUM NUMBER OF TERMS IN FAR-FIELD EXPANSION");
}
double doublet_spare_setting() { return g_db.spare; }

// ---------------------------------------------------------------------------
// Drawing and layout records
// ---------------------------------------------------------------------------

namespace {
PointSp to_sp(PointDp z) { return PointSp(static_cast<float>(z.real()), static_cast<float>(z.imag())); }
std::string point_record(PointDp point) {
  const PointDp z = position_out(point);
  return fmt_e(z.real(), 23, 15, 1) + fmt_e(z.imag(), 23, 15, 1);
}
}  // namespace

void doublet_draw(int layer) {
  for (int n = 1; n <= g_db.count; ++n) {
    if (g_db.rec[n].layer != layer) continue;
    plot_move_draw(to_sp(g_db.rec[n].z1), 0);
    plot_move_draw(to_sp(g_db.rec[n].z2), 1);
  }
}

void doublet_layout_records(int layer, int unit) {
  for (int n = 1; n <= g_db.count; ++n) {
    if (g_db.rec[n].layer != layer) continue;
    unit_write_text(unit, "\"doublet\" \"\" " + fmt_i(-2, 8));
    unit_write_text(unit, point_record(g_db.rec[n].z1));
    unit_write_text(unit, point_record(g_db.rec[n].z2));
  }
}

void doublet_record_get(int n, DoubletRecord& r) { r = g_db.rec[n]; }

// Added for the solution file, which brings back the table with its
// solved coefficients and series.
void doublet_restore_begin() {
  if (par_write_refused(__func__)) return;
  clear_table();
}

bool doublet_restore_record(const DoubletRecord& r) {
  if (par_write_refused(__func__)) return false;
  if (g_db.count >= kCap || r.order < 1 || r.order > kDoubletMaxOrder || r.overspec < 1 ||
      r.overspec > kDoubletMaxOverspec || r.ncp < 1 || r.ncp > kDoubletMaxControlPoints || r.layer < 1 ||
      r.layer > kDoubletLayers || !finite(r.z1) || !finite(r.z2) || r.z1 == r.z2 ||
      !std::all_of(r.control, r.control + r.ncp, [](PointDp z) { return finite(z); }))
    return false;
  const DoubletSideProps& p = r.side;
  for (double v : {p.k_plus, p.h_plus, p.b_plus, p.k_minus, p.h_minus, p.b_minus, p.c_plus, p.dc})
    if (!std::isfinite(v)) return false;
  const int n = ++g_db.count;
  touch(n);
  g_db.rec[n] = r;
  // The length follows from the end points, as at entry: the file's copy
  // is not trusted.
  g_db.rec[n].length = std::abs(r.z2 - r.z1);
  g_db.geometry[n] = geometry_from(g_db.rec[n]);
  g_db.has_strength[n] = std::any_of(r.coef, r.coef + r.order, [](double v) { return v != 0.0; });
  return true;
}

void doublet_spare_setting_set(double value) {
  if (par_write_refused(__func__)) return;
  g_db.spare = value;
}

void doublet_tables_check(TableCheck& c) {
  if (!c.rule(table_count_fits(g_db.count, kCap), "count", g_db.count, "within the table") ||
      !c.rule(g_db.tolerance > 0.0 && g_db.far_distance > 1.0, "tolerance", 0,
              "a positive end-point tolerance, a far distance beyond the unit circle") ||
      !c.rule(g_db.far_terms >= 0 && g_db.far_terms <= kDoubletFarTerms && g_db.min_terms >= 0 &&
                  g_db.min_terms <= kDoubletFarTerms,
              "far_terms", 0, "term counts 0..200"))
    return;
  for (int n = 1; n <= g_db.count; ++n) {
    const DoubletRecord& r = g_db.rec[n];
    const DoubletSideProps& p = r.side;
    if (!c.rule(r.layer >= 1 && r.layer <= kDoubletLayers, "layer", n, "a layer of the table") ||
        !c.rule(r.order >= 1 && r.order <= kDoubletMaxOrder && r.overspec >= 1 && r.overspec <= kDoubletMaxOverspec,
                "order", n, "an order 1..6 and an overspecification 1..4") ||
        !c.rule(r.ncp >= 1 && r.ncp <= kDoubletMaxControlPoints, "ncp", n, "1..24 control points") ||
        !c.rule(finite(r.z1) && finite(r.z2) && r.z1 != r.z2 && r.length == std::abs(r.z2 - r.z1), "z1", n,
                "finite end points apart, the length theirs") ||
        !c.rule(same_geometry(g_db.geometry[n], geometry_from(r)), "geometry", n,
                "the field functions' geometry that of the end points, layer and order") ||
        !c.rule(std::all_of(r.control, r.control + r.ncp, [](PointDp z) { return finite(z); }), "control", n, "finite control points") ||
        !c.rule(table_finite(p.k_plus) && table_finite(p.h_plus) && table_finite(p.b_plus) &&
                    table_finite(p.k_minus) && table_finite(p.h_minus) && table_finite(p.b_minus) &&
                    table_finite(p.c_plus) && table_finite(p.dc),
                "side", n, "finite side properties"))
      return;
    const auto all_finite = [](const double* v, int count) {
      return std::all_of(v, v + count, [](double x) { return std::isfinite(x); });
    };
    if (!c.rule(all_finite(r.coef, kDoubletMaxOrder) && all_finite(r.series_p, kDoubletMaxOrder) &&
                    all_finite(r.series_q, kDoubletMaxOrder) && all_finite(r.series_far, kDoubletFarTerms),
                "coef", n, "finite coefficients and series") ||
        !c.rule(g_db.has_strength[n] == std::any_of(r.coef, r.coef + r.order, [](double v) { return v != 0.0; }),
                "has_strength", n, "whether a coefficient is not zero"))
      return;
  }
}
