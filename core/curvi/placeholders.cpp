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
