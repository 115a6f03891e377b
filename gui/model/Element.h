// The element class tree of the front end's model.
//
// Every object the user places on the canvas (aquifers, aquitard data,
// varels, wells, well-area elements, doublets, density points, curvilinear
// strings and their data, polygons) is an AEMObject_c.  The tree fixes what
// each object can do: write its lines of the model file, draw itself, name
// its kind, report its layer, join the list of objects under edit, show its
// property window, send itself to the core and answer hit tests.
//
//   AEMObject_c
//     Element_c                 owner, selection, layer, label
//       Point_c                 one world point
//         PolyElement_c         a point bound to a polygon
//           Aquifer_c           InfAquifer_c, PolyAquifer_c      (Aquifer.h)
//           AT_c                the five aquitard kinds          (Aquitard.h)
//           ML_c                the varel kinds                  (Varel.h)
//           Warel_c             well-area elements
//         Well_c                GivenWell_c (MWell_c), HeadWell_c, TheissWell_c
//         Density_c                                              (Density.h)
//       Doublet_c                                                (Doublet.h)
//       CU_c                    the ten string-data kinds
//     Geometry_c                key, selection
//       PolygonBase_c           Polygon_c, BoundingPolygon_c     (Polygon.h)
//       CurviString_c, CurviElement_c
//
// A change is announced by MarkChanged: it marks the object's category in
// the view's Values_c, and the next transfer sends that family to the core
// again.  Setters store `changed` only; MarkChanged or PropagateChanged
// must follow for the change to reach the core.
//
// Owners: each element has a pointer meant for a tree of polygon member
// containers (MemberContainer.h).  No such container is ever made, so every
// owner is null and the owner operations have no effect.
//
// Everything here runs on the user-interface thread.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace aem {

class MemberContainer_c;
class Values_c;
class PolygonBase_c;
class Polygon_c;
class PolyElementStorage_c;

// TypeCode of every kind (34 to 36 are not used).
enum ElementType : int32_t {
  kTypeLeakyCU = 1,
  kTypeImpermCU = 2,
  kTypeCrackCU = 3,
  kTypeDrainCU = 4,
  kTypeQDrainCU = 5,
  kTypeHeadCU = 6,
  kTypeGivenCU = 7,
  kTypeLDisCU = 8,
  kTypeResCU = 9,
  kTypeMResCU = 10,
  kTypeGivenWell = 11,
  kTypeHeadWell = 12,
  kTypeResistanceVA = 13,
  kTypeLeakyVA = 14,
  kTypeGivenVA = 15,
  kTypeGivenConstVA = 16,
  kTypeMResistanceVA = 17,
  kTypePhreaticVA = 18,
  kTypeResistanceAT = 19,
  kTypeLeakyAT = 20,
  kTypeHeadAT = 21,
  kTypeMResistanceAT = 22,
  kTypeMHeadAT = 23,
  kTypeDoublet = 24,
  kTypeGlobalAQ = 25,
  kTypeAQInhomogeneity = 26,
  kTypeString = 27,
  kTypeCurviElement = 28,
  kTypeMultiWell = 29,
  kTypeDensity = 30,
  kTypeWarel = 31,
  kTypePolygon = 32,
  kTypeBoundingPolygon = 33,
  kTypeTheissWell = 37,
};

// Category: the change mark of Values_c that decides whether a family is
// sent to the core.
enum ElementCategory : int32_t {
  kCategoryBoundingPolygon = 1,
  kCategoryPolygon = 2,
  kCategoryWell = 3,
  kCategoryVarel = 4,
  kCategoryAquitard = 5,
  kCategoryCurvi = 6,
  kCategoryDoublet = 7,
  kCategoryAquifer = 8,
  kCategoryDensity = 9,
  kCategoryWarel = 10,
};

// TypeName texts: the front end tells kinds apart by them (lists, writers,
// deletion).
namespace kind {
inline constexpr const char* kGivenWell = "Given Well";
inline constexpr const char* kHeadWell = "Head Well";
inline constexpr const char* kTheissWell = "Theiss Well";
inline constexpr const char* kMultiWell = "Multi Aquifer Well";
inline constexpr const char* kResistanceVA = "Resistance VA";
inline constexpr const char* kLeakyVA = "Leaky VA";
inline constexpr const char* kGivenVA = "Given VA";
inline constexpr const char* kGivenConstVA = "Given Const VA";
inline constexpr const char* kMResistanceVA = "M-Resistance VA";
inline constexpr const char* kPhreaticVA = "Phreatic VA";
inline constexpr const char* kResistanceAT = "Resistance AT";
inline constexpr const char* kLeakyAT = "Leaky AT";
inline constexpr const char* kHeadAT = "Head AT";
inline constexpr const char* kMResistanceAT = "Multi-Resistance AT";
inline constexpr const char* kMHeadAT = "Multi-Head AT";
inline constexpr const char* kDoublet = "doublet";
inline constexpr const char* kGlobalAQ = "Global AQ";
inline constexpr const char* kAQInhomogeneity = "AQ Inhomogeneity";
inline constexpr const char* kString = "string";
inline constexpr const char* kCurviElement = "curel";
inline constexpr const char* kDensity = "Density";
inline constexpr const char* kWarel = "Well Area-Element";
inline constexpr const char* kPolygon = "polygon";
inline constexpr const char* kBoundingPolygon = "BoundingPolygon";
}  // namespace kind

// Two texts name the same kind.
bool SameKind(const char* a, const char* b);

// Label and key sizes: a label is "[" + at most 14 characters + "]", the
// core's label field 16 codes; a key at most 32 characters.
inline constexpr int kLabelTextMax = 14;
inline constexpr int kLabelCodes = 16;
inline constexpr int kKeyMax = 32;

class AEMObject_c {
 public:
  AEMObject_c() = default;
  virtual ~AEMObject_c() = default;
  AEMObject_c(const AEMObject_c&) = delete;
  AEMObject_c& operator=(const AEMObject_c&) = delete;

  // The object's lines of the model file.
  virtual void WriteInput(FILE* file) = 0;
  virtual void Draw() = 0;
  virtual void DrawInStateColorBracketed() { DrawInStateColor(); }
  // Chooses the pen by state (5 selected, else 12 under edit, else the
  // family's own), then draws.
  virtual void DrawInStateColor() = 0;
  virtual const char* TypeName() const = 0;
  virtual int TypeCode() const = 0;
  virtual const char* GroupName() const = 0;
  virtual int SubtypeCode() const { return 0; }
  virtual int Category() const = 0;
  virtual const char* ClassName() const = 0;
  virtual void UpdateOwner() = 0;
  virtual void LeaveOwner() = 0;
  virtual MemberContainer_c* GetOwner() const = 0;
  virtual bool IsInside(PolygonBase_c* polygon) = 0;
  virtual bool IsWhollyInside(PolygonBase_c* polygon) = 0;
  virtual bool IsSelected() const = 0;
  // Flips the selection; the new state.
  virtual int ToggleSelected() = 0;
  virtual bool IsInLayer(int layer, int topFlag) const = 0;
  // Into / out of the container's list of objects under edit.
  virtual void BeginEdit();
  virtual void EndEdit();
  // The property dialog, drawn every frame while it is on top of the view's
  // stack of open property windows; and its opening.
  virtual void ShowPropertyWindow() {}
  virtual void OpenPropertyWindow() {}

  int IsChanged() const { return changed; }
  // Sets `changed` and marks the category (and those depending on it).
  void MarkChanged();
  // Marks the category only when `changed` is already set.
  void PropagateChanged();

  int32_t changed = 1;
  uint8_t windowOpen = 0;  // the property window is open
  uint8_t justOpened = 0;  // opened this frame (first-frame placement)

 protected:
  // What every concrete destructor does: announce the change, leave the
  // owner, leave the edit list and the stack of open property windows, so
  // that no list outlives the object.
  void Retire();
};

class Element_c : public AEMObject_c {
 public:
  // The owner becomes the member container that encloses the element
  // (MemberContainer.cpp); it leaves the one it had.
  void UpdateOwner() override;
  void LeaveOwner() override;
  MemberContainer_c* GetOwner() const override { return owner; }
  bool IsSelected() const override { return selected != 0; }
  int ToggleSelected() override {
    selected = selected != 0 ? 0 : 1;
    return selected;
  }

  // Sends the element to the core's tables; true when the core took all of
  // it (a refusal is written as the core's error lines).
  virtual bool SendToCore() = 0;
  // SendToCore, and a refusal noted with the model with the core's error
  // lines (ArrayContainer_c::NoteRefusal; SettleRefusals then removes the
  // element, or takes back the core's values of a layer's aquifer data).
  // The family steps send through it.
  bool Send();
  virtual void Reset() {}
  virtual bool HitTest(double x, double y, double tolerance) = 0;
  virtual int GetLayer() const { return layer; }
  virtual void SetLayer(int n);
  // "top"/"bottom"; "lkup on"/"lkup off" for the leaky kinds.
  virtual const char* PositionKeyword(int topFlag) const;
  // 0 in a layer, 1 coupling two layers (leaky kinds), 2 on a boundary.
  virtual int BoundaryKind() const = 0;

  void SetChanged(int value) { changed = value; }
  // The bare label text (without its brackets).
  std::string Label() const;
  // "[" + the first 14 characters + "]", each "_" a blank (the core's rule
  // for labels); nothing when the text is shown already.
  void SetLabel(const std::string& text);
  // "#" + the counter (at most 99999999).
  void SetLabelNumber(int counter);
  // The label as the core's character codes (a read-back).
  void SetLabelInts(const int32_t* codes, int n);
  const char* BracketedLabel() const { return label; }
  // The label as a line of the model file carries it ("[pump_two]" for a
  // label typed "pump two": a blank inside is written "_", which the core
  // reads as a blank); empty when there is none.
  std::string WrittenLabel() const;

  MemberContainer_c* owner = nullptr;
  int32_t selected = 0;
  int32_t layer = 1;
  // Added by a tool and not taken by the core yet: a refusal of its first
  // values leaves nothing to go back to.
  uint8_t fromTool = 0;
  char label[20] = {};
  int32_t labelInts[kLabelCodes] = {32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32};
};

class Point_c : public Element_c {
 public:
  bool IsInside(PolygonBase_c* polygon) override;
  bool IsWhollyInside(PolygonBase_c* polygon) override { return IsInside(polygon); }
  bool HitTest(double x, double y, double tolerance) override;
  // The command keyword of the kind.
  virtual const char* Keyword() const = 0;

  // Moves the point; nothing when it is where it is.
  void SetPoint(double px, double py);
  int IsPlaced() const { return placed; }

  double x = 0.0, y = 0.0;
  int32_t placed = 0;
};

class PolyElement_c : public Point_c {
 public:
  MemberContainer_c* GetOwner() const override;
  // A bound element joins its polygon's owner.
  void UpdateOwner() override;
  bool IsInside(PolygonBase_c* other) override;
  bool IsWhollyInside(PolygonBase_c* other) override;
  // The element and then its polygon: a polygon is drawn as under edit
  // while one of its elements is.
  void BeginEdit() override;
  void EndEdit() override;

  // A new per-node storage for the element's polygon; null for every kind
  // but the phreatic-storage varel.
  virtual PolyElementStorage_c* Storage() { return nullptr; }
  virtual void SetPolygon(Polygon_c* p) = 0;
  // The core's zone number for the element's polygon (registers the zone
  // for the kinds that have zones; 0 for the others).
  virtual int CoreValue(int layer, int polygonNumber, int topFlag, int subtype) = 0;
  virtual int TopFlag() const = 0;
  // Whether the core writes the element into the model file itself (a
  // varel on a contour whose strengths parameter-estimation points fix):
  // the polygon's block leaves it out.
  virtual bool WrittenByCore() const { return false; }
  // Whether the element is one the core leaves out of its equations (a
  // varel entered after EXTR ON): the polygon's block writes it last,
  // after "  extr on".
  virtual bool SwitchedOffInFile() const { return false; }

  Polygon_c* GetPolygon() const { return polygon; }
  void SetExtra(int value);
  int IsExtra() const { return extra; }
  void SetSequence(int value) { sequence = value; }
  int Sequence() const { return sequence; }

  int32_t extra = 0;
  Polygon_c* polygon = nullptr;
  int32_t sequence = 0;
};

class Geometry_c : public AEMObject_c {
 public:
  bool IsSelected() const override { return selected != 0; }
  int ToggleSelected() override {
    selected = selected != 0 ? 0 : 1;
    return selected;
  }
  virtual void DrawNodes() = 0;
  virtual void Reset() = 0;

  // The key, upper case, at most 32 characters; "AREL" does not mark the
  // object changed.
  void SetKey(const std::string& text);
  void SetKeyInts(const int32_t* codes, int n);
  const char* Key() const { return key; }

  char key[kKeyMax + 1] = {};
  int32_t keyInts[kKeyMax + 1] = {32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32,
                                  32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32};
  int32_t keyLength = kKeyMax;
  int32_t selected = 0;
};

// The change marks the model's elements set: the view's, or the model's
// own while no view exists (a model without a window, as in the tests).
Values_c& ModelValues();
// Half the diagonal of the world window the canvas shows (the core's plot
// window while there is no canvas): the scale of the model's relative
// tolerances.
double VisibleHalfDiagonal();
// Stores `value` when it prints differently from `stored` with "%.5le",
// and then sets the element's `changed`: the property setters.
void SetValue5(Element_c& element, double& stored, double value);
// 1 when the points lie at most `tolerance` apart.
int PointWithinDistance(double ax, double ay, double bx, double by, double tolerance);
// Whether the object is in the container's list of objects under edit.
int ElementIsEditing(const AEMObject_c* object);
// The pen by state of the common rule: 5 selected, 12 under edit, else
// `normal`.
void SetStatePen(const AEMObject_c& object, int normal);

}  // namespace aem
