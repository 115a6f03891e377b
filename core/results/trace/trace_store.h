// The pathline recording, the streamline store and the pathline files.
//
// Traced pathlines are not kept in memory: every point goes to the
// recording file as it is computed.  Memory holds one pathline, the
// streamline, along which a vertical section is drawn: its points in the
// point area (8 singles per point: code, x, y, s, z, t, c, layer) and its
// plan coordinates in the plan arrays.
//
// Files go through the record layer.  Point record on file (32 bytes):
// code (int32), x and y (one 8-byte item), z, s, t, c (singles), layer
// (int32); a bare code ends a pathline (kTraceEndOfPath) or the file
// (kTraceEndOfFile).
//
//   recording file:  grid header (13 + 65 words), pathlines, -1000
//   section streamline file:  first and last layer and N (int32), the
//     curves (N saturated tops, then N bases, per layer from the first to
//     the last), the direction flag, the plan window (4 singles), the
//     streamline's points, -100, the grid header, the section point record
//     (section_points_transfer), then pathlines traced in the section and
//     -1000.
#pragma once

#include <cstdint>

#include "command/types.h"

inline constexpr int kTracePointWords = 8;
// Entries of each plan array.
inline constexpr int kTracePlanCapacity = 17503;

// ---------------------------------------------------------------------------
// The recording
// ---------------------------------------------------------------------------

// Points go to `unit`, on which the caller has begun a write transfer of
// the record layer.
void trace_recording_attach(int unit);
// No recording (the unit is the caller's to close).
void trace_recording_detach();
bool trace_recording_on();
int trace_recording_unit();
// Whether a point was written since the flag was last cleared (or a
// pathline file was opened for reading: the caller sets it then).
bool trace_recording_used();
void trace_recording_used_set(bool used);
// No recording, never used, as at the start (the unit is the caller's to
// close).
void trace_recording_reset();
// The codes of the point records and the bare codes of the files.
enum TraceRecordCode : int32_t {
  kTraceFirstPoint = 0,
  kTracePathPoint = 1,
  kTraceMarkerPoint = 3,
  kTraceEndOfPath = -100,
  kTraceEndOfFile = -1000,
};
// Appends a point record (a point code).
void trace_record_point(int code, float x, float y, int layer, float z, float s, float t, float c);
// Appends a bare code; kTraceEndOfFile also ends the write transfer.  A
// write error is reported as "+++ERROR DETECTED IN WRITING FLOW PATH+++".
void trace_record_code(int code);

// ---------------------------------------------------------------------------
// The streamline store
// ---------------------------------------------------------------------------

// Reads the recording file on `unit` from its start (grid header on) and
// takes the first pathline through `picked` (within `tolerance`) as the
// streamline: from the segment that passes the point on, its points go to
// `area` (n * n singles; `count` points) and to the section and plan
// arrays, and are drawn.  `found` tells whether one was found; when not,
// the store keeps its previous contents.
void trace_streamline_pick(float* area, int n, int& count, int unit, PointSp picked, float tolerance, bool& found);
// READ: replays the pathlines of the file on `unit` onto the canvas.
void trace_paths_read(int unit);
// The smallest and largest layer (of at least 1) of the stored points.
void trace_streamline_layer_range(const float* area, int count, int& first, int& last);
// Redraws the stored streamline in the section view and rebuilds the
// per-layer entry and exit abscissae.
void trace_streamline_redraw(const float* area, int count, bool reversed);
// The plan point on the streamline at section abscissa `a`; `failed` with
// a message when there is none.
void trace_streamline_locate(PointSp& position, float a, float& a_out, bool& failed);

// ---------------------------------------------------------------------------
// Section streamline files
// ---------------------------------------------------------------------------

// Writes the head of a section streamline file (up to and including the
// section point record) in the write transfer begun on `unit`; the
// transfer stays open for the pathlines traced in the section.
void trace_section_file_write(const float* area, int count, int first, int last, int unit, int& status);
// SREA: reads the section streamline file on `unit` and draws it; `work`
// (n * n singles) buffers the streamline; `vfac` rescales the section when
// positive.  Status -10 when the file does not fit the buffer, -11 when
// its layer range or point count is out of range.
void trace_section_file_read(float* work, int n, int unit, int& status, float vfac);
// Draws the baseline and the switched-on curves of every layer of the
// range (the section of the last build or read).
void trace_section_draw(int first, int last, bool reversed, bool base_curves, bool top_curves);
