// The variable density's entry in the family-wide dispatch.
#include "check/check.h"
#include "density/density.h"
#include "elements/family.h"
#include "solve/file_sections.h"

// Hooks not named here keep their defaults, so callers must test one before calling it, as
// zero_start_solve does with zero_strengths.
const Family kDensityFamily = {
    .name = "variable density",
    .reset = vden_reset,
    .reset_settings = vden_module_reset,
    .changed_set = vden_changed_set,
    .restart_io = vden_restart_io,
    .flow = FamilyFlow::no_field(),
    .check = check_vden,
    .tables_check = vden_tables_check,
};
