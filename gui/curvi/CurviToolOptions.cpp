// The options windows of the curvilinear tools: the modes of "+S" and "S"
// and the kinds and defaults of the string data points that "+SD" adds.
// Each is drawn every frame while its tool's options flag is set; its close
// box, its "Close" button and Escape clear the flag.
#include <imgui.h>

#include "gui/DialogHelpers.h"
#include "gui/Values.h"
#include "gui/curvi/CurviTools.h"
#include "gui/curvi/StringData.h"

namespace aem {

namespace {

// Begins an options window; false (after End) when it is collapsed.
bool BeginOptions(const char* title, Tool_c& tool) {
  CenterNextWindow(tool.placeOptionsWindow);
  if (ImGui::Begin(title, &tool.optionsOpen, ImGuiWindowFlags_AlwaysAutoResize)) return true;
  ImGui::End();
  return false;
}

void EndOptions(Tool_c& tool) {
  CloseOnEscape(tool.optionsOpen);
  ImGui::Separator();
  if (ImGui::Button("Close", ColumnItemSize(3, 0.0f))) tool.optionsOpen = false;
  ImGui::End();
}

void ModeButtons(int& mode, const char* const (&labels)[3]) {
  for (int m = 0; m < 3; ++m) ImGui::RadioButton(labels[m], &mode, m);
}

// One number field of a kind: editing it makes the kind the tool's.
void KindField(const char* label, float& value, int kind, int& toolKind) {
  ImGui::Indent();
  ImGui::SetNextItemWidth(StandardFieldWidth());
  if (ImGui::InputFloat(label, &value, 0.0f, 0.0f, "%.3f")) toolKind = kind;
  ImGui::Unindent();
}

}  // namespace

void NewCurviTool_c::ShowOptionsWindow() {
  if (!BeginOptions("Add Curvilinear Element Options", *this)) return;
  static const char* const kModes[3] = {"Create (or add to) continuous strings",
                                        "Create (or add to) discontinuous strings",
                                        "Create a new string for each element"};
  ModeButtons(string_creation_mode, kModes);
  EndOptions(*this);
}

void MoveCurviTool_c::ShowOptionsWindow() {
  if (!BeginOptions("Adjust Curvilinear String Options", *this)) return;
  static const char* const kModes[3] = {"Make (and keep) strings continuous (merge if able)",
                                        "Allow discontinuities in strings (merge if able)",
                                        "Allow discontinuities in strings (do not merge)"};
  ModeButtons(string_edit_mode, kModes);
  EndOptions(*this);
}

// The tabs after "General" keep the window at the height of "General": the
// cursor goes back to where "General" ended.
void AddCUTool_c::ShowOptionsWindow() {
  if (!BeginOptions("Add String Data Points (SDs)", *this)) return;
  CUDefaultValues& d = CUDefaults();
  TextCenteredNumbered("All SDs will be added in Layer ", ModelValues().CurrentLayer());
  ImGui::SetNextItemWidth(StandardFieldWidth());
  FocusOnAppear();
  ImGui::InputFloat("Default Width", &d.width, 0.0f, 0.0f, "%.3f");
  ImGui::Separator();
  static float generalEnd = 0.0f;
  const auto keepHeight = [] {
    if (ImGui::GetCursorPosY() < generalEnd) ImGui::SetCursorPosY(generalEnd);
  };
  if (ImGui::BeginTabBar("String Data Types")) {
    if (ImGui::BeginTabItem("General")) {
      ImGui::RadioButton("Add Head-Specified SD Point", &kind, kTypeHeadCU);
      KindField("Default Head", d.head, kTypeHeadCU, kind);
      ImGui::RadioButton("Add Given-Strength SD Point", &kind, kTypeGivenCU);
      KindField("Default Strength", d.strength, kTypeGivenCU, kind);
      ImGui::RadioButton("Add Left-Normal Discharge SD Point", &kind, kTypeLDisCU);
      KindField("Default Discharge", d.discharge, kTypeLDisCU, kind);
      generalEnd = ImGui::GetCursorPosY();
      ImGui::EndTabItem();
    }
    if (ImGui::BeginTabItem("Walls")) {
      ImGui::RadioButton("Add Leaky Wall SD Point", &kind, kTypeLeakyCU);
      KindField("Default Resistance", d.leakyResistance, kTypeLeakyCU, kind);
      KindField("Default Porosity", d.leakyPorosity, kTypeLeakyCU, kind);
      ImGui::RadioButton("Add Impermeable Wall SD Point", &kind, kTypeImpermCU);
      keepHeight();
      ImGui::EndTabItem();
    }
    if (ImGui::BeginTabItem("Cracks & Drains")) {
      ImGui::RadioButton("Add Crack SD point", &kind, kTypeCrackCU);
      KindField("Default Transmissivity", d.crackTransmissivity, kTypeCrackCU, kind);
      KindField("Default Porosity", d.crackPorosity, kTypeCrackCU, kind);
      ImGui::RadioButton("Add Drain SD point", &kind, kTypeDrainCU);
      ImGui::RadioButton("Add Total Discharge-Specified Drain SD point", &kind, kTypeQDrainCU);
      KindField("Default Total Discharge", d.totalDischarge, kTypeQDrainCU, kind);
      keepHeight();
      ImGui::EndTabItem();
    }
    if (ImGui::BeginTabItem("Leakage")) {
      ImGui::RadioButton("Add Resistance SD point", &kind, kTypeResCU);
      KindField("Default Head", d.resHead, kTypeResCU, kind);
      KindField("Default Resistance", d.resResistance, kTypeResCU, kind);
      keepHeight();
      ImGui::EndTabItem();
    }
    if (ImGui::BeginTabItem("M-Res")) {
      ImGui::RadioButton("Add Multi-Resistance SD point", &kind, kTypeMResCU);
      KindField("Default Head", d.mresHead, kTypeMResCU, kind);
      KindField("Default Separating Head", d.mresSeparatingHead, kTypeMResCU, kind);
      KindField("Default Resistance1", d.mresResistance1, kTypeMResCU, kind);
      KindField("Default Resistance2", d.mresResistance2, kTypeMResCU, kind);
      keepHeight();
      ImGui::EndTabItem();
    }
    ImGui::EndTabBar();
  }
  EndOptions(*this);
}

}  // namespace aem
