// Appends to the plot recording, and the record layer of the plot file.
//
// While a recording is open (the FIPL command), every page start, device
// start, window change and change of colour, line type or marker appends a
// code word to the plot file.  The file is a sequence of length-framed
// binary records of 256 bytes (128 16-bit words); each 32-bit word of the
// recording is moved as its two 16-bit halves in memory order, so the
// payload read in order is a stream of 32-bit little-endian words.  The
// last record is completed with zero words.
//
// Transfer modes: kIoWrite writes, kIoRead reads (records/record_layer.h); a
// transfer whose status is not 0 on entry does nothing.
#pragma once

#include <cstdint>

#include "records/record_layer.h"

inline constexpr int kPlotRecWords = 128;

// The recording switch.  Starting a recording begins the
// record layer in the write mode on `unit`.
void fiplot_recording_start(int unit);
bool fiplot_recording_on();
// Writes the last record and switches recording off; the unit is left to
// the caller.  Returns the status of the last transfer.
int fiplot_recording_stop();

// RECO ON: begins the transfer on `unit` and writes the `count` header
// words.  Recording is on when they were written (0 returned); otherwise it
// stays off with the file left open for fiplot_recording_end.
int fiplot_recording_begin(int unit, int32_t* header, int count);
// RECO OFF and the program stop: recording off; while the plot file is
// open, the end code -1000, the last record, and the unit returned with its
// file closed and kept.
void fiplot_recording_end();
inline constexpr int kPlotHeaderWords = 22;
inline constexpr int32_t kPlotEndCode = -1000;

// Plays the plot file open on `unit` back through the device layer: the
// header's window, offsets, viewport, view size and extents, then each code
// as the device layer's driver effect (plot_replay_code), until the end
// code.  `header` receives the 22 header words; `observer`, when given, is
// called after each code.  Returns the number of codes played, or -1 while
// a recording is open (the two share the record buffer) or when the file
// cannot be read.
int fiplot_play(int unit, int32_t* header, void (*observer)(int32_t code));

// Appends a code word; a code word and the four words figure offset x, y
// and viewport x2, y2 (plot block words 1 to 4); a code word and two words.
// Nothing while no recording is open.  A failed transfer closes the file
// (kept), switches recording off and writes "+++ERROR IN RECORDING PLOT -
// FURTHER RECORDING ABORTED+++".
void fiplot_record_code(int32_t code);
void fiplot_record_window(int32_t code);

// Record layer of the plot file.
void plot_rec_begin(IoMode mode, int unit, int& status);
void plot_rec_xfer16(uint16_t& item, int unit, IoMode mode, int& status);
void plot_rec_xfer32(int32_t& item, int unit, IoMode mode, int& status);
void plot_rec_xfer16_array(uint16_t* items, int count, int unit, IoMode mode, int& status);
void plot_rec_xfer32_array(int32_t* items, int count, int unit, IoMode mode, int& status);
void plot_rec_end(IoMode mode, int unit, int& status);
