/*
 * Places new wells on the canvas with a click and drags existing ones to another point. The
 * options window edits a shared set of defaults and the choice of head or given strength, and the
 * next press of the adding tool reads both. That press fills a slot of the container's list and
 * opens the well's property window. The moving tool works in the order press, move, release: the
 * press picks a well and begins its edit, the release ends it. In both tools the right button
 * selects a well or, failing that, a polygon.
 */
#include "gui/model/WellTools.h"

#include <imgui.h>

#include "gui/DialogHelpers.h"
#include "gui/GraphicsWindow.h"
#include "gui/ProgramSettings.h"
#include "gui/TavroView.h"
#include "gui/Values.h"
#include "gui/model/ArrayContainer.h"
#include "gui/model/PropertyWindows.h"
#include "gui/model/Well.h"

namespace aem {

namespace {

WellDefaults g_defaults;

// The pick tolerance of the tools: 10 pixels in world units.
double PickTolerance() { return PixelsToWorld(10.0); }

// The right button: the well under the point, else the polygon there.
bool SelectAt(WorldPoint p, double tolerance) {
  // A well takes precedence: the polygon is toggled only when the well search returns 0.
  if (model_container != nullptr && model_container->SelectWellAt(p, tolerance) == 0)
    model_container->TogglePolygonAt(p);
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------
// AddWellTool_c

AddWellTool_c::AddWellTool_c(Toolkit_c* toolkit) : ClickTool_c("+WL", "addwl", toolkit) {
  SetTooltip("Create a new well\n - Right-click when active for dialog");
}

bool AddWellTool_c::Activate() {
  optionsOpen = program_settings.showWellToolDialog;
  return true;
}

bool AddWellTool_c::Press(WorldPoint p) {
  if (model_container == nullptr) return false;
  ArrayContainer_c& container = *model_container;
  const bool head = mode == kHeadWells;
  WellLists& lists = head ? container.headWells : container.givenWells;
  if (container.CheckWellLimit() == 0) return false;
  // The first slot past the wells in use: with 3 wells it is index 3, and the count then becomes
  // 4. The slot may already hold an object, which is reused. The count rises only after the null
  // check, so a failed allocation leaves the list as it was.
  const int slot = lists.all.count;
  if (lists.all.items[slot] == nullptr) {
    if (head)
      container.AllocHeadWells(slot, slot);
    else
      container.AllocGivenWells(slot, slot);
    if (lists.all.items[slot] == nullptr) return false;
  }
  Well_c* well = lists.all.items[slot];
  ++lists.all.count;
  lists.current.Append(well);
  ++container.wellCounter;
  // The casts hold because the same flag chose the list the well came from.
  if (head)
    static_cast<HeadWell_c*>(well)->SetHead(g_defaults.head);
  else
    static_cast<GivenWell_c*>(well)->SetStrength(g_defaults.strength);
  well->SetPoint(p.real(), p.imag());
  well->SetLayer(ModelValues().CurrentLayer());
  // The counter rises for both kinds, so label numbers run on across head and given-strength
  // wells.
  well->SetLabelNumber(container.wellCounter);
  // Stored only if it differs in "%.5le": a default of 0.01 leaves a radius of 0.01 untouched,
  // despite the float's rounding.
  well->SetRadius(g_defaults.radius);
  well->fromTool = 1;
  // The well goes to the core once its dialog's OK has announced it.
  PushPropertyWindow(well);
  return true;
}

bool AddWellTool_c::Select(WorldPoint p) {
  // Taken anew at each click, as 10 pixels cover a different world distance after a zoom.
  pickTolerance = PickTolerance();
  return SelectAt(p, pickTolerance);
}

void AddWellTool_c::ShowOptionsWindow() {
  if (!optionsOpen) return;
  CenterNextWindow(placeOptionsWindow);
  // ImGui needs End even when Begin returns false, hence the call before the early return.
  if (!ImGui::Begin("Add Wells", &optionsOpen, ImGuiWindowFlags_AlwaysAutoResize)) {
    ImGui::End();
    return;
  }
  TextCenteredNumbered("All wells will be added in Layer ", ModelValues().CurrentLayer());
  ImGui::PushItemWidth(StandardFieldWidth());
  FocusOnAppear();
  ImGui::InputFloat("Default Radius", &g_defaults.radius, 0.0f, 0.0f, "%.3f");
  ImGui::Separator();
  if (ImGui::RadioButton("Add Head-Specified Wells", mode == kHeadWells)) mode = kHeadWells;
  ImGui::Indent();
  // Editing a default also switches to its kind of well.
  if (ImGui::InputFloat("Default Head", &g_defaults.head, 0.0f, 0.0f, "%.3f")) mode = kHeadWells;
  ImGui::Unindent();
  ImGui::Separator();
  if (ImGui::RadioButton("Add Given-Strength Wells", mode == kGivenWells)) mode = kGivenWells;
  ImGui::Indent();
  if (ImGui::InputFloat("Default Strength", &g_defaults.strength, 0.0f, 0.0f, "%.3f")) mode = kGivenWells;
  ImGui::Unindent();
  ImGui::Separator();
  if (ImGui::RadioButton("Add Well-Area Elements", false))
    ShowError("Well-Area Elements are under construction and are not available yet in the GUI");
  ImGui::PopItemWidth();
  ImGui::Separator();
  if (ImGui::Button("Close", ColumnItemSize(3, 0.0f))) optionsOpen = false;
  CloseOnEscape(optionsOpen);
  ImGui::End();
}

// ---------------------------------------------------------------------------
// MoveWellTool_c

MoveWellTool_c::MoveWellTool_c(Toolkit_c* toolkit) : DragTool_c("WL", "circle", toolkit) { SetTooltip("Move a well"); }

bool MoveWellTool_c::Activate() {
  buttonDown = dragging = 0;
  return true;
}

bool MoveWellTool_c::Press(WorldPoint p) {
  pickTolerance = PickTolerance();
  dragging = 0;
  picked = nullptr;
  if (model_container != nullptr) {
    // Multi-aquifer wells are not picked.
    for (WellLists* lists : {&model_container->givenWells, &model_container->headWells, &model_container->theissWells}) {
      // The first hit wins, not the nearest: given-strength wells come before head wells, and
      // those before Theiss wells.
      for (int i = 0; i < lists->current.count && picked == nullptr; ++i)
        if (lists->current.items[i]->HitTest(p.real(), p.imag(), pickTolerance)) picked = lists->current.items[i];
      if (picked != nullptr) break;
    }
  }
  if (picked != nullptr) {
    dragging = 1;
    // Paired with EndEdit in Release; for a given-strength well it also covers the warel on the
    // current boundary.
    picked->BeginEdit();
  }
  buttonDown = 1;
  return true;
}

bool MoveWellTool_c::Move(WorldPoint p) {
  if (buttonDown != 0 && dragging != 0 && picked != nullptr) picked->SetPoint(p.real(), p.imag());
  return true;
}

bool MoveWellTool_c::Release(WorldPoint p) {
  if (dragging != 0 && picked != nullptr) {
    picked->SetPoint(p.real(), p.imag());
    picked->PropagateChanged();
    picked->EndEdit();
    // Cleared so that a second release cannot end the same edit again.
    picked = nullptr;
  }
  buttonDown = dragging = 0;
  if (main_view != nullptr) main_view->SetBusy();
  // Warels are tested at their well's point, so a move can change which polygons they fall in. The
  // check follows EndEdit and runs even when nothing was dragged.
  if (model_container != nullptr) model_container->CheckWarelSequences(0);
  if (main_view != nullptr) main_view->ClearBusy();
  return true;
}

bool MoveWellTool_c::Select(WorldPoint p) {
  pickTolerance = PickTolerance();
  return SelectAt(p, pickTolerance);
}

}  // namespace aem
