// Deleting an element of the other half of the element model (varels,
// well-area elements and curvilinear strings) found by its pointer alone.
#include "gui/curvi/CurviString.h"
#include "gui/model/ArrayContainer.h"
#include "gui/model/Varel.h"
#include "gui/model/Warel.h"

namespace aem {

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
  if (!SameKind(element->TypeName(), kind::kString)) return false;
  auto* string = static_cast<CurviString_c*>(element);
  if (CurviStringIndex(string) < 0) return false;
  DeleteCurviString(string);
  return true;
}

}  // namespace aem
