// The property dialogs of the curvilinear model: the ten string-data
// dialogs (one per kind, all from one pattern) and the "String Key" dialog
// of a string.  Each is a modal popup drawn every frame while its object is
// on top of the view's stack of open property windows; there is no Cancel.
#include <algorithm>
#include <string>

#include <imgui.h>
#include <imgui_stdlib.h>

#include "gui/DialogHelpers.h"
#include "gui/curvi/CurviString.h"
#include "gui/curvi/StringData.h"
#include "gui/model/ArrayContainer.h"
#include "gui/model/PropertyWindows.h"

namespace aem {

namespace {

// One SD dialog is open at a time (the popups are modal): the location at
// opening, the label and the numbers in single precision.
struct DataPointDialog {
  double x = 0.0, y = 0.0;
  std::string label;
  float width = 0.0f;
  float values[4] = {};
  bool first[10] = {};
} g_data;

struct StringKeyDialog {
  std::string text;
  std::string reason;
} g_key;

// The width of the row of the OK button of a kind's dialog.
float OkRowWidth(const CUKindInfo& kind, float coordinatesWidth) {
  const ImGuiStyle& style = ImGui::GetStyle();
  const float halfPadding = style.WindowPadding.x / 2.0f;
  switch (kind.code) {
    case kTypeImpermCU:
    case kTypeQDrainCU: return ImGui::CalcTextSize(kind.title).x - halfPadding;
    case kTypeCrackCU:
      return StandardFieldWidth() + ImGui::CalcTextSize("Transmissivity").x + style.ItemSpacing.x - halfPadding;
    case kTypeMResCU:
      return StandardFieldWidth() + ImGui::CalcTextSize("Separating Head").x + style.ItemSpacing.x - halfPadding;
    default: return coordinatesWidth;
  }
}

}  // namespace

void CU_c::ApplyEdits(double x0, double y0, const std::string& labelText, float editedWidth, const float* values) {
  if (x != x0 || y != y0) changed = 1;
  if (labelText != Label()) labelGiven_ = !labelText.empty();
  SetLabel(labelText);
  const auto take = [this](double& stored, float edited) {
    if (static_cast<float>(stored) == edited) return;
    stored = static_cast<double>(edited);
    changed = 1;
  };
  take(width, editedWidth);
  for (int i = 0; i < info_.valueCount; ++i) {
    if (info_.code == kTypeQDrainCU) {
      if (static_cast<float>(value[i]) != values[i]) SetTotalDischarge(static_cast<double>(values[i]));
    } else {
      take(value[i], values[i]);
    }
  }
  PropagateChanged();
}

void CU_c::ShowPropertyWindow() {
  const CUKindInfo& kind = info_;
  if (justOpened != 0) {
    justOpened = 0;
    BeginEdit();
    g_data.x = x;
    g_data.y = y;
    g_data.label = Label();
    g_data.width = static_cast<float>(width);
    for (int i = 0; i < kind.valueCount; ++i) g_data.values[i] = static_cast<float>(value[i]);
    ImGui::OpenPopup(kind.title);
  }
  CenterNextWindow(g_data.first[kind.code - 1]);
  if (!ImGui::BeginPopupModal(kind.title, nullptr, ImGuiWindowFlags_AlwaysAutoResize)) return;
  TextCenteredNumbered("Layer ", GetLayer());
  const float coordinatesWidth = EditCoordinates(x, y);
  ImGui::Separator();
  ImGui::PushItemWidth(StandardFieldWidth());
  FocusOnAppear();
  LabelField("Label", g_data.label);
  ImGui::InputFloat("Width", &g_data.width, 0.0f, 0.0f, "%.3f");
  for (int f = 0; f < kind.valueCount; ++f)
    ImGui::InputFloat(kind.fieldLabel[f], &g_data.values[kind.fieldValue[f]], 0.0f, 0.0f, "%.3f");
  ImGui::PopItemWidth();
  ImGui::Separator();
  if (ImGui::Button("OK", ColumnItemSize(1, OkRowWidth(kind, coordinatesWidth)))) {
    EndEdit();
    ApplyEdits(g_data.x, g_data.y, g_data.label, g_data.width, g_data.values);
    windowOpen = 0;
    UpdateOwner();
    ImGui::CloseCurrentPopup();
  }
  ImGui::EndPopup();
}

void CurviString_c::OpenPropertyWindow() { PushPropertyWindow(this); }

void CurviString_c::ShowPropertyWindow() {
  if (justOpened != 0) {
    justOpened = 0;
    BeginEdit();
    g_key.text = Key();
    ImGui::OpenPopup("String Key");
  }
  CenterNextWindow(DialogPlacement().string);
  if (!ImGui::BeginPopupModal("String Key", nullptr, ImGuiWindowFlags_AlwaysAutoResize)) return;
  const float keyWidth = ImGui::CalcTextSize(g_key.text.c_str()).x + 2.0f * ImGui::GetStyle().ItemInnerSpacing.x;
  ImGui::SetNextItemWidth(std::max(ImGui::CalcTextSize("Number of Sides: n").x, keyWidth));
  FocusOnAppear();
  ImGui::InputTextWithHint("##", "key", &g_key.text);
  if (ImGui::Button("OK", ColumnItemSize(1, 0.0f))) {
    std::string copy = g_key.text;
    if (model_container != nullptr && model_container->ValidateStringKey(copy, this, 0, &g_key.reason) != 0) {
      SetKeyAndRefresh(g_key.text);
      windowOpen = 0;
      ImGui::CloseCurrentPopup();
    } else {
      ImGui::OpenPopup("String Error");
    }
  }
  MessagePopup("String Error", g_key.reason.c_str(), true, nullptr);
  ImGui::EndPopup();
}

}  // namespace aem
