// The set-up entry: the varel set-up with the core's work storage, inside
// the front end's busy window.
#include "bridge/gui.h"
#include "command/work_storage.h"
#include "varel/varel.h"
#include "varel/varel_internal.h"

void varel_prepare(double* dwork, int, int32_t*, int) {
  VarelSolver solver;
  solver.matrix = dwork;
  solver.matrix_size = kDoubleWorkLength;
  bool skip = false;
  // The front end's varels are sent: their places are settled.
  vstate().kept.contours = vstate().kept.varels = 0;
  gui_busy_begin();
  varel_allocate(solver, skip);
  gui_busy_end();
}

void varel_prepare_with_core_work() {
  CoreWork& w = core_work();
  varel_prepare(w.dwork, kMaxEquations, w.iwork, kIntWorkHalf);
}
