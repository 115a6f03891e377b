#include "command/work_storage.h"

#include <sys/mman.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>

namespace {

template <typename T>
T* allocate_zeroed(std::size_t count) {
  void* p = std::calloc(count, sizeof(T));
  if (!p) throw std::bad_alloc();
  return static_cast<T*>(p);
}

// The large arrays of plain values are mapped directly: their pages stay
// untouched until used, and a leak checker need not scan them for pointers.
template <typename T>
T* map_zeroed(std::size_t count) {
  void* p = mmap(nullptr, count * sizeof(T), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) throw std::bad_alloc();
  return static_cast<T*>(p);
}

// A mapped array back to zero: its pages are given back and come again as
// zero pages when touched, so the cost is that of the pages a model used,
// not of the whole array.
template <typename T>
void zero_mapped(T* p, std::size_t count) {
  if (madvise(p, count * sizeof(T), MADV_DONTNEED) != 0) std::fill_n(p, count, T());
}

// The large block is scratch of a single solve and keeps its pages
// unmapped.
void clear_work(CoreWork& w) {
  zero_mapped(w.dwork, kDoubleWorkLength);
  std::fill_n(w.iwork, kIntWorkLength, 0);
  std::fill_n(w.cwork_a, kSolveCapacity, std::complex<double>());
  std::fill_n(w.iwork_a, kSolveCapacity, 0);
  std::fill_n(w.dwork_a1, kSolveCapacity, 0.0);
  std::fill_n(w.dwork_a2, kSolveCapacity, 0.0);
  std::fill_n(w.dwork_a3, kMaxEquations + 1, 0.0);
  std::fill_n(w.iwork_b, kSolveCapacity, 0);
  std::fill_n(w.cwork_b, kSolveCapacity, std::complex<double>());
  std::fill_n(w.iwork_c, kSolveCapacity, 0);
  std::fill_n(w.dwork_b1, kSolveCapacity, 0.0);
  std::fill_n(w.dwork_b2, kSolveCapacity, 0.0);
  std::fill_n(w.dwork_b3, kMaxEquations + 1, 0.0);
  std::fill_n(w.iwork_d, kSolveCapacity, 0);
  std::fill_n(w.iwork_e, kMaxEquations + 1, 0);
  std::fill_n(w.iwork_f, kMaxEquations + 1, 0);
  std::fill_n(w.iwork_g, kMaxEquations + 1, 0);
  std::fill_n(w.iwork_h, kSolveCapacity, 0);
  std::fill_n(w.iwork_i, kSolveCapacity + 1, 0);
}

}  // namespace

CoreWork& core_work() {
  static CoreWork work = [] {
    CoreWork w{};
    // The single-precision view shares the bytes of the double array.
    w.dwork = map_zeroed<double>(kDoubleWorkLength);
    w.swork = reinterpret_cast<float*>(w.dwork);
    w.iwork = allocate_zeroed<int32_t>(kIntWorkLength);
    w.cwork_a = allocate_zeroed<std::complex<double>>(kSolveCapacity);
    w.iwork_a = allocate_zeroed<int32_t>(kSolveCapacity);
    w.dwork_a1 = allocate_zeroed<double>(kSolveCapacity);
    w.dwork_a2 = allocate_zeroed<double>(kSolveCapacity);
    w.dwork_a3 = allocate_zeroed<double>(kMaxEquations + 1);
    w.iwork_b = allocate_zeroed<int32_t>(kSolveCapacity);
    w.cwork_b = allocate_zeroed<std::complex<double>>(kSolveCapacity);
    w.iwork_c = allocate_zeroed<int32_t>(kSolveCapacity);
    w.dwork_b1 = allocate_zeroed<double>(kSolveCapacity);
    w.dwork_b2 = allocate_zeroed<double>(kSolveCapacity);
    w.dwork_b3 = allocate_zeroed<double>(kMaxEquations + 1);
    w.iwork_d = allocate_zeroed<int32_t>(kSolveCapacity);
    w.iwork_e = allocate_zeroed<int32_t>(kMaxEquations + 1);
    w.iwork_f = allocate_zeroed<int32_t>(kMaxEquations + 1);
    w.iwork_g = allocate_zeroed<int32_t>(kMaxEquations + 1);
    w.block = map_zeroed<float>(kBlockLength);
    w.iwork_h = allocate_zeroed<int32_t>(kSolveCapacity);
    w.iwork_i = allocate_zeroed<int32_t>(kSolveCapacity + 1);
    return w;
  }();
  return work;
}

void core_work_clear() { clear_work(core_work()); }

int cmd_grid_capacity() { return static_cast<int>(kMatrixSide * std::sqrt(2.0)); }

int cfg_work_matrix_size() { return kMatrixSide; }
