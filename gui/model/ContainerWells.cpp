// The container's wells: per kind the lists of all wells, of the current
// layer and of the selected ones, their transfer to and from the core's
// well tables, drawing, selection, deletion, limit and "well" blocks.
#include <algorithm>
#include <new>

#include "bridge/core_calls.h"
#include "bridge/core_entry.h"
#include "gui/DialogHelpers.h"
#include "gui/GraphicsWindow.h"
#include "gui/TavroView.h"
#include "gui/Values.h"
#include "gui/model/ArrayContainer.h"
#include "gui/model/Warel.h"
#include "gui/model/Well.h"

namespace aem {

namespace {

// The new well is not counted here: all.count stays as it is, and the caller raises it once the
// slot is filled. Null comes back for a slot outside 0 to kWellListSize - 1 or when memory runs
// out, and the slot then keeps what it held.
template <class T>
T* NewWellIn(WellLists& lists, int slot) {
  if (slot < 0 || slot >= kWellListSize) return nullptr;
  T* well = new (std::nothrow) T;
  if (well == nullptr) {
    FatalError(kNoMemoryText);
    return nullptr;
  }
  // A slot beyond the count holds at most an object of its own that no
  // list counts yet.
  if (slot >= lists.all.count) delete lists.all.items[slot];
  lists.all.items[slot] = well;
  return well;
}

// Reads the core's `count` wells of a kind into its list: the list grows
// (or shrinks, its surplus wells deleted) to the count.
template <class T>
void ReadWells(WellLists& lists, int count) {
  // A count above the list's capacity is cut to it, and a negative one becomes 0, which empties
  // the list below.
  count = std::clamp(count, 0, kWellListSize);
  for (int i = 0; i < count; ++i) {
    if (i >= lists.all.count) {
      if (NewWellIn<T>(lists, i) == nullptr) return;
      // Counted only once the slot is filled, so a failed allocation leaves no counted slot
      // without a well.
      lists.all.count = i + 1;
    }
    // The list counts from 0 and the core from 1 within each kind: item 0 takes the core's well 1.
    lists.all.items[i]->ReadFromCore(i + 1);
  }
  // Surplus wells go from the end: with 5 held and 3 in the core, items 4 and 3 are deleted. The
  // loop relies on Forget to lower all.count.
  while (lists.all.count > count) {
    Well_c* surplus = lists.all.items[lists.all.count - 1];
    lists.Forget(surplus);
    delete surplus;
  }
}

}  // namespace

// One changed well is enough to send the wells of all four kinds again, since the core's tables
// are reset first. Wells under edit are left out.
void ArrayContainer_c::WellsToTavro() {
  Values_c& values = ModelValues();
  if (!values.IsModified(kCategoryWell)) return;
  core_invalidate_solution();
  core_well_reset();
  for (WellLists* lists : {&givenWells, &headWells, &theissWells, &multiWells})
    for (int i = 0; i < lists->all.count; ++i)
      if (ElementIsEditing(lists->all.items[i]) == 0) lists->all.items[i]->Send();
  // WellsFromTavro returns at once while this flag is 0, so the wells just sent are not read back.
  core_well_changed_set(0);
  values.ClearModified(kCategoryWell);
}

void ArrayContainer_c::WellsFromTavro() {
  if (core_well_changed() == 0) return;
  const int given = core_well_given_count(), head = core_well_head_count(), theiss = core_well_theiss_count(),
            multi = core_well_multi_count();
  wellCounter = given + head + theiss + multi;
  for (WellLists* lists : {&givenWells, &headWells, &theissWells, &multiWells}) {
    // The mark on each well and the selected list are separate records of the selection, so the
    // marks are flipped off before the list is cleared.
    for (int i = 0; i < lists->selected.count; ++i) lists->selected.items[i]->ToggleSelected();
    lists->selected.Clear();
    for (int i = 0; i < lists->all.count; ++i) lists->all.items[i]->ResetForRead();
  }
  ReadWells<GivenWell_c>(givenWells, given);
  ReadWells<HeadWell_c>(headWells, head);
  ReadWells<TheissWell_c>(theissWells, theiss);
  ReadWells<MWell_c>(multiWells, multi);
}

// Returns 1 when one more well fits, the + 1 standing for the well about to be added. If the
// core's maximum is 500 and the lists could hold more, 499 wells pass, while 500 give n = 501, the
// message with 500 and a return of 0.
int ArrayContainer_c::CheckWellLimit() {
  const int n = givenWells.all.count + headWells.all.count + theissWells.all.count + multiWells.all.count + 1;
  const int coreMax = core_well_max();
  const int limit = n > kWellListSize ? kWellListSize : n > coreMax ? coreMax : 0;
  if (limit == 0) return 1;
  char text[200];
  std::snprintf(text, sizeof text, "The maximum number of Wells (%d) has been exceeded.", limit);
  ShowError(text);
  return 0;
}

// Fills the slots first to last, both included, without raising the count.
int ArrayContainer_c::AllocGivenWells(int first, int last) {
  for (int slot = first; slot <= last; ++slot) NewWellIn<GivenWell_c>(givenWells, slot);
  return 1;
}

int ArrayContainer_c::AllocHeadWells(int first, int last) {
  for (int slot = first; slot <= last; ++slot) NewWellIn<HeadWell_c>(headWells, slot);
  return 1;
}

void ArrayContainer_c::DrawWells() {
  if (graphics_window == nullptr) return;
  const int scheme = graphics_window->ColorScheme();
  const auto drawCurrent = [](const WellLists& lists) {
    for (int i = 0; i < lists.current.count; ++i) lists.current.items[i]->Draw();
  };
  graphics_window->SetPenColor(10);
  drawCurrent(givenWells);
  drawCurrent(theissWells);
  drawCurrent(multiWells);
  // Head wells get pen 1 in schemes 9 and 17 and pen 18 in scheme 6; in other schemes they keep
  // the 10 set above.
  if (scheme == 9 || scheme == 17) graphics_window->SetPenColor(1);
  if (scheme == 6) graphics_window->SetPenColor(18);
  drawCurrent(headWells);
  graphics_window->SetPenColor(10);
  // The warels of every given well on the current boundary, and the Bessel
  // wells as the core draws them.
  const Values_c& values = ModelValues();
  // Runs over all given wells and not the current ones, because a well of another layer can have a
  // warel on this boundary.
  for (int i = 0; i < givenWells.all.count; ++i)
    static_cast<GivenWell_c*>(givenWells.all.items[i])->DrawWarelAt(values.CurrentLayer(), values.CurrentTopFlag());
  core_bessel_draw(values.CurrentLayer());
}

void ArrayContainer_c::DrawSelectedWells() {
  for (WellLists* lists : {&givenWells, &headWells, &theissWells, &multiWells})
    for (int i = 0; i < lists->selected.count; ++i) lists->selected.items[i]->Draw();
  DrawSelectedWarels();
}

int ArrayContainer_c::SelectWellAt(WorldPoint p, double tolerance) {
  // Given wells of every layer are tried, as a hit may concern only their warel. When the toggle
  // returns 0 the search goes on to the next well.
  for (int i = 0; i < givenWells.all.count; ++i) {
    auto* well = static_cast<GivenWell_c*>(givenWells.all.items[i]);
    if (well->HitTest(p.real(), p.imag(), tolerance) && ToggleGivenWellSelection(well) == 1) return 1;
  }
  // Multi-aquifer wells are not selected this way.
  for (WellLists* lists : {&headWells, &theissWells})
    for (int i = 0; i < lists->current.count; ++i)
      if (lists->current.items[i]->HitTest(p.real(), p.imag(), tolerance)) {
        lists->Toggle(lists->current.items[i]);
        return 1;
      }
  return 0;
}

int ArrayContainer_c::ToggleGivenWellSelection(GivenWell_c* well) {
  const Values_c& values = ModelValues();
  if (well->GetLayer() == values.CurrentLayer()) {
    // Read before Toggle changes it. A first click selects the well; the next one deselects it and
    // toggles its warel on the current boundary.
    const bool wasSelected = well->IsSelected();
    givenWells.Toggle(well);
    if (wasSelected) well->ToggleWarelAt(values.CurrentLayer(), values.CurrentTopFlag());
    return 1;
  }
  // A well of another layer: its warel on the current boundary.
  if (well->HasWarels() == 0) return 0;
  well->ToggleWarelAt(values.CurrentLayer(), values.CurrentTopFlag());
  return 1;
}

void ArrayContainer_c::DeleteSelectedWells() {
  // Item 0 is taken each time because DeleteWell shortens the list. Every selected well must also
  // be in the all list, or DeleteWell would return early and the count would never fall.
  for (WellLists* lists : {&givenWells, &headWells, &theissWells, &multiWells})
    while (lists->selected.count > 0) DeleteWell(*lists, lists->selected.items[0]);
}

// Takes the well from its owner and the lists without freeing it; the caller still has the object
// to delete or keep.
void ArrayContainer_c::RemoveWell(WellLists& lists, Well_c* well) {
  if (!lists.all.Contains(well)) return;
  well->LeaveOwner();
  lists.Forget(well);
}

void ArrayContainer_c::DeleteWell(WellLists& lists, Well_c* well) {
  // Tested here as well, because RemoveWell returns silently for a well it does not find and the
  // delete would still follow.
  if (!lists.all.Contains(well)) return;
  RemoveWell(lists, well);
  delete well;
}

WellLists* ArrayContainer_c::WellListsOf(const char* kindName) {
  if (SameKind(kindName, kind::kGivenWell)) return &givenWells;
  if (SameKind(kindName, kind::kHeadWell)) return &headWells;
  if (SameKind(kindName, kind::kTheissWell)) return &theissWells;
  if (SameKind(kindName, kind::kMultiWell)) return &multiWells;
  return nullptr;
}

// Returns the first given well that agrees in layer, position, strength and radius, or null.
GivenWell_c* ArrayContainer_c::FindGivenWell(int layer, WorldPoint p, double strength, double radius) const {
  for (int i = 0; i < givenWells.all.count; ++i) {
    auto* well = static_cast<GivenWell_c*>(givenWells.all.items[i]);
    if (well->GetLayer() == layer && SamePoint5(well->x, well->y, p.real(), p.imag()) &&
        SameValue5(well->strength, strength) && SameValue5(well->radius, radius))
      return well;
  }
  return nullptr;
}

namespace {

// A "well" block of the kind in the layer: the chosen wells whose (top)
// layer it is; nothing when none is chosen.
void WriteWellBlock(FILE* out, const FixedList<Well_c, kWellListSize>& list, int layer, const char* keyLine) {
  // A first pass looks for a well of the layer, so that no header is written for an empty block.
  bool any = false;
  for (int i = 0; i < list.count && !any; ++i) any = list.items[i]->GetLayer() == layer;
  if (!any) return;
  std::fprintf(out, "well\n  layer %d\n%s", layer, keyLine);
  for (int i = 0; i < list.count; ++i)
    if (list.items[i]->GetLayer() == layer) list.items[i]->WriteInput(out);
  std::fprintf(out, "  return\n");
}

}  // namespace

void ArrayContainer_c::WriteWells(FILE* out, int layer, bool selectedOnly) {
  // The return type is spelled out because a deduced one would copy the whole list.
  const auto list = [selectedOnly](const WellLists& lists) -> const FixedList<Well_c, kWellListSize>& {
    return selectedOnly ? lists.selected : lists.all;
  };
  WriteWellBlock(out, list(givenWells), layer, "  given\n");
  WriteWellBlock(out, list(headWells), layer, "  head\n");
  // A selection writes no transient wells.
  if (!selectedOnly) WriteWellBlock(out, theissWells.all, layer, "  twell\n");
  // Multi-aquifer wells have no key line, so their data follow the layer line directly.
  WriteWellBlock(out, list(multiWells), layer, "");
}

}  // namespace aem
