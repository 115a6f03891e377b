// The container's polygons: their limits, creation and deletion, the
// selection under the cursor, the choice of the polygon for a new element,
// the exchange with the core's polygon store and the polygon block of the
// model file.
//
// The list holds the polygons in creation (or core) order; the slot at the
// count may hold an empty polygon prepared for the next drawing.  Polygons
// keyed "AREL" (area-element polygons) are in the list like any other but
// never go to the core's store or into the polygon block: each travels with
// its area element.  The core numbers the others 1, 2, ... in list order.
#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "bridge/core_calls.h"
#include "bridge/core_entry.h"
#include "gui/DialogHelpers.h"
#include "gui/TavroView.h"
#include "gui/Values.h"
#include "gui/model/ArrayContainer.h"
#include "gui/model/Polygon.h"
#include "gui/model/Varel.h"

namespace aem {

namespace {

void ShowPolygonLimit(int limit) {
  ShowError("The maximum number of polygons (" + std::to_string(limit) + ") has been exceeded.");
}

template <class Lists>
int ArelVarels(const Lists& lists) {
  int count = 0;
  for (int i = 0; i < lists.all.count; ++i)
    if (lists.all.items[i]->IsArel()) ++count;
  return count;
}

// Selects the polygon and appends it to the selected list.
void Select(FixedList<Polygon_c, kPolygonListSize>& selected, Polygon_c* polygon) {
  if (selected.Append(polygon)) polygon->ToggleSelected();
}

}  // namespace

bool ArrayContainer_c::CheckPolygonLimit(int adding) {
  const int k = polygons.count + (adding != 0 ? 1 : 0);
  if (k > kPolygonLimit) {
    ShowPolygonLimit(kPolygonLimit);
    return false;
  }
  // The bounding polygon takes a place in the core's store; the
  // area-element polygons take none.
  const int v = ArelVarels(resVarels) + ArelVarels(leakyVarels) + ArelVarels(givenVarels) + ArelVarels(mresVarels);
  const int coreMax = core_max_polygons();
  if (k - v + 1 > coreMax) {
    ShowPolygonLimit(coreMax - 1);
    return false;
  }
  return true;
}

bool ArrayContainer_c::AllocatePolygons(int first, int last) {
  first = std::max(first, 0);
  last = std::min(last, kPolygonListSize - 1);
  for (int i = first; i <= last; ++i) {
    // A slot beyond the count holds at most a prepared polygon of its own.
    if (i >= polygons.count) delete polygons.items[i];
    polygons.items[i] = new (std::nothrow) Polygon_c;
    if (polygons.items[i] == nullptr) FatalError(kNoMemoryText);
  }
  return true;
}

Polygon_c* ArrayContainer_c::AddPolygon(const WorldPoint* positions, int n, const std::string& key) {
  const int at = polygons.count;
  if (at >= kPolygonListSize) return nullptr;
  // A polygon prepared for drawing in this slot moves up one.
  if (Polygon_c* prepared = polygons.items[at]; prepared != nullptr) {
    if (at + 1 < kPolygonListSize && polygons.items[at + 1] == nullptr)
      polygons.items[at + 1] = prepared;
    else
      delete prepared;
  }
  polygons.items[at] = new (std::nothrow) Polygon_c(positions, n, key);
  if (polygons.items[at] == nullptr) {
    FatalError(kNoMemoryText);
    return nullptr;
  }
  ++polygons.count;
  return polygons.items[at];
}

bool ArrayContainer_c::CountPreparedPolygon() {
  if (polygons.count >= kPolygonListSize || polygons.items[polygons.count] == nullptr) return false;
  ++polygons.count;
  return true;
}

void ArrayContainer_c::DeletePolygon(Polygon_c* polygon) {
  if (polygon == nullptr) return;
  polygon->LeaveOwner();
  selectedPolygons.Remove(polygon);
  if (!polygons.Remove(polygon) && polygons.count < kPolygonListSize && polygons.items[polygons.count] == polygon)
    polygons.items[polygons.count] = nullptr;
  delete polygon;
}

void ArrayContainer_c::DeleteSelectedPolygons() {
  while (selectedPolygons.count > 0) DeletePolygon(selectedPolygons.items[0]);
}

void ArrayContainer_c::DrawPolygons() {
  for (int i = 0; i < polygons.count; ++i) polygons.items[i]->Draw();
}

void ArrayContainer_c::DrawSelectedPolygons() {
  for (int i = 0; i < selectedPolygons.count; ++i) selectedPolygons.items[i]->Draw();
}

int ArrayContainer_c::PolygonIndex(const Polygon_c* polygon) const { return polygons.IndexOf(polygon); }

int ArrayContainer_c::OrdinaryPolygonNumber(const Polygon_c* polygon) const {
  int number = 0;
  for (int i = 0; i < polygons.count; ++i) {
    if (polygons.items[i]->IsArel()) continue;
    ++number;
    if (polygons.items[i] == polygon) return number;
  }
  return 0;
}

void ArrayContainer_c::ForEachOrdinaryPolygon(const std::function<void(Polygon_c*, int)>& visit) const {
  int number = 0;
  for (int i = 0; i < polygons.count; ++i)
    if (!polygons.items[i]->IsArel()) visit(polygons.items[i], number++);
}

Polygon_c* ArrayContainer_c::OrdinaryPolygon(int number) const {
  if (number < 1) return nullptr;
  for (int i = 0; i < polygons.count; ++i)
    if (!polygons.items[i]->IsArel() && --number == 0) return polygons.items[i];
  return nullptr;
}

int ArrayContainer_c::ArelPolygonCount() const {
  int count = 0;
  for (int i = 0; i < polygons.count; ++i)
    if (polygons.items[i]->IsArel()) ++count;
  return count;
}

void ArrayContainer_c::TogglePolygonAt(WorldPoint p) {
  std::vector<Polygon_c*> hits;
  for (int i = 0; i < polygons.count; ++i)
    if (polygons.items[i]->ContainsPoint(p)) hits.push_back(polygons.items[i]);
  if (hits.empty()) return;
  std::vector<int> selectedHits;
  for (int k = 0; k < static_cast<int>(hits.size()); ++k)
    if (hits[static_cast<std::size_t>(k)]->IsSelected()) selectedHits.push_back(k);
  const int n = static_cast<int>(hits.size());
  if (selectedHits.empty()) {
    Select(selectedPolygons, hits[0]);
  } else if (selectedHits.size() == 1) {
    // The selection moves on to the next polygon under the point, and
    // after the last to none.
    const int k = selectedHits[0];
    Polygon_c* current = hits[static_cast<std::size_t>(k)];
    current->ToggleSelected();
    if (k == n - 1) {
      selectedPolygons.Remove(current);
    } else {
      Polygon_c* next = hits[static_cast<std::size_t>(k) + 1];
      next->ToggleSelected();
      selectedPolygons.items[selectedPolygons.IndexOf(current)] = next;
    }
  } else if (static_cast<int>(selectedHits.size()) < n) {
    for (Polygon_c* hit : hits)
      if (!hit->IsSelected()) {
        Select(selectedPolygons, hit);
        break;
      }
  } else {
    for (Polygon_c* hit : hits) {
      hit->ToggleSelected();
      selectedPolygons.Remove(hit);
    }
  }
}

bool ArrayContainer_c::PickPolygon(Polygon_c*& out, WorldPoint p, int usePoint, int report) {
  out = nullptr;
  const auto refuse = [report](const char* text) {
    if (report != 0) ShowError(text);
    return false;
  };
  if (usePoint != 0) {
    int ordinary = 0, empty = 0, shapes = 0;
    Polygon_c *lastOrdinary = nullptr, *lastEmpty = nullptr, *firstOccupied = nullptr;
    for (int i = 0; i < polygons.count; ++i) {
      Polygon_c* polygon = polygons.items[i];
      if (!polygon->ContainsPoint(p)) continue;
      if (!polygon->IsArel()) {
        ++ordinary;
        lastOrdinary = polygon;
      } else if (polygon->IsEmptyArel()) {
        ++empty;
        lastEmpty = polygon;
      } else if (firstOccupied == nullptr) {
        firstOccupied = polygon;
        shapes = 1;
      } else if (!polygon->SameShape(*firstOccupied)) {
        ++shapes;
      }
    }
    if (ordinary == 1 && empty == 0 && shapes == 0) {
      out = lastOrdinary;
      return true;
    }
    // A new varel may stack on an area element only in an empty polygon of
    // the same four corners.
    if (ordinary == 0 && empty == 1 && (shapes == 0 || (shapes == 1 && lastEmpty->SameShape(*firstOccupied)))) {
      out = lastEmpty;
      return true;
    }
    if (ordinary == 0 && empty == 0 && shapes == 1) return refuse("Multiple elements cannot be added to AREL polygons.");
  }
  if (selectedPolygons.count == 0)
    return refuse("Please select (highlight) a polygon (click with the right mouse button).");
  if (selectedPolygons.count > 1) return refuse("You have more than one polygon selected (highlighted).");
  Polygon_c* selected = selectedPolygons.items[0];
  if (usePoint != 0 && !selected->ContainsPoint(p))
    return refuse("Element must be put inside the selected (highlighted) polygon.");
  if (selected->IsArel() && !selected->IsEmptyArel())
    return refuse("Multiple elements cannot be added to AREL polygons.");
  out = selected;
  return true;
}

void ArrayContainer_c::PolygonsToTavro() {
  Values_c& values = ModelValues();
  if (!values.IsModified(kCategoryPolygon)) return;
  core_invalidate_solution();
  // The numbers the polygons had in the core's store and take now, for the
  // core's varel contours that stay whole across the send (those that
  // parameter-estimation points fix): they follow their polygons, and go
  // where their polygon went.  Numbers read or sent before a core command
  // changed the store are not the store's.
  const int before = core_bn_polygon_count();
  const bool numbersKnown = core_polygon_geometry_layer() == 0;
  std::vector<int> newNumbers(static_cast<std::size_t>(std::max(before, 0)), 0);
  core_bn_clear_polygons();
  for (int i = 0; i < polygons.count; ++i) {
    Polygon_c* polygon = polygons.items[i];
    if (polygon->IsArel()) continue;
    const int stored = core_bn_polygon_count();
    polygon->SendNodesToCore();
    const int number = core_bn_polygon_count() > stored ? core_bn_polygon_count() : 0;
    if (polygon->coreNumber >= 1 && polygon->coreNumber <= before)
      newNumbers[static_cast<std::size_t>(polygon->coreNumber) - 1] = number;
    polygon->coreNumber = number;
  }
  if (numbersKnown) core_varel_follow_polygons(newNumbers);
  core_poly_update_extents();
  core_bn_set_layer(0);
  values.ClearModified(kCategoryPolygon);
}

void ArrayContainer_c::PolygonsFromTavro() {
  if (core_polygon_geometry_layer() == 0) return;
  const int n = std::clamp(core_bn_polygon_count(), 0, kPolygonListSize);
  while (selectedPolygons.count > 0) {
    selectedPolygons.items[0]->ToggleSelected();
    selectedPolygons.Remove(selectedPolygons.items[0]);
  }
  // Every polygon goes, its members with it; the member families are read
  // back after the polygons.
  while (polygons.count > 0) DeletePolygon(polygons.items[polygons.count - 1]);
  for (int i = 0; i < kPolygonListSize; ++i) {
    delete polygons.items[i];
    polygons.items[i] = nullptr;
  }
  AllocatePolygons(0, n - 1);
  for (int k = 1; k <= n; ++k) {
    Polygon_c* polygon = polygons.items[k - 1];
    polygons.items[k - 1] = nullptr;
    if (polygon == nullptr) continue;
    polygon->ReadNodesFromCore(k);
    polygon->coreNumber = k;
    const std::string read = polygon->Key();
    bool valid = ValidatePolygonKey(read, polygon, 0, nullptr);
    // A duplicate key is repaired: "_" appended while it fits, else put
    // in place of a character from the end on.
    std::string repaired = read;
    for (int attempt = 1; attempt <= kKeyMax && !valid; ++attempt) {
      if (static_cast<int>(repaired.size()) < kKeyMax)
        repaired += '_';
      else if (kKeyMax - 1 - attempt >= 0)
        repaired[static_cast<std::size_t>(kKeyMax - 1 - attempt)] = '_';
      polygon->SetKey(repaired);
      valid = ValidatePolygonKey(repaired, polygon, 0, nullptr);
      if (valid)
        ShowError("The polygon key '" + read + "' was a duplicate; it was changed to '" + std::string(polygon->Key()) +
                  "'");
    }
    if (!valid) {
      ShowError("Error! Unfixable duplicate polygon key. Polygon deleted.");
      delete polygon;
      continue;
    }
    polygons.items[polygons.count++] = polygon;
  }
}

namespace {

template <class Chosen>
void WritePolygonBlock(FILE* out, const FixedList<Polygon_c, kPolygonListSize>& list, Chosen chosen) {
  bool any = false;
  for (int i = 0; i < list.count && !any; ++i) any = chosen(list.items[i]);
  if (!any) return;
  std::fprintf(out, "polygon\n");
  for (int i = 0; i < list.count; ++i)
    if (chosen(list.items[i])) list.items[i]->WriteInput(out);
  std::fprintf(out, "  return\n");
}

}  // namespace

void ArrayContainer_c::WritePolygons(FILE* out) {
  WritePolygonBlock(out, polygons, [](const Polygon_c* p) { return !p->IsArel(); });
}

void ArrayContainer_c::WriteSelectedPolygons(FILE* out) {
  WritePolygonBlock(out, polygons, [](const Polygon_c* p) { return !p->IsArel() && p->IsSelected(); });
}

}  // namespace aem
