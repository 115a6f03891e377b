// STRING: the command module that enters geometry strings.
#include <string>

#include "bridge/gui.h"
#include "command/command_line.h"
#include "command/files.h"
#include "command/fortran_format.h"
#include "command/messages.h"
#include "command/module_loop.h"
#include "command/readers.h"
#include "command/str_utils.h"
#include "curvi/curvi.h"
#include "curvi/strings.h"
#include "positions/model_origin.h"

void string_settings_set(bool open_setting, bool draw);

namespace {

constexpr const char* kStringTable = "INPU STOL COMM OPEN CLOS DRAW RESE HELP RETU $";
enum StringWord { kInpu = 1, kStol, kComm, kOpen, kClos, kDraw, kRese, kHelp, kRetu };
static_assert(cmd_keyword_count(kStringTable) == kRetu, "the keyword table and its words agree");

constexpr const char* kInputError = "+++ERROR IN STRING INPUT FILE;  INPUT IGNORED+++";

void banner() {
  msg_put(1, "\\\\\\  Module=STRING     Level=1     Routine=INPUT        ///");
  msg_put(2, "<INPUT>(/KEY)<OPEN><CLOSED><STOL>[TOL]<DRAW>[<ON>/<OFF>]<HELP><RESET><RETURN>");
  msg_write(kMsgMessage, 2);
}

void read_line() {
  msg_write(kMsgRead, 1);
  cmd_tokenize();
}

bool flag_set() { return cmd_flags().missing || cmd_flags().illegal; }

// One point at the prompt "(X,Y)"; comment lines are skipped.  False when
// the line does not hold two numbers.
bool read_point(PointDp& z) {
  while (true) {
    msg_text(kMsgMessage, "(X,Y)");
    read_line();
    if (cmd_flags().no_command && !gui_quit_requested()) continue;
    cmd_clear_flags();
    const double x = cmd_token_double(1), y = cmd_token_double(2);
    if (flag_set() || !cmd_token_exists(1) || !position_within_limit({x, y})) return false;
    z = position_in_dp({x, y});
    return true;
  }
}

// The word of a segment line: 1 TIP, 2 CU, 3 RETURN, 0 none.
int segment_word() {
  const char* tables[] = {"TIP$", "CU$", "RETURN$"};
  for (int w = 0; w < 3; ++w) {
    cmd_clear_flags();
    int result = 0;
    cmd_match_keyword(tables[w], 1, result);
    if (!flag_set() && !cmd_flags().no_command) return w + 1;
  }
  return 0;
}

// The lines of a string refused while a command file runs: none of them
// may run as a command of this module or of another.  Its TIP and CU
// lines, point lines and comments are passed over up to and with its
// RETURN.  Another word ends the string's lines without a RETURN: that
// line is held for the module (true).  A typing user sees the refusal at
// once and goes on from the module's prompt: nothing is passed over.
bool skip_refused_string() {
  if (gui_is_one_shot()) return false;
  while (!gui_quit_requested()) {
    read_line();
    if (cmd_flags().no_command || !cmd_token_exists(1)) continue;
    const int word = segment_word();
    cmd_clear_flags();
    if (word == 3) return false;
    if (word == 0 && !str_is_number_char(cmd_token(1).front())) return true;
  }
  return false;
}

// Ends the string being entered: the module's refusal, the string removed,
// its lines passed over.  True when a line is held for the module.
bool refuse_string(bool on_return) {
  msg_text(kMsgError, kInputError);
  string_drop_last();
  cmd_clear_flags();
  return on_return ? false : skip_refused_string();
}

// The segment loop of the string just created.  True when a line is held
// for the module (a refused string's lines ended without their RETURN).
bool segment_loop() {
  const int s = string_get_count();
  while (true) {
    msg_text(kMsgMessage, "<TIP><CU><RETURN>");
    read_line();
    if (cmd_flags().no_command && !gui_quit_requested()) continue;
    const int word = segment_word();
    if (word == 3) {
      if (string_get_node_count(s) == 0) string_drop_last();
      return false;
    }
    const bool has_nodes = string_get_node_count(s) > 0;
    PointDp start{}, middle{}, end{};
    bool ok = word != 0;
    if (ok && !has_nodes) ok = read_point(start);
    if (ok && word == 2) ok = read_point(middle);
    if (ok) ok = read_point(end);
    // A RETURN in place of a point ends the string's lines itself.
    if (!ok) return refuse_string(segment_word() == 3);
    if (!string_add_segment(word == 1, start, end, middle)) return refuse_string(false);
  }
}

// INPUT; true when a line is held for the module.
bool input() {
  gui_refresh_curvi();
  string_set_changed(-1);
  cmd_get_filename(2);
  if (cmd_flags().missing) {
    msg_text(kMsgError, "+++ILLEGAL OR MISSING PARAMETERS IN STRING+++");
    cmd_clear_flags();
    return skip_refused_string();
  }
  std::string key(cmd_file_name().view());
  if (key.size() > static_cast<size_t>(kStringKeyLength)) {
    msg_text(kMsgError, "+++MAXIMUM LENGTH OF KEY IS " + fmt_i(kStringKeyLength, 5) + " CHARACTERS; ENTRY TRUNCATED" +
                            "+++");
    key.resize(kStringKeyLength);
  }
  if (!key.empty() && str_is_number_char(key[0])) {
    msg_text(kMsgError, "+++THE FIRST CHARACTER OF A KEY MUST NOT BE A NUMBER, PLEASE RE-ENTER+++");
    return skip_refused_string();
  }
  key.resize(kStringKeyLength, ' ');
  int found = 0;
  if (string_find_key(key, found)) {
    msg_put(1, "+++THE KEY " + key + " IS A DUPLICATE; ");
    msg_put(2, "IT MATCHES WITH STRING NR " + fmt_i(found, 8) + "+++");
    msg_write(kMsgError, 2);
    return skip_refused_string();
  }
  int32_t codes[kStringKeyLength];
  for (int i = 0; i < kStringKeyLength; ++i) codes[i] = static_cast<unsigned char>(key[i]);
  if (!string_create(codes, kStringKeyLength, string_open_setting())) return skip_refused_string();
  return segment_loop();
}

void stol() {
  if (cmd_token_exists(2)) {
    const double t = cmd_token_double(2);
    if (flag_set()) return;
    string_tolerance() = std::fabs(t);
  }
  msg_text(kMsgMessage, "TOLERANCE FOR STRAIGHT LINE SEGMENTS:" + fmt_e(string_tolerance(), 13, 5, 1));
}

// A parameter that is neither ON nor OFF leaves the switch as it was (the
// loop reports it); the state is written in every case.
void draw() {
  if (cmd_token_exists(2)) {
    int word = 0;
    const bool on = cmd_get_onoff(word, 2);
    if (!flag_set()) string_settings_set(string_open_setting(), on);
  }
  msg_text(kMsgMessage, string_draw_on() ? "PLOTTING OF STRINGS IN LAYOUT ENABLED"
                                         : "PLOTTING OF STRINGS IN LAYOUT DISABLED");
}

}  // namespace

void string_input() {
  string_fix_tolerance();
  cmd_clear_flags();
  bool first_pass = true;
  // A line held by a refused string's INPUT runs as the module's next
  // command without another read.
  bool held = false;
  while (held || module_next_line("string#", "+++ILLEGAL OR MISSING PARAMETERS IN STRING+++",
                                  "+++ILLEGAL COMMAND IN STRING+++", banner, first_pass)) {
    held = false;
    int word = 0;
    cmd_match_keyword(kStringTable, 1, word);
    if (flag_set() || cmd_flags().no_command) continue;
    switch (word) {
      case kInpu: held = input(); break;
      case kStol: stol(); break;
      case kComm: break;
      case kOpen: string_settings_set(true, string_draw_on()); break;
      case kClos: string_settings_set(false, string_draw_on()); break;
      case kDraw: draw(); break;
      case kRese:
        if (cmd_confirm()) {
          string_reset();
          curvi_reset();
          string_fix_tolerance();
        }
        break;
      case kHelp:
        cmd_put_file_name("TvStIn.hlp");
        file_show_text(1);
        break;
      // A geometry string alone is no element of the model; RESET, which
      // takes the curvilinear strings with it, marks its change itself.
      case kRetu: return;
      default: break;
    }
  }
}
