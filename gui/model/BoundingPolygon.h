// The bounding polygon: the outline that encloses the model.
//
// It is entered through the core's polygon command; the core hands it to
// the front end, which keeps at most one in the container, draws it,
// deletes it when the core resets its model and writes it as the first
// block of the model file.  No tool edits or selects it.
//
// Towards the core each node z = x + iy travels with a companion point,
// the square of its principal logarithm, w = (ln|z| + i arg z)^2: the core
// receives (and the model file carries) node and companion alternating;
// from the core the points at even positions are the nodes.
#pragma once

#include <cstdint>
#include <cstdio>

#include "gui/model/Polygon.h"

namespace aem {

// Points the core hands over at most: 50 nodes with their companions.
inline constexpr int kBoundingPointCapacity = 100;

class BoundingPolygon_c : public PolygonBase_c {
 public:
  // A closed polygon of n nodes (at most 50 are kept) with the key from
  // the core's character codes.
  BoundingPolygon_c(const WorldPoint* positions, int n, const int32_t* codes, int length);
  ~BoundingPolygon_c() override;

  // The whole "polygon" block, each node followed by its companion.
  void WriteInput(FILE* file) override;
  // 5 selected, else 12 under edit, else 1; the pen level stays.
  void DrawInStateColor() override;
  const char* TypeName() const override { return kind::kBoundingPolygon; }
  int TypeCode() const override { return kTypeBoundingPolygon; }
  const char* GroupName() const override { return kind::kBoundingPolygon; }
  int Category() const override { return kCategoryBoundingPolygon; }
  const char* ClassName() const override { return "BoundingPolygon_c"; }
  MemberContainer_c* GetOwner() const override { return nullptr; }

  // The core's form: 2 x nodes points, node and companion alternating, and
  // the key.  `points` holds kBoundingPointCapacity entries, `codes` 32.
  void CorePoints(WorldPoint* points, int& count, int32_t* codes, int& length) const;
};

// The companion of a node: (ln|z| + i atan2(y, x))^2, the angle in
// (-pi, pi].  The origin, whose logarithm is unbounded, has the companion 0.
WorldPoint CompanionPoint(WorldPoint z);

}  // namespace aem
