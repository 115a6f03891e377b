// CONT and SUMM of CHECK: every family's control-point check and every
// family's summary, in fixed orders, which are part of what CHECK writes.
// The sweeps write nothing of their own; a family without the routine is
// passed over.
#include "check/check.h"
#include "check/family_checks.h"
#include "framework/family.h"

namespace {

// The aquitard summary is written at the start and again just before the
// varels'.
constexpr const Family* kControlOrder[] = {
    &kReferenceFamily, &kWellFamily,  &kLinesinkFamily, &kArelFamily,     &kDrootFamily,
    &kDoubletFamily,   &kCurviFamily, &kVarelFamily,    &kAquitardFamily,
};
constexpr const Family* kSummaryOrder[] = {
    &kAquitardFamily, &kGivenFamily,  &kWellFamily,   &kLinesinkFamily, &kArelFamily,     &kDrootFamily,
    &kDoubletFamily,  &kCurviFamily,  &kBesselFamily, &kAquitardFamily, &kVarelFamily,
};

}  // namespace

FamilyList check_control_order() { return kControlOrder; }
FamilyList check_summary_order() { return kSummaryOrder; }

void check_control_sweep() {
  // Mode 0: every element of every kind, in every layer and on every
  // boundary; the call leaves each family unrestricted.
  int mode = 0;
  for (const Family* f : check_control_order()) {
    const FamilyCheck* c = family_checks(*f);
    if (c != nullptr && c->control != nullptr) c->control(mode);
  }
}

void check_summary_sweep() {
  for (const Family* f : check_summary_order()) {
    const FamilyCheck* c = family_checks(*f);
    if (c != nullptr && c->summary != nullptr) c->summary();
  }
}
