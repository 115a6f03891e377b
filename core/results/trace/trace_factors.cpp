// SET FACTORS: the step lengths and factors, markers, listing, direction
// and stop rules of pathline tracing.
//
// Values that would stop the stepping from working (a step length, factor
// or marker interval of zero or less, a looping test of no steps) are
// refused with the module's message and leave the setting as it was.
#include <cmath>
#include <string>

#include "bridge/gui.h"
#include "command/command_line.h"
#include "command/files.h"
#include "command/fortran_format.h"
#include "command/messages.h"
#include "command/readers.h"
#include "draw/plot_blocks.h"
#include "draw/plot_window.h"
#include "framework/core_state.h"
#include "trace/trace.h"
#include "trace/trace_module.h"

namespace {

// Each pass of the loop in trace_set_factors reads one command, matches its first word against
// this table and calls a handler, which reads its own further tokens and writes straight into the
// shared trace settings. When a handler leaves the illegal flag set, the next pass reports and
// clears it. Called without a value, a handler lists the current setting, except writing, which
// switches the listing off. RETU must pass may_return; restore_lengths serves a command file whose
// step lengths fail that test.
constexpr const char* kFactorsTable = "INCR DECR MAXS MINS NEIG HELP WRIT MARK SIZE BACK TERM RETU $";
enum FactorWord { kIncr = 1, kDecr, kMaxs, kMins, kNeig, kHelp, kWrit, kMark, kSize, kBack, kTerm, kRetu };
// Only the counts are compared, not the order: a new word has to go at the same place in the table
// and in the enum, or commands reach the wrong handler.
static_assert(cmd_keyword_count(kFactorsTable) == kRetu, "the keyword table and its words agree");
constexpr const char* kStopTable = "OFF DIST TIME HEAD VELO LOOP $";
// Numbered by position in kStopTable, from 1. stop_line and stop_rules both switch on these
// values.
enum StopWord { kOff = 1, kDist, kTime, kHead, kVelo, kLoop };
static_assert(cmd_keyword_count(kStopTable) == kLoop, "the keyword table and its words agree");

std::string e14(float v) { return fmt_e(v, 14, 6, 1); }
void message(const std::string& text) { msg_text(kMsgMessage, text); }

void banner() {
  msg_put(1, "\\\\\\  Module=TRACE               Level=2    Routine=SET FACTORS       ///");
  msg_put(2, "<MAXSTEP>[DS]<MINSTEP>[DS]<INCREASE>[FAC]<DECREASE>[FAC]<NEIGHBORHOOD>[DELTA]");
  msg_put(3, "<MARKER>[<OFF>/<TIME>/<CONC>,INTVL]<SIZEMARK>[SIZE]");
  msg_put(4, "<TERMINATE>[<OFF>/<DISTANCE>(S)/<TIME>(T)/<HEAD>(FI)/<VELOCITY>(V)<LOOP>(N,S)]");
  msg_put(5, "<BACKWARD>[<ON>/<OFF>]<WRITE>[INTVL]<HELP><RETURN>");
  msg_write(kMsgMessage, 5);
}

// A positive value at token n: true with it; an unreadable or non-positive
// value marks the command illegal.
bool positive(int n, float& value) {
  // `value` is overwritten even when the token is refused, so callers pass a local and copy it to
  // the setting only after success.
  value = cmd_token_real(n);
  if (cmd_flags().illegal) return false;
  // Written as a negated comparison so that a NaN is refused along with zero and negative values.
  if (!(value > 0.0f)) {
    cmd_flags().illegal = true;
    return false;
  }
  return true;
}

// Without a value this only reports. A refused value returns before the message, with `target`
// unchanged and the illegal flag left for the command loop to report.
void factor(const char* label, float& target) {
  float v = 0.0f;
  if (cmd_token_exists(2) && !positive(2, v)) return;
  if (cmd_token_exists(2)) target = v;
  message(std::string(label) + e14(target));
}

void maximum_step() {
  TraceSettings& t = trace_settings();
  if (!cmd_token_exists(2)) {
    message("MAXIMUM STEP :" + e14(t.max_step));
    return;
  }
  float v = 0.0f;
  if (!positive(2, v)) return;
  t.max_step = v;
  // All four lengths become fixed, not just the maximum step, because the other three are rescaled
  // below; with a clear flag, trace_steps_from_window would replace them by lengths derived from
  // the window.
  t.max_step_fixed = t.min_step_fixed = t.neighbourhood_fixed = t.loop_distance_fixed = true;
  // Read before the next line overwrites the factor, since the ratio needs the old one.
  const float old_factor = t.max_step_factor;
  t.max_step_factor = plot_window_per_diagonal(t.max_step);
  // The other lengths keep their proportion to the maximum step; without a
  // positive old factor there is no proportion to keep.
  const float r = old_factor > 0.0f ? t.max_step_factor / old_factor : 1.0f;
  // Lengths and factors are scaled by the same r, so they stay in step. With a window diagonal of
  // 1000 and factors 0.008 and 0.0015, the steps are 8 and 1.5; MAXS 4 gives a factor of 0.004 and
  // r = 0.5, so the minimum step becomes 0.75 and its factor 0.00075.
  t.min_step *= r;
  t.min_step_factor *= r;
  t.neighbourhood *= r;
  t.neighbourhood_factor *= r;
  t.loop_distance *= r;
  t.loop_distance_factor *= r;
  message("MAXIMUM STEP :" + e14(t.max_step));
  message("MINIMUM STEP HAS BEEN REDUCED PROPORTIONALLY:MINIMUM STEP= " + e14(t.min_step));
  message("NEIGHBORHOOD HAS BEEN REDUCED PROPORTIONALLY:NEIGHBORHOOD= " + e14(t.neighbourhood));
  message("LOOPING DISTANCE HAS BEEN REDUCED PROPORTIONALLY:DISTANCE= " + e14(t.loop_distance));
}

// Serves MINS and NEIG. The value is not compared with the maximum step here: with a maximum of 8,
// MINS 10 is accepted and the conflict shows only in may_return.
void fixed_length(const char* label, float& length, float& length_factor, bool& fixed) {
  if (cmd_token_exists(2)) {
    float v = 0.0f;
    if (!positive(2, v)) return;
    length = v;
    fixed = true;
    // The factor follows the entered length, so that a later MAXS, which scales both, keeps them
    // consistent.
    length_factor = plot_window_per_diagonal(v);
  }
  message(std::string(label) + e14(length));
}

void writing() {
  TraceSettings& t = trace_settings();
  // Listing goes off before anything is read and comes back on only with a positive interval. WRIT
  // alone is therefore the off switch; it leaves write_interval untouched.
  t.write_on = false;
  if (!cmd_token_exists(2)) {
    message("WRITING DISABLED");
    return;
  }
  const float v = cmd_token_real(2);
  if (cmd_flags().illegal || !(v > 0.0f)) return;
  t.write_interval = v;
  t.write_on = true;
  message("WRITING TO OUTPUT DEVICE AFTER INTERVAL" + e14(v));
}

void time_marker_lines() {
  const float interval = trace_settings().marker_interval;
  msg_put(1, "MARKER ON PATHLINE FOR TIME INTERVAL");
  msg_put(2, "USER TIME: " + e14(time_identity_sp(interval)) + " TIME IN PROGRAM UNITS: " + e14(interval));
  msg_write(kMsgMessage, 2);
}

void markers() {
  TraceSettings& t = trace_settings();
  if (!cmd_token_exists(2)) {
    if (t.marker_time_on)
      time_marker_lines();
    else if (t.marker_conc_on)
      message("MARKER ON PATHLINE FOR CONCENTRATION INTERVAL" + e14(t.marker_interval));
    else
      message("MARKER SWITCHED OFF");
    return;
  }
  int word = 0;
  cmd_match_keyword("OFF TIME CONC $", 2, word);
  if (cmd_flags().illegal || cmd_flags().missing) return;
  // Words count from 1 in the table: 1 OFF, 2 TIME, 3 CONC. OFF clears both switches but keeps the
  // interval.
  if (word == 1) {
    t.marker_time_on = t.marker_conc_on = false;
    message("MARKER SWITCHED OFF");
    return;
  }
  // TIME or CONC without an interval changes nothing, neither the switches nor the stored
  // interval.
  if (!cmd_token_exists(3)) return;
  float v = cmd_token_real(3);
  if (cmd_flags().illegal) return;
  // The sign is dropped, so -0.5 is stored as 0.5; only a time interval passes through
  // time_identity_sp.
  v = std::fabs(word == 2 ? time_identity_sp(v) : v);
  if (!(v > 0.0f)) {
    // A zero interval would put markers without end.
    cmd_flags().illegal = true;
    return;
  }
  t.marker_interval = v;
  // Both switches are set from the same word, so time and concentration markers exclude each
  // other; they share the one marker_interval.
  t.marker_time_on = word == 2;
  t.marker_conc_on = word == 3;
  if (word == 2)
    time_marker_lines();
  else
    message("MARKER ON PATHLINE FOR CONCENTRATION INTERVAL" + e14(v));
}

void marker_size() {
  TraceSettings& t = trace_settings();
  if (!cmd_token_exists(2)) {
    message("CURRENT MARKER SIZE IS" + e14(plot_window_scaled(t.marker_size_factor)));
    return;
  }
  const float v = cmd_token_real(2);
  if (cmd_flags().illegal) return;
  float x1, y1, x2, y2;
  plot_window_get(x1, y1, x2, y2);
  // The size is kept as a fraction of the window width: 30 in a window from x = 0 to 1000 is
  // stored as 0.03. A window of zero width leaves the factor alone, which avoids a division by
  // zero.
  if (x2 - x1 != 0.0f) t.marker_size_factor = v / (x2 - x1);
}

void direction() {
  if (cmd_token_exists(2)) {
    int word = 0;
    cmd_match_keyword("OF ON $", 2, word);
    if (cmd_flags().illegal) {
      // An unrecognised word changes nothing and lists nothing.
      cmd_flags().illegal = false;
      return;
    }
    // The command is BACK, so the sense is inverted: OF (word 1) means forward, ON (word 2) means
    // backward.
    trace_settings().forward = word == 1;
  }
  message(trace_forward_get() ? "CURRENT TRACING DIRECTION SET TO:  FORWARD IN TIME"
                              : "CURRENT TRACING DIRECTION SET TO: BACKWARD IN TIME");
}

std::string stop_line(int rule) {
  const TraceStopSettings& s = trace_stop_settings();
  const TraceSettings& t = trace_settings();
  switch (rule) {
    case kDist:
      return s.distance_on ? "PATHLINE WILL BE STOPPED AT MAXIMUM DISTANCE: " + fmt_e(s.distance, 13, 5, 1)
                           : "PATHLINE WILL NOT BE STOPPED DUE TO MAXIMUM DISTANCE";
    case kTime:
      return s.time_on ? "PATHLINE WILL BE STOPPED AT MAXIMUM TIME:     " + fmt_e(s.time, 13, 5, 1)
                       : "PATHLINE WILL NOT BE STOPPED DUE TO MAXIMUM TIME";
    case kHead:
      return s.head_on ? "PATHLINE WILL BE STOPPED AT MINIMUM HEAD:     " + fmt_e(s.head, 13, 5, 1)
                       : "PATHLINE WILL NOT BE STOPPED DUE TO MIMIMUM HEAD";
    case kVelo:
      return s.velocity_on ? "PATHLINE WILL BE STOPPED AT MINIMUM VELOCITY: " + fmt_e(s.velocity, 13, 5, 1)
                           : "PATHLINE WILL NOT BE STOPPED DUE TO MINIMUM VELOCITY";
    // Reached for kLoop. The looping test has no switch, so its line gives the step count and
    // distance without an on or off form.
    default:
      return "PATHLINE WILL BE STOPPED IF " + fmt_i(t.loop_steps, 3) + " STEPS" + " TRAVEL LESS THAN " +
             fmt_e(t.loop_distance, 13, 6, 1) + " DISTANCE";
  }
}

void stop_rules() {
  TraceStopSettings& s = trace_stop_settings();
  TraceSettings& t = trace_settings();
  if (!cmd_token_exists(2)) {
    for (int rule : {kDist, kTime, kHead, kVelo, kLoop}) message(stop_line(rule));
    return;
  }
  int word = 0;
  cmd_match_keyword(kStopTable, 2, word);
  if (cmd_flags().illegal || cmd_flags().missing) return;
  if (word == kOff) {
    // OFF clears the four switched rules and their values; the looping test keeps its settings and
    // is therefore left out of the lines listed next.
    s.distance_on = s.time_on = s.head_on = s.velocity_on = false;
    s.distance = s.time = s.head = s.velocity = 0.0f;
    for (int rule : {kDist, kTime, kHead, kVelo}) message(stop_line(rule));
    return;
  }
  if (word == kLoop) {
    // LOOP takes the step count and the distance together: both are read and checked before either
    // is stored, so a bad second value cannot leave half a change.
    if (cmd_token_exists(3)) {
      const int n = cmd_token_int(3);
      const float d = cmd_token_real(4);
      if (cmd_flags().illegal || cmd_flags().missing) return;
      // At least one step is required, but a distance of zero is accepted.
      if (n < 1 || d < 0.0f) {
        cmd_flags().illegal = true;
        return;
      }
      t.loop_steps = n;
      t.loop_distance = d;
      // Fixed, so that the next derivation from the window does not replace the entered distance.
      t.loop_distance_fixed = true;
      t.loop_distance_factor = plot_window_per_diagonal(d);
    }
    message(stop_line(kLoop));
    return;
  }
  // Giving a value is what switches a rule on: TERM TIME 500 sets the limit and enables it, while
  // TERM TIME only lists its state. The rules are independent, so several can be on at once, and
  // no sign check is made.
  if (cmd_token_exists(3)) {
    const float v = cmd_token_real(3);
    if (cmd_flags().illegal) return;
    switch (word) {
      case kDist: s.distance_on = true, s.distance = v; break;
      case kTime: s.time_on = true, s.time = v; break;
      case kHead: s.head_on = true, s.head = v; break;
      // Only VELO is left here, since OFF and LOOP have already returned.
      default: s.velocity_on = true, s.velocity = v; break;
    }
  }
  message(stop_line(word));
}

// RETU leaves only when the maximum step exceeds the minimum step.
bool may_return() {
  const TraceSettings& t = trace_settings();
  // The comparison is strict, so equal steps are refused too. Neighbourhood and looping distance
  // are not tested.
  if (t.max_step > t.min_step) return true;
  msg_put(1, "+++THE CONDITION MAXSTEP>MINSTEP IS NOT MET; PLEASE");
  msg_put(2, "ENTER NEW VALUE(S)+++. THE CURRENT VALUES ARE:");
  msg_put(3, "MAXSTEP=" + e14(t.max_step) + ", MINSTEP=" + e14(t.min_step));
  msg_write(kMsgError, 3);
  return false;
}

}  // namespace

void trace_set_factors() {
  TraceSettings& t = trace_settings();
  // The lengths as the module found them: a command file cannot answer
  // the question that a refused RETURN asks (new values), so it leaves
  // with these.
  const TraceSettings entry = t;
  // Puts back length, factor and fixed flag of all four lengths, because MAXS changes them
  // together. Other settings changed in this session, such as markers or stop rules, stay. `entry`
  // is a copy, so edits through `t` do not reach it.
  const auto restore_lengths = [&t, &entry] {
    t.max_step = entry.max_step, t.max_step_factor = entry.max_step_factor, t.max_step_fixed = entry.max_step_fixed;
    t.min_step = entry.min_step, t.min_step_factor = entry.min_step_factor, t.min_step_fixed = entry.min_step_fixed;
    t.neighbourhood = entry.neighbourhood, t.neighbourhood_factor = entry.neighbourhood_factor;
    t.neighbourhood_fixed = entry.neighbourhood_fixed;
    t.loop_distance = entry.loop_distance, t.loop_distance_factor = entry.loop_distance_factor;
    t.loop_distance_fixed = entry.loop_distance_fixed;
  };
  // Flags left by the command that led here would otherwise be reported as an illegal command on
  // the first pass.
  cmd_clear_flags();
  bool first = true;
  while (true) {
    if (!trace_interactive()) gui_set_reentry_text("trace#set#");
    // Reports the command of the previous pass, so it must come before the flags are cleared. A
    // missing value suppresses the message.
    if (cmd_flags().illegal && !cmd_flags().missing) msg_text(kMsgError, "+++ILLEGAL COMMAND IN TRACE-FACTORS+++");
    cmd_clear_flags();
    banner();
    msg_write(kMsgRead, 1);
    // While the console unwinds, the answers are "ret": the module leaves
    // (even with the lengths in the wrong order) rather than ask forever.
    if (trace_interactive() && !first && gui_quit_requested()) return;
    first = false;
    cmd_tokenize();
    int word = 0;
    cmd_match_keyword(kFactorsTable, 1, word);
    const CmdFlags& f = cmd_flags();
    // Going round again is enough: the top of the loop writes the message for an illegal word and
    // shows the banner anew.
    if (f.illegal || f.missing || f.no_command) continue;
    switch (word) {
      case kIncr: factor("INCREASE FACTOR :", t.increase_factor); break;
      case kDecr: factor("DECREASE FACTOR :", t.decrease_factor); break;
      case kMaxs: maximum_step(); break;
      case kMins: fixed_length("MINIMUM STEP :", t.min_step, t.min_step_factor, t.min_step_fixed); break;
      case kNeig:
        fixed_length("NEIGHBORHOOD (DEFAULT ELEMENT WIDTH):", t.neighbourhood, t.neighbourhood_factor,
                     t.neighbourhood_fixed);
        break;
      case kHelp:
        cmd_put_file_name("TvTrSet.hlp");
        file_show_text(1);
        break;
      case kWrit: writing(); break;
      case kMark: markers(); break;
      case kSize: marker_size(); break;
      case kBack: direction(); break;
      case kTerm: stop_rules(); break;
      case kRetu:
        if (may_return()) return;
        // At the console a refused RETU falls through to another pass, so the user can enter new
        // lengths. When quitting, this branch is skipped and the lengths are not restored.
        if (cmd_lines_from_file() && !gui_quit_requested()) {
          restore_lengths();
          msg_text(kMsgError, "+++THE STEP LENGTHS ARE KEPT AS THEY WERE BEFORE SET+++");
          return;
        }
        break;
      default: break;
    }
  }
}
