// The entries of the solution state and of the superblocks in the
// family-wide dispatch.
#include "check/check.h"
#include "elements/family.h"
#include "solve/file_sections.h"
#include "solve/solve.h"
#include "solve/superblock.h"

const Family kSolutionFamily = {
    .name = "solution",
    .reset =
        [] {
          // Goes further than solve_reset: it also lifts the aborted and zones-unsolved marks,
          // which a mere invalidation leaves standing.
          solve_model_reset();
          solve_coincidence_clear();
        },
    .reset_settings = solve_settings_reset,
    .layout_group = kLayoutCoinciding,
    .draw = solve_draw_coinciding,
    .flow = FamilyFlow::no_field(),
    .tables_check = solve_tables_check,
};

// The superblocks' entry supplies a restart section, so their data travel in the solution file.
// Drawing ignores the layer passed in, as sblock_draw takes none.
const Family kSuperblockFamily = {
    .name = "superblock",
    .reset = sblock_defaults,
    .reset_settings = sblock_module_reset,
    .layout_group = kLayoutSuperblock,
    .draw = [](int) { sblock_draw(); },
    .restart_io = sblock_restart_io,
    .flow = FamilyFlow::no_field(),
    .check = check_superblock,
    .tables_check = sblock_tables_check,
};
