#pragma once
// The windowing layer over SDL2: a real window on the desktop's display, or
// an offscreen drawable (SDL's offscreen driver, EGL and Mesa) that needs no
// display server at all.
#include <SDL2/SDL.h>

#include <cstdint>
#include <memory>
#include <string>

#include "app/window.h"

namespace platform {

enum class SdlMode {
  // X11 (or Wayland); never falls back to an invisible driver.
  RealWindow,
  // No display server: for tests and tools.
  Offscreen,
};

struct WindowRequest {
  const char* title = "";
  // Outer size where the platform reports its frame, else the client size.
  int32_t width = 0;
  int32_t height = 0;
  SdlMode mode = SdlMode::RealWindow;
  PixelFormatRequest pixelFormat;
  // Fill the desktop (SDL_WINDOW_FULLSCREEN_DESKTOP) instead of width x height.
  bool fullscreen = false;
};

class SdlWindow final : public Window {
 public:
  SdlWindow(SDL_Window* window, int32_t outerWidth, int32_t outerHeight);
  ~SdlWindow() override;
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  void swapBuffers() override;
  void show() override;
  bool hasEvent() override;
  Event takeEvent() override;
  void postQuit() override;
  void destroy() override;
  std::string createGlContext() override;
  void* procAddress(const char* name) override;
  DrawableSize drawableSize() override;
  void release() override;

  SDL_Window* sdlWindow() const { return window; }
  bool destroyed() const { return isDestroyed; }

 private:
  void fitOuterSize();

  SDL_Window* window = nullptr;
  SDL_GLContext glContext = nullptr;
  int32_t outerWidth = 0;
  int32_t outerHeight = 0;
  bool isDestroyed = false;
};

// Starts SDL's video and creates the window hidden, with a drawable of the
// closest format to the request. Returns null and sets `failure` to one line
// (no display, no matching format, ...) when it cannot.
std::unique_ptr<SdlWindow> createSdlWindow(const WindowRequest& request, std::string& failure);

// The Win32 virtual-key code of an SDL key, or 0 for a key that has none.
uint32_t virtualKeyOf(SDL_Keycode key);

// The shell's view of one SDL event.
Event translateEvent(const SDL_Event& event, uint32_t quitEventType);

}  // namespace platform
