#include "app/shell.h"

#include <cstdio>

#include "gl/gl_api.h"

const char* const MainWindowTitle = "OpenGL Sample";

namespace {

constexpr int32_t Handled = 1;
constexpr uint32_t KeyCodeCount = 256;

void setKey(KeyTable& keys, uint32_t code, uint8_t held) {
  if (code < KeyCodeCount) keys.flags[code] = held;
}

}  // namespace

int32_t windowProc(platform::Window& window, KeyTable& keys, const platform::Event& event) {
  using platform::EventKind;
  switch (event.kind) {
    case EventKind::Close:
      // As on Win32, destroying the window delivers its Destroy at once.
      window.destroy();
      windowProc(window, keys, {EventKind::Destroy, 0});
      return Handled;
    case EventKind::Destroy:
      window.postQuit();
      return Handled;
    case EventKind::Size:
      resizeViewport(window);
      return Handled;
    case EventKind::KeyDown:
      setKey(keys, event.keyCode, 1);
      return Handled;
    case EventKind::KeyUp:
      setKey(keys, event.keyCode, 0);
      return Handled;
    default:
      return window.defaultHandling(event);
  }
}

void resizeViewport(platform::Window& window) {
  const platform::DrawableSize size = window.drawableSize();
  glViewport(0, 0, size.width, size.height);
}

void showWindow(platform::Window& window, KeyTable& keys) {
  window.show();
  windowProc(window, keys, {platform::EventKind::Size, 0});
}

void runMainLoop(platform::Window& window, KeyTable& keys, const FrameSteps& steps) {
  for (;;) {
    if (window.hasEvent()) {
      const platform::Event event = window.takeEvent();
      if (event.kind == platform::EventKind::Quit) return;
      windowProc(window, keys, event);
    }
    steps.drawFrame();
    steps.applyCameraKeys();
  }
}

int32_t reportFailure(const std::string& failure) {
  std::fprintf(stderr, "opengl-sample: %s\n", failure.c_str());
  return ExitFailed;
}
