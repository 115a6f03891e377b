// Wells: a point in one layer with a radius and one prescribed quantity.
//
// GivenWell_c prescribes the discharge ("strength"), HeadWell_c the head
// (the core solves for its discharge), MWell_c is a given-strength well
// screened in several consecutive layers, TheissWell_c a transient well
// after Theis that starts pumping at a given time.  Given-strength and
// head-specified wells come from the well tool; all four kinds come from
// the core's well tables when they are read back, which is the only way
// multi-aquifer and transient wells come to exist (the core's WELL
// command).  The container keeps them in its well lists
// (ContainerWells.cpp).
#pragma once

#include <cstdint>
#include <cstdio>

#include "bridge/points.h"
#include "gui/model/Element.h"

namespace aem {

class Polygon_c;
class Warel_c;

// The core's kind codes.
inline constexpr int kCoreWellGiven = 1;
inline constexpr int kCoreWellHead = 2;
inline constexpr int kCoreWellMulti = 5;

// What the core's getters give every well: its layer, its number (in: the
// index counted over the layers), its point and its label codes.
struct CoreWell {
  explicit CoreWell(int index) : n(index) {}
  int layer = 1, n = 0, length = 0;
  PointDp point;
  int32_t label[16] = {32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32};
};

class Well_c : public Point_c {
 public:
  // A filled square of 4 pixels.
  void Draw() override;
  // 5 selected, else 12 under edit, else the kind's pen for the canvas's
  // colour scheme.
  void DrawInStateColor() override;
  const char* GroupName() const override { return "Well"; }
  int Category() const override { return kCategoryWell; }
  const char* ClassName() const override { return "Well_c"; }
  int BoundaryKind() const override { return 0; }
  bool IsInLayer(int layerNumber, int) const override { return GetLayer() == layerNumber; }
  // The pen code of the kind for the colour scheme; -1 leaves the pen.
  virtual int SchemePen(int scheme) const = 0;
  // The well to its state before a read from the core.
  virtual void ResetForRead();
  // The core's well of the kind with that number (counted layer by layer).
  virtual void ReadFromCore(int index) = 0;

  // Stored when it prints differently with "%.5le"; then `changed` is set.
  void SetRadius(double value);

  double radius = 0.01;

 protected:
  // The layer, point and label that the core gave, then the owner and
  // `changed` 0.
  void FinishRead(const CoreWell& w);
};

class GivenWell_c : public Well_c {
 public:
  // Its sequence of well-area elements goes with it.
  ~GivenWell_c() override;
  // x, y, strength, radius and the label.
  void WriteInput(FILE* file) override;
  const char* TypeName() const override { return kind::kGivenWell; }
  int TypeCode() const override { return kTypeGivenWell; }
  const char* Keyword() const override { return "given"; }
  int SchemePen(int) const override { return 10; }
  bool SendToCore() override;
  // The "Given-Strength Well" dialog (WellDialogs.cpp).
  void ShowPropertyWindow() override;
  void ResetForRead() override;
  void ReadFromCore(int index) override;

  void SetStrength(double value);
  // With a sequence, those of its first warel.
  bool IsInside(PolygonBase_c* polygon) override;
  bool IsWhollyInside(PolygonBase_c* polygon) override;
  // The well and its warel on the current boundary (with that warel's
  // polygon) into / out of the list of objects under edit.
  void BeginEdit() override;
  void EndEdit() override;

  // The well's sequence of well-area elements (Warel.cpp): its first warel,
  // the top one, null without a sequence.  The operations on the whole
  // sequence start at the first warel and do nothing without one.
  void SetWarel(Warel_c* first) {
    if (first == warel) return;
    warel = first;
    changed = 1;
  }
  Warel_c* FirstWarel() const { return warel; }
  int HasWarels() const { return warel != nullptr ? 1 : 0; }
  // Attaches a warel to the sequence; 1 when attached, else 0 (with the
  // "Error" box when `show`).
  int AddWarel(Warel_c* element, int show);
  // The warel of the sequence (its polygon) on the boundary of the layer
  // and position; null when none.
  Warel_c* WarelAt(int layerNumber, int topFlag) const;
  Polygon_c* WarelPolygonAt(int layerNumber, int topFlag) const;
  void DrawWarelAt(int layerNumber, int topFlag);
  void ToggleWarelAt(int layerNumber, int topFlag);
  void DeselectWarels();
  void SelectWarels();
  void DeleteSelectedWarels();
  void DrawSelectedWarels();
  int AllWarelsSelected() const;
  int AnyWarelSelected() const;
  // The boundaries the sequence spans; 0 without one or while the well or
  // its first warel is under edit.
  int WarelCount() const;
  int FirstWarelEditing() const;
  int CountMissingAquitards() const;
  int CountGaps() const;
  void SendWarels();
  // The well of the sequence to the core, after its warels.
  void SendWarelWell();
  void WriteWarels(FILE* file);
  // Destroys the whole sequence, from the last warel to the first.
  void DeleteWarels();

  double strength = 0.0;
  Warel_c* warel = nullptr;
};

class MWell_c : public GivenWell_c {
 public:
  ~MWell_c() override { Retire(); }
  // "  multi" with the number of layers, then the well's line.
  void WriteInput(FILE* file) override;
  const char* TypeName() const override { return kind::kMultiWell; }
  int TypeCode() const override { return kTypeMultiWell; }
  const char* Keyword() const override { return "multi"; }
  int SchemePen(int) const override { return -1; }
  // A multi-aquifer well is in every layer it is screened in.
  bool IsInLayer(int layerNumber, int) const override { return SpansLayer(layerNumber) != 0; }
  bool SendToCore() override;
  void ResetForRead() override;
  void ReadFromCore(int index) override;

  // 1 when the well is screened in the layer.
  int SpansLayer(int layerNumber) const { return layerNumber >= layer && layerNumber <= layer + layers - 1 ? 1 : 0; }

  int32_t layers = 0;
};

class HeadWell_c : public Well_c {
 public:
  ~HeadWell_c() override { Retire(); }
  // x, y, head, radius and the label.
  void WriteInput(FILE* file) override;
  const char* TypeName() const override { return kind::kHeadWell; }
  int TypeCode() const override { return kTypeHeadWell; }
  const char* Keyword() const override { return "head"; }
  int SchemePen(int scheme) const override;
  bool SendToCore() override;
  // The "Head-Specified Well" dialog (WellDialogs.cpp).
  void ShowPropertyWindow() override;
  void ResetForRead() override;
  void ReadFromCore(int index) override;

  void SetHead(double value);

  double head = 0.0;
};

class TheissWell_c : public Well_c {
 public:
  ~TheissWell_c() override { Retire(); }
  // x, y and the label, then discharge, radius, starting time and
  // specific yield in the order of the core's transient well input.
  void WriteInput(FILE* file) override;
  const char* TypeName() const override { return kind::kTheissWell; }
  int TypeCode() const override { return kTypeTheissWell; }
  const char* Keyword() const override { return "Theiss"; }
  int SchemePen(int) const override { return -1; }
  bool SendToCore() override;
  void ResetForRead() override;
  void ReadFromCore(int index) override;

  double discharge = 0.0;
  double specificYield = 0.3;
  double startTime = 0.0;
};

}  // namespace aem
