// Doublets and the container's doublet list.
#include "gui/model/Doublet.h"
#include "gui/model/ModelLine.h"

#include <new>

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

// ---------------------------------------------------------------------------
// Doublet_c

Doublet_c::Doublet_c()
    : order(ModelValues().doubletOrder), overspec(static_cast<int32_t>(ModelValues().doubletOverspecification)) {}

Doublet_c::~Doublet_c() {
  delete segment;
  segment = nullptr;
  Retire();
}

void Doublet_c::WriteInput(FILE* file) {
  const WorldPoint a = End1(), b = End2();
  // ORDER and OVERSPEC give order x overspec control points without a
  // word; CONTROLPOINTS would make the module fit its later ORDERs to that
  // count, with its messages, for every doublet after the first of another
  // overspecification.
  std::fprintf(file, "  order %d\n", order);
  std::fprintf(file, "  overspec %d\n", overspec);
  std::fprintf(file, "  element\n");
  WriteModelLine(file, "   ", {a.real(), a.imag()});
  WriteModelLine(file, "   ", {b.real(), b.imag()});
}

void Doublet_c::Draw() {
  if (segment != nullptr) segment->Draw();
}

void Doublet_c::DrawInStateColor() {
  SetStatePen(*this, 0);
  Draw();
}

bool Doublet_c::IsInside(PolygonBase_c* polygon) {
  return segment != nullptr && model_container != nullptr &&
         model_container->DoubletIsInside(polygon, *segment, GetLayer());
}

bool Doublet_c::IsWhollyInside(PolygonBase_c* polygon) {
  return segment != nullptr && model_container != nullptr &&
         model_container->DoubletIsWhollyInside(polygon, *segment, GetLayer());
}

bool Doublet_c::HitTest(double px, double py, double tolerance) {
  double distance = 0.0;
  return segment != nullptr && segment->HitTest({px, py}, distance, tolerance);
}

bool Doublet_c::SendToCore() { return core_doublet_add(GetLayer(), End1(), End2(), order, overspec); }

void Doublet_c::ReadFromCore(int n) {
  int doubletLayer = layer, doubletOrder = order, doubletOverspec = overspec;
  PointDp start = End1(), end = End2();
  if (!core_doublet_get(n, doubletLayer, start, end, doubletOrder, doubletOverspec)) return;
  layer = doubletLayer;
  order = doubletOrder;
  overspec = doubletOverspec;
  if (segment == nullptr) {
    segment = new (std::nothrow) Segment_c;
    if (segment == nullptr) {
      FatalError(kNoMemoryText);
      return;
    }
  }
  segment->z1 = start;
  segment->z2 = end;
  UpdateOwner();
}

WorldPoint Doublet_c::End1() const { return segment != nullptr ? segment->z1 : WorldPoint(0.0, 0.0); }
WorldPoint Doublet_c::End2() const { return segment != nullptr ? segment->z2 : WorldPoint(0.0, 0.0); }

bool Doublet_c::SnapToEnd(WorldPoint& p, double tolerance) const {
  return segment != nullptr && segment->SnapToEnd(p, tolerance);
}

// ---------------------------------------------------------------------------
// The container's doublets

Doublet_c* ArrayContainer_c::NewDoublet() { return NewIn(doublets); }
int ArrayContainer_c::SelectedDoubletCount() const { return SelectedIn(doublets); }
void ArrayContainer_c::DeleteDoublet(Doublet_c* doublet) { DeleteFrom(doublets, doublet); }
void ArrayContainer_c::DeleteSelectedDoublets() { DeleteSelectedFrom(doublets); }
void ArrayContainer_c::DrawDoublets() { DrawLayerIn(doublets); }
void ArrayContainer_c::DrawSelectedDoublets() { DrawSelectedIn(doublets); }

int ArrayContainer_c::CheckManualDoublets(int report) {
  if (AutoDoublets().autoDoublets) return 0;
  const double t = 1.0e-5 * VisibleHalfDiagonal();
  const auto onBoundary = [t](const PolygonBase_c& polygon, WorldPoint p) {
    return polygon.SnapToNode(p, t) || polygon.SnapToSide(p, t);
  };
  int count = 0;
  for (int i = doublets.Used() - 1; i >= 0; --i) {
    Doublet_c* doublet = doublets[i];
    bool onInhomogeneity = false;
    for (int k = 0; k < polyAquifers.Used() && !onInhomogeneity; ++k) {
      const PolyAquifer_c* aquifer = polyAquifers[k];
      const Polygon_c* polygon = aquifer->GetPolygon();
      onInhomogeneity = aquifer->GetLayer() == doublet->GetLayer() && polygon != nullptr &&
                        onBoundary(*polygon, doublet->End1()) && onBoundary(*polygon, doublet->End2());
    }
    if (onInhomogeneity) {
      EndEdit(doublet);
    } else {
      BeginEdit(doublet);
      ++count;
    }
  }
  if (count > 0 && report == 1)
    ShowError(std::to_string(count) + " doublet elements are not on any aquifer polygons - please check your model");
  return count;
}

// Doublets have no owner to find again (the owner hierarchy is never
// built), so a boundary that moved leaves them as they are.
void ArrayContainer_c::UpdateDoubletsOnPolygon(PolyAquifer_c*) {}

void ArrayContainer_c::DoubletsToTavro() {
  Values_c& values = ModelValues();
  if (!values.IsModified(kCategoryDoublet)) return;
  // While the core makes the doublets itself there is nothing to send, and
  // the mark goes: left set, it would have every frame send the model
  // again (and clear the contours each time).
  if (AutoDoublets().autoDoublets) {
    values.ClearModified(kCategoryDoublet);
    return;
  }
  core_invalidate_solution();
  core_doublet_reset();
  SendFrom(doublets);
  core_doublet_count_by_layer();
  core_doublet_changed_set(0);
  values.ClearModified(kCategoryDoublet);
}

void ArrayContainer_c::DoubletsFromTavro() {
  if (core_doublet_changed() == 0 && core_aquifer_data_layer() == 0) return;
  const int n = core_doublet_count();
  for (int i = 0; i < doublets.Used(); ++i) {
    if (doublets[i]->IsSelected()) doublets[i]->ToggleSelected();
    EndEdit(doublets[i]);
  }
  ReadBackInto(doublets, n);
}

void ArrayContainer_c::WriteDoublets(FILE* out, int layer) {
  // While the core makes the doublets itself, none is written.
  if (AutoDoublets().autoDoublets) return;
  WriteLayerBlock(out, "doublet", "", layer, doublets, [](const Doublet_c*) { return true; });
}

void ArrayContainer_c::WriteSelectedDoublets(FILE* out, int layer) {
  if (AutoDoublets().autoDoublets) return;
  WriteLayerBlock(out, "doublet", "", layer, doublets, [](const Doublet_c* d) { return d->IsSelected(); });
}

}  // namespace aem
