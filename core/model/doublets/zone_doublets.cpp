// The doublets along the zones' sides: made from the zones of the aquifer,
// one per piece of a side, and made anew only when what they are made from
// changed (the zones, their values, the layers, the places where walls and
// line elements cut the sides, the settings of the making).  They read the
// zones and the polygons through the aquifer's accessors; the aquifer
// reaches them through the family-wide dispatch (family_zones_changed).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "aquifer/aquifer.h"
#include "aquifer/polygons.h"
#include "aquifer/zone_cuts.h"
#include "aquifer/zones.h"
#include "bridge/gui.h"
#include "command/fortran_format.h"
#include "command/messages.h"
#include "command/parallel.h"
#include "doublets/doublets.h"
#include "framework/family.h"
#include "framework/wall_zones.h"
#include "numeric/numeric.h"
#include "solve/solve.h"

namespace {

// Vertex n of polygon p, the first again after the last.
PointDp side_end(int n, int p) { return bn_vertex(bn_vertex_wrap(n, p), p); }

// Whether the extents of polygon q, widened by the tolerance, reach the
// box of the points a and b.
bool extents_reach(int q, PointDp a, PointDp b) {
  double box[4];
  bn_extents(q, box);
  const double margin = bn_tolerance() * std::max({std::abs(b - a), box[2] - box[0], box[3] - box[1], 1.0});
  return std::max(a.real(), b.real()) >= box[0] - margin && std::min(a.real(), b.real()) <= box[2] + margin &&
         std::max(a.imag(), b.imag()) >= box[1] - margin && std::min(a.imag(), b.imag()) <= box[3] + margin;
}

}  // namespace

namespace {
// A thousandth of a side's length, in the side's own coordinate (-1 .. 1).
constexpr double kCutMerge = 2.0e-3;

// The share of a side's length its piece next to a corner where zones
// meet a third region takes.  There the field is singular (three
// conductivities meet), and a polynomial along the whole side follows it
// poorly along all of it; the short piece takes the singular part, the
// long one a smooth field.  Two zones of k 0.64 and 1.62 sharing a side of
// 200 m in k 1.22: the head step along the sides 1.0e-3 m on average
// instead of 2.6e-3, at most 1.4e-2 instead of 2.5e-2, the doublets'
// mean error 7.5e-4 instead of 2.8e-3 (docs/accuracy.md).
constexpr double kJunctionPiece = 0.1;

// Whether vertex v of polygon p is a corner where p meets another of the
// layer's polygons and a third region: a polygon with v among its
// vertices whose sides there are not both p's sides there.  The vertices
// along a boundary two zones share all the way are not (two regions meet
// there, as at a lone zone's corner), nor are a lone zone's.
bool meets_third_region(int v, int p, const int* others, int n_others) {
  const int n = bn_vertex_count(p);
  const PointDp at = side_end(v, p);
  const PointDp before = bn_vertex(v - 1 < 1 ? v - 1 + n : v - 1, p), after = side_end(v + 1, p);
  for (int k = 0; k < n_others; ++k) {
    const int q = others[k];
    if (q == p || !extents_reach(q, at, at)) continue;
    const int m = bn_vertex_count(q);
    for (int j = 1; j <= m; ++j) {
      if (bn_vertex(j, q) != at) continue;
      const PointDp q_before = bn_vertex(j - 1 < 1 ? j - 1 + m : j - 1, q), q_after = side_end(j + 1, q);
      const bool shared_both = (q_before == before || q_before == after) && (q_after == before || q_after == after);
      if (!shared_both) return true;
    }
  }
  return false;
}

// Whether side r0-r1 lies on the line of side s0-s1 (to the tolerance e)
// and the two share more than e of s0-s1's local length.
bool runs_along(PointDp r0, PointDp r1, PointDp s0, PointDp s1, double e) {
  const PointDp z0 = num_line_local(r0, s0, s1), z1 = num_line_local(r1, s0, s1);
  if (std::abs(z0.imag()) > e || std::abs(z1.imag()) > e) return false;
  const double overlap = std::min(1.0, std::max(z0.real(), z1.real())) - std::max(-1.0, std::min(z0.real(), z1.real()));
  return overlap > e;
}

// Calls visit(r0, r1) for each side r0-r1 of the layer's other polygons
// (`others`, but p) that runs along part of side s0-s1, until it returns
// true; true when it did.
template <class Visit>
bool any_side_along(PointDp s0, PointDp s1, int p, const int* others, int n_others, Visit visit) {
  const double e = bn_tolerance();
  for (int k = 0; k < n_others; ++k) {
    const int q = others[k];
    if (q == p || !extents_reach(q, s0, s1)) continue;
    const int m = bn_vertex_count(q);
    for (int j = 1; j <= m; ++j) {
      const PointDp r0 = bn_vertex(j, q), r1 = side_end(j + 1, q);
      if (runs_along(r0, r1, s0, s1, e) && visit(r0, r1)) return true;
    }
  }
  return false;
}

// Whether side s0-s1 runs along part of another polygon's side, or that
// side along part of it, without the two being one side: its pieces are
// then cut where the other's ends lie, and a corner piece of either would
// not be the other's.
bool overlaps_in_part(PointDp s0, PointDp s1, int p, const int* others, int n_others) {
  return any_side_along(s0, s1, p, others, n_others,
                        [&](PointDp r0, PointDp r1) { return !((r0 == s0 && r1 == s1) || (r0 == s1 && r1 == s0)); });
}
// The ends of segment a-b, the lower first (by x, then y).
void lower_first(PointDp a, PointDp b, PointDp& low, PointDp& high) {
  const bool a_first = a.real() < b.real() || (a.real() == b.real() && a.imag() <= b.imag());
  low = a_first ? a : b;
  high = a_first ? b : a;
}

// Whether segment a (low, high) comes before segment b in the order of
// their lower ends, then their higher ends (by x, then y).
bool segment_before(PointDp a_low, PointDp a_high, PointDp b_low, PointDp b_high) {
  auto before = [](PointDp u, PointDp v) {
    return u.real() < v.real() || (u.real() == v.real() && u.imag() < v.imag());
  };
  if (a_low != b_low) return before(a_low, b_low);
  return before(a_high, b_high);
}

// The segment along which a crossing of side s0-s1 is worked out: of the
// side and the sides of the layer's other polygons that run along part of
// it, the first by their ends (segment_before), its lower end first.
// Each zone of a side that two zones share in part then takes the same
// segment, and the crossing is the same point from either; taken along
// each zone's own side the two points differed in their last bits, and
// the part they share was made twice, with coinciding control points.
void crossing_side(PointDp s0, PointDp s1, int p, const int* others, int n_others, PointDp& low, PointDp& high) {
  lower_first(s0, s1, low, high);
  any_side_along(s0, s1, p, others, n_others, [&](PointDp r0, PointDp r1) {
    PointDp r_low, r_high;
    lower_first(r0, r1, r_low, r_high);
    if (segment_before(r_low, r_high, low, high)) {
      low = r_low;
      high = r_high;
    }
    return false;
  });
}
}  // namespace

bool bn_polygon_to_met_doublets(int p, int l, int a, int b, const int* others, int n_others, const PointDp* cuts,
                                int n_cuts, const PointDp* cut_points, int n_cut_points) {
  const int n = bn_vertex_count(p);
  // The control points a x b in 64 bits, held to the int range: the doublet
  // table takes a count it cannot hold as its own clamped a x b.
  const int ab = static_cast<int>(std::clamp<int64_t>(int64_t{a} * b, INT32_MIN, INT32_MAX));
  // Every vertex of the other polygons, and a crossing with each of their
  // sides, can meet one side.
  int capacity = 0;
  for (int k = 0; k < n_others; ++k) capacity += 2 * bn_vertex_count(others[k]);
  capacity += std::max(n_cuts, 0) + std::max(n_cut_points, 0) + 2;  // and two corner pieces
  std::vector<double> place(static_cast<size_t>(capacity) + 2);
  std::vector<PointDp> point(static_cast<size_t>(capacity) + 2);
  std::vector<int> order(static_cast<size_t>(capacity) + 2);
  const double e = bn_tolerance();
  for (int i = 1; i <= n; ++i) {
    const PointDp s0 = side_end(i, p), s1 = side_end(i + 1, p);
    place[0] = -1.0;
    point[0] = s0;
    int count = 1;
    for (int k = 0; k < n_others; ++k)
      count = bn_side_meetings(i, p, others[k], place.data(), point.data(), count, capacity + 1);
    // A line element that crosses the side within a thousandth of the
    // side's length of its end or of another meeting point is taken to
    // cross there: a piece that short would have control points on top of
    // its neighbour's, and its equations would conflict.
    // The crossing is worked out along the side taken from its lower end
    // (by x, then y), whichever way the polygon runs, and along the same
    // side from either zone where one's side runs along part of the
    // other's (crossing_side): a side two zones share is then cut at the
    // very same point from either, and its pieces are made once.  Taken
    // along each polygon's own direction the two points differed in their
    // last bits, so that the shared side's pieces were made twice, with
    // coinciding control points.  A crossing beyond this side's ends is
    // none of its own.
    PointDp low, high;
    crossing_side(s0, s1, p, others, n_others, low, high);
    for (int k = 0; k < n_cuts && count < capacity + 1; ++k) {
      PointDp x;
      if (!bn_segments_cross(cuts[2 * k], cuts[2 * k + 1], low, high, x)) continue;
      const double u = num_line_local(x, s0, s1).real();
      bool near = 1.0 - std::abs(u) <= kCutMerge;
      for (int j = 0; j < count && !near; ++j) near = std::abs(place[j] - u) <= kCutMerge;
      if (near) continue;
      place[count] = u;
      point[count++] = x;
    }
    // The cut points on the side, the same way (a point at a vertex is the
    // side's end already): the point itself, so that a side two polygons
    // share is cut at the same point from either.
    for (int k = 0; k < n_cut_points && count < capacity + 1; ++k) {
      const PointDp z = num_line_local(cut_points[k], s0, s1);
      if (std::abs(z.imag()) > e || 1.0 - std::abs(z.real()) <= kCutMerge) continue;
      bool near = false;
      for (int j = 0; j < count && !near; ++j) near = std::abs(place[j] - z.real()) <= kCutMerge;
      if (near) continue;
      place[count] = z.real();
      point[count++] = cut_points[k];
    }
    // A side that ends where zones meet a third region is cut a tenth of
    // its length from that end (the same point from either zone of a side
    // they share: from the end towards the other end).
    const bool corner_pieces = !overlaps_in_part(s0, s1, p, others, n_others);
    for (int end = 0; end < 2 && corner_pieces && count < capacity + 1; ++end) {
      if (!meets_third_region(end == 0 ? i : i + 1, p, others, n_others)) continue;
      const PointDp v = end == 0 ? s0 : s1, w = end == 0 ? s1 : s0;
      const PointDp c = v + kJunctionPiece * (w - v);
      const double u = num_line_local(c, s0, s1).real();
      bool near = false;
      for (int j = 0; j < count && !near; ++j) near = std::abs(place[j] - u) <= kCutMerge;
      if (near) continue;
      place[count] = u;
      point[count++] = c;
    }
    place[count] = 1.0;
    point[count++] = s1;
    for (int k = 0; k < count; ++k) order[k] = k;
    std::stable_sort(order.begin(), order.begin() + count, [&](int x, int y) { return place[x] < place[y]; });
    // The pieces between the meeting points; points closer than the
    // tolerance to the one before are one point, and the side's own ends
    // are kept exactly.
    int from = order[0];
    for (int k = 1; k < count; ++k) {
      const int to = order[k];
      const bool last = k == count - 1;
      if (!last && (place[to] - place[from] <= e || 1.0 - place[to] <= e)) continue;
      if (doublet_count_get() >= doublet_max_elements()) return false;
      doublet_add_element(point[from], last ? s1 : point[to], l, a, b, ab);
      from = to;
    }
  }
  return true;
}

namespace {

// A doublet entered by hand, as it is entered again after the zone
// doublets are made anew.
struct DoubletByHand {
  PointDp z1, z2;
  int layer, order, overspec, control_points;
};

}  // namespace

void zone_make_doublets(int order, int overspecification) {
  if (par_write_refused(__func__)) return;
  solve_invalidate();
  doublet_reset();
  for (int layer = 1; layer <= aquifer_layer_count(); ++layer) {
    // Where a zone's side meets another zone of the layer away from its
    // vertices (a T-junction, zones that overlap or cross), the side is cut
    // there: each piece then has one zone, or none, on either side, and a
    // piece two zones share is made once.
    int others[kAquiferMaxZones];
    int n_others = 0;
    for (int w = 1; w <= zone_count(); ++w)
      if (zone_layer(w) == layer) others[n_others++] = zone_polygon(w);
    // Where a wall crosses the side, the side is cut too: the wall's
    // potential jump steps there, and the doublets' strengths must be free
    // to step with it.
    PointDp cuts[kWallZoneCutsCapacity];
    const int n_cuts = wall_zone_cuts(layer, cuts);
    // Where a line element whose potential has a kink or a singular point
    // crosses the side or ends on it, the side is cut as well.
    std::vector<PointDp> cut_points(kZoneCutCapacity);
    bool full = false;
    const int n_cut_points = zone_cut_points(layer, cut_points.data(), kZoneCutCapacity, full);
    if (full) {
      msg_put(1, "+++MORE THAN" + fmt_i(kZoneCutCapacity, 6) + " PLACES WHERE LINE ELEMENTS CROSS ZONE SIDES");
      msg_put(2, "IN LAYER" + fmt_i(layer, 4) + "; THE SIDES ARE CUT AT THE FIRST" + fmt_i(kZoneCutCapacity, 6) +
                     " ONLY+++");
      msg_write(kMsgError, 2);
    }
    for (int z = 1; z <= zone_count(); ++z) {
      if (zone_layer(z) != layer || bn_polygon_to_met_doublets(zone_polygon(z), layer, order, overspecification, others,
                                                               n_others, cuts, n_cuts, cut_points.data(), n_cut_points))
        continue;
      // The zone by its number and its polygon's key, once for all the
      // sides left without a doublet.
      char key[kBnKeyWidth];
      const int length = bn_polygon_key(kBnKeyWidth, key, zone_polygon(z));
      msg_put(1, "+++MAXIMUM NUMBER OF DOUBLETS, " + fmt_i(doublet_max_elements(), 4) + ", REACHED ON AQUIFER ZONE" +
                     fmt_i(z, 4) + ";");
      msg_put(2, "THE OTHER SIDES OF ITS POLYGON " + std::string(key, length));
      msg_put(3, "AND THE LATER ZONES HAVE NO DOUBLETS+++");
      msg_write(kMsgError, 3);
      doublet_count_by_layer();
      return;
    }
  }
  doublet_count_by_layer();
}

void zone_doublets_update(bool automatic, int order, int overspecification) {
  if (par_write_refused(__func__)) return;
  const ZoneDoubletMark mark = zone_doublet_mark();
  const uint64_t cuts = zone_cuts_fingerprint();
  const uint64_t fingerprint = zone_fingerprint(automatic, order, overspecification, cuts);
  if (mark.valid && mark.fingerprint == fingerprint && mark.table_clears == doublet_table_clears()) return;
  // Other zones or layer values: other heads, with doublets made anew or
  // without any.  The constants belong to the zones as they were solved.
  // Under a density that varies they enter the heads the doublets' sides
  // take from their potentials, and the next solve fixes them, and the
  // layer constants, for these zones, as a new model's first solve does;
  // of a constant density the doublets' jump takes up whatever constants
  // stand, and the passes go on from the heads as they are.
  solve_model_changed();
  zone_constants_clear();
  const FamilyHeadRelation& relation = family_head_relation();
  bool density = false;
  for (int layer = 1; layer <= aquifer_layer_count(); ++layer) density = density || relation.on(layer);
  if (density) solve_layer_constants_outdated();
  if (automatic) {
    const int before = doublet_count();
    int by_hand = 0;
    for (int n = 1; n <= before; ++n) by_hand += doublet_by_hand(n) ? 1 : 0;
    // Only the places where line elements cross the zone sides moved (a
    // line element entered, moved or taken away): the zones are as they
    // were, and the doublets entered by hand and the settings of the
    // doublet functions stay through the making.
    const bool cuts_only =
        mark.valid && mark.table_clears == doublet_table_clears() &&
        mark.fingerprint == zone_fingerprint(automatic, order, overspecification, mark.cuts_fingerprint);
    std::vector<DoubletByHand> kept;
    const DoubletFunctionSettings settings = doublet_function_settings_get();
    if (cuts_only)
      for (int n = 1; n <= before; ++n)
        if (doublet_by_hand(n))
          kept.push_back(
              {doublet_z1(n), doublet_z2(n), doublet_layer(n), doublet_order(n), doublet_overspec(n), doublet_ncp(n)});
    zone_make_doublets(order, overspecification);
    if (cuts_only) {
      doublet_function_settings_put(settings);
      for (const DoubletByHand& d : kept)
        if (doublet_add_element(d.z1, d.z2, d.layer, d.order, d.overspec, d.control_points))
          doublet_set_by_hand(doublet_count());
      doublet_count_by_layer();
    } else if (by_hand > 0) {
      // The zones changed: their doublets are made anew on an emptied
      // table, and the doublets entered by hand go with it.  Said, as
      // they are the user's data.
      msg_put(1, "+++ZONE DOUBLETS MADE ANEW;" + fmt_i(by_hand, 6) + " DOUBLETS ENTERED BY HAND ARE REMOVED+++");
      msg_write(kMsgError, 1);
    }
    if (before > 0 || doublet_count() > 0) solve_mark_unsolved(kUnsolvedZones);
    zone_doublet_mark_set(ZoneDoubletMark{true, fingerprint, doublet_table_clears(), cuts});
    family_wall_steps_update();
    return;
  }
  zone_doublet_mark_set(ZoneDoubletMark{true, fingerprint, doublet_table_clears(), cuts});
  // The walls' steps at the zone sides as they now are.
  family_wall_steps_update();
}

void zone_doublets_taken_as_made(bool automatic, int order, int overspecification) {
  if (par_write_refused(__func__)) return;
  const uint64_t cuts = zone_cuts_fingerprint();
  zone_doublet_mark_set(
      ZoneDoubletMark{true, zone_fingerprint(automatic, order, overspecification, cuts), doublet_table_clears(), cuts});
}

void zone_retake_cuts() {
  if (par_write_refused(__func__)) return;
  const ZoneDoubletMark mark = zone_doublet_mark();
  if (!mark.valid || mark.cuts_fingerprint == zone_cuts_fingerprint()) return;
  zone_doublets_update(gui_get_aquifer_auto(), gui_get_aquifer_order(), gui_get_aquifer_overspec());
}

void zone_doublets_changed() {
  zone_doublets_update(gui_get_aquifer_auto(), gui_get_aquifer_order(), gui_get_aquifer_overspec());
}

void zone_doublets_read_back() {
  zone_doublets_taken_as_made(gui_get_aquifer_auto(), gui_get_aquifer_order(), gui_get_aquifer_overspec());
}
