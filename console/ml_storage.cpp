/*
 * Sorts the store's 48 positions into three forms and builds one table for each, in the vector of
 * its form; the other two vectors stay null there, which is how the accessors turn down a wrong
 * form.
 */
#include "console/ml_storage.h"

#include "bridge/gui.h"

namespace headless {

namespace {

// A position in neither list is real, so moving one also changes which fe_varel calls reach it.
constexpr int kComplexTables[] = {12, 13, 16, 20, 27, 29, 30, 31, 32, 37, 44};
constexpr int kRowTables[] = {33, 41, 42, 47, 48};

template <std::size_t N>
bool listed(const int (&list)[N], int table) {
  for (int t : list)
    if (t == table) return true;
  return false;
}

}  // namespace

void ml_storage_out_of_memory() { gui_fatal_error("No memory available to complete action."); }

MLStorage::Form MLStorage::form_of(int table) {
  if (listed(kComplexTables, table)) return Form::complex;
  if (listed(kRowTables, table)) return Form::rows;
  return Form::real;
}

// Position 33 fills only rows_, so real(33) gives nullptr.
MLStorage::MLStorage(int step) : real_(kTables + 1), complex_(kTables + 1), rows_(kTables + 1) {
  for (int t = 1; t <= kTables; ++t) {
    switch (form_of(t)) {
      case Form::real: real_[t] = std::make_unique<InfArray<double>>(step, 0.0); break;
      case Form::complex: complex_[t] = std::make_unique<InfArray<Complex>>(step, Complex{}); break;
      case Form::rows: rows_[t] = std::make_unique<RowTable>(step); break;
    }
  }
}

InfArray<double>* MLStorage::real(int table) {
  return table >= 1 && table <= kTables ? real_[table].get() : nullptr;
}

InfArray<Complex>* MLStorage::complex(int table) {
  return table >= 1 && table <= kTables ? complex_[table].get() : nullptr;
}

RowTable* MLStorage::rows(int table) { return table >= 1 && table <= kTables ? rows_[table].get() : nullptr; }

// Never deleted, so table pointers stay valid through static destruction, though growth can move
// their entries.
MLStorage& ml_storage() {
  static MLStorage* store = new MLStorage(10);
  return *store;
}

}  // namespace headless
