// The tools of the "Input" toolkit that place and move wells: "+WL" adds
// head-specified or given-strength wells in the current layer and opens
// each one's dialog, "WL" drags a well of the current layer.  Both select
// wells (else the polygon there) with the right button.  Multi-aquifer and
// transient wells come only from the core.
#pragma once

#include "gui/Toolkit.h"
#include "gui/model/PlanarGeometry.h"

namespace aem {

class Well_c;

// The defaults of new wells, kept until the program ends.
struct WellDefaults {
  float radius = 0.03f;
  float head = 10.0f;
  float strength = 1.0f;
};

class AddWellTool_c : public ClickTool_c {
 public:
  // What a left click adds.
  enum Mode { kHeadWells = 0, kGivenWells = 1 };

  explicit AddWellTool_c(Toolkit_c* toolkit = nullptr);
  // Opens the "Add Wells" window when the Settings menu asks for it.
  bool Activate() override;

  // Adds a well of the mode at the point; false when the limit refused it.
  bool Press(WorldPoint p) override;
  bool Select(WorldPoint p) override;
  // The "Add Wells" window, every frame while its options are open.
  void ShowOptionsWindow() override;

  int mode = kHeadWells;
};

class MoveWellTool_c : public DragTool_c {
 public:
  explicit MoveWellTool_c(Toolkit_c* toolkit = nullptr);
  bool Activate() override;
  bool Press(WorldPoint p) override;
  bool Move(WorldPoint p) override;
  bool Release(WorldPoint p) override;
  bool Select(WorldPoint p) override;

  int buttonDown = 0;
  int dragging = 0;
  Well_c* picked = nullptr;
};

}  // namespace aem
