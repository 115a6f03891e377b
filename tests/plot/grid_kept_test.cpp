// A grid is a snapshot of the model it was made of: a change of the model
// after it leaves it as one of the model before; and what a scratch copy
// of the grid does not hold (the default file's state, the model it was
// made of) comes back with it only while it is still true.
#include <vector>

#include "plot_fixture.h"
#include "solve/solve.h"

namespace {

using GridKeptTest = PlotTest;

// A grid of 3 by 3 nodes over the start window, made now.
void make_grid(std::vector<float>& values) {
  int leading = 0;
  grid_prepare(values.data(), leading, grid_sizing(2, 400.0f, 400.0f, kGridMaxNodes));
}

TEST_F(GridKeptTest, AChangeOfTheModelLeavesTheGridOfTheModelBefore) {
  std::vector<float> values(9);
  EXPECT_FALSE(grid_model_changed());  // no grid at all
  make_grid(values);
  EXPECT_FALSE(grid_model_changed());
  solve_model_changed();
  EXPECT_TRUE(grid_model_changed());
  grid_model_changed_warning();
  EXPECT_NE(core_output_take().find("+++WARNING: THE MODEL CHANGED AFTER THIS GRID WAS MADE; THE GRID IS THAT OF\n"
                                    "   THE MODEL BEFORE THE CHANGE: GRID AGAIN+++"),
            std::string::npos);
  make_grid(values);
  EXPECT_FALSE(grid_model_changed());
  grid_model_changed_warning();
  EXPECT_EQ(core_output_take(), "");
  solve_model_changed();
  grid_invalidate();
  EXPECT_FALSE(grid_model_changed());  // nothing to be outdated
}

// Between the taking and the giving back: a write of the default file, a
// change of the model, the model put back by the caller.
TEST_F(GridKeptTest, WhatASnapshotDoesNotHoldComesBackWhileItIsTrue) {
  struct Case {
    const char* name;
    bool outdated_when_taken;
    bool default_file_written;
    bool model_changed;
    bool model_restored;
    bool saved_after, outdated_after;
  };
  const Case cases[] = {
      {"nothing in between", false, false, false, false, true, false},
      {"another grid in the default file", false, true, false, false, false, false},
      {"the model changed", false, false, true, false, true, true},
      {"the model changed and put back", false, false, true, true, true, false},
      {"a grid outdated when taken, the model put back", true, false, true, true, true, true},
  };
  std::vector<float> values(9);
  for (const Case& c : cases) {
    make_grid(values);
    grid_values_saved_set(true);
    if (c.outdated_when_taken) solve_model_changed();
    const GridKept kept = grid_kept();
    if (c.default_file_written) grid_values_saved_set(true);
    if (c.model_changed) solve_model_changed();
    grid_kept_restore(kept, c.model_restored);
    EXPECT_EQ(grid_values_saved(), c.saved_after) << c.name;
    EXPECT_EQ(grid_model_changed(), c.outdated_after) << c.name;
  }
}

}  // namespace
