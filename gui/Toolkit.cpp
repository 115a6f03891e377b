#include "gui/Toolkit.h"

#include <imgui.h>

#include "gui/TavroView.h"

namespace aem {

bool Tool_c::GetCoordinate(double& x, double& y) {
  ShowMessage(
      "TAVRO requested a coordinate but current tool does not provide coordinates -- please select, for "
      "example, the 'CR' (Cross) tool.",
      "Error", false, true, true, nullptr);
  x = y = 0.0;
  return false;
}

void Toolkit_c::DeactivateCurrent() {
  if (current_ != nullptr) current_->Deactivate();
  current_ = nullptr;
}

void Toolkit_c::RequestCoordinate(float& x, float& y) {
  double px = 0.0, py = 0.0;
  if (current_ == nullptr) {
    ShowMessage(
        "This command requires a coordinate. Please select a tool, for example the 'CR' (Cross) tool, and use "
        "it to select a point.",
        "Error", false, true, true, nullptr);
  } else {
    current_->GetCoordinate(px, py);
  }
  x = static_cast<float>(px);
  y = static_cast<float>(py);
}

void Toolkit_c::ClearPickedPoint() {
  if (current_ != nullptr) current_->SetCoordinatePicked(false);
}

void Toolkit_c::ShowWindow(bool& open) {
  if (!open) return;
  if (!ImGui::Begin(name_.c_str(), &open, ImGuiWindowFlags_AlwaysAutoResize)) {
    ImGui::End();
    return;
  }
  placeWindow_ = false;
  if (tools_.empty()) ImGui::TextUnformatted("(no tools)");
  ImGui::End();
}

void Toolkit_c::LeftPress(double x, double y) {
  if (current_) current_->LeftPress(x, y);
}
void Toolkit_c::RightPress(double x, double y) {
  if (current_) current_->RightPress(x, y);
}
void Toolkit_c::LeftRelease(double x, double y) {
  if (current_) current_->LeftRelease(x, y);
}
void Toolkit_c::RightRelease(double x, double y) {
  if (current_) current_->RightRelease(x, y);
}
void Toolkit_c::MouseMove(double x, double y, bool leftHeld) {
  if (current_) current_->MouseMove(x, y, leftHeld);
}

}  // namespace aem
