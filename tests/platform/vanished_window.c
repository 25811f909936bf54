// A window that goes between two requests about it, preloaded into the real
// demo (LD_PRELOAD) for the test of the X refusals that are harmless: as a
// window manager destroys its frame while it lets the window go, after SDL
// has asked for the window's parent and before it asks for the parent's
// place, the first XTranslateCoordinates of the run is asked of a window
// made and destroyed just before, which the X server refuses with
// BadWindow. The file SAMPLE_VANISHED_WINDOW_MARK names is made then, so
// the test knows it happened. Every other call is Xlib's own.
#define _GNU_SOURCE
#include <X11/Xlib.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

typedef Bool (*Translate)(Display*, Window, Window, int, int, int*, int*, Window*);

Bool XTranslateCoordinates(Display* display, Window source, Window destination, int x, int y,
                           int* destinationX, int* destinationY, Window* child) {
  static Translate translate = NULL;
  static int vanished = 0;
  if (!translate) translate = (Translate)dlsym(RTLD_NEXT, "XTranslateCoordinates");
  if (!vanished) {
    vanished = 1;
    source = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    XDestroyWindow(display, source);
    const char* mark = getenv("SAMPLE_VANISHED_WINDOW_MARK");
    if (mark) close(open(mark, O_WRONLY | O_CREAT | O_CLOEXEC, 0600));
  }
  return translate(display, source, destination, x, y, destinationX, destinationY, child);
}
