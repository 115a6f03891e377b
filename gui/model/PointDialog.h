// The property dialog of a point element (wells, varels): a modal popup
// that edits the element's point in place, its label and a few numbers.
//
// When the element's window has just opened, the element goes under edit
// and its point, label and numbers are copied into the dialog's buffers
// (the numbers in single precision).  "OK" takes the element off the edit
// list, gives it back the point it had at the opening and moves it to the
// edited one (so that a real move counts as one), sets the label and each
// number that prints differently with "%.5le", announces the change and
// closes the window.  There is no Cancel.  What the element had at the
// opening is noted with the model: an edit the core refuses gives the
// element back those values (ArrayContainer_c::NotePreviousValues).
#pragma once

#include <functional>
#include <string>

namespace aem {

class Point_c;

// One number of the dialog: its label and the element's value.
struct DialogField {
  const char* label;
  double* value;
};

// A dialog's buffers: the point at opening, the label and the numbers
// edited, and the label and numbers the element had at the opening.
struct PointDialogBuffers {
  static constexpr int kFields = 3;
  double x = 0.0, y = 0.0;
  std::string label;
  float values[kFields] = {};
  std::string labelBefore;
  double before[kFields] = {};
};

// The opening: the element goes under edit and its values into `d`.
void OpenPointDialog(Point_c& element, PointDialogBuffers& d, const DialogField* fields, int n);
// "OK": the element (whose point the dialog edited in place) takes the
// buffers' values; what it had at the opening is noted with the model.
void ApplyPointDialog(Point_c& element, PointDialogBuffers& d, const DialogField* fields, int n);

// Draws the dialog titled `title` for `element` (every frame while it is
// on top of the view's stack of property windows): `heading` draws the
// lines above the coordinates, then the label and the `n` fields (at most
// kFields); `place` is the dialog's first-time placement flag.
void ShowPointDialog(Point_c& element, PointDialogBuffers& d, const std::string& title, bool& place,
                     const DialogField* fields, int n, const std::function<void()>& heading);

}  // namespace aem
