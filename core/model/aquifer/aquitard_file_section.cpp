// The aquitard section of the solution file: aquitard polygons, data
// points, their lists, fits and pair pools.
#include <algorithm>
#include <string>

#include "aquifer/aquitards.h"
#include "aquifer/zones.h"
#include "framework/section_io.h"

namespace {

constexpr int kSideLists = 4;  // RRES, MRES, MFHE, FHEA

struct Images {
  AtarFileState atar;
  // Filler places go to scratch: the columns of the polygon lists (N
  // places each, read before the sizes that say how many count), the
  // layers of the aquitard polygons and the pair pools (moved up to and
  // including their fill marks).
  int32_t columns[kAtarMaxZones + 1][kAtarMaxPoints];
  int32_t zone_layer[kAtarMaxPoints + 1];
  double pool[4][kAtarPairSlots + 2];
};


// The file keeps the kind totals in the order resistance, leakage,
// multi-resistance, multi-head, head; the store in RRES, MRES, MFHE, LRES,
// FHEA.
constexpr int kTotalSlot[5] = {0, 3, 1, 2, 4};

bool list_counts_fit(const AtarFileState& a, int layers, int boundaries) {
  long long total = 0;
  for (int k = 0; k < kSideLists; ++k)
    for (int l = 1; l <= layers; ++l)
      for (int side = 1; side <= 2; ++side) {
        const int n = a.side_count[k][l][side];
        if (n < 0 || n > a.data_count) return false;
        total += n;
      }
  for (int b = 1; b <= boundaries; ++b) {
    if (a.lres_count[b] < 0 || a.lres_count[b] > a.data_count) return false;
    total += a.lres_count[b];
  }
  return total <= a.data_count;
}

// The pools' fill marks bound the pool transfers: each pool holds 5000
// pairs from place 1, so the mark is at most 5001.
bool pool_io(SectionStream& s, AtarFileState& a, Images& images) {
  s.i4("mres.fill", a.mres.fill);
  s.i4("mfhe.fill", a.mfhe.fill);
  for (int fill : {a.mres.fill, a.mfhe.fill})
    if (s.reading() && s.ok() && (fill < 1 || fill > kAtarPairSlots + 1)) return false;
  double* const stored[4] = {a.mres.value, a.mres.separating_head, a.mfhe.value, a.mfhe.separating_head};
  const int counts[4] = {a.mres.fill, a.mres.fill, a.mfhe.fill, a.mfhe.fill};
  for (int p = 0; p < 4; ++p) {
    double* scratch = images.pool[p];
    if (!s.reading()) {
      std::copy(stored[p] + 1, stored[p] + counts[p], scratch + 1);
      scratch[counts[p]] = 0.0;
    }
    s.r8s("scratch", &scratch[1], counts[p]);
    if (s.reading()) std::copy(scratch + 1, scratch + counts[p], stored[p] + 1);
  }
  return true;
}

}  // namespace

void aquitard_restart_io(IoMode mode, int unit, int& error) {
  SectionStream s{mode, unit, error};
  // The images, on pages of their own for this transfer: both directions
  // start from the tables as they stand.
  const TablePages<Images> images;
  AtarFileState& a = images->atar;
  aquitard_file_state_get(a);
  const int layers = aquifer_layer_count();
  const int boundaries = layers - 1;

  int32_t n = a.data_count, p = a.zone_count;
  s.i4("data_count", n);
  if (!section_count_ok_std(s, n, kAtarMaxPoints, "+++NUMBER OF AQUITARD DATA POINTS READ FROM RESTART FILE IS ", 5,
                            kIoRefused))
    return;
  s.i4("zone_count", p);
  if (!section_count_ok_std(s, p, kAtarMaxZones, "+++NUMBER OF AQUITARD-POLYGONS READ FROM RESTART FILE IS ", 5, kIoRefused))
    return;
  if (s.reading()) {
    a.data_count = n;
    a.zone_count = p;
    for (auto& k : a.side_count)
      for (auto& l : k)
        for (int& c : l) c = 0;
    for (int& c : a.lres_count) c = 0;
  }
  for (int slot : kTotalSlot) s.i4("kind_counts", a.kind_counts[slot]);
  s.r8("tolerance", a.tolerance);
  // Each per-layer count table travels twice; the second copy is kept.
  for (int k = 0; k < kSideLists; ++k)
    for (int copy = 0; copy < 2; ++copy)
      for (int side = 1; side <= 2; ++side) {
        int32_t counts[kModelMaxLayers + 1];
        for (int l = 1; l <= layers; ++l) counts[l] = a.side_count[k][l][side];
        s.i4s("counts", &counts[1], layers);
        if (s.reading())
          for (int l = 1; l <= layers; ++l) a.side_count[k][l][side] = counts[l];
      }
  s.i4s("lres_count", &a.lres_count[1], boundaries);
  if (s.reading() && s.ok() && !list_counts_fit(a, layers, boundaries)) {
    section_inconsistent(s, "AQUITARD");
    return;
  }
  for (int k = 0; k < kSideLists; ++k)
    for (int side = 1; side <= 2; ++side)
      for (int l = 1; l <= layers; ++l) s.i4s("side_list", a.side_list[k][l][side], a.side_count[k][l][side]);
  for (int b = 1; b <= boundaries; ++b) s.i4s("lres_list", a.lres_list[b], a.lres_count[b]);
  s.i4s("zone_polygon", &a.zone_polygon[1], p);
  // The layers of the aquitard polygons take N places; with more polygons
  // than points all P are moved, so that no polygon loses its layer.
  const int places = std::max<int>(n, p);
  int32_t* zone_layer = images->zone_layer;
  if (!s.reading()) {
    std::fill(zone_layer, zone_layer + places + 1, 0);
    std::copy(a.zone_layer + 1, a.zone_layer + p + 1, zone_layer + 1);
  }
  s.i4s("zone_layer", &zone_layer[1], places);
  if (s.reading()) std::copy(zone_layer + 1, zone_layer + p + 1, a.zone_layer + 1);
  for (auto [name, v] : {named("point_zone", a.point_zone), named("point_layer", a.point_layer),
                         named("point_kind", a.point_kind), named("point_side", a.point_side)})
    s.i4s(name, &v[1], n);
  auto& columns = images->columns;
  for (int g = 1; g <= p; ++g) {
    if (!s.reading()) {
      std::fill(columns[g], columns[g] + n, 0);
      std::copy(a.zone_pool + a.zone_first[g], a.zone_pool + a.zone_first[g] + a.zone_npoints[g], columns[g]);
    }
    s.i4s("columns", columns[g], n);
  }
  s.i4s("zone_npoints", &a.zone_npoints[1], p);
  if (s.reading() && s.ok()) {
    // Every polygon's points fill the first places of its column, and all
    // of them together fit the pool of N.
    int pool = 0;
    for (int g = 1; g <= p; ++g) {
      const int size = a.zone_npoints[g];
      if (size < 0 || size > n - pool) {
        section_inconsistent(s, "AQUITARD");
        return;
      }
      a.zone_first[g] = pool;
      std::copy(columns[g], columns[g] + size, a.zone_pool + pool);
      pool += size;
    }
  }
  s.pts("point_pos_sp", &a.point_pos_sp[1], n);
  s.dpts("point_pos", &a.point_pos[1], n);
  // The second value of a point carries the constant of its list in its
  // polygon: the store fits every list of a polygon with a constant of its
  // own, and one constant per polygon could not bring them all back.
  for (auto [name, v] : {named("point_value", a.point_value), named("point_const", a.point_const),
                         named("point_head", a.point_head), named("point_coef", a.point_coef)})
    s.r8s(name, &v[1], n);
  s.r8s("zone_const", &a.zone_const[1], p);
  s.r8s("point_delta", &a.point_delta[1], n);
  if (!pool_io(s, a, *images)) {
    section_inconsistent(s, "AQUITARD");
    return;
  }
  for (auto [name, v] : {named("mres.npairs", a.mres.npairs), named("mfhe.npairs", a.mfhe.npairs),
                         named("mres.first", a.mres.first), named("mfhe.first", a.mfhe.first)})
    s.i4s(name, &v[1], n);
  for (int i = 1; i <= n; ++i) s.i4s("point_label", a.point_label[i], 4);
  if (!s.reading() || !s.ok()) return;
  if (!aquitard_file_state_set(a)) section_inconsistent(s, "AQUITARD");
}
