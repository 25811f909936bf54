#pragma once
// A real GL context for tests: an offscreen SDL drawable (SDL's offscreen
// driver, EGL, Mesa llvmpipe; no display server) of a chosen size with the
// demo's own initGL done and the viewport covering the drawable.
//
// Which buffer holds a frame: the offscreen driver draws into a
// single-buffered EGL pbuffer. GL_BACK and GL_FRONT name the same buffer,
// and a swap presents nothing and changes nothing, so a frame can be read
// back before or after its swap, from either buffer, until the next frame
// clears it. readPixels() reads GL_BACK, which also holds the frame on a
// double-buffered drawable as long as it is read before the swap; for that,
// window()'s beforeSwap hook runs just before every swap.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "app/platform_sdl.h"
#include "app/window.h"

namespace test_support {

struct Rgba {
  int r, g, b, a;
};

// RGBA bytes, rows from the top of the drawable down.
struct Pixels {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> rgba;

  Rgba at(int32_t x, int32_t yFromTop) const;
};

// The window handed to the code under test (a City, the loop): forwards
// everything to the offscreen window and counts the swaps.
class CountingWindow : public platform::Window {
 public:
  explicit CountingWindow(platform::Window& window) : window(window) {}

  void swapBuffers() override;
  void show() override { window.show(); }
  bool hasEvent() override { return window.hasEvent(); }
  platform::Event takeEvent() override { return window.takeEvent(); }
  void postQuit() override { window.postQuit(); }
  void destroy() override { window.destroy(); }
  int32_t defaultHandling(const platform::Event& e) override { return window.defaultHandling(e); }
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
  // Throws std::runtime_error with the layer's or initGL's one-line reason
  // when there is no context; GoogleTest reports it as the test's failure.
  explicit GlContext(int32_t width = 64, int32_t height = 64);
  ~GlContext();
  GlContext(const GlContext&) = delete;
  GlContext& operator=(const GlContext&) = delete;

  // The window to hand to a City or the loop; counts swaps.
  platform::Window* window() { return &counting; }
  int swapCount() const { return counting.swapCount; }
  CountingWindow& countingWindow() { return counting; }
  platform::SdlWindow& sdlWindow() { return *offscreen; }

  // The whole drawable, read from GL_BACK.
  Pixels readPixels() const;

 private:
  std::unique_ptr<platform::SdlWindow> offscreen;
  CountingWindow counting;
};

// Reads the current read framebuffer's buffer `buffer` (GL_BACK or
// GL_FRONT) over the whole viewport.
Pixels readPixels(unsigned buffer);

}  // namespace test_support
