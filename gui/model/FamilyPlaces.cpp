// The places of the other half of the element model: curvilinear strings.
//
// Their list is in the container, but the front end does not hold
// elements of this family yet: the core keeps them itself.  So their
// transfer steps have nothing to send or read (a marked category is
// cleared, since there is nothing in the front end to send), their checks
// pass, their writers write nothing, and the canvas shows them as the core
// draws them.
#include "gui/Values.h"
#include "gui/model/ArrayContainer.h"
#include "gui/model/CoreCalls.h"
#include "gui/model/Varel.h"
#include "gui/model/Warel.h"

namespace aem {

int ArrayContainer_c::CheckCurviLimits(int) { return 1; }
void ArrayContainer_c::SendCurviToCore() { ModelValues().ClearModified(kCategoryCurvi); }
void ArrayContainer_c::StringsFromTavro() {}

void ArrayContainer_c::DrawStrings() { core_curvi_draw(ModelValues().CurrentLayer()); }
void ArrayContainer_c::DrawSelectedStrings() {}
void ArrayContainer_c::UnselectStrings() {}
void ArrayContainer_c::DeleteSelectedCurviElements() {}
void ArrayContainer_c::DeleteSelectedStringData() {}

bool ArrayContainer_c::DeleteOtherHalfElement(AEMObject_c* element) {
  for (VarelLists* lists : varelLists)
    for (int i = 0; i < lists->all.count; ++i)
      if (lists->all.items[i] == element) {
        DeleteVarel(*lists, lists->all.items[i]);
        return true;
      }
  // A warel belongs to its well's sequence, which it leaves when destroyed.
  if (SameKind(element->TypeName(), kind::kWarel)) {
    delete element;
    return true;
  }
  return false;
}

void ArrayContainer_c::WriteStrings(FILE*, bool) {}
void ArrayContainer_c::WriteCurviElements(FILE*, int, bool) {}

}  // namespace aem
