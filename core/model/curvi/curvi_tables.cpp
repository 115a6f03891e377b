// The curvilinear tables and their accessors.
#include "curvi/curvi_tables.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "bridge/cu_store.h"
#include "bridge/gui.h"
#include "command/messages.h"
#include "command/parallel.h"
#include "command/table_check.h"
#include "framework/table_messages.h"

namespace {

// The tables are allocated on first use and never deleted, so code that runs during static
// destruction can still read them. The initialisation of the local static is thread-safe, and
// every member starts at zero through the struct's own initialisers.
CurviTables& tables() {
  static CurviTables* t = new CurviTables();
  return *t;
}

// Returns false in every case, so that a setter can report and leave in one statement, `return
// refuse();`.
bool refuse() {
  msg_text(kMsgError, kCurviAllocMessage);
  return false;
}

// A store write that failed: the front end has reported its lack of memory;
// the core adds its own line.
bool stored(bool ok) { return ok ? true : refuse(); }

// Both ends belong to the range. The tables are used from index 1, so callers pass low = 1 for an
// index, which refuses the spare entry 0, and low = 0 for a count, where empty is legal.
bool in_range(int i, int low, int high) { return i >= low && i <= high; }

// Starts at 1 and only rises, so a holder that marks its table as not yet formed with 0 cannot
// match it by chance.
std::atomic<std::uint64_t> g_generation{1};

// The guard of every write: refused inside a pass; else the generation
// rises (also for a write that its range then refuses).
bool write_refused(const char* routine) {
  // The pass test comes first: a write refused here leaves both the tables and the generation as
  // they were, so tables formed from them stay valid.
  if (par_write_refused(routine)) return true;
  // The addition is atomic, so no increment is lost. Relaxed order publishes nothing else: a
  // thread that sees the new count has no promise of seeing the table entry written after it.
  g_generation.fetch_add(1, std::memory_order_relaxed);
  return false;
}

}  // namespace

// Meant to be compared for equality with a count kept earlier. A difference says that a write was
// attempted, not that a value changed, since a write refused for its range or repeating the old
// value raises the count too.
std::uint64_t curvi_tables_generation() { return g_generation.load(std::memory_order_relaxed); }

// Hands out the one instance as const, so the inline getters of the header read without a lock or
// a copy, and changes have to go through the setters, which raise the generation.
const CurviTables& curvi_tables() { return tables(); }

// Sets the count alone. The rows of the strings are neither cleared nor checked, so whoever raises
// the count fills them as well; curvi_tables_check tests that the two agree. Both 0 and 250 are
// accepted.
bool curvi_set_string_count(int n) {
  if (write_refused(__func__)) return false;
  if (!in_range(n, 0, kCurviMaxStrings)) return refuse();
  tables().string_count = n;
  return true;
}
// The total is the last pool position in use, so the full capacity of 500000 is itself legal. No
// pool entry is touched.
bool curvi_set_real_param_total(int n) {
  if (write_refused(__func__)) return false;
  if (!in_range(n, 0, kCurviRealPool)) return refuse();
  tables().real_param_total = n;
  return true;
}
bool curvi_set_complex_param_total(int n) {
  if (write_refused(__func__)) return false;
  if (!in_range(n, 0, kCurviComplexPool)) return refuse();
  tables().complex_param_total = n;
  return true;
}

// The three setter macros share one order: guard, index check, write. Inside the generated body
// __func__ is the setter's own name, for example curvi_set_string_layer, so the guard is told
// which routine was called. The index is checked but the value is stored as given.
#define CURVI_STRING_SETTER(type, name)             \
  bool curvi_set_##name(int s, type value) {        \
    if (write_refused(__func__)) return false;  \
    if (!curvi_string_index_ok(s)) return refuse(); \
    tables().name[s] = value;                       \
    return true;                                    \
  }
// Elements and nodes share this macro because they share one index space: the end node of a string
// has an entry in every element table too, though no element starts there.
#define CURVI_NODE_SETTER(type, name)              \
  bool curvi_set_##name(int e, type value) {       \
    if (write_refused(__func__)) return false; \
    if (!curvi_node_index_ok(e)) return refuse();  \
    tables().name[e] = value;                      \
    return true;                                   \
  }
// The order is the first index and the element the second, as in the getter. Both are checked,
// since an order of 13 would lie outside the table's rows.
#define CURVI_ORDER_SETTER(name)                                                             \
  bool curvi_set_##name(int o, int e, int value) {                                           \
    if (write_refused(__func__)) return false;                                           \
    if (!in_range(o, 1, kCurviMaxDof) || !curvi_node_index_ok(e)) return refuse();           \
    tables().name[o][e] = value;                                                             \
    return true;                                                                             \
  }

// These lists match those of the header, which declare the setters and define the getters. A new
// table needs a field in CurviTables, a line there and a line here; without the line here a call
// to its setter does not link.
CURVI_STRING_SETTER(int, string_real_param_ptr)
CURVI_STRING_SETTER(int, string_complex_param_ptr)
CURVI_STRING_SETTER(int, string_geometry)
CURVI_STRING_SETTER(int, string_node_count)
CURVI_STRING_SETTER(int, string_element_count)
CURVI_STRING_SETTER(int, string_layer)
CURVI_STRING_SETTER(int, string_sink_type)
CURVI_STRING_SETTER(bool, string_open_flag)
CURVI_STRING_SETTER(int, string_first_element)
CURVI_STRING_SETTER(bool, string_q_unknown)
CURVI_STRING_SETTER(int, string_q_element)
CURVI_STRING_SETTER(int, string_first_sd)
CURVI_STRING_SETTER(int, string_sd_count)
CURVI_STRING_SETTER(int, string_first_cp)
CURVI_STRING_SETTER(int, string_cp_count)

CURVI_NODE_SETTER(int, element_dof)
CURVI_NODE_SETTER(double, element_overspec)
CURVI_NODE_SETTER(bool, element_tip)
CURVI_NODE_SETTER(bool, element_straight)
CURVI_NODE_SETTER(int, element_prev)
CURVI_NODE_SETTER(int, element_next)
CURVI_NODE_SETTER(int, element_string)
CURVI_NODE_SETTER(int, near_ptr)
CURVI_NODE_SETTER(int, near_count)
CURVI_NODE_SETTER(int, corr_ptr)
CURVI_NODE_SETTER(int, corr_count)
CURVI_NODE_SETTER(int, far_ptr)
CURVI_NODE_SETTER(int, far_count)
CURVI_NODE_SETTER(double, element_arclength)

CURVI_ORDER_SETTER(order_near_ptr)
CURVI_ORDER_SETTER(order_near_count)
CURVI_ORDER_SETTER(order_corr_ptr)
CURVI_ORDER_SETTER(order_corr_count)
CURVI_ORDER_SETTER(order_far_ptr)
CURVI_ORDER_SETTER(order_far_count)

#undef CURVI_STRING_SETTER
#undef CURVI_NODE_SETTER
#undef CURVI_ORDER_SETTER

bool curvi_set_string_flag(int s, int which, bool value) {
  if (write_refused(__func__)) return false;
  // `which` is used directly as the column, so column 0 of the three is unused and has to be
  // refused here.
  if (!curvi_string_index_ok(s) || (which != 1 && which != 2)) return refuse();
  tables().string_flag[s][which] = value;
  return true;
}

std::string curvi_get_string_key(int s) {
  if (!curvi_string_index_ok(s)) return std::string(kCurviKeyLength, ' ');
  // The length is passed because the stored key has no terminating zero: its 32 characters fill
  // the row, and a string built from the pointer alone would read on into the next one.
  return std::string(tables().string_key[s], kCurviKeyLength);
}

bool curvi_set_string_key(int s, const std::string& key) {
  if (write_refused(__func__)) return false;
  if (!curvi_string_index_ok(s)) return refuse();
  char* k = tables().string_key[s];
  // The blanks go in before the copy, so nothing of a longer earlier key remains. A key of 5
  // characters leaves 27 blanks behind it; one of 40 is cut to its first 32.
  std::fill(k, k + kCurviKeyLength, ' ');
  std::memcpy(k, key.data(), std::min<size_t>(key.size(), kCurviKeyLength));
  return true;
}

// The count and the list entries are written separately, so between the two calls they may
// disagree. Readers that walk a list up to its count need both to be in place.
bool curvi_set_layer_kind_count(int layer, int kind, int value) {
  if (write_refused(__func__)) return false;
  if (!in_range(layer, 1, kCurviLayers) || !in_range(kind, 1, kCurviKinds)) return refuse();
  tables().layer_kind_count[layer][kind] = value;
  return true;
}

bool curvi_set_layer_kind_strings(int slot, int layer, int kind, int value) {
  if (write_refused(__func__)) return false;
  // A slot may go up to the string capacity because all strings may share one layer and kind. The
  // string number in `value` is not checked here; curvi_tables_check does that for the slots
  // within the count.
  if (!in_range(slot, 1, kCurviMaxStrings) || !in_range(layer, 1, kCurviLayers) || !in_range(kind, 1, kCurviKinds))
    return refuse();
  tables().layer_kind_strings[slot][layer][kind] = value;
  return true;
}

bool curvi_set_node_unknown(int which, int n, bool value) {
  if (write_refused(__func__)) return false;
  if ((which != 1 && which != 2) || !curvi_node_index_ok(n)) return refuse();
  tables().node_unknown[which][n] = value;
  return true;
}

// Only the position is checked. The element number is stored as given, and curvi_tables_check does
// not look at it either, so the caller answers for it.
bool curvi_set_sd_element(int sd, int e) {
  if (write_refused(__func__)) return false;
  if (!in_range(sd, 1, kCurviMaxSd)) return refuse();
  tables().sd_element[sd] = e;
  return true;
}

bool curvi_set_cp_element(int cp, int e) {
  if (write_refused(__func__)) return false;
  if (!in_range(cp, 1, kCurviMaxCp)) return refuse();
  tables().cp_element[cp] = e;
  return true;
}

// The superblock tables: carried by the solution file only.  Their entries
// are reported above 32767 through the tables' range message (no legal
// entry reaches it) and stored all the same.
int curvi_get_jcusbptr(int entry, int box) {
  // The range test comes before the access, so an entry or box outside the table reads 0, like the
  // other core tables.
  return in_range(entry, 1, kCurviSbEntries) && in_range(box, 1, kCurviSbBoxes) ? tables().jcusbptr[entry][box] : 0;
}
bool curvi_set_jcusbptr(int entry, int box, int value) {
  if (write_refused(__func__)) return false;
  if (!in_range(entry, 1, kCurviSbEntries) || !in_range(box, 1, kCurviSbBoxes)) return refuse();
  // What is stored is the guard's return value, so the table depends on the guard handing the
  // value back unchanged after its message.
  tables().jcusbptr[entry][box] = table_index_guard(value, "jcusbptr");
  return true;
}
int curvi_get_mcusbtot(int box) { return in_range(box, 1, kCurviSbBoxes) ? tables().mcusbtot[box] : 0; }
bool curvi_set_mcusbtot(int box, int value) {
  if (write_refused(__func__)) return false;
  if (!in_range(box, 1, kCurviSbBoxes)) return refuse();
  tables().mcusbtot[box] = table_index_guard(value, "mcusbtot");
  return true;
}
int curvi_get_mcusb(int box, int layer) {
  return in_range(box, 1, kCurviSbBoxes) && in_range(layer, 1, kCurviLayers) ? tables().mcusb[box][layer] : 0;
}
bool curvi_set_mcusb(int box, int layer, int value) {
  if (write_refused(__func__)) return false;
  if (!in_range(box, 1, kCurviSbBoxes) || !in_range(layer, 1, kCurviLayers)) return refuse();
  tables().mcusb[box][layer] = table_index_guard(value, "mcusb");
  return true;
}
// Written out instead of using the node setter macro because the value passes through the range
// message. Its getter does come from the header's CURVI_NODE_TABLE.
bool curvi_set_jcusbptrfar(int e, int value) {
  if (write_refused(__func__)) return false;
  if (!curvi_node_index_ok(e)) return refuse();
  tables().jcusbptrfar[e] = table_index_guard(value, "jcusbptrfar");
  return true;
}

// ---------------------------------------------------------------------------
// Store tables
// ---------------------------------------------------------------------------

#define CURVI_STORE_1(type, name)                                \
  type curvi_get_##name(int i) { return fe_cu_get_##name(i); }   \
  bool curvi_set_##name(int i, type v) {                         \
    if (write_refused(__func__)) return false;               \
    return stored(fe_cu_set_##name(i, v));                       \
  }

// These setters pass the index on without a check of their own: the store's result decides, and a
// false from it brings the core's error line. The getters return what the store gives and leave
// the generation alone.
CURVI_STORE_1(double, chord_length)
CURVI_STORE_1(double, slope)
CURVI_STORE_1(double, arc_parameter)
CURVI_STORE_1(PointDp, gamma)
CURVI_STORE_1(PointDp, arc_point)
CURVI_STORE_1(double, real_param)
CURVI_STORE_1(PointDp, complex_param)
CURVI_STORE_1(double, string_discharge)
CURVI_STORE_1(double, sd_arclength)
CURVI_STORE_1(double, sd_width)
CURVI_STORE_1(double, sd_porosity)
CURVI_STORE_1(double, sd_transmissivity)
CURVI_STORE_1(double, sd_discharge)
CURVI_STORE_1(double, sd_head)
CURVI_STORE_1(double, sd_reserve)
CURVI_STORE_1(double, sd_separating_head)
CURVI_STORE_1(double, cp_arclength)
CURVI_STORE_1(double, cp_width)
CURVI_STORE_1(double, cp_porosity)
CURVI_STORE_1(double, cp_transmissivity)
CURVI_STORE_1(double, cp_discharge)
CURVI_STORE_1(double, cp_head)
CURVI_STORE_1(double, cp_computed_head)
CURVI_STORE_1(double, cp_separating_head)
#undef CURVI_STORE_1

PointDp curvi_get_node_z(int n) { return fe_cu_get_node_z(n); }
bool curvi_set_node_z(int n, PointDp v) {
  if (write_refused(__func__)) return false;
  // Checked against the core's own capacity before the store is asked, so the store holds no node
  // written from here that the element tables could not index.
  if (!curvi_node_index_ok(n)) return refuse();
  return stored(fe_cu_set_node_z(n, v));
}
PointDp curvi_get_sd_z(int sd) { return fe_cu_get_sd_z(sd); }
bool curvi_set_sd_z(int sd, PointDp v) {
  if (write_refused(__func__)) return false;
  // The limit is that of sd_element, so a data point with a position can also be given its
  // element.
  if (!in_range(sd, 1, kCurviMaxSd)) return refuse();
  return stored(fe_cu_set_sd_z(sd, v));
}
PointDp curvi_get_cp_z(int cp) { return fe_cu_get_cp_z(cp); }
bool curvi_set_cp_z(int cp, PointDp v) {
  if (write_refused(__func__)) return false;
  if (!in_range(cp, 1, kCurviMaxCp)) return refuse();
  return stored(fe_cu_set_cp_z(cp, v));
}

double curvi_get_rcoef_a(int row, int flag, int e) { return fe_cu_get_rcoef_a(row, flag, e); }
// Row, flag and element go to the store in this same order, with no check here. Writing one value
// raises the generation once, so a whole column is better written by curvi_store_rcoef_a, which
// raises it once for the run.
bool curvi_set_rcoef_a(int row, int flag, int e, double v) {
  if (write_refused(__func__)) return false;
  return stored(fe_cu_set_rcoef_a(row, flag, e, v));
}
double curvi_get_rcoef_b(int row, int flag, int e) { return fe_cu_get_rcoef_b(row, flag, e); }
bool curvi_set_rcoef_b(int row, int flag, int e, double v) {
  if (write_refused(__func__)) return false;
  return stored(fe_cu_set_rcoef_b(row, flag, e, v));
}
PointDp curvi_get_cseries_a(int t, int flag, int e) { return fe_cu_get_cseries_a(t, flag, e); }
PointDp curvi_get_cseries_b(int t, int flag, int e) { return fe_cu_get_cseries_b(t, flag, e); }
PointDp curvi_get_cseries_c(int t, int flag, int e) { return fe_cu_get_cseries_c(t, flag, e); }
PointDp curvi_get_cseries_d(int t, int flag, int e) { return fe_cu_get_cseries_d(t, flag, e); }
// Writes a single term. The suffix keeps it apart from curvi_store_cseries_a, which writes terms
// 1..n of the same flag and element.
bool curvi_set_cseries_a_one(int t, int flag, int e, PointDp v) {
  if (write_refused(__func__)) return false;
  return stored(fe_cu_set_cseries_a(t, flag, e, v));
}
bool curvi_set_cseries_b_one(int t, int flag, int e, PointDp v) {
  if (write_refused(__func__)) return false;
  return stored(fe_cu_set_cseries_b(t, flag, e, v));
}
bool curvi_set_cseries_c_one(int t, int flag, int e, PointDp v) {
  if (write_refused(__func__)) return false;
  return stored(fe_cu_set_cseries_c(t, flag, e, v));
}
bool curvi_set_cseries_d_one(int t, int flag, int e, PointDp v) {
  if (write_refused(__func__)) return false;
  return stored(fe_cu_set_cseries_d(t, flag, e, v));
}
double curvi_get_strength_table(int o, int e) { return fe_cu_get_strength_table(o, e); }
bool curvi_set_strength_table(int o, int e, double v) {
  if (write_refused(__func__)) return false;
  return stored(fe_cu_set_strength_table(o, e, v));
}
double curvi_get_node_strength(int flag, int n) { return fe_cu_get_node_strength(flag, n); }
// The flag comes first here but last in the resistance setters below. Both arguments are int, so
// the compiler does not notice a swap.
bool curvi_set_node_strength(int flag, int n, double v) {
  if (write_refused(__func__)) return false;
  return stored(fe_cu_set_node_strength(flag, n, v));
}
double curvi_get_sd_resistance(int sd, int flag) { return fe_cu_get_sd_resistance(sd, flag); }
bool curvi_set_sd_resistance(int sd, int flag, double v) {
  if (write_refused(__func__)) return false;
  return stored(fe_cu_set_sd_resistance(sd, flag, v));
}
double curvi_get_cp_resistance(int cp, int flag) { return fe_cu_get_cp_resistance(cp, flag); }
bool curvi_set_cp_resistance(int cp, int flag, double v) {
  if (write_refused(__func__)) return false;
  return stored(fe_cu_set_cp_resistance(cp, flag, v));
}

// ---------------------------------------------------------------------------
// Runs
// ---------------------------------------------------------------------------

namespace {

// The run lengths come from the tables the core builds (at most 30 per
// order) or from a file whose counts were checked, so a run longer than
// the caller's array is a fault of the core itself.
bool run_fits(int n, int capacity) {
  // Equality fits: a run of 100 may fill an array of 100. Only the upper side is tested, so a
  // count of 0 or less passes and the loops that follow do nothing.
  if (n <= capacity) return true;
  gui_fatal_error("+++ERROR WHILE USING MEMORY FOR CURVILINEAR ELEMENTS+++");
  return false;
}

// The capacity is checked before the first copy, so a run that is too long leaves dest untouched
// instead of partly filled. Rows count from 1 and dest from 0, hence dest[k - 1]. An empty run
// succeeds.
template <typename T, typename Get>
bool fill_rows(int n, T* dest, int capacity, Get get) {
  if (!run_fits(n, capacity)) return false;
  for (int k = 1; k <= n; ++k) dest[k - 1] = get(k);
  return true;
}

// There is no rollback: if the write of row 3 fails, rows 1 and 2 keep their new values and the
// later rows their old ones. A caller that gets false has to treat the run as incomplete.
template <typename T, typename Set>
bool store_rows(int n, const T* values, Set set) {
  for (int k = 1; k <= n; ++k)
    if (!set(k, values[k - 1])) return refuse();
  return true;
}

}  // namespace

// The store function of a run calls the front end's setter directly and not the core's one-value
// setter, so the guard runs once per run and a failure gives the core's error line once. The
// lambdas capture by reference, which is enough because they do not outlive the call.
#define CURVI_TABLE_RUN(type, name)                                                                  \
  bool curvi_fill_##name(int n, int flag, int e, type* dest, int capacity) {                         \
    return fill_rows(n, dest, capacity, [&](int k) { return fe_cu_get_##name(k, flag, e); });         \
  }                                                                                                  \
  bool curvi_store_##name(int n, int flag, int e, const type* values) {                              \
    if (write_refused(__func__)) return false;                                                   \
    return store_rows(n, values, [&](int k, type v) { return fe_cu_set_##name(k, flag, e, v); });    \
  }

CURVI_TABLE_RUN(double, rcoef_a)
CURVI_TABLE_RUN(double, rcoef_b)
CURVI_TABLE_RUN(PointDp, cseries_a)
CURVI_TABLE_RUN(PointDp, cseries_b)
CURVI_TABLE_RUN(PointDp, cseries_c)
CURVI_TABLE_RUN(PointDp, cseries_d)
#undef CURVI_TABLE_RUN

bool curvi_fill_real_param(int n, int start, double* dest, int capacity) {
  // Pool positions count from 1 and k from 1, so the offset is start + k - 1: with start = 41 and
  // n = 3 it reads positions 41, 42 and 43.
  return fill_rows(n, dest, capacity, [&](int k) { return fe_cu_get_real_param(start + k - 1); });
}
bool curvi_fill_complex_param(int n, int start, PointDp* dest, int capacity) {
  return fill_rows(n, dest, capacity, [&](int k) { return fe_cu_get_complex_param(start + k - 1); });
}
bool curvi_store_real_param(int n, int start, const double* values) {
  // The guard stands before the loop, so a call inside a pass writes no position at all. Neither
  // the pool total nor any string's pointer is changed; the caller sets those.
  if (write_refused(__func__)) return false;
  return store_rows(n, values, [&](int k, double v) { return fe_cu_set_real_param(start + k - 1, v); });
}
bool curvi_store_complex_param(int n, int start, const PointDp* values) {
  if (write_refused(__func__)) return false;
  return store_rows(n, values, [&](int k, PointDp v) { return fe_cu_set_complex_param(start + k - 1, v); });
}

int curvi_max_sd() { return kCurviMaxSd; }
int curvi_max_strings() { return kCurviMaxStrings; }
int curvi_max_nodes() { return kCurviMaxNodes; }

// Enough to make the strings unreachable for code that respects the counts. Refusal inside a pass
// is silent to the caller, as there is no result.
void curvi_tables_clear_counts() {
  if (write_refused(__func__)) return;
  CurviTables& t = tables();
  t.string_count = 0;
  t.real_param_total = 0;
  t.complex_param_total = 0;
  for (auto& layer : t.layer_kind_count)
    for (int& c : layer) c = 0;
}

void curvi_tables_check(TableCheck& c) {
  const CurviTables& t = tables();
  // The totals come first because the loops below use the string count as their bound: a count
  // above 250 would take them past the ends of the tables. A failed rule ends the whole check.
  if (!c.rule(table_count_fits(t.string_count, kCurviMaxStrings), "string_count", t.string_count, "within the table") ||
      !c.rule(table_count_fits(t.real_param_total, kCurviRealPool) &&
                  table_count_fits(t.complex_param_total, kCurviComplexPool),
              "param totals", 0, "within the pools"))
    return;
  // The strings' nodes, data points and control points follow each other:
  // each string's first after the last of the one before.
  int first = 1, first_sd = 1, first_cp = 1;
  for (int s = 1; s <= t.string_count; ++s) {
    // Example: a first string of 3 elements holds nodes 1..4, so the next has to start at 5. A
    // string without elements has 0 nodes, and the one after it starts at the same index.
    const int elements = t.string_element_count[s];
    if (!c.rule(t.string_layer[s] >= 1 && t.string_layer[s] <= kCurviLayers && t.string_sink_type[s] >= 1 &&
                    t.string_sink_type[s] <= kCurviKinds,
                "string_layer", s, "a layer and a kind of the tables") ||
        !c.rule(t.string_first_element[s] == first && elements >= 0 &&
                    t.string_node_count[s] == elements + (elements > 0 ? 1 : 0) &&
                    first + t.string_node_count[s] - 1 <= kCurviMaxNodes,
                "string_first_element", s, "its nodes after the string before, one more than its elements") ||
        !c.rule(t.string_first_sd[s] == first_sd && t.string_sd_count[s] >= 0 &&
                    first_sd + t.string_sd_count[s] - 1 <= kCurviMaxSd,
                "string_first_sd", s, "its data points after the string before, within the table") ||
        !c.rule(t.string_first_cp[s] == first_cp && t.string_cp_count[s] >= 0 &&
                    first_cp + t.string_cp_count[s] - 1 <= kCurviMaxCp,
                "string_first_cp", s, "its control points after the string before, within the table") ||
        !c.rule(t.string_real_param_ptr[s] >= 1 && t.string_real_param_ptr[s] <= t.real_param_total + 1 &&
                    t.string_complex_param_ptr[s] >= 1 && t.string_complex_param_ptr[s] <= t.complex_param_total + 1,
                "string_real_param_ptr", s, "its parameters within the pools' totals"))
      return;
    // Runs after the rule on first element and node count, which keeps e + 1 within the table.
    // Testing both nodes of each element covers the end node too: with first = 5 and 2 elements, e
    // is 5 and 6 and the nodes are 5, 6 and 7.
    for (int e = first; e < first + elements; ++e)
      if (!c.rule(t.element_string[e] == s, "element_string", e, "the string whose element it is") ||
          !c.rule(t.element_dof[e] >= 0 && t.element_dof[e] <= kCurviMaxDof, "element_dof", e, "0..12") ||
          !c.rule(table_finite(curvi_get_node_z(e)) && table_finite(curvi_get_node_z(e + 1)), "node_z", e,
                  "finite nodes"))
        return;
    // Advances by nodes and not by elements, because the end node takes an index of its own.
    first += t.string_node_count[s];
    first_sd += t.string_sd_count[s];
    first_cp += t.string_cp_count[s];
  }
  // Every string in exactly one list, that of its layer and kind.
  int listed[kCurviMaxStrings + 1] = {};
  int total = 0;
  for (int l = 1; l <= kCurviLayers; ++l)
    for (int k = 1; k <= kCurviKinds; ++k) {
      const int n = t.layer_kind_count[l][k];
      // Bounding n by the string count, itself at most 250 by now, keeps the slot i below within
      // the lists.
      if (!c.rule(n >= 0 && n <= t.string_count, "layer_kind_count", l, k, "a count within the string count")) return;
      total += n;
      for (int i = 1; i <= n; ++i) {
        const int s = t.layer_kind_strings[i][l][k];
        // The order of the terms matters: s is known to be in range before it indexes a table, and
        // listed[s] is raised last, once layer and kind agree. A second appearance finds 1 there
        // and fails.
        if (!c.rule(s >= 1 && s <= t.string_count && t.string_layer[s] == l && t.string_sink_type[s] == k &&
                        listed[s]++ == 0,
                    "layer_kind_strings", l, i, "a stored string of the list's layer and kind, listed once"))
          return;
      }
    }
  // The loop showed that no string is listed twice, so an equal total means that none is left out.
  // With 3 strings and lists holding 2 distinct ones, each entry passes above and the missing
  // string shows up here.
  c.rule(total == t.string_count, "layer_kind_count", total, "the lists sum to the string count");
}
