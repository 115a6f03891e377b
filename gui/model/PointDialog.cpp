/*
 * Runs the modal dialog that edits a point element, with a buffer between most widgets and the
 * element. ShowPointDialog is called every frame; the frame that finds justOpened set fills the
 * buffers, and OK hands them to ApplyPointDialog. The coordinates are the exception: their widgets
 * work on the element itself, so the buffers' x and y keep the point it had at the opening.
 * Between those two steps the element stays under edit.
 */
#include "gui/model/PointDialog.h"

#include <algorithm>

#include <imgui.h>
#include <imgui_stdlib.h>

#include "gui/DialogHelpers.h"
#include "gui/model/ArrayContainer.h"
#include "gui/model/Element.h"

namespace aem {

static_assert(kLabelFieldMax == kLabelTextMax, "the label field takes what an element's label holds");

void OpenPointDialog(Point_c& element, PointDialogBuffers& d, const DialogField* fields, int n) {
  n = std::clamp(n, 0, PointDialogBuffers::kFields);
  element.BeginEdit();
  d.x = element.x;
  d.y = element.y;
  d.label = d.labelBefore = element.Label();
  for (int i = 0; i < n; ++i) {
    d.before[i] = *fields[i].value;
    d.values[i] = static_cast<float>(d.before[i]);
  }
}

void ApplyPointDialog(Point_c& element, PointDialogBuffers& d, const DialogField* fields, int n) {
  n = std::clamp(n, 0, PointDialogBuffers::kFields);
  element.EndEdit();
  const double editedX = element.x, editedY = element.y;
  element.x = d.x;
  element.y = d.y;
  element.SetPoint(editedX, editedY);
  element.SetLabel(d.label);
  // The buffers are single precision: 0.1 comes back as 0.10000000149, which still prints as
  // 1.00000e-01, so an untouched number keeps its full double value.
  for (int i = 0; i < n; ++i) SetValue5(element, *fields[i].value, static_cast<double>(d.values[i]));
  if (element.IsChanged() != 0 && element.fromTool == 0 && model_container != nullptr) {
    // The values at the opening, to take back when the core refuses the
    // edited ones; the fields are the element's own members.
    Point_c* target = &element;
    const double x0 = d.x, y0 = d.y;
    std::string label0 = d.labelBefore;
    // The callback may run after this function has returned, so it captures copies of the value
    // pointers and not `fields` or `d`, which belong to the caller.
    double* members[PointDialogBuffers::kFields] = {};
    double before[PointDialogBuffers::kFields] = {};
    for (int i = 0; i < n; ++i) {
      members[i] = fields[i].value;
      before[i] = d.before[i];
    }
    model_container->NotePreviousValues(target, [target, x0, y0, label0, members, before, n] {
      target->SetPoint(x0, y0);
      target->SetLabel(label0);
      for (int i = 0; i < n; ++i) *members[i] = before[i];
    });
  }
  element.PropagateChanged();
  element.windowOpen = 0;
  element.UpdateOwner();
}

void ShowPointDialog(Point_c& element, PointDialogBuffers& d, const std::string& title, bool& place,
                     const DialogField* fields, int n, const std::function<void()>& heading) {
  n = std::clamp(n, 0, PointDialogBuffers::kFields);
  if (element.justOpened != 0) {
    element.justOpened = 0;
    OpenPointDialog(element, d, fields, n);
    ImGui::OpenPopup(title.c_str());
  }
  CenterNextWindow(place);
  // ImGui wants EndPopup only after a BeginPopupModal that returned true, hence the early return.
  if (!ImGui::BeginPopupModal(title.c_str(), nullptr, ImGuiWindowFlags_AlwaysAutoResize)) return;
  heading();
  const float width = EditCoordinates(element.x, element.y);
  ImGui::Separator();
  ImGui::PushItemWidth(StandardFieldWidth());
  FocusOnAppear();
  LabelField("Label", d.label);
  for (int i = 0; i < n; ++i) ImGui::InputFloat(fields[i].label, &d.values[i], 0.0f, 0.0f, "%.3f");
  ImGui::PopItemWidth();
  ImGui::Separator();
  if (ImGui::Button("OK", ColumnItemSize(1, width))) {
    ApplyPointDialog(element, d, fields, n);
    ImGui::CloseCurrentPopup();
  }
  ImGui::EndPopup();
}

}  // namespace aem
