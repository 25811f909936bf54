/*
 * Picks SDL's video driver from the environment before SDL starts, and judges the driver it ended
 * up with afterwards. Both checks share one list of invisible drivers, and an empty string means
 * no objection.
 */
#include "platform/video_driver.h"

#include <SDL2/SDL.h>

#include <cstdlib>
#include <cstring>

#include "platform/wayland_display.h"

namespace platform {
namespace {

const char* const InvisibleDrivers[] = {"offscreen", "dummy", "evdev"};

bool isInvisible(const std::string& driver) {
  for (const char* invisible : InvisibleDrivers)
    if (driver == invisible) return true;
  return false;
}

std::string valueOf(const char* variable) {
  const char* value = std::getenv(variable);
  // getenv() gives null for an unset variable, which std::string cannot take; unset and empty read
  // alike from here on.
  return value ? value : "";
}

// SDL takes a comma-separated list and tries it in order.
std::string firstNamed(const std::string& drivers) { return drivers.substr(0, drivers.find(',')); }

std::string useNamedDriver(const std::string& drivers) {
  // Only the first name is judged: "x11,dummy" passes here, and a fall through to dummy is left to
  // refuseInvisibleDriver().
  const std::string first = firstNamed(drivers);
  if (isInvisible(first))
    return "SDL_VIDEODRIVER=" + drivers + " shows no window: unset it, or name x11 or wayland";
  if (first == "wayland") return waylandDisplayRefusal();
  return {};
}

}  // namespace

std::string chooseRealDriver() {
  const std::string named = valueOf("SDL_VIDEODRIVER");
  if (!named.empty()) return useNamedDriver(named);
  // With both variables set x11 wins, and the Wayland display is not probed.
  if (!valueOf("DISPLAY").empty()) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    return {};
  }
  if (!valueOf("WAYLAND_DISPLAY").empty()) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "wayland");
    return waylandDisplayRefusal();
  }
  return "no display: DISPLAY is not set";
}

std::string refuseInvisibleDriver(const char* driver) {
  if (driver && isInvisible(driver))
    return std::string("no display: only the invisible video driver ") + driver +
           " is available";
  return {};
}

}  // namespace platform
