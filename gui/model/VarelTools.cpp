#include "gui/model/VarelTools.h"

#include <string>

#include <imgui.h>

#include "gui/DialogHelpers.h"
#include "gui/GraphicsWindow.h"
#include "gui/TavroView.h"
#include "gui/Values.h"
#include "gui/model/ArrayContainer.h"
#include "gui/model/Polygon.h"
#include "gui/model/Varel.h"

namespace aem {

namespace {

// The pick tolerance of the tools: 10 pixels in world units.
double PickTolerance() { return PixelsToWorld(10.0); }

// The right button: the first varel hit in the current lists of the kinds
// (the phreatic kind only for the move tool), else the polygon there.
bool SelectAt(WorldPoint p, double tolerance, bool phreatic) {
  if (model_container == nullptr) return true;
  ArrayContainer_c& container = *model_container;
  for (int k = 0; k < ArrayContainer_c::kVarelKinds; ++k) {
    if (k == ArrayContainer_c::kVarelKinds - 1 && !phreatic) break;
    if (container.ToggleVarelAt(container.VarelKind(k), p, tolerance)) return true;
  }
  container.TogglePolygonAt(p);
  return true;
}

// Runs the action with the view's busy mark set.
template <class Action>
void WhileBusy(Action action) {
  if (main_view != nullptr) main_view->SetBusy();
  action();
  if (main_view != nullptr) main_view->ClearBusy();
}

// A new varel of the kind in the slot at the count of its list, counted in
// (all and current lists, the varel total); null when the limits or the
// allocation refuse it.
template <class T>
T* NewVarel(ArrayContainer_c& container, VarelLists& lists, const char* kindName, Polygon_c* polygon,
            bool (ArrayContainer_c::*allocate)(int, int)) {
  if (container.CheckVarelLimits(kindName, polygon, 1) == 0) return nullptr;
  const int slot = lists.all.count;
  if (lists.all.items[slot] == nullptr && !(container.*allocate)(slot, slot)) return nullptr;
  if (lists.all.items[slot] == nullptr) return nullptr;
  ++container.varelCounter;
  ++lists.all.count;
  lists.current.Append(lists.all.items[slot]);
  return static_cast<T*>(lists.all.items[slot]);
}

}  // namespace

// ---------------------------------------------------------------------------
// AddMLTool_c

// Neither varel tool sets a tooltip: both keep the base's text.
AddMLTool_c::AddMLTool_c(Toolkit_c* toolkit) : ClickTool_c("+VA", "addml", toolkit) {}

bool AddMLTool_c::Press(WorldPoint p) {
  pickTolerance = PickTolerance();
  if (model_container == nullptr) return false;
  ArrayContainer_c& container = *model_container;
  Polygon_c* polygon = nullptr;
  if (!container.PickPolygon(polygon, p, 1, 1)) return true;
  // On an area-element polygon the varel stands at the control point.
  if (polygon->IsArel()) {
    WorldPoint control = p;
    if (!polygon->ArelControlPoint(control, 1)) return false;
    p = control;
  }
  const Values_c& values = ModelValues();
  ML_c* added = nullptr;
  if (kind == kTypeLeakyVA) {
    const int bed = values.CurrentInterface();
    if (bed == 0 || bed >= MaxLayerCount()) {
      ShowError("Leaky elements cannot be added to the current aquifer boundary.");
      return false;
    }
    auto* v = NewVarel<MLLeaky_c>(container, container.leakyVarels, kind::kLeakyVA, polygon,
                                  &ArrayContainer_c::AllocLeakyVarels);
    if (v == nullptr) return false;
    v->SetPolygon(polygon);
    v->SetLayer(values.CurrentLayer());
    v->SetLayer(bed);
    v->SetPoint(p.real(), p.imag());
    v->SetLabelNumber(container.varelCounter);
    v->SetUseAquitardData(0);
    v->SetValue(v->porosity, values.leakyVaPorosity);
    v->SetValue(v->resistance, values.leakyVaResistance);
    added = v;
  } else if (kind == kTypeGivenVA) {
    auto* v = NewVarel<MLGiven_c>(container, container.givenVarels, kind::kGivenVA, polygon,
                                  &ArrayContainer_c::AllocGivenVarels);
    if (v == nullptr) return false;
    v->SetPolygon(polygon);
    v->SetLayer(values.CurrentLayer());
    v->SetPosition(values.CurrentTopFlag());
    v->SetValue(v->strength, values.givenVaStrength);
    v->SetPoint(p.real(), p.imag());
    v->SetLabelNumber(container.varelCounter);
    added = v;
  } else {
    auto* v = NewVarel<MLRes_c>(container, container.resVarels, kind::kResistanceVA, polygon,
                                &ArrayContainer_c::AllocResVarels);
    if (v == nullptr) return false;
    v->SetPolygon(polygon);
    v->SetLayer(values.CurrentLayer());
    v->SetPosition(values.CurrentTopFlag());
    v->SetPoint(p.real(), p.imag());
    v->SetLabelNumber(container.varelCounter);
    v->SetUseAquitardData(0);
    v->SetValue(v->thickness, values.resistanceVaThickness);
    v->SetValue(v->resistance, values.resistanceVaResistance);
    v->SetValue(v->head, values.resistanceVaHead);
    added = v;
  }
  added->SetSwitchedOff(0);
  added->fromTool = 1;
  // The varel goes to the core once its dialog's OK has announced it.
  added->OpenPropertyWindow();
  return true;
}

bool AddMLTool_c::Select(WorldPoint p) {
  pickTolerance = PickTolerance();
  return SelectAt(p, pickTolerance, false);
}

void AddMLTool_c::ShowOptionsWindow() {
  if (!optionsOpen) return;
  CenterNextWindow(placeOptionsWindow);
  if (!ImGui::Begin("Add Varels", &optionsOpen, ImGuiWindowFlags_AlwaysAutoResize)) {
    ImGui::End();
    return;
  }
  const Values_c& values = ModelValues();
  TextCenteredNumbered("All Varels will be added in Layer ", values.CurrentLayer());
  TextCentered(std::string("on the ") + (values.CurrentTopFlag() != 0 ? "Top" : "Bottom") + " of the aquifer");
  ImGui::Separator();
  if (ImGui::IsWindowAppearing()) ImGui::SetKeyboardFocusHere();
  if (ImGui::RadioButton("Add Resistance Varels", kind == kTypeResistanceVA)) kind = kTypeResistanceVA;
  if (ImGui::RadioButton("Add Given-Strength Varels", kind == kTypeGivenVA)) kind = kTypeGivenVA;
  if (ImGui::RadioButton("Add Leakage Varels between Layers", kind == kTypeLeakyVA)) kind = kTypeLeakyVA;
  ImGui::Separator();
  if (ImGui::Button("Close", ColumnItemSize(3, 0.0f))) optionsOpen = false;
  CloseOnEscape(optionsOpen);
  ImGui::End();
}

// ---------------------------------------------------------------------------
// MoveMLTool_c

MoveMLTool_c::MoveMLTool_c(Toolkit_c* toolkit) : DragTool_c("VA", "circle", toolkit) {}

bool MoveMLTool_c::Press(WorldPoint p) {
  pickTolerance = PickTolerance();
  picked = 0;
  varel = nullptr;
  if (model_container != nullptr) {
    for (int k = 0; k < ArrayContainer_c::kVarelKinds && varel == nullptr; ++k) {
      const VarelLists& lists = model_container->VarelKind(k);
      for (int i = 0; i < lists.current.count && varel == nullptr; ++i)
        if (lists.current.items[i]->HitTest(p.real(), p.imag(), pickTolerance)) varel = lists.current.items[i];
    }
  }
  if (varel != nullptr) {
    // The varel and its polygon are highlighted and stay out of transfers.
    varel->BeginEdit();
    pickedAt = p;
    picked = 1;
  }
  buttonDown = 1;
  return true;
}

bool MoveMLTool_c::Move(WorldPoint p) {
  if (buttonDown == 0) return false;
  if (picked == 0 || varel == nullptr) return true;
  if (varel->IsArel()) {
    ShowError("The control points of ARELs cannot be moved.");
    varel->EndEdit();
    buttonDown = picked = 0;
    varel = nullptr;
    return false;
  }
  // The varel never leaves its polygon: it keeps its last point inside.
  if (varel->GetPolygon() != nullptr && varel->GetPolygon()->ContainsPoint(p)) varel->SetPoint(p.real(), p.imag());
  return true;
}

bool MoveMLTool_c::Release(WorldPoint p) {
  if (picked != 0 && varel != nullptr) {
    Polygon_c* polygon = varel->GetPolygon();
    if (polygon != nullptr && polygon->ContainsPoint(p)) varel->SetPoint(p.real(), p.imag());
    varel->PropagateChanged();
    varel->EndEdit();
    if (polygon != nullptr) WhileBusy([polygon] { polygon->RebuildNodeStorages(); });
  }
  buttonDown = picked = 0;
  varel = nullptr;
  WhileBusy([] {
    if (model_container != nullptr) model_container->CheckVarelAquitardDefaults(1);
  });
  return true;
}

bool MoveMLTool_c::Select(WorldPoint p) {
  pickTolerance = PickTolerance();
  return SelectAt(p, pickTolerance, true);
}

}  // namespace aem
