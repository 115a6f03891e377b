// The edit tool "E" of the "Input" toolkit: one left click opens the
// property windows of the objects the user means.  Selected objects come
// first (the first hit ends the search); then everything of the current
// layer under the pointer is opened; when nothing at all is there, the
// well-area elements of a given well under the pointer are shown under
// edit while the button is held.
#pragma once

#include <vector>

#include "gui/ElementModel.h"
#include "gui/Toolkit.h"

namespace aem {

class EditTool_c : public Tool_c {
 public:
  // The tool picks within this many pixels.
  static constexpr double kPickPixels = 8.0;

  explicit EditTool_c(Toolkit_c* toolkit);

  bool LeftPress(float x, float y) override;
  bool MouseMove(float, float, bool) override { return true; }
  // Every held object is taken out of edit, in the order held.
  bool LeftRelease(float x, float y) override;

  // The search of a press at (x, y) with tolerance t in `model`, for the
  // current layer and top flag.  Always true.
  bool Press(EditModel& model, double x, double y, double t, int layer, int topFlag);
  void Release(EditModel& model);
  const std::vector<EditTarget*>& Held() const { return held_; }

 private:
  std::vector<EditTarget*> held_;
};

}  // namespace aem
