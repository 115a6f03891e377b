// Area-element tables: reset and clear, totals, corner ordering and the
// convexity test, storing one element, and the whole state for the
// solution file.
#include "arel/arel_tables.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "aquifer/zones.h"
#include "command/parallel.h"
#include "command/table_check.h"
#include "command/table_pages.h"
#include "numeric/numeric.h"
#include "solve/solve.h"

namespace {

// The emptied tables: no element, lists empty, control heads 0, labels
// blank (the settings are not touched).
void empty(ArelTables& t) {
  // Emptying works through the counts: the old list entries and element columns stay in memory,
  // but nothing reaches them once count and the list lengths are 0. The lengths must therefore be
  // cleared together with count.
  t.leaky_up = false;
  t.top = true;
  t.count = 0;
  for (auto& kind : t.len)
    for (auto& layer : kind)
      for (int32_t& n : layer) n = 0;
  for (int32_t& n : t.leaky_len) n = 0;
  t.use_solved_head = false;
  for (auto& column : t.ctrl_head) std::fill(std::begin(column), std::end(column), 0.0f);
  for (auto& label : t.label) std::memset(label, ' ', sizeof label);
  // No near list may name an element that is gone.
  for (auto& row : t.boxes.count) std::fill(std::begin(row), std::end(row), 0);
}

// The one instance, made on the heap and emptied at first use, and not freed, so that references
// handed out stay valid until the program ends. Everything in this file reads and writes the
// tables through it.
ArelTables& tables() {
  static ArelTables* t = [] {
    auto* fresh = new ArelTables();
    empty(*fresh);
    return fresh;
  }();
  return *t;
}

// The quotient a/b formed in double and rounded to single precision, as
// every quotient of the family is.
PointSp quotient(PointSp a, PointSp b) {
  const PointDp q = PointDp(a.real(), a.imag()) / PointDp(b.real(), b.imag());
  return PointSp(static_cast<float>(q.real()), static_cast<float>(q.imag()));
}

// Layers and sides count from 1, so row 0 and column 0 of the lengths hold nothing and are left
// out of the sum.
int total(const int32_t (&len)[kArelLayers + 1][3]) {
  int n = 0;
  for (int l = 1; l <= kArelLayers; ++l) n += len[l][1] + len[l][2];
  return n;
}

// A leaky element is placed by its boundary and its side is ignored; the other kinds are placed by
// side and their boundary is ignored. The layer must be in range for both, because arel_store
// keeps it for every kind.
bool place_valid(int kind, int layer, int side, int boundary) {
  if (layer < 1 || layer > kArelLayers) return false;
  if (kind == kArelLeaky) return boundary >= 1 && boundary <= kArelBoundaries;
  return kind >= kArelGiven && kind <= kArelMultiResistance && (side == 1 || side == 2);
}

}  // namespace

const ArelTables& arel_tables() { return tables(); }
ArelTables& arel_tables_mut() {
  par_assert_writable(__func__);
  return tables();
}

// Besides emptying the tables this restores the corner tolerance and the far factor. The drawing
// switches, the superblock far factor and the default thickness and porosity keep their values
// here; arel_module_reset sets those.
void arel_reset() {
  if (par_write_refused(__func__)) return;
  ArelTables& t = tables();
  empty(t);
  t.tolerance = 0.001f;
  t.far_factor = kArelFarFactorStart;
  // A new model starts without the accuracy of an earlier one.
  std::fill(std::begin(t.report_ratio), std::end(t.report_ratio), 0.0f);
  solve_invalidate();
  t.changed = true;
}

void arel_changed_set(bool changed) {
  if (par_write_refused(__func__)) return;
  tables().changed = changed;
}

bool arel_changed_get() { return tables().changed; }

void arel_module_reset() {
  if (par_write_refused(__func__)) return;
  ArelTables& t = tables();
  std::fill(std::begin(t.draw_switch), std::end(t.draw_switch), false);
  t.sbfar = kArelSbfarStart;
  // Slot 0 of the defaults is skipped, as these arrays are used from index 1.
  std::fill(std::begin(t.default_thickness) + 1, std::end(t.default_thickness), kArelDefaultThickness);
  std::fill(std::begin(t.default_porosity) + 1, std::end(t.default_porosity), kArelDefaultPorosity);
}

// Drops the elements but keeps the settings, and unlike arel_reset neither invalidates the
// solution nor sets the changed flag.
void arel_clear() {
  if (par_write_refused(__func__)) return;
  empty(tables());
}

int arel_count() { return tables().count; }
int arel_given_count() { return total(tables().len[kArelGiven]); }
int arel_resis_count() { return total(tables().len[kArelResistance]); }
int arel_mres_count() { return total(tables().len[kArelMultiResistance]); }
int arel_leaky_count() {
  int n = 0;
  for (int b = 1; b <= kArelBoundaries; ++b) n += tables().leaky_len[b];
  return n;
}
int arel_max_elements() { return kArelCapacity; }

// One equation for each element whose strength is unknown, so given elements do not count. Only
// the layers of the present aquifer take part, and a leaky boundary needs a layer on both sides:
// with 3 layers boundaries 1 and 2 count, with 1 layer none does.
int arel_equation_count() {
  const ArelTables& t = tables();
  const int layers = std::min(aquifer_layer_count(), kArelLayers);
  int n = 0;
  for (int l = 1; l <= layers; ++l)
    for (int side = 1; side <= 2; ++side) n += t.len[kArelResistance][l][side] + t.len[kArelMultiResistance][l][side];
  for (int b = 1; b <= layers - 1; ++b) n += t.leaky_len[b];
  return n;
}

// For the leaky kind the `layer` argument is the boundary number and `side` is ignored. Anything
// out of range has length 0, so a loop over the list simply does not run.
int arel_list_length(int kind, int layer, int side) {
  const ArelTables& t = tables();
  if (kind == kArelLeaky) return layer >= 1 && layer <= kArelBoundaries ? t.leaky_len[layer] : 0;
  if (kind < kArelGiven || kind > kArelMultiResistance || layer < 1 || layer > kArelLayers || side < 1 || side > 2)
    return 0;
  return t.len[kind][layer][side];
}

// Nothing is checked here: i must run from 1 to arel_list_length of the same arguments, and for
// the leaky kind `layer` is again the boundary.
int arel_list_element(int kind, int layer, int side, int i) {
  const ArelTables& t = tables();
  if (kind == kArelLeaky) return t.leaky_list[layer][i];
  return t.list[kind][layer][side][i];
}

bool arel_top_side() { return tables().top; }
void arel_top_side_set(bool top) {
  if (par_write_refused(__func__)) return;
  tables().top = top;
}
bool arel_leaky_upper() { return tables().leaky_up; }
void arel_leaky_upper_set(bool up) {
  if (par_write_refused(__func__)) return;
  tables().leaky_up = up;
}

// The reverse of arel_store, for n in 1..count, which is not checked. The corners come back in the
// stored order, which may differ from the order given, and a resistance element returns its head1
// in head2 as well.
void arel_element_entry(int n, ArelEntry& e) {
  const ArelTables& t = tables();
  e.kind = t.kind[n];
  e.layer = t.layer[n];
  // The tables keep a leaky element's boundary, or another kind's side.
  const bool leaky = t.kind[n] == kArelLeaky;
  e.side = leaky ? 1 : t.boundary[n];
  e.boundary = leaky ? t.boundary[n] : 1;
  for (int k = 0; k < 4; ++k) e.corner[k] = t.corner[k][n];
  e.control = t.geo[n].zc;
  e.strength = t.strength[n];
  e.resistance = t.resistance[n];
  e.resistance2 = t.resistance2[n];
  e.sep_head = t.sep_head[n];
  e.head1 = t.head1[n];
  e.head2 = t.head2[n];
  e.thickness = t.thickness[n];
  e.porosity = t.porosity[n];
  e.has_label = true;
  std::memcpy(e.label, t.label[n], sizeof e.label);
}

// With L the first side's length, size is L^2/(4 pi) and term1 + term2 is twice the area in local
// units, so size * (term1 + term2) is the area over 2 pi. A 2 by 1 rectangle has size 1/pi and
// terms 0 and 1, giving 1/pi = 2/(2 pi).
void arel_element_area_terms(int n, float& size, float& term1, float& term2) {
  const ArelGeometry& g = tables().geo[n];
  size = g.area_scale;
  term1 = g.trap_a;
  term2 = g.trap_b;
}

int arel_box_element_count(int box, int layer) {
  if (box < 1 || box > kArelBoxes || layer < 1 || layer > kArelLayers) return 0;
  return tables().boxes.count[box][layer];
}

void arel_quad_order(PointSp* p) {
  const PointSp c = (p[0] + p[1] + p[2] + p[3]) * 0.25f;
  // The angles the sides subtend at the corner average: about 2 pi for
  // counter-clockwise corners, -2 pi for clockwise ones.
  float sum = 0.0f;
  // The imaginary part of the logarithm is the signed angle from corner k to corner k+1 seen from
  // the average, between -pi and pi, so the four add up to the full turn.
  for (int k = 0; k < 4; ++k) sum += std::log(quotient(c - p[(k + 1) % 4], c - p[k])).imag();
  if (sum <= 1.0f) {
    // These two swaps turn the order 0,1,2,3 into 1,0,3,2, which is the same outline walked the
    // other way round.
    std::swap(p[0], p[1]);
    std::swap(p[2], p[3]);
  }
  // The longest side becomes side 1, the unit length of the local plane, so no side is longer than
  // 1 there. Side k starts at corner k, and ties go to the lower index: lengths 2, 5, 3, 5 give
  // first = 1 and the corner order 1, 2, 3, 0.
  float length[4];
  for (int k = 0; k < 4; ++k) length[k] = std::abs(p[(k + 1) % 4] - p[k]);
  int first = 3;
  if (length[0] >= length[1] && length[0] >= length[2] && length[0] >= length[3])
    first = 0;
  else if (length[1] >= length[2] && length[1] >= length[3])
    first = 1;
  else if (length[2] >= length[3])
    first = 2;
  std::rotate(p, p + first, p + 4);
}

// Expects counter-clockwise corners, as arel_quad_order leaves them. The corner after each side's
// end, taken in that side's local coordinate, may fall below the side by no more than the
// tolerance.
bool arel_quad_convex(const PointSp* z, float tolerance) {
  for (int k = 0; k < 4; ++k) {
    const PointSp local = num_line_local_c8(z[(k + 2) % 4], z[k], z[(k + 1) % 4]);
    if (local.imag() < -tolerance) return false;
  }
  return true;
}

// The longest distance is taken over all six pairs of corners, diagonals included, so the area
// test below scales with the size of the element and does not depend on its units.
bool arel_quad_proper(const PointSp* z) {
  double longest = 0.0;
  for (int a = 0; a < 4; ++a) {
    for (int b = a + 1; b < 4; ++b) {
      if (z[a] == z[b]) return false;
      longest = std::max(longest, std::abs(PointDp(z[b]) - PointDp(z[a])));
    }
  }
  // Twice the signed area by the shoelace formula; a quadrilateral folded
  // onto a line has none, and its local frame would divide by zero.
  double area2 = 0.0;
  for (int k = 0; k < 4; ++k) {
    const PointDp a(z[k]), b(z[(k + 1) % 4]);
    area2 += a.real() * b.imag() - b.real() * a.imag();
  }
  // Either direction of the corners passes, as only the magnitude counts. A square of side 10 has
  // area2 = 200 against a limit of 1e-6 * 200 = 0.0002. A NaN coordinate makes area2 NaN and is
  // refused, and so is a crossed outline whose two halves cancel.
  return std::isfinite(area2) && std::fabs(area2) > 1.0e-6 * longest * longest;
}

// Appends one element and enters it in the list of its kind and place. A full table or an invalid
// place returns false before anything is written. Of the geometry only the control point is set
// here; arel_prepare must run from this element on before its influence functions are used, and it
// replaces the control point by the corner average.
bool arel_store(const ArelEntry& e) {
  if (par_write_refused(__func__)) return false;
  ArelTables& t = tables();
  if (t.count >= kArelCapacity || !place_valid(e.kind, e.layer, e.side, e.boundary)) return false;
  PointSp z[4] = {e.corner[0], e.corner[1], e.corner[2], e.corner[3]};
  arel_quad_order(z);
  const int n = t.count + 1;
  t.count = n;
  t.convex[n] = arel_quad_convex(z, t.tolerance);
  t.layer[n] = e.layer;
  t.kind[n] = e.kind;
  t.boundary[n] = e.kind == kArelLeaky ? e.boundary : e.side;
  t.geo[n].zc = e.control;
  for (int k = 0; k < 4; ++k) {
    t.corner[k][n] = z[k];
    t.side_length[n][k] = std::abs(z[(k + 1) % 4] - z[k]);
  }
  const bool given = e.kind == kArelGiven;
  const bool multi = e.kind == kArelMultiResistance;
  // Values that do not belong to the kind are stored as 0, whatever the entry holds. The strength
  // is kept only for a given element; for the others it starts at 0.
  t.strength[n] = given ? e.strength : 0.0f;
  t.resistance[n] = given ? 0.0f : e.resistance;
  t.resistance2[n] = multi ? e.resistance2 : 0.0f;
  t.sep_head[n] = multi ? e.sep_head : 0.0f;
  t.head1[n] = e.kind == kArelResistance || multi ? e.head1 : 0.0f;
  t.head2[n] = e.kind == kArelResistance ? e.head1 : multi ? e.head2 : 0.0f;
  t.thickness[n] = e.thickness;
  t.porosity[n] = e.kind == kArelLeaky ? e.porosity : 0.0f;
  t.ctrl_head[0][n] = t.ctrl_head[1][n] = 0.0f;
  // The length is raised before it is used as the index, so lists start at 1 and slot 0 stays
  // unused.
  if (e.kind == kArelLeaky)
    t.leaky_list[e.boundary][++t.leaky_len[e.boundary]] = n;
  else
    t.list[e.kind][e.layer][e.side][++t.len[e.kind][e.layer][e.side]] = n;
  if (e.has_label)
    std::memcpy(t.label[n], e.label, 16);
  else
    std::memset(t.label[n], ' ', 16);
  if (!given) solve_mark_changed();
  // A given element marks no change of the solution, but the model's
  // results change and the expansions miss it all the same.
  solve_model_changed();
  sblock_expansions_outdated();
  return true;
}

void arel_far_factor_set(float factor) {
  if (par_write_refused(__func__)) return;
  tables().far_factor = factor;
}
void arel_sbfar_set(float value) {
  if (par_write_refused(__func__)) return;
  tables().sbfar = value;
}

// The cast picks the part of the tables that goes to the solution file; the prepared geometry is
// rebuilt from it by arel_file_state_set.
void arel_file_state_get(ArelFileState& state) { table_copy(state, static_cast<const ArelFileState&>(tables())); }

namespace {

// Every element 1..count stands in exactly the list of its kind and place.
bool lists_hold_together(const ArelFileState& s, TableCheck& c) {
  // Kept out of the stack because of its size, one per thread, and cleared up to count at each
  // call. The caller must have checked count first, since it bounds this fill.
  static thread_local bool seen[kArelCapacity + 1];
  std::fill(seen, seen + s.count + 1, false);
  long long listed = 0;
  auto take = [&](int n, int kind, int layer, int place, int i) {
    // The range test stands before seen[n] in the condition, so a wild number from a file never
    // indexes the array.
    if (!c.rule(n >= 1 && n <= s.count && !seen[n], kind == kArelLeaky ? "leaky_list" : "list", place, i,
                "a stored element, in one list only"))
      return false;
    seen[n] = true;
    ++listed;
    // The boundary column is compared with the side or, for a leaky element, with the boundary of
    // the list. A leaky list does not fix the layer, so there the layer need only be in range.
    return c.rule(s.kind[n] == kind && s.boundary[n] == place &&
                      (kind == kArelLeaky ? s.layer[n] >= 1 && s.layer[n] <= kArelLayers : s.layer[n] == layer),
                  "kind", n, "the kind, layer and place of its list");
  };
  for (int kind = kArelGiven; kind <= kArelMultiResistance; ++kind)
    for (int l = 1; l <= kArelLayers; ++l)
      for (int side = 1; side <= 2; ++side) {
        const int len = s.len[kind][l][side];
        // The length is checked before the entries are read, which keeps the loop inside the list.
        if (!c.rule(len >= 0 && len <= s.count, "len", l, kind, "a count within the element count")) return false;
        for (int i = 1; i <= len; ++i)
          if (!take(s.list[kind][l][side][i], kind, l, side, i)) return false;
      }
  for (int b = 1; b <= kArelBoundaries; ++b) {
    const int len = s.leaky_len[b];
    if (!c.rule(len >= 0 && len <= s.count, "leaky_len", b, "a count within the element count")) return false;
    for (int i = 1; i <= len; ++i)
      if (!take(s.leaky_list[b][i], kArelLeaky, 0, b, i)) return false;
  }
  // No element was taken twice, so equal numbers mean that none is left out: with count 3 and
  // lists holding only 1 and 2, every entry passes but 2 differs from 3.
  return c.rule(listed == s.count, "list", listed, "the lists sum to the element count");
}

bool record_valid(const ArelNearRecord& r, int count) {
  // In 64 bits: the most negative integer a file may hold has no magnitude
  // in 32.
  const long long n = std::abs(static_cast<long long>(r.signed_element));
  // The sign of the element number carries information of its own, so only the magnitude is
  // compared. The part count is bounded here before the loop reads that many parts.
  if (n < 1 || n > count || r.part_count < 0 || r.part_count > kArelParts) return false;
  for (int k = 0; k < r.part_count; ++k)
    if (r.parts[k] < 1 || r.parts[k] > kArelParts) return false;
  return true;
}

// The near lists of the boxes of the grid in force (`all` of them, the
// last the infinity box) name stored elements, each box's layers summing
// to its count; the boxes past them are empty.
bool boxes_hold_together(const ArelFileState& s, int all, TableCheck& c) {
  if (!c.rule(all >= 1 && all <= kArelBoxes, "boxes", all, "the boxes of the grid")) return false;
  for (int b = 1; b <= kArelBoxes; ++b) {
    const int* count = s.boxes.count[b];
    if (b > all) {
      for (int l = 0; l <= kArelLayers; ++l)
        if (!c.rule(count[l] == 0, "boxes.count", l, b, "no records in a box past the grid")) return false;
      continue;
    }
    const bool infinity = b == all;
    // The infinity box has its own list with room for every element; an ordinary box holds at most
    // kArelBoxNear records.
    const int capacity = infinity ? kArelCapacity : kArelBoxNear;
    long long sum = 0;
    for (int l = 1; l <= kArelLayers; ++l) {
      if (!c.rule(count[l] >= 0, "boxes.count", l, b, "not negative")) return false;
      sum += count[l];
    }
    // Slot 0 holds the box's total and slots 1 up the layers' shares: layers of 2 and 3 need a
    // total of 5. The sum is formed in 64 bits so that large counts from a file cannot wrap round
    // to a match, and the total is bounded before the records are read.
    if (!c.rule(count[0] >= 0 && count[0] <= capacity && sum == count[0], "boxes.count", b,
                "within the box's list, the layers summing to it"))
      return false;
    for (int k = 1; k <= count[0]; ++k)
      if (!c.rule(record_valid(infinity ? s.boxes.infinity[k] : s.boxes.near[b][k], s.count), "boxes.near", b, k,
                  "a stored element and parts 1..5"))
        return false;
  }
  return true;
}

// The rules of arel_tables.h, of the tables and of a solution file's
// alike (the boxes apart).
bool tables_sound(const ArelFileState& s, TableCheck& c) {
  // The order matters: count bounds the list check, and both precede the loop over the elements'
  // columns.
  if (!c.rule(table_count_fits(s.count, kArelCapacity), "count", s.count, "within the table") ||
      !lists_hold_together(s, c))
    return false;
  for (int n = 1; n <= s.count; ++n) {
    const PointSp z[4] = {s.corner[0][n], s.corner[1][n], s.corner[2][n], s.corner[3][n]};
    if (!c.rule(arel_quad_proper(z), "corner", n, "distinct corners of an area") ||
        !c.rule(table_finite(s.strength[n]) && table_finite(s.resistance[n]) && table_finite(s.resistance2[n]) &&
                    table_finite(s.sep_head[n]) && table_finite(s.head1[n]) && table_finite(s.head2[n]) &&
                    table_finite(s.ctrl_head[0][n]) && table_finite(s.ctrl_head[1][n]) &&
                    table_finite(s.thickness[n]) && table_finite(s.porosity[n]),
                "strength", n, "a finite strength and values"))
      return false;
  }
  return true;
}

}  // namespace

// Everything is checked before the assignment, so a refused state leaves the present tables as
// they were. The near lists are judged against the box count of the present grid, which must
// therefore be set up first. The geometry is then prepared anew for all elements.
bool arel_file_state_set(const ArelFileState& s) {
  if (par_write_refused(__func__)) return false;
  TableCheck check;
  if (!tables_sound(s, check) || !boxes_hold_together(s, sblock_box_count_all(), check)) return false;
  ArelTables& t = tables();
  static_cast<ArelFileState&>(t) = s;
  if (t.count > 0) arel_prepare(1);
  return true;
}

void arel_tables_check(TableCheck& check) {
  const ArelTables& t = tables();
  // The near lists are those of the present grid while its expansions are
  // in use (a grid changed since leaves them until the next build).
  if (tables_sound(t, check) && sblock_in_use()) boxes_hold_together(t, sblock_box_count_all(), check);
}
