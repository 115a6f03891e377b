// Each family's part of CHECK, which the check layer holds for the
// families: a family's entry (framework/family.h) names no check, since the
// model knows nothing of the results drawn from it.
//
// A family may have its level-2 module (CHECK's command of the family's
// name), its block of the control-point sweep (CONT) and its block of the
// summary (SUMM); a part it does not have stays null.
#pragma once

#include "framework/family.h"

struct FamilyCheck {
  const Family* family;
  // The level-2 module.
  void (*check)() = nullptr;
  // The control-point check: the sweep's mode, 0: every element.
  void (*control)(int& mode) = nullptr;
  // The summary.
  void (*summary)() = nullptr;
};

// The orders of CONT's and SUMM's sweeps (check_sweeps.cpp), which are part
// of what CHECK writes: the families with the block, the aquitards' summary
// twice (at the start and again just before the varels').
FamilyList check_control_order();
FamilyList check_summary_order();

// The family's checks; null for a family that has none.
const FamilyCheck* family_checks(const Family& family);

// Runs the family's level-2 CHECK module; a family without one answers as
// a missing module does (the illegal-command flag, reported by CHECK).
void family_check(const Family& family);
