// The solution-file sections of the Bessel wells and the well-area
// elements, the (empty) Bessel-well layout section, and the rules of both
// tables, which a section read must meet.
//
// Both sections read into a copy of their tables and take it over only
// when every count and index of the section has been checked: a refused
// section leaves the tables as they were.
#include <cstdint>
#include <memory>
#include <string>

#include "aquifer/polygons.h"
#include "command/fortran_format.h"
#include "command/messages.h"
#include "command/table_check.h"
#include "framework/section_io.h"
#include "numeric/numeric.h"
#include "warel/bessel_table.h"
#include "warel/bessel_wells.h"
#include "warel/warel.h"
#include "warel/warel_tables.h"

namespace {

// A true value goes out as -1, all bits set, and a false one as 0. When reading, just the lowest
// bit counts, so 1 and -1 both give true while 2 gives false. The flag itself is untouched when
// writing.
void i4_bool(SectionStream& s, const char* name, bool& v) {
  int32_t w = v ? -1 : 0;
  s.i4(name, w);
  if (s.reading()) v = (w & 1) != 0;
}

// ---------------------------------------------------------------------------
// Bessel wells.
// ---------------------------------------------------------------------------

bool bessel_counts(SectionStream& s, BesselTablesState& b) {
  // This step must run before bessel_io, which takes its loop lengths and its element positions
  // from what is set here. The same calls serve both directions: when writing, the locals carry
  // the table's counts out, and when reading, the stream replaces their values.
  int32_t ne = b.count;
  s.i4("ne", ne);
  // The count sizes the reads and indexes the wells below, so it is checked before anything else
  // is read. A table that is exactly full passes, and a negative count gets the same message as
  // one that is too large.
  if (s.reading() && s.ok() && (ne < 0 || ne > kBesselMaxWells)) {
    msg_put(1, "+++NUMBER OF BESSEL-WELL ELEMENTS READ FROM RESTART FILE IS " + fmt_i(ne, 4));
    msg_put(2, "AND EXCEEDS MAXIMUM ALLOWABLE NUMBER (" + fmt_i(kBesselMaxWells, 4) + "); I/O ABORTED+++");
    msg_write(kMsgError, 2);
    s.error = kIoRefused;
    return false;
  }
  // After a failed transfer the value in the local means nothing, so it must not reach the table.
  if (!s.ok()) return false;
  b.count = ne;
  // Wells count from 1. Entry 0 stays zero and lets `worst` start at an index that is no well,
  // which the test after the loop recognises by `worst > 0`.
  int32_t sides[kBesselMaxWells + 1] = {};
  for (int t = 1; t <= ne; ++t) sides[t] = b.well[t].corners;
  s.i4s("sides", sides + 1, ne);
  if (!s.ok()) return false;
  // The total in 64 bits: each count is checked only after the loop.
  int worst = 0;
  int64_t total = 0;
  for (int t = 1; t <= ne; ++t) {
    if (sides[t] > sides[worst] || sides[t] < 0) worst = t;
    total += sides[t] > 0 ? sides[t] : 0;
  }
  if (s.reading() && worst > 0 && (sides[worst] > kBesselMaxCorners || sides[worst] < 0)) {
    msg_text(kMsgError, "+++ELEMENT " + fmt_i(worst, 4) + " HAS " + fmt_i(sides[worst], 4) +
                            " SIDES, WHICH EXCEEDS THE MAXIMUM OF " + fmt_i(kBesselMaxCorners, 4));
    s.error = kIoRefused;
    return false;
  }
  // Wells that are each within their own limit can still overfill the shared pool: 64 wells of 100
  // corners would need 6400 elements where there is room for 2000.
  if (s.reading() && total > kBesselMaxElements) {
    section_inconsistent(s, "BESSEL-WELL");
    return false;
  }
  // The section holds no element positions; they are rebuilt as a running sum. Corner counts of 4,
  // 0 and 3 give first elements 0, 4 and 4 and a total of 7. This runs when writing as well, so
  // the elements must lie packed in well order.
  int first = 0;
  for (int t = 1; t <= ne; ++t) {
    b.well[t].corners = sides[t];
    b.well[t].first_element = first;
    first += sides[t];
  }
  b.element_total = first;
  return true;
}

// The order of these calls is the layout of the section, for writing and reading alike. Moving,
// adding or resizing one changes what earlier files mean. Nothing is returned on failure, so a
// reader must look at the stream's state afterwards.
void bessel_io(SectionStream& s, BesselTablesState& b) {
  const int ne = b.count;
  // The value travels as the real part of a complex number with a zero imaginary part; whatever
  // imaginary part is read is dropped.
  PointDp parameter(b.omega_input, 0.0);
  s.dpt("parameter", parameter);
  b.omega_input = parameter.real();
  for (int t = 1; t <= ne; ++t) s.r8("well.omega", b.well[t].omega);
  for (int t = 1; t <= ne; ++t) {
    BesselWell& w = b.well[t];
    BesselElement* el = b.element + w.first_element;
    const int n = w.corners;
    for (int k = 0; k < 4; ++k) s.i4("label", w.label[k]);
    // Each quantity is moved for all sides of the well before the next one starts, so these loops
    // cannot be merged into one without changing the record order.
    for (int k = 0; k < n; ++k) s.r8("from", el[k].from);
    for (int k = 0; k < n; ++k) s.dpt("eps", el[k].eps);
    for (int k = 0; k < n; ++k) s.r8("to", el[k].to);
    // A well with sides has one more corner point than sides, so 4 sides move 5 points. A well
    // without sides moves none, not a single one.
    s.dpts("corner", w.corner, n > 0 ? n + 1 : 0);
    for (int k = 0; k < n; ++k) s.dpt("start", el[k].start);
    for (int k = 0; k < n; ++k) s.dpt("end", el[k].end);
    for (int k = 0; k < n; ++k) s.r8("length", el[k].length);
    for (int k = 0; k < n; ++k) s.r8("offset", el[k].offset);
    for (int k = 0; k < n; ++k) s.r8("shift", el[k].shift);
    for (int k = 0; k < n; ++k) s.l4("active", el[k].active);
  }
  for (int t = 1; t <= ne; ++t) s.r8("well.strength", b.well[t].strength);
  s.r8("tolerance", b.tolerance);
  BesselTables& tb = b.tables;
  for (auto [name, v] : {named("i0", tb.i0), named("i1", tb.i1), named("k0_base", tb.k0_base),
                         named("k1_base", tb.k1_base), named("k0_work", tb.k0_work), named("k1_work", tb.k1_work)})
    s.r8s(name, v, kBesselPolyLen);
  // The length has its place in the section, but the value read sizes nothing: the arrays above
  // move kBesselPolyLen values regardless. The powers pass through 32-bit locals and are copied
  // back in both directions.
  int32_t len = kBesselPolyLen, m = b.shape.m, n = b.shape.n;
  s.i4("len", len);
  s.i4("shape.m", m);
  s.i4("shape.n", n);
  b.shape.m = m;
  b.shape.n = n;
  s.r8("shape.cutoff", b.shape.cutoff);
  s.r8("shape.a", b.shape.a);
  s.r8("shape.b", b.shape.b);
  s.r8("shape.shift", b.shape.shift);
  s.r8s("dilog_inverse_squares", b.dilog_inverse_squares, kBesselDilogTable);
  for (int t = 1; t <= ne; ++t) {
    BesselElement* el = b.element + b.well[t].first_element;
    const int sides = b.well[t].corners;
    for (int k = 0; k < sides; ++k) s.r8("stream", el[k].stream);
    for (int k = 0; k < sides; ++k) {
      s.dpts("series_u", el[k].series_u, kBesselSeries);
      s.dpts("series_v", el[k].series_v, kBesselSeries);
      // This series is one term shorter than its neighbours.
      s.dpts("series_d", el[k].series_d, kBesselSeries - 1);
      s.dpts("far", el[k].far, kBesselSeries);
    }
  }
  s.r8("far_radius", b.far_radius);
  s.i4("far_terms", b.far_terms);
  s.i4("corner_terms", b.corner_terms);
  s.r8("singular_radius", b.singular_radius);
  s.l4("draw_circles", b.draw_circles);
  s.l4("approx_only", b.approx_only);
  // A second pass over the wells: the corner series come after the settings in the section, not
  // with the other series of the same elements.
  for (int t = 1; t <= ne; ++t) {
    BesselElement* el = b.element + b.well[t].first_element;
    const int sides = b.well[t].corners;
    for (int k = 0; k < sides; ++k) {
      s.dpts("corner_a", el[k].corner_a, kBesselSeries);
      s.dpts("corner_b", el[k].corner_b, kBesselSeries);
    }
    for (int k = 0; k < sides; ++k) s.dpt("side_log", el[k].side_log);
  }
  for (int t = 1; t <= ne; ++t) {
    BesselWell& w = b.well[t];
    s.dpt("position", w.position);
    // Discharge and radius are moved in single precision, unlike the strength and omega of the
    // same well.
    s.r4("q", w.q);
    s.r4("radius", w.radius);
    s.r8("end_stream", w.end_stream);
    // This flag goes through i4_bool as an integer, while the other flags of the section are moved
    // with l4.
    i4_bool(s, "new_boundary", w.new_boundary);
  }
  s.i4("term_factor", b.term_factor);
  s.r8("term_distance", b.term_distance);
  for (int t = 1; t <= ne; ++t) {
    BesselElement* el = b.element + b.well[t].first_element;
    const int sides = b.well[t].corners;
    // The coefficient index runs outermost: with 3 sides, coefficient 0 of sides 0, 1 and 2 comes
    // first, then coefficient 1 of the same sides.
    for (int c = 0; c < 8; ++c)
      for (int k = 0; k < sides; ++k) s.dpt("coef", el[k].coef[c]);
  }
  // Within a layer, the sides of all wells precede the flags of all wells, so the two inner loops
  // have to stay separate.
  for (int l = 1; l <= kBesselLayers; ++l) {
    for (int t = 1; t <= ne; ++t) s.i4("well.side", b.well[t].side[l]);
    for (int t = 1; t <= ne; ++t) s.l4("well.in_layer", b.well[t].in_layer[l]);
  }
  for (int l = 1; l <= kBesselLayers; ++l) s.i4s("side_count", &b.side_count[l][1], 2);
  for (int t = 1; t <= ne; ++t) s.l4("well.center_inside", b.well[t].center_inside);
}

// What the evaluations index by the values read: checked before use (the
// rules of bessel_table.h).
bool bessel_consistent(const BesselTablesState& b, TableCheck& c) {
  // The rules are joined so that the first failure ends the check. The counts come first because
  // the loop below runs up to `count`.
  if (!c.rule(table_count_fits(b.count, kBesselMaxWells), "count", b.count, "within the table") ||
      !c.rule(table_count_fits(b.element_total, kBesselMaxElements), "element_total", b.element_total,
              "within the element pool") ||
      !c.rule(b.far_terms >= 1 && b.far_terms <= kBesselFarMax && b.corner_terms >= 1 &&
                  b.corner_terms <= kBesselSeries && b.term_factor >= 1 && b.term_factor <= kBesselDilogTable,
              "far_terms", 0, "term counts within the series") ||
      !c.rule(bessel_shape_valid(b.shape.cutoff, b.shape.m, b.shape.n), "shape", 0, "a valid cut-off and powers"))
    return false;
  for (int t = 1; t <= b.count; ++t) {
    const BesselWell& w = b.well[t];
    // A damaged number may be read without any stream error, so infinities and not-a-number values
    // are caught here before they can spread through the field sums.
    if (!c.rule(w.corners >= 0 && w.corners <= kBesselMaxCorners, "corners", t, "0..100") ||
        !c.rule(table_finite(w.position) && table_finite(w.omega) && table_finite(w.strength) &&
                    table_finite(w.q) && table_finite(w.radius),
                "well", t, "a finite position, omega, strength, discharge and radius"))
      return false;
    // The side matters just in layers where the well acts. In the other layers any stored value is
    // accepted.
    for (int l = 1; l <= kBesselLayers; ++l)
      if (!c.rule(!w.in_layer[l] || w.side[l] == 1 || w.side[l] == 2, "side", l, t, "the top or the bottom"))
        return false;
  }
  return true;
}

// ---------------------------------------------------------------------------
// Warels.
// ---------------------------------------------------------------------------

bool warel_counts_ok(SectionStream& s, int value, int maximum, const char* first, const char* second,
                     const char* third) {
  // When writing, or after a stream error, no limit is tested and the stream's state is the
  // answer, so false can come without a message from here. A value equal to the maximum passes;
  // values that are too low are left to the caller.
  if (!s.reading() || !s.ok() || value <= maximum) return s.ok();
  msg_put(1, first + fmt_i(value, 4));
  msg_put(2, second + fmt_i(maximum, 4));
  msg_put(3, third);
  msg_write(kMsgError, 3);
  s.error = kIoRefused;
  return false;
}

bool warel_io(SectionStream& s, WarelTables& t) {
  // The three counts are held in locals and enter the table together, once their upper and lower
  // limits have been checked.
  int32_t terms = t.terms, far_terms = t.far_terms, len = t.len;
  s.i4("terms", terms);
  if (!warel_counts_ok(s, terms, kWarelMaxTerms, "+++The order of the warel elements read in from file is ",
                       "   This is higher than the maximum of ", "   allowed by this version of the program+++"))
    return false;
  s.i4("far_terms", far_terms);
  if (!warel_counts_ok(s, far_terms, kWarelMaxFarTerms, "+++The number of terms in the far-field, ",
                       "   exceeds the maximum of ", "   allowed byt this version of the program+++"))
    return false;
  s.r8("overspec", t.overspec);
  s.i4("len", len);
  if (!warel_counts_ok(s, len, kWarelMax, "+++The number of WARELS read from the file, ",
                       "   is larger than the maximum of ", "   allowed by this version of the program+++"))
    return false;
  // Both orders must be at least 1, but a section with no warels at all is valid.
  if (s.reading() && (terms < 1 || far_terms < 1 || len < 0)) {
    section_inconsistent(s, "WAREL");
    return false;
  }
  t.terms = terms;
  t.far_terms = far_terms;
  t.len = len;
  const int nw = len;
  s.l4("exact", t.exact);
  // The arrays count from 1, so each transfer starts at entry 1 and moves exactly `nw` values;
  // entry 0 is not part of the section.
  s.l4s("leaky_top", t.leaky_top + 1, nw);
  s.r8("far_radius", t.far_radius);
  s.r8s("omega", t.omega + 1, nw);
  s.l4s("well_inside", t.well_inside + 1, nw);
  s.r8s("strength", t.strength + 1, nw);
  s.dpts("center", t.center + 1, nw);
  s.r8s("discharge", t.discharge + 1, nw);
  s.r8s("radius", t.radius + 1, nw);
  s.i4s("boundary", t.boundary + 1, nw);
  s.i4s("polygon", t.polygon + 1, nw);
  s.i4s("layer", t.layer + 1, nw);
  s.l4s("cut", t.cut + 1, nw);
  s.r8s("strength_2pi", t.strength_2pi + 1, nw);
  for (int j = 1; j <= nw; ++j) s.i4s("label", t.label[j], 4);
  int32_t total = t.side_total;
  s.i4("total", total);
  // The total sizes the two side arrays that follow, so it has to be checked before they are read.
  if (s.reading() && s.ok() && (total < 0 || total > kWarelMaxSides)) {
    section_inconsistent(s, "WAREL");
    return false;
  }
  t.side_total = total;
  s.dpts("side_start", t.side_start + 1, total);
  s.dpts("side_end", t.side_end + 1, total);
  s.i4s("side_count", t.side_count + 1, kWarelLayers);
  for (int l = 1; l <= kWarelLayers; ++l) {
    // All layer counts arrive in one block, but each is checked just before it sizes the read of
    // its own list. The indices inside the list are left to warel_consistent.
    if (s.reading() && s.ok() && (t.side_count[l] < 0 || t.side_count[l] > kWarelSidesPerLayer)) {
      section_inconsistent(s, "WAREL");
      return false;
    }
    s.i4s("side_list", t.side_list[l] + 1, t.side_count[l]);
  }
  for (auto [name, v] :
       {named("i0", t.tables.i0), named("i1", t.tables.i1), named("k0_base", t.tables.k0_base),
        named("k1_base", t.tables.k1_base), named("k0_work", t.tables.k0_work), named("k1_work", t.tables.k1_work)})
    s.r8s(name, v, kBesselPolyLen);
  s.r8("tolerance", t.tolerance);
  s.i4("shape.m", t.shape.m);
  s.i4("shape.n", t.shape.n);
  s.r8("shape.cutoff", t.shape.cutoff);
  s.r8("shape.a", t.shape.a);
  s.r8("shape.b", t.shape.b);
  s.r8("shape.shift", t.shape.shift);
  return s.ok();
}

// The rules of warel_tables.h.
bool warel_consistent(const WarelTables& t, TableCheck& c) {
  // warel_io has already checked these counts when a section was read. They are tested again
  // because warel_tables_check applies the same rules to the live tables, where no read came
  // before.
  if (!c.rule(table_count_fits(t.len, kWarelMax), "len", t.len, "within the table") ||
      !c.rule(t.terms >= 1 && t.terms <= kWarelMaxTerms && t.far_terms >= 1 && t.far_terms <= kWarelMaxFarTerms,
              "terms", 0, "orders within the store") ||
      !c.rule(table_count_fits(t.side_total, kWarelMaxSides), "side_total", t.side_total, "within the side table") ||
      !c.rule(bessel_shape_valid(t.shape.cutoff, t.shape.m, t.shape.n), "shape", 0, "a valid cut-off and powers"))
    return false;
  // The indices are compared with the polygon store as it stands now, so the polygons must be in
  // place before this section is read. With 11 polygons stored, a warel naming polygon 12 is
  // refused.
  const int polygons = bn_polygon_count();
  for (int j = 1; j <= t.len; ++j)
    if (!c.rule(t.boundary[j] >= 1 && t.boundary[j] <= kWarelLayers && t.layer[j] >= 1 && t.layer[j] <= kWarelLayers,
                "layer", j, "a layer and a boundary of the tables") ||
        !c.rule(t.polygon[j] <= polygons, "polygon", j, "a polygon of the store") ||
        !c.rule(table_finite(t.center[j]) && table_finite(t.omega[j]) && table_finite(t.strength[j]) &&
                    table_finite(t.strength_2pi[j]) && table_finite(t.discharge[j]) && table_finite(t.radius[j]),
                "strength", j, "a finite centre, omega, strength, discharge and radius"))
      return false;
  for (int l = 1; l <= kWarelLayers; ++l) {
    // The length of the list must be known to fit before the loop below walks it.
    if (!c.rule(table_count_fits(t.side_count[l], kWarelSidesPerLayer), "side_count", l, "within the layer's list"))
      return false;
    // Every entry must name a side from 1 to `side_total`; when that total is 0, a layer with a
    // non-empty list fails.
    for (int i = 1; i <= t.side_count[l]; ++i)
      if (!c.rule(t.side_list[l][i] >= 1 && t.side_list[l][i] <= t.side_total, "side_list", l, i,
                  "a side of the side table"))
        return false;
  }
  return true;
}

}  // namespace

void bessel_restart_io(IoMode mode, int unit, int& error) {
  SectionStream s{mode, unit, error};
  BesselTablesState& live = bessel_tables();
  // Writing works straight from the live tables and skips the rules below, which concern values
  // that were read.
  if (!s.reading()) {
    if (bessel_counts(s, live)) bessel_io(s, live);
    return;
  }
  // The copy starts from the live tables, so a field that the section does not carry keeps its
  // present value when the copy is taken over.
  auto copy = std::make_unique<BesselTablesState>(live);
  if (!bessel_counts(s, *copy)) return;
  bessel_io(s, *copy);
  // bessel_io reports nothing itself, so a read that broke off is noticed here, before half-read
  // values are judged by the rules.
  if (!s.ok()) return;
  TableCheck check;
  if (!bessel_consistent(*copy, check)) {
    section_inconsistent(s, "BESSEL-WELL");
    return;
  }
  // The wells read are the file's, not systems the front end sent.
  for (int t = 1; t <= copy->count; ++t) copy->well[t].sent = false;
  // The derivation works on the copy, so the live tables change in the single assignment that
  // follows.
  bessel_kernels_derive(*copy);
  live = *copy;
  // The element kernels sum the dilogarithm over the numeric library's
  // table, which the set-up fills and which no file holds: a model read
  // into a fresh program is evaluated only once it is filled.
  num_dilog_init();
}

// No record is moved and the error is left as it was, so the unit stays at the same place.
void bessel_layout_io(IoMode, int, int&, int) {}

void warel_restart_io(IoMode mode, int unit, int& error) {
  SectionStream s{mode, unit, error};
  WarelTables& live = warel_tables();
  if (!s.reading()) {
    // The store's records follow the table's records, and are written only if those went out
    // without an error.
    if (warel_io(s, live)) warel_store_transfer(unit, mode, error);
    return;
  }
  auto copy = std::make_unique<WarelTables>(live);
  if (!warel_io(s, *copy)) return;
  TableCheck check;
  if (!warel_consistent(*copy, check)) {
    section_inconsistent(s, "WAREL");
    return;
  }
  // The store transfer below is handed no table, so the tables just read must be live before it
  // runs.
  live = *copy;
  // The systems of the file are not recorded: they keep what it holds.
  warel_systems_forget(false);
  warel_systems_forget(true);
  warel_store_transfer(unit, mode, error);
}

// The result is dropped because the caller passes in `check` and finds the outcome there. These
// are the same rules that a section must meet when read, applied to the tables in use.
void bessel_tables_check(TableCheck& check) { bessel_consistent(bessel_tables_view(), check); }
void warel_tables_check(TableCheck& check) { warel_consistent(warel_tables_view(), check); }
