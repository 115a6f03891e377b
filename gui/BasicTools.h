// The tools that neither create nor edit elements: the blank tool of the
// empty button places, the Cross tool "CR" that picks a point for the core,
// the Trace tool "TR" that starts a pathline at a picked point, and the
// Zoom tool "Z" that drags and zooms the view.
#pragma once

#include "gui/Toolkit.h"

namespace aem {

// A button place without a tool: it can be switched on like a tool and
// does nothing.  Its short name is "##" and a number (no visible label).
class BlankTool_c : public Tool_c {
 public:
  BlankTool_c(const char* shortName, Toolkit_c* toolkit);
  bool LeftPress(float, float) override { return true; }
  bool MouseMove(float, float, bool) override { return true; }
  bool LeftRelease(float, float) override { return true; }
};

// What the Cross and Trace tools share: a point picked with the left
// button, held for the core until it asks to forget it, shown as a plus
// in the overlay and marked for good in the overlay batch (the path batch
// in section mode).
class PointPickTool_c : public Tool_c {
 public:
  using Tool_c::Tool_c;
  bool Deactivate() override;
  bool MouseMove(float, float, bool) override { return true; }
  bool LeftRelease(float, float) override { return true; }
  void DrawOverlay() override;
  WorldPoint GetCoordinate() override { return picked_; }
  bool HasCoordinate() override { return pointPicked_; }
  bool SetCoordinatePicked(bool picked) override;

 protected:
  // The checks before an activation or a pick: no pending section input
  // (`sectionInputText` is the refusal), and the TRACE module's cursor on
  // (otherwise the tool is switched off).  False after a refusal.
  bool Checks(const char* sectionInputText);
  // Checks, then the point is held and marked.
  bool Pick(float x, float y, const char* sectionInputText);

 private:
  WorldPoint picked_;
  bool pointPicked_ = false;
};

class CrossTool_c : public PointPickTool_c {
 public:
  explicit CrossTool_c(Toolkit_c* toolkit);
  bool Activate() override;
  bool LeftPress(float x, float y) override;
  // Picks the point, then the console repeats its last TRACE command.
  bool RightPress(float x, float y) override;
};

class TraceTool_c : public PointPickTool_c {
 public:
  explicit TraceTool_c(Toolkit_c* toolkit);
  // Also opens the "Trace Elevation" window, unless in section mode.
  bool Activate() override;
  // Picks the point, then sends the TRACE command line.
  bool LeftPress(float x, float y) override;
  bool RightPress(float x, float y) override { return LeftPress(x, y); }
  void ShowOptionsWindow() override;

  // "trace", followed outside section mode by a blank and the elevation as
  // a stream writes a float (12.5, 1e+06).
  static std::string CommandLine(float elevation, bool sectionMode);

  float elevation = 0.0f;
};

class ZoomTool : public Tool_c {
 public:
  explicit ZoomTool(Toolkit_c* toolkit);
  // Opens the "Zoom" window and starts the accumulator afresh.
  bool Activate() override;
  bool LeftPress(float x, float y) override;
  // With the left button held the view is dragged, so that the world point
  // under the pointer stays under it.
  bool MouseMove(float x, float y, bool leftHeld) override;
  bool LeftRelease(float x, float y) override;
  void ShowOptionsWindow() override;

  // One frame of the "-" and "+" buttons: "-" held adds 0.3334 to the
  // accumulator, "+" held takes 0.3334 off; once its magnitude exceeds 1
  // its whole part is returned as zoom steps (positive: out) and it starts
  // again from 0.  Otherwise 0.
  static int AccumulateZoom(bool minusHeld, bool plusHeld);
  static float& Accumulator();
};

}  // namespace aem
