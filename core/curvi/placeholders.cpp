// Stand-ins for the curvilinear modules until they are built.
#include "command/command_line.h"
#include "curvi/curvi.h"

void curvi_input() { cmd_flags().illegal = true; }
void string_input() { cmd_flags().illegal = true; }
void curvi_zero_strengths() {}
double& string_tolerance() {
  static double tolerance = 0.0;
  return tolerance;
}
void curvi_listing_lines(int, int) {}

PointDp curvi_potential_sum(int, PointDp) { return {}; }
PointDp curvi_potential_sum_b(int, PointDp) { return {}; }
PointDp curvi_potential_sum_c(int, int, PointDp) { return {}; }
PointDp curvi_discharge_sum(int, PointDp) { return {}; }
PointDp curvi_discharge_sum_b(int, PointDp) { return {}; }
PointDp curvi_discharge_sum_c(int, int, PointDp) { return {}; }
void curvi_box_assign(int, int, PointSp, float, float, int, PointDp*, PointDp*, int&) {}
void curvi_reset() {}
void string_reset() {}
void curvi_draw_layout(int) {}
void string_draw() {}
void string_changed_set(bool) {}
void curvi_changed_set(bool) {}
