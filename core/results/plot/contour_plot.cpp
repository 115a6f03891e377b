// The contour plot: the PLOT dialogue, the front end's contour entry and
// the drawing of every level through the tracer into the contour batch.
#include "plot/contour_plot.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

#include "bridge/gui.h"
#include "command/command_line.h"
#include "command/fortran_format.h"
#include "command/messages.h"
#include "command/readers.h"
#include "draw/plot_blocks.h"
#include "plot/contour_tracer.h"
#include "plot/plot.h"

namespace {

constexpr int kDefaultLevels = 10;
constexpr int kConfirmAbove = 100;

struct ContourLevels {
  float start = 0.0f, increment = 0.0f, end = 0.0f;
  bool aborted = false;
  // The tracer's marks: one bit per node of the largest grid.  The work
  // area the interpreter hands in holds marks for about 1.1 million nodes
  // only, fewer than a grid can have.
  int32_t marks[(kGridMaxNodes - 1) / 31 + 1];
} g_contour;

std::string level_field(float v) { return fmt_e(v, 14, 6, 1); }

void range(float& minimum, float& maximum) { grid_value_range_get(minimum, maximum); }

void range_line() {
  float lo, hi;
  range(lo, hi);
  msg_text(kMsgMessage, "MIN. LEVEL= " + level_field(lo) + " MAX. LEVEL= " + level_field(hi));
}

void clear_batch_if_autoclear() {
  if (plot_autoclear_get()) gui_clear_contour_batch();
}

// Brings the start into the grid's range by whole increments.  The count of
// increments is formed at once, so a tiny increment cannot keep the loop
// going; a start that the increment no longer moves is taken as the bound.
bool bring_into_range(float& start, float increment) {
  float lo, hi;
  range(lo, hi);
  const bool raise = increment > 0.0f && start < lo;
  const bool lower = increment < 0.0f && start > hi;
  if (!raise && !lower) return false;
  const float bound = raise ? lo : hi;
  const double k = std::ceil((static_cast<double>(bound) - start) / increment);
  float s = static_cast<float>(start + k * static_cast<double>(increment));
  while (raise ? s < lo : s > hi) {
    const float next = s + increment;
    if (next == s) {
      s = bound;
      break;
    }
    s = next;
  }
  start = s;
  return true;
}

// The end clamped into the grid's range in the direction of the increment.
float clamped_end(float end, float increment) {
  float lo, hi;
  range(lo, hi);
  return increment >= 0.0f ? std::min(hi, end) : std::max(lo, end);
}

// m = trunc((e - start) / increment) + 1, with e the end held in the range.
long long level_count(float start, float increment, float end) {
  float lo, hi;
  range(lo, hi);
  const float e = increment > 0.0f ? std::min(std::max(end, lo), hi) : std::max(std::min(end, hi), lo);
  // In 32-bit reals, as the levels themselves are formed.
  const float q = (e - start) / increment;
  const double m = std::isnan(q) ? 0.0 : std::trunc(static_cast<double>(q)) + 1.0;
  return static_cast<long long>(std::clamp(m, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}

// Steps 2 to 6 of the drawing; `last` receives the last level traced.
void draw_levels(const float* values, float start, float increment, float end, float& last) {
  last = start;
  if (grid_is_missing()) return;
  end = clamped_end(end, increment);
  const int pen = plot_word_flag(kPwStream) ? 2 : 3;
  plot_colour_set(pen);
  plot_line_type_set(pen);
  clear_batch_if_autoclear();
  gui_begin_contour_batch(1);
  const int nx = grid_nx(), ny = grid_ny();
  const float x1 = plot_word_real(kPwGridX1), y1 = plot_word_real(kPwGridY1);
  const float dx = plot_word_real(kPwGridDX), dy = plot_word_real(kPwGridDY);
  constexpr long long kMarkWords = sizeof g_contour.marks / sizeof g_contour.marks[0];
  // At most the levels that the increment spans, and none once the
  // increment no longer moves the level: no increment keeps the loop going.
  const double span = increment == 0.0f ? 0.0 : (static_cast<double>(end) - start) / increment;
  const double max_levels = std::max(0.0, std::floor(span)) + 2.0;
  float level = start;
  for (double traced = 1.0;; traced += 1.0) {
    contour_trace_level(values, nx, nx, ny, x1, y1, dx, dy, level, g_contour.marks, kMarkWords);
    last = level;
    const float next = level + increment;
    // An increment too small to move the level ends the loop.
    if (next == level || traced >= max_levels) break;
    level = next;
    if (!((increment > 0.0f && level <= end) || (increment < 0.0f && level >= end))) break;
  }
  gui_end_contour_batch();
  plot_pen_set(12);
}

enum class Answer { levels, aborted };

// Step 12 and 13 of the dialogue after the start is in range: false when
// the user declines more than 100 levels (back to the prompt).
bool confirm_count(bool default_levels, int requested, Answer& answer) {
  if (g_contour.increment == 0.0f) {
    msg_text(kMsgMessage, "PLOTTED A SINGLE LEVEL");
    return true;
  }
  const long long m = level_count(g_contour.start, g_contour.increment, g_contour.end);
  if (!(default_levels && m == requested)) {
    if (m == 1) {
      msg_text(kMsgMessage, "PLOTTED A SINGLE LEVEL");
      return true;
    }
    if (m < 0) return true;
    msg_text(kMsgMessage, "PLOTTED " + fmt_i(m, 6) + " LEVELS");
  }
  if (m > kConfirmAbove) {
    msg_text(kMsgMessage, "IF YOU WANT THESE PLOTTED, ENTER YES; OTHERWISE PRESS ENTER");
    if (!cmd_ask_yes()) {
      if (gui_quit_requested()) answer = Answer::aborted;
      return false;
    }
  }
  return true;
}

// Reads word `n` as a real; false when it is not a number.
bool read_real(int n, float& value) {
  cmd_clear_flags();
  value = cmd_token_real(n);
  return !cmd_flags().missing && !cmd_flags().illegal;
}

Answer dialogue() {
  CmdFlags& f = cmd_flags();
  g_contour.aborted = false;
  cmd_clear_flags();
  if (grid_is_missing()) {
    msg_text(kMsgError, "+++ MISSING GRID PARAMETERS +++");
    return Answer::aborted;
  }
  if (plot_world_scale() <= 0.0f) {
    msg_text(kMsgError, "+++ MISSING WINDOW PARAMETERS IN CONTOUR PLOT +++");
    return Answer::aborted;
  }
  grid_model_changed_warning();
  bool prompt = true;
  while (true) {
    if (prompt) {
      msg_put(1, "<D>EFAULT [NUMBER OF LEVELS] <C>LEAR PLOT");
      msg_put(2, "(MIN LEVEL [INCREMENT {>0}][MAX LEVEL]");
      msg_put(3, "(MAX LEVEL [DECREMENT {<0}][MIN LEVEL]");
      msg_write(kMsgMessage, 3);
      range_line();
    }
    prompt = false;
    int requested = kDefaultLevels;
    bool default_levels = false;
    cmd_clear_flags();
    msg_write(kMsgRead, 1);
    cmd_tokenize();
    if (!cmd_token_exists(1)) {
      // Nothing asks forever once the front end is ending the run, and a
      // command file answers with this line only.
      if (gui_quit_requested() || cmd_question_given_up(true)) return Answer::aborted;
      prompt = true;
      continue;
    }
    const char first = cmd_token(1)[0];
    bool bad = false;
    float lo, hi;
    range(lo, hi);
    switch (first) {
      case 'L': case 'l': case 'R': case 'r':
        msg_text(kMsgError, "+++ PLOT LEVELS NOT SPECIFIED: ABORTED +++");
        return Answer::aborted;
      case 'C': case 'c':
        gui_clear_contour_batch();
        plot_cleared_set(true);
        return Answer::aborted;
      case 'D': case 'd': {
        default_levels = true;
        if (hi == lo) {
          if (plot_autoclear_get()) {
            gui_clear_contour_batch();
            plot_cleared_set(true);
          }
          return Answer::aborted;
        }
        if (cmd_token_exists(2)) {
          requested = cmd_token_int(2);
          if (f.missing || f.illegal) {
            bad = true;
          } else if (requested <= 0) {
            f.illegal = true;
            bad = true;
          }
        }
        if (bad) break;
        contour_default_levels(lo, hi, requested, g_contour.start, g_contour.increment, g_contour.end);
        if (requested == 1)
          msg_text(kMsgMessage, "PLOTTED A SINGLE LEVEL AT " + level_field(g_contour.start));
        else
          msg_text(kMsgMessage, "PLOTTED START LEVEL " + level_field(g_contour.start) + " WITH INCREMENT " +
                                    level_field(g_contour.increment));
        break;
      }
      default: {
        const int words = cmd_token_count();
        float start = 0.0f, increment = 0.0f, end = 0.0f;
        bad = !read_real(1, start);
        if (!bad && words >= 2) bad = !read_real(2, increment);
        if (!bad && words >= 3) bad = !read_real(3, end);
        if (bad) break;
        if (words == 1)
          end = start;
        else if (words == 2)
          end = increment >= 0.0f ? hi : lo;
        g_contour.start = start;
        g_contour.increment = increment;
        g_contour.end = end;
        break;
      }
    }
    if (bad) {
      msg_text(kMsgError, "+++ ILLEGAL OR MISSING PARAMETERS IN PLOT +++");
      // A line of a command file that holds a command other than the
      // dialogue's (it did not foresee the question) runs as written.
      if (cmd_question_given_up(cmd_line_is_command())) return Answer::aborted;
      range_line();
      continue;
    }
    if (bring_into_range(g_contour.start, g_contour.increment)) {
      msg_text(kMsgMessage, std::string(g_contour.increment > 0.0f ? "NOTE: MIN. LEVEL RAISED TO "
                                                                   : "NOTE: MAX. LEVEL LOWERED TO ") +
                                level_field(g_contour.start));
    }
    Answer answer = Answer::levels;
    if (!confirm_count(default_levels, requested, answer)) {
      if (answer == Answer::aborted) return answer;
      // A command file that does not want the levels plotted goes on with
      // its next line: the dialogue is not begun again on it.
      if (cmd_lines_from_file()) {
        msg_text(kMsgMessage, "NO LEVELS PLOTTED");
        return Answer::aborted;
      }
      prompt = true;
      continue;
    }
    gui_set_canvas_flag(true);
    plot_cleared_set(true);
    return Answer::levels;
  }
}

}  // namespace

void contour_default_levels(float minimum, float maximum, int n, float& start, float& increment, float& end) {
  const float h = (maximum - minimum) / static_cast<float>(n);
  // A range beyond single precision has no decade to round to.
  const float decade = std::log10(std::fabs(h));
  const int t = std::isfinite(decade) ? static_cast<int>(std::trunc(decade)) : 0;
  float e = 10.0f;
  if (h > 1.0f)
    e = std::pow(10.0f, static_cast<float>(1 - t));
  else if (h < 1.0f)
    e = std::pow(10.0f, static_cast<float>(2 - t));
  increment = std::trunc(h * e) / e;
  start = std::trunc((minimum + h / 2.0f) * e) / e;
  end = maximum;
}

void plot_contour_input(float*, int32_t*) { g_contour.aborted = dialogue() == Answer::aborted; }

void plot_contour_input_trace(float*, int*, bool& aborted) {
  g_contour.aborted = dialogue() == Answer::aborted;
  aborted = g_contour.aborted;
}

void plot_contours_draw(float* values, int32_t*) {
  if (g_contour.aborted) return;
  float last = 0.0f;
  draw_levels(values, g_contour.start, g_contour.increment, g_contour.end, last);
}

void plot_contour_auto(float* values, int32_t*, bool automatic, int& count, float& first, float& increment,
                       float& last, int& error, int mode) {
  if (grid_is_missing()) {
    count = 0;
    first = increment = last = 0.0f;
    error = 1;
    g_contour.aborted = true;
    return;
  }
  grid_model_changed_warning();
  error = 0;
  g_contour.aborted = false;
  float lo, hi;
  range(lo, hi);
  const int requested = count;
  if (automatic) {
    if (hi == lo) {
      count = 0;
      first = increment = last = 0.0f;
      clear_batch_if_autoclear();
      g_contour.aborted = true;
      return;
    }
    // The dialogue refuses a number of levels below 1; so does this entry.
    if (requested <= 0) {
      error = 1;
      g_contour.aborted = true;
      return;
    }
    contour_default_levels(lo, hi, requested, g_contour.start, g_contour.increment, g_contour.end);
    increment = requested == 1 ? 0.0f : g_contour.increment;
  } else {
    switch (mode) {
      case 3:
        g_contour.start = first;
        g_contour.increment = increment;
        g_contour.end = increment == 0.0f ? 0.0f : last;
        break;
      case 2:
        g_contour.start = first;
        g_contour.increment = increment;
        g_contour.end = increment >= 0.0f ? hi : lo;
        break;
      case 1:
        g_contour.start = first;
        g_contour.increment = 0.0f;
        g_contour.end = first;
        break;
      default: break;
    }
    increment = g_contour.increment;
    last = g_contour.end;
  }
  bring_into_range(g_contour.start, g_contour.increment);
  const long long m = g_contour.increment == 0.0f ? 1 : level_count(g_contour.start, g_contour.increment, g_contour.end);
  if (!(automatic && m == requested)) count = static_cast<int>(m);
  gui_set_canvas_flag(true);
  first = g_contour.start;
  draw_levels(values, g_contour.start, g_contour.increment, g_contour.end, last);
}

void contour_levels_reset() {
  g_contour.start = g_contour.increment = g_contour.end = 0.0f;
  g_contour.aborted = false;
}
