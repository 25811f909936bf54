/*
 * Sets up a GL context in an offscreen SDL drawable, confirms that its size is the one requested,
 * and generates a city in it. The window comes first because the city is constructed with a
 * pointer to it.
 */
#include "common/offscreen_city.h"

#include <string>

#include "app/gl_context.h"
#include "app/platform_sdl.h"
#include "app/shell.h"
#include "common/tool_main.h"

namespace tool {

std::unique_ptr<platform::Window> openOffscreenWindow(ImageSize size) {
  platform::WindowRequest request;
  request.title = MainWindowTitle;
  request.width = size.width;
  request.height = size.height;
  request.mode = platform::SdlMode::Offscreen;
  std::string failure;
  std::unique_ptr<platform::SdlWindow> window = platform::createSdlWindow(request, failure);
  // Window creation reports failure by a null pointer, initGL by a non-empty string; both end as
  // StartupFailure.
  if (!window) throw StartupFailure(failure);
  failure = initGL(*window);
  if (!failure.empty()) throw StartupFailure(failure);
  // Pictures are read back at the size asked for, so the drawable must have it.
  platform::DrawableSize drawable = window->drawableSize();
  if (drawable.width != size.width || drawable.height != size.height) {
    throw StartupFailure("the offscreen drawable is " + std::to_string(drawable.width) + "x" +
                             std::to_string(drawable.height) + ", not the size asked for");
  }
  resizeViewport(*window);
  return window;
}

std::unique_ptr<OffscreenCity> makeOffscreenCity(ImageSize size, uint32_t seed) {
  auto scene = std::make_unique<OffscreenCity>();
  scene->window = openOffscreenWindow(size);
  // The City receives the address of the keys inside the heap-allocated scene, which stays the
  // same when the unique_ptr is returned.
  scene->city = new City(scene->window.get(), seed, &scene->keys);
  return scene;
}

}  // namespace tool
