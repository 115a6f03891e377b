// The window kept alive while the core computes.  The core's progress
// routine calls the front end's keep-alive entry from its long loops (a row
// of the solve's elimination, a column of a grid, a superblock box), a
// thousand times a second and more.  The entry processes the window's events
// and draws a frame only once per interval that a person can see: the busy
// box shows and moves on, the window answers, and a close of the window is
// seen, while the core keeps nearly all of its time.
#pragma once

#include <algorithm>
#include <chrono>

namespace aem {

// When the next frame of a long computation is due.  Frames start at least
// `kMinimum` apart, and further apart when a frame is dear (a canvas full
// of contours on a software renderer takes tens of milliseconds): a frame
// that cost d is followed by at least (kShare - 1) d of the core's own
// time, so that frames take at most 1/kShare of it.  A frame drawn by anyone
// else (the busy box as it opens) starts the interval again.
class FramePacer {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr Clock::duration kMinimum = std::chrono::milliseconds(40);
  static constexpr int kShare = 4;

  bool Due(Clock::time_point now) const { return now >= next_; }
  // A frame was drawn from `start` to `end` (by the keep-alive entry).
  void Drawn(Clock::time_point start, Clock::time_point end) {
    next_ = std::max(start + kMinimum, end + (end - start) * (kShare - 1));
  }
  // Another frame was seen at `now`: the next is due an interval later.
  void Restart(Clock::time_point now) { next_ = now + kMinimum; }

 private:
  Clock::time_point next_{};
};

// What the keep-alive entry did since the program started.
struct KeepAliveFigures {
  long calls = 0;             // calls of the entry with the view set up
  long frames = 0;            // frames it drew
  double frameSeconds = 0.0;  // what they cost (events, update, render, swap)
  long boxFrames = 0;         // frames drawn to show a box that opened
  double boxSeconds = 0.0;    // what they cost
};

// The entry's work (the view set up): the events and a frame when one is
// due.  While a recorded session is played back every call draws its frame,
// so that the session runs as it was recorded.
void KeepWindowAlive();
KeepAliveFigures keep_alive_figures();

// The frames that put a box that just opened on screen (its first frame
// sizes it unseen): until the box of this title is drawn, at most `most`.
void DrawFramesUntilShown(const char* title, int most);

}  // namespace aem
