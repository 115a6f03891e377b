// Varels (vertical area elements): areal sinks bound to a polygon, on the
// top or the bottom of a layer or on the separating bed between two layers
// (the leaky kind), whose strength over the polygon the core solves for or
// is given.
//
// ML_c -> MLRes_c (resistance), MLLeaky_c (leaky), MLGiven_c (given
// strength), MLMRes_c (multi-resistance), MLPhreaticStorage_c (phreatic
// storage).  The kinds are told apart by TypeName.  A given varel that is
// the only given varel of its polygon at its layer and position is a
// constant given varel ("Given Const VA", kind code -1), except on an area-
// element polygon; its names and codes are computed each time they are
// asked.
//
// A varel on an area-element polygon (key "AREL", four nodes) is an area
// element of the core's AREL module: it is sent there with the polygon's
// corners, read back from there with a new area-element polygon, and its
// model-file lines carry the corners.
//
// The container holds the varels in its varel lists (ContainerVarels.cpp,
// ContainerArels.cpp); the tools are in VarelTools.h and the property
// dialogs in VarelDialogs.cpp.
#pragma once

#include <cstdint>
#include <cstdio>

#include "gui/model/Element.h"
#include "gui/model/PlanarGeometry.h"

struct VarelElementView;

namespace aem {

// The core's kind codes (SubtypeCode).
inline constexpr int kCoreVarelGivenConst = -1;
inline constexpr int kCoreVarelGiven = 1;
inline constexpr int kCoreVarelResistance = 2;
inline constexpr int kCoreVarelMResistance = 3;
inline constexpr int kCoreVarelLeaky = 4;

class ML_c : public PolyElement_c {
 public:
  // Leaves the edit list, the stack of property windows and its polygon.
  ~ML_c() override;

  // A 6-pixel star at the point, a diagonal cross while switched off.
  void Draw() override;
  // 5 selected, else 12 under edit, else the kind's pen for the canvas's
  // background; then Draw.
  void DrawInStateColor() override;
  const char* GroupName() const override { return "ML"; }
  int SubtypeCode() const override { return 0; }
  int Category() const override { return kCategoryVarel; }
  const char* ClassName() const override { return "ML_c"; }
  int BoundaryKind() const override { return 2; }
  // Binds the varel to another polygon (leaving the one it had).
  void SetPolygon(Polygon_c* p) override;
  // Registers the varel's contour with the core: the polygon's number
  // among the core's polygons from 0, the position and the kind code; the
  // contour's number.
  int CoreValue(int layerNumber, int polygonNumber, int topFlag, int kindCode) override;
  bool SendToCore() override;

  // The varel's polygon is an area-element polygon.
  bool IsArel() const;
  // The switch for taking the resistance (and head) from the aquitard
  // data: resistance and leaky varels.
  virtual int UsesAquitardData() const { return 0; }
  // The core's varel of the kind with that number (from 1), bound to the
  // polygon of its number; false when the core has none.
  virtual bool ReadFromCore(int number) = 0;
  // The core's area element of the kind with that number (from 1), bound
  // to a new area-element polygon of its corners.
  virtual bool ReadArel(int number) = 0;
  // Whether the aquitard data that the varel takes exist at its point;
  // with `report` an "Error" box names what is missing.
  virtual int CheckAquitardData(int) const { return 1; }
  // The separating bed for the core (leaky kind; 0 for the others).
  virtual int SeparatingBed() const { return 0; }
  // The core's eight value places and the varel's values from them.
  virtual void ValuePlaces(double* places) const = 0;
  virtual void TakeValuePlaces(const double* places) = 0;
  // The resistance written back by the core when it took it from its
  // aquitard data.
  virtual void TakeResistance(double) {}

  // The switched-off flag (0 on): the core leaves a switched-off varel
  // out of its sums and equations.
  void SetSwitchedOff(int value);
  int SwitchedOff() const { return switchedOff; }
  // Stores the position (top 1, bottom 0) of the kinds that have one, the
  // separating bed of the leaky kind.
  virtual void SetPosition(int value) { SetLayer(value); }
  virtual void SetUseAquitardData(int) {}
  void SetValue(double& stored, double value) { SetValue5(*this, stored, value); }

  int32_t switchedOff = 0;
  // 1 while the aquitard check holds the varel under edit.
  int32_t heldByCheck = 0;
  // For a varel of a contour whose strengths the core's
  // parameter-estimation points fix (the core writes that contour): its
  // rank among the core's varels of such contours, 1, 2, ...; else 0.
  int32_t estimated = 0;
  bool WrittenByCore() const override { return estimated != 0; }
  bool SwitchedOffInFile() const override;

 protected:
  // The kinds on the top or bottom of their layer: in the layer and
  // position; a position stored when it differs.
  bool AtPlace(int layerNumber, int topFlag) const { return GetLayer() == layerNumber && TopFlag() == topFlag; }
  void StorePosition(int32_t& stored, int value) { StoreFlag(stored, value); }
  // Stores an int that differs and sets `changed`.
  void StoreFlag(int32_t& stored, int value);
  // The end of every read-back from the core's varel tables: the point,
  // the switched-off flag, the polygon of the core's number, the label,
  // the owner, `changed` 0.
  void FinishRead(const VarelElementView& v);
  // The area-element read-back of every kind: the place values, the point,
  // layer and position, a new area-element polygon and the label.
  bool ReadArelOfKind(int kindCode, int number);
  // The corners of the area-element polygon, " %.5le %.5le" each.
  void WriteCorners(FILE* file) const;
};

class MLRes_c : public ML_c {
 public:
  int TopFlag() const override { return position; }
  bool IsInLayer(int layerNumber, int topFlag) const override { return AtPlace(layerNumber, topFlag); }
  void SetPosition(int value) override { StorePosition(position, value); }
  void WriteInput(FILE* file) override;
  const char* TypeName() const override { return kind::kResistanceVA; }
  int TypeCode() const override { return kTypeResistanceVA; }
  int SubtypeCode() const override { return kCoreVarelResistance; }
  const char* Keyword() const override { return "resistance"; }
  void ShowPropertyWindow() override;
  void OpenPropertyWindow() override;
  int UsesAquitardData() const override { return useAquitardData; }
  void SetUseAquitardData(int value) override { StoreFlag(useAquitardData, value); }
  bool ReadFromCore(int number) override;
  bool ReadArel(int number) override { return ReadArelOfKind(kCoreVarelResistance, number); }
  int CheckAquitardData(int report) const override;
  void ValuePlaces(double* places) const override;
  void TakeValuePlaces(const double* places) override;
  void TakeResistance(double value) override { resistance = value; }
  // The check at a point, before a varel exists.
  static int AquitardDataAt(WorldPoint p, int layer, int topFlag, int report);

  int32_t position = 1;
  double resistance = 0.0;
  double head = 0.0;
  double thickness = 10.0;
  int32_t useAquitardData = 0;
};

class MLLeaky_c : public ML_c {
 public:
  MLLeaky_c() { layer = 1; }
  void WriteInput(FILE* file) override;
  const char* TypeName() const override { return kind::kLeakyVA; }
  int TypeCode() const override { return kTypeLeakyVA; }
  int SubtypeCode() const override { return kCoreVarelLeaky; }
  const char* Keyword() const override { return "leaky"; }
  int BoundaryKind() const override { return 1; }
  // The separating bed stands for the layer.
  int GetLayer() const override { return separatingBed; }
  void SetLayer(int n) override;
  int TopFlag() const override { return 0; }
  bool IsInLayer(int layerNumber, int topFlag) const override;
  void ShowPropertyWindow() override;
  void OpenPropertyWindow() override;
  int UsesAquitardData() const override { return useAquitardData; }
  void SetUseAquitardData(int value) override { StoreFlag(useAquitardData, value); }
  bool ReadFromCore(int number) override;
  bool ReadArel(int number) override { return ReadArelOfKind(kCoreVarelLeaky, number); }
  int CheckAquitardData(int report) const override;
  int SeparatingBed() const override { return separatingBed; }
  void ValuePlaces(double* places) const override;
  void TakeValuePlaces(const double* places) override;
  void TakeResistance(double value) override { resistance = value; }
  static int AquitardDataAt(WorldPoint p, int bed, int report);

  int32_t separatingBed = 1;
  double resistance = 0.0;
  double porosity = 0.0;
  int32_t useAquitardData = 0;
};

class MLGiven_c : public ML_c {
 public:
  int TopFlag() const override { return position; }
  bool IsInLayer(int layerNumber, int topFlag) const override { return AtPlace(layerNumber, topFlag); }
  void SetPosition(int value) override { StorePosition(position, value); }
  void WriteInput(FILE* file) override;
  // "Given Const VA" (16, -1, "given const") when constant, else
  // "Given VA" (15, 1, "given").
  const char* TypeName() const override;
  int TypeCode() const override;
  int SubtypeCode() const override;
  const char* Keyword() const override;
  void ShowPropertyWindow() override;
  void OpenPropertyWindow() override;
  bool ReadFromCore(int number) override;
  bool ReadArel(int number) override { return ReadArelOfKind(kCoreVarelGiven, number); }
  void ValuePlaces(double* places) const override;
  void TakeValuePlaces(const double* places) override;
  bool IsConstant() const;

  int32_t position = 1;
  double strength = 0.0;
};

class MLMRes_c : public ML_c {
 public:
  int TopFlag() const override { return position; }
  bool IsInLayer(int layerNumber, int topFlag) const override { return AtPlace(layerNumber, topFlag); }
  void SetPosition(int value) override { StorePosition(position, value); }
  void WriteInput(FILE* file) override;
  const char* TypeName() const override { return kind::kMResistanceVA; }
  int TypeCode() const override { return kTypeMResistanceVA; }
  int SubtypeCode() const override { return kCoreVarelMResistance; }
  const char* Keyword() const override { return "mres"; }
  bool ReadFromCore(int number) override;
  bool ReadArel(int number) override { return ReadArelOfKind(kCoreVarelMResistance, number); }
  int CheckAquitardData(int report) const override;
  void ValuePlaces(double* places) const override;
  void TakeValuePlaces(const double* places) override;
  static int AquitardDataAt(WorldPoint p, int layer, int topFlag, int report);

  int32_t position = 1;
  double values[5] = {};
  double thickness = 0.0;
};

class MLPhreaticStorage_c : public ML_c {
 public:
  ~MLPhreaticStorage_c() override;
  void WriteInput(FILE* file) override;
  const char* TypeName() const override { return kind::kPhreaticVA; }
  int TypeCode() const override { return kTypePhreaticVA; }
  const char* Keyword() const override { return "pstore"; }
  int TopFlag() const override { return 1; }
  bool IsInLayer(int layerNumber, int) const override { return GetLayer() == layerNumber; }
  PolyElementStorage_c* Storage() override;
  // Nothing of this kind goes to the core or comes from it.
  bool SendToCore() override { return true; }
  bool ReadFromCore(int) override { return false; }
  bool ReadArel(int) override { return false; }
  void ValuePlaces(double* places) const override;
  void TakeValuePlaces(const double*) override {}

  double strength = 0.0;
};

}  // namespace aem
