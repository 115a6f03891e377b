// The switch places of varel contours.
#include "varel/varel_switches.h"

#include "aquifer/polygons.h"
#include "varel/varel_tables.h"

int varel_switch_places(int c, SwitchPlace* places, int capacity) {
  const VarelTables& t = vt();
  if (c < 1 || c > t.contour_total) return 0;
  const int polygon = t.jmlbnptrcont[c];
  const int n = bn_vertex_count(polygon);
  const VarelSettings& s = vset();
  int count = 0;
  for (int i = 1; i <= n && count < capacity; ++i) {
    // The modulus closes the polygon: with n = 4, side 4 runs from vertex 4 to vertex 1.
    const PointDp a = bn_vertex(i, polygon), b = bn_vertex(i % n + 1, polygon);
    const PointDp middle = 0.5 * (a + b);
    const double half = 0.5 * std::abs(b - a);
    // Local distance 1 is half the side, so a side of length 10 with radius 1.5 gives 7.5.
    places[count++] = switch_circle(middle, s.far_radius * half);
    // Checked again because the first circle may have filled the last place.
    if (count < capacity) places[count++] = switch_circle(middle, s.contour_far_radius * half);
  }
  return count;
}
