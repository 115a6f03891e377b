// What every dialog of the front end shares: units (em and lines),
// placement and focus rules, centred text, the modal message and question
// popups, the tool button, and comparison of numbers by their printed form.
// They keep no state apart from the placement flags their callers pass in.
//
// One em is a quarter of the width of "EEEE" in the current font, one line
// the height of that text; sizes in pixels are rounded half away from zero.
#pragma once

#include <functional>
#include <string>

#include <imgui.h>

namespace aem {

// Units and layout (need a current Dear ImGui frame).
ImVec2 EmSize(float x, float y);
float EmWidth(float n);
float EmHeight(float n);
float StandardFieldWidth();
// Width of one of n items in a row of `width` pixels (0: the window's
// content width); height 0.
ImVec2 ColumnItemSize(int n, float width);
// The same rule for given sizes: (w - (n - 1) x spacing) / n.
float ColumnItemWidth(int n, float width, float spacing);
float ContentWidth();
float MenuBarHeight();

// Placement and focus.  A set flag forces the placement once and is
// cleared; a clear flag places only on the window's first use ever.
void PositionNextWindow(ImVec2 position, bool& flag, ImVec2 pivot);
void PlaceNextWindow(ImVec2 position, ImVec2 size, bool& flag, ImVec2 pivot);
void CenterNextWindow(bool& flag);
void FocusOnAppear();

// What an element's label can hold, as the core reads it back from a model
// file: at most 14 characters, none of them a bracket (which ends or starts
// a label), a parenthesis, "=" or "," (which the core's lines take as
// blanks between words).  A "_" stands for a blank.
inline constexpr int kLabelFieldMax = 14;
inline constexpr const char* kLabelFieldNote = "A label holds 14 characters, none of [ ] ( ) , =";
bool LabelCanHold(unsigned int character);
// The label field of a dialog: takes only what a label can hold, and says
// so while it has the keyboard or the pointer.
void LabelField(const char* name, std::string& label);
// The view's Escape flag closes the focused window: clears `open` and the
// flag; otherwise the flag stays set for the focused window.
void CloseOnEscape(bool& open);
bool IsModalPopupOpen();
void OpenPopupByName(const char* name);
// The normal hover delay before a tooltip shows (seconds; the Settings
// menu's "Show Tool Tips" sets 0.3 or 1000), and whether the pointer has
// rested on the last item for that long.
void SetHoverDelay(float seconds);
bool IsItemHoveredAfterDelay();

// Text.
void TextCentered(const std::string& text);
float TextCenteredCString(const char* text);
float TextCenteredNumbered(const char* label, int n);
inline void ToggleFlag(bool& flag) { flag = !flag; }
void TrimTrailingBlanks(std::string& text);

// Comparison by printed form: equal when both print the same.
bool SameValue5(double a, double b);   // "%.5le"
bool SameValue5f(float a, float b);    // "%.5le" of the floats as doubles
bool SamePoint5(double px, double py, double qx, double qy);
bool SameValue15(double a, double b);  // "%.15le"
bool SamePoint15(double px, double py, double qx, double qy);

// Widgets.
float EditCoordinates(double& x, double& y);
// A modal popup with the text: true once it closes (OK, or without OK as
// soon as `keepOpen` is false or null).
// `okButton`, when given, receives the screen rectangle of the OK button.
bool MessagePopup(const char* name, const char* text, bool showOk, const bool* keepOpen, float* okButton = nullptr);
// 0 Yes, 1 No, 2 not answered (or not open).
// `buttons`, when given, receives the screen rectangles (min x, min y,
// max x, max y) of the Yes and No buttons.
int YesNoPopup(const char* name, const char* text, float (*buttons)[4] = nullptr);
void ToolButton(const char* label, bool& selected, ImVec2 size);
// "Apply", "OK" and "Close" in one row, each a third of it: Apply and OK
// run `action`; OK then clears `open` when the action succeeded, Close
// always.
void ApplyOkClose(bool& open, const std::function<bool()>& action);
// Begins a dialog of the Utilities menu: at most `maxWidthEm` wide, sized
// to its contents, its top-left corner `leftEm` from the left just below
// the menu bar (forced once by `place`).  End it with ImGui::End whatever
// it returns.
bool BeginMenuBarDialog(const char* title, bool& open, float maxWidthEm, float leftEm, bool& place);

// Draws ten frames at once, so that a popup opened just before shows while
// the program computes.
void DrawFrames();

}  // namespace aem
