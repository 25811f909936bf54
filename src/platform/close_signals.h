#pragma once
// The signals that ask the demo to stop: SIGINT, SIGTERM, SIGHUP and every
// other whose default action ends the process without a core (SIGUSR1,
// SIGALRM, the real-time ones, ...), each unless ignored from the start.
// They are not input: SDL's own handlers would queue them behind
// everything waiting, so the layer takes them itself and the shell looks at
// the flag ahead of the queue. They only set the flag, so a screenshot
// being saved is finished first, and its temporary file never left behind;
// those that dump a core remove it and end the demo by the signal
// (system/stop_signals.h).
namespace platform {

void takeCloseSignals();

// True once one of them has come; safe to ask on any thread.
bool closeSignalled();

}  // namespace platform
