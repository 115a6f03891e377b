/*
 * Turns a left click into the opening of property windows. LeftPress gathers the pick tolerance,
 * the model, the layer and the top flag and hands them to Press, which looks among selected
 * objects first and then among everything under the pointer. Only when that second look finds
 * nothing does Press put well-area elements under edit and remember them in held_. LeftRelease
 * takes them out of edit again, so held_ lives from a press to its release.
 */
#include "gui/EditTool.h"

#include "gui/GraphicsWindow.h"
#include "gui/TavroView.h"

namespace aem {

EditTool_c::EditTool_c(Toolkit_c* toolkit) : Tool_c("E", "", toolkit) {
  SetTooltip("Edit the properties of objects");
}

bool EditTool_c::LeftPress(float x, float y) {
  // Worked out afresh at each press, so that the eight pixels are turned into world units when
  // they are used.
  pickTolerance = PixelsToWorld(kPickPixels);
  EditModel* model = element_model::EditPicking();
  if (model == nullptr || main_view == nullptr) return true;
  const Values_c& values = main_view->Values();
  return Press(*model, x, y, pickTolerance, values.CurrentLayer(), values.CurrentTopFlag());
}

bool EditTool_c::LeftRelease(float, float) {
  if (EditModel* model = element_model::EditPicking(); model != nullptr) Release(*model);
  // Clears again for the case without a model, where Release did not run and old pointers would
  // stay.
  held_.clear();
  return true;
}

void EditTool_c::Release(EditModel& model) {
  for (EditTarget* object : held_) model.EndEdit(object);
  held_.clear();
}

// Takes everything it needs as arguments, so the search itself touches neither the view nor the
// canvas.
bool EditTool_c::Press(EditModel& model, double x, double y, double t, int layer, int topFlag) {
  // First pass: selected objects; the first hit ends the press.  The point
  // kinds are searched without a layer test.
  for (EditTarget* object : model.SelectedPointObjects())
    if (object->HitTest(x, y, t)) {
      object->Open();
      return true;
    }
  const std::vector<EditString*> strings = model.Strings();
  for (EditString* string : strings)
    if (const std::vector<EditTarget*> points = string->SelectedDataPointsAt(x, y, t); !points.empty()) {
      points.front()->Open();
      return true;
    }
  for (EditString* string : strings)
    if (string->OpenDataPointsAt(x, y, t)) return true;
  for (EditString* string : strings)
    if (string->IsSelected() && string->IsNearAnyElement(x, y, t)) string->Open();
  const std::vector<EditTarget*> areas = model.AreaObjects();
  for (EditTarget* object : areas)
    if (object->HitTest(x, y, t) && object->Layer() == layer && object->IsSelected()) {
      object->Open();
      return true;
    }
  for (EditTarget* polygon : model.SelectedPolygons())
    if (polygon->HitTest(x, y, t)) {
      polygon->Open();
      return true;
    }

  // Second pass: everything of the current layer under the pointer.
  bool found = false;
  // No early return in this pass: two wells lying on each other both open their windows.
  for (EditTarget* object : model.CurrentLayerPointObjects())
    if (object->HitTest(x, y, t)) {
      object->Open();
      found = true;
    }
  bool dataPointFound = false;
  for (EditString* string : strings)
    for (EditTarget* point : string->DataPointsAt(x, y, t)) {
      point->Open();
      found = dataPointFound = true;
    }
  // A data point under the pointer is what the user means, not its string.
  if (!dataPointFound) {
    for (EditString* string : strings)
      if (string->IsNearAnyElement(x, y, t)) {
        string->Open();
        found = true;
      }
    // A hit here opens nothing but still counts as found, which keeps the well fallback below from
    // starting.
    for (EditString* string : strings)
      if (string->HitsElement(x, y, t)) found = true;
  }
  for (EditTarget* object : areas)
    if (object->HitTest(x, y, t) && object->Layer() == layer) {
      object->Open();
      found = true;
    }
  for (EditTarget* polygon : model.Polygons())
    if (polygon->HitTest(x, y, t)) {
      polygon->Open();
      found = true;
    }
  if (found) return true;

  // Nothing else there: the well-area elements of a given well under the
  // pointer show under edit until the release.
  for (EditWell* well : model.GivenWells()) {
    if (!well->HitTest(x, y, t) || !well->HasWarels()) continue;
    for (EditTarget* part : {well->WarelAt(layer, topFlag), well->WarelPolygonAt(layer, topFlag)}) {
      // An object already under edit is left out of held_; otherwise the release would end an edit
      // that this press did not begin.
      if (part == nullptr || model.IsEditing(part)) continue;
      held_.push_back(part);
      model.BeginEdit(part);
    }
  }
  return true;
}

}  // namespace aem
