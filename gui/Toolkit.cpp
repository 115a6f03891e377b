/*
 * Keeps track of which tool of a toolkit is current and passes it the mouse events, the overlay
 * and options drawing, and the requests for a coordinate. While the window is open, ShowWindow
 * draws one button per tool, hands each button's state to SetButton and then deals with Escape.
 * SetButton, SelectByName and EscapeDeactivates all let go of the old tool through
 * DeactivateCurrent, so its Deactivate runs before another tool's Activate. Without a current tool
 * the event calls return false, while a coordinate request shows an error and gives (0, 0).
 */
#include "gui/Toolkit.h"

#include <algorithm>

#include <imgui.h>

#include "gui/DialogHelpers.h"
#include "gui/TavroView.h"
#include "gui/model/PlanarGeometry.h"

namespace aem {

namespace {

// A null name becomes an empty string; a name of exactly `length` chars is kept whole.
std::string Cut(const char* text, std::size_t length) {
  std::string s = text != nullptr ? text : "";
  if (s.size() > length) s.resize(length);
  return s;
}

}  // namespace

Tool_c::Tool_c(const char* shortName, const char*, Toolkit_c* toolkit) : shortName_(Cut(shortName, kMaxNameLength)) {
  if (toolkit != nullptr) toolkit->AddTool(this);
}

WorldPoint Tool_c::GetCoordinate() {
  ShowError(
      "TAVRO requested a coordinate but current tool does not provide coordinates -- please select, for "
      "example, the 'CR' (Cross) tool.");
  return {};
}

Toolkit_c::Toolkit_c(const char* name) : name_(Cut(name, kMaxNameLength)) {}

void Toolkit_c::DeactivateCurrent() {
  if (current_ == nullptr) return;
  // Cleared first: a tool that deactivates itself again from its own
  // Deactivate finds no current tool.
  Tool_c* tool = current_;
  current_ = nullptr;
  tool->Deactivate();
}

void Toolkit_c::SetButton(Tool_c* tool, bool pressed) {
  // ShowWindow calls this for each button it draws, so a button whose state already agrees with
  // current_ must pass through both branches untouched. Otherwise the current tool would be
  // activated again on every frame.
  if (pressed && tool != current_) {
    DeactivateCurrent();
    // The old tool is already gone at this point, so a refusal by Activate does not bring it back.
    if (tool->Activate()) current_ = tool;
  } else if (!pressed && tool == current_) {
    DeactivateCurrent();
  }
}

bool Toolkit_c::SelectByName(const std::string& name) {
  Tool_c* found = nullptr;
  for (Tool_c* tool : tools_)
    if (tool->ShortName() == name) found = tool;
  if (found == nullptr) return false;
  // Unlike SetButton, this also runs when `found` is already current: that tool is deactivated and
  // activated afresh.
  DeactivateCurrent();
  if (found->Activate()) current_ = found;
  // True says that the name was found, even if Activate refused.
  return true;
}

bool Toolkit_c::EscapeDeactivates() {
  if (current_ == nullptr) return false;
  DeactivateCurrent();
  return true;
}

void Toolkit_c::RightClicked() {
  if (current_ != nullptr) current_->optionsOpen = true;
}

void Toolkit_c::ResetPlacement() {
  placeWindow_ = true;
  for (Tool_c* tool : tools_) tool->placeOptionsWindow = true;
}

WorldPoint Toolkit_c::RequestCoordinate() {
  if (current_ != nullptr) return current_->GetCoordinate();
  ShowError(
      "This command requires a coordinate. Please select a tool, for example the 'CR' (Cross) tool, and use "
      "it to select a point.");
  return {};
}

bool Toolkit_c::HasCoordinate() { return current_ != nullptr && current_->HasCoordinate(); }
bool Toolkit_c::ClearPickedPoint() { return current_ != nullptr && current_->SetCoordinatePicked(false); }

bool Toolkit_c::LeftPress(float x, float y) { return current_ != nullptr && current_->LeftPress(x, y); }
bool Toolkit_c::MouseMove(float x, float y, bool leftHeld) {
  return current_ != nullptr && current_->MouseMove(x, y, leftHeld);
}
bool Toolkit_c::LeftRelease(float x, float y) { return current_ != nullptr && current_->LeftRelease(x, y); }
bool Toolkit_c::RightPress(float x, float y) { return current_ != nullptr && current_->RightPress(x, y); }
bool Toolkit_c::RightRelease(float x, float y) { return current_ != nullptr && current_->RightRelease(x, y); }

void Toolkit_c::DrawOverlay() {
  if (current_ != nullptr) current_->DrawOverlay();
}

void Toolkit_c::ShowOptionsWindow() {
  if (current_ != nullptr && current_->optionsOpen) current_->ShowOptionsWindow();
}

bool Toolkit_c::ButtonRectangle(const std::string& name, float rect[4]) const {
  for (std::size_t i = 0; i < buttonRects_.size() && i < tools_.size(); ++i) {
    if (tools_[i]->ShortName() != name) continue;
    std::copy(buttonRects_[i].begin(), buttonRects_[i].end(), rect);
    return true;
  }
  return false;
}

void Toolkit_c::ShowWindow(bool& open) {
  // Cleared ahead of the early return, so that a closed window leaves no old rectangles for
  // ButtonRectangle to report.
  buttonRects_.clear();
  if (!open) return;
  PositionNextWindow(ImVec2(0.0f, MenuBarHeight()), placeWindow_, ImVec2(0.0f, 0.0f));
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, EmSize(0.6f, 0.3f));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, EmSize(0.7f, 0.3f));
  ImGuiWindowFlags flags = ImGuiWindowFlags_AlwaysAutoResize;
  if (main_view != nullptr && main_view->IsConsoleFocused()) flags |= ImGuiWindowFlags_NoFocusOnAppearing;
  if (ImGui::Begin(name_.c_str(), &open, flags)) {
    const ImVec2 size = EmSize(4.44f, 1.54f);
    const bool rightClicked = ImGui::IsMouseClicked(ImGuiMouseButton_Right);
    buttonRects_.resize(tools_.size());
    for (std::size_t i = 0; i < tools_.size(); ++i) {
      Tool_c* tool = tools_[i];
      bool pressed = tool == current_;
      ToolButton(tool->ShortName().c_str(), pressed, size);
      const ImVec2 low = ImGui::GetItemRectMin(), high = ImGui::GetItemRectMax();
      buttonRects_[i] = {low.x, low.y, high.x, high.y};
      if (IsItemHoveredAfterDelay()) ImGui::SetTooltip("%s", tool->Tooltip().c_str());
      SetButton(tool, pressed);
      // The right click counts wherever the mouse is, not just over this button. The test follows
      // SetButton so that it sees the tool as this frame's button state left it.
      if (tool == current_ && rightClicked) RightClicked();
      // With five tools, SameLine follows indexes 0 and 2 but not 4, which gives rows of two, two
      // and one.
      if (i % 2 == 0 && i + 1 < tools_.size()) ImGui::SameLine();
    }
    if (main_view != nullptr && main_view->EscapePressed()) {
      // One Escape does one thing: with a current tool it drops the tool and is used up, and the
      // window stays open.
      if (EscapeDeactivates())
        main_view->ClearEscape();
      else
        CloseOnEscape(open);
    }
  }
  // ImGui wants End after Begin even when Begin returned false, and the pop count must match the
  // two pushes above.
  ImGui::End();
  ImGui::PopStyleVar(2);
}

bool ClickTool_c::LeftPress(float x, float y) { return Press(ClickedPoint(x, y)); }
bool DragTool_c::MouseMove(float x, float y, bool) { return Move(ClickedPoint(x, y)); }
bool DragTool_c::LeftRelease(float x, float y) { return Release(ClickedPoint(x, y)); }

}  // namespace aem
