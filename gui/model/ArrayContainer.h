// The model container: the one object of the front end that owns every
// element of the model and keeps them in lists by kind, reached through the
// global `model_container`.
//
// Everything that works on "the model" goes through it: the add tools
// append to its lists, the transfer to and from the core walks them family
// by family (ToTavro, FromTavro), the model writers print them, the canvas
// draws them, and the Edit menu's "Delete Selected Objects" and "Un-Select
// All Objects" act on them.  Each family's operations live with the family
// (ContainerPolygons.cpp, ContainerAquifers.cpp, ContainerAquitards.cpp,
// ContainerArels.cpp, ContainerWells.cpp, ContainerVarels.cpp,
// ContainerWarels.cpp, Density.cpp, Doublet.cpp, and for the curvilinear
// strings gui/curvi/ContainerCurvi.cpp); this header is their common
// contract.
//
// Lists.  Polygons, wells, varels and aquitard data live in fixed lists
// (a count and an array of pointers) of the capacities below; for each
// well, varel and aquitard kind there are three: all (owning), those of the
// current layer and boundary, and the selected ones.  Doublets, aquifers,
// inhomogeneities, density points and curvilinear strings live in growable
// arrays.  The "all" lists own their elements; the others hold the same
// pointers again, and no list ever holds a deleted element.  Every append
// into a fixed list checks its capacity.
//
// Drawing: the canvas empties its main batch and redraws the whole model in
// every frame (DrawAll), so an operation that changes what is shown needs
// no drawing of its own.
//
// Everything runs on the user-interface thread.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "bridge/points.h"
#include "gui/model/Element.h"
#include "gui/model/InfArray.h"
#include "gui/model/PlanarGeometry.h"

namespace aem {

class AT_c;
class BoundingPolygon_c;
class CU_c;
class CurviElement_c;
class CurviString_c;
class Density_c;
class Doublet_c;
class InfAquifer_c;
class ML_c;
class Polygon_c;
class PolyAquifer_c;
class Segment_c;
class GivenWell_c;
class Warel_c;
class Well_c;

// A fixed list: a count and N pointers (null beyond the count).
template <class T, int N>
struct FixedList {
  static constexpr int kCapacity = N;
  int32_t count = 0;
  T* items[N] = {};

  // False (nothing stored) when the list is full.
  bool Append(T* item) {
    if (count >= N) return false;
    items[count++] = item;
    return true;
  }
  int IndexOf(const T* item) const {
    for (int i = 0; i < count; ++i)
      if (items[i] == item) return i;
    return -1;
  }
  bool Contains(const T* item) const { return IndexOf(item) >= 0; }
  // Takes the item out, later items moving down; false when absent.
  bool Remove(const T* item) {
    const int i = IndexOf(item);
    if (i < 0) return false;
    for (int k = i; k + 1 < count; ++k) items[k] = items[k + 1];
    items[--count] = nullptr;
    return true;
  }
  void Clear() {
    for (int i = 0; i < count; ++i) items[i] = nullptr;
    count = 0;
  }
};

// The three lists of one element kind.
template <class T, int N>
struct KindLists {
  FixedList<T, N> all, current, selected;
  // Takes the element out of the three lists.
  void Forget(const T* element) {
    selected.Remove(element);
    current.Remove(element);
    all.Remove(element);
  }
  // Flips the element's selection and keeps the selected list in step (a
  // full list selects nothing more).
  void Toggle(T* element) {
    if (element->IsSelected()) {
      selected.Remove(element);
      element->ToggleSelected();
    } else if (selected.Append(element)) {
      element->ToggleSelected();
    }
  }
  // Toggles the first element of the current list hit at the point; false
  // when none is.
  bool ToggleHitAt(double x, double y, double tolerance) {
    for (int i = 0; i < current.count; ++i)
      if (current.items[i]->HitTest(x, y, tolerance)) {
        Toggle(current.items[i]);
        return true;
      }
    return false;
  }
};

// Capacities of the fixed lists.
inline constexpr int kPolygonListSize = 3501;
inline constexpr int kPolygonLimit = 3500;
inline constexpr int kWellListSize = 2001;
inline constexpr int kVarelListSize = 4001;
inline constexpr int kAquitardListSize = 4001;

using WellLists = KindLists<Well_c, kWellListSize>;
using VarelLists = KindLists<ML_c, kVarelListSize>;
using AquitardLists = KindLists<AT_c, kAquitardListSize>;

// The auto-doublet settings, shared with the core (process-wide): whether
// the core generates the doublets along the inhomogeneity boundaries, and
// their order and overspecification.
struct AutoDoubletSettings {
  bool autoDoublets = true;
  int32_t order = 6;
  int32_t overspec = 4;
};
const AutoDoubletSettings& AutoDoublets();
// Setters that store a differing value and mark the aquifers (which also
// marks the doublets).
void SetAutoDoublets(bool on);
void SetDoubletOrder(int order);
void SetDoubletOverspec(int overspec);

class ArrayContainer_c {
 public:
  ArrayContainer_c();
  virtual ~ArrayContainer_c();
  ArrayContainer_c(const ArrayContainer_c&) = delete;
  ArrayContainer_c& operator=(const ArrayContainer_c&) = delete;

  // -------------------------------------------------------------------------
  // The whole model

  // Draws the model on the canvas (per frame): in Results Mode the core's
  // layout, in Input Mode every family in its state colour, then the
  // selection and the objects under edit.
  virtual void DrawAll();
  void DrawSelected();
  void UnselectAll();
  // "Delete Selected Objects"; the answer of the curvilinear check.
  int DeleteSelected();
  void SelectMembersOfSelected();
  // A new model: every element of every family is deleted and the
  // counters that number new labels and keys start again.
  void DeleteAll();
  // Selects one polygon-bound element (a varel, aquitard datum or
  // inhomogeneity) that is not yet selected.
  void SelectElement(PolyElement_c* element);
  // Deletes the element through its family when a list of its kind holds
  // it; 1 when found, else 0 (the element is left alone).
  int DeleteElement(AEMObject_c* element);
  void RebuildLayerLists();
  // 1 when a core command changed a family since the last read-back.
  // `coreAtPrompt`: the core waits for a line inside a module; the AQUIFER
  // module's layer, which is its change mark too, does not count then.
  int CoreChangedModel(bool coreAtPrompt = false);
  bool CoreChanged(bool coreAtPrompt = false) { return CoreChangedModel(coreAtPrompt) != 0; }
  int CheckMemberPolygonLimits();
  int PolygonHasMembersAt(const char* kind, WorldPoint p, int layer, int topFlag);
  void CountPolygonZones(const char* group, int& a, int& b, int& c);
  // Snaps the point to a nearby polygon or doublet feature.
  int HitsAnyElement(WorldPoint& p, double tolerance);
  void SetEditedCurviElement(CurviElement_c* element) { editedCurviElement = element; }
  // The spacing of the sample points of the segment tests (world units).
  static constexpr double SamplingStep() { return 10.0; }

  // The console's start: one global aquifer holding the core's layer 1.
  void InitGlobalAquifer();
  // The silent checks before a command in Input Mode.
  void ConsistencyPasses();
  // A plot pending after the core's last command.
  bool PlotPending() const { return false; }

  // -------------------------------------------------------------------------
  // Objects under edit (not owned)

  // Into the list; the list grows by 10 places when full.
  void BeginEdit(AEMObject_c* object);
  // Out of the list, the order of the others kept.
  void EndEdit(AEMObject_c* object);
  bool IsEditing(const AEMObject_c* object) const;
  void DrawUnderEdit();
  int EditCount() const { return editList.Used(); }

  // -------------------------------------------------------------------------
  // Transfer to and from the core (Transfer.cpp)

  void ToTavro();
  // A refusal of the core met while an element was sent (Element_c::Send),
  // with the core's error lines; ForgetRefusal drops the note of an
  // element that goes.
  void NoteRefusal(Element_c* element, const std::string& reason);
  void ForgetRefusal(const AEMObject_c* object);
  // The refused elements settled, after a transfer: an element the core
  // did not take is not kept (a layer's aquifer data takes back what the
  // core holds), and the user sees the core's reason in an "Error" box.
  // The number of elements settled.
  // An element the core held before takes back what `restore` gives it
  // (the values it had before an edit in its dialog) and is sent again,
  // instead of being lost with the refused edit.
  int SettleRefusals();
  int PendingRefusals() const { return static_cast<int>(refusals.size()); }
  // What an element edited in its dialog had before the edit, as the call
  // that puts it back.  The first note since the last transfer to the core
  // holds (it is what the core last took); the transfer that sends the
  // edit drops the notes it did not need.
  void NotePreviousValues(AEMObject_c* object, std::function<void()> restore);
  bool HasPreviousValues(const AEMObject_c* object) const;
  // A transfer to or from the core runs.
  bool InTransfer() const { return inTransfer; }
  // `coreAtPrompt`: read back while the core waits for a line inside a
  // module; the state that module keeps between its lines is left alone.
  void FromTavro(bool coreAtPrompt = false);

  // -------------------------------------------------------------------------
  // The model file (ModelFile.cpp): a command script that rebuilds the
  // model when run.  False (with an "Error" box) when it cannot be opened;
  // the report lines name `shownName`.

  bool WriteModelFile(const std::string& path) { return WriteModelFile(path, path); }
  bool WriteModelFile(const std::string& path, const std::string& shownName);
  bool WriteSelected(const std::string& path) { return WriteSelected(path, path); }
  bool WriteSelected(const std::string& path, const std::string& shownName);
  // What the model holds that a model file cannot carry (well-area
  // elements typed in the console, which belong to no well of the model,
  // Bessel wells, and the labels of string data points, which the core's
  // data points have no place for), one line each with its count; empty
  // when the file carries the whole model.  `selectedOnly`: of what Save As
  // (Selected) writes, the labels of the data points of selected strings.
  std::string LeftOutOfModelFile(bool selectedOnly = false) const;
  // True when neither the model nor the core holds an element or a given
  // flow, and the core's aquifer (its layers, their data and reference) is
  // the start-up model's (once noted): a model file opened then adds to
  // nothing.
  bool ModelIsEmpty() const;
  // What Save would write of the model (the file's text, and what the file
  // cannot carry): two models that give the same text are the same model
  // to the user, and a model whose text moved since it was saved or opened
  // holds work that is not saved.
  std::string ModelText();
  // The model's text as the last Save of the whole model wrote it (the
  // file's text without the window, and what the file cannot carry).
  const std::string& WrittenModelText() const { return writtenModelText_; }
  // Notes the core's aquifer as the start-up model's (at the start and
  // after Project > New).
  void NoteStartupModel();
  void WriteGivenBlock(FILE* out);
  // The shared block of the polygon-bound kinds: layer, position keyword
  // and per ordinary polygon its key, the kind keyword and member lines.
  void WritePolygonMembers(FILE* out, int layer, int topFlag, PolyElement_c* const* elements, int count,
                           bool selectedOnly);
  // A block of a polygon-bound kind: `keyword`, the shared block of the
  // `written` elements and "  return"; nothing when none of the `present`
  // ones lies in the layer and position.
  void WriteMemberBlock(FILE* out, const char* keyword, int layer, int topFlag,
                        const std::vector<PolyElement_c*>& present, const std::vector<PolyElement_c*>& written,
                        bool selectedOnly);
  // The file being written (the core's own blocks arrive through the
  // bridge line by line); null outside a write.
  FILE* ModelFile() const { return file; }

  // -------------------------------------------------------------------------
  // Polygons (ContainerPolygons.cpp; the key rules in PolygonEditing.cpp)

  bool CheckPolygonLimit(int adding);
  bool AllocatePolygons(int first, int last);
  Polygon_c* AddPolygon(const WorldPoint* positions, int n, const std::string& key);
  // Counts the polygon prepared in the slot at the count (a drawing that
  // closed); false when there is none.
  bool CountPreparedPolygon();
  void DeletePolygon(Polygon_c* polygon);
  void DeleteSelectedPolygons();
  void DrawPolygons();
  void DrawSelectedPolygons();
  int PolygonIndex(const Polygon_c* polygon) const;
  int PolygonCount() const { return polygons.count; }
  Polygon_c* PolygonAt(int i) const { return i >= 0 && i < polygons.count ? polygons.items[i] : nullptr; }
  int SelectedPolygonCount() const { return selectedPolygons.count; }
  // The core numbers the ordinary polygons (not keyed "AREL") 1, 2, ... in
  // list order: the number of a polygon (0 when it has none) and the
  // polygon of a number (null when none has it).
  int OrdinaryPolygonNumber(const Polygon_c* polygon) const;
  // Calls `visit` with each ordinary polygon in list order and its number
  // among them from 0 (the core's polygon number less one).
  void ForEachOrdinaryPolygon(const std::function<void(Polygon_c*, int)>& visit) const;
  Polygon_c* OrdinaryPolygon(int number) const;
  int ArelPolygonCount() const;
  void TogglePolygonAt(WorldPoint p);
  bool PickPolygon(Polygon_c*& out, WorldPoint p, int usePoint, int report);
  void PolygonsToTavro();
  void PolygonsFromTavro();
  void WritePolygons(FILE* out);
  void WriteSelectedPolygons(FILE* out);
  bool ValidatePolygonKey(const std::string& text, const Polygon_c* polygon, int show, std::string* reason) const;
  std::string UniquePolygonKey() const;

  // -------------------------------------------------------------------------
  // Bounding polygon (BoundingPolygon.cpp).  Points cross as x, y pairs.

  BoundingPolygon_c* GetBoundingPolygon() const { return boundingPolygon; }
  void SetBoundingPolygon(const double* xy, int count, const int32_t* codes, int length, int flag);
  // `xy` takes 2 x count doubles (count at most kBoundingPointCapacity),
  // `codes` the key codes (at most 32).
  void BoundingPolygonToCore(double* xy, int& count, int32_t* codes, int& length, int& flag);
  void DeleteBoundingPolygon();
  void DeleteBoundingPolygonIfSelected();
  void DrawBoundingPolygon();
  void DrawSelectedBoundingPolygon();

  // -------------------------------------------------------------------------
  // Aquifers (ContainerAquifers.cpp)

  InfAquifer_c* NewInfAquifer();
  PolyAquifer_c* NewPolyAquifer();
  int InfAquiferCount() const { return infAquifers.Used(); }
  int PolyAquiferCount() const { return polyAquifers.Used(); }
  InfAquifer_c* InfAquiferAt(int i) const { return infAquifers.At(i); }
  PolyAquifer_c* PolyAquiferAt(int i) const { return polyAquifers.At(i); }
  int SelectedPolyAquiferCount() const;
  bool FindPolyAquifer(WorldPoint p, double tolerance, int layer, PolyAquifer_c*& found);
  bool TogglePolyAquiferAt(WorldPoint p, double tolerance);
  bool AquiferPropertyLimitReached(int show);
  bool AquiferPolygonLimitReached(int show);
  void DrawPolyAquifers();
  void DrawSelectedPolyAquifers();
  void DeletePolyAquifer(PolyAquifer_c* element);
  void DeleteSelectedPolyAquifers();
  void InfAquifersFromTavro();
  void PolyAquifersFromTavro();
  void InfAquifersToTavro();
  void PolyAquifersToTavro();
  // `window`: the canvas's window ahead of layer 1's aquifers (the file's;
  // the model's text leaves it out), its place in the body kept in
  // windowSpan_.
  void WriteInfAquifer(FILE* out, int layer, bool window = true);
  // The given block and the density settings, written when layer 1 has a
  // global aquifer, after the global aquifers of every layer: a layer line
  // of either makes that layer one in use, and leaving the AQUIFER module
  // then checks it against the layer above before its own global aquifer
  // has been read.
  void WriteFlowSettings(FILE* out);
  void WritePolyAquifers(FILE* out, int layer);
  void WriteSelectedPolyAquifers(FILE* out, int layer);
  bool DoubletIsInside(PolygonBase_c* polygon, const Segment_c& segment, int layer);
  bool DoubletIsWhollyInside(PolygonBase_c* polygon, const Segment_c& segment, int layer);

  // -------------------------------------------------------------------------
  // Wells (ContainerWells.cpp).  Kinds: given-strength, head-specified,
  // transient (Theis), multi-aquifer.

  void WellsToTavro();
  void WellsFromTavro();
  // 1 when one more well fits the lists and the core, else 0 after the
  // "Error" box.
  int CheckWellLimit();
  // New wells of the kind in the slots first .. last of its list (beyond
  // its count: the tool counts them in).
  int AllocGivenWells(int first, int last);
  int AllocHeadWells(int first, int last);
  void DrawWells();
  void DrawSelectedWells();
  // Toggles the selection of the well at the point; 1 when one was.
  int SelectWellAt(WorldPoint p, double tolerance);
  int ToggleGivenWellSelection(GivenWell_c* well);
  void DeleteSelectedWells();
  // Takes a well of the kind off its three lists / and deletes it.
  void RemoveWell(WellLists& lists, Well_c* well);
  void DeleteWell(WellLists& lists, Well_c* well);
  // The lists of the well kind named by a TypeName; null for another name.
  WellLists* WellListsOf(const char* kind);
  // The first given-strength well of the layer at the point with that
  // strength and radius (compared as printed with "%.5le").
  GivenWell_c* FindGivenWell(int layer, WorldPoint p, double strength, double radius) const;
  // The "well" blocks of the layer: given, head-specified, transient (not
  // in a selection) and multi-aquifer wells.
  void WriteWells(FILE* out, int layer, bool selectedOnly);

  // -------------------------------------------------------------------------
  // Aquitards (ContainerAquitards.cpp).  Kinds in the order resistance,
  // head, leaky, multi-resistance, multi-head.

  static constexpr int kAquitardKinds = 5;
  AquitardLists& AquitardKind(int k) { return *aquitardLists[k]; }
  // The lists of the kind named by a TypeName; null for another name.
  AquitardLists* AquitardListsOf(const char* kind);
  void AquitardsFromTavro();
  void AquitardsToTavro();
  void ResendAquitards();
  int AquitardLimitCheck(const char* kind, Polygon_c* polygon, int adding);
  void DrawAquitards();
  void DrawSelectedAquitards();
  void DeleteSelectedAquitards();
  // Toggles the first element of the kind's current list hit at the point.
  bool ToggleAquitardAt(AquitardLists& lists, WorldPoint p, double tolerance);
  void DeleteAquitard(AquitardLists& lists, AT_c* element);
  // An "atard" block of the kind in the layer and position (leaky: the
  // boundary and 0).
  void WriteAquitards(FILE* out, AquitardLists& lists, int layer, int topFlag, bool selectedOnly);
  int AquitardCount() const { return aquitardCounter; }

  // -------------------------------------------------------------------------
  // Area elements (ContainerArels.cpp): the varels on area-element
  // polygons.

  void ArelsFromTavro();
  void ArelsToTavro();
  int ArelCount() const;
  int ResArelCount() const;
  int LeakyArelCount() const;
  int GivenArelCount() const;
  int MResArelCount() const;
  int SelectedResArelCount() const;
  int SelectedLeakyArelCount() const;
  int SelectedGivenArelCount() const;
  int SelectedMResArelCount() const;
  void WriteArelMembers(FILE* out, int layer, int topFlag, ML_c* const* elements, int count);
  // The lists of the varel kind named by a TypeName ("Given Const VA" is
  // in the given list); null for another name.
  VarelLists* VarelListsOf(const char* kind);
  // The element is in the given-varel list.
  bool IsGivenVarel(const PolyElement_c* element) const;

  // -------------------------------------------------------------------------
  // Density points (Density.cpp)

  int DensityCount() const { return densityPoints.Used(); }
  Density_c* DensityAt(int i) const { return densityPoints.At(i); }
  Density_c* NewDensityPoint();
  int SelectedDensityCount() const;
  int DensityInLayer(int layer) const;
  void UnselectDensity();
  void DeleteDensityPoint(Density_c* point);
  void DeleteSelectedDensity();
  void DrawDensity();
  void DrawSelectedDensity();
  void DensityToTavro();
  void DensityFromTavro();
  void WriteDensity(FILE* out, int layer);
  void WriteSelectedDensity(FILE* out, int layer);
  void WriteDensitySettings(FILE* out);

  // -------------------------------------------------------------------------
  // Doublets (Doublet.cpp)

  int DoubletCount() const { return doublets.Used(); }
  Doublet_c* DoubletAt(int i) const { return doublets.At(i); }
  Doublet_c* NewDoublet();
  int SelectedDoubletCount() const;
  void DeleteDoublet(Doublet_c* doublet);
  void DeleteSelectedDoublets();
  void DrawDoublets();
  void DrawSelectedDoublets();
  int CheckManualDoublets(int report);
  void UpdateDoubletsOnPolygon(PolyAquifer_c* inhomogeneity);
  void DoubletsToTavro();
  void DoubletsFromTavro();
  void WriteDoublets(FILE* out, int layer);
  void WriteSelectedDoublets(FILE* out, int layer);

  // -------------------------------------------------------------------------
  // Curvilinear strings (gui/curvi/ContainerCurvi.cpp).  The list owns its
  // strings; a string's position from 1 is its number for the core.

  // A new empty string appended to the list, keyed "STRING_#" and the
  // number of strings (made unique); null when it cannot be made.
  CurviString_c* NewCurviString();
  // A new empty string appended to the list, without a key.
  CurviString_c* AddCurviString();
  std::string DefaultStringKey() const;
  // The candidate, or the candidate with "-1" appended as often as needed
  // (then a number), so that no string has it as its key.
  std::string UniqueStringKey(const std::string& candidate) const;
  // "MERGED_" + a + "_&_" + b (each without its own first "MERGED_"),
  // made unique.
  std::string MergedStringKey(const std::string& a, const std::string& b) const;
  // Upper-cases `key`; 0 with the message (an "Error" box when `show`, and
  // in `reason` when given) for a key that is empty, starts like a number,
  // holds a blank, '=', '(', '*', ')', ',' or ';', or is another string's.
  int ValidateStringKey(std::string& key, const CurviString_c* string, int show, std::string* reason) const;
  // Position in the list from 0; -1 when not listed.
  int CurviStringIndex(const CurviString_c* string) const;
  int GetCurviStringCount() const { return curviStrings.Used(); }
  CurviString_c* CurviStringAt(int i) const { return curviStrings.At(i); }
  int CountCurviStringsInLayer(int layer) const;
  int CountSelectedCurviStrings() const;
  int CountSelectedCurviStringsInLayer(int layer) const;
  // The counts of the model writer's report.
  int CurviElementCount(int layer) const { return CountCurviStringsInLayer(layer); }
  int SelectedCurviElementCount(int layer) const { return CountSelectedCurviStringsInLayer(layer); }
  int SelectedStringCount() const { return CountSelectedCurviStrings(); }
  // The SD at the point: a selected one other than `data` (the previous
  // one, in), else any other, else a selected one, else any; 1 with it in
  // `data`, else 0 and null.
  int FindStringData(CU_c*& data, PointDp p, double tol) const;
  // The element at the point (selected ones first) whose string has the
  // type, or none, in the layer; else 0 with the "Error" box when `show`.
  int FindCurviElementForType(CurviElement_c*& element, PointDp p, double tol, int type, int layer,
                              int show) const;
  // The point snapped onto an element end of the first string that has one
  // within the tolerance (selected elements first).
  int SnapToCurviNode(PointDp p, PointDp& out, double tol) const;
  // Toggles the selection of the first SD of the current layer / element
  // under the point; 1 when one was.
  int ToggleStringDataAt(PointDp p, double tol);
  int ToggleCurviElementAt(PointDp p, double tol);
  void DeleteSelectedCurviElements();
  void DeleteSelectedStringData();
  // Deletes the strings without elements (the later ones move up).
  void PurgeCurviStrings();
  void DeleteCurviString(CurviString_c* string);
  void DeleteAllCurviStrings();
  void DrawStrings();
  void DrawSelectedStrings();
  void UnselectStrings();
  // 1 within every curvilinear capacity of the core; else 0 (with the
  // "Error" box when `report`); strings beyond a capacity are put under
  // edit, every other string taken off the edit list.
  int CheckCurviLimits(int report);
  // When category 6 is marked: the core's strings replaced by those not
  // under edit.
  void SendCurviToCore();
  // When the core marked its strings changed: the list rebuilt from them.
  void StringsFromTavro();
  void WriteStrings(FILE* out, bool selectedOnly);
  // The "curel" block of a layer.
  void WriteCurviElements(FILE* out, int layer, bool selectedOnly);

  // -------------------------------------------------------------------------
  // Varels (ContainerVarels.cpp).  Kinds in the order resistance, leaky,
  // given, multi-resistance, phreatic storage.

  static constexpr int kVarelKinds = 5;
  VarelLists& VarelKind(int k) { return *varelLists[k]; }
  // The varels of the five lists together.
  int VarelCount() const;
  // 1 when one more varel of the kind (a TypeName) fits on the polygon (or
  // none) with the core's limits, else 0 after the "Error" box.
  int CheckVarelLimits(const char* kind, Polygon_c* polygon, int adding);
  int CheckGivenVarelLimits(Polygon_c* polygon, int adding);
  // The limits of the kind without a new varel.
  int CheckVarelZones(const char* kind);
  // New varels of one kind for the slots first .. last of its list (beyond
  // its count); false when the five lists cannot take them.
  bool AllocResVarels(int first, int last);
  bool AllocLeakyVarels(int first, int last);
  bool AllocGivenVarels(int first, int last);
  bool AllocMResVarels(int first, int last);
  void VarelsToTavro();
  void VarelsFromTavro();
  // Holds every resistance, leaky and multi-resistance varel whose
  // aquitard data are missing under edit (and releases those it held that
  // have them now); the number held, with an "Error" box when `report`.
  int CheckVarelAquitardDefaults(int report);
  // Toggles the first varel of the kind's current list hit at the point.
  bool ToggleVarelAt(VarelLists& lists, WorldPoint p, double tolerance);
  void DeleteVarel(VarelLists& lists, ML_c* varel);
  void DeleteSelectedVarels();
  void DrawVarels();
  void DrawSelectedVarels();
  // The "varel" block of the kind in the layer and position (leaky: the
  // separating bed and 0), and the blocks of a layer in their order.
  void WriteVarelBlock(FILE* out, const VarelLists& lists, int layer, int topFlag, bool selectedOnly);
  void WriteVarels(FILE* out, int layer, bool selectedOnly);

  // -------------------------------------------------------------------------
  // Well-area elements (ContainerWarels.cpp): the sequences of the given
  // wells.

  // A new warel that no well holds yet; null after the "Error" box.
  Warel_c* NewWarel();
  void WarelsToTavro();
  void WarelsFromTavro();
  // Gaps and missing aquitard data in the sequences; a sequence with a
  // problem is held under edit.  The number of problems.
  int CheckWarelSequences(int report);
  void UnselectWarelsOfWells();
  void SelectWarelsOfSelectedWells();
  void DeleteSelectedWarels();
  void DrawSelectedWarels();
  // The "warel" block of the layer: the sequences of its given wells (of
  // the selected ones).
  void WriteWarels(FILE* out, int layer, bool selectedOnly);
  int WarelCount() const;
  int WarelSequenceCount() const;
  int SelectedWarelSequenceCount() const;

  // -------------------------------------------------------------------------
  // The tree of member containers (MemberContainer.h) from its root
  // `memberRoot`, which no operation of the program creates: without a
  // root these find nothing and do nothing.

  // The deepest container of the tree that holds the element; null when
  // there is no tree.
  MemberContainer_c* FindEnclosing(AEMObject_c* element);
  void DrawMembers();
  void DrawSelectedMembers();
  int SnapToMemberNode(WorldPoint& p, double tolerance);
  int SnapToMemberSide(WorldPoint& p, double tolerance);

  // -------------------------------------------------------------------------
  // Deletes a varel, warel or string found in its family (FamilyPlaces.cpp);
  // false when the element is in none.
  bool DeleteOtherHalfElement(AEMObject_c* element);

  // -------------------------------------------------------------------------
  // Fields (in the order of the model container).

  CurviElement_c* editedCurviElement = nullptr;
  FILE* file = nullptr;
  BoundingPolygon_c* boundingPolygon = nullptr;
  int32_t boundingPolygonOn = 0;
  bool inTransfer = false;
  int32_t toCount = 0, fromCount = 0;
  InfArray<AEMObject_c*> editList{10};
  // The core's aquifer of the start-up model: the layers in use, then per
  // layer the four defaults, the reference head and point.
  std::vector<double> startupAquifer;
  // The elements the core refused in the transfer that runs, each with
  // the core's error lines.
  std::vector<std::pair<Element_c*, std::string>> refusals;
  // The values of elements edited since the last transfer, as they were
  // before the edit (NotePreviousValues).
  std::vector<std::pair<const AEMObject_c*, std::function<void()>>> previousValues;
  MemberContainer_c* memberRoot = nullptr;
  FixedList<Polygon_c, kPolygonListSize> polygons;
  int32_t polygonCounter = 0;
  FixedList<Polygon_c, kPolygonListSize> selectedPolygons;
  int32_t wellCounter = 0;
  WellLists headWells, givenWells, theissWells, multiWells;
  int32_t varelCounter = 0;
  // The varels of the estimation contours that the core held when the
  // desktop's varels (and their ranks, ML_c::estimated) last agreed with
  // the core's; -1 while they may not.
  int32_t estimationVarelsKnown = 0;
  VarelLists resVarels, leakyVarels, givenVarels, mresVarels, phreaticVarels;
  // The core's systems of well-area elements the desktop does not hold (by
  // their numbers in the core), known once it read them back.
  std::vector<int> warelsUnheld;
  bool warelsUnheldKnown = false;
  int32_t aquitardCounter = 0;
  AquitardLists resATs, headATs, leakyATs, mresATs, mheadATs;
  InfArray<CurviString_c*> curviStrings{10};
  InfArray<Doublet_c*> doublets{10};
  InfArray<InfAquifer_c*> infAquifers{10};
  InfArray<PolyAquifer_c*> polyAquifers{10};
  InfArray<Density_c*> densityPoints{10};

 private:
  bool Write(const std::string& path, const std::string& shownName, bool selectedOnly);
  void WriteBody(FILE* out, bool selectedOnly, bool window);
  // The body formed in memory (the core's model lines go there too).
  std::string Body(bool selectedOnly, bool window);
  // Where the window's lines stand in the body last formed.
  long windowSpan_[2] = {0, 0};
  std::string writtenModelText_;
  void Report(const std::string& shownName, bool selectedOnly);
  void WriteAquitardBlocks(FILE* out, int layer, bool selectedOnly);
  void WriteArelBlocks(FILE* out, int layer, bool selectedOnly);
  // The aquitard kinds in their order.
  AquitardLists* aquitardLists[kAquitardKinds] = {&resATs, &headATs, &leakyATs, &mresATs, &mheadATs};
  // The varel kinds in their order.
  VarelLists* varelLists[kVarelKinds] = {&resVarels, &leakyVarels, &givenVarels, &mresVarels, &phreaticVarels};
  int32_t warelReadPass = 0;
  int32_t warelReadCounter = 0;
};

}  // namespace aem

extern aem::ArrayContainer_c* model_container;
