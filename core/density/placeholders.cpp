// Stand-ins for the variable-density modules until they are built: each
// answers as the family does without density (a command module as a
// missing one does), under the name the built routine will have.  A built
// routine replaces its stand-in here.
#include "aquifer/aquifer.h"
#include "check/check.h"
#include "command/command_line.h"
#include "density/density.h"
#include "solve/file_sections.h"

void vden_input(double*, int, int32_t*, int, int32_t*) { cmd_flags().illegal = true; }
bool vden_layer_on(int) { return false; }
double vden_potential_of_head(int, double, double, double, double head, double k, double thickness,
                              double base) {
  return aquifer_potential_of_head(head, k, thickness, base);
}
double vden_head_of_potential(int, double, double, double, double potential, double k, double thickness,
                              double base) {
  return aquifer_head_of_potential(potential, k, thickness, base);
}
void vden_solve(bool&, double*, int, int32_t*, int, int32_t*) {}

void vden_reset() {}
void vden_changed_set(bool) {}
double vden_density_at(int layer, double, double, double) { return vden_reference_density(layer); }
double vden_reference_density(int) { return 1000.0; }
void vden_discharge_3d(int, double, double, double, double& qx, double& qy, double& qz) { qx = qy = qz = 0.0; }

// The file section moves nothing; the check module is missing.
void vden_restart_io(int, int, int&) {}
void check_vden() { cmd_flags().illegal = true; }
