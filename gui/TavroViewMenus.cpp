// The main view's menus: the main menu bar (Project, Edit, View, Settings,
// Utilities, Help and, with "testing", Testing), the "View context menu"
// and the Shortcuts window.  Menus act at once or set flags that the next
// frame acts on; questions asked from a menu are answered in a later frame
// and taken by their titles.
#include <iostream>

#include <imgui.h>
#include <imgui_internal.h>

#include "bridge/core_calls.h"
#include "bridge/core_entry.h"
#include "gui/DialogHelpers.h"
#include "gui/ElementModel.h"
#include "gui/GraphicsWindow.h"
#include "gui/SolveGridPlot.h"
#include "gui/TavroView.h"
#include "sre/Log.hpp"
#include "sre/Material.hpp"

namespace aem {

namespace {

// The titles are also the keys by which TakeAnswer finds the answer to a question, so each
// question needs its own, and the asking and the taking must use the same constant.
constexpr const char* kDeleteQuestionTitle = "Delete Selected";
constexpr const char* kNewModelQuestionTitle = "New Model";
constexpr const char* kInsideQuestionTitle = "Test YesNo Inside";

// A checkable item that leaves its menu open when clicked; true when
// clicked.
bool StayOpenItem(const char* label, bool checked, bool enabled = true) {
  // The flag holds for items until it is popped. Without the pop, the items that follow would
  // leave their menu open too.
  ImGui::PushItemFlag(ImGuiItemFlags_SelectableDontClosePopup, true);
  const bool clicked = ImGui::MenuItem(label, nullptr, checked, enabled);
  ImGui::PopItemFlag();
  return clicked;
}

}  // namespace

// Returns 0 for Yes, 1 for No and 2 for no answer to this question. An answer is handed out once:
// it is cleared here, so the action does not repeat in the next frame. While the box is still open
// ShowPendingPopups stores 2 under its title, and stores it again after it was cleared here.
int TavroView::TakeAnswer(const char* title) {
  if (answeredTitle_ != title) return 2;
  const int answer = lastAnswer_;
  lastAnswer_ = 2;
  answeredTitle_.clear();
  return answer;
}

void TavroView::ShowMainMenuBar() {
  if (!ImGui::BeginMainMenuBar()) return;
  ShowProjectMenu();
  ShowEditMenu();
  // Asked for in ShowEditMenu but taken here, since that function returns early while its menu is
  // closed, as it may well be by the time the user answers.
  if (TakeAnswer(kDeleteQuestionTitle) == 0) element_model::DeleteSelected();
  if (ImGui::BeginMenu("View")) {
    ShowViewMenuItems();
    ImGui::EndMenu();
  }
  ShowSettingsMenu();
  ShowUtilitiesMenu();
  if (ImGui::BeginMenu("Help")) {
    ImGui::MenuItem("Help menu is under construction", nullptr, false, false);
    ImGui::EndMenu();
  }
  if (settings_.testing) ShowTestingMenu();
  ImGui::EndMainMenuBar();
}

void TavroView::ShowProjectMenu() {
  if (ImGui::BeginMenu("Project")) {
    // The result is ignored: during rendering StartPopupWait returns at once and AskYesNo gives 2.
    // The real answer is taken at the end of this function.
    if (ImGui::MenuItem("New"))
      AskYesNo("Are you sure you want to start a new model? What has not been saved is lost.", kNewModelQuestionTitle);
    if (ImGui::MenuItem("Open")) OpenFileBrowser("Open", 0);
    if (ImGui::MenuItem("Save")) {
      // A model without a path goes through the browser. With a known path the file is written at
      // once, without the overwrite question that SaveModelFile asks.
      if (modelPath_.empty())
        OpenFileBrowser("Save", 1);
      else
        WriteModel(modelPath_, false);
    }
    if (ImGui::MenuItem("Save As")) OpenFileBrowser("Save As", 1);
    if (ImGui::MenuItem("Save As (Selected)")) OpenFileBrowser("Save As (Selected)", 1);
    if (ImGui::MenuItem("Load Basemap")) {
      // Refused in section mode, and also while section input is still pending.
      if (console_.SectionMode() || console_.SectionInputPending())
        ShowError("A basemap cannot be loaded while in section mode.");
      else
        OpenFileBrowser("Load Basemap (.png file)", 5);
    }
    // The state is tested first, so the item is drawn only while events are recorded or played.
    if ((settings_.recordingEvents || settings_.playingEvents) && ImGui::MenuItem("Stop Recording Events"))
      StopRecordingEvents();
    ImGui::Separator();
    if (ImGui::MenuItem("Exit")) exitRequested_ = true;
    ImGui::EndMenu();
  }
  // Outside the menu block, because the browser must be drawn in the frames after the menu has
  // closed.
  ShowFileBrowser();
  if (TakeAnswer(kNewModelQuestionTitle) == 0) RequestNewModel();
}

void TavroView::ShowEditMenu() {
  if (!ImGui::BeginMenu("Edit")) return;
  if (ImGui::MenuItem("Delete Selected Objects")) {
    // Runs before the question; the deletion itself waits for a Yes, which ShowMainMenuBar takes.
    element_model::PrepareDeleteSelected();
    AskYesNo("Are you sure you want to delete all selected objects?", kDeleteQuestionTitle);
  }
  if (ImGui::MenuItem("Un-Select All Objects")) element_model::UnselectAll();
  ImGui::EndMenu();
}

// Shared by the View menu and the context menu. The caller opens and ends the menu or popup around
// it.
void TavroView::ShowViewMenuItems() {
  if (ImGui::MenuItem("Input Tools (F1)", nullptr, showInputTools_)) ToggleInputTools();
  if (ImGui::MenuItem("Results Tools (F2)", nullptr, showResultTools_)) ToggleResultsTools();
  if (ImGui::MenuItem("TAVRO Console (F5)", nullptr, showConsole_)) ToggleFlag(showConsole_);
  if (ImGui::MenuItem("Shortcuts (F6)", nullptr, showShortcuts_)) ToggleFlag(showShortcuts_);
  ImGui::Separator();
  if (ImGui::MenuItem("Show Basemap (F7)", nullptr, showBasemap_, basemapLoaded_)) ToggleBasemap();
  if (ImGui::MenuItem("Clear Contour Plot")) graphics_window->ClearContourBatch(false);
  if (ImGui::MenuItem("Clear Results Activity")) graphics_window->ClearOverlayBatch();
}

void TavroView::ShowSettingsMenu() {
  if (!ImGui::BeginMenu("Settings")) return;
  static const char* const kLineWidths[] = {"Thin", "Medium", "Thick"};
  ImGui::SetNextItemWidth(EmWidth(10.4f));
  ImGui::Combo("Line Width", &lineWidthChoice_, kLineWidths, 3);
  // The choices 0 to 2 become thickness 2 to 4, so "Medium", choice 1, gives 3. This is set in
  // every frame while the menu is open, not just after a change.
  graphics_window->SetLineThickness(lineWidthChoice_ + 2);
  ProgramSettings& p = program_settings;
  if (StayOpenItem("Auto-Toggle Results Mode", p.autoToggleResultsMode)) ToggleFlag(p.autoToggleResultsMode);
  if (StayOpenItem("Auto-Toggle Results Activity", autoToggleResultsActivity_)) ToggleFlag(autoToggleResultsActivity_);
  if (StayOpenItem("Show Tool Tips", showToolTips_)) {
    ToggleFlag(showToolTips_);
    // Switching tips off works through the delay: 1000 in place of 0.3 puts them out of practical
    // reach.
    SetHoverDelay(showToolTips_ ? 0.3f : 1000.0f);
  }
  ImGui::Separator();
  if (ImGui::BeginMenu("Wells")) {
    if (StayOpenItem("Show '+WL' Tool Dialog", p.showWellToolDialog)) ToggleFlag(p.showWellToolDialog);
    ImGui::EndMenu();
  }
  if (ImGui::MenuItem("Aquifer Inhomogeneity")) p.aquiferSettingsRequested = true;
  if (ImGui::BeginMenu("Curvilinear Strings")) {
    if (StayOpenItem("Show '+S' Tool Dialog", p.showStringToolDialog)) ToggleFlag(p.showStringToolDialog);
    if (StayOpenItem("Show 'S' Tool Dialog", p.showMoveStringToolDialog)) ToggleFlag(p.showMoveStringToolDialog);
    if (StayOpenItem("Show '+SD' Tool Dialog", p.showDataPointToolDialog)) ToggleFlag(p.showDataPointToolDialog);
    ImGui::EndMenu();
  }
  ImGui::Separator();
  if (ImGui::BeginMenu("Advanced")) {
    ShowAdvancedSettings();
    ImGui::EndMenu();
  }
  ImGui::EndMenu();
}

// Draws only the items; ShowSettingsMenu holds the submenu open around it.
void TavroView::ShowAdvancedSettings() {
  ProgramSettings& p = program_settings;
  ImGui::SetNextItemWidth(EmWidth(11.1f));
  // Both tints are kept, but the material is recoloured only if the changed one belongs to the
  // current mode. A value typed into the slider can pass its limits, and BrightnessTint then
  // clamps it to 0 to 150.
  if (ImGui::SliderInt("Input Mode Basemap Brigthness", &p.inputBrightness, 1, 100)) {
    inputTint_ = BrightnessTint(p.inputBrightness);
    if (InInputMode()) ApplyBasemapTint();
  }
  ImGui::SetNextItemWidth(EmWidth(11.1f));
  if (ImGui::SliderInt("Results Mode Basemap Brigthness", &p.resultsBrightness, 1, 100)) {
    resultsTint_ = BrightnessTint(p.resultsBrightness);
    if (InResultsMode()) ApplyBasemapTint();
  }
  if (StayOpenItem("Auto-Hide Basemap for Results Mode", autoHideBasemap_)) ToggleFlag(autoHideBasemap_);
  ImGui::Separator();
  if (StayOpenItem("Smooth Lines", smoothLines_)) {
    // The first frame after switching on has no multisampled picture yet.
    if (!smoothLines_) skipNextBlit_ = true;
    // Must come after the test above, which reads the old value: off there means that smoothing is
    // about to be switched on.
    ToggleFlag(smoothLines_);
  }
  // The core holds this switch, so it is read anew for each frame. SaveModelFile looks at the same
  // switch and skips its question when it is on.
  const bool overwrite = core_switch_replace_get();
  if (StayOpenItem("Overwrite Files without Asking", overwrite)) core_switch_replace_set(!overwrite);
  ImGui::Separator();
  if (StayOpenItem("Automatically Grid After Solve", p.autoGridAfterSolve)) ToggleFlag(p.autoGridAfterSolve);
  if (StayOpenItem("Automatically Plot After Grid", p.autoPlotAfterGrid)) {
    ToggleFlag(p.autoPlotAfterGrid);
    // The Shortcuts window gains or loses its Plot button with this setting, and
    // ShowShortcutsWindow uses the flag to place itself again.
    plotSettingChanged_ = true;
  }
}

void TavroView::ShowUtilitiesMenu() {
  if (!ImGui::BeginMenu("Utilities")) return;
  ProgramSettings& p = program_settings;
  if (ImGui::MenuItem("Solve Dialog")) ToggleFlag(p.solveDialogOpen);
  if (ImGui::MenuItem("Grid Dialog")) ToggleFlag(p.gridDialogOpen);
  if (ImGui::MenuItem("Plot Dialog")) {
    ToggleFlag(p.plotDialogOpen);
    // The toggle has already happened, so this is true only when the dialog has just been opened.
    if (p.plotDialogOpen) aem::UpdateGridInfo();
  }
  if (ImGui::MenuItem("Transform Basemap")) {
    ToggleFlag(p.transformBasemapOpen);
    // Only opening is refused without a basemap; closing passes, because the flag is already false
    // here.
    if (p.transformBasemapOpen && !basemapLoaded_) {
      ShowError("Please load a basemap before transforming basemap.");
      p.transformBasemapOpen = false;
    }
  }
  ImGui::EndMenu();
}

void TavroView::ShowTestingMenu() {
  if (ImGui::BeginMenu("Testing")) {
    if (ImGui::MenuItem("Test Yes/No Question inside render loop"))
      AskYesNo("Please press a button...", kInsideQuestionTitle);
    if (ImGui::MenuItem("Test Yes/No Question outside render loop")) outsideQuestionPending_ = true;
    // The item is tested first, so it is drawn even without a toolkit and then does nothing.
    if (ImGui::MenuItem("Test Edit Tool") && currentToolkit_ != nullptr) currentToolkit_->SelectByName("E");
    if (ImGui::MenuItem("Test Aquifer Settings")) program_settings.aquiferSettingsRequested = true;
    if (ImGui::MenuItem("Test ImGui Demo", nullptr, showDemo_)) ToggleFlag(showDemo_);
    if (ImGui::MenuItem("Test Tavro Assert")) {
      StopRecordingEvents();
      // False on purpose, so that the assertion below fails.
      const bool testValue = false;
      LOG_ASSERT(testValue == true);
    }
    if (ImGui::MenuItem("Test Dump Model")) {
      // Set first, as FatalError otherwise shows no box when the program runs hidden. FatalError
      // then sets the error flag and requests the quit.
      showErrorsWhenHidden_ = true;
      FatalError("Testing Dump Model");
    }
    ImGui::EndMenu();
  }
  // Outside the menu block, since the answer comes after the menu has closed. A 2 means nothing
  // was answered yet and shows no message.
  const int answer = TakeAnswer(kInsideQuestionTitle);
  if (answer == 0 || answer == 1)
    ShowMessage(answer == 0 ? "The 'Yes' button was pressed (inside render loop)."
                            : "The 'No' button was pressed (inside render loop).",
                "Information", false, true, true, nullptr);
}

// A right click opens the menu only over the bare canvas: not over an ImGui window, and not under
// a modal box. The popup is then drawn in each frame until it closes.
void TavroView::ShowViewContextMenu() {
  if (viewContextMenuAllowed_ && ImGui::IsMouseClicked(ImGuiMouseButton_Right) &&
      !ImGui::IsWindowHovered(ImGuiHoveredFlags_AnyWindow) && !IsModalPopupOpen())
    ImGui::OpenPopup("View context menu");
  if (ImGui::BeginPopup("View context menu")) {
    ShowViewMenuItems();
    ImGui::EndPopup();
  }
}

void TavroView::ShowShortcutsWindow(bool& open) {
  // The upper right corner under the menu bar. The pivot (1, 0) used below puts the window's own
  // upper right corner there, so on a display 1280 wide its right edge lies at 1280 whatever its
  // width.
  const ImVec2 home(ImGui::GetIO().DisplaySize.x, MenuBarHeight());
  // Without a pending plot setting the window is placed only the first time, and afterwards stays
  // where the user drags it.
  if (!plotSettingChanged_) {
    if (shortcutsFirstTime_) {
      ImGui::SetNextWindowPos(home, ImGuiCond_Always, ImVec2(1.0f, 0.0f));
      shortcutsFirstTime_ = false;
    }
  } else if (!shortcutsDelay_) {
    // The buttons change this frame; the window knows its new width in the
    // next.
    shortcutsDelay_ = true;
  } else {
    // Second frame after the setting changed. Both flags are cleared together, so the next change
    // goes through the same two frames again.
    ImGui::SetNextWindowPos(home, ImGuiCond_Always, ImVec2(1.0f, 0.0f));
    shortcutsDelay_ = false;
    plotSettingChanged_ = false;
  }
  ImGuiWindowFlags flags = ImGuiWindowFlags_AlwaysAutoResize;
  // Keeps the window from taking the keyboard away from the console when it appears while the user
  // is typing there.
  if (IsConsoleFocused()) flags |= ImGuiWindowFlags_NoFocusOnAppearing;
  if (ImGui::Begin("Shortcuts", &open, flags)) {
    if (ImGui::Button("Solve")) RunSolve();
    if (IsItemHoveredAfterDelay()) ImGui::SetTooltip("Solve the system of equations\n(equivalent to Solve Dialog Apply)");
    ImGui::SameLine();
    if (ImGui::Button("Grid")) RunGrid();
    if (IsItemHoveredAfterDelay()) ImGui::SetTooltip("Create a grid (equivalent\nto Grid Dialog Apply)");
    // With automatic plotting on, the separate Plot button is left out, which changes the width of
    // the window.
    if (!program_settings.autoPlotAfterGrid) {
      ImGui::SameLine();
      if (ImGui::Button("Plot")) DrawContours();
      if (IsItemHoveredAfterDelay()) ImGui::SetTooltip("Plot contours (equivalent\nto Plot Dialog Apply)");
    }
    CloseOnEscape(open);
  }
  ImGui::End();
}

}  // namespace aem
