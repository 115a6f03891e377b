// MAP: the background-map command module.  Curves and point series typed
// in as coordinate pairs, the map file, the map's plot switch and window.
#include <string>

#include "command/command_line.h"
#include "command/files.h"
#include "command/fortran_format.h"
#include "command/messages.h"
#include "command/module_loop.h"
#include "command/switch_command.h"
#include "framework/module_loop.h"
#include "plot/map.h"
#include "plot/plot.h"
#include "positions/model_origin.h"
#include "records/record_layer.h"

namespace {

// Runs the MAP command loop, in which map_input takes a line, matches its first word and acts on
// the map store. Curves and point series go through open_item and point_input, whose result tells
// the loop whether to prompt again, to run a command typed in place of a pair, or to leave. Saving
// and reading put map_file_transfer between the begin and end of a record stream on a temporary
// unit.
constexpr const char* kTable = "CURV POIN HELP SWIT SAVE READ PLOT WIND MAPW RETU RESE MAXI $";
// The values are the words' positions in kTable, from CURV at 1 to MAXI at 12. The assertion below
// compares only the number of words, so a change of order must be made in both places.
enum Keyword : int { kCurv = 1, kPoin, kHelp, kSwit, kSave, kRead, kPlot, kWind, kMapw, kRetu, kRese, kMaxi };
static_assert(cmd_keyword_count(kTable) == kMaxi, "the keyword table and its words agree");

constexpr const char* kMissing = "+++ILLEGAL OR MISSING PARAMETERS IN MAP+++";
constexpr const char* kIllegal = "+++ILLEGAL COMMAND IN MAP+++";
constexpr const char* kHead = "\\\\\\  Module=MAP                 Level=1    Routine=INPUT";

void banner() {
  msg_put(1, std::string(kHead) + "             ///");
  msg_put(2, "<CURVE><POINT><WINDOW>(X1,Y1,X2,Y2)<PLOT>(ON/OFF)<HELP><SWITCH><MAXIMUM>");
  msg_put(3, "<MAPWINDOW><READ><SAVE><RESET><RETURN>");
  msg_write(kMsgMessage, 3);
}

// How point input ended.
enum class Input { command, prompt, ended };

// The pairs of the item just opened, one a line, until a line begins with
// a letter (a module command, taken at once).
Input point_input(bool curve) {
  while (true) {
    msg_put(1, std::string(kHead) + (curve ? " CURVE       ///" : " POINTS      ///"));
    msg_put(2, "(X,Y)");
    msg_write(kMsgMessage, 2);
    char first = ' ';
    const DataLine line = module_data_line(first);
    if (line == DataLine::ended) return Input::ended;
    if (line == DataLine::command) return Input::command;
    PointSp z;
    cmd_get_position(z, 1);
    // A line that gives no position is reported and asked for again. The item stays open and keeps
    // its earlier pairs.
    if (module_flag_set() || cmd_flags().no_command) {
      msg_text(kMsgError, kIllegal);
      cmd_clear_flags();
      continue;
    }
    // A full store ends the input, but the item remains with the pairs it already has.
    if (!map_pair_append(curve, z.real(), z.imag())) {
      msg_put(1, "+++MAXIMUM NUMBER OF COORDINATE PAIRS EXCEEDED, THE MAXIMUM IS");
      msg_put(2, fmt_i(kMapCoordinates / 2, 6) + "+++");
      msg_write(kMsgError, 2);
      return Input::prompt;
    }
  }
}

Input open_item(bool curve) {
  // Nothing was opened here, so going on to point_input would add the pairs to the previous item.
  if (!map_item_open(curve)) {
    msg_put(1, "+++MAXIMUM NUMBER OF ITEMS (=CURVES + POINT SERIES) EXCEEDED;");
    msg_put(2, "THE MAXIMUM IS " + fmt_i(kMapItems, 6) + "+++");
    msg_write(kMsgError, 2);
    return Input::prompt;
  }
  return point_input(curve);
}

void map_file(bool save) {
  int status = 0;
  const int unit = file_temp_unit_get(status);
  if (status != 0) return;
  if (save)
    CRFILE(unit, kFileUnformatted, status, kPrefixSave);
  else
    file_open_old(unit, kFileUnformatted, status, kPrefixRead);
  // Separate from status, which covers the unit and the opening. If a file to be read cannot be
  // opened, this stays 0, so the reading message is not given, yet the unit is still released.
  int error = 0;
  if (status == 0) {
    const IoMode mode = save ? kIoWrite : kIoRead;
    io_rec_begin(mode, unit, error);
    map_file_transfer(mode, unit, error);
    // Called after a failed transfer too, so that the stream begun above is ended.
    io_rec_end(mode, unit, error);
  }
  if (save) {
    // A write that fails may show only when the file is closed.
    file_temp_unit_release_written(unit, error != 0, "+++I/O ERROR IN SAVING MAP+++");
    return;
  }
  if (error != 0) msg_text(kMsgError, "+++I/O ERROR IN READING MAP+++");
  int release = 0;
  file_temp_unit_release(unit, kTempUnitClose, release);
}

void plot_switch() {
  int word = 0;
  cmd_match_keyword("ON OFF $", 2, word);
  // A word other than ON or OFF leaves the switch as it was.
  if (module_flag_set() || cmd_flags().no_command) return;
  map_plot_switch_set(word == 1);
}

void map_window_print() {
  float w[4];
  map_window_get(w[0], w[1], w[2], w[3]);
  std::string line = "X1,Y1,X2,Y2=";
  // The window is stored relative to the model origin; it is printed in map coordinates, in double
  // precision because these can be large.
  const PointDp low = position_out(PointSp(w[0], w[1])), high = position_out(PointSp(w[2], w[3]));
  for (double v : {low.real(), low.imag(), high.real(), high.imag()}) line += fmt_e(v, 14, 6, 0);
  msg_text(kMsgMessage, line);
}

void capacities() {
  // The limit counts single values, so 20000 is shown as 10000 pairs.
  msg_put(1, "MAXIMUM NUMBER OF COORDINATES: " + fmt_i(kMapCoordinates / 2, 8));
  msg_put(2, "MAXIMUM NUMBER OF ITEMS      : " + fmt_i(kMapItems, 8));
  msg_write(kMsgOutput, 2);
}

}  // namespace

void map_input() {
  // Gives the map the present plot window on entry. READ later replaces it with the file's, and
  // WINDOW with the new plot window.
  map_window_from_plot();
  cmd_clear_flags();
  bool first_pass = true;
  bool pending = false;
  while (true) {
    // A pending command is already in the line buffer, so reading here would lose it. After CURVE
    // and some pairs, typing PLOT ON ends the input and is matched below without a new prompt.
    if (!pending && !module_next_line("map#", kMissing, kIllegal, banner, first_pass)) return;
    pending = false;
    int word = 0;
    cmd_match_keyword(kTable, 1, word);
    if (module_flag_set() || cmd_flags().no_command) continue;
    switch (word) {
      case kCurv:
      case kPoin: {
        const Input end = open_item(word == kCurv);
        // Input that has ended leaves the whole module, not just the item.
        if (end == Input::ended) return;
        pending = end == Input::command;
        break;
      }
      case kHelp:
        cmd_put_file_name("Map.hlp");
        file_show_text(1);
        break;
      case kSwit: SWITCH(); break;
      case kSave: map_file(true); break;
      case kRead: map_file(false); break;
      case kPlot: plot_switch(); break;
      case kWind:
        plot_window_input();
        map_window_from_plot();
        break;
      case kMapw: map_window_print(); break;
      case kRetu: return;
      case kRese: map_reset(); break;
      case kMaxi: capacities(); break;
      default: break;
    }
  }
}
