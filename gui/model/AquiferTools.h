// The tools of the "Input" toolkit that place and move aquifer
// inhomogeneities: "+AQ" puts a new one into the polygon under the cursor
// (or the selected one) in the current layer and opens its dialog; "AQ"
// drags one within its polygon.  Both select with the right button (the
// inhomogeneity under the cursor, else the polygon there).
//
// The presses answer whether the tool handled the event; the refusals are
// "Information" boxes (placement rules) or "Error" boxes (limits) and leave
// the model as it was.
#pragma once

#include "gui/Toolkit.h"
#include "gui/model/PlanarGeometry.h"

namespace aem {

class PolyAquifer_c;

class AddPolyAQTool_c : public ClickTool_c {
 public:
  explicit AddPolyAQTool_c(Toolkit_c* toolkit = nullptr);

  bool Press(WorldPoint p) override;
  bool Select(WorldPoint p) override;
};

class MovePolyAQTool_c : public DragTool_c {
 public:
  explicit MovePolyAQTool_c(Toolkit_c* toolkit = nullptr);
  bool Activate() override {
    dragging = 0;
    return true;
  }
  bool Press(WorldPoint p) override;
  bool Move(WorldPoint p) override;
  bool Release(WorldPoint p) override;
  bool Select(WorldPoint p) override;

  int dragging = 0;
  PolyAquifer_c* dragged = nullptr;
};

}  // namespace aem
