/*
 * Forwards the model's two Bessel-well calls unchanged to the core's routines.
 */
#include "gui/model/CoreCalls.h"

#include "warel/bessel_wells.h"
#include "warel/warel.h"

namespace aem {

void core_bessel_draw(int layer) { bessel_draw(layer); }
int core_bessel_well_count() { return bessel_well_count(); }

}  // namespace aem
