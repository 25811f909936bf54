/*
 * Finds the frame widths around a window that has just been mapped. On X it first asks the root
 * window whether the window manager lists frame reporting at all, and only then polls the window's
 * own property until it appears or the wait runs out. On another video system SDL's border sizes
 * are the answer, read once without waiting.
 */
#include "platform/frame_extents.h"

#include <SDL2/SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdint>

namespace platform {
namespace {

// How long a window manager that frames windows gets to report the frame
// after the window is mapped: it usually has already; one that never does
// delays the start by this much at most.
constexpr uint32_t FrameReportWaitMilliseconds = 250;
constexpr uint32_t FrameReportPollMilliseconds = 5;

bool rootListsAtom(Display* display, const char* list, const char* name) {
  const Atom listAtom = XInternAtom(display, list, False);
  const Atom wanted = XInternAtom(display, name, False);
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const int status = XGetWindowProperty(display, DefaultRootWindow(display), listAtom, 0, 4096,
                                        False, XA_ATOM, &type, &format, &count, &after, &data);
  bool listed = false;
  if (status == Success && data && type == XA_ATOM && format == 32) {
    // Xlib hands format 32 items over as an array of longs, 8 bytes each on 64-bit Linux, so they
    // are read as Atom and not as uint32_t.
    const Atom* atoms = reinterpret_cast<const Atom*>(data);
    for (unsigned long i = 0; i < count && !listed; ++i) listed = atoms[i] == wanted;
  }
  if (data) XFree(data);
  return listed;
}

// _NET_FRAME_EXTENTS as the window manager has set it, if it has.
std::optional<FrameExtents> readFrameExtents(Display* display, ::Window window) {
  const Atom extentsAtom = XInternAtom(display, "_NET_FRAME_EXTENTS", False);
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const int status = XGetWindowProperty(display, window, extentsAtom, 0, 4, False, XA_CARDINAL,
                                        &type, &format, &count, &after, &data);
  std::optional<FrameExtents> extents;
  // A property not set yet comes back with type None, which fails this test and leaves the result
  // empty, so the caller can ask again.
  if (status == Success && data && type == XA_CARDINAL && format == 32 && count == 4) {
    const long* values = reinterpret_cast<const long*>(data);
    // The property's order is left, right, top, bottom, the same as the struct's fields.
    extents = FrameExtents{static_cast<int>(values[0]), static_cast<int>(values[1]),
                           static_cast<int>(values[2]), static_cast<int>(values[3])};
  }
  if (data) XFree(data);
  return extents;
}

std::optional<FrameExtents> sdlBorders(SDL_Window* window) {
  FrameExtents borders;
  if (SDL_GetWindowBordersSize(window, &borders.top, &borders.left, &borders.bottom,
                               &borders.right) != 0)
    return std::nullopt;
  return borders;
}

}  // namespace

std::optional<FrameExtents> awaitFrameExtents(SDL_Window* window) {
  SDL_SysWMinfo info;
  // SDL reads the version before it fills in the rest, so it must be set first.
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
    return sdlBorders(window);
  Display* display = info.info.x11.display;
  if (!rootListsAtom(display, "_NET_SUPPORTED", "_NET_FRAME_EXTENTS")) return std::nullopt;
  // The first read comes before any sleep. With 5 ms steps up to 250, that makes at most 51 reads
  // and 50 sleeps.
  for (uint32_t waited = 0;; waited += FrameReportPollMilliseconds) {
    std::optional<FrameExtents> extents = readFrameExtents(display, info.info.x11.window);
    if (extents || waited >= FrameReportWaitMilliseconds) return extents;
    SDL_Delay(FrameReportPollMilliseconds);
  }
}

}  // namespace platform
