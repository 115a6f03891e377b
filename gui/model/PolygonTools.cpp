/*
 * Provides two mouse tools for polygons: one draws a new polygon node by node, the other drags
 * nodes of existing polygons and bends their sides into new nodes. Drawing fills the spare object
 * in the slot at the polygon count, and each press snaps the point to nearby geometry before
 * adding it. Editing runs as Press, Move and Release: Press records which nodes or sides lie under
 * the mouse, Move shifts them together, and Release merges, snaps and finishes. While dragging,
 * `last` holds the latest accepted point, to which the nodes return when a move breaks a polygon
 * rule.
 */
#include "gui/model/PolygonTools.h"

#include <vector>

#include "gui/GraphicsWindow.h"
#include "gui/TavroView.h"
#include "gui/Values.h"
#include "gui/model/ArrayContainer.h"
#include "gui/model/Doublet.h"
#include "gui/model/Polygon.h"

namespace aem {

namespace {

// The pick tolerance of the tools: 10 pixels in world units.
double PickTolerance() { return PixelsToWorld(10.0); }

// The polygon passes the area-element rule: a polygon keyed "AREL" keeps
// its control point inside.
bool ArelRuleHolds(const Polygon_c& polygon, int show) {
  WorldPoint control;
  return !polygon.IsArel() || polygon.ArelControlPoint(control, show);
}

// The first node of the polygon within the tolerance of p, or -1.
int FindNode(const Polygon_c& polygon, WorldPoint p, double tolerance) {
  for (int i = 0; i < polygon.NodeCount(); ++i)
    if (PointWithinDistance(p.real(), p.imag(), polygon.NodePoint(i).real(), polygon.NodePoint(i).imag(), tolerance))
      return i;
  return -1;
}

// The doublet ends of the current layer (the selected ones only when
// asked): p moves onto each end within the tolerance in turn.
bool SnapToDoubletEnds(WorldPoint& p, double tolerance, bool selectedOnly) {
  const int layer = ModelValues().CurrentLayer();
  bool moved = false;
  for (int i = 0; i < model_container->DoubletCount(); ++i) {
    const Doublet_c* d = model_container->DoubletAt(i);
    if (d->GetLayer() == layer && (!selectedOnly || d->IsSelected()) && d->SnapToEnd(p, tolerance)) moved = true;
  }
  return moved;
}

// The slot at the polygon count holds a polygon object (the spare one a
// drawing fills); false when none could be made.
bool SparePolygonReady() {
  ArrayContainer_c& c = *model_container;
  const int slot = c.PolygonCount();
  // With the list full there is no slot at the count, and reading it would run past the end.
  if (slot >= kPolygonListSize) return false;
  if (c.polygons.items[slot] == nullptr) c.AllocatePolygons(slot, slot);
  return c.polygons.items[slot] != nullptr;
}

// The checks after polygons were reshaped.
void CheckModel() {
  // The checks run with or without a main view; the view is only needed for the busy state around
  // them.
  if (main_view != nullptr) main_view->SetBusy();
  model_container->CheckVarelAquitardDefaults(1);
  model_container->CheckManualDoublets(0);
  model_container->CheckWarelSequences(1);
  if (main_view != nullptr) main_view->ClearBusy();
}

}  // namespace

// ---------------------------------------------------------------------------
// NewPolygonTool_c

NewPolygonTool_c::NewPolygonTool_c(Toolkit_c* toolkit) : Tool_c("+P", "addpl", toolkit) {
  SetTooltip("Create a new polygon");
}

bool NewPolygonTool_c::Press(WorldPoint p) {
  if (model_container == nullptr) return false;
  ArrayContainer_c& c = *model_container;
  pickTolerance = PickTolerance();
  if (!c.CheckPolygonLimit(1) || !SparePolygonReady()) return false;
  // True on the first press of a drawing, because the pointer is reset when a polygon closes.
  // Later presses find the same object and must not begin the edit again.
  if (polygon != c.polygons.items[c.PolygonCount()]) {
    polygon = c.polygons.items[c.PolygonCount()];
    polygon->BeginEdit();
  }
  // The first group in which some polygon or doublet moved the point.
  const auto group = [&p](int count, const auto& snap) {
    // Does not stop at the first hit: each later polygon of the group sees the point as already
    // moved.
    bool moved = false;
    for (int i = 0; i < count; ++i)
      if (snap(i, p)) moved = true;
    return moved;
  };
  const double t = pickTolerance;
  const auto selected = [&c](int i) { return c.polygons.items[c.PolygonIndex(c.selectedPolygons.items[i])]; };
  // The || chain stops at the first group that moves p, so selected polygons come before the rest,
  // a node before a side, and doublet ends last.
  group(c.SelectedPolygonCount(), [&](int i, WorldPoint& q) { return selected(i)->SnapToNode(q, t); }) ||
      group(c.SelectedPolygonCount(), [&](int i, WorldPoint& q) { return selected(i)->SnapToSide(q, t); }) ||
      group(c.PolygonCount(), [&](int i, WorldPoint& q) { return c.PolygonAt(i)->SnapToNode(q, t); }) ||
      group(c.PolygonCount(), [&](int i, WorldPoint& q) { return c.PolygonAt(i)->SnapToSide(q, t); }) ||
      SnapToDoubletEnds(p, t, true) || SnapToDoubletEnds(p, t, false);
  // A refused node leaves `last` alone, so the rubber band still starts at the latest accepted
  // node.
  if (!polygon->AddDrawingNode(p, t)) return false;
  last = p;
  rubberBand = 1;
  if (polygon->IsClosed() != 0) {
    c.CountPreparedPolygon();
    ++c.polygonCounter;
    rubberBand = 0;
    polygon->SetKey(c.UniquePolygonKey());
    polygon->EndEdit();
    polygon->MarkChanged();
    polygon->UpdateOwner();
    // Makes the next press differ from the slot's object, which starts a new edit.
    polygon = nullptr;
  }
  return true;
}

bool NewPolygonTool_c::RightPress(float x, float y) {
  if (model_container != nullptr) model_container->TogglePolygonAt({x, y});
  return true;
}

void NewPolygonTool_c::DrawOverlay() {
  if (rubberBand == 0 || graphics_window == nullptr) return;
  graphics_window->SetPenLevel(6);
  graphics_window->SetPenColor(12);
  DrawLine(last.real(), last.imag(), mouse.real(), mouse.imag());
  graphics_window->SetPenLevel(2);
}

// ---------------------------------------------------------------------------
// PolygonJointTool_c

PolygonJointTool_c::PolygonJointTool_c(Toolkit_c* toolkit) : Tool_c("P", "circle", toolkit) {
  SetTooltip("Edit a polygon\n - Drag side to add node\n - Join nodes to delete");
}

bool PolygonJointTool_c::Activate() {
  Clear();
  return true;
}

bool PolygonJointTool_c::RightPress(float x, float y) {
  if (model_container != nullptr) model_container->TogglePolygonAt({x, y});
  return true;
}

// Gives null for a position outside the list and also for an empty slot; it does not compare with
// the polygon count.
Polygon_c* PolygonJointTool_c::PolygonOf(int position) const {
  return position >= 0 && position < kPolygonListSize ? model_container->polygons.items[position] : nullptr;
}

// Decides what the drag will move, in this order: nodes of selected polygons, sides of selected
// polygons, nodes of the others, sides of the others. A press that hits nothing still succeeds,
// and Release then treats it as a click.
bool PolygonJointTool_c::Press(WorldPoint p) {
  if (model_container == nullptr) return false;
  ArrayContainer_c& c = *model_container;
  pickTolerance = PickTolerance();
  Clear();
  if (!SparePolygonReady()) return false;
  const double t = pickTolerance;
  const int count = c.PolygonCount();
  // The node pass: moves and records the nodes within t of the polygons
  // that `take` admits; tells whether any polygon had a node there and
  // whether one of the others did.
  bool nodeFound = false, otherNode = false;
  const auto nodePass = [&](const auto& take) {
    // Runs one past the last counted polygon, so the spare slot, with a polygon still being drawn,
    // is included.
    for (int k = 0; k <= count && nodeCount < kMaxPairs; ++k) {
      Polygon_c* polygon = PolygonOf(k);
      if (polygon == nullptr) continue;
      const int i = FindNode(*polygon, p, t);
      if (i < 0) continue;
      if (!take(polygon)) {
        otherNode = true;
        continue;
      }
      // Set before the move is tested: a node that cannot be moved to p still counts as found,
      // which keeps its sides from being picked instead.
      nodeFound = true;
      const WorldPoint before = polygon->NodePoint(i);
      // Picked nodes jump to p at once, so that from here on the dragged nodes share one point.
      polygon->MoveNode(i, p);
      if (polygon->IsSelfIntersecting() || !ArelRuleHolds(*polygon, 0)) {
        polygon->MoveNode(i, before);
        continue;
      }
      nodePolygons[nodeCount] = k;
      nodes[nodeCount++] = i;
    }
  };
  bool otherSide = false;
  const auto sidePass = [&](const auto& take) {
    for (int k = 0; k <= count && sideCount < kMaxPairs; ++k) {
      Polygon_c* polygon = PolygonOf(k);
      WorldPoint foot;
      int side = -1;
      if (polygon == nullptr || !polygon->FindSide(p, foot, t, side)) continue;
      if (!take(polygon)) {
        otherSide = true;
        continue;
      }
      // One polygon that refuses a node here cancels the whole press, since the sides picked
      // together must bend together.
      if (!polygon->CanInsertNode(p, side)) return false;
      sidePolygons[sideCount] = k;
      sides[sideCount++] = side;
    }
    return true;
  };
  const auto selected = [](const Polygon_c* polygon) { return polygon->IsSelected(); };
  const auto any = [](const Polygon_c*) { return true; };
  nodePass(selected);
  if (!nodeFound) {
    if (!sidePass(selected)) {
      Clear();
      return false;
    }
    // No selected polygon has a node or side here, so the flags noted by the two passes tell
    // whether the others are worth a pass.
    if (sideCount == 0) {
      if (otherNode) {
        nodePass(any);
      } else if (otherSide && !sidePass(any)) {
        Clear();
        return false;
      }
    }
  }
  last = p;
  dragging = 1;
  return true;
}

// Moves the dragged nodes to q together or not at all. If the second of three fails, k is 1: nodes
// 0 and 1 go back to `last`, and node 2 has not left it yet.
bool PolygonJointTool_c::MoveNodesTo(WorldPoint q, bool show) {
  for (int k = 0; k < nodeCount; ++k) {
    Polygon_c* polygon = PolygonOf(nodePolygons[k]);
    polygon->MoveNode(nodes[k], q);
    if (polygon->IsSelfIntersecting() || !ArelRuleHolds(*polygon, show ? 1 : 0) ||
        !polygon->CanRemoveNode(pickTolerance, nodes[k], q)) {
      AllBackTo(last, k);
      return false;
    }
  }
  return true;
}

void PolygonJointTool_c::AllBackTo(WorldPoint q, int through) {
  for (int k = 0; k <= through && k < nodeCount; ++k) PolygonOf(nodePolygons[k])->MoveNode(nodes[k], q);
}

// Callers pass -1 after MoveNodesTo has already put the nodes back, which makes AllBackTo do
// nothing. The storages are rebuilt while the pairs are still recorded, and the result is always
// false so that callers can return it directly.
bool PolygonJointTool_c::Abandon(int through) {
  AllBackTo(last, through);
  for (int k = 0; k < nodeCount; ++k) PolygonOf(nodePolygons[k])->RebuildNodeStorages();
  Clear();
  CheckModel();
  return false;
}

bool PolygonJointTool_c::Move(WorldPoint q) {
  if (dragging == 0 || model_container == nullptr) return false;
  if (!MoveNodesTo(q, true)) return Abandon(-1);
  if (sideCount > 0) {
    // One polygon whose side has been left is enough to bend, but a single one that refuses the
    // node holds back all of them.
    bool left = false, allowed = true;
    for (int k = 0; k < sideCount; ++k) {
      Polygon_c* polygon = PolygonOf(sidePolygons[k]);
      if (!polygon->IsNearSide(q, pickTolerance)) left = true;
      if (!polygon->CanInsertNode(q, sides[k])) allowed = false;
    }
    // The side bends into a new node once the mouse has left it.
    if (left && allowed) {
      for (int k = 0; k < sideCount && nodeCount < kMaxPairs; ++k)
        if (PolygonOf(sidePolygons[k])->InsertNode(q, sides[k])) {
          nodePolygons[nodeCount] = sidePolygons[k];
          // The new node follows the start of its side: bending side 2 gives node 3. From the next
          // move on it is dragged like a picked node.
          nodes[nodeCount++] = sides[k] + 1;
        }
      sideCount = 0;
    }
  }
  // Reached only after the nodes were accepted at q, so `last` stays a point they can go back to.
  last = q;
  return true;
}

bool PolygonJointTool_c::Release(WorldPoint q) {
  if (model_container == nullptr) return false;
  ArrayContainer_c& c = *model_container;
  if (nodeCount > 0) {
    if (!MoveNodesTo(q, true)) return Abandon(-1);
    // A node dropped onto its neighbour merges into it.
    WorldPoint point = q;
    for (int k = 0; k < nodeCount; ++k) PolygonOf(nodePolygons[k])->RemoveMergedNode(pickTolerance, nodes[k], point);
    for (int k = 0; k < nodeCount; ++k) {
      Polygon_c* polygon = PolygonOf(nodePolygons[k]);
      polygon->MoveNode(nodes[k], point);
      if (polygon->IsSelfIntersecting() || !ArelRuleHolds(*polygon, 1)) {
        // One failing polygon takes all dragged nodes back, so that the shared node does not come
        // apart.
        AllBackTo(last, nodeCount - 1);
        break;
      }
    }
    // The snap target, never a dragged node itself.
    const auto dragged = [this](int position, int node) {
      // A negative node asks whether the polygon has any dragged node at all.
      for (int k = 0; k < nodeCount; ++k)
        if (nodePolygons[k] == position && (node < 0 || nodes[k] == node)) return true;
      return false;
    };
    WorldPoint target = q;
    bool found = false;
    const int count = c.PolygonCount();
    // Nodes are searched before sides and selected polygons before the rest; `found` ends the
    // remaining loops. Unlike in Press, the spare slot is left out, so an unfinished drawing is no
    // target.
    for (const bool selectedOnly : {true, false})
      for (int k = 0; k < count && !found; ++k) {
        const Polygon_c* polygon = PolygonOf(k);
        if (selectedOnly && !polygon->IsSelected()) continue;
        for (int i = 0; i < polygon->NodeCount() && !found; ++i)
          if (!dragged(k, i) && PointWithinDistance(q.real(), q.imag(), polygon->NodePoint(i).real(),
                                                    polygon->NodePoint(i).imag(), pickTolerance)) {
            target = polygon->NodePoint(i);
            found = true;
          }
      }
    for (const bool selectedOnly : {true, false})
      for (int k = 0; k < count && !found; ++k) {
        const Polygon_c* polygon = PolygonOf(k);
        // A polygon with a dragged node offers no side, because its own sides would be within
        // reach of the mouse.
        if ((selectedOnly && !polygon->IsSelected()) || dragged(k, -1)) continue;
        WorldPoint foot;
        int side = -1;
        if (polygon->FindSide(q, foot, pickTolerance, side)) {
          target = foot;
          found = true;
        }
      }
    if (!found) found = SnapToDoubletEnds(target, pickTolerance, true) || SnapToDoubletEnds(target, pickTolerance, false);
    if (found) {
      // The snap is checked like any other move: if one polygon breaks a rule at the target, all
      // dragged nodes return to `last`.
      for (int k = 0; k < nodeCount; ++k) {
        Polygon_c* polygon = PolygonOf(nodePolygons[k]);
        polygon->MoveNode(nodes[k], target);
        if (polygon->IsSelfIntersecting() || !ArelRuleHolds(*polygon, 0)) {
          AllBackTo(last, nodeCount - 1);
          break;
        }
      }
    }
  } else {
    // A click that took no node selects or deselects the polygon there.
    c.TogglePolygonAt(q);
  }
  // Also runs after a click; with no nodes recorded it just clears the state and checks the model.
  Finish();
  return true;
}

void PolygonJointTool_c::Finish() {
  for (int k = 0; k < nodeCount; ++k) {
    Polygon_c* polygon = PolygonOf(nodePolygons[k]);
    // Comes before the rebuild, which clears the changed flags of the nodes and of the elements
    // behind the storages.
    polygon->PropagateChanged();
    polygon->RebuildNodeStorages();
  }
  Clear();
  CheckModel();
}

}  // namespace aem
