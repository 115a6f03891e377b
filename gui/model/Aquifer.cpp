/*
 * Keeps the editable copies of the core's layer data: InfAquifer_c holds the defaults and
 * reference of a layer, PolyAquifer_c the switched properties inside a polygon. Data comes in
 * through ReadFromCore or ReadEntry, is altered by setters that ignore equal values, and goes out
 * through SendToCore, which clears the changed flag even when the core refuses. When an
 * inhomogeneity joins or leaves its owner, the doublets on its polygon are updated too.
 */
#include "gui/model/Aquifer.h"
#include "gui/model/ModelLine.h"

#include "bridge/core_calls.h"
#include "bridge/core_entry.h"
#include "gui/DialogHelpers.h"
#include "gui/GraphicsWindow.h"
#include "gui/Values.h"
#include "gui/model/ArrayContainer.h"
#include "gui/model/Polygon.h"

namespace aem {

namespace {

// The core's property kinds.
constexpr int kKindPermeability = 1;
// SendToCore passes these numbers and ReadEntry switches on them, so both directions depend on the
// same set.
constexpr int kKindThickness = 2;
constexpr int kKindBase = 3;
constexpr int kKindPorosity = 4;

// Compares the numbers and not just on against off: 2 over a stored 1 would count as a change, so
// 0 and 1 are the values to pass.
void SetSwitch(PolyElement_c& element, int32_t& stored, int on) {
  if (stored == on) return;
  stored = on;
  element.SetChanged(1);
}

}  // namespace

// ---------------------------------------------------------------------------
// Aquifer_c

Aquifer_c::~Aquifer_c() {
  // The part of the destruction that every aquifer shares; the kinds have
  // done theirs already.
  if (model_container != nullptr) model_container->EndEdit(this);
  changed = 1;
  // Removing an aquifer is a change to the model as well, and it is recorded there because the
  // element and its own flag are about to vanish.
  ModelValues().SetModified(kCategoryAquifer);
}

void Aquifer_c::Draw() { DrawFilledSquareMarker(x, y, 6); }

void Aquifer_c::DrawInStateColor() {
  SetStatePen(*this, 0);
  Draw();
}

// ---------------------------------------------------------------------------
// InfAquifer_c

InfAquifer_c::~InfAquifer_c() { Retire(); }

// The defaults are written without coordinates because they hold for the whole layer, while the
// reference line starts with its point.
void InfAquifer_c::WriteInput(FILE* file) {
  std::fprintf(file, "  global\n");
  WriteModelLine(file, "    base", {base});
  WriteModelLine(file, "    perm", {permeability});
  WriteModelLine(file, "    thick", {thickness});
  WriteModelLine(file, "    por", {porosity});
  std::fprintf(file, "  ret\n");
  std::fprintf(file, "reference\n");
  std::fprintf(file, "  layer %d\n", GetLayer());
  WriteModelLine(file, " ", {x, y, referenceHead});
}

bool InfAquifer_c::SendToCore() {
  // The answer is that of the defaults call; the reference is sent whether or not the defaults
  // were taken.
  const bool taken = core_aquifer_defaults_set(GetLayer(), base, permeability, thickness, porosity);
  core_aquifer_reference_set(GetLayer(), referenceHead, {x, y});
  SetChanged(0);
  return taken;
}

void InfAquifer_c::ReadFromCore(int layerNumber) {
  layer = layerNumber;
  core_aquifer_defaults_get(layerNumber, base, permeability, thickness, porosity);
  PointDp point(0.0, 0.0);
  core_aquifer_reference_get(layerNumber, referenceHead, point);
  x = point.real();
  y = point.imag();
  UpdateOwner();
  // Cleared last, after the update of the owner, so that data just read from the core does not
  // count as an edit.
  SetChanged(0);
}

// ---------------------------------------------------------------------------
// PolyAquifer_c

PolyAquifer_c::~PolyAquifer_c() {
  // This is done while the object is still a whole PolyAquifer_c: once the destructor of Aquifer_c
  // runs, virtual calls no longer reach the versions of this class.
  if (model_container != nullptr) model_container->EndEdit(this);
  if (polygon != nullptr) polygon->RemoveFromMemberLists(this);
  Retire();
}

// A property that is off leaves no line, so its stored value does not reach the file.
void PolyAquifer_c::WriteInput(FILE* file) {
  if (baseOn != 0) WriteModelLine(file, "    base", {x, y, base});
  if (permeabilityOn != 0) WriteModelLine(file, "    perm", {x, y, permeability});
  if (thicknessOn != 0) WriteModelLine(file, "    thick", {x, y, thickness});
  if (porosityOn != 0) WriteModelLine(file, "    por", {x, y, porosity});
}

// The doublets are updated after the membership has changed, here and in LeaveOwner.
void PolyAquifer_c::UpdateOwner() {
  PolyElement_c::UpdateOwner();
  if (model_container != nullptr) model_container->UpdateDoubletsOnPolygon(this);
}

void PolyAquifer_c::LeaveOwner() {
  PolyElement_c::LeaveOwner();
  if (model_container != nullptr) model_container->UpdateDoubletsOnPolygon(this);
}

void PolyAquifer_c::SetPolygon(Polygon_c* p) {
  if (p == polygon) return;
  // An element belongs to one polygon: it leaves the lists of the one it
  // had, which would otherwise keep a pointer to it.
  if (polygon != nullptr) polygon->RemoveFromMemberLists(this);
  polygon = p;
  // Null is allowed and leaves the element bound to no polygon.
  if (p != nullptr) p->AddMLMember(this);
  changed = 1;
}

int PolyAquifer_c::CoreValue(int layerNumber, int polygonNumber, int, int) {
  // The core gets the polygon number counted from 1, so ordinary polygon 0 goes out as 1.
  return core_aquifer_zone_add(layerNumber, polygonNumber + 1);
}

bool PolyAquifer_c::SendToCore() {
  const PointDp point(x, y);
  bool taken = true;
  // A refusal is remembered but does not stop the rest. With base and porosity on, two entries go
  // out under the same sequence number, and one refusal makes the whole answer false. With every
  // switch off nothing is sent and the answer is true.
  const auto put = [&](int on, int kind, double value) {
    if (on != 0 && core_aquifer_add_data_point(kind, GetLayer(), Sequence(), value, point) == 0) taken = false;
  };
  put(baseOn, kKindBase, base);
  put(permeabilityOn, kKindPermeability, permeability);
  put(thicknessOn, kKindThickness, thickness);
  put(porosityOn, kKindPorosity, porosity);
  SetChanged(0);
  return taken;
}

// An entry carries one property, so an element with several is filled by several calls, each
// leaving the other switches alone. An unknown kind changes no property, but the layer and the
// point are still taken.
void PolyAquifer_c::ReadEntry(int n) {
  int kind = 0, entryLayer = 0, polygonNumber = 0;
  double value = 0.0;
  PointDp point(x, y);
  core_aquifer_point_get(kind, entryLayer, polygonNumber, n, value, point);
  layer = entryLayer;
  x = point.real();
  y = point.imag();
  switch (kind) {
    case kKindPermeability:
      permeability = value;
      permeabilityOn = 1;
      break;
    case kKindThickness:
      thickness = value;
      thicknessOn = 1;
      break;
    case kKindBase:
      base = value;
      baseOn = 1;
      break;
    case kKindPorosity:
      porosity = value;
      porosityOn = 1;
      break;
    default: break;
  }
  if (model_container != nullptr) SetPolygon(model_container->OrdinaryPolygon(polygonNumber));
  UpdateOwner();
  SetChanged(0);
}

// Five decimals in exponent form decide: 1000 and 1000.001 both print as 1.00000e+03, so the
// stored value stays, while 1000.01 prints as 1.00001e+03 and is taken.
void PolyAquifer_c::SetBase(double value) { SetValue5(*this, base, value); }
void PolyAquifer_c::SetPermeability(double value) { SetValue5(*this, permeability, value); }
void PolyAquifer_c::SetThickness(double value) { SetValue5(*this, thickness, value); }
void PolyAquifer_c::SetPorosity(double value) { SetValue5(*this, porosity, value); }
void PolyAquifer_c::SetBaseOn(int on) { SetSwitch(*this, baseOn, on); }
void PolyAquifer_c::SetPermeabilityOn(int on) { SetSwitch(*this, permeabilityOn, on); }
void PolyAquifer_c::SetThicknessOn(int on) { SetSwitch(*this, thicknessOn, on); }
void PolyAquifer_c::SetPorosityOn(int on) { SetSwitch(*this, porosityOn, on); }

int PolyAquifer_c::PropertyCount() const {
  // Each comparison yields 0 or 1, so base and porosity on give 2.
  return (baseOn != 0) + (permeabilityOn != 0) + (thicknessOn != 0) + (porosityOn != 0);
}

}  // namespace aem
