// Density points and the container's density list.
#include "gui/model/Density.h"

#include "gui/GraphicsWindow.h"
#include "gui/TavroView.h"
#include "gui/Values.h"
#include "gui/model/ArrayContainer.h"
#include "gui/model/CoreCalls.h"

namespace aem {

// ---------------------------------------------------------------------------
// Density_c

Density_c::~Density_c() { Retire(); }

void Density_c::WriteInput(FILE* file) { std::fprintf(file, "  %.10le %.10le %lf %lf\n", x, y, z, density); }

void Density_c::Draw() { DrawPlusMarker(x, y, 7); }

void Density_c::DrawInStateColor() {
  SetStatePen(*this, graphics_window != nullptr ? graphics_window->DefaultPenCode() : 0);
  Draw();
}

void Density_c::SendToCore() { core_vden_add_point(GetLayer(), {x, y}, density, z, switchedOff != 0); }

void Density_c::ReadFromCore(int n) {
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

Density_c* ArrayContainer_c::NewDensityPoint() {
  auto* point = new (std::nothrow) Density_c;
  if (point == nullptr || !densityPoints.Append(point)) {
    if (point == nullptr) FatalError(kNoMemoryText);
    delete point;
    ShowError("No computer memory available.");
    return nullptr;
  }
  return point;
}

int ArrayContainer_c::SelectedDensityCount() const {
  int count = 0;
  for (int i = 0; i < densityPoints.Used(); ++i)
    if (densityPoints.At(i)->IsSelected()) ++count;
  return count;
}

int ArrayContainer_c::DensityInLayer(int layer) const {
  for (int i = 0; i < densityPoints.Used(); ++i)
    if (densityPoints.At(i)->GetLayer() == layer) return 1;
  return 0;
}

void ArrayContainer_c::UnselectDensity() {
  for (int i = 0; i < densityPoints.Used(); ++i)
    if (densityPoints[i]->IsSelected()) densityPoints[i]->ToggleSelected();
}

void ArrayContainer_c::DeleteDensityPoint(Density_c* point) {
  if (densityPoints.Remove(point)) delete point;
}

void ArrayContainer_c::DeleteSelectedDensity() {
  for (int i = densityPoints.Used() - 1; i >= 0; --i)
    if (densityPoints[i]->IsSelected()) DeleteDensityPoint(densityPoints[i]);
}

void ArrayContainer_c::DrawDensity() {
  const int layer = ModelValues().CurrentLayer();
  for (int i = 0; i < densityPoints.Used(); ++i)
    if (densityPoints[i]->GetLayer() == layer) densityPoints[i]->DrawInStateColor();
}

void ArrayContainer_c::DrawSelectedDensity() {
  for (int i = 0; i < densityPoints.Used(); ++i)
    if (densityPoints[i]->IsSelected()) densityPoints[i]->Draw();
}

void ArrayContainer_c::DensityToTavro() {
  Values_c& values = ModelValues();
  if (!values.IsModified(kCategoryDensity)) return;
  core_vden_clear();
  for (int i = densityPoints.Used() - 1; i >= 0; --i)
    if (!ElementIsEditing(densityPoints[i])) densityPoints[i]->SendToCore();
  core_vden_solve();
  core_vden_set_layer(0);
  values.ClearModified(kCategoryDensity);
}

void ArrayContainer_c::DensityFromTavro() {
  if (core_vden_layer() == 0) return;
  const int n = core_vden_point_count();
  UnselectDensity();
  for (int i = 0; i < n; ++i) {
    if (i >= densityPoints.Used() && NewDensityPoint() == nullptr) return;
    densityPoints[i]->ReadFromCore(i + 1);
  }
  for (int i = densityPoints.Used() - 1; i >= n && i >= 0; --i) DeleteDensityPoint(densityPoints[i]);
}

namespace {

// A "vdens" block of the chosen points of the layer; nothing when none is
// chosen.
template <class Chosen>
void WriteDensityBlock(FILE* out, int layer, const InfArray<Density_c*>& points, Chosen chosen) {
  bool any = false;
  for (int i = 0; i < points.Used() && !any; ++i) any = chosen(points.At(i));
  if (!any) return;
  std::fprintf(out, "vdens\n  layer %d\n  input\n", layer);
  for (int i = 0; i < points.Used(); ++i)
    if (chosen(points.At(i))) points.At(i)->WriteInput(out);
  std::fprintf(out, "  return\n");
}

}  // namespace

void ArrayContainer_c::WriteDensity(FILE* out, int layer) {
  WriteDensityBlock(out, layer, densityPoints, [layer](const Density_c* p) { return p->GetLayer() == layer; });
}

void ArrayContainer_c::WriteSelectedDensity(FILE* out, int layer) {
  WriteDensityBlock(out, layer, densityPoints,
                    [layer](const Density_c* p) { return p->GetLayer() == layer && p->IsSelected(); });
}

void ArrayContainer_c::WriteDensitySettings(FILE*) {
  // The core writes its settings through the model-line output, which goes
  // to the container's open file.
  const int layers = ModelValues().LayerCount();
  for (int layer = 1; layer <= layers; ++layer)
    if (DensityInLayer(layer) != 0) {
      core_vden_write_text();
      return;
    }
}

}  // namespace aem
