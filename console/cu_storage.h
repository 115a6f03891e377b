// The console program's curvilinear store: the headless twin of the front
// end's store, with the same tables and the same read and write contract
// (bridge/cu_store.h serves it to the core).
//
// Every table is a growable array numbered from 0 (the core uses entries
// from 1).  A read past the end gives the fill value 0 and changes nothing,
// so reads are safe from any number of threads while nobody writes; a write
// grows the array and fails only when memory cannot be had.
#pragma once

#include <complex>
#include <vector>

namespace aem {

// One growable table of T: entries never written read as T{}.
template <typename T>
class CuArray {
 public:
  T get(int i) const { return i >= 0 && static_cast<size_t>(i) < v_.size() ? v_[i] : T{}; }
  bool set(int i, T value);
  void clear() { v_.clear(); }

 private:
  std::vector<T> v_;
};

// A two-index table: rows (coefficient number or order) of element entries.
template <typename T>
class CuTable {
 public:
  T get(int row, int entry) const {
    return row >= 0 && static_cast<size_t>(row) < rows_.size() ? rows_[row].get(entry) : T{};
  }
  bool set(int row, int entry, T value);
  void clear() { rows_.clear(); }

 private:
  std::vector<CuArray<T>> rows_;
};

class CUStorage_c {
 public:
  using Complex = std::complex<double>;

  CuArray<double> chord_length, slope, arc_parameter;
  CuArray<Complex> gamma, arc_point;
  CuTable<double> rcoef_a1, rcoef_a2, rcoef_b1, rcoef_b2, strength_table;
  CuTable<Complex> cseries_a1, cseries_a2, cseries_b1, cseries_b2, cseries_c1, cseries_c2, cseries_d1, cseries_d2;
  CuArray<double> real_param;
  CuArray<Complex> complex_param;
  CuArray<Complex> node_z;
  CuArray<double> node_strength1, node_strength2, string_discharge;
  CuArray<Complex> sd_z;
  CuArray<double> sd_arclength, sd_resistance1, sd_resistance2, sd_width, sd_porosity, sd_transmissivity,
      sd_discharge, sd_head, sd_reserve, sd_separating_head;
  CuArray<Complex> cp_z;
  CuArray<double> cp_arclength, cp_resistance1, cp_resistance2, cp_width, cp_porosity, cp_transmissivity,
      cp_discharge, cp_head, cp_computed_head, cp_separating_head;
};

// The console program's one store.
CUStorage_c& cu_storage();

}  // namespace aem
