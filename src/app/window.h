#pragma once
// The windowing layer as the shell sees it: the one seam between the
// program's logic and the platform. Implemented over SDL2 (a real window, or
// offscreen with no display server) and, in the tests, by a scripted source.
#include <cstdint>

namespace platform {

class Window {
 public:
  virtual ~Window() = default;

  // Presents the back buffer of the window's double-buffered drawable.
  virtual void swapBuffers() = 0;
};

}  // namespace platform
