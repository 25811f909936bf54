#include "platform/wayland_display.h"

#include <wayland-client.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace platform {
namespace {

// The globals a window needs: a surface, a desktop shell for it, and a seat
// for its keys.
struct Offered {
  bool compositor = false;
  bool shell = false;
  bool seat = false;
};

void noteGlobal(void* data, wl_registry*, uint32_t, const char* interface, uint32_t) {
  Offered& offered = *static_cast<Offered*>(data);
  if (std::strcmp(interface, "wl_compositor") == 0) offered.compositor = true;
  if (std::strcmp(interface, "xdg_wm_base") == 0) offered.shell = true;
  if (std::strcmp(interface, "wl_seat") == 0) offered.seat = true;
}

void noteGlobalGone(void*, wl_registry*, uint32_t) {}

const wl_registry_listener RegistryListener = {noteGlobal, noteGlobalGone};

std::string displayName() {
  const char* name = std::getenv("WAYLAND_DISPLAY");
  return name && *name ? name : "wayland-0";
}

}  // namespace

std::string waylandDisplayRefusal() {
  wl_display* display = wl_display_connect(nullptr);
  if (!display)
    return "cannot connect to the Wayland display " + displayName() + ": " + std::strerror(errno);
  Offered offered;
  wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &RegistryListener, &offered);
  const bool answered = wl_display_roundtrip(display) >= 0;
  wl_registry_destroy(registry);
  wl_display_disconnect(display);
  const std::string name = "the Wayland display " + displayName();
  if (!answered) return name + " does not answer";
  if (!offered.compositor || !offered.shell) return name + " shows no desktop windows";
  if (!offered.seat) return name + " has no input seat (no keyboard)";
  return {};
}

}  // namespace platform
