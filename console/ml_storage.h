// The console program's varel store: the headless twin of the desktop's
// aem::MLStorage_c, with the same interface.
//
// The core keeps the real and complex tables of its varels here and
// reaches them only through the bridge's accessors (bridge/varel_store.h).
// The store gives the values no meaning: it holds 48 growable tables in a
// fixed order, lets any entry be read or written by index with growth on
// demand, answers reads it cannot serve with the table's fill value (0, or
// (0, 0)) and reports a failed growth.
//
// Growth: a table grows in steps of its growth step (10 for the one store
// of the run) whenever an index at or beyond its capacity is read or
// written; new entries hold the fill value and the used count becomes
// index + 1.  Reading or writing below the used count changes nothing but
// the entry written, so readers of a table that no one grows may run on
// several threads at once.  Entry 0 exists and is never used by the core.
// A two-index table is a table of rows; each row is a complex table of its
// own with growth step 10, created on its first use.
#pragma once

#include <complex>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace headless {

// Reports a failed growth ("No memory available to complete action." as a
// fatal error of the console).
void ml_storage_out_of_memory();

template <class T>
class InfArray {
 public:
  explicit InfArray(int step, T fill = T{}) : step_(step > 0 ? step : 1), fill_(std::move(fill)) {}

  // Makes entry `index` exist; false (error flag set, reported) when the
  // table cannot grow.
  bool Ensure(int index) {
    if (index < 0) return false;
    if (index < used_) return true;
    if (index >= capacity_) {
      const long long wanted = (static_cast<long long>(index) / step_ + 1) * step_;
      try {
        // The logical capacity grows by whole steps; the block underneath
        // may hold more, so that filling a table entry by entry stays cheap.
        if constexpr (std::is_copy_constructible_v<T>)
          block_.resize(static_cast<std::size_t>(wanted), fill_);
        else
          block_.resize(static_cast<std::size_t>(wanted));
      } catch (const std::bad_alloc&) {
        error_ = true;
        ml_storage_out_of_memory();
        return false;
      }
      capacity_ = static_cast<int>(wanted);
      error_ = false;
    }
    used_ = index + 1;
    return true;
  }
  // The entry, grown into existence; the fill value when the table cannot
  // grow (a write then lands in the fill value).
  T& At(int index) { return Ensure(index) ? block_[static_cast<std::size_t>(index)] : fill_; }
  // Address of `count` entries from `first`, grown into existence; nullptr
  // when the table cannot grow that far.
  T* Run(int first, int count) {
    if (first < 0 || count < 1 || !Ensure(first + count - 1)) return nullptr;
    return block_.data() + first;
  }

  int used() const { return used_; }
  int capacity() const { return capacity_; }
  // Entry `index` below the used count, read without growing anything.
  const T& Existing(int index) const { return block_[static_cast<std::size_t>(index)]; }
  bool error() const { return error_; }

 private:
  std::vector<T> block_;
  int used_ = 0;
  int capacity_ = 0;
  int step_;
  bool error_ = false;
  T fill_;
};

using Complex = std::complex<double>;

// A table of rows: row i is created (empty, growth step 10) on first use.
class RowTable {
 public:
  explicit RowTable(int step) : rows_(step) {}
  // Row i, created when needed; nullptr when the table of rows cannot grow.
  InfArray<Complex>* Row(int i) {
    std::unique_ptr<InfArray<Complex>>* slot = rows_.Run(i, 1);
    if (!slot) return nullptr;
    if (!*slot) *slot = std::make_unique<InfArray<Complex>>(kRowStep);
    return slot->get();
  }
  bool error() const { return rows_.error(); }
  int used() const { return rows_.used(); }
  // The used count of row i, -1 for a row not created; creates nothing.
  int row_used(int i) const {
    if (i < 0 || i >= rows_.used()) return -1;
    const std::unique_ptr<InfArray<Complex>>& row = rows_.Existing(i);
    return row ? row->used() : -1;
  }

  static constexpr int kRowStep = 10;

 private:
  InfArray<std::unique_ptr<InfArray<Complex>>> rows_;
};

// The 48 tables in the store's order (positions 1..48; position 0 unused).
class MLStorage {
 public:
  static constexpr int kTables = 48;
  enum class Form { real, complex, rows };

  explicit MLStorage(int step);

  static Form form_of(int table);
  // nullptr when the position is outside 1..48 or of another form.
  InfArray<double>* real(int table);
  InfArray<Complex>* complex(int table);
  RowTable* rows(int table);

 private:
  std::vector<std::unique_ptr<InfArray<double>>> real_;
  std::vector<std::unique_ptr<InfArray<Complex>>> complex_;
  std::vector<std::unique_ptr<RowTable>> rows_;
};

// The store of the run, created with growth step 10.
MLStorage& ml_storage();

}  // namespace headless
