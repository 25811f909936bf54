#pragma once
// A fullscreen window where no window manager makes it one.
#include <SDL2/SDL.h>

namespace platform {

// SDL asks for fullscreen through the window's state, which only a window
// manager acts on: without one, the window would stay at its windowed size
// and place while SDL draws for the whole screen. Then this puts the window
// over its screen itself. Call once the window is shown.
void coverScreenWhereUnmanaged(SDL_Window* window);

}  // namespace platform
