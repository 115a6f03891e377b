// The polygon section of the solution file: polygons, vertices, keys,
// side lists and the bounding polygon of the front end.
#include <algorithm>
#include <string>

#include "aquifer/aquitards.h"
#include "aquifer/mheads.h"
#include "aquifer/polygons.h"
#include "aquifer/zones.h"
#include "bridge/gui.h"
#include "command/fortran_format.h"
#include "command/str_utils.h"
#include "framework/section_io.h"

namespace {

std::string aborted(int capacity, int width) {
  return "AND EXCEEDS THE MAXIMUM ALLOWABLE NUMBER (" + fmt_i(capacity, width) + "); I/O ABORTED+++";
}

// Items 4 to 17 after the counts were read and checked.
bool store_io(SectionStream& s, BnFileState& b) {
  const int g = b.count, t = b.point_count;
  for (int p = 1; p <= g; ++p) {
    s.i4s("vertex_index", b.vertex_index[p], b.vertex_counts[p]);
    if (!s.reading() || !s.ok()) continue;
    for (int i = 0; i < b.vertex_counts[p]; ++i)
      if (b.vertex_index[p][i] < 1 || b.vertex_index[p][i] > t) return false;
  }
  s.r4("tolerance_sp", b.tolerance_sp);
  s.r8("tolerance", b.tolerance);
  s.dpts("points", &b.points[1], t);
  s.r8s("side_lengths", &b.side_lengths[1], t);
  s.r8s("vertex_angles", &b.vertex_angles[1], t);
  s.r8s("perimeters", &b.perimeters[1], g);
  s.r8s("areas", &b.areas[1], g);
  for (int i = 1; i <= t; ++i) s.label("labels", b.labels[i]);
  bool draw = poly_draw_switch();
  s.l4("draw", draw);
  if (s.reading() && s.ok()) poly_draw_switch_set(draw);
  int32_t capacity = kBnKeyCapacity, c = b.key_length;
  s.i4("capacity", capacity);
  s.i4("key_length", c);
  if (s.reading() && s.ok() && (c < 0 || c > kBnKeyCapacity)) return false;
  b.key_length = c;
  // C rounded up to whole words; the characters past C are blanks.
  for (int k = 0; k < (c + 3) / 4; ++k) {
    char four[4] = {' ', ' ', ' ', ' '};
    for (int j = 0; j < 4 && 4 * k + j < c; ++j) four[j] = b.key_text[4 * k + j];
    int32_t word = str_pack4(four);
    s.i4("key_text", word);
    if (!s.reading()) continue;
    str_unpack4(four, word);
    for (int j = 0; j < 4 && 4 * k + j < c; ++j) b.key_text[4 * k + j] = four[j];
  }
  for (int p = 1; p <= g; ++p)
    for (int k = 0; k < 4; ++k) s.r8("extents", b.extents[p][k]);
  int32_t groups = b.groups, sides = 0;
  for (int k = 1; k <= b.groups; ++k) sides += b.side_counts[k];
  s.i4("groups", groups);
  s.i4("sides", sides);
  if (s.reading() && s.ok() &&
      (groups < 0 || groups > kBnSideListGroups || sides < 0 || sides > kBnSideListCapacity))
    return false;
  b.groups = groups;
  s.i4s("side_counts", &b.side_counts[1], groups);
  // The group sizes bound the group lists: together at most the B sides.
  long long total = 0;
  for (int k = 1; k <= groups; ++k) {
    if (s.reading() && (b.side_counts[k] < 0 || b.side_counts[k] > sides)) return false;
    total += b.side_counts[k];
  }
  if (s.reading() && total > sides) return false;
  s.dpts("side_starts", &b.side_starts[1], sides);
  s.dpts("side_ends", &b.side_ends[1], sides);
  for (int k = 1; k <= groups; ++k) {
    s.i4s("side_table", &b.side_table[k][1], b.side_counts[k]);
    if (!s.reading() || !s.ok()) continue;
    for (int i = 1; i <= b.side_counts[k]; ++i)
      if (b.side_table[k][i] < 1 || b.side_table[k][i] > sides) return false;
  }
  return true;
}

// Item 18: the bounding polygon, taken from the front end on writing and
// handed to it as the section's last step on reading.
bool bounding_io(SectionStream& s) {
  static double xy[2 * kBoundingMaxPoints];
  int32_t key[kBoundingMaxKey] = {};
  int count = 0, key_length = 0, flag = 0;
  if (!s.reading()) gui_get_bounding_polygon(xy, count, key, key_length, flag);
  bool present = count > 0;
  int32_t n = count, m = key_length;
  s.l4("present", present);
  s.i4("bounding_count", n);
  if (s.reading() && s.ok() && (n < 0 || n > kBoundingMaxPoints)) return false;
  for (int i = 0; i < n; ++i) {
    PointDp z(xy[2 * i], xy[2 * i + 1]);
    s.dpt("bounding_point", z);
    xy[2 * i] = z.real();
    xy[2 * i + 1] = z.imag();
  }
  s.i4("bounding_key_length", m);
  if (s.reading() && s.ok() && (m < 0 || m > kBoundingMaxKey)) return false;
  s.i4s("key", key, m);
  if (s.reading() && s.ok()) gui_set_bounding_polygon(xy, present ? n : 0, key, m, 0);
  return true;
}

// The aquifer and aquitard sections come first and name polygons by
// number: every number must be a polygon of the store just read.
bool polygon_numbers_fit(int g) {
  auto fits = [g](int p) { return p >= 0 && p <= g; };
  for (int z = 1; z <= zone_count(); ++z)
    if (!fits(zone_polygon(z))) return false;
  for (int z = 1; z <= aquitard_zone_count(); ++z)
    if (!fits(aquitard_zone_polygon(z))) return false;
  for (int k = 1; k <= mhead_group_count(); ++k)
    if (!fits(mhead_group_polygon(k))) return false;
  return true;
}

}  // namespace

void poly_restart_io(IoMode mode, int unit, int& error) {
  SectionStream s{mode, unit, error};
  // The image on pages of its own for this transfer: both directions start
  // from the store's tables in use.
  const TablePages<BnFileState> image;
  BnFileState& b = *image;
  bn_file_state_get(b);
  int32_t g = b.count;
  s.i4("count", g);
  if (!section_count_ok(s, g, kBnMaxPolygons, "+++NUMBER OF POLYGONS READ FROM RESTART FILE IS " + fmt_i(g, 5),
                        aborted(kBnMaxPolygons, 5), kIoRefused))
    return;
  b.count = g;
  s.i4s("vertex_counts", &b.vertex_counts[1], g);
  if (s.reading() && s.ok()) {
    for (int p = 1; p <= g; ++p) {
      const int v = b.vertex_counts[p];
      if (v < 0) {
        section_inconsistent(s, "POLYGON");
        return;
      }
      if (!section_count_ok(s, v, kBnMaxVertices,
                            "+++NUMBER OF SIDES OF POLYGON NR " + fmt_i(p, 5) + " READ FROM RESTART FILE IS " + fmt_i(v, 5),
                            aborted(kBnMaxVertices, 5), kIoRefused))
        return;
    }
  }
  int32_t t = b.point_count;
  s.i4("point_count", t);
  if (!section_count_ok(s, t, kBnMaxPoints,
                        "+++TOTAL NUMBER OF NODES IN MODULE POLYGON READ FROM RESTART FILE IS " + fmt_i(t, 6),
                        aborted(kBnMaxPoints, 6), kIoRefused))
    return;
  b.point_count = t;
  if (!store_io(s, b) || !bounding_io(s)) {
    if (s.ok()) section_inconsistent(s, "POLYGON");
    return;
  }
  if (!s.reading() || !s.ok()) return;
  if (!bn_file_state_set(b) || !polygon_numbers_fit(g)) section_inconsistent(s, "POLYGON");
}
