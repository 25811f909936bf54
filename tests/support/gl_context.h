#pragma once
// A real GL context for tests: the demo's own offscreen context (SDL's
// offscreen driver, EGL, Mesa llvmpipe; no display server) of a chosen size,
// a renderer started on it and the viewport covering the drawable.
//
// Which buffer holds a frame: the offscreen driver draws into a
// single-buffered EGL pbuffer. GL_BACK and GL_FRONT name the same buffer,
// and a swap presents nothing and changes nothing, so a frame can be read
// back before or after its swap, from either buffer, until the next frame
// clears it. readPixels() reads GL_BACK, which also holds the frame on a
// double-buffered drawable as long as it is read before the swap; for that,
// the beforeSwap hook runs just before every present().
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/window.h"
#include "render/gl_api.h"
#include "render/immediate_renderer.h"
#include "render/renderer.h"
#include "render/retained_renderer.h"
#include "support/probes.h"

namespace test_support {

// The window handed to the code under test (the loop): forwards everything
// to the offscreen window and counts the swaps.
class CountingWindow : public platform::Window {
 public:
  explicit CountingWindow(platform::Window& window) : window(window) {}

  void swapBuffers() override;
  void show() override { window.show(); }
  bool hasEvent() override { return window.hasEvent(); }
  platform::Event takeEvent() override { return window.takeEvent(); }
  void postQuit() override { window.postQuit(); }
  bool stopRequested() override { return window.stopRequested(); }
  void destroy() override { window.destroy(); }
  int32_t defaultHandling(const platform::Event& e) override { return window.defaultHandling(e); }
  void hidePointerUntilInput() override { window.hidePointerUntilInput(); }
  std::string createGlContext() override { return window.createGlContext(); }
  void* procAddress(const char* name) override { return window.procAddress(name); }
  platform::DrawableSize drawableSize() override { return window.drawableSize(); }
  void release() override { window.release(); }

  int swapCount = 0;
  // Runs just before each swap, while the frame is still in the back buffer.
  std::function<void()> beforeSwap;

 private:
  platform::Window& window;
};

class GlContext {
 public:
  // Throws std::runtime_error with the layer's or the renderer's one-line
  // reason when there is no context; GoogleTest reports it as the test's
  // failure.
  explicit GlContext(int32_t width = 64, int32_t height = 64,
                     RendererKind kind = RendererKind::Immediate);
  ~GlContext();
  GlContext(const GlContext&) = delete;
  GlContext& operator=(const GlContext&) = delete;

  // The window to hand to the loop; counts swaps.
  platform::Window& window() { return counting; }
  // Presents what was drawn, as the demo's window does after a frame or a
  // progress screen: the beforeSwap hook, then the counted swap.
  void present() { counting.swapBuffers(); }
  // A present() for a GenerationDisplay.
  std::function<void()> presenter() {
    return [this] { present(); };
  }
  int swapCount() const { return counting.swapCount; }
  std::function<void()>& beforeSwap() { return counting.beforeSwap; }
  // The offscreen window itself, uncounted.
  platform::Window& offscreenWindow() { return *offscreen; }
  // The renderer started on the context.
  Renderer& renderer() { return *drawing; }
  // The renderer as the kind it was made: throws std::logic_error for the
  // other kind.
  ImmediateRenderer& immediateRenderer() { return rendererAs<ImmediateRenderer>(); }
  RetainedRenderer& retainedRenderer() { return rendererAs<RetainedRenderer>(); }
  // The seven extension entry points, looked up for the test's own calls.
  const ExtensionEntryPoints& entryPoints() const { return gl; }

  // The whole drawable, read from GL_BACK.
  Pixels readPixels() const;

 private:
  template <typename Kind>
  Kind& rendererAs() {
    Kind* kind = dynamic_cast<Kind*>(drawing.get());
    if (!kind) throw std::logic_error("the context's renderer is of another kind");
    return *kind;
  }

  std::unique_ptr<Renderer> drawing;
  std::unique_ptr<platform::Window> offscreen;
  CountingWindow counting;
  ExtensionEntryPoints gl;
};

}  // namespace test_support
