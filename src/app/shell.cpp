#include "app/shell.h"

#include <sys/uio.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "render/viewport.h"

const char* const MainWindowTitle = "OpenGL Sample";

namespace {

constexpr int32_t Handled = 1;
constexpr uint32_t KeyCodeCount = 256;

void setKey(KeyTable& keys, uint32_t code, uint8_t held) {
  if (code < KeyCodeCount) keys.flags[code] = held;
}

// Takes this pass's event, if there is one: a stop signal before anything
// queued. Returns false when the quit has come.
bool handleNextEvent(platform::Window& window, KeyTable& keys, const FrameSteps& steps,
                     bool& closed) {
  using platform::EventKind;
  if (!closed && window.stopRequested()) {
    windowProc(window, keys, {EventKind::Close, 0});
    closed = true;
    return true;
  }
  if (!window.hasEvent()) return true;
  const platform::Event event = window.takeEvent();
  if (event.kind == EventKind::Quit) return false;
  windowProc(window, keys, event);
  if (event.kind == EventKind::Close) closed = true;
  const bool screenshot = event.kind == EventKind::KeyDown && event.keyCode == ScreenshotKey;
  if (screenshot && !closed && steps.askScreenshot) steps.askScreenshot();
  return true;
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
      resizeViewport(window.drawableSize());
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

void showWindow(platform::Window& window, KeyTable& keys) {
  window.show();
  windowProc(window, keys, {platform::EventKind::Size, 0});
}

void runMainLoop(platform::Window& window, KeyTable& keys, const FrameSteps& steps) {
  bool closed = false;
  while (handleNextEvent(window, keys, steps, closed)) {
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
