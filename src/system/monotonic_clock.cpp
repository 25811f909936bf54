#include "system/monotonic_clock.h"

#include <time.h>

#include <cstdint>

namespace sys {

namespace {

constexpr int64_t NanosecondsPerSecond = 1'000'000'000;

}  // namespace

MonotonicTime monotonicNow() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return MonotonicTime{static_cast<int64_t>(now.tv_sec) * NanosecondsPerSecond + now.tv_nsec};
}

void sleepUntil(MonotonicTime when) {
  const int64_t count = when.count();
  if (count <= 0) return;
  timespec until{};
  until.tv_sec = static_cast<time_t>(count / NanosecondsPerSecond);
  until.tv_nsec = static_cast<long>(count % NanosecondsPerSecond);
  // An absolute time: no drift however often it is interrupted, and EINTR
  // (a signal) returns to the caller.
  clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr);
}

}  // namespace sys
