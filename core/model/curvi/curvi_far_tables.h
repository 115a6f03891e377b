// The curvilinear elements' far series as the field sums take them.
//
// The kernels of curvi_elements.h read an element's far coefficients from
// the pools at every point, extend them from its near coefficients where a
// point needs more than the pools hold, and form the element's chord
// coordinate and factors anew.  The far tables hold, per element, what
// that leaves unchanged from point to point: its nodes, the factors of its
// potential and discharge, and every term of its whole strength's far
// series a point may sum (kCurviLongFarTerms), formed by the same routines.
// A point beyond the element's switch circle then costs the chord
// coordinate and one Horner sum, in vector blocks of elements (of a tip
// the coordinate chi in double precision and the sums of its kernels in
// its real coefficients); a regular element with crossing steps holds
// their far series in its own.  Any other point, a tip with a crossing
// step and an element of tables that changed since the far tables were
// formed take the kernels of curvi_elements.h.
//
// The tables are formed outside the passes (curvi_far_tables_refresh) and
// hold the curvilinear tables of the generation they were formed at
// (curvi_tables_generation, and the steps' table's): after any write they are stale, and every
// element takes the kernels again until they are formed anew: before every
// command line, after the entry of elements and after a solve.  The field
// functions only read them: safe on any number of threads.
#pragma once

#include <cstdint>

#include "command/types.h"
#include "curvi/curvi_switches.h"

struct CurviFarShape {
  // The entry holds an element of a string (false: take the kernels).
  bool ready = false;
  bool tip = false;
  // Of a regular element its nodes z1 = a, z2 = b, of which a point's chord
  // coordinate Z is formed as num_line_local forms it; of a tip its free
  // end a and its joint b, of which chi is formed as curvi_chi_far forms
  // it.  d = |b - a|^2.
  PointDp a, b;
  double d = 0.0;
  // Omega = omega_factor Phi; W = discharge_factor dPhi/dZ (dPhi/dchi of a
  // tip).
  PointDp omega_factor, discharge_factor;
  // The far terms held: a point sums the first min(curvi_far_terms, count).
  int count = 0;
  // The terms hold the far series of the element's crossing steps too
  // (curvi_crossing_far_terms): without it an element with a crossing step
  // takes the kernels.
  bool steps = false;
  // Every coefficient of the element's whole strength in the pools (near,
  // correction and far) is zero: its term is a zero at every point, and a
  // sum, which starts at +0 and is never -0, passes it over unchanged.
  bool silent = false;
  // The series' coefficients of 1/Z (of 1/chi, real, of a tip).
  PointDp far[kCurviLongFarTerms];
  // The entry's place in the tables' term arrays: the regular elements'
  // entries one after the other in the strings' order, then the tips'
  // (-1: none).
  int slot = -1;
};

// Forms the tables anew where the curvilinear tables changed since they
// were last formed.  Refused inside a pass (par_write_refused).
void curvi_far_tables_refresh();

// Element e's entry, or null where the tables are stale or hold no entry
// for it.
const CurviFarShape* curvi_far_shape(int e);

// The entries as a sum reads them, taken once for it: entry e of shape
// for e = 1..last; last 0 where the tables are stale.
struct CurviFarView {
  const CurviFarShape* shape = nullptr;
  int last = 0;
};
CurviFarView curvi_far_view();

// Element e's entry in the view, or null (as curvi_far_shape).
inline const CurviFarShape* curvi_far_entry(const CurviFarView& v, int e) {
  return e >= 1 && e <= v.last && v.shape[e].ready ? &v.shape[e] : nullptr;
}

// The most elements of one block sum.
inline constexpr int kCurviFarBlock = 8;

// The potential (or the discharge) at z of the entries' elements beyond
// their switch circles, into value[j] with far[j] raised, of n entries
// (at most kCurviFarBlock); far[j] false (and value[j] 0) for a point
// within the circle, which takes the kernels.  Each element's term is
// formed alone, the same bits at any position of any block, and those of
// its kernels beyond the circle, in every kernel variant
// (framework/kernel_variants.h).
void curvi_far_block(const CurviFarShape* const* shapes, int n, PointDp z, bool discharge, PointDp* value,
                     bool* far);
