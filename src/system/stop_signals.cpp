#include "system/stop_signals.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <cstring>
#include <iterator>
#include <vector>

namespace sys {
namespace {

// Every signal whose default action ends the process without a core (the
// real-time ones are added when taken), but SIGKILL, which cannot be
// caught, and SIGPIPE and SIGXFSZ, which the tools ignore: the write that
// failed then says more.
constexpr int StopSignals[] = {SIGINT,    SIGTERM, SIGHUP, SIGUSR1, SIGUSR2,  SIGALRM,
                               SIGVTALRM, SIGPROF, SIGIO,  SIGPWR,  SIGSTKFLT};
// Those whose default action dumps a core: a fault, an abort, SIGQUIT. The
// process still ends by the signal, as it would have, core and all; sent
// (by kill, a terminal) they wait for a section like the others.
constexpr int CoreSignals[] = {SIGQUIT, SIGILL, SIGTRAP, SIGABRT, SIGBUS, SIGFPE, SIGSEGV, SIGXCPU, SIGSYS};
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

// Set, before the handlers, in a program that stops at its own pace.
SignalHandler stopRequest = nullptr;

bool dumpsCore(int signal) {
  for (int core : CoreSignals) {
    if (core == signal) return true;
  }
  return false;
}

// A fault the kernel raised on the faulting instruction, which would only
// fault again if the handler returned to it: it cannot wait for a section.
bool isFault(int signal, const siginfo_t* info) {
  const bool faultKind = signal == SIGSEGV || signal == SIGBUS || signal == SIGILL || signal == SIGFPE ||
                         signal == SIGTRAP || signal == SIGSYS;
  return faultKind && info->si_code > 0;
}

// Ends the process by `signal` with its default action, core and all.
// Blocked while a handler runs, it takes effect as the handler returns; a
// fault that returns faults again, now with the default action.
void endByDefault(int signal) {
  struct sigaction byDefault;
  std::memset(&byDefault, 0, sizeof byDefault);
  byDefault.sa_handler = SIG_DFL;
  sigemptyset(&byDefault.sa_mask);
  ::sigaction(signal, &byDefault, nullptr);
  ::raise(signal);
}

// The file removed, the process ends: with 128 + N, or by the signal itself
// for one that dumps a core. Not address-checked: the signal can land on a
// thread that a library is still starting, whose stack AddressSanitizer
// does not know yet, and its bookkeeping before _exit would then print a
// warning of its own where a stopped tool says nothing.
__attribute__((no_sanitize_address)) void end(int signal) {
  if (temporaryFile[0] != '\0') ::unlink(temporaryFile);
  if (dumpsCore(signal)) return endByDefault(signal);
  ::_exit(SignalExitBase + signal);
}

// Async-signal-safe: atomics, unlink, sigaction, raise and _exit only.
void stop(int signal) {
  for (;;) {
    int expected = Running;
    if (state.compare_exchange_strong(expected, Stopping)) return end(signal);
    // Another thread is ending the process.
    if (expected == Stopping) return;
    // The work is done and in place: exit code 0 says so, whatever is sent
    // now. (A fault of the tool's own still ends it: onSignal.)
    if (expected == Finished) return;
    pendingSignal.store(signal);
    // The section may have ended between the swap and the store, missing
    // the signal: then try again.
    if (state.load() == Deferring) return;
  }
}

void onSignal(int signal, siginfo_t* info, void*) {
  if (stopRequest && !dumpsCore(signal)) return stopRequest(signal);
  if (!isFault(signal, info)) return stop(signal);
  if (state.exchange(Stopping) != Finished && temporaryFile[0] != '\0') ::unlink(temporaryFile);
  endByDefault(signal);
}

// Those of `signals` that still have their default action: one ignored at
// the start stays ignored, and one a library has taken (a sanitizer's fault
// handler, a profiler's timer) stays the library's.
std::vector<int> stillAtDefault(std::vector<int> signals) {
  std::vector<int> taken;
  for (int signal : signals) {
    struct sigaction current;
    if (::sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_DFL &&
        (current.sa_flags & SA_SIGINFO) == 0) {
      taken.push_back(signal);
    }
  }
  return taken;
}

}  // namespace

namespace {

void takeByTheRule(const int* signals, std::size_t count, struct sigaction action) {
  action.sa_flags |= SA_RESTART;
  sigemptyset(&action.sa_mask);
  for (std::size_t i = 0; i < count; ++i) sigaddset(&action.sa_mask, signals[i]);
  for (std::size_t i = 0; i < count; ++i) {
    struct sigaction inherited;
    if (::sigaction(signals[i], nullptr, &inherited) != 0 || inherited.sa_handler == SIG_IGN)
      continue;
    ::sigaction(signals[i], &action, nullptr);
  }
}

// The stop signals, each that still has its default action, and SIGXFSZ
// ignored.
void takeEveryStopSignal() {
  std::vector<int> signals(std::begin(StopSignals), std::end(StopSignals));
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) signals.push_back(signal);
  signals.insert(signals.end(), std::begin(CoreSignals), std::end(CoreSignals));
  signals = stillAtDefault(signals);
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_sigaction = onSignal;
  action.sa_flags = SA_SIGINFO;
  takeByTheRule(signals.data(), signals.size(), action);
  ::signal(SIGXFSZ, SIG_IGN);
}

}  // namespace

void installStopHandlers() { takeEveryStopSignal(); }

void installStopRequests(SignalHandler request) {
  stopRequest = request;
  takeEveryStopSignal();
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

void finishStopHandling() {
  // A program of many files is never done with them.
  if (!stopRequest) state.store(Finished);
}

bool rememberTemporaryFile(const char* path) {
  if (path == nullptr) path = "";
  if (std::strlen(path) >= sizeof temporaryFile) return false;
  std::strcpy(temporaryFile, path);
  return true;
}

}  // namespace sys
