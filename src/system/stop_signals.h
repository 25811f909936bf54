#pragma once
// Stopping at once when asked to: every signal whose default action ends
// the process (SIGINT, SIGTERM, SIGHUP, SIGUSR1, SIGALRM, the real-time
// ones, ...) ends it wherever it is until its output is in place, with exit
// code 128 + the signal's number, after removing the one named temporary
// file that may exist (see output_file.h). Short sections that must not be
// cut (giving a file its name) defer the signal to their end. Those whose
// default action dumps a core (SIGQUIT, SIGABRT, SIGSEGV, ...) remove the
// file too, at once, and then end the process by the signal as it would
// have. Nothing else needs to be undone: an unnamed temporary file vanishes
// with the process. SIGKILL alone can leave the named one. Once the output
// is in place, no signal sent ends the process any more, of either kind:
// ended by a signal, or with 128 + N, would say that nothing was written.
#include <cstddef>

namespace sys {

using SignalHandler = void (*)(int);

// Takes the signals above, each that still has its default action (so one
// ignored at the start, or taken by a library before main, stays so), and
// ignores SIGXFSZ, so that a write past the file-size limit fails with EFBIG
// instead of killing the process.
void installStopHandlers();

// The same for a program that saves many files and stops at its own pace
// (the demo, between two frames): the signals that dump no core are handed
// to `request` (async-signal-safe: it notes the stop) instead of ending the
// process, so that no file being written is cut short; those that dump a
// core, and faults, remove the named temporary file and end the process
// as above. finishStopHandling() does nothing then: every file's section
// and temporary file is looked after as the first one's was.
void installStopRequests(SignalHandler request);

// A section during which a stop signal waits; it takes effect when the
// section ends. Not nested; held by one thread at a time.
class DeferredStop {
 public:
  DeferredStop();
  ~DeferredStop();
  DeferredStop(const DeferredStop&) = delete;
  DeferredStop& operator=(const DeferredStop&) = delete;
};

// The work is done and in place (the output file has its name): from now
// on a signal sent (a stop signal, one that dumps a core, one a section
// holds back) no longer ends the process, whose 128 + N or death by the
// signal would say that nothing was written. A fault still ends it.
void finishStopHandling();

// The named temporary file that a stop removes; null or "" for none. Only
// inside a DeferredStop. The path is copied; a longer one than fits is
// refused (returns false).
bool rememberTemporaryFile(const char* path);

}  // namespace sys
