/*
 * Draws a segment, measures a point against it and decides by sampled points whether it lies in a
 * polygon or touches it.
 */
#include "gui/model/Segment.h"

#include <cmath>

#include "bridge/core_calls.h"
#include "bridge/core_entry.h"
#include "gui/DialogHelpers.h"
#include "gui/GraphicsWindow.h"
#include "gui/model/ArrayContainer.h"
#include "gui/model/Polygon.h"

namespace aem {

void Segment_c::Draw() const {
  if (graphics_window == nullptr) return;
  const int width = graphics_window->PenWidth();
  graphics_window->SetPenWidth(4);
  DrawLine(z1.real(), z1.imag(), z2.real(), z2.imag());
  graphics_window->SetPenWidth(width);
  DrawCircle6(z1.real(), z1.imag());
  DrawCircle6(z2.real(), z2.imag());
}

// A segment with equal ends is tested as a point, before the core is asked for a foot on it. On a
// miss `distance` holds the distance to the last end tried, z2, which need not be the shorter one.
bool Segment_c::HitTest(WorldPoint p, double& distance, double tolerance) const {
  distance = std::abs(z1 - p);
  if (z1 == z2) return distance <= tolerance;
  WorldPoint foot;
  double d = 0.0;
  if (core_bn_polygon_query(p, z1, z2, foot, d, tolerance) != 0) {
    distance = d;
    return true;
  }
  distance = std::abs(z1 - p);
  if (distance <= tolerance) return true;
  distance = std::abs(z2 - p);
  return distance <= tolerance;
}

bool Segment_c::SnapToEnd(WorldPoint& p, double tolerance) const {
  if (std::abs(z1 - p) <= tolerance) {
    p = z1;
    return true;
  }
  if (std::abs(z2 - p) <= tolerance) {
    p = z2;
    return true;
  }
  return false;
}

template <class Stop>
bool Segment_c::VisitPoints(PolygonBase_c* polygon, Stop stop) const {
  const auto inside = [polygon](WorldPoint p, bool end) {
    return polygon->ContainsPoint(p) || (end && polygon->NearNode(p, kBoundaryTolerance)) ||
           polygon->IsNearSide(p, kBoundaryTolerance);
  };
  if (stop(inside(z1, true)) || stop(inside(z2, true)) || stop(inside(Midpoint(), false))) return true;
  const double length = std::abs(z2 - z1);
  // Leaves before the division below when the length counts as zero; the ends and the midpoint
  // have been visited by then.
  if (SameValue5(length, 0.0)) return false;
  // Samples every SamplingStep along the segment, in the line's local
  // coordinate t (-1 at z1, +1 at z2): t = -1 + d, -1 + 2d, ... below 1.
  const double d = 2.0 * ArrayContainer_c::SamplingStep() / length;
  // For a length of 10 and a step of 1, d is 0.2 and t runs -0.8, -0.6 and so on, one world unit
  // apart.
  for (double t = -1.0 + d; t < 1.0; t += d) {
    WorldPoint p;
    core_line_global_coord(p, {t, 0.0}, z1, z2);
    if (stop(inside(p, false))) return true;
  }
  return false;
}

bool Segment_c::IsInside(PolygonBase_c* polygon) const {
  if (polygon == nullptr) return false;
  // Stops at the first point outside, so being stopped means "not inside"; Touches stops at the
  // first point inside instead.
  return !VisitPoints(polygon, [](bool in) { return !in; });
}

bool Segment_c::Touches(PolygonBase_c* polygon) const {
  if (polygon == nullptr) return false;
  return VisitPoints(polygon, [](bool in) { return in; });
}

}  // namespace aem
