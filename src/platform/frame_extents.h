#pragma once
// The frame a window manager puts around the client area, so that frame and
// client together can be given the requested outer size.
#include <SDL2/SDL.h>

#include <optional>

namespace platform {

// In pixels.
struct FrameExtents {
  int left = 0;
  int right = 0;
  int top = 0;
  int bottom = 0;
};

// The frame of a window just mapped, if the platform reports one. On X a
// window manager reports it in a property of its own time after the window
// is mapped; one that says it reports frames gets a moment for it.
// Elsewhere SDL's view of the borders is all there is.
std::optional<FrameExtents> awaitFrameExtents(SDL_Window* window);

}  // namespace platform
