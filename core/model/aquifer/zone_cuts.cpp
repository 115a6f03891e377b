// Line elements across the sides of aquifer zones (zone_cuts.h).
#include "aquifer/zone_cuts.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

#include "aquifer/polygons.h"
#include "aquifer/zones.h"
#include "framework/family.h"
#include "framework/wall_zones.h"

namespace {

double cross(PointDp u, PointDp v) { return u.real() * v.imag() - u.imag() * v.real(); }

// The cut points of one layer as they are gathered.
struct Gather {
  int layer = 0;
  PointDp* points = nullptr;
  int capacity = 0;
  int count = 0;
  bool full = false;
  // The crossings of one line (wall_zone_steps), as many as the list holds.
  std::vector<double> fractions;
  std::vector<PointDp> crossings;

  Gather(int layer_in, PointDp* points_in, int capacity_in)
      : layer(layer_in),
        points(points_in),
        capacity(std::max(capacity_in, 0)),
        fractions(static_cast<size_t>(capacity)),
        crossings(static_cast<size_t>(capacity)) {}

  void add(PointDp x) {
    // A place met twice (an end on a side two zones share, a crossing at a
    // place two lines share) is cut once.
    for (int k = 0; k < count; ++k)
      if (points[k] == x) return;
    if (count >= capacity) {
      full = true;
      return;
    }
    points[count++] = x;
  }
};

// End z of the line from z to `other` on a zone side of the layer where the
// aquifer changes: the point on the side.
void end_on_sides(Gather& g, PointDp z, PointDp other) {
  zone_sides_at(g.layer, z, other, [](PointDp at, void* context) { static_cast<Gather*>(context)->add(at); }, &g);
}

void take_line(PointDp a, PointDp b, void* context) {
  Gather& g = *static_cast<Gather*>(context);
  if (!(std::abs(b - a) > 0.0)) return;
  // The crossings along the line.
  const int found = wall_zone_steps(g.layer, a, b, g.fractions.data(), g.crossings.data(), g.capacity);
  if (found < 0) g.full = true;
  for (int k = 0; k < found; ++k) g.add(g.crossings[k]);
  end_on_sides(g, a, b);
  end_on_sides(g, b, a);
}

}  // namespace

double zone_cut_reach(PointDp z, double line, double side) {
  const double step = 4.0 * FLT_EPSILON * std::max(std::fabs(z.real()), std::fabs(z.imag()));
  return std::max(1.0e-6 * std::max(line, side), step);
}

void zone_sides_at(int layer, PointDp z, PointDp other, void (*take)(PointDp at, void* context), void* context) {
  const double line = std::abs(other - z);
  for (int zone = 1; zone <= zone_count(); ++zone) {
    if (zone_layer(zone) != layer) continue;
    const int polygon = zone_polygon(zone);
    const int n = bn_vertex_count(polygon);
    for (int i = 1; i <= n; ++i) {
      const PointDp v1 = bn_vertex(i, polygon), v2 = bn_vertex(i + 1, polygon), e = v2 - v1;
      const double side = std::abs(e);
      if (!(side > 0.0)) continue;
      const double reach = zone_cut_reach(z, line, side);
      const PointDp unit = e / side;
      const double along = ((z - v1) * std::conj(unit)).real();
      // Off the side's line, or at (or beyond) one of its vertices.
      if (std::fabs(cross(unit, z - v1)) > reach || along <= reach || along >= side - reach) continue;
      // A line that runs along the side has no kink across it.
      if (std::fabs(cross(unit, other - v1)) <= reach) continue;
      const PointDp at = v1 + along * unit;
      const double off = 1.0e-4 * std::min(line, side);
      const PointDp normal = PointDp(0.0, off) * unit;
      if (aquifer_properties_differ(layer, at + normal, at - normal)) take(at, context);
    }
  }
}

int zone_cut_points(int layer, PointDp* points, int capacity, bool& full) {
  full = false;
  bool zones = false;
  for (int zone = 1; zone <= zone_count() && !zones; ++zone) zones = zone_layer(zone) == layer;
  if (!zones) return 0;
  Gather g(layer, points, capacity);
  for (const Family* family : family_reset_order())
    if (family->kinked_lines != nullptr) family->kinked_lines(layer, take_line, &g);
  full = g.full;
  return g.count;
}
