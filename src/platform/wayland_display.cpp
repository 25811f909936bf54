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

bool isAbsolute(const char* path) { return path && path[0] == '/'; }

// libwayland finds a display named by a relative name in XDG_RUNTIME_DIR,
// and without one prints a line of its own before failing: said here
// instead, in the program's one line. A socket handed over in
// WAYLAND_SOCKET needs no folder.
std::string runtimeFolderMissing() {
  if (std::getenv("WAYLAND_SOCKET") || isAbsolute(std::getenv("WAYLAND_DISPLAY"))) return {};
  const char* folder = std::getenv("XDG_RUNTIME_DIR");
  if (!folder || !*folder) return "XDG_RUNTIME_DIR is not set";
  if (!isAbsolute(folder)) return "XDG_RUNTIME_DIR is a relative path";
  return {};
}

std::string cannotConnect(const std::string& why) {
  return "cannot connect to the Wayland display " + waylandDisplayName() + ": " + why;
}

}  // namespace

std::string waylandDisplayName() {
  const char* name = std::getenv("WAYLAND_DISPLAY");
  return name && *name ? name : "wayland-0";
}

std::string waylandDisplayRefusal() {
  const std::string missing = runtimeFolderMissing();
  if (!missing.empty()) return cannotConnect(missing);
  wl_display* display = wl_display_connect(nullptr);
  if (!display) return cannotConnect(std::strerror(errno));
  Offered offered;
  wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &RegistryListener, &offered);
  const bool answered = wl_display_roundtrip(display) >= 0;
  wl_registry_destroy(registry);
  wl_display_disconnect(display);
  const std::string name = "the Wayland display " + waylandDisplayName();
  if (!answered) return name + " does not answer";
  if (!offered.compositor || !offered.shell) return name + " shows no desktop windows";
  if (!offered.seat) return name + " has no input seat (no keyboard)";
  return {};
}

}  // namespace platform
