/*
 * Recomputes a polygon node's phreatic-storage values through the core when they are out of date,
 * and copies them for further nodes.
 */
#include "gui/model/Storage.h"

#include <new>

#include "bridge/core_calls.h"
#include "bridge/core_entry.h"
#include "gui/model/Element.h"

namespace aem {

void MLPhreaticStorageStorage_c::Compute(std::complex<double>, std::complex<double>) {
  if (element == nullptr || !(changed == 1 || element->IsChanged() == 1) || !element->IsPlaced()) return;
  const int32_t n = values.Used();
  // Set comes before Data so that the core gets an array with an entry at index 5; n is still the
  // count from before.
  if (values.Set(5, {0.0, 0.0})) core_varel_storage_compute({element->x, element->y}, value, values.Data(), n);
  changed = 0;
}

PolyElementStorage_c* MLPhreaticStorageStorage_c::Clone() const {
  auto* copy = new (std::nothrow) MLPhreaticStorageStorage_c(element);
  if (copy == nullptr) {
    InfArrayReportFailure(kNoMemoryText);
    return nullptr;
  }
  copy->changed = changed;
  copy->value = value;
  copy->values = values;
  return copy;
}

}  // namespace aem
