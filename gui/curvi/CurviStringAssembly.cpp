// String assembly: attaching an element so that the string stays
// continuous (or closes), the points where an element may join a string,
// merging two strings, taking an element out (which cuts or opens a
// string), the end tests and the type agreement of two strings.
#include <cmath>

#include "gui/TavroView.h"
#include "gui/Values.h"
#include "gui/curvi/CurviElement.h"
#include "gui/curvi/CurviString.h"
#include "gui/model/ArrayContainer.h"

namespace aem {

namespace {

// A point "at" a string's end for the own-string check: absolute, in world
// units.
constexpr double kAtEnd = 1.0e-5;

bool Near(PointDp a, PointDp b, double tol) { return std::abs(a - b) <= tol; }

}  // namespace

// ---------------------------------------------------------------------------
// End tests

int CurviString_c::IsAtEnd(PointDp p) const {
  if (elements.Used() == 0) return 0;
  return Near(p, First()->z1, kAtEnd) || Near(p, Last()->z2, kAtEnd) ? 1 : 0;
}

int CurviString_c::IsEndNode(PointDp p, double tol) const {
  if (elements.Used() == 0) return 0;
  if (Near(p, First()->z1, tol)) return 1;
  if (Near(p, Last()->z1, tol)) return 0;
  return Near(p, Last()->z2, tol) ? 1 : 0;
}

int CurviString_c::EndTouchesElement(const CurviElement_c* e, double tol) const {
  if (elements.Used() == 0 || e == nullptr) return 0;
  for (const CurviElement_c* end : {Last(), First()}) {
    if (!end->IsSelected()) continue;
    for (const PointDp p : {e->z1, e->z2})
      if (Near(p, end->z1, tol) || Near(p, end->z2, tol)) return 1;
  }
  return 0;
}

int CurviString_c::PointNearSelectedEnd(PointDp p, double tol) const {
  if (elements.Used() == 0) return 0;
  for (const CurviElement_c* end : {Last(), First()})
    if (end->IsSelected() && (Near(p, end->z1, tol) || Near(p, end->z2, tol))) return 1;
  return 0;
}

int CurviString_c::FindOpenEnd(PointDp p, PointDp& end, PointDp& control, double tol) const {
  if (elements.Used() == 0) return 1;
  if (closed != 0) return 0;
  if (Near(p, Last()->z2, tol)) {
    end = Last()->z2;
    control = Last()->zm;
    return 1;
  }
  if (Near(p, First()->z1, tol)) {
    end = First()->z1;
    control = First()->zm;
    return 1;
  }
  return 0;
}

int CurviString_c::FindSnapPoint(PointDp p, PointDp& out, double tol) const {
  PointDp control;
  out = p;
  if (FindOpenEnd(p, out, control, tol) != 0) return 1;
  if (Near(p, First()->z1, tol)) {
    out = First()->z1;
    return 1;
  }
  for (int i = 0; i < elements.Used(); ++i)
    if (Near(p, elements.At(i)->z2, tol)) {
      out = elements.At(i)->z2;
      return 1;
    }
  for (int i = 0; i < elements.Used(); ++i)
    if (elements.At(i)->NearestPoint(p, out, tol) != 0) return 1;
  out = p;
  return 0;
}

int CurviString_c::TypesCompatible(const CurviString_c* other) const {
  if (other == nullptr) return 1;
  const int layers = ModelValues().LayerCount();
  for (int layer = 1; layer <= layers; ++layer) {
    const int a = other->TypeInLayer(layer), b = TypeInLayer(layer);
    if (a != b && a != 0 && b != 0) return 0;
  }
  return 1;
}

// ---------------------------------------------------------------------------
// Attaching an element

int CurviString_c::AttachElement(CurviElement_c* e, double tol) {
  if (e == nullptr) return 0;
  // An element of another string may join only by an end of that string.
  const CurviString_c* own = e->string;
  const auto endUsable = [own](PointDp p) { return own == nullptr || own->IsAtEnd(p) != 0; };
  const auto typesAgree = [this, own] { return TypesCompatible(own) != 0; };

  if (elements.Used() == 0) {
    if (e->DataPointCount() == 0 || typesAgree()) {
      AddElement(e);
      return 1;
    }
    ShowError("Could not add curvilinear element to string. The string types are different in one of the layers.");
    return 0;
  }

  int attached = 0;
  if (closed == 0) {
    // At the end of the string: by E's start, or by its end (E reversed).
    const CurviElement_c* last = Last();
    const bool startAtLastStart = Near(e->z1, last->z1, tol);
    const bool startAtLastEnd = Near(e->z1, last->z2, tol);
    if ((startAtLastStart || startAtLastEnd) && endUsable(e->z1)) {
      if (!startAtLastStart) {
        PointDp p = last->z2;
        if (e->CanMoveStartTo(p, tol) == 0) return 0;
        e->MoveStartTo(p, tol);
        if (!typesAgree()) return 0;
        AddElement(e);
        attached = 1;
      }
    } else if (Near(e->z2, last->z2, tol) && endUsable(e->z2)) {
      PointDp p = last->z2;
      if (e->CanMoveEndTo(p, tol) == 0) return 0;
      e->MoveEndTo(p, tol);
      if (!typesAgree()) return 0;
      e->Reverse();
      AddElement(e);
      attached = 1;
    }

    // At the start of the string (which closes it when E went to the end).
    const CurviElement_c* first = First();
    const bool startAtFirstStart = Near(e->z1, first->z1, tol);
    const bool startAtFirstEnd = Near(e->z1, first->z2, tol);
    if (startAtFirstStart && endUsable(e->z1)) {
      PointDp p = first->z1;
      if (e->CanMoveStartTo(p, tol) == 0) return attached;
      e->MoveStartTo(p, tol);
      if (!typesAgree()) return attached;
      if (attached != 0) {
        closed = 1;
      } else {
        e->Reverse();
        InsertElement(e, 0);
      }
      return 1;
    }
    if (!(startAtFirstEnd && endUsable(e->z1)) && Near(e->z2, first->z1, tol) && endUsable(e->z2)) {
      PointDp p = first->z1;
      if (e->CanMoveEndTo(p, tol) == 0) return attached;
      e->MoveEndTo(p, tol);
      if (!typesAgree()) return attached;
      if (attached != 0)
        closed = 1;
      else
        InsertElement(e, 0);
      return 1;
    }
    if (attached != 0) return 1;
  }

  // Not taken: the string's geometry is offered to the element's ends as a
  // snapping target.
  for (const bool start : {true, false}) {
    PointDp p;
    if (FindSnapPoint(start ? e->z1 : e->z2, p, tol) == 0) continue;
    if ((start ? e->CanMoveStartTo(p, tol) : e->CanMoveEndTo(p, tol)) == 0) {
      ShowError("Could not attach curvilinear element to string. Adjust the element and try again.");
    } else if (start) {
      e->MoveStartTo(p, tol);
    } else {
      e->MoveEndTo(p, tol);
    }
    break;
  }
  return 0;
}

// ---------------------------------------------------------------------------
// Merging

// The elements of `other` move into this string one by one from the end
// that joins; an element this string refuses ends the merge and stays in
// `other` with the rest, so that no element is left in no string.
int CurviString_c::Merge(CurviString_c* other, double tol) {
  if (other == nullptr) return 0;
  if (other == this) {
    CurviElement_c* last = Last();
    if (last == nullptr) return 0;
    RemoveElement(last);
    if (AttachElement(last, tol) == 0) AddElement(last);
    return closed;
  }
  const bool fromEnd = other->ElementCount() > 0 && AttachElement(other->Last(), tol) != 0;
  if (!fromEnd) {
    if (other->ElementCount() < 2 || AttachElement(other->First(), tol) == 0) return 0;
  }
  while (true) {
    other->RemoveElement(fromEnd ? other->Last() : other->First());
    if (other->ElementCount() == 0) break;
    if (AttachElement(fromEnd ? other->Last() : other->First(), tol) == 0) break;
  }
  if (model_container != nullptr) {
    SetKeyAndRefresh(model_container->MergedStringKey(Key(), other->Key()));
    model_container->PurgeCurviStrings();
  }
  return 1;
}

// ---------------------------------------------------------------------------
// Taking an element out

CurviString_c* CurviString_c::RemoveElement(CurviElement_c* e) {
  const int index = elements.IndexOf(e);
  if (index < 0) return nullptr;
  const int n = elements.Used();
  CurviString_c* result = this;
  if (index == 0 || index == n - 1) {
    elements.RemoveAt(index);
    closed = 0;
  } else if (closed == 0) {
    // Cut: the elements after E make a new string.
    CurviString_c* cut = model_container != nullptr ? model_container->NewCurviString() : nullptr;
    if (cut == nullptr) return nullptr;
    for (int i = index + 1; i < n; ++i) cut->AddElement(elements[i]);
    while (elements.Used() > index) elements.RemoveAt(elements.Used() - 1);
    result = cut;
  } else {
    // Opened at E: the elements after it first, then those before it.
    InfArray<CurviElement_c*> order(10);
    for (int i = index + 1; i < n; ++i) order.Append(elements[i]);
    for (int i = 0; i < index; ++i) order.Append(elements[i]);
    if (order.Used() != n - 1) return nullptr;
    for (int i = 0; i < n - 1; ++i) elements[i] = order[i];
    elements.RemoveAt(n - 1);
    closed = 0;
  }
  changed = 1;
  UpdateOwner();
  return result;
}

}  // namespace aem
