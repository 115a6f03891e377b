/*
 * Keeps a chain of area elements on successive aquifer boundaries, linked from top to bottom, and
 * ties it to one given-strength well. Boundary b is the top of layer b and the bottom of layer b -
 * 1. The first warel holds the pointer to the well and the well points back to that first warel,
 * so linking, inserting and deleting must keep both ends in step. GivenWell_c starts at its first
 * warel and the calls run down the chain. Sending passes the boundaries to the core from the top
 * and the well after the last one; reading back rebuilds the chain in the same order.
 */
#include "gui/model/Warel.h"

#include <cstdio>
#include <vector>

#include "bridge/core_calls.h"
#include "bridge/core_entry.h"
#include "gui/GraphicsWindow.h"
#include "gui/TavroView.h"
#include "gui/Values.h"
#include "gui/model/ArrayContainer.h"
#include "gui/model/Polygon.h"
#include "gui/model/Well.h"

namespace aem {

namespace {

bool HasAquitardAt(const char* kindName, WorldPoint p, int layer, int topFlag) {
  return model_container != nullptr && model_container->PolygonHasMembersAt(kindName, p, layer, topFlag) != 0;
}

// With `show` 0 the same tests run silently and the caller sees just the return value.
void Report(int show, const std::string& text) {
  if (show != 0) ShowError(text);
}

// The format must hold one %d. Text beyond 199 characters is cut off, because snprintf keeps the
// last place for the terminator.
std::string Formatted(const char* format, int value) {
  char text[200];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// The warels from `w` down, in sequence order.
std::vector<Warel_c*> Down(Warel_c* w) {
  // The list is taken before anything is changed, so a caller can delete warels while going
  // through it although each deletion relinks the neighbours.
  std::vector<Warel_c*> list;
  for (; w != nullptr; w = w->next) list.push_back(w);
  return list;
}

// The aquitard resistance on boundary B at the point: on the top of layer
// B, as the core's own WARE command takes it for the first boundary.
double ResistanceOnBoundary(int boundary, WorldPoint p) { return core_atard_boundary_lookup(boundary, boundary, p, 0.0); }

constexpr const char* kOutsideSequence =
    "New warels must be added to either the boundary above the top warel or the boundary below the bottom warel.";

}  // namespace

// ---------------------------------------------------------------------------
// Warel_c: the sequence

Warel_c::~Warel_c() {
  // The well is found by walking up to the first warel, so it must be fetched before the links are
  // cut; it is needed again at the end.
  GivenWell_c* w = WellOf();
  Warel_c* above = previous;
  Warel_c* below = next;
  if (above != nullptr) {
    above->next = below;
    above->MarkChanged();
  }
  // The lower neighbour must lose its link to this warel before the well is handed over. SetWell
  // below looks for the first warel and would otherwise climb back to the one being destroyed.
  if (below != nullptr) {
    below->previous = above;
    below->MarkChanged();
  }
  // The first warel hands the well to the next one.
  if (above == nullptr && well != nullptr) {
    // With a warel left below, SetWell gives it the well and turns the well's pointer to it.
    // Without one the well is told that it has no warels, which is what ends the loop in
    // GivenWell_c::DeleteWarels.
    GivenWell_c* held = well;
    well = nullptr;
    if (below != nullptr)
      below->SetWell(held);
    else
      held->SetWarel(nullptr);
  }
  previous = next = nullptr;
  well = nullptr;
  if (ElementIsEditing(this) != 0) PolyElement_c::EndEdit();
  Retire();
  if (polygon != nullptr) polygon->RemoveFromMemberLists(this);
  if (w != nullptr) w->LeaveOwner();
}

Warel_c* Warel_c::First() {
  Warel_c* w = this;
  while (w->previous != nullptr) w = w->previous;
  return w;
}

const Warel_c* Warel_c::First() const {
  const Warel_c* w = this;
  while (w->previous != nullptr) w = w->previous;
  return w;
}

Warel_c* Warel_c::Last() {
  Warel_c* w = this;
  while (w->next != nullptr) w = w->next;
  return w;
}

// A warel further down does not keep the well itself, so its own `well` says nothing; ask through
// here.
GivenWell_c* Warel_c::WellOf() const { return First()->well; }

// Aquitard tests for the whole chain are made at the well's point. A warel not yet tied to a well
// falls back on its own point.
WorldPoint Warel_c::TestPoint() const {
  const GivenWell_c* w = WellOf();
  return w != nullptr ? WorldPoint(w->x, w->y) : WorldPoint(x, y);
}

void Warel_c::SetTopFlag(int value) {
  if (value == topFlag) return;
  topFlag = value;
  MarkChanged();
}

// May be called on any warel of the chain: the well is stored at the first one, and the well's
// pointer is set to that first warel too. Null clears this side only, so the well must be told
// separately.
void Warel_c::SetWell(GivenWell_c* w) {
  Warel_c* first = First();
  if (first->well == w) return;
  first->well = w;
  if (w != nullptr) w->SetWarel(first);
  first->MarkChanged();
}

// Sets both directions of one link but does not touch the neighbours that were linked before. To
// put e between p and cur, both p-e and e-cur must be linked, which overwrites the old p-cur link
// from both sides.
void Warel_c::LinkNext(Warel_c* other) {
  next = other;
  if (other != nullptr) {
    other->previous = this;
    other->MarkChanged();
  }
  MarkChanged();
}

void Warel_c::LinkPrev(Warel_c* other) {
  previous = other;
  if (other != nullptr) {
    other->next = this;
    other->MarkChanged();
  }
  MarkChanged();
}

// The first boundary decides for the whole chain: without a positive resistance there, nothing
// leaks in through the top and the system counts as confined.
int Warel_c::IsConfinedAt(WorldPoint p) const {
  return ResistanceOnBoundary(First()->BoundaryIndex(), p) <= 0.0 ? 1 : 0;
}

int Warel_c::IsConfined() const { return IsConfinedAt(TestPoint()); }

// Answers 1 when e is in the chain above some warel, also when it was there already, and 0 when
// refused; a refused e stays unlinked and with the caller. The walk climbs until e's boundary is
// directly above cur.
int Warel_c::InsertAbove(Warel_c* e, int show) {
  const int limit = core_warel_limit();
  const int be = e->BoundaryIndex();
  Warel_c* cur = this;
  while (true) {
    if (cur->previous == e) return 1;
    const int bc = cur->BoundaryIndex();
    if (be != bc - 1) {
      if (cur->previous != nullptr) {
        if (be < cur->previous->BoundaryIndex()) {
          cur = cur->previous;
          continue;
        }
        return 0;
      }
      // Here cur is the first warel and e lies on its boundary or lower. The refusal is silent
      // because AddWarel tries InsertBelow next: with the first warel on 3, a new one on 5 is left
      // to that call, while one on 1 is reported here.
      if (be >= bc - 1) return 0;
      Report(show, kOutsideSequence);
      return 0;
    }
    break;
  }
  if (Warel_c* p = cur->previous; p != nullptr) {
    // A gap above cur takes e; a warel on e's boundary already (which the
    // core never reports twice) refuses it.
    if (p->BoundaryIndex() >= cur->BoundaryIndex() - 1) return 0;
    p->LinkNext(e);
    cur->LinkPrev(e);
    return 1;
  }
  // e becomes the new first warel.
  Warel_c* first = cur->First();
  // The span counts boundaries, not warels, so gaps use up the limit: a first warel on 3 and a
  // last on 5 give 3 even if 4 is empty.
  const int span = first->Last()->BoundaryIndex() - first->BoundaryIndex() + 1;
  if (span >= limit) {
    Report(show, Formatted("Each semi-confined system of well-area elements may have only %d warels.", limit));
    return 0;
  }
  GivenWell_c* w = first->well;
  const WorldPoint p = w != nullptr ? WorldPoint(w->x, w->y) : WorldPoint(e->x, e->y);
  // The new first boundary decides whether the system is confined, so be is tested and not the old
  // first one. A confined system may span one boundary less: with a limit of 6, a span of 5 cannot
  // grow to 6.
  if (ResistanceOnBoundary(be, p) <= 0.0 && span + 1 >= limit) {
    Report(show, Formatted("Each confined system of well-area elements may have only %d warels.", limit - 1));
    return 0;
  }
  // cur stops being the first warel, and only a first warel can do with resistance and head data
  // in place of leaky data (see CountMissingAquitards). Its boundary therefore needs a leaky
  // aquitard before e may go above it.
  if (w != nullptr && !HasAquitardAt(kind::kLeakyAT, p, InterfaceIndex(cur->topFlag, cur->layer), 0)) {
    Report(show,
           "The top well-area element attached to this well uses resistance AT for resistance elements.\n"
           "Please add a resistance AT for leaky elements to the boundary below the current boundary.");
    return 0;
  }
  // The old first warel gives up the well before e is linked above it, so that the well is held in
  // one place. SetWell on e then stores it there and points the well at e.
  cur->well = nullptr;
  cur->LinkPrev(e);
  e->SetWell(w);
  e->MarkChanged();
  cur->MarkChanged();
  return 1;
}

// The mirror of InsertAbove, walking down until e's boundary is directly below cur. With warels on
// 2 and 6, a new one on 3 is accepted when starting from the top, but one on 4 or 5 is refused
// silently.
int Warel_c::InsertBelow(Warel_c* e, int show) {
  const int limit = core_warel_limit();
  const int be = e->BoundaryIndex();
  Warel_c* cur = this;
  while (true) {
    if (cur->next == e) return 1;
    const int bc = cur->BoundaryIndex();
    if (be != bc + 1) {
      if (cur->next != nullptr) {
        if (be > cur->next->BoundaryIndex()) {
          cur = cur->next;
          continue;
        }
        return 0;
      }
      if (be <= bc + 1) return 0;
      Report(show, kOutsideSequence);
      return 0;
    }
    break;
  }
  if (Warel_c* n = cur->next; n != nullptr) {
    // A gap below cur takes e, without limit or aquitard test; a warel on
    // e's boundary already refuses it.
    if (n->BoundaryIndex() <= be) return 0;
    cur->LinkNext(e);
    e->LinkNext(n);
    return 1;
  }
  // e becomes the new last warel.
  Warel_c* first = cur->First();
  // cur has no next here, so it is the last warel and the span runs from the first boundary to
  // cur's, gaps included.
  const int span = cur->BoundaryIndex() - first->BoundaryIndex() + 1;
  if (span >= limit) {
    Report(show, Formatted("Each semi-confined system of well-area elements may have only %d warels.", limit));
    return 0;
  }
  // Adding at the bottom leaves the first boundary as it is, so the existing first warel is tested
  // for confinement.
  if (first->IsConfinedAt(first->TestPoint()) != 0 && span + 1 >= limit) {
    Report(show, Formatted("Each confined system of well-area elements may have only %d warels.", limit - 1));
    return 0;
  }
  cur->LinkNext(e);
  return 1;
}

// Counts the breaks from this warel down, not the empty boundaries: 2, 3, 6 has one gap although 4
// and 5 are both empty.
int Warel_c::CountGaps() const {
  int gaps = 0;
  for (const Warel_c* w = this; w->next != nullptr; w = w->next)
    if (w->next->BoundaryIndex() != w->BoundaryIndex() + 1) ++gaps;
  return gaps;
}

// Without a well there is no place to test, so each warel from here down counts as missing. A
// leaky aquitard satisfies any warel; the first one, if it lies on the top of its layer, may have
// both resistance and head data instead.
int Warel_c::CountMissingAquitards() const {
  const GivenWell_c* w = WellOf();
  const WorldPoint p = TestPoint();
  int missing = 0;
  for (const Warel_c* e = this; e != nullptr; e = e->next) {
    if (w == nullptr) {
      ++missing;
      continue;
    }
    const bool leaky = HasAquitardAt(kind::kLeakyAT, p, InterfaceIndex(e->topFlag, e->layer), 0);
    bool inOrder = leaky;
    if (!inOrder && e->previous == nullptr && e->topFlag == 1)
      inOrder = HasAquitardAt(kind::kResistanceAT, p, e->layer, 1) && HasAquitardAt(kind::kHeadAT, p, e->layer, 1);
    if (!inOrder) ++missing;
  }
  return missing;
}

// Looks from this warel down, so start at the first to search the whole chain. The bottom of layer
// 3 and the top of layer 4 both give boundary 4 and find the same warel.
Warel_c* Warel_c::AtBoundary(int layerNumber, int top) {
  const int b = top != 0 ? layerNumber : layerNumber + 1;
  for (Warel_c* w = this; w != nullptr; w = w->next)
    if (w->BoundaryIndex() == b) return w;
  return nullptr;
}

Polygon_c* Warel_c::PolygonAtBoundary(int layerNumber, int top) {
  Warel_c* w = AtBoundary(layerNumber, top);
  return w != nullptr ? w->polygon : nullptr;
}

void Warel_c::DrawAtBoundary(int layerNumber, int top) {
  if (Warel_c* w = AtBoundary(layerNumber, top)) w->Draw();
}

void Warel_c::ToggleAtBoundary(int layerNumber, int top) {
  if (Warel_c* w = AtBoundary(layerNumber, top)) w->ToggleSelected();
}

void Warel_c::DeselectDown() {
  const std::vector<Warel_c*> list = Down(this);
  for (auto it = list.rbegin(); it != list.rend(); ++it)
    if ((*it)->IsSelected()) (*it)->ToggleSelected();
}

void Warel_c::SelectDown() {
  const std::vector<Warel_c*> list = Down(this);
  for (auto it = list.rbegin(); it != list.rend(); ++it)
    if (!(*it)->IsSelected()) (*it)->ToggleSelected();
}

// Runs from the bottom up and may delete this warel itself, as the last step. The loop reads only
// the local list, and a caller must not use the pointer afterwards; the well's own pointer is
// moved on by the destructor.
void Warel_c::DeleteSelectedDown() {
  const std::vector<Warel_c*> list = Down(this);
  for (auto it = list.rbegin(); it != list.rend(); ++it)
    if ((*it)->IsSelected()) delete *it;
}

void Warel_c::DrawSelectedDown() {
  const std::vector<Warel_c*> list = Down(this);
  for (auto it = list.rbegin(); it != list.rend(); ++it)
    if ((*it)->IsSelected()) (*it)->Draw();
}

int Warel_c::AllSelected() const {
  for (const Warel_c* w = this; w != nullptr; w = w->next)
    if (!w->IsSelected()) return 0;
  return 1;
}

int Warel_c::AnySelected() const {
  for (const Warel_c* w = this; w != nullptr; w = w->next)
    if (w->IsSelected()) return 1;
  return 0;
}

// ---------------------------------------------------------------------------
// Warel_c: the element

void Warel_c::Draw() {
  // The mark stands at the well's point, so a warel without a well is not drawn.
  const GivenWell_c* w = WellOf();
  if (w == nullptr || graphics_window == nullptr) return;
  DrawCircle6(w->x, w->y);
}

// The edit colour takes precedence over the selection colour.
void Warel_c::DrawInStateColor() {
  if (graphics_window != nullptr)
    graphics_window->SetPenColor(ElementIsEditing(this) != 0 ? 12 : IsSelected() ? 5 : 10);
  Draw();
}

void Warel_c::UpdateOwner() {
  if (GivenWell_c* w = WellOf()) w->UpdateOwner();
}

void Warel_c::LeaveOwner() {
  if (GivenWell_c* w = WellOf()) w->LeaveOwner();
}

// Asks the warels below as well, so the answer covers the whole chain only when the call starts at
// the first one.
bool Warel_c::IsInside(PolygonBase_c* other) {
  return PolyElement_c::IsInside(other) && (next == nullptr || next->IsInside(other));
}

bool Warel_c::IsWhollyInside(PolygonBase_c* other) {
  return PolyElement_c::IsWhollyInside(other) && (next == nullptr || next->IsWhollyInside(other));
}

bool Warel_c::IsInLayer(int layerNumber, int top) const {
  return BoundaryIndex() == (top != 0 ? layerNumber : layerNumber + 1);
}

// The old polygon's member lists must drop the warel before the pointer is replaced, or they would
// keep an entry nobody can trace back.
void Warel_c::SetPolygon(Polygon_c* p) {
  if (p == polygon) return;
  if (polygon != nullptr) polygon->RemoveFromMemberLists(this);
  polygon = p;
  if (p != nullptr) p->AddATMember(this);
  MarkChanged();
}

// Each warel sends itself and then the next; the last one sends the well, which closes the system.
// The call has to start at the first warel for the core to get the complete sequence. Without a
// well nothing is sent and the answer is still true.
bool Warel_c::SendToCore() {
  GivenWell_c* w = WellOf();
  if (w == nullptr) return true;
  const int number = model_container != nullptr ? model_container->OrdinaryPolygonNumber(polygon) : 0;
  const bool first = previous == nullptr;
  const int b = BoundaryIndex();
  const WorldPoint p(w->x, w->y);
  // The first boundary of a sequence that leaks through its top takes the
  // aquitard resistance; every other boundary the leakage resistance.
  const double value = first && First()->IsConfinedAt(p) == 0 ? ResistanceOnBoundary(b, p)
                                                              : core_aquitard_leakage_sp(b, b, p, 0.0);
  core_warel_put(first, b, number, value);
  if (next != nullptr)
    next->SendToCore();
  else
    w->SendWarelWell();
  return true;
}

// The first warel writes the heading with the well, each one its polygon and boundary, and the
// last one the closing line. Warels on 2 and 3 give the heading, boundary 2, boundary 3 and one
// "return"; the first polygon's key appears in the heading and again with its boundary.
void Warel_c::WriteInput(FILE* file) {
  const char* key = polygon != nullptr ? polygon->Key() : "";
  if (previous == nullptr && well != nullptr) {
    std::fprintf(file, "  layer %d\n", well->GetLayer());
    std::fprintf(file, "  polygon %s\n", key);
    std::fprintf(file, "  well\n");
    well->WriteInput(file);
  }
  std::fprintf(file, "    polygon %s\n", key);
  std::fprintf(file, "    boundary %d\n", BoundaryIndex());
  if (next != nullptr)
    next->WriteInput(file);
  else
    std::fprintf(file, "    return\n");
}

// This warel becomes the first of the core's system i, and further ones are made for the rest. The
// well is looked up by layer, point, strength and radius, so the given wells must be in the
// container beforehand.
bool Warel_c::ReadFromCore(int i) {
  int boundary = 0, wellLayer = 0, polygonNumber = 0;
  PointDp point;
  double strength = 0.0, radius = 0.0;
  if (core_warel_check(i, 1, boundary, wellLayer, point, strength, radius, polygonNumber) == 0) {
    ShowError(Formatted("Could not retrieve warel %d", i));
    return false;
  }
  if (model_container == nullptr) return false;
  ArrayContainer_c& container = *model_container;
  GivenWell_c* w = container.FindGivenWell(wellLayer, point, strength, radius);
  if (w == nullptr) return false;
  // A sequence the well still carries from before this read-back gives way
  // to the core's; one read in this pass already keeps the well.
  if (Warel_c* earlier = w->FirstWarel(); earlier != nullptr) {
    if (readPass != 0 && earlier->readPass == readPass) return false;
    w->DeleteWarels();
  }
  SetWell(w);
  // The core numbers boundaries, and boundary b is the top of layer b, so the number goes in as
  // the layer with the top flag set.
  SetLayer(boundary);
  SetTopFlag(1);
  SetPolygon(container.OrdinaryPolygon(polygonNumber));
  for (int j = 2; core_warel_check(i, j, boundary, wellLayer, point, strength, radius, polygonNumber) != 0; ++j) {
    Warel_c* e = container.NewWarel();
    if (e == nullptr) break;
    e->SetLayer(boundary);
    e->SetTopFlag(1);
    e->SetPolygon(container.OrdinaryPolygon(polygonNumber));
    // A refused warel belongs to no chain and is deleted here; those already read stay with the
    // well.
    if (w->AddWarel(e, 1) == 0) {
      delete e;
      break;
    }
  }
  return true;
}

// ---------------------------------------------------------------------------
// GivenWell_c: the sequence of its warels

GivenWell_c::~GivenWell_c() {
  // The warels go first because their destructors still call this well.
  DeleteWarels();
  Retire();
}

bool GivenWell_c::IsInside(PolygonBase_c* polygon) {
  return warel != nullptr ? warel->IsInside(polygon) : Well_c::IsInside(polygon);
}

bool GivenWell_c::IsWhollyInside(PolygonBase_c* polygon) {
  return warel != nullptr ? warel->IsWhollyInside(polygon) : Well_c::IsWhollyInside(polygon);
}

void GivenWell_c::BeginEdit() {
  Well_c::BeginEdit();
  if (model_container == nullptr) return;
  // Only the warel on the side of the well's layer now shown, top or bottom, goes under edit
  // together with its polygon.
  if (Warel_c* w = WarelAt(layer, ModelValues().CurrentTopFlag())) {
    model_container->BeginEdit(w);
    model_container->BeginEdit(w->GetPolygon());
  }
}

void GivenWell_c::EndEdit() {
  Well_c::EndEdit();
  if (model_container == nullptr) return;
  if (Warel_c* w = WarelAt(layer, ModelValues().CurrentTopFlag())) {
    model_container->EndEdit(w);
    model_container->EndEdit(w->GetPolygon());
  }
}

// Deleting from the bottom keeps the first warel, and with it the link to the well, until the end.
// Its destructor then clears `warel` and so stops the loop.
void GivenWell_c::DeleteWarels() {
  while (warel != nullptr) delete warel->Last();
}

// A chain must start next to the well's layer: for a well in layer 3 the first warel has to lie on
// boundary 3 or 4. Later ones are tried above and then below. On 0 the element still belongs to
// the caller.
int GivenWell_c::AddWarel(Warel_c* element, int show) {
  if (element == nullptr) return 0;
  if (warel == nullptr) {
    const int b = element->BoundaryIndex();
    if (b == layer || b == layer + 1) {
      warel = element;
      element->SetWell(this);
      UpdateOwner();
      return 1;
    }
    Report(show,
           "Warels must be added to the boundary either above or below the well layer before they can be added to "
           "the current boundary.");
    return 0;
  }
  if (warel->InsertAbove(element, show) != 0) return 1;
  return warel->InsertBelow(element, show);
}

Warel_c* GivenWell_c::WarelAt(int layerNumber, int topFlag) const {
  return warel != nullptr ? warel->AtBoundary(layerNumber, topFlag) : nullptr;
}

Polygon_c* GivenWell_c::WarelPolygonAt(int layerNumber, int topFlag) const {
  return warel != nullptr ? warel->PolygonAtBoundary(layerNumber, topFlag) : nullptr;
}

void GivenWell_c::DrawWarelAt(int layerNumber, int topFlag) {
  if (warel != nullptr) warel->DrawAtBoundary(layerNumber, topFlag);
}

void GivenWell_c::ToggleWarelAt(int layerNumber, int topFlag) {
  if (warel != nullptr) warel->ToggleAtBoundary(layerNumber, topFlag);
}

void GivenWell_c::DeselectWarels() {
  if (warel != nullptr) warel->DeselectDown();
}

void GivenWell_c::SelectWarels() {
  if (warel == nullptr) return;
  warel->SelectDown();
  warel->DrawSelectedDown();
}

void GivenWell_c::DeleteSelectedWarels() {
  if (warel != nullptr) warel->DeleteSelectedDown();
}

void GivenWell_c::DrawSelectedWarels() {
  if (warel != nullptr) warel->DrawSelectedDown();
}

int GivenWell_c::AllWarelsSelected() const { return warel != nullptr ? warel->AllSelected() : 0; }
int GivenWell_c::AnyWarelSelected() const { return warel != nullptr ? warel->AnySelected() : 0; }

// Counts the boundaries spanned, so warels on 3 and 5 give 3. While the well or its first warel is
// under edit the answer is 0, as if there were none.
int GivenWell_c::WarelCount() const {
  if (warel == nullptr || ElementIsEditing(this) != 0 || ElementIsEditing(warel) != 0) return 0;
  const Warel_c* last = warel;
  while (last->next != nullptr) last = last->next;
  return last->BoundaryIndex() - warel->BoundaryIndex() + 1;
}

int GivenWell_c::FirstWarelEditing() const { return warel != nullptr ? ElementIsEditing(warel) : 0; }
int GivenWell_c::CountMissingAquitards() const { return warel != nullptr ? warel->CountMissingAquitards() : 0; }
int GivenWell_c::CountGaps() const { return warel != nullptr ? warel->CountGaps() : 0; }

// A chain whose first warel is under edit is held back as a whole.
void GivenWell_c::SendWarels() {
  if (warel != nullptr && ElementIsEditing(warel) == 0) warel->Send();
}

// Called by the last warel once the boundaries are in the core; the well's data then complete the
// system.
void GivenWell_c::SendWarelWell() {
  if (warel == nullptr) return;
  // Bit 0 of the closed-top flag: the top of the sequence is confined.
  int32_t closedTop = warel->IsConfined() != 0 ? 1 : 0;
  core_warel_add_system(layer, warel->BoundaryIndex(), closedTop, {x, y}, strength, radius, labelInts);
}

void GivenWell_c::WriteWarels(FILE* file) {
  if (warel != nullptr) warel->WriteInput(file);
}

}  // namespace aem
