#include "app/stop_watchdog.h"

#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

#include "app/shell.h"
#include "parallel/workers.h"

namespace {

// How often the flag and the progress are looked at. The grace is counted
// in these looks, not read from a clock: a process stopped (SIGSTOP) for a
// while has made no progress, and must not be ended for it when it goes on.
constexpr std::chrono::milliseconds LookInterval{250};
constexpr uint64_t LooksWithoutProgress = StopGrace / LookInterval;
// It only waits and writes a line.
constexpr size_t WatchStackBytes = 256 * 1024;

}  // namespace

struct StopWatchdog::Watch {
  std::function<bool()> stopAsked;
  std::atomic<uint64_t> progress{0};
  std::mutex mutex;
  std::condition_variable wake;
  bool done = false;  // under `mutex`
  pthread_t thread{};

  // Waits one look's interval; false when the watch is over.
  bool waitALook() {
    std::unique_lock<std::mutex> lock(mutex);
    return !wake.wait_for(lock, LookInterval, [&] { return done; });
  }

  [[noreturn]] static void endTheDemo() {
    // write(2) of a literal: the stuck thread may hold stderr's lock, or
    // the allocator's.
    static constexpr char Line[] = "opengl-sample: the GL did not return within 5 s of the stop signal\n";
    static_assert(StopGrace == std::chrono::seconds(5), "the line names the grace");
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, Line, sizeof Line - 1);
    ::_exit(ExitClosed);
  }

  void run() {
    while (!stopAsked()) {
      if (!waitALook()) return;
    }
    uint64_t seen = progress.load();
    for (uint64_t still = 0; still < LooksWithoutProgress;) {
      if (!waitALook()) return;
      const uint64_t now = progress.load();
      still = now == seen ? still + 1 : 0;
      seen = now;
    }
    endTheDemo();
  }

  static void* start(void* watch) {
    static_cast<Watch*>(watch)->run();
    return nullptr;
  }
};

StopWatchdog::StopWatchdog(std::function<bool()> stopAsked) : watch(std::make_unique<Watch>()) {
  watch->stopAsked = std::move(stopAsked);
  if (startThread(watch->thread, WatchStackBytes, Watch::start, watch.get()) != 0) {
    watch.reset();
    return;
  }
  pthread_setname_np(watch->thread, "stop-watchdog");
}

StopWatchdog::~StopWatchdog() {
  if (!watch) return;
  {
    const std::lock_guard<std::mutex> lock(watch->mutex);
    watch->done = true;
  }
  watch->wake.notify_one();
  pthread_join(watch->thread, nullptr);
}

void StopWatchdog::progressed() {
  if (watch) watch->progress.fetch_add(1, std::memory_order_relaxed);
}
