// Stops the real demo (SIGSTOP) right after one of its X calls, preloaded
// into it (LD_PRELOAD), so that a test can change the window tree between
// two requests as a window manager may, and then let it go on (SIGCONT).
// SAMPLE_X_STOP_AT names the call:
//
//   framed-parent  the first XQueryTree that answers a parent other than
//                  the root: the window sits in a manager's frame, and the
//                  next request will name that frame
//   withdrawn      the first XWithdrawWindow: the window's end has begun
//
// Without SAMPLE_X_STOP_AT every call is Xlib's own.
#define _GNU_SOURCE
#include <X11/Xlib.h>
#include <dlfcn.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>

static int stopsAt(const char* point) {
  static int stopped = 0;
  const char* wanted = getenv("SAMPLE_X_STOP_AT");
  if (stopped || !wanted || strcmp(wanted, point) != 0) return 0;
  stopped = 1;
  return 1;
}

Status XQueryTree(Display* display, Window window, Window* root, Window* parent,
                  Window** children, unsigned int* count) {
  static Status (*xlibQueryTree)(Display*, Window, Window*, Window*, Window**, unsigned int*);
  if (!xlibQueryTree) *(void**)&xlibQueryTree = dlsym(RTLD_NEXT, "XQueryTree");
  const Status status = xlibQueryTree(display, window, root, parent, children, count);
  if (status && *parent != *root && stopsAt("framed-parent")) raise(SIGSTOP);
  return status;
}

Status XWithdrawWindow(Display* display, Window window, int screen) {
  static Status (*xlibWithdraw)(Display*, Window, int);
  if (!xlibWithdraw) *(void**)&xlibWithdraw = dlsym(RTLD_NEXT, "XWithdrawWindow");
  const Status status = xlibWithdraw(display, window, screen);
  if (stopsAt("withdrawn")) {
    // The requests reach the server before the test acts on the stop.
    XSync(display, False);
    raise(SIGSTOP);
  }
  return status;
}
