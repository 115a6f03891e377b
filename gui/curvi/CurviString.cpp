// The curvilinear string: its element list, drawing, picking, the deletion
// of its selected parts, its model-file blocks and its transfer to and from
// the core.  Attaching, merging and cutting are in CurviStringAssembly.cpp.
#include "gui/curvi/CurviString.h"
#include "gui/model/ModelLine.h"

#include <cmath>
#include <new>

#include "bridge/core_calls.h"
#include "bridge/core_calls_curvi.h"
#include "bridge/core_entry.h"
#include "gui/GraphicsWindow.h"
#include "gui/TavroView.h"
#include "gui/Values.h"
#include "gui/curvi/CurviElement.h"
#include "gui/curvi/CurviTools.h"
#include "gui/curvi/StringData.h"
#include "gui/model/ArrayContainer.h"
#include "gui/model/PropertyWindows.h"

namespace aem {

// A string's discharge per layer covers the core's layers.
static_assert(kStringLayers == kCoreMaxLayers);

namespace {

constexpr int kMessageCapacity = 200;

// Layers count from 1, so slot 0 of layer_discharge stays unused and 6 is the last valid layer.
bool LayerIndexOk(int layer) { return layer >= 1 && layer <= kStringLayers; }

}  // namespace

// ForgetCurviObject and Retire run while the elements are still in the list. The elements are then
// destroyed from the last to the first.
CurviString_c::~CurviString_c() {
  ForgetCurviObject(this);
  Retire();
  while (elements.Used() > 0) {
    CurviElement_c* e = elements[elements.Used() - 1];
    elements.RemoveAt(elements.Used() - 1);
    // The element is out of the list and no longer points to this string before it is deleted, so
    // its destructor does not meet a half-destroyed owner through this pointer.
    e->string = nullptr;
    delete e;
  }
}

// ---------------------------------------------------------------------------
// The element list

void CurviString_c::AddElement(CurviElement_c* e) {
  if (e == nullptr || !elements.Append(e)) return;
  e->string = this;
  UpdateOwner();
}

void CurviString_c::InsertElement(CurviElement_c* e, int index) {
  if (e == nullptr || index < 0) return;
  if (index >= elements.Used()) {
    if (!elements.Set(index, e)) return;
  } else {
    // Appending a copy of the last element makes the room, and the only step that can fail comes
    // before anything has moved. Inserting E at 1 in A B C gives A B C C, then A B B C after the
    // shift, then A E B C.
    if (!elements.Append(elements[elements.Used() - 1])) return;
    for (int i = elements.Used() - 2; i > index; --i) elements[i] = elements[i - 1];
    elements[index] = e;
  }
  e->string = this;
  UpdateOwner();
}

double CurviString_c::LayerDischarge(int layer) const { return LayerIndexOk(layer) ? layer_discharge[layer] : 0.0; }

// The first nonzero code along the string decides. This is enough because the SDs of one layer in
// one string are kept to a single type.
int CurviString_c::TypeInLayer(int layer) const {
  for (int i = 0; i < elements.Used(); ++i)
    if (const int type = elements.At(i)->TypeInLayer(layer); type != 0) return type;
  return 0;
}

const char* CurviString_c::TypeKeyword(int layer) const { return StringTypeKeyword(TypeInLayer(layer)); }

// The value is kept only where the string's type in the layer is the discharge-specified drain;
// for other types the call does nothing. The string's own copy and the elements are set together,
// since LayerDischarge reads the string's copy.
void CurviString_c::SetLayerDischarge(double q, int layer) {
  if (!LayerIndexOk(layer) || TypeInLayer(layer) != kTypeQDrainCU) return;
  layer_discharge[layer] = q;
  for (int i = 0; i < elements.Used(); ++i) elements[i]->SetLayerDischarge(q, layer);
}

int CurviString_c::CountDataPoints(int typeCode, int layer) const {
  int n = 0;
  for (int i = 0; i < elements.Used(); ++i) n += elements.At(i)->CountDataPoints(typeCode, layer);
  return n;
}

int CurviString_c::DataPointCount() const {
  int n = 0;
  for (int i = 0; i < elements.Used(); ++i) n += elements.At(i)->DataPointCount();
  return n;
}

// ---------------------------------------------------------------------------
// Selection and edit

bool CurviString_c::IsSelected() const {
  for (int i = 0; i < elements.Used(); ++i)
    if (!elements.At(i)->IsSelected()) return false;
  return true;
}

// Returns the new state: 0 when all was unselected, 1 when all is selected. A partly selected
// string is completed first, so clearing it takes a second toggle. Selecting leaves the SDs as
// they are; unselecting clears them too.
int CurviString_c::ToggleSelected() {
  if (IsSelected()) {
    for (int i = 0; i < elements.Used(); ++i) {
      elements[i]->UnselectDataPoints();
      if (elements[i]->IsSelected()) elements[i]->ToggleSelected();
    }
    return 0;
  }
  for (int i = 0; i < elements.Used(); ++i)
    if (!elements[i]->IsSelected()) elements[i]->ToggleSelected();
  return 1;
}

void CurviString_c::UnselectAll() {
  for (int i = 0; i < elements.Used(); ++i) {
    elements[i]->UnselectDataPoints();
    if (elements[i]->IsSelected()) elements[i]->ToggleSelected();
  }
}

// Every element must be selected, even one without SDs in the layer, and so must each SD of that
// layer. SDs of other layers are ignored. An empty string gives 1.
int CurviString_c::IsSelectedInLayer(int layer) const {
  for (int i = 0; i < elements.Used(); ++i) {
    const CurviElement_c* e = elements.At(i);
    if (!e->IsSelected()) return 0;
    for (int k = 0; k < e->DataPointCount(); ++k)
      if (e->DataPointAt(k)->GetLayer() == layer && !e->DataPointAt(k)->IsSelected()) return 0;
  }
  return 1;
}

void CurviString_c::BeginEdit() {
  AEMObject_c::BeginEdit();
  for (int i = 0; i < elements.Used(); ++i) elements[i]->BeginEdit();
}

void CurviString_c::EndEdit() {
  AEMObject_c::EndEdit();
  for (int i = 0; i < elements.Used(); ++i) elements[i]->EndEdit();
}

bool CurviString_c::IsInside(PolygonBase_c* polygon) {
  for (int i = 0; i < elements.Used(); ++i)
    if (!elements[i]->IsInside(polygon)) return false;
  return true;
}

bool CurviString_c::IsWhollyInside(PolygonBase_c* polygon) {
  for (int i = 0; i < elements.Used(); ++i)
    if (elements[i]->IsWhollyInside(polygon)) return true;
  return false;
}

void CurviString_c::SetKeyAndRefresh(const std::string& text) {
  SetKey(text);
  EndEdit();
  PropagateChanged();
  UpdateOwner();
}

// ---------------------------------------------------------------------------
// Drawing

void CurviString_c::Draw() {
  for (int i = 0; i < elements.Used(); ++i) {
    elements[i]->Draw();
    elements[i]->DrawDataPoints();
  }
}

void CurviString_c::DrawInStateColor() {
  if (graphics_window != nullptr) {
    const int scheme = graphics_window->ColorScheme();
    if (scheme == 9 || scheme == 17 || scheme == 6) graphics_window->SetPenColor(0);
  }
  for (int i = 0; i < elements.Used(); ++i) elements[i]->DrawInStateColor();
  // The SDs get a pass of their own after all the elements, so that a neighbouring element's line
  // is not drawn over them.
  for (int i = 0; i < elements.Used(); ++i) elements[i]->DrawDataPointsInStateColor();
}

void CurviString_c::DrawNodes() {
  const int n = elements.Used();
  for (int i = 0; i < n; ++i) {
    CurviElement_c* e = elements[i];
    // A node between two elements is drawn once, as the start of the later one, and shows when
    // either of the two is visible. The end of the last element starts no other, so it is handled
    // after the loop.
    if (e->visible != 0 || (i > 0 && elements[i - 1]->visible != 0)) DrawCircleMarker(e->z1.real(), e->z1.imag(), 6);
  }
  if (n > 0 && Last()->visible != 0) DrawCircleMarker(Last()->z2.real(), Last()->z2.imag(), 6);
}

// ---------------------------------------------------------------------------
// Picking (a toggled selection shows with the next frame, which draws the
// whole model)

CU_c* CurviString_c::FindDataPointAt(PointDp p, double tol) const {
  PointDp nearest;
  for (const bool selectedOnly : {true, false})
    for (int i = 0; i < elements.Used(); ++i) {
      const CurviElement_c* e = elements.At(i);
      if (selectedOnly && !e->IsSelected()) continue;
      if (e->NearestPoint(p, nearest, tol) == 0) continue;
      if (CU_c* d = e->FindDataPointAt(p, tol); d != nullptr) return d;
    }
  return nullptr;
}

// All elements near the point contribute, so a pick at a shared node can return SDs of both
// neighbours.
std::vector<CU_c*> CurviString_c::DataPointsAt(PointDp p, double tol) const {
  std::vector<CU_c*> found;
  PointDp nearest;
  for (int i = 0; i < elements.Used(); ++i)
    if (elements.At(i)->NearestPoint(p, nearest, tol) != 0)
      for (CU_c* d : elements.At(i)->DataPointsAt(p, tol)) found.push_back(d);
  return found;
}

std::vector<CU_c*> CurviString_c::SelectedDataPointsAt(PointDp p, double tol) const {
  std::vector<CU_c*> found = DataPointsAt(p, tol);
  std::erase_if(found, [](const CU_c* d) { return !d->IsSelected(); });
  return found;
}

// Within a pass the first element in string order wins, not the closest one.
// ReadDataPointsFromCore uses this to give each SD its element, so an SD on a shared node goes to
// the earlier element unless only the later one is selected.
int CurviString_c::FindElementAt(CurviElement_c*& out, PointDp p, double tol) const {
  PointDp nearest;
  for (const bool selectedOnly : {true, false})
    for (int i = 0; i < elements.Used(); ++i) {
      CurviElement_c* e = elements.At(i);
      if ((!selectedOnly || e->IsSelected()) && e->NearestPoint(p, nearest, tol) != 0) {
        out = e;
        return 1;
      }
    }
  out = nullptr;
  return 0;
}

// When nothing is hit the three outputs keep their old values. A neighbour is null at the end of
// an open string; in a closed string the search wraps round, so the first element's previous is
// the last one.
int CurviString_c::FindElementByHandle(PointDp p, double tol, CurviElement_c*& previous, CurviElement_c*& element,
                                       CurviElement_c*& next) const {
  const int n = elements.Used();
  for (int i = 0; i < n; ++i) {
    if (elements.At(i)->HandleNear(p, tol) == 0) continue;
    element = elements.At(i);
    previous = i > 0 ? elements.At(i - 1) : closed != 0 ? Last() : nullptr;
    next = i + 1 < n ? elements.At(i + 1) : closed != 0 ? First() : nullptr;
    return 1;
  }
  return 0;
}

// The result does not depend on which side of a node is hit first: the node between elements 1 and
// 2 gives before = 1 and after = 2, whether found as the end of 1 or as the start of 2. Outputs
// are untouched when 0 is returned.
int CurviString_c::FindNodeAt(PointDp p, PointDp& node, double tol, CurviElement_c*& before,
                              CurviElement_c*& after) const {
  const int n = elements.Used();
  for (const bool selectedOnly : {true, false})
    for (int i = 0; i < n; ++i) {
      CurviElement_c* e = elements.At(i);
      if (selectedOnly && !e->IsSelected()) continue;
      if (std::abs(p - e->z1) <= tol) {
        node = e->z1;
        after = e;
        before = i > 0 ? elements.At(i - 1) : closed != 0 ? Last() : nullptr;
        return 1;
      }
      if (std::abs(p - e->z2) <= tol) {
        node = e->z2;
        before = e;
        after = i + 1 < n ? elements.At(i + 1) : closed != 0 ? First() : nullptr;
        return 1;
      }
    }
  return 0;
}

int CurviString_c::SnapToElementEnd(PointDp p, PointDp& out, double tol) const {
  for (const bool selectedOnly : {true, false})
    for (int i = 0; i < elements.Used(); ++i) {
      const CurviElement_c* e = elements.At(i);
      if (selectedOnly && !e->IsSelected()) continue;
      for (const PointDp end : {e->z1, e->z2})
        if (std::abs(p - end) <= tol) {
          out = end;
          return 1;
        }
    }
  return 0;
}

// Stops at the first element in string order within the tolerance, so the point returned need not
// be the nearest on the whole string.
int CurviString_c::IsNearAnyElement(PointDp p, PointDp& nearest, double tol) const {
  for (int i = 0; i < elements.Used(); ++i)
    if (elements.At(i)->NearestPoint(p, nearest, tol) != 0) return 1;
  return 0;
}

int CurviString_c::HitsElement(PointDp p, double tol) const {
  PointDp nearest;
  return IsNearAnyElement(p, nearest, tol);
}

int CurviString_c::ToggleElementAt(PointDp p, double tol) {
  PointDp nearest;
  for (int i = 0; i < elements.Used(); ++i)
    if (elements[i]->NearestPoint(p, nearest, tol) != 0) {
      elements[i]->ToggleSelected();
      return 1;
    }
  return 0;
}

// Only SDs of the current layer can be toggled, but their element need not be selected. At most
// one SD changes per call.
int CurviString_c::ToggleDataPointAt(PointDp p, double tol) {
  const int layer = ModelValues().CurrentLayer();
  PointDp nearest;
  for (int i = 0; i < elements.Used(); ++i) {
    CurviElement_c* e = elements[i];
    if (e->NearestPoint(p, nearest, tol) == 0) continue;
    for (int k = 0; k < e->DataPointCount(); ++k) {
      CU_c* d = e->DataPointAt(k);
      if (d->GetLayer() == layer && d->HitTest(p.real(), p.imag(), tol)) {
        d->ToggleSelected();
        return 1;
      }
    }
  }
  return 0;
}

// Unlike the toggles, this does not stop at the first hit: each selected element near the point
// gets the chance to open its SDs.
int CurviString_c::OpenDataPointsAt(PointDp p, double tol) {
  int opened = 0;
  PointDp nearest;
  for (int i = 0; i < elements.Used(); ++i)
    if (elements[i]->IsSelected() && elements[i]->NearestPoint(p, nearest, tol) != 0 &&
        elements[i]->OpenDataPointsAt(p, tol) != 0)
      opened = 1;
  return opened;
}

// ---------------------------------------------------------------------------
// Deleting the selected parts

void CurviString_c::DeleteSelectedDataPoints() {
  for (int i = 0; i < elements.Used(); ++i) {
    CurviElement_c* e = elements[i];
    // Walking backwards keeps the indices still to be visited valid after a removal.
    for (int k = e->dataPoints.Used() - 1; k >= 0; --k) {
      CU_c* d = e->dataPoints[k];
      if (!d->IsSelected()) continue;
      e->dataPoints.RemoveAt(k);
      d->element = nullptr;
      delete d;
    }
  }
}

// Removing an element may cut this string: the elements after it go to a
// new string, whose own selected elements the container's walk meets later.
void CurviString_c::DeleteSelectedElements() {
  // Passes repeat until one finds nothing selected, because opening a closed string reorders it.
  // Removing C at index 2 from closed A B C D leaves D A B; the walk goes on with index 1, which
  // is A, then D, and B is met only in the next pass.
  while (elements.Used() > 0) {
    bool any = false;
    for (int i = elements.Used() - 1; i >= 0; --i) {
      if (i >= elements.Used()) continue;
      CurviElement_c* e = elements[i];
      if (!e->IsSelected()) continue;
      any = true;
      // The result may be a new string holding the elements after this one; here it only tells
      // that the element was taken out. From then on no string owns it, so it is deleted here.
      if (RemoveElement(e) != nullptr) {
        e->string = nullptr;
        delete e;
      }
      UpdateOwner();
    }
    if (!any) break;
  }
}

// ---------------------------------------------------------------------------
// The core

int CurviString_c::SendGeometryToCore() {
  if (elements.Used() == 0) return 0;
  // The core is given an open flag, the reverse of the closed field. No element is sent when the
  // core refuses the string.
  if (core_string_begin(keyInts, keyLength, closed == 0) == 0) return 0;
  for (int i = 0; i < elements.Used(); ++i) {
    CurviElement_c* e = elements[i];
    core_string_input(e->IsTip(), e->z1, e->z2, e->zm);
  }
  return 1;
}

// The core builds a curvilinear string from every layer's SDs in four
// steps: begin over the geometry string, the elements' degrees of freedom,
// the SDs in order along the string, and the finish (given strings take
// their strengths there).  Every later step works on the string begun last,
// so a begin that the core refuses ends the layer: its steps would land on
// another string.
void CurviString_c::SendCurvilinearToCore(int geometryNumber) {
  if (elements.Used() == 0) return;
  const Values_c& defaults = ModelValues();
  for (int layer = 1; layer <= MaxLayerCount(); ++layer) {
    const int type = TypeInLayer(layer);
    // A layer without SDs has type 0 and is skipped, so the string reaches the core only in layers
    // where it has a boundary condition.
    if (type < 1 || type > 10) continue;
    if (core_curvi_element_begin(geometryNumber, type, layer, LayerDischarge(layer)) == 0) continue;
    core_curvi_element_values(defaults.curviDegreesOfFreedom, defaults.curviOverspecification);
    for (int i = 0; i < elements.Used(); ++i) {
      // The core numbers elements from 1 in string order, as the element lines of WriteCurel do.
      core_curvi_check_element_number(i + 1, elements[i]->degreeOfFreedom, elements[i]->overspecification);
      elements[i]->changed = 0;
    }
    core_curvi_element_end();
    for (int i = 0; i < elements.Used(); ++i) elements[i]->SendDataPoints(type, layer);
    if (type == kTypeGivenCU)
      core_curvi_element_finish_given();
    else
      core_curvi_element_finish();
  }
  changed = 0;
}

// Elements already in the string are refilled in place, and new ones are made only when the core
// has more segments. This must run before ReadDataPointsFromCore, which finds each SD's element by
// its position.
void CurviString_c::ReadGeometryFromCore(int n) {
  int32_t codes[kKeyMax] = {};
  int length = 0, segments = 0;
  bool open = true;
  double tolerance = 0.0;
  core_string_data(n, codes, length, open, tolerance, segments);
  SetKeyInts(codes, length);
  closed = open ? 0 : 1;
  // The tolerance follows the current view: with a half diagonal of 2000 world units and a factor
  // of 1e-5, points within 0.02 coincide.
  const double tol = kCoincidence * VisibleHalfDiagonal();
  for (int i = 0; i < segments; ++i) {
    if (elements.Used() <= i) {
      auto* e = new (std::nothrow) CurviElement_c(PointDp(0.0, 0.0));
      if (e == nullptr) {
        FatalError(kNoMemoryText);
        return;
      }
      AddElement(e);
      // AddElement returns no result, so an unchanged count shows that the list did not take the
      // element, which must then be freed here.
      if (elements.Used() <= i) {
        delete e;
        return;
      }
    }
    CurviElement_c* e = elements[i];
    bool tip = false;
    core_string_node(n, i + 1, tip, e->z1, e->z2, e->zm);
    e->tip = tip ? 1 : 0;
    e->UpdateMiddle();
    e->UpdateShape(tol);
    e->placed = 1;
    e->state = 3;
  }
  UpdateOwner();
}

// Here s numbers one curvilinear string of the core, which covers a single layer; a string with
// SDs in several layers needs one call for each. An invalid layer is refused before anything is
// stored.
void CurviString_c::ReadDataPointsFromCore(int s) {
  int geometry = 0, type = 0, layer = 0, count = 0, controlPoints = 0;
  double discharge = 0.0;
  core_curvi_string_get(s, geometry, type, layer, discharge, count, controlPoints);
  if (!LayerIndexOk(layer)) return;
  // Stored before the SDs are read, because each discharge-specified drain SD below takes its
  // total from it.
  layer_discharge[layer] = discharge;
  for (int i = 0; i < elements.Used(); ++i)
    core_curvi_element_dof(s, i + 1, elements[i]->degreeOfFreedom, elements[i]->overspecification);
  const double tol = kCoincidence * VisibleHalfDiagonal();
  for (int k = 1; k <= count; ++k) {
    CU_c* d = CU_c::Create(type);
    if (d == nullptr) return;
    d->ReadFromCore(s, k);
    d->SetLayer(layer);
    if (type == kTypeQDrainCU) d->SetTotalDischarge(layer_discharge[layer]);
    CurviElement_c* e = nullptr;
    if (FindElementAt(e, d->Point(), tol) != 0) {
      e->AddDataPoint(d);
      continue;
    }
    char text[kMessageCapacity];
    std::snprintf(text, sizeof text,
                  "Error reading the '%s' string data point located at (%.15le,%.15le); point discarded.",
                  d->TypeName(), d->x, d->y);
    ShowError(text);
    // No element took the SD, so it is still owned here and is freed after its type and position
    // have gone into the message.
    delete d;
  }
}

// ---------------------------------------------------------------------------
// Model-file blocks

void CurviString_c::WriteInput(FILE* file) {
  if (elements.Used() == 0) return;
  std::fprintf(file, closed != 0 ? "  closed\n" : "  open\n");
  std::fprintf(file, "  input %s\n", Key());
  for (int i = 0; i < elements.Used(); ++i) {
    std::fprintf(file, elements[i]->IsTip() ? "  tip\n" : "  cu\n");
    // Only the first element's start is written: in a continuous string each later element starts
    // where the one before it ends.
    if (i == 0) WriteModelLine(file, "   ", {elements[0]->z1.real(), elements[0]->z1.imag()});
    elements[i]->WriteInput(file);
  }
  std::fprintf(file, "    return\n");
}

// The discharge stands on the keyword's line and is written only for discharge-specified drains.
// The element lines come before the boundary condition, and the SDs follow in string order.
void CurviString_c::WriteCurel(FILE* file, int layer) {
  const int type = TypeInLayer(layer);
  std::fprintf(file, "  layer %d\n", layer);
  std::fprintf(file, "  string %s\n", Key());
  if (type == kTypeQDrainCU)
    WriteModelLine(file, std::string("  ") + StringTypeKeyword(type), {LayerDischarge(layer)});
  else
    std::fprintf(file, "  %s\n", StringTypeKeyword(type));
  for (int i = 0; i < elements.Used(); ++i)
    WriteModelLine(file, "  element " + std::to_string(i + 1) + " " + std::to_string(elements[i]->degreeOfFreedom),
                   {elements[i]->overspecification});
  std::fprintf(file, "  boundary condition\n");
  for (int i = 0; i < elements.Used(); ++i) elements[i]->WriteDataPoints(file, layer);
  std::fprintf(file, "    return\n");
}

}  // namespace aem
