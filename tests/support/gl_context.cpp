#include "support/gl_context.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "app/gl_api.h"
#include "app/gl_context.h"
#include "app/shell.h"

namespace test_support {
namespace {

constexpr int BytesPerPixel = 4;

std::unique_ptr<platform::SdlWindow> openOffscreen(int32_t width, int32_t height) {
  std::string failure;
  const platform::WindowRequest request{MainWindowTitle, width, height,
                                        platform::SdlMode::Offscreen, {}};
  std::unique_ptr<platform::SdlWindow> window = platform::createSdlWindow(request, failure);
  if (!window) throw std::runtime_error("no offscreen window: " + failure);
  failure = initGL(*window);
  if (!failure.empty()) throw std::runtime_error("initGL failed: " + failure);
  return window;
}

}  // namespace

Rgba Pixels::at(int32_t x, int32_t yFromTop) const {
  const uint8_t* p = &rgba[(static_cast<size_t>(yFromTop) * width + x) * BytesPerPixel];
  return {p[0], p[1], p[2], p[3]};
}

void CountingWindow::swapBuffers() {
  if (beforeSwap) beforeSwap();
  ++swapCount;
  window.swapBuffers();
}

GlContext::GlContext(int32_t width, int32_t height)
    : offscreen(openOffscreen(width, height)), counting(*offscreen) {
  resizeViewport(*offscreen);
}

GlContext::~GlContext() { offscreen->release(); }

Pixels GlContext::readPixels() const { return test_support::readPixels(GL_BACK); }

Pixels readPixels(unsigned buffer) {
  GLint viewport[4];
  glGetIntegerv(GL_VIEWPORT, viewport);
  Pixels pixels;
  pixels.width = viewport[2];
  pixels.height = viewport[3];
  const size_t row = static_cast<size_t>(pixels.width) * BytesPerPixel;
  std::vector<uint8_t> bottomUp(row * pixels.height);
  glReadBuffer(buffer);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(viewport[0], viewport[1], pixels.width, pixels.height, GL_RGBA, GL_UNSIGNED_BYTE,
               bottomUp.data());
  pixels.rgba.resize(bottomUp.size());
  for (int32_t y = 0; y < pixels.height; ++y)
    std::copy_n(&bottomUp[(pixels.height - 1 - y) * row], row, &pixels.rgba[y * row]);
  return pixels;
}

}  // namespace test_support
