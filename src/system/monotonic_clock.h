#pragma once
// The clock the demo times itself by: CLOCK_MONOTONIC, which setting the
// wall clock never moves, in nanoseconds from its own zero.
#include <chrono>

namespace sys {

using MonotonicTime = std::chrono::nanoseconds;

MonotonicTime monotonicNow();

// Sleeps until `when` on that clock (at once if it has passed). A signal
// caught on the way ends the sleep early, so that the caller can see to it.
void sleepUntil(MonotonicTime when);

}  // namespace sys
