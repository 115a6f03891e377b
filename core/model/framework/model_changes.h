// The marks of a change of the model that the folders beneath the solve
// set as well as those above it: the framework's own state (the model
// time), the aquifer (its layers, zones, aquitards, polygons and measured
// heads) and every family.  The solution state that they move is the
// solve's (solve/solve.h holds its other marks and resets); they reach it
// through the solution state's family entry (Family::model_changed, called
// by the registry's family_model_changed), so that no folder beneath the
// solve names it.
#pragma once

// What a change reaches beyond the count of changes (Family::model_changed).
enum ModelChangeReach : unsigned {
  kReachCount = 0,
  kReachExpansions = 1,  // the superblock expansions no longer hold the model
  kReachControl = 2,     // the next pass checks coinciding control points
  kReachRestart = 4,     // check factor, passes and iteration numbering start again
  kReachConstants = 8,   // the layer constants are fixed again, the check distance computed again
};

// The model changed in what its results depend on: an element added,
// deleted, moved or edited (given ones too), aquifer or aquitard data, a
// fit, a reset, the model time, new strengths (a pass, aborted or not) or a
// solution file read.  The marks and resets of solve/solve.h call it
// themselves; a change that calls none of them (a given element, a fit of
// data, the model time) calls it itself.  Nothing else follows from it:
// the superblock expansions are the caller's concern
// (solve/solve.h's solve_model_changed_outdated gives them up as well).
void solve_model_changed();
// Partial reset after an element was deleted or a module reset: as
// solve/solve.h's solve_reset, but the layer constants and a check
// distance set by COIN are kept.
void solve_invalidate();
// The measured heads changed (a point stored or taken away, the store
// emptied): no head, no solved value and no other result changes with
// them, so the count of model changes (solve_model_revision) stays; a result made of them (a grid of
// measured heads or of the heads' difference from them) notes this second
// count beside it, and is of the measured heads as they stand while it is
// the same.
void solve_measured_heads_changed();
unsigned long solve_measured_heads_revision();
