#include "bridge/core_entry.h"

#include <errno.h>

#include <cstdio>

#include "bridge/gui.h"
#include "command/command_line.h"
#include "command/ending_signals.h"
#include "command/entries.h"
#include "command/main_menu.h"
#include "command/parallel.h"
#include "command/switch_command.h"
#include "command/units.h"
#include "draw/grid_default.h"
#include "framework/kernel_variants.h"
#include "plot/plot.h"
#include "varel/varel.h"
#include "warel/warel.h"

MainEntryMode core_run_mode(bool initialise, bool startup) {
  return initialise ? kMainInitialise : (startup ? kMainStartUp : kMainRun);
}

namespace {

// Before the core begins: a run that could not hold its files open at
// once (ulimit -n) would lose them midway, its console and command files
// among them; it ends at once as a fatal stop, the reason on standard
// error.
bool descriptors_reserved() {
  long needed = 0, limit = 0;
  if (unit_reserve_descriptors(needed, limit)) return true;
  std::fprintf(stderr,
               "%s: the run may hold %d files open at once, for which the limit on open files (ulimit -n) must be "
               "at least %ld; it is %ld: the run ends\n",
               program_invocation_short_name, kUnitDescriptorsOfTheRun, needed, limit);
  std::fflush(stderr);
  gui_fatal_error("+++TOO FEW FILES MAY BE OPEN AT ONCE (ULIMIT -N): THE RUN ENDS+++");
  return false;
}

// A TAVRO_THREADS or TAVRO_KERNELS that the run cannot use as it stands
// is said, with what is used instead, before the run begins.
void note_settings() {
  for (const std::string& note : {par_threads_setting_note(), kernel_variant_setting_note()})
    if (!note.empty()) std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, note.c_str());
  std::fflush(stderr);
}

}  // namespace

void core_run_main(bool initialise, bool startup) {
  if (initialise) {
    if (!descriptors_reserved()) return;
    note_settings();
  }
  cmd_main_entry(core_run_mode(initialise, startup));
}

void core_startup_grid() { grid_default_write_computed(); }
void core_section_entry() { entry_trace_section(); }
void core_trace_entry() { entry_trace_resume(); }
void core_trace_start() { entry_trace_start(); }
void core_end_run() { cmd_end_run(); }
void core_catch_ending_signals() { catch_ending_signals(); }
std::string core_run_file_line(std::string_view path) { return switch_run_file_line(path); }

void core_aquitard_fit(int start) { entry_aquitard_fit(start); }
void core_load_defaults() { grid_default_read(); }

// The core keeps its contour levels in single precision.
void core_plot_contours(bool automatic, int& levels, double& first, double& increment, double& last, bool& error,
                        int mode) {
  float f = static_cast<float>(first), d = static_cast<float>(increment), l = static_cast<float>(last);
  int failed = 0;
  entry_contour_auto(automatic, levels, f, d, l, failed, mode);
  first = f;
  increment = d;
  last = l;
  error = failed != 0;
}

void core_varel_prepare() { varel_prepare_with_core_work(); }
void core_vden_solve() { entry_density_solve(); }
void core_warel_setup() { warel_prepare_with_core_work(); }
