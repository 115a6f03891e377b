// Side coefficient store of the well-area elements: seven arrays sized for
// the current sides, order N and far-field terms M at each allocation.
#include <cassert>
#include <new>
#include <vector>

#include "command/messages.h"
#include "command/parallel.h"
#include "framework/section_io.h"
#include "records/record_layer.h"
#include "warel/warel_tables.h"

namespace {

struct SideStore {
  bool allocated = false;
  // Lengths of the last allocation: S (N + 1), S N, S M and S.
  long long len_a = 0, len_b = 0, len_f = 0, len_s = 0;
  std::vector<PointDp> near_a, near_b, far;
  std::vector<double> end_lo, end_hi;
  std::vector<int32_t> flag_lo, flag_hi;
} g_store;

void release() {
  SideStore& s = g_store;
  s.near_a = {};
  s.near_b = {};
  s.far = {};
  s.end_lo = {};
  s.end_hi = {};
  s.flag_lo = {};
  s.flag_hi = {};
  s.allocated = false;
  s.len_a = s.len_b = s.len_f = s.len_s = 0;
}

// Sizes the seven arrays of `s` for the current sides, N and M,
// zero-filled, and records the lengths.
void size_for_tables(SideStore& s) {
  const WarelTables& t = warel_tables_view();
  const long long S = t.side_total;
  s.near_a.assign(S * (t.terms + 1), PointDp());
  s.near_b.assign(S * t.terms, PointDp());
  s.far.assign(S * t.far_terms, PointDp());
  s.end_lo.assign(S, 0.0);
  s.end_hi.assign(S, 0.0);
  s.flag_lo.assign(S, 0);
  s.flag_hi.assign(S, 0);
  s.len_a = S * (t.terms + 1);
  s.len_b = S * t.terms;
  s.len_f = S * t.far_terms;
  s.len_s = S;
}

// Obtains the seven arrays for the current sides, N and M, zero-filled;
// false (store released, message written) when memory cannot be had.
bool obtain() {
  release();
  SideStore& s = g_store;
  try {
    size_for_tables(s);
  } catch (const std::bad_alloc&) {
    release();
    msg_put(1, "+++ERROR: REQUIRED STORAGE COULD NOT BE ALLOCATED");
    msg_put(2, "INSUFFICIENT MEMORY+++");
    msg_write(kMsgError, 2);
    return false;
  }
  s.allocated = true;
  return true;
}

// The store's arrays have the lengths that the offsets of the current
// sides, N and M address.
bool fits_tables(const SideStore& s) {
  const WarelTables& t = warel_tables_view();
  const long long S = t.side_total;
  return s.allocated && s.len_a == S * (t.terms + 1) && s.len_f == S * t.far_terms && s.len_s == S;
}

void transfer_arrays(SideStore& s, int unit, IoMode mode, int& error) {
  SectionStream io{mode, unit, error};
  io.dpts("near_a", s.near_a.data(), static_cast<int>(s.len_a));
  io.dpts("near_b", s.near_b.data(), static_cast<int>(s.len_b));
  io.dpts("far", s.far.data(), static_cast<int>(s.len_f));
  io.r8s("end_lo", s.end_lo.data(), static_cast<int>(s.len_s));
  io.r8s("end_hi", s.end_hi.data(), static_cast<int>(s.len_s));
  io.i4s("flag_lo", s.flag_lo.data(), static_cast<int>(s.len_s));
  io.i4s("flag_hi", s.flag_hi.data(), static_cast<int>(s.len_s));
}

}  // namespace

int warel_near_a_offset(int g) { return (g - 1) * (warel_tables_view().terms + 1) + 1; }
int warel_near_b_offset(int g) { return (g - 1) * warel_tables_view().terms + 1; }
int warel_far_offset(int g) { return (g - 1) * warel_tables_view().far_terms + 1; }

void warel_store_clear(int& status) {
  if (par_write_refused(__func__)) return;
  status = 0;
  release();
}

void warel_store_allocate(int& status) {
  if (par_write_refused(__func__)) return;
  status = obtain() ? 0 : 1;
}

bool warel_store_allocated() { return fits_tables(g_store); }

void warel_store_load_side(int g, WarelSideRecord& r) {
  const WarelTables& t = warel_tables_view();
  const SideStore& s = g_store;
  // The callers sum only over a store that fits the tables, and only over
  // the sides of the groups.
  assert(fits_tables(s) && g >= 1 && g <= s.len_s);
  const int na = warel_near_a_offset(g) - 1, nb = warel_near_b_offset(g) - 1, nf = warel_far_offset(g) - 1;
  for (int k = 0; k <= t.terms; ++k) r.a[k] = s.near_a[na + k];
  for (int k = 0; k < t.terms; ++k) r.b[k] = s.near_b[nb + k];
  for (int k = 0; k < t.far_terms; ++k) r.f[k] = s.far[nf + k];
  r.end_lo = s.end_lo[g - 1];
  r.end_hi = s.end_hi[g - 1];
  r.flag_lo = s.flag_lo[g - 1] != 0;
  r.flag_hi = s.flag_hi[g - 1] != 0;
}

WarelSideView warel_store_side(int g) {
  const SideStore& s = g_store;
  assert(fits_tables(s) && g >= 1 && g <= s.len_s);
  return {s.near_a.data() + warel_near_a_offset(g) - 1,
          s.near_b.data() + warel_near_b_offset(g) - 1,
          s.far.data() + warel_far_offset(g) - 1,
          s.end_lo[g - 1],
          s.end_hi[g - 1],
          s.flag_lo[g - 1] != 0,
          s.flag_hi[g - 1] != 0};
}

void warel_store_add_side(int kind, int g, const double* values, int count, int part, bool top) {
  if (par_write_refused(__func__)) return;
  SideStore& s = g_store;
  std::vector<PointDp>* target = nullptr;
  int start = 0, room = 0;
  const WarelTables& t = warel_tables_view();
  switch (kind) {
    case 1: target = &s.near_a, start = warel_near_a_offset(g) - 1, room = t.terms + 1; break;
    case 2: target = &s.near_b, start = warel_near_b_offset(g) - 1, room = t.terms; break;
    case 3: target = &s.far, start = warel_far_offset(g) - 1, room = t.far_terms; break;
    default: return;
  }
  if (!fits_tables(s) || g < 1 || g > s.len_s) return;
  const double sign = top ? 1.0 : -1.0;
  for (int j = 0; j < count && j < room; ++j) {
    PointDp& v = (*target)[start + j];
    if (part == 1)
      v.real(v.real() + sign * values[j]);
    else
      v.imag(v.imag() + sign * values[j]);
  }
}

void warel_store_add_ends(int g, bool has_start, double start_value, bool has_end, double end_value, bool top) {
  if (par_write_refused(__func__)) return;
  SideStore& s = g_store;
  if (!fits_tables(s) || g < 1 || g > s.len_s) return;
  const double sign = top ? 1.0 : -1.0;
  if (has_start) {
    s.flag_lo[g - 1] = -1;
    s.end_lo[g - 1] += sign * start_value;
  }
  if (has_end) {
    s.flag_hi[g - 1] = -1;
    s.end_hi[g - 1] += sign * end_value;
  }
}

void warel_store_transfer(int unit, IoMode mode, int& error) {
  SideStore& s = g_store;
  if (mode == kIoRead) {
    if (!obtain()) {
      if (error == 0) error = 1;
      return;
    }
    transfer_arrays(s, unit, mode, error);
    return;
  }
  // The reader sizes the arrays from the sides, N and M of the tables: a
  // store of other sizes (or none) is written as zeros of those sizes.
  if (fits_tables(s)) {
    transfer_arrays(s, unit, mode, error);
    return;
  }
  SideStore zero;
  size_for_tables(zero);
  transfer_arrays(zero, unit, mode, error);
}
