// Walls across the sides of aquifer zones (wall_zones.h).
#include "framework/wall_zones.h"

#include <algorithm>
#include <cmath>

#include "aquifer/polygons.h"
#include "aquifer/zones.h"
#include "command/fortran_format.h"
#include "command/messages.h"
#include "density/density.h"
#include "doublets/doublets.h"
#include "droot/droot.h"
#include "framework/field.h"
#include "numeric/numeric.h"
#include "positions/model_origin.h"
#include "solve/solve.h"

namespace {

// Finds where a wall crosses a zone side at which aquifer properties change, and supplies the
// ratios and head conditions needed there. Straight walls are wrapped as a WallCurve and handed to
// wall_zone_curve_steps, which works through the curve's callbacks and so serves other shapes too;
// wall_zone_crossing and wall_zone_cuts build on its result. The head equalities instead compare
// transmissivities at two points, using a solved head once one exists. Nothing is stored here:
// zones, doublets and double-root elements are read afresh on each call.
double cross(PointDp u, PointDp v) { return u.real() * v.imag() - u.imag() * v.real(); }

}  // namespace

bool aquifer_properties_differ(int layer, PointDp p, PointDp q) {
  auto differ = [](double x, double y) { return std::fabs(x - y) > 1.0e-9 * (std::fabs(x) + std::fabs(y)); };
  return differ(zone_conductivity(layer, p), zone_conductivity(layer, q)) ||
         differ(zone_thickness(layer, p), zone_thickness(layer, q)) || differ(zone_base(layer, p), zone_base(layer, q));
}

// The row says factor * potential(z) - potential(ref) = offset, which holds exactly at the given
// head. A small head change alters each potential by its transmissivity times that change, so the
// ratio of transmissivities keeps the row true to first order. With 200 at z and 100 at ref the
// factor is 0.5. A density layer, or equal properties, gives the default row.
HeadEquality zone_head_equality(int layer, PointDp z, PointDp ref, double head) {
  HeadEquality row;
  if (vden_layer_on(layer) || !aquifer_properties_differ(layer, z, ref)) return row;
  // NaN fails every comparison, so an unknown head falls into the confined branch through the same
  // negated tests that catch a dry side.
  double t_z = std::nan(""), t_ref = std::nan("");
  if (!std::isnan(head)) {
    t_z = zone_transmissivity(layer, z, head);
    t_ref = zone_transmissivity(layer, ref, head);
  }
  // Before a first pass, or where the head leaves a side dry: confined at
  // the higher top.
  if (!(t_z > 0.0) || !(t_ref > 0.0)) {
    // At the higher of the two tops both sides are full, so conductivity times full thickness is
    // the matching transmissivity and the offset is taken at that same head.
    head = std::fmax(zone_top(layer, z), zone_top(layer, ref));
    t_z = zone_conductivity(layer, z) * zone_thickness(layer, z);
    t_ref = zone_conductivity(layer, ref) * zone_thickness(layer, ref);
  }
  if (!(t_z > 0.0) || !(t_ref > 0.0)) return row;
  row.factor = t_ref / t_z;
  row.offset = row.factor * zone_potential_of_head(layer, head, z) - zone_potential_of_head(layer, head, ref);
  return row;
}

HeadEquality drain_head_equality(int layer, PointDp z, PointDp ref) {
  // The properties are compared before the head is estimated, so that no field evaluation is spent
  // where no condition is needed.
  if (vden_layer_on(layer) || !aquifer_properties_differ(layer, z, ref)) return HeadEquality{};
  return zone_head_equality(layer, z, ref, drain_head_estimate(layer, ref));
}

// NaN stands for "no usable solution" and makes zone_head_equality take the confined values.
double drain_head_estimate(int layer, PointDp ref) {
  if (solve_pass_count() <= 0 || solve_solution_aborted()) return std::nan("");
  return field_head_dp(layer, ref);
}

double zone_full_transmissivity(int layer, PointDp z) {
  double k = 0.0, thickness = 0.0, base = 0.0, porosity = 0.0;
  zone_properties(layer, z, k, thickness, base, porosity);
  return k * thickness;
}

// Stops at the first doublet of the layer, in index order, with either end within reach. The
// direction is the unit vector from its first end to its second, whichever end was met; it stays
// untouched when nothing is found, and may be null.
bool zone_doublet_ends_at(int layer, PointDp at, double reach, PointDp* direction) {
  for (int d = 1; d <= doublet_count(); ++d) {
    if (doublet_layer(d) != layer) continue;
    const PointDp z1 = doublet_z1(d), z2 = doublet_z2(d);
    if (num_beyond(z1 - at, reach) && num_beyond(z2 - at, reach)) continue;
    if (direction != nullptr) *direction = (z2 - z1) / std::abs(z2 - z1);
    return true;
  }
  return false;
}

void zone_side_pieces_near(int layer, PointDp at, double reach, void (*take)(PointDp z1, PointDp z2, void* context),
                           void* context) {
  for (int d = 1; d <= doublet_count(); ++d) {
    if (doublet_layer(d) != layer) continue;
    const PointDp z1 = doublet_z1(d), z2 = doublet_z2(d);
    if (num_beyond(z1 - at, reach) && num_beyond(z2 - at, reach)) continue;
    take(z1, z2, context);
  }
}

// Transmissivity after the step over that before it: conductivity 10 then 5 at equal thickness and
// base gives 0.5. With equal thickness and base the head cancels out, so the full ratio is
// returned without using it. An unknown head, or one that leaves a side dry, also falls back to
// the full ratio.
double wall_step_ratio(int layer, PointDp before, PointDp after, double head) {
  double k1 = 0.0, h1 = 0.0, b1 = 0.0, k2 = 0.0, h2 = 0.0, b2 = 0.0, porosity = 0.0;
  zone_properties(layer, before, k1, h1, b1, porosity);
  zone_properties(layer, after, k2, h2, b2, porosity);
  const double full = (k2 * h2) / (k1 * h1);
  if (h1 == h2 && b1 == b2) return full;
  if (std::isnan(head)) return full;
  const double t1 = aquifer_transmissivity(head, k1, h1, b1), t2 = aquifer_transmissivity(head, k2, h2, b2);
  if (!(t1 > 0.0) || !(t2 > 0.0)) return full;
  return t2 / t1;
}

// The head can differ between the two banks of a wall, so it is averaged over a point on each. For
// a length of 200 the points lie 0.2 back from `at` and 0.02 to either side. `along` has to be a
// unit vector, or these distances scale with it.
double wall_bank_head(int layer, PointDp at, PointDp along, double length) {
  const PointDp back = at - 1.0e-3 * length * along, bank = PointDp(0.0, 1.0e-4 * length) * along;
  return 0.5 * (field_head_dp(layer, back + bank) + field_head_dp(layer, back - bank));
}

// Returns the number of steps, ordered by parameter along the wall, or -1 when more than
// `capacity` are found. On -1 the arrays hold the crossings met first in zone order, which need
// not be the first along the wall.
int wall_zone_curve_steps(int layer, const WallCurve& curve, double* t_out, PointDp* at_out, int capacity) {
  const double length = curve.length;
  if (!(length > 0.0)) return 0;
  // A crossing this close to an end of the wall (as a fraction of it)
  // counts as at the end, where the wall's jump vanishes anyway.
  constexpr double kEnd = 1.0e-6;
  constexpr double kNearVertex = 1.0e-3;
  int count = 0;
  for (int zone = 1; zone <= zone_count(); ++zone) {
    if (zone_layer(zone) != layer) continue;
    const int polygon = zone_polygon(zone);
    const int n = bn_vertex_count(polygon);
    for (int i = 1; i <= n; ++i) {
      const PointDp v1 = bn_vertex(i, polygon), v2 = bn_vertex(i + 1, polygon);
      const double side = std::abs(v2 - v1);
      if (!(side > 0.0)) continue;
      double ts[2], ss[2];
      const int meets = curve.meet(curve.self, v1, v2, ts, ss);
      for (int m = 0; m < meets; ++m) {
        double t = ts[m];
        const double s = ss[m];
        // The side's range is widened by kEnd so that a wall through a vertex is not lost between
        // two sides by rounding; the duplicate test below then drops the second meeting.
        if (!(t > kEnd && t < 1.0 - kEnd && s >= -kEnd && s <= 1.0 + kEnd)) continue;
        // The same point met again (a vertex on the wall ends two sides).
        bool known = false;
        for (int k = 0; k < count; ++k) known = known || std::fabs(t_out[k] - t) <= kEnd;
        if (known) continue;
        // The properties along the wall, on either bank a little off it, just
        // before and just after the crossing: off it by less than the steps
        // along it take them across the side, however shallow the angle.
        PointDp x, unit;
        curve.at(curve.self, t, x, unit);
        // With a wall of 100 and a side of 50 the step is 0.005. At a sine of 0.1 it moves 0.0005
        // across the side, while the bank offset is only 0.00005, so the two sample points stay on
        // opposite sides of it.
        const double step = 1.0e-4 * std::fmin(length, side);
        const double sine = std::fabs(cross(unit, (v2 - v1) / side));
        const PointDp bank = PointDp(0.0, 0.1 * sine * step) * unit;
        // A change on either bank is enough to keep the crossing; a side with the same properties
        // before and after on both banks is no step.
        if (!aquifer_properties_differ(layer, x - step * unit + bank, x + step * unit + bank) &&
            !aquifer_properties_differ(layer, x - step * unit - bank, x + step * unit - bank))
          continue;
        if (count >= capacity) return -1;
        // A crossing within a thousandth of the side's length of its vertex
        // is at the vertex: the side is not cut that close to its end
        // (polygons.h), and the doublets step there.
        PointDp where = x;
        if (s < kNearVertex || s > 1.0 - kNearVertex) {
          where = s < 0.5 ? v1 : v2;
          // The vertex may lie off the wall or project beyond its end, so its parameter is clamped
          // to stay strictly inside the range accepted above.
          t = std::clamp(curve.parameter(curve.self, where), 2.0 * kEnd, 1.0 - 2.0 * kEnd);
        }
        // Kept in order along the wall.
        int k = count++;
        for (; k > 0 && t_out[k - 1] > t; --k) {
          t_out[k] = t_out[k - 1];
          at_out[k] = at_out[k - 1];
        }
        t_out[k] = t;
        at_out[k] = where;
      }
    }
  }
  return count;
}

namespace {

struct Segment {
  PointDp a, d;
  double length;
};

// Solves a + t d = v1 + s e by cross products. A wall from (0,0) to (10,0) and a side from (4,-2)
// to (4,2) give denominator 40, t = 16/40 = 0.4 and s = 20/40 = 0.5. Neither value is limited to
// 0..1 here; the caller does that. Parallel lines, even coincident ones, count as not meeting.
int segment_meet(const void* self, PointDp v1, PointDp v2, double t[2], double s[2]) {
  const Segment& w = *static_cast<const Segment*>(self);
  const PointDp e = v2 - v1;
  const double denominator = cross(w.d, e);
  if (std::fabs(denominator) <= 1.0e-12 * w.length * std::abs(e)) return 0;
  t[0] = cross(v1 - w.a, e) / denominator;
  s[0] = cross(v1 - w.a, w.d) / denominator;
  return 1;
}

void segment_at(const void* self, double t, PointDp& point, PointDp& unit) {
  const Segment& w = *static_cast<const Segment*>(self);
  point = w.a + t * w.d;
  unit = w.d / w.length;
}

// Projects the point onto the wall's line as a fraction of its length; points beyond the ends give
// values below 0 or above 1.
double segment_parameter(const void* self, PointDp z) {
  const Segment& w = *static_cast<const Segment*>(self);
  return std::real((z - w.a) * std::conj(w.d)) / (w.length * w.length);
}

}  // namespace

int wall_zone_steps(int layer, PointDp a, PointDp b, double* t_out, PointDp* at_out, int capacity,
                    double clear_of_ends) {
  const Segment segment{a, b - a, std::abs(b - a)};
  const WallCurve curve{segment_meet, segment_at, segment_parameter, &segment, segment.length};
  const int found = wall_zone_curve_steps(layer, curve, t_out, at_out, capacity);
  // A count of -1 passes through unfiltered, so callers must test for it before reading the
  // arrays.
  if (found <= 0 || !(clear_of_ends > 0.0)) return found;
  int kept = 0;
  for (int k = 0; k < found; ++k) {
    if (t_out[k] < clear_of_ends || t_out[k] > 1.0 - clear_of_ends) continue;
    t_out[kept] = t_out[k];
    at_out[kept++] = at_out[k];
  }
  return kept;
}

// More than kMany crossings still answer true, but `at` then keeps the caller's value.
bool wall_zone_crossing(int layer, PointDp a, PointDp b, PointDp& at, double clear_of_ends) {
  constexpr int kMany = 64;
  double t[kMany];
  PointDp x[kMany];
  const int count = wall_zone_steps(layer, a, b, t, x, kMany, clear_of_ends);
  if (count == 0) return false;
  if (count > 0) at = x[0];
  return true;
}

void wall_place_report(const char* wall, int number, int layer, const char* what, PointDp at, const char* reason,
                       const char* remedy) {
  msg_put(1, "+++" + std::string(wall) + fmt_i(number, 4) + " IN LAYER" + fmt_i(layer, 4) + " " + what + " AT");
  const PointDp map = position_out(at);
  msg_put(2, "   X,Y " + fmt_e(map.real(), 13, 5, 1) + fmt_e(map.imag(), 13, 5, 1));
  // Without a remedy the reason closes the message with "+++"; a remedy is written as given, so
  // its text has to carry any closing mark.
  if (remedy == nullptr) {
    msg_put(3, std::string(reason) + "+++");
    msg_write(kMsgMessage, 3);
    return;
  }
  msg_put(3, std::string(reason) + ";");
  msg_put(4, remedy);
  msg_write(kMsgMessage, 4);
}

void wall_zone_crossing_report(const char* wall, int number, int layer, PointDp at, const char* remedy,
                               const char* reason) {
  wall_place_report(
      wall, number, layer, "CROSSES A ZONE SIDE", at,
      reason != nullptr ? reason : "   ITS POTENTIAL JUMP CANNOT CHANGE THERE: WATER PASSES THE WALL NEAR IT", remedy);
}

static_assert(kWallZoneCutsCapacity == 2 * kDrootCapacity, "room for the two ends of every double-root wall");

// Writes two points per crossed wall, each kDrootStepAtEnd of the length in from an end, and
// returns the number of walls, not of points. Crossings nearer an end than that do not count.
int wall_zone_cuts(int layer, PointDp* cuts) {
  int count = 0;
  for (int n = 1; n <= droot_count(); ++n) {
    const DrootElement& el = droot_element(n);
    if (el.layer != layer || (el.kind != kDrootLeakyWall && el.kind != kDrootImpermeable)) continue;
    const PointDp a(el.z1.real(), el.z1.imag()), b(el.z2.real(), el.z2.imag());
    PointDp at;
    if (!wall_zone_crossing(layer, a, b, at, kDrootStepAtEnd)) continue;
    cuts[2 * count] = a + kDrootStepAtEnd * (b - a);
    cuts[2 * count + 1] = b - kDrootStepAtEnd * (b - a);
    ++count;
  }
  return count;
}
