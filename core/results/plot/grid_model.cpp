// The model a grid was made of: the revisions noted when the grid was
// made, and what a snapshot of the grid leaves out.
#include "command/messages.h"
#include "command/parallel.h"
#include "draw/plot_blocks.h"
#include "plot/plot.h"
#include "solve/solve.h"

namespace {

struct GridModel {
  // The model revision that the grid was made of (grid_note_model).
  unsigned long model_revision = 0;
  // Whether the grid's quantity reads the measured heads, and the revision
  // of the measured heads it was made of.
  bool reads_measured_heads = false;
  unsigned long measured_heads_revision = 0;
} g_grid_model;

}  // namespace

void grid_note_model() {
  GridModel& g = g_grid_model;
  g.model_revision = solve_model_revision();
  g.reads_measured_heads = plot_word_flag(kPwMeasuredHead) || plot_word_flag(kPwHeadError);
  g.measured_heads_revision = solve_measured_heads_revision();
}

bool grid_model_changed() {
  if (grid_is_missing()) return false;
  const GridModel& g = g_grid_model;
  return g.model_revision != solve_model_revision() ||
         (g.reads_measured_heads && g.measured_heads_revision != solve_measured_heads_revision());
}

void grid_model_changed_warning() {
  if (!grid_model_changed()) return;
  msg_put(1, "+++WARNING: THE MODEL CHANGED AFTER THIS GRID WAS MADE; THE GRID IS THAT OF");
  msg_put(2, "   THE MODEL BEFORE THE CHANGE: GRID AGAIN+++");
  msg_write(kMsgError, 2);
}

GridKept grid_kept() {
  const GridModel& g = g_grid_model;
  return GridKept{grid_values_saved(),
                  grid_values_saves(),
                  g.model_revision,
                  solve_model_revision(),
                  g.reads_measured_heads,
                  g.measured_heads_revision,
                  solve_measured_heads_revision()};
}

void grid_kept_restore(const GridKept& kept, bool model_restored) {
  if (par_write_refused(__func__)) return;
  GridModel& g = g_grid_model;
  grid_values_saved_restore(kept.values_saved, kept.saves);
  const bool current = kept.grid_revision == kept.model_revision &&
                       (model_restored || kept.model_revision == solve_model_revision());
  g.model_revision = current ? solve_model_revision() : kept.grid_revision;
  const bool heads_current = kept.grid_heads_revision == kept.heads_revision &&
                             (model_restored || kept.heads_revision == solve_measured_heads_revision());
  g.reads_measured_heads = kept.reads_measured_heads;
  g.measured_heads_revision = heads_current ? solve_measured_heads_revision() : kept.grid_heads_revision;
}
