// Member containers: a tree of containers, each bounded by a polygon, that
// would hold the elements lying inside their polygon.  An element's owner
// is the container that holds it; the owner operations of the elements
// (UpdateOwner, LeaveOwner, and MarkChanged through SetMembersChanged)
// reach the tree through it.
//
// Nothing in the program creates a container: the model container's root
// stays null, every owner stays null, and every operation that starts from
// the root or from an owner does nothing.  The tree is kept so that the
// owner operations have a defined counterpart.
#pragma once

#include <cstdint>

#include "gui/model/Element.h"
#include "gui/model/InfArray.h"
#include "gui/model/PlanarGeometry.h"

namespace aem {

class MemberContainer_c {
 public:
  // A container bounded by the polygon (null for the whole plane) under
  // `parentContainer` (null for a root).
  explicit MemberContainer_c(PolygonBase_c* bound = nullptr, MemberContainer_c* parentContainer = nullptr);
  // Its children go with it; its members (not owned) lose it as owner.
  virtual ~MemberContainer_c();
  MemberContainer_c(const MemberContainer_c&) = delete;
  MemberContainer_c& operator=(const MemberContainer_c&) = delete;

  // A new child container bounded by the polygon; null when it cannot be
  // made.
  MemberContainer_c* AddChild(PolygonBase_c* bound);
  // Into the members, once.
  void AddMember(AEMObject_c* element);
  int HasMember(const AEMObject_c* element) const;
  void RemoveMember(AEMObject_c* element);
  void SetMembersChanged(int value) { changed = value; }
  // This container or the deepest child whose polygon holds the element;
  // null when this container's polygon does not hold it.
  MemberContainer_c* FindEnclosing(AEMObject_c* element);
  // The members and the polygons of this container and its children; the
  // selected members only.
  void DrawMembers();
  void DrawSelectedMembers();
  // Moves the point onto a node (a side) of a polygon of the tree within
  // the tolerance; 1 when moved.
  int SnapToMemberNode(WorldPoint& p, double tolerance);
  int SnapToMemberSide(WorldPoint& p, double tolerance);

  int32_t changed = 0;
  MemberContainer_c* parent = nullptr;
  InfArray<MemberContainer_c*> children{10};
  PolygonBase_c* polygon = nullptr;
  InfArray<AEMObject_c*> members{10};
};

}  // namespace aem
