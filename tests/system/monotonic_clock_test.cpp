// The clock the demo paces its frames by, and its sleep.
#include "system/monotonic_clock.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <time.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using std::chrono::milliseconds;

sys::MonotonicTime systemMonotonic() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

// CLOCK_MONOTONIC itself: each reading lies between the system's readings
// of it just before and just after.
TEST(MonotonicClock, IsClockMonotonicAndNeverGoesBack) {
  sys::MonotonicTime last = sys::monotonicNow();
  for (int i = 0; i < 10000; ++i) {
    const sys::MonotonicTime before = systemMonotonic();
    const sys::MonotonicTime now = sys::monotonicNow();
    ASSERT_GE(now, before);
    ASSERT_LE(now, systemMonotonic());
    ASSERT_GE(now, last);
    last = now;
  }
}

TEST(MonotonicClock, ASleepEndsOnceItsTimeHasCome) {
  const sys::MonotonicTime until = sys::monotonicNow() + milliseconds(20);
  sys::sleepUntil(until);
  EXPECT_GE(sys::monotonicNow(), until);
  // A time gone by, or none at all: no sleep to speak of, and no hang.
  sys::sleepUntil(sys::monotonicNow() - milliseconds(5));
  sys::sleepUntil(sys::MonotonicTime{0});
  sys::sleepUntil(sys::MonotonicTime{-1});
}

std::atomic<int> caught{0};
void countSignal(int) { ++caught; }

// A signal caught during the sleep ends it, so that the loop sees to a stop
// at once, not after the wait. The signal is sent again and again until the
// sleep has ended: one sent before the sleep began would be missed.
TEST(MonotonicClock, ACaughtSignalEndsTheSleepEarly) {
  struct sigaction action {};
  action.sa_handler = countSignal;
  action.sa_flags = SA_RESTART;  // restarts what may be restarted; this sleep may not
  struct sigaction before {};
  ASSERT_EQ(sigaction(SIGUSR1, &action, &before), 0);
  const pthread_t sleeper = pthread_self();
  std::atomic<bool> woken{false};
  std::thread signaller([&] {
    while (!woken) {
      pthread_kill(sleeper, SIGUSR1);
      std::this_thread::sleep_for(milliseconds(5));
    }
  });
  // Far beyond any run of the suite: a sleep that ends at all ended early.
  const sys::MonotonicTime never = sys::monotonicNow() + std::chrono::hours(1);
  sys::sleepUntil(never);
  woken = true;
  signaller.join();
  EXPECT_LT(sys::monotonicNow(), never);
  EXPECT_GE(caught.load(), 1);
  sigaction(SIGUSR1, &before, nullptr);
}

}  // namespace
