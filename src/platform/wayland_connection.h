#pragma once
// The Wayland connection's loss, which SDL does not tell as such: once the
// connection is broken, libdecor's dispatch inside SDL's event pump spins
// for ever (its events can no longer be dispatched, and it waits for them
// to be), and SDL's own answer is a quit, which the shell would take for a
// close. So the layer looks at the connection itself before each call that
// reads, dispatches or draws on it, as Xlib's handler does for X.
#include <SDL2/SDL.h>

#include "platform/window.h"

struct wl_display;

namespace platform {

class WaylandConnection {
 public:
  // Watches the connection of `window` where SDL runs it on Wayland; does
  // nothing for any other driver.
  WaylandConnection(SDL_Window* window, DisplayFailureHandler failure);

  // Tells `failure`, never to return, when the compositor has closed its
  // end ("the Wayland connection to NAME was lost") or the connection broke
  // on this side ("... failed: why").
  void check() const;

 private:
  wl_display* display = nullptr;
  DisplayFailureHandler failure = nullptr;
};

}  // namespace platform
