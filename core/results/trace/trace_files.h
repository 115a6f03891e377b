// Reading and drawing point records of the pathline files (internal to
// core/trace).
#pragma once

struct TracePathRecord {
  int code = 0;
  float x = 0, y = 0, z = 0, s = 0, t = 0, c = 0;
  int layer = 0;
};

enum class TraceReadResult { record, end_of_path, end_of_file, failed };
// The next item of a pathline stream in a read transfer: a point record,
// or the end of a pathline (-100) or of the file (-1000).  The record's
// position counts from the model origin in force: a stream names the
// origin its positions count from (-200 and the origin, written by
// trace_origin_write) before its first point, and one without it (a file
// written before files named it) counts from (0, 0).  The plan window
// read before it is brought to the origin in force too.
TraceReadResult trace_read_record(int unit, TracePathRecord& r);
// A new stream is read: its origin is not known yet.
void trace_read_origin_reset();
// -200 and the model origin, in a write transfer.
void trace_origin_write(int unit, int& status);

// Begins a read transfer on `unit` and reads the grid header of a
// pathline file into the current one; false, with the error written and
// the transfer ended, when that fails.
bool trace_read_header(int unit);

// The pen of a replay: the last drawn point, for the marker tick.
struct TraceDrawPen {
  float x = 0, y = 0;
  bool drawn = false;
};
// Draws a record at (r.x, r.y) by its code: 0 moves, 1 draws, 3 draws with
// a marker tick across the path, any other code moves.
void trace_draw_record(TraceDrawPen& pen, const TracePathRecord& r);
