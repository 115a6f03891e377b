// The curvilinear unknowns' terms at the points of the solve's rows, an
// element at a time.
//
// A row takes the potential (or the discharge) at its point of every
// unknown of the strings: a node unknown's is the sum of the terms of the
// elements before and after its node, an order's the term of its element.
// The terms of one element at a point share its local coordinate and,
// beyond its switch circle (curvi_switches.h), the far series' powers of
// it, so a row forms them an element at a time.  curvi_row_terms_prepare
// forms, before the rows, the far series of every term of every element of
// the strings that take part, over all the kCurviLongFarTerms a point may
// sum: of a node basis or an order as the kernels form them (the pools'
// terms, extended from the near coefficients); of an element with crossing
// steps (curvi_steps.h) the whole term in one series: the node bases'
// mix, the factors of the steps at its nodes and the far series of its
// steps of the term's strength (curvi_crossing_far_terms_of, about the
// chord's middle or in 1/chi of a tip), as the far tables hold an
// element's whole strength.  Beyond the switch circle a term is one Horner
// sum of its series in the kernels' own arithmetic, an element's terms four
// at a time in vector lanes (curvi_row_kernels.h), so that an element
// without crossing steps gives the kernels' bits; within it each term is
// the kernels' (curvi_eq_element_node_term, curvi_eq_order_rows).
//
// The series are read on any number of threads while the tables they were
// formed from stand; each thread keeps the terms of the points it takes in
// storage of its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "command/types.h"

// Forms the series for the strings of layers 1..layers that take part in
// the solve (all but those of given strength); on one thread, before the
// rows (refused inside a pass).
void curvi_row_terms_prepare(int layers);

// The terms at one of a row's points (`which`, 0 or 1: a row may take two),
// its potentials Omega or its discharges W of unit unknowns, each
// element's formed when a first unknown asks for them.  Not `ready` where
// the series are not those of the tables as they stand: the row then
// takes the kernels one unknown at a time.
class CurviRowPoint {
 public:
  CurviRowPoint(int which, PointDp z, bool discharge);
  CurviRowPoint(const CurviRowPoint&) = delete;
  CurviRowPoint& operator=(const CurviRowPoint&) = delete;
  bool ready() const { return ready_; }
  // Node unknown (m, k); order o of element e (the kernels' where not
  // ready).
  PointDp node(int m, int k);
  PointDp order(int e, int o);
  // The terms of every unknown of string s that takes part in the solve,
  // in the group's order (its nodes' strengths, its total discharge, its
  // orders), into `out`, as node, order and the kernels give them one at
  // a time; their number, or -1 where the point is not ready or the string
  // was not prepared (the row then takes them one at a time).
  int string_terms(int s, std::vector<PointDp>& out);

 private:
  // Where element e's terms at the point lie in the thread's storage
  // (formed now where they are not yet: form, into `value`).
  const PointDp* terms(int e);
  const PointDp* form(int e, PointDp* value);

  int which_;
  PointDp z_;
  bool discharge_;
  bool ready_ = false;
  std::uint64_t stamp_ = 0;
  // The thread's storage for the point: per element the stamp of the point
  // its terms were formed at, the values, and per element its first value
  // (of the series' tables, which stand while the point is ready).
  std::uint64_t* stamps_ = nullptr;
  PointDp* values_ = nullptr;
  const int* value_at_ = nullptr;
  std::size_t elements_ = 0;
};
