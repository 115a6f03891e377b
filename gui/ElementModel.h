// What the shell asks of the element model beyond the model container's
// transfers and model file: its tools for the "Input" toolkit, the
// selection operations of the Edit menu, its windows (the property window
// on top of the stack of open property windows, the "Aquifer Inhomogeneity
// Settings" window), the emptying of its lists for a new model, and the
// lists and operations through which the edit tool picks objects.
//
// The element model defines these routines with its classes
// (gui/model/ElementModel.cpp).
#pragma once

#include <vector>

namespace aem {

class Tool_c;
class Toolkit_c;

// One object of the element model as the edit tool sees it.
class EditTarget {
 public:
  virtual ~EditTarget() = default;
  // Whether the object lies within `tolerance` of the world point; for a
  // polygon, whether a side or a node does.
  virtual bool HitTest(double x, double y, double tolerance) = 0;
  virtual bool IsSelected() = 0;
  // The object's layer, from 1.
  virtual int Layer() = 0;
  // Opens the object's property window: point elements, aquifers, density
  // points and doublets go on the view's stack of open property windows,
  // strings, string data points and polygons open their own.
  virtual void Open() = 0;
};

// A curvilinear string.
class EditString {
 public:
  virtual ~EditString() = default;
  virtual bool IsSelected() = 0;
  virtual void Open() = 0;
  // The string's data points of the current layer within the tolerance:
  // the selected ones, or all of them.
  virtual std::vector<EditTarget*> SelectedDataPointsAt(double x, double y, double tolerance) = 0;
  virtual std::vector<EditTarget*> DataPointsAt(double x, double y, double tolerance) = 0;
  // Opens the windows of the data points hit on selected elements; true
  // when it opened any.
  virtual bool OpenDataPointsAt(double x, double y, double tolerance) = 0;
  virtual bool IsNearAnyElement(double x, double y, double tolerance) = 0;
  virtual bool HitsElement(double x, double y, double tolerance) = 0;
};

// A given-strength well with its well-area elements.
class EditWell {
 public:
  virtual ~EditWell() = default;
  virtual bool HitTest(double x, double y, double tolerance) = 0;
  virtual bool HasWarels() = 0;
  // The well-area element and its polygon at a layer and top (1) or
  // bottom (0) position; null when there is none.
  virtual EditTarget* WarelAt(int layer, int topFlag) = 0;
  virtual EditTarget* WarelPolygonAt(int layer, int topFlag) = 0;
};

// The model container's lists, each in its order.
class EditModel {
 public:
  virtual ~EditModel() = default;
  // The selected objects of these kinds, kind by kind: given wells,
  // head-specified wells, Resistance, Leaky, Given, Multi-Resistance and
  // Phreatic Storage varels, Resistance, Head, Leaky, Multi-Resistance and
  // Multi-Head aquitards.
  virtual std::vector<EditTarget*> SelectedPointObjects() = 0;
  // The objects of the current layer, kind by kind: given, head-specified
  // and Theiss wells, then the varels and aquitards as above.
  virtual std::vector<EditTarget*> CurrentLayerPointObjects() = 0;
  virtual std::vector<EditString*> Strings() = 0;
  // Polygon aquifers, then density points, then doublets.
  virtual std::vector<EditTarget*> AreaObjects() = 0;
  virtual std::vector<EditTarget*> SelectedPolygons() = 0;
  virtual std::vector<EditTarget*> Polygons() = 0;
  virtual std::vector<EditWell*> GivenWells() = 0;
  // The list of objects under edit.
  virtual bool IsEditing(EditTarget* object) = 0;
  virtual void BeginEdit(EditTarget* object) = 0;
  virtual void EndEdit(EditTarget* object) = 0;
};

namespace element_model {

// The element tool of a short name ("+WL", "WL", "+P", "P", "+AQ", "AQ",
// "+VA", "VA", "+S", "S", "+SD", "SD"), joined to `toolkit`.
Tool_c* NewElementTool(const char* shortName, Toolkit_c* toolkit);
// Edit menu: before the delete question, the deletion itself, and
// un-selecting everything.
void PrepareDeleteSelected();
void DeleteSelected();
void UnselectAll();
// The "Aquifer Inhomogeneity Settings" window, every frame: a set
// `requested` opens it and is cleared.
void ShowAquiferSettings(bool& requested);
// The property window on top of the stack of open property windows.
void ShowTopPropertyWindow();
// The property windows are placed again on their next frame.
void ResetWindowPlacement();
// Empties every list of the model (a new model).
void Clear();
// The lists the edit tool searches; null while the model has none.
EditModel* EditPicking();

}  // namespace element_model

}  // namespace aem
