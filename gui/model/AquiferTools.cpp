/*
 * Mouse handlers that place aquifer inhomogeneities in polygons and drag them about. A press on
 * the adding tool passes the limit and placement checks, then creates an element, fills it from
 * the core's zone properties and opens its property window. The moving tool keeps the picked
 * element in dragged from Press to Release and holds it under edit for that time. Both find the
 * model through the global model_container and work in the current layer; their right-button
 * selection is shared.
 */
#include "gui/model/AquiferTools.h"

#include "bridge/core_calls.h"
#include "bridge/core_entry.h"
#include "gui/GraphicsWindow.h"
#include "gui/TavroView.h"
#include "gui/Values.h"
#include "gui/model/Aquifer.h"
#include "gui/model/ArrayContainer.h"
#include "gui/model/Polygon.h"
#include "gui/model/PropertyWindows.h"

namespace aem {

namespace {

// The pick tolerance of the tools: 10 pixels in world units.
double PickTolerance() { return PixelsToWorld(10.0); }

void Inform(const char* text) { ShowMessage(text, "Information", false, true, true, nullptr); }

// The right button: the inhomogeneity of the current layer under the
// point, else the polygon there.
bool SelectAt(WorldPoint p, double tolerance) {
  // With no model the click still counts as handled.
  if (model_container == nullptr) return true;
  if (!model_container->TogglePolyAquiferAt(p, tolerance)) model_container->TogglePolygonAt(p);
  return true;
}

}  // namespace

AddPolyAQTool_c::AddPolyAQTool_c(Toolkit_c* toolkit) : ClickTool_c("+AQ", "addaq", toolkit) {
  SetTooltip("Create a new Polygon-Aquifer (Inhomogeneity) element");
}

MovePolyAQTool_c::MovePolyAQTool_c(Toolkit_c* toolkit) : DragTool_c("AQ", "circle", toolkit) {
  SetTooltip("Move a Polygon-Aquifer (Inhomogeneity) element");
}

bool AddPolyAQTool_c::Press(WorldPoint p) {
  if (model_container == nullptr) return false;
  ArrayContainer_c& container = *model_container;
  // Both limits are asked before anything is picked or allocated, so a full model leaves by this
  // line with nothing to undo.
  if (container.AquiferPropertyLimitReached(1) || container.AquiferPolygonLimitReached(1)) return false;
  pickTolerance = PickTolerance();
  Polygon_c* polygon = nullptr;
  if (!container.PickPolygon(polygon, p, 1, 1)) {
    container.CheckManualDoublets(0);
    return true;
  }
  if (polygon->IsArel()) {
    Inform("AREL polygons may not contain Polygon-Aquifer points.");
    return false;
  }
  const int layer = ModelValues().CurrentLayer();
  // The count covers the current layer only, so one polygon may carry an inhomogeneity in each of
  // several layers.
  if (polygon->CountMembersIn(kind::kAQInhomogeneity, layer, 0) >= 1) {
    Inform("Only one AQ element may be added per polygon per layer");
    return false;
  }
  // The element is created only after the last refusal; a press that is turned down therefore
  // leaves no half-filled element in the container.
  PolyAquifer_c* element = container.NewPolyAquifer();
  if (element == nullptr) return false;
  element->layer = layer;
  // Every property starts switched off, with what the zones give at the
  // point: the user switches on what the inhomogeneity sets.
  double permeability = 0.0, thickness = 0.0, base = 0.0, porosity = 0.0;
  core_zone_properties(layer, p, permeability, thickness, base, porosity);
  element->SetPermeabilityOn(0);
  element->SetThicknessOn(0);
  element->SetBaseOn(0);
  element->SetPorosityOn(0);
  element->SetPermeability(permeability);
  element->SetThickness(thickness);
  element->SetBase(base);
  element->SetPorosity(porosity);
  element->SetPolygon(polygon);
  element->SetPoint(p.real(), p.imag());
  element->fromTool = 1;
  PushPropertyWindow(element);
  container.CheckManualDoublets(0);
  return true;
}

bool AddPolyAQTool_c::Select(WorldPoint p) {
  pickTolerance = PickTolerance();
  return SelectAt(p, pickTolerance);
}

bool MovePolyAQTool_c::Press(WorldPoint p) {
  pickTolerance = PickTolerance();
  // Cleared before the search, so a press that hits nothing leaves no element from an earlier drag
  // for Move or Release to act on.
  dragged = nullptr;
  if (model_container != nullptr &&
      model_container->FindPolyAquifer(p, pickTolerance, ModelValues().CurrentLayer(), dragged)) {
    dragging = 1;
    dragged->BeginEdit();
  }
  return true;
}

bool MovePolyAQTool_c::Move(WorldPoint p) {
  // The element never leaves its polygon: it keeps its last point inside.
  if (dragging != 0 && dragged != nullptr && dragged->GetPolygon() != nullptr &&
      dragged->GetPolygon()->ContainsPoint(p))
    dragged->SetPoint(p.real(), p.imag());
  return true;
}

bool MovePolyAQTool_c::Release(WorldPoint p) {
  if (dragging != 0 && dragged != nullptr) {
    // The release point goes through the same containment test as the moves: let go outside the
    // polygon, the element stays at its last inside point. The change is propagated once per drag,
    // here, and not for each mouse move.
    Move(p);
    dragged->PropagateChanged();
    dragged->EndEdit();
    dragged = nullptr;
  }
  dragging = 0;
  return true;
}

bool MovePolyAQTool_c::Select(WorldPoint p) {
  pickTolerance = PickTolerance();
  return SelectAt(p, pickTolerance);
}

}  // namespace aem
