// The plot's and the background map's entries in the family-wide dispatch.
#include "elements/family.h"
#include "plot/map.h"
#include "plot/plot.h"
#include "plot/plot_blocks.h"

const Family kPlotFamily = {
    .name = "plot",
    .reset = plot_window_reset,
    .reset_settings = plot_settings_reset,
    .flow = FamilyFlow::no_field(),
    .tables_check = plot_tables_check,
};

const Family kMapFamily = {
    .name = "map",
    .reset = map_reset,
    .flow = FamilyFlow::no_field(),
    .tables_check = map_tables_check,
};
