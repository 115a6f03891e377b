/*
 * Gives the core numbered access to 48 growable tables: a call names a table by position and an
 * entry by index. The constructor files each table's address in one of three pointer arrays, one
 * per form of table. The fe_ functions go through VarelStore to that lookup and then to an
 * accessor that grows the table on demand, so even a read can allocate and move a table's buffer.
 */
#include "gui/model/MLStorage.h"

#include <new>

#include "bridge/frontend.h"

aem::MLStorage_c* ml_storage = nullptr;

namespace aem {

// step_ is declared ahead of the tables, so it has its value when their initializers read it; zero
// or less becomes 1.
MLStorage_c::MLStorage_c(int growthStep) : step_(growthStep > 0 ? growthStep : 1) {
  RealTable* reals[] = {&given_strength, &strength,     &resistance_1, &resistance_2, &reserve,      &head_1,
                        &head_2,         &head_potential_1, &head_potential_2, &thickness, &porosity,
                        &contour_strength, &storage_strength, &alloc_real_a, &alloc_real_b, &alloc_real_c,
                        &alloc_real_d,   &alloc_real_e, &alloc_real_f, &alloc_real_g, &alloc_real_h, &zm_value,
                        &spare_real,     &node_real_a,  &node_real_b,  &node_real_c,  &node_real_d,  &node_real_e,
                        &node_real_f,    &contour_coef, &alloc_real_i, &alloc_real_j};
  // Entry k is the position of entry k in the list above: contour_strength is entry 11 counted
  // from 0, and realPositions[11] is 14. The two lists must change together.
  const int realPositions[] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 14, 15, 17, 18, 19,
                               21, 22, 23, 24, 25, 26, 28, 34, 35, 36, 38, 39, 40, 43, 45, 46};
  ComplexTable* complexes[] = {&point,          &contour_centre, &storage_point,  &node_value,
                               &spare_complex,  &node_complex_a, &node_complex_b, &node_complex_c,
                               &node_complex_d, &node_complex_e, &alloc_complex_a};
  const int complexPositions[] = {12, 13, 16, 20, 27, 29, 30, 31, 32, 37, 44};
  RowTable* rows[] = {&node_table_a, &node_table_b, &node_table_c, &far_table_a, &far_table_b};
  const int rowPositions[] = {33, 41, 42, 47, 48};
  // 32 + 11 + 5 = 48. The sum checks how many tables are listed, not which position each one gets.
  static_assert(sizeof reals / sizeof reals[0] + sizeof complexes / sizeof complexes[0] +
                    sizeof rows / sizeof rows[0] ==
                kTables);
  for (std::size_t k = 0; k < sizeof reals / sizeof reals[0]; ++k) real_[realPositions[k]] = reals[k];
  for (std::size_t k = 0; k < sizeof complexes / sizeof complexes[0]; ++k)
    complex_[complexPositions[k]] = complexes[k];
  for (std::size_t k = 0; k < sizeof rows / sizeof rows[0]; ++k) rows_[rowPositions[k]] = rows[k];
}

// Slots the constructor did not fill stay null: position 12 answers null here because point, a
// complex table, has it.
MLStorage_c::RealTable* MLStorage_c::Real(int position) const {
  return position >= 1 && position <= kTables ? real_[position] : nullptr;
}

MLStorage_c::ComplexTable* MLStorage_c::Complexes(int position) const {
  return position >= 1 && position <= kTables ? complex_[position] : nullptr;
}

MLStorage_c::RowTable* MLStorage_c::Rows(int position) const {
  return position >= 1 && position <= kTables ? rows_[position] : nullptr;
}

InfArray<MLStorage_c::Complex>* MLStorage_c::Row(RowTable& table, int i) {
  InfArrayPtr<Complex>* handle = table.Slot(i);
  if (handle == nullptr) {
    // The table of rows could not grow: its fill row stands in.
    int position = 0;
    // The table is recognised by its address, so each table has its own fill row, shared by all
    // its rows that could not be made.
    for (int p = 1; p <= kTables && position == 0; ++p)
      if (rows_[p] == &table) position = p;
    handle = &fillRow_[position];
  }
  return handle->Array();
}

MLStorage_c::Complex* MLStorage_c::RowEntry(RowTable& table, int j, int i) {
  InfArray<Complex>* row = Row(table, i);
  return row != nullptr ? row->Slot(j) : nullptr;
}

MLStorage_c& VarelStore() {
  if (ml_storage == nullptr) ml_storage = new MLStorage_c(10);
  return *ml_storage;
}

}  // namespace aem

// ---------------------------------------------------------------------------
// The bridge's entries into the store.  A position of another form than the
// call names is a fault of the caller: a read answers the fill value and a
// write reports failure.  A write that cannot find its entry is dropped:
// the fill value stays what new entries receive.

using aem::MLStorage_c;
using aem::VarelStore;

double fe_varel_get_real(int table, int i) {
  MLStorage_c::RealTable* t = VarelStore().Real(table);
  const double* entry = t != nullptr ? MLStorage_c::RealEntry(*t, i) : nullptr;
  return entry != nullptr ? *entry : 0.0;
}

int fe_varel_set_real(int table, int i, double value) {
  MLStorage_c::RealTable* t = VarelStore().Real(table);
  double* entry = t != nullptr ? MLStorage_c::RealEntry(*t, i) : nullptr;
  if (entry == nullptr) return 0;
  *entry = value;
  // The flag belongs to the table, not to this write: after a failed growth it stays 1 until a
  // growth succeeds, and meanwhile a write to an existing entry stores its value but answers 0.
  return t->Error() == 0 ? 1 : 0;
}

void fe_varel_get_complex(int table, int i, std::complex<double>& value) {
  MLStorage_c::ComplexTable* t = VarelStore().Complexes(table);
  const MLStorage_c::Complex* entry = t != nullptr ? MLStorage_c::ComplexEntry(*t, i) : nullptr;
  value = entry != nullptr ? *entry : MLStorage_c::Complex{};
}

int fe_varel_set_complex(int table, int i, std::complex<double> value) {
  MLStorage_c::ComplexTable* t = VarelStore().Complexes(table);
  MLStorage_c::Complex* entry = t != nullptr ? MLStorage_c::ComplexEntry(*t, i) : nullptr;
  if (entry == nullptr) return 0;
  *entry = value;
  return t->Error() == 0 ? 1 : 0;
}

void fe_varel_get_row_entry(int table, int j, int i, std::complex<double>& value) {
  MLStorage_c& store = VarelStore();
  MLStorage_c::RowTable* t = store.Rows(table);
  const MLStorage_c::Complex* entry = t != nullptr ? store.RowEntry(*t, j, i) : nullptr;
  value = entry != nullptr ? *entry : MLStorage_c::Complex{};
}

int fe_varel_set_row_entry(int table, int j, int i, std::complex<double> value) {
  MLStorage_c& store = VarelStore();
  MLStorage_c::RowTable* t = store.Rows(table);
  MLStorage_c::Complex* entry = t != nullptr ? store.RowEntry(*t, j, i) : nullptr;
  if (entry == nullptr) return 0;
  *entry = value;
  // If the table of rows could not grow, the value went into its fill row, and the flag set by
  // that failure makes the answer 0.
  return t->Error() == 0 ? 1 : 0;
}

double* fe_varel_real_run(int table, int first, int last) {
  MLStorage_c::RealTable* t = VarelStore().Real(table);
  // Growing to last comes first, so the whole run exists and the buffer has settled before its
  // address is taken. With step 10 and an empty table, first 3 and last 12 give 20 slots and a run
  // of 10 entries, 3 to 12. The address holds until this table next grows.
  if (t == nullptr || first < 0 || last < first || t->Slot(last) == nullptr) return nullptr;
  return t->Data() + first;
}

std::complex<double>* fe_varel_row_run(int table, int i, int first, int last) {
  MLStorage_c& store = VarelStore();
  MLStorage_c::RowTable* t = store.Rows(table);
  aem::InfArray<MLStorage_c::Complex>* row = t != nullptr ? store.Row(*t, i) : nullptr;
  // The run lies in the row's own buffer, so a later growth of this same row ends its validity.
  if (row == nullptr || first < 0 || last < first || row->Slot(last) == nullptr) return nullptr;
  return row->Data() + first;
}
