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
WellDefaults& NewWellDefaults();

class AddWellTool_c : public Tool_c {
 public:
  // What a left click adds.
  enum Mode { kHeadWells = 0, kGivenWells = 1 };

  const char* ShortName() const override { return "+WL"; }
  static const char* CursorName() { return "addwl"; }
  static const char* Tooltip() { return "Create a new well\n - Right-click when active for dialog"; }
  void Activate() override;
  void LeftPress(double x, double y) override { Press({x, y}); }
  void RightPress(double x, double y) override { Select({x, y}); }

  // Adds a well of the mode at the point; false when the limit refused it.
  bool Press(WorldPoint p);
  bool Select(WorldPoint p);
  // The "Add Wells" window, every frame while the tool is current.
  void ShowOptions();

  int mode = kHeadWells;
  bool optionsOpen = false;
  bool optionsFirst = false;
  double tolerance = 0.0;
};

class MoveWellTool_c : public Tool_c {
 public:
  const char* ShortName() const override { return "WL"; }
  static const char* CursorName() { return "circle"; }
  static const char* Tooltip() { return "Move a well"; }
  void Activate() override;
  void LeftPress(double x, double y) override { Press({x, y}); }
  void MouseMove(double x, double y, bool) override { Move({x, y}); }
  void LeftRelease(double x, double y) override { Release({x, y}); }
  void RightPress(double x, double y) override { Select({x, y}); }

  bool Press(WorldPoint p);
  bool Move(WorldPoint p);
  bool Release(WorldPoint p);
  bool Select(WorldPoint p);

  int buttonDown = 0;
  int dragging = 0;
  Well_c* picked = nullptr;
  double tolerance = 0.0;
};

// Whether "+WL" opens its "Add Wells" window when it becomes current (the
// Settings menu's "Show '+WL' Tool Dialog").
extern bool show_plus_wl_tool_dialog;

}  // namespace aem
