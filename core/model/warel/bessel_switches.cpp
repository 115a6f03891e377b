// The switch places of Bessel wells.
#include "warel/bessel_switches.h"

#include "warel/bessel_table.h"

int bessel_switch_places(int t, SwitchPlace* places, int capacity) {
  const BesselTablesState& b = bessel_tables_view();
  if (t < 1 || t > b.count) return 0;
  const BesselWell& w = b.well[t];
  int count = 0;
  auto add = [&](SwitchPlace p) {
    // Circles past the capacity are dropped silently, so the result counts those stored, not those
    // that exist.
    if (count < capacity) places[count++] = p;
  };
  for (int k = 0; k < w.corners; ++k) {
    const BesselElement& el = b.element[w.first_element + k];
    if (!el.active) continue;
    // Local coordinates run from -1 to +1 along the element, so half its length turns local
    // distances into model ones: length 10 and far radius 3 give a circle of radius 15.
    const double half = 0.5 * el.length;
    add(switch_circle(0.5 * (el.start + el.end), b.far_radius * half));
    add(switch_circle(el.start, b.singular_radius * half));
    add(switch_circle(el.end, b.singular_radius * half));
    // |u| = 1 and |1 - u| = 1/2 of u = (Z - e)/(-+1 - e).
    add(switch_circle(w.position, std::abs(1.0 + el.eps) * half));
    add(switch_circle(w.position, std::abs(1.0 - el.eps) * half));
    add(switch_circle(el.start, 0.5 * std::abs(1.0 + el.eps) * half));
    add(switch_circle(el.end, 0.5 * std::abs(1.0 - el.eps) * half));
  }
  // Omega zero would divide by zero; cut-off 4 with omega 0.02 gives radius 200.
  if (w.omega > 0.0) add(switch_circle(w.position, b.shape.cutoff / w.omega));
  return count;
}
