// The container's aquifer elements: the global aquifers (one per core
// layer, in layer order after a read-back) and the inhomogeneities (all
// layers, in creation order), their limits, selection, transfer and model
// file blocks, and the automatic-doublet settings.
#include <algorithm>
#include <cstdio>
#include <new>
#include <vector>

#include "bridge/core_calls.h"
#include "bridge/core_entry.h"
#include "gui/GraphicsWindow.h"
#include "gui/TavroView.h"
#include "gui/Values.h"
#include "gui/model/Aquifer.h"
#include "gui/model/ArrayContainer.h"
#include "gui/model/ElementLists.h"
#include "gui/model/Polygon.h"
#include "gui/model/Segment.h"

namespace aem {

namespace {

AutoDoubletSettings g_autoDoublets;

// Stores a differing setting and marks the aquifers (and so the doublets).
template <class T>
void SetAutoDoubletValue(T& stored, T value) {
  if (stored == value) return;
  stored = value;
  ModelValues().SetModified(kCategoryAquifer);
}

// The tolerance with which a doublet lies on an inhomogeneity's boundary.
constexpr double kDoubletBoundaryTolerance = 0.001;

}  // namespace

const AutoDoubletSettings& AutoDoublets() { return g_autoDoublets; }
void SetAutoDoublets(bool on) { SetAutoDoubletValue(g_autoDoublets.autoDoublets, on); }
void SetDoubletOrder(int order) { SetAutoDoubletValue(g_autoDoublets.order, static_cast<int32_t>(order)); }
void SetDoubletOverspec(int overspec) { SetAutoDoubletValue(g_autoDoublets.overspec, static_cast<int32_t>(overspec)); }

InfAquifer_c* ArrayContainer_c::NewInfAquifer() { return NewIn(infAquifers); }
PolyAquifer_c* ArrayContainer_c::NewPolyAquifer() { return NewIn(polyAquifers); }

int ArrayContainer_c::SelectedPolyAquiferCount() const { return SelectedIn(polyAquifers); }

bool ArrayContainer_c::FindPolyAquifer(WorldPoint p, double tolerance, int layer, PolyAquifer_c*& found) {
  found = nullptr;
  for (int i = 0; i < polyAquifers.Used(); ++i)
    if (polyAquifers[i]->GetLayer() == layer && polyAquifers[i]->HitTest(p.real(), p.imag(), tolerance)) {
      found = polyAquifers[i];
      return true;
    }
  return false;
}

bool ArrayContainer_c::TogglePolyAquiferAt(WorldPoint p, double tolerance) {
  PolyAquifer_c* found = nullptr;
  if (!FindPolyAquifer(p, tolerance, ModelValues().CurrentLayer(), found)) return false;
  found->ToggleSelected();
  return true;
}

bool ArrayContainer_c::AquiferPropertyLimitReached(int show) {
  int properties = 0;
  for (int i = 0; i < polyAquifers.Used(); ++i) properties += polyAquifers[i]->PropertyCount();
  if (properties < core_aquifer_points_max()) return false;
  if (show == 1) ShowError("The maximum number of aquifer properties has been reached.");
  return true;
}

bool ArrayContainer_c::AquiferPolygonLimitReached(int show) {
  if (polyAquifers.Used() < core_aquifer_zones_max()) return false;
  if (show == 1) ShowError("The maximum number of aquifer polygons has been reached.");
  return true;
}

void ArrayContainer_c::DrawPolyAquifers() { DrawLayerIn(polyAquifers); }
void ArrayContainer_c::DrawSelectedPolyAquifers() { DrawSelectedIn(polyAquifers); }
void ArrayContainer_c::DeletePolyAquifer(PolyAquifer_c* element) { DeleteFrom(polyAquifers, element); }
void ArrayContainer_c::DeleteSelectedPolyAquifers() { DeleteSelectedFrom(polyAquifers); }

// ---------------------------------------------------------------------------
// Reading back

void ArrayContainer_c::InfAquifersFromTavro() {
  if (core_aquifer_data_layer() == 0 && core_aquifer_layer() == 0) return;
  // Global aquifer i holds the core's layer i + 1.
  ReadBackInto(infAquifers, core_layer_count());
}

void ArrayContainer_c::PolyAquifersFromTavro() {
  if (core_aquifer_data_layer() == 0 && core_polygon_geometry_layer() == 0) return;
  UnselectIn(polyAquifers);
  const int count = core_aquifer_points_count();
  int processed = 0, merged = 0;
  for (int e = 1; e <= count; ++e) {
    const int polygonNumber = core_aquifer_point_polygon(e), layer = core_aquifer_point_layer(e);
    // The entries of one (polygon, layer) pair merge into the element that
    // this pass filled first for the pair.
    PolyAquifer_c* element = nullptr;
    for (int k = 0; k < processed - merged && element == nullptr; ++k) {
      PolyAquifer_c* filled = polyAquifers[k];
      if (OrdinaryPolygonNumber(filled->GetPolygon()) == polygonNumber && filled->GetLayer() == layer) element = filled;
    }
    if (element != nullptr) {
      ++merged;
    } else {
      const int p = processed - merged;
      if (p >= polyAquifers.Used() && NewPolyAquifer() == nullptr) {
        ShowError("No computer memory available.");
        return;
      }
      element = polyAquifers[p];
      // A reused element keeps nothing from before: only the properties
      // that entries of this pass switch on are on.
      element->baseOn = element->permeabilityOn = element->thicknessOn = element->porosityOn = 0;
    }
    element->ReadEntry(e);
    ++processed;
  }
  for (int i = polyAquifers.Used() - 1; i >= count - merged && i >= 0; --i) DeletePolyAquifer(polyAquifers[i]);
}

// ---------------------------------------------------------------------------
// Sending

void ArrayContainer_c::InfAquifersToTavro() {
  if (!ModelValues().IsModified(kCategoryAquifer)) return;
  core_invalidate_solution();
  core_aquifer_points_reset();
  for (int i = infAquifers.Used() - 1; i >= 0; --i) infAquifers[i]->Send();
}

namespace {

// Zones and entries of the inhomogeneities, polygon by polygon, then the
// core's check of the boundaries; its error flag.
bool SendInhomogeneities(ArrayContainer_c& container) {
  container.ForEachOrdinaryPolygon([](Polygon_c* polygon, int number) {
    polygon->NumberMembers(kind::kAQInhomogeneity, number);
    polygon->SendMembers(kind::kAQInhomogeneity);
  });
  bool error = false;
  core_aquifer_check_boundaries(false, 0.0, error);
  return error;
}

}  // namespace

void ArrayContainer_c::PolyAquifersToTavro() {
  Values_c& values = ModelValues();
  if (!values.IsModified(kCategoryAquifer)) return;
  if (SendInhomogeneities(*this)) ShowError("Error occured in iniitialization of aquifers.");
  core_set_aquifer_data_layer(0);
  values.ClearModified(kCategoryAquifer);
}

// ---------------------------------------------------------------------------
// The model file

void ArrayContainer_c::WriteInfAquifer(FILE* out, int layer, bool window) {
  bool any = false;
  for (int i = 0; i < infAquifers.Used() && !any; ++i) any = infAquifers[i]->GetLayer() == layer;
  if (!any) return;
  if (window && layer == 1 && graphics_window != nullptr) {
    // The window, ahead of the aquifers: the box of the model's elements,
    // drawn by the core layer by layer (the core's lines go to the open
    // file).
    file = out;
    double box[4];
    graphics_window->BeginBounds();
    for (int n = 1; n <= ModelValues().LayerCount(); ++n) core_draw_layout(n);
    const bool drawn = graphics_window->EndBounds(box);
    windowSpan_[0] = std::ftell(out);
    graphics_window->Window().WriteWindow(out, drawn ? box : nullptr);
    windowSpan_[1] = std::ftell(out);
  }
  for (int i = 0; i < infAquifers.Used(); ++i) {
    if (infAquifers[i]->GetLayer() != layer) continue;
    std::fprintf(out, "aquifer\n  layer %d\n", layer);
    infAquifers[i]->WriteInput(out);
    std::fprintf(out, "  return\n");
  }
}

void ArrayContainer_c::WriteFlowSettings(FILE* out) {
  bool any = false;
  for (int i = 0; i < infAquifers.Used() && !any; ++i) any = infAquifers[i]->GetLayer() == 1;
  if (!any) return;
  file = out;
  WriteGivenBlock(out);
  if (densityPoints.Used() > 0) WriteDensitySettings(out);
}

namespace {

template <class Chosen>
bool AnyInLayer(const InfArray<PolyAquifer_c*>& list, int layer, Chosen chosen) {
  for (int i = 0; i < list.Used(); ++i)
    if (list.At(i)->GetLayer() == layer && chosen(list.At(i))) return true;
  return false;
}

}  // namespace

void ArrayContainer_c::WritePolyAquifers(FILE* out, int layer) {
  if (!AnyInLayer(polyAquifers, layer, [](const PolyAquifer_c*) { return true; })) return;
  std::fprintf(out, "aquifer\n");
  const AutoDoubletSettings& settings = AutoDoublets();
  if (settings.autoDoublets)
    std::fprintf(out, "  order %d\n  overspec %d\n", settings.order, settings.overspec);
  else
    std::fprintf(out, "  auto off\n");
  std::vector<PolyElement_c*> all(polyAquifers.Data(), polyAquifers.Data() + polyAquifers.Used());
  WritePolygonMembers(out, layer, 0, all.data(), static_cast<int>(all.size()), false);
  std::fprintf(out, "  return\n");
}

void ArrayContainer_c::WriteSelectedPolyAquifers(FILE* out, int layer) {
  if (!AnyInLayer(polyAquifers, layer, [](const PolyAquifer_c* a) { return a->IsSelected(); })) return;
  std::vector<PolyElement_c*> selected;
  for (int i = 0; i < polyAquifers.Used(); ++i)
    if (polyAquifers[i]->IsSelected()) selected.push_back(polyAquifers[i]);
  std::fprintf(out, "aquifer\n");
  WritePolygonMembers(out, layer, 0, selected.data(), static_cast<int>(selected.size()), true);
  std::fprintf(out, "  return\n");
}

// ---------------------------------------------------------------------------
// Doublets on inhomogeneity boundaries

namespace {

// The inhomogeneities of the layer whose polygon holds the segment on its
// boundary (along it, or failing every one of those, touching it with an
// end): -1 none, else whether one of them answers `test` for P.
template <class Test>
int BoundaryOwnerAnswer(const InfArray<PolyAquifer_c*>& aquifers, const Segment_c& segment, int layer, Test test) {
  for (const bool along : {true, false}) {
    bool found = false;
    for (int i = 0; i < aquifers.Used(); ++i) {
      const PolyAquifer_c* aquifer = aquifers.At(i);
      Polygon_c* q = aquifer->GetPolygon();
      if (aquifer->GetLayer() != layer || q == nullptr) continue;
      const bool onBoundary = along ? q->SegmentAlongBoundary(segment, kDoubletBoundaryTolerance)
                                    : q->SegmentTouchesBoundary(segment, kDoubletBoundaryTolerance);
      if (!onBoundary) continue;
      if (test(q)) return 1;
      found = true;
    }
    if (found) return 0;
  }
  return -1;
}

}  // namespace

bool ArrayContainer_c::DoubletIsInside(PolygonBase_c* polygon, const Segment_c& segment, int layer) {
  if (polygon == nullptr) return false;
  const int answer =
      BoundaryOwnerAnswer(polyAquifers, segment, layer, [polygon](Polygon_c* q) { return q->IsInside(polygon); });
  return answer < 0 ? segment.IsInside(polygon) : answer == 1;
}

bool ArrayContainer_c::DoubletIsWhollyInside(PolygonBase_c* polygon, const Segment_c& segment, int layer) {
  if (polygon == nullptr) return false;
  const int answer = BoundaryOwnerAnswer(polyAquifers, segment, layer,
                                         [polygon](Polygon_c* q) { return q->IsWhollyInside(polygon); });
  return answer != 0 && segment.Touches(polygon);
}

}  // namespace aem
