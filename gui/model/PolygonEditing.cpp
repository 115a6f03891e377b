// The editing rules of polygons and their keys: at most 100 sides and at
// least 3, no side crossing another, every point member still inside, the
// fixed four corners of an area-element polygon (key "AREL").  A rule that
// fails is reported in an "Error" box and leaves the polygon as it was.
#include <algorithm>
#include <cctype>
#include <cstring>

#include "bridge/core_calls.h"
#include "bridge/core_entry.h"
#include "gui/TavroView.h"
#include "gui/model/ArrayContainer.h"
#include "gui/model/Polygon.h"
#include "gui/model/Varel.h"

namespace aem {

namespace {

constexpr const char* kArelKey = "AREL";

bool Near(WorldPoint a, WorldPoint b, double tolerance) {
  return PointWithinDistance(a.real(), a.imag(), b.real(), b.imag(), tolerance) != 0;
}

// An "Error" box shown while the objects are held under edit, so that the
// frames drawn behind the box show them highlighted.
void ShowWhileEditing(AEMObject_c* a, AEMObject_c* b, const std::string& text) {
  // BeginEdit and EndEdit are paired around the box, so a caller should not rely on these objects
  // still being under edit afterwards.
  if (model_container != nullptr) {
    model_container->BeginEdit(a);
    if (b != nullptr) model_container->BeginEdit(b);
  }
  ShowError(text);
  if (model_container != nullptr) {
    model_container->EndEdit(a);
    if (b != nullptr) model_container->EndEdit(b);
  }
}

}  // namespace

// The comparison is exact, so the key has to be held in upper case; ValidatePolygonKey converts
// its text before applying the same rule.
bool Polygon_c::IsArel() const { return std::strcmp(key, kArelKey) == 0; }
bool Polygon_c::IsEmptyArel() const { return IsArel() && pointMembers.Used() == 0; }

bool Polygon_c::CheckSideLimit(int adding) const {
  // A non-zero `adding` asks about one more side than there is now. With a limit of 100, a polygon
  // of 100 nodes passes for 0 and is refused for 1, as k is then 101.
  const int k = nodeCount + (adding != 0 ? 1 : 0);
  const int coreMax = core_max_polygon_nodes();
  const int limit = k > coreMax ? coreMax : k > kMaxPolygonNodes ? kMaxPolygonNodes : 0;
  if (limit == 0) return true;
  ShowError("The maximum number of sides for a polygon is " + std::to_string(limit) + ".");
  return false;
}

// ---------------------------------------------------------------------------
// Drawing a new polygon

bool Polygon_c::AddDrawingNode(WorldPoint p, double tolerance) {
  int n = nodeCount;
  if (n == 0) {
    if (PolygonNode_c* node = nodes.Slot(0)) {
      node->ClearStorages();
      node->SetPosition(p);
      nodeCount = 1;
    }
    return true;
  }
  // A second click on the last node, as in a double click, adds nothing.
  if (Near(p, NodePoint(n - 1), tolerance)) return true;
  // Stopping at n - 3 leaves at least three nodes for the closed outline.
  for (int i = 0; i <= n - 3; ++i) {
    if (!Near(p, NodePoint(i), tolerance)) continue;
    // Clicking an earlier node closes the polygon from that node on.
    if (i > 0) {
      // With 6 nodes and a click on node 2, nodes 2 to 5 move to slots 0 to 3 and n becomes 4; the
      // nodes before the clicked one are dropped.
      for (int k = i; k < n; ++k) nodes[k - i] = nodes[k];
      n -= i;
      nodeCount = n;
    }
    // If the outline would cross itself, it stays open and the crossing test below gets its turn
    // with the shortened node list.
    closed = n >= kMinPolygonSides && !IsSelfIntersecting() ? 1 : 0;
    break;
  }
  WorldPoint c;
  int k = 0;
  if (closed == 0 && n >= kMinPolygonSides && FindCrossedSide(NodePoint(n - 1), p, c, k)) {
    // The new side crosses an earlier one: the polygon closes at the
    // crossing, from the crossed side on (its end node not doubled).
    const int j = Near(c, NodePoint(k), tolerance) ? k + 1 : k;
    // With 6 nodes and side 1 crossed, k is 2: the result is the crossing followed by nodes 2 to
    // 5, five in all. The clicked point itself is dropped. As j is at least 1, the upward copy
    // never overwrites a node it has yet to read.
    nodes[0].SetPosition(c);
    int to = 1;
    for (int from = j; from < n; ++from) nodes[to++] = nodes[from];
    nodeCount = 1 + (n - j);
    closed = 1;
  }
  if (closed == 0) {
    if (!CheckSideLimit(1)) {
      // Reaching the limit discards the whole outline, not just the last click.
      nodeCount = 0;
      return false;
    }
    if (PolygonNode_c* node = nodes.Slot(n)) {
      // The slot may have been used before; the pointers left in it are forgotten, not deleted,
      // before it becomes a new node.
      node->ClearStorages();
      node->SetPosition(p);
      nodeCount = n + 1;
    }
  }
  return true;
}

void Polygon_c::MoveNode(int i, WorldPoint p) {
  // A move to the same position leaves the polygon unmarked. Crossings and point members are not
  // tested here; that is up to the caller.
  if (i < 0 || i >= nodeCount || NodePoint(i) == p) return;
  nodes[i].SetPosition(p);
  UpdateOwner();
  changed = 1;
}

// ---------------------------------------------------------------------------
// Inserting and removing nodes

void Polygon_c::MakeRoomAndInsert(WorldPoint p, int side) {
  const int n = nodeCount;
  const int at = side == n - 1 ? n : side + 1;
  // Copies from the top down so that no node is overwritten before it has moved. Inserting on side
  // 1 of 4 nodes gives at = 2: node 3 goes to slot 4, then node 2 to slot 3. Slot n must already
  // exist, which TryInsert ensures.
  for (int k = n - 1; k >= at; --k) nodes[k + 1] = nodes[k];
  // The node moved up from this slot took its storage pointers along; forgetting them here leaves
  // each storage with a single holder.
  nodes[at].ClearStorages();
  nodes[at].SetPosition(p);
  nodeCount = n + 1;
}

void Polygon_c::UndoInsert(int side) {
  const int n = nodeCount;  // with the inserted node
  const int at = side == n - 2 ? n - 1 : side + 1;
  for (int k = at; k + 1 < n; ++k) nodes[k] = nodes[k + 1];
  nodeCount = n - 1;
  // The last slot still repeats the node that was shifted down, so its pointers are forgotten and
  // not deleted.
  nodes[n - 1].ClearStorages();
}

// On success the new node stays in place: InsertNode keeps it and CanInsertNode takes it out
// again. On failure the nodes are as before.
bool Polygon_c::TryInsert(WorldPoint p, int side) {
  const int n = nodeCount;
  if (n < kMinPolygonSides || side < 0 || side >= n) return false;
  if (!CheckSideLimit(1)) {
    ShowWhileEditing(this, nullptr, "Node cannot be inserted; the maximum number of nodes has been reached.");
    return false;
  }
  // Refusing this key here also means that CheckMembersInside below cannot move a control point
  // during a trial.
  if (IsArel()) {
    ShowWhileEditing(this, nullptr, "Nodes cannot be inserted into AREL polygons.");
    return false;
  }
  if (!nodes.Ensure(n)) return false;
  MakeRoomAndInsert(p, side);
  // The rules read the polygon's own nodes, so the node has to be inserted before they can be
  // asked.
  const bool stands = !IsSelfIntersecting() && CheckMembersInside(0) &&
                      (model_container == nullptr || model_container->CheckMemberPolygonLimits());
  if (!stands) UndoInsert(side);
  return stands;
}

bool Polygon_c::InsertNode(WorldPoint p, int side) {
  if (!TryInsert(p, side)) return false;
  UpdateOwner();
  changed = 1;
  return true;
}

bool Polygon_c::CanInsertNode(WorldPoint p, int side) {
  if (!TryInsert(p, side)) return false;
  UndoInsert(side);
  return true;
}

int Polygon_c::MergeNeighbour(int i, WorldPoint p, double tolerance) const {
  const int n = nodeCount;
  if (i < 0 || i >= n) return -1;
  const int previous = i == 0 ? n - 1 : i - 1;
  const int next = i == n - 1 ? 0 : i + 1;
  // When the point is near both neighbours, the previous one wins.
  if (Near(p, NodePoint(previous), tolerance)) return previous;
  if (Near(p, NodePoint(next), tolerance)) return next;
  return -1;
}

bool Polygon_c::RemovalRefused() const {
  Polygon_c* self = const_cast<Polygon_c*>(this);
  if (nodeCount == kMinPolygonSides) {
    ShowWhileEditing(self, nullptr, "Nodes cannot be removed from polygons with 3 sides.");
    return true;
  }
  if (IsArel()) {
    ShowWhileEditing(self, nullptr, "Nodes cannot be removed from AREL polygons.");
    return true;
  }
  return false;
}

// Closes the gap without deleting the removed node's storages; the caller holds a copy of the
// node, to put back or to dispose of.
void Polygon_c::RemoveNodeAt(int i) {
  const int n = nodeCount;
  for (int k = i; k + 1 < n; ++k) nodes[k] = nodes[k + 1];
  nodeCount = n - 1;
  nodes[n - 1].ClearStorages();
}

// Reverses RemoveNodeAt for the same i. The slot above the last node exists, as the removal has
// just vacated it.
void Polygon_c::RestoreNodeAt(int i, const PolygonNode_c& node) {
  const int n = nodeCount;
  for (int k = n - 1; k >= i; --k) nodes[k + 1] = nodes[k];
  nodes[i] = node;
  nodeCount = n + 1;
}

bool Polygon_c::CanRemoveNode(double tolerance, int i, WorldPoint p) {
  // A point near neither neighbour merges nothing, so there is no removal to object to.
  if (MergeNeighbour(i, p, tolerance) < 0) return true;
  if (RemovalRefused()) return false;
  const PolygonNode_c removed = nodes[i];
  RemoveNodeAt(i);
  // RemovalRefused has already turned away area-element polygons, so this check moves no member,
  // and the restored polygon is the one the caller had.
  const bool stands = !IsSelfIntersecting() && CheckMembersInside(0);
  RestoreNodeAt(i, removed);
  return stands;
}

bool Polygon_c::RemoveMergedNode(double tolerance, int& i, WorldPoint& p) {
  const int m = MergeNeighbour(i, p, tolerance);
  if (m < 0) {
    // Nothing merges: the caller's point is set to where the node really is.
    if (i >= 0 && i < nodeCount) p = NodePoint(i);
    return true;
  }
  if (RemovalRefused()) return false;
  PolygonNode_c removed = nodes[i];
  RemoveNodeAt(i);
  if (IsSelfIntersecting() || !CheckMembersInside(0)) {
    RestoreNodeAt(i, removed);
    return false;
  }
  // Deleted only once the removal stands; until then RestoreNodeAt may need the node complete.
  removed.DeleteStorages();
  // The side that ended at the removed node now ends at its successor, so the node before it needs
  // its storages recomputed. nodeCount is already reduced: removing node 0 of 5 makes the last
  // node, number 3, the one before.
  const int before = i == 0 ? nodeCount - 1 : i - 1;
  nodes[before].SetChanged(1);
  UpdateNodeStorage(before);
  i = std::min(m, i);
  UpdateOwner();
  changed = 1;
  p = NodePoint(i);
  return true;
}

// ---------------------------------------------------------------------------
// Point members and area-element polygons

bool Polygon_c::CheckMembersInside(int show) {
  if (IsArel() && pointMembers.Used() == 1) {
    PolyElement_c* member = pointMembers[0];
    WorldPoint c;
    if (ArelControlPoint(c, 0)) {
      member->SetPoint(c.real(), c.imag());
      return true;
    }
    if (show != 0) {
      ShowWhileEditing(this, member,
                       "No further adjustements can be made; the AREL control point will be outside of the polygon.");
      // Redraws once the box is gone, since the frames behind it showed the objects under edit.
      if (model_container != nullptr) model_container->DrawAll();
    }
    return false;
  }
  for (int i = 0; i < pointMembers.Used(); ++i) {
    PolyElement_c* member = pointMembers[i];
    if (ContainsPoint(member->x, member->y)) continue;
    if (show != 0) {
      ShowWhileEditing(this, member, "No further adjustements can be made; an element will be outside of the polygon.");
      if (model_container != nullptr) model_container->DrawAll();
    }
    return false;
  }
  return true;
}

// `control` is written only on success. A node count other than 4 fails just as a refusal by the
// core does.
bool Polygon_c::ArelControlPoint(WorldPoint& control, int show) const {
  if (!IsArel()) return false;
  WorldPoint c;
  if (nodeCount == 4 && core_arel_quad_control_point(NodePoint(0), NodePoint(1), NodePoint(2), NodePoint(3), c) != 0) {
    control = c;
    return true;
  }
  if (show != 0)
    ShowError(
        "AREL polygons may not be so concave that their center of mass is outside their boundary. Please adjust the "
        "polygon.");
  return false;
}

bool Polygon_c::CanBecomeArel(std::string* reason) const {
  const auto refuse = [reason](const char* text) {
    if (reason != nullptr) *reason = text;
    return false;
  };
  // A polygon with four sides and no point member passes; the rules about the member's type apply
  // only when there is one.
  if (pointMembers.Used() > 1) return refuse("Polygon contains more than one element.");
  if (nodeCount != 4) return refuse("Polygon does not have 4 sides.");
  if (pointMembers.Used() == 1) {
    const PolyElement_c* member = pointMembers.At(0);
    if (member->Category() != kCategoryVarel) return refuse("Polygon contains an element other than a VAREL point.");
    const int code = member->TypeCode();
    const auto* varel = dynamic_cast<const ML_c*>(member);
    if ((code == kTypeResistanceVA || code == kTypeLeakyVA) && varel != nullptr && varel->UsesAquitardData())
      return refuse("VAREL point in polygon uses ATARD data.");
    // A polygon that already has the key may keep it with such a member, so checking its unchanged
    // key does not fail; CanLeaveArel blocks the way back.
    if (code == kTypeMResistanceVA && !IsArel()) return refuse("Multi-Resistance VARELs cannot be converted to ARELs.");
  }
  return true;
}

bool Polygon_c::CanLeaveArel(std::string* reason) const {
  if (IsArel() && pointMembers.Used() == 1 && pointMembers.At(0)->TypeCode() == kTypeMResistanceVA) {
    if (reason != nullptr) *reason = "Multi-Resistance ARELs cannot be converted to VARELs.";
    return false;
  }
  return true;
}

// ---------------------------------------------------------------------------
// Keys

namespace {

std::string Upper(std::string text) {
  // std::toupper is defined only for unsigned char values and EOF, so a negative char has to be
  // converted first.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

bool ArrayContainer_c::ValidatePolygonKey(const std::string& text, const Polygon_c* polygon, int show,
                                          std::string* reason) const {
  const std::string key = Upper(text);
  const auto refuse = [&](const std::string& message) {
    if (show != 0) ShowError(message);
    if (reason != nullptr) *reason = message;
    return false;
  };
  if (key.empty()) return refuse("No polygon key has been entered.");
  const char first = key[0];
  if (first == '+' || first == '-' || first == '.' || (first >= '0' && first <= '9'))
    return refuse("The first character in the polygon key cannot be numeric.");
  if (key.find(' ') != std::string::npos) return refuse("No spaces may be included in polygon keys.");
  if (key.find_first_of("=(*)") != std::string::npos)
    return refuse("Polygon keys may not contain any of the following characters: '=' or '*' or '(' or ')'.");
  // The core's tokenizer splits words at a comma and ends the line at a
  // semicolon: a key holding either would be read back as another key.
  if (key.find_first_of(",;") != std::string::npos)
    return refuse("Polygon keys may not contain any of the following characters: ',' or ';'.");
  std::string why;
  // A null polygon stands for a key with no polygon to test yet: the rules on sides and members
  // are skipped, those on the text still apply.
  if (key == kArelKey && polygon != nullptr && !polygon->CanBecomeArel(&why))
    return refuse(std::string("Polygon may not have the key '") + kArelKey + "'. " + why);
  if (key != kArelKey && polygon != nullptr && !polygon->CanLeaveArel(&why))
    return refuse(std::string("Polygon may not have a key other than '") + kArelKey + "'. " + why);
  // Returns before the search for duplicates, so several polygons may share this key.
  if (key == kArelKey) return true;
  for (int i = 0; i < polygons.count; ++i) {
    const Polygon_c* other = polygons.items[i];
    // The polygon itself is left out of the search, so it can be given its present key again.
    if (other != nullptr && other != polygon && key == other->Key())
      return refuse("The key entered has already been used.");
  }
  return true;
}

std::string ArrayContainer_c::UniquePolygonKey() const {
  std::string text = "polygon_#" + std::to_string(polygons.count);
  const auto used = [this](const std::string& candidate) {
    const std::string key = Upper(candidate);
    for (int i = 0; i < polygons.count; ++i)
      if (polygons.items[i] != nullptr && key == polygons.items[i]->Key()) return true;
    return false;
  };
  // A further "-1" while the text is taken; the key stays within the 32
  // characters of a key, and a number counted up after the "#" takes over
  // when "-1"s no longer fit.
  int number = polygons.count;
  // With 3 polygons the first try is "polygon_#3", then "polygon_#3-1". That start is 10
  // characters long, so eleven "-1"s reach 32; if all those are taken, the next try is
  // "polygon_#4".
  while (used(text)) {
    if (text.size() + 2 <= static_cast<std::size_t>(kKeyMax)) {
      text += "-1";
    } else {
      text = "polygon_#" + std::to_string(++number);
    }
  }
  return text;
}

}  // namespace aem
