// Polygons: the closed outlines to which aquifer inhomogeneities, aquitard
// data, varels and well-area elements are bound.
//
// PolygonBase_c holds the nodes, the key and the lists of bound elements,
// draws itself and answers the geometric queries that the tools, the
// editing rules and the other families rely on.  Polygon_c is the model
// polygon: it also keeps its members' per-node storages, obeys the editing
// rules (at most 100 sides, at least 3, no crossing sides, every point
// member inside, the fixed four corners of an area-element polygon keyed
// "AREL") and exchanges itself with the core's polygon store.  The
// bounding polygon, the other subclass, is in BoundingPolygon.h.
//
// Side i joins node i to node i + 1; side n - 1 of a closed polygon joins
// the last node to node 0 (the closing side).  Tolerances are world
// lengths given by the caller.
#pragma once

#include <complex>
#include <cstdint>
#include <cstdio>
#include <string>

#include "gui/model/Element.h"
#include "gui/model/InfArray.h"
#include "gui/model/PlanarGeometry.h"
#include "gui/model/Storage.h"

namespace aem {

class Segment_c;

// Nodes of a polygon at most (the core's limit of nodes per polygon).
inline constexpr int kMaxPolygonNodes = 100;
inline constexpr int kMinPolygonSides = 3;

class PolygonNode_c : public std::complex<double> {
 public:
  PolygonNode_c() = default;
  explicit PolygonNode_c(WorldPoint p) : std::complex<double>(p) {}
  virtual ~PolygonNode_c() = default;
  PolygonNode_c(const PolygonNode_c&) = default;
  PolygonNode_c& operator=(const PolygonNode_c&) = default;
  bool operator==(const PolygonNode_c& other) const { return Position() == other.Position(); }

  WorldPoint Position() const { return *this; }
  // Stores the position and marks the node (and its storages) changed.
  void SetPosition(WorldPoint p);
  // Stores the flag in the node and in every storage it holds.
  void SetChanged(int value);
  // Recomputes every storage of the node for the side ending at `next`.
  void UpdateSide(WorldPoint next);
  bool HasStorageOf(const PolyElement_c* element);
  // Into the list of the element's layer.
  void AddStorage(PolyElementStorage_c* storage);
  void RemoveStoragesOf(const PolyElement_c* element);
  // Deletes every storage held and empties the lists.
  void DeleteStorages();
  // Forgets every storage pointer (no deletion) and empties the lists.
  void ClearStorages();

  int32_t changed = 1;
  // The node's label as the core holds it ("[east corner]"; a blank inside
  // is typed "_" in a command line); empty when it has none.  It moves with
  // the node.
  std::string label;
  // One list per layer (index layer - 1).
  InfArray<InfArray<PolyElementStorage_c*>> storageLists{6};
};

class PolygonBase_c : public Geometry_c {
 public:
  PolygonBase_c() { nodes.SetFill(PolygonNode_c()); }
  ~PolygonBase_c() override = default;

  // "  input <key>" and one "  x y" line per node.
  void WriteInput(FILE* file) override;
  void Draw() override;
  void DrawInStateColor() override;
  // The polygon moves to the member container that encloses it, and its
  // members with it; leaving, it makes its members leave first.
  void UpdateOwner() override;
  void LeaveOwner() override;
  MemberContainer_c* GetOwner() const override { return owner; }
  // Every side lies inside the other polygon.
  bool IsInside(PolygonBase_c* other) override;
  // The two polygons overlap.
  bool IsWhollyInside(PolygonBase_c* other) override;
  bool IsInLayer(int, int) const override { return true; }
  void DrawNodes() override;
  void Reset() override;
  virtual void DrawOutline();
  virtual void UpdateNodeStorage(int) {}

  int NodeCount() const { return nodeCount; }
  int IsClosed() const { return closed; }
  // Position of node i; the origin for i outside the nodes.
  WorldPoint NodePoint(int i) const;
  bool NearNode(WorldPoint p, double tolerance) const;
  // The first node within the tolerance whose number differs from `index`
  // (the same click cycles through coincident nodes); else the node
  // `index` itself when it is within the tolerance.
  bool PickNode(WorldPoint p, WorldPoint& position, int& index, double tolerance) const;
  bool SnapToNode(WorldPoint& p, double tolerance) const;
  // The first side (the closing side first) on which p projects strictly
  // inside and lies below the tolerance from it.
  bool FindSide(WorldPoint p, WorldPoint& foot, double tolerance, int& side) const;
  bool IsNearSide(WorldPoint p, double tolerance) const;
  bool SnapToSide(WorldPoint& p, double tolerance) const;
  // Point in polygon through the core (a point near a node counts as in).
  bool ContainsPoint(WorldPoint p) const;
  bool ContainsPoint(double x, double y) const { return ContainsPoint(WorldPoint(x, y)); }
  // The newest side that the segment a-b crosses: the crossing and the
  // index of the crossed side's end node.
  bool FindCrossedSide(WorldPoint a, WorldPoint b, WorldPoint& crossing, int& index) const;
  bool IsSelfIntersecting() const;
  // Same node count, and every node of `other` near a node of this one.
  bool SameShape(const PolygonBase_c& other) const;
  bool NodeInsideOther(const PolygonBase_c& other, double tolerance) const;
  bool SegmentTouchesBoundary(const Segment_c& segment, double tolerance) const;
  bool SegmentAlongBoundary(const Segment_c& segment, double tolerance) const;

  int32_t closed = 0;
  InfArray<PolygonNode_c> nodes{100};
  WorldPoint coreNodes[kMaxPolygonNodes] = {};
  int32_t nodeCount = 0;
  MemberContainer_c* owner = nullptr;
  // Every bound element, and those whose point must stay inside.
  InfArray<PolyElement_c*> members{10};
  InfArray<PolyElement_c*> pointMembers{10};

 protected:
  // Copies the node positions into coreNodes (at most 100).
  int FillCoreNodes();
  // Node i takes position i (its `changed` set) for i below n, at most
  // `most` of them; the node count becomes their number.
  void SetNodes(const WorldPoint* positions, int n, int most);
  // The segment of side i (the closing side for i = n - 1).
  Segment_c Side(int i) const;
  // Takes the polygon and its members out of the edit list, deletes every
  // member (through the container when it holds it).
  void DeleteMembers();
};

class Polygon_c : public PolygonBase_c {
 public:
  Polygon_c() = default;
  // A closed polygon of n nodes (the caller keeps n at most 100).
  Polygon_c(const WorldPoint* positions, int n, const std::string& key);
  ~Polygon_c() override;

  const char* TypeName() const override { return kind::kPolygon; }
  int TypeCode() const override { return kTypePolygon; }
  const char* GroupName() const override { return kind::kPolygon; }
  int Category() const override { return kCategoryPolygon; }
  const char* ClassName() const override { return "Polygon_c"; }
  void BeginEdit() override;
  void EndEdit() override;
  void ShowPropertyWindow() override;
  void OpenPropertyWindow() override;
  void UpdateNodeStorage(int i) override;

  // Exchange with the core's polygon store.
  void SendNodesToCore();
  void ReadNodesFromCore(int n);

  // Members.
  void AddATMember(PolyElement_c* element);
  void AddMLMember(PolyElement_c* element);
  void RemoveMember(PolyElement_c* element);
  void RemoveFromMemberLists(PolyElement_c* element);
  int CountMembersOfKind(const char* kind) const;
  int CountMembersIn(const char* kind, int layer, int topFlag) const;
  // Distinct (layer, top) pairs of the kind's members and the sides they
  // add against the core's limits (zero for an area-element polygon).
  void CountKindCombinations(const char* kind, int& combinations, int& sidesPerCombination,
                             int& sidesPerMember) const;
  // Gives the members of the kind their core zone numbers (one zone per
  // layer and position), polygon number `number` among the ordinary ones.
  void NumberMembers(const char* kind, int number);
  // SendToCore of the kind's members that are not under edit; whether any
  // was sent.
  bool SendMembers(const char* kind);
  bool IsGivenConstContour(int layer, int topFlag) const;
  bool LacksPointMember(const char* kind, int layer, int topFlag) const;
  // The members of the kind in that layer and position, but those the core
  // writes itself (PolyElement_c::WrittenByCore).
  void WriteMembers(FILE* file, const char* kind, int layer, int topFlag) const;
  // The selected members of the kind in that layer and position.
  void WriteSelectedMembers(FILE* file, const char* kind, int layer, int topFlag) const;
  // The members (the selected ones when `selectedOnly`) of the kind in that
  // layer and position that WriteMembers writes.
  int CountWrittenMembersIn(const char* kind, int layer, int topFlag, bool selectedOnly) const;
  void SelectMembers();

  // Per-node storages of the phreatic-storage members.
  void AddStorage(PolyElementStorage_c* storage);
  void RemoveStoragesOf(const PolyElement_c* element);
  void RebuildNodeStorages();

  // Editing rules.
  bool IsArel() const;
  bool IsEmptyArel() const;
  bool AddDrawingNode(WorldPoint p, double tolerance);
  void MoveNode(int i, WorldPoint p);
  bool CanInsertNode(WorldPoint p, int side);
  bool InsertNode(WorldPoint p, int side);
  bool CanRemoveNode(double tolerance, int i, WorldPoint p);
  bool RemoveMergedNode(double tolerance, int& i, WorldPoint& p);
  bool CheckSideLimit(int adding) const;
  bool CheckMembersInside(int show);
  bool ArelControlPoint(WorldPoint& control, int show) const;
  bool CanBecomeArel(std::string* reason) const;
  bool CanLeaveArel(std::string* reason) const;

  InfArray<PolyElementStorage_c*> storages{10};
  // The polygon's number in the core's store as last sent there or read
  // from there (0: not there), by which the core's varel contours follow
  // it when the polygons are sent again.
  int32_t coreNumber = 0;

 private:
  // Node insertion after node `side` for a trial; undone by UndoInsert.
  void MakeRoomAndInsert(WorldPoint p, int side);
  void UndoInsert(int side);
  // Steps 1 to 5 of an insertion (with their messages): whether it stands.
  bool TryInsert(WorldPoint p, int side);
  // Which neighbour of node i the point is near: i - 1 or i + 1 (wrapped),
  // or -1.
  int MergeNeighbour(int i, WorldPoint p, double tolerance) const;
  bool RemovalRefused() const;
  void RemoveNodeAt(int i);
  void RestoreNodeAt(int i, const PolygonNode_c& node);
};

}  // namespace aem
