// Tools and toolkits: the interactive modes of the canvas.
//
// A tool receives the mouse events of the model view in world coordinates,
// may draw an overlay on the canvas every frame, may show an options
// window, and may answer the core's requests for a coordinate.  Tools are
// grouped in the two toolkits "Input" and "Result", each shown as a small
// window of tool buttons, two a row.  Only the current tool of the view's
// current toolkit receives events.
//
// A tool joins its toolkit when it is constructed, so the order of
// construction is the order of the buttons.  Tools and toolkits live until
// the program ends; the toolkit does not own its tools.
#pragma once

#include <array>
#include <complex>
#include <string>
#include <vector>

namespace aem {

// A point of the model's plane (world units), x + iy.
using WorldPoint = std::complex<double>;

class Toolkit_c;

class Tool_c {
 public:
  // Longest short name; a longer one is cut.
  static constexpr std::size_t kMaxNameLength = 64;

  // `shortName` is shown on the tool's button and is the button's identity
  // (a name that begins with "##" shows no text).  The cursor name is not
  // kept.  The tool is appended to `toolkit`'s tools.
  Tool_c(const char* shortName, const char* cursorName, Toolkit_c* toolkit);
  virtual ~Tool_c() = default;
  Tool_c(const Tool_c&) = delete;
  Tool_c& operator=(const Tool_c&) = delete;

  // True: the tool becomes current when its button is switched on.
  virtual bool Activate() { return true; }
  // Called when the tool stops being current (the result is not used).
  virtual bool Deactivate() { return true; }
  // Mouse events at world point (x, y); the results reach the view, which
  // does not use them.
  virtual bool LeftPress(float x, float y) = 0;
  virtual bool MouseMove(float x, float y, bool leftHeld) = 0;
  virtual bool LeftRelease(float x, float y) = 0;
  virtual bool RightPress(float, float) { return true; }
  virtual bool RightRelease(float, float) { return true; }
  // Drawn on the canvas every frame at the overlay's pen level.
  virtual void DrawOverlay() {}
  // Drawn every frame while `optionsOpen` is set.
  virtual void ShowOptionsWindow() {}
  // The point for the core.  The base shows an "Error" box naming the Cross
  // tool and gives (0, 0).
  virtual WorldPoint GetCoordinate();
  virtual bool HasCoordinate() { return false; }
  virtual bool SetCoordinatePicked(bool) { return false; }

  const std::string& ShortName() const { return shortName_; }
  const std::string& Tooltip() const { return tooltip_; }
  void SetTooltip(std::string text) { tooltip_ = std::move(text); }

  // World units within which the tool picks; a tool sets it from
  // PixelsToWorld when it handles a press.
  double pickTolerance = 0.0;
  // The options window shows while set; its close box, its "Close" button
  // and Escape clear it.
  bool optionsOpen = false;
  // Centres the options window on its next frame (then cleared).
  bool placeOptionsWindow = false;

 private:
  std::string shortName_;
  std::string tooltip_ = "MISSING TOOLTIP";
};

// A tool that acts where it is clicked: a left press goes at the clicked
// point (ClickedPoint) to Press, a right press at the window's point to
// Select.
class ClickTool_c : public Tool_c {
 public:
  using Tool_c::Tool_c;
  bool LeftPress(float x, float y) override;
  bool MouseMove(float, float, bool) override { return true; }
  bool LeftRelease(float, float) override { return true; }
  bool RightPress(float x, float y) override { return Select({x, y}); }

  virtual bool Press(WorldPoint p) = 0;
  virtual bool Select(WorldPoint p) = 0;
};

// A click tool that drags what it picks: the moves and the release go at
// the clicked point to Move and Release.
class DragTool_c : public ClickTool_c {
 public:
  using ClickTool_c::ClickTool_c;
  bool MouseMove(float x, float y, bool leftHeld) override;
  bool LeftRelease(float x, float y) override;

  virtual bool Move(WorldPoint p) = 0;
  virtual bool Release(WorldPoint p) = 0;
};

class Toolkit_c {
 public:
  static constexpr std::size_t kMaxNameLength = 64;

  // "Input" or "Result": the window's title, by which the view tells its
  // mode.
  explicit Toolkit_c(const char* name);
  virtual ~Toolkit_c() = default;
  Toolkit_c(const Toolkit_c&) = delete;
  Toolkit_c& operator=(const Toolkit_c&) = delete;

  const std::string& Name() const { return name_; }
  void AddTool(Tool_c* tool) { tools_.push_back(tool); }
  const std::vector<Tool_c*>& Tools() const { return tools_; }
  Tool_c* CurrentTool() const { return current_; }

  // The toolkit window for this frame; `open` is the view's flag (the close
  // box clears it).
  void ShowWindow(bool& open);
  // Where the window drew the button of the tool named `name` in its last
  // frame (min x, min y, max x, max y, pixels from the top left); false
  // when it drew none.
  bool ButtonRectangle(const std::string& name, float rect[4]) const;
  // The current tool's options window while its options flag is set.
  void ShowOptionsWindow();
  void DrawOverlay();

  // Events for the current tool; false without one.
  bool LeftPress(float x, float y);
  bool MouseMove(float x, float y, bool leftHeld);
  bool LeftRelease(float x, float y);
  bool RightPress(float x, float y);
  bool RightRelease(float x, float y);

  // The core's requests: whether the current tool holds a point, forget
  // it, and the point itself (an "Error" box and (0, 0) without a tool).
  bool HasCoordinate();
  bool ClearPickedPoint();
  WorldPoint RequestCoordinate();

  void DeactivateCurrent();
  // The tool whose short name is `name` (the last of several) becomes
  // current if its Activate agrees; false when there is none (nothing
  // changes then).
  bool SelectByName(const std::string& name);
  // The window and every options window are placed again on their next
  // frame (a new display scale).
  void ResetPlacement();

  // What the window does when a tool's button turns to `pressed`: switched
  // on, the current tool is deactivated and `tool` becomes current if its
  // Activate agrees; switched off, the current tool is deactivated.
  void SetButton(Tool_c* tool, bool pressed);
  // Escape: deactivates the current tool and returns true; false (nothing
  // done) without one.
  bool EscapeDeactivates();
  // A right click while a tool is current opens its options window.
  void RightClicked();

 private:
  std::string name_;
  std::vector<Tool_c*> tools_;
  Tool_c* current_ = nullptr;
  bool placeWindow_ = false;
  std::vector<std::array<float, 4>> buttonRects_;  // one per tool, empty before the window is drawn
};

}  // namespace aem
