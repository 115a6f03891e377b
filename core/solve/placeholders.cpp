// Stand-ins for the solution modules until they are built.
#include "command/command_line.h"
#include "solve/equation_group.h"
#include "solve/solve.h"

namespace {
struct SuperblockState {
  bool on = false;
} g_sblock;

// A family that is not built yet: no control points, no unknowns, no
// report.
const EqGroup& empty_group() {
  static const EqGroup group;
  return group;
}
}  // namespace

void sblock_input() { cmd_flags().illegal = true; }
bool sblock_get_on() { return g_sblock.on; }
void sblock_switch_off() { g_sblock.on = false; }
void sblock_set_on(bool on) { g_sblock.on = on; }
void sblock_init() {}

const EqGroup& varel_eq_group() { return empty_group(); }
const EqGroup& curvi_eq_group() { return empty_group(); }
const EqGroup& well_eq_group() { return empty_group(); }
const EqGroup& arel_eq_group() { return empty_group(); }
const EqGroup& droot_eq_group() { return empty_group(); }
const EqGroup& doublet_eq_group() { return empty_group(); }

int sblock_box_of_point(PointSp) { return 1; }
PointSp sblock_omega_far(int, int, PointSp) { return {}; }
PointSp sblock_discharge_far(int, int, PointSp) { return {}; }
void sblock_draw() {}
void sblock_defaults() {}
