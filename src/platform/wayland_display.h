#pragma once
// What a Wayland display offers, asked before SDL is: SDL 2.26 crashes in
// its window creation on a compositor with no input seat (a headless one).
#include <string>

namespace platform {

// The display SDL would use: WAYLAND_DISPLAY, else wayland-0.
std::string waylandDisplayName();

// Connects to that display and looks at its globals. Returns "" where it
// can take the window, else one line saying why not.
std::string waylandDisplayRefusal();

}  // namespace platform
