// The switch places of line-sinks.
#include "linesinks/linesink_switches.h"

#include "linesinks/linesinks.h"

// Scales thresholds held in halves of the element to circles in model coordinates, both ends
// first, so a capacity below 3 loses the far circle.
int linesink_switch_places(int n, SwitchPlace* places, int capacity) {
  if (n < 1 || n > linesink_count_get() || capacity < 1) return 0;
  const LinesinkShape& s = linesink_shapes()[n];
  const PointDp z1(s.z1.real(), s.z1.imag()), z2(s.z2.real(), s.z2.imag());
  // Half the length is one local unit: length 200 gives about 0.01 here, 400 for the far circle.
  const double radius = 0.5 * kLinesinkEndTerm * std::abs(z2 - z1);
  int count = 0;
  places[count++] = switch_circle(z1, radius);
  if (count < capacity) places[count++] = switch_circle(z2, radius);
  if (count < capacity) places[count++] = switch_circle(0.5 * (z1 + z2), 0.5 * kLinesinkFarRadius * std::abs(z2 - z1));
  return count;
}
