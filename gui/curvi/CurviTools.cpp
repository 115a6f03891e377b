// What the curvilinear tools do with each mouse event.  Geometry tests and
// changes belong to the elements and strings; the lists, keys and limit
// checks to the model container.
#include "gui/curvi/CurviTools.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "gui/GraphicsWindow.h"
#include "gui/ProgramSettings.h"
#include "gui/TavroView.h"
#include "gui/Values.h"
#include "gui/curvi/CurviElement.h"
#include "gui/curvi/CurviString.h"
#include "gui/curvi/StringData.h"
#include "gui/model/ArrayContainer.h"

namespace aem {

// Both modes are read again at each event, not stored when an element or a drag begins, so a
// choice made in the options window takes effect at the next click or move.
int string_creation_mode = 0;
int string_edit_mode = 0;

namespace {

// The live tools, so that a destroyed object can leave them.
std::vector<CurviTool_c*>& LiveTools() {
  // Being local to the function, the list is built by the first tool that registers. That finishes
  // before the tool's own construction does, so even a tool with static lifetime still finds the
  // list when it is destroyed.
  static std::vector<CurviTool_c*> tools;
  return tools;
}

// A handle dragged farther than this many tolerances from the handle stops
// reshaping until the pointer comes back.
constexpr double kHandleReach = 5.0;

ArrayContainer_c* Container() { return model_container; }

// The four tools share this one flag. When one tool replaces another, the old one has to be
// deactivated before the new one is activated, or the flag ends up cleared.
void SetHandleFlag(bool on) { ModelValues().curviToolActive = on; }

// The point snapped onto nearby polygons and doublets (when there are).
PointDp Snapped(PointDp p, double tol) {
  // p is a copy that the container may shift, so the caller's point is untouched. Without a
  // container it comes back as given.
  if (Container() != nullptr) Container()->HitsAnyElement(p, tol);
  return p;
}

void CheckLimits() {
  if (Container() != nullptr) Container()->CheckCurviLimits(1);
}

}  // namespace

double CurviPickTolerance() { return PixelsToWorld(10.0); }

// Works by comparing addresses and reads nothing from the object, which is being destroyed when
// this is called.
void ForgetCurviObject(const AEMObject_c* object) {
  if (model_container != nullptr && model_container->editedCurviElement == object)
    model_container->SetEditedCurviElement(nullptr);
  for (CurviTool_c* tool : LiveTools()) tool->Forget(object);
}

// ---------------------------------------------------------------------------
// What the tools share

CurviTool_c::CurviTool_c(const char* shortName, const char* cursor, const char* tooltip, Toolkit_c* toolkit,
                         bool picksData)
    : Tool_c(shortName, cursor, toolkit), picksData_(picksData) {
  SetTooltip(tooltip);
  LiveTools().push_back(this);
}

// Runs after the derived destructor, so a tool is still in the list, and can still be told to
// forget, while its own part is being torn down.
CurviTool_c::~CurviTool_c() { std::erase(LiveTools(), this); }

bool CurviTool_c::Activate() {
  SetHandleFlag(true);
  Start();
  return true;
}

bool CurviTool_c::Deactivate() {
  SetHandleFlag(false);
  return true;
}

bool CurviTool_c::Select(PointDp p) {
  ArrayContainer_c* c = Container();
  if (c == nullptr) return true;
  // This also replaces the tolerance that Move goes on using for an element still being drawn.
  pickTolerance = CurviPickTolerance();
  const int toggled = picksData_ ? c->ToggleStringDataAt(p, pickTolerance) : c->ToggleCurviElementAt(p, pickTolerance);
  if (toggled == 0) c->TogglePolygonAt(p);
  return true;
}

// ---------------------------------------------------------------------------
// "+S"

NewCurviTool_c::NewCurviTool_c(Toolkit_c* toolkit)
    : CurviTool_c("+S", "circle", "Create a String of curvilinear elements\n - Right-click when active for dialog",
                  toolkit, false) {}

// The member is emptied before the delete because the dying element calls ForgetCurviObject, which
// still reaches this tool. Forget then finds no match and leaves the half-destroyed tool alone.
NewCurviTool_c::~NewCurviTool_c() {
  CurviElement_c* unfinished = element;
  element = nullptr;
  delete unfinished;
}

void NewCurviTool_c::Start() { optionsOpen = program_settings.showStringToolDialog; }

// Clearing the pointer alone would not do: step and continuing describe the lost element, and the
// next press has to start again with Begin.
void NewCurviTool_c::Forget(const AEMObject_c* object) {
  if (element != object) return;
  element = nullptr;
  step = 0;
  continuing = 0;
}

// First click. In mode 0 it looks for an open string end near the point and, when it finds one,
// starts exactly there and keeps that end's control point in reference. Otherwise the start snaps
// to a nearby snap point of a string. False means that no element was started.
bool NewCurviTool_c::Begin(PointDp p) {
  ArrayContainer_c* c = Container();
  if (c == nullptr) return false;
  const double tol = pickTolerance;
  continuing = 0;
  p = Snapped(p, tol);
  if (string_creation_mode == 0) {
    // Continue the open end at the point: a selected end first.
    for (const bool selectedOnly : {true, false}) {
      // This loop goes on after a match and tests the later strings against the end just found, so
      // with several matches the last one sets the start and the reference.
      for (int i = 0; i < c->GetCurviStringCount(); ++i) {
        const CurviString_c* s = c->CurviStringAt(i);
        if (s->ElementCount() == 0 || (selectedOnly && s->PointNearSelectedEnd(p, tol) == 0)) continue;
        PointDp end, control;
        if (s->FindOpenEnd(p, end, control, tol) == 0) continue;
        p = end;
        reference = control;
        continuing = 1;
      }
      if (continuing != 0) break;
    }
  }
  if (continuing == 0)
    for (int i = 0; i < c->GetCurviStringCount(); ++i) {
      PointDp snapped;
      if (c->CurviStringAt(i)->FindSnapPoint(p, snapped, tol) != 0) p = snapped;
    }
  // The nothrow form returns null instead of throwing, which is what the test below relies on.
  // Until Finish the element belongs to no string, so this tool owns it and the container merely
  // refers to it.
  element = new (std::nothrow) CurviElement_c(p);
  if (element == nullptr) {
    FatalError("No memory available to complete action.");
    return false;
  }
  c->SetEditedCurviElement(element);
  step = 1;
  return true;
}

// Takes the click according to progress: no element yet, Begin; step 1, the control point; step 2,
// the end. The tolerance is renewed here and kept for the moves up to the next press.
bool NewCurviTool_c::Press(PointDp p) {
  pickTolerance = CurviPickTolerance();
  const double tol = pickTolerance;
  if (element == nullptr) return Begin(p);
  if (step == 1) {
    // A control point on top of the start is refused and step stays 1. With a tolerance of 2, a
    // click 1.5 away from z1 is ignored and one 3 away is taken.
    if (std::abs(p - element->z1) < tol) return false;
    p = Snapped(p, tol);
    // The same two calls in the same order as in Move, so the click fixes the shape that the moves
    // showed, apart from the snapping.
    if (continuing != 0) element->ExtendAlongLine(p, reference, tol);
    element->SetMiddle(p);
    step = 2;
    return true;
  }
  p = Snapped(p, tol);
  // CanMoveEndTo may change the point it is given, so it works on a copy, and p stays the clicked
  // point for Finish. If the end is refused it stays where the last move left it, and the test
  // below judges that shape.
  PointDp end = p;
  if (element->CanMoveEndTo(end, tol) != 0) element->MoveEndTo(end, tol);
  if (element->state == 3 && element->IsValidShape(tol) != 0) {
    Finish(p);
    return true;
  }
  // When the element is kept, step remains 2 and the next click tries the end again.
  if (AskYesNo("An error occured in an unfinished curvilinear element.\nDo you wish to delete it?", "Information") ==
      0) {
    CurviElement_c* unfinished = element;
    element = nullptr;
    step = 0;
    continuing = 0;
    if (Container() != nullptr) Container()->SetEditedCurviElement(nullptr);
    delete unfinished;
  }
  return false;
}

// Ends the tool's ownership: the element goes to an existing string, to a new one, or is deleted.
// The tool's fields are cleared first, so it is ready for a new first click whichever way this
// returns. The container must exist, as it had to for Begin.
void NewCurviTool_c::Finish(PointDp pointer) {
  CurviElement_c* e = element;
  element = nullptr;
  step = 0;
  ArrayContainer_c& c = *Container();
  c.SetEditedCurviElement(nullptr);
  const double tol = pickTolerance;
  if (string_creation_mode == 2) {
    // In mode 2 the element joins no existing string; at most its end is set on the first snap
    // point near the pointer, and only if the element accepts that very point.
    for (int i = 0; i < c.GetCurviStringCount(); ++i) {
      PointDp snap;
      if (c.CurviStringAt(i)->FindSnapPoint(pointer, snap, tol) == 0) continue;
      PointDp trial = snap;
      if (e->CanMoveEndTo(trial, tol) != 0 && trial == snap) e->MoveEndTo(trial, tol);
      break;
    }
  } else {
    CurviString_c* taker = nullptr;
    // Strings with an end touching the element are asked first, then the others. AttachElement
    // does the joining inside the condition, so the loop must stop at the first success or a
    // second string would take the element too.
    for (const bool touching : {true, false}) {
      for (int i = 0; i < c.GetCurviStringCount() && taker == nullptr; ++i) {
        CurviString_c* s = c.CurviStringAt(i);
        if ((!touching || s->EndTouchesElement(e, tol) != 0) && s->AttachElement(e, tol) != 0) taker = s;
      }
      if (taker != nullptr) break;
    }
    if (taker != nullptr) {
      // The new element may bridge a gap. If it was attached to string A and its other end meets
      // string B, this loop joins the two. It stops after one merge.
      for (int i = 0; i < c.GetCurviStringCount(); ++i)
        if (c.CurviStringAt(i)->Merge(e->string, tol) != 0) break;
      CheckLimits();
      e->PropagateChanged();
      return;
    }
  }
  CurviString_c* own = c.NewCurviString();
  if (own == nullptr || own->AttachElement(e, tol) == 0) {
    // No string could take it: the element is not kept.
    delete e;
    CheckLimits();
    return;
  }
  CheckLimits();
  e->PropagateChanged();
}

// Shows the shape before the click: step 1 drags the control point, step 2 the end. An end the
// element refuses leaves it at the last accepted shape.
bool NewCurviTool_c::Move(PointDp p) {
  if (element == nullptr) return false;
  const double tol = pickTolerance;
  if (step == 1) {
    if (continuing != 0) element->ExtendAlongLine(p, reference, tol);
    element->SetMiddle(p);
  } else if (step == 2) {
    PointDp end = p;
    if (element->CanMoveEndTo(end, tol) != 0) element->MoveEndTo(end, tol);
  }
  return true;
}

// ---------------------------------------------------------------------------
// "S"

MoveCurviTool_c::MoveCurviTool_c(Toolkit_c* toolkit)
    : CurviTool_c("S", "circle", "Edit a String of curvilinear elements\n - Right-click when active for dialog",
                  toolkit, false) {}

void MoveCurviTool_c::Start() {
  optionsOpen = program_settings.showMoveStringToolDialog;
  before = handle = after = nullptr;
  dragging = 0;
  moved = 0;
}

// The other held elements stay held. If before is lost during a node drag, the drag goes on with
// after alone, as for a single end.
void MoveCurviTool_c::Forget(const AEMObject_c* object) {
  for (CurviElement_c** held : {&before, &handle, &after})
    if (*held == object) *held = nullptr;
}

// Decides what the drag will hold. A node wins over a handle, and a node with a selected element
// wins over other nodes. A node fills before and after, of which one may be null; a handle fills
// handle and, in mode 0, its neighbours.
bool MoveCurviTool_c::Press(PointDp p) {
  pickTolerance = CurviPickTolerance();
  const double tol = pickTolerance;
  cut = 0;
  before = handle = after = nullptr;
  ArrayContainer_c* c = Container();
  if (c == nullptr) return true;
  bool node = false;
  // A node with a selected element first; then any node.
  for (const bool selectedOnly : {true, false}) {
    for (int i = 0; i < c->GetCurviStringCount() && !node; ++i) {
      PointDp at;
      CurviElement_c *b = nullptr, *a = nullptr;
      if (c->CurviStringAt(i)->FindNodeAt(p, at, tol, b, a) == 0) continue;
      const bool bSelected = b != nullptr && b->IsSelected(), aSelected = a != nullptr && a->IsSelected();
      if (selectedOnly && !bSelected && !aSelected) continue;
      node = true;
      before = b;
      after = a;
      // Selection decides which side is pulled off. If A ends and B starts at the node and only B
      // is selected, before becomes null, after is B and cut is 1, so the drag moves B's start and
      // leaves A in place. With both selected the node moves as one.
      if (selectedOnly && b != nullptr && a != nullptr && bSelected != aSelected) {
        (bSelected ? after : before) = nullptr;
        cut = 1;
      }
    }
    if (node) break;
  }
  if (node) {
    last = p;
    dragging = 0;
  } else {
    for (int i = 0; i < c->GetCurviStringCount(); ++i) {
      CurviElement_c *previous = nullptr, *e = nullptr, *next = nullptr;
      if (c->CurviStringAt(i)->FindElementByHandle(p, tol, previous, e, next) == 0) continue;
      handle = e;
      // Outside mode 0 the neighbours are left null, so ReshapeThrough neither asks them nor moves
      // them.
      before = string_edit_mode == 0 ? previous : nullptr;
      after = string_edit_mode == 0 ? next : nullptr;
      ReshapeThrough(p);
      break;
    }
  }
  for (CurviElement_c* e : {before, handle, after})
    if (e != nullptr) {
      e->RepositionDataPoints();
      // Opens the edit that Let closes with EndEdit when the button is released.
      e->BeginEdit();
    }
  return true;
}

// Works out a new start a, middle m and end b, asks both neighbours and the element itself, and
// only then sets any points. A refusal at any stage therefore leaves all three joined as they
// were. The neighbours' control points serve as guides; a missing neighbour is passed as an empty
// point with a false flag.
void MoveCurviTool_c::ReshapeThrough(PointDp p) {
  if (handle == nullptr) return;
  const double tol = pickTolerance;
  const PointDp startGuide = before != nullptr ? before->zm : PointDp();
  const PointDp endGuide = after != nullptr ? after->zm : PointDp();
  PointDp a, m, b;
  if (handle->ReshapeThrough(p, startGuide, handle->z1, before != nullptr, a, m, b, handle->z2, endGuide,
                             after != nullptr, tol) == 0)
    return;
  PointDp aTrial = a, bTrial = b;
  if (before != nullptr && before->CanMoveEndTo(aTrial, tol) == 0) return;
  if (after != nullptr && after->CanMoveStartTo(bTrial, tol) == 0) return;
  if (handle->IsValidWith(a, m, b, tol) == 0) return;
  handle->SetPoints(a, m, b, tol);
  if (before != nullptr) before->MoveEndTo(a, tol);
  if (after != nullptr) after->MoveStartTo(b, tol);
  moved = 1;
}

bool MoveCurviTool_c::MoveNode(PointDp p) {
  const double tol = pickTolerance;
  if (before != nullptr && after != nullptr) {
    if (string_edit_mode == 0) {
      // Each element is guided by the other's control point. Both guides are copied before
      // anything moves, so the second placement still works from the old shape. Both elements must
      // agree first, or the node would come apart.
      const PointDp beforeGuide = after->zm, afterGuide = before->zm;
      if (before->CanPlaceEnd(p, last, beforeGuide, 1, tol) == 0 || after->CanPlaceStart(p, last, afterGuide, 1, tol) == 0)
        return false;
      before->PlaceEnd(p, last, beforeGuide, 1, tol);
      after->PlaceStart(p, last, afterGuide, 1, tol);
      return true;
    }
    PointDp q = p;
    // Here q may come back changed to a point that suits both elements, so both are moved to q and
    // not to p.
    if (before->FindMeetingPoint(after, q, tol) == 0) return false;
    after->MoveStartTo(q, tol);
    before->MoveEndTo(q, tol);
    return true;
  }
  PointDp q = p;
  if (before != nullptr) {
    if (before->CanMoveEndTo(q, tol) == 0) return false;
    before->MoveEndTo(q, tol);
    return true;
  }
  if (after != nullptr) {
    if (after->CanMoveStartTo(q, tol) == 0) return false;
    after->MoveStartTo(q, tol);
    return true;
  }
  return false;
}

bool MoveCurviTool_c::Move(PointDp p) {
  if (handle != nullptr) {
    // With a pick tolerance of 10 pixels the reach is 50 pixels. Beyond it the element keeps its
    // last shape.
    if (handle->HandleNear(p, kHandleReach * pickTolerance) != 0) ReshapeThrough(p);
  } else if (before != nullptr || after != nullptr) {
    // The first move only marks the drag as begun; the node follows from the second on. A click
    // without any move thus leaves dragging at 0, and Release does not shift the node.
    if (dragging == 0) {
      dragging = 1;
    } else if (MoveNode(p)) {
      moved = 1;
    }
    // Follows the pointer even when MoveNode refused, so last is the previous pointer position and
    // not always that of the node.
    last = p;
  }
  for (CurviElement_c* e : {before, handle, after})
    if (e != nullptr) e->RepositionDataPoints();
  return true;
}

// Accepts null, so Release can pass its three elements without testing them.
void MoveCurviTool_c::Let(CurviElement_c* e) {
  if (e == nullptr) return;
  e->PropagateChanged();
  e->RepositionDataPoints();
  e->EndEdit();
}

// An element dragged alone by one end: with a cut (or in mode 2) it leaves
// its string and joins the part on its side, or becomes a string of its
// own; otherwise its string may merge where it was dropped.  Failing all
// that, the end snaps onto another string when that keeps the point.
void MoveCurviTool_c::ReleaseEnd(CurviElement_c* e, PointDp p, bool atStart) {
  ArrayContainer_c& c = *Container();
  const double tol = pickTolerance;
  PointDp q = p;
  // The end is first brought to the release point; if that is refused it stays where the last move
  // put it, and the string work below still goes on.
  if (atStart ? e->CanMoveStartTo(q, tol) != 0 : e->CanMoveEndTo(q, tol) != 0) {
    if (atStart)
      e->MoveStartTo(q, tol);
    else
      e->MoveEndTo(q, tol);
  }
  CurviString_c* own = e->string;
  if (own == nullptr) return;
  if (cut != 0 || string_edit_mode == 2) {
    // Must be read before RemoveElement, since taking an element out opens a ring.
    const bool wasClosed = own->closed != 0;
    CurviString_c* rest = own->RemoveElement(e);
    if (rest != nullptr) {
      // E is in no string now: it may join by either end.
      e->string = nullptr;
      CurviString_c* joins = nullptr;
      // Own is taken as the part before the element and rest as the part after it. In A-B-C with B
      // pulled off C by its end, B goes back to own, behind A; pulled off A by its start, it goes
      // to rest, before C. If nothing was split, there is a part to rejoin only when the string
      // was a ring, since an opened ring still reaches the element's other end.
      if (rest != own || wasClosed) joins = atStart ? rest : own;
      if (joins == nullptr || joins->AttachElement(e, tol) == 0) {
        CurviString_c* alone = c.NewCurviString();
        if (alone != nullptr) alone->AddElement(e);
      }
    }
  } else {
    for (int i = 0; i < c.GetCurviStringCount(); ++i) {
      CurviString_c* s = c.CurviStringAt(i);
      // Other strings need an end node near the pointer. The element's own string skips that test
      // and is offered to itself, for the case where the drop brings its two ends together.
      if (s != e->string && s->IsEndNode(p, tol) == 0) continue;
      if (s->Merge(e->string, tol) != 0) return;
    }
  }
  // Also reached after a cut. Only the first other string with a snap point near p is tried.
  for (int i = 0; i < c.GetCurviStringCount(); ++i) {
    CurviString_c* s = c.CurviStringAt(i);
    if (s == e->string) continue;
    PointDp snap;
    if (s->FindSnapPoint(p, snap, tol) == 0) continue;
    PointDp trial = snap;
    const int accepted = atStart ? e->CanMoveStartTo(trial, tol) : e->CanMoveEndTo(trial, tol);
    // The element may accept a shifted point instead. Then the end would lie beside the string and
    // not on it, so it is moved only if the trial point came back unchanged.
    if (accepted != 0 && trial == snap) {
      if (atStart)
        e->MoveStartTo(trial, tol);
      else
        e->MoveEndTo(trial, tol);
    }
    break;
  }
}

bool MoveCurviTool_c::Release(PointDp p) {
  CurviElement_c *b = before, *h = handle, *a = after;
  // The members are emptied at once, so no return path leaves the tool holding an element. They
  // are put back only around ReshapeThrough and MoveNode, which read them.
  before = handle = after = nullptr;
  if (b == nullptr && h == nullptr && a == nullptr) return false;
  if (Container() == nullptr) return false;
  p = Snapped(p, pickTolerance);
  if (h != nullptr) {
    before = b;
    handle = h;
    after = a;
    if (h->HandleNear(p, kHandleReach * pickTolerance) != 0) ReshapeThrough(p);
    before = handle = after = nullptr;
    Let(b);
    Let(h);
    Let(a);
  } else if (dragging != 0) {
    // Two elements mean the whole node was dragged and its strings stay as they are. With one,
    // ReleaseEnd may cut, join or merge strings.
    if (b != nullptr && a != nullptr) {
      before = b;
      after = a;
      MoveNode(p);
      before = after = nullptr;
    } else if (a != nullptr) {
      ReleaseEnd(a, p, true);
    } else {
      ReleaseEnd(b, p, false);
    }
    Let(b);
    Let(a);
    dragging = 0;
  } else {
    Let(b);
    Let(a);
  }
  CheckLimits();
  return true;
}

// ---------------------------------------------------------------------------
// "+SD"

AddCUTool_c::AddCUTool_c(Toolkit_c* toolkit)
    : CurviTool_c("+SD", "addcu", "Add a curvilinear String Data (SD) point\n - Right-click when active for dialog",
                  toolkit, true) {}

void AddCUTool_c::Start() { optionsOpen = program_settings.showDataPointToolDialog; }

void AddCUTool_c::Forget(const AEMObject_c* object) {
  if (added == object) added = nullptr;
}

// Finds an element that can take this kind in the current layer, creates the point, settles its
// place and attaches it. A click that finds no element adds nothing and still returns true.
bool AddCUTool_c::Press(PointDp p) {
  ArrayContainer_c* c = Container();
  if (c == nullptr) return true;
  pickTolerance = CurviPickTolerance();
  const double tol = pickTolerance;
  const int layer = ModelValues().CurrentLayer();
  CurviElement_c* e = nullptr;
  if (c->FindCurviElementForType(e, p, tol, kind, layer, 1) == 0) return true;
  // Counted before the new point is attached; otherwise the first point of a drain would count
  // itself and bring up the message below.
  const int existing = e->string != nullptr ? e->string->CountDataPoints(kind, layer) : 0;
  CU_c* d = CU_c::Create(kind);
  if (d == nullptr) return false;
  d->SetLayer(layer);
  // On an SD of this element: at the same place; else at a node, or here.
  PointDp q = p;
  CU_c* there = nullptr;
  PointDp nearest;
  // A nearby SD counts only if it also lies on this element, so one on a neighbouring element does
  // not draw the point away.
  if (c->FindStringData(there, p, tol) != 0 && e->NearestPoint(there->Point(), nearest, tol) != 0)
    q = there->Point();
  else if (PointDp node; c->SnapToCurviNode(p, node, tol) != 0)
    q = node;
  d->SetPoint(q);
  e->AddDataPoint(d);
  // AddDataPoint's refusal shows only in the list. A point that is not in it still belongs to this
  // method and has to be deleted here.
  if (e->dataPoints.IndexOf(d) < 0) {
    delete d;
    return false;
  }
  d->SetElement(e);
  // Numbered after attaching, so the count includes the new point: the third on an element gets 3.
  d->SetLabelNumber(e->DataPointCount());
  added = d;
  if (kind == kTypeQDrainCU && existing > 0) {
    d->BeginEdit();
    ShowMessage("This Qdrain data point is being added to an existing Qdrain string in this layer -- the "
                "discharge of the entire Qdrain will be set to this point's value.",
                "Information", false, true, true, nullptr);
  }
  d->OpenPropertyWindow();
  CheckLimits();
  return true;
}

// ---------------------------------------------------------------------------
// "SD"

MoveCUTool_c::MoveCUTool_c(Toolkit_c* toolkit)
    : CurviTool_c("SD", "circle", "Move a curvilinear String Data (SD) point", toolkit, true) {}

void MoveCUTool_c::Forget(const AEMObject_c* object) {
  if (moving == object) moving = nullptr;
}

bool MoveCUTool_c::Press(PointDp p) {
  pickTolerance = CurviPickTolerance();
  if (Container() == nullptr) return false;
  CU_c* d = moving;
  if (Container()->FindStringData(d, p, pickTolerance) == 0) {
    moving = nullptr;
    return false;
  }
  moving = d;
  // Paired with the EndEdit in Release.
  d->BeginEdit();
  return true;
}

// The SD follows the point of its element nearest to the pointer, however
// far the pointer goes.
bool MoveCUTool_c::Move(PointDp p) {
  if (moving == nullptr || moving->element == nullptr) return false;
  PointDp nearest;
  moving->element->NearestPoint(p, nearest, CurviPickTolerance());
  // Only the point changes during the drag. The relative position and the order among the
  // element's points are brought up to date in Release.
  moving->SetPoint(nearest);
  return true;
}

bool MoveCUTool_c::Release(PointDp p) {
  if (moving == nullptr) return true;
  CU_c* d = moving;
  moving = nullptr;
  CurviElement_c* e = d->element;
  if (e == nullptr) {
    d->EndEdit();
    return true;
  }
  const double tol = CurviPickTolerance();
  PointDp q;
  e->NearestPoint(p, q, tol);
  // The search can find the dragged point itself, which is why a result equal to d is not treated
  // as a neighbour to snap to.
  CU_c* other = d;
  PointDp onElement;
  if (Container() != nullptr && Container()->FindStringData(other, q, tol) != 0 && other != d &&
      e->NearestPoint(other->Point(), onElement, tol) != 0) {
    q = other->Point();
  } else if (std::abs(q - e->z1) <= tol) {
    // Uses the node's exact coordinates: with a tolerance of 2, a point 1.5 from z1 ends up on z1
    // itself. Another SD nearby takes precedence over both nodes.
    q = e->z1;
  } else if (std::abs(q - e->z2) <= tol) {
    q = e->z2;
  }
  d->SetPoint(q);
  // The relative position is renewed before the sort, so that the points are ordered by where they
  // are now. EndEdit comes last, so the edit covers all these changes.
  e->UpdateRelativePosition(d);
  e->SortDataPoints();
  d->EndEdit();
  return true;
}

}  // namespace aem
