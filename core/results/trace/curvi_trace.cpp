// The curvilinear family's part of the tracer's element buffers: every
// element of every string, in string order, in the single-precision form
// the pathline engine steps against.
//
// Kinds of the buffer by string kind: head, given, left-discharge,
// resistance and multi-resistance strings take water out of a path (sink);
// leaky strings let it through (leaky); impermeable strings turn it aside;
// cracks and discharge-specified drains are cracks, drains are drains.
#include <cmath>

#include "curvi/curvi_tables.h"
#include "trace/trace_engine.h"

namespace {

int trace_kind(int string_kind) {
  switch (string_kind) {
    case kCurviLeaky: return kTraceLeaky;
    case kCurviImpermeable: return kTraceImpermeable;
    case kCurviCrack:
    case kCurviQDrain: return kTraceCrack;
    case kCurviDrain: return kTraceDrain;
    default: return kTraceSink;  // head, given, left discharge, (multi-)resistance
  }
}

float direction(PointDp from, PointDp to) {
  return static_cast<float>(std::atan2(to.imag() - from.imag(), to.real() - from.real()));
}

// Element e of string s.  Tip elements are straight, and their set-up
// never writes gamma and the arc parameter (the store may still hold those
// of an element built earlier at the same index); a curved segment whose
// arc point fell on its chord was set up as straight (gamma 0).  Both are
// entered as straight elements, with the zeros of one: the engine's curved
// formulas divide by gamma.
TraceCurviElement trace_element(int s, int e) {
  TraceCurviElement t{};
  const PointDp z1 = curvi_get_node_z(e), z2 = curvi_get_node_z(e + 1);
  t.x1 = static_cast<float>(z1.real());
  t.y1 = static_cast<float>(z1.imag());
  t.x2 = static_cast<float>(z2.real());
  t.y2 = static_cast<float>(z2.imag());
  t.kind = trace_kind(curvi_get_string_sink_type(s));
  t.layer = curvi_get_string_layer(s);
  t.length = static_cast<float>(curvi_get_chord_length(e));
  t.angle = static_cast<float>(curvi_get_slope(e));
  const PointDp gamma = curvi_get_gamma(e);
  const bool curved = !curvi_get_element_straight(e) && !curvi_get_element_tip(e) && gamma != PointDp(0.0, 0.0);
  if (curved) {
    t.shape = 2;
    t.gamma = PointSp(static_cast<float>(gamma.real()), static_cast<float>(gamma.imag()));
    t.arc = static_cast<float>(curvi_get_arc_parameter(e));
    // The end tangents meet at the arc point.
    const PointDp arc_point = curvi_get_arc_point(e);
    t.end_angle[0] = direction(z1, arc_point);
    t.end_angle[1] = direction(arc_point, z2);
  } else {
    t.shape = 1;
    t.end_angle[0] = t.end_angle[1] = t.angle;
  }
  // One band for the whole string: the width and porosity at its first
  // control point.  A string without control points has no band data of
  // its own (its first-point index is the next string's): no band.
  float width = 0.0f, porosity = 0.0f;
  if (curvi_get_string_cp_count(s) > 0) {
    const int cp = curvi_get_string_first_cp(s);
    width = static_cast<float>(curvi_get_cp_width(cp));
    porosity = static_cast<float>(curvi_get_cp_porosity(cp));
  }
  for (int k = 0; k < 3; ++k) {
    t.width[k] = width;
    t.porosity[k] = porosity;
  }
  return t;
}

}  // namespace

int curvi_trace_element_count() {
  int n = 0;
  for (int s = 1; s <= curvi_get_string_count(); ++s) n += curvi_get_string_element_count(s);
  return n;
}

bool curvi_trace_elements(int& n, TraceCurviElement* out, int capacity) {
  // All or nothing: the buffer never holds part of the model.
  if (n < 0 || n + curvi_trace_element_count() > capacity) return false;
  for (int s = 1; s <= curvi_get_string_count(); ++s) {
    const int first = curvi_get_string_first_element(s);
    for (int e = first; e < first + curvi_get_string_element_count(s); ++e) out[n++] = trace_element(s, e);
  }
  return true;
}
