// The density points: measured water densities of the variable-density
// module, each a world point in a layer with an elevation and a value, from
// which the core fits the density of every layer.
//
// They come into the front end only by reading them back from the core
// (the density command typed in the console or held by a model file); the
// front end draws them as small crosses, lets the user select and delete
// them, writes them and, when they changed, sends them all again and has
// the core refit.  No property window, no add tool.
#pragma once

#include <cstdint>
#include <cstdio>

#include "gui/model/Element.h"

namespace aem {

class Density_c : public Point_c {
 public:
  ~Density_c() override;

  // x, y, the elevation and the density.
  void WriteInput(FILE* file) override;
  // A '+' of 7 pixels.
  void Draw() override;
  // 5 selected, else 12 under edit, else the canvas's default pen.
  void DrawInStateColor() override;
  const char* TypeName() const override { return kind::kDensity; }
  int TypeCode() const override { return kTypeDensity; }
  const char* GroupName() const override { return kind::kDensity; }
  int Category() const override { return kCategoryDensity; }
  const char* ClassName() const override { return "Density_c"; }
  const char* Keyword() const override { return "vdens"; }
  int BoundaryKind() const override { return 0; }
  bool IsInLayer(int layerNumber, int) const override { return GetLayer() == layerNumber; }
  // The point to the core's density store; `changed` is left as it is.
  bool SendToCore() override;

  // The core's point n (counted over all layers) into the element.
  void ReadFromCore(int n);

  double density = 0.0;
  double z = 0.0;
  // The core's off switch of the point, kept and returned unchanged.
  int32_t switchedOff = 0;
};

}  // namespace aem
