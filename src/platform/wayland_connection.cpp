/*
 * Looks up the Wayland display behind an SDL window once, so that check() can end the process when
 * that connection breaks.
 */
#include "platform/wayland_connection.h"

#include <SDL2/SDL_syswm.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/hung_up.h"
#include "platform/wayland_display.h"

namespace platform {

WaylandConnection::WaylandConnection(SDL_Window* window, DisplayFailureHandler failure)
    : failure(failure) {
  SDL_SysWMinfo info;
  // SDL reads this version before filling info; without it the query can fail, leaving display
  // null and check() idle.
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_WAYLAND)
    display = info.info.wl.display;
}

void WaylandConnection::check() const {
  if (!display) return;
  const bool lost = peerHungUp(wl_display_get_fd(display));
  const int error = wl_display_get_error(display);
  if (!lost && error == 0) return;
  const std::string connection = "the Wayland connection to " + waylandDisplayName();
  // A hang-up outranks an error code recorded alongside it.
  const std::string what =
      lost ? connection + " was lost" : connection + " failed: " + std::strerror(error);
  if (failure) failure(what.c_str());
  // Reached with no handler set, or one that returned.
  _exit(EXIT_FAILURE);
}

}  // namespace platform
