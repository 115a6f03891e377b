// The tools of the "Input" toolkit that place and move varels: "+VA" adds a
// resistance, given-strength or leakage varel inside the polygon under the
// cursor (or the selected one) in the current layer and position, and
// opens its dialog; "VA" drags a varel of the current layer within its
// polygon.  Both select with the right button (the varel under the cursor,
// else the polygon there).
//
// The presses answer whether the tool handled the event; every refusal is
// an "Error" box and leaves the model, its counts and the varel total as
// they were.
#pragma once

#include "gui/Toolkit.h"
#include "gui/model/Element.h"
#include "gui/model/PlanarGeometry.h"

namespace aem {

class ML_c;

class AddMLTool_c : public ClickTool_c {
 public:
  explicit AddMLTool_c(Toolkit_c* toolkit = nullptr);
  // Activating the tool opens the "Add Varels" window.
  bool Activate() override {
    optionsOpen = true;
    return true;
  }
  // The "Add Varels" window, every frame while its options are open.
  void ShowOptionsWindow() override;

  // Adds a varel of the tool's kind at the point; false when refused.
  bool Press(WorldPoint p) override;
  bool Select(WorldPoint p) override;

  // What a left click adds: a TypeCode of the three kinds.
  int kind = kTypeResistanceVA;
};

class MoveMLTool_c : public DragTool_c {
 public:
  explicit MoveMLTool_c(Toolkit_c* toolkit = nullptr);
  // Any half-finished drag is forgotten.
  bool Activate() override {
    buttonDown = picked = 0;
    return true;
  }
  bool Press(WorldPoint p) override;
  bool Move(WorldPoint p) override;
  bool Release(WorldPoint p) override;
  bool Select(WorldPoint p) override;

  int buttonDown = 0;
  int picked = 0;
  ML_c* varel = nullptr;
  WorldPoint pickedAt{0.0, 0.0};
};

}  // namespace aem
