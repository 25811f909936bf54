#pragma once
// A stop signal must end the demo even when the GL never returns (Mesa,
// short of threads, has been seen to wait for ever inside a buffer swap):
// once a stop has been asked for, the watchdog ends the process itself if
// the demo then makes no progress (no pass of the loop, no screen of the
// generation presented) for StopGrace. It prints one line saying so and
// exits with the code of a stop, ExitClosed. Until a stop is asked for it
// only looks at the flag, a few times a second.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

constexpr std::chrono::seconds StopGrace{5};

class StopWatchdog {
 public:
  // Watches on a thread of its own; where no thread can be started the demo
  // runs without it, as it would have. `stopAsked` is read on that thread:
  // it must be safe to call there (a flag a signal handler sets).
  explicit StopWatchdog(std::function<bool()> stopAsked);
  // Stops watching: the GL has returned for good.
  ~StopWatchdog();
  StopWatchdog(const StopWatchdog&) = delete;
  StopWatchdog& operator=(const StopWatchdog&) = delete;

  // The demo came back from the GL and the window: a pass of the loop, a
  // progress screen presented.
  void progressed();

  struct Watch;

 private:
  std::unique_ptr<Watch> watch;
};
