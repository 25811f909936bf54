#pragma once
// Which SDL video driver a real window gets. SDL would fall back to a
// driver that shows nothing (offscreen, dummy) where no display can be
// opened, and a user may name one: either would leave the demo running for
// nobody, at full speed. Only the desktop's own drivers are taken.
#include <string>

namespace platform {

// Before SDL starts: sets SDL's driver hint (x11 where DISPLAY is set, else
// wayland where WAYLAND_DISPLAY is, unless SDL_VIDEODRIVER names one) and
// checks a Wayland display. Returns "" or one line saying why no visible
// window can be had.
std::string chooseRealDriver();

// After SDL started with `driver`: "" or one line saying it shows nothing.
std::string refuseInvisibleDriver(const char* driver);

}  // namespace platform
