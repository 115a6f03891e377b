// The double-root sections of the solution file and the layout file.
#include <cstdint>
#include <string>

#include "aquifer/zones.h"
#include "command/fortran_format.h"
#include "droot/droot.h"
#include "framework/section_io.h"

namespace {

// Moves the double-root elements between the program's state and the sections of a file, with one
// sequence of transfers for both directions: the stream's mode decides whether each call stores or
// fetches a value. The restart section works on a private image of the state. Writing fills that
// image first; reading rebuilds it, checks counts and groups before they are used as lengths or
// indices, and hands it over only at the end. The order of the transfers is the file format, so
// both directions change together. The settings and layout sections use the live state directly.
constexpr int kN = kDrootCapacity;

// The image is created on the first call and never freed. Each restart transfer shares it, so two
// of them must not overlap.
DrootFileState& image() {
  static DrootFileState* state = new DrootFileState();
  return *state;
}

// The per-element fields that travel as arrays of D values.
struct Columns {
  // Elements count from 1 as in the state; slot 0 stays unused, hence the extra place.
  PointSp z1[kN + 1], z2[kN + 1];
  int32_t ncp[kN + 1], npoly[kN + 1], npole[kN + 1], order[kN + 1];
  float pole_radius[kN + 1];
  int32_t poly_first[kN + 1], pole_first[kN + 1], kind[kN + 1], layer[kN + 1];
};

void to_columns(const DrootFileState& d, Columns& c) {
  for (int n = 1; n <= d.count; ++n) {
    const DrootElement& e = d.element[n];
    c.z1[n] = e.z1;
    c.z2[n] = e.z2;
    c.ncp[n] = e.ncp;
    c.npoly[n] = e.npoly;
    c.npole[n] = e.npole;
    c.order[n] = e.order;
    c.pole_radius[n] = e.pole_radius;
    c.poly_first[n] = e.poly_first;
    c.pole_first[n] = e.pole_first;
    c.kind[n] = e.kind;
    c.layer[n] = e.layer;
  }
}

// Needs d.count set beforehand. The strengths of cracks, canals and walls are not among the
// columns and follow in transfers of their own.
void from_columns(const Columns& c, DrootFileState& d) {
  for (int n = 1; n <= d.count; ++n) {
    DrootElement& e = d.element[n];
    e.z1 = c.z1[n];
    e.z2 = c.z2[n];
    e.ncp = c.ncp[n];
    e.npoly = c.npoly[n];
    e.npole = c.npole[n];
    e.order = c.order[n];
    e.pole_radius = c.pole_radius[n];
    e.poly_first = c.poly_first[n];
    e.pole_first = c.pole_first[n];
    e.kind = c.kind[n];
    e.layer = c.layer[n];
  }
}

// The group counts and starts bound the loops over cracks, canals and
// leaky walls: each group must lie inside the D elements read, and all
// groups together hold at most D.
bool groups_fit(const DrootFileState& d, int layers) {
  long long total = 0;
  for (int l = 1; l <= layers; ++l) {
    for (int k = 1; k <= kDrootKinds; ++k) {
      const int count = d.group_count[k][l], first = d.group_first[k][l];
      if (count < 0 || count > d.count) return false;
      // With 10 elements, a group of 3 starting at 8 ends at 8 + 3 - 1 = 10 and fits; starting at
      // 9 it ends at 11 and is refused. The 64-bit sum keeps a huge start from overflowing. An
      // empty group may have any start.
      if (count > 0 && (first < 1 || int64_t{first} + count - 1 > d.count)) return false;
      total += count;
    }
  }
  // Two groups of 6 among 10 elements can each fit alone, but their total of 12 is refused here.
  return total <= d.count;
}

// Values of the elements n of a group, one transfer of `count` values.
template <class Field>
void group_values(SectionStream& s, DrootFileState& d, int first, int count, const char* name, Field field) {
  // The accessor returns a reference, so the same lambda serves to collect the values and to store
  // them back.
  float values[kN + 1];
  for (int i = 0; i < count; ++i) values[i] = field(d.element[first + i]);
  s.r4s(name, values, count);
  if (s.reading())
    for (int i = 0; i < count; ++i) field(d.element[first + i]) = values[i];
}

}  // namespace

void droot_restart_io(IoMode mode, int unit, int& error) {
  SectionStream s{mode, unit, error};
  DrootFileState& d = image();
  if (!s.reading()) droot_file_state_get(d);
  // The layer count is not part of this section, yet it sets the length of the next two arrays.
  // The aquifer must therefore already have the layers the file was written with.
  const int layers = aquifer_layer_count();

  int32_t counts[kDrootKinds * kDrootLayers], firsts[kDrootKinds * kDrootLayers];
  for (int l = 1; l <= layers; ++l)
    for (int k = 1; k <= kDrootKinds; ++k) {
      // Kinds run fastest: kind 2 of layer 3 lands at index 2 * kDrootKinds + 1.
      counts[(l - 1) * kDrootKinds + k - 1] = d.group_count[k][l];
      firsts[(l - 1) * kDrootKinds + k - 1] = d.group_first[k][l];
    }
  s.i4s("counts", counts, kDrootKinds * layers);
  s.i4s("firsts", firsts, kDrootKinds * layers);
  // The count stays in a local until it has been checked against the capacity, since it bounds the
  // arrays and loops below.
  int32_t n = d.count;
  s.i4("count", n);
  if (!section_count_ok(s, n, kN, "+++NUMBER OF DOUBLE-ROOT ELEMENTS READ FROM RESTART FILE IS " + fmt_i(n, 4),
                        "AND EXCEEDS MAXIMUM ALLOWABLE NUMBER (" + fmt_i(kN, 4) + "); I/O ABORTED+++", kIoRefused))
    return;
  int32_t poly_total = d.poly_total;
  s.i4("poly_total", poly_total);
  if (!section_count_ok_std(s, poly_total, kDrootCoefCapacity,
                            "+++NUMBER OF VARIABLES IN CENTRAL POLYNOMIALS READ FROM FILE IS ", 5, kIoRefused))
    return;
  int32_t pole_total = d.pole_total;
  s.i4("pole_total", pole_total);
  if (!section_count_ok_std(s, pole_total, kDrootCoefCapacity,
                            "+++NUMBER OF VARIABLES IN EXPANSIONS ABOUT POLES READ FROM FILE IS ", 5, kIoRefused))
    return;
  if (s.reading()) {
    // The reset clears what an earlier transfer left in the image, so the values just read are
    // kept in locals and stored after it.
    d = DrootFileState{};
    d.count = n;
    d.poly_total = poly_total;
    d.pole_total = pole_total;
    for (int l = 1; l <= layers; ++l)
      for (int k = 1; k <= kDrootKinds; ++k) {
        d.group_count[k][l] = counts[(l - 1) * kDrootKinds + k - 1];
        d.group_first[k][l] = firsts[(l - 1) * kDrootKinds + k - 1];
      }
    // Must precede the strength transfers below, which index elements by these group starts and
    // counts.
    if (s.ok() && !groups_fit(d, layers)) {
      section_inconsistent(s, "DROOT");
      return;
    }
  }

  for (int k = 1; k <= n; ++k) s.label("element.label", d.element[k].label);
  // Static storage keeps these large arrays off the stack.
  static Columns c;
  if (!s.reading()) to_columns(d, c);
  s.pts("z1", &c.z1[1], n);
  s.pts("z2", &c.z2[1], n);
  for (auto [name, v] :
       {named("ncp", c.ncp), named("npoly", c.npoly), named("npole", c.npole), named("order", c.order)})
    s.i4s(name, &v[1], n);
  s.r4s("pole_radius", &c.pole_radius[1], n);
  for (auto [name, v] : {named("poly_first", c.poly_first), named("pole_first", c.pole_first), named("kind", c.kind),
                         named("layer", c.layer)})
    s.i4s(name, &v[1], n);
  if (s.reading()) from_columns(c, d);
  s.r4s("poly_coef", &d.poly_coef[1], poly_total);
  s.pts("pole_coef", &d.pole_coef[1], pole_total);

  // Cracks in table order: the crack groups of the layers one after the
  // other, as the sort leaves them.
  int cracks[kN + 1];
  // If layer 1 has 2 cracks from element 1 and layer 2 has 1 from element 7, the list becomes 1,
  // 2, 7 and k_total is 3.
  int k_total = 0;
  for (int l = 1; l <= layers; ++l)
    for (int i = 0; i < d.group_count[kDrootCrack][l]; ++i) cracks[k_total++] = d.group_first[kDrootCrack][l] + i;
  // One transfer per property over the cracks of all layers: transmissivities, then widths, then
  // porosities. The choice by field must be the same when collecting and when storing.
  for (int field = 0; field < 3; ++field) {
    float values[kN + 1];
    for (int i = 0; i < k_total; ++i) {
      const DrootElement& e = d.element[cracks[i]];
      values[i] = field == 0 ? e.transmissivity : field == 1 ? e.width : e.porosity;
    }
    s.r4s("values", values, k_total);
    if (!s.reading()) continue;
    for (int i = 0; i < k_total; ++i) {
      DrootElement& e = d.element[cracks[i]];
      (field == 0 ? e.transmissivity : field == 1 ? e.width : e.porosity) = values[i];
    }
  }
  for (int l = 1; l <= layers; ++l) {
    const int canals = d.group_count[kDrootCanal][l], canal = d.group_first[kDrootCanal][l];
    // An empty group has no transfer at all; a reader knows this from the counts it has already
    // read.
    if (canals > 0) {
      group_values(s, d, canal, canals, "reserved", [](DrootElement& e) -> float& { return e.reserved; });
      group_values(s, d, canal, canals, "head", [](DrootElement& e) -> float& { return e.head; });
    }
    const int walls = d.group_count[kDrootLeakyWall][l], wall = d.group_first[kDrootLeakyWall][l];
    if (walls > 0) {
      group_values(s, d, wall, walls, "resistance", [](DrootElement& e) -> float& { return e.resistance; });
      group_values(s, d, wall, walls, "width", [](DrootElement& e) -> float& { return e.width; });
      group_values(s, d, wall, walls, "porosity", [](DrootElement& e) -> float& { return e.porosity; });
    }
  }
  if (!s.reading() || !s.ok()) return;
  // The program's own state is replaced only here, after the whole section has been read without
  // error.
  if (!droot_file_state_set(d)) section_inconsistent(s, "DROOT");
}

void droot_settings_io(IoMode mode, int unit, int& error) {
  SectionStream s{mode, unit, error};
  float radius = droot_radius(), tol = droot_tol();
  s.r4("radius", radius);
  s.r4("tol", tol);
  if (!s.reading() || !s.ok()) return;
  // The file's strengths were solved with these values: no change.
  if (!droot_settings_take(radius, tol)) section_inconsistent(s, "DROOT");
}

// Each element gives two records, z1 with code 0 and then z2 with code 1, taken from the live
// elements rather than the restart image.
void droot_layout_io(IoMode mode, int unit, int& error, int) {
  SectionStream s{mode, unit, error};
  for (int n = 1; n <= droot_count(); ++n) {
    layout_record(s, 0, droot_element(n).z1);
    layout_record(s, 1, droot_element(n).z2);
  }
}
