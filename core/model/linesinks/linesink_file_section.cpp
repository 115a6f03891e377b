// The line-sink sections of the solution file and the layout file.
#include <string>

#include "aquifer/zones.h"
#include "framework/section_io.h"
#include "linesinks/linesinks.h"
#include "solve/element_boxes.h"

namespace {

constexpr int kKinds = 4;

LinesinkFileState& image() {
  static LinesinkFileState* state = new LinesinkFileState();
  return *state;
}

NearBoxTables& boxes() {
  static NearBoxTables* tables = new NearBoxTables();
  return *tables;
}

// The per-layer counts bound the loops over the kind lists: each is checked
// against the line-sink count just read, and so is the sum of each kind.
bool counts_fit(const LinesinkFileState& t, int layers) {
  for (int kind = 1; kind <= kKinds; ++kind) {
    long long total = 0;
    for (int l = 1; l <= layers; ++l) {
      const int n = t.kind_count[kind][l];
      if (n < 0 || n > t.count) return false;
      total += n;
    }
    if (total > t.count) return false;
  }
  return true;
}

}  // namespace

void linesink_restart_io(IoMode mode, int unit, int& error) {
  SectionStream s{mode, unit, error};
  const SectionImage<LinesinkFileState> state(mode, image);
  const SectionImage<NearBoxTables> near(mode, boxes);
  LinesinkFileState& t = *state;
  if (!s.reading()) {
    linesink_file_state_get(t);
    linesink_box_tables_get(*near);
  }
  const int layers = aquifer_layer_count();

  int32_t n = t.count;
  s.i4("count", n);
  if (!section_count_ok_std(s, n, kLinesinkCapacity, "+++NUMBER OF LINE-SINKS READ FROM RESTART FILE IS ", 5, kIoRefused))
    return;
  t.count = n;
  if (s.reading()) {
    // The file holds the lists of the layers in use only.
    for (auto& kind : t.kind_count)
      for (int& c : kind) c = 0;
  }
  for (int kind = 1; kind <= kKinds; ++kind) s.i4s("kind_count", &t.kind_count[kind][1], layers);
  if (s.reading() && s.ok() && !counts_fit(t, layers)) {
    section_inconsistent(s, "LINESINK");
    return;
  }
  for (int kind = 1; kind <= kKinds; ++kind)
    for (int l = 1; l <= layers; ++l) s.i4s("kind_list", &t.kind_list[kind][l][1], t.kind_count[kind][l]);
  for (auto [name, z] : {named("z1", t.z1), named("z2", t.z2), named("zmid", t.zmid)}) s.pts(name, &z[1], n);
  for (auto [name, v] : {named("strength", t.strength), named("length", t.length), named("resistance", t.resistance),
                         named("resistance2", t.resistance2), named("sep_head", t.sep_head), named("head", t.head),
                         named("extra_value", t.extra_value), named("width", t.width)})
    s.r4s(name, &v[1], n);
  for (int k = 1; k <= n; ++k) s.label("label", t.label[k]);
  s.r4("sbfar", t.sbfar);
  s.i4s("layer", &t.layer[1], n);
  near_box_tables_io(s, n, *near, "LINESINK");
  if (!s.reading() || !s.ok()) return;
  if (!linesink_file_state_set(t)) {
    section_inconsistent(s, "LINESINK");
    return;
  }
  // The near lists are checked against the line-sinks just taken (with
  // their own error line).
  if (!linesink_box_tables_set(boxes())) error = kIoRefused;
}

void linesink_marks_io(IoMode mode, int unit, int& error) {
  SectionStream s{mode, unit, error};
  bool nonlinear = linesink_nonlinear();
  s.l4("nonlinear", nonlinear);
  if (s.reading() && s.ok()) linesink_nonlinear_take(nonlinear);
}

void linesink_layout_io(IoMode mode, int unit, int& error, int layer) {
  SectionStream s{mode, unit, error};
  for (int kind = 1; kind <= kKinds; ++kind) {
    for (int i = 1; i <= linesink_count_of(kind, layer); ++i) {
      const int n = linesink_list_of(kind, i, layer);
      layout_record(s, 0, linesink_z1(n));
      layout_record(s, 1, linesink_z2(n));
    }
  }
}
