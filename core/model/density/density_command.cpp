// VDEN: the variable-density command module.  Density points typed as data
// lines, the per-layer parameters of the density function, the kernel,
// manual density functions, the convection of points in time, the density
// data file and the fit.
#include <cmath>
#include <string>

#include "aquifer/aquifer.h"
#include "bridge/gui.h"
#include "command/command_line.h"
#include "command/console_device.h"
#include "command/files.h"
#include "command/fortran_format.h"
#include "command/messages.h"
#include "command/module_loop.h"
#include "command/readers.h"
#include "density/density.h"
#include "density/density_table.h"
#include "framework/core_state.h"
#include "framework/module_loop.h"
#include "positions/model_origin.h"
#include "records/record_layer.h"

namespace {

// The second table is consulted only when the first has no match; its
// keywords are numbered after the first table's 18.  RESE stands twice in
// the first table: the first match wins, so keyword 9 is never reached.
constexpr const char* kTable1 = "LAYE HELP RETU RESE DENS INPU HSCA DELT RESE MANU CMAN SAVE READ ACCU MAXI TIME CONV CVPL $";
constexpr const char* kTable2 = "SUSP DBLE WRIT CUBI LINE SOLV FARC $";
constexpr int kTable1Words = 18;

enum Keyword : int {
  kLaye = 1, kHelp, kRetu, kRese, kDens, kInpu, kHsca, kDelt, kRese2, kManu, kCman, kSave, kRead, kAccu, kMaxi,
  kTime, kConv, kCvpl,
  kSusp, kDble, kWrit, kCubi, kLine, kSolv, kFarc,
};
static_assert(cmd_keyword_count(kTable1) == kTable1Words && kCvpl == kTable1Words, "the keyword table and its words agree");
static_assert(kTable1Words + cmd_keyword_count(kTable2) == kFarc, "the keyword table and its words agree");

constexpr const char* kMissing = "+++ ILLEGAL OR MISSING PARAMETERS IN VARDENS +++";
constexpr const char* kIllegal = "+++ ILLEGAL COMMAND IN VARDENS +++";

struct VdenModule {
  int layer = 1;
  bool density_given = false;  // DENS given once: data lines may omit the density
  double default_density = 0.0;
  int listing_unit = 0;        // the WRIT ON file; 0 for none
  int layers_noted = 0;        // layers in use at the previous entry
  int max_equations = 0;
  VdenConvection convection = nullptr;
} g_vden;

// What the module does after a keyword.
enum class Next { stay, leave };

void banner() {
  msg_put(1, "\\\\\\  MODULE=VARDENS; LAYER=" + fmt_i(g_vden.layer, 4) + "    LEVEL=1    ROUTINE=INPUT             ///");
  msg_put(2, "<LAYER><DENSITY>(DENS)<INPUT><HSCALE>(SCALE)<DELTA>(DEL)<DBLEPOINT>(TOL)");
  msg_put(3, "<SAVE><READ><TIME>(T)<CONVECT>(ENDTIME)<SUSPEND><RESET>'<WRITE>(ON/OFF)");
  msg_put(4, "<ORIGIN>(X,Y)<CUBIC><LINEAR><SOLVE>(ILAYER)<RETURN><HELP><FARCOR>(<ON>/<OFF>)");
  msg_write(kMsgMessage, 4);
}

// The keyword of the current line in both tables; 0 when it has none (the
// reader's flags tell why).
int match_keyword() {
  CmdFlags& f = cmd_flags();
  int word = 0;
  cmd_match_keyword(kTable1, 1, word);
  if (f.no_command || f.missing) return 0;
  if (!f.illegal) return word;
  f.illegal = false;
  cmd_match_keyword(kTable2, 1, word);
  if (f.no_command || f.missing || f.illegal) return 0;
  return kTable1Words + word;
}

bool flag_set() { return module_flag_set(); }

// A real at token 2 into `target`; a failed read changes nothing (the
// flags are reported at the next prompt).
bool read_double(double& target) {
  const double v = cmd_token_double(2);
  if (flag_set()) return false;
  target = v;
  return true;
}

void fit_report(int status) {
  if (status == 1)
    msg_text(kMsgError, "+++THE NUMBER OF DATA POINTS EXCEEDS THE MAXIMUM OF " + fmt_i(g_vden.max_equations, 4) + "+++");
}

Next fit_all() {
  int status = 0;
  vden_solve(status, g_vden.max_equations);
  fit_report(status);
  return Next::leave;
}

// HSCA and DELT: the layer is marked for a fit only when it holds points.
void set_scale(double* value, double* square) {
  double v = 0.0;
  if (!read_double(v)) return;
  // The kernel takes the square: one that is not finite is refused.
  if (!std::isfinite(v * v)) {
    cmd_flags().missing = true;
    return;
  }
  VdenTable& t = vden_table();
  const int l = g_vden.layer - 1;
  value[l] = v;
  square[l] = v * v;
  if (t.layer_count[l] > 0) t.needs_fit[l] = true;
}

void data_prompt() {
  msg_put(1, "\\\\\\  MODULE=VARDENS; LAYER=" + fmt_i(g_vden.layer, 4) + "  LEVEL=1  ROUTINE=MEASURED DATA INPUT   ///");
  msg_put(2, g_vden.density_given ? "(X,Y,Z)[DENSITY]" : "(X,Y,Z,DENSITY)");
  msg_write(kMsgMessage, 2);
}

// One data line: x, y, z and the density (or the DENS value).
void data_point() {
  double v[4] = {};
  for (int i = 0; i < 3; ++i) v[i] = cmd_token_double(i + 1);
  if (cmd_token_exists(4)) {
    v[3] = cmd_token_double(4);
  } else if (g_vden.density_given) {
    v[3] = g_vden.default_density;
  } else {
    cmd_flags().missing = true;
  }
  if (flag_set() || !position_within_limit(PointDp(v[0], v[1]))) {
    msg_text(kMsgError, kMissing);
    cmd_clear_flags();
    return;
  }
  const PointDp z = position_in_dp(PointDp(v[0], v[1]));
  if (vden_is_duplicate(g_vden.layer, z.real(), z.imag(), v[2])) {
    msg_text(kMsgError, "+++ ERROR IN READING POINT - DUPLICATE POINT +++");
    return;
  }
  vden_add_point(g_vden.layer, z, v[3], v[2], false);
}

// INPU: data lines until a line begins with a letter, which is left for the
// module's look-up (true).  false when the front end is ending the run.
bool data_input() {
  while (true) {
    gui_refresh_density();
    vden_set_layer(-1);
    data_prompt();
    char first = ' ';
    const DataLine line = module_data_line(first);
    if (line == DataLine::ended) return false;
    if (line == DataLine::command) return true;
    if (cmd_flags().no_command || !cmd_token_exists(1)) {
      cmd_clear_flags();
      continue;
    }
    data_point();
  }
}

bool full_table() {
  if (vden_table().count < kVdenMaxPoints) return false;
  msg_text(kMsgError, "+++maximum number of density points ( " + fmt_i(kVdenMaxPoints, 4) + " )exceeded+++");
  return true;
}

// MANU and CMAN (a, x, y, z, c): the layer's function becomes
// a + c K(L; point, (x, y, z)), its list the one point.  CMAN changes the
// first point of the list in place; with an empty list it acts as MANU.
// The point carries the function's value there as its relative density, so
// that a later fit of the layer keeps it.
void manual_function(bool change) {
  double v[5];
  for (int i = 0; i < 5; ++i) v[i] = cmd_token_double(i + 2);
  if (!position_within_limit(PointDp(v[1], v[2]))) cmd_flags().illegal = true;
  if (module_parameter_failed()) return;
  const PointDp z = position_in_dp(PointDp(v[1], v[2]));
  v[1] = z.real();
  v[2] = z.imag();
  VdenTable& t = vden_table();
  const int l = g_vden.layer - 1;
  int i = 0;
  if (change && t.layer_count[l] > 0) {
    i = t.layer_list[l][0] - 1;
  } else {
    if (full_table()) return;
    i = t.count++;
    t.off[i] = false;
  }
  t.constant[l] = v[0];
  t.x[i] = v[1];
  t.y[i] = v[2];
  t.z[i] = v[3];
  t.coef[i] = v[4];
  t.layer_list[l][0] = i + 1;
  t.layer_count[l] = 1;
  t.layer_active[l] = true;
  t.relative[i] = vden_relative_density_at(g_vden.layer, v[1], v[2], v[3]);
  t.density[i] = (1.0 + t.relative[i]) * t.ref_density[l];
  vden_set_layer(-1);
}

// SAVE and READ: one density section through the record layer.
Next data_file(bool save) {
  int status = 0;
  const int unit = file_temp_unit_get(status);
  if (status != 0) return Next::stay;
  if (save)
    CRFILE(unit, kFileUnformatted, status, kPrefixSave);
  else
    file_open_old(unit, kFileUnformatted, status, kPrefixRead);
  int release = 0;
  if (status != 0) {
    file_temp_unit_release(unit, kTempUnitClose, release);
    return Next::stay;
  }
  const IoMode mode = save ? kIoWrite : kIoRead;
  int error = 0;
  io_rec_begin(mode, unit, error);
  vden_restart_io(mode, unit, error);
  // The points count from the model origin that follows them.
  PointDp origin = model_origin();
  if (error == 0) model_origin_transfer(origin, mode, unit, error);
  io_rec_end(mode, unit, error);
  if (!save && error == 0 && !model_origin_adopt(origin)) {
    VdenTable& t = vden_table();
    for (int i = 0; i < t.count; ++i) {
      const PointDp z = position_in_dp(origin + PointDp(t.x[i], t.y[i]));
      t.x[i] = z.real();
      t.y[i] = z.imag();
    }
  }
  if (save) {
    // A write that fails may show only when the file is closed.
    file_temp_unit_release_written(unit, error != 0, "+++ ERROR IN WRITING FILE OF DENSITY DATA +++");
    return Next::stay;
  }
  if (error != 0) msg_text(kMsgError, "+++ ERROR IN READING FILE OF DENSITY DATA +++");
  file_temp_unit_release(unit, kTempUnitClose, release);
  vden_set_layer(-1);
  return Next::leave;
}

void close_listing() {
  if (g_vden.listing_unit == 0) return;
  file_temp_unit_release_written(g_vden.listing_unit, false);
  g_vden.listing_unit = 0;
}

// WRIT ON/OFF: the listing file of the convection.
Next listing_file() {
  int word = 0;
  const bool on = cmd_get_onoff(word, 2);
  if (flag_set() || cmd_flags().no_command) return Next::stay;
  close_listing();
  if (!on) return Next::stay;
  int status = 0;
  const int unit = file_temp_unit_get(status);
  if (status != 0) return Next::leave;
  CRFILE(unit, kFileFormatted, status, kPrefixOutput);
  if (status != 0) {
    int release = 0;
    file_temp_unit_release(unit, kTempUnitClose, release);
    return Next::stay;
  }
  g_vden.listing_unit = unit;
  return Next::stay;
}

void time_command() {
  if (!cmd_token_exists(2)) {
    msg_text(kMsgMessage, "STARTING TIME FOR CONVECTION OF DATA POINTS SET TO " + fmt_e(time_get_current_sp(), 14, 6, 1));
    return;
  }
  double t = 0.0;
  if (read_double(t)) time_set_model_sp(static_cast<float>(t));
}

void convection() {
  double end = 0.0;
  if (!read_double(end)) return;
  const double now = time_get_current_sp();
  if (now >= end) {
    msg_put(1, "TERMINATION TIME FOR CONVECTION, " + fmt_e(end, 13, 5, 1));
    msg_put(2, "IS LESS THAN CURRENT TIME      , " + fmt_e(now, 13, 5, 1));
    msg_write(kMsgError, 2);
    return;
  }
  gui_refresh_density();
  vden_set_layer(-1);
  g_vden.convection(g_vden.layer, now, end, g_vden.listing_unit);
  // The listing's lines that could not be written, reported once.
  if (g_vden.listing_unit != 0) file_report_failure(g_vden.listing_unit);
}

// SOLV n: the test concerns the module layer; n names the layer fitted.
Next solve_layer() {
  const int n = cmd_token_int(2);
  if (module_parameter_failed()) return Next::stay;
  if (n < 1 || n > kVdenLayers) {
    cmd_flags().missing = true;
    return Next::stay;
  }
  VdenTable& t = vden_table();
  if (t.layer_count[g_vden.layer - 1] == 0) {
    msg_text(kMsgError, "+++NO DATA HAVE BEEN ENTERED FOR LAYER " + fmt_i(g_vden.layer, 4) + " COMMAND 'IGNORED+++");
    return Next::stay;
  }
  t.needs_fit[n - 1] = true;
  return fit_all();
}

// A switch word (ON or OFF) at token 2; false when there is none.
bool switch_word(bool& on) {
  int word = 0;
  const bool value = cmd_get_onoff(word, 2);
  if (flag_set() || cmd_flags().no_command) return false;
  on = value;
  return true;
}

Next perform(int keyword) {
  VdenTable& t = vden_table();
  switch (keyword) {
    case kLaye: module_set_layer(g_vden.layer); break;
    case kHelp:
      cmd_put_file_name("TvVqIn.hlp");
      file_show_text(1);
      break;
    case kRetu: return fit_all();
    case kRese:
    case kRese2:
      if (cmd_confirm()) vden_reset();
      break;
    case kDens:
      if (read_double(g_vden.default_density)) g_vden.density_given = true;
      break;
    case kHsca: set_scale(t.hscale, t.hscale_sq); break;
    case kDelt: set_scale(t.delta, t.delta_sq); break;
    case kManu: manual_function(false); break;
    case kCman: manual_function(true); break;
    case kSave: return data_file(true);
    case kRead: return data_file(false);
    case kAccu: read_double(t.accuracy); break;
    case kMaxi: {
      const int n = cmd_token_int(2);
      if (!module_parameter_failed()) t.max_iterations = n;
      break;
    }
    case kTime: time_command(); break;
    case kConv: convection(); break;
    case kCvpl: switch_word(t.convection_plot); break;
    case kSusp: t.suspend = true; break;
    case kDble: read_double(t.tolerance); break;
    case kWrit: return listing_file();
    case kCubi: t.kernel_linear = false; break;
    case kLine: t.kernel_linear = true; break;
    case kSolv: return solve_layer();
    case kFarc: {
      int word = 0;
      t.farfield = cmd_get_onoff(word, 2);
      break;
    }
    default: break;
  }
  return Next::stay;
}

void enter() {
  VdenTable& t = vden_table();
  if (!t.suspend)
    for (int l = 0; l < g_vden.layers_noted; ++l) t.needs_fit[l] = false;
  t.suspend = false;
  g_vden.listing_unit = 0;
  g_vden.layer = layer_get_current();
  g_vden.layers_noted = aquifer_layer_count();
  cmd_clear_flags();
}

void run() {
  bool first_pass = true;
  bool pending = false;
  while (true) {
    if (!pending && !module_next_line("vdens#", kMissing, kIllegal, banner, first_pass)) return;
    pending = false;
    const int keyword = match_keyword();
    if (keyword == 0) continue;
    if (keyword == kInpu) {
      if (!data_input()) return;
      pending = true;
      continue;
    }
    if (perform(keyword) == Next::leave) return;
  }
}

}  // namespace

void vden_module_reset() {
  vden_start_values();
  g_vden = VdenModule{};
}

void vden_input(int max_equations, VdenConvection convection) {
  g_vden.max_equations = max_equations;
  g_vden.convection = convection;
  enter();
  run();
  // A listing file still open is closed with the module, so that its unit
  // returns to the pool.
  close_listing();
}
