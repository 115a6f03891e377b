// The pathline recording and the streamline store.
#include "trace/trace_store.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>

#include "command/fortran_format.h"
#include "command/messages.h"
#include "command/units.h"
#include "draw/plot_device.h"
#include "draw/plot_window.h"
#include "records/record_layer.h"
#include "trace/trace.h"
#include "trace/trace_files.h"

namespace {

// Writes traced points to the recording file and later reads that file back to find the pathline
// nearest to a picked point. The recording keeps a sticky status: after a failed write, later
// records are dropped until a new attach. Picking copies the chosen pathline into the caller's
// point area, the section arrays and the plan arrays; redrawing works from the point area, and
// locating a point works from the plan arrays. Locating also needs the section to be built,
// because it compares distances held in the section state.
struct Recording {
  bool on = false;
  int unit = 0;
  int status = 0;
  bool used = false;
  bool failure_reported = false;  // the failed write of this recording
};

struct PlanArrays {
  float x[kTracePlanCapacity] = {};
  float y[kTracePlanCapacity] = {};
};

Recording& recording() {
  static Recording r;
  return r;
}

PlanArrays& plan() {
  static PlanArrays p;
  return p;
}

}  // namespace

// The caller must have begun the write transfer. Status and report mark are cleared so that an
// earlier failure does not silence the new recording, while the used flag keeps its value.
void trace_recording_attach(int unit) {
  Recording& r = recording();
  r.on = true;
  r.unit = unit;
  r.status = 0;
  r.failure_reported = false;
}

void trace_recording_detach() {
  recording().on = false;
  recording().unit = 0;
}

void trace_recording_reset() { recording() = Recording{}; }

bool trace_recording_on() { return recording().on; }
int trace_recording_unit() { return recording().unit; }
bool trace_recording_used() { return recording().used; }
void trace_recording_used_set(bool used) { recording().used = used; }

// Does nothing without a recording or after a failed write; the message is left to
// trace_record_code. The items must keep this order, which is the file's record layout: 4 + 8 + 16
// + 4 = 32 bytes.
void trace_record_point(int code, float x, float y, int layer, float z, float s, float t, float c) {
  Recording& r = recording();
  if (!r.on || r.status != 0) return;
  int32_t word = code;
  std::complex<float> position(x, y);
  float values[4] = {z, s, t, c};
  int32_t layer_word = layer;
  io_rec_xfer4b(word, r.unit, kIoWrite, r.status);
  if (r.status == 0) io_rec_xfer8d(position, r.unit, kIoWrite, r.status);
  if (r.status == 0) io_rec_xfer4c(values, 4, r.unit, kIoWrite, r.status);
  if (r.status == 0) io_rec_xfer4b(layer_word, r.unit, kIoWrite, r.status);
  // Set after the last item, so a record that was cut short does not count as a written point.
  if (r.status == 0) r.used = true;
}

void trace_record_code(int code) {
  Recording& r = recording();
  if (!r.on) return;
  if (r.status == 0) {
    int32_t word = code;
    io_rec_xfer4b(word, r.unit, kIoWrite, r.status);
    // The transfer can end only after the closing code has gone out. A failure here falls into the
    // report below like a failed write.
    if (code == kTraceEndOfFile) io_rec_end(kIoWrite, r.unit, r.status);
  }
  // Once per recording: every later record of it is lost the same way.  The
  // unit's failure counts as reported, so that its release does not name
  // it again.
  if (r.status != 0 && !r.failure_reported) {
    msg_text(kMsgError, "+++ERROR DETECTED IN WRITING FLOW PATH+++");
    unit_take_failure(r.unit);
    r.failure_reported = true;
  }
}

// ---------------------------------------------------------------------------
// Picking the streamline
// ---------------------------------------------------------------------------

namespace {

// The point area's words of point k (1-based).
float* point_words(float* area, int k) { return area + static_cast<long long>(k - 1) * kTracePointWords; }

// Word order differs from the file, where z comes before s; load_point must mirror any change made
// here. Code and layer are held as floats, which is exact for such small integers.
void store_point(float* area, int k, const TracePathRecord& r) {
  float* w = point_words(area, k);
  w[0] = static_cast<float>(r.code);
  w[1] = r.x;
  w[2] = r.y;
  w[3] = r.s;
  w[4] = r.z;
  w[5] = r.t;
  w[6] = r.c;
  w[7] = static_cast<float>(r.layer);
}

// Inverse of store_point; code and layer are rounded back to integers.
TracePathRecord load_point(const float* area, int k) {
  const float* w = area + static_cast<long long>(k - 1) * kTracePointWords;
  TracePathRecord r;
  r.code = plot_nint(w[0]);
  r.x = w[1];
  r.y = w[2];
  r.s = w[3];
  r.z = w[4];
  r.t = w[5];
  r.c = w[6];
  r.layer = plot_nint(w[7]);
  return r;
}

// The section and plan arrays take a point of code 0 or 1.
struct SectionFill {
  int count = 0;
  // Counts the points that arrive once the section arrays are full. The final message adds it to
  // the capacity, so 30 extra points are reported as kSectionMaxPoints + 30.
  int total = 0;
  bool overflow = false;
  // The same index is used for section and plan arrays. The plan copy is needed because building
  // the section overwrites the plan coordinates in points, and trace_streamline_locate still has
  // to return them.
  void add(const TracePathRecord& r) {
    SectionState& s = section_state();
    if (count >= kSectionMaxPoints) {
      overflow = true;
      return;
    }
    s.points[0][count] = r.x;
    s.points[1][count] = r.y;
    s.points[2][count] = r.s;
    if (count < kTracePlanCapacity) {
      plan().x[count] = r.x;
      plan().y[count] = r.y;
    }
    ++count;
  }
};

}  // namespace

// Works in two phases over one pass of the file: it tests segments until one matches, then stores
// and draws the remaining records of that pathline. Nothing is written to the store before a
// match, which is why a miss leaves the previous streamline usable.
void trace_streamline_pick(float* area, int n, int& count, int unit, PointSp picked, float tolerance, bool& found) {
  found = false;
  if (!trace_read_header(unit)) return;
  plot_colour_set(7);
  plot_line_type_set(7);
  // The area holds n * n floats at 8 per point, so n = 100 gives room for 1250 points. The product
  // is formed in long long to avoid int overflow.
  const long long capacity = static_cast<long long>(n) * n / kTracePointWords;
  bool have_previous = false;
  bool area_full = false;
  bool done = false;
  TracePathRecord previous, r;
  TraceDrawPen pen;
  int stored = 0;
  SectionFill section;
  while (!done) {
    const TraceReadResult got = trace_read_record(unit, r);
    if (got == TraceReadResult::failed) {
      msg_text(kMsgError, "+++ERROR IN READING POINTS ON PATHLINES+++");
      break;
    }
    if (got == TraceReadResult::end_of_file) break;
    if (got == TraceReadResult::end_of_path) {
      if (found) break;
      // Forgetting the previous point prevents a segment from being formed between the end of one
      // pathline and the start of the next.
      have_previous = false;
      continue;
    }
    if (found) {
      trace_draw_record(pen, r);
      // The section arrays take only path points, while the point area further down keeps records
      // of other codes as well, such as markers.
      if (r.code == 0 || r.code == 1) {
        if (section.count >= kSectionMaxPoints) ++section.total;
        section.add(r);
      } else if (section.count >= kSectionMaxPoints) {
        ++section.total;
      }
      if (!area_full && stored + 1 > capacity) {
        area_full = true;
        msg_put(1, "+++TOO MANY POINTS ON PATHLINE (MAX NUMBER= " + fmt_i(capacity, 6) + ")");
        msg_put(2, "REMAINING POINTS NOT STORED+++");
        msg_write(kMsgError, 2);
      }
      if (!area_full) store_point(area, ++stored, r);
      continue;
    }
    // A first point has no segment behind it, and a segment of zero length would make the quotient
    // below divide by zero.
    if (r.code != 0 && have_previous && (r.x != previous.x || r.y != previous.y)) {
      const PointSp e(previous.x, previous.y), p(r.x, r.y);
      // The end p must be near the picked point, and the imaginary part of the quotient is the
      // offset across the segment divided by its length. For e = (0,0), p = (10,0) and picked =
      // (9,1) the distance is about 1.41 and the quotient 0.9 + 0.1i, so a tolerance of 1.5
      // accepts it.
      if (std::abs(p - picked) <= tolerance && std::fabs(((picked - e) / (p - e)).imag()) <= tolerance) {
        found = true;
        TracePathRecord first = previous;
        // The segment's start becomes the first point of the stored line, even when it lay in the
        // middle of the recorded pathline.
        first.code = 0;
        first.t = r.t;
        first.c = r.c;
        TracePathRecord second = r;
        second.code = 1;
        stored = 0;
        section = SectionFill{};
        for (const TracePathRecord& q : {first, second}) {
          if (stored + 1 <= capacity) store_point(area, ++stored, q);
          section.add(q);
        }
        trace_draw_record(pen, first);
        trace_draw_record(pen, second);
      }
    }
    previous = r;
    have_previous = true;
  }
  int end_status = 0;
  io_rec_end(kIoRead, unit, end_status);
  plot_pen_set(12);
  if (!found) return;
  count = stored;
  SectionState& s = section_state();
  // Uses the section's own count, which can be smaller than count, since the point area also takes
  // other codes and has its own capacity.
  s.counts[0] = s.counts[1] = s.counts[2] = section.count;
  if (section.overflow) {
    msg_put(1, "+++MAX NR. OF POINTS (= " + fmt_i(kSectionMaxPoints, 4) + ") ON STREAMLINE EXCEEDED");
    msg_put(2, "TOTAL NUMBER OF POINTS ON STREAMLINE= " + fmt_i(kSectionMaxPoints + section.total, 4) +
                   " ONLY THE FIRST");
    msg_put(3, fmt_i(kSectionMaxPoints, 4) + " POINTS ARE STORED+++");
    msg_write(kMsgError, 3);
  }
}

// The result satisfies 1 <= first <= last <= kTraceLayers, and an empty area gives 1 and 1, so it
// can be used directly as a layer range.
void trace_streamline_layer_range(const float* area, int count, int& first, int& last) {
  if (count < 1) {
    first = last = 1;
    return;
  }
  first = last = load_point(area, 1).layer;
  for (int k = 1; k <= count; ++k) {
    const int layer = load_point(area, k).layer;
    if (layer < 1) continue;
    first = std::min(first, layer);
    last = std::max(last, layer);
  }
  first = std::clamp(first, 1, kTraceLayers);
  last = std::clamp(last, 1, kTraceLayers);
}

void trace_streamline_redraw(const float* area, int count, bool reversed) {
  for (int layer = 1; layer <= kTraceLayers; ++layer) {
    // Starting values for a layer without a crossing: entry 0 and an exit beyond any real
    // distance. The layer of the first point keeps entry 0, and the layer of the last point keeps
    // the open exit unless the path had left it before.
    trace_streamline_layer_entry(layer) = 0.0f;
    trace_streamline_layer_exit(layer) = 1.0e25f;
  }
  plot_colour_set(2);
  plot_line_type_set(2);
  const float x2 = trace_window_x2_get();
  const float vfac = section_vfac();
  TraceDrawPen pen;
  int previous_layer = 0;
  for (int k = 1; k <= count; ++k) {
    TracePathRecord r = load_point(area, k);
    // Kept apart because x and y are replaced by section coordinates; the crossings are stored as
    // plain distance, not mirrored when reversed.
    const float s = r.s;
    trace_set_line_type_for_layer(r.layer);
    r.x = reversed ? x2 - s : s;
    r.y = vfac * r.z;
    trace_draw_record(pen, r);
    // A change of layer closes the old one and opens the new one at the same distance. Layers 1,
    // 1, 2 at s = 0, 10, 20 give exit 20 for layer 1 and entry 20 for layer 2.
    if (k > 1 && r.layer != previous_layer && r.layer >= 1) {
      // Recorded layers can be 0 or negative (outside, or in a separating
      // boundary): only layers 1..6 have slots.
      if (previous_layer >= 1 && previous_layer <= kTraceLayers) trace_streamline_layer_exit(previous_layer) = s;
      if (r.layer <= kTraceLayers) trace_streamline_layer_entry(r.layer) = s;
    }
    previous_layer = r.layer;
  }
}

// Searches for the first point whose distance reaches a, so the distances must not decrease along
// the streamline. On failure the position is not a result, and callers have to test failed before
// they use it.
void trace_streamline_locate(PointSp& position, float a, float& a_out, bool& failed) {
  const int n = section_point_count();
  const float* x = plan().x;
  const float* y = plan().y;
  PointSp remembered(0.0f, 0.0f);
  for (int i = 1; i <= n; ++i) {
    if (i > kTracePlanCapacity) {
      msg_text(kMsgError, "+++STARTING POINT OUT OF RANGE; MOVE FIRST POINT FORWARD+++");
      failed = true;
      return;
    }
    if (a > section_abscissa(i)) continue;
    if (i == 1) {
      remembered = PointSp(x[0], y[0]);
      a_out = section_abscissa(1);
      continue;
    }
    const float a0 = section_abscissa(i - 1), a1 = section_abscissa(i);
    // Linear interpolation between neighbours: distances 40 and 60 with a = 45 give f = 0.25, so
    // plan x from 100 to 120 yields 105. Equal distances would divide by zero and take the earlier
    // point instead.
    const float f = a1 == a0 ? 0.0f : (a - a0) / (a1 - a0);
    position = PointSp(x[i - 2] + f * (x[i - 1] - x[i - 2]), y[i - 2] + f * (y[i - 1] - y[i - 2]));
    a_out = a;
    failed = false;
    return;
  }
  msg_text(kMsgError, "+++STARTING POINT NOT FOUND+++");
  failed = true;
  position = remembered;
}
