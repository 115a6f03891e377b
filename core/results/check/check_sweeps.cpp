// CONT and SUMM of CHECK: every family's control-point check and every
// family's summary, in the fixed orders of the dispatch (families.cpp).
// The sweeps write nothing of their own; a family without the routine is
// passed over.
#include "check/check.h"
#include "elements/family.h"

void check_control_sweep() {
  // Mode 0: every element of every kind, in every layer and on every
  // boundary; the call leaves each family unrestricted.
  int mode = 0;
  for (const Family* f : family_check_control_order())
    if (f->check_control) f->check_control(mode);
}

void check_summary_sweep() {
  for (const Family* f : family_check_summary_order())
    if (f->check_summary) f->check_summary();
}
