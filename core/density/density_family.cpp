// The variable density's entry in the family-wide dispatch.
#include "check/check.h"
#include "density/density.h"
#include "elements/family.h"
#include "solve/file_sections.h"

const Family kDensityFamily = {
    .name = "variable density",
    .reset = vden_reset,
    .reset_settings = vden_module_reset,
    .changed_set = vden_changed_set,
    .restart_io = vden_restart_io,
    .flow = FamilyFlow::no_field(),
    .check = check_vden,
    .deepest_layer =
        [] {
          return family_deepest_of(vden_point_count(), [](int n) {
            int layer = 0;
            PointDp xy;
            double density = 0.0, z = 0.0;
            bool off = false;
            return vden_get_point(n, layer, xy, density, z, off) ? layer : 0;
          });
        },
    .tables_check = vden_tables_check,
};
