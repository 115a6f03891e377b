// The area-element section of the solution file: the whole state of the
// family, solution and superblock lists included.  One routine writes
// (kIoWrite) and reads (kIoRead) with the same transfers in the same order.
//
// Reading goes into an image of the tables; every count is checked against
// its table the moment it is read, before it bounds a transfer, and the
// image replaces the tables only once it is complete and holds together
// (arel_file_state_set).  A refused file leaves the tables as they were.
#include <algorithm>
#include <string>

#include "aquifer/zones.h"
#include "arel/arel.h"
#include "arel/arel_tables.h"
#include "framework/section_io.h"
#include "solve/superblock.h"

namespace {

ArelFileState& image() {
  static ArelFileState* state = new ArelFileState();
  return *state;
}

constexpr const char* kModule = "AREL";

// A count read from the file: 0..capacity, else the inconsistency line.  A
// read that failed stops the section as well: a list cut short by the
// failure holds counts that were read but never checked.
bool count_fits(SectionStream& s, int count, int capacity) {
  if (!s.reading()) return true;
  if (!s.ok()) return false;
  if (count >= 0 && count <= capacity) return true;
  section_inconsistent(s, kModule);
  return false;
}

// The near records of box b (the infinity box's list for the last box),
// moved field by field: signed elements, part counts, the two flags.
void box_records_io(SectionStream& s, ArelNearRecord* records, int count) {
  int32_t ints[kArelCapacity + 1];
  bool flags[kArelCapacity + 1];
  for (int k = 0; k < count; ++k) ints[k] = records[k].signed_element;
  s.i4s("signed_element", ints, count);
  if (s.reading())
    for (int k = 0; k < count; ++k) records[k].signed_element = ints[k];
  for (int k = 0; k < count; ++k) ints[k] = records[k].part_count;
  s.i4s("part_count", ints, count);
  if (s.reading())
    for (int k = 0; k < count; ++k) records[k].part_count = ints[k];
  for (int k = 0; k < count; ++k) flags[k] = records[k].overlap;
  s.l4s("overlap", flags, count);
  if (s.reading())
    for (int k = 0; k < count; ++k) records[k].overlap = flags[k];
  for (int k = 0; k < count; ++k) flags[k] = records[k].box_inside;
  s.l4s("box_inside", flags, count);
  if (s.reading())
    for (int k = 0; k < count; ++k) records[k].box_inside = flags[k];
}

// The part counts bound the part transfers.
bool part_counts_fit(SectionStream& s, const ArelNearRecord* records, int count) {
  for (int k = 0; k < count; ++k)
    if (!count_fits(s, records[k].part_count, kArelParts)) return false;
  return true;
}

void parts_io(SectionStream& s, ArelNearRecord* records, int count) {
  for (int k = 0; k < count; ++k)
    for (int m = 0; m < records[k].part_count; ++m) s.i4("parts", records[k].parts[m]);
}

// Items 30 to 37: the superblock near lists of every box.
bool boxes_io(SectionStream& s, ArelFileState& t, int layers) {
  ArelBoxTables& bt = t.boxes;
  const int boxes = std::min(sblock_box_count_all(), kArelBoxes);
  auto capacity = [&](int b) { return b == boxes ? kArelCapacity : kArelBoxNear; };
  for (int b = 1; b <= kArelBoxes; ++b) {
    // Reading starts from empty lists; a writer drops lists that were built
    // for another grid and no longer fit their box.
    if (!s.reading() && b <= boxes && bt.count[b][0] <= capacity(b)) continue;
    std::fill(std::begin(bt.count[b]), std::end(bt.count[b]), 0);
  }
  auto records = [&](int b) { return b == boxes ? &bt.infinity[1] : &bt.near[b][1]; };
  int32_t all[kArelBoxes + 1];
  for (int b = 1; b <= boxes; ++b) all[b] = bt.count[b][0];
  s.i4s("all", &all[1], boxes);
  for (int b = 1; b <= boxes; ++b) {
    if (!count_fits(s, all[b], capacity(b))) return false;
    bt.count[b][0] = all[b];
  }
  for (int b = 1; b <= boxes; ++b) {
    box_records_io(s, records(b), bt.count[b][0]);
    if (!part_counts_fit(s, records(b), bt.count[b][0])) return false;
  }
  s.l4s("box_listed", &t.box_listed[1], t.count);
  for (int b = 1; b <= boxes; ++b) parts_io(s, records(b), bt.count[b][0]);
  for (int l = 1; l <= layers; ++l) {
    int32_t column[kArelBoxes + 1];
    for (int b = 1; b <= boxes; ++b) column[b] = bt.count[b][l];
    s.i4s("column", &column[1], boxes);
    if (s.reading())
      for (int b = 1; b <= boxes; ++b) bt.count[b][l] = column[b];
  }
  // The infinity box's list once more, with its part counts and parts.
  const int n_inf = bt.count[boxes][0];
  int32_t ints[kArelCapacity + 1];
  for (int k = 1; k <= n_inf; ++k) ints[k] = bt.infinity[k].signed_element;
  s.i4s("infinity.signed_element", &ints[1], n_inf);
  if (s.reading())
    for (int k = 1; k <= n_inf; ++k) bt.infinity[k].signed_element = ints[k];
  for (int k = 1; k <= n_inf; ++k) ints[k] = bt.infinity[k].part_count;
  s.i4s("infinity.part_count", &ints[1], n_inf);
  if (s.reading())
    for (int k = 1; k <= n_inf; ++k) bt.infinity[k].part_count = ints[k];
  if (!part_counts_fit(s, &bt.infinity[1], n_inf)) return false;
  parts_io(s, &bt.infinity[1], n_inf);
  return true;
}

}  // namespace

void arel_restart_io(IoMode mode, int unit, int& error) {
  SectionStream s{mode, unit, error};
  const SectionImage<ArelFileState> moved(mode, image);
  ArelFileState& t = *moved;
  if (!s.reading()) arel_file_state_get(t);
  const int layers = std::min(aquifer_layer_count(), kArelLayers);
  const int boundaries = layers - 1;

  int32_t n = t.count;
  s.i4("count", n);
  if (!section_count_ok_std(s, n, kArelCapacity, "+++NUMBER OF AREA-ELEMENTS READ FROM RESTART FILE IS ", 4, kIoRefused)) return;
  t.count = n;
  if (s.reading()) {
    // The file holds the lists of the layers in use only.
    for (auto& kind : t.len)
      for (auto& layer : kind)
        for (int32_t& c : layer) c = 0;
    for (int32_t& c : t.leaky_len) c = 0;
  }
  for (int l = 1; l <= layers; ++l)
    for (int side = 1; side <= 2; ++side)
      for (int kind = kArelGiven; kind <= kArelMultiResistance; ++kind) {
        s.i4("len", t.len[kind][l][side]);
        if (!count_fits(s, t.len[kind][l][side], n)) return;
      }
  s.i4s("leaky_len", &t.leaky_len[1], boundaries);
  for (int b = 1; b <= boundaries; ++b)
    if (!count_fits(s, t.leaky_len[b], n)) return;
  for (int kind = kArelGiven; kind <= kArelMultiResistance; ++kind)
    for (int side = 1; side <= 2; ++side)
      for (int l = 1; l <= layers; ++l) s.i4s("list", &t.list[kind][l][side][1], t.len[kind][l][side]);
  for (int b = 1; b <= boundaries; ++b) s.i4s("leaky_list", &t.leaky_list[b][1], t.leaky_len[b]);
  for (auto& corner : t.corner) s.pts("corner", &corner[1], n);
  s.r4("tolerance", t.tolerance);
  s.r4("far_factor", t.far_factor);
  // The far factor and the first strength again; the later items hold
  // both, so a reader keeps what it read here nowhere.  Without elements
  // the strength is 0: what the tables hold past the count is what an
  // earlier model or file left, which no reader takes.
  float repeated[2] = {t.far_factor, n >= 1 ? t.strength[1] : 0.0f};
  s.r4s("repeated", repeated, 2);
  for (auto [name, v] :
       {named("strength", t.strength), named("resistance", t.resistance), named("resistance2", t.resistance2),
        named("sep_head", t.sep_head), named("head1", t.head1), named("head2", t.head2),
        named("ctrl_head0", t.ctrl_head[0]), named("ctrl_head1", t.ctrl_head[1]), named("thickness", t.thickness),
        named("porosity", t.porosity)})
    s.r4s(name, &v[1], n);
  s.l4("use_solved_head", t.use_solved_head);
  for (int k = 1; k <= n; ++k) s.label("label", t.label[k]);
  s.l4("leaky_up", t.leaky_up);
  s.l4("top", t.top);
  for (bool& on : t.draw_switch) s.l4("draw_switch", on);
  int32_t terms = kArelFarTerms;
  s.i4("terms", terms);
  if (!count_fits(s, terms, kArelSideSeriesRoom)) return;
  for (int k = 1; k <= n; ++k) {
    for (int j = 0; j < 4; ++j) {
      s.pts("side_coef", t.side_coef[k][j], kArelSideCoefs);
      s.pts("side_series", t.side_series[k][j], terms);
      s.r4("side_length", t.side_length[k][j]);
    }
  }
  s.i4s("layer", &t.layer[1], n);
  s.r4("sbfar", t.sbfar);
  s.l4s("convex", &t.convex[1], n);
  if (!boxes_io(s, t, layers)) return;
  s.i4s("kind", &t.kind[1], n);
  s.i4s("boundary", &t.boundary[1], n);
  s.i4s("box_sign", &t.box_sign[1], n);
  s.r4s("r_inner", &t.r_inner[1], n);
  s.r4s("r_outer", &t.r_outer[1], n);
  if (!s.reading() || !s.ok()) return;
  // Side series beyond the file's terms are zero.
  for (int k = 1; k <= n; ++k)
    for (auto& series : t.side_series[k]) std::fill(series + terms, series + kArelSideSeriesRoom, PointSp());
  if (!arel_file_state_set(t)) section_inconsistent(s, kModule);
}
