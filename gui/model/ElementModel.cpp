// What the shell asks of the element model (gui/ElementModel.h), answered
// by the model container and its families: the element tools of the
// "Input" toolkit, the Edit menu's selection operations, the element
// windows, the emptying for a new model and the lists the edit tool picks
// from.
#include "gui/ElementModel.h"

#include <array>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "gui/BasicTools.h"
#include "gui/TavroView.h"
#include "gui/Toolkit.h"
#include "gui/Values.h"
#include "gui/curvi/CurviElement.h"
#include "gui/curvi/CurviString.h"
#include "gui/curvi/CurviTools.h"
#include "gui/curvi/StringData.h"
#include "gui/model/Aquifer.h"
#include "gui/model/AquiferTools.h"
#include "gui/model/Aquitard.h"
#include "gui/model/ArrayContainer.h"
#include "gui/model/Density.h"
#include "gui/model/Doublet.h"
#include "gui/model/Polygon.h"
#include "gui/model/PolygonTools.h"
#include "gui/model/PropertyWindows.h"
#include "gui/model/Varel.h"
#include "gui/model/VarelTools.h"
#include "gui/model/Warel.h"
#include "gui/model/Well.h"
#include "gui/model/WellTools.h"

namespace aem {

namespace {

// ---------------------------------------------------------------------------
// The element tools by short name

template <class Tool>
Tool_c* Make(Toolkit_c* toolkit) {
  return new Tool(toolkit);
}

struct ElementTool {
  const char* shortName;
  Tool_c* (*make)(Toolkit_c*);
};

constexpr ElementTool kElementTools[] = {
    {"+WL", Make<AddWellTool_c>},   {"WL", Make<MoveWellTool_c>},     {"+P", Make<NewPolygonTool_c>},
    {"P", Make<PolygonJointTool_c>}, {"+AQ", Make<AddPolyAQTool_c>}, {"AQ", Make<MovePolyAQTool_c>},
    {"+VA", Make<AddMLTool_c>},      {"VA", Make<MoveMLTool_c>},      {"+S", Make<NewCurviTool_c>},
    {"S", Make<MoveCurviTool_c>},    {"+SD", Make<AddCUTool_c>},      {"SD", Make<MoveCUTool_c>},
};

// ---------------------------------------------------------------------------
// The edit tool's view of the model's objects

// Highest TypeCode of the string-data kinds, which open their own windows.
constexpr int kLastStringDataType = kTypeMResCU;

// One object of the model as the edit tool sees it.  What it does follows
// the object's class at each call, so the target of an address serves
// whatever object lives there.
class ObjectTarget final : public EditTarget {
 public:
  explicit ObjectTarget(AEMObject_c* object) : object_(object) {}

  bool HitTest(double x, double y, double tolerance) override {
    if (const auto* polygon = dynamic_cast<const PolygonBase_c*>(object_)) {
      WorldPoint foot;
      int side = 0;
      return polygon->FindSide({x, y}, foot, tolerance, side) || polygon->NearNode({x, y}, tolerance);
    }
    auto* element = dynamic_cast<Element_c*>(object_);
    return element != nullptr && element->HitTest(x, y, tolerance);
  }
  bool IsSelected() override { return object_->IsSelected(); }
  int Layer() override {
    const auto* element = dynamic_cast<const Element_c*>(object_);
    return element != nullptr ? element->GetLayer() : 0;
  }
  // Strings, their data and polygons open their own windows; the other
  // elements go on the stack of open property windows.
  void Open() override {
    const bool ownWindow = dynamic_cast<Geometry_c*>(object_) != nullptr ||
                           (object_->TypeCode() >= kTypeLeakyCU && object_->TypeCode() <= kLastStringDataType);
    if (ownWindow)
      object_->OpenPropertyWindow();
    else
      PushPropertyWindow(object_);
  }

  AEMObject_c* Object() const { return object_; }

 private:
  AEMObject_c* object_;
};

// One target per address for the run: the edit tool holds the targets of a
// press until the release, whatever happened in between, and ending the
// edit of an object that is gone only looks for its address.
class Targets {
 public:
  EditTarget* Of(AEMObject_c* object) {
    if (object == nullptr) return nullptr;
    std::unique_ptr<ObjectTarget>& slot = targets_[object];
    if (!slot) slot = std::make_unique<ObjectTarget>(object);
    return slot.get();
  }
  template <class T>
  std::vector<EditTarget*> Of(const std::vector<T*>& objects) {
    std::vector<EditTarget*> out;
    for (T* object : objects) out.push_back(Of(object));
    return out;
  }

 private:
  std::unordered_map<AEMObject_c*, std::unique_ptr<ObjectTarget>> targets_;
};

// A curvilinear string; its data points are the targets of their
// addresses.
class StringTarget final : public EditString {
 public:
  StringTarget(CurviString_c* string, Targets& targets) : string_(string), targets_(targets) {}
  bool IsSelected() override { return string_->IsSelected(); }
  void Open() override { string_->OpenPropertyWindow(); }
  std::vector<EditTarget*> SelectedDataPointsAt(double x, double y, double tolerance) override {
    return targets_.Of(string_->SelectedDataPointsAt({x, y}, tolerance));
  }
  std::vector<EditTarget*> DataPointsAt(double x, double y, double tolerance) override {
    return targets_.Of(string_->DataPointsAt({x, y}, tolerance));
  }
  bool OpenDataPointsAt(double x, double y, double tolerance) override {
    return string_->OpenDataPointsAt({x, y}, tolerance) != 0;
  }
  bool IsNearAnyElement(double x, double y, double tolerance) override {
    PointDp nearest;
    return string_->IsNearAnyElement({x, y}, nearest, tolerance) != 0;
  }
  bool HitsElement(double x, double y, double tolerance) override {
    return string_->HitsElement({x, y}, tolerance) != 0;
  }

 private:
  CurviString_c* string_;
  Targets& targets_;
};

// A given well with its sequence of well-area elements: the warel and its
// polygon on a boundary are the targets of their addresses.
class WellTarget final : public EditWell {
 public:
  WellTarget(GivenWell_c* well, Targets& targets) : well_(well), targets_(targets) {}
  bool HitTest(double x, double y, double tolerance) override { return well_->HitTest(x, y, tolerance); }
  bool HasWarels() override { return well_->HasWarels() != 0; }
  EditTarget* WarelAt(int layer, int topFlag) override { return targets_.Of(well_->WarelAt(layer, topFlag)); }
  EditTarget* WarelPolygonAt(int layer, int topFlag) override {
    return targets_.Of(well_->WarelPolygonAt(layer, topFlag));
  }

 private:
  GivenWell_c* well_;
  Targets& targets_;
};

class ModelPicking final : public EditModel {
 public:
  std::vector<EditTarget*> SelectedPointObjects() override {
    ArrayContainer_c& c = *model_container;
    std::vector<EditTarget*> out;
    for (WellLists* lists : {&c.givenWells, &c.headWells}) Add(out, lists->selected);
    for (VarelLists* lists : Varels()) Add(out, lists->selected);
    for (int k = 0; k < ArrayContainer_c::kAquitardKinds; ++k) Add(out, c.AquitardKind(k).selected);
    return out;
  }
  std::vector<EditTarget*> CurrentLayerPointObjects() override {
    ArrayContainer_c& c = *model_container;
    std::vector<EditTarget*> out;
    for (WellLists* lists : {&c.givenWells, &c.headWells, &c.theissWells}) Add(out, lists->current);
    for (VarelLists* lists : Varels()) Add(out, lists->current);
    for (int k = 0; k < ArrayContainer_c::kAquitardKinds; ++k) Add(out, c.AquitardKind(k).current);
    return out;
  }
  std::vector<EditString*> Strings() override {
    const ArrayContainer_c& c = *model_container;
    std::vector<EditString*> out;
    for (int i = 0; i < c.GetCurviStringCount(); ++i) {
      CurviString_c* string = c.CurviStringAt(i);
      std::unique_ptr<StringTarget>& slot = strings_[string];
      if (!slot) slot = std::make_unique<StringTarget>(string, targets_);
      out.push_back(slot.get());
    }
    return out;
  }
  std::vector<EditTarget*> AreaObjects() override {
    const ArrayContainer_c& c = *model_container;
    std::vector<EditTarget*> out;
    for (int i = 0; i < c.PolyAquiferCount(); ++i) out.push_back(Target(c.PolyAquiferAt(i)));
    for (int i = 0; i < c.DensityCount(); ++i) out.push_back(Target(c.DensityAt(i)));
    for (int i = 0; i < c.DoubletCount(); ++i) out.push_back(Target(c.DoubletAt(i)));
    return out;
  }
  std::vector<EditTarget*> SelectedPolygons() override {
    std::vector<EditTarget*> out;
    Add(out, model_container->selectedPolygons);
    return out;
  }
  std::vector<EditTarget*> Polygons() override {
    std::vector<EditTarget*> out;
    Add(out, model_container->polygons);
    return out;
  }
  std::vector<EditWell*> GivenWells() override {
    const WellLists& lists = model_container->givenWells;
    std::vector<EditWell*> out;
    for (int i = 0; i < lists.all.count; ++i) {
      auto* well = static_cast<GivenWell_c*>(lists.all.items[i]);
      std::unique_ptr<WellTarget>& slot = wells_[well];
      if (!slot) slot = std::make_unique<WellTarget>(well, targets_);
      out.push_back(slot.get());
    }
    return out;
  }
  bool IsEditing(EditTarget* object) override {
    const auto* target = dynamic_cast<ObjectTarget*>(object);
    return target != nullptr && model_container->IsEditing(target->Object());
  }
  void BeginEdit(EditTarget* object) override {
    if (const auto* target = dynamic_cast<ObjectTarget*>(object)) model_container->BeginEdit(target->Object());
  }
  void EndEdit(EditTarget* object) override {
    if (const auto* target = dynamic_cast<ObjectTarget*>(object)) model_container->EndEdit(target->Object());
  }

 private:
  EditTarget* Target(AEMObject_c* object) { return targets_.Of(object); }
  template <class T, int N>
  void Add(std::vector<EditTarget*>& out, const FixedList<T, N>& list) {
    for (int i = 0; i < list.count; ++i) out.push_back(Target(list.items[i]));
  }
  // The varel kinds in the edit tool's order.
  static std::array<VarelLists*, 5> Varels() {
    ArrayContainer_c& c = *model_container;
    return {&c.resVarels, &c.leakyVarels, &c.givenVarels, &c.mresVarels, &c.phreaticVarels};
  }

  Targets targets_;
  std::unordered_map<CurviString_c*, std::unique_ptr<StringTarget>> strings_;
  std::unordered_map<GivenWell_c*, std::unique_ptr<WellTarget>> wells_;
};

}  // namespace

namespace element_model {

Tool_c* NewElementTool(const char* shortName, Toolkit_c* toolkit) {
  const std::string name = shortName != nullptr ? shortName : "";
  for (const ElementTool& tool : kElementTools)
    if (name == tool.shortName) return tool.make(toolkit);
  // A name of no element tool keeps a blank place under that name.
  return new BlankTool_c(shortName, toolkit);
}

void PrepareDeleteSelected() {
  if (model_container != nullptr) model_container->SelectMembersOfSelected();
}
void DeleteSelected() {
  if (model_container != nullptr) model_container->DeleteSelected();
}
void UnselectAll() {
  if (model_container != nullptr) model_container->UnselectAll();
}

void ShowAquiferSettings(bool& requested) { ShowAquiferSettingsDialog(requested); }
void ShowTopPropertyWindow() { DrawTopPropertyWindow(); }
void ResetWindowPlacement() { ResetElementDialogPlacement(); }

void Clear() {
  if (model_container == nullptr) return;
  // A polygon or a curvilinear element being drawn goes with the model:
  // the drawing tool starts afresh (the element, which no string holds
  // yet, takes itself out of the tool).
  if (main_view != nullptr && main_view->InputToolkit() != nullptr) {
    for (Tool_c* tool : main_view->InputToolkit()->Tools()) {
      if (auto* drawing = dynamic_cast<NewPolygonTool_c*>(tool)) {
        drawing->polygon = nullptr;
        drawing->rubberBand = 0;
      } else if (auto* strings = dynamic_cast<NewCurviTool_c*>(tool)) {
        delete strings->element;
      }
    }
  }
  model_container->DeleteAll();
  // The reset core's layer 1 is the new model's global aquifer.
  model_container->InitGlobalAquifer();
  model_container->RebuildLayerLists();
}

EditModel* EditPicking() {
  static ModelPicking picking;
  return model_container != nullptr ? &picking : nullptr;
}

}  // namespace element_model

}  // namespace aem
