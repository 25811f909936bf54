#include "platform/fullscreen.h"

#include <SDL2/SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace platform {
namespace {

// A window manager of today's desktops names its check window on the root;
// it is the one that acts on the fullscreen state.
bool hasWindowManager(Display* display) {
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const int status = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False,
                                        XA_WINDOW, &type, &format, &count, &after, &data);
  const bool named = status == Success && data && type == XA_WINDOW && count == 1;
  if (data) XFree(data);
  return named;
}

}  // namespace

void coverScreenWhereUnmanaged(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  Display* display = info.info.x11.display;
  if (hasWindowManager(display)) return;
  SDL_Rect screen;
  if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window), &screen) != 0) return;
  XMoveResizeWindow(display, info.info.x11.window, screen.x, screen.y,
                    static_cast<unsigned>(screen.w), static_cast<unsigned>(screen.h));
  XRaiseWindow(display, info.info.x11.window);
  XSync(display, False);
}

}  // namespace platform
