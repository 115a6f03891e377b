// The listing of traced points and the termination reports.
#include <string>

#include "command/fortran_format.h"
#include "command/messages.h"
#include "framework/core_state.h"
#include "positions/model_origin.h"
#include "trace/trace.h"

namespace {

// The length along the path at which the next point is listed.
struct ListingState {
  float next = 0.0f;
};

ListingState& listing() {
  static ListingState s;
  return s;
}

std::string blanks(int n) { return std::string(static_cast<size_t>(n), ' '); }

std::string heading() {
  const TraceSettings& t = trace_settings();
  const std::string head = "LAYER  " + blanks(6) + "X" + blanks(13) + "Y" + blanks(13) + "Z";
  if (t.decay_on) return head + blanks(1) + "CONCENTRATION" + (t.forward ? blanks(10) + "TIME" : blanks(3) + "TIME [BACK]");
  return head + blanks(13) + "S" + (t.forward ? blanks(13) + "T" : blanks(6) + "T [BACK]");
}

std::string e13(float v) { return fmt_e(v, 13, 5, 1); }

}  // namespace

void trace_list_point(bool first, int layer, float x, float y, float z, float s, float distance, float time,
                      float concentration) {
  const TraceSettings& t = trace_settings();
  if (!t.write_on) return;
  ListingState& l = listing();
  if (first) {
    l.next = distance;
    msg_text(kMsgOutput, heading());
  }
  if (distance < l.next) return;
  const float listed_time = time_identity_sp(time);
  msg_text(kMsgOutput, fmt_i(layer, 3) + "  " + e13(map_x(x)) + e13(map_y(y)) + e13(z) +
                           (t.decay_on ? e13(concentration) + e13(listed_time) : e13(s) + e13(listed_time)));
  // The next threshold lies beyond the point; a long step skips the
  // thresholds it passed.  An interval that cannot advance the threshold
  // lists every point.
  if (!(t.write_interval > 0.0f)) return;
  for (int n = 0; n < 1000000; ++n) {
    l.next += t.write_interval;
    if (l.next >= distance) return;
  }
  l.next = distance;
}

void trace_termination_message(int code) {
  const char* text = nullptr;
  switch (code) {
    case 1: text = "PATHLINE TERMINATES OUTSIDE THE SATURATED AQUIFER"; break;
    case 201: text = "VELOCITY TOO SMALL TO CONTINUE"; break;
    case 202: text = "DISTANCE TRAVELED ALONG TRAVELED REACHED GIVEN VALUE"; break;
    case 203: text = "TIME TRAVELED ALONG PATHLINE REACHED GIVEN VALUE"; break;
    case 204: text = "HEAD AT PATHLINE REACHED SPECIFIED VALUE"; break;
    case 205: text = "PATHLINE TERMINATED DUE TO LOOPING ACROSS AN ELEMENT"; break;
    case 206: text = "+++PATHLINE TERMINATED AFTER THE MAXIMUM NUMBER OF STEPS+++"; break;
    default: return;
  }
  msg_text(kMsgOutput, text);
}
