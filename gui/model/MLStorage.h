// The varel store: the real and complex tables of the core's varels, which
// the core keeps here, in the front end, and reaches only through the
// bridge's accessors (bridge/varel_store.h).  The front end's own element
// classes never touch it.
//
// The store gives the values no meaning.  It holds 48 growable tables in a
// fixed order (the order of construction; destruction runs in reverse),
// lets any entry be read or written by index with growth on demand, and
// answers what it cannot provide with the table's fill value: 0, (0, 0), or
// an empty row.  The core numbers its entries from 1 and passes its numbers
// unchanged, so entry 0 of a table is never addressed.
//
// Growth: a table grows by whole steps (the store's step, 10 for the one
// store of the program) whenever an index at or beyond its capacity is
// read or written; new entries hold the fill value and the used count
// becomes index + 1.  A read or write below the used count writes nothing
// but the entry written: the core's field functions read the tables on
// several threads at once, after the varel set-up has grown every table
// they read.  A row table keeps one owned complex table per row, created
// (growth step 10) when the row is first used; growing the table of rows
// moves the rows over, so no row is copied or freed and an address into a
// row stays valid while other rows or tables grow.
//
// A growth that fails reports "No memory available to complete action."
// through the fatal stop and sets the table's error flag, which stays set
// until a later growth of that table succeeds.
#pragma once

#include <complex>
#include <cstdint>

#include "gui/model/InfArray.h"

namespace aem {

class MLStorage_c {
 public:
  using Complex = std::complex<double>;
  using RealTable = InfArray<double>;
  using ComplexTable = InfArray<Complex>;
  using RowTable = InfArray<InfArrayPtr<Complex>>;

  static constexpr int kTables = 48;
  // The growth step of a row's own table.
  static constexpr int kRowStep = 10;

  explicit MLStorage_c(int growthStep);
  virtual ~MLStorage_c() = default;
  MLStorage_c(const MLStorage_c&) = delete;
  MLStorage_c& operator=(const MLStorage_c&) = delete;

  // The table at position 1..48 in the store's order; null for a position
  // outside 1..48 or a table of another form.
  RealTable* Real(int position) const;
  ComplexTable* Complexes(int position) const;
  RowTable* Rows(int position) const;

  // Entry i of a table, grown into existence; null when the table cannot
  // grow (the growth was reported).
  static double* RealEntry(RealTable& table, int i) { return table.Slot(i); }
  static Complex* ComplexEntry(ComplexTable& table, int i) { return table.Slot(i); }
  // Column j of row i: the row made to exist in the table of rows (the
  // table's fill row when that cannot grow), then the column in the row's
  // own table; null when the row cannot grow.
  Complex* RowEntry(RowTable& table, int j, int i);
  // The row's own table, created when missing; null when it cannot be.
  InfArray<Complex>* Row(RowTable& table, int i);

 private:
  int32_t step_;

 public:
  // The tables in the store's order (positions 1 to 48).
  RealTable given_strength{step_};      // 1: specified strength of a given varel
  RealTable strength{step_};            // 2: strength parameter, from the solution
  RealTable resistance_1{step_};        // 3: resistance, component 1
  RealTable resistance_2{step_};        // 4: resistance, component 2
  RealTable reserve{step_};             // 5: a value per varel that the add routines zero
  RealTable head_1{step_};              // 6: specified head, component 1
  RealTable head_2{step_};              // 7: specified head, component 2
  RealTable head_potential_1{step_};    // 8: potential of head component 1
  RealTable head_potential_2{step_};    // 9: potential of head component 2
  RealTable thickness{step_};           // 10
  RealTable porosity{step_};            // 11: of a leaky varel
  ComplexTable point{step_};            // 12: reference point of a varel
  ComplexTable contour_centre{step_};   // 13: mean of a contour's vertices
  RealTable contour_strength{step_};    // 14
  RealTable storage_strength{step_};    // 15
  ComplexTable storage_point{step_};    // 16
  RealTable alloc_real_a{step_};        // 17..19: the varel allocation's tables
  RealTable alloc_real_b{step_};
  RealTable alloc_real_c{step_};
  ComplexTable node_value{step_};       // 20: nodes of the root transform
  RealTable alloc_real_d{step_};        // 21..25
  RealTable alloc_real_e{step_};
  RealTable alloc_real_f{step_};
  RealTable alloc_real_g{step_};
  RealTable alloc_real_h{step_};
  RealTable zm_value{step_};            // 26
  ComplexTable spare_complex{step_};    // 27, 28: reached by their accessors only
  RealTable spare_real{step_};
  ComplexTable node_complex_a{step_};   // 29..32: per-node set-up
  ComplexTable node_complex_b{step_};
  ComplexTable node_complex_c{step_};
  ComplexTable node_complex_d{step_};
  RowTable node_table_a{step_};         // 33: coefficient rows per node
  RealTable node_real_a{step_};         // 34..36
  RealTable node_real_b{step_};
  RealTable node_real_c{step_};
  ComplexTable node_complex_e{step_};   // 37
  RealTable node_real_d{step_};         // 38: the first real-series routine's run
  RealTable node_real_e{step_};         // 39, 40: the second one's two runs
  RealTable node_real_f{step_};
  RowTable node_table_b{step_};         // 41, 42: coefficient rows per node
  RowTable node_table_c{step_};
  RealTable contour_coef{step_};        // 43
  ComplexTable alloc_complex_a{step_};  // 44
  RealTable alloc_real_i{step_};        // 45, 46
  RealTable alloc_real_j{step_};
  RowTable far_table_a{step_};          // 47, 48: far-field coefficient rows
  RowTable far_table_b{step_};

 private:
  RealTable* real_[kTables + 1] = {};
  ComplexTable* complex_[kTables + 1] = {};
  RowTable* rows_[kTables + 1] = {};
  // The row used when a table of rows cannot grow (one per table).
  InfArrayPtr<Complex> fillRow_[kTables + 1];
};

// The one store of the program (`ml_storage`), created at start-up with
// growth step 10; the accessors create it on first use when nothing has.
MLStorage_c& VarelStore();

}  // namespace aem

extern aem::MLStorage_c* ml_storage;
