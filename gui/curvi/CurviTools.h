// The four tools of the "Input" toolkit that build and edit the
// curvilinear model on the canvas:
//
//   "+S"  NewCurviTool_c   draws elements by three clicks (start, control
//                          point, end) and chains them into strings;
//   "S"   MoveCurviTool_c  drags the nodes and the handles of elements,
//                          cutting and joining strings on the way;
//   "+SD" AddCUTool_c      puts string data points (SDs) on elements;
//   "SD"  MoveCUTool_c     slides an SD along its element.
//
// Each tool picks within 10 pixels (PixelsToWorld(10)), taken afresh at each
// press.  The mouse events arrive in world coordinates; Press, Move and
// Release hold what each event does, so that they can be driven without a
// window.  While a tool of these is current, complete elements draw their
// handles.
//
// The tools hold plain pointers to elements and SDs; an element, string or
// SD that is destroyed takes itself out of every tool (ForgetCurviObject).
//
// Everything here runs on the user-interface thread.
#pragma once

#include "bridge/points.h"
#include "gui/Toolkit.h"
#include "gui/model/PlanarGeometry.h"

namespace aem {

class AEMObject_c;
class CU_c;
class CurviElement_c;

// "+S": 0 continuous strings (new elements continue a selected open end
// along its tangent), 1 discontinuous strings, 2 a new string for each
// element.
extern int string_creation_mode;
// "S": 0 keep strings continuous (merge if able), 1 allow
// discontinuities (merge if able), 2 allow discontinuities (no merge).
extern int string_edit_mode;

// Clears every tool's reference to the object (its destructor).
void ForgetCurviObject(const AEMObject_c* object);

// The pick tolerance of the tools.
double CurviPickTolerance();

// What the four tools share: they join the list of live tools, make
// complete elements show their handles while current, hand the mouse
// events to Press, Move and Release, and select with the right button (an
// SD for the SD tools, an element for the string tools, else the polygon
// under the point).
class CurviTool_c : public Tool_c {
 public:
  CurviTool_c(const char* shortName, const char* cursor, const char* tooltip, Toolkit_c* toolkit, bool picksData);
  ~CurviTool_c() override;
  // Sets the handle flag, then the tool's own start (Start).
  bool Activate() override;
  bool Deactivate() override;
  bool LeftPress(float x, float y) override { return Press(ClickedPoint(x, y)); }
  bool MouseMove(float x, float y, bool) override { return Move(ClickedPoint(x, y)); }
  bool LeftRelease(float x, float y) override { return Release(ClickedPoint(x, y)); }
  bool RightPress(float x, float y) override { return Select({x, y}); }

  virtual bool Press(PointDp p) = 0;
  virtual bool Move(PointDp) { return true; }
  virtual bool Release(PointDp) { return true; }
  bool Select(PointDp p);
  // Clears the tool's references to a destroyed object.
  virtual void Forget(const AEMObject_c* object) = 0;

 protected:
  virtual void Start() {}

 private:
  bool picksData_;
};

class NewCurviTool_c : public CurviTool_c {
 public:
  explicit NewCurviTool_c(Toolkit_c* toolkit = nullptr);
  // An element still under construction goes with the tool.
  ~NewCurviTool_c() override;
  // "Add Curvilinear Element Options".
  void ShowOptionsWindow() override;

  bool Press(PointDp p) override;
  bool Move(PointDp p) override;
  void Forget(const AEMObject_c* object) override;

  CurviElement_c* element = nullptr;
  // The control point of the string end that the element continues.
  PointDp reference{0.0, 0.0};
  int continuing = 0;
  // 1 after the start is placed, 2 after the control point.
  int step = 0;

 protected:
  void Start() override;

 private:
  bool Begin(PointDp p);
  // The third click on a complete element of valid shape: into a string.
  void Finish(PointDp pointer);
};

class MoveCurviTool_c : public CurviTool_c {
 public:
  explicit MoveCurviTool_c(Toolkit_c* toolkit = nullptr);
  // "Adjust Curvilinear String Options".
  void ShowOptionsWindow() override;

  bool Press(PointDp p) override;
  bool Move(PointDp p) override;
  bool Release(PointDp p) override;
  void Forget(const AEMObject_c* object) override;

  // The element ending at the held node, the element whose handle is held,
  // the element starting at the held node.
  CurviElement_c* before = nullptr;
  CurviElement_c* handle = nullptr;
  CurviElement_c* after = nullptr;
  PointDp last{0.0, 0.0};
  int dragging = 0;
  int moved = 0;
  // The held node joined two elements of which exactly one was selected.
  int cut = 0;

 protected:
  void Start() override;

 private:
  // The held element reshaped through p, its neighbours following.
  void ReshapeThrough(PointDp p);
  // Moves the held node to p: keeping both tangents (mode 0) or to a
  // common point; false when nothing moved.
  bool MoveNode(PointDp p);
  // The release of an element whose start (atStart) or end was dragged
  // alone to p.
  void ReleaseEnd(CurviElement_c* e, PointDp p, bool atStart);
  void Let(CurviElement_c* e);
};

class AddCUTool_c : public CurviTool_c {
 public:
  explicit AddCUTool_c(Toolkit_c* toolkit = nullptr);
  // "Add String Data Points (SDs)".
  void ShowOptionsWindow() override;

  bool Press(PointDp p) override;
  void Forget(const AEMObject_c* object) override;

  // The type code of the SDs added (1..10).
  int kind = 6;
  CU_c* added = nullptr;

 protected:
  void Start() override;
};

class MoveCUTool_c : public CurviTool_c {
 public:
  explicit MoveCUTool_c(Toolkit_c* toolkit = nullptr);

  bool Press(PointDp p) override;
  bool Move(PointDp p) override;
  bool Release(PointDp p) override;
  void Forget(const AEMObject_c* object) override;

  CU_c* moving = nullptr;

 protected:
  void Start() override { moving = nullptr; }
};

}  // namespace aem
