// The elements bound to a polygon and the per-node storages of its
// phreatic-storage members.
#include <utility>
#include <vector>

#include "gui/model/ArrayContainer.h"
#include "gui/model/Polygon.h"

namespace aem {

// ---------------------------------------------------------------------------
// PolygonNode_c

void PolygonNode_c::SetPosition(WorldPoint p) {
  real(p.real());
  imag(p.imag());
  SetChanged(1);
}

// The flag goes to the node and to the storages it holds at that moment; a storage added
// afterwards does not get it until the next call.
void PolygonNode_c::SetChanged(int value) {
  changed = value;
  for (int l = 0; l < storageLists.Used(); ++l) {
    InfArray<PolyElementStorage_c*>& list = storageLists[l];
    for (int i = 0; i < list.Used(); ++i) list[i]->SetChanged(value);
  }
}

void PolygonNode_c::UpdateSide(WorldPoint next) {
  // Repeats the flag for storages that were added after the node was marked, so that they too
  // carry it into Compute.
  if (changed != 0) SetChanged(1);
  for (int l = 0; l < storageLists.Used(); ++l) {
    InfArray<PolyElementStorage_c*>& list = storageLists[l];
    for (int i = 0; i < list.Used(); ++i) list[i]->Compute(Position(), next);
  }
  // Clearing has to come last: done before the loop, it would wipe the flag from the storages
  // before Compute runs on them.
  SetChanged(0);
}

// Looks through the lists of all layers rather than the element's own, so a storage is still found
// if the element's layer has changed since it was filed.
bool PolygonNode_c::HasStorageOf(const PolyElement_c* element) {
  for (int l = 0; l < storageLists.Used(); ++l) {
    InfArray<PolyElementStorage_c*>& list = storageLists[l];
    for (int i = 0; i < list.Used(); ++i)
      if (list[i]->Element() == element) return true;
  }
  return false;
}

// Takes ownership of the storage. It is filed by its element's layer, counted from 1: layer 3 goes
// to list 2, while layer 1, a layer below 1 or a storage without an element goes to list 0. If
// there is no list or the append fails, the storage is deleted, so the caller must not use the
// pointer afterwards. Duplicates are not checked here; callers ask HasStorageOf first.
void PolygonNode_c::AddStorage(PolyElementStorage_c* storage) {
  if (storage == nullptr) return;
  const int layer = storage->Element() != nullptr ? storage->Element()->GetLayer() : 1;
  InfArray<PolyElementStorage_c*>* list = storageLists.Slot(layer >= 1 ? layer - 1 : 0);
  if (list == nullptr || !list->Append(storage)) delete storage;
}

void PolygonNode_c::RemoveStoragesOf(const PolyElement_c* element) {
  for (int l = 0; l < storageLists.Used(); ++l) {
    InfArray<PolyElementStorage_c*>& list = storageLists[l];
    // Runs from the end so that a removal does not disturb the entries still to be visited.
    for (int i = list.Used() - 1; i >= 0; --i)
      if (list[i]->Element() == element) {
        delete list[i];
        list.RemoveAt(i);
      }
  }
}

void PolygonNode_c::DeleteStorages() {
  for (int l = 0; l < storageLists.Used(); ++l) {
    InfArray<PolyElementStorage_c*>& list = storageLists[l];
    for (int i = list.Used() - 1; i >= 0; --i) delete list[i];
    list.Clear();
  }
  storageLists.Clear();
}

// Drops the pointers without deleting the storages, for when something else holds them;
// DeleteStorages is the call that frees them.
void PolygonNode_c::ClearStorages() {
  for (int l = 0; l < storageLists.Used(); ++l) storageLists[l].Clear();
  storageLists.Clear();
}

// ---------------------------------------------------------------------------
// Members

namespace {

bool OfKind(const PolyElement_c* element, const char* kind) { return SameKind(element->TypeName(), kind); }

bool InPlace(const PolyElement_c* element, const char* kind, int layer, int topFlag) {
  return OfKind(element, kind) && element->GetLayer() == layer && element->TopFlag() == topFlag;
}

// The member lists are appended to without a duplicate check, so one Remove may leave a second
// entry behind; this repeats until none is left.
void RemoveEvery(InfArray<PolyElement_c*>& list, PolyElement_c* element) {
  while (list.Remove(element)) {
  }
}

}  // namespace

// AddStorage takes over the element's storage and, if the polygon already has one for this
// element, deletes the one passed in.
void Polygon_c::AddATMember(PolyElement_c* element) {
  if (element == nullptr) return;
  members.Append(element);
  AddStorage(element->Storage());
}

// The element goes into both lists: pointMembers serves the contour queries below, members serves
// counting, numbering, sending and writing. Taking it out again therefore needs
// RemoveFromMemberLists.
void Polygon_c::AddMLMember(PolyElement_c* element) {
  if (element == nullptr) return;
  pointMembers.Append(element);
  members.Append(element);
  AddStorage(element->Storage());
}

// Leaves pointMembers and the storages alone; the storages go through RemoveStoragesOf.
void Polygon_c::RemoveMember(PolyElement_c* element) { RemoveEvery(members, element); }

void Polygon_c::RemoveFromMemberLists(PolyElement_c* element) {
  RemoveEvery(pointMembers, element);
  RemoveEvery(members, element);
}

int Polygon_c::CountMembersOfKind(const char* kind) const {
  int count = 0;
  for (int i = 0; i < members.Used(); ++i)
    if (OfKind(members.At(i), kind)) ++count;
  return count;
}

int Polygon_c::CountMembersIn(const char* kind, int layer, int topFlag) const {
  int count = 0;
  for (int i = 0; i < members.Used(); ++i)
    if (InPlace(members.At(i), kind, layer, topFlag)) ++count;
  return count;
}

// Counts the distinct layer and top flag pairs among the members of a kind, and the sides they
// need with and without sharing. With 4 nodes and members at (1,0), (1,0) and (2,0) the results
// are 2 combinations, 8 sides per combination and 12 sides per member. An area-element polygon
// gives zeros.
void Polygon_c::CountKindCombinations(const char* kind, int& combinations, int& sidesPerCombination,
                                      int& sidesPerMember) const {
  combinations = sidesPerCombination = sidesPerMember = 0;
  if (IsArel()) return;
  std::vector<std::pair<int, int>> seen;
  for (int i = 0; i < members.Used(); ++i) {
    const PolyElement_c* m = members.At(i);
    if (!OfKind(m, kind)) continue;
    sidesPerMember += nodeCount;
    const std::pair<int, int> place{m->GetLayer(), m->TopFlag()};
    if (std::find(seen.begin(), seen.end(), place) != seen.end()) continue;
    seen.push_back(place);
    ++combinations;
    sidesPerCombination += nodeCount;
  }
}

// Members of the kind that share a layer and top flag share one sequence. The first one met asks
// CoreValue for it and the later ones copy it: with members at (1,0), (1,0) and (2,0), CoreValue
// is called twice. A skipped member neither receives a number nor supplies one to its zone.
void Polygon_c::NumberMembers(const char* kind, int number) {
  if (IsArel()) return;
  struct Zone {
    int layer, top, sequence;
  };
  std::vector<Zone> zones;
  for (int i = 0; i < members.Used(); ++i) {
    PolyElement_c* m = members[i];
    // The core's reset keeps the contours fixed by parameter-estimation
    // points (ArrayContainer_c::VarelsToTavro).
    if (!OfKind(m, kind) || ElementIsEditing(m) || m->WrittenByCore()) continue;
    const int layer = m->GetLayer(), top = m->TopFlag();
    const auto same = std::find_if(zones.begin(), zones.end(),
                                   [&](const Zone& z) { return z.layer == layer && z.top == top; });
    if (same != zones.end()) {
      m->SetSequence(same->sequence);
      continue;
    }
    m->SetSequence(m->CoreValue(layer, number, top, m->SubtypeCode()));
    zones.push_back({layer, top, m->Sequence()});
  }
}

// Uses the same member filter as NumberMembers, so a member passed over there is not sent here
// either. The result tells whether at least one member was sent.
bool Polygon_c::SendMembers(const char* kind) {
  bool any = false;
  for (int i = 0; i < members.Used(); ++i) {
    PolyElement_c* m = members[i];
    // The core's reset keeps the contours fixed by parameter-estimation
    // points (ArrayContainer_c::VarelsToTavro).
    if (!OfKind(m, kind) || ElementIsEditing(m) || m->WrittenByCore()) continue;
    m->Send();
    any = true;
  }
  return any;
}

// True when exactly one given varel lies in this layer and top flag; two of them give false, just
// as none does. Without a model container nothing is counted and the answer is false.
bool Polygon_c::IsGivenConstContour(int layer, int topFlag) const {
  if (IsArel() && members.Used() == 1 && nodeCount == 4) return false;
  int count = 0;
  for (int i = 0; i < pointMembers.Used(); ++i) {
    const PolyElement_c* m = pointMembers.At(i);
    if (model_container != nullptr && model_container->IsGivenVarel(m) && m->GetLayer() == layer &&
        m->TopFlag() == topFlag)
      ++count;
  }
  return count == 1;
}

// An area-element polygon answers false, so it is never reported as lacking a point member.
bool Polygon_c::LacksPointMember(const char* kind, int layer, int topFlag) const {
  if (IsArel()) return false;
  for (int i = 0; i < pointMembers.Used(); ++i)
    if (InPlace(pointMembers.At(i), kind, layer, topFlag)) return false;
  return true;
}

namespace {

// The member lines of the chosen members: the ordinary ones, then, after
// an "  extra" line, those of the extra group, then, after "  extr on"
// (which holds for the rest of the polygon's lines), those the core leaves
// out of its equations.  The members the core writes itself are left out.
template <class Chosen>
void WriteChosen(FILE* file, const InfArray<PolyElement_c*>& members, Chosen chosen) {
  const auto written = [&chosen](const PolyElement_c* m) { return chosen(m) && !m->WrittenByCore(); };
  // Excludes switched-off members, so one that is both extra and switched off is written once, in
  // the last group.
  const auto extra = [](const PolyElement_c* m) { return m->IsExtra() != 0 && !m->SwitchedOffInFile(); };
  bool anyExtra = false, anyOff = false;
  // Ordinary members are written during this pass; the other two groups are only noted, so that
  // their heading lines appear just when a member follows.
  for (int i = 0; i < members.Used(); ++i) {
    PolyElement_c* m = members.At(i);
    if (!written(m)) continue;
    if (m->SwitchedOffInFile())
      anyOff = true;
    else if (extra(m))
      anyExtra = true;
    else
      m->WriteInput(file);
  }
  if (anyExtra) {
    std::fprintf(file, "  extra\n");
    for (int i = 0; i < members.Used(); ++i)
      if (written(members.At(i)) && extra(members.At(i))) members.At(i)->WriteInput(file);
  }
  if (anyOff) {
    std::fprintf(file, "  extr on\n");
    for (int i = 0; i < members.Used(); ++i)
      if (written(members.At(i)) && members.At(i)->SwitchedOffInFile()) members.At(i)->WriteInput(file);
  }
}

}  // namespace

void Polygon_c::WriteMembers(FILE* file, const char* kind, int layer, int topFlag) const {
  WriteChosen(file, members, [&](const PolyElement_c* m) { return InPlace(m, kind, layer, topFlag); });
}

void Polygon_c::WriteSelectedMembers(FILE* file, const char* kind, int layer, int topFlag) const {
  WriteChosen(file, members, [&](const PolyElement_c* m) { return InPlace(m, kind, layer, topFlag) && m->IsSelected(); });
}

// Applies the same conditions as WriteMembers, or as WriteSelectedMembers when selectedOnly is
// set, so the count equals the member lines they write. The heading lines are not included.
int Polygon_c::CountWrittenMembersIn(const char* kind, int layer, int topFlag, bool selectedOnly) const {
  int count = 0;
  for (int i = 0; i < members.Used(); ++i) {
    const PolyElement_c* m = members.At(i);
    if (InPlace(m, kind, layer, topFlag) && !m->WrittenByCore() && (!selectedOnly || m->IsSelected())) ++count;
  }
  return count;
}

void Polygon_c::SelectMembers() {
  if (model_container == nullptr) return;
  for (int i = 0; i < members.Used(); ++i) model_container->SelectElement(members[i]);
}

// ---------------------------------------------------------------------------
// Storages

void Polygon_c::AddStorage(PolyElementStorage_c* storage) {
  // The polygon takes ownership: the storage is kept in the list or deleted here, and the nodes
  // get clones of it rather than the object itself.
  if (storage == nullptr) return;
  for (int i = 0; i < storages.Used(); ++i)
    if (storages[i]->Element() == storage->Element()) {
      delete storage;  // one storage per element
      return;
    }
  if (!storages.Append(storage)) {
    delete storage;
    return;
  }
  RebuildNodeStorages();
}

// Both the polygon's own storage and the clones in the nodes must go, since each of them refers to
// the element.
void Polygon_c::RemoveStoragesOf(const PolyElement_c* element) {
  for (int i = storages.Used() - 1; i >= 0; --i)
    if (storages[i]->Element() == element) {
      delete storages[i];
      storages.RemoveAt(i);
    }
  for (int i = 0; i < nodeCount; ++i) nodes[i].RemoveStoragesOf(element);
}

// Brings each node up to one clone per polygon storage, then recomputes the sides. Clones already
// there are kept, so it can be called repeatedly.
void Polygon_c::RebuildNodeStorages() {
  const int n = nodeCount;
  for (int i = 0; i < n; ++i)
    for (int s = 0; s < storages.Used(); ++s)
      if (!nodes[i].HasStorageOf(storages[s]->Element())) nodes[i].AddStorage(storages[s]->Clone());
  // A moved node changes the side that ends at it, which belongs to the
  // node before it.
  std::vector<int> moved;
  // The moved nodes are collected before any neighbour is marked. In a 4-node polygon with node 0
  // moved, node 3 gets marked; marking within this loop would reach node 3 later and wrongly mark
  // node 2 as well.
  for (int i = 0; i < n; ++i)
    if (nodes[i].changed != 0) moved.push_back(i);
  for (int j : moved) nodes[j == 0 ? n - 1 : j - 1].SetChanged(1);
  // Node j holds the side from j to j + 1, and the last node's side closes back to node 0.
  // UpdateSide clears the node's flag, so the marking above has to be finished first.
  for (int j = 0; j < n; ++j) nodes[j].UpdateSide(NodePoint(j == n - 1 ? 0 : j + 1));
  for (int s = 0; s < storages.Used(); ++s)
    if (PolyElement_c* e = storages[s]->Element()) e->SetChanged(0);
}

// Covers just the side that starts at node i. The side ending there belongs to the node before it
// and is not recomputed, so a moved node needs RebuildNodeStorages instead. An index out of range
// is ignored.
void Polygon_c::UpdateNodeStorage(int i) {
  if (i < 0 || i >= nodeCount) return;
  for (int s = 0; s < storages.Used(); ++s)
    if (!nodes[i].HasStorageOf(storages[s]->Element())) nodes[i].AddStorage(storages[s]->Clone());
  nodes[i].UpdateSide(NodePoint(i == nodeCount - 1 ? 0 : i + 1));
}

}  // namespace aem
