// The tracing element buffers: every element a pathline can run into,
// copied before a tracing run into three flat tables (wells; line-sinks,
// double-root elements and property-polygon sides; curvilinear elements).
//
// Each count is that of what the fill appends, so that the buffers and
// their counts always agree: a multi-aquifer well gives one entry per
// layer (its entries in the well table), a property polygon one entry per
// side.
#include <cassert>
#include <cmath>

#include "aquifer/aquifer.h"
#include "command/table_check.h"
#include "droot/droot.h"
#include "framework/family.h"
#include "linesinks/linesinks.h"
#include "solve/solve.h"
#include "trace/trace.h"
#include "wells/wells.h"

namespace {

struct PointBuffer {
  int count = 0;
  float x[kTracePointCapacity + 1] = {};
  float y[kTracePointCapacity + 1] = {};
  float top[kTracePointCapacity + 1] = {};
  int kind[kTracePointCapacity + 1] = {};
  int layer[kTracePointCapacity + 1] = {};
  float radius[kTracePointCapacity + 1] = {};
};

struct LineBuffer {
  int count = 0;
  float x1[kTraceLineCapacity + 1] = {};
  float y1[kTraceLineCapacity + 1] = {};
  float x2[kTraceLineCapacity + 1] = {};
  float y2[kTraceLineCapacity + 1] = {};
  float top[kTraceLineCapacity + 1] = {};
  int kind[kTraceLineCapacity + 1] = {};
  int layer[kTraceLineCapacity + 1] = {};
  float length[kTraceLineCapacity + 1] = {};
  float angle[kTraceLineCapacity + 1] = {};
  float width[kTraceLineCapacity + 1] = {};
  float porosity[kTraceLineCapacity + 1] = {};
  int linesink_word[kTraceLineCapacity + 1] = {};  // the line-sinks' own eleventh array
};

struct CurviBuffer {
  int count = 0;
  TraceCurviElement element[kTraceCurviCapacity + 1] = {};
};

struct TraceBuffers {
  PointBuffer points;
  LineBuffer lines;
  CurviBuffer curvi;
  bool filled = false;
  // The count of model changes at the fill (solve_model_revision).
  unsigned long revision = 0;
};

TraceBuffers& buffers() {
  static TraceBuffers b;
  return b;
}

// Every well entry of a layer, in the order of the layer's lists: given,
// head-specified, multi-aquifer (the entries that lie in the layer) and
// transient.
template <class F>
void for_each_well(F&& f) {
  for (int layer = 1; layer <= kTraceLayers; ++layer) {
    for (int i = 1; i <= well_count_given(layer); ++i) f(layer, well_list_given(i, layer));
    for (int i = 1; i <= well_count_head(layer); ++i) f(layer, well_list_head(i, layer));
    for (int i = 1; i <= well_count_maq_layer(layer); ++i) f(layer, well_list_maq_layer(i, layer));
    for (int i = 1; i <= well_count_transient(layer); ++i) f(layer, well_list_transient(i, layer));
  }
}

// Every double-root element, layer by layer, the kinds in the order crack,
// canal, leaky wall, drain, impermeable wall.
template <class F>
void for_each_droot(F&& f) {
  static constexpr int kKindOrder[5] = {kDrootCrack, kDrootCanal, kDrootLeakyWall, kDrootDrain, kDrootImpermeable};
  for (int layer = 1; layer <= kDrootLayers; ++layer)
    for (int kind : kKindOrder) {
      const int first = droot_group_first(kind, layer);
      for (int i = 0; i < droot_group_count(kind, layer); ++i) f(first + i);
    }
}

int droot_trace_kind(int kind) {
  switch (kind) {
    case kDrootCrack: return kTraceCrack;
    case kDrootCanal: return kTraceSink;
    case kDrootLeakyWall: return kTraceLeaky;
    case kDrootDrain: return kTraceDrain;
    default: return kTraceImpermeable;
  }
}

void put_line(LineBuffer& b, PointSp z1, PointSp z2, int kind, int layer, float width, float porosity) {
  const int n = ++b.count;
  assert(n <= kTraceLineCapacity);
  b.x1[n] = z1.real();
  b.y1[n] = z1.imag();
  b.x2[n] = z2.real();
  b.y2[n] = z2.imag();
  b.top[n] = zone_top_sp(layer, (z1 + z2) * 0.5f);
  b.kind[n] = kind;
  b.layer[n] = layer;
  const double dx = static_cast<double>(z2.real()) - z1.real(), dy = static_cast<double>(z2.imag()) - z1.imag();
  b.length[n] = static_cast<float>(std::sqrt(dx * dx + dy * dy));
  b.angle[n] = static_cast<float>(std::atan2(dy, dx));
  b.width[n] = width;
  b.porosity[n] = porosity;
}

void fill_points(PointBuffer& b) {
  b.count = 0;
  for_each_well([&b](int layer, int k) {
    const int n = ++b.count;
    assert(n <= kTracePointCapacity);
    const PointSp z = well_z(k);
    b.x[n] = z.real();
    b.y[n] = z.imag();
    b.top[n] = zone_top_sp(layer, z);
    b.kind[n] = kTraceLeaky;
    b.layer[n] = layer;
    b.radius[n] = well_radius(k);
  });
}

void fill_linesinks(LineBuffer& b) {
  // The line-sink family appends its elements itself (kind 1, width from
  // the line-sink, porosity 0).
  int n = b.count + 1;
  const TraceLineBuffers lines{b.x1, b.y1, b.x2, b.y2, b.top, b.kind, b.layer, b.length,
                               b.angle, b.width, b.linesink_word, kTraceLineCapacity + 1};
  linesink_trace_ends(n, lines);
  for (int i = b.count + 1; i < n; ++i) b.porosity[i] = 0.0f;
  b.count = n - 1;
}

void fill_droots(LineBuffer& b) {
  for_each_droot([&b](int n) {
    const DrootElement& e = droot_element(n);
    const bool banded = e.kind == kDrootCrack || e.kind == kDrootLeakyWall;
    put_line(b, e.z1, e.z2, droot_trace_kind(e.kind), e.layer, banded ? e.width : 0.0f, banded ? e.porosity : 0.0f);
  });
}

void fill_zone_edges(LineBuffer& b) {
  for (int zone = 1; zone <= zone_count(); ++zone) {
    const int p = zone_polygon(zone);
    const int sides = bn_vertex_count(p);
    for (int v = 1; v <= sides; ++v)
      put_line(b, bn_vertex_sp(v, p), bn_vertex_sp(v + 1, p), kTraceLeaky, zone_layer(zone), 0.0f, 0.0f);
  }
}

}  // namespace

int trace_droot_count() {
  int n = 0;
  for_each_droot([&n](int) { ++n; });
  return n;
}

int trace_zone_count() {
  int n = 0;
  for (int zone = 1; zone <= zone_count(); ++zone) n += bn_vertex_count(zone_polygon(zone));
  return n;
}

int trace_curvi_count() { return curvi_trace_element_count(); }

namespace {

// Each family's share of the tracer's elements, which the tracer holds for
// the families (a family's entry names none): its point elements, its line
// elements and its curvilinear elements.
struct FamilyTrace {
  const Family* family;
  int (*points)() = nullptr;
  int (*lines)() = nullptr;
  int (*curvi)() = nullptr;
};

constexpr FamilyTrace kTraced[] = {
    {&kWellFamily, well_count},
    {&kLinesinkFamily, nullptr, linesink_count_get},
    {&kDrootFamily, nullptr, trace_droot_count},
    {&kZoneFamily, nullptr, trace_zone_count},
    {&kCurviFamily, nullptr, nullptr, trace_curvi_count},
};

int trace_sum(int (*FamilyTrace::*count)()) {
  int n = 0;
  for (const FamilyTrace& f : kTraced)
    if (f.*count) n += (f.*count)();
  return n;
}

}  // namespace

int trace_count_point_elements() { return trace_sum(&FamilyTrace::points); }
int trace_count_line_elements() { return trace_sum(&FamilyTrace::lines); }
int trace_count_curvi_elements() { return trace_sum(&FamilyTrace::curvi); }

int TRFILL() {
  // The counts of what the fill below appends (the well count walks the
  // same lists as the fill), so that a buffer never takes more than it
  // holds.
  int wells = 0;
  for_each_well([&wells](int, int) { ++wells; });
  const int lines = trace_count_line_elements();
  if (wells > kTracePointCapacity || lines > kTraceLineCapacity || trace_count_curvi_elements() > kTraceCurviCapacity)
    return 1;
  TraceBuffers& b = buffers();
  fill_points(b.points);
  b.lines.count = 0;
  fill_linesinks(b.lines);
  fill_droots(b.lines);
  fill_zone_edges(b.lines);
  // The counts walk the lists that the fills walk: they agree.
  assert(b.points.count == wells && b.lines.count == lines);
  int n = 1;
  if (!curvi_trace_elements(n, b.curvi.element, kTraceCurviCapacity + 1)) n = 1;
  b.curvi.count = n - 1;
  b.filled = true;
  b.revision = solve_model_revision();
  trace_caches_clear();
  return 0;
}

int trace_buffers_refresh() {
  const TraceBuffers& b = buffers();
  if (b.filled && b.revision == solve_model_revision()) return 0;
  if (TRFILL() == 0) return 0;
  trace_buffers_empty();
  return 1;
}

void trace_buffers_empty() {
  TraceBuffers& b = buffers();
  b.points.count = 0;
  b.lines.count = 0;
  b.curvi.count = 0;
  b.filled = false;
  trace_caches_clear();
}

int trace_point_count() { return buffers().points.count; }
int trace_line_count() { return buffers().lines.count; }
int trace_curvi_buffer_count() { return buffers().curvi.count; }
bool trace_buffers_filled() { return buffers().filled; }

TracePointElement trace_point_element(int i) {
  const PointBuffer& b = buffers().points;
  return {b.x[i], b.y[i], b.top[i], b.kind[i], b.layer[i], b.radius[i]};
}

TraceLineElement trace_line_element(int i) {
  const LineBuffer& b = buffers().lines;
  return {b.x1[i], b.y1[i], b.x2[i], b.y2[i], b.top[i], b.kind[i], b.layer[i], b.length[i], b.angle[i], b.width[i],
          b.porosity[i]};
}

TraceCurviElement trace_curvi_element(int i) { return buffers().curvi.element[i]; }

float trace_line_porosity(int i) { return buffers().lines.porosity[i]; }

int trace_find_point_element_near(float x, float y, float z, float limit) {
  const PointBuffer& b = buffers().points;
  const int layer = aquifer_layer_of_elevation(x, y, z);
  for (int i = 1; i <= b.count; ++i) {
    if (b.layer[i] != layer) continue;
    if (std::hypot(x - b.x[i], y - b.y[i]) <= limit) return i;
  }
  return 0;
}

void trace_tables_check(TableCheck& c) {
  const TraceBuffers& b = buffers();
  if (!c.rule(table_count_fits(b.points.count, kTracePointCapacity), "points", b.points.count, "within the buffer") ||
      !c.rule(table_count_fits(b.lines.count, kTraceLineCapacity), "lines", b.lines.count, "within the buffer") ||
      !c.rule(table_count_fits(b.curvi.count, kTraceCurviCapacity), "curvi", b.curvi.count, "within the buffer"))
    return;
  for (int i = 1; i <= b.points.count; ++i)
    if (!c.rule(b.points.layer[i] >= 1 && b.points.layer[i] <= kAquiferMaxLayers && b.points.radius[i] > 0.0f,
                "points", i, "a well of a layer 1..6 and of positive radius"))
      return;
  for (int i = 1; i <= b.lines.count; ++i)
    if (!c.rule(b.lines.layer[i] >= 1 && b.lines.layer[i] <= kAquiferMaxLayers && b.lines.kind[i] >= kTraceSink &&
                    b.lines.kind[i] <= kTraceDrain,
                "lines", i, "a line of a layer 1..6 and a kind 1..5"))
      return;
}
