// Deleting an element of the other half of the element model (varels,
// well-area elements, curvilinear strings and their data points) found by
// its pointer alone.
#include "gui/curvi/CurviElement.h"
#include "gui/curvi/CurviString.h"
#include "gui/curvi/StringData.h"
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
  // A string's data point leaves its curvilinear element.
  if (auto* data = dynamic_cast<CU_c*>(element)) {
    CurviElement_c* owner = data->element;
    if (owner == nullptr || owner->dataPoints.IndexOf(data) < 0) return false;
    owner->dataPoints.Remove(data);
    data->element = nullptr;
    delete data;
    return true;
  }
  if (!SameKind(element->TypeName(), kind::kString)) return false;
  auto* string = static_cast<CurviString_c*>(element);
  if (CurviStringIndex(string) < 0) return false;
  DeleteCurviString(string);
  return true;
}

}  // namespace aem
