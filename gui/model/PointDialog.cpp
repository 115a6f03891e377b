#include "gui/model/PointDialog.h"

#include <algorithm>

#include <imgui.h>
#include <imgui_stdlib.h>

#include "gui/DialogHelpers.h"
#include "gui/model/Element.h"

namespace aem {

void ShowPointDialog(Point_c& element, PointDialogBuffers& d, const std::string& title, bool& place,
                     const DialogField* fields, int n, const std::function<void()>& heading) {
  n = std::clamp(n, 0, PointDialogBuffers::kFields);
  if (element.justOpened != 0) {
    element.justOpened = 0;
    element.BeginEdit();
    d.x = element.x;
    d.y = element.y;
    d.label = element.Label();
    for (int i = 0; i < n; ++i) d.values[i] = static_cast<float>(*fields[i].value);
    ImGui::OpenPopup(title.c_str());
  }
  CenterNextWindow(place);
  if (!ImGui::BeginPopupModal(title.c_str(), nullptr, ImGuiWindowFlags_AlwaysAutoResize)) return;
  heading();
  const float width = EditCoordinates(element.x, element.y);
  ImGui::Separator();
  ImGui::PushItemWidth(StandardFieldWidth());
  FocusOnAppear();
  ImGui::InputText("Label", &d.label);
  for (int i = 0; i < n; ++i) ImGui::InputFloat(fields[i].label, &d.values[i], 0.0f, 0.0f, "%.3f");
  ImGui::PopItemWidth();
  ImGui::Separator();
  if (ImGui::Button("OK", ColumnItemSize(1, width))) {
    element.EndEdit();
    const double editedX = element.x, editedY = element.y;
    element.x = d.x;
    element.y = d.y;
    element.SetPoint(editedX, editedY);
    element.SetLabel(d.label);
    for (int i = 0; i < n; ++i) SetValue5(element, *fields[i].value, static_cast<double>(d.values[i]));
    element.PropagateChanged();
    element.windowOpen = 0;
    element.UpdateOwner();
    ImGui::CloseCurrentPopup();
  }
  ImGui::EndPopup();
}

}  // namespace aem
