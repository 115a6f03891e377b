// The check module: the services the rest of the core calls.
//
// CHECK compares what the solved model computes with what was specified:
// point checks at level 1 (check_command.cpp) and one level-2 module per
// element family, each in the common frame of check_frame.h.
//
//   check_frame.h   the common frame of the level-2 modules: pass, error
//                   lines, element range, control-range block, layout,
//                   help, and the stored-message stack
#pragma once

#include <string>

// CHEC: the CHECK command module; returns on RETURN.
void check_input();
// The settings of CHECK and of its level-2 modules back to their start
// values (the core-wide reset): layer 1, the top side, no derivative, DELT
// 0.  check_aquifer_reset, check_given_reset and the resets of the varel,
// density, well-area element, curvilinear and string checks are its parts.
void check_reset();
void check_aquifer_reset();
void check_given_reset();
void check_varel_reset();
void check_vden_reset();
void check_warel_reset();
void check_curvi_reset();
void check_string_reset();
// The stored message of the check level now running, for the message
// writer's replay; false when that level holds none.
bool check_stored_message(std::string& line);

// ---------------------------------------------------------------------------
// Level-2 modules.  Each runs its own command loop and returns to CHECK on
// RETURN.
// ---------------------------------------------------------------------------

// REFE: the specified head at every layer's reference point against the
// computed one, and the solved layer constants.
void check_reference();
// GIVE: uniform flow, rain and ponds.
void check_given();
// AQUI: layer defaults, the entries of a zone polygon, the relation of two
// polygons.
void check_aquifer();

// The reference CONT, the given-flow SUMM and the aquifer SUMM as routines
// of their own, for the sweeps.
void check_reference_control();
void check_given_summary();
void check_aquifer_summary();

// Modules of families whose checks are not built yet; each answers as a
// missing module does (the illegal-command flag, reported by CHECK).  CHECK
// reaches each through the family's entry (elements/family.h).
void check_trace();
void check_polygon(int level);
void check_superblock();
void check_varel();
void check_string();
void check_vden();
void check_curvi();
void check_aquitard();
void check_doublet();
void check_droot();
void check_linesink();
void check_arel();
void check_well();
void check_warel();

// The sweeps of CONT and SUMM: every family's control-point check (mode 0)
// and every family's summary, in the fixed orders of the entries
// (elements/families.cpp); a family without the routine is passed over.
void check_control_sweep();
void check_summary_sweep();
