// The tools of the "Input" toolkit that make and reshape polygons.
//
// "+P" builds a new polygon node by node, with a rubber band from the last
// node to the mouse, snapping each click onto nodes, sides and doublet
// ends; the polygon closes when a click meets an earlier node or the new
// side crosses an old one, and is then counted and keyed.  "P" drags the
// nodes of polygons (the coincident nodes of up to 10 polygons together),
// bends a dragged side into a new node, removes a node dropped onto its
// neighbour and snaps a dropped node onto nodes, sides and doublet ends.
// Selected polygons win over the others, nodes over sides.  Every edit
// keeps the polygon rules (no crossing sides, the area-element control
// point inside); a refused move puts the nodes back.
#pragma once

#include "gui/Toolkit.h"
#include "gui/model/PlanarGeometry.h"

namespace aem {

class Polygon_c;

class NewPolygonTool_c : public Tool_c {
 public:
  explicit NewPolygonTool_c(Toolkit_c* toolkit = nullptr);
  bool LeftPress(float x, float y) override { return Press(ClickedPoint(x, y)); }
  bool MouseMove(float x, float y, bool) override {
    mouse = ClickedPoint(x, y);
    return true;
  }
  bool LeftRelease(float, float) override { return true; }
  bool RightPress(float x, float y) override;
  // The rubber band from the last node to the mouse.
  void DrawOverlay() override;

  // Places a node; false when a limit refused it.
  bool Press(WorldPoint p);

  Polygon_c* polygon = nullptr;
  int rubberBand = 0;
  WorldPoint mouse{0.0, 0.0};
  WorldPoint last{0.0, 0.0};
};

class PolygonJointTool_c : public Tool_c {
 public:
  static constexpr int kMaxPairs = 10;

  explicit PolygonJointTool_c(Toolkit_c* toolkit = nullptr);
  bool Activate() override;
  bool LeftPress(float x, float y) override { return Press(ClickedPoint(x, y)); }
  bool MouseMove(float x, float y, bool) override { return Move(ClickedPoint(x, y)); }
  bool LeftRelease(float x, float y) override { return Release(ClickedPoint(x, y)); }
  bool RightPress(float x, float y) override;

  bool Press(WorldPoint p);
  bool Move(WorldPoint q);
  bool Release(WorldPoint q);

  // (polygon position, node index) of the dragged nodes and (polygon
  // position, side index) of the grabbed sides.
  int nodePolygons[kMaxPairs] = {}, nodes[kMaxPairs] = {}, nodeCount = 0;
  int sidePolygons[kMaxPairs] = {}, sides[kMaxPairs] = {}, sideCount = 0;
  int dragging = 0;
  WorldPoint last{0.0, 0.0};

 private:
  Polygon_c* PolygonOf(int position) const;
  // The dragged nodes moved to q; false (after the messages that apply)
  // when a polygon refuses it.
  bool MoveNodesTo(WorldPoint q, bool show);
  void AllBackTo(WorldPoint q, int through);
  // A move refused: the nodes back, the records cleared, the checks run.
  bool Abandon(int through);
  void Finish();
  void Clear() { nodeCount = sideCount = dragging = 0; }
};

}  // namespace aem
