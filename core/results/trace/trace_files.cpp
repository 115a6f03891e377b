// The pathline files: replay of a recording, and the section streamline
// files.
#include "trace/trace_files.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>

#include "command/messages.h"
#include "draw/grid_records.h"
#include "draw/plot_blocks.h"
#include "draw/plot_device.h"
#include "draw/plot_window.h"
#include "plot/grid_files.h"
#include "positions/model_origin.h"
#include "records/record_layer.h"
#include "trace/trace.h"
#include "trace/trace_store.h"

namespace {

constexpr int32_t kOriginCode = -200;

// The origin the positions of the stream being read count from.
struct ReadOrigin {
  bool known = false;
  bool differs = false;  // from the origin in force: each position is brought over
  PointDp saved;
} g_read_origin;

// Settles the origin once per stream, either from the stream itself or as (0, 0) at its first
// point. When model_origin_adopt refuses it, differs stays set and trace_read_record shifts later
// positions one by one. The window read earlier from the same stream counts from the saved origin
// too, so its two corners are shifted here.
void origin_known(PointDp saved) {
  ReadOrigin& o = g_read_origin;
  o.known = true;
  o.saved = saved;
  o.differs = !model_origin_adopt(saved);
  if (!o.differs) return;
  float w[4];
  plot_window_get(w[0], w[1], w[2], w[3]);
  // A section window spans distance along the section and scaled elevation, neither of which
  // counts from the model origin, so it is not shifted.
  if (plot_window_is_section()) return;
  const PointSp low = position_from(PointSp(w[0], w[1]), saved), high = position_from(PointSp(w[2], w[3]), saved);
  plot_window_store(low.real(), low.imag(), high.real(), high.imag());
  plot_window_apply();
}

}  // namespace

void trace_read_origin_reset() { g_read_origin = ReadOrigin{}; }

void trace_origin_write(int unit, int& status) {
  int32_t code = kOriginCode;
  double parts[2] = {model_origin().real(), model_origin().imag()};
  io_rec_xfer4b(code, unit, kIoWrite, status);
  io_rec_xfer8(parts, 2, unit, kIoWrite, status);
}

// Fills r only when it returns record; for the other results r keeps its earlier contents. Callers
// therefore test the result before they draw.
TraceReadResult trace_read_record(int unit, TracePathRecord& r) {
  int status = 0;
  int32_t code = 0;
  io_rec_xfer4b(code, unit, kIoRead, status);
  if (status != 0) return TraceReadResult::failed;
  if (code == kOriginCode) {
    double parts[2] = {0.0, 0.0};
    io_rec_xfer8(parts, 2, unit, kIoRead, status);
    if (status != 0) return TraceReadResult::failed;
    origin_known(PointDp(parts[0], parts[1]));
    // The origin is not handed to the caller as an item: the code after it is read in the same
    // call, so an end mark may follow it directly.
    io_rec_xfer4b(code, unit, kIoRead, status);
    if (status != 0) return TraceReadResult::failed;
  }
  if (code == kTraceEndOfPath) return TraceReadResult::end_of_path;
  if (code == kTraceEndOfFile) return TraceReadResult::end_of_file;
  std::complex<float> position;
  float values[4] = {};
  int32_t layer = 0;
  io_rec_xfer8d(position, unit, kIoRead, status);
  // The order is z, s, t, c, the same as in trace_section_file_write, which sends z and s first
  // and then t and c as a pair.
  io_rec_xfer4c(values, 4, unit, kIoRead, status);
  io_rec_xfer4b(layer, unit, kIoRead, status);
  if (status != 0) return TraceReadResult::failed;
  // This has to come before the shift below, because origin_known is what sets differs.
  if (!g_read_origin.known) origin_known(PointDp(0.0, 0.0));
  if (g_read_origin.differs) position = position_from(position, g_read_origin.saved);
  r.code = code;
  r.x = position.real();
  r.y = position.imag();
  r.z = values[0];
  r.s = values[1];
  r.t = values[2];
  r.c = values[3];
  r.layer = layer;
  return TraceReadResult::record;
}

void trace_draw_record(TraceDrawPen& pen, const TracePathRecord& r) {
  const PointSp p(r.x, r.y);
  if (r.code == 1 || r.code == 3) {
    plot_move_draw(p, 1);
  } else {
    plot_move_draw(p, 0);
  }
  if (r.code == 3) {
    // A tick across the path: half-length 0.5 marker size times the
    // window width, along the last step turned by a quarter turn.
    PointSp u(0.0f, 1.0f);
    const PointSp d = p - PointSp(pen.x, pen.y);
    // Multiplying by i turns the step a quarter turn to the left. A step from (0, 0) to (3, 4)
    // gives u = (-0.8, 0.6); with a marker factor of 0.02 and a window 100 wide the half-length is
    // 1, so the tick runs from (3.8, 3.4) to (2.2, 4.6). With no earlier point, or a step of zero
    // length, u stays upright and the division by zero is avoided.
    if (pen.drawn && std::abs(d) > 0.0f) u = PointSp(0.0f, 1.0f) * d / std::abs(d);
    float x1, y1, x2, y2;
    plot_window_get(x1, y1, x2, y2);
    const PointSp half = u * (0.5f * trace_settings().marker_size_factor * (x2 - x1));
    plot_line_type_set(1);
    plot_move_draw(p - half, 0);
    plot_move_draw(p + half, 1);
    plot_line_type_set(1);
    // Puts the plot pen back on the path; otherwise the next drawn step would start from the tip
    // of the tick.
    plot_move_draw(p, 0);
  }
  // Moves update the pen as well, so a tick right after a move takes its direction from the point
  // moved to.
  pen.x = r.x;
  pen.y = r.y;
  pen.drawn = true;
}

bool trace_read_header(int unit) {
  // The origin is state shared by the whole file, so one left from an earlier stream would shift
  // this one.
  trace_read_origin_reset();
  int status = 0;
  io_rec_begin(kIoRead, unit, status);
  if (status == 0) grid_header_transfer(kIoRead, unit, status);
  // On success the transfer stays open for the point records, and the caller has to end it.
  if (status == 0) return true;
  msg_text(kMsgError, "+++ERROR IN READING GRID COMMON BLOCK WHILE READING PATHS+++");
  int end_status = 0;
  io_rec_end(kIoRead, unit, end_status);
  return false;
}

void trace_paths_read(int unit) {
  if (!trace_read_header(unit)) return;
  plot_colour_set(3);
  plot_line_type_set(3);
  TraceDrawPen pen;
  TracePathRecord r;
  while (true) {
    const TraceReadResult got = trace_read_record(unit, r);
    if (got == TraceReadResult::end_of_file) break;
    if (got == TraceReadResult::end_of_path) continue;
    if (got == TraceReadResult::failed) {
      // Leaves the loop instead of returning, so the transfer is still ended and the pen set back
      // below.
      msg_text(kMsgError, "+++ERROR IN READING POINTS ON PATHLINES+++");
      break;
    }
    trace_draw_record(pen, r);
  }
  int end_status = 0;
  io_rec_end(kIoRead, unit, end_status);
  plot_pen_set(12);
}

// ---------------------------------------------------------------------------
// Section streamline files
// ---------------------------------------------------------------------------

namespace {

int layer_step(int first, int last) { return last >= first ? 1 : -1; }

// Runs from first to last inclusive in either direction: 3 to 1 visits 3, 2, 1, and equal ends
// transfer one layer. Both ends must already lie in 1 to kSectionLayers, which the writer ensures
// by clamping and the reader by its range check.
void transfer_curves(int first, int last, int n, int unit, IoMode mode, int& status) {
  for (int layer = first;; layer += layer_step(first, last)) {
    io_rec_xfer4c(&section_curve(1, layer), n, unit, mode, status);
    io_rec_xfer4c(&section_curve_base(1, layer), n, unit, mode, status);
    if (layer == last || status != 0) return;
  }
}

}  // namespace

// Writes the layer range and point count, the curves, the direction, the plan window, the origin,
// the points, an end-of-path mark, the grid header and the section points. trace_section_file_read
// takes them in this order, so both must change together. The transfer is still open on return,
// and no end-of-file mark has been written.
void trace_section_file_write(const float* area, int count, int first, int last, int unit, int& status) {
  status = 0;
  io_rec_begin(kIoWrite, unit, status);
  if (status != 0) return;
  first = std::clamp(first, 1, kSectionLayers);
  last = std::clamp(last, 1, kSectionLayers);
  int32_t head[3] = {first, last, section_point_count()};
  io_rec_xfer4(head, 3, unit, kIoWrite, status);
  transfer_curves(first, last, head[2], unit, kIoWrite, status);
  bool forward = trace_forward_get();
  io_rec_xfer4f(forward, unit, kIoWrite, status);
  // The plan window, from the slot where the section view put it aside.
  float x1, y1, x2, y2;
  // The section window is held in x1 to y2 while the plan window is briefly in force to be read.
  // It must be back before the grid header is written, since the reader expects the section's
  // window there.
  plot_window_get(x1, y1, x2, y2);
  trace_window_restore_b();
  float window[4];
  plot_window_get(window[0], window[1], window[2], window[3]);
  plot_section_window_store(x1, y1, x2, y2);
  io_rec_xfer4c(window, 4, unit, kIoWrite, status);
  trace_origin_write(unit, status);
  for (int k = 1; k <= count && status == 0; ++k) {
    // Point k is a row of kTracePointWords floats: code, x, y, s, z, t, c, layer. The code and
    // layer are kept as floats, hence the rounding.
    const float* w = area + static_cast<long long>(k - 1) * kTracePointWords;
    int32_t code = plot_nint(w[0]);
    std::complex<float> position(w[1], w[2]);
    float zs[2] = {w[4], w[3]};
    std::complex<float> tc(w[5], w[6]);
    int32_t layer = plot_nint(w[7]);
    io_rec_xfer4b(code, unit, kIoWrite, status);
    io_rec_xfer8d(position, unit, kIoWrite, status);
    io_rec_xfer4c(zs, 2, unit, kIoWrite, status);
    io_rec_xfer8d(tc, unit, kIoWrite, status);
    io_rec_xfer4b(layer, unit, kIoWrite, status);
  }
  int32_t end = kTraceEndOfPath;
  io_rec_xfer4b(end, unit, kIoWrite, status);
  if (status == 0) grid_header_transfer(kIoWrite, unit, status);
  if (status == 0) section_points_transfer(kIoWrite, unit, status);
}

namespace {

struct SectionRead {
  int unit;
  int status = 0;
  bool reversed = false;
  int first = 1, last = 1;

  // Ends the transfer with a status of its own, so the caller's status is not touched; each
  // failing path sets that itself.
  void fail(const char* text) {
    msg_text(kMsgError, text);
    int end_status = 0;
    io_rec_end(kIoRead, unit, end_status);
  }
};

// The section coordinates of a record: s (or X2 - s mirrored) and VFAC z.
TracePathRecord in_section(TracePathRecord r, bool reversed) {
  // With X2 = 100, s = 30 is drawn at 70 when mirrored; z = 5 with VFAC 10 is drawn at 50.
  const float s = r.s;
  r.x = reversed ? trace_window_x2_get() - s : s;
  r.y = section_vfac() * r.z;
  return r;
}

}  // namespace

// Points ahead of the first end-of-path mark are drawn in plan and also buffered in work, because
// the section's window and points come only after them. At that mark the section is drawn and the
// buffer replayed in it; later points go straight into the section. A positive vfac replaces the
// stored one. work must hold n * n floats.
void trace_section_file_read(float* work, int n, int unit, int& status, float vfac) {
  status = 0;
  trace_read_origin_reset();
  plot_colour_set(2);
  plot_line_type_set(2);
  SectionRead f{unit};
  io_rec_begin(kIoRead, unit, f.status);
  if (f.status != 0) {
    status = f.status;
    f.fail("+++ERROR IN READING POINTS ON PATHLINES+++");
    return;
  }
  int32_t head[3] = {};
  io_rec_xfer4(head, 3, unit, kIoRead, f.status);
  // The counts come from the file: they are checked before anything of the
  // section changes.
  if (f.status == 0 && (head[0] < 1 || head[0] > kSectionLayers || head[1] < 1 || head[1] > kSectionLayers ||
                        head[2] < 0 || head[2] > kSectionMaxPoints)) {
    f.fail("+++SECTION STREAMLINE FILE HOLDS LAYERS OR POINTS OUT OF RANGE, PROCESS ABORTED+++");
    status = -11;
    return;
  }
  if (f.status == 0) {
    f.first = head[0];
    f.last = head[1];
    transfer_curves(f.first, f.last, head[2], unit, kIoRead, f.status);
  }
  bool forward = true;
  io_rec_xfer4f(forward, unit, kIoRead, f.status);
  float window[4] = {};
  io_rec_xfer4c(window, 4, unit, kIoRead, f.status);
  if (f.status != 0) {
    f.fail("+++ERROR IN READING POINTS ON PATHLINES+++");
    status = f.status;
    return;
  }
  f.reversed = !forward;
  // Must precede the store below, which replaces the window that the end of a complete read brings
  // back.
  trace_window_save_b();
  plot_window_store(window[0], window[1], window[2], window[3]);
  plot_window_apply();
  const long long capacity = static_cast<long long>(n) * n;
  long long words = 0;
  bool in_section_part = false;
  TraceDrawPen pen;
  TracePathRecord r;
  while (true) {
    const TraceReadResult got = trace_read_record(unit, r);
    if (got == TraceReadResult::failed) {
      f.fail("+++ERROR IN READING POINTS ON PATHLINES+++");
      status = 1;
      return;
    }
    if (got == TraceReadResult::end_of_file) break;
    if (got == TraceReadResult::end_of_path) {
      // Only the first mark is followed by a header; later ones merely separate paths.
      if (in_section_part) continue;
      in_section_part = true;
      int s = 0;
      grid_header_transfer(kIoRead, unit, s);
      // The header holds the section's window.
      plot_window_section_set(true);
      if (s == 0) section_points_transfer(kIoRead, unit, s);
      if (s != 0) {
        f.fail("+++ERROR IN READING POINTS ON PATHLINES+++");
        status = s;
        return;
      }
      SectionState& st = section_state();
      if (vfac > 0.0f) {
        float x1, y1, x2, y2;
        plot_window_get(x1, y1, x2, y2);
        const float stored = st.settings[kSectionVfac];
        // Drawn heights are VFAC times z, so Y1 and Y2 scale by the same ratio to keep the same
        // elevations in view: going from 5 to 10 turns 0 to 50 into 0 to 100.
        if (stored != 0.0f) plot_section_window_store(x1, y1 * vfac / stored, x2, y2 * vfac / stored);
        st.settings[kSectionVfac] = vfac;
      }
      plot_window_apply();
      plot_colour_set(1);
      plot_line_type_set(1);
      trace_section_draw(f.first, f.last, f.reversed, true, true);
      plot_colour_set(2);
      plot_line_type_set(2);
      // A fresh pen, so a tick on the first buffered point does not take its direction from a plan
      // point.
      TraceDrawPen buffered;
      for (long long k = 0; k < words; k += 3) {
        TracePathRecord b;
        b.code = plot_nint(work[k]);
        b.s = work[k + 1];
        b.z = work[k + 2];
        trace_draw_record(buffered, in_section(b, f.reversed));
      }
      continue;
    }
    // Set again for each record, as the layer may change and a tick leaves line type 1 behind.
    trace_set_line_type_for_layer(r.layer);
    if (in_section_part) {
      trace_draw_record(pen, in_section(r, f.reversed));
      continue;
    }
    trace_draw_record(pen, r);
    // Each point takes three words: n = 100 gives 10000 words, so 3333 points fit and the next one
    // ends the read with status -10.
    if (words + 3 > capacity) {
      f.fail("+++PATHLINE FILE TOO LARGE TO BE READ BY PROGRAM, PROCESS ABORTED+++");
      status = -10;
      return;
    }
    work[words] = static_cast<float>(r.code);
    work[words + 1] = r.s;
    work[words + 2] = r.z;
    words += 3;
  }
  int end_status = 0;
  io_rec_end(kIoRead, unit, end_status);
  trace_window_restore_b();
  plot_window_apply();
  plot_pen_set(12);
}
