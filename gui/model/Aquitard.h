// The aquitard elements: the data points from which the core fits the
// properties of the separating layers, one surface per zone (polygon),
// kind and position.
//
// Five kinds: resistance and fixed head at the top or bottom of a layer,
// the leakage resistance of a separating boundary between two layers, and
// the multi-valued resistance and head, whose point carries a table of
// value / separating-head pairs.  The elements come from the core (after
// its ATAR command or a model file); the front end shows them, lets the
// user select and delete them, writes them and sends them back, after
// which the core fits them again (ContainerAquitards.cpp).
//
// The leaky kind lies on a boundary: its layer and its top-flag field both
// hold the boundary number (1-5), its TopFlag is 0.
#pragma once

#include <cstdint>
#include <cstdio>

#include "gui/model/Element.h"
#include "gui/model/InfArray.h"

namespace aem {

// The core's kind codes.
inline constexpr int kCoreAquitardResistance = 1;
inline constexpr int kCoreAquitardLeaky = 2;
inline constexpr int kCoreAquitardMResistance = 3;
inline constexpr int kCoreAquitardHead = 4;
inline constexpr int kCoreAquitardMHead = 5;

class AT_c : public PolyElement_c {
 public:
  // A square outline of 5 pixels at the point.
  void Draw() override;
  // 5 selected, else 12 under edit, else the kind's pen for the canvas's
  // colour scheme.
  void DrawInStateColor() override;
  const char* GroupName() const override { return "AT"; }
  int Category() const override { return kCategoryAquitard; }
  const char* ClassName() const override { return "AT_c"; }
  int BoundaryKind() const override { return 2; }
  bool IsInLayer(int layerNumber, int top) const override { return GetLayer() == layerNumber && topFlag == top; }
  int TopFlag() const override { return topFlag; }
  // Joins the polygon's member list.
  void SetPolygon(Polygon_c* p) override;
  // Registers a core zone of the layer on the polygon (number among the
  // ordinary polygons, from 0) and answers its number.
  int CoreValue(int layer, int polygonNumber, int topFlag, int subtype) override;
  bool SendToCore() override;
  // The core's kind code.
  virtual int CoreKind() const = 0;
  // The pen code of the kind for the colour scheme; -1 leaves the pen.
  virtual int SchemePen(int scheme) const = 0;

  // Entry i (1-based) of the kind in the core into the element.
  void ReadFromCore(int i);

  double delta = 0.0;
  int32_t topFlag = 1;
  int32_t valueCount = 0;

 protected:
  // What every kind's destructor does.
  void Leave();
  // The kind's values for the core and from it.
  virtual double SingleValue() const { return 0.0; }
  virtual void SetSingleValue(double) {}
  virtual void PairsForCore(InfArray<double>*& values, InfArray<double>*& heads) {
    values = heads = nullptr;
  }
};

// The single-valued kinds.
class ATSingle_c : public AT_c {
 public:
  // "  delta", then x, y, the value and the bracketed label.
  void WriteInput(FILE* file) override;
  double value = 0.0;

 protected:
  double SingleValue() const override { return value; }
  void SetSingleValue(double v) override { value = v; }
};

// The multi-valued kinds.
class ATMulti_c : public AT_c {
 public:
  // "  delta", x, y and the label, one line per pair, "  return".
  void WriteInput(FILE* file) override;
  InfArray<double> values{10};
  InfArray<double> separatingHeads{10};

 protected:
  void PairsForCore(InfArray<double>*& v, InfArray<double>*& h) override {
    v = &values;
    h = &separatingHeads;
  }
};

class ATRes_c : public ATSingle_c {
 public:
  ~ATRes_c() override { Leave(); }
  const char* TypeName() const override { return kind::kResistanceAT; }
  int TypeCode() const override { return kTypeResistanceAT; }
  const char* Keyword() const override { return "rresistivity"; }
  int CoreKind() const override { return kCoreAquitardResistance; }
  int SchemePen(int scheme) const override;
};

class ATHead_c : public ATSingle_c {
 public:
  ~ATHead_c() override { Leave(); }
  const char* TypeName() const override { return kind::kHeadAT; }
  int TypeCode() const override { return kTypeHeadAT; }
  const char* Keyword() const override { return "fhead"; }
  int CoreKind() const override { return kCoreAquitardHead; }
  int SchemePen(int scheme) const override;
};

class ATLeaky_c : public ATSingle_c {
 public:
  ~ATLeaky_c() override { Leave(); }
  const char* TypeName() const override { return kind::kLeakyAT; }
  int TypeCode() const override { return kTypeLeakyAT; }
  const char* Keyword() const override { return "lresistivity"; }
  int CoreKind() const override { return kCoreAquitardLeaky; }
  int SchemePen(int scheme) const override;
  // The boundary number.
  int GetLayer() const override { return topFlag; }
  void SetLayer(int n) override;
  int TopFlag() const override { return 0; }
  int BoundaryKind() const override { return 1; }
  bool IsInLayer(int layerNumber, int top) const override;
};

class ATMRes_c : public ATMulti_c {
 public:
  ~ATMRes_c() override { Leave(); }
  const char* TypeName() const override { return kind::kMResistanceAT; }
  int TypeCode() const override { return kTypeMResistanceAT; }
  const char* Keyword() const override { return "mresistivity"; }
  int CoreKind() const override { return kCoreAquitardMResistance; }
  int SchemePen(int scheme) const override;
};

class ATMHead_c : public ATMulti_c {
 public:
  ~ATMHead_c() override { Leave(); }
  const char* TypeName() const override { return kind::kMHeadAT; }
  int TypeCode() const override { return kTypeMHeadAT; }
  const char* Keyword() const override { return "mfhead"; }
  int CoreKind() const override { return kCoreAquitardMHead; }
  int SchemePen(int scheme) const override;
};

}  // namespace aem
