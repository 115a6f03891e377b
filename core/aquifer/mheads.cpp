// Measured heads and zone constants.
#include "aquifer/mheads.h"

#include "aquifer/polygons.h"
#include "aquifer/zones.h"
#include "density/density.h"
#include "elements/elements.h"

namespace {

// The start value -1 has its lowest bit set, so the switch reads as on before any command has run.
struct MheadStore {
  int flags[4] = {-1, 0, 0, 0};  // element 1 (index 0): the SOLV switch
} g_mhead;

// The zone tests of this part go to the polygon store directly, without
// the look-up cache of the zone store.
bool in_zone(int zone, PointDp z) { return bn_point_inside(z, zone_polygon(zone), zone_tolerance()); }

// Overlapping zones add up, and a point outside every zone of the layer gets 0. The layer is
// compared first, which spares the polygon test for zones of other layers.
double zone_sum(int layer, PointDp z) {
  double sum = 0.0;
  for (int zone = 1; zone <= zone_count(); ++zone)
    if (zone_layer(zone) == layer && in_zone(zone, z)) sum += zone_constant(zone);
  return sum;
}

// Potential of a head with the values of zone `zone` (0: the defaults of
// the layer).
double potential_with(int zone, int layer, double head) {
  double k = 0.0, h = 0.0, b = 0.0;
  PointDp at;
  if (zone >= 1) {
    k = zone_value(kConductivity, zone);
    h = zone_value(kThickness, zone);
    b = zone_value(kBase, zone);
    at = zone_point(zone);
  } else {
    k = aquifer_layer_default(kConductivity, layer);
    h = aquifer_layer_default(kThickness, layer);
    b = aquifer_layer_default(kBase, layer);
  }
  // With variable density the potential depends on position: the zone's own point is used, or the
  // origin for the layer defaults. The fourth argument, b + h, is the elevation of the layer's
  // top.
  if (vden_layer_on(layer)) return vden_potential_of_head(layer, at.real(), at.imag(), b + h, head, k, h, b);
  return aquifer_potential_of_head(head, k, h, b);
}

}  // namespace

// Only the lowest bit counts: -1 reads as on and 0 as off.
bool mhead_solve_on() { return (g_mhead.flags[0] & 1) != 0; }
void mhead_solve_set(bool on) { g_mhead.flags[0] = on ? -1 : 0; }

void zone_constants_clear() {
  for (int zone = 1; zone <= zone_count(); ++zone) zone_constant_set(zone, 0.0);
}

// With reference potentials of 100 for the layer defaults, 140 for an outer zone and 170 for one
// nested in it, the constants become 40 and 30; a point in the inner zone then sums to 70, which
// is 170 - 100. Each constant comes from properties and the reference head, not from the parent's
// constant, so the order of levels does not alter the values.
void zone_constants_from_reference() {
  zone_constants_clear();
  const int layers = aquifer_layer_count();
  for (int level = 1; level <= zone_max_level(); ++level) {
    for (int layer = 1; layer <= layers; ++layer) {
      const double reference = ref_head_get(layer);
      for (int zone = 1; zone <= zone_count(); ++zone) {
        // A zone whose layer or level lies outside the loops' ranges keeps the 0 set by the
        // clearing above.
        if (zone_layer(zone) != layer || zone_level(zone) != level) continue;
        // A parent number below 1 means no enclosing zone; 0 makes potential_with take the layer
        // defaults.
        const int parent = zone_parent(zone) >= 1 ? zone_parent(zone) : 0;
        zone_constant_set(zone, potential_with(zone, layer, reference) - potential_with(parent, layer, reference));
      }
    }
  }
}

// Overwrites `value` rather than adding to it, so a caller that accumulates must do the sum
// itself.
void zone_constants_potential(PointDp& value, int layer, PointDp z) {
  value = mhead_solve_on() ? PointDp(zone_sum(layer, z), 0.0) : PointDp();
}

void zone_constants_potential2(PointDp& value, int layer, PointDp z) { zone_constants_potential(value, layer, z); }

// Tests neither the SOLV switch nor the zone's layer; both are left to the caller.
double zone_constant_at(int zone, PointDp z) { return in_zone(zone, z) ? zone_constant(zone) : 0.0; }

void zone_constants_touch(int layer, PointDp z) {
  if (!mhead_solve_on()) return;
  for (int zone = 1; zone <= zone_count(); ++zone)
    if (zone_layer(zone) == layer) in_zone(zone, z);
}
