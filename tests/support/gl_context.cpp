/*
 * Opens an offscreen context for a chosen renderer and looks up the extension functions through
 * its window, with swaps counted by a wrapper.
 */
#include "support/gl_context.h"

#include "render/gl_context.h"
#include "render/offscreen_context.h"

namespace test_support {

void CountingWindow::swapBuffers() {
  if (beforeSwap) beforeSwap();
  ++swapCount;
  window.swapBuffers();
}

GlContext::GlContext(int32_t width, int32_t height, RendererKind kind)
    : drawing(makeRenderer(kind)),
      offscreen(openOffscreenContext(width, height, *drawing)),
      counting(*offscreen) {
  platform::Window& window = *offscreen;
  loadExtensions([&window](const char* name) { return window.procAddress(name); }, gl);
}

GlContext::~GlContext() {
  // The renderer shuts down before the window is released, while its context is still there.
  drawing->shutdown();
  offscreen->release();
}

Pixels GlContext::readPixels() const { return test_support::readPixels(GL_BACK); }

}  // namespace test_support
