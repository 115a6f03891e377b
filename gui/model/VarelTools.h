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

class AddMLTool_c : public Tool_c {
 public:
  const char* ShortName() const override { return "+VA"; }
  static const char* CursorName() { return "addml"; }
  void Activate() override { optionsOpen = true; }
  void LeftPress(double x, double y) override { Press({x, y}); }
  void RightPress(double x, double y) override { Select({x, y}); }

  // Adds a varel of the tool's kind at the point; false when refused.
  bool Press(WorldPoint p);
  bool Select(WorldPoint p);
  // The "Add Varels" window, every frame while the tool is current.
  void ShowOptions();

  // What a left click adds: a TypeCode of the three kinds.
  int kind = kTypeResistanceVA;
  bool optionsOpen = false;
  bool optionsFirst = false;
  double tolerance = 0.0;
};

class MoveMLTool_c : public Tool_c {
 public:
  const char* ShortName() const override { return "VA"; }
  static const char* CursorName() { return "circle"; }
  void Activate() override { buttonDown = picked = 0; }
  void LeftPress(double x, double y) override { Press({x, y}); }
  void MouseMove(double x, double y, bool) override { Move({x, y}); }
  void LeftRelease(double x, double y) override { Release({x, y}); }
  void RightPress(double x, double y) override { Select({x, y}); }

  bool Press(WorldPoint p);
  bool Move(WorldPoint p);
  bool Release(WorldPoint p);
  bool Select(WorldPoint p);

  int buttonDown = 0;
  int picked = 0;
  ML_c* varel = nullptr;
  WorldPoint pickedAt{0.0, 0.0};
  double tolerance = 0.0;
};

}  // namespace aem
