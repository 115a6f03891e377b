// GRID: the grid command module, its Surfer and ARCINFO levels, TITL and
// ELEV.
#include <string>

#include "aquifer/zones.h"
#include "bridge/gui.h"
#include "command/command_line.h"
#include "command/files.h"
#include "command/fortran_format.h"
#include "command/messages.h"
#include "command/readers.h"
#include "command/str_utils.h"
#include "draw/grid_default.h"
#include "draw/plot_blocks.h"
#include "framework/core_state.h"
#include "plot/grid.h"
#include "plot/grid_text_files.h"
#include "plot/plot.h"
#include "solve/solve.h"

namespace {

constexpr const char* kTable1 = "TITL HEAD POTE PSI SURF BOTT WIND GRID HELP WRIT SWRI LEAK RRES LRES FHEA DENS FWHE ELEV ERLE $";
constexpr const char* kTable2 = "MHEA ERHE SXDI SYDI SZDI MRES MFHE AWRI RETU $";
constexpr int kTable1Words = 19;
constexpr const char* kFileTable = "LAYO GRID RETU $";
enum FileWord : int { kFileLayo = 1, kFileGrid, kFileRetu };
static_assert(cmd_keyword_count(kFileTable) == kFileRetu, "the keyword table and its words agree");

enum Keyword : int {
  kTitl = 1, kHead, kPote, kPsi, kSurf, kBott, kWind, kGrid, kHelp, kWrit, kSwri, kLeak, kRres, kLres,
  kFhea, kDens, kFwhe, kElev, kErle,
  kMhea, kErhe, kSxdi, kSydi, kSzdi, kMres, kMfhe, kAwri, kRetu,
};
static_assert(cmd_keyword_count(kTable1) == kTable1Words && kErle == kTable1Words, "the keyword table and its words agree");
static_assert(kTable1Words + cmd_keyword_count(kTable2) == kRetu, "the keyword table and its words agree");

// The quantity each quantity keyword selects.
int quantity_of(int keyword) {
  switch (keyword) {
    case kHead: return 1;
    case kPote: return 2;
    case kPsi: return 3;
    case kSurf: return 4;
    case kBott: return 5;
    case kLeak: return 6;
    case kRres: return 7;
    case kLres: return 8;
    case kFhea: return 9;
    case kErle: return 10;
    case kMhea: return 11;
    case kErhe: return 12;
    case kDens: return 13;
    case kFwhe: return 14;
    case kSxdi: return 15;
    case kSydi: return 16;
    case kSzdi: return 17;
    case kMres: return 18;
    case kMfhe: return 19;
    default: return 0;
  }
}

// What the module does after a keyword.
enum class Next { stay, leave };

struct GridModule {
  float* values;
  int& leading;
  int max_dimension;
  const GridPointFunction* functions;
};

bool any_flag() {
  const CmdFlags& f = cmd_flags();
  return f.missing || f.illegal || f.no_command;
}

void report_flags() {
  const CmdFlags& f = cmd_flags();
  if (f.missing)
    msg_text(kMsgError, "+++ILLEGAL OR MISSING PARAMETERS IN GRID+++");
  else if (f.illegal)
    msg_text(kMsgError, "+++ILLEGAL COMMAND IN GRID+++");
  cmd_clear_flags();
}

// Reads and tokenizes the next line.  Returns false when the module must
// return: a line read while the front end unwinds or replays, after the
// first pass.
bool read_command(bool first_pass) {
  msg_write(kMsgRead, 1);
  if (gui_is_one_shot() && !first_pass) return false;
  cmd_tokenize();
  return true;
}

// GRID n: the computation.  True when a grid was computed (the module then
// returns to its caller).
bool grid_subcommand(GridModule& m) {
  if (plot_world_scale() <= 0.0f) {
    msg_text(kMsgError, "+++MISSING WINDOW PARAMETERS+++");
    return false;
  }
  // The scale stays from the last window that had an area, so a window
  // stored with a zero or negative base or height still has one: the grid
  // would run backwards over it (a negative DX or DY) and the files
  // written from it would be mirrored.  The window's own errors say why.
  if (!plot_window_check()) return false;
  const int n = cmd_token_int(2);
  CmdFlags& f = cmd_flags();
  if (f.missing) return false;
  // A word that is not a number computes nothing: the module loop reports
  // the bad parameter and the grid keeps its last state.
  if (f.illegal) {
    f.missing = true;
    return false;
  }
  // GRID ends the module also when it is refused, as a computed grid does.
  if (solve_results_refused()) return true;
  grid_compute_increments(m.values, m.leading, m.max_dimension, n, m.functions);
  return true;
}

void title_input() {
  msg_put(1, "ENTER TITLE OF LESS THAN 17 CHARACTERS, INCLUDING BLANKS");
  msg_put(2, "PRESS ENTER FOR DISPLAY OF CURRENT TITLE");
  msg_write(kMsgError, 2);
  msg_write(kMsgRead, 1);
  cmd_put_file_name("");
  const char* line = cmd_input_line();
  int length = str_trim_len2(kLineLength, line);
  if (length == 0) {
    grid_title_print();
    return;
  }
  if (length > 16) {
    msg_text(kMsgMessage, "++++TITLE MUST BE LESS THAN 17 CHARACTERS; HAS BEEN TRUNCATED+++");
    length = 16;
  }
  cmd_put_file_name(std::string_view(line, length));
  grid_title_set(std::string_view(cmd_file_name().text, 16));
}

void elevation_input() {
  if (!cmd_token_exists(2)) {
    float elevation = 0.0f;
    bool top = false, base = false;
    std::string line;
    if (!field_grid_elevation_get(elevation, top, base))
      line = "ELEVATION FOR GRID IS NOT SET";
    else if (top)
      line = "ELEVATION FOR GRID IS SET TO THE TOP OF THE LAYER";
    else if (base)
      line = "ELEVATION FOR GRID IS SET TO THE BASE OF THE LAYER";
    else
      line = "ELEVATION FOR GRID IS SET TO:" + fmt_e(elevation, 13, 5, 1);
    msg_text(kMsgOutput, line);
    return;
  }
  char c = ' ';
  cmd_get_letter(c, 2);
  if (any_flag()) return;
  if (c == 'T' || c == 't' || c == 'B' || c == 'b') {
    int word = 0;
    cmd_match_keyword("TOP BASE $", 2, word);
    if (any_flag()) return;
    field_set_grid_elevation(0.0f, word == 1, word == 2);
    return;
  }
  float elevation = 0.0f;
  cmd_get_real(elevation, 2);
  if (any_flag()) return;
  field_set_grid_elevation(elevation, false, false);
}

// What a text file is written of: the layout (always there), any grid, or
// an ESRI grid, which needs more than one column for its cell size.
enum class GridFile { layout, grid, esri };

// Why a file of `kind` cannot be written now; nullptr when it can.
const char* grid_file_refusal(GridFile kind) {
  if (kind == GridFile::layout) return nullptr;
  if (grid_is_missing()) return "+++NO GRID TO WRITE; THE FILE HAS NOT BEEN WRITTEN+++";
  if (kind == GridFile::esri && grid_nx() == 1) return "+++ERROR - ONLY ONE GRID COLUMN+++";
  return nullptr;
}

// Creates a text file on a temporary unit and hands the unit to `write`.
// With nothing to write the file name is still taken (the lines of a
// command file stay in step), the user is told and no file is made.  A grid
// of the model before a change is written as it was made, with the
// warning that it is.  Returns false when no temporary unit is free.
template <typename Write>
bool write_text_file(GridFile kind, Write write) {
  if (const char* refusal = grid_file_refusal(kind)) {
    if (file_ask_create_name()) {
      // After an aborted solve the refusal says why there is no grid.
      if (grid_is_missing() && solve_solution_aborted()) solve_results_refused();
      msg_text(kMsgError, refusal);
    }
    return true;
  }
  int status = 0;
  const int unit = file_temp_unit_get(status);
  if (status != 0) return false;
  CRFILE(unit, kFileFormatted, status, kPrefixOutput);
  if (status == 0) {
    if (kind != GridFile::layout) grid_model_changed_warning();
    write(unit);
  }
  // A write that failed (a full disk) leaves the file cut short, or the
  // file it was to replace as it was.
  file_temp_unit_release_written(unit, false);
  return true;
}

// The Surfer (with_layout) and ARCINFO levels.
void file_level(GridModule& m, bool surfer) {
  cmd_sync_with_front_end();
  const int layer = layer_get_current();
  bool first_pass = true;
  while (true) {
    report_flags();
    if (surfer) {
      msg_put(1, "\\\\\\  Module=GRID" + std::string(9, ' ') + "Level=2  Routine=SURFER INPUT" + std::string(15, ' ') + "///");
      msg_put(2, "<LAYOUT><GRID><RETURN>");
    } else {
      msg_put(1, "\\\\\\  Module=GRID" + std::string(9, ' ') + "Level=2  Routine=ARCINFO INPUT" + std::string(14, ' ') + "///");
      msg_put(2, "<GRID><RETURN>");
    }
    msg_write(kMsgMessage, 2);
    if (!read_command(first_pass)) return;
    first_pass = false;
    int word = 0;
    cmd_match_keyword(kFileTable, 1, word);
    if (any_flag()) {
      if (gui_is_one_shot() && cmd_flags().no_command) return;
      continue;
    }
    bool unit_free = true;
    if (word == kFileLayo && surfer) {
      unit_free = write_text_file(GridFile::layout, [&](int unit) { grid_layout_lines(layer, unit); });
    } else if (word == kFileGrid) {
      unit_free = write_text_file(surfer ? GridFile::grid : GridFile::esri, [&](int unit) {
        if (surfer)
          grid_surfer_write(m.values, m.leading, unit);
        else
          grid_esri_write(m.values, m.leading, unit);
      });
    } else if (word == kFileRetu) {
      return;
    }
    if (!unit_free) return;
  }
}

void write_banner() {
  msg_put(1, "\\\\\\  Module=GRID" + std::string(16, ' ') + "Level=1    Routine=INPUT" + std::string(13, ' ') + "///");
  msg_put(2, "<HEAD><POTENTIAL><PSI><LEAKAGE><SURFACE><ERLEAK><RRESISTIVITY><LRESISTIVITY>");
  msg_put(3, "<FHEAD><FWHEAD><DENSITY><GRID>(NX)<ELEVATION>(Z)<MHEAD><ERHEAD>");
  msg_put(4, "<MRES><MFHEAD><SXDISCHARGE><SYDISCHARGE><SZDISCHARGE>");
  msg_put(5, "<TITLE><WINDOW>[X1,Y1,X2,Y2]<HELP><WRITE><SWRITE><AWRITE><RETURN>");
  msg_write(kMsgMessage, 5);
}

int match_keyword() {
  int word = 0;
  cmd_clear_flags();
  cmd_match_keyword(kTable1, 1, word);
  if (!cmd_flags().illegal) return word;
  if (cmd_flags().no_command) return 0;
  cmd_clear_flags();
  cmd_match_keyword(kTable2, 1, word);
  return word + kTable1Words;
}

Next perform(GridModule& m, int keyword) {
  if (const int q = quantity_of(keyword)) {
    grid_quantity_select(q);
    return Next::stay;
  }
  switch (keyword) {
    case kTitl: title_input(); break;
    case kWind: plot_window_input(); break;
    case kGrid: return grid_subcommand(m) ? Next::leave : Next::stay;
    case kHelp:
      cmd_put_file_name("GridCn.hlp");
      file_show_text(1);
      break;
    case kWrit: {
      cmd_sync_with_front_end();
      const bool unit_free =
          write_text_file(GridFile::grid, [&](int unit) { grid_text_write(m.values, m.leading, unit); });
      if (!unit_free) return Next::leave;
      break;
    }
    case kSwri: file_level(m, true); break;
    case kAwri: file_level(m, false); break;
    case kElev: elevation_input(); break;
    case kRetu: return Next::leave;
    default: break;
  }
  return Next::stay;
}

}  // namespace

void grid_input(float* values, int& leading, int max_dimension, const GridPointFunction* functions) {
  leading = grid_nx();
  cmd_clear_flags();
  GridModule m{values, leading, max_dimension, functions};
  if (cmd_token_exists(2) && grid_subcommand(m)) return;
  bool first_pass = true;
  while (true) {
    if (!gui_is_one_shot()) gui_set_reentry_text("grid#");
    report_flags();
    write_banner();
    if (!read_command(first_pass)) return;
    first_pass = false;
    const int keyword = match_keyword();
    if (any_flag()) {
      if (gui_is_one_shot() && cmd_flags().no_command) return;
      continue;
    }
    if (perform(m, keyword) == Next::leave) return;
  }
}
