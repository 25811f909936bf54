/*
 * Creates an offscreen window, starts GL on it and hands it to the caller only once its drawable
 * has exactly the requested size; any earlier failure is thrown as std::runtime_error.
 */
#include "app/offscreen_context.h"

#include <stdexcept>
#include <string>

#include "app/gl_context.h"
#include "app/shell.h"

std::unique_ptr<platform::Window> openOffscreenContext(int32_t width, int32_t height) {
  platform::WindowRequest request;
  request.title = MainWindowTitle;
  request.width = width;
  request.height = height;
  request.mode = platform::WindowMode::Offscreen;
  // No one offscreen reads a close: a program drawing here stops on its
  // signals itself.
  request.stopSignalsClose = false;
  std::string failure;
  std::unique_ptr<platform::Window> window = platform::createWindow(request, failure);
  if (!window) throw std::runtime_error(failure);
  // An empty text means success here, so the same string can carry either step's failure.
  failure = initGL(*window);
  if (!failure.empty()) throw std::runtime_error(failure);
  const platform::DrawableSize drawable = window->drawableSize();
  if (drawable.width != width || drawable.height != height) {
    throw std::runtime_error("the offscreen drawable is " + std::to_string(drawable.width) + "x" +
                             std::to_string(drawable.height) + ", not the size asked for");
  }
  // Needs the GL context that initGL set up, so it comes last.
  resizeViewport(*window);
  return window;
}
