// The "Polygon Key" dialog: a polygon's property window, drawn every frame
// while it is on top of the stack of open property windows.  It shows the
// number of sides and edits the key, which must pass the key rules
// (ArrayContainer_c::ValidatePolygonKey) before it is taken.
#include <algorithm>
#include <string>

#include <imgui.h>
#include <imgui_stdlib.h>

#include "gui/DialogHelpers.h"
#include "gui/model/ArrayContainer.h"
#include "gui/model/Polygon.h"
#include "gui/model/PropertyWindows.h"

namespace aem {

namespace {

// The dialog's state: one polygon dialog is open at a time.
struct PolygonKeyDialog {
  std::string text;
  std::string reason;
} g_dialog;

}  // namespace

void Polygon_c::ShowPropertyWindow() {
  if (justOpened != 0) {
    justOpened = 0;
    BeginEdit();
    g_dialog.text = key;
    ImGui::OpenPopup("Polygon Key");
  }
  CenterNextWindow(DialogPlacement().polygon);
  if (!ImGui::BeginPopupModal("Polygon Key", nullptr, ImGuiWindowFlags_AlwaysAutoResize)) return;
  const float sidesWidth = TextCenteredNumbered("Number of Sides: ", nodeCount);
  const float keyWidth = ImGui::CalcTextSize(g_dialog.text.c_str()).x + 2.0f * ImGui::GetStyle().FramePadding.x;
  ImGui::SetNextItemWidth(std::max(keyWidth, sidesWidth));
  FocusOnAppear();
  ImGui::InputTextWithHint("##", "key", &g_dialog.text);
  if (ImGui::Button("OK", ColumnItemSize(1, 0.0f))) {
    if (model_container != nullptr && model_container->ValidatePolygonKey(g_dialog.text, this, 0, &g_dialog.reason)) {
      SetKey(g_dialog.text);
      EndEdit();
      PropagateChanged();
      UpdateOwner();
      windowOpen = 0;
      ImGui::CloseCurrentPopup();
    } else {
      ImGui::OpenPopup("Polygon Error");
    }
  }
  MessagePopup("Polygon Error", g_dialog.reason.c_str(), true, nullptr);
  ImGui::EndPopup();
}

}  // namespace aem
