// The doublets: straight line elements of the core's DOUBLET module along
// the boundaries of the aquifer inhomogeneities, carrying a jump of the
// discharge potential expanded to a given order and fitted at order x
// overspecification control points.
//
// Either the core generates them along every inhomogeneity boundary (the
// automatic doublets, AutoDoublets()) or the user enters them.  The front
// end reads the entered ones back from the core, shows them, checks that
// each lies on an inhomogeneity of its layer, writes them and sends them
// back; while automatic doublets are on it neither sends, writes nor
// checks them.  No property window, no add tool.
#pragma once

#include <cstdint>
#include <cstdio>

#include "gui/model/Element.h"
#include "gui/model/PlanarGeometry.h"

namespace aem {

class Segment_c;

class Doublet_c : public Element_c {
 public:
  Doublet_c();
  ~Doublet_c() override;

  // Order, control points and the two ends.
  void WriteInput(FILE* file) override;
  // The segment, pen width 4, with a 6-pixel circle at each end.
  void Draw() override;
  // 5 selected, else 12 under edit, else 0.
  void DrawInStateColor() override;
  const char* TypeName() const override { return kind::kDoublet; }
  int TypeCode() const override { return kTypeDoublet; }
  const char* GroupName() const override { return kind::kDoublet; }
  int Category() const override { return kCategoryDoublet; }
  const char* ClassName() const override { return "Doublet_c"; }
  int BoundaryKind() const override { return 0; }
  bool IsInLayer(int layerNumber, int) const override { return GetLayer() == layerNumber; }
  bool IsInside(PolygonBase_c* polygon) override;
  bool IsWhollyInside(PolygonBase_c* polygon) override;
  bool HitTest(double x, double y, double tolerance) override;
  // The doublet to the core; `changed` is left as it is.
  bool SendToCore() override;

  // The core's doublet n into the element.
  void ReadFromCore(int n);
  WorldPoint End1() const;
  WorldPoint End2() const;
  // Moves `p` onto the first end (z1 first) within the tolerance.
  bool SnapToEnd(WorldPoint& p, double tolerance) const;

  Segment_c* segment = nullptr;
  int32_t order;
  int32_t overspec;
};

}  // namespace aem
