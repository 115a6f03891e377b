// The property dialogs of wells: "Given-Strength Well" (also for the
// multi-aquifer wells) and "Head-Specified Well".  Each edits the well's
// point in place, its label, its radius and its strength or head; the
// numbers are edited in single precision and taken by OK only when they
// print differently with "%.5le".  There is no Cancel.
#include <string>

#include <imgui.h>
#include <imgui_stdlib.h>

#include "gui/DialogHelpers.h"
#include "gui/model/PropertyWindows.h"
#include "gui/model/Well.h"

namespace aem {

namespace {

// A dialog's buffers: the point at opening, the label text and the two
// numbers.
struct WellDialog {
  double x = 0.0, y = 0.0;
  std::string label;
  float radius = 0.0f;
  float value = 0.0f;
};

WellDialog g_given, g_head;

// The dialog of `well` titled `title`, whose second number is `value`
// (strength or head), shown as `valueLabel`; `first` is the dialog's
// first-time placement flag.
template <class Well, class SetValue>
void ShowWellDialog(Well& well, WellDialog& d, const char* title, const char* valueLabel, double& value, bool& first,
                    SetValue setValue) {
  if (well.justOpened != 0) {
    well.justOpened = 0;
    well.BeginEdit();
    d.x = well.x;
    d.y = well.y;
    d.label = well.Label();
    d.radius = static_cast<float>(well.radius);
    d.value = static_cast<float>(value);
    ImGui::OpenPopup(title);
  }
  CenterNextWindow(first);
  if (!ImGui::BeginPopupModal(title, nullptr, ImGuiWindowFlags_AlwaysAutoResize)) return;
  TextCenteredNumbered("Layer ", well.GetLayer());
  const float width = EditCoordinates(well.x, well.y);
  ImGui::Separator();
  ImGui::PushItemWidth(StandardFieldWidth());
  FocusOnAppear();
  ImGui::InputText("Label", &d.label);
  ImGui::InputFloat("Radius", &d.radius, 0.0f, 0.0f, "%.3f");
  ImGui::InputFloat(valueLabel, &d.value, 0.0f, 0.0f, "%.3f");
  ImGui::PopItemWidth();
  ImGui::Separator();
  if (ImGui::Button("OK", ColumnItemSize(1, width))) {
    well.EndEdit();
    // The point of the moment of opening goes back and the edited one is
    // set again, so that a real move counts as one.
    const double editedX = well.x, editedY = well.y;
    well.x = d.x;
    well.y = d.y;
    well.SetPoint(editedX, editedY);
    well.SetLabel(d.label);
    well.SetRadius(static_cast<double>(d.radius));
    setValue(static_cast<double>(d.value));
    well.PropagateChanged();
    well.windowOpen = 0;
    well.UpdateOwner();
    ImGui::CloseCurrentPopup();
  }
  ImGui::EndPopup();
}

}  // namespace

void GivenWell_c::ShowPropertyWindow() {
  ShowWellDialog(*this, g_given, "Given-Strength Well", "Strength", strength, DialogPlacement().well,
                 [this](double v) { SetStrength(v); });
}

void HeadWell_c::ShowPropertyWindow() {
  ShowWellDialog(*this, g_head, "Head-Specified Well", "Head", head, DialogPlacement().wellSecond,
                 [this](double v) { SetHead(v); });
}

}  // namespace aem
