// When the frames of a long computation are due: a core that calls the
// keep-alive entry at any rate gets a frame once per interval a person can
// see (40 ms), or further apart when frames are dear, so that they take at
// most a quarter of the time; and the frames do come, once due.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include "gui/KeepAlive.h"

using aem::FramePacer;
using Clock = FramePacer::Clock;
using std::chrono::microseconds;
using std::chrono::milliseconds;

namespace {

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

}  // namespace

TEST(FramePacer, FramesOfALongComputationComeOncePerIntervalAndTakeAQuarterOfTheTimeAtMost) {
  const struct {
    Clock::duration gap;   // between two calls of the entry
    Clock::duration cost;  // of one frame
  } cases[] = {
      {microseconds(50), microseconds(200)},  // a solve's rows, a cheap frame
      {microseconds(50), milliseconds(5)},
      {milliseconds(1), milliseconds(30)},    // a canvas full of contours
      {microseconds(200), milliseconds(120)},
      {milliseconds(100), milliseconds(5)},   // calls rarer than the interval
  };
  const Clock::duration run = std::chrono::seconds(3);
  for (const auto& c : cases) {
    FramePacer pacer;
    const Clock::time_point begin{};
    Clock::time_point t = begin;
    pacer.Restart(t);  // the busy box's frames
    Clock::time_point lastStart{};
    long frames = 0;
    Clock::duration inFrames{}, shortest = run;
    while (t < begin + run) {
      if (pacer.Due(t)) {
        if (frames > 0) shortest = std::min(shortest, t - lastStart);
        lastStart = t;
        pacer.Drawn(t, t + c.cost);
        t += c.cost;
        inFrames += c.cost;
        ++frames;
      }
      t += c.gap;
    }
    const Clock::duration interval = std::max<Clock::duration>(FramePacer::kMinimum, FramePacer::kShare * c.cost);
    const double period = Seconds(std::max(interval, c.gap));
    SCOPED_TRACE(testing::Message() << "gap " << Seconds(c.gap) << " s, frame " << Seconds(c.cost) << " s, " << frames
                                    << " frames");
    EXPECT_GE(Seconds(shortest), Seconds(interval) - 1e-9);
    EXPECT_LE(frames, 1 + static_cast<long>(Seconds(run) / Seconds(interval)));
    EXPECT_LE(Seconds(inFrames), Seconds(run) / FramePacer::kShare + Seconds(c.cost));
    // Once due, a frame comes at the next call.
    EXPECT_GE(frames, static_cast<long>(Seconds(run) / (period + Seconds(c.gap))) - 1);
  }
}

TEST(FramePacer, AFrameDrawnElsewhereStartsTheIntervalAgain) {
  FramePacer pacer;
  const Clock::time_point t0{};
  EXPECT_TRUE(pacer.Due(t0));  // nothing drawn yet
  pacer.Restart(t0 + milliseconds(10));
  EXPECT_FALSE(pacer.Due(t0 + milliseconds(49)));
  EXPECT_TRUE(pacer.Due(t0 + milliseconds(50)));
  // A dear frame (30 ms) puts the next three of its lengths after its end.
  pacer.Drawn(t0 + milliseconds(50), t0 + milliseconds(80));
  EXPECT_FALSE(pacer.Due(t0 + milliseconds(169)));
  EXPECT_TRUE(pacer.Due(t0 + milliseconds(170)));
}
