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
// 0, every module's range unset, every control check unrestricted, no
// largest error.  The module resets below are its parts.
void check_reset();
void check_aquifer_reset();
void check_given_reset();
void check_well_reset();
void check_linesink_reset();
void check_arel_reset();
void check_droot_reset();
void check_doublet_reset();
void check_aquitard_reset();
void check_polygon_reset();
void check_superblock_reset();
void check_trace_reset();
void check_varel_reset();
void check_vden_reset();
void check_warel_reset();
void check_curvi_reset();
void check_string_reset();
// The stored message of the check level now running; false when that
// level holds none.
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

// TRAC: what the pathline engine sees at a point, the relation of a point to
// the curvilinear elements and the tracing element buffers.
void check_trace();

// VARE and MLAR: the varels; STRI: the strings; VDEN: variable density;
// CURE and SDAT: the curvilinear elements; WARE: the well-area elements
// (each file's head says what it lists).  CHECK reaches each through the
// family's entry (framework/family.h).
void check_varel();
void check_string();
void check_vden();
void check_curvi();
void check_warel();

// POLY: the polygon counts and capacities, and the nodes of a range of
// polygons with their labels and vertex angles; `level` is shown in the
// banner.  SUPE: the box window of the superblocks, the box centres of a
// range of boxes and the box of a point.
void check_polygon(int level);
void check_superblock();
void check_polygon_summary();
void check_superblock_summary();

// The level-2 modules of the element families.  Each lists the family's
// elements of a range and compares computed and specified values at their
// control points.  CHECK reaches them, their control-point checks and their
// summaries through the families' entries (framework/family.h).
void check_well();       // WELL
void check_linesink();   // LINE
void check_arel();       // AREL
void check_droot();      // DROO
void check_doublet();    // DOUB
void check_aquitard();   // ATAR

// ---------------------------------------------------------------------------
// Control-point checks and summaries of the families, for the sweeps.
//
// A control-point check takes a mode: 0 checks every element of every kind
// in every layer (the CONT sweep); 2 only the range that the family's
// level-2 module stored at its last CONT; any other value keeps the
// previous call's choice.  The area-element check takes two further cells
// that it does not use.
// ---------------------------------------------------------------------------

void check_well_control(int& mode);  // mode 4 restricts as 2 does
void check_linesink_control(int& mode);
void check_arel_control(int& mode, int& cell, float& value);
void check_droot_control(int& mode);
void check_doublet_control(int& mode);
void check_aquitard_control(int& mode);

void check_well_summary();
void check_linesink_summary();
void check_arel_summary();
void check_droot_summary();
void check_doublet_summary();
void check_aquitard_summary();

// The sweeps of CONT and SUMM: every family's control-point check (mode 0)
// and every family's summary, in fixed orders (check_sweeps.cpp); a family
// without the routine is passed over (check/family_checks.h).
// They write no line of their own.
void check_control_sweep();
void check_summary_sweep();

// ---------------------------------------------------------------------------
// The largest error of each family's conditions at its last control-point
// check: the difference between the computed and the required value of
// each condition the check lists, relative to the larger of the two (see
// each family's check for the pair it compares).  0 when the family's last
// check compared nothing.  After check_control_sweep every family's value
// covers all its control points.
// ---------------------------------------------------------------------------

enum CheckFamily : int {
  kCheckWells,
  kCheckLinesinks,
  kCheckArels,
  kCheckDroots,
  kCheckDoublets,
  kCheckAquitards,
  kCheckCurvis,
  kCheckVarels,
  kCheckFamilyCount
};
double check_largest_error(CheckFamily family);
// Control points the family's last check compared.
int check_error_count(CheckFamily family);
