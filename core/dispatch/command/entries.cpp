/*
 * Forwards each front-end request to one routine of the trace, plot, density or aquitard modules.
 * The trace, contour and aquitard calls share the iwork array of core_work(), so none should count
 * on integers left there by another.
 */
#include "command/entries.h"

#include "aquifer/aquitards.h"
#include "command/work_storage.h"
#include "density/density.h"
#include "plot/plot.h"
#include "trace/trace.h"

void entry_trace_resume() {
  CoreWork& w = core_work();
  // One integer array is passed as two: the second begins kIntWorkHalf entries into the first.
  trace_resume(w.swork, cmd_grid_capacity(), w.iwork, w.iwork + kIntWorkHalf, kIntWorkLength);
}

void entry_trace_start() {
  CoreWork& w = core_work();
  trace_input(w.swork, cmd_grid_capacity(), w.iwork, w.iwork + kIntWorkHalf, kIntWorkLength);
}

void entry_trace_section() {
  CoreWork& w = core_work();
  trace_section_entry(w.swork, cmd_grid_capacity(), w.iwork, w.iwork + kIntWorkHalf, kIntWorkLength);
}

void entry_contour_auto(bool automatic, int& count, float& first, float& increment, float& last, int& error,
                        int mode) {
  CoreWork& w = core_work();
  plot_contour_auto(w.swork, w.iwork, automatic, count, first, increment, last, error, mode);
}

void entry_density_solve() {
  // The front end ignores the status.
  int status = 0;
  vden_solve(status, kMaxEquations);
}

void entry_aquitard_fit(int argument) {
  CoreWork& w = core_work();
  aquitard_fit_driver(w.dwork, kMaxEquations, w.iwork, kIntWorkHalf, argument);
}
