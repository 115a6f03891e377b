#include "console/cu_storage.h"

#include <new>

#include "bridge/gui.h"

namespace aem {

namespace {
// The front end's report when an array cannot grow: the program is then
// stopping, and the write reports failure.
bool out_of_memory() {
  gui_fatal_error("No memory available to complete action.");
  return false;
}
}  // namespace

template <typename T>
bool CuArray<T>::set(int i, T value) {
  if (i < 0) return false;
  try {
    if (static_cast<size_t>(i) >= v_.size()) v_.resize(static_cast<size_t>(i) + 1);
  } catch (const std::bad_alloc&) {
    return out_of_memory();
  }
  v_[i] = value;
  return true;
}

template <typename T>
bool CuTable<T>::set(int row, int entry, T value) {
  if (row < 0) return false;
  try {
    if (static_cast<size_t>(row) >= rows_.size()) rows_.resize(static_cast<size_t>(row) + 1);
  } catch (const std::bad_alloc&) {
    return out_of_memory();
  }
  return rows_[row].set(entry, value);
}

template class CuArray<double>;
template class CuArray<std::complex<double>>;
template class CuTable<double>;
template class CuTable<std::complex<double>>;

CUStorage_c& cu_storage() {
  static CUStorage_c* store = new CUStorage_c();
  return *store;
}

}  // namespace aem
