/*
 * Implements picking a point for the core, starting or repeating a trace from it, and zooming or
 * dragging the view. A pick goes through Checks, is stored, flagged and marked on the canvas, and
 * after that the console is given its trace command. The zoom tool bypasses the console and acts
 * on the view, with one accumulator common to all its instances. The tools reach the view and the
 * canvas through global pointers, which are tested for null before use.
 */
#include "gui/BasicTools.h"

#include <cmath>
#include <sstream>

#include <imgui.h>

#include "bridge/core_calls.h"
#include "bridge/core_entry.h"
#include "gui/DialogHelpers.h"
#include "gui/GraphicsWindow.h"
#include "gui/TavroView.h"

namespace aem {

namespace {

constexpr int kPickMarkPixels = 9;
// Slightly more than a third, so that three frames sum to 1.0002 and pass the threshold of 1 in
// AccumulateZoom; at 0.3333 a fourth frame would be needed.
constexpr float kZoomPerFrame = 0.3334f;

constexpr const char* kCrossSectionInput =
    "Please complete SECTION INPUT in the Command Console before using the Cross Tool.";
constexpr const char* kTraceSectionInput =
    "Please complete SECTION INPUT in the Command Console before using the Trace Tool.";

bool SectionMode() { return main_view != nullptr && main_view->Console().SectionMode(); }

}  // namespace

BlankTool_c::BlankTool_c(const char* shortName, Toolkit_c* toolkit) : Tool_c(shortName, "", toolkit) {
  SetTooltip("Placeholder Tool (under construction)");
}

// ---------------------------------------------------------------------------
// Cross and Trace

bool PointPickTool_c::Checks(const char* sectionInputText) {
  // Pending section input only refuses; a cursor that is off also switches the current tool off,
  // so this test comes first.
  if (main_view != nullptr && main_view->Console().SectionInputPending()) {
    ShowError(sectionInputText);
    return false;
  }
  if (!core_trace_flag()) {
    ShowError("The cursor has been turned off in the TRACE module. Please turn it back on before using this tool.");
    if (main_view != nullptr && main_view->CurrentToolkit() != nullptr) main_view->CurrentToolkit()->DeactivateCurrent();
    return false;
  }
  return true;
}

bool PointPickTool_c::Pick(float x, float y, const char* sectionInputText) {
  // Checked again at each pick, since console commands can change these states after the
  // activation. A refusal returns before the stored coordinates are overwritten.
  if (!Checks(sectionInputText)) return false;
  // Stored before the flag is set, because SetCoordinatePicked draws its mark at picked_.
  picked_ = {x, y};
  SetCoordinatePicked(true);
  return true;
}

bool PointPickTool_c::Deactivate() {
  // Only the flag is cleared; picked_ keeps its old value, so a caller has to ask HasCoordinate
  // before relying on GetCoordinate.
  SetCoordinatePicked(false);
  return true;
}

bool PointPickTool_c::SetCoordinatePicked(bool picked) {
  pointPicked_ = picked;
  // Forgetting a point draws nothing and leaves earlier permanent marks in place.
  if (!picked || graphics_window == nullptr) return true;
  // The permanent mark: it stays in its batch until the core or the View
  // menu empties that batch.
  GraphicsWindow& canvas = *graphics_window;
  // Read once, so that the batch begun and the batch ended are of the same kind.
  const bool section = SectionMode();
  if (section)
    canvas.BeginPathBatch(5);
  else
    canvas.BeginOverlayBatch(5);
  canvas.SetPenColor(23);
  DrawPlusMarker(picked_.real(), picked_.imag(), kPickMarkPixels);
  if (section) {
    canvas.BeginPathBatch(2);
    canvas.EndPathBatch();
  } else {
    canvas.BeginOverlayBatch(2);
    canvas.EndOverlayBatch();
  }
  return true;
}

void PointPickTool_c::DrawOverlay() {
  if (!pointPicked_ || graphics_window == nullptr) return;
  graphics_window->SetPenColor(12);
  // Same place and size as the permanent mark, so the two coincide while the point is held.
  DrawPlusMarker(picked_.real(), picked_.imag(), kPickMarkPixels);
}

CrossTool_c::CrossTool_c(Toolkit_c* toolkit) : PointPickTool_c("CR", "", toolkit) {
  SetTooltip("Enter coordinates\nRepeat command (right click)");
}

bool CrossTool_c::Activate() { return Checks(kCrossSectionInput); }
bool CrossTool_c::LeftPress(float x, float y) { return Pick(x, y, kCrossSectionInput); }

bool CrossTool_c::RightPress(float x, float y) {
  // The pick comes first, so that the repeated command finds the new point.
  LeftPress(x, y);
  if (main_view != nullptr) main_view->Console().RepeatTrace();
  return true;
}

TraceTool_c::TraceTool_c(Toolkit_c* toolkit) : PointPickTool_c("TR", "", toolkit) {
  SetTooltip("Trace a particle from an elevation");
}

std::string TraceTool_c::CommandLine(float elevation, bool sectionMode) {
  std::ostringstream line;
  line << "trace";
  // The stream's default format keeps six significant digits: 1234.567 is written as 1234.57.
  if (!sectionMode) line << ' ' << elevation;
  return line.str();
}

bool TraceTool_c::Activate() {
  if (!Checks(kTraceSectionInput)) return false;
  // Section mode sends no elevation, so there is nothing to ask for.
  if (!SectionMode()) optionsOpen = true;
  return true;
}

bool TraceTool_c::LeftPress(float x, float y) {
  if (!Pick(x, y, kTraceSectionInput)) return false;
  // The line is built at each click, so an elevation edited in the open window counts from the
  // next pick. While the core is running the console holds back a single line, and a further pick
  // replaces both it and the point.
  if (main_view != nullptr) main_view->Console().RunTraceCommand(CommandLine(elevation, SectionMode()));
  return true;
}

void TraceTool_c::ShowOptionsWindow() {
  if (main_view == nullptr) return;
  const CommandConsole& console = main_view->Console();
  // Tested in every frame without touching optionsOpen, so a window hidden by section mode comes
  // back when the mode ends.
  if (console.SectionInputPending() || console.SectionMode()) return;
  CenterNextWindow(placeOptionsWindow);
  if (ImGui::Begin("Trace Elevation", &optionsOpen,
                   ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoFocusOnAppearing)) {
    ImGui::SetNextItemWidth(1.5f * StandardFieldWidth());
    FocusOnAppear();
    ImGui::InputFloat("##", &elevation, 0.0f, 0.0f, "%.0f");
    ImGui::Separator();
    if (ImGui::Button("Close", ColumnItemSize(1, 0.0f))) optionsOpen = false;
    CloseOnEscape(optionsOpen);
  }
  // ImGui needs End after every Begin, even one that returned false.
  ImGui::End();
}

// ---------------------------------------------------------------------------
// Zoom

ZoomTool::ZoomTool(Toolkit_c* toolkit) : Tool_c("Z", "", toolkit) {
  SetTooltip(
      "Zoom and pan (mouse drag) map and model\n - Ctrl + =/- or two finger / mouse\n   wheel scrolling to zoom any "
      "time\n - Ctrl + left mouse drag to pan any time\n");
}

float& ZoomTool::Accumulator() {
  static float accumulator = 0.0f;  // shared by the Zoom tools of both toolkits
  return accumulator;
}

bool ZoomTool::Activate() {
  optionsOpen = true;
  // Drops the fraction left from an earlier hold, which would make the first step come too soon.
  Accumulator() = 0.0f;
  return true;
}

bool ZoomTool::LeftPress(float, float) {
  // Paired with the End in LeftRelease.
  if (main_view != nullptr) main_view->Renderer().Begin(sre::Cursor::SizeAll);
  return true;
}

bool ZoomTool::MouseMove(float x, float y, bool leftHeld) {
  if (leftHeld && main_view != nullptr) main_view->DragCamera(x, y);
  return true;
}

bool ZoomTool::LeftRelease(float, float) {
  if (main_view != nullptr) main_view->Renderer().End(sre::Cursor::SizeAll);
  return true;
}

int ZoomTool::AccumulateZoom(bool minusHeld, bool plusHeld) {
  float& a = Accumulator();
  if (minusHeld) a += kZoomPerFrame;
  if (plusHeld) a -= kZoomPerFrame;
  // Holding "-" gives 0.3334, 0.6668, then 1.0002, which returns 1: one step every third frame.
  // Both buttons held cancel out. A fraction below the threshold survives the release of the
  // button.
  if (std::fabs(a) <= 1.0f) return 0;
  const int steps = static_cast<int>(a);  // truncated towards zero
  // The remainder (0.0002 in that example) is dropped, so each step takes the same number of
  // frames.
  a = 0.0f;
  return steps;
}

void ZoomTool::ShowOptionsWindow() {
  CenterNextWindow(placeOptionsWindow);
  if (ImGui::Begin("Zoom", &optionsOpen, ImGuiWindowFlags_AlwaysAutoResize)) {
    const float side = EmHeight(1.9f);
    ImGui::Button("-", ImVec2(side, side));
    // IsItemActive refers to the item submitted last, so it must directly follow its own button.
    // It stays true while the button is held, unlike the click result.
    const bool minus = ImGui::IsItemActive();
    ImGui::SameLine();
    ImGui::Button("+", ImVec2(side, side));
    const bool plus = ImGui::IsItemActive();
    if (const int steps = AccumulateZoom(minus, plus); steps != 0 && main_view != nullptr) main_view->ZoomBySteps(steps);
    CloseOnEscape(optionsOpen);
  }
  ImGui::End();
}

}  // namespace aem
