// The marks of a change of the model set beneath the solve: each reaches
// the solution state through the registry, and the count of changes of the
// measured heads is kept here.
#include "framework/model_changes.h"

#include "framework/family.h"

namespace {

// The count of changes of the measured heads, which never goes back.
unsigned long g_measured_heads_revision = 0;

}  // namespace

void solve_model_changed() { family_model_changed(kReachCount); }
void solve_invalidate() { family_model_changed(kReachExpansions | kReachRestart); }
void solve_measured_heads_changed() { ++g_measured_heads_revision; }
unsigned long solve_measured_heads_revision() { return g_measured_heads_revision; }
