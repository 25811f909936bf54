#include "render/offscreen_context.h"

#include <stdexcept>
#include <string>

#include "render/viewport.h"

std::unique_ptr<platform::Window> openOffscreenContext(int32_t width, int32_t height, Renderer& renderer) {
  // No title: no one sees this window.
  platform::WindowRequest request;
  request.width = width;
  request.height = height;
  request.mode = platform::WindowMode::Offscreen;
  // No one offscreen reads a close: a program drawing here stops on its
  // signals itself.
  request.stopSignalsClose = false;
  std::string failure;
  std::unique_ptr<platform::Window> window = platform::createWindow(request, failure);
  if (!window) throw std::runtime_error(failure);
  failure = startRenderer(*window, renderer);
  if (!failure.empty()) throw std::runtime_error(failure);
  const platform::DrawableSize drawable = window->drawableSize();
  if (drawable.width != width || drawable.height != height) {
    throw std::runtime_error("the offscreen drawable is " + std::to_string(drawable.width) + "x" +
                             std::to_string(drawable.height) + ", not the size asked for");
  }
  resizeViewport(drawable);
  return window;
}
