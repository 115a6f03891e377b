// The solve sequences of SOLV, ITER, REIT, ZSOL and TSOL call the solution
// routines in a fixed order.  Every routine of the sequence is wrapped at
// link time (-Wl,--wrap), so the test sees each call and its arguments while
// the real routine still runs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command/main_menu.h"
#include "support/core_session.h"

namespace {
// Shared by every wrapper and by run(). A wrapper records before it enters the real routine, so a
// wrapped routine that calls another wrapped one stands ahead of it in the list.
std::vector<std::string> g_calls;
void record(std::string call) { g_calls.push_back(std::move(call)); }
}  // namespace

// Wrapper and real entry of a routine, by its mangled name.
#define WRAP0(mangled, label)                         \
  extern "C" void __real_##mangled();                 \
  extern "C" void __wrap_##mangled() {                \
    record(label);                                    \
    __real_##mangled();                               \
  }
// The argument becomes part of the entry, so a call with 0 reads "time_set_step(0)" and a wrong
// value fails the comparison just as a wrong order does.
#define WRAP_INT(mangled, label)                                \
  extern "C" void __real_##mangled(int);                        \
  extern "C" void __wrap_##mangled(int v) {                     \
    record(std::string(label) + "(" + std::to_string(v) + ")"); \
    __real_##mangled(v);                                        \
  }
#define WRAP_BOOL(mangled, label)                                 \
  extern "C" void __real_##mangled(bool);                         \
  extern "C" void __wrap_##mangled(bool v) {                      \
    record(std::string(label) + "(" + (v ? "on" : "off") + ")"); \
    __real_##mangled(v);                                          \
  }
#define WRAP_SOLVE(mangled, label)                                   \
  extern "C" void __real_##mangled(CoreWork&, bool);                 \
  extern "C" void __wrap_##mangled(CoreWork& w, bool first) {        \
    record(std::string(label) + "(" + (first ? "first" : "next") + ")"); \
    __real_##mangled(w, first);                                      \
  }

// The mangled name encodes the parameter types (v for none, i for int, b for bool). A routine that
// is renamed or given other parameters needs its new name both here and in the --wrap link
// options.
WRAP0(_Z14gui_noop_tracev, "noop_trace")
WRAP0(_Z23cmd_sync_with_front_endv, "sync")
WRAP0(_Z14gui_busy_beginv, "busy_begin")
WRAP0(_Z17sblock_switch_offv, "sblock_off")
WRAP_INT(_Z13time_set_stepi, "time_set_step")
WRAP_SOLVE(_Z9solve_runR8CoreWorkb, "solve_run")
WRAP_SOLVE(_Z13solve_iterateR8CoreWorkb, "solve_iterate")
WRAP_BOOL(_Z13sblock_set_onb, "sblock_set")
WRAP0(_Z11sblock_initv, "sblock_init")
WRAP0(_Z9plot_bellv, "bell")
WRAP0(_Z23gui_clear_contour_batchv, "clear_contours")
WRAP0(_Z15grid_invalidatev, "grid_invalidate")
WRAP0(_Z12gui_busy_endv, "busy_end")
WRAP0(_Z22gui_begin_model_updatev, "model_update")
WRAP_INT(_Z22solve_pass_counter_seti, "pass_counter")
WRAP0(_Z11solve_resetv, "solve_reset")
WRAP0(_Z22doublet_zero_strengthsv, "zero_doublets")
WRAP0(_Z20curvi_zero_strengthsv, "zero_curvi")
WRAP0(_Z20varel_zero_strengthsv, "zero_varels")
WRAP_INT(_Z17time_advance_stepi, "time_advance")

namespace {

using Calls = std::vector<std::string>;

Calls run(const std::string& commands) {
  // Drops what earlier commands recorded, so the list holds the calls of these commands alone.
  g_calls.clear();
  core_run(commands);
  return g_calls;
}

// The ending with superblocks off. When they were on, the first entry reads "on" and sblock_init
// follows it.
const Calls kTail = {"sblock_set(off)", "bell", "clear_contours", "grid_invalidate", "busy_end", "model_update"};

Calls concat(std::initializer_list<Calls> parts) {
  Calls out;
  for (const Calls& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

TEST(SolveSequence, SolveAndIterate) {
  const Calls head = {"noop_trace", "sync", "busy_begin", "sblock_off", "time_set_step(0)"};
  EXPECT_EQ(run("SOLV\n"), concat({head, {"solve_run(first)", "solve_iterate(first)"}, kTail}));
  EXPECT_EQ(run("ITER\n"), concat({head, {"solve_run(next)", "solve_iterate(next)"}, kTail}));
  // REIT is expected to be ITER with the pass counter set to -1 ahead of everything else.
  EXPECT_EQ(run("REIT\n"),
            concat({{"pass_counter(-1)"}, head, {"solve_run(next)", "solve_iterate(next)"}, kTail}));
}

TEST(SolveSequence, ZeroStartSolveResetsFirstAndSetsNoTimeStep) {
  // The head is spelled out because time_set_step(0) is absent from it. Both solve calls take
  // "next", as in ITER, although the strengths were just zeroed.
  EXPECT_EQ(run("ZSOL\n"),
            concat({{"pass_counter(0)", "solve_reset", "zero_doublets", "zero_curvi", "zero_varels",
                     "noop_trace", "sync", "busy_begin", "sblock_off", "solve_run(next)", "solve_iterate(next)"},
                    kTail}));
}

TEST(SolveSequence, SuperblocksAreRebuiltWhenTheyWereOn) {
  // Calling the real entry switches the state without recording a call.
  __real__Z13sblock_set_onb(true);
  const Calls calls = run("ITER\n");
  // Switched off before the assertions: a failing ASSERT leaves the test at once and would leave
  // superblocks on for later tests.
  __real__Z13sblock_set_onb(false);
  // Guards the end() - 7 below: the six calls of the usual ending plus sblock_init.
  ASSERT_GE(calls.size(), 7u);
  EXPECT_EQ(Calls(calls.end() - 7, calls.end()),
            (Calls{"sblock_set(on)", "sblock_init", "bell", "clear_contours", "grid_invalidate", "busy_end",
                   "model_update"}));
}

TEST(SolveSequence, TransientSolveAdvancesEachStep) {
  const Calls head = {"noop_trace", "sync", "busy_begin"};
  // Two steps give 3 + 2 * 4 + 6 = 17 calls: the head and the ending come once, and only the four
  // calls between repeat. NSTE itself adds no entry.
  EXPECT_EQ(run("NSTE 2\nTSOL\n"),
            concat({head,
                    {"time_advance(1)", "sblock_off", "solve_run(next)", "solve_iterate(next)", "time_advance(2)",
                     "sblock_off", "solve_run(next)", "solve_iterate(next)"},
                    kTail}));
  // With no steps the loop part vanishes, yet busy_begin is still paired with busy_end.
  EXPECT_EQ(run("NSTE 0\nTSOL\n"), concat({head, kTail}));
}

}  // namespace
