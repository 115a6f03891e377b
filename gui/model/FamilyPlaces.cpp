// The places of the other half of the element model: well-area elements
// and varels (the curvilinear strings are in gui/curvi).
//
// Their lists are in the container, but the front end does not hold
// elements of these families yet: the core keeps them itself.  So their
// transfer steps have nothing to send or read (a marked category is
// cleared, since there is nothing in the front end to send), their checks
// pass, their writers write nothing, and the canvas shows them as the core
// draws them.  The list operations below work on whatever the lists hold.
#include "gui/Values.h"
#include "gui/curvi/CurviString.h"
#include "gui/model/ArrayContainer.h"
#include "gui/model/CoreCalls.h"
#include "gui/model/Varel.h"

namespace aem {

namespace {

template <class Lists>
void DeleteSelectedOf(Lists& lists) {
  while (lists.selected.count > 0) {
    auto* element = lists.selected.items[0];
    lists.Forget(element);
    delete element;
  }
}

template <class Lists>
bool DeleteFrom(Lists& lists, AEMObject_c* element) {
  for (int i = 0; i < lists.all.count; ++i)
    if (lists.all.items[i] == element) {
      auto* found = lists.all.items[i];
      lists.Forget(found);
      delete found;
      return true;
    }
  return false;
}

}  // namespace

void ArrayContainer_c::WarelsToTavro() { ModelValues().ClearModified(kCategoryWarel); }
void ArrayContainer_c::WarelsFromTavro() {}
int ArrayContainer_c::CheckVarelAquitardDefaults(int) { return 0; }
int ArrayContainer_c::CheckVarelZones(const char*) { return 1; }
void ArrayContainer_c::VarelsToTavro() { ModelValues().ClearModified(kCategoryVarel); }
void ArrayContainer_c::VarelsFromTavro() {}
int ArrayContainer_c::CheckWarelSequences(int) { return 0; }

void ArrayContainer_c::DrawVarels() {
  const int layer = ModelValues().CurrentLayer();
  core_varel_draw(layer);
  core_arel_draw(layer);
}
void ArrayContainer_c::DrawSelectedVarels() {}

void ArrayContainer_c::UnselectWarelsOfWells() {}
void ArrayContainer_c::SelectWarelsOfSelectedWells() {}

void ArrayContainer_c::DeleteSelectedWarels() {}
void ArrayContainer_c::DeleteSelectedVarels() {
  for (VarelLists* lists : {&resVarels, &leakyVarels, &givenVarels, &mresVarels, &phreaticVarels})
    DeleteSelectedOf(*lists);
}

bool ArrayContainer_c::DeleteOtherHalfElement(AEMObject_c* element) {
  for (VarelLists* lists : {&resVarels, &leakyVarels, &givenVarels, &mresVarels, &phreaticVarels})
    if (DeleteFrom(*lists, element)) return true;
  if (!SameKind(element->TypeName(), kind::kString)) return false;
  auto* string = static_cast<CurviString_c*>(element);
  if (CurviStringIndex(string) < 0) return false;
  DeleteCurviString(string);
  return true;
}

void ArrayContainer_c::WriteVarels(FILE*, int, bool) {}
void ArrayContainer_c::WriteWarels(FILE*, int, bool) {}

bool ArrayContainer_c::AllocResVarels(int, int) { return false; }
bool ArrayContainer_c::AllocLeakyVarels(int, int) { return false; }
bool ArrayContainer_c::AllocGivenVarels(int, int) { return false; }
bool ArrayContainer_c::AllocMResVarels(int, int) { return false; }

}  // namespace aem
