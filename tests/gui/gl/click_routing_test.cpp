// Clicks on the program's windows stay with the windows: a pointer that
// jumps from the canvas onto a tool window, a dialog or the menu bar and
// clicks before the next frame is drawn (a hand that moves quickly, a
// played-back recording) must not reach the canvas under the window, where
// the "+WL" tool would place a well.
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <string>

#include "gl/view_fixture.h"
#include "gui/Toolkit.h"
#include "gui/model/ArrayContainer.h"
#include "gui/model/PropertyWindows.h"
#include "gui/model/Well.h"
#include "gui/model/WellTools.h"

using namespace aem;

namespace {

int WellCount() { return model_container->headWells.all.count + model_container->givenWells.all.count; }

// Whether one of the windows ImGui drew last lies under the point.
bool OnAWindow(float x, float y) {
  for (ImGuiWindow* window : ImGui::GetCurrentContext()->Windows)
    if (window->Active && !window->Hidden && (window->Flags & ImGuiWindowFlags_NoMouseInputs) == 0) {
      ImRect area = window->OuterRectClipped;
      area.Expand(6.0f);
      if (area.Contains(ImVec2(x, y))) return true;
    }
  return false;
}

// A point of the bare canvas, away from every window.
bool BareCanvasPoint(int& x, int& y) {
  int width = 0, height = 0;
  SDL_GetWindowSize(View().Renderer().getSDLWindow(), &width, &height);
  for (y = height - 12; y > 30; y -= 9)
    for (x = 12; x < width - 12; x += 9)
      if (!OnAWindow(static_cast<float>(x), static_cast<float>(y))) return true;
  return false;
}

void PushButton(Uint32 type, int x, int y) {
  SDL_Event e = LeftButtonEvent(type, x, y);
  SDL_PushEvent(&e);
}

// The pointer rests on the canvas at (fromX, fromY) for a few frames, then
// jumps to (x, y) and presses the left button there, all before the next
// frame; the release comes in the same frame (`sameFrame`) or two frames
// later.
void JumpAndClick(int fromX, int fromY, int x, int y, bool sameFrame) {
  SDL_Window* window = View().Renderer().getSDLWindow();
  SDL_RaiseWindow(window);
  SDL_SetWindowInputFocus(window);
  SDL_WarpMouseInWindow(window, fromX, fromY);
  Frames(3);
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  SDL_WarpMouseInWindow(window, x, y);
  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  motion.motion.windowID = SDL_GetWindowID(window);
  motion.motion.x = x;
  motion.motion.y = y;
  motion.motion.xrel = x - fromX;
  motion.motion.yrel = y - fromY;
  SDL_PushEvent(&motion);
  PushButton(SDL_MOUSEBUTTONDOWN, x, y);
  if (!sameFrame) Frames(2);
  PushButton(SDL_MOUSEBUTTONUP, x, y);
  Frames(3);
}

// The "+WL" tool current, adding head-specified wells, with its "Add Wells"
// window open.
AddWellTool_c* AddWellsToolWithItsWindow() {
  Toolkit_c* kit = View().InputToolkit();
  if (!kit->SelectByName("+WL")) return nullptr;
  auto* tool = dynamic_cast<AddWellTool_c*>(kit->CurrentTool());
  if (tool == nullptr) return nullptr;
  tool->mode = AddWellTool_c::kHeadWells;
  tool->optionsOpen = true;
  Frames(3);
  return tool;
}

int Middle(float low, float high) { return static_cast<int>((low + high) / 2.0f); }

// Where the item `label` of the window `windowName` lies: the pointer goes
// down the window's left side until ImGui reports the item hovered.
bool FindItem(const char* windowName, const char* label, int& x, int& y) {
  ImGuiWindow* window = ImGui::FindWindowByName(windowName);
  if (window == nullptr || !window->Active) return false;
  const ImGuiID id = window->GetID(label);
  const ImRect area = window->Rect();
  x = static_cast<int>(area.Min.x + window->WindowPadding.x + 6.0f);
  for (y = static_cast<int>(area.Min.y) + 2; y < area.Max.y; y += 3) {
    SDL_WarpMouseInWindow(View().Renderer().getSDLWindow(), x, y);
    Frames(1);
    if (ImGui::GetCurrentContext()->HoveredId == id) return true;
  }
  return false;
}

}  // namespace

TEST(ClickRouting, AClickAfterAJumpOntoAWindowStaysWithTheWindowAndOnTheCanvasPlacesAWell) {
  // Input Mode with its toolkit window and the menu bar shown; the console,
  // which would cover the whole of the small test window, hidden.
  if (!View().InInputMode()) View().EnterInputMode();
  const bool tools = View().InputToolsShown(), menu = View().MainMenuBarShown(), console = View().ConsoleShown();
  if (!tools) View().PerformKeyAction(KeyAction::input_tools);
  if (!menu) View().PerformKeyAction(KeyAction::menu_bar);
  if (console) View().PerformKeyAction(KeyAction::console);
  Frames(2);
  const int before = WellCount();
  for (bool sameFrame : {true, false}) {
    SCOPED_TRACE(sameFrame ? "release in the same frame" : "release two frames later");
    int canvasX = 0, canvasY = 0;

    // The "WL" button of the Input window: the tool changes, no well.
    ASSERT_NE(AddWellsToolWithItsWindow(), nullptr);
    ASSERT_TRUE(BareCanvasPoint(canvasX, canvasY));
    float rect[4];
    ASSERT_TRUE(View().InputToolkit()->ButtonRectangle("WL", rect));
    JumpAndClick(canvasX, canvasY, Middle(rect[0], rect[2]), Middle(rect[1], rect[3]), sameFrame);
    EXPECT_EQ(WellCount(), before) << "a click on the WL button placed a well";
    ASSERT_NE(View().InputToolkit()->CurrentTool(), nullptr);
    EXPECT_EQ(View().InputToolkit()->CurrentTool()->ShortName(), "WL");

    // The "Add Given-Strength Wells" radio button of the "Add Wells"
    // window: the mode changes, no well.
    AddWellTool_c* tool = AddWellsToolWithItsWindow();
    ASSERT_NE(tool, nullptr);
    int radioX = 0, radioY = 0;
    ASSERT_TRUE(FindItem("Add Wells", "Add Given-Strength Wells", radioX, radioY));
    ASSERT_TRUE(BareCanvasPoint(canvasX, canvasY));
    JumpAndClick(canvasX, canvasY, radioX, radioY, sameFrame);
    EXPECT_EQ(WellCount(), before) << "a click on a radio button of the Add Wells window placed a well";
    EXPECT_EQ(tool->mode, AddWellTool_c::kGivenWells);

    // The empty end of the menu bar: no well.
    ASSERT_EQ(View().InputToolkit()->CurrentTool(), tool);
    int width = 0, height = 0;
    SDL_GetWindowSize(View().Renderer().getSDLWindow(), &width, &height);
    JumpAndClick(canvasX, canvasY, width - 6, 4, sameFrame);
    EXPECT_EQ(WellCount(), before) << "a click on the menu bar placed a well";

    // A message box's OK button: the box closes, no well.
    ShowMessage("A notice.", "Information", false, false, true, nullptr);
    Frames(3);
    ASSERT_EQ(View().QueuedMessageCount(), 1);
    JumpAndClick(canvasX, canvasY, Middle(View().messageOkButton[0], View().messageOkButton[2]),
                 Middle(View().messageOkButton[1], View().messageOkButton[3]), sameFrame);
    EXPECT_EQ(View().QueuedMessageCount(), 0);
    EXPECT_EQ(WellCount(), before) << "a click on a message box placed a well";
  }

  // The same jump onto the bare canvas does reach the tool: a well, and its
  // property window; the test closes the window and drops the well with a
  // new model.
  ASSERT_NE(AddWellsToolWithItsWindow(), nullptr);
  int canvasX = 0, canvasY = 0;
  ASSERT_TRUE(BareCanvasPoint(canvasX, canvasY));
  JumpAndClick(canvasX + 20, canvasY - 20, canvasX, canvasY, true);
  EXPECT_EQ(WellCount(), before + 1);
  View().InputToolkit()->DeactivateCurrent();
  ASSERT_EQ(model_container->headWells.all.count, 1);
  Well_c* well = model_container->headWells.all.items[0];
  EXPECT_EQ(TopPropertyWindow(), well);
  // What the dialog's OK does.
  well->windowOpen = 0;
  well->EndEdit();
  well->PropagateChanged();
  Frames(2);
  EXPECT_EQ(PropertyWindowCount(), 0);
  View().RequestNewModel();
  Frames(3);
  EXPECT_EQ(WellCount(), 0);
  if (!tools) View().PerformKeyAction(KeyAction::input_tools);
  if (!menu) View().PerformKeyAction(KeyAction::menu_bar);
  if (console) View().PerformKeyAction(KeyAction::console);
  Frames(2);
}

