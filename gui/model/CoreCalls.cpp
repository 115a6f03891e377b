#include "gui/model/CoreCalls.h"

#include "aquifer/aquitards.h"
#include "arel/arel.h"
#include "command/entries.h"
#include "curvi/curvi.h"
#include "plot/plot.h"
#include "varel/varel.h"
#include "varel/varel_elements.h"
#include "warel/warel.h"
#include "warel/warel_tables.h"

namespace aem {

void core_warel_draw(int layer) { warel_draw(layer); }
void core_bessel_draw(int layer) { bessel_draw(layer); }
void core_varel_draw(int layer) { varel_draw(layer); }
void core_arel_draw(int layer) { arel_draw(layer); }
void core_curvi_draw(int layer) { curvi_draw_layout(layer); }
void core_load_defaults() { grid_default_read(); }
void core_atard_fit() { entry_aquitard_fit(1); }
void core_vden_solve() { entry_density_solve(); }

bool core_varel_send_element(int kind, int layer, int boundary, int separating, int atData, int contour,
                             PointDp point, int off, double porosity, double thickness, double& resistance, double,
                             double, double head, double, double strength, const int32_t* label) {
  return varel_add_element(kind, layer, boundary, separating, atData != 0, contour, point, off != 0, porosity,
                           thickness, resistance, head, strength, label);
}
int core_max_varels() { return varel_max_elements(); }
int core_max_varel_sides() { return varel_max_nodes(); }

double core_atard_resistance_at(int layer, int second, PointDp point, double) {
  return aquitard_resistance_sp(layer, second, PointSp(static_cast<float>(point.real()), static_cast<float>(point.imag())));
}
double core_atard_leakage_lookup(int layer, int second, PointDp point, double) {
  return aquitard_leakage_sp(layer, second, PointSp(static_cast<float>(point.real()), static_cast<float>(point.imag())));
}

bool core_warel_put_well(int layer, int firstBoundary, int confined, PointDp point, double strength, double radius,
                         const int32_t* label) {
  int32_t closedTop = confined != 0 ? 1 : 0;
  return warel_add_well(layer, firstBoundary, closedTop, point, strength, radius, label);
}
bool core_warel_get(int i, int j, int& boundary, int& wellLayer, PointDp& point, double& strength, double& radius,
                    int& polygon) {
  return warel_get_boundary(i, j, boundary, wellLayer, point, strength, radius, polygon);
}

bool core_arel_send_element(int kind, int layer, int boundary, int separating, PointDp point,
                            const PointDp* corners, const double* values, const int32_t* label) {
  return arel_add_element(kind, layer, boundary, separating, point, corners[0], corners[1], corners[2], corners[3],
                          values[0], values[1], values[2], values[3], values[4], values[5], values[6], values[7],
                          label);
}

}  // namespace aem
