// CHECK: the level-1 check module.  Point checks of the solved model (head,
// potential, discharge, leakage, aquitard and aquifer properties, density,
// the flux across a line) and the hand-over to the level-2 module of each
// family.
#include <cmath>
#include <limits>
#include <string>

#include "aquifer/aquifer.h"
#include "bridge/gui.h"
#include "check/check.h"
#include "check/check_frame.h"
#include "check/family_checks.h"
#include "command/command_line.h"
#include "command/fortran_format.h"
#include "command/messages.h"
#include "command/readers.h"
#include "command/str_utils.h"
#include "density/density.h"
#include "draw/plot_blocks.h"
#include "field/field.h"
#include "framework/core_state.h"
#include "framework/family.h"
#include "framework/field.h"
#include "positions/model_origin.h"
#include "solve/solve.h"

namespace {

// Three tables, tried in order; a word of table 2 is numbered from 19, of
// table 3 from 37.  Order matters: "T" is TRAC, "TO" is TOP, "TIME" TIM.
constexpr const char* kTable1 =
    "SUMM CONT OMEG DISC HEAD AQUI GIVE REFE WELL LINE AREL DROO DOUB CURE LEAK LOWE LAYE TRAC $";
constexpr const char* kTable2 =
    "WARE TOP BOTT HELP NDIS PERM BASE THIC SUPE MLAR RRES LRES POLY ATAR VDEN RETU VARE STRI $";
constexpr const char* kTable3 = "DENS FWHE SDAT MRES TIM TSTE SDIS $";
constexpr int kTable2Offset = 18;
constexpr int kTable3Offset = 36;

enum CheckWord : int {
  kNone = 0,
  kSumm, kCont, kOmeg, kDisc, kHead, kAqui, kGive, kRefe, kWell, kLine, kArel, kDroo, kDoub, kCure,
  kLeak, kLowe, kLaye, kTrac,
  kWare, kTop, kBott, kHelp, kNdis, kPerm, kBase, kThic, kSupe, kMlar, kRres, kLres, kPoly, kAtar,
  kVden, kRetu, kVare, kStri,
  kDens, kFwhe, kSdat, kMres, kTim, kTste, kSdis,
};
static_assert(cmd_keyword_count(kTable1) == kTable2Offset && kTrac == kTable2Offset, "the keyword table and its words agree");
static_assert(kTable2Offset + cmd_keyword_count(kTable2) == kTable3Offset && kStri == kTable3Offset, "the keyword table and its words agree");
static_assert(kTable3Offset + cmd_keyword_count(kTable3) == kSdis, "the keyword table and its words agree");

// NDIS halves its intervals at most this many times: 2^20 evaluations of
// the discharge already take long on a large model, and a larger count
// would never end in practice.
constexpr int kFluxMaxPasses = 20;
// The sideways shift of the interior integration points, as a fraction of
// the line's length: it keeps them off elements that lie on the line.
constexpr float kFluxOffset = 1.0e-5f;

// The words that enter a level-2 module (which asks for each of its own
// commands), the summary, the aquifer properties and the settings: no
// solved value.  CONT and the point checks show values of the solution.
constexpr CheckModuleText kText = {"check#", "+++ILLEGAL OR MISSING PARAMETERS IN CHECK+++",
                                   "+++ILLEGAL COMMAND IN CHECK+++", "TvMnChck.hlp", nullptr,
                                   "SUMM AQUI GIVE REFE WELL LINE AREL DROO DOUB CURE LOWE TRAC WARE PERM BASE THIC "
                                   "SUPE MLAR POLY ATAR VDEN VARE STRI SDAT TIM TSTE"};
constexpr bool words_of_the_tables(std::string_view words) {
  std::size_t at = 0;
  for (std::string_view w = check_next_word(words, at); !w.empty(); w = check_next_word(words, at))
    if (!check_word_listed(kTable1, w) && !check_word_listed(kTable2, w) && !check_word_listed(kTable3, w))
      return false;
  return true;
}
static_assert(words_of_the_tables(kText.data_words), "the data words are words of the tables");

struct CheckState {
  int layer = 1;
  int side = 1;  // 1: the top of the module layer, 2: its bottom
  int previous = kNone;
  bool derivative = false;
  float delta = 0.0f;
} g_check;

const char* side_text() { return g_check.side == 1 ? "Top" : "Bot"; }
int boundary() { return g_check.layer + g_check.side - 1; }

std::string e13(double v) { return fmt_e(v, 13, 5, 1); }
std::string d13(double v) { return fmt_d(v, 13, 5, 1); }
// A point as the user sees it: its map coordinates.
std::string xy_e13(PointSp z) {
  const PointDp m = position_out(z);
  return e13(m.real()) + e13(m.imag());
}
std::string xy_d13(PointDp z) {
  const PointDp m = position_out(z);
  return d13(m.real()) + d13(m.imag());
}

void output(const std::string& line) { msg_text(kMsgOutput, line); }

// Two lines in one write.
void output2(const std::string& first, const std::string& second) {
  msg_put(1, first);
  msg_put(2, second);
  msg_write(kMsgOutput, 2);
}

// A heading is written once for a run of the same command.
void heading(int command, const std::string& line) {
  if (g_check.previous != command) output(line);
}

void title_block() {
  char title[16];
  grid_title_get(title);
  const std::string_view text = str_trimmed(std::string_view(title, sizeof title));
  if (text == "UNNAMED") return;
  msg_write_output(kMsgOutput, 2);
  msg_put(1, "Project: " + std::string(text.empty() ? std::string_view(title, 1) : text));
  msg_write_output(kMsgOutput, 1);
  msg_write_output(kMsgOutput, 2);
}

void banner() {
  msg_put(1, "\\\\\\  Module=CHECK; Layer " + fmt_i(g_check.layer, 4) + "," + fmt_a(side_text(), 3) +
                 " Level=1  Routine=INPUT             ///");
  msg_put(2, "<SUMMARY><AQUIFER><ATARD><GIVEN><REFERENCE><WELL><VAREL><AREL><DROOT><STRING>");
  msg_put(3, "<SD/CUREL><POLYGON><WAREL><LINESINK><DOUBLET><LAYER>(N)<HEAD>(X,Y)[MEAS.HEAD]");
  msg_put(4, "<VDENS><LOWERBOUNDARY>(X,Y)<CONTROL><OMEGA>(X,Y)<LEAKAGE>(X,Y)[MEAS.LEAKAGE])");
  msg_put(5, "<FWHEAD>(X,Y,Z)[MEAS]<DISCHARGE(X,Y)[DELTA]<RETURN><PERM>(X,Y)<THICKNESS>(X,Y)");
  msg_put(6, "<TOP><BOTTOM><BASE>(X,Y)<NDISCHARGE>(X1,Y1,X2,Y2)[EPS][NMAX]<TRACE><HELP>");
  msg_put(7, "<RRESISTANCE>(X,Y)[MEASURED]<LRESISTANCE>(X,Y)[MEASURED]<DENSITY>(X,Y,Z)");
  msg_put(8, "<SDISCHARGE>(X,Y,Z)<TIME><TSTEP>");
  msg_write(kMsgMessage, 8);
}

// The command number of the first word; kNone for an empty or comment
// line, and with the illegal flag for a word that no table holds.
int match_command() {
  CmdFlags& f = cmd_flags();
  const char* tables[] = {kTable1, kTable2, kTable3};
  const int offsets[] = {0, kTable2Offset, kTable3Offset};
  for (int t = 0; t < 3; ++t) {
    int word = 0;
    cmd_match_keyword(tables[t], 1, word);
    if (f.no_command || f.missing) return kNone;
    if (!f.illegal) return offsets[t] + word;
    f.illegal = false;
  }
  f.illegal = true;
  return kNone;
}

// An optional real at token n: unchanged when the token is absent.
bool optional_real(float& value, int n) {
  if (!cmd_token_exists(n)) return false;
  value = cmd_token_real(n);
  return true;
}

bool optional_double(double& value, int n) {
  if (!cmd_token_exists(n)) return false;
  value = cmd_token_double(n);
  return true;
}

// ---------------------------------------------------------------------------
// Point checks
// ---------------------------------------------------------------------------

void check_head() {
  PointSp z;
  cmd_get_query_point(z, 2);
  float measured = 0.0f;
  const bool has_measured = optional_real(measured, 4);
  if (check_read_failed()) return;
  const float h = field_head_sp(g_check.layer, z);
  std::string line = fmt_i(g_check.layer, 3) + xy_e13(z) + e13(h);
  if (has_measured) {
    heading(kHead, "LAYER      X             Y            HEAD      MEAS.HEAD      DIFF.");
    line += e13(measured) + e13(h - measured);
  } else {
    heading(kHead, "LAYER      X             Y            HEAD");
  }
  output(line);
}

void check_omega() {
  PointSp z;
  cmd_get_query_point(z, 2);
  if (check_read_failed()) return;
  PointSp omega;
  omega = field_omega_sp(g_check.layer, z);
  heading(kOmeg, "LAYER        X            Y           POT          PSI");
  output(fmt_i(g_check.layer, 4) + xy_e13(z) + e13(omega.real()) + e13(omega.imag()));
}

// DISC (X,Y)[DELTA]: the discharge vector, and once a DELTA was given the
// central differences of the potential over DELTA beside it.
void check_discharge() {
  PointSp z;
  cmd_get_query_point(z, 2);
  float delta = 0.0f;
  const bool has_delta = optional_real(delta, 4);
  if (check_read_failed()) return;
  if (has_delta) {
    if (delta == 0.0f) {
      msg_text(kMsgError, "DELTA MUST BE UNEQUAL TO ZERO FOR COMPUTING NUMERICAL DERIVATIVE");
      return;
    }
    g_check.delta = delta;
    g_check.derivative = true;
  }
  const int layer = g_check.layer;
  PointSp w;
  w = field_discharge_sp(layer, z);
  output("LAYER, X , Y      " + fmt_i(layer, 3) + xy_e13(z));
  output("QX       , QY        " + e13(w.real()) + e13(-w.imag()));
  if (!g_check.derivative) return;
  const float d = g_check.delta;
  const float h = d / 2.0f;
  const float x = z.real(), y = z.imag();
  const double phi1 = field_omega_sp_fn(layer, PointSp(x - h, y));
  const double phi2 = field_omega_sp_fn(layer, PointSp(x + h, y));
  const double phi3 = field_omega_sp_fn(layer, PointSp(x, y - h));
  const double phi4 = field_omega_sp_fn(layer, PointSp(x, y + h));
  // W = -dOmega/dz: Qx = -dPhi/dx and Qy = -dPhi/dy.
  const float qx = static_cast<float>((phi2 - phi1) / -static_cast<double>(d));
  const float qy = static_cast<float>((phi4 - phi3) / -static_cast<double>(d));
  output("QX APPROX, QY APPROX " + e13(qx) + e13(qy) + " DELTA " + e13(d));
}

// LEAK, RRES and LRES: a value at the selected boundary of the module
// layer, with an optional measured or specified value beside it.
void check_boundary_value(int command, float value, bool has_measured, float measured, PointSp z) {
  const std::string head = "LAYER " + fmt_a(side_text(), 3);
  std::string line = fmt_i(g_check.layer, 3) + "      " + xy_e13(z) + e13(value);
  if (command == kLeak) {
    heading(command, head + "       X           Y         LEAKAGE" +
                         (has_measured ? "      SPEC.LEK.    DIFFERENCE" : ""));
    if (has_measured) line += e13(measured) + e13(value - measured);
  } else {
    heading(command, head + (has_measured ? "       X           Y        RESISTIVITY   SPECIFIED    DIFF"
                                          : "       X           Y        RESISTIVITY"));
    if (has_measured) line += e13(measured) + e13(measured - value);
  }
  output(line);
}

void check_leakage_or_resistance(int command) {
  PointSp z;
  cmd_get_query_point(z, 2);
  float measured = 0.0f;
  const bool has_measured = optional_real(measured, 4);
  if (check_read_failed()) return;
  float value = 0.0f;
  switch (command) {
    case kLeak: value = field_leakage_sp(g_check.layer, boundary(), z, 0.0f); break;
    case kRres: value = field_atar_a_sp(g_check.layer, boundary(), z, 0.0f); break;
    default: value = field_atar_b_sp(g_check.layer, boundary(), z, 0.0f); break;
  }
  check_boundary_value(command, value, has_measured, measured, z);
}

void check_mresistance() {
  PointDp z;
  cmd_get_query_point_dp(z, 2);
  if (check_read_failed()) return;
  const double r = aquitard_mresistance(g_check.layer, boundary(), z);
  output2("LAYER,BOUNDARY,X,Y " + fmt_i(g_check.layer, 6) + fmt_i(boundary(), 6) + "  " + xy_d13(z),
          "MULTI-RESISTANCE   " + std::string(14, ' ') + d13(r));
}

// LOWE, PERM, BASE and THIC: an aquifer property of the module layer.
void check_property(int command) {
  PointSp z;
  cmd_get_query_point(z, 2);
  if (check_read_failed()) return;
  const int layer = g_check.layer;
  const std::string xy = xy_e13(z);
  switch (command) {
    case kLowe: output(fmt_i(layer, 3) + xy + e13(zone_base_sp2(layer, z))); break;
    case kPerm: output("X,Y,HYDR.COND. " + xy + e13(zone_conductivity_sp(layer, z))); break;
    case kBase: output("X,Y,BASE ELEV. " + xy + e13(zone_base_sp(layer, z))); break;
    default: output("X,Y,THICKNESS  " + xy + e13(zone_thickness_any_sp(layer, z))); break;
  }
}

// FWHE, DENS and SDIS read X, Y and Z in double precision.
bool read_xyz(PointDp& z, double& elevation) {
  cmd_get_query_point_dp(z, 2);
  cmd_get_double(elevation, 4);
  // The model is evaluated in single precision: a point beyond its range
  // has no head.
  constexpr double kLimit = std::numeric_limits<float>::max();
  if (!(std::fabs(z.real()) <= kLimit && std::fabs(z.imag()) <= kLimit && std::fabs(elevation) <= kLimit))
    cmd_flags().illegal = true;
  return !check_read_failed();
}

void check_freshwater_head() {
  PointDp z;
  double elevation = 0.0;
  if (!read_xyz(z, elevation)) return;
  double measured = 0.0;
  const bool has_measured = optional_double(measured, 5);
  if (check_read_failed()) return;
  const double h = field_head_at_elevation_dp(g_check.layer, z, elevation);
  output2("layer,x,y,z " + fmt_i(g_check.layer, 6) + xy_d13(z) + d13(elevation),
          has_measured ? "head,meas.head,diff " + d13(h) + d13(measured) + d13(measured - h) : "head " + d13(h));
}

void check_density() {
  PointDp z;
  double elevation = 0.0;
  if (!read_xyz(z, elevation)) return;
  const double d = vden_density_at(g_check.layer, z.real(), z.imag(), elevation);
  output2("density at (x,y,z)  " + xy_d13(z) + d13(elevation),
          "is                  " + d13(d));
}

void check_specific_discharge() {
  PointDp z;
  double elevation = 0.0;
  if (!read_xyz(z, elevation)) return;
  double qx = 0.0, qy = 0.0, qz = 0.0;
  vden_discharge_3d(g_check.layer, z.real(), z.imag(), elevation, qx, qy, qz);
  output2("LAYER, X ,Y ,Z      : " + fmt_i(g_check.layer, 4) + "  " + xy_d13(z) +
              d13(elevation),
          "       qx,qy,qz     : " + std::string(6, ' ') + d13(qx) + d13(qy) + d13(qz));
}

// NDIS (X1,Y1,X2,Y2)[EPS][NMAX]: the water crossing the segment from its
// right to its left, integrated with halved intervals.
void check_flux() {
  PointSp z1, z2;
  cmd_get_query_point(z1, 2);
  cmd_get_query_point(z2, 4);
  float eps = 0.01f;
  int passes = 4;
  optional_real(eps, 6);
  if (cmd_token_exists(7)) passes = cmd_token_int(7);
  if (check_read_failed()) return;
  if (passes > kFluxMaxPasses) {
    msg_put(1, "+++NMAX IN NDISCHARGE MUST NOT EXCEED " + fmt_i(kFluxMaxPasses, 3) + ": EACH REFINEMENT DOUBLES");
    msg_put(2, "THE NUMBER OF POINTS; THE COMMAND IS VOID+++");
    msg_write(kMsgError, 2);
    return;
  }
  float relative = 0.0f;
  const float flux = field_flux_across_line(g_check.layer, z1, z2, kFluxOffset, eps, relative, passes);
  // The integration reports its last change as a fraction; the line labels
  // it in per cent.
  output2("FLUX= " + e13(flux) + " RELATIVE ERROR (IN %) = " + e13(100.0 * relative),
          "LINE FROM " + xy_e13(z1) + " TO " + xy_e13(z2));
}

// ---------------------------------------------------------------------------
// Settings
// ---------------------------------------------------------------------------

void set_layer() {
  int n = 0;
  cmd_get_int(n, 2);
  if (check_read_failed()) return;
  g_check.layer = aquifer_clamp_layer(n);
}

// The word of a command number, from the table that numbers it.
std::string_view command_word(int command) {
  if (command > kTable3Offset) return check_table_word(kTable3, command - kTable3Offset);
  if (command > kTable2Offset) return check_table_word(kTable2, command - kTable2Offset);
  return check_table_word(kTable1, command);
}

void run(int command) {
  if (check_results_refused(kText, command_word(command))) return;
  switch (command) {
    case kSumm: check_summary_sweep(); break;
    case kCont: check_control_sweep(); break;
    case kAqui: family_check(kZoneFamily); break;
    case kGive: family_check(kGivenFamily); break;
    case kRefe: family_check(kReferenceFamily); break;
    case kPoly: family_check(kPolygonFamily); break;
    case kSupe: family_check(kSuperblockFamily); break;
    case kTrac: check_trace(); break;
    case kVare:
    case kMlar: family_check(kVarelFamily); break;
    case kStri: family_check(kStringFamily); break;
    case kVden: family_check(kDensityFamily); break;
    case kCure:
    case kSdat: family_check(kCurviFamily); break;
    case kAtar: family_check(kAquitardFamily); break;
    case kDoub: family_check(kDoubletFamily); break;
    case kDroo: family_check(kDrootFamily); break;
    case kLine: family_check(kLinesinkFamily); break;
    case kArel: family_check(kArelFamily); break;
    case kWell: family_check(kWellFamily); break;
    case kWare: family_check(kWarelFamily); break;

    case kLaye: set_layer(); break;
    case kTop: g_check.side = 1; break;
    case kBott: g_check.side = 2; break;
    case kHelp: check_help(kText.help_file); break;
    case kTim: output("CURRENT TIME IS " + d13(time_get_current())); break;
    case kTste: output("TIME STEP IS    " + fmt_i(time_get_step(), 8)); break;

    case kHead: check_head(); break;
    case kOmeg: check_omega(); break;
    case kDisc: check_discharge(); break;
    case kLeak:
    case kRres:
    case kLres: check_leakage_or_resistance(command); break;
    case kMres: check_mresistance(); break;
    case kLowe:
    case kPerm:
    case kBase:
    case kThic: check_property(command); break;
    case kFwhe: check_freshwater_head(); break;
    case kDens: check_density(); break;
    case kSdis: check_specific_discharge(); break;
    case kNdis: check_flux(); break;
    default: break;
  }
}

}  // namespace

void check_input() {
  CheckLevel level;
  g_check.layer = layer_get_current();
  cmd_clear_flags();
  title_block();
  int command = kNone;
  bool first_pass = true;
  while (true) {
    g_check.previous = command;
    check_pass_begin(kText, nullptr);
    banner();
    msg_write(kMsgRead, 1);
    if (gui_is_one_shot() && !first_pass) return;
    first_pass = false;
    cmd_tokenize();
    command = match_command();
    if (command == kNone) continue;
    if (command == kRetu) return;
    run(command);
  }
}

void check_reset() {
  g_check = CheckState{};
  check_aquifer_reset();
  check_given_reset();
  check_well_reset();
  check_linesink_reset();
  check_arel_reset();
  check_droot_reset();
  check_doublet_reset();
  check_aquitard_reset();
  check_polygon_reset();
  check_superblock_reset();
  check_trace_reset();
  check_varel_reset();
  check_vden_reset();
  check_warel_reset();
  check_curvi_reset();
  check_string_reset();
  for (int f = 0; f < kCheckFamilyCount; ++f) check_error_clear(static_cast<CheckFamily>(f));
}
