// The model a grid was made of: the revision noted when the grid was made,
// and what a snapshot of the grid leaves out.
#include <cstdint>

#include "command/messages.h"
#include "plot/plot.h"
#include "solve/solve.h"

namespace {

// The model revision that the grid was made of (grid_note_model).
unsigned long g_grid_model_revision = 0;

}  // namespace

void grid_note_model() { g_grid_model_revision = solve_model_revision(); }
bool grid_model_changed() { return !grid_is_missing() && g_grid_model_revision != solve_model_revision(); }

void grid_model_changed_warning() {
  if (!grid_model_changed()) return;
  msg_put(1, "+++WARNING: THE MODEL CHANGED AFTER THIS GRID WAS MADE; THE GRID IS THAT OF");
  msg_put(2, "   THE MODEL BEFORE THE CHANGE: GRID AGAIN+++");
  msg_write(kMsgError, 2);
}

GridKept grid_kept() {
  return GridKept{grid_values_saved(), grid_values_saves(), g_grid_model_revision, solve_model_revision()};
}

void grid_kept_restore(const GridKept& kept, bool model_restored) {
  grid_values_saved_restore(kept.values_saved, kept.saves);
  const bool current = kept.grid_revision == kept.model_revision &&
                       (model_restored || kept.model_revision == solve_model_revision());
  g_grid_model_revision = current ? solve_model_revision() : kept.grid_revision;
}
