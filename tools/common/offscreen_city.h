#pragma once
// The demo's scene without a window: an offscreen GL context of a chosen
// size, set up by the demo's own GL set-up (render state, extension entry
// points, fragment program), and the City of a seed generated in it. Needs
// no display server.
#include <cstdint>
#include <memory>

#include "app/key_table.h"
#include "app/window.h"
#include "city/city.h"
#include "cli/arguments.h"

namespace tool {

using cli::ImageSize;

struct OffscreenCity {
  // The drawable; its GL context stays current on the calling thread.
  std::unique_ptr<platform::Window> window;
  // The City reads its camera keys here: set flags, then applyCameraKeys().
  KeyTable keys;
  // Built with `new` and never freed, like the demo's.
  City* city = nullptr;
};

// Opens an offscreen drawable of the given size with the demo's GL set-up
// and its viewport covering the drawable. Throws StartupFailure (one line)
// when no context can be made.
std::unique_ptr<platform::Window> openOffscreenWindow(ImageSize size);

// openOffscreenWindow, then the City of `seed` generated in it, progress
// screens and all, exactly as the demo constructs it.
std::unique_ptr<OffscreenCity> makeOffscreenCity(ImageSize size, uint32_t seed);

}  // namespace tool
