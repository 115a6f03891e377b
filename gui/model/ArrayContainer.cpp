// The container's operations that span families: drawing the model, the
// selection, "Delete Selected Objects", the edit list, the current-layer
// lists, the limits of polygons that carry members and the snapping of
// points to polygons and doublets.
#include "gui/model/ArrayContainer.h"

#include "bridge/core_calls.h"
#include "bridge/core_entry.h"
#include "gui/GraphicsWindow.h"
#include "gui/TavroView.h"
#include "gui/Values.h"
#include "gui/model/Aquifer.h"
#include "gui/model/Aquitard.h"
#include "gui/model/BoundingPolygon.h"
#include "gui/model/Density.h"
#include "gui/model/Doublet.h"
#include "gui/model/Polygon.h"
#include "gui/model/Varel.h"
#include "gui/model/Well.h"

// Null while there is no container; the tools and the aquitards test it before use. It is declared
// outside the namespace.
aem::ArrayContainer_c* model_container = nullptr;

namespace aem {

namespace {

// The varel kinds that count against the node limit of varel polygons, and
// the aquitard kinds that count against that of aquitard polygons.
const char* const kLimitVarelKinds[] = {kind::kResistanceVA, kind::kLeakyVA, kind::kGivenVA, kind::kMResistanceVA};
// The multi-valued aquitard kinds are not listed, so they take no part in the node check of
// CheckMemberPolygonLimits nor in the counts of CountPolygonZones.
const char* const kLimitAquitardKinds[] = {kind::kResistanceAT, kind::kLeakyAT, kind::kHeadAT};

// ToggleSelected flips the flag, so this is right only while the selected list and the flags
// agree: an element listed with its flag off would come out selected. SelectIn keeps the two in
// step by toggling only after a successful append.
template <class Lists>
void UnselectList(Lists& lists) {
  for (int i = 0; i < lists.selected.count; ++i) lists.selected.items[i]->ToggleSelected();
  lists.selected.Clear();
}

// Builds the current list anew from the full list, keeping its order. The predicate decides what
// counts as current, as that differs between wells, positions and boundaries.
template <class Lists, class InLayer>
void RebuildCurrent(Lists& lists, InLayer inLayer) {
  lists.current.Clear();
  for (int i = 0; i < lists.all.count; ++i)
    if (inLayer(lists.all.items[i])) lists.current.Append(lists.all.items[i]);
}

// Selects an element of the kind's lists that is not selected yet.
template <class Lists, class T>
bool SelectIn(Lists& lists, T* element) {
  if (!lists.all.Contains(element)) return false;
  // The flag is turned on only if the append succeeds. An element that is already selected is
  // skipped, because another toggle would unselect it.
  if (!element->IsSelected() && lists.selected.Append(element)) element->ToggleSelected();
  return true;
}

// Each pointer leaves the list before its object is deleted, so a destructor that looks into the
// list does not meet the dying element. Working from the end means no later entries have to move.
template <class T>
void DeleteEvery(InfArray<T*>& list) {
  while (list.Used() > 0) {
    T* element = list[list.Used() - 1];
    list.RemoveAt(list.Used() - 1);
    delete element;
  }
}

// The same for a family with its full, selected and current lists: Forget comes before the delete,
// and the loop relies on the full count falling with each turn.
template <class Lists>
void DeleteEvery(Lists& lists) {
  while (lists.all.count > 0) {
    auto* element = lists.all.items[lists.all.count - 1];
    lists.Forget(element);
    delete element;
  }
}

}  // namespace

ArrayContainer_c::ArrayContainer_c() = default;

// The container lives as long as the view; what it holds goes with it, so
// that nothing the model allocated outlives the program's objects.
ArrayContainer_c::~ArrayContainer_c() { DeleteAll(); }

// Empties the model family by family, polygons first. The destructor of an aquitard still calls
// RemoveMember on its polygon, so DeletePolygon must leave no surviving aquitard pointing at the
// polygon it deletes.
void ArrayContainer_c::DeleteAll() {
  while (polygons.count > 0) DeletePolygon(polygons.items[polygons.count - 1]);
  // This walks every slot, not just the counted ones: the count is 0 by now, and a polygon still
  // found was allocated in its slot but never counted in. Setting the slot to null keeps a second
  // DeleteAll from deleting it again.
  for (Polygon_c*& prepared : polygons.items) {
    delete prepared;
    prepared = nullptr;
  }
  for (AquitardLists* lists : aquitardLists) DeleteEvery(*lists);
  for (VarelLists* lists : varelLists) {
    DeleteEvery(*lists);
    // A varel allocated for a slot that was never counted in.
    for (ML_c*& uncounted : lists->all.items) {
      delete uncounted;
      uncounted = nullptr;
    }
  }
  for (WellLists* lists : {&headWells, &givenWells, &theissWells, &multiWells}) DeleteEvery(*lists);
  DeleteEvery(polyAquifers);
  DeleteEvery(infAquifers);
  DeleteEvery(doublets);
  DeleteEvery(densityPoints);
  DeleteBoundingPolygon();
  // The counters go back to zero together with the lists, so nothing of the old model's numbering
  // carries over.
  polygonCounter = wellCounter = varelCounter = aquitardCounter = 0;
  DeleteAllCurviStrings();
}

// ---------------------------------------------------------------------------
// Drawing

void ArrayContainer_c::DrawAll() {
  if (main_view == nullptr || !main_view->IsSetUp() || graphics_window == nullptr) return;
  // In section mode the plan view of the model is not drawn at all.
  if (main_view->Console().SectionMode()) return;
  GraphicsWindow& canvas = *graphics_window;
  const int layer = ModelValues().CurrentLayer();
  // In results mode the picture comes from the core alone, as the map and the layout of the
  // current layer; the elements of the container, selected or not, are left out.
  if (main_view->InResultsMode()) {
    canvas.SetPenColor(23);
    canvas.SetPenLevel(5);
    core_map_draw();
    canvas.SetPenColor(canvas.DefaultPenCode());
    canvas.SetPenLevel(2);
    core_draw_layout(layer);
    return;
  }
  // The map goes down first, so that the elements drawn after it lie on top.
  canvas.SetPenColor(1);
  canvas.SetPenLevel(5);
  core_map_draw();
  canvas.SetPenColor(6);
  canvas.SetPenLevel(2);
  core_linesink_draw(layer);
  core_given_draw(layer);
  core_droot_draw(layer);
  canvas.SetPenColor(canvas.DefaultPenCode());
  DrawPolygons();
  DrawBoundingPolygon();
  DrawWells();
  DrawVarels();
  DrawAquitards();
  DrawStrings();
  DrawDoublets();
  DrawPolyAquifers();
  DrawDensity();
  if (memberRoot != nullptr) {
    canvas.SetPenColor(1);
    DrawMembers();
  }
  // Selected objects are drawn again over the plain ones, and those under edit over both. An
  // object that is selected and under edit therefore ends in pen 12 here, whereas
  // AT_c::DrawInStateColor gives selection the upper hand.
  canvas.SetPenColor(5);
  canvas.SetPenLevel(5);
  DrawSelected();
  canvas.SetPenColor(12);
  canvas.SetPenLevel(6);
  DrawUnderEdit();
  // The pen level is put back to 2, so that later drawing does not go on at the level used for
  // objects under edit.
  canvas.SetPenLevel(2);
}

void ArrayContainer_c::DrawSelected() {
  DrawSelectedPolygons();
  DrawSelectedBoundingPolygon();
  DrawSelectedWells();
  DrawSelectedVarels();
  DrawSelectedAquitards();
  DrawSelectedStrings();
  DrawSelectedDoublets();
  DrawSelectedPolyAquifers();
  DrawSelectedDensity();
  DrawSelectedMembers();
}

// ---------------------------------------------------------------------------
// Selection and deletion

void ArrayContainer_c::UnselectAll() {
  // The families with a selection list are cleared by walking that list. Doublets and
  // inhomogeneities are searched in full instead, and there the IsSelected test is essential,
  // since a bare toggle would select everything that was not.
  for (int i = 0; i < selectedPolygons.count; ++i) selectedPolygons.items[i]->ToggleSelected();
  selectedPolygons.Clear();
  for (WellLists* lists : {&headWells, &givenWells, &theissWells, &multiWells}) UnselectList(*lists);
  for (VarelLists* lists : {&resVarels, &leakyVarels, &givenVarels, &mresVarels, &phreaticVarels}) UnselectList(*lists);
  for (AquitardLists* lists : aquitardLists) UnselectList(*lists);
  if (boundingPolygon != nullptr && boundingPolygon->IsSelected()) boundingPolygon->ToggleSelected();
  UnselectWarelsOfWells();
  UnselectStrings();
  for (int i = 0; i < doublets.Used(); ++i)
    if (doublets[i]->IsSelected()) doublets[i]->ToggleSelected();
  for (int i = 0; i < polyAquifers.Used(); ++i)
    if (polyAquifers[i]->IsSelected()) polyAquifers[i]->ToggleSelected();
  UnselectDensity();
}

// Deletes family by family, with the varels, aquitards and inhomogeneities going before the
// polygons. The answer is the result of the final curvilinear check, not the number of objects
// deleted.
int ArrayContainer_c::DeleteSelected() {
  if (main_view != nullptr) main_view->SetBusy();
  DeleteSelectedWells();
  DeleteSelectedWarels();
  DeleteSelectedVarels();
  DeleteSelectedAquitards();
  DeleteSelectedPolyAquifers();
  DeleteSelectedDoublets();
  DeleteSelectedPolygons();
  DeleteBoundingPolygonIfSelected();
  DeleteSelectedCurviElements();
  DeleteSelectedStringData();
  DeleteSelectedDensity();
  // The checks wait until every family is done, so that they judge the model as it remains and not
  // a state halfway through the deletion.
  CheckVarelAquitardDefaults(0);
  CheckManualDoublets(1);
  CheckWarelSequences(1);
  const int curvi = CheckCurviLimits(1);
  if (main_view != nullptr) main_view->ClearBusy();
  return curvi;
}

void ArrayContainer_c::SelectMembersOfSelected() {
  for (int i = 0; i < selectedPolygons.count; ++i) selectedPolygons.items[i]->SelectMembers();
  SelectWarelsOfSelectedWells();
}

// Only ever selects: an element that is already selected is left alone, because the toggle would
// turn it off. The type name picks the list and with it the cast, so a kind's name must match its
// class. Kinds other than inhomogeneities, aquitards and varels are ignored without notice.
void ArrayContainer_c::SelectElement(PolyElement_c* element) {
  if (element == nullptr || element->IsSelected()) return;
  if (SameKind(element->TypeName(), kind::kAQInhomogeneity)) {
    // Inhomogeneities have no selection list; only those of the current
    // layer are selected this way.
    if (polyAquifers.IndexOf(static_cast<PolyAquifer_c*>(element)) >= 0 &&
        element->GetLayer() == ModelValues().CurrentLayer())
      element->ToggleSelected();
    return;
  }
  if (AquitardLists* lists = AquitardListsOf(element->TypeName())) {
    SelectIn(*lists, static_cast<AT_c*>(element));
    return;
  }
  if (VarelLists* lists = VarelListsOf(element->TypeName())) SelectIn(*lists, static_cast<ML_c*>(element));
}

// Answers 1 if the element was found and deleted, after which the caller's pointer is dead, and 0
// for null or for an element its list does not hold. TypeName is called before the lists are
// searched, so the pointer must be to a live object even when it may be unregistered.
int ArrayContainer_c::DeleteElement(AEMObject_c* element) {
  if (element == nullptr) return 0;
  const char* name = element->TypeName();
  if (SameKind(name, kind::kPolygon)) {
    auto* polygon = static_cast<Polygon_c*>(element);
    if (!polygons.Contains(polygon)) return 0;
    DeletePolygon(polygon);
    return 1;
  }
  if (AquitardLists* lists = AquitardListsOf(name)) {
    auto* aquitard = static_cast<AT_c*>(element);
    if (!lists->all.Contains(aquitard)) return 0;
    DeleteAquitard(*lists, aquitard);
    return 1;
  }
  if (WellLists* lists = WellListsOf(name)) {
    auto* well = static_cast<Well_c*>(element);
    if (!lists->all.Contains(well)) return 0;
    DeleteWell(*lists, well);
    return 1;
  }
  if (SameKind(name, kind::kDoublet)) {
    auto* doublet = static_cast<Doublet_c*>(element);
    if (doublets.IndexOf(doublet) < 0) return 0;
    DeleteDoublet(doublet);
    return 1;
  }
  if (SameKind(name, kind::kAQInhomogeneity)) {
    auto* aquifer = static_cast<PolyAquifer_c*>(element);
    if (polyAquifers.IndexOf(aquifer) < 0) return 0;
    DeletePolyAquifer(aquifer);
    return 1;
  }
  if (SameKind(name, kind::kDensity)) {
    auto* point = static_cast<Density_c*>(element);
    if (densityPoints.IndexOf(point) < 0) return 0;
    DeleteDensityPoint(point);
    return 1;
  }
  // Kinds not matched above are left to DeleteOtherHalfElement, which decides whether there was
  // anything to delete.
  return DeleteOtherHalfElement(element) ? 1 : 0;
}

// ---------------------------------------------------------------------------
// Elements the core refused

void ArrayContainer_c::NoteRefusal(Element_c* element, const std::string& reason) {
  if (element == nullptr) return;
  // One note per element: a second refusal replaces the reason of the first, so SettleRefusals
  // handles the element once, with the latest reason.
  for (auto& refusal : refusals)
    if (refusal.first == element) {
      refusal.second = reason;
      return;
    }
  refusals.emplace_back(element, reason);
}

// Drops the refusal and the stored values of an object. Both lists hold bare pointers that
// SettleRefusals follows, so an object must be forgotten here before it is gone. The loops run
// backwards because an erase moves only entries already looked at: removing entry 1 of 3 shifts
// entry 2, which was tested before.
void ArrayContainer_c::ForgetRefusal(const AEMObject_c* object) {
  for (std::size_t i = refusals.size(); i-- > 0;)
    if (refusals[i].first == object) refusals.erase(refusals.begin() + static_cast<std::ptrdiff_t>(i));
  for (std::size_t i = previousValues.size(); i-- > 0;)
    if (previousValues[i].first == object)
      previousValues.erase(previousValues.begin() + static_cast<std::ptrdiff_t>(i));
}

// The first note wins. If a value goes from 1 to 2 to 3 and the core has taken neither edit, the
// restore kept is the one that goes back to 1; later calls for the same object change nothing.
void ArrayContainer_c::NotePreviousValues(AEMObject_c* object, std::function<void()> restore) {
  if (object == nullptr || !restore || HasPreviousValues(object)) return;
  previousValues.emplace_back(object, std::move(restore));
}

bool ArrayContainer_c::HasPreviousValues(const AEMObject_c* object) const {
  for (const auto& previous : previousValues)
    if (previous.first == object) return true;
  return false;
}

int ArrayContainer_c::SettleRefusals() {
  if (refusals.empty()) return 0;
  // One at a time from the list: deleting an element forgets its note, and
  // the note of any other element its deletion takes with it.
  std::string kept, dropped, reasons;
  int settled = 0;
  while (!refusals.empty()) {
    // The pair is copied, not referenced, because the erase on the next line would leave a
    // reference pointing at the wrong entry or at none. Taking the front anew each turn also
    // stands up to DeleteElement removing further notes from the list.
    auto [element, reason] = refusals.front();
    refusals.erase(refusals.begin());
    ++settled;
    if (SameKind(element->TypeName(), kind::kGlobalAQ)) {
      auto* aquifer = static_cast<InfAquifer_c*>(element);
      // The global aquifer is never deleted over a refusal: its data are read back from the core
      // for its own layer.
      aquifer->ReadFromCore(aquifer->GetLayer());
      kept += "the aquifer data of layer " + std::to_string(aquifer->GetLayer()) + " are back to what the core holds\n";
    } else if (HasPreviousValues(element)) {
      // An edit of an element the core held: the element takes back its
      // values and goes to the core again with them.
      std::function<void()> restore;
      for (std::size_t i = 0; i < previousValues.size(); ++i)
        if (previousValues[i].first == element) {
          // The function is moved out and its entry erased before it is called, so the restore may
          // itself touch the list, and a later edit can note fresh values for this element.
          restore = std::move(previousValues[i].second);
          previousValues.erase(previousValues.begin() + static_cast<std::ptrdiff_t>(i));
          break;
        }
      restore();
      // Marking the element as changed is what gets the restored values sent to the core again.
      element->MarkChanged();
      kept += std::string("a ") + element->TypeName() + " element in layer " + std::to_string(element->GetLayer()) +
              " keeps the values it had before the edit\n";
    } else {
      // The text is put together before the deletion, as the element's name and layer cannot be
      // read afterwards.
      dropped += std::string("a ") + element->TypeName() + " element in layer " + std::to_string(element->GetLayer()) +
                 " is not kept\n";
      DeleteElement(element);
    }
    // Each of the core's reasons once.
    std::size_t start = 0;
    // Splits the reason at its line breaks and leaves out empty lines. Reasons "A", "B" from one
    // element and "B", "C" from the next come out as A, B, C. A last line without a line break
    // ends at the string's size, and the following step past it stops the loop.
    while (start < reason.size()) {
      std::size_t end = reason.find('\n', start);
      if (end == std::string::npos) end = reason.size();
      const std::string line = reason.substr(start, end - start);
      if (!line.empty() && reasons.find(line + "\n") == std::string::npos) reasons += line + "\n";
      start = end + 1;
    }
  }
  ShowError("The core refused what was sent to it:\n" + dropped + kept +
            (reasons.empty() ? std::string() : "\nThe core's reason:\n" + reasons));
  return settled;
}

// ---------------------------------------------------------------------------
// Objects under edit

void ArrayContainer_c::BeginEdit(AEMObject_c* object) {
  // An object is in the list at most once: the checks that put objects
  // under edit run again and again.
  if (object == nullptr || IsEditing(object)) return;
  editList.Append(object);
}

// Removes until nothing is found, so ending the edit of an object that is not in the list does no
// harm.
void ArrayContainer_c::EndEdit(AEMObject_c* object) {
  while (editList.Remove(object)) {
  }
}

bool ArrayContainer_c::IsEditing(const AEMObject_c* object) const {
  // The cast only fits the pointer to the list's element type; the object is not changed.
  return editList.IndexOf(const_cast<AEMObject_c*>(object)) >= 0;
}

void ArrayContainer_c::DrawUnderEdit() {
  // The objects of the current layer and position, in the pen the caller
  // chose.
  const Values_c& values = ModelValues();
  const int layer = values.CurrentLayer(), top = values.CurrentTopFlag();
  for (int i = 0; i < editList.Used(); ++i)
    if (editList[i]->IsInLayer(layer, top)) editList[i]->Draw();
}

// ---------------------------------------------------------------------------
// Current-layer lists

void ArrayContainer_c::RebuildLayerLists() {
  // The current lists are copies of a state, so they have to be rebuilt when the current layer or
  // position changes. Doublets and inhomogeneities have no such list here.
  const Values_c& values = ModelValues();
  const int layer = values.CurrentLayer(), top = values.CurrentTopFlag(), boundary = values.CurrentInterface();
  const auto inLayer = [layer](const Element_c* e) { return e->GetLayer() == layer; };
  const auto inPosition = [layer, top](const PolyElement_c* e) { return e->GetLayer() == layer && e->TopFlag() == top; };
  const auto onBoundary = [boundary](const PolyElement_c* e) { return e->GetLayer() == boundary; };
  RebuildCurrent(headWells, inLayer);
  RebuildCurrent(givenWells, inLayer);
  RebuildCurrent(theissWells, inLayer);
  // A multi-aquifer well is in every layer it is screened in.
  RebuildCurrent(multiWells, [layer, top](const Point_c* e) { return e->IsInLayer(layer, top); });
  for (VarelLists* lists : {&resVarels, &givenVarels, &mresVarels, &phreaticVarels}) RebuildCurrent(*lists, inPosition);
  // The leaky kinds lie between layers and are matched by boundary number alone. A leaky aquitard
  // on boundary 2 answers 2 from GetLayer and 0 from TopFlag, so the position test would compare
  // the wrong things.
  RebuildCurrent(leakyVarels, onBoundary);
  for (AquitardLists* lists : {&resATs, &headATs, &mresATs, &mheadATs}) RebuildCurrent(*lists, inPosition);
  RebuildCurrent(leakyATs, onBoundary);
}

// ---------------------------------------------------------------------------
// Limits of polygons with members

int ArrayContainer_c::CheckMemberPolygonLimits() {
  // Answers 1 if all limits hold, and 0 at the first one broken, so the user sees one node message
  // at a time. A polygon with exactly the maximum number of nodes passes. The zone checks for each
  // kind run only once the node counts are in order.
  const int varelNodes = core_max_varel_polygon_nodes(), aquitardNodes = core_max_atard_polygon_nodes();
  const auto hasAny = [](const Polygon_c* polygon, const auto& kinds) {
    for (const char* kindName : kinds)
      if (polygon->CountMembersOfKind(kindName) > 0) return true;
    return false;
  };
  for (int i = 0; i < polygons.count; ++i) {
    const Polygon_c* polygon = polygons.items[i];
    const int n = polygon->NodeCount();
    if (n > varelNodes && hasAny(polygon, kLimitVarelKinds)) {
      ShowError("The maximum number of nodes for polygons associated with varels is " + std::to_string(varelNodes) +
                ".");
      return 0;
    }
    if (n > aquitardNodes && hasAny(polygon, kLimitAquitardKinds)) {
      ShowError("The maximum number of nodes for polygons associated with Aquitard elements is " +
                std::to_string(aquitardNodes) + ".");
      return 0;
    }
  }
  for (const char* kindName : kLimitVarelKinds)
    if (CheckVarelZones(kindName) == 0) return 0;
  for (const char* kindName : kLimitAquitardKinds)
    if (AquitardLimitCheck(kindName, nullptr, 0) == 0) return 0;
  return 1;
}

// Polygons may overlap, so the search does not stop at the first one that contains the point but
// goes on until one also has a member of the kind in that layer and position.
int ArrayContainer_c::PolygonHasMembersAt(const char* kindName, WorldPoint p, int layer, int topFlag) {
  for (int i = 0; i < polygons.count; ++i)
    if (polygons.items[i]->ContainsPoint(p) && polygons.items[i]->CountMembersIn(kindName, layer, topFlag) > 0)
      return 1;
  return 0;
}

// Totals for a group of kinds, zero for a group it does not know. For "AT" only the first total is
// used.
void ArrayContainer_c::CountPolygonZones(const char* group, int& a, int& b, int& c) {
  a = b = c = 0;
  const auto addCombinations = [this, &a, &b, &c](const auto& kinds) {
    for (int i = 0; i < polygons.count; ++i)
      for (const char* kindName : kinds) {
        int combinations = 0, sidesPerCombination = 0, sidesPerMember = 0;
        polygons.items[i]->CountKindCombinations(kindName, combinations, sidesPerCombination, sidesPerMember);
        a += combinations;
        b += sidesPerCombination;
        c += sidesPerMember;
      }
  };
  if (SameKind(group, "AT")) {
    addCombinations(kLimitAquitardKinds);
    b = c = 0;
    return;
  }
  // The given varels of constant strength: their number and the nodes of
  // their polygons.
  int constCount = 0, constNodes = 0;
  // A varel counts as constant if its polygon says so for the varel's layer and position; one
  // without a polygon is passed over. Two of them on polygons of 4 and 6 nodes give a count of 2
  // and 10 nodes.
  for (int i = 0; i < givenVarels.all.count; ++i) {
    const ML_c* varel = givenVarels.all.items[i];
    const Polygon_c* polygon = varel->GetPolygon();
    if (polygon == nullptr || !polygon->IsGivenConstContour(varel->GetLayer(), varel->TopFlag())) continue;
    ++constCount;
    constNodes += polygon->NodeCount();
  }
  if (SameKind(group, kind::kGivenConstVA)) {
    a = constCount;
    b = c = constNodes;
    return;
  }
  if (SameKind(group, "ML")) {
    addCombinations(kLimitVarelKinds);
    // The nodes of constant given varels are taken out of the last total only; with the 10 nodes
    // of that case, c falls by 10 while a and b stay.
    c -= constNodes;
  }
}

// ---------------------------------------------------------------------------
// Snapping

int ArrayContainer_c::HitsAnyElement(WorldPoint& p, double tolerance) {
  // Each step tests all its candidates, each on the point as moved by the
  // earlier hits of the step; the first step with a hit ends the search.
  const auto step = [&p](int count, const auto& snap) {
    bool hit = false;
    for (int i = 0; i < count; ++i)
      if (snap(i, p)) hit = true;
    return hit;
  };
  const int layer = ModelValues().CurrentLayer();
  const auto doubletEnd = [this, layer, tolerance](bool selectedOnly) {
    // The inner function captures by value because it is used after doubletEnd has returned, when
    // references to its argument would be dead.
    return [this, layer, tolerance, selectedOnly](int i, WorldPoint& q) {
      const Doublet_c* d = doublets.At(i);
      return d->GetLayer() == layer && (!selectedOnly || d->IsSelected()) && d->SnapToEnd(q, tolerance);
    };
  };
  // The order sets the priority: selected polygons before selected doublets, then the other
  // doublets, then all polygons, and nodes before sides so that a corner wins over the edge next
  // to it. The short-circuit keeps later steps from moving a point that has already snapped.
  // Doublets must be in the current layer; polygons are tested whatever the layer.
  if (step(selectedPolygons.count,
           [this, tolerance](int i, WorldPoint& q) { return selectedPolygons.items[i]->SnapToNode(q, tolerance); }) ||
      step(selectedPolygons.count,
           [this, tolerance](int i, WorldPoint& q) { return selectedPolygons.items[i]->SnapToSide(q, tolerance); }) ||
      step(doublets.Used(), doubletEnd(true)) || step(doublets.Used(), doubletEnd(false)) ||
      step(polygons.count, [this, tolerance](int i, WorldPoint& q) { return polygons.items[i]->SnapToNode(q, tolerance); }) ||
      step(polygons.count, [this, tolerance](int i, WorldPoint& q) { return polygons.items[i]->SnapToSide(q, tolerance); }))
    return 1;
  return 0;
}

// ---------------------------------------------------------------------------
// The console's calls

void ArrayContainer_c::InitGlobalAquifer() {
  // A global aquifer is created only if there is none yet; if that fails, the call ends without
  // reading. The first entry then takes the core's data of layer 1.
  if (infAquifers.Used() == 0 && NewInfAquifer() == nullptr) return;
  infAquifers[0]->ReadFromCore(1);
}

// The same checks in the same order as after DeleteSelected, but each called with 0 and with the
// result of the curvilinear check dropped.
void ArrayContainer_c::ConsistencyPasses() {
  CheckVarelAquitardDefaults(0);
  CheckManualDoublets(0);
  CheckWarelSequences(0);
  CheckCurviLimits(0);
}

}  // namespace aem
