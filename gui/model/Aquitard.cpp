/*
 * Exchanges the aquitard data points with the core, draws them and writes them to the model file.
 * The shared base does the transfer in both directions and asks the concrete kind for its kind
 * code, its single value or its pair arrays, so one routine serves single and multi-valued points.
 * Each element also sits in the member list of its polygon, which has to follow when the polygon
 * changes or the element dies. The leaky kind differs throughout, because its topFlag holds a
 * boundary number instead of a top or bottom flag.
 */
#include "gui/model/Aquitard.h"
#include "gui/model/ModelLine.h"

#include <algorithm>
#include <vector>

#include "bridge/core_calls.h"
#include "bridge/core_entry.h"
#include "gui/GraphicsWindow.h"
#include "gui/Values.h"
#include "gui/model/ArrayContainer.h"
#include "gui/model/Polygon.h"

namespace aem {

namespace {

// The colour schemes of the canvas: its background's code.
bool DarkOrGreyScheme(int scheme) { return scheme == 9 || scheme == 17; }

}  // namespace

// ---------------------------------------------------------------------------
// AT_c

void AT_c::Leave() {
  // Runs from the destructor of each concrete kind, while the object still has its full type, so
  // virtual calls made from here still reach that kind's overrides. In the base destructor they
  // would not.
  Retire();
  if (polygon != nullptr) polygon->RemoveMember(this);
}

void AT_c::Draw() { DrawSquareMarker(x, y, 5); }

// Selection is tested before editing, so an element that is both gets pen 5. A scheme pen of -1
// leaves the pen as the caller set it.
void AT_c::DrawInStateColor() {
  if (graphics_window != nullptr) {
    if (IsSelected()) {
      graphics_window->SetPenColor(5);
    } else if (ElementIsEditing(this)) {
      graphics_window->SetPenColor(12);
    } else if (const int pen = SchemePen(graphics_window->ColorScheme()); pen >= 0) {
      graphics_window->SetPenColor(pen);
    }
  }
  Draw();
}

int ATRes_c::SchemePen(int) const { return graphics_window != nullptr ? graphics_window->DefaultPenCode() : 0; }
int ATMRes_c::SchemePen(int) const { return graphics_window != nullptr ? graphics_window->DefaultPenCode() : 0; }
// Schemes 9 and 17 give pen 1, scheme 6 gives pen 18, and for the rest -1 keeps the current pen.
int ATHead_c::SchemePen(int scheme) const { return DarkOrGreyScheme(scheme) ? 1 : scheme == 6 ? 18 : -1; }
int ATMHead_c::SchemePen(int scheme) const { return DarkOrGreyScheme(scheme) ? 1 : scheme == 6 ? 18 : -1; }
int ATLeaky_c::SchemePen(int scheme) const { return DarkOrGreyScheme(scheme) ? 3 : scheme == 6 ? 20 : -1; }

void AT_c::SetPolygon(Polygon_c* p) {
  if (p == polygon) return;
  // An element belongs to one polygon: it leaves the list of the one it
  // had, which would otherwise keep a pointer to it.
  if (polygon != nullptr) polygon->RemoveMember(this);
  polygon = p;
  if (p != nullptr) p->AddATMember(this);
  MarkChanged();
}

// The polygon number counts from 0 here and from 1 in the core: polygon 0 is registered as 1.
int AT_c::CoreValue(int layerNumber, int polygonNumber, int, int) {
  return core_aquitard_zone_add(layerNumber, polygonNumber + 1);
}

bool AT_c::SendToCore() {
  const bool leaky = CoreKind() == kCoreAquitardLeaky;
  // SetLayer of the leaky kind changes only topFlag, so the inherited layer field is brought into
  // line before it is sent.
  if (leaky) layer = topFlag;
  const int boundary = leaky ? topFlag : 0;
  const int side = topFlag != 0 ? 1 : 2;
  InfArray<double>* values = nullptr;
  InfArray<double>* heads = nullptr;
  PairsForCore(values, heads);
  // The pairs as the core takes them: value-count entries each.
  std::vector<double> v, h;
  if (values != nullptr && heads != nullptr) {
    for (int i = 0; i < valueCount; ++i) {
      v.push_back(values->Get(i));
      h.push_back(heads->Get(i));
    }
  }
  return core_atard_add_element(CoreKind(), layer, side, boundary, Sequence(), {x, y}, delta, SingleValue(),
                                v.empty() ? nullptr : v.data(), h.empty() ? nullptr : h.data(), valueCount, labelInts);
}

void AT_c::ReadFromCore(int i) {
  InfArray<double>* values = nullptr;
  InfArray<double>* heads = nullptr;
  PairsForCore(values, heads);
  int pairs = 0;
  if (CoreKind() == kCoreAquitardMResistance) pairs = core_aquitard_mres_pairs(i);
  if (CoreKind() == kCoreAquitardMHead) pairs = core_aquitard_mhead_pairs(i);
  // At least one entry is allocated even for single-valued kinds, so the core gets a real buffer
  // in both arrays.
  std::vector<double> v(static_cast<std::size_t>(std::max(pairs, 1)), 0.0), h(v.size(), 0.0);
  int entryLayer = layer, side = topFlag, n = i, npairs = 0, polygonNumber = 0, labelLength = 0;
  PointDp point(x, y);
  double value = SingleValue();
  int32_t label[kCoreLabelCodes];
  std::copy(labelInts, labelInts + kCoreLabelCodes, label);
  if (!core_atard_read_element(CoreKind(), entryLayer, side, n, point, delta, value, v.data(), h.data(), npairs,
                               polygonNumber, label, labelLength))
    return;
  layer = entryLayer;
  topFlag = side;
  x = point.real();
  y = point.imag();
  SetSingleValue(value);
  if (values != nullptr && heads != nullptr) {
    // The count the core reports is held to the buffer size: with room for 3 pairs, a reported 5
    // copies 3 and a negative one copies none.
    npairs = std::clamp(npairs, 0, static_cast<int>(v.size()));
    for (int k = 0; k < npairs; ++k) {
      values->Set(k, v[static_cast<std::size_t>(k)]);
      heads->Set(k, h[static_cast<std::size_t>(k)]);
    }
    valueCount = npairs;
  }
  if (model_container != nullptr) SetPolygon(model_container->OrdinaryPolygon(polygonNumber));
  SetLabelInts(label, kCoreLabelCodes);
  UpdateOwner();
  if (CoreKind() == kCoreAquitardLeaky) layer = topFlag;
}

void ATSingle_c::WriteInput(FILE* file) {
  WriteModelLine(file, "  delta", {delta});
  WriteModelLine(file, " ", {x, y, value}, WrittenLabel());
}

void ATMulti_c::WriteInput(FILE* file) {
  WriteModelLine(file, "  delta", {delta});
  WriteModelLine(file, " ", {x, y}, WrittenLabel());
  for (int i = 0; i < valueCount; ++i) WriteModelLine(file, " ", {values.Get(i), separatingHeads.Get(i)});
  std::fprintf(file, "  return\n");
}

// ---------------------------------------------------------------------------
// ATLeaky_c

void ATLeaky_c::SetLayer(int n) {
  // An unchanged boundary returns early, so the element is not marked as changed for nothing.
  if (n == topFlag) return;
  topFlag = n;
  MarkChanged();
}

// The layer and position are first turned into a boundary number, since that is what topFlag holds
// for this kind.
bool ATLeaky_c::IsInLayer(int layerNumber, int top) const { return topFlag == InterfaceIndex(top, layerNumber); }

}  // namespace aem
