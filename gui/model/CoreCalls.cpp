#include "gui/model/CoreCalls.h"

#include "warel/warel.h"

namespace aem {

void core_bessel_draw(int layer) { bessel_draw(layer); }

}  // namespace aem
