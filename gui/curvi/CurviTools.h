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

#include "command/types.h"
#include "gui/Toolkit.h"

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

class NewCurviTool_c : public Tool_c {
 public:
  explicit NewCurviTool_c(Toolkit_c* toolkit = nullptr);
  // An element still under construction goes with the tool.
  ~NewCurviTool_c() override;
  bool Activate() override;
  bool Deactivate() override;
  bool LeftPress(float x, float y) override { return Press({x, y}); }
  bool MouseMove(float x, float y, bool) override { return Move({x, y}); }
  bool LeftRelease(float, float) override { return true; }
  bool RightPress(float x, float y) override { return Select({x, y}); }
  // "Add Curvilinear Element Options".
  void ShowOptionsWindow() override;

  bool Press(PointDp p);
  bool Move(PointDp p);
  bool Select(PointDp p);

  CurviElement_c* element = nullptr;
  // The control point of the string end that the element continues.
  PointDp reference{0.0, 0.0};
  int continuing = 0;
  // 1 after the start is placed, 2 after the control point.
  int step = 0;

 private:
  bool Start(PointDp p);
  // The third click on a complete element of valid shape: into a string.
  void Finish(PointDp pointer);
};

class MoveCurviTool_c : public Tool_c {
 public:
  explicit MoveCurviTool_c(Toolkit_c* toolkit = nullptr);
  ~MoveCurviTool_c() override;
  bool Activate() override;
  bool Deactivate() override;
  bool LeftPress(float x, float y) override { return Press({x, y}); }
  bool MouseMove(float x, float y, bool) override { return Move({x, y}); }
  bool LeftRelease(float x, float y) override { return Release({x, y}); }
  bool RightPress(float x, float y) override { return Select({x, y}); }
  // "Adjust Curvilinear String Options".
  void ShowOptionsWindow() override;

  bool Press(PointDp p);
  bool Move(PointDp p);
  bool Release(PointDp p);
  bool Select(PointDp p);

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

class AddCUTool_c : public Tool_c {
 public:
  explicit AddCUTool_c(Toolkit_c* toolkit = nullptr);
  ~AddCUTool_c() override;
  bool Activate() override;
  bool Deactivate() override;
  bool LeftPress(float x, float y) override { return Press({x, y}); }
  bool MouseMove(float, float, bool) override { return true; }
  bool LeftRelease(float, float) override { return true; }
  bool RightPress(float x, float y) override { return Select({x, y}); }
  // "Add String Data Points (SDs)".
  void ShowOptionsWindow() override;

  bool Press(PointDp p);
  bool Select(PointDp p);

  // The type code of the SDs added (1..10).
  int kind = 6;
  CU_c* added = nullptr;
};

class MoveCUTool_c : public Tool_c {
 public:
  explicit MoveCUTool_c(Toolkit_c* toolkit = nullptr);
  ~MoveCUTool_c() override;
  bool Activate() override;
  bool Deactivate() override;
  bool LeftPress(float x, float y) override { return Press({x, y}); }
  bool MouseMove(float x, float y, bool) override { return Move({x, y}); }
  bool LeftRelease(float x, float y) override { return Release({x, y}); }
  bool RightPress(float x, float y) override { return Select({x, y}); }

  bool Press(PointDp p);
  bool Move(PointDp p);
  bool Release(PointDp p);
  bool Select(PointDp p);

  CU_c* moving = nullptr;
};

}  // namespace aem
