#pragma once
// --max-fps: frames at most N a second, by waiting before a frame that would
// come too soon. The frames keep to a schedule one interval apart, so that
// a wait that oversleeps a little is made up by the next one; a frame late
// by a whole interval or more (a slow frame, the machine busy, the process
// stopped) starts a new schedule instead of a burst of frames to catch up.
#include <cstdint>
#include <functional>
#include <optional>

#include "system/monotonic_clock.h"

class FramePace {
 public:
  // framesPerSecond > 0.
  explicit FramePace(uint32_t framesPerSecond);

  // The frame about to be drawn, asked for at `now`: when it may start
  // (`now` itself or later). Called once before each frame.
  sys::MonotonicTime frameStart(sys::MonotonicTime now);

  // The schedule's spacing: a second divided by N, rounded up, so that the
  // frames never come more often than N a second.
  sys::MonotonicTime interval() const { return spacing; }

 private:
  sys::MonotonicTime spacing;
  // Where the schedule puts the next frame; none before the first.
  std::optional<sys::MonotonicTime> next;
};

// The main loop's wait before each frame (FrameSteps::awaitFrame) for at
// most N frames a second, on the monotonic clock; none for 0, so the loop
// never waits.
std::function<void()> frameWait(uint32_t maxFramesPerSecond);
