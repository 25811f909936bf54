#include "app/shell.h"

#include <sys/uio.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "camera/camera_keys.h"
#include "render/viewport.h"

const char* const MainWindowTitle = "OpenGL Sample";

namespace {

constexpr int32_t Handled = 1;
constexpr uint32_t KeyCodeCount = 256;

void setKey(KeyTable& keys, uint32_t code, uint8_t held) {
  if (code < KeyCodeCount) keys.flags[code] = held;
}

// Esc closes the window as its close button does, fullscreen too, where
// there is none.
bool closesTheWindow(const platform::Event& event) {
  using platform::EventKind;
  return event.kind == EventKind::Close ||
         (event.kind == EventKind::KeyDown && event.keyCode == EscapeKey);
}

// Takes this pass's event, if there is one: a stop signal before anything
// queued. Returns false when the quit has come.
bool handleNextEvent(platform::Window& window, InputState& input, const FrameSteps& steps,
                     bool& closed) {
  using platform::EventKind;
  if (!closed && window.stopRequested()) {
    windowProc(window, input, {EventKind::Close, 0});
    closed = true;
    return true;
  }
  if (!window.hasEvent()) return true;
  const platform::Event event = window.takeEvent();
  if (event.kind == EventKind::Quit) return false;
  windowProc(window, input, event);
  if (closesTheWindow(event)) closed = true;
  const bool screenshot = event.kind == EventKind::KeyDown && event.keyCode == ScreenshotKey;
  if (screenshot && !closed && steps.askScreenshot) steps.askScreenshot();
  return true;
}

}  // namespace

int32_t windowProc(platform::Window& window, InputState& input, const platform::Event& event) {
  using platform::EventKind;
  if (closesTheWindow(event)) {
    // As on Win32, destroying the window delivers its Destroy at once.
    window.destroy();
    windowProc(window, input, {EventKind::Destroy, 0});
    return Handled;
  }
  switch (event.kind) {
    case EventKind::Destroy:
      window.postQuit();
      return Handled;
    case EventKind::Size:
      resizeViewport(window.drawableSize());
      return Handled;
    case EventKind::KeyDown:
      setKey(input.keys, event.keyCode, 1);
      return Handled;
    case EventKind::KeyUp:
      setKey(input.keys, event.keyCode, 0);
      return Handled;
    case EventKind::PointerMotion:
      if ((event.buttons & platform::LeftButton) == 0) return window.defaultHandling(event);
      input.pointer.dragX += event.moveX;
      input.pointer.dragY += event.moveY;
      return Handled;
    case EventKind::Wheel:
      input.pointer.wheelNotches += event.wheelNotches;
      return Handled;
    default:
      return window.defaultHandling(event);
  }
}

void moveCamera(Camera& camera, InputState& input, platform::Window& window) {
  applyCameraKeys(camera, input.keys);
  if (!input.pointer.any()) return;
  const platform::DrawableSize size = window.drawableSize();
  applyCameraPointer(camera, input.pointer, size.width, size.height);
}

void showWindow(platform::Window& window, InputState& input) {
  window.show();
  windowProc(window, input, {platform::EventKind::Size, 0});
}

void runMainLoop(platform::Window& window, InputState& input, const FrameSteps& steps) {
  bool closed = false;
  for (;;) {
    if (!closed && steps.awaitFrame) steps.awaitFrame();
    if (!handleNextEvent(window, input, steps, closed)) return;
    if (!closed) {
      steps.drawFrame();
      steps.applyCameraKeys();
    }
    if (steps.passEnded) steps.passEnded();
  }
}

int32_t reportFailure(const std::string& failure) {
  std::fprintf(stderr, "opengl-sample: %s\n", failure.c_str());
  return ExitFailed;
}

void reportDisplayFailure(const char* what) {
  // The whole line in one writev(), and nothing that is not
  // async-signal-safe: this runs in the middle of whatever call found the
  // connection gone, a stdio one among them, and in a crash handler.
  static const char Prefix[] = "opengl-sample: ";
  static const char End[] = "\n";
  iovec parts[] = {{const_cast<char*>(Prefix), sizeof Prefix - 1},
                   {const_cast<char*>(what), std::strlen(what)},
                   {const_cast<char*>(End), sizeof End - 1}};
  [[maybe_unused]] const ssize_t written = ::writev(STDERR_FILENO, parts, 3);
  _exit(ExitFailed);
}
