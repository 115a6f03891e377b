// A straight segment between two world points: the geometry of a doublet,
// and each side of a polygon when polygons are tested against one another.
#pragma once

#include "gui/model/PlanarGeometry.h"

namespace aem {

class PolygonBase_c;

class Segment_c {
 public:
  Segment_c() = default;
  Segment_c(WorldPoint a, WorldPoint b) : z1(a), z2(b) {}
  virtual ~Segment_c() = default;

  WorldPoint Start() const { return z1; }
  WorldPoint End() const { return z2; }
  WorldPoint Midpoint() const { return (z1 + z2) / 2.0; }

  // A line of pen width 4 between the ends, then a 6-pixel circle at each.
  void Draw() const;
  // Whether `p` lies within the tolerance of the segment (strictly between
  // its ends and below the tolerance from it, or within it of an end);
  // `distance` receives the distance measured.
  bool HitTest(WorldPoint p, double& distance, double tolerance) const;
  // Moves `p` onto the first end within the tolerance.
  bool SnapToEnd(WorldPoint& p, double tolerance) const;
  // Both ends, the midpoint and points every SamplingStep world units lie
  // in the polygon or within 0.001 of its boundary (the ends also of a
  // node) / at least one of them does.
  bool IsInside(PolygonBase_c* polygon) const;
  bool Touches(PolygonBase_c* polygon) const;

  WorldPoint z1{0.0, 0.0};
  WorldPoint z2{0.0, 0.0};

 private:
  // Visits the points of IsInside and Touches in order until `stop` says
  // so; whether it stopped.
  template <class Stop>
  bool VisitPoints(PolygonBase_c* polygon, Stop stop) const;
};

// The boundary tolerance of the segment tests (world units).
inline constexpr double kBoundaryTolerance = 0.001;

}  // namespace aem
