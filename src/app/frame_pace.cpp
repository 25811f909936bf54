/*
 * Spaces frames by carrying the next scheduled start from call to call; frameWait() keeps that
 * state inside the function it returns.
 */
#include "app/frame_pace.h"

#include <algorithm>

namespace {

constexpr int64_t NanosecondsPerSecond = 1'000'000'000;

}  // namespace

// Rounded up: 60 frames a second give 16,666,667 ns.
FramePace::FramePace(uint32_t framesPerSecond)
    : spacing((NanosecondsPerSecond + framesPerSecond - 1) / framesPerSecond) {}

std::function<void()> frameWait(uint32_t maxFramesPerSecond) {
  if (maxFramesPerSecond == 0) return nullptr;
  return [pace = FramePace(maxFramesPerSecond)]() mutable {
    sys::sleepUntil(pace.frameStart(sys::monotonicNow()));
  };
}

sys::MonotonicTime FramePace::frameStart(sys::MonotonicTime now) {
  // With 10 ms spacing and next at 50, a call at 53 keeps 50; one at 60 restarts there.
  const bool onSchedule = next && now < *next + spacing;
  const sys::MonotonicTime scheduled = onSchedule ? *next : now;
  next = scheduled + spacing;
  return std::max(scheduled, now);
}
