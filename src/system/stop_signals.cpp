#include "system/stop_signals.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <cstring>

namespace sys {
namespace {

constexpr int StopSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int SignalExitBase = 128;

// Who owns the process: its normal course, a deferred section, a handler
// that is ending it, or nobody any more (the work is done). Changed only by
// compare-and-swap, so that a handler on any thread and the section never
// both act.
enum State : int { Running, Deferring, Stopping, Finished };
std::atomic<int> state{Running};
std::atomic<int> pendingSignal{0};
static_assert(std::atomic<int>::is_always_lock_free, "the handler needs lock-free atomics");

// Read by the handler: written only while a section holds the state.
char temporaryFile[PATH_MAX + 1] = "";

// Async-signal-safe: atomics, unlink and _exit only.
void stop(int signal) {
  for (;;) {
    int expected = Running;
    if (state.compare_exchange_strong(expected, Stopping)) {
      if (temporaryFile[0] != '\0') ::unlink(temporaryFile);
      ::_exit(SignalExitBase + signal);
    }
    // Another thread is ending the process, or the work is done.
    if (expected == Stopping || expected == Finished) return;
    pendingSignal.store(signal);
    // The section may have ended between the swap and the store, missing
    // the signal: then try again.
    if (state.load() == Deferring) return;
  }
}

}  // namespace

void takeStopSignals(const int* signals, std::size_t count, SignalHandler handler) {
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = handler;
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  for (std::size_t i = 0; i < count; ++i) sigaddset(&action.sa_mask, signals[i]);
  for (std::size_t i = 0; i < count; ++i) {
    struct sigaction inherited;
    if (::sigaction(signals[i], nullptr, &inherited) != 0 || inherited.sa_handler == SIG_IGN)
      continue;
    ::sigaction(signals[i], &action, nullptr);
  }
}

void installStopHandlers() {
  takeStopSignals(StopSignals, stop);
  ::signal(SIGXFSZ, SIG_IGN);
}

DeferredStop::DeferredStop() {
  for (;;) {
    int expected = Running;
    if (state.compare_exchange_strong(expected, Deferring)) return;
    // The work is done: nothing to hold back.
    if (expected == Finished) return;
    // A handler owns the process and is about to end it: wait for that.
    ::pause();
  }
}

DeferredStop::~DeferredStop() {
  int expected = Deferring;
  // Finished inside the section: a signal it held back is dropped.
  if (!state.compare_exchange_strong(expected, Running)) return;
  const int signal = pendingSignal.exchange(0);
  if (signal != 0) stop(signal);
}

void finishStopHandling() { state.store(Finished); }

bool rememberTemporaryFile(const char* path) {
  if (path == nullptr) path = "";
  if (std::strlen(path) >= sizeof temporaryFile) return false;
  std::strcpy(temporaryFile, path);
  return true;
}

}  // namespace sys
