// The curvilinear store: the real and complex tables of the core's
// curvilinear elements, kept by the desktop program and reached by the core
// only through the accessors of bridge/cu_store.h.
//
// The core's curvilinear module computes chord geometry, coefficient
// series, interpolated boundary values and its coefficient pools into
// these arrays and reads them back in its influence and equation routines;
// it keeps its integer bookkeeping (counts, pointers, links, keys) itself.
// The front end's own code never reads or writes the arrays: it makes the
// store at start-up and destroys it at the end.
//
// Kinds of array:
//   one index   InfArray<double> or InfArray<complex>: entries from 0, each
//               never written reads 0;
//   two index   InfArray of rows, each row itself a one-index array; the
//               first index picks the row (coefficient or term number), the
//               second the entry (element).  The row list grows by 10 rows
//               whatever the store's step, every new row is an empty row of
//               growth step 10.
// The core numbers everything from 1; entry 0 and row 0 are valid and
// unused.
//
// Reading never changes the store: an entry beyond an array's extent reads
// 0 and the array stays as it is.  The core's field functions read these
// arrays from several threads at once, so no read may allocate.  A write
// grows its array by whole steps until the index is covered (the entries
// between take 0), stores the value and answers true; it answers false,
// storing nothing, for a negative index and when memory cannot be had (the
// array then reports "No memory available to complete action." through the
// fatal stop and raises its error flag).  While an array's error flag is
// set every write to it answers false; the next growth that succeeds
// clears the flag.
//
// Everything that writes runs on the user-interface thread, inside a core
// command.
#pragma once

#include <complex>

#include "gui/model/InfArray.h"

namespace aem {

class CUStorage_c {
 public:
  using Complex = std::complex<double>;
  using RealArray = InfArray<double>;
  using ComplexArray = InfArray<Complex>;
  using RealTable = InfArray<RealArray>;
  using ComplexTable = InfArray<ComplexArray>;

  // The one-index arrays grow by `growthStep` entries; the two-index
  // tables by 10 rows of 10-entry steps.
  explicit CUStorage_c(int growthStep);
  virtual ~CUStorage_c() = default;
  CUStorage_c(const CUStorage_c&) = delete;
  CUStorage_c& operator=(const CUStorage_c&) = delete;

  // Per element.
  RealArray chord_length, slope, arc_parameter;
  ComplexArray gamma;
  // Coefficient tables (row: coefficient or term; entry: element); the
  // suffix is the core's IMU 1 or 2.
  RealTable rcoef_a1, rcoef_a2;
  ComplexTable cseries_a1, cseries_a2, cseries_b1, cseries_b2;
  RealTable rcoef_b1, rcoef_b2;
  ComplexTable cseries_c1, cseries_c2, cseries_d1, cseries_d2;
  RealTable strength_table;
  // Coefficient pools.
  RealArray real_param;
  ComplexArray complex_param;
  // Per node, element and string.
  ComplexArray node_z, arc_point;
  RealArray node_strength1, node_strength2;
  RealArray string_discharge;
  // Per string data point.
  ComplexArray sd_z;
  RealArray sd_arclength, sd_resistance1, sd_resistance2, sd_width, sd_porosity, sd_transmissivity, sd_discharge,
      sd_head, sd_reserve, sd_separating_head;
  // Per control point.
  ComplexArray cp_z;
  RealArray cp_arclength, cp_resistance1, cp_resistance2, cp_width, cp_porosity, cp_transmissivity, cp_discharge,
      cp_head, cp_computed_head, cp_separating_head;
};

// Entry i of a one-index array, or row `row`, entry `entry` of a table;
// 0 beyond what was written.  Never changes the array.
template <class T>
T StoreRead(const InfArray<T>& array, int i) {
  return array.At(i);
}
template <class T>
T StoreRead(const InfArray<InfArray<T>>& table, int row, int entry) {
  return table.At(row).At(entry);
}

// Stores the value at i (growing the array); false when nothing could be
// stored or the array's error flag is set.
template <class T>
bool StoreWrite(InfArray<T>& array, int i, const T& value) {
  return array.Set(i, value) && array.Error() == 0;
}
// The same for entry `entry` of row `row`: false also when the row list's
// flag is set.
template <class T>
bool StoreWrite(InfArray<InfArray<T>>& table, int row, int entry, const T& value) {
  if (entry < 0) return false;
  InfArray<T>* slot = table.Slot(row);
  return slot != nullptr && StoreWrite(*slot, entry, value) && table.Error() == 0;
}

// The program's store, made by the view's start-up and destroyed with the
// view; the accessors read 0 and refuse writes while there is none.
bool CreateCurviStore(int growthStep);
void DestroyCurviStore();

}  // namespace aem

extern aem::CUStorage_c* cu_storage;
