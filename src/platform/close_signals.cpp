#include "platform/close_signals.h"

#include <signal.h>

#include "system/stop_signals.h"

namespace platform {
namespace {

constexpr int CloseSignals[] = {SIGINT, SIGTERM, SIGHUP};
volatile sig_atomic_t signalled = 0;

void noteCloseSignal(int) { signalled = 1; }

}  // namespace

void takeCloseSignals() { sys::takeStopSignals(CloseSignals, noteCloseSignal); }

bool closeSignalled() { return signalled != 0; }

}  // namespace platform
