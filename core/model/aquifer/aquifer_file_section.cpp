// The aquifer section of the solution file: layers, zones, property
// entries and measured heads.
#include <algorithm>
#include <string>

#include "aquifer/aquifer.h"
#include "aquifer/mheads.h"
#include "aquifer/zones.h"
#include "command/fortran_format.h"
#include "framework/section_io.h"

namespace {

constexpr int kKinds = 4;
constexpr int kReserved = 20;

struct Images {
  AquiferFileState aquifer;
  MheadFileState mhead;
  // Scratch for the blocks whose places beyond the counts are filler: the
  // zone entry lists (NE places each), the polygons of the groups and the
  // columns of the group lists.
  int32_t column[kAquiferMaxEntries + 1];
  int32_t group_polygon[kMheadMaxPoints + 1];
};


// Twenty words of the section's own that nothing else reads; a file read
// brings its words along, and the next file written carries them.
int32_t g_reserved[kReserved] = {};

bool too_many(SectionStream& s, long long value, long long max, const char* what) {
  return !section_count_ok(s, value, max, std::string("+++THE NUMBER OF ") + what + " READ INTO THE AQUIFER MODULE ",
                           "EQUALS " + fmt_i(value, 6) + " AND EXCEEDS THE MAXIMUM OF " + fmt_i(max, 6), kIoRefusedCount);
}

// Items 3 to 8: entries, layers and zones.
bool zones_io(SectionStream& s, AquiferFileState& a, Images& images) {
  const int nl = a.layers, ne = a.entry_count, nz = a.zone_count;
  for (int kind = 1; kind <= kKinds; ++kind) s.i4("kind_counts", a.kind_counts[kind]);
  s.r8("zone_tolerance", a.zone_tolerance);
  s.i4("zone_max_level", a.zone_max_level);
  for (int l = 1; l <= nl; ++l) {
    for (int kind = 1; kind <= kKinds; ++kind) s.i4("count_by_layer", a.count_by_layer[kind][l]);
    // The layer's list counts bound nothing here (NE places are moved
    // whatever they are), but the store loops over them: checked now.
    for (int kind = 1; kind <= kKinds; ++kind)
      if (s.reading() && s.ok() && (a.count_by_layer[kind][l] < 0 || a.count_by_layer[kind][l] > ne)) return false;
    for (int kind = 1; kind <= kKinds; ++kind) s.r8("global", a.global[kind][l]);
    if (l < nl) s.r8("boundary_thickness", a.boundary_thickness[l]);
    for (int e = 0; e < ne; ++e)
      for (int kind = 1; kind <= kKinds; ++kind) {
        int32_t& place = a.list_by_layer[kind][l][e];
        if (!s.reading() && e >= a.count_by_layer[kind][l]) place = 0;
        s.i4("place", place);
      }
  }
  int pool = 0;
  int32_t* column = images.column;
  for (int z = 1; z <= nz; ++z) {
    s.i4("zone_polygon", a.zone_polygon[z]);
    s.i4("zone_layer", a.zone_layer[z]);
    const int first = a.zone_entry_first[z];
    if (!s.reading())
      for (int i = 0; i < ne; ++i) column[i] = i < a.zone_entry_count[z] ? a.entry_pool[first + i] : 0;
    for (int i = 0; i < ne; ++i) s.i4("column", column[i]);
    s.i4("zone_entry_count", a.zone_entry_count[z]);
    s.i4("zone_parent", a.zone_parent[z]);
    s.i4("zone_level", a.zone_level[z]);
    s.r8("zone_constant", a.zone_constant[z]);
    for (int kind = 1; kind <= kKinds; ++kind) s.r8("zone_value", a.zone_value[z][kind]);
    s.dpt("zone_point", a.zone_point[z]);
    if (!s.reading() || !s.ok()) continue;
    // A zone's entries fill the first places of its NE, and all zones'
    // entries together fit the pool of NE.
    const int n = a.zone_entry_count[z];
    if (n < 0 || n > ne - pool) return false;
    a.zone_entry_first[z] = pool;
    std::copy(column, column + n, a.entry_pool + pool);
    pool += n;
  }
  for (int e = 1; e <= ne; ++e) {
    s.i4("entry_zone", a.entry_zone[e]);
    s.i4("entry_layer", a.entry_layer[e]);
    s.i4("entry_kind", a.entry_kind[e]);
    s.r8("entry_value", a.entry_value[e]);
    s.dpt("entry_point", a.entry_point[e]);
    s.label("entry_label", a.entry_label[e]);
  }
  return true;
}

// Items 9 to 17: the measured heads.
bool mheads_io(SectionStream& s, MheadFileState& m, int nl, Images& images) {
  int32_t nm = m.count, nk = m.group_count;
  s.i4("nm", nm);
  s.i4("nk", nk);
  if (too_many(s, nm, kMheadMaxPoints, "MEASURED HEADS") || too_many(s, nk, kMheadMaxGroups, "MEASURED-HEAD GROUPS"))
    return true;
  m.count = nm;
  m.group_count = nk;
  for (int l = 1; l <= nl; ++l) {
    s.i4("count_by_layer", m.count_by_layer[l]);
    if (s.reading() && s.ok() && (m.count_by_layer[l] < 0 || m.count_by_layer[l] > nm)) return false;
    s.i4s("list_by_layer", m.list_by_layer[l], m.count_by_layer[l]);
  }
  s.i4s("point_group", &m.point_group[1], nm);
  // The polygons of the groups take NM places; with more groups than
  // points the file carries all NK, so that no group loses its polygon.
  const int places = std::max<int>(nm, nk);
  int32_t* polygons = images.group_polygon;
  if (!s.reading()) {
    std::fill(polygons, polygons + places + 1, 0);
    std::copy(m.group_polygon + 1, m.group_polygon + nk + 1, polygons + 1);
  }
  s.i4s("polygons", &polygons[1], places);
  if (s.reading()) std::copy(polygons + 1, polygons + nk + 1, m.group_polygon + 1);
  s.i4s("group_layer", &m.group_layer[1], nk);
  for (auto [name, v] : {named("head", m.head), named("delta", m.delta), named("coefficient", m.coefficient)})
    s.r8s(name, &v[1], nm);
  s.dpts("point", &m.point[1], nm);
  for (int i = 1; i <= nm; ++i) s.label("label", m.label[i]);
  s.r8s("group_constant", &m.group_constant[1], nk);
  s.i4s("group_points", &m.group_points[1], nk);
  // The group lists follow from the points' groups; a reader passes them
  // over.
  int32_t* column = images.column;
  for (int g = 1; g <= nk; ++g) {
    if (!s.reading()) {
      int n = 0;
      std::fill(column, column + nm, 0);
      for (int i = 1; i <= nm; ++i)
        if (m.point_group[i] == g) column[n++] = i;
    }
    s.i4s("column", column, nm);
  }
  return true;
}

}  // namespace

void aquifer_restart_io(IoMode mode, int unit, int& error) {
  SectionStream s{mode, unit, error};
  // The images, on pages of their own for this transfer.
  const TablePages<Images> images;
  AquiferFileState& a = images->aquifer;
  MheadFileState& m = images->mhead;
  // Reading starts from the model as it is: what the file does not hold
  // (the defaults of layers beyond those in use) stays.
  aquifer_file_state_get(a);
  mhead_file_state_get(m);
  int32_t nl = a.layers;
  s.i4("nl", nl);
  if (!section_count_ok(s, nl, kAquiferMaxLayers,
                        "+++the number of layers read equals " + fmt_i(nl, 4) + " which is more than the maximum.",
                        "the maximum is " + fmt_i(kAquiferMaxLayers, 4) + " +++", kIoRefusedCount))
    return;
  int32_t nz = a.zone_count, ne = a.entry_count, sides = a.zone_side_total;
  s.i4("nz", nz);
  s.i4("ne", ne);
  s.i4("sides", sides);
  if (too_many(s, nz, kAquiferMaxZones, "CONTOURS") || too_many(s, ne, kAquiferMaxEntries, "DATA POINTS") ||
      too_many(s, sides, kAquiferMaxSides, "SIDES"))
    return;
  if (s.reading()) {
    if (nl < 1) {
      section_inconsistent(s, "AQUIFER");
      return;
    }
    a.layers = nl;
    a.zone_count = nz;
    a.entry_count = ne;
    a.zone_side_total = sides;
    for (auto& kind : a.count_by_layer)
      for (int& c : kind) c = 0;
    for (int& c : m.count_by_layer) c = 0;
  }
  if (!zones_io(s, a, *images) || !mheads_io(s, m, nl, *images)) {
    if (s.ok()) section_inconsistent(s, "AQUIFER");
    return;
  }
  if (!s.ok()) return;
  s.l4("solve_on", m.solve_on);
  s.i4s("g_reserved", g_reserved, kReserved);
  if (!s.reading() || !s.ok()) return;
  // The layers beyond those in use keep their defaults from before.
  if (!aquifer_file_state_set(a) || !mhead_file_state_set(m)) section_inconsistent(s, "AQUIFER");
}
