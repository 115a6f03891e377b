// Well-area elements (warels): how a given-strength well leaks through the
// layer boundaries.  A warel lies on one boundary, is bound to a polygon
// (the area over which the leakage spreads) and belongs to its well's
// sequence.
//
// Boundaries: boundary B is the top of layer B and the bottom of layer
// B - 1; a warel of layer L lies on B = L with top flag 1, on B = L + 1 with
// top flag 0.
//
// A sequence is a doubly linked list through `previous` and `next`, from
// the top boundary downwards, at most one warel on a boundary, normally on
// consecutive boundaries (a missing one is a gap).  Its first warel holds
// the well, and the well (GivenWell_c::FirstWarel) the first warel.  The
// core takes at most core_warel_limit() boundaries in a sequence that
// leaks through its top (semi-confined), one less in one whose top is
// closed (confined: no aquitard resistance above it at the well).
//
// Warels come only from the core's tables: the read-back makes them, the
// well destroys its sequence with itself.  They are drawn at their well's
// point and have no property window.
#pragma once

#include <cstdint>
#include <cstdio>

#include "gui/model/Element.h"
#include "gui/model/PlanarGeometry.h"

namespace aem {

class GivenWell_c;

class Warel_c : public PolyElement_c {
 public:
  Warel_c() { layer = 0; }
  // Leaves the sequence (the next warel takes the well when this was the
  // first), the edit list and its polygon.
  ~Warel_c() override;

  // "  layer", "  polygon", "  well" and the well's line on the first warel;
  // on every warel its polygon and boundary; "    return" after the last.
  void WriteInput(FILE* file) override;
  // A 6-pixel circle at the well's point, when the sequence has a well.
  void Draw() override;
  void DrawInStateColor() override;
  const char* TypeName() const override { return kind::kWarel; }
  int TypeCode() const override { return kTypeWarel; }
  const char* GroupName() const override { return kind::kWarel; }
  int Category() const override { return kCategoryWarel; }
  const char* ClassName() const override { return "Warel_c"; }
  void UpdateOwner() override;
  void LeaveOwner() override;
  // Its polygon and those of the warels below it.
  bool IsInside(PolygonBase_c* other) override;
  bool IsWhollyInside(PolygonBase_c* other) override;
  bool IsInLayer(int layerNumber, int top) const override;
  bool SendToCore() override;
  void Reset() override { DrawInStateColorBracketed(); }
  int BoundaryKind() const override { return 0; }
  const char* Keyword() const override { return "warel"; }
  void SetPolygon(Polygon_c* p) override;
  int CoreValue(int, int, int, int) override { return 0; }
  int TopFlag() const override { return topFlag; }

  int BoundaryIndex() const { return topFlag != 0 ? layer : layer + 1; }
  Warel_c* First();
  Warel_c* Last();
  const Warel_c* First() const;
  GivenWell_c* WellOf() const;
  void SetTopFlag(int value);
  // On the sequence's first warel: the well, which points back to it.
  void SetWell(GivenWell_c* w);
  // The links and their back links.
  void LinkNext(Warel_c* other);
  void LinkPrev(Warel_c* other);
  int InsertAbove(Warel_c* e, int show);
  int InsertBelow(Warel_c* e, int show);
  int IsConfined() const;
  int IsConfinedAt(WorldPoint p) const;
  // Over this warel and those below it.
  int CountMissingAquitards() const;
  int CountGaps() const;
  // From this warel down: the warel (its polygon) on the boundary of the
  // layer and position.
  Warel_c* AtBoundary(int layerNumber, int top);
  Polygon_c* PolygonAtBoundary(int layerNumber, int top);
  void DrawAtBoundary(int layerNumber, int top);
  void ToggleAtBoundary(int layerNumber, int top);
  // For this warel and those below it, the last first.
  void DeselectDown();
  void SelectDown();
  void DeleteSelectedDown();
  void DrawSelectedDown();
  int AllSelected() const;
  int AnySelected() const;
  // Sequence i of the core (from 1): this warel becomes its first and the
  // others follow; false (this warel not kept) when the core has none or
  // no given well matches.
  bool ReadFromCore(int i);

  int32_t topFlag = 0;
  Warel_c* previous = nullptr;
  Warel_c* next = nullptr;
  GivenWell_c* well = nullptr;
  // 1 while the sequence check holds the warel under edit.
  int32_t heldByCheck = 0;
  // The read-back pass that made the warel.
  int32_t readPass = 0;

 private:
  // The point at which the sequence is tested: its well's, else its own.
  WorldPoint TestPoint() const;
};

}  // namespace aem
