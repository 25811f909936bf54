#pragma once
// The GL viewport: set to cover a drawable, and read back.
#include <cstdint>

#include "platform/window.h"

struct Viewport {
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;
};

// Sets the GL viewport to cover a drawable of `size`.
void resizeViewport(platform::DrawableSize size);
// The viewport the current context has now.
Viewport currentViewport();
// The largest viewport the current context draws, at the origin.
Viewport largestViewport();
