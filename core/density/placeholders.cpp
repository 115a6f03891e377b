// Stand-ins for the variable-density modules until they are built.
#include "aquifer/aquifer.h"
#include "command/command_line.h"
#include "density/density.h"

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
