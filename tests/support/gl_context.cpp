#include "support/gl_context.h"

#include "render/gl_api.h"
#include "render/offscreen_context.h"

namespace test_support {

void CountingWindow::swapBuffers() {
  if (beforeSwap) beforeSwap();
  ++swapCount;
  window.swapBuffers();
}

GlContext::GlContext(int32_t width, int32_t height)
    : offscreen(openOffscreenContext(width, height)), counting(*offscreen) {}

GlContext::~GlContext() { offscreen->release(); }

Pixels GlContext::readPixels() const { return test_support::readPixels(GL_BACK); }

}  // namespace test_support
