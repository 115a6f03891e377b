// FIPL: the plot recording command.  RECO ON writes the header of a new
// plot file (the grid block, the start of the plot settings and the device
// extents) and switches recording on; the device layer and the window then
// append their state codes; RECO OFF, or the program's stop, writes the end
// code and closes the file.
#include <cstring>
#include <string>

#include "bridge/gui.h"
#include "command/command_line.h"
#include "command/files.h"
#include "command/messages.h"
#include "draw/plot_blocks.h"
#include "draw/plot_recording.h"
#include "plot/plot.h"

namespace {

constexpr const char* kTable = "RECO HELP RETU $";
enum Keyword : int { kReco = 1, kHelp, kRetu };
static_assert(cmd_keyword_count(kTable) == kRetu, "the keyword table and its words agree");

// Header: 13 words of the grid block, plot block words 1..5 (offsets,
// viewport, view size) and 9..12 (the device extents and two reserved
// words).
void header_words(int32_t* header) {
  grid_block_get_words(header);
  // The window as the canvas shows it: a plan's at map coordinates.
  float window[4];
  plot_window_canvas_get(window[0], window[1], window[2], window[3]);
  std::memcpy(header + 4, window, sizeof window);
  int32_t block[kPlotBlockWords];
  plot_block_get_words(block);
  for (int w = 0; w < 5; ++w) header[13 + w] = block[w];
  for (int w = 0; w < 4; ++w) header[18 + w] = block[8 + w];
}

void recording_on() {
  // A recording still open is ended first, so that its file is complete.
  fiplot_recording_end();
  int status = 0;
  const int unit = file_temp_unit_get(status);
  if (status != 0) return;
  CRFILE(unit, kFileUnformatted, status, kPrefixOutput);
  if (status != 0) {
    int release = 0;
    file_temp_unit_release(unit, kTempUnitClose, release);
    return;
  }
  int32_t header[kPlotHeaderWords];
  header_words(header);
  if (fiplot_recording_begin(unit, header, kPlotHeaderWords) != 0)
    msg_text(kMsgError, "+++I/O ERROR IN SAVING PLOT+++");
}

void report_flags() {
  const CmdFlags& f = cmd_flags();
  if (f.missing)
    msg_text(kMsgError, "+++ILLEGAL OR MISSING PARAMETERS IN FIPLOT+++");
  else if (f.illegal)
    msg_text(kMsgError, "+++ILLEGAL COMMAND IN FIPLOT+++");
  cmd_clear_flags();
}

bool any_flag() {
  const CmdFlags& f = cmd_flags();
  return f.missing || f.illegal || f.no_command;
}

}  // namespace

void fiplot_input() {
  cmd_clear_flags();
  bool first_pass = true;
  while (true) {
    report_flags();
    msg_put(1, "\\\\\\  Module=FIPLOT              Level=1    Routine=INPUT             ///");
    msg_put(2, "<RECORDING>(<ON>/<OFF>)<HELP><RETURN>");
    msg_write(kMsgMessage, 2);
    msg_write(kMsgRead, 1);
    if (gui_is_one_shot() && !first_pass) return;
    first_pass = false;
    cmd_tokenize();
    int word = 0;
    cmd_match_keyword(kTable, 1, word);
    if (any_flag()) continue;
    switch (word) {
      case kReco: {
        int on = 0;
        cmd_match_keyword("ON OFF $", 2, on);
        if (any_flag()) break;
        if (on == 1)
          recording_on();
        else
          fiplot_recording_end();
        break;
      }
      case kHelp:
        cmd_put_file_name("FiPlot.hlp");
        file_show_text(1);
        break;
      case kRetu: return;
      default: break;
    }
  }
}

void fiplot_close() { fiplot_recording_end(); }
