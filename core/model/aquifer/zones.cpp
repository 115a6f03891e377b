// The aquifer property store: layer defaults, property entries, zones,
// their hierarchy and every look-up of the aquifer properties.
#include "aquifer/zones.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "aquifer/aquifer.h"
#include "aquifer/mheads.h"
#include "aquifer/polygons.h"
#include "aquifer/zone_cuts.h"
#include "bridge/gui.h"
#include "command/fortran_format.h"
#include "command/messages.h"
#include "command/parallel.h"
#include "command/table_check.h"
#include "command/table_pages.h"
#include "framework/family.h"
#include "framework/field.h"
#include "framework/model_changes.h"
#include "framework/wall_zones.h"
#include "numeric/numeric.h"

namespace {

constexpr int kL = kAquiferMaxLayers;
constexpr double kDefaultConductivity = 1.0;
constexpr double kDefaultThickness = 10.0;
constexpr double kDefaultPorosity = 0.3;
// A saturated thickness below this counts as dry; 1.0e-25 * 1.0e15 formed
// in single precision, as the tracer has always compared it.
constexpr float kDryThickness = 1.0e-25f * 1.0e15f;

// The store is the file's image of the tables plus the module's working
// state, so that the solution file moves it as one piece.
// The store is the file's image of the tables plus the module's working
// state, so that the solution file moves it as one piece.
struct AquiferStore : AquiferFileState {
  int current_polygon = 0;
  int selection_count = 0;
  int points_layer = -1;
  int points_changed_count = 0;
  ZoneDoubletMark doublet_mark;

  AquiferStore() {
    set_layer_defaults(true);
    std::memset(entry_label, ' ', sizeof entry_label);
    // At load all bases are 0: the core's initialisation stacks them.
    for (int l = 1; l <= kL; ++l) global[kBase][l] = 0.0;
  }

  void set_layer_defaults(bool bases) {
    for (int l = 1; l <= kL; ++l) {
      global[kConductivity][l] = kDefaultConductivity;
      global[kThickness][l] = kDefaultThickness;
      global[kPorosity][l] = kDefaultPorosity;
      if (bases) global[kBase][l] = -11.0 * (l - 1);
    }
    for (int b = 1; b < kL; ++b) boundary_thickness[b] = 1.0;
  }
};

AquiferStore& aq() {
  static AquiferStore* store = new AquiferStore();
  return *store;
}

// The caches of the look-ups: one point-in-polygon answer shared by all of
// them, and the last arguments and result of three routines called at
// every step of a pathline.  They are keyed by a point, so each thread has
// its own; zone_caches_clear empties every thread's by raising the
// generation, and a thread's caches of an older generation are stale.
struct LookupCaches {
  uint64_t generation = 0;
  bool pip_valid = false;
  long pip_serial = 0;
  PointDp pip_point;
  int pip_zone = 0;
  bool pip_answer = false;

  bool sat_valid = false;
  int sat_layer = 0;
  PointSp sat_point;
  float sat_result = 0.0f;

  bool table_valid = false;
  int table_layer = 0;
  PointSp table_point;
  float table_result = 0.0f;

  bool elev_valid = false;
  float elev_x = 0.0f, elev_y = 0.0f, elev_z = 0.0f;
  int elev_result = 0;
};

std::atomic<uint64_t> g_cache_generation{1};

LookupCaches& caches() {
  static thread_local LookupCaches t;
  const uint64_t generation = g_cache_generation.load(std::memory_order_relaxed);
  if (t.generation != generation) {
    t = LookupCaches{};
    t.generation = generation;
  }
  return t;
}

int clamp_layer_index(int layer) { return std::clamp(layer, 1, kL); }
bool valid_zone(int z) { return z >= 1 && z <= aq().zone_count; }
bool positive_kind(int kind) { return kind == kConductivity || kind == kThickness; }

void store_changed() { zone_caches_clear(); }

// The smallest zone of `layer` containing p (the first of equal areas); 0
// when none.
int smallest_zone(int layer, PointDp p) {
  const AquiferStore& s = aq();
  int best = 0;
  double best_area = 0.0;
  for (int z = 1; z <= s.zone_count; ++z) {
    if (s.zone_layer[z] != layer || !zone_contains_point(p, z)) continue;
    const double area = bn_area(s.zone_polygon[z]);
    if (best == 0 || area < best_area) {
      best = z;
      best_area = area;
    }
  }
  return best;
}

struct Props {
  double k, h, b, n;
};

Props zone_rule(int layer, PointDp p) {
  const AquiferStore& s = aq();
  layer = clamp_layer_index(layer);
  const int z = smallest_zone(layer, p);
  if (z == 0)
    return {s.global[kConductivity][layer], s.global[kThickness][layer], s.global[kBase][layer],
            s.global[kPorosity][layer]};
  return {s.zone_value[z][kConductivity], s.zone_value[z][kThickness], s.zone_value[z][kBase],
          s.zone_value[z][kPorosity]};
}

double entry_rule(int kind, int layer, PointDp p) {
  const AquiferStore& s = aq();
  layer = clamp_layer_index(layer);
  int best = 0;
  double best_area = 0.0;
  for (int n = 0; n < s.count_by_layer[kind][layer]; ++n) {
    const int e = s.list_by_layer[kind][layer][n];
    const int z = s.entry_zone[e];
    if (!valid_zone(z) || !zone_contains_point(p, z)) continue;
    const double area = bn_area(s.zone_polygon[z]);
    if (best == 0 || area < best_area) {
      best = e;
      best_area = area;
    }
  }
  return best ? s.entry_value[best] : s.global[kind][layer];
}

PointDp widen(PointSp z) { return {z.real(), z.imag()}; }

double head_conversion_failure(double k, double base) {
  gui_fatal_error(k == 0.0 ? "hydraulic conductivity is zero" : "thickness is zero");
  return base;
}

// min(head - b, H) from the current solution by the single-precision head
// formula (no density, no zero check); 0.01 where dry.  The base goes to
// `base` when asked for.
float saturated_thickness(int layer, PointSp z, float* base) {
  // On a zone side the potential and the properties are taken a little off
  // it, on one side (field_off_side_point).
  const PointDp off = field_off_side_point(layer, widen(z));
  const bool moved = off != widen(z);
  const Props v = zone_rule(layer, off);
  const float k = static_cast<float>(v.k), h = static_cast<float>(v.h), b = static_cast<float>(v.b);
  const float potential = moved ? static_cast<float>(field_omega_dp_fn(layer, off)) : field_omega_sp_fn(layer, z);
  float result = std::min(zone_head_of_potential_r4(potential, k, b, h) - b, h);
  if (result < kDryThickness) result = 0.01f;
  if (base) *base = b;
  return result;
}

void write_error(const std::string& text) { msg_text(kMsgError, text); }

void write_error2(const std::string& first, const std::string& second) {
  msg_put(1, first);
  msg_put(2, second);
  msg_write(kMsgError, 2);
}

// The sides of the zones' polygons, a polygon counted once for each zone
// that it bounds: what the zone tables hold, and what a solution file
// carries and its reader checks.
int sides_in_zones(const AquiferStore& s) {
  int total = 0;
  for (int z = 1; z <= s.zone_count; ++z) total += bn_vertex_count(s.zone_polygon[z]);
  return total;
}

}  // namespace

bool aquifer_value_acceptable(int kind, double value) {
  if (!positive_kind(kind)) return true;
  if (!(value > 0.0)) {
    write_error("+++CONDUCTIVITY AND THICKNESS MUST BE GREATER THAN ZERO; THE ENTRY IS VOID+++");
    return false;
  }
  const bool k = kind == kConductivity;
  const double low = k ? kAquiferMinConductivity : kAquiferMinThickness;
  const double high = k ? kAquiferMaxConductivity : kAquiferMaxThickness;
  if (value >= low && value <= high) return true;
  write_error(std::string(k ? "+++CONDUCTIVITY" : "+++THICKNESS") + " MUST LIE BETWEEN" + fmt_e(low, 8, 1, 1) + " AND" +
              fmt_e(high, 8, 1, 1) + "; THE ENTRY IS VOID+++");
  return false;
}

namespace {

void clear_entries_and_zones(AquiferStore& s) {
  s.entry_count = 0;
  std::fill(std::begin(s.kind_counts), std::end(s.kind_counts), 0);
  for (auto& row : s.count_by_layer) std::fill(std::begin(row), std::end(row), 0);
  std::fill(std::begin(s.entry_zone), std::end(s.entry_zone), 1);
  std::memset(s.entry_label, ' ', sizeof s.entry_label);
  s.zone_count = 0;
  std::fill(std::begin(s.zone_entry_count), std::end(s.zone_entry_count), 0);
  std::fill(std::begin(s.zone_constant), std::end(s.zone_constant), 0.0);
  s.zone_max_level = 1;
  s.zone_side_total = 0;
  s.points_layer = -1;
  s.points_changed_count = 0;
}

}  // namespace

// ---------------------------------------------------------------------------
// Layers
// ---------------------------------------------------------------------------

int aquifer_layer_count() { return aq().layers; }
int aquifer_boundary_count() { return aq().layers - 1; }
int aquifer_max_layers() { return kL; }

int aquifer_check_layer(int n) {
  if (n < 1) {
    write_error("+++layer number must be greater than 1; it is set to 1 now+++");
    n = 1;
  } else if (n > kL) {
    write_error2("+++layer number must be less than  " + fmt_i(kL + 1, 3), "   it is set to " + fmt_i(kL, 3) + " now+++");
    n = kL;
  }
  if (n > aq().layers && !par_write_refused(__func__)) {
    aq().layers = n;
    store_changed();
  }
  return n;
}

int aquifer_check_boundary(int n) {
  if (n < 1) {
    write_error("+++seperating boundary number must be greater than 1; it is set to 1 now+++");
    return 1;
  }
  if (n > kL - 1) {
    write_error("+++seperating boundary number must be less than " + fmt_i(kL, 3) + "  ;it is set to " +
                fmt_i(kL - 1, 3) + " now+++");
    return kL - 1;
  }
  if (n + 1 > aq().layers && !par_write_refused(__func__)) {
    aq().layers = n + 1;
    store_changed();
  }
  return n;
}

int aquifer_clamp_layer(int n) {
  if (n < 1) {
    write_error("+++layer number must be greater than 1; it is set to 1now+++");
    return 1;
  }
  if (n > kL) {
    write_error("+++layer number must be less than " + fmt_i(kL + 1, 3) + "; it is set to " + fmt_i(kL, 3) + " now+++");
    return kL;
  }
  return n;
}

int aquifer_layer_of_elevation(float x, float y, float z) {
  LookupCaches& c = caches();
  if (c.elev_valid && x == c.elev_x && y == c.elev_y && z == c.elev_z) return c.elev_result;
  int result = 0;
  const PointDp p(x, y);
  for (int layer = 1; layer <= aq().layers; ++layer) {
    const Props v = zone_rule(layer, p);
    const float base = static_cast<float>(v.b), top = static_cast<float>(v.b) + static_cast<float>(v.h);
    if (z < base) continue;
    result = z <= top ? layer : 1 - layer;
    break;
  }
  c.elev_valid = true;
  c.elev_x = x;
  c.elev_y = y;
  c.elev_z = z;
  c.elev_result = result;
  return result;
}

float aquifer_layer_thickness(int layer) { return static_cast<float>(aquifer_layer_default(kThickness, layer)); }
float aquifer_layer_base(int layer) { return static_cast<float>(aquifer_layer_default(kBase, layer)); }

void aquifer_stack_bases() {
  if (par_write_refused(__func__)) return;
  AquiferStore& s = aq();
  for (int l = 2; l <= kL; ++l)
    s.global[kBase][l] = s.global[kBase][l - 1] - s.global[kThickness][l] - s.boundary_thickness[l - 1];
  store_changed();
}

double aquifer_boundary_porosity_default() { return static_cast<double>(0.3f); }

double aquifer_boundary_thickness(int boundary) {
  return (boundary >= 1 && boundary < kL) ? aq().boundary_thickness[boundary] : 0.0;
}

double aquifer_layer_default(int kind, int layer) {
  if (kind < 1 || kind > 4) return 0.0;
  return aq().global[kind][clamp_layer_index(layer)];
}

bool aquifer_set_layer_default(int kind, int layer, double value) {
  if (par_write_refused(__func__)) return false;
  if (kind < 1 || kind > 4 || layer < 1 || layer > kL) return false;
  if (!aquifer_value_acceptable(kind, value)) return false;
  aq().global[kind][layer] = value;
  store_changed();
  return true;
}

void aquifer_shift_bases(double shift) {
  if (par_write_refused(__func__)) return;
  AquiferStore& s = aq();
  for (int l = 1; l <= s.layers; ++l) s.global[kBase][l] += shift;
  store_changed();
}

int aquifer_compute_boundaries() {
  if (par_write_refused(__func__)) return 0;
  AquiferStore& s = aq();
  for (int l = 1; l < s.layers; ++l) {
    s.boundary_thickness[l] = s.global[kBase][l] - s.global[kBase][l + 1] - s.global[kThickness][l + 1];
    if (s.boundary_thickness[l] < 0.0) {
      s.boundary_thickness[l] = 1.0;
      store_changed();
      return l;
    }
  }
  store_changed();
  return 0;
}

// ---------------------------------------------------------------------------
// Point look-ups
// ---------------------------------------------------------------------------

bool zone_contains_point(PointDp p, int zone) {
  LookupCaches& c = caches();
  if (c.pip_valid && c.pip_serial == bn_change_serial() && c.pip_zone == zone && c.pip_point == p)
    return c.pip_answer;
  const bool answer = valid_zone(zone) && bn_point_inside(p, aq().zone_polygon[zone], aq().zone_tolerance);
  c.pip_valid = true;
  c.pip_serial = bn_change_serial();
  c.pip_zone = zone;
  c.pip_point = p;
  c.pip_answer = answer;
  return answer;
}

float zone_conductivity_sp(int layer, PointSp z) { return static_cast<float>(entry_rule(kConductivity, layer, widen(z))); }
double zone_conductivity(int layer, PointDp z) { return entry_rule(kConductivity, layer, z); }
float zone_base_sp(int layer, PointSp z) { return static_cast<float>(entry_rule(kBase, layer, widen(z))); }
float zone_base_sp2(int layer, PointSp z) { return zone_base_sp(layer, z); }
double zone_base(int layer, PointDp z) { return entry_rule(kBase, layer, z); }
double zone_thickness(int layer, PointDp z) { return entry_rule(kThickness, layer, z); }

double zone_thickness_any(int n, PointDp z) {
  if (n >= 1) return entry_rule(kThickness, n, z);
  if (n == -1) return 1.0;
  const int m = -n;
  if (m < 2 || m > kL) return 0.0;
  const Props below = zone_rule(m, z);
  return entry_rule(kBase, m - 1, z) - below.h - below.b;
}

float zone_thickness_any_sp(int n, PointSp z) { return static_cast<float>(zone_thickness_any(n, widen(z))); }

float zone_porosity_sp(int n, PointSp z) {
  if (n >= 1) return static_cast<float>(entry_rule(kPorosity, n, widen(z)));
  for (const Family* f : family_porosity_order()) {
    const float porosity = f->boundary_porosity(n, z);
    if (porosity != 0.0f) return porosity;
  }
  return static_cast<float>(aquifer_boundary_porosity_default());
}

double zone_porosity(int n, PointDp z) {
  if (n >= 1) return entry_rule(kPorosity, n, z);
  return zone_porosity_sp(n, PointSp(static_cast<float>(z.real()), static_cast<float>(z.imag())));
}

void zone_properties_sp(int layer, PointSp z, float& base, float& k, float& thickness, float& porosity) {
  const Props v = zone_rule(layer, widen(z));
  base = static_cast<float>(v.b);
  k = static_cast<float>(v.k);
  thickness = static_cast<float>(v.h);
  porosity = static_cast<float>(v.n);
}

void zone_properties(int layer, PointDp z, double& k, double& thickness, double& base, double& porosity) {
  const Props v = zone_rule(layer, z);
  k = v.k;
  thickness = v.h;
  base = v.b;
  porosity = v.n;
}

float zone_top_sp(int layer, PointSp z) { return static_cast<float>(zone_top(layer, widen(z))); }

double zone_top(int layer, PointDp z) {
  const Props v = zone_rule(layer, z);
  return v.b + v.h;
}

float zone_transmissivity_sp(int layer, float head, PointSp z) {
  const Props v = zone_rule(layer, widen(z));
  return zone_transmissivity_r4(head, static_cast<float>(v.k), static_cast<float>(v.b), static_cast<float>(v.h));
}

double zone_transmissivity(int layer, PointDp z, double head) {
  const Props v = zone_rule(layer, z);
  return aquifer_transmissivity(head, v.k, v.h, v.b);
}

double zone_potential_of_head(int layer, double head, PointDp z) {
  const Props v = zone_rule(layer, z);
  const FamilyHeadRelation& relation = family_head_relation();
  if (relation.on(layer)) return relation.potential_of_head(layer, z.real(), z.imag(), v.b + v.h, head, v.k, v.h, v.b);
  return aquifer_potential_of_head(head, v.k, v.h, v.b);
}

double zone_head_of_potential(int layer, double potential, PointDp z) {
  const Props v = zone_rule(layer, z);
  const FamilyHeadRelation& relation = family_head_relation();
  if (relation.on(layer))
    return relation.head_of_potential(layer, z.real(), z.imag(), v.b + v.h, potential, v.k, v.h, v.b);
  return aquifer_head_of_potential(potential, v.k, v.h, v.b);
}

float zone_potential_of_head_sp(int layer, float head, PointSp z) {
  const Props v = zone_rule(layer, widen(z));
  const FamilyHeadRelation& relation = family_head_relation();
  if (relation.on(layer))
    return static_cast<float>(relation.potential_of_head(layer, z.real(), z.imag(), v.b + v.h, head, v.k, v.h, v.b));
  return zone_potential_of_head_r4(head, static_cast<float>(v.k), static_cast<float>(v.b), static_cast<float>(v.h));
}

float zone_head_of_potential_sp(int layer, float potential, PointSp z) {
  const Props v = zone_rule(layer, widen(z));
  const FamilyHeadRelation& relation = family_head_relation();
  if (relation.on(layer))
    return static_cast<float>(
        relation.head_of_potential(layer, z.real(), z.imag(), v.b + v.h, potential, v.k, v.h, v.b));
  const float k = static_cast<float>(v.k), h = static_cast<float>(v.h), b = static_cast<float>(v.b);
  if (potential > 0.0f && 0.5f * k * h * h == 0.0f) return static_cast<float>(head_conversion_failure(k, b));
  return zone_head_of_potential_r4(potential, k, b, h);
}

float zone_saturated_thickness_sp(int layer, PointSp z) {
  LookupCaches& c = caches();
  if (!(c.sat_valid && layer == c.sat_layer && z == c.sat_point)) {
    c.sat_result = saturated_thickness(layer, z, nullptr);
    c.sat_valid = true;
    c.sat_layer = layer;
    c.sat_point = z;
  }
  return c.sat_result;
}

float zone_water_table_sp(int layer, PointSp z) {
  LookupCaches& c = caches();
  if (!(c.table_valid && layer == c.table_layer && z == c.table_point)) {
    float base = 0.0f;
    c.table_result = saturated_thickness(layer, z, &base);
    c.table_result += base;
    c.table_valid = true;
    c.table_layer = layer;
    c.table_point = z;
  }
  return c.table_result;
}

// ---------------------------------------------------------------------------
// Formulas
// ---------------------------------------------------------------------------

namespace {

// The conversions in the precision of their arguments.  With h = head - b
// and the critical potential 0.5 k H^2 (the top of the aquifer):
//   potential  0 dry, 0.5 k h^2 unconfined, k H (h - H/2) confined;
//   head       b for a potential <= 0, b + sqrt(2 Phi / k) up to the
//              critical potential, b + (Phi + 0.5 k H^2)/(k H) above.
template <typename T>
T potential_formula(T head, T k, T thickness, T base) {
  const T h = head - base;
  if (h <= T(0)) return T(0);
  if (h <= thickness) return T(0.5) * k * h * h;
  return k * thickness * (h - T(0.5) * thickness);
}

// `on_zero` answers a positive potential in an aquifer without a critical
// potential (zero conductivity or thickness).
template <typename T, typename OnZero>
T head_formula(T potential, T k, T thickness, T base, OnZero on_zero) {
  if (potential <= T(0)) return base;
  const T critical = T(0.5) * k * thickness * thickness;
  if (critical == T(0)) return on_zero();
  if (potential <= critical) return base + std::sqrt(T(2) * potential / k);
  return base + (potential + critical) / (k * thickness);
}

template <typename T>
T transmissivity_formula(T head, T k, T thickness, T base) {
  const T h = head - base;
  if (h > thickness) return k * thickness;
  if (h >= T(0)) return k * h;
  return T(0);
}

}  // namespace

bool aquifer_pair_is_sound(double k, double thickness) {
  // NaN fails every comparison; an infinite value makes a product infinite.
  if (!(k > 0.0 && thickness > 0.0)) return false;
  const float smallest = std::numeric_limits<float>::min(), largest = std::numeric_limits<float>::max();
  const double critical = 0.5 * k * thickness * thickness, transmissivity = k * thickness;
  return critical >= smallest && critical <= largest && transmissivity >= smallest && transmissivity <= largest &&
         static_cast<float>(k) >= smallest && static_cast<float>(thickness) >= smallest &&
         static_cast<float>(k) <= largest && static_cast<float>(thickness) <= largest;
}

double aquifer_potential_of_head(double head, double k, double thickness, double base) {
  return potential_formula(head, k, thickness, base);
}

double aquifer_head_of_potential(double potential, double k, double thickness, double base) {
  return head_formula(potential, k, thickness, base, [&] { return head_conversion_failure(k, base); });
}

float zone_potential_of_head_r4(float head, float k, float base, float thickness) {
  return potential_formula(head, k, thickness, base);
}

float zone_head_of_potential_r4(float potential, float k, float base, float thickness) {
  // No stop here: a zero conductivity or thickness gives the base rather
  // than a division by zero.
  return head_formula(potential, k, thickness, base, [&] { return base; });
}

double aquifer_transmissivity(double head, double k, double thickness, double base) {
  return transmissivity_formula(head, k, thickness, base);
}

float zone_transmissivity_r4(float head, float k, float base, float thickness) {
  return transmissivity_formula(head, k, thickness, base);
}

// ---------------------------------------------------------------------------
// Zones and entries
// ---------------------------------------------------------------------------

int zone_count() { return aq().zone_count; }
int zone_layer(int z) { return valid_zone(z) ? aq().zone_layer[z] : 0; }
int zone_polygon(int z) { return valid_zone(z) ? aq().zone_polygon[z] : 0; }
int zone_level(int z) { return valid_zone(z) ? aq().zone_level[z] : 0; }
int zone_parent(int z) { return valid_zone(z) ? aq().zone_parent[z] : 0; }
int zone_max_level() { return aq().zone_max_level; }
int zone_side_total() { return aq().zone_side_total; }
double zone_value(int kind, int z) { return (valid_zone(z) && kind >= 1 && kind <= 4) ? aq().zone_value[z][kind] : 0.0; }
PointDp zone_point(int z) { return valid_zone(z) ? aq().zone_point[z] : PointDp(); }
double zone_constant(int z) { return valid_zone(z) ? aq().zone_constant[z] : 0.0; }
void zone_constant_set(int z, double value) {
  if (par_write_refused(__func__)) return;
  if (valid_zone(z)) aq().zone_constant[z] = value;
}
double& zone_tolerance() { return aq().zone_tolerance; }

int zone_of_polygon(int p) {
  const AquiferStore& s = aq();
  for (int z = 1; z <= s.zone_count; ++z)
    if (s.zone_polygon[z] == p) return z;
  return 0;
}

void zone_refuse_sides() {
  write_error("+++THE MAXIMUM NUMBER OF SIDES, " + fmt_i(kAquiferMaxSides, 4) + " HAS BEEN EXCEEDED; THE " +
              "ENTRY IS VOID+++");
}

int aquifer_add_zone(int layer, int polygon) {
  if (par_write_refused(__func__)) return 0;
  AquiferStore& s = aq();
  if (s.zone_count >= kAquiferMaxZones) {
    write_error("+++MAXIMUM NUMBER OF CONTOURS " + fmt_i(kAquiferMaxZones, 4) + " EXCEEDED+++");
    return 0;
  }
  // The front end passes layer and polygon numbers of its own: a zone
  // must name a layer of the tables and a stored polygon.
  if (layer < 1 || layer > kL || polygon < 1 || polygon > bn_polygon_count()) {
    write_error("+++ILLEGAL OR MISSING PARAMETERS IN AQUIFER+++");
    return 0;
  }
  if (sides_in_zones(s) + bn_vertex_count(polygon) > kAquiferMaxSides) {
    zone_refuse_sides();
    return 0;
  }
  const int z = ++s.zone_count;
  s.zone_layer[z] = layer;
  s.zone_polygon[z] = polygon;
  s.zone_parent[z] = 0;
  s.zone_level[z] = 0;
  s.zone_entry_count[z] = 0;
  s.zone_constant[z] = 0.0;
  s.zone_point[z] = {};
  // Until the hierarchy is built the zone carries its layer's defaults, so
  // that no look-up meets an unset conductivity or thickness.
  for (int kind = 1; kind <= 4; ++kind) s.zone_value[z][kind] = s.global[kind][layer];
  store_changed();
  return z;
}

int aquifer_put_entry(int kind, int layer, int zone, double value, PointDp point) {
  if (par_write_refused(__func__)) return 0;
  AquiferStore& s = aq();
  if (s.entry_count >= kAquiferMaxEntries) {
    write_error("+++MAXIMUM NUMBER OF AQUIFER ENTRIES (" + fmt_i(kAquiferMaxEntries, 4) + "); LAST ENTRY VOID +++");
    return 0;
  }
  if (layer < 1 || layer > kL || !valid_zone(zone)) {
    write_error("+++ILLEGAL OR MISSING PARAMETERS IN AQUIFER+++");
    return 0;
  }
  if (!aquifer_value_acceptable(kind, value)) return 0;
  const int e = ++s.entry_count;
  s.entry_kind[e] = kind;
  s.entry_layer[e] = layer;
  s.entry_zone[e] = zone;
  s.entry_value[e] = value;
  s.entry_point[e] = point;
  if (kind >= 1 && kind <= 4) {
    ++s.kind_counts[kind];
    s.list_by_layer[kind][layer][s.count_by_layer[kind][layer]++] = e;
  }
  store_changed();
  return e;
}

int aquifer_add_entry(int kind, int layer, int polygon, double value, PointDp point) {
  if (par_write_refused(__func__)) return 0;
  AquiferStore& s = aq();
  if (s.entry_count >= kAquiferMaxEntries) {
    write_error("+++MAXIMUM NUMBER OF AQUIFER ENTRIES (" + fmt_i(kAquiferMaxEntries, 4) + "); LAST ENTRY VOID +++");
    return 0;
  }
  if (!aquifer_value_acceptable(kind, value)) return 0;
  // A new zone whenever the layer or the polygon differs from the newest
  // zone's, so that no entry moves an existing zone to another layer.
  int z = s.zone_count;
  if (z == 0 || s.zone_layer[z] != layer || s.zone_polygon[z] != polygon) {
    z = aquifer_add_zone(layer, polygon);
    if (z == 0) return 0;
  }
  return aquifer_put_entry(kind, layer, z, value, point);
}

int aquifer_entry_total() { return aq().entry_count; }

void aquifer_get_entry(int& kind, int& layer, int& polygon, int i, double& value, PointDp& point) {
  const AquiferStore& s = aq();
  if (i < 1 || i > s.entry_count) return;
  kind = s.entry_kind[i];
  layer = s.entry_layer[i];
  polygon = zone_polygon(s.entry_zone[i]);
  value = s.entry_value[i];
  point = s.entry_point[i];
}

PointDp aquifer_get_entry_point(int i) { return (i >= 1 && i <= aq().entry_count) ? aq().entry_point[i] : PointDp(); }
int aquifer_get_entry_layer(int i) { return (i >= 1 && i <= aq().entry_count) ? aq().entry_layer[i] : 0; }
int aquifer_get_entry_zone(int i) { return (i >= 1 && i <= aq().entry_count) ? aq().entry_zone[i] : 0; }
int aquifer_get_entry_polygon(int i) { return zone_polygon(aquifer_get_entry_zone(i)); }

int aquifer_kind_layer_count(int kind, int layer) {
  if (kind < 1 || kind > 4 || layer < 1 || layer > kL) return 0;
  return aq().count_by_layer[kind][layer];
}

int aquifer_kind_layer_entry(int kind, int layer, int n) {
  if (n < 1 || n > aquifer_kind_layer_count(kind, layer)) return 0;
  return aq().list_by_layer[kind][layer][n - 1];
}

int aquifer_max_entries() { return kAquiferMaxEntries; }
int aquifer_max_zones() { return kAquiferMaxZones; }
int aquifer_max_sides() { return kAquiferMaxSides; }

int zone_current_polygon() { return aq().current_polygon; }
void zone_set_current_polygon(int p) {
  if (par_write_refused(__func__)) return;
  aq().current_polygon = p;
}
int zone_selection_count() { return aq().selection_count; }
void zone_set_selection_count(int n) {
  if (par_write_refused(__func__)) return;
  aq().selection_count = std::max(n, 0);
}
bool zone_no_selection() { return aq().selection_count < 1; }

void aquifer_points_set_layer(int layer) {
  if (par_write_refused(__func__)) return;
  aq().points_layer = layer;
  aq().points_changed_count = aq().entry_count;
}
int aquifer_points_changed_count() { return aq().points_changed_count; }
void aquifer_points_changed_set(bool changed) { aquifer_points_set_layer(changed ? -1 : 0); }
int aquifer_points_get_layer() { return aq().points_layer; }

void zone_rebuild_entry_lists() {
  if (par_write_refused(__func__)) return;
  AquiferStore& s = aq();
  int next = 0;
  for (int z = 1; z <= s.zone_count; ++z) {
    s.zone_entry_first[z] = next;
    s.zone_entry_count[z] = 0;
    for (int e = 1; e <= s.entry_count; ++e) {
      if (s.entry_zone[e] != z) continue;
      s.entry_pool[next++] = e;
      ++s.zone_entry_count[z];
    }
  }
}

void zone_build_hierarchy() {
  if (par_write_refused(__func__)) return;
  AquiferStore& s = aq();
  s.zone_side_total = sides_in_zones(s);
  for (int z = 1; z <= s.zone_count; ++z) s.zone_level[z] = 0;
  s.zone_max_level = 1;
  // Nesting: the parent of a zone is the smallest other zone of its layer
  // that contains it; its level counts the zones around it.
  for (int layer = 1; layer <= s.layers; ++layer) {
    for (int z = 1; z <= s.zone_count; ++z) {
      if (s.zone_layer[z] != layer) continue;
      s.zone_level[z] = 1;
      int depth = 1;
      double best_area = 1.0e50;
      int candidate = 0;
      bool crossing = false;
      for (int w = 1; w <= s.zone_count; ++w) {
        if (w == z || s.zone_layer[w] != layer) continue;
        bool crosses = false;
        if (bn_polygon_within(s.zone_polygon[z], s.zone_polygon[w], crosses)) {
          ++depth;
          const double area = bn_area(s.zone_polygon[w]);
          if (area < best_area) {
            best_area = area;
            candidate = w;
          }
        }
        if (crosses) crossing = true;
      }
      if (crossing) {
        s.zone_parent[z] = -1;
      } else if (candidate != 0) {
        s.zone_parent[z] = candidate;
        s.zone_level[z] = depth;
        s.zone_max_level = std::max(s.zone_max_level, depth);
      } else {
        s.zone_parent[z] = 0;
      }
    }
  }
  // Values, outer zones first: a kind without an entry of its own comes
  // from the parent, or from the layer default.
  for (int level = 1; level <= s.zone_max_level; ++level) {
    for (int z = 1; z <= s.zone_count; ++z) {
      if (s.zone_level[z] != level) continue;
      bool found[5] = {};
      for (int n = 0; n < s.zone_entry_count[z]; ++n) {
        const int e = s.entry_pool[s.zone_entry_first[z] + n];
        const int kind = s.entry_kind[e];
        if (kind < 1 || kind > 4) continue;
        s.zone_value[z][kind] = s.entry_value[e];
        found[kind] = true;
        s.zone_point[z] = s.entry_point[e];
      }
      const int parent = s.zone_parent[z];
      for (int kind = 1; kind <= 4; ++kind) {
        if (found[kind]) continue;
        s.zone_value[z][kind] = parent < 1 ? s.global[kind][s.zone_layer[z]] : s.zone_value[parent][kind];
      }
    }
  }
  store_changed();
}

namespace {

// FNV-1a over the bytes of the values that the zone doublets and their
// equations are made from.
class Fingerprint {
 public:
  template <typename T>
  void add(const T& value) {
    unsigned char bytes[sizeof value];
    std::memcpy(bytes, &value, sizeof value);
    for (unsigned char b : bytes) hash_ = (hash_ ^ b) * 1099511628211ull;
  }
  uint64_t value() const { return hash_; }

 private:
  uint64_t hash_ = 14695981039346656037ull;
};

}  // namespace

// The places where line elements, walls among them, cut the zone sides of
// each layer.
uint64_t zone_cuts_fingerprint() {
  const AquiferStore& s = aq();
  Fingerprint f;
  // Without zones there is nothing to cut (and no list to gather into).
  if (s.zone_count == 0) return f.value();
  std::vector<PointDp> cut_points(kZoneCutCapacity);
  for (int layer = 1; layer <= s.layers; ++layer) {
    bool full = false;
    const int n = zone_cut_points(layer, cut_points.data(), kZoneCutCapacity, full);
    f.add(n);
    for (int k = 0; k < n; ++k) f.add(cut_points[k]);
  }
  // The walls that cut zone sides: a wall entered, moved or taken away
  // moves the places where the sides are cut as a line-sink does, and the
  // zones stay as they were.
  for (int layer = 1; layer <= s.layers; ++layer) {
    PointDp cuts[kWallZoneCutsCapacity];
    const int n_cuts = wall_zone_cuts(layer, cuts);
    for (int k = 0; k < 2 * n_cuts; ++k) f.add(cuts[k]);
  }
  return f.value();
}

namespace {

// The values the heads and the zone doublets are made from, each counted
// as the look-ups take it.  A later entry of a kind on a polygon that an
// earlier entry of the kind in the layer has is never taken by the entry
// rule (the first of equal areas wins), and a later zone on the polygon of
// an earlier zone of its layer never by the zone rule or by the sides'
// properties: neither counts, so that a value typed again as it was, or a
// porosity that opens a zone of its own, leaves the mark as it was.
// Porosity enters no head and no result kept beside the model (pathlines
// are traced anew from the look-ups): it does not count either.
bool earlier_entry_on_polygon(const AquiferStore& s, int e) {
  for (int d = 1; d < e; ++d)
    if (s.entry_kind[d] == s.entry_kind[e] && s.entry_layer[d] == s.entry_layer[e] &&
        s.zone_polygon[s.entry_zone[d]] == s.zone_polygon[s.entry_zone[e]])
      return true;
  return false;
}

bool earlier_zone_on_polygon(const AquiferStore& s, int z) {
  for (int w = 1; w < z; ++w)
    if (s.zone_layer[w] == s.zone_layer[z] && s.zone_polygon[w] == s.zone_polygon[z]) return true;
  return false;
}

void add_polygon(Fingerprint& f, int p) {
  const int n = bn_vertex_count(p);
  f.add(n);
  for (int v = 1; v <= n; ++v) f.add(bn_vertex(v, p));
}

}  // namespace

uint64_t zone_fingerprint(bool automatic, int order, int overspecification, uint64_t cuts_fingerprint) {
  const AquiferStore& s = aq();
  Fingerprint f;
  f.add(automatic);
  f.add(order);
  f.add(overspecification);
  f.add(s.layers);
  for (int kind : {kConductivity, kThickness, kBase})
    for (int l = 1; l <= kL; ++l) f.add(s.global[kind][l]);
  for (int e = 1; e <= s.entry_count; ++e) {
    const int kind = s.entry_kind[e];
    if ((kind != kConductivity && kind != kThickness && kind != kBase) || earlier_entry_on_polygon(s, e)) continue;
    f.add(kind);
    f.add(s.entry_layer[e]);
    f.add(s.entry_value[e]);
    add_polygon(f, s.zone_polygon[s.entry_zone[e]]);
  }
  // The places where line elements and walls cut zone sides.
  f.add(cuts_fingerprint);
  for (int z = 1; z <= s.zone_count; ++z) {
    if (earlier_zone_on_polygon(s, z)) continue;
    f.add(s.zone_layer[z]);
    for (int kind : {kConductivity, kThickness, kBase}) f.add(s.zone_value[z][kind]);
    add_polygon(f, s.zone_polygon[z]);
  }
  return f.value();
}

ZoneDoubletMark zone_doublet_mark() { return aq().doublet_mark; }

void zone_doublet_mark_set(const ZoneDoubletMark& mark) {
  if (par_write_refused(__func__)) return;
  aq().doublet_mark = mark;
}

void zone_boundary_properties(int layer, PointDp z1, PointDp z2, bool& not_on_boundary, double& k1, double& h1,
                              double& b1, double& k2, double& h2, double& b2, double& c1, double& dc) {
  const AquiferStore& s = aq();
  c1 = 0.0;
  // The zone on each side of the segment: side 1 (left) where a zone side
  // runs the same way, side 2 where it runs the other way; the smaller zone
  // wins unless its overlap is clearly larger.
  int kept[3] = {0, 0, 0};
  double kept_overlap[3] = {0.0, 0.0, 0.0};
  double kept_area[3] = {0.0, 0.0, 0.0};
  for (int z = 1; z <= s.zone_count; ++z) {
    if (s.zone_layer[z] != layer) continue;
    int side = 0;
    bool same = false, opposite = false;
    double overlap = 0.0, area = 0.0;
    if (!bn_segment_on_side(z1, z2, side, s.zone_polygon[z], same, opposite, overlap, area)) continue;
    const int which = same ? 1 : 2;
    if (kept[which] == 0 || (overlap - kept_overlap[which] <= s.zone_tolerance && area < kept_area[which])) {
      kept[which] = z;
      kept_overlap[which] = overlap;
      kept_area[which] = area;
    }
  }
  if (kept[1] == 0 && kept[2] == 0) {
    not_on_boundary = true;
    return;
  }
  not_on_boundary = false;
  const double shift = 10.0 * s.zone_tolerance;
  const PointDp p1 = num_line_global(PointDp(0.0, shift), z1, z2);
  const PointDp p2 = num_line_global(PointDp(0.0, -shift), z1, z2);
  auto side_values = [&](int z, PointDp p, double& k, double& h, double& b) {
    // Where zones overlap, a smaller zone than the one whose side this is
    // can hold the side point: the look-ups of the field take that one
    // there, and so does the condition.
    if (z != 0) {
      const int inner = smallest_zone(layer, p);
      if (inner != 0 && bn_area(s.zone_polygon[inner]) < bn_area(s.zone_polygon[z])) z = inner;
    }
    if (z != 0) {
      k = s.zone_value[z][kConductivity];
      h = s.zone_value[z][kThickness];
      b = s.zone_value[z][kBase];
    } else {
      k = entry_rule(kConductivity, layer, p);
      h = entry_rule(kThickness, layer, p);
      b = entry_rule(kBase, layer, p);
    }
  };
  side_values(kept[1], p1, k1, h1, b1);
  side_values(kept[2], p2, k2, h2, b2);
  PointDp at1, at2;
  zone_constants_potential(at1, layer, p1);
  zone_constants_potential(at2, layer, p2);
  c1 = at1.real();
  dc = c1 - at2.real();
}

void zone_reset_keeping_measured_heads() {
  if (par_write_refused(__func__)) return;
  AquiferStore& s = aq();
  s.layers = 1;
  s.set_layer_defaults(true);
  clear_entries_and_zones(s);
  s.zone_tolerance = 1.0e-5;
  s.current_polygon = 0;
  s.selection_count = 0;
  // The zone doublets of the model reset are no mark for the next model:
  // a later look at the line elements across zone sides must not remake
  // (and so empty) a doublet table that holds doublets added by hand.
  s.doublet_mark = ZoneDoubletMark{};
  store_changed();
  solve_invalidate();
}

void zone_reset() {
  if (par_write_refused(__func__)) return;
  zone_reset_keeping_measured_heads();
  mhead_clear();
}

void zone_clear_store() {
  if (par_write_refused(__func__)) return;
  AquiferStore& s = aq();
  s.set_layer_defaults(false);
  clear_entries_and_zones(s);
  store_changed();
  solve_invalidate();
}

void zone_drop_zones() {
  if (par_write_refused(__func__)) return;
  AquiferStore& s = aq();
  const bool had = s.zone_count > 0 || s.entry_count > 0;
  clear_entries_and_zones(s);
  s.current_polygon = 0;
  s.selection_count = 0;
  store_changed();
  if (!had) return;
  solve_model_changed();
  family_zones_changed();
}

void zone_caches_clear() {
  if (par_write_refused(__func__)) return;
  g_cache_generation.fetch_add(1, std::memory_order_relaxed);
}

namespace {

// The rules of zones.h, of the store and of a solution file's alike.
bool tables_sound(const AquiferFileState& s, TableCheck& c) {
  if (!c.rule(s.layers >= 1 && s.layers <= kL, "layers", s.layers, "1..6") ||
      !c.rule(table_count_fits(s.entry_count, kAquiferMaxEntries), "entry_count", s.entry_count, "within the table") ||
      !c.rule(table_count_fits(s.zone_count, kAquiferMaxZones), "zone_count", s.zone_count, "within the table") ||
      !c.rule(table_count_fits(s.zone_side_total, kAquiferMaxSides), "zone_side_total", s.zone_side_total,
              "within the sides a solution file holds"))
    return false;
  // Heads follow from potentials through k H^2 / 2 and k H, which must not
  // vanish or overflow (values a command can give never make them; a
  // file's could).  Values outside the bounds of an entry, which files of
  // earlier versions may hold, are read as long as the arithmetic can take
  // them.  The entry rule pairs any conductivity of a layer (its default or
  // an entry) with any thickness of it: the smallest and the largest of
  // each bound every pair.
  double k_low[kL + 1], k_high[kL + 1], h_low[kL + 1], h_high[kL + 1];
  for (int l = 1; l <= kL; ++l) {
    k_low[l] = k_high[l] = s.global[kConductivity][l];
    h_low[l] = h_high[l] = s.global[kThickness][l];
    if (!c.rule(table_finite(s.global[kBase][l]) && table_finite(s.global[kPorosity][l]), "global", l,
                "a finite base and porosity"))
      return false;
  }
  int filed = 0;  // entries of the kinds 1..4, which the lists hold
  for (int e = 1; e <= s.entry_count; ++e) {
    const int l = s.entry_layer[e];
    if (!c.rule(l >= 1 && l <= kL, "entry_layer", e, "a layer of the tables") ||
        !c.rule(s.entry_zone[e] >= 1 && s.entry_zone[e] <= s.zone_count, "entry_zone", e, "a stored zone") ||
        !c.rule(table_finite(s.entry_value[e]) && table_finite(s.entry_point[e]), "entry_value", e, "finite"))
      return false;
    const double v = s.entry_value[e];
    if (s.entry_kind[e] == kConductivity) {
      k_low[l] = std::min(k_low[l], v);
      k_high[l] = std::max(k_high[l], v);
    } else if (s.entry_kind[e] == kThickness) {
      h_low[l] = std::min(h_low[l], v);
      h_high[l] = std::max(h_high[l], v);
    }
    if (!c.rule(!positive_kind(s.entry_kind[e]) || v > 0.0, "entry_value", e,
                "a positive conductivity or thickness"))
      return false;
    filed += s.entry_kind[e] >= kConductivity && s.entry_kind[e] <= kPorosity;
  }
  for (int l = 1; l <= kL; ++l)
    if (!c.rule(aquifer_pair_is_sound(k_low[l], h_low[l]) && aquifer_pair_is_sound(k_high[l], h_high[l]), "global",
                l, "conductivities and thicknesses of sound pairs"))
      return false;
  int listed = 0;
  for (int kind = 1; kind <= 4; ++kind) {
    int total = 0;
    for (int l = 1; l <= kL; ++l) {
      const int n = s.count_by_layer[kind][l];
      if (!c.rule(n >= 0 && n <= s.entry_count, "count_by_layer", l, kind, "a count within the entry count"))
        return false;
      total += n;
      int previous = 0;
      for (int i = 0; i < n; ++i) {
        const int e = s.list_by_layer[kind][l][i];
        if (!c.rule(e > previous && e <= s.entry_count && s.entry_kind[e] == kind && s.entry_layer[e] == l,
                    "list_by_layer", l, i + 1, "a stored entry of its kind and layer, in order of entry"))
          return false;
        previous = e;
      }
    }
    if (!c.rule(s.kind_counts[kind] == total, "kind_counts", kind, "the kind's lists of the layers")) return false;
    listed += total;
  }
  if (!c.rule(listed == filed, "list_by_layer", listed, "the entries of the kinds 1..4, each once")) return false;
  // The nesting levels bound the loops that walk the zones outer ones
  // first: a zone is nested in at most all the others, so no level exceeds
  // the table's zones; a zone of level 0 has not been placed yet.
  if (!c.rule(s.zone_max_level >= 1 && s.zone_max_level <= kAquiferMaxZones, "zone_max_level", s.zone_max_level,
              "1..300"))
    return false;
  for (int z = 1; z <= s.zone_count; ++z) {
    // A zone's values come from its entries, its parent or the layer: its
    // conductivity and thickness are as sound as theirs.
    const int first = s.zone_entry_first[z], n = s.zone_entry_count[z];
    // Parent -1 marks a zone whose boundary crosses another's.
    if (!c.rule(aquifer_pair_is_sound(s.zone_value[z][kConductivity], s.zone_value[z][kThickness]), "zone_value", z,
                "a sound pair of conductivity and thickness") ||
        !c.rule(table_finite(s.zone_value[z][kBase]) && table_finite(s.zone_value[z][kPorosity]) &&
                    table_finite(s.zone_point[z]) && table_finite(s.zone_constant[z]),
                "zone_value", z, "finite") ||
        !c.rule(s.zone_layer[z] >= 1 && s.zone_layer[z] <= kL, "zone_layer", z, "a layer of the tables") ||
        !c.rule(s.zone_polygon[z] >= 0 && s.zone_polygon[z] <= kBnMaxPolygons, "zone_polygon", z,
                "a polygon number of the polygon store") ||
        !c.rule(s.zone_parent[z] >= -1 && s.zone_parent[z] <= s.zone_count && s.zone_parent[z] != z, "zone_parent",
                z, "another stored zone, 0 or -1") ||
        !c.rule(s.zone_level[z] >= 0 && s.zone_level[z] <= s.zone_max_level, "zone_level", z,
                "0..the largest level") ||
        !c.rule(n >= 0 && first >= 0 && int64_t{first} + n <= kAquiferMaxEntries, "zone_entry_first", z,
                "entries inside the pool"))
      return false;
    for (int i = first; i < first + n; ++i)
      if (!c.rule(s.entry_pool[i] >= 1 && s.entry_pool[i] <= s.entry_count, "entry_pool", i, "a stored entry"))
        return false;
  }
  return true;
}

// What the look-up caches depend on in the store (its values, entries,
// zones and nesting, the zone constants and labels aside) and the vertices
// of the zones' polygons, as one FNV-1a hash.
uint64_t cached_data_fingerprint(const AquiferStore& s) {
  uint64_t h = 14695981039346656037ull;
  const auto add = [&h](const void* data, std::size_t bytes) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < bytes; ++i) h = (h ^ p[i]) * 1099511628211ull;
  };
  const std::size_t entries = static_cast<std::size_t>(s.entry_count) + 1;
  const std::size_t zones = static_cast<std::size_t>(s.zone_count) + 1;
  add(&s.layers, sizeof s.layers);
  add(s.global, sizeof s.global);
  add(s.boundary_thickness, sizeof s.boundary_thickness);
  add(s.entry_kind, entries * sizeof s.entry_kind[0]);
  add(s.entry_layer, entries * sizeof s.entry_layer[0]);
  add(s.entry_zone, entries * sizeof s.entry_zone[0]);
  add(s.entry_value, entries * sizeof s.entry_value[0]);
  add(s.entry_point, entries * sizeof s.entry_point[0]);
  add(s.zone_layer, zones * sizeof s.zone_layer[0]);
  add(s.zone_polygon, zones * sizeof s.zone_polygon[0]);
  add(s.zone_parent, zones * sizeof s.zone_parent[0]);
  add(s.zone_level, zones * sizeof s.zone_level[0]);
  add(s.zone_value, zones * sizeof s.zone_value[0]);
  add(&s.zone_tolerance, sizeof s.zone_tolerance);
  for (int z = 1; z <= s.zone_count; ++z) {
    const int p = s.zone_polygon[z];
    const int n = bn_vertex_count(p);
    add(&n, sizeof n);
    for (int i = 1; i <= n; ++i) {
      const PointDp v = bn_vertex(i, p);
      add(&v, sizeof v);
    }
  }
  return h;
}

}  // namespace

void aquifer_file_state_get(AquiferFileState& f) { table_copy(f, static_cast<const AquiferFileState&>(aq())); }

// Added for the solution file: the store exactly as it was saved, with the
// nesting and values of the zone set-up, which the entry routines would
// build anew.
bool aquifer_file_state_set(const AquiferFileState& f) {
  if (par_write_refused(__func__)) return false;
  TableCheck check;
  if (!tables_sound(f, check)) return false;
  static_cast<AquiferFileState&>(aq()) = f;
  store_changed();
  return true;
}

void aquifer_tables_check(TableCheck& c) {
  const AquiferStore& s = aq();
  if (!tables_sound(s, c)) return;
  for (int z = 1; z <= s.zone_count; ++z)
    if (!c.rule(s.zone_polygon[z] >= 1 && s.zone_polygon[z] <= bn_polygon_count(), "zone_polygon", z,
                "a stored polygon"))
      return;
  // Between two checks, a change of what the caches hold raised their
  // generation (field.h: a cache keyed by a point is made stale by a
  // counter raised where its data change).
  // The checks run on the thread that reads the commands, never in a pass;
  // what the last check saw is that thread's own.
  thread_local bool seen = false;
  thread_local uint64_t seen_fingerprint = 0, seen_generation = 0;
  const uint64_t fingerprint = cached_data_fingerprint(s);
  const uint64_t generation = g_cache_generation.load(std::memory_order_relaxed);
  const bool stale = seen && fingerprint != seen_fingerprint && generation == seen_generation;
  seen = true;
  seen_fingerprint = fingerprint;
  seen_generation = generation;
  if (!c.rule(!stale, "cache generation", static_cast<long long>(generation),
              "raised by every change of the store and of its zones' polygons")) return;
  mhead_tables_check(c);
}
