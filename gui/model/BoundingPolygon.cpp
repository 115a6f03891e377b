// The bounding polygon and the container's operations behind the core's
// calls for it.
#include "gui/model/BoundingPolygon.h"
#include "gui/model/ModelLine.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "gui/GraphicsWindow.h"
#include "gui/TavroView.h"
#include "gui/model/ArrayContainer.h"

namespace aem {

namespace {

// Converts the outline between two forms: nodes alone, as the container keeps them, and nodes
// alternating with companion points, as the core and the model file take them. SetBoundingPolygon
// drops every second incoming point and builds a new polygon from the rest, while CorePoints and
// WriteInput compute the companions afresh through CompanionPoint. The container owns the polygon
// through a pointer that is null when there is none, so drawing and handing over test it first.
constexpr int kMaxBoundingNodes = kBoundingPointCapacity / 2;

}  // namespace

// Squares l + ia in its parts, l * l - a * a and 2la. For z = -1, l is 0 and a is pi, which gives
// about (-9.87, 0).
WorldPoint CompanionPoint(WorldPoint z) {
  // The logarithm's real part is minus infinity here, and the products below would turn it into
  // infinity and NaN.
  if (z == WorldPoint(0.0, 0.0)) return {0.0, 0.0};
  // A negative zero imaginary part would put the angle at -pi on the
  // negative axis; the principal angle there is +pi.
  const WorldPoint logarithm = std::log(WorldPoint(z.real(), z.imag() == 0.0 ? 0.0 : z.imag()));
  const double l = logarithm.real(), a = logarithm.imag();
  return {l * l - a * a, 2.0 * l * a};
}

BoundingPolygon_c::BoundingPolygon_c(const WorldPoint* positions, int n, const int32_t* codes, int length) {
  SetNodes(positions, n, kMaxBoundingNodes);
  closed = 1;
  SetKeyInts(codes, length);
}

BoundingPolygon_c::~BoundingPolygon_c() { Retire(); }

void BoundingPolygon_c::WriteInput(FILE* file) {
  std::fprintf(file, "polygon\n");
  std::fprintf(file, "  input %s\n", key);
  for (int i = 0; i < nodeCount; ++i) {
    const WorldPoint z = NodePoint(i), w = CompanionPoint(z);
    WriteModelLine(file, " ", {z.real(), z.imag()});
    WriteModelLine(file, " ", {w.real(), w.imag()});
  }
  std::fprintf(file, "  return\n");
}

void BoundingPolygon_c::DrawInStateColor() {
  if (graphics_window != nullptr) graphics_window->SetPenColor(IsSelected() ? 5 : ElementIsEditing(this) ? 12 : 1);
  Draw();
}

// Three nodes give a count of 6, with the nodes at indices 0, 2 and 4.
void BoundingPolygon_c::CorePoints(WorldPoint* points, int& count, int32_t* codes, int& length) const {
  const int n = std::min(nodeCount, kMaxBoundingNodes);
  for (int i = 0; i < n; ++i) {
    points[2 * i] = NodePoint(i);
    points[2 * i + 1] = CompanionPoint(NodePoint(i));
  }
  count = 2 * n;
  length = std::clamp(keyLength, 0, kKeyMax);
  std::copy(keyInts, keyInts + length, codes);
}

// ---------------------------------------------------------------------------
// The container's bounding polygon

void ArrayContainer_c::SetBoundingPolygon(const double* xy, int count, const int32_t* codes, int length, int) {
  // The old polygon goes before the count is looked at, so a call with a count of zero or less
  // just removes it.
  DeleteBoundingPolygon();
  count = std::clamp(count, 0, kBoundingPointCapacity);
  if (count == 0) return;
  WorldPoint kept[kMaxBoundingNodes];
  int m = 0;
  // i counts points and xy holds two doubles per point: i = 2 reads xy[4] and xy[5], the second
  // node. The clamp above keeps m within the 50 entries of kept.
  for (int i = 0; i < count; i += 2) kept[m++] = {xy[2 * i], xy[2 * i + 1]};
  boundingPolygon = new (std::nothrow) BoundingPolygon_c(kept, m, codes, length);
  if (boundingPolygon == nullptr) FatalError(kNoMemoryText);
}

void ArrayContainer_c::BoundingPolygonToCore(double* xy, int& count, int32_t* codes, int& length, int& flag) {
  flag = 0;
  count = 0;
  length = 0;
  if (boundingPolygon == nullptr) return;
  WorldPoint points[kBoundingPointCapacity];
  boundingPolygon->CorePoints(points, count, codes, length);
  for (int i = 0; i < count; ++i) {
    xy[2 * i] = points[i].real();
    xy[2 * i + 1] = points[i].imag();
  }
}

void ArrayContainer_c::DeleteBoundingPolygon() {
  delete boundingPolygon;
  boundingPolygon = nullptr;
}

void ArrayContainer_c::DeleteBoundingPolygonIfSelected() {
  if (boundingPolygon != nullptr && boundingPolygon->IsSelected()) DeleteBoundingPolygon();
}

void ArrayContainer_c::DrawBoundingPolygon() {
  if (boundingPolygon != nullptr) boundingPolygon->DrawInStateColor();
}

void ArrayContainer_c::DrawSelectedBoundingPolygon() {
  if (boundingPolygon != nullptr && boundingPolygon->IsSelected()) boundingPolygon->Draw();
}

}  // namespace aem
