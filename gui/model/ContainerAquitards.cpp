// The container's aquitard elements: three lists per kind (all in core
// order, the current layer's, the selected ones), their read-back, sending
// with the core's fit, limit check, selection, deletion, drawing and
// "atard" blocks.  The kinds' operations are one family: each takes the
// kind's lists.
#include <algorithm>
#include <new>
#include <vector>

#include "bridge/core_calls.h"
#include "bridge/core_entry.h"
#include "gui/GraphicsWindow.h"
#include "gui/TavroView.h"
#include "gui/Values.h"
#include "gui/model/Aquitard.h"
#include "gui/model/ArrayContainer.h"
#include "gui/model/Polygon.h"

namespace aem {

namespace {

// The kinds in the order of the container's lists.
const char* const kAquitardKindNames[ArrayContainer_c::kAquitardKinds] = {
    kind::kResistanceAT, kind::kHeadAT, kind::kLeakyAT, kind::kMResistanceAT, kind::kMHeadAT};

// The index k follows kAquitardKindNames, as it does in CoreAquitardCount and aquitardLists; a new
// kind or another order has to be carried through all of them. The result is null when memory runs
// out, which the caller must test.
AT_c* NewAquitard(int k) {
  switch (k) {
    case 0: return new (std::nothrow) ATRes_c;
    case 1: return new (std::nothrow) ATHead_c;
    case 2: return new (std::nothrow) ATLeaky_c;
    case 3: return new (std::nothrow) ATMRes_c;
    default: return new (std::nothrow) ATMHead_c;
  }
}

int CoreAquitardCount(int k) {
  switch (k) {
    case 0: return core_aquitard_resistance_count();
    case 1: return core_aquitard_head_count();
    case 2: return core_aquitard_leaky_count();
    case 3: return core_aquitard_mres_count();
    default: return core_aquitard_mhead_count();
  }
}

}  // namespace

// Gives null for a name that is none of the five kinds.
AquitardLists* ArrayContainer_c::AquitardListsOf(const char* kindName) {
  for (int k = 0; k < kAquitardKinds; ++k)
    if (SameKind(kindName, kAquitardKindNames[k])) return aquitardLists[k];
  return nullptr;
}

// ---------------------------------------------------------------------------
// Reading back

void ArrayContainer_c::AquitardsFromTavro() {
  // Works in two passes: the first lengthens each list to the core's count, the second fills the
  // elements and drops the surplus. Elements already in a list are reused, so they keep their
  // addresses but may now stand for another core entry.
  if (core_atard_layer() == 0 && core_polygon_geometry_layer() == 0) return;
  int counts[kAquitardKinds];
  bool readable[kAquitardKinds];
  // A negative count from the core is taken as zero, so the loops and indices below stay in range.
  for (int k = 0; k < kAquitardKinds; ++k) counts[k] = std::max(CoreAquitardCount(k), 0);
  for (int k = 0; k < kAquitardKinds; ++k) {
    int others = 0;
    for (int j = 0; j < kAquitardKinds; ++j)
      if (j != k) others += aquitardLists[j]->all.count;
    // The lists of the five kinds together hold at most 4001 elements.
    readable[k] = others + counts[k] <= kAquitardListSize;
    // A kind that does not fit is reported and left out of the second pass, while the other kinds
    // are still read. With 3000 elements in the other lists, 1001 of this kind still fit and 1002
    // do not.
    if (!readable[k]) {
      FatalError("Could not Allocate Aquitard element.");
      continue;
    }
    FixedList<AT_c, kAquitardListSize>& all = aquitardLists[k]->all;
    while (all.count < counts[k]) {
      AT_c* element = NewAquitard(k);
      if (element == nullptr) {
        FatalError(kNoMemoryText);
        readable[k] = false;
        break;
      }
      all.Append(element);
    }
  }
  aquitardCounter = 0;
  for (int k = 0; k < kAquitardKinds; ++k) aquitardCounter += counts[k];
  for (int k = 0; k < kAquitardKinds; ++k) {
    if (!readable[k]) continue;
    AquitardLists& lists = *aquitardLists[k];
    // The selection is cleared before the elements are refilled, since it would otherwise pass to
    // whatever entry lands in the same place. Remove shortens the list, so the first item is a new
    // one each time round.
    while (lists.selected.count > 0) {
      lists.selected.items[0]->ToggleSelected();
      lists.selected.Remove(lists.selected.items[0]);
    }
    // The core numbers its entries from 1, the list from 0. Surplus elements are then deleted from
    // the end, which leaves the filled ones at their indices.
    for (int i = 0; i < counts[k]; ++i) lists.all.items[i]->ReadFromCore(i + 1);
    while (lists.all.count > counts[k]) DeleteAquitard(lists, lists.all.items[lists.all.count - 1]);
  }
}

// ---------------------------------------------------------------------------
// Sending

void ArrayContainer_c::AquitardsToTavro() {
  // Does nothing unless the aquitards are marked as modified. The core's points are reset before
  // sending, so the full set of members is sent each time, and the mark is cleared only at the
  // end.
  Values_c& values = ModelValues();
  if (!values.IsModified(kCategoryAquitard)) return;
  core_invalidate_solution();
  core_aquitard_points_reset();
  bool sent = false;
  ForEachOrdinaryPolygon([&sent](Polygon_c* polygon, int number) {
    for (const char* kindName : kAquitardKindNames) {
      // Members get their polygon's number before they are sent.
      polygon->NumberMembers(kindName, number);
      if (polygon->SendMembers(kindName)) sent = true;
    }
  });
  // With nothing sent, both the fit and the reload of the grid are skipped.
  if (sent) {
    // The fit works in the core's work array, which holds the grid: the
    // grid is read back from its default file afterwards.
    core_aquitard_fit(1);
    core_load_defaults();
  }
  core_set_atard_layer(0);
  values.ClearModified(kCategoryAquitard);
}

void ArrayContainer_c::ResendAquitards() {
  if (resATs.all.count + headATs.all.count + leakyATs.all.count == 0) return;
  if (!ModelValues().IsModified(kCategoryAquitard)) return;
  // The polygons go first because the aquitards are sent polygon by polygon, under the polygons'
  // numbers.
  PolygonsToTavro();
  AquitardsToTavro();
}

// ---------------------------------------------------------------------------
// Limits

int ArrayContainer_c::AquitardLimitCheck(const char* kindName, Polygon_c* polygon, int adding) {
  // Answers 1 when the element is allowed, or 0 after showing the first limit exceeded. A nonzero
  // adding counts the new element in advance, so b is the total after the addition: 4000 existing
  // elements plus one make 4001, which still passes the list limit.
  const int b = resATs.all.count + headATs.all.count + leakyATs.all.count + (adding != 0 ? 1 : 0);
  // Without a polygon the node count is 0, and the zone limit below is checked in any case.
  const int c = polygon != nullptr ? polygon->NodeCount() : 0;
  const auto refuse = [](const char* format, int limit) {
    char text[200];
    std::snprintf(text, sizeof text, format, limit);
    ShowError(text);
    return 0;
  };
  if (b > kAquitardListSize) return refuse("The maximum number of Aquitard elements is %d.", kAquitardListSize);
  const int pointsMax = core_aquitard_points_max();
  if (b > pointsMax) return refuse("The maximum number of Aquitard elements is %d.", pointsMax);
  const int nodesMax = core_max_atard_polygon_nodes();
  if (c > nodesMax)
    return refuse("The maximum number of nodes for polygons associated with Aquitard elements is %d.", nodesMax);
  int zones = 0, unusedB = 0, unusedC = 0;
  CountPolygonZones("AT", zones, unusedB, unusedC);
  const Values_c& values = ModelValues();
  // The leaky kind has only position 0, whatever the current top flag says; WriteAquitardBlocks
  // likewise writes it for 0 alone.
  const int position = SameKind(kindName, kind::kLeakyAT) ? 0 : values.CurrentTopFlag();
  // A polygon that does not lack such a member for this layer and position passes without a look
  // at the zone limit.
  if (polygon != nullptr && !polygon->LacksPointMember(kindName, values.CurrentLayer(), position)) return 1;
  const int zonesMax = core_max_atard_polygons();
  // Reaching the limit exactly is allowed: with a limit of 10, adding passes at 9 zones and is
  // refused at 10.
  if (zonesMax >= zones + (adding != 0 ? 1 : 0)) return 1;
  return refuse("The maximum number of polygons that can be associated with Aquitard elements is %d.", zonesMax);
}

// ---------------------------------------------------------------------------
// Selection, deletion, drawing

bool ArrayContainer_c::ToggleAquitardAt(AquitardLists& lists, WorldPoint p, double tolerance) {
  return lists.ToggleHitAt(p.real(), p.imag(), tolerance);
}

void ArrayContainer_c::DeleteAquitard(AquitardLists& lists, AT_c* element) {
  // An element outside this kind's list is left alone, so passing the wrong lists deletes nothing.
  // Forget comes before the delete so that the lists hold no pointer to freed memory.
  if (!lists.all.Contains(element)) return;
  lists.Forget(element);
  delete element;
}

// The loop ends only because DeleteAquitard shortens the selected list. This needs every selected
// element to be in the same kind's full list too, since DeleteAquitard otherwise returns with
// nothing changed.
void ArrayContainer_c::DeleteSelectedAquitards() {
  for (AquitardLists* lists : aquitardLists)
    while (lists->selected.count > 0) DeleteAquitard(*lists, lists->selected.items[0]);
}

void ArrayContainer_c::DrawAquitards() {
  if (graphics_window == nullptr) return;
  const int scheme = graphics_window->ColorScheme();
  const auto drawCurrent = [](const AquitardLists& lists) {
    for (int i = 0; i < lists.current.count; ++i) lists.current.items[i]->Draw();
  };
  // Schemes 9 and 17 take the first colour and scheme 6 the second; in any other scheme the
  // default pen set below stays in use for all kinds. The drawing order therefore matters, as each
  // pen call holds for the lists drawn after it.
  const auto pen = [scheme](int darkOrGrey, int white) {
    if (scheme == 9 || scheme == 17) graphics_window->SetPenColor(darkOrGrey);
    if (scheme == 6) graphics_window->SetPenColor(white);
  };
  graphics_window->SetPenColor(graphics_window->DefaultPenCode());
  drawCurrent(resATs);
  drawCurrent(mresATs);
  pen(1, 18);
  drawCurrent(headATs);
  drawCurrent(mheadATs);
  pen(3, 20);
  drawCurrent(leakyATs);
}

void ArrayContainer_c::DrawSelectedAquitards() {
  for (AquitardLists* lists : aquitardLists)
    for (int i = 0; i < lists->selected.count; ++i) lists->selected.items[i]->Draw();
}

// ---------------------------------------------------------------------------
// The model file

void ArrayContainer_c::WriteAquitards(FILE* out, AquitardLists& lists, int layer, int topFlag, bool selectedOnly) {
  const FixedList<AT_c, kAquitardListSize>& chosen = selectedOnly ? lists.selected : lists.all;
  // The pointers are copied into a vector of the base type, which WriteMemberBlock takes; the
  // elements themselves stay owned by the lists.
  const std::vector<PolyElement_c*> elements(chosen.items, chosen.items + chosen.count);
  WriteMemberBlock(out, "atard", layer, topFlag, elements, elements, selectedOnly);
}

// Each call covers one kind at one top flag, with 1 written ahead of 0.
void ArrayContainer_c::WriteAquitardBlocks(FILE* out, int layer, bool selectedOnly) {
  WriteAquitards(out, resATs, layer, 1, selectedOnly);
  WriteAquitards(out, resATs, layer, 0, selectedOnly);
  // The leaky kind per boundary: the one below the layer.
  WriteAquitards(out, leakyATs, layer, 0, selectedOnly);
  WriteAquitards(out, headATs, layer, 1, selectedOnly);
  WriteAquitards(out, headATs, layer, 0, selectedOnly);
  WriteAquitards(out, mresATs, layer, 1, selectedOnly);
  WriteAquitards(out, mresATs, layer, 0, selectedOnly);
  WriteAquitards(out, mheadATs, layer, 1, selectedOnly);
  WriteAquitards(out, mheadATs, layer, 0, selectedOnly);
}

}  // namespace aem
