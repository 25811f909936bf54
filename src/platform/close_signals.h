#pragma once
// The signals that ask the demo to stop (SIGINT, SIGTERM, SIGHUP). They are
// not input: SDL's own handlers would queue them behind everything waiting,
// so the layer takes them itself, by the program's one stop-signal rule,
// and the shell looks at the flag ahead of the queue.
namespace platform {

void takeCloseSignals();

// True once one of them has come; safe to ask on any thread.
bool closeSignalled();

}  // namespace platform
