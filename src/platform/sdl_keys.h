#pragma once
// What the shell is told of an SDL event: keys as Win32 virtual-key codes,
// the window's close and size changes, SDL's quit as a close.
#include <SDL2/SDL.h>

#include <cstdint>

#include "platform/window.h"

namespace platform {

// The Win32 virtual-key code of an SDL key, or 0 for a key that has none.
uint32_t virtualKeyOf(SDL_Keycode key);

// The shell's view of one SDL event; `quitType` is the type postQuit pushes.
Event translateEvent(const SDL_Event& event, uint32_t quitType);

}  // namespace platform
