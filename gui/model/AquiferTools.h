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

class AddPolyAQTool_c : public Tool_c {
 public:
  const char* ShortName() const override { return "+AQ"; }
  static const char* CursorName() { return "addaq"; }
  static const char* Tooltip() { return "Create a new Polygon-Aquifer (Inhomogeneity) element"; }
  void LeftPress(double x, double y) override { Press({x, y}); }
  void RightPress(double x, double y) override { Select({x, y}); }

  bool Press(WorldPoint p);
  bool Select(WorldPoint p);

  double tolerance = 0.0;
};

class MovePolyAQTool_c : public Tool_c {
 public:
  const char* ShortName() const override { return "AQ"; }
  static const char* CursorName() { return "circle"; }
  static const char* Tooltip() { return "Move a Polygon-Aquifer (Inhomogeneity) element"; }
  void Activate() override { dragging = 0; }
  void LeftPress(double x, double y) override { Press({x, y}); }
  void MouseMove(double x, double y, bool) override { Move({x, y}); }
  void LeftRelease(double x, double y) override { Release({x, y}); }
  void RightPress(double x, double y) override { Select({x, y}); }

  bool Press(WorldPoint p);
  bool Move(WorldPoint p);
  bool Release(WorldPoint p);
  bool Select(WorldPoint p);

  double tolerance = 0.0;
  int dragging = 0;
  PolyAquifer_c* dragged = nullptr;
};

}  // namespace aem
