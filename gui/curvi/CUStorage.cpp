// The curvilinear store and the core's accessors to it (bridge/cu_store.h).
//
// Each accessor names its array (or pair of arrays) by a member pointer and
// goes through one of the four readers and writers below.  Of a pair,
// selector 1 picks the first array and every other value the second.
#include "gui/curvi/CUStorage.h"

#include <new>

#include "bridge/cu_store.h"

// The one store that all accessors below work on. It is null until CreateCurviStore succeeds and
// again after DestroyCurviStore, and the accessors test for that on each call.
aem::CUStorage_c* cu_storage = nullptr;

namespace aem {

namespace {

// Growth step of the outer arrays of the coefficient tables, that is, of their rows. It does not
// depend on the step given to the constructor.
constexpr int kRowStep = 10;

}  // namespace

// Arrays with one value per index take the caller's growthStep; the tables (rcoef, cseries and
// strength_table) take kRowStep for their rows. A new array needs its entry here with the step
// that fits its kind. The members are constructed in the order of their declaration in the class,
// whatever the order of this list.
CUStorage_c::CUStorage_c(int growthStep)
    : chord_length(growthStep),
      slope(growthStep),
      arc_parameter(growthStep),
      gamma(growthStep),
      rcoef_a1(kRowStep),
      rcoef_a2(kRowStep),
      cseries_a1(kRowStep),
      cseries_a2(kRowStep),
      cseries_b1(kRowStep),
      cseries_b2(kRowStep),
      rcoef_b1(kRowStep),
      rcoef_b2(kRowStep),
      cseries_c1(kRowStep),
      cseries_c2(kRowStep),
      cseries_d1(kRowStep),
      cseries_d2(kRowStep),
      strength_table(kRowStep),
      real_param(growthStep),
      complex_param(growthStep),
      node_z(growthStep),
      arc_point(growthStep),
      node_strength1(growthStep),
      node_strength2(growthStep),
      string_discharge(growthStep),
      sd_z(growthStep),
      sd_arclength(growthStep),
      sd_resistance1(growthStep),
      sd_resistance2(growthStep),
      sd_width(growthStep),
      sd_porosity(growthStep),
      sd_transmissivity(growthStep),
      sd_discharge(growthStep),
      sd_head(growthStep),
      sd_reserve(growthStep),
      sd_separating_head(growthStep),
      cp_z(growthStep),
      cp_arclength(growthStep),
      cp_resistance1(growthStep),
      cp_resistance2(growthStep),
      cp_width(growthStep),
      cp_porosity(growthStep),
      cp_transmissivity(growthStep),
      cp_discharge(growthStep),
      cp_head(growthStep),
      cp_computed_head(growthStep),
      cp_separating_head(growthStep) {}

// Starts over with a new store: whatever an earlier one held is lost, and pointers or references
// into it become invalid. Callers that want to keep values must read them out first.
bool CreateCurviStore(int growthStep) {
  delete cu_storage;
  // With nothrow, failure to get memory for the object gives a null pointer instead of an
  // exception. The function then returns false, and the accessors behave as they do without a
  // store.
  cu_storage = new (std::nothrow) CUStorage_c(growthStep);
  return cu_storage != nullptr;
}

void DestroyCurviStore() {
  delete cu_storage;
  // The reset matters because the accessors decide by this pointer whether a store exists. It also
  // makes a second call harmless, since deleting null does nothing.
  cu_storage = nullptr;
}

}  // namespace aem

namespace {

using aem::CUStorage_c;
using Real = CUStorage_c::RealArray;
using Cplx = CUStorage_c::ComplexArray;
using RealRows = CUStorage_c::RealTable;
using CplxRows = CUStorage_c::ComplexTable;

// Names an array inside the class without naming an object. The object is supplied only at the
// moment of access, through cu_storage->*, so an accessor can choose its array even while no store
// exists.
template <class A>
using Member = A CUStorage_c::*;

// Only chooses between two member pointers and touches no data, so it needs no store. Both choices
// must have the same type A, which keeps a real array from being paired with a complex one.
template <class A>
Member<A> Pick(int selector, Member<A> first, Member<A> second) {
  return selector == 1 ? first : second;
}

// T follows from the array that is named, so the same code serves real and complex arrays. The
// number of arguments tells the overloads apart: an array takes one index, a table a row and an
// entry.
template <class T>
T Get(Member<aem::InfArray<T>> array, int i) {
  // Without a store the result is T{}, which is 0.0 for a real array. A caller cannot tell that
  // from a stored zero by the value alone.
  return cu_storage != nullptr ? aem::StoreRead(cu_storage->*array, i) : T{};
}
// T is deduced from both the array and the value, so the two must agree exactly: an int passed for
// a real array does not compile.
template <class T>
bool Set(Member<aem::InfArray<T>> array, int i, T value) {
  // The && stops at a null store, so StoreWrite is not reached then and the caller gets false.
  // Otherwise the result is StoreWrite's own.
  return cu_storage != nullptr && aem::StoreWrite(cu_storage->*array, i, value);
}
template <class T>
T Get(Member<aem::InfArray<aem::InfArray<T>>> table, int row, int entry) {
  // Row and entry go on to StoreRead as they are; no offset is applied and no range is checked at
  // this level.
  return cu_storage != nullptr ? aem::StoreRead(cu_storage->*table, row, entry) : T{};
}
template <class T>
bool Set(Member<aem::InfArray<aem::InfArray<T>>> table, int row, int entry, T value) {
  return cu_storage != nullptr && aem::StoreWrite(cu_storage->*table, row, entry, value);
}

}  // namespace

// Per element.
double fe_cu_get_chord_length(int i) { return Get(&CUStorage_c::chord_length, i); }
bool fe_cu_set_chord_length(int i, double v) { return Set(&CUStorage_c::chord_length, i, v); }
double fe_cu_get_slope(int i) { return Get(&CUStorage_c::slope, i); }
bool fe_cu_set_slope(int i, double v) { return Set(&CUStorage_c::slope, i, v); }
double fe_cu_get_arc_parameter(int i) { return Get(&CUStorage_c::arc_parameter, i); }
bool fe_cu_set_arc_parameter(int i, double v) { return Set(&CUStorage_c::arc_parameter, i, v); }
CuComplex fe_cu_get_gamma(int i) { return Get(&CUStorage_c::gamma, i); }
bool fe_cu_set_gamma(int i, CuComplex v) { return Set(&CUStorage_c::gamma, i, v); }
CuComplex fe_cu_get_arc_point(int i) { return Get(&CUStorage_c::arc_point, i); }
bool fe_cu_set_arc_point(int i, CuComplex v) { return Set(&CUStorage_c::arc_point, i, v); }

// Coefficient tables: the selector stands between row and entry.
double fe_cu_get_rcoef_a(int row, int s, int e) {
  // For example, row 3, s 2, e 7 picks rcoef_a2 and reads entry 7 of its row 3. With s 1 the same
  // indices would read rcoef_a1.
  return Get(Pick<RealRows>(s, &CUStorage_c::rcoef_a1, &CUStorage_c::rcoef_a2), row, e);
}
bool fe_cu_set_rcoef_a(int row, int s, int e, double v) {
  // The choice of array must mirror the getter's; if the two differed, a value written under one
  // selector would be read back from the other array.
  return Set(Pick<RealRows>(s, &CUStorage_c::rcoef_a1, &CUStorage_c::rcoef_a2), row, e, v);
}
double fe_cu_get_rcoef_b(int row, int s, int e) {
  return Get(Pick<RealRows>(s, &CUStorage_c::rcoef_b1, &CUStorage_c::rcoef_b2), row, e);
}
bool fe_cu_set_rcoef_b(int row, int s, int e, double v) {
  return Set(Pick<RealRows>(s, &CUStorage_c::rcoef_b1, &CUStorage_c::rcoef_b2), row, e, v);
}
CuComplex fe_cu_get_cseries_a(int term, int s, int e) {
  // Here the series term is the row, the outer index, and e is the entry within it. The setter and
  // the b, c and d series keep the same order.
  return Get(Pick<CplxRows>(s, &CUStorage_c::cseries_a1, &CUStorage_c::cseries_a2), term, e);
}
bool fe_cu_set_cseries_a(int term, int s, int e, CuComplex v) {
  return Set(Pick<CplxRows>(s, &CUStorage_c::cseries_a1, &CUStorage_c::cseries_a2), term, e, v);
}
CuComplex fe_cu_get_cseries_b(int term, int s, int e) {
  return Get(Pick<CplxRows>(s, &CUStorage_c::cseries_b1, &CUStorage_c::cseries_b2), term, e);
}
bool fe_cu_set_cseries_b(int term, int s, int e, CuComplex v) {
  return Set(Pick<CplxRows>(s, &CUStorage_c::cseries_b1, &CUStorage_c::cseries_b2), term, e, v);
}
CuComplex fe_cu_get_cseries_c(int term, int s, int e) {
  return Get(Pick<CplxRows>(s, &CUStorage_c::cseries_c1, &CUStorage_c::cseries_c2), term, e);
}
bool fe_cu_set_cseries_c(int term, int s, int e, CuComplex v) {
  return Set(Pick<CplxRows>(s, &CUStorage_c::cseries_c1, &CUStorage_c::cseries_c2), term, e, v);
}
CuComplex fe_cu_get_cseries_d(int term, int s, int e) {
  return Get(Pick<CplxRows>(s, &CUStorage_c::cseries_d1, &CUStorage_c::cseries_d2), term, e);
}
bool fe_cu_set_cseries_d(int term, int s, int e, CuComplex v) {
  return Set(Pick<CplxRows>(s, &CUStorage_c::cseries_d1, &CUStorage_c::cseries_d2), term, e, v);
}
// A single table, so there is no selector: the order is the row and e the entry.
double fe_cu_get_strength_table(int order, int e) { return Get(&CUStorage_c::strength_table, order, e); }
bool fe_cu_set_strength_table(int order, int e, double v) { return Set(&CUStorage_c::strength_table, order, e, v); }

// Coefficient pools.
double fe_cu_get_real_param(int i) { return Get(&CUStorage_c::real_param, i); }
bool fe_cu_set_real_param(int i, double v) { return Set(&CUStorage_c::real_param, i, v); }
CuComplex fe_cu_get_complex_param(int i) { return Get(&CUStorage_c::complex_param, i); }
bool fe_cu_set_complex_param(int i, CuComplex v) { return Set(&CUStorage_c::complex_param, i, v); }

// Nodes and strings: the node strengths take the selector first.
CuComplex fe_cu_get_node_z(int i) { return Get(&CUStorage_c::node_z, i); }
bool fe_cu_set_node_z(int i, CuComplex v) { return Set(&CUStorage_c::node_z, i, v); }
// Selector and index are both int, so the compiler does not notice when they are swapped.
// Arguments 2, 5 read index 5 of node_strength2; the same pair given to fe_cu_get_sd_resistance,
// which takes the index first, reads index 2 of sd_resistance2, because 5 is not 1.
double fe_cu_get_node_strength(int s, int i) {
  return Get(Pick<Real>(s, &CUStorage_c::node_strength1, &CUStorage_c::node_strength2), i);
}
bool fe_cu_set_node_strength(int s, int i, double v) {
  return Set(Pick<Real>(s, &CUStorage_c::node_strength1, &CUStorage_c::node_strength2), i, v);
}
// Held apart from sd_discharge and cp_discharge: writing one of the three leaves the other two as
// they were.
double fe_cu_get_string_discharge(int i) { return Get(&CUStorage_c::string_discharge, i); }
bool fe_cu_set_string_discharge(int i, double v) { return Set(&CUStorage_c::string_discharge, i, v); }

// String data points: the resistances take the selector second.
CuComplex fe_cu_get_sd_z(int i) { return Get(&CUStorage_c::sd_z, i); }
bool fe_cu_set_sd_z(int i, CuComplex v) { return Set(&CUStorage_c::sd_z, i, v); }
double fe_cu_get_sd_arclength(int i) { return Get(&CUStorage_c::sd_arclength, i); }
bool fe_cu_set_sd_arclength(int i, double v) { return Set(&CUStorage_c::sd_arclength, i, v); }
double fe_cu_get_sd_resistance(int i, int s) {
  return Get(Pick<Real>(s, &CUStorage_c::sd_resistance1, &CUStorage_c::sd_resistance2), i);
}
bool fe_cu_set_sd_resistance(int i, int s, double v) {
  return Set(Pick<Real>(s, &CUStorage_c::sd_resistance1, &CUStorage_c::sd_resistance2), i, v);
}
double fe_cu_get_sd_width(int i) { return Get(&CUStorage_c::sd_width, i); }
bool fe_cu_set_sd_width(int i, double v) { return Set(&CUStorage_c::sd_width, i, v); }
double fe_cu_get_sd_porosity(int i) { return Get(&CUStorage_c::sd_porosity, i); }
bool fe_cu_set_sd_porosity(int i, double v) { return Set(&CUStorage_c::sd_porosity, i, v); }
double fe_cu_get_sd_transmissivity(int i) { return Get(&CUStorage_c::sd_transmissivity, i); }
bool fe_cu_set_sd_transmissivity(int i, double v) { return Set(&CUStorage_c::sd_transmissivity, i, v); }
double fe_cu_get_sd_discharge(int i) { return Get(&CUStorage_c::sd_discharge, i); }
bool fe_cu_set_sd_discharge(int i, double v) { return Set(&CUStorage_c::sd_discharge, i, v); }
double fe_cu_get_sd_head(int i) { return Get(&CUStorage_c::sd_head, i); }
bool fe_cu_set_sd_head(int i, double v) { return Set(&CUStorage_c::sd_head, i, v); }
double fe_cu_get_sd_reserve(int i) { return Get(&CUStorage_c::sd_reserve, i); }
bool fe_cu_set_sd_reserve(int i, double v) { return Set(&CUStorage_c::sd_reserve, i, v); }
double fe_cu_get_sd_separating_head(int i) { return Get(&CUStorage_c::sd_separating_head, i); }
bool fe_cu_set_sd_separating_head(int i, double v) { return Set(&CUStorage_c::sd_separating_head, i, v); }

// Control points: the resistances take the selector second.
CuComplex fe_cu_get_cp_z(int i) { return Get(&CUStorage_c::cp_z, i); }
bool fe_cu_set_cp_z(int i, CuComplex v) { return Set(&CUStorage_c::cp_z, i, v); }
double fe_cu_get_cp_arclength(int i) { return Get(&CUStorage_c::cp_arclength, i); }
bool fe_cu_set_cp_arclength(int i, double v) { return Set(&CUStorage_c::cp_arclength, i, v); }
// Same argument order as the sd_ resistances but a separate pair of arrays, so a change to a data
// point's resistance does not reach the control points by itself.
double fe_cu_get_cp_resistance(int i, int s) {
  return Get(Pick<Real>(s, &CUStorage_c::cp_resistance1, &CUStorage_c::cp_resistance2), i);
}
bool fe_cu_set_cp_resistance(int i, int s, double v) {
  return Set(Pick<Real>(s, &CUStorage_c::cp_resistance1, &CUStorage_c::cp_resistance2), i, v);
}
double fe_cu_get_cp_width(int i) { return Get(&CUStorage_c::cp_width, i); }
bool fe_cu_set_cp_width(int i, double v) { return Set(&CUStorage_c::cp_width, i, v); }
double fe_cu_get_cp_porosity(int i) { return Get(&CUStorage_c::cp_porosity, i); }
bool fe_cu_set_cp_porosity(int i, double v) { return Set(&CUStorage_c::cp_porosity, i, v); }
double fe_cu_get_cp_transmissivity(int i) { return Get(&CUStorage_c::cp_transmissivity, i); }
bool fe_cu_set_cp_transmissivity(int i, double v) { return Set(&CUStorage_c::cp_transmissivity, i, v); }
double fe_cu_get_cp_discharge(int i) { return Get(&CUStorage_c::cp_discharge, i); }
bool fe_cu_set_cp_discharge(int i, double v) { return Set(&CUStorage_c::cp_discharge, i, v); }
double fe_cu_get_cp_head(int i) { return Get(&CUStorage_c::cp_head, i); }
bool fe_cu_set_cp_head(int i, double v) { return Set(&CUStorage_c::cp_head, i, v); }
// Has its own array beside cp_head, so storing a computed head does not overwrite the head kept
// there, and both can be read for the same index.
double fe_cu_get_cp_computed_head(int i) { return Get(&CUStorage_c::cp_computed_head, i); }
bool fe_cu_set_cp_computed_head(int i, double v) { return Set(&CUStorage_c::cp_computed_head, i, v); }
double fe_cu_get_cp_separating_head(int i) { return Get(&CUStorage_c::cp_separating_head, i); }
bool fe_cu_set_cp_separating_head(int i, double v) { return Set(&CUStorage_c::cp_separating_head, i, v); }
