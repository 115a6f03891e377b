// The stack of open property windows, which the view's frame shows.
//
// An element opens its property dialog by putting itself on the stack; the
// view's frame shows the dialog of the top object only, and drops the
// object from the stack in the frame in which its dialog has closed (its
// `windowOpen` byte is 0).  A dialog opened from another hides the first
// until it closes.  The stack holds plain pointers: an element that is
// destroyed while its dialog is open leaves the stack in its destructor.
#pragma once

#include <vector>

namespace aem {

class AEMObject_c;

// Sets the element's `windowOpen` and `justOpened` and pushes it.
void PushPropertyWindow(AEMObject_c* element);
// Pushes without touching the flags (the caller has set them).
void PushOpenedPropertyWindow(AEMObject_c* object);
// Once per frame: the top object's dialog; the top is popped when its
// window is no longer open.
void DrawTopPropertyWindow();
// Takes every entry of the object off the stack (its destructor).
void ForgetPropertyWindow(const AEMObject_c* object);
// The number of entries and the top one (null when empty).
int PropertyWindowCount();
AEMObject_c* TopPropertyWindow();
// Asks the eight element dialogs to centre themselves again.
void ResetElementDialogPlacement();

// First-use flags of the element dialogs: a set flag centres that dialog
// the next time it shows (CenterNextWindow clears it).
struct ElementDialogPlacement {
  bool aquiferSettings = false;
  bool aquiferInhomogeneity = false;
  bool polygon = false;
  bool well = false;
  bool wellSecond = false;
  bool stringData = false;
  bool stringDataSecond = false;
  bool string = false;
};
ElementDialogPlacement& DialogPlacement();

}  // namespace aem
