// The switch places of area elements.
#include "arel/arel_switches.h"

#include "arel/arel_tables.h"

// Returns how many places were written, 0 when n is outside 1..count; circles beyond the capacity
// are dropped.
int arel_switch_places(int n, SwitchPlace* places, int capacity) {
  const ArelTables& t = arel_tables();
  if (n < 1 || n > t.count) return 0;
  auto at = [&](int k) { return PointDp(t.corner[k][n].real(), t.corner[k][n].imag()); };
  const PointDp z1 = at(0), z2 = at(1);
  const PointDp loc(t.geo[n].loc_zc.real(), t.geo[n].loc_zc.imag());
  int count = 0;
  auto add = [&](SwitchPlace p) {
    if (count < capacity) places[count++] = p;
  };
  add(switch_circle(z1 + loc * (z2 - z1), static_cast<double>(t.far_factor) * std::abs(z2 - z1)));
  for (int k = 0; k < 4; ++k) add(switch_circle(at(k), t.tolerance));
  const double reach = arel_side_series_reach();
  for (int k = 0; k < 4; ++k) {
    const PointDp a = at(k), b = at((k + 1) % 4);
    // Radius: half a side is the unit of its local coordinate, so a side of length 10 with a reach
    // of 4 gives a circle of 20 about its middle.
    add(switch_circle(0.5 * (a + b), reach * 0.5 * std::abs(b - a)));
  }
  return count;
}
