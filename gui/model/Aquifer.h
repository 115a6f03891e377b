// The aquifer elements: the hydraulic properties of the layers as the
// front end edits them.
//
// InfAquifer_c, the global aquifer ("Global AQ"), is one per layer of the
// core: the layer's default base, conductivity ("permeability"), thickness
// and porosity, and its reference point and head.  PolyAquifer_c, the
// aquifer inhomogeneity ("AQ Inhomogeneity"), is a point bound to one
// polygon in one layer that overrides any of the four properties inside
// that polygon, each switched on or off on its own.
//
// The core owns the aquifer data; these elements are its editable mirror,
// sent before a core command and read back after a command changed them
// (ContainerAquifers.cpp).  The property kinds of the core: 1 conductivity,
// 2 thickness, 3 base, 4 porosity.
#pragma once

#include <cstdint>
#include <cstdio>

#include "gui/model/Element.h"

namespace aem {

class Aquifer_c : public PolyElement_c {
 public:
  ~Aquifer_c() override;

  // A filled square of 6 pixels at the point.
  void Draw() override;
  // 5 selected, else 12 under edit, else 0.
  void DrawInStateColor() override;
  int Category() const override { return kCategoryAquifer; }
  int BoundaryKind() const override { return 0; }
  bool IsInLayer(int layer, int) const override { return GetLayer() == layer; }
  int TopFlag() const override { return 0; }

  double base = 0.0;
  double permeability = 0.0;
  double thickness = 0.0;
  double porosity = 0.0;
};

class InfAquifer_c : public Aquifer_c {
 public:
  ~InfAquifer_c() override;

  // "  global" with the four defaults, then the "reference" block.
  void WriteInput(FILE* file) override;
  const char* TypeName() const override { return kind::kGlobalAQ; }
  int TypeCode() const override { return kTypeGlobalAQ; }
  const char* GroupName() const override { return kind::kGlobalAQ; }
  const char* ClassName() const override { return "InfAquifer_c"; }
  const char* Keyword() const override { return "aquifer"; }
  void SetPolygon(Polygon_c*) override {}
  int CoreValue(int, int, int, int) override { return 0; }
  // The layer's defaults and reference to the core.
  bool SendToCore() override;

  // The core's layer into the element.
  void ReadFromCore(int layer);

  double referenceHead = 0.0;
};

class PolyAquifer_c : public Aquifer_c {
 public:
  ~PolyAquifer_c() override;

  // One line per switched-on property.
  void WriteInput(FILE* file) override;
  const char* TypeName() const override { return kind::kAQInhomogeneity; }
  int TypeCode() const override { return kTypeAQInhomogeneity; }
  const char* GroupName() const override { return kind::kAQInhomogeneity; }
  const char* ClassName() const override { return "PolyAquifer_c"; }
  const char* Keyword() const override { return ""; }
  const char* PositionKeyword(int) const override { return ""; }
  void UpdateOwner() override;
  void LeaveOwner() override;
  void SetPolygon(Polygon_c* p) override;
  // Registers a core zone of the layer on the polygon (number among the
  // ordinary polygons, from 0) and answers its number.
  int CoreValue(int layer, int polygonNumber, int topFlag, int subtype) override;
  // One core entry per switched-on property (base, conductivity,
  // thickness, porosity).
  bool SendToCore() override;
  // The "Aquifer Inhomogeneity" dialog (AquiferDialogs.cpp).
  void ShowPropertyWindow() override;

  // Core entry n into the element: its property switched on.
  void ReadEntry(int n);
  // The values are stored when they print differently with "%.5le", the
  // switches when they differ; either sets `changed`.
  void SetBase(double value);
  void SetPermeability(double value);
  void SetThickness(double value);
  void SetPorosity(double value);
  void SetBaseOn(int on);
  void SetPermeabilityOn(int on);
  void SetThicknessOn(int on);
  void SetPorosityOn(int on);
  // The number of switched-on properties (0-4).
  int PropertyCount() const;
  // The dialog's "OK": what the element had at the opening (its point,
  // and the switches and values in the order of the dialog's rows), noted
  // with the model for an edit the core refuses.
  void NoteValuesBeforeEdit(double x0, double y0, const int checksBefore[4], const double valuesBefore[4]);
  // The property dialog's rows, in the order permeability, base,
  // thickness, porosity: each switch takes its check, each checked value
  // its (single-precision) field when they print differently with
  // "%.5le"; then the change is announced when there was one.
  void ApplyDialogValues(const int checks[4], const float values[4]);

  int32_t baseOn = 0;
  int32_t permeabilityOn = 0;
  int32_t thicknessOn = 0;
  int32_t porosityOn = 0;
};

// The "Aquifer Inhomogeneity Settings" dialog of the automatic doublets,
// every frame; a set `requested` (the Settings menu's request) opens it
// with the current settings and is cleared.
void ShowAquiferSettingsDialog(bool& requested);

}  // namespace aem
