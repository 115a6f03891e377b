#include "gui/model/CoreCalls.h"

#include "arel/arel.h"
#include "command/entries.h"
#include "curvi/curvi.h"
#include "plot/plot.h"
#include "varel/varel.h"
#include "warel/warel.h"

namespace aem {

void core_warel_draw(int layer) { warel_draw(layer); }
void core_bessel_draw(int layer) { bessel_draw(layer); }
void core_varel_draw(int layer) { varel_draw(layer); }
void core_arel_draw(int layer) { arel_draw(layer); }
void core_curvi_draw(int layer) { curvi_draw_layout(layer); }
void core_load_defaults() { grid_default_read(); }
void core_atard_fit() { entry_aquitard_fit(1); }
void core_vden_solve() { entry_density_solve(); }

}  // namespace aem
