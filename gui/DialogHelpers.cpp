/*
 * Sizes, places and draws the common pieces of the dialogs with Dear ImGui: window placement,
 * centred text, coordinate and label fields, message and question boxes, and button rows. Lengths
 * are given in multiples of the current font's letter size and rounded to whole pixels, so layouts
 * follow the display scale. The placement helpers act on the next window and must run before its
 * Begin. What a user does comes back through references and return values. The view behind
 * main_view supplies the menu bar's state, the Escape key and the frames, and may be null.
 */
#include "gui/DialogHelpers.h"

#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <imgui_internal.h>

#include "gui/TavroView.h"

namespace aem {

namespace {

float Round(float v) { return std::round(v); }  // std::round rounds halves away from zero

// Width of one letter, averaged over four; it depends on the font in force, so it needs a current
// ImGui frame.
float Em() { return ImGui::CalcTextSize("EEEE").x / 4.0f; }
float Line() { return ImGui::CalcTextSize("EEEE").y; }

float g_hoverDelay = 0.3f;

bool SamePrinted(const char* format, double a, double b, std::size_t size) {
  char sa[64], sb[64];
  std::snprintf(sa, size, format, a);
  std::snprintf(sb, size, format, b);
  return std::strcmp(sa, sb) == 0;
}

}  // namespace

ImVec2 EmSize(float x, float y) { return ImVec2(Round(Em() * x), Round(Line() * y)); }
float EmWidth(float n) { return Round(Em() * n); }
float EmHeight(float n) { return Round(Line() * n); }
float StandardFieldWidth() { return EmWidth(13.2f); }

// n items have n - 1 gaps between them: three in a width of 320 with spacing 10 get (320 - 20) / 3
// = 100 each. A count below 1 is taken as 1, which also avoids dividing by zero.
float ColumnItemWidth(int n, float width, float spacing) {
  if (n < 1) n = 1;
  return (width - (n - 1) * spacing) / n;
}

// A width of 0 stands for the window's content width; the height of 0 lets ImGui choose a button's
// normal height.
ImVec2 ColumnItemSize(int n, float width) {
  if (width == 0.0f) width = ContentWidth();
  return ImVec2(ColumnItemWidth(n, width, ImGui::GetStyle().ItemSpacing.x), 0.0f);
}

float ContentWidth() { return ImGui::GetWindowWidth() - 2.0f * ImGui::GetStyle().WindowPadding.x; }

float MenuBarHeight() {
  if (main_view == nullptr || !main_view->MainMenuBarShown()) return 0.0f;
  return ImGui::GetTextLineHeight() + 2.0f * ImGui::GetStyle().FramePadding.y;
}

// A set flag forces the position for one frame and is then cleared, so that the user can move the
// window afterwards. With the flag clear, the position counts only for a window ImGui has no place
// for yet.
void PositionNextWindow(ImVec2 position, bool& flag, ImVec2 pivot) {
  ImGui::SetNextWindowPos(position, flag ? ImGuiCond_Always : ImGuiCond_FirstUseEver, pivot);
  flag = false;
}

void PlaceNextWindow(ImVec2 position, ImVec2 size, bool& flag, ImVec2 pivot) {
  const ImGuiCond cond = flag ? ImGuiCond_Always : ImGuiCond_FirstUseEver;
  ImGui::SetNextWindowPos(position, cond, pivot);
  ImGui::SetNextWindowSize(size, cond);
  flag = false;
}

void CenterNextWindow(bool& flag) {
  PositionNextWindow(ImGui::GetMainViewport()->GetCenter(), flag, ImVec2(0.5f, 0.5f));
}

// The focus goes to the item drawn next, so call this just before that item. An item already in
// use keeps the keyboard.
void FocusOnAppear() {
  if (ImGui::IsWindowAppearing() && !ImGui::IsAnyItemActive()) ImGui::SetKeyboardFocusHere();
}

bool LabelCanHold(unsigned int character) {
  switch (character) {
    case '[':
    case ']':
    case '(':
    case ')':
    case ',':
    case '=':
    case '\t': return false;
    default: return character >= ' ';
  }
}

// The field edits a fixed buffer that is copied back at each call, so a label longer than
// kLabelFieldMax is cut as soon as it is drawn. The filter returns 1 to drop a typed character;
// text already in the label does not pass through it.
void LabelField(const char* name, std::string& label) {
  char text[kLabelFieldMax + 1] = {};
  std::snprintf(text, sizeof text, "%s", label.c_str());
  const auto filter = [](ImGuiInputTextCallbackData* data) { return LabelCanHold(data->EventChar) ? 0 : 1; };
  ImGui::InputText(name, text, sizeof text, ImGuiInputTextFlags_CallbackCharFilter, filter);
  // Said beside the pointer, so that the fields below stay where they are.
  if (ImGui::IsItemActive() || ImGui::IsItemHovered()) ImGui::SetTooltip("%s", kLabelFieldNote);
  label = text;
}

void CloseOnEscape(bool& open) {
  if (main_view == nullptr || !main_view->EscapePressed()) return;
  // Tested before the key is cleared, so a window without the focus leaves the key for the one
  // that has it, and one press closes one dialog.
  if (!ImGui::IsWindowFocused(ImGuiFocusedFlags_RootAndChildWindows)) return;
  open = false;
  main_view->ClearEscape();
}

bool IsModalPopupOpen() { return ImGui::GetCurrentContext() != nullptr && ImGui::GetTopMostPopupModal() != nullptr; }

void OpenPopupByName(const char* name) { ImGui::OpenPopup(name); }

void SetHoverDelay(float seconds) { g_hoverDelay = seconds; }

bool IsItemHoveredAfterDelay() {
  return ImGui::IsItemHovered() && ImGui::GetCurrentContext()->HoveredIdTimer >= g_hoverDelay;
}

void TextCentered(const std::string& text) { TextCenteredCString(text.c_str()); }

float TextCenteredCString(const char* text) {
  const float width = ImGui::CalcTextSize(text).x;
  ImGui::SetCursorPosX((ImGui::GetWindowWidth() - width) / 2.0f);
  ImGui::TextUnformatted(text);
  return width;
}

float TextCenteredNumbered(const char* label, int n) {
  return TextCenteredCString((std::string(label) + std::to_string(n)).c_str());
}

void TrimTrailingBlanks(std::string& text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
}

// The size 14 just holds the longest form, such as "-1.23456e-100" with its closing zero; the
// fifteen-digit form needs 24 in the same way.
bool SameValue5(double a, double b) { return SamePrinted("%.5le", a, b, 14); }
bool SameValue5f(float a, float b) { return SamePrinted("%.5le", a, b, 14); }
bool SamePoint5(double px, double py, double qx, double qy) { return SameValue5(px, qx) && SameValue5(py, qy); }
bool SameValue15(double a, double b) { return SamePrinted("%.15le", a, b, 24); }
bool SamePoint15(double px, double py, double qx, double qy) { return SameValue15(px, qx) && SameValue15(py, qy); }

float EditCoordinates(double& x, double& y) {
  TextCenteredCString("Coordinates");
  const float field = EmWidth(24.0f);
  // ImGui draws the label to the right of the field, so the row is centred by field, gap and label
  // together.
  const float labelled = field + ImGui::GetStyle().ItemInnerSpacing.x + ImGui::CalcTextSize("x").x;
  const float indent = (ImGui::GetWindowWidth() - labelled) / 2.0f;
  double* values[2] = {&x, &y};
  const char* labels[2] = {"x", "y"};
  for (int i = 0; i < 2; ++i) {
    // In a window narrower than the row the indent would fall left of the normal start; the cursor
    // then stays where it is.
    if (indent > ImGui::GetCursorPosX()) ImGui::SetCursorPosX(indent);
    ImGui::SetNextItemWidth(field);
    // The number as a user types it: fifteen significant digits at most,
    // without trailing zeros (a clicked point is as many digits as its
    // single needs).
    ImGui::InputDouble(labels[i], values[i], 0.0, 0.0, "%.15g");
  }
  return labelled;
}

// Returns true just in the frame that closes the box, and false while it stays open or was never
// opened. Without an OK button the box lasts as long as `*keepOpen` is true; a null `keepOpen`
// closes it in the first frame it is drawn.
bool MessagePopup(const char* name, const char* text, bool showOk, const bool* keepOpen, float* okButton) {
  ImGui::SetNextWindowPos(ImGui::GetMainViewport()->GetCenter(), ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
  if (!ImGui::BeginPopupModal(name, nullptr, ImGuiWindowFlags_AlwaysAutoResize)) return false;
  const float square = ImGui::GetFrameHeight();
  if (!showOk) ImGui::Dummy(ImVec2(square, square));
  ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + EmWidth(54.0f));
  ImGui::TextUnformatted(text);
  ImGui::PopTextWrapPos();
  bool closed = false;
  if (showOk) {
    if (ImGui::Button("OK", ImVec2(EmWidth(17.0f), 0.0f))) closed = true;
    if (okButton != nullptr) {
      // ImGui reports the rectangle of the last item, so it must be read before another is drawn.
      // The order is left, top, right, bottom.
      const ImVec2 a = ImGui::GetItemRectMin(), b = ImGui::GetItemRectMax();
      okButton[0] = a.x, okButton[1] = a.y, okButton[2] = b.x, okButton[3] = b.y;
    }
  } else {
    ImGui::Dummy(ImVec2(square, square));
    if (keepOpen == nullptr || !*keepOpen) closed = true;
  }
  if (closed) ImGui::CloseCurrentPopup();
  if (!closed) ImGui::SetWindowFocus();
  ImGui::EndPopup();
  return closed;
}

// Returns 0 for Yes, 1 for No and 2 while there is no answer, also when the box is not open.
// `buttons`, if given, needs two rows, Yes first.
int YesNoPopup(const char* name, const char* text, float (*buttons)[4]) {
  ImGui::SetNextWindowPos(ImGui::GetMainViewport()->GetCenter(), ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
  if (!ImGui::BeginPopupModal(name, nullptr, ImGuiWindowFlags_AlwaysAutoResize)) return 2;
  ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + EmWidth(54.0f));
  ImGui::TextUnformatted(text);
  ImGui::PopTextWrapPos();
  int answer = 2;
  auto keep = [buttons](int i) {
    if (buttons == nullptr) return;
    const ImVec2 a = ImGui::GetItemRectMin(), b = ImGui::GetItemRectMax();
    buttons[i][0] = a.x, buttons[i][1] = a.y, buttons[i][2] = b.x, buttons[i][3] = b.y;
  };
  if (ImGui::Button("Yes", ImVec2(EmWidth(8.58f), 0.0f))) answer = 0;
  keep(0);
  ImGui::SameLine();
  if (ImGui::Button("No", ImVec2(EmWidth(8.56f), 0.0f))) answer = 1;
  keep(1);
  if (answer != 2) ImGui::CloseCurrentPopup();
  ImGui::EndPopup();
  return answer;
}

void ToolButton(const char* label, bool& selected, ImVec2 size) {
  ImGui::PushStyleVar(ImGuiStyleVar_FrameRounding, 0.0f);
  ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, Round(0.15f * Em()));
  const float h = size.y != 0.0f ? size.y : ImGui::GetFrameHeight();
  // The border is a tenth of the button's height on each side: a height of 20 gives d = 2 and an
  // outer height of 24.
  const int d = static_cast<int>(Round(0.1f * h));
  const float W = Round(size.x) + 2.0f * d, H = Round(h) + 2.0f * d;
  const ImVec2 p = ImGui::GetCursorScreenPos();
  const ImGuiStyle& style = ImGui::GetStyle();
  const ImU32 border = ImGui::GetColorU32(selected ? style.Colors[ImGuiCol_ButtonActive] : style.Colors[ImGuiCol_Button]);
  ImDrawList* list = ImGui::GetWindowDrawList();
  list->AddRectFilled(p, ImVec2(p.x + W, p.y + d), border);
  list->AddRectFilled(ImVec2(p.x, p.y + H - d), ImVec2(p.x + W, p.y + H), border);
  list->AddRectFilled(p, ImVec2(p.x + d, p.y + H), border);
  list->AddRectFilled(ImVec2(p.x + W - d, p.y), ImVec2(p.x + W, p.y + H), border);
  // The click below can flip `selected`, so the number of pushed colours is kept here for a
  // matching pop.
  int pushed = 0;
  if (selected) {
    ImVec4 face = style.Colors[ImGuiCol_Button];
    face.w -= 0.4f;
    ImGui::PushStyleColor(ImGuiCol_Button, face);
    ++pushed;
  }
  ImGui::SetCursorScreenPos(ImVec2(p.x + d, p.y + d));
  if (ImGui::Button(label, ImVec2(size.x, h))) selected = !selected;
  ImGui::PopStyleColor(pushed);
  ImGui::PopStyleVar(2);
  // Going back to the corner and laying a blank item over the whole frame makes the layout count
  // the border too. That blank is then the last item for hover tests and SameLine.
  ImGui::SetCursorScreenPos(p);
  ImGui::Dummy(ImVec2(W, H));
}

// Apply ignores the action's result; OK closes the dialog only if the action returns true, so
// refused input stays on screen. Close does not run the action.
void ApplyOkClose(bool& open, const std::function<bool()>& action) {
  const ImVec2 size = ColumnItemSize(3, 0.0f);
  if (ImGui::Button("Apply", size)) action();
  ImGui::SameLine();
  if (ImGui::Button("OK", size) && action()) open = false;
  ImGui::SameLine();
  if (ImGui::Button("Close", size)) open = false;
}

// The height is unbounded and the width capped, with the window fitting its contents between. As
// with ImGui's own Begin, the caller must call End whatever this returns.
bool BeginMenuBarDialog(const char* title, bool& open, float maxWidthEm, float leftEm, bool& place) {
  ImGui::SetNextWindowSizeConstraints(ImVec2(0.0f, 0.0f), ImVec2(EmWidth(maxWidthEm), FLT_MAX));
  PositionNextWindow(ImVec2(EmWidth(leftEm), MenuBarHeight()), place, ImVec2(0.0f, 0.0f));
  return ImGui::Begin(title, &open, ImGuiWindowFlags_AlwaysAutoResize);
}

void DrawFrames() {
  if (main_view == nullptr) return;
  for (int i = 0; i < 10; ++i) main_view->Renderer().drawFrame();
}

}  // namespace aem
