// String data points (SD): the boundary condition of a curvilinear string
// at one point of one of its elements, in one layer.
//
// Ten kinds, one class each, all CU_c; the type code of a kind is the
// core's sink type of the string:
//
//   code  class       TypeName     values (declaration order)
//    1    CULeaky_c   "Leaky CU"   porosity, resistance
//    2    CUImperm_c  "imperm CU"  -
//    3    CUCrack_c   "crack CU"   porosity, transmissivity
//    4    CUDrain_c   "drain CU"   -
//    5    CUQDrain_c  "qdrain CU"  total_discharge
//    6    CUHead_c    "Head CU"    head
//    7    CUGiven_c   "given CU"   strength
//    8    CULDis_c    "ldis CU"    discharge
//    9    CURes_c     "res CU"     resistance, head
//   10    CUMRes_c    "mres CU"    resistance1, resistance2, separating_head, head
//
// A kind's values are `value[0..]` in that order, with named accessors.
// The total discharge of a discharge-specified drain is that of its whole
// string in the SD's layer: the string keeps it per layer and the SD
// mirrors it.
//
// An SD belongs to one curvilinear element, which owns it in its list of
// SDs kept in the order of `relative_position` (the fraction of the
// element's arc length from its start).  The core keeps each SD as a record
// of nine entries after the location: resistance 1, resistance 2, width,
// porosity, transmissivity, discharge, head, separating head; each kind
// fills some of them and passes 0 for the others.
//
// Everything here runs on the user-interface thread.
#pragma once

#include <cstdio>
#include <initializer_list>
#include <string>

#include "bridge/points.h"
#include "gui/model/Element.h"

namespace aem {

class CurviElement_c;

// The values every new SD takes (single precision), edited in the options
// window of the add-SD tool.
struct CUDefaultValues {
  float width = 1.0f;
  float leakyPorosity = 0.3f;
  float leakyResistance = 1000.0f;
  float crackPorosity = 0.3f;
  float crackTransmissivity = 100.0f;
  float totalDischarge = 10.0f;
  float head = 20.0f;
  float strength = 1.0f;
  float discharge = 1.0f;
  float resResistance = 1000.0f;
  float resHead = 20.0f;
  float mresHead = 20.0f;
  float mresSeparatingHead = 10.0f;
  float mresResistance1 = 1000.0f;
  float mresResistance2 = 2000.0f;
};
CUDefaultValues& CUDefaults();

// The entries of the core's SD record after the location.
enum CoreSdEntry : int {
  kSdResistance1,
  kSdResistance2,
  kSdWidth,
  kSdPorosity,
  kSdTransmissivity,
  kSdDischarge,
  kSdHead,
  kSdSeparatingHead,
  kSdEntries
};

// What tells the kinds apart: names, dialog, defaults and the core record.
struct CUKindInfo {
  int code;
  const char* typeName;
  const char* title;  // of the property dialog
  int valueCount;
  // Per value (declaration order): the core record entry (-1: not sent)
  // and the default.
  int coreEntry[4];
  float CUDefaultValues::*defaults[4];
  // The dialog's number fields after "Width": label and value index.
  const char* fieldLabel[4];
  int fieldValue[4];
};

class CU_c : public Element_c {
 public:
  // A new SD of the kind (1..10) with the creation values; null for any
  // other code.
  static CU_c* Create(int typeCode);
  ~CU_c() override;

  // A triangle of 9 pixels at the location.
  void Draw() override;
  // 5 selected, 12 under edit, else by kind and colour scheme.
  void DrawInStateColor() override;
  const char* TypeName() const override { return info_.typeName; }
  int TypeCode() const override { return info_.code; }
  const char* GroupName() const override { return "CU"; }
  int Category() const override { return kCategoryCurvi; }
  const char* ClassName() const override { return "CU_c"; }
  MemberContainer_c* GetOwner() const override;
  bool IsInside(PolygonBase_c*) override { return false; }
  bool IsWhollyInside(PolygonBase_c*) override { return false; }
  bool IsInLayer(int layerNumber, int) const override { return layerNumber == layer; }
  // The SD and then the string of its element.
  void BeginEdit() override;
  void EndEdit() override;
  // The kind's dialog (StringDataDialogs.cpp).
  void ShowPropertyWindow() override;
  void OpenPropertyWindow() override;
  // Adds the SD to the core's current string: the core moves the location
  // onto the string and the SD takes the point; `changed` is cleared
  // whatever the core answered.
  bool SendToCore() override;
  bool HitTest(double px, double py, double tolerance) override;
  int BoundaryKind() const override { return 0; }

  // Data point k (from 1) of the core's curvilinear string s: location,
  // width and the kind's values.
  void ReadFromCore(int s, int k);
  void SetPoint(PointDp p);
  PointDp Point() const { return {x, y}; }
  // Binds the SD to the element (and lists it there) when it is another.
  void SetElement(CurviElement_c* e);
  // For a discharge-specified drain: the total of its string in its layer.
  void SetTotalDischarge(double value);
  void SetRelativePosition(double fraction);
  // What OK of the dialog applies: the location edited in place counts as
  // changed when it is not the one of the opening (x0, y0); the label; the
  // width and the kind's values edited in single precision, each taken
  // only when it differs from the single-precision form of the stored
  // value (so that OK alone changes nothing); the total discharge through
  // SetTotalDischarge.  Then the change is propagated.
  void ApplyEdits(double x0, double y0, const std::string& labelText, float editedWidth, const float* values);
  double Value(int i) const { return value[i]; }
  const CUKindInfo& Info() const { return info_; }
  // Whether the label is one the user gave in the dialog (not the number
  // "#n" that a new point takes).
  bool LabelGiven() const { return labelGiven_; }

  double x = 0.0, y = 0.0;
  CurviElement_c* element = nullptr;
  double width = 0.0;
  double relative_position = 0.5;
  double value[4] = {};

 protected:
  explicit CU_c(const CUKindInfo& info);
  // One model-file line: the point, then (at most four) values.
  void WriteLocation(FILE* file, std::initializer_list<double> values) const;
  // The location and the width: the line of the kinds without values.
  void WriteWidthOnly(FILE* file) const;
  // The location, the second value, the width and the first value: the
  // line of the walls and cracks (porosity last).
  void WriteWallForm(FILE* file) const;

 private:
  const CUKindInfo& info_;
  bool labelGiven_ = false;
};

class CULeaky_c final : public CU_c {
 public:
  CULeaky_c();
  void WriteInput(FILE* file) override;
  double& porosity() { return value[0]; }
  double& resistance() { return value[1]; }
};

class CUImperm_c final : public CU_c {
 public:
  CUImperm_c();
  void WriteInput(FILE* file) override;
};

class CUCrack_c final : public CU_c {
 public:
  CUCrack_c();
  void WriteInput(FILE* file) override;
  double& porosity() { return value[0]; }
  double& transmissivity() { return value[1]; }
};

class CUDrain_c final : public CU_c {
 public:
  CUDrain_c();
  void WriteInput(FILE* file) override;
};

class CUQDrain_c final : public CU_c {
 public:
  CUQDrain_c();
  void WriteInput(FILE* file) override;
};

class CUHead_c final : public CU_c {
 public:
  CUHead_c();
  void WriteInput(FILE* file) override;
  double& head() { return value[0]; }
};

class CUGiven_c final : public CU_c {
 public:
  CUGiven_c();
  void WriteInput(FILE* file) override;
  double& strength() { return value[0]; }
};

class CULDis_c final : public CU_c {
 public:
  CULDis_c();
  void WriteInput(FILE* file) override;
  double& discharge() { return value[0]; }
};

class CURes_c final : public CU_c {
 public:
  CURes_c();
  void WriteInput(FILE* file) override;
  double& resistance() { return value[0]; }
  double& head() { return value[1]; }
};

class CUMRes_c final : public CU_c {
 public:
  CUMRes_c();
  void WriteInput(FILE* file) override;
  double& resistance1() { return value[0]; }
  double& resistance2() { return value[1]; }
  double& separating_head() { return value[2]; }
  double& head() { return value[3]; }
};

// The keyword of a string type 0..10 in the model file ("none" for any
// other value).
const char* StringTypeKeyword(int type);

}  // namespace aem
