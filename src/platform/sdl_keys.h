#pragma once
// What the shell is told of an SDL event: keys as Win32 virtual-key codes,
// the pointer's buttons, drags and wheel, the window's close and size
// changes, SDL's quit as a close. The letter keys are taken by their place
// on the keyboard (SDL's scancode: where a US keyboard has that letter), as
// games take them: the movement keys are where they are under every layout
// (a Russian one types no Latin letter at all), and a layout changed while
// a letter is held cannot make its release name another letter than its
// press.
#include <SDL2/SDL.h>

#include <cstdint>

#include "platform/window.h"

namespace platform {

// The Win32 virtual-key code of an SDL key, or 0 for a key that has none:
// a letter by its place, any other key by what it types.
uint32_t virtualKeyOf(const SDL_Keysym& key);

// The shell's view of one SDL event; `quitType` is the type postQuit pushes.
Event translateEvent(const SDL_Event& event, uint32_t quitType);

// A pointer move along a side of `fromUnits` window units (SDL's pointer
// coordinates) in pixels of a side of `toPixels` (the drawable's, more of
// them on a high-density screen). The fraction of a pixel left over is kept
// in `carried` and added to the next move, so that a drag's pixels add up.
int32_t movedPixels(int32_t move, int32_t toPixels, int32_t fromUnits, double& carried);

}  // namespace platform
