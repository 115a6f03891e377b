// Density points and the container's density list.
#include "gui/model/Density.h"
#include "gui/model/ModelLine.h"

#include "bridge/core_calls.h"
#include "bridge/core_entry.h"
#include "gui/GraphicsWindow.h"
#include "gui/TavroView.h"
#include "gui/Values.h"
#include "gui/model/ArrayContainer.h"
#include "gui/model/ElementLists.h"

namespace aem {

// ---------------------------------------------------------------------------
// Density_c

Density_c::~Density_c() { Retire(); }

void Density_c::WriteInput(FILE* file) { WriteModelLine(file, " ", {x, y, z, density}); }

void Density_c::Draw() { DrawPlusMarker(x, y, 7); }

void Density_c::DrawInStateColor() {
  SetStatePen(*this, graphics_window != nullptr ? graphics_window->DefaultPenCode() : 0);
  Draw();
}

// The core call takes the density before the elevation, the reverse of the order in WriteInput.
bool Density_c::SendToCore() { return core_vden_add_point(GetLayer(), {x, y}, density, z, switchedOff != 0); }

void Density_c::ReadFromCore(int n) {
  // The locals start from the present values and are copied back only when the core returns the
  // point, so a failed read leaves the fields unchanged. UpdateOwner runs in both cases.
  int pointLayer = layer;
  PointDp point(x, y);
  bool off = switchedOff != 0;
  if (core_vden_get_point(n, pointLayer, point, density, z, off)) {
    layer = pointLayer;
    x = point.real();
    y = point.imag();
    switchedOff = off ? 1 : 0;
  }
  UpdateOwner();
}

// ---------------------------------------------------------------------------
// The container's density points

Density_c* ArrayContainer_c::NewDensityPoint() { return NewIn(densityPoints); }
int ArrayContainer_c::SelectedDensityCount() const { return SelectedIn(densityPoints); }

// A yes or no answer, not a count: 1 at the first point found in the layer, else 0.
int ArrayContainer_c::DensityInLayer(int layer) const {
  for (int i = 0; i < densityPoints.Used(); ++i)
    if (densityPoints.At(i)->GetLayer() == layer) return 1;
  return 0;
}

void ArrayContainer_c::UnselectDensity() { UnselectIn(densityPoints); }
void ArrayContainer_c::DeleteDensityPoint(Density_c* point) { DeleteFrom(densityPoints, point); }
void ArrayContainer_c::DeleteSelectedDensity() { DeleteSelectedFrom(densityPoints); }
void ArrayContainer_c::DrawDensity() { DrawLayerIn(densityPoints); }
void ArrayContainer_c::DrawSelectedDensity() { DrawSelectedIn(densityPoints); }

void ArrayContainer_c::DensityToTavro() {
  Values_c& values = ModelValues();
  if (!values.IsModified(kCategoryDensity)) return;
  // The store is cleared and filled with the whole list before the solve, which needs the new
  // points in place.
  core_vden_clear();
  SendFrom(densityPoints);
  core_vden_solve();
  // DensityFromTavro returns at once while this layer is 0, so the points just sent are not read
  // back.
  core_vden_set_layer(0);
  values.ClearModified(kCategoryDensity);
}

void ArrayContainer_c::DensityFromTavro() {
  if (core_vden_layer() == 0) return;
  const int n = core_vden_point_count();
  // The selection is dropped before the read, so it does not carry over to the points read back.
  UnselectDensity();
  ReadBackInto(densityPoints, n);
}

void ArrayContainer_c::WriteDensity(FILE* out, int layer) {
  WriteLayerBlock(out, "vdens", "  input\n", layer, densityPoints, [](const Density_c*) { return true; });
}

void ArrayContainer_c::WriteSelectedDensity(FILE* out, int layer) {
  WriteLayerBlock(out, "vdens", "  input\n", layer, densityPoints, [](const Density_c* p) { return p->IsSelected(); });
}

void ArrayContainer_c::WriteDensitySettings(FILE*) {
  // The core writes its settings through the model-line output, which goes
  // to the container's open file.
  const int layers = ModelValues().LayerCount();
  // The settings belong to no single layer: the first layer with a point triggers the one write,
  // and the return keeps further layers from repeating it. Without points nothing is written.
  for (int layer = 1; layer <= layers; ++layer)
    if (DensityInLayer(layer) != 0) {
      core_vden_write_text();
      return;
    }
}

}  // namespace aem
