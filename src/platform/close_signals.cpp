#include "platform/close_signals.h"

#include <signal.h>

#include <atomic>

#include "system/stop_signals.h"

namespace platform {
namespace {

// Set by the handler, read by the loop and by the stop watchdog's thread.
std::atomic<bool> signalled{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the handler needs a lock-free flag");

void noteCloseSignal(int) { signalled.store(true); }

}  // namespace

void takeCloseSignals() { sys::installStopRequests(noteCloseSignal); }

bool closeSignalled() { return signalled.load(); }

}  // namespace platform
