// The tool framework's place: the "Input" and "Result" toolkits of the
// view, each with its tools and its current tool.  A tool derives from
// Tool_c; the toolkit forwards the mouse to its current tool and answers
// the core's requests for a coordinate with the current tool's point.
//
// The tools themselves (the element tools, the Cross, Trace, Zoom and Edit
// tools) join their toolkit when they are constructed; until they exist a
// toolkit holds none and has no current tool.
#pragma once

#include <string>
#include <vector>

namespace aem {

class Tool_c {
 public:
  virtual ~Tool_c() = default;
  virtual const char* ShortName() const = 0;
  // Whether the tool holds a picked point, and that point.
  virtual bool HasCoordinate() const { return false; }
  virtual bool GetCoordinate(double& x, double& y);
  virtual void SetCoordinatePicked(bool) {}
  virtual void DrawOverlay() {}
  virtual void Activate() {}
  virtual void Deactivate() {}
  virtual void LeftPress(double, double) {}
  virtual void LeftRelease(double, double) {}
  virtual void RightPress(double, double) {}
  virtual void RightRelease(double, double) {}
  virtual void MouseMove(double, double, bool) {}
};

class Toolkit_c {
 public:
  explicit Toolkit_c(std::string name) : name_(std::move(name)) {}
  virtual ~Toolkit_c() = default;

  const std::string& Name() const { return name_; }
  void Add(Tool_c* tool) { tools_.push_back(tool); }
  Tool_c* CurrentTool() const { return current_; }
  void DeactivateCurrent();
  // The current tool's point for the core (single precision); without a
  // tool an "Error" box and (0, 0).
  void RequestCoordinate(float& x, float& y);
  bool HasCoordinate() const { return current_ != nullptr && current_->HasCoordinate(); }
  void ClearPickedPoint();
  void ResetPlacement() { placeWindow_ = true; }
  // The toolkit window and the current tool's options window.
  void ShowWindow(bool& open);
  void ShowOptionsWindow() {}

  void LeftPress(double x, double y);
  void RightPress(double x, double y);
  void LeftRelease(double x, double y);
  void RightRelease(double x, double y);
  void MouseMove(double x, double y, bool leftHeld);

 private:
  std::string name_;
  std::vector<Tool_c*> tools_;
  Tool_c* current_ = nullptr;
  bool placeWindow_ = true;
};

}  // namespace aem
