/*
 * Keeps a tree of containers, each with an optional bounding polygon, child containers it owns and
 * a list of elements it only refers to. MoveOwner changes an element's owner pointer and the lists
 * of the old and new container together; UpdateOwner and LeaveOwner differ in the target they give
 * it. Drawing, snapping and the search for an enclosing container walk the tree downwards from
 * memberRoot and find nothing without one.
 */
#include "gui/model/MemberContainer.h"

#include <new>
#include <vector>

#include "gui/TavroView.h"
#include "gui/model/ArrayContainer.h"
#include "gui/model/Polygon.h"

namespace aem {

namespace {

// The owner of `element` becomes `target`: it leaves the container it had
// and joins the new one.
void MoveOwner(MemberContainer_c*& owner, MemberContainer_c* target, AEMObject_c* element) {
  // An unchanged owner returns early, so the element keeps its place in the list and with it its
  // drawing order.
  if (target == owner) return;
  if (owner != nullptr) owner->RemoveMember(element);
  if (target != nullptr) target->AddMember(element);
  owner = target;
}

MemberContainer_c* EnclosingFromRoot(AEMObject_c* element) {
  return model_container != nullptr ? model_container->FindEnclosing(element) : nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------
// MemberContainer_c

MemberContainer_c::MemberContainer_c(PolygonBase_c* bound, MemberContainer_c* parentContainer)
    : parent(parentContainer), polygon(bound) {}

MemberContainer_c::~MemberContainer_c() {
  for (int i = children.Used() - 1; i >= 0; --i) delete children[i];
  children.Clear();
  // LeaveOwner calls back into RemoveMember on this container, which would shift the list under
  // the loop; hence the copy and the emptied list. The owner test skips an element that has
  // already left, such as one released along with its polygon.
  std::vector<AEMObject_c*> held(members.Data(), members.Data() + members.Used());
  members.Clear();
  for (AEMObject_c* element : held)
    if (element->GetOwner() == this) element->LeaveOwner();
}

MemberContainer_c* MemberContainer_c::AddChild(PolygonBase_c* bound) {
  auto* child = new (std::nothrow) MemberContainer_c(bound, this);
  if (child == nullptr) {
    FatalError(kNoMemoryText);
    return nullptr;
  }
  // The failed growth has already been reported, so the child is only freed here.
  if (!children.Append(child)) {
    delete child;
    return nullptr;
  }
  return child;
}

void MemberContainer_c::AddMember(AEMObject_c* element) {
  if (element == nullptr || HasMember(element) != 0) return;
  members.Append(element);
}

int MemberContainer_c::HasMember(const AEMObject_c* element) const {
  return members.IndexOf(const_cast<AEMObject_c*>(element)) >= 0 ? 1 : 0;
}

void MemberContainer_c::RemoveMember(AEMObject_c* element) {
  while (members.Remove(element)) {
  }
}

MemberContainer_c* MemberContainer_c::FindEnclosing(AEMObject_c* element) {
  // A container without a polygon encloses every element. Children are asked only once this
  // container encloses the element, and the first child that accepts it wins; if none does, this
  // container is the innermost.
  if (element == nullptr || (polygon != nullptr && !element->IsInside(polygon))) return nullptr;
  for (int i = 0; i < children.Used(); ++i)
    if (MemberContainer_c* inner = children[i]->FindEnclosing(element)) return inner;
  return this;
}

void MemberContainer_c::DrawMembers() {
  if (polygon != nullptr) polygon->Draw();
  for (int i = 0; i < members.Used(); ++i) members[i]->Draw();
  for (int i = 0; i < children.Used(); ++i) children[i]->DrawMembers();
}

void MemberContainer_c::DrawSelectedMembers() {
  // The bounding polygon is not drawn here; a selected polygon shows only where it is itself a
  // member.
  for (int i = 0; i < members.Used(); ++i)
    if (members[i]->IsSelected()) members[i]->Draw();
  for (int i = 0; i < children.Used(); ++i) children[i]->DrawSelectedMembers();
}

int MemberContainer_c::SnapToMemberNode(WorldPoint& p, double tolerance) {
  // The search stops at the first polygon that reports a snap, outer before inner, even if a later
  // one has a nearer node.
  if (polygon != nullptr && polygon->SnapToNode(p, tolerance)) return 1;
  for (int i = 0; i < children.Used(); ++i)
    if (children[i]->SnapToMemberNode(p, tolerance) != 0) return 1;
  return 0;
}

int MemberContainer_c::SnapToMemberSide(WorldPoint& p, double tolerance) {
  if (polygon != nullptr && polygon->SnapToSide(p, tolerance)) return 1;
  for (int i = 0; i < children.Used(); ++i)
    if (children[i]->SnapToMemberSide(p, tolerance) != 0) return 1;
  return 0;
}

// ---------------------------------------------------------------------------
// The model container's tree

MemberContainer_c* ArrayContainer_c::FindEnclosing(AEMObject_c* element) {
  return memberRoot != nullptr ? memberRoot->FindEnclosing(element) : nullptr;
}

void ArrayContainer_c::DrawMembers() {
  if (memberRoot != nullptr) memberRoot->DrawMembers();
}

void ArrayContainer_c::DrawSelectedMembers() {
  if (memberRoot != nullptr) memberRoot->DrawSelectedMembers();
}

int ArrayContainer_c::SnapToMemberNode(WorldPoint& p, double tolerance) {
  return memberRoot != nullptr ? memberRoot->SnapToMemberNode(p, tolerance) : 0;
}

int ArrayContainer_c::SnapToMemberSide(WorldPoint& p, double tolerance) {
  return memberRoot != nullptr ? memberRoot->SnapToMemberSide(p, tolerance) : 0;
}

// ---------------------------------------------------------------------------
// The owner operations of the elements

void Element_c::UpdateOwner() { MoveOwner(owner, EnclosingFromRoot(this), this); }

void Element_c::LeaveOwner() { MoveOwner(owner, nullptr, this); }

void PolyElement_c::UpdateOwner() {
  // An element of a polygon takes the polygon's owner without a test of its own position, so both
  // end up in the same container.
  MoveOwner(owner, polygon != nullptr ? polygon->GetOwner() : EnclosingFromRoot(this), this);
}

void PolygonBase_c::UpdateOwner() {
  // The polygon moves first because its elements read its owner; in the other order they would
  // join the container it is about to leave.
  MoveOwner(owner, EnclosingFromRoot(this), this);
  for (int i = 0; i < members.Used(); ++i) members[i]->UpdateOwner();
}

void PolygonBase_c::LeaveOwner() {
  for (int i = 0; i < members.Used(); ++i) members[i]->LeaveOwner();
  MoveOwner(owner, nullptr, this);
}

}  // namespace aem
