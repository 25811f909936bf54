#include "platform/x11_connection.h"

#include <X11/Xlib-xcb.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/hung_up.h"

namespace platform {
namespace {

DisplayFailureHandler failureHandler = nullptr;

// Set once the window is being closed (noteWindowEnding).
bool windowEnding = false;

// The crash path may not allocate: its line is put together beforehand.
char lostLine[256] = "the X connection was lost";

// Signals with which the GL driver crashes on replies that never came.
constexpr int CrashSignals[] = {SIGSEGV, SIGBUS, SIGABRT};
struct sigaction crashActionsBefore[sizeof CrashSignals / sizeof CrashSignals[0]];

// Highest descriptor the crash path looks at for the display's socket.
constexpr int DescriptorsSearched = 1024;

[[noreturn]] void fail(const char* what) {
  if (failureHandler) failureHandler(what);
  _exit(EXIT_FAILURE);
}

const char* nameOf(const char* display) { return display && *display ? display : "the display"; }

const char* reasonOf(int xcbError) {
  switch (xcbError) {
    case XCB_CONN_CLOSED_MEM_INSUFFICIENT:
      return "out of memory";
    case XCB_CONN_CLOSED_REQ_LEN_EXCEED:
      return "a request longer than the server takes";
    case XCB_CONN_CLOSED_PARSE_ERR:
      return "the display's name cannot be read";
    case XCB_CONN_CLOSED_INVALID_SCREEN:
      return "the display has no such screen";
    default:
      return "a socket error";
  }
}

// Xlib calls this when the connection breaks and ends the process if it
// returns. "Lost" only where the server's end is closed: out of memory
// breaks the connection on this side with the server still there.
int handleBrokenConnection(Display* display) {
  const char* name = nameOf(display ? DisplayString(display) : nullptr);
  char what[256];
  if (!display || peerHungUp(ConnectionNumber(display))) {
    std::snprintf(what, sizeof what, "the X connection to %s was lost", name);
    fail(what);
  }
  const int xcbError = xcb_connection_has_error(XGetXCBConnection(display));
  if (xcbError == XCB_CONN_CLOSED_MEM_INSUFFICIENT) fail("out of memory");
  std::snprintf(what, sizeof what, "the X connection to %s failed: %s", name, reasonOf(xcbError));
  fail(what);
}

// Requests that only ask about a window. Refused with BadWindow, they say
// the window went meanwhile, not that the connection failed: SDL 2.26 asks
// where a window's parent is after each ConfigureNotify, outside any error
// handler of its own, and a window manager destroys its frame as it lets the
// window go (openbox, at a close). The caller is told the request failed.
constexpr unsigned char QuestionsAboutAWindow[] = {X_GetWindowAttributes, X_GetGeometry, X_QueryTree,
                                                   X_GetProperty,         X_TranslateCoords, X_QueryPointer};

bool askedAboutAWindowThatWent(const XErrorEvent& error) {
  if (error.error_code != BadWindow) return false;
  for (unsigned char request : QuestionsAboutAWindow)
    if (error.request_code == request) return true;
  return false;
}

// Once the window is being closed, what is still sent about it may find it
// gone (another client destroyed it as it closed): nothing drawn depends on
// it any more, and the close ends the run as it would have.
bool refusedAsTheWindowEnds(const XErrorEvent& error) {
  return windowEnding && (error.error_code == BadWindow || error.error_code == BadDrawable);
}

// Xlib's own handler would print several lines and exit with 1, the code of
// a closed window. The requests whose refusal SDL expects are sent under a
// handler of SDL's, which takes their errors before this one.
int handleRefusedRequest(Display* display, XErrorEvent* error) {
  if (askedAboutAWindowThatWent(*error) || refusedAsTheWindowEnds(*error)) return 0;
  char text[128] = "";
  XGetErrorText(display, error->error_code, text, sizeof text);
  char what[320];
  std::snprintf(what, sizeof what, "the X server refused a request (%s; request %d.%d)", text,
                error->request_code, error->minor_code);
  fail(what);
}

// A socket to an X server: a local one's path names the X socket folder;
// any network socket may be one.
bool isDisplaySocket(int descriptor) {
  struct stat status;
  if (::fstat(descriptor, &status) != 0 || !S_ISSOCK(status.st_mode)) return false;
  sockaddr_storage peer{};
  socklen_t length = sizeof peer;
  if (::getpeername(descriptor, reinterpret_cast<sockaddr*>(&peer), &length) != 0) return false;
  if (peer.ss_family == AF_INET || peer.ss_family == AF_INET6) return true;
  if (peer.ss_family != AF_UNIX) return false;
  const sockaddr_un& local = reinterpret_cast<const sockaddr_un&>(peer);
  // An abstract address starts with a zero byte.
  const char* path = local.sun_path[0] == '\0' ? local.sun_path + 1 : local.sun_path;
  return ::strstr(path, ".X11-unix/") != nullptr;
}

bool displaySocketHungUp() {
  for (int descriptor = 0; descriptor < DescriptorsSearched; ++descriptor)
    if (isDisplaySocket(descriptor) && peerHungUp(descriptor)) return true;
  return false;
}

// Async-signal-safe, as the failure handler is. Otherwise the crash goes on
// as it would have: the action before is back, and the faulting
// instruction runs again into it; a signal that was sent (kill, abort())
// is sent again, so that it is not lost here.
void handleCrash(int signal, siginfo_t* info, void*) {
  if (displaySocketHungUp()) fail(lostLine);
  for (size_t i = 0; i < sizeof CrashSignals / sizeof CrashSignals[0]; ++i)
    if (CrashSignals[i] == signal) ::sigaction(signal, &crashActionsBefore[i], nullptr);
  if (info->si_code <= 0) ::raise(signal);
}

void takeCrashSignals() {
  struct sigaction action {};
  action.sa_sigaction = handleCrash;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_NODEFER | SA_SIGINFO;
  for (size_t i = 0; i < sizeof CrashSignals / sizeof CrashSignals[0]; ++i)
    ::sigaction(CrashSignals[i], &action, &crashActionsBefore[i]);
}

}  // namespace

void reportX11Failures(DisplayFailureHandler failure) {
  failureHandler = failure;
  std::snprintf(lostLine, sizeof lostLine, "the X connection to %s was lost",
                nameOf(std::getenv("DISPLAY")));
  XSetIOErrorHandler(handleBrokenConnection);
  XSetErrorHandler(handleRefusedRequest);
  takeCrashSignals();
}

void noteWindowEnding() { windowEnding = true; }

}  // namespace platform
